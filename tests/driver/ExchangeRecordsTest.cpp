// The plug-in exchange records: their layouts, their conversions to and from
// the host's types, and who owns which buffer afterwards.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/ExchangeAllocation.h"
#include "driver/ExchangeRecords.h"
#include "driver/PluginFunctions.h"
#include "driver/ToIPluginInstanceImp.h"
#include "driver/ToNamedValueExCv.h"
#include "driver/ToValueExCv.h"
#include "platform/ComBase.h"
#include "sources/ModelSourcesInstall.h"
#include "store/ToEntityCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "support/OtherObject.h"
#include "support/TrackingAllocator.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"
#include "values/ToValueCv.h"

namespace {

using Corvane::IPluginInstanceCv;
using Corvane::ToIntMsgCv;
using Corvane::ToTimeCv;

// Checks how values pass between the host's ToValueCv and the ToValueExCv record a plug-in sees.
// AssignFromValue fills a record from a host value, lending the host's buffer for numbers and
// building converted arrays for times, texts and references. MoveToValue takes an answer back: it
// hands a number buffer over or converts an array. The tests follow buffers by comparing pointers,
// and TearDown requires that nothing is left in the tracking allocator or on the exchange heap
// once a test's values are gone. Answer builds what a plug-in would return, and model_ supplies
// the entity names for identifiers.
WideString W(const char* ascii) { return WideString(ascii); }

// The std::string copies the characters before the LocalString temporary dies at the end of the
// statement.
std::string Narrow(const WideString& text) { return LocalString(text).CStr(); }

// Reads a field by its byte offset, the way code that knows only the binary layout finds it. The
// memcpy avoids a cast to T*, which alignment and aliasing rules could forbid, so T has to be
// trivially copyable.
template <typename T>
T At(const void* record, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

// The caller owns the record until it is stored in a dtReference array from ExchangeNew. Freeing
// that array then deletes the record too, so it must not sit in two arrays.
ToInstExIdCv* NewRecord(const char* firstText, std::int32_t id, const char* entityName) {
  ToInstExIdCv* record = new ToInstExIdCv();
  record->firstText.Assign(firstText);
  record->entityName.Assign(entityName);
  record->id = id;
  return record;
}

// The status starts at -1, so the check passes only if Create really wrote 0. The caller holds the
// returned reference and has to Release it.
IPluginInstanceCv* NewInstance(const char* firstText, std::int32_t id, const char* entityName) {
  std::int32_t status = -1;
  IPluginInstanceCv* instance =
      Corvane::ToIPluginInstanceImp::Create(W(firstText), id, W(entityName), &status);
  EXPECT_EQ(status, 0);
  return instance;
}

// The host's allocator is the tracking one; every host buffer must be back at the end. The model's
// name maps turn the application name "Measurement" into the store's "Meas" and back.
class ExchangeRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::UseTrackingHostAllocator();
    // MoveToValue builds new instances for identifiers, so their pointers differ from the expected
    // ones. The == checks on reference arrays therefore need a comparison by content; TearDown
    // removes it again.
    Corvane::InstallPluginInstanceEquality();
    Corvane::InstallModelSources();
    model_ = ToStructureCv::Create();
    model_->Import(W("ASAM"), W("29"));
    ToEntityCv* meas = model_->CreateEntity(W("Meas"), 1);
    ASSERT_NE(meas, nullptr);
    ASSERT_EQ(model_->GetNameMaps()->AddEntityMapping(meas, W("Measurement")), 0);
  }
  // The locals of the test body are destroyed before this runs, so the counts include what their
  // destructors gave back. The model goes first because it holds host memory itself, and the
  // allocators are unbound last because Destroy still needs them.
  void TearDown() override {
    ToStructureCv::Destroy(model_);
    EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
    EXPECT_EQ(support::TrackingAllocator::ErrorCount(), 0);
    EXPECT_EQ(ExchangeLiveBlocks(), 0u) << "every driver-heap array freed";
    SetReferenceEqualityCv(nullptr);
    BindHostCvAllocators(nullptr, nullptr);
  }

