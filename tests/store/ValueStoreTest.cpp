// The value store: conversions on the way in and out, the write and read rules, positions deleted
// and inserted, minimum and maximum, and the typed array release.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "store/InstanceTestSupport.h"
#include "store/ToChaHolderCv.h"
#include "store/ToInstCv.h"
#include "store/ToInstInCv.h"
#include "support/SlotCall.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

using instance_test::NewInstance;
using instance_test::References;
using model_test::Ascii;
using model_test::W;

namespace {

// The value types that attributes hold, with their data-type codes.
constexpr std::int32_t kValueTypes[] = {dtByte, dtI16, dtI32, dtR32, dtR64, dtText, dtTime, dtI64, dtU64};

// One sample of each type; texts and times that every numeric type can take.
template <typename T>
T Sample() {
  // The order of these branches matters only for reading, as the type tests exclude one another. A
  // type that matches none of them is treated as an integer and gets 42.
  if constexpr (std::is_same<T, WideString>::value) {
    return W("42");
  } else if constexpr (std::is_same<T, Corvane::ToTimeCv>::value) {
    return Corvane::ToTimeCv(63700000000.0);
  } else if constexpr (std::is_pointer<T>::value) {
    return nullptr;
  } else if constexpr (std::is_floating_point<T>::value) {
    // 42.5 has an exact binary form in both float and double, so comparing with == after a round
    // trip holds. Its fraction also makes a conversion to an integer type show in the result.
    return static_cast<T>(42.5);
  } else {
    return static_cast<T>(42);
  }
}

// Runs f with a pointer whose pointee type is the C++ type for the code; callers use only that
// type, through decltype, and not the pointer's value. The ASSERT leaves this helper alone, so a
// caller goes on after a code that cannot be dispatched.
template <typename F>
void ForType(std::int32_t code, F&& f) {
  ASSERT_TRUE(DispatchChannelType(code, f)) << code;
}

// Builds one entity with an attribute for each case the tests need, and one instance of it.
// Attribute numbers count from 1 in the order of adding, so the single values take 1 to 9 and the
// named members hold the numbers after them. SingleOf depends on that order. The third argument of
// AddTypedAttribute is the sequence flag: 0 for a single value, 1 for a sequence.
class ValueStoreTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    thing_ = Make("thing");
    other_ = Make("other");
    // These have to be the first attributes added to the entity, and in the order of kValueTypes,
    // because SingleOf works out a number from the position in that array alone.
    for (std::int32_t code : kValueTypes) {
      ASSERT_EQ(thing_->AddTypedAttribute(W(("single" + std::to_string(code)).c_str()), code, 0, 1, 1), cErrOk);
    }
    series_ = AddAttribute("series", dtR64, 1, 0, 8);
    log_ = AddAttribute("log", dtR64, 1, 0, -1);
    texts_ = AddAttribute("texts", dtText, 1, 0, 0);
    // The target is the entity itself, so its own instances are accepted as references, while
    // those of other_ are not.
    ASSERT_EQ(thing_->AddReferenceAttribute(W("link"), thing_, 0, 0, 1), cErrOk);
    link_ = thing_->CountAttributes();
    ASSERT_EQ(thing_->AddReferenceAttribute(W("links"), thing_, 1, 0, 0), cErrOk);
    links_ = thing_->CountAttributes();
    blob_ = AddAttribute("blob", dtBlob, 0, 1, 1);
    // Sequence flag 2 is neither a single value nor a sequence. The tests use this attribute for
    // the case in which no channel can be made.
    odd_ = AddAttribute("odd", dtR64, 2, 0, 1);
    stamps_ = AddAttribute("stamps", dtTime, 1, 0, 4);
    // The instance comes last, when the entity already has all its attributes.
    instance_ = NewInstance(thing_);
  }

  // Returns the number of the attribute just added, which is the count after adding. It uses
  // EXPECT because ASSERT needs a function that returns void; after a failed add the result is
  // therefore the number of the attribute before it.
  std::int32_t AddAttribute(const char* name, std::int32_t type, std::int32_t sequence, std::int32_t minimum,
                            std::int32_t maximum) {
    EXPECT_EQ(thing_->AddTypedAttribute(W(name), type, sequence, minimum, maximum), cErrOk);
    return thing_->CountAttributes();
  }

  // Gives the attribute number of the single value of a type: its place in kValueTypes, counted
  // from 1. For dtR64, the fifth entry, that is 5. A code not in the list gives 0, which is no
  // attribute's number.
  static std::int32_t SingleOf(std::int32_t code) {
    std::int32_t i = 1;
    for (std::int32_t c : kValueTypes) {
      if (c == code) return i;
      ++i;
    }
    return 0;
  }

  // Reads the whole attribute as doubles. An empty one gives an empty vector without a call to
  // GetValues, so length 0 is not a read error here.
  std::vector<double> Doubles(std::int32_t number) {
    const std::int32_t length = instance_->GetLength(number);
    std::vector<double> values(static_cast<std::size_t>(length));
    if (length > 0) {
      EXPECT_EQ(instance_->GetValues(number, 1, length, values.data(), dtR64), cErrOk);
    }
    return values;
  }

  // Shows which positions hold a value, one character for each: 1 for set and - for unset. A
  // length of 6 with only the last three set gives "---111".
  std::string Set(std::int32_t number) {
    std::string out;
    for (std::int32_t p = 1; p <= instance_->GetLength(number); ++p) out += instance_->IsValid(number, p) ? '1' : '-';
    return out;
  }

  ToEntityCv* thing_ = nullptr;
  ToEntityCv* other_ = nullptr;
  ToInstCv* instance_ = nullptr;
  std::int32_t series_ = 0, log_ = 0, texts_ = 0, link_ = 0, links_ = 0, blob_ = 0, odd_ = 0, stamps_ = 0;
};

