// The channel holder: the factory's choice of kind, and the forwarding with
// its guards.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/TaskAlloc.h"
#include "store/ModelTestSupport.h"
#include "store/ToAttributeCv.h"
#include "store/ToChaBlockCv.h"
#include "store/ToChaHolderCv.h"
#include "store/ToChaOneCv.h"
#include "store/ToChaVecCv.h"
#include "store/ToEntityCv.h"
#include "support/TaskAllocFailure.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

using model_test::W;

namespace {

// kNone stands for a holder without a channel. KindOf also returns it after recording a failure,
// so a wrong element type shows up as a failed test even where kNone is the expected kind.
enum class Kind { kNone, kOne, kVector, kBlock };

// The kind of a holder's channel of element type T.
template <typename T>
Kind KindOf(const ToChaHolderCv& holder) {
  // The holder gives out the base pointer, and each dynamic_cast succeeds only if both the kind
  // and the element type T fit. A text channel asked about as double fails all three casts and
  // reaches ADD_FAILURE, so the caller must choose T from the attribute's type.
  ToChaBaseCv* channel = holder.GetChannel();
  if (channel == nullptr) return Kind::kNone;
  if (dynamic_cast<ToChaOneCv<T>*>(channel) != nullptr) return Kind::kOne;
  if (dynamic_cast<ToChaVecCv<T>*>(channel) != nullptr) return Kind::kVector;
  if (dynamic_cast<ToChaBlockCv<T>*>(channel) != nullptr) return Kind::kBlock;
  ADD_FAILURE() << "a channel of another element type";
  return Kind::kNone;
}

class ChannelHolderTest : public model_test::ModelFixture {
 protected:
  // A new attribute of the entity with exactly these stored words; its number.
  std::int32_t Add(std::int32_t type, std::int32_t sequenceFlag, std::int32_t minimum, std::int32_t maximum) {
    // The counter is raised before use, so a test's first attribute is "a1", a name that later
    // tests remove or compare literally. A new attribute goes to the end of the entity, which
    // makes the count after the call its number.
    const std::string name = "a" + std::to_string(++added_);
    EXPECT_EQ(entity_->AddTypedAttribute(W(name.c_str()), type, sequenceFlag, minimum, maximum), cErrOk);
    return entity_->CountAttributes();
  }

  // A holder bound to a new attribute, with its channel made.
  void Bind(ToChaHolderCv& holder, std::int32_t type, std::int32_t sequenceFlag, std::int32_t minimum = 0,
            std::int32_t maximum = 0) {
    // The start value -1 proves that Create writes the status. The ASSERT below returns only from
    // Bind, not from the calling test, which goes on with a holder that may have no channel.
    std::int32_t status = -1;
    holder.Create(*entity_, Add(type, sequenceFlag, minimum, maximum), status);
    ASSERT_EQ(status, cErrOk);
  }

  // Set flags of positions 1..length.
  static std::string Flags(const ToChaHolderCv& holder) {
    std::string out;
    // Positions count from 1 to the length inclusive, so a holder without a channel, whose length
    // is 0, gives an empty string, while an unset single value gives "0".
    for (std::int32_t p = 1; p <= holder.GetLength(); ++p) out += holder.IsValid(p) ? '1' : '0';
    return out;
  }