  // A value as a plug-in answers it: a buffer from the driver's CvNew, filled and handed over.
  template <typename T>
  static ToValueExCv Answer(std::int32_t type, std::int32_t count, std::vector<T> elements) {
    // The buffer is sized by the elements, while count is only what the record claims.
    // Answer<double>(dtR64, 1000, {1.0, 2.0, 3.0, 4.0}) makes room for four and reports a
    // thousand, which is how the tests produce wrong counts.
    T* buffer = static_cast<T*>(ExchangeNew(type, static_cast<std::int32_t>(elements.size())));
    for (std::size_t i = 0; i < elements.size(); ++i) buffer[i] = elements[i];
    return ToValueExCv(type, count, buffer, 1);
  }

  ToStructureCv* model_ = nullptr;
  ToIntMsgCv status_;
};

TEST_F(ExchangeRecordsTest, RecordLayouts) {
  // Offsets are built from sizeof so that they hold for both pointer widths. With 4-byte pointers
  // the texts lie at 0 and 4, id at 8 and reserved at 12, which gives the 16 bytes checked in the
  // 32-bit block below.
  const std::size_t text = sizeof(NarrowString);
  const std::size_t pointer = sizeof(void*);
  EXPECT_EQ(offsetof(ToInstExIdCv, firstText), 0u);
  EXPECT_EQ(offsetof(ToInstExIdCv, entityName), text);
  EXPECT_EQ(offsetof(ToInstExIdCv, id), 2 * text);
  EXPECT_EQ(offsetof(ToInstExIdCv, reserved), 2 * text + 4);
  EXPECT_EQ(offsetof(ToTimeExCv, whole), 0u);
  EXPECT_EQ(offsetof(ToTimeExCv, fraction), 8u);

  double numbers[2] = {1.5, 2.5};
  ToValueExCv value;
  // Attach only lends the array, so the flag word must say borrowed; otherwise the record would
  // try to free a stack array. With 4-byte pointers the fields lie at 0 (data), 4 (flags), 8
  // (type) and 12 (count).
  ASSERT_TRUE(value.Attach(dtR64, 2, numbers));
  EXPECT_EQ(At<void*>(&value, 0), static_cast<void*>(numbers));
  EXPECT_EQ(At<std::uint32_t>(&value, pointer), ToValueExCv::kBorrowed);
  EXPECT_EQ(At<std::int32_t>(&value, pointer + 4), dtR64);
  EXPECT_EQ(At<std::int32_t>(&value, pointer + 8), 2);

  // Records passed at once lie one record apart, each with start, count and name behind its value.
  ToNamedValueExCv named[2] = {ToNamedValueExCv("first", 3, 7), ToNamedValueExCv("second", 1, 1)};
  const std::size_t valueSize = sizeof(ToValueExCv);
  EXPECT_EQ(At<std::int32_t>(&named[0], valueSize), 3);
  EXPECT_EQ(At<std::int32_t>(&named[0], valueSize + 4), 7);
  // Reading the name as a plain const char* works only because a NarrowString begins with its
  // character pointer. In 32-bit builds that is offset 16 + 8 = 24, and the 4-byte name ends the
  // record at 28.
  EXPECT_STREQ(At<const char*>(&named[0], valueSize + 8), "first");
  EXPECT_STREQ(At<const char*>(&named[1], valueSize + 8), "second");
  EXPECT_EQ(sizeof(ToNamedValueExCv), valueSize + 8 + text);
  const ToNamedValueExCv fresh;
  EXPECT_EQ(fresh.GetStart(), 1);
  EXPECT_EQ(fresh.GetCount(), 0);
  EXPECT_STREQ(fresh.Name().CStr(), "");
  EXPECT_EQ(fresh.Value().GetData(), nullptr);

#if defined(_WIN32) && !defined(_WIN64)
  EXPECT_EQ(sizeof(ToInstExIdCv), 16u);
  EXPECT_EQ(offsetof(ToInstExIdCv, id), 8u);
  EXPECT_EQ(sizeof(ToValueExCv), 16u);
  EXPECT_EQ(sizeof(ToNamedValueExCv), 28u);
  EXPECT_EQ(reinterpret_cast<const char*>(&named[1]) - reinterpret_cast<const char*>(&named[0]), 28);
#endif
}

