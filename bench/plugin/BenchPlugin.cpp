// The plug-in of the road benchmarks: a store of many instances of one entity
// whose attribute "level" holds many 64-bit floats, and a model text that
// names the benchmark's schema. Everything else answers plainly.

#include <cstdint>
#include <cstring>
#include <string>

#define OSTREVO_PLUGIN_IMPLEMENTATION
#include "OstrevoPlugin.h"
#include "support/DriverExport.h"

namespace {

// Answers the driver's plug-in calls from three numbers and texts that BenchPluginSetup stores, so
// the cost of reading comes from the amount of data and not from a real store. IndDriverInit binds
// the driver's helper functions, and the model, instance and value calls use those pointers, so
// both calls must come before any data is asked for. Instances and values are made up on the spot
// from the configured counts. Entry points without data of their own go through Done, which sets
// the status code.
std::string g_modelText;
std::int32_t g_instances = 0;
std::int32_t g_values = 0;
// Its address serves as the handle that IndCreateDriverObject gives out. The value is not read:
// each handle is the same non-null pointer, and the settings above are shared by them.
int g_handle;

// Null until IndDriverInit has run, so the calls that produce text, values or identifiers depend
// on it.
CvSetStringFn g_setString;
CvNewFn g_new;
CreateToInstExIdCvFn g_createId;

// Gives the 0 that most entry points return and puts the outcome into the status instead, so a
// failure such as 81 still returns 0.
std::int32_t Done(ToIntMsgExCv* status, std::int32_t code = 0) {
  status->code = code;
  return 0;
}

}  // namespace