// Every pair of a caller's type and an attribute's type: the store answers what the model's converter
// answers for the same elements, on the way in and on the way out.
TEST_F(ValueStoreTest, WriteThenReadEachTypePairAsTheConverterDoes) {
  for (std::int32_t held : kValueTypes) {
    for (std::int32_t given : kValueTypes) {
      // Each pair gets a fresh instance. Otherwise a value left by the pair before would make the
      // IsValid check after a refused write fail.
      ToInstCv* instance = NewInstance(thing_);
      const std::int32_t number = SingleOf(held);
      ForType(held, [&](auto* heldTag) {
        typedef typename std::remove_pointer<decltype(heldTag)>::type H;
        ForType(given, [&](auto* givenTag) {
          typedef typename std::remove_pointer<decltype(givenTag)>::type G;
          const G input = Sample<G>();
          H stored{};
          std::int32_t in = cErrOk;
          // With equal types the expected value is the input itself, so the converter is left out
          // and the write has to succeed.
          if constexpr (std::is_same<G, H>::value) {
            stored = input;
          } else {
            in = model_->Convert(&stored, held, &input, given, 1);
          }
          EXPECT_EQ(instance->SetValues(number, 1, 1, &input, given), in) << held << " <- " << given;
          // A refused conversion must leave the position unset. The return ends only this inner
          // lambda, so the loops go on with the next pair.
          if (in != cErrOk) {
            EXPECT_EQ(instance->IsValid(number, 1), 0) << held << " <- " << given;
            return;
          }
          H back{};
          // Reading in the attribute's own type first checks what was stored, apart from any
          // conversion on the way out. If this holds, a mismatch further down belongs to the read.
          EXPECT_EQ(instance->GetValues(number, 1, 1, &back, held), cErrOk);
          EXPECT_TRUE(back == stored) << held << " <- " << given;
          G expected{};
          // The expected result starts from the stored value and not from the input, since the way
          // in may already have lost something: 42.5 written to an integer attribute cannot come
          // back with its fraction.
          const std::int32_t out = model_->Convert(&expected, given, &stored, held, 1);
          G read{};
          EXPECT_EQ(instance->GetValues(number, 1, 1, &read, given), out) << held << " -> " << given;
          if (out == cErrOk) {
            EXPECT_TRUE(read == expected) << held << " -> " << given;
          }
        });
      });
    }
  }
}