TEST_F(ExchangeRecordsTest, EveryTypeCrossesBothWays) {
  // The instance leaves as "Meas" and has to return as "Measurement", so the comparison at the end
  // of the loop covers the name translation in both directions.
  IPluginInstanceCv* instance = NewInstance("key", 7, "Measurement");
  const std::uint8_t bytes[2] = {1, 255};
  const std::int16_t shorts[2] = {-7, 300};
  const std::int32_t ints[3] = {4, -5, 6};
  const std::int64_t longs[1] = {-(std::int64_t(1) << 40)};
  const float floats[2] = {0.5f, -1e30f};
  const double doubles[2] = {1.25, -3.5};
  const ToTimeCv times[2] = {ToTimeCv(60084288000.0 + 12.0, 0.25), ToTimeCv(1.0)};
  const unsigned short accented[] = {'G', 'r', 0xFC, 'n', 0};
  const WideString texts[3] = {W("a"), WideString(accented), WideString()};
  Corvane::IUnknown* references[2] = {instance, nullptr};
  struct Case {
    const char* shows;
    ToValueCv host;
    // True where the record should point at the host's own buffer. Numbers look the same on both
    // sides, while times, texts and references need another element form and so get a new array.
    bool lent;
  } cases[] = {
      {"bytes", ToValueCv(dtByte, 2, bytes), true},
      {"16-bit", ToValueCv(dtI16, 2, shorts), true},
      {"32-bit", ToValueCv(dtI32, 3, ints), true},
      {"64-bit", ToValueCv(dtI64, 1, longs), true},
      {"floats", ToValueCv(dtR32, 2, floats), true},
      {"doubles", ToValueCv(dtR64, 2, doubles), true},
      {"times", ToValueCv(dtTime, 2, times), false},
      {"texts", ToValueCv(dtText, 3, texts), false},
      {"identifiers", ToValueCv(dtReference, 2, references), false},
  };
  for (const Case& c : cases) {
    ToValueExCv exchanged;
    exchanged.AssignFromValue(c.host, model_);
    EXPECT_EQ(exchanged.GetType(), c.host.GetType()) << c.shows;
    EXPECT_EQ(exchanged.GetCount(), c.host.GetCount()) << c.shows;
    EXPECT_EQ(exchanged.IsBorrowed(), c.lent) << c.shows;
    // One comparison serves both kinds: where lent is false, it demands that the buffers differ.
    EXPECT_EQ(exchanged.GetData() == c.host.GetData(), c.lent) << c.shows << ": numbers are lent, not copied";
    ToValueCv back;
    exchanged.MoveToValue(back, model_, status_);
    EXPECT_EQ(status_.GetCode(), 0) << c.shows;
    EXPECT_TRUE(back == c.host) << c.shows;
    // Identifiers come back as new instances, and this gives up the references that back holds to
    // them.
    back.ReleaseAll();
  }
  instance->Release();
}