extern "C" OSTREVO_PLUGIN_EXPORT void BenchPluginSetup(const char* schemaPath, std::int32_t instances,
                                                       std::int32_t values) {
  // The path goes between the tags as it is, without escaping, and must not be null because it is
  // joined to a std::string.
  g_modelText = std::string("<modelfile buildmodel=\"29\">") + schemaPath + "</modelfile>";
  g_instances = instances;
  g_values = values;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDriverInit(const CvModule* driverModule, std::int32_t,
                                               ToIntMsgExCv* status) {
  // The phase argument is not looked at, so a second call simply binds the same three names again.
  g_setString = support::DriverExport<CvSetStringFn>(*driverModule, "CvSetString");
  g_new = support::DriverExport<CvNewFn>(*driverModule, "CvNew");
  g_createId = support::DriverExport<CreateToInstExIdCvFn>(*driverModule, "CreateToInstExIdCv");
  return Done(status);
}

std::int32_t OSTREVO_PLUGIN_CALL IndCreateDriverObject(PluginHandle* handle, ToIntMsgExCv* status) {
  *handle = &g_handle;
  return Done(status);
}

std::int32_t OSTREVO_PLUGIN_CALL IndDeleteDriverObject(PluginHandle, ToIntMsgExCv* status) {
  return Done(status);
}

std::int32_t OSTREVO_PLUGIN_CALL IndLoadModel(PluginHandle, NarrowString** modelText, std::int32_t,
                                              ToIntMsgExCv* status) {
  // The record points into g_modelText, whose buffer stays put until the next BenchPluginSetup.
  const NarrowString text = {g_modelText.c_str()};
  g_setString(*modelText, &text);
  return Done(status);
}

std::int32_t OSTREVO_PLUGIN_CALL IndCountInstances(PluginHandle, const NarrowString* entity,
                                                   const NarrowString*, CvWord, std::int32_t* count,
                                                   ToIntMsgExCv* status) {
  // The store holds no name mappings.
  *count = std::strcmp(entity->text, "sensor") == 0 ? g_instances : 0;
  return Done(status);
}

std::int32_t OSTREVO_PLUGIN_CALL IndGetInstance(PluginHandle, const NarrowString* entity, const NarrowString*,
                                                CvWord, std::int32_t count, std::int32_t* outWord,
                                                ToInstExIdCv** instances, std::int32_t* returned,
                                                ToIntMsgExCv* status) {
  const NarrowString first = {""};
  std::int32_t n = 0;
  std::int32_t code = 0;
  // Ids run from 1, and the smaller of count and g_instances ends the loop. With 1000 instances
  // and a count of 3 the ids are 1, 2 and 3. The entity name is not compared here; a count taken
  // from IndCountInstances is 0 for other entities.
  for (; n < count && n < g_instances; ++n) instances[n] = g_createId(&first, n + 1, entity, &code);
  *outWord = 0;
  *returned = n;
  return Done(status);
}

std::int32_t OSTREVO_PLUGIN_CALL IndGetValues(PluginHandle, const ToInstExIdCv*, ToNamedValueExCv* value,
                                              ToIntMsgExCv* status) {
  // The buffer comes from the driver's CvNew because it is handed over in the value record and not
  // kept here.
  double* buffer = static_cast<double*>(g_new(CV_TYPE_R64, g_values));
  // On this path the value record stays as it came; 81 is the number ExamplePlugin.c calls
  // kOutOfMemory.
  if (buffer == nullptr) return Done(status, 81);
  // The same ramp for whatever instance and attribute is asked: four values give 0, 0.5, 1 and
  // 1.5. The halves are exact in a double.
  for (std::int32_t i = 0; i < g_values; ++i) buffer[i] = 0.5 * i;
  value->value.data = buffer;
  value->value.type = CV_TYPE_R64;
  value->value.count = g_values;
  value->value.flags = 0;
  return Done(status);
}

std::int32_t OSTREVO_PLUGIN_CALL IndCountValues(PluginHandle, const ToInstExIdCv*, const NarrowString*,
                                                std::int32_t* count, ToIntMsgExCv* status) {
  *count = g_values;
  return Done(status);
}

std::int32_t OSTREVO_PLUGIN_CALL IndIsInstanceIdValid(PluginHandle, const ToInstExIdCv*,
                                                      ToIntMsgExCv* status) {
  // The answer is the return value here, with 1 for valid, so the 0 from Done is dropped.
  Done(status);
  return 1;
}

// Has no status parameter, so the macro below cannot produce it.
std::int32_t OSTREVO_PLUGIN_CALL IndRefresh(PluginHandle) { return 0; }

// The parameter list is passed in its own parentheses, which makes its commas part of one macro
// argument. It must name its last parameter status, since the body uses that name.
#define OSTREVO_BENCH_PLAIN(name, parameters) \
  std::int32_t OSTREVO_PLUGIN_CALL name parameters { return Done(status); }
OSTREVO_BENCH_PLAIN(IndDetermineSupportedFunctions,
                    (PluginHandle, std::int32_t*, std::int32_t, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndDetermineSupportedFilterOp,
                    (PluginHandle, std::int32_t*, std::int32_t, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndSetDefaults, (PluginHandle, ToNamedValueExCv*, std::int32_t, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndInitialize, (PluginHandle, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndGetPersistentInstanceKey,
                    (PluginHandle, const ToInstExIdCv*, NarrowString*, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndGetInstanceByPersistentInstanceKey,
                    (PluginHandle, const NarrowString*, ToInstExIdCv**, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndGetParameter, (PluginHandle, NarrowString*, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndSetParameter, (PluginHandle, const NarrowString*, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndCreateInstance,
                    (PluginHandle, CvWord, CvWord, CvWord, CvWord, CvWord, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndDeleteInstance, (PluginHandle, CvWord, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndSetValues, (PluginHandle, CvWord, CvWord, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndSetChannelLength, (PluginHandle, CvWord, CvWord, CvWord, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndInsertInChannel, (PluginHandle, CvWord, CvWord, CvWord, CvWord, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndDeleteInChannel, (PluginHandle, CvWord, CvWord, CvWord, CvWord, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndSwitchLoggingOff, (PluginHandle, CvWord, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndSetLoggingParameters, (PluginHandle, CvWord, ToIntMsgExCv* status))
OSTREVO_BENCH_PLAIN(IndSaveModel, (PluginHandle, CvWord, CvWord, ToIntMsgExCv* status))
#undef OSTREVO_BENCH_PLAIN
