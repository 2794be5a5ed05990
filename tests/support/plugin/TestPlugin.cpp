// A plug-in that records every call with its arguments, serves the store that
// the test scripts and answers as the test tells it, misbehaving on request.
// It sees the driver only through the C header and the driver's exports, as
// every plug-in does. Built three times: complete; without IndSaveModel
// (OSTREVO_TEST_PLUGIN_WITHOUT_SAVE); and one whose IndCreateDriverObject
// gives no handle and which exports CvNew but no CvDelete, as a host module
// with one allocator export missing (OSTREVO_TEST_PLUGIN_NO_HANDLE).
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "support/TestPluginControl.h"

#define OSTREVO_PLUGIN_IMPLEMENTATION
#include "OstrevoPlugin.h"

namespace {

// The one state that all exports share: the test puts the store and the scripted answers in, and
// each plug-in call appends to `calls`. Nothing in the plug-in clears or locks it, so calls and
// counts add up until the test resets them.
support::TestPluginControl g_control;

// The driver's exports, looked up on the module that IndDriverInit names.
template <typename Function>
Function DriverExport(const char* name) {
  // Until IndDriverInit has stored a module, every lookup gives null. The callers below check the
  // result and then skip the write or hand out null.
  if (g_control.driverModule == nullptr) return nullptr;
  return platform::ProcAs<Function>(GetProcAddress(g_control.driverModule, name));
}

// Sets the text through the driver's CvSetString and does not assign the pointer itself, so the
// driver's own code handles the target's memory. `source` only borrows the characters of `text`
// for the duration of the call. Without the export the target keeps its old text.
void WriteText(NarrowString* target, const std::string& text) {
  CvSetStringFn set = DriverExport<CvSetStringFn>("CvSetString");
  if (set == nullptr) return;
  const NarrowString source = {text.c_str()};
  set(target, &source);
}

// A null pointer is recorded as the word "<null>", which lets a test tell a missing argument from
// an empty one.
std::string Text(const NarrowString* text) { return text ? std::string(text->text) : std::string("<null>"); }

// Copies the status as the driver passed it in, so it has to run before Answer, which overwrites
// the same record. The returned reference is to the newest entry in `calls`; callers add their
// arguments through it before anything else is recorded.
support::PluginCall& Record(const char* function, void* handle, ToIntMsgExCv* status) {
  support::PluginCall call;
  call.function = function;
  call.handle = handle;
  // IndRefresh has no status parameter and passes null; its entry keeps the default code and text.
  if (status != nullptr) {
    call.statusCode = status->code;
    call.statusText = status->text.text;
  }
  g_control.calls.push_back(call);
  return g_control.calls.back();
}

// Applies the scripted answer of `function` to the status record.
const support::PluginAnswer* Answer(const char* function, ToIntMsgExCv* status) {
  // Null means that the test scripted nothing for this function. The status then stays as it is,
  // and callers fall back to what the store holds.
  auto it = g_control.answers.find(function);
  if (it == g_control.answers.end()) return nullptr;
  if (status != nullptr) {
    // The code is written even when it is 0, so a scripted answer also replaces a code that the
    // function set earlier, as in IndGetValues.
    status->code = it->second.code;
    // The text is replaced only on request, so a test can return a code and leave the driver's own
    // text in the record.
    if (it->second.setText) WriteText(&status->text, it->second.text);
  }
  return &it->second;
}

// Shared body of the functions that only record their words and give the scripted status. The
// return value is 0 even for a scripted error; the error travels in `status` alone.
std::int32_t Plain(const char* function, void* handle, ToIntMsgExCv* status,
                   std::initializer_list<long long> words) {
  support::PluginCall& call = Record(function, handle, status);
  call.numbers.assign(words);
  Answer(function, status);
  return 0;
}

// Copies as many flags as both the script and the driver's array have. With a count of 5 and 3
// scripted flags, entries 0 to 2 are written and entries 3 and 4 keep what the driver put there.
void FillFlags(const char* function, std::int32_t* flags, std::int32_t count, ToIntMsgExCv* status) {
  const support::PluginAnswer* answer = Answer(function, status);
  if (answer == nullptr) return;
  for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(answer->flags.size()); ++i)
    flags[i] = answer->flags[i];
}