TEST_F(ExchangeRecordsTest, HostValuesAsThePluginSeesThem) {
  const std::uint64_t unsigned64[1] = {9};
  ToValueExCv other;
  // The host value is a temporary that is gone after this statement, so only the type and the
  // count are looked at afterwards.
  other.AssignFromValue(ToValueCv(dtU64, 1, unsigned64), model_);
  EXPECT_EQ(other.GetType(), 0) << "types the exchange does not carry go as 0";
  EXPECT_EQ(other.GetCount(), 1);
  ToValueExCv empty;
  empty.AssignFromValue(ToValueCv(), model_);
  EXPECT_EQ(empty.GetData(), nullptr);
  EXPECT_EQ(empty.GetType(), 0);
  EXPECT_FALSE(empty.IsBorrowed());

  const ToTimeCv times[2] = {ToTimeCv(60084288000.0 + 12.0, 0.25), ToTimeCv(60084288000.0)};
  ToValueExCv timeValue;
  // Assigning from a temporary works here because the converted array belongs to the record.
  // Numbers stay lent, so their host value has to outlive the record.
  timeValue.AssignFromValue(ToValueCv(dtTime, 2, times), model_);
  ASSERT_EQ(timeValue.GetCount(), 2);
  const ToTimeExCv* exchanged = static_cast<const ToTimeExCv*>(timeValue.GetData());
  EXPECT_EQ(exchanged[0].whole, 60084288012.0);
  EXPECT_EQ(exchanged[0].fraction, 0.25);
  EXPECT_EQ(exchanged[1].whole, 60084288000.0);

  const unsigned short green[] = {'G', 'r', 0xFC, 'n', 0};
  const WideString texts[2] = {WideString(green), WideString()};
  ToValueExCv textValue;
  textValue.AssignFromValue(ToValueCv(dtText, 2, texts), model_);
  ASSERT_EQ(textValue.GetCount(), 2);
  EXPECT_STREQ(static_cast<const NarrowString*>(textValue.GetData())[0].CStr(), "Gr\xFCn") << "in ANSI";
  EXPECT_STREQ(static_cast<const NarrowString*>(textValue.GetData())[1].CStr(), "");

  // The name is in lower case although the mapping was added as "Measurement"; getting "Meas"
  // below shows that the lookup ignores case.
  IPluginInstanceCv* instance = NewInstance("key-7", 7, "measurement");
  support::OtherObject stranger;
  // A null and an object of another kind both become null records, but they keep their places, so
  // the count stays 3 and positions still match the host's array.
  Corvane::IUnknown* objects[3] = {instance, nullptr, &stranger};
  ToValueExCv identifiers;
  identifiers.AssignFromValue(ToValueCv(dtReference, 3, objects), model_);
  ASSERT_EQ(identifiers.GetCount(), 3);
  ToInstExIdCv* const* records = static_cast<ToInstExIdCv* const*>(identifiers.GetData());
  ASSERT_NE(records[0], nullptr);
  EXPECT_STREQ(records[0]->firstText.CStr(), "key-7");
  EXPECT_STREQ(records[0]->entityName.CStr(), "Meas") << "the store's name of the entity";
  EXPECT_EQ(records[0]->id, 7);
  EXPECT_EQ(records[0]->reserved, 0);
  EXPECT_EQ(records[1], nullptr);
  EXPECT_EQ(records[2], nullptr) << "an object of another kind is no identifier";
  instance->Release();
}

TEST_F(ExchangeRecordsTest, PluginValuesAsTheHostGetsThem) {
  // Carries the application name, while the plug-in's record below says "Meas"; the two are equal
  // only if MoveToValue translates the name back.
  IPluginInstanceCv* expectedInstance = NewInstance("", 7, "Measurement");
  Corvane::IUnknown* expectedReferences[2] = {expectedInstance, nullptr};
  const ToTimeCv expectedTimes[1] = {ToTimeCv(60084288000.0 + 3.0, 0.5)};
  const WideString expectedTexts[2] = {W("a"),
                                       WideString(std::uint32_t(1), static_cast<unsigned short>(0xE9))};
  const std::uint8_t bytes[2] = {1, 255};
  const std::int16_t shorts[1] = {-7};
  const std::int32_t ints[2] = {1, -2};
  const std::int64_t longs[1] = {-(std::int64_t(1) << 40)};
  const float floats[1] = {0.5f};
  const double doubles[2] = {1.25, -3.5};

  struct Case {
    const char* shows;
    ToValueExCv received;
    ToValueCv expected;
  } cases[] = {
      {"bytes", Answer<std::uint8_t>(dtByte, 2, {1, 255}), ToValueCv(dtByte, 2, bytes)},
      {"16-bit", Answer<std::int16_t>(dtI16, 1, {-7}), ToValueCv(dtI16, 1, shorts)},
      {"32-bit", Answer<std::int32_t>(dtI32, 2, {1, -2}), ToValueCv(dtI32, 2, ints)},
      {"64-bit", Answer<std::int64_t>(dtI64, 1, {longs[0]}), ToValueCv(dtI64, 1, longs)},
      {"floats", Answer<float>(dtR32, 1, {0.5f}), ToValueCv(dtR32, 1, floats)},
      {"doubles", Answer<double>(dtR64, 2, {1.25, -3.5}), ToValueCv(dtR64, 2, doubles)},
      {"times", Answer<ToTimeExCv>(dtTime, 1, {ToTimeExCv{60084288003.0, 0.5}}),
       ToValueCv(dtTime, 1, expectedTimes)},
      {"texts from ANSI", Answer<NarrowString>(dtText, 2, {NarrowString("a"), NarrowString("\xE9")}),
       ToValueCv(dtText, 2, expectedTexts)},
      {"identifiers", Answer<ToInstExIdCv*>(dtReference, 2, {NewRecord("", 7, "Meas"), nullptr}),
       ToValueCv(dtReference, 2, expectedReferences)},
  };
  for (Case& c : cases) {
    // Noted before the move, because MoveToValue clears the record's pointer when it hands a
    // number buffer over.
    const void* buffer = c.received.GetData();
    ToValueCv target;
    // Gives the target old content, so the checks also show that it is replaced and not added to.
    target = std::int32_t(99);
    c.received.MoveToValue(target, model_, status_);
    EXPECT_EQ(status_.GetCode(), 0) << c.shows;
    EXPECT_TRUE(target == c.expected) << c.shows;
    EXPECT_FALSE(target.IsBorrowed()) << c.shows;
    // Relies on the order of the type codes: the number types go up to dtR64, and times, texts and
    // references lie above it. A buffer handed over is later freed by the host's array, so
    // ExchangeNew has to take number buffers from the host's allocator.
    if (c.expected.GetType() <= dtR64) {
      EXPECT_EQ(target.GetData(), buffer) << c.shows << ": handed over without a copy";
      EXPECT_EQ(c.received.GetData(), nullptr) << c.shows;
    } else {
      EXPECT_EQ(c.received.GetData(), buffer) << c.shows << ": converted, the record keeps its array";
    }
    target.ReleaseAll();
  }
  expectedInstance->Release();
}

