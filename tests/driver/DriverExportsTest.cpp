/*
 * Tests the driver module from outside, through functions fetched by name and through the raw
 * slots of the interface object. Phase 0 of ZAM_102_DriverInit, given the host's module handle,
 * makes CvNew and CvDelete use the host's tracking allocator for plain numbers, and its counters
 * then tell which side a buffer came from. Driver objects come from the fixture's helpers and end
 * with Delete, except in the slot test, which ends its object through slot 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "driver/DriverModuleFixture.h"
#include "driver/ExchangeRecords.h"
#include "platform/NarrowString.h"

namespace drivertest {
namespace {

// These types repeat the signatures of the exports by hand. The functions are fetched by name, so
// the compiler cannot notice a wrong parameter or calling convention; a change to an export has to
// be repeated here.
typedef void*(CV_CDECL* CvNewFn)(std::int32_t, std::int32_t);
typedef void(CV_CDECL* CvDeleteFn)(std::int32_t, void*);
typedef void(CV_CDECL* StringFn)(NarrowString*, const NarrowString*);
typedef void(CV_CDECL* ClearStringFn)(NarrowString*);
typedef void(CV_CDECL* StringArrayFn)(NarrowString*, const NarrowString*, std::int32_t);
typedef ToInstExIdCv*(CV_CDECL* CreateIdFn)(const NarrowString*, std::int32_t, const NarrowString*,
                                            std::int32_t*);
typedef void(CV_CDECL* DeleteIdFn)(ToInstExIdCv*);

class DriverExportsTest : public DriverModuleTest {};

TEST_F(DriverExportsTest, ExportsExactlyTheHostAndPluginFunctions) {
  const char* const exported[] = {"ZAM_102_DriverInit",
                                  "ZAM_102_CreateDriverObject",
                                  "ZAM_102_DeleteDriverObject",
                                  "ZAM_102_Initialize",
                                  "ZAM_102_SetParameter",
                                  "ZAM_102_GetParameter",
                                  "ZAM_102_LoadModel",
                                  "ZAM_102_SaveModel",
                                  "ZAM_102_DetermineSupportedFilterOp",
                                  "ZAM_102_DetermineSupportedFunctions",
                                  "ZAM_102_SetDefaults",
                                  "ZAM_102_CountInstances",
                                  "ZAM_102_GetInstance",
                                  "ZAM_102_CreateInstance",
                                  "ZAM_102_MakeExtern",
                                  "ZAM_102_MakeIntern",
                                  "ZAM_102_DeleteInstance",
                                  "ZAM_102_IsInstanceIdValid",
                                  "ZAM_102_GetValues",
                                  "ZAM_102_SetValues",
                                  "ZAM_102_CountValues",
                                  "ZAM_102_SetChannelLength",
                                  "ZAM_102_InsertInChannel",
                                  "ZAM_102_DeleteInChannel",
                                  "ZAM_102_Refresh",
                                  "ZAM_102_GetPersistentInstanceKey",
                                  "ZAM_102_GetInstanceByPersistentInstanceKey",
                                  "ZAM_102_SwitchLoggingOff",
                                  "ZAM_102_SetLoggingParameters",
                                  "ZAM_102_GetPluginDescription",
                                  "ZAM_102_GetPluginFullFilePath",
                                  "CreateToInstExIdCv",
                                  "DeleteToInstExIdCv",
                                  "CvNew",
                                  "CvDelete",
                                  "CvSetString",
                                  "CvAppendString",
                                  "CvClearString",
                                  "CvSetStringArray"};
  // Pins the length of the list, so a name added or dropped above is not overlooked: the number
  // has to change with it.
  EXPECT_EQ(sizeof exported / sizeof exported[0], 39u);
  for (const char* name : exported) EXPECT_NE(GetProcAddress(driverModule_, name), nullptr) << name;
  // Internal routines stay inside the module.
  for (const char* name : {"BindHostCvAllocators", "HostCvNew", "ExchangeNew", "LoadLibraryA",
                           "CoTaskMemAlloc", "_ZN8ToDriver18CreateDriverObjectEPN7Corvane10ToIntMsgCvE"})
    EXPECT_EQ(GetProcAddress(driverModule_, name), nullptr) << name;
}

TEST_F(DriverExportsTest, DriverInitPhases) {
  auto init = Export<DriverInitFn>("ZAM_102_DriverInit");
  const HMODULE host = support::HostModule();
  // Phase 0 has to stand last: it binds the module to the host, and the CvNew calls after the loop
  // depend on that.
  struct Case {
    const char* shows;
    std::int16_t phase;
    std::int32_t code;
  } const cases[] = {
      {"phase 1 binds nothing", 1, 0}, {"phase 2", 2, 157}, {"phase -1", -1, 157}, {"phase 0", 0, 0}};
  for (const Case& c : cases) {
    // A failure code and a text are put in first, so that a 0 must have been written by the call
    // and a lost text would show.
    ToIntMsgCv status(cErrFailed, W("kept"));
    EXPECT_EQ(init(&host, c.phase, &status), c.code) << c.shows;
    EXPECT_EQ(status.GetCode(), c.code) << c.shows;
    EXPECT_EQ(N(status.Text()), "kept") << c.shows << ": the text is never touched";
  }

  // Bound to the host: the exported CvNew for plain numbers asks the host.
  auto cvNew = Export<CvNewFn>("CvNew");
  auto cvDelete = Export<CvDeleteFn>("CvDelete");
  // Taken after the init calls, so that before + 1 and before + 2 stand for the two buffers
  // requested in this test alone.
  const long before = support::TrackingAllocator::NewCalls();
  void* buffer = cvNew(3, 5);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(support::TrackingAllocator::NewCalls(), before + 1);
  EXPECT_EQ(support::TrackingAllocator::LiveCount(), 1);
  cvDelete(3, buffer);

  // A module with CvNew but no CvDelete.
  HMODULE partial = LoadLibraryA(PluginPath(OSTREVO_TEST_PLUGIN_NOHANDLE_NAME).c_str());
  ASSERT_NE(partial, nullptr);
  // These checks make sure that the 60 below comes from the missing CvDelete and not from a module
  // that lacks CvNew as well.
  ASSERT_NE(GetProcAddress(partial, "CvNew"), nullptr);
  ASSERT_EQ(GetProcAddress(partial, "CvDelete"), nullptr);
  ToIntMsgCv status;
  EXPECT_EQ(init(&partial, 0, &status), 60);
  EXPECT_EQ(status.GetCode(), 60);
  EXPECT_EQ(init(&host, 0, &status), 0) << "a later phase 0 binds anew";

  // Phase 1 leaves the binding of phase 0 as it was.
  EXPECT_EQ(init(&partial, 1, &status), 0);
  // The module goes before CvNew is called again. Had phase 1 bound it, the call would lead into
  // unloaded code; instead the host counts one more buffer.
  FreeLibrary(partial);
  buffer = cvNew(3, 1);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(support::TrackingAllocator::NewCalls(), before + 2);
  cvDelete(3, buffer);
}

TEST_F(DriverExportsTest, CreateAndDeleteDriverObject) {
  IPluginInterfaceCv* driver = InitAndCreate();
  Delete(driver);
  Delete(nullptr);
  // Refresh takes no status and, without a plug-in, calls nothing.
  driver = InitAndCreate();
  Export<RefreshFn>("ZAM_102_Refresh")(driver);
  Delete(driver);
  EXPECT_TRUE(control_->calls.empty());
}

TEST_F(DriverExportsTest, WriteOperationsAnswer61AndKeepTheText) {
  IPluginInterfaceCv* driver = BoundDriver();
  // Wn passes the driver, n words and the status. The words are bare numbers from 1 to 4, so the
  // test depends on each function answering before it uses one as an address.
  typedef void(CV_CDECL * W1)(IPluginInterfaceCv*, CvWord, ToIntMsgCv*);
  typedef void(CV_CDECL * W2)(IPluginInterfaceCv*, CvWord, CvWord, ToIntMsgCv*);
  typedef void(CV_CDECL * W3)(IPluginInterfaceCv*, CvWord, CvWord, CvWord, ToIntMsgCv*);
  typedef void(CV_CDECL * W4)(IPluginInterfaceCv*, CvWord, CvWord, CvWord, CvWord, ToIntMsgCv*);
  struct Case {
    const char* name;
    int words;
    std::int32_t code;
  } const cases[] = {
      {"ZAM_102_SaveModel", 3, 61},
      {"ZAM_102_CreateInstance", 4, 61},
      {"ZAM_102_MakeExtern", 2, 61},
      {"ZAM_102_MakeIntern", 3, 61},
      {"ZAM_102_DeleteInstance", 1, 61},
      {"ZAM_102_SetValues", 2, 61},
      {"ZAM_102_SetChannelLength", 3, 61},
      {"ZAM_102_InsertInChannel", 4, 61},
      {"ZAM_102_DeleteInChannel", 4, 61},
      {"ZAM_102_SwitchLoggingOff", 1, 61},
      {"ZAM_102_SetLoggingParameters", 1, 61},
      {"ZAM_102_GetPluginDescription", 2, 1},
      {"ZAM_102_GetPluginFullFilePath", 1, 1},
  };
  for (const Case& c : cases) {
    // Starts with cErrOk, so the 61 or 1 must come from the call, and with a text that has to
    // survive it.
    ToIntMsgCv status(cErrOk, W("host text"));
    switch (c.words) {
      case 1:
        Export<W1>(c.name)(driver, 1, &status);
        break;
      case 2:
        Export<W2>(c.name)(driver, 1, 2, &status);
        break;
      case 3:
        Export<W3>(c.name)(driver, 1, 2, 3, &status);
        break;
      default:
        Export<W4>(c.name)(driver, 1, 2, 3, 4, &status);
        break;
    }
    EXPECT_EQ(status.GetCode(), c.code) << c.name;
    EXPECT_EQ(N(status.Text()), "host text") << c.name;
  }
  EXPECT_TRUE(control_->calls.empty()) << "no write reaches the plug-in";
  Delete(driver);
}

// Calls through the interface's slots by index, as the host's compiler does.
#if defined(_WIN32) && !defined(_WIN64)
#define SLOT_CALL __thiscall
#else
#define SLOT_CALL
#endif

template <typename Function>
Function Slot(IPluginInterfaceCv* object, int index) {
  // Takes the object's first pointer as the address of its function table, with one pointer for
  // each slot. That is how the usual compilers lay out a class with virtual functions, not a
  // promise of C++, and `index` is not checked.
  void** table = *reinterpret_cast<void***>(object);
  return reinterpret_cast<Function>(table[index]);
}

// The host reaches these functions by position, so inserting or moving a virtual function would
// send its calls to the wrong one. Each row calls one slot and compares the code it answers.
TEST_F(DriverExportsTest, SlotOrderOfTheDriverInterface) {
  IPluginInterfaceCv* driver = InitAndCreate();
  // On 32-bit Windows a __thiscall function removes its arguments from the stack itself, so the
  // number of words in each type has to match the slot, or the stack pointer is off after the
  // call.
  typedef void(SLOT_CALL * S0)(IPluginInterfaceCv*);
  typedef void(SLOT_CALL * S1)(IPluginInterfaceCv*, ToIntMsgCv*);
  typedef void(SLOT_CALL * S1w)(IPluginInterfaceCv*, CvWord, ToIntMsgCv*);
  typedef void(SLOT_CALL * S2w)(IPluginInterfaceCv*, CvWord, CvWord, ToIntMsgCv*);
  typedef void(SLOT_CALL * S3w)(IPluginInterfaceCv*, CvWord, CvWord, CvWord, ToIntMsgCv*);
  typedef void(SLOT_CALL * S4w)(IPluginInterfaceCv*, CvWord, CvWord, CvWord, CvWord, ToIntMsgCv*);
  typedef void(SLOT_CALL * SText)(IPluginInterfaceCv*, WideString*, ToIntMsgCv*);
  // Slot 6 returns a number and takes no status; its row stores that number plus 500, so 500 means
  // that 0 came back.
  typedef std::int32_t(SLOT_CALL * SIndex)(IPluginInterfaceCv*, std::uint32_t);
  struct Case {
    int slot;
    std::function<void(ToIntMsgCv*)> call;
    std::int32_t code;
  };
  const Case cases[] = {
      {1, [&](ToIntMsgCv* s) { Slot<S1>(driver, 1)(driver, s); }, 60},
      {3,
       [&](ToIntMsgCv* s) {
         WideString text = W("x");
         Slot<SText>(driver, 3)(driver, &text, s);
       },
       60},
      {5, [&](ToIntMsgCv* s) { Slot<S3w>(driver, 5)(driver, 1, 2, 3, s); }, 61},
      {6,
       [&](ToIntMsgCv* s) { s->SetCode(static_cast<cErrCodeCv>(Slot<SIndex>(driver, 6)(driver, 0) + 500)); },
       500},
      {11, [&](ToIntMsgCv* s) { Slot<S4w>(driver, 11)(driver, 1, 2, 3, 4, s); }, 61},
      {12, [&](ToIntMsgCv* s) { Slot<S2w>(driver, 12)(driver, 1, 2, s); }, 61},
      {13, [&](ToIntMsgCv* s) { Slot<S3w>(driver, 13)(driver, 1, 2, 3, s); }, 61},
      {14, [&](ToIntMsgCv* s) { Slot<S1w>(driver, 14)(driver, 1, s); }, 61},
      {17, [&](ToIntMsgCv* s) { Slot<S2w>(driver, 17)(driver, 1, 2, s); }, 61},
      {19, [&](ToIntMsgCv* s) { Slot<S3w>(driver, 19)(driver, 1, 2, 3, s); }, 61},
      {20, [&](ToIntMsgCv* s) { Slot<S4w>(driver, 20)(driver, 1, 2, 3, 4, s); }, 61},
      {21, [&](ToIntMsgCv* s) { Slot<S4w>(driver, 21)(driver, 1, 2, 3, 4, s); }, 61},
      {25, [&](ToIntMsgCv* s) { Slot<S1w>(driver, 25)(driver, 1, s); }, 61},
      {26, [&](ToIntMsgCv* s) { Slot<S1w>(driver, 26)(driver, 1, s); }, 61},
      {27, [&](ToIntMsgCv* s) { Slot<S2w>(driver, 27)(driver, 1, 2, s); }, 1},
      {28, [&](ToIntMsgCv* s) { Slot<S1w>(driver, 28)(driver, 1, s); }, 1},
  };
  for (const Case& c : cases) {
    ToIntMsgCv status(cErrFailed);
    c.call(&status);
    EXPECT_EQ(status.GetCode(), c.code) << "slot " << c.slot;
  }
  // Takes the place of Delete and has to stay last, as the rows above use the object.
  Slot<S0>(driver, 0)(driver);  // slot 0 deletes the object
}

TEST_F(DriverExportsTest, StringExports) {
  auto set = Export<StringFn>("CvSetString");
  auto append = Export<StringFn>("CvAppendString");
  auto clear = Export<ClearStringFn>("CvClearString");
  auto setArray = Export<StringArrayFn>("CvSetStringArray");

  NarrowString target;
  const NarrowString abc("abc");
  const NarrowString de("de");
  set(&target, &abc);
  EXPECT_STREQ(target.CStr(), "abc");
  append(&target, &de);
  EXPECT_STREQ(target.CStr(), "abcde");
  set(&target, &target);
  // Source and target are one object here; freeing the old text before copying would lose it.
  EXPECT_STREQ(target.CStr(), "abcde") << "assigning a string to itself";
  clear(&target);
  EXPECT_STREQ(target.CStr(), "");
  // A cleared string has to give a pointer to an empty text and not null, since a C plug-in sees
  // just that pointer.
  EXPECT_NE(target.CStr(), nullptr);
  set(nullptr, &abc);
  clear(nullptr);
  set(&target, nullptr);
  EXPECT_STREQ(target.CStr(), "");

  // A C plug-in sees each field as a pointer to its text.
  NarrowString targets[3];
  const NarrowString sources[3] = {NarrowString("x"), NarrowString(""), NarrowString("zz")};
  // Runs before the real copy, while the targets are still empty, so a single copied text would
  // show for either count.
  for (std::int32_t count : {0, -1}) {
    setArray(targets, sources, count);
    for (const NarrowString& t : targets) EXPECT_STREQ(t.CStr(), "") << "count " << count;
  }
  setArray(targets, sources, 3);
  EXPECT_STREQ(*reinterpret_cast<const char* const*>(&targets[0]), "x");
  EXPECT_STREQ(targets[1].CStr(), "");
  EXPECT_STREQ(targets[2].CStr(), "zz");
}

TEST_F(DriverExportsTest, ExchangeBuffersForPlugins) {
  ToIntMsgCv status;
  const HMODULE host = support::HostModule();
  ASSERT_EQ(Export<DriverInitFn>("ZAM_102_DriverInit")(&host, 0, &status), 0);
  auto cvNew = Export<CvNewFn>("CvNew");
  auto cvDelete = Export<CvDeleteFn>("CvDelete");

  // Plain numbers come from the host with their own type, any other type
  // outside 1 to 9 as type 0: the host's delete with type 0 must accept it.
  for (std::int32_t type = 1; type <= 6; ++type) {
    void* buffer = cvNew(type, 4);
    ASSERT_NE(buffer, nullptr) << type;
    // Freed by the host's own function and not by cvDelete, to check that the buffer came from
    // there and under the same type.
    support::TrackingCvDelete(type, buffer);
  }
  // The exchange is tried both ways: the buffer of cvNew(14, 4) is freed by the host as type 0,
  // then a type 0 buffer of the host is freed by cvDelete under type 14.
  for (std::int32_t type : {0, 10, 14, -3}) {
    void* buffer = cvNew(type, 4);
    ASSERT_NE(buffer, nullptr) << type;
    support::TrackingCvDelete(0, buffer);
    buffer = support::TrackingCvNew(0, 2);
    cvDelete(type, buffer);
  }
  EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
  // Kept for the last check of the test: from here on no request, the failing ones included, may
  // reach the host.
  const long hostCalls = support::TrackingAllocator::NewCalls();

  // Times, texts and record addresses live on the driver's heap.
  auto* times = static_cast<ToTimeExCv*>(cvNew(7, 3));
  ASSERT_NE(times, nullptr);
  EXPECT_EQ(times[2].whole, 0.0);
  EXPECT_EQ(times[2].fraction, 0.0);
  cvDelete(7, times);

  auto* texts = static_cast<NarrowString*>(cvNew(8, 3));
  ASSERT_NE(texts, nullptr);
  std::uint32_t countWord;
  // cvDelete gets a type and a pointer but no count, so the number of texts lies in the four bytes
  // before the first element. The pointer handed out is therefore not the start of the allocation.
  std::memcpy(&countWord, reinterpret_cast<const char*>(texts) - sizeof countWord, sizeof countWord);
  EXPECT_EQ(countWord, 3u);
  const NarrowString value("filled");
  Export<StringFn>("CvSetString")(&texts[1], &value);
  EXPECT_STREQ(texts[0].CStr(), "");
  cvDelete(8, texts);
  cvDelete(8, nullptr);

  auto createId = Export<CreateIdFn>("CreateToInstExIdCv");
  auto deleteId = Export<DeleteIdFn>("DeleteToInstExIdCv");
  auto** records = static_cast<ToInstExIdCv**>(cvNew(9, 2));
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(records[1], nullptr) << "record arrays start zero-filled";
  // Starts at -1 so that the 0 expected below must be written by createId.
  std::int32_t code = -1;
  const NarrowString first("key-7");
  const NarrowString entity("meas");
  records[0] = createId(&first, 7, &entity, &code);
  ASSERT_NE(records[0], nullptr);
  EXPECT_EQ(code, 0);
  // Saved before the array is freed, because records[0] is gone afterwards.
  ToInstExIdCv* record = records[0];
  cvDelete(9, records);
  // Only the array went: the record is still there and freed on its own.
  EXPECT_STREQ(record->firstText.CStr(), "key-7");
  EXPECT_STREQ(record->entityName.CStr(), "meas");
  EXPECT_EQ(record->id, 7);
  EXPECT_EQ(record->reserved, 0);
  deleteId(record);
  deleteId(nullptr);

  EXPECT_EQ(cvNew(7, -1), nullptr) << "a negative count gives no buffer";
  // 2147483647 elements of just 4 bytes make 8589934588 bytes. In 32 bits that is 4294967292, and
  // the 4 bytes of the count word would bring it to 0, so a wrapped size would look like a tiny
  // request.
  EXPECT_EQ(cvNew(8, 0x7FFFFFFF), nullptr) << "a byte size beyond 32 bits gives no buffer";
  EXPECT_EQ(support::TrackingAllocator::NewCalls(), hostCalls) << "no host buffer for types 7 to 9";
}

}  // namespace
}  // namespace drivertest