TEST_F(ValueStoreTest, ReferencesCrossOnlyAsReferences) {
  double number = 0.0;
  ToInstCv* target = NewInstance(thing_);
  EXPECT_EQ(instance_->SetValues(link_, 1, 1, &number, dtR64), cErrDataType);
  EXPECT_EQ(instance_->GetValues(link_, 1, 1, &number, dtR64), cErrDataType);
  // Into a number attribute a reference goes the converter's way, which has no such conversion.
  double converted = 0.0;
  // The expected code is taken from the converter and not written out, so the store is held to
  // pass on the converter's own answer.
  const std::int32_t refused = model_->Convert(&converted, dtR64, &target, dtReference, 1);
  EXPECT_NE(refused, cErrOk);
  EXPECT_EQ(instance_->SetValues(SingleOf(dtR64), 1, 1, &target, dtReference), refused);
  EXPECT_EQ(instance_->IsValid(SingleOf(dtR64), 1), 0);
  // A target that is neither the attribute's target nor derived from it; none is accepted.
  ToInstCv* stranger = NewInstance(other_);
  EXPECT_EQ(instance_->SetValues(link_, 1, 1, &stranger, dtReference), cErrBaseModelEntity);
  EXPECT_EQ(instance_->IsValid(link_, 1), 0);
  EXPECT_EQ(instance_->IsAttributeModified(link_), 0);
  // The first target fits and the second does not. The count of 0 afterwards shows that targets
  // are checked before any is stored, so a refused call leaves no partial write.
  ToInstCv* const mixed[2] = {target, stranger};
  EXPECT_EQ(instance_->SetValues(links_, 1, 2, mixed, dtReference), cErrBaseModelEntity);
  EXPECT_EQ(instance_->GetValueCount(links_), 0);
  // A null reference is a value like any other: the write succeeds and the position counts as set.
  ToInstCv* none = nullptr;
  EXPECT_EQ(instance_->SetValues(link_, 1, 1, &none, dtReference), cErrOk);
  EXPECT_EQ(instance_->IsValid(link_, 1), 1);
  ToEntityCv* derived = model_->CreateDerivedEntity(W("derived"), thing_, 0);
  ToInstCv* child = NewInstance(derived);
  EXPECT_EQ(instance_->SetValues(link_, 1, 1, &child, dtReference), cErrOk);
  EXPECT_EQ(References(instance_, link_), (std::vector<ToInstCv*>{child}));
}