TEST_F(ExchangeRecordsTest, NamedValuesCarryTheirRangeAndName) {
  std::int32_t ints[2] = {1, 2};
  const ToAttrValueCv read(nullptr, 5, 2);
  ToNamedValueExCv request;
  request.FromAttrValue("stored_name", read, model_);
  EXPECT_EQ(request.GetStart(), 5);
  EXPECT_EQ(request.GetCount(), 2);
  EXPECT_STREQ(request.Name().CStr(), "stored_name");

  const unsigned short size[] = {'G', 'r', 0xF6, 0xDF, 'e', 0};
  ToNamedValueCv defaults(WideString(size), 0, 2);
  defaults.Value().SetI32(ints, 2);
  ToNamedValueExCv value;
  value.FromNamedValue(defaults, model_);
  EXPECT_EQ(value.GetStart(), 0);
  EXPECT_EQ(value.GetCount(), 2);
  // The literal is split before the e because a hex escape takes in every hex digit that follows,
  // so \xDFe would be read as one oversized character.
  EXPECT_STREQ(value.GetName().CStr(),
               "Gr\xF6\xDF"
               "e")
      << "the host's name, converted and not translated";
  // The record points into defaults, which therefore has to outlive it.
  EXPECT_EQ(value.Value().GetData(), defaults.Value().GetData());

  // Although value only borrows its numbers, the copy gets a buffer of its own and no longer
  // depends on defaults.
  ToNamedValueExCv copy(value);
  EXPECT_STREQ(copy.Name().CStr(), value.Name().CStr());
  EXPECT_NE(copy.Value().GetData(), value.Value().GetData()) << "a deep copy";
  EXPECT_EQ(static_cast<const std::int32_t*>(copy.Value().GetData())[1], 2);
}

