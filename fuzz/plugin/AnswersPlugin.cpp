// The plug-in of fuzz_plugin_answers: every answer (codes, texts, counts,
// record types, entity names, model text) comes from the fuzzer's bytes,
// within what a plug-in can write through the driver's exports and the
// records it was handed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#define OSTREVO_PLUGIN_IMPLEMENTATION
#include "OstrevoPlugin.h"
#include "support/DriverExport.h"

namespace {

// Plays a plug-in whose replies to the driver are drawn from fuzzer bytes. AnswersPluginScript
// supplies the bytes and the schema path, and IndDriverInit looks up the driver exports that the
// helpers use for texts, buffers and records, so both come before the other entries. Entries that
// would change the store or its logging answer a fixed 61, while the querying ones draw values,
// counts and a status. When the bytes run out, the helpers fall back to fixed answers or leave the
// record as it was.
FuzzedDataProvider* g_data = nullptr;
std::string g_schemaPath;
// Only the address matters: it is given out as the handle, and no entry reads through it.
int g_handle;

// IndDriverInit fills these four. Texts, buffers and records handed to the driver are made through
// them, so they must be set before any helper that writes.
CvSetStringFn g_setString;
CvNewFn g_new;
CvDeleteFn g_delete;
CreateToInstExIdCvFn g_createId;

// Also false while no provider is set, so the entries can then be called and give their fallback
// answers.
bool More() { return g_data != nullptr && g_data->remaining_bytes() > 0; }

// Names a store may answer: the mapping entities, the schema's, and any bytes
// at all (the Linux code page refuses some of them).
std::string Name() {
  static const char* const kNames[] = {"name_map", "attribute_map", "sensor",         "reading",
                                       "tag",      "level",         "entity_name",    "alias_names",
                                       "Probe",    "Value",         "attribute_name", "attribute_mapping"};
  if (!More()) return "sensor";
  const std::uint8_t pick = g_data->ConsumeIntegral<std::uint8_t>();
  // Picks below 200 choose among the 12 known names: 30 % 12 = 6 gives "entity_name". The other 56
  // picks lead to at most 12 arbitrary bytes.
  if (pick < 200) return kNames[pick % (sizeof kNames / sizeof kNames[0])];
  return g_data->ConsumeRandomLengthString(12);
}

// Only a character pointer is passed, so whatever follows a zero byte in the drawn text does not
// reach the driver.
void SetText(NarrowString* target, const std::string& text) {
  const NarrowString source = {text.c_str()};
  g_setString(target, &source);
}

// Mostly small counts, sometimes none, negative or far above what is there.
std::int32_t Count() {
  if (!More()) return 0;
  const std::uint8_t pick = g_data->ConsumeIntegral<std::uint8_t>();
  // Picks below 200 give 0 to 5. Higher ones choose an odd count: 203 % 7 = 0 gives -1, and 205 %
  // 7 = 2 gives INT32_MIN.
  if (pick < 200) return pick % 6;
  static const std::int32_t kOdd[] = {-1, -100, INT32_MIN, 7, 64, 10000001, 100000};
  return kOdd[pick % (sizeof kOdd / sizeof kOdd[0])];
}

// Leaves the status as the caller set it when no bytes remain. Otherwise 5 of the 12 codes are 0,
// so calls often succeed and the driver goes on to use the other answers. A pick of 137 gives code
// 14, as 137 % 12 = 5, and adds a text because its top bit is set.
void Answer(ToIntMsgExCv* status) {
  if (!More()) return;
  static const std::int32_t kCodes[] = {0, 0, 0, 0, 0, 14, 20, 34, 35, 65, 81, -7};
  const std::uint8_t pick = g_data->ConsumeIntegral<std::uint8_t>();
  status->code = kCodes[pick % (sizeof kCodes / sizeof kCodes[0])];
  if (pick & 0x80) SetText(&status->text, g_data->ConsumeRandomLengthString(16));
}

// Roughly one draw in eleven gives null. The plug-in keeps no pointer to the records it makes and
// never deletes them; they pass to whoever receives the answer.
ToInstExIdCv* NewRecord() {
  if (More() && g_data->ConsumeIntegral<std::uint8_t>() < 24) return nullptr;
  const std::string first = More() ? g_data->ConsumeRandomLengthString(8) : std::string();
  const std::string entity = Name();
  // These hold pointers into the two strings above, which therefore have to live until the call
  // returns.
  const NarrowString firstText = {first.c_str()};
  const NarrowString entityName = {entity.c_str()};
  std::int32_t code = 0;
  return g_createId(&firstText, More() ? g_data->ConsumeIntegral<std::int32_t>() : 1, &entityName, &code);
}

// Cases 0 to 2 are complete elements with different attributes, 3 names a path with ".missing"
// appended, 4 never closes its opening tag and 5 lacks the last bracket. Picks that leave 6 or 7
// give up to 64 arbitrary bytes. With no input left the pick is 0, which gives the first form.
std::string ModelText() {
  const std::uint8_t pick = More() ? g_data->ConsumeIntegral<std::uint8_t>() : 0;
  switch (pick % 8) {
    case 0:
      return "<modelfile buildmodel=\"29\">" + g_schemaPath + "</modelfile>";
    case 1:
      return "<modelfile buildmodel=1 RemoveUnusedAttributes=\"YES\">" + g_schemaPath + "</modelfile>";
    case 2:
      return "<modelfile>" + g_schemaPath + "</modelfile>";
    case 3:
      return "<modelfile buildmodel=1>" + g_schemaPath + ".missing</modelfile>";
    case 4:
      return "<modelfile buildmodel=1 " + g_schemaPath + "</modelfile>";
    case 5:
      return "<modelfile>x</modelfile";
    default:
      return More() ? g_data->ConsumeRandomLengthString(64) : std::string();
  }
}

// The buffer must have room for n elements of T, so T has to fit the type code given to g_new.
// Elements past the end of the input become zero.
template <typename T>
void FillNumbers(void* buffer, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i)
    static_cast<T*>(buffer)[i] = More() ? g_data->ConsumeIntegral<T>() : T();
}