TEST_F(ValueStoreTest, WritesBySequenceFlag) {
  // For a single value both the start and the count must be 1. The two refused writes also must
  // not mark the attribute as modified, which is why the flag is checked before the first good
  // write.
  const double two[2] = {1.0, 2.0};
  const std::int32_t single = SingleOf(dtR64);
  EXPECT_EQ(instance_->SetValues(single, 1, 2, two, dtR64), cErrOutOfRange);
  EXPECT_EQ(instance_->SetValues(single, 2, 1, two, dtR64), cErrOutOfRange);
  EXPECT_EQ(instance_->IsAttributeModified(single), 0);
  EXPECT_EQ(instance_->SetValues(single, 1, 1, two, dtR64), cErrOk);
  EXPECT_EQ(instance_->IsAttributeModified(single), 1);
  // Three values at start 4 of an empty sequence.
  const double three[3] = {4.0, 5.0, 6.0};
  // The length grows to 4 + 3 - 1 = 6, and the skipped positions 1 to 3 exist but are unset.
  EXPECT_EQ(instance_->SetValues(series_, 4, 3, three, dtR64), cErrOk);
  EXPECT_EQ(instance_->GetLength(series_), 6);
  EXPECT_EQ(Set(series_), "---111");
  EXPECT_EQ(instance_->SetValues(series_, 0, 1, three, dtR64), cErrOutOfRange);
  EXPECT_EQ(instance_->SetValues(series_, 1, -1, three, dtR64), cErrOutOfRange);
  // Start plus count goes beyond the 32-bit range here, so the range check must not be fooled by a
  // sum that wraps round.
  EXPECT_EQ(instance_->SetValues(series_, std::numeric_limits<std::int32_t>::max(), 2, three, dtR64),
            cErrOutOfRange);
  EXPECT_EQ(instance_->GetLength(series_), 6);
  // Reads beyond the values answer before anything is converted.
  std::int32_t read[3] = {};
  // Positions 5 to 7 are asked for and only 6 exist. The next read covers 4 to 6 and fits exactly.
  EXPECT_EQ(instance_->GetValues(series_, 5, 3, read, dtI32), cErrOutOfRange);
  EXPECT_EQ(instance_->GetValues(series_, 4, 3, read, dtI32), cErrOk);
  EXPECT_EQ(read[2], 6);
  // The buffer has room for three elements, so a count this large has to be refused before
  // anything is written to it.
  EXPECT_EQ(instance_->GetValues(series_, 1, 1 << 30, read, dtI32), cErrOutOfRange);
  EXPECT_EQ(instance_->GetValues(series_, 1, -3, read, dtI32), cErrOutOfRange);
  // A single value is read at position 1 whatever the start.
  double value = 0.0;
  EXPECT_EQ(instance_->GetValues(single, 9, 5, &value, dtR64), cErrOk);
  EXPECT_EQ(value, 1.0);
  // Types without channels, and a channel that cannot be made.
  EXPECT_EQ(instance_->SetValues(blob_, 1, 1, &value, dtR64), cErrDataType);
  EXPECT_EQ(instance_->GetValues(blob_, 1, 1, &value, dtR64), cErrDataType);
  EXPECT_EQ(instance_->GetLength(blob_), 0);
  // The single position is in range, yet the write fails because there is no channel to hold it.
  EXPECT_EQ(instance_->SetValues(odd_, 1, 1, &value, dtR64), cErrNoChannel);
  EXPECT_EQ(instance_->GetChannel(odd_), nullptr);
}