TEST_F(ExchangeRecordsTest, ExchangeArraysMirrorTheHostArrays) {
  ToValueExCv a;
  const std::int32_t two[2] = {1, 2};
  a.SetI32(nullptr, 2);
  EXPECT_EQ(a.GetType(), 0) << "no data for a positive count leaves it empty";
  // A count of zero needs no data, so the type is taken over while the data pointer stays null.
  a.SetText(nullptr, 0);
  EXPECT_EQ(a.GetType(), dtText);
  EXPECT_EQ(a.GetData(), nullptr);
  a.Set(dtBlob, two, 2);
  EXPECT_EQ(a.GetType(), dtText) << "types outside 1 to 9 change nothing";

  // Two requests that get nothing: one for texts, one for zero elements. Neither leaves the array
  // reserved, so the request for five integers below still succeeds. Once that one is pending, the
  // count reads 0 and a further GetBuffer is refused.
  EXPECT_EQ(a.GetBuffer(dtText, 2), nullptr);
  EXPECT_EQ(a.GetBuffer(dtI32, 0), nullptr);
  void* buffer = a.GetBuffer(dtI32, 5);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(a.GetCount(), 0) << "reserved";
  EXPECT_EQ(a.GetBuffer(dtI32, 1), nullptr);
  ToValueExCv b;
  b.SetI32(two, 2);
  a = b;
  EXPECT_EQ(a.GetData(), nullptr) << "assignment changes nothing while reserved";
  // The count is cut to the reserved size: 7 asked for, 5 reserved, 5 kept.
  a.ReleaseBuffer(7);
  EXPECT_EQ(a.GetCount(), 5);
  // Detach ends the record's ownership, and it can do so once. Clear then leaves the buffer alone,
  // and the test has to free it with ExchangeDelete; without the Detach it would be freed twice.
  EXPECT_TRUE(a.Detach());
  EXPECT_FALSE(a.Detach());
  a.Clear();
  ExchangeDelete(dtI32, buffer);

  a = 2.5;
  EXPECT_EQ(a.GetType(), dtR64);
  a = "text";
  EXPECT_STREQ(static_cast<const NarrowString*>(a.GetData())[0].CStr(), "text");
  // A null pointer is taken as one empty text, not as an empty array.
  a = static_cast<const char*>(nullptr);
  EXPECT_STREQ(static_cast<const NarrowString*>(a.GetData())[0].CStr(), "");

  // Each array owns its own records: a copy does not share them.
  ToValueExCv records = Answer<ToInstExIdCv*>(dtReference, 2, {NewRecord("x", 1, "Meas"), nullptr});
  ToValueExCv copied(records);
  ASSERT_EQ(copied.GetCount(), 2);
  ToInstExIdCv* const* original = static_cast<ToInstExIdCv* const*>(records.GetData());
  ToInstExIdCv* const* own = static_cast<ToInstExIdCv* const*>(copied.GetData());
  EXPECT_NE(own[0], original[0]);
  EXPECT_STREQ(own[0]->firstText.CStr(), "x");
  EXPECT_EQ(own[1], nullptr);
}

TEST_F(ExchangeRecordsTest, ATargetWithoutABufferAnswers81AndKeepsItsContent) {
  ToValueCv reserved;
  ASSERT_NE(reserved.GetBuffer(dtI32, 2), nullptr);
  ToValueExCv texts = Answer<NarrowString>(dtText, 1, {NarrowString("t")});
  // Presets a message, so that the check below can tell that the failure changes the code and
  // leaves the text alone.
  status_.Set(cErrOk, W("kept"));
  texts.MoveToValue(reserved, model_, status_);
  EXPECT_EQ(status_.GetCode(), cErrOutOfMemory);
  EXPECT_EQ(Narrow(status_.Text()), "kept");
  EXPECT_TRUE(reserved.IsReserved());
  // Ends the reservation, so the buffer is back before TearDown counts.
  reserved.DiscardBuffer();

  ToValueCv target;
  target = std::int32_t(5);
  ToValueExCv times = Answer<ToTimeExCv>(dtTime, 1, {ToTimeExCv{1.0, 0.0}});
  // Makes the next host allocation fail. The answer was built before this, so the failure hits the
  // buffer that MoveToValue needs for the converted times. Since target still reads 5 afterwards,
  // that buffer has to be obtained before the old content is dropped.
  support::TrackingAllocator::FailAfter(0);
  times.MoveToValue(target, model_, status_);
  support::TrackingAllocator::FailAfter(-1);
  EXPECT_EQ(status_.GetCode(), cErrOutOfMemory);
  EXPECT_EQ(target.GetI32(), 5);
}

