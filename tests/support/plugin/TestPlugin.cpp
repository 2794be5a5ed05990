// A plug-in that records every call with its arguments and answers as the
// test scripts it. Built three times: complete; without IndSaveModel
// (OSTREVO_TEST_PLUGIN_WITHOUT_SAVE); and one whose IndCreateDriverObject
// gives no handle and which exports CvNew but no CvDelete, as a host module
// with one allocator export missing (OSTREVO_TEST_PLUGIN_NO_HANDLE).
#include <cstdint>
#include <initializer_list>
#include <string>

#include "driver/PluginFunctions.h"
#include "platform/Module.h"
#include "platform/NarrowString.h"
#include "support/TestPluginControl.h"

#if defined(_WIN32)
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

support::TestPluginControl g_control;

typedef void(CV_CDECL* CvSetStringFn)(NarrowString* target, const NarrowString* source);

// The plug-in writes the driver's strings only through the driver's export.
void WriteText(NarrowString* target, const std::string& text) {
  if (g_control.driverModule == nullptr) return;
  CvSetStringFn set = platform::ProcAs<CvSetStringFn>(GetProcAddress(g_control.driverModule, "CvSetString"));
  if (set == nullptr) return;
  NarrowString source(text.c_str());
  set(target, &source);
}

std::string Text(const NarrowString* text) {
  return text ? std::string(text->CStr()) : std::string("<null>");
}

support::PluginCall& Record(const char* function, void* handle, ToIntMsgExCv* status) {
  support::PluginCall call;
  call.function = function;
  call.handle = handle;
  if (status != nullptr) {
    call.statusCode = status->code;
    call.statusText = status->text.CStr();
  }
  g_control.calls.push_back(call);
  return g_control.calls.back();
}

// Applies the scripted answer of `function` to the status record.
const support::PluginAnswer* Answer(const char* function, ToIntMsgExCv* status) {
  auto it = g_control.answers.find(function);
  if (it == g_control.answers.end()) return nullptr;
  if (status != nullptr) {
    status->code = it->second.code;
    if (it->second.setText) WriteText(&status->text, it->second.text);
  }
  return &it->second;
}

std::int32_t Plain(const char* function, void* handle, ToIntMsgExCv* status,
                   std::initializer_list<long long> words) {
  support::PluginCall& call = Record(function, handle, status);
  call.numbers.assign(words);
  Answer(function, status);
  return 0;
}

void FillFlags(const char* function, std::int32_t* flags, std::int32_t count, ToIntMsgExCv* status) {
  const support::PluginAnswer* answer = Answer(function, status);
  if (answer == nullptr) return;
  for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(answer->flags.size()); ++i)
    flags[i] = answer->flags[i];
}

int g_handleToken;

}  // namespace

PLUGIN_EXPORT support::TestPluginControl* CV_CDECL TestPluginControl() { return &g_control; }