// Has the driver build the record through its own export, because the driver receives the pointer.
// Each call makes a new record that nothing in this plug-in releases. The code that the export
// reports is dropped; callers see only the pointer.
ToInstExIdCv* NewRecord(const support::StoreInstance& instance) {
  CreateToInstExIdCvFn create = DriverExport<CreateToInstExIdCvFn>("CreateToInstExIdCv");
  if (create == nullptr) return nullptr;
  const NarrowString first = {instance.firstText.c_str()};
  const NarrowString entity = {instance.entity.c_str()};
  std::int32_t code = 0;
  return create(&first, instance.id, &entity, &code);
}

// Scripts hold every numeric type as double, and the cast makes the element type. `T` has to match
// the type code given to CvNew, or the elements would be written at the wrong width. The caller
// keeps from + n within `numbers`. An I64 value beyond 2^53 may already be rounded in the script.
template <typename T>
void FillNumbers(void* buffer, const std::vector<double>& numbers, std::int32_t from, std::int32_t n) {
  T* out = static_cast<T*>(buffer);
  for (std::int32_t i = 0; i < n; ++i) out[i] = static_cast<T>(numbers[from + i]);
}

// Writes the values [from, from + n) into a new buffer of the record.
void WriteValues(ToValueExCv* value, const support::StoreValues& values, std::int32_t from, std::int32_t n) {
  // The buffer comes from the driver's CvNew, sized by type code and element count. For n = 0 none
  // is requested and `data` becomes null.
  CvNewFn cvNew = DriverExport<CvNewFn>("CvNew");
  void* buffer = n > 0 && cvNew != nullptr ? cvNew(values.type, n) : nullptr;
  if (buffer != nullptr) {
    switch (values.type) {
      case CV_TYPE_BYTE:
        FillNumbers<std::uint8_t>(buffer, values.numbers, from, n);
        break;
      case CV_TYPE_I16:
        FillNumbers<std::int16_t>(buffer, values.numbers, from, n);
        break;
      case CV_TYPE_I32:
        FillNumbers<std::int32_t>(buffer, values.numbers, from, n);
        break;
      case CV_TYPE_I64:
        FillNumbers<std::int64_t>(buffer, values.numbers, from, n);
        break;
      case CV_TYPE_R32:
        FillNumbers<float>(buffer, values.numbers, from, n);
        break;
      case CV_TYPE_R64:
        FillNumbers<double>(buffer, values.numbers, from, n);
        break;
      case CV_TYPE_TIME:
        for (std::int32_t i = 0; i < n; ++i) {
          static_cast<ToTimeExCv*>(buffer)[i].whole = values.times[from + i].first;
          static_cast<ToTimeExCv*>(buffer)[i].fraction = values.times[from + i].second;
        }
        break;
      case CV_TYPE_TEXT:
        // Text elements are records within the buffer, so each is set through CvSetString like any
        // other text of the driver.
        for (std::int32_t i = 0; i < n; ++i)
          WriteText(static_cast<NarrowString*>(buffer) + i, values.texts[from + i]);
        break;
      case CV_TYPE_REFERENCE:
        // The buffer holds pointers: each element gets a record of its own, or null where the
        // script has no reference.
        for (std::int32_t i = 0; i < n; ++i) {
          const auto& reference = values.references[from + i];
          static_cast<ToInstExIdCv**>(buffer)[i] = reference ? NewRecord(*reference) : nullptr;
        }
        break;
      default:
        break;
    }
  }
  // Replaces the pointer and does not write into a buffer that the driver lent; IndGetValues has
  // noted the lent address by then.
  value->data = buffer;
  value->type = values.type;
  // `reportedCount` lets the count disagree with the buffer: with 3 values written and a reported
  // count of 5, the record says 5. Otherwise it is n, or 0 when there is no buffer.
  value->count = values.reportedCount ? *values.reportedCount : (buffer != nullptr ? n : 0);
  value->flags = values.flags;
}

// Builds the lookup key for `g_control.values` from entity name, id and attribute name. A null
// instance returns early because its fields are read below; a null attribute goes in as "<null>".
std::string Key(const ToInstExIdCv* instance, const NarrowString* attribute) {
  if (instance == nullptr) return std::string();
  return support::TestPluginControl::ValueKey(instance->entityName.text, instance->id, Text(attribute));
}