// Faults a plug-in can cause with the counts, types and buffers it answers.
TEST_F(ExchangeRecordsTest, AnswersNeverMakeTheDriverReadOrFreeWhatItShouldNot) {
  // A negative count moves nothing: the target is emptied, without a code.
  for (std::int32_t type : {dtI32, dtTime, dtText, dtReference}) {
    // The buffer is real and owned although the count is negative, so the record still has to free
    // it; TearDown would count it otherwise.
    ToValueExCv negative(type, -3, ExchangeNew(type, 2), 1);
    ToValueCv target;
    target = std::int32_t(1);
    negative.MoveToValue(target, model_, status_);
    EXPECT_EQ(target.GetCount(), 0) << type;
    EXPECT_EQ(target.GetType(), 0) << type;
    EXPECT_EQ(status_.GetCode(), 0) << type;
  }
  // A borrowed buffer is never freed, whatever the count.
  std::int32_t outside[2] = {1, 2};
  {
    ToValueExCv lent;
    lent.Attach(dtI32, -1, outside);
    ToValueCv target;
    lent.MoveToValue(target, model_, status_);
  }

  // Counts above what the driver's CvNew made are cut to it, for numbers and for heap arrays.
  ToValueExCv many = Answer<double>(dtR64, 1000, {1.0, 2.0, 3.0, 4.0});
  ToValueCv doubles;
  many.MoveToValue(doubles, model_, status_);
  EXPECT_EQ(doubles.GetCount(), 4);
  ToValueExCv texts =
      Answer<NarrowString>(dtText, 10, {NarrowString("a"), NarrowString("b"), NarrowString("c")});
  ToValueCv wide;
  texts.MoveToValue(wide, model_, status_);
  EXPECT_EQ(wide.GetCount(), 3);
  ToValueExCv records = Answer<ToInstExIdCv*>(dtReference, 5, {NewRecord("", 1, "Meas"), nullptr});
  ToValueCv identifiers;
  records.MoveToValue(identifiers, model_, status_);
  EXPECT_EQ(identifiers.GetCount(), 2);
  // The other two values free their arrays when they are destroyed, but this one also holds a
  // reference to a newly made instance.
  identifiers.ReleaseAll();

  // A type other than the buffer was made for: numbers are read by bytes, into a host buffer of the
  // reported type, and the buffer is freed as what it is; heap arrays of another type are not read.
  ToValueExCv relabelled = Answer<std::int32_t>(dtI32, 4, {1, 2, 3, 4});
  // For a moment two records claim one buffer; the Detach below leaves asDoubles as its only
  // owner. Four doubles are reported, but four 32-bit integers fill 16 bytes, and 16 / 8 gives 2.
  ToValueExCv asDoubles(dtR64, 4, relabelled.GetData(), 1);
  relabelled.Detach();
  ToValueCv converted;
  asDoubles.MoveToValue(converted, model_, status_);
  EXPECT_EQ(converted.GetType(), dtR64);
  EXPECT_EQ(converted.GetCount(), 2) << "16 bytes hold two doubles";
  EXPECT_NE(converted.GetData(), asDoubles.GetData());
  ToValueExCv timesAsTexts(dtText, 1, ExchangeNew(dtTime, 1), 1);
  ToValueCv none;
  none = std::int32_t(1);
  timesAsTexts.MoveToValue(none, model_, status_);
  EXPECT_EQ(none.GetCount(), 0);
  ExchangeDelete(dtText, ExchangeNew(dtTime, 2));  // freed as times

  // Type 9 arrays from CvNew start zero-filled: one freed half-filled frees only what was filled.
  ToInstExIdCv** half = static_cast<ToInstExIdCv**>(ExchangeNew(dtReference, 3));
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half[1], nullptr);
  EXPECT_EQ(half[2], nullptr);
  half[0] = NewRecord("", 1, "Meas");
  // The temporary takes the array over and is destroyed at the end of the statement, which deletes
  // the record in half[0] and passes over the two nulls.
  ToValueExCv(dtReference, 3, half, 1);
}