PLUGIN_EXPORT std::int32_t CV_STDCALL IndDriverInit(const HMODULE* driverModule, std::int32_t phase,
                                                    ToIntMsgExCv* status) {
  g_control.driverModule = driverModule ? *driverModule : nullptr;
  support::PluginCall& call = Record("IndDriverInit", nullptr, status);
  call.numbers.push_back(phase);
  call.numbers.push_back(driverModule != nullptr && *driverModule != nullptr ? 1 : 0);
  Answer("IndDriverInit", status);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndCreateDriverObject(PluginHandle* handle, ToIntMsgExCv* status) {
  Record("IndCreateDriverObject", nullptr, status);
#if !defined(OSTREVO_TEST_PLUGIN_NO_HANDLE)
  *handle = &g_handleToken;
  ++g_control.liveDriverObjects;
#else
  (void)handle;
#endif
  Answer("IndCreateDriverObject", status);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndDeleteDriverObject(PluginHandle handle, ToIntMsgExCv* status) {
  Record("IndDeleteDriverObject", handle, status);
  if (handle == &g_handleToken) --g_control.liveDriverObjects;
  Answer("IndDeleteDriverObject", status);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndDetermineSupportedFunctions(PluginHandle handle, std::int32_t* flags,
                                                                     std::int32_t count,
                                                                     ToIntMsgExCv* status) {
  Record("IndDetermineSupportedFunctions", handle, status).numbers.push_back(count);
  FillFlags("IndDetermineSupportedFunctions", flags, count, status);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndDetermineSupportedFilterOp(PluginHandle handle, std::int32_t* flags,
                                                                    std::int32_t count,
                                                                    ToIntMsgExCv* status) {
  Record("IndDetermineSupportedFilterOp", handle, status).numbers.push_back(count);
  FillFlags("IndDetermineSupportedFilterOp", flags, count, status);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndSetDefaults(PluginHandle handle, ToNamedValueExCv* values,
                                                     std::int32_t count, ToIntMsgExCv* status) {
  return Plain("IndSetDefaults", handle, status, {values == nullptr ? 0 : 1, count});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndGetInstance(PluginHandle handle, const NarrowString* entity,
                                                     const NarrowString* selection, CvWord passThrough,
                                                     std::int32_t count, std::int32_t* outWord,
                                                     ToInstExIdCv** instances, std::int32_t* returned,
                                                     ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndGetInstance", handle, status);
  call.texts = {Text(entity), Text(selection)};
  call.numbers = {static_cast<long long>(passThrough), count};
  (void)outWord;
  (void)instances;
  if (returned) *returned = 0;
  Answer("IndGetInstance", status);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndCountInstances(PluginHandle handle, const NarrowString* entity,
                                                        const NarrowString* selection, CvWord word,
                                                        std::int32_t* count, ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndCountInstances", handle, status);
  call.texts = {Text(entity), Text(selection)};
  call.numbers = {static_cast<long long>(word)};
  const support::PluginAnswer* answer = Answer("IndCountInstances", status);
  if (count && answer) *count = answer->result;
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndCreateInstance(PluginHandle handle, CvWord a, CvWord b, CvWord c,
                                                        CvWord d, CvWord e, ToIntMsgExCv* status) {
  return Plain("IndCreateInstance", handle, status, {a, b, c, d, e});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndDeleteInstance(PluginHandle handle, CvWord a, ToIntMsgExCv* status) {
  return Plain("IndDeleteInstance", handle, status, {a});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndInitialize(PluginHandle handle, ToIntMsgExCv* status) {
  return Plain("IndInitialize", handle, status, {});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndSetValues(PluginHandle handle, CvWord a, CvWord b,
                                                   ToIntMsgExCv* status) {
  return Plain("IndSetValues", handle, status, {a, b});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndGetValues(PluginHandle handle, const ToInstExIdCv* instance,
                                                   ToNamedValueExCv* value, ToIntMsgExCv* status) {
  return Plain("IndGetValues", handle, status, {instance == nullptr ? 0 : 1, value == nullptr ? 0 : 1});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndCountValues(PluginHandle handle, const ToInstExIdCv* instance,
                                                     const NarrowString* attribute, std::int32_t* count,
                                                     ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndCountValues", handle, status);
  call.texts = {Text(attribute)};
  call.numbers = {instance == nullptr ? 0 : 1};
  const support::PluginAnswer* answer = Answer("IndCountValues", status);
  if (count && answer) *count = answer->result;
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndSetChannelLength(PluginHandle handle, CvWord a, CvWord b, CvWord c,
                                                          ToIntMsgExCv* status) {
  return Plain("IndSetChannelLength", handle, status, {a, b, c});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndInsertInChannel(PluginHandle handle, CvWord a, CvWord b, CvWord c,
                                                         CvWord d, ToIntMsgExCv* status) {
  return Plain("IndInsertInChannel", handle, status, {a, b, c, d});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndDeleteInChannel(PluginHandle handle, CvWord a, CvWord b, CvWord c,
                                                         CvWord d, ToIntMsgExCv* status) {
  return Plain("IndDeleteInChannel", handle, status, {a, b, c, d});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndRefresh(PluginHandle handle) {
  Record("IndRefresh", handle, nullptr);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndGetPersistentInstanceKey(PluginHandle handle,
                                                                  const ToInstExIdCv* instance,
                                                                  NarrowString* key, ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndGetPersistentInstanceKey", handle, status);
  call.texts = {Text(key)};
  call.numbers = {instance == nullptr ? 0 : 1};
  const support::PluginAnswer* answer = Answer("IndGetPersistentInstanceKey", status);
  if (answer && answer->setOutText) WriteText(key, answer->outText);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndGetInstanceByPersistentInstanceKey(PluginHandle handle,
                                                                            const NarrowString* key,
                                                                            ToInstExIdCv** instance,
                                                                            ToIntMsgExCv* status) {
  Record("IndGetInstanceByPersistentInstanceKey", handle, status).texts = {Text(key)};
  if (instance) *instance = nullptr;
  Answer("IndGetInstanceByPersistentInstanceKey", status);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndGetParameter(PluginHandle handle, NarrowString* parameter,
                                                      ToIntMsgExCv* status) {
  Record("IndGetParameter", handle, status).texts = {Text(parameter)};
  const support::PluginAnswer* answer = Answer("IndGetParameter", status);
  if (answer && answer->setOutText) WriteText(parameter, answer->outText);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndSwitchLoggingOff(PluginHandle handle, CvWord a,
                                                          ToIntMsgExCv* status) {
  return Plain("IndSwitchLoggingOff", handle, status, {a});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndSetLoggingParameters(PluginHandle handle, CvWord a,
                                                              ToIntMsgExCv* status) {
  return Plain("IndSetLoggingParameters", handle, status, {a});
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndSetParameter(PluginHandle handle, const NarrowString* parameter,
                                                      ToIntMsgExCv* status) {
  Record("IndSetParameter", handle, status).texts = {Text(parameter)};
  Answer("IndSetParameter", status);
  return 0;
}

PLUGIN_EXPORT std::int32_t CV_STDCALL IndLoadModel(PluginHandle handle, NarrowString** modelText,
                                                   std::int32_t mode, ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndLoadModel", handle, status);
  call.texts = {modelText && *modelText ? Text(*modelText) : std::string("<null>")};
  call.numbers = {mode};
  const support::PluginAnswer* answer = Answer("IndLoadModel", status);
  if (answer && answer->setOutText && modelText && *modelText) WriteText(*modelText, answer->outText);
  return 0;
}

#if !defined(OSTREVO_TEST_PLUGIN_WITHOUT_SAVE)
PLUGIN_EXPORT std::int32_t CV_STDCALL IndSaveModel(PluginHandle handle, CvWord a, CvWord b,
                                                   ToIntMsgExCv* status) {
  return Plain("IndSaveModel", handle, status, {a, b});
}
#endif

PLUGIN_EXPORT std::int32_t CV_STDCALL IndIsInstanceIdValid(PluginHandle handle, const ToInstExIdCv* instance,
                                                           ToIntMsgExCv* status) {
  Record("IndIsInstanceIdValid", handle, status).numbers = {instance == nullptr ? 0 : 1};
  const support::PluginAnswer* answer = Answer("IndIsInstanceIdValid", status);
  return answer ? answer->result : 0;
}

#if defined(OSTREVO_TEST_PLUGIN_NO_HANDLE)
PLUGIN_EXPORT void* CV_CDECL CvNew(std::int32_t, std::int32_t) { return nullptr; }
#endif