  // GoogleTest builds a new fixture object for each test, so these initializers give each test its
  // own entity and restart the names at "a1".
  ToEntityCv* entity_ = Make("Measurement");
  int added_ = 0;
};

TEST_F(ChannelHolderTest, KindBySequenceFlagAndBounds) {
  // For a sequence the minimum becomes the starting length, raised to 0 if negative, and the
  // maximum only picks block or vector: bounds 5 and 2 still give a vector of length 5. The last
  // rows fix the order of the checks. Type 0 with flag 2 answers 0 because the type is looked at
  // first, while a blob with flag 2 answers cErrNotSupported because the flag is looked at before
  // blobs are left without a channel.
  const struct {
    std::int32_t type, sequenceFlag, minimum, maximum;
    std::int32_t status;
    Kind kind;
    std::int32_t length;
    const char* shows;
  } cases[] = {
      {dtR64, 1, 2, -1, 0, Kind::kBlock, 2, "an upper bound below 0 is unbounded"},
      {dtR64, 1, 2, 5, 0, Kind::kVector, 2, "bounded"},
      {dtR64, 1, 0, 0, 0, Kind::kVector, 0, "a stored maximum of 0 is a vector"},
      {dtR64, 1, 5, 2, 0, Kind::kVector, 5, "the upper bound only chooses the kind"},
      {dtR64, 1, -3, -1, 0, Kind::kBlock, 0, "a negative lower bound starts empty"},
      {dtText, 0, 0, 0, 0, Kind::kOne, 1, "single value"},
      {dtText, 0, 3, -1, 0, Kind::kOne, 1, "bounds do not matter without a sequence"},
      {dtR64, 2, 0, 0, cErrNotSupported, Kind::kNone, 0, "another sequence flag"},
      {dtBlob, 1, 2, 5, 0, Kind::kNone, 0, "blobs have no channel"},
      {dtBlob, 0, 0, 0, 0, Kind::kNone, 0, "blobs have no channel"},
      {dtBlob, 2, 0, 0, cErrNotSupported, Kind::kNone, 0, "the sequence flag is checked for blobs"},
      {dtNone, 2, 0, 0, 0, Kind::kNone, 0, "type 0 stops first"},
      {dtU32, 0, 0, 0, 0, Kind::kNone, 0, "value-array types have no channel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    // The holder is made anew for each row because Create builds a channel only where there is
    // none. The attributes, by contrast, pile up on the one entity under rising numbers.
    ToChaHolderCv holder;
    std::int32_t status = -1;
    const std::int32_t number = Add(c.type, c.sequenceFlag, c.minimum, c.maximum);
    holder.Create(*entity_, number, status);
    EXPECT_EQ(status, c.status);
    // The attribute and its type are bound even in rows that end without a channel, including
    // those refused for their sequence flag. A bound attribute therefore does not mean that there
    // is a channel.
    EXPECT_EQ(holder.GetAttribute(), entity_->AttributeAt(number));
    EXPECT_EQ(holder.GetDataType(), c.type);
    EXPECT_EQ(holder.HasChannel(), c.kind != Kind::kNone);
    // The rows that get a channel are of type dtText or dtR64, so double serves for the rest. A
    // new row with a channel of another type needs its own branch here, or KindOf reports a
    // failure.
    const Kind kind = c.type == dtText ? KindOf<WideString>(holder) : KindOf<double>(holder);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(holder.GetLength(), c.length);
    EXPECT_EQ(holder.GetChannelLength(), c.length);
    EXPECT_EQ(holder.CountValid(), 0);
    EXPECT_EQ(holder.GetChannelType(), c.kind == Kind::kNone ? 0 : c.type);
    // Without a channel the forwarding calls do nothing and still answer cErrOk: after
    // SetLength(4, 0) the length is still 0. Callers cannot tell from the code that nothing was
    // resized.
    if (c.kind == Kind::kNone) {
      EXPECT_EQ(holder.SetLength(4, 0), cErrOk);
      EXPECT_EQ(holder.GetLength(), 0);
      EXPECT_EQ(holder.IsValid(1), 0);
    }
  }
}

TEST_F(ChannelHolderTest, EveryChannelTypeGetsItsElementType) {
  // These are the ten element types in the order that ChannelTest.cpp lists them, which is not
  // numeric. Code 10 is missing because it has no channel.
  const std::int32_t codes[] = {1, 2, 3, 5, 6, 9, 8, 7, 4, 11};
  for (std::int32_t code : codes) {
    SCOPED_TRACE(code);
    for (std::int32_t sequenceFlag : {0, 1}) {
      ToChaHolderCv holder;
      // Flag 0 makes a single value, and flag 1 with a maximum of -1 makes a block, so each code
      // is built in two kinds.
      Bind(holder, code, sequenceFlag, 1, sequenceFlag == 1 ? -1 : 0);
      ASSERT_TRUE(holder.HasChannel());
      EXPECT_EQ(holder.GetChannelType(), code);
      // The dispatcher hands the lambda a pointer whose pointee is the element type, and removing
      // one pointer level gives T. For references the tag is a ToInstCv**, so T is ToInstCv*. The
      // ASSERT inside leaves only the lambda.
      DispatchChannelType(code, [&](auto* tag) {
        typedef typename std::remove_pointer<decltype(tag)>::type T;
        ASSERT_NE(holder.GetTypedChannel<T>(), nullptr);
        EXPECT_EQ(holder.GetTypedChannel<T>()->GetDataType(), code);
      });
      // No channel has char* elements, so the typed access has to answer null instead of casting
      // the pointer unchecked.
      EXPECT_EQ(holder.GetTypedChannel<char*>(), nullptr);
    }
  }
}

TEST_F(ChannelHolderTest, AttributeGoneAnswersNonZero) {
  const std::int32_t number = Add(dtR64, 0, 0, 0);
  // "a1" is the name Add gave the attribute just made. After the removal its number finds nothing.
  // The status starts at 0 here, not -1, because a code other than 0 is expected and an untouched
  // variable must not pass.
  ASSERT_EQ(entity_->RemoveAttribute(W("a1")), cErrOk);
  ToChaHolderCv holder;
  std::int32_t status = 0;
  holder.Create(*entity_, number, status);
  EXPECT_NE(status, cErrOk);
  EXPECT_FALSE(holder.HasChannel());
  EXPECT_EQ(holder.GetAttribute(), nullptr);
  holder.Create(*entity_, 0, status);
  EXPECT_NE(status, cErrOk);
}

TEST_F(ChannelHolderTest, CreateOnceThenClear) {
  ToChaHolderCv holder;
  Bind(holder, dtR64, 1, 2, 5);
  ToChaBaseCv* channel = holder.GetChannel();
  std::int32_t status = -1;
  // The inner Add still puts a text attribute into the entity as number 2, but the holder ignores
  // it: channel, type and name stay those of "a1". The status goes from -1 to cErrOk although
  // nothing was made.
  holder.Create(*entity_, Add(dtText, 0, 0, 0), status);
  EXPECT_EQ(status, cErrOk);
  EXPECT_EQ(holder.GetChannel(), channel) << "the factory runs only without a channel";
  EXPECT_EQ(holder.GetDataType(), dtR64);
  EXPECT_EQ(model_test::Ascii(holder.GetAttributeName()), "a1");
  EXPECT_EQ(holder.GetSequenceFlag(), 1);
  // Clear drops the attribute along with the channel. This is what lets the next Create run the
  // factory again, now with number 2, the text attribute that was passed over above.
  holder.Clear();
  EXPECT_FALSE(holder.HasChannel());
  EXPECT_EQ(holder.GetAttribute(), nullptr);
  EXPECT_EQ(holder.GetDataType(), 0);
  EXPECT_EQ(holder.GetAttributeName().Length(), 0u);
  holder.Create(*entity_, 2, status);
  EXPECT_EQ(KindOf<WideString>(holder), Kind::kOne);
}

TEST_F(ChannelHolderTest, Fill) {
  // The flags show what the refused fills left behind. An empty string is a sequence still at
  // length 0, and "0" is a single value that is still unset.
  const struct {
    std::int32_t type, sequenceFlag, maximum;
    std::int32_t fillType;
    std::int32_t code;
    const char* flags;
    const char* shows;
  } cases[] = {
      {dtR64, 1, 5, dtR64, cErrOk, "111", "a vector is filled"},
      {dtR64, 1, 5, dtI32, cErrDataType, "", "another type than the attribute's"},
      {dtI32, 1, 5, dtI32, cErrDataType, "", "only 2, 6 and 8 fill"},
      {dtR64, 0, 0, dtR64, cErrNotSupported, "0", "a single value cannot be filled"},
      {dtR64, 1, -1, dtR64, cErrNotSupported, "", "a block cannot be filled"},
      {dtI16, 1, 5, dtI16, cErrOk, "111", "16-bit"},
      {dtText, 1, 5, dtText, cErrOk, "111", "text"},
  };
  const double r64 = 1.5;
  const std::int16_t i16 = -7;
  const std::int32_t i32 = 3;
  const WideString text = W("filled");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    ToChaHolderCv holder;
    // The minimum is 0, so vectors and blocks start empty and "111" can come only from the fill of
    // three positions.
    Bind(holder, c.type, c.sequenceFlag, 0, c.maximum);
    // Fill takes an untyped pointer, so the object behind it must match the type code passed next
    // to it. The casts give the branches of the conditional one common type.
    const void* value = c.fillType == dtR64    ? static_cast<const void*>(&r64)
                        : c.fillType == dtI16  ? static_cast<const void*>(&i16)
                        : c.fillType == dtText ? static_cast<const void*>(&text)
                                               : static_cast<const void*>(&i32);
    EXPECT_EQ(holder.Fill(value, c.fillType, 3), c.code);
    EXPECT_EQ(Flags(holder), c.flags);
  }
  ToChaHolderCv holder;
  Bind(holder, dtR64, 1, 0, 5);
  ASSERT_EQ(holder.Fill(&r64, dtR64, 3), cErrOk);
  double out = 0;
  EXPECT_EQ(holder.GetTypedChannel<double>()->GetValue(3, out), cErrOk);
  EXPECT_EQ(out, 1.5);
  // The type comparison comes before the check for a channel: 0 differs from dtR64, so this is
  // cErrDataType. SetString and SetTime on a holder without a channel answer cErrOk instead.
  EXPECT_EQ(ToChaHolderCv().Fill(&r64, dtR64, 3), cErrDataType) << "an empty holder has data type 0";
}

TEST_F(ChannelHolderTest, SetValidFromAndInvalidAfter) {
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // The extreme positions guard the arithmetic. A start computed as position + 1 would overflow at
  // the largest value, and a loop begun at the smallest one without raising it to 1 would step
  // through about two billion positions.
  const struct {
    bool from;
    std::int32_t position;
    const char* vectorFlags;  // of a channel of length 4, starting "0000" / "1111"
    const char* shows;
  } cases[] = {
      {true, 2, "0111", "from 2 to the length"},
      {true, 4, "0001", "the last position"},
      {true, 5, "0000", "beyond the length: nothing"},
      {true, 0, "1111", "from below 1"},
      {true, kMin, "1111", "from far below 1"},
      {false, 2, "1100", "after 2: 3 and 4"},
      {false, 4, "1111", "after the last: nothing"},
      {false, kMax, "1111", "after the largest position"},
      {false, 0, "0000", "after 0: all"},
      {false, kMin, "0000", "after far below 1: all"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    ToChaHolderCv holder;
    // The minimum of 4 gives a vector with four unset positions, and neither call under test
    // changes that length.
    Bind(holder, dtR64, 1, 4, 10);
    // Clearing can be seen only on set positions, so these rows start from "1111". For position 2
    // the call then clears 3 and 4, which leaves "1100".
    if (!c.from) holder.SetValidFrom(1);
    if (c.from) {
      holder.SetValidFrom(c.position);
    } else {
      holder.SetInvalidAfter(c.position);
    }
    EXPECT_EQ(Flags(holder), c.vectorFlags);
  }
  ToChaHolderCv one;
  Bind(one, dtR64, 0);
  // A single-value channel itself takes any position in SetValid, as KindRules in ChannelTest.cpp
  // shows with 7. The holder must therefore compare with the length first, or this call would set
  // the value.
  one.SetValidFrom(2);
  EXPECT_EQ(one.IsValid(1), 0) << "2 lies beyond a single value";
  one.SetValidFrom(1);
  EXPECT_EQ(one.IsValid(1), 1);
  one.SetInvalidAfter(0);
  EXPECT_EQ(one.IsValid(1), 0);
  ToChaHolderCv empty;
  // This holder was never bound, so each forwarding call must look for a channel before using it.
  empty.SetValidFrom(1);
  empty.SetInvalidAfter(0);
  empty.SetValid(1);
  EXPECT_EQ(empty.IsValid(1), 0);
}

TEST_F(ChannelHolderTest, SetStringAndSetTimeCheckTheChannelType) {
  ToChaHolderCv text, time, r64, blob;
  // A maximum of -1 makes this a block that starts empty, so the write to position 3 below also
  // has to grow it to length 3.
  Bind(text, dtText, 1, 0, -1);
  Bind(time, dtTime, 0);
  Bind(r64, dtR64, 0);
  Bind(blob, dtBlob, 0);
  const WideString value = W("abc");
  const Corvane::ToTimeCv when(2004, 2, 29, 13, 5, 9, 0, 0, 0);

  EXPECT_EQ(text.SetString(3, value), cErrOk);
  EXPECT_EQ(text.GetLength(), 3);
  WideString read;
  EXPECT_EQ(text.GetTypedChannel<WideString>()->GetValue(3, read), cErrOk);
  EXPECT_EQ(model_test::Ascii(read), "abc");
  EXPECT_EQ(text.SetTime(1, when), cErrDataType);
  // Once the type check passes, the channel's own answer comes back unchanged. Here that is its
  // refusal of position 0.
  EXPECT_EQ(text.SetString(0, value), cErrOutOfRange) << "the channel's code";

  EXPECT_EQ(time.SetTime(1, when), cErrOk);
  Corvane::ToTimeCv back;
  EXPECT_EQ(time.GetTypedChannel<Corvane::ToTimeCv>()->GetValue(1, back), cErrOk);
  EXPECT_TRUE(back == when);
  EXPECT_EQ(time.SetString(1, value), cErrDataType);

  EXPECT_EQ(r64.SetString(1, value), cErrDataType);
  EXPECT_EQ(r64.SetTime(1, when), cErrDataType);
  // The refused writes must not have marked the value as set either.
  EXPECT_EQ(r64.CountValid(), 0);
  EXPECT_EQ(blob.SetString(1, value), cErrOk) << "no channel: nothing done";
  EXPECT_EQ(ToChaHolderCv().SetTime(1, when), cErrOk);
}

TEST_F(ChannelHolderTest, ForwardsLengthAndValidity) {
  ToChaHolderCv holder;
  Bind(holder, dtI32, 1, 0, -1);
  EXPECT_EQ(holder.SetLength(3, 0), cErrOk);
  // SetLength makes three unset positions, and SetValid marks one of them without a value being
  // written.
  holder.SetValid(2);
  EXPECT_EQ(Flags(holder), "010");
  EXPECT_EQ(holder.CountValid(), 1);
  holder.SetInvalid(2);
  EXPECT_EQ(holder.CountValid(), 0);
  EXPECT_EQ(holder.SetLength(0, 0), cErrOutOfRange) << "a block channel refuses length 0";
  EXPECT_EQ(holder.GetLength(), 3);

  // The moved-from holder is read on purpose: a move must leave it without a channel, so that the
  // channel has one owner.
  ToChaHolderCv moved(std::move(holder));
  EXPECT_FALSE(holder.HasChannel());
  EXPECT_EQ(moved.GetLength(), 3);
}

// A single value made in the room a store gives its holder moves with the
// holder, out to the free store; one made without room moves as it is.
TEST_F(ChannelHolderTest, MovesSingleValuesWithTheHolder) {
  const std::int32_t number = Add(dtText, 0, 0, 0);
  // RoomFor answers the size of the single-value channel plus less than one alignment step, so it
  // may be rounded up but never by a whole step.
  const std::size_t needed = ToChaHolderCv::RoomFor(*entity_->AttributeAt(number));
  ASSERT_GE(needed, sizeof(ToChaOneCv<WideString>));
  ASSERT_LT(needed, sizeof(ToChaOneCv<WideString>) + kOneChannelAlign);
  // The room belongs to the test, not to the holder. It is declared outside the block below so
  // that it outlives the holders that build in it.
  alignas(kOneChannelAlign) unsigned char room[64];
  ASSERT_LE(needed, sizeof room);
  const long before = platform::TaskAllocLiveBlocks();
  {
    ToChaHolderCv roomy(room, needed);
    std::int32_t status = -1;
    roomy.Create(*entity_, number, status);
    ASSERT_EQ(status, cErrOk);
    // The channel sits at the very start of the room. The comparison after the move shows that it
    // has left, since the new holder must not depend on storage lent to the old one.
    EXPECT_EQ(static_cast<void*>(roomy.GetChannel()), static_cast<void*>(room));
    ASSERT_EQ(roomy.SetString(1, W("kept text")), cErrOk);
    ToChaHolderCv moved(std::move(roomy));
    EXPECT_FALSE(roomy.HasChannel());
    EXPECT_EQ(roomy.GetAttribute(), nullptr);
    EXPECT_NE(static_cast<void*>(moved.GetChannel()), static_cast<void*>(room));
    WideString back;
    ASSERT_EQ(moved.GetTypedChannel<WideString>()->GetValue(1, back), cErrOk);
    EXPECT_TRUE(back == W("kept text"));
    ToChaHolderCv again(std::move(moved));
    ASSERT_EQ(again.GetTypedChannel<WideString>()->GetValue(1, back), cErrOk);
    EXPECT_TRUE(back == W("kept text"));

    // Room too small for the attribute's element: the value goes to the free store.
    ToChaHolderCv cramped(room, 8);
    cramped.Create(*entity_, number, status);
    ASSERT_EQ(status, cErrOk);
    EXPECT_NE(static_cast<void*>(cramped.GetChannel()), static_cast<void*>(room));
    EXPECT_EQ(KindOf<WideString>(cramped), Kind::kOne);
    // A set single text that was never written reads as empty.
    cramped.SetValid(1);
    // The variable is filled first, so an empty result proves that the read has overwritten it.
    back = W("stale");
    ASSERT_EQ(cramped.GetTypedChannel<WideString>()->GetValue(1, back), cErrOk);
    EXPECT_EQ(back.Length(), 0u);
  }
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before) << "the texts' buffers are freed with their channels";
}

// A vector of texts whose initial positions cannot be allocated leaves the
// holder without a channel, answering 81, and leaks nothing.
TEST_F(ChannelHolderTest, FailedConstructionKeepsNoChannel) {
  // Minimum 50 and maximum 60 give a vector that starts with fifty texts, enough for construction
  // to fail after part of them has been made.
  const std::int32_t number = Add(dtText, 1, 50, 60);
  const long before = platform::TaskAllocLiveBlocks();
  int failures = 0;
  // Each pass lets one more allocation through before the failures begin, until Create succeeds.
  // The 200 is a cap on the passes, not an expected count.
  for (int n = 0; n < 200; ++n) {
    ToChaHolderCv holder;
    std::int32_t status = -1;
    {
      // The failing allocator is confined to this scope, so the checks that follow run with a
      // working one.
      support::FailingFrom failing(n);
      if (!failing.Active()) GTEST_SKIP() << "task allocator cannot be controlled";
      holder.Create(*entity_, number, status);
    }
    if (status == cErrOk) {
      EXPECT_EQ(holder.GetLength(), 50);
      break;
    }
    ++failures;
    EXPECT_EQ(status, cErrOutOfMemory);
    EXPECT_FALSE(holder.HasChannel());
    EXPECT_EQ(holder.GetLength(), 0);
  }
  // Without this check the test would also pass if construction never met a failing allocation.
  EXPECT_GT(failures, 0);
  if (before >= 0) {
    EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
  }
}

}  // namespace