TEST_F(ValueStoreTest, DeletingAndInsertingPositions) {
  const double five[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(instance_->SetValues(log_, 1, 5, five, dtR64), cErrOk);
  // With five values, start 6 is already out of range. Of the negative counts only -1 has a
  // meaning, that is, up to the end; -2 is refused.
  EXPECT_EQ(instance_->DeleteValues(log_, 6, 1), cErrOutOfRange);
  EXPECT_EQ(instance_->DeleteValues(log_, 2, -2), cErrOutOfRange);
  EXPECT_EQ(instance_->DeleteValues(log_, 0, 1), cErrOutOfRange);
  EXPECT_EQ(Doubles(log_), (std::vector<double>{1, 2, 3, 4, 5}));
  // A count that reaches past the end is cut to what is there: from position 4 only two of the
  // nine are deleted.
  EXPECT_EQ(instance_->DeleteValues(log_, 4, 9), cErrOk);
  EXPECT_EQ(Doubles(log_), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(instance_->DeleteValues(log_, 2, -1), cErrOk);
  EXPECT_EQ(Doubles(log_), (std::vector<double>{1}));
  // The block channel keeps its last value.
  EXPECT_EQ(instance_->DeleteValues(log_, 1, 1), cErrOutOfRange);
  EXPECT_EQ(Doubles(log_), (std::vector<double>{1}));
  // Count 0 succeeds even where no channel can be made; the same call with count 1 needs the
  // channel and fails.
  EXPECT_EQ(instance_->DeleteValues(odd_, 1, 0), cErrOk);
  EXPECT_EQ(instance_->DeleteValues(odd_, 1, 1), cErrNoChannel);

  // Unset positions move with their state.
  ASSERT_EQ(instance_->SetValues(series_, 1, 5, five, dtR64), cErrOk);
  // Position 4 is unset, and deleting position 2 moves it to 3. The pattern goes from "111-1" to
  // "11-1".
  instance_->SetInvalid(series_, 4);
  EXPECT_EQ(instance_->DeleteValues(series_, 2, 1), cErrOk);
  EXPECT_EQ(Set(series_), "11-1");
  // Unlike the block channel above, this sequence can be emptied completely.
  EXPECT_EQ(instance_->DeleteValues(series_, 1, -1), cErrOk);
  EXPECT_EQ(instance_->GetLength(series_), 0);
  // A single value loses its value.
  const std::int32_t single = SingleOf(dtText);
  const WideString text = W("gone");
  ASSERT_EQ(instance_->SetValues(single, 1, 1, &text, dtText), cErrOk);
  EXPECT_EQ(instance_->DeleteValues(single, 1, -1), cErrOk);
  EXPECT_EQ(instance_->IsValid(single, 1), 0);

  // Inserting: the room keeps its values, the rest moves up.
  const double three[3] = {1, 2, 3};
  ASSERT_EQ(instance_->SetValues(series_, 1, 3, three, dtR64), cErrOk);
  // With three values the last allowed start is 4, just behind the end, so 5 is refused.
  EXPECT_EQ(instance_->InsertValues(series_, 5, 1), cErrOutOfRange);
  EXPECT_EQ(instance_->InsertValues(series_, 0, 1), cErrOutOfRange);
  EXPECT_EQ(instance_->InsertValues(series_, 2, -1), cErrOutOfRange);
  EXPECT_EQ(instance_->InsertValues(series_, 2, 0), cErrOk);
  EXPECT_EQ(Doubles(series_), (std::vector<double>{1, 2, 3}));
  // Two positions open at 2, and the old 2 and 3 move to positions 4 and 5. Positions 2 and 3 are
  // not cleared, so the old values are seen twice.
  EXPECT_EQ(instance_->InsertValues(series_, 2, 2), cErrOk);
  EXPECT_EQ(Doubles(series_), (std::vector<double>{1, 2, 3, 2, 3}));
  // Start 6 is one past the five values, so this appends. There is nothing to keep there, and the
  // new positions are unset.
  EXPECT_EQ(instance_->InsertValues(series_, 6, 2), cErrOk);
  EXPECT_EQ(Set(series_), "11111--");
  EXPECT_EQ(instance_->InsertValues(series_, 1, std::numeric_limits<std::int32_t>::max()), cErrOutOfRange);
  EXPECT_EQ(instance_->GetLength(series_), 7);
  // A single value has no room to make.
  EXPECT_EQ(instance_->InsertValues(SingleOf(dtR64), 1, 1), cErrOk);
  EXPECT_EQ(instance_->GetLength(SingleOf(dtR64)), 1);
}

TEST_F(ValueStoreTest, MinimumAndMaximum) {
  // For texts the measure is the length: 2 for "ab" and 4 for "abcd".
  const WideString texts[2] = {W("ab"), W("abcd")};
  ASSERT_EQ(instance_->SetValues(texts_, 1, 2, texts, dtText), cErrOk);
  ToInstInCv* store = instance_->Store();
  EXPECT_EQ(store->GetMinimum(texts_), 2.0);
  EXPECT_EQ(store->GetMaximum(texts_), 4.0);
  EXPECT_EQ(instance_->GetMinimumByName(W("texts")), 2.0);

  ToInstCv* target = NewInstance(thing_);
  ASSERT_EQ(instance_->SetValues(links_, 1, 1, &target, dtReference), cErrOk);
  // References have no order. The plain getters have no way to report this and answer 0.0, while
  // GetMinMax returns a status.
  EXPECT_EQ(store->GetMinimum(links_), 0.0);
  EXPECT_EQ(store->GetMaximum(links_), 0.0);
  double low = 0.0;
  double high = 0.0;
  EXPECT_EQ(store->GetMinMax(links_, 1, 1, low, high), cErrNotApplicable);

  const double values[4] = {3.0, -1.5, 9.0, 2.0};
  ASSERT_EQ(instance_->SetValues(series_, 1, 4, values, dtR64), cErrOk);
  // The bounds are cut to the positions that exist, so -3 to 40 becomes 1 to 4.
  EXPECT_EQ(store->GetMinMax(series_, -3, 40, low, high), cErrOk);
  EXPECT_EQ(low, -1.5);
  EXPECT_EQ(high, 9.0);
  EXPECT_EQ(store->GetMinMax(series_, 3, 4, low, high), cErrOk);
  EXPECT_EQ(low, 2.0);
  EXPECT_EQ(high, 9.0);
  // First beyond last: the marker preset stays.
  EXPECT_EQ(store->GetMinMax(series_, 4, 3, low, high), cErrOk);
  EXPECT_EQ(low, *model_->GetR64Marker());
  // The outputs are preset before the channel is looked up, so they hold the marker even when the
  // call fails.
  EXPECT_EQ(store->GetMinMax(store->Count() + 1, 1, 2, low, high), cErrNoChannel);
  EXPECT_EQ(high, *model_->GetR64Marker());
  // One unset position inside the range makes the whole call fail. GetMinimum then answers 0.0,
  // which cannot be told from a real minimum of zero.
  instance_->SetInvalid(series_, 2);
  EXPECT_EQ(store->GetMinMax(series_, 1, 4, low, high), cErrValueNotSet);
  EXPECT_EQ(store->GetMinimum(series_), 0.0);

  // Times by their seconds from the year-0 origin; unsigned 64-bit numbers through a signed reading.
  const Corvane::ToTimeCv times[2] = {Corvane::ToTimeCv(100.0), Corvane::ToTimeCv(50.0)};
  ASSERT_EQ(instance_->SetValues(stamps_, 1, 2, times, dtTime), cErrOk);
  EXPECT_EQ(store->GetMinimum(stamps_), 50.0);
  EXPECT_EQ(store->GetMaximum(stamps_), 100.0);
  // All 64 bits are set, which is -1 when read as signed.
  const std::uint64_t large = std::numeric_limits<std::uint64_t>::max();
  ASSERT_EQ(instance_->SetValues(SingleOf(dtU64), 1, 1, &large, dtU64), cErrOk);
  EXPECT_EQ(store->GetMaximum(SingleOf(dtU64)), -1.0);
}

TEST_F(ValueStoreTest, HoldersFlagsAndFills) {
  ToInstInCv* store = instance_->Store();
  // The order of these three checks matters: HasChannel only looks, while GetChannelLength makes
  // the channel if there is none. Asking for the length first would hide the difference.
  EXPECT_EQ(store->HasChannel(series_), 0);
  EXPECT_EQ(store->GetChannelLength(series_), 0);
  EXPECT_EQ(store->HasChannel(series_), 1);
  EXPECT_EQ(store->GetChannelLength(store->Count() + 1), cErrNoChannel);
  const double fill = 1.5;
  EXPECT_EQ(instance_->Fill(series_, 3, &fill, dtR64), cErrOk);
  EXPECT_EQ(Doubles(series_), (std::vector<double>{1.5, 1.5, 1.5}));
  // Fill does not convert; the caller's type must be the attribute's own. Block channels do not
  // support it at all.
  EXPECT_EQ(instance_->Fill(series_, 3, &fill, dtI32), cErrDataType);
  EXPECT_EQ(instance_->Fill(log_, 3, &fill, dtR64), cErrNotSupported);
  // Position 1 itself stays set; only those after it are unset. SetValidFrom below includes its
  // start position, so from 2 on all are set again.
  instance_->SetInvalidAfter(series_, 1);
  EXPECT_EQ(Set(series_), "1--");
  EXPECT_EQ(instance_->CountValid(series_), 1);
  instance_->SetValidFrom(series_, 2);
  EXPECT_EQ(Set(series_), "111");
  EXPECT_EQ(instance_->SetValueCount(series_, 1, 99), cErrOk);
  EXPECT_EQ(instance_->GetLength(series_), 1);
  EXPECT_EQ(instance_->ClearChannel(series_), cErrOk);
  EXPECT_EQ(store->HasChannel(series_), 0);
  EXPECT_EQ(instance_->GetLength(series_), 0);
  EXPECT_EQ(store->ClearChannel(0), cErrOk);
  EXPECT_EQ(store->GetAttributeDataType(series_), dtR64);
  // An unknown number gives 0 as its type, not an error code.
  EXPECT_EQ(store->GetAttributeDataType(store->Count() + 1), 0);
}

// Calls the store's methods by slot number instead of by name, with the return type first among
// the template arguments and the parameter types after it. Adding, removing or moving a virtual
// method in the class would shift the numbers and make these checks fail. The extra parentheses
// keep the commas of the template arguments from splitting the macro's arguments.
TEST_F(ValueStoreTest, SlotOrder) {
  using support::CallSlot;
  ToInstInCv* store = instance_->Store();
  const double values[2] = {4.0, 6.0};
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t>(store, 1, series_)), dtR64);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t, std::int32_t, std::int32_t, const void*, std::int32_t>(
                store, 10, series_, 1, 2, values, dtR64)),
            cErrOk);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t>(store, 2, series_)), 2);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t>(store, 3, series_)), 1);
  double read[2] = {};
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t, std::int32_t, std::int32_t, void*, std::int32_t>(
                store, 9, series_, 1, 2, read, dtR64)),
            cErrOk);
  EXPECT_EQ(read[1], 6.0);
  EXPECT_EQ((CallSlot<ToChaHolderCv*, std::int32_t>(store, 11, series_)), instance_->GetChannel(series_));
  EXPECT_EQ((CallSlot<double, std::int32_t>(store, 14, series_)), 6.0);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t, std::int32_t>(store, 16, series_, 2)), 1);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t>(store, 21, series_)), 2);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t>(store, 22, series_)), 1);
  // This slot returns nothing, so its effect is checked through IsModified, called by name.
  CallSlot<void, std::int32_t>(store, 24, series_);
  EXPECT_EQ(store->IsModified(series_), 0);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t, std::int32_t, std::int32_t>(store, 8, series_, 1, 1)), cErrOk);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t>(store, 4, series_)), 1);
}

TEST(FreeTypedArray, FreesArraysOfTheChannelTypesAndClearsEveryPointer) {
  for (std::int32_t code : {1, 2, 3, 5, 6, 9, 8, 7, 4, 11}) {
    DispatchChannelType(code, [&](auto* tag) {
      typedef typename std::remove_pointer<decltype(tag)>::type T;
      // The array is made with the real element type, since an array must be deleted as the type
      // it was made with. For texts this also runs the destructors.
      void* array = new T[3];
      FreeTypedArray(code, array);
      EXPECT_EQ(array, nullptr) << code;
    });
  }
  // For a type without channels the pointer is cleared but the memory is not freed. The second
  // pointer keeps the address so that the test can free the array itself.
  void* untouched = new double[2];
  void* kept = untouched;
  FreeTypedArray(dtBlob, untouched);
  EXPECT_EQ(untouched, nullptr);
  delete[] static_cast<double*>(kept);
  void* none = nullptr;
  FreeTypedArray(dtText, none);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