// A value as a misbehaving store may answer it: any type, a count other
// than the buffer's, odd flags, or the record left as it came.
void WriteValue(ToValueExCv* value) {
  if (!More()) return;
  const std::uint8_t shape = g_data->ConsumeIntegral<std::uint8_t>();
  if (shape < 16) return;  // left as handed over
  // One byte steers the whole answer: its remainder gives the type and its upper bits the
  // oddities. For example, 0x35 is 53, so the type is 53 % 13 = 1, the buffer found may be freed
  // (0x10) and the count is drawn anew (0x20).
  const std::int32_t type = shape % 13;
  const std::int32_t n = Count();
  // Only 1 to 99 elements are allocated, so a negative or huge count leaves the record without a
  // new buffer.
  void* buffer = n > 0 && n < 100 ? g_new(type, n) : nullptr;
  if (buffer != nullptr) {
    switch (type) {
      case CV_TYPE_BYTE:
        FillNumbers<std::uint8_t>(buffer, n);
        break;
      case CV_TYPE_I16:
        FillNumbers<std::int16_t>(buffer, n);
        break;
      case CV_TYPE_I32:
        FillNumbers<std::int32_t>(buffer, n);
        break;
      case CV_TYPE_I64:
        FillNumbers<std::int64_t>(buffer, n);
        break;
      case CV_TYPE_R32:
        for (std::int32_t i = 0; i < n; ++i)
          static_cast<float*>(buffer)[i] = More() ? g_data->ConsumeFloatingPoint<float>() : 0;
        break;
      case CV_TYPE_R64:
      case CV_TYPE_TIME:
        // A time takes two doubles per element, hence the doubled count.
        for (std::int32_t i = 0; i < (type == CV_TYPE_TIME ? 2 * n : n); ++i)
          static_cast<double*>(buffer)[i] = More() ? g_data->ConsumeFloatingPoint<double>() : 0;
        break;
      case CV_TYPE_TEXT:
        for (std::int32_t i = 0; i < n; ++i) SetText(static_cast<NarrowString*>(buffer) + i, Name());
        break;
      case CV_TYPE_REFERENCE:
        for (std::int32_t i = 0; i < n; ++i) static_cast<ToInstExIdCv**>(buffer)[i] = NewRecord();
        break;
      // Type codes without a case keep the buffer just as g_new returned it.
      default:
        break;
    }
  }
  // Sometimes the plug-in frees the buffer it found, as a careless one might
  // (not a record array: the records in it would be lost with it).
  if (shape & 0x10 && value->data != nullptr && (value->flags & CV_VALUE_BORROWED) == 0 &&
      value->type != CV_TYPE_REFERENCE)
    g_delete(value->type, value->data);
  // The old pointer is lost here, so freeing it has to come first. The type is stored even when
  // the buffer is null, so a type without data can reach the driver.
  value->data = buffer;
  value->type = type;
  value->count = shape & 0x20 ? Count() : (buffer != nullptr ? n : 0);
  value->flags = shape & 0x40 ? CV_VALUE_RESERVED : 0u;
  // A buffer the plug-in keeps for itself goes out borrowed; one from CvNew
  // flagged so would be the plug-in's to free later, as this one never does.
  if (buffer == nullptr && shape & 0x80) {
    // Static storage keeps the address valid after this function has returned.
    static double own[4] = {1.0, 2.0, 3.0, 4.0};
    value->data = own;
    value->type = CV_TYPE_R64;
    // Added with |= so that a reserved flag set just above is kept.
    value->flags |= CV_VALUE_BORROWED;
  }
}

}  // namespace