// Only the address matters, as a non-null handle that IndDeleteDriverObject can recognise; the
// value is never read.
int g_handleToken;

}  // namespace

// Gives the test the address of this module's `g_control`. Each built module has its own copy, so
// a test has to ask the module it loaded, and the pointer is good only while that module stays
// loaded.
extern "C" OSTREVO_PLUGIN_EXPORT support::TestPluginControl* CV_CDECL TestPluginControl() {
  return &g_control;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDriverInit(const CvModule* driverModule, std::int32_t phase,
                                               ToIntMsgExCv* status) {
  // Has to come before Answer: a scripted status text for this very call is written through the
  // driver's CvSetString, which is looked up on this module. A null argument clears the module and
  // so turns the later lookups off.
  g_control.driverModule = driverModule ? static_cast<HMODULE>(*driverModule) : nullptr;
  support::PluginCall& call = Record("IndDriverInit", nullptr, status);
  call.numbers.push_back(phase);
  // Records 1 or 0 for whether a module handle arrived, as the handle's value differs from run to
  // run.
  call.numbers.push_back(driverModule != nullptr && *driverModule != nullptr ? 1 : 0);
  Answer("IndDriverInit", status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndCreateDriverObject(PluginHandle* handle, ToIntMsgExCv* status) {
  Record("IndCreateDriverObject", nullptr, status);
#if !defined(OSTREVO_TEST_PLUGIN_NO_HANDLE)
  *handle = &g_handleToken;
  // Counts up on each creation and down in IndDeleteDriverObject, so a value other than 0 at the
  // end shows an object that was not deleted. All objects get the same handle, and they get it
  // even when the scripted answer is an error.
  ++g_control.liveDriverObjects;
#else
  (void)handle;
#endif
  Answer("IndCreateDriverObject", status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDeleteDriverObject(PluginHandle handle, ToIntMsgExCv* status) {
  Record("IndDeleteDriverObject", handle, status);
  // A null or foreign handle is recorded but not counted, so deleting with the wrong handle leaves
  // the count standing.
  if (handle == &g_handleToken) --g_control.liveDriverObjects;
  Answer("IndDeleteDriverObject", status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDetermineSupportedFunctions(PluginHandle handle, std::int32_t* flags,
                                                                std::int32_t count, ToIntMsgExCv* status) {
  Record("IndDetermineSupportedFunctions", handle, status).numbers.push_back(count);
  FillFlags("IndDetermineSupportedFunctions", flags, count, status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndDetermineSupportedFilterOp(PluginHandle handle, std::int32_t* flags,
                                                               std::int32_t count, ToIntMsgExCv* status) {
  Record("IndDetermineSupportedFilterOp", handle, status).numbers.push_back(count);
  FillFlags("IndDetermineSupportedFilterOp", flags, count, status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndSetDefaults(PluginHandle handle, ToNamedValueExCv* values,
                                                std::int32_t count, ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndSetDefaults", handle, status);
  // Layout of `numbers`: whether an array came (1 or 0), the count, then four numbers per entry.
  // Entry i starts at index 2 + 4 * i, so entry 1 has its start at index 6. Its name is
  // `texts[i]`.
  call.numbers = {values == nullptr ? 0 : 1, count};
  for (std::int32_t i = 0; values != nullptr && i < count; ++i) {
    call.texts.push_back(values[i].name.text);
    call.numbers.insert(call.numbers.end(),
                        {values[i].start, values[i].count, values[i].value.type, values[i].value.count});
  }
  Answer("IndSetDefaults", status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndGetInstance(PluginHandle handle, const NarrowString* entity,
                                                const NarrowString* selection, CvWord passThrough,
                                                std::int32_t count, std::int32_t* outWord,
                                                ToInstExIdCv** instances, std::int32_t* returned,
                                                ToIntMsgExCv* status) {
  // The selection and the pass-through word are only recorded; they do not filter the instances
  // that are returned.
  support::PluginCall& call = Record("IndGetInstance", handle, status);
  call.texts = {Text(entity), Text(selection)};
  call.numbers = {static_cast<long long>(passThrough), count};
  if (outWord) *outWord = 7;
  const auto held = g_control.instances.find(Text(entity));
  // An entity that the store does not know yields 0 instances and no error code.
  const std::int32_t available =
      held == g_control.instances.end() ? 0 : static_cast<std::int32_t>(held->second.size());
  // By default the smaller of the requested and the held number. `instancesWritten` replaces it
  // and may exceed what the store holds.
  std::int32_t written =
      g_control.instancesWritten ? *g_control.instancesWritten : (count < available ? count : available);
  // The array has room for `count` records and no more.
  if (written > count) written = count;
  std::int32_t filled = 0;
  for (std::int32_t i = 0; i < written && instances != nullptr; ++i) {
    // Skipped positions keep what the driver put there but still count as written. With room for
    // 10, 3 instances held, `instancesWritten` 5 and position 1 in `nullInstances`, records go to
    // 0 and 2, while 1, 3 and 4 are left alone and 5 is returned.
    if (g_control.nullInstances.count(i) != 0 || i >= available) continue;
    instances[i] = NewRecord(held->second[i]);
    ++filled;
  }
  // `instancesReturned` is not limited by `count`, so a test can have the plug-in claim more
  // records than the array has room for.
  if (returned) *returned = g_control.instancesReturned ? *g_control.instancesReturned : written;
  (void)filled;
  Answer("IndGetInstance", status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndCountInstances(PluginHandle handle, const NarrowString* entity,
                                                   const NarrowString* selection, CvWord word,
                                                   std::int32_t* count, ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndCountInstances", handle, status);
  call.texts = {Text(entity), Text(selection)};
  call.numbers = {static_cast<long long>(word)};
  const auto held = g_control.instances.find(Text(entity));
  // The size of the whole entity, whatever the selection says. A scripted count replaces it below,
  // even when the answer also carries an error code.
  if (count) *count = held == g_control.instances.end() ? 0 : static_cast<std::int32_t>(held->second.size());
  const support::PluginAnswer* answer = Answer("IndCountInstances", status);
  if (count && answer && answer->count) *count = *answer->count;
  return 0;
}

// Recorded only: creating, deleting and setting values leave `g_control.instances` and
// `g_control.values` as the test filled them.
std::int32_t OSTREVO_PLUGIN_CALL IndCreateInstance(PluginHandle handle, CvWord a, CvWord b, CvWord c,
                                                   CvWord d, CvWord e, ToIntMsgExCv* status) {
  return Plain("IndCreateInstance", handle, status, {a, b, c, d, e});
}

std::int32_t OSTREVO_PLUGIN_CALL IndDeleteInstance(PluginHandle handle, CvWord a, ToIntMsgExCv* status) {
  return Plain("IndDeleteInstance", handle, status, {a});
}

std::int32_t OSTREVO_PLUGIN_CALL IndInitialize(PluginHandle handle, ToIntMsgExCv* status) {
  return Plain("IndInitialize", handle, status, {});
}

std::int32_t OSTREVO_PLUGIN_CALL IndSetValues(PluginHandle handle, CvWord a, CvWord b, ToIntMsgExCv* status) {
  return Plain("IndSetValues", handle, status, {a, b});
}

std::int32_t OSTREVO_PLUGIN_CALL IndGetValues(PluginHandle handle, const ToInstExIdCv* instance,
                                              ToNamedValueExCv* value, ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndGetValues", handle, status);
  // With an instance, `texts` holds entity, first text and value name, so the name is at index 2;
  // without one it is at index 0.
  if (instance != nullptr) call.texts = {instance->entityName.text, instance->firstText.text};
  call.texts.push_back(value != nullptr ? value->name.text : "<null>");
  // -1 marks a missing instance, while a missing value record shows as five zeros.
  call.numbers = {instance != nullptr ? instance->id : -1,
                  value ? value->start : 0,
                  value ? value->count : 0,
                  value ? value->value.type : 0,
                  value ? value->value.count : 0,
                  value ? static_cast<long long>(value->value.flags) : 0};
  // Taken before WriteValues replaces the pointer, so the test can see which buffer the driver
  // passed in.
  if (value != nullptr) call.lentData = value->value.data;
  const auto found = g_control.values.find(Key(instance, value ? &value->name : nullptr));
  if (value != nullptr && found != g_control.values.end()) {
    const support::StoreValues& values = found->second;
    status->code = values.code;
    // Here only the status code changes; the value record goes back as the driver filled it.
    if (!values.leaveInPlace) {
      const std::int32_t size = values.Size();
      // `start` counts from 1, and 0 or less also means the first value. A count of 0 or less asks
      // for all the rest. With 10 values, start 4 and count 3, `from` is 3, n drops from 7 to 3,
      // and elements 3 to 5 are written. Start 12 gives n = 0, hence a null buffer.
      const std::int32_t from = value->start > 0 ? value->start - 1 : 0;
      std::int32_t n = from < size ? size - from : 0;
      if (value->count > 0 && value->count < n) n = value->count;
      WriteValues(&value->value, values, from, n);
    }
  } else if (value != nullptr) {
    // No values are stored under this key: the record stays untouched and only the code tells the
    // driver.
    status->code = 35;
  }
  // Comes last so that a scripted answer wins over the code from the store and over the 35.
  Answer("IndGetValues", status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndCountValues(PluginHandle handle, const ToInstExIdCv* instance,
                                                const NarrowString* attribute, std::int32_t* count,
                                                ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndCountValues", handle, status);
  call.texts = {Text(attribute)};
  call.numbers = {instance == nullptr ? -1 : instance->id};
  const auto found = g_control.values.find(Key(instance, attribute));
  // An unknown attribute counts as 0 values and sets no code, unlike in IndGetValues.
  if (count) *count = found == g_control.values.end() ? 0 : found->second.Size();
  const support::PluginAnswer* answer = Answer("IndCountValues", status);
  if (count && answer && answer->count) *count = *answer->count;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndSetChannelLength(PluginHandle handle, CvWord a, CvWord b, CvWord c,
                                                     ToIntMsgExCv* status) {
  return Plain("IndSetChannelLength", handle, status, {a, b, c});
}

std::int32_t OSTREVO_PLUGIN_CALL IndInsertInChannel(PluginHandle handle, CvWord a, CvWord b, CvWord c,
                                                    CvWord d, ToIntMsgExCv* status) {
  return Plain("IndInsertInChannel", handle, status, {a, b, c, d});
}

std::int32_t OSTREVO_PLUGIN_CALL IndDeleteInChannel(PluginHandle handle, CvWord a, CvWord b, CvWord c,
                                                    CvWord d, ToIntMsgExCv* status) {
  return Plain("IndDeleteInChannel", handle, status, {a, b, c, d});
}

// With no status to write to, a scripted answer would have no effect, so the call is only
// recorded.
std::int32_t OSTREVO_PLUGIN_CALL IndRefresh(PluginHandle handle) {
  Record("IndRefresh", handle, nullptr);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndGetPersistentInstanceKey(PluginHandle handle,
                                                             const ToInstExIdCv* instance, NarrowString* key,
                                                             ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndGetPersistentInstanceKey", handle, status);
  // Recorded before the key is written, so the entry shows the text that the driver passed in.
  call.texts = {Text(key)};
  call.numbers = {instance == nullptr ? -1 : instance->id};
  if (instance != nullptr) {
    call.texts.push_back(instance->entityName.text);
    WriteText(key, support::TestPluginControl::KeyOf(instance->entityName.text, instance->id));
  }
  const support::PluginAnswer* answer = Answer("IndGetPersistentInstanceKey", status);
  // Runs after the store's key was written and replaces it. For a null instance this is the only
  // way the key changes.
  if (answer && answer->setOutText) WriteText(key, answer->outText);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndGetInstanceByPersistentInstanceKey(PluginHandle handle,
                                                                       const NarrowString* key,
                                                                       ToInstExIdCv** instance,
                                                                       ToIntMsgExCv* status) {
  Record("IndGetInstanceByPersistentInstanceKey", handle, status).texts = {Text(key)};
  const support::StoreInstance* found = nullptr;
  // Recomputes the key of every held instance with the KeyOf that IndGetPersistentInstanceKey
  // uses, so keys given out there are found again. The loops run to the end; if two instances
  // share a key, the last one wins.
  for (const auto& entity : g_control.instances)
    for (const support::StoreInstance& candidate : entity.second)
      if (support::TestPluginControl::KeyOf(candidate.entity, candidate.id) == Text(key)) found = &candidate;
  const support::PluginAnswer* answer = Answer("IndGetInstanceByPersistentInstanceKey", status);
  // A scripted code other than 0 withholds the record unless `keyRecordDespiteCode` asks for both.
  // An unknown key gives null without setting a code of its own.
  const bool failed = answer != nullptr && answer->code != 0;
  if (instance)
    *instance = found != nullptr && (!failed || g_control.keyRecordDespiteCode) ? NewRecord(*found) : nullptr;
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndGetParameter(PluginHandle handle, NarrowString* parameter,
                                                 ToIntMsgExCv* status) {
  // The parameter is both input and output: its incoming text is recorded first, then a scripted
  // text replaces it.
  Record("IndGetParameter", handle, status).texts = {Text(parameter)};
  const support::PluginAnswer* answer = Answer("IndGetParameter", status);
  if (answer && answer->setOutText) WriteText(parameter, answer->outText);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndSwitchLoggingOff(PluginHandle handle, CvWord a, ToIntMsgExCv* status) {
  return Plain("IndSwitchLoggingOff", handle, status, {a});
}

std::int32_t OSTREVO_PLUGIN_CALL IndSetLoggingParameters(PluginHandle handle, CvWord a,
                                                         ToIntMsgExCv* status) {
  return Plain("IndSetLoggingParameters", handle, status, {a});
}

std::int32_t OSTREVO_PLUGIN_CALL IndSetParameter(PluginHandle handle, const NarrowString* parameter,
                                                 ToIntMsgExCv* status) {
  Record("IndSetParameter", handle, status).texts = {Text(parameter)};
  Answer("IndSetParameter", status);
  return 0;
}

std::int32_t OSTREVO_PLUGIN_CALL IndLoadModel(PluginHandle handle, NarrowString** modelText,
                                              std::int32_t mode, ToIntMsgExCv* status) {
  support::PluginCall& call = Record("IndLoadModel", handle, status);
  // Either pointer level may be null, and both cases are recorded as "<null>".
  call.texts = {modelText && *modelText ? Text(*modelText) : std::string("<null>")};
  call.numbers = {mode};
  const support::PluginAnswer* answer = Answer("IndLoadModel", status);
  // Changes the text inside the driver's own record and leaves the caller's pointer as it was, so
  // no new record changes hands.
  if (answer && answer->setOutText && modelText && *modelText) WriteText(*modelText, answer->outText);
  return 0;
}

#if !defined(OSTREVO_TEST_PLUGIN_WITHOUT_SAVE)
std::int32_t OSTREVO_PLUGIN_CALL IndSaveModel(PluginHandle handle, CvWord a, CvWord b, ToIntMsgExCv* status) {
  return Plain("IndSaveModel", handle, status, {a, b});
}
#endif

std::int32_t OSTREVO_PLUGIN_CALL IndIsInstanceIdValid(PluginHandle handle, const ToInstExIdCv* instance,
                                                      ToIntMsgExCv* status) {
  Record("IndIsInstanceIdValid", handle, status).numbers = {instance == nullptr ? -1 : instance->id};
  const support::PluginAnswer* answer = Answer("IndIsInstanceIdValid", status);
  // Here the return value itself is the verdict. Any scripted answer decides it, even one meant
  // only to set the status, so its `result` has to be set as well. Without a script the store
  // decides: 1 for an instance it holds, otherwise 0.
  if (answer != nullptr) return answer->result;
  return instance != nullptr && g_control.FindInstance(instance->entityName.text, instance->id) ? 1 : 0;
}

#if defined(OSTREVO_TEST_PLUGIN_NO_HANDLE)
// Exists to be found by name; it allocates nothing, whatever type and count are asked for.
extern "C" OSTREVO_PLUGIN_EXPORT void* CV_CDECL CvNew(std::int32_t, std::int32_t) { return nullptr; }
#endif