TEST_F(ExchangeRecordsTest, AnAnswerInTheBufferItWasLentStaysTheTargets) {
  const std::int32_t four[4] = {1, 2, 3, 4};
  ToValueCv target(dtI32, 4, four);
  // Kept to tell later whether target still has the buffer it started with.
  void* own = target.GetData();
  {
    // The plug-in wrote into the lent buffer and reported fewer elements.
    ToValueExCv lent;
    lent.AssignFromValue(target, model_);
    ToValueExCv answer;
    answer.Attach(dtR64, 2, own);
    // The answer's pointer is the target's own buffer, so nothing is moved or converted: only the
    // count goes from 4 to 2, and the reported dtR64 is ignored. Both records in this block merely
    // borrow, so their destructors leave the buffer alone.
    answer.MoveToValue(target, model_, status_);
    EXPECT_EQ(target.GetData(), own);
    EXPECT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetType(), dtI32) << "the buffer keeps the type it was made with";
  }
  {
    // The plug-in claimed the lent buffer as its own, with a count above its size.
    ToValueExCv answer(dtI32, 9, own, 1);
    // The claim of 9 ends as 2, the count left by the block above, not the 4 the buffer was made
    // for. The answer's pointer is cleared, because its destructor would otherwise free the
    // target's buffer.
    answer.MoveToValue(target, model_, status_);
    EXPECT_EQ(target.GetData(), own);
    EXPECT_EQ(target.GetCount(), 2);
    EXPECT_EQ(answer.GetData(), nullptr);
  }
  EXPECT_EQ(target.GetI32(1), 2);
}

// A plug-in that puts its own buffer where it found the driver's leaves the
// former one to the driver, which frees it once, also when the plug-in freed
// it already or claimed to have borrowed it.
TEST_F(ExchangeRecordsTest, ABufferThePluginReplacedIsFreedByTheDriverOnce) {
  const WideString texts[2] = {W("a"), W("b")};
  ToValueCv host(dtText, 2, texts);
  struct Case {
    const char* shows;
    bool replace;
    bool pluginFrees;
    bool claimBorrowed;
  } const cases[] = {
      {"replaced", true, false, false},
      {"replaced after the plug-in freed it", true, true, false},
      {"kept, but claimed as borrowed", false, false, true},
  };
  for (const Case& c : cases) {
    {
      ToValueExCv record;
      record.AssignFromValue(host, model_);
      // Notes what the record holds before the plug-in can overwrite its fields. Reclaim needs
      // this note, since after a replacement the record itself no longer leads to the former
      // buffer.
      const ToValueExCv::Lent lent = record.LendToPlugin();
      EXPECT_TRUE(lent.owned) << c.shows;
      // What a C plug-in writes into the record's fields.
      auto* fields = reinterpret_cast<cabi::ToValueExCv*>(&record);
      // The former array is already gone in this case, so Reclaim has to notice that and must not
      // free it again.
      if (c.pluginFrees) ExchangeDelete(dtText, fields->data);
      if (c.replace) {
        fields->data = ExchangeNew(dtR64, 1);
        fields->type = dtR64;
        fields->count = 1;
      }
      // With this flag left in place the record's destructor would skip the text array and leak
      // it; Reclaim has to restore ownership, which the IsBorrowed check confirms.
      if (c.claimBorrowed) fields->flags = ToValueExCv::kBorrowed;
      record.Reclaim(lent);
      EXPECT_FALSE(record.IsBorrowed()) << c.shows;
    }
    // Counted after the inner block, whose end destroys the record along with whichever buffer it
    // holds by then.
    EXPECT_EQ(ExchangeLiveBlocks(), 0u) << c.shows;
  }
  // The host's own numbers are lent, not owned: a replacement leaves them to the host.
  ToValueCv numbers;
  numbers = 1.5;
  ToValueExCv record;
  record.AssignFromValue(numbers, model_);
  EXPECT_FALSE(record.LendToPlugin().owned);
}

// Numbers cannot pass into a host array that is reserved for filling: the
// swap would hand its filler's buffer to a temporary that frees it.
TEST_F(ExchangeRecordsTest, NumbersIntoAReservedTargetAnswer81) {
  ToValueCv reserved;
  void* filling = reserved.GetBuffer(dtI32, 2);
  ASSERT_NE(filling, nullptr);
  ToValueExCv numbers = Answer<std::int32_t>(dtI32, 2, {7, 8});
  numbers.MoveToValue(reserved, model_, status_);
  EXPECT_EQ(status_.GetCode(), cErrOutOfMemory);
  EXPECT_TRUE(reserved.IsReserved());
  // Writes through the pointer obtained before the refused move. Reading 3 back through GetI32(1)
  // shows that filling is still the buffer of reserved and that the 7 and 8 never reached it.
  static_cast<std::int32_t*>(filling)[1] = 3;
  reserved.ReleaseBuffer(2);
  EXPECT_EQ(reserved.GetI32(1), 3);
}

}  // namespace