// Keeps the provider's pointer but copies the path. The provider must therefore outlive the calls
// that draw from it, and schemaPath must not be null.
extern "C" OSTREVO_PLUGIN_EXPORT void AnswersPluginScript(FuzzedDataProvider* data, const char* schemaPath) {
  g_data = data;
  g_schemaPath = schemaPath;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDriverInit(const CvModule* driverModule, std::int32_t,
                                               ToIntMsgExCv* status) {
  g_setString = support::DriverExport<CvSetStringFn>(*driverModule, "CvSetString");
  g_new = support::DriverExport<CvNewFn>(*driverModule, "CvNew");
  g_delete = support::DriverExport<CvDeleteFn>(*driverModule, "CvDelete");
  g_createId = support::DriverExport<CreateToInstExIdCvFn>(*driverModule, "CreateToInstExIdCv");
  // Set directly rather than through Answer, so start-up succeeds whatever the input holds.
  status->code = 0;
  return 0;
}

// All objects share one handle and have no state of their own, so deleting one has nothing to
// release.
std::int32_t OSTREVO_PLUGIN_CALL IndCreateDriverObject(PluginHandle* handle, ToIntMsgExCv* status) {
  *handle = &g_handle;
  status->code = 0;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDeleteDriverObject(PluginHandle, ToIntMsgExCv* status) {
  status->code = 0;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDetermineSupportedFunctions(PluginHandle, std::int32_t* flags,
                                                                std::int32_t count, ToIntMsgExCv* status) {
  // The flags can be any 32-bit number, not just 0 or 1.
  for (std::int32_t i = 0; i < count; ++i) flags[i] = More() ? g_data->ConsumeIntegral<std::int32_t>() : 0;
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDetermineSupportedFilterOp(PluginHandle, std::int32_t* flags,
                                                               std::int32_t count, ToIntMsgExCv* status) {
  for (std::int32_t i = 0; i < count; ++i) flags[i] = More() ? g_data->ConsumeIntegral<std::int32_t>() : 0;
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndSetDefaults(PluginHandle, ToNamedValueExCv* values, std::int32_t count,
                                                ToIntMsgExCv* status) {
  // Ends at the first false draw, so a leading run of the values is offered to WriteValue and the
  // rest stay as handed over.
  for (std::int32_t i = 0; i < count && More() && g_data->ConsumeBool(); ++i) WriteValue(&values[i].value);
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndGetInstance(PluginHandle, const NarrowString*, const NarrowString*,
                                                CvWord, std::int32_t count, std::int32_t* outWord,
                                                ToInstExIdCv** instances, std::int32_t* returned,
                                                ToIntMsgExCv* status) {
  std::int32_t written = Count();
  // Records are written only within count and never more than 16, but the number reported can be
  // drawn separately: 3 records may be written while -1 or 64 is returned. A negative number
  // writes none.
  if (written > count) written = count;
  if (written > 16) written = 16;
  for (std::int32_t i = 0; i < written; ++i) instances[i] = NewRecord();
  *outWord = Count();
  *returned = More() && g_data->ConsumeBool() ? Count() : written;
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndCountInstances(PluginHandle, const NarrowString*, const NarrowString*,
                                                   CvWord, std::int32_t* count, ToIntMsgExCv* status) {
  *count = Count();
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndCreateInstance(PluginHandle, CvWord, CvWord, CvWord, CvWord, CvWord,
                                                   ToIntMsgExCv* status) {
  // No bytes are drawn here, so a call does not shift what later answers are made from.
  status->code = 61;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDeleteInstance(PluginHandle, CvWord, ToIntMsgExCv* status) {
  status->code = 61;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndInitialize(PluginHandle, ToIntMsgExCv* status) {
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndSetValues(PluginHandle, CvWord, CvWord, ToIntMsgExCv* status) {
  status->code = 61;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndGetValues(PluginHandle, const ToInstExIdCv*, ToNamedValueExCv* value,
                                              ToIntMsgExCv* status) {
  // The value is written before the status is drawn, so a changed record can arrive together with
  // a failure code.
  WriteValue(&value->value);
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndCountValues(PluginHandle, const ToInstExIdCv*, const NarrowString*,
                                                std::int32_t* count, ToIntMsgExCv* status) {
  *count = Count();
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndSetChannelLength(PluginHandle, CvWord, CvWord, CvWord,
                                                     ToIntMsgExCv* status) {
  status->code = 61;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndInsertInChannel(PluginHandle, CvWord, CvWord, CvWord, CvWord,
                                                    ToIntMsgExCv* status) {
  status->code = 61;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDeleteInChannel(PluginHandle, CvWord, CvWord, CvWord, CvWord,
                                                    ToIntMsgExCv* status) {
  status->code = 61;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndRefresh(PluginHandle) { return 0; }

std::int32_t OSTREVO_PLUGIN_CALL IndGetPersistentInstanceKey(PluginHandle, const ToInstExIdCv*,
                                                             NarrowString* key, ToIntMsgExCv* status) {
  // Without remaining bytes the key stays as the driver passed it.
  if (More()) SetText(key, g_data->ConsumeRandomLengthString(16));
  Answer(status);
  return 0;
}

// Record and status are drawn independently, so a null can come with code 0 and a record with an
// error.
std::int32_t OSTREVO_PLUGIN_CALL IndGetInstanceByPersistentInstanceKey(PluginHandle, const NarrowString*,
                                                                       ToInstExIdCv** instance,
                                                                       ToIntMsgExCv* status) {
  *instance = NewRecord();
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndGetParameter(PluginHandle, NarrowString* parameter,
                                                 ToIntMsgExCv* status) {
  if (More()) SetText(parameter, g_data->ConsumeRandomLengthString(16));
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndSwitchLoggingOff(PluginHandle, CvWord, ToIntMsgExCv* status) {
  status->code = 61;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndSetLoggingParameters(PluginHandle, CvWord, ToIntMsgExCv* status) {
  status->code = 61;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndSetParameter(PluginHandle, const NarrowString*, ToIntMsgExCv* status) {
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndLoadModel(PluginHandle, NarrowString** modelText, std::int32_t,
                                              ToIntMsgExCv* status) {
  // The driver supplies the text object, and it is filled in place rather than replaced by
  // another.
  SetText(*modelText, ModelText());
  Answer(status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndSaveModel(PluginHandle, CvWord, CvWord, ToIntMsgExCv* status) {
  status->code = 61;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndIsInstanceIdValid(PluginHandle, const ToInstExIdCv*,
                                                      ToIntMsgExCv* status) {
  Answer(status);
  // Anything from -128 to 127 can come back, not just 0 or 1, and it is drawn after the status has
  // taken its bytes. With none left the answer is 1.
  return More() ? g_data->ConsumeIntegral<std::int8_t>() : 1;
}
