// The three channel kinds over the ten element types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kx/pvl/Strings.h"
#include "platform/TaskAlloc.h"
#include "store/ToChaBlockCv.h"
#include "store/ToChaOneCv.h"
#include "store/ToChaVecCv.h"
#include "support/SlotCall.h"
#include "support/TaskAllocFailure.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

namespace {

// The largest 32-bit position is used for two things: to push sums of position and count past 32
// bits, and to ask for a length that no allocation can meet.
const std::int32_t kMaxPosition = std::numeric_limits<std::int32_t>::max();

// Channels are released through the base's Destroy, not with delete, so the smart pointer needs
// its own deleter. A unique_ptr does not call it for null.
struct ChannelDeleter {
  void operator()(ToChaBaseCv* channel) const { ToChaBaseCv::Destroy(channel); }
};
// The tests hold channels by their typed interface, which lets one test body run over the three
// kinds.
template <typename T>
using ChannelPtr = std::unique_ptr<ToChaAbsCv<T>, ChannelDeleter>;

enum class Kind { kOne, kVector, kBlock };
const char* KindName(Kind kind) {
  return kind == Kind::kOne ? "one" : kind == Kind::kVector ? "vector" : "block";
}

// Vector and block constructors report through the status, which starts at -1 so that one they
// leave unwritten is noticed. A single value has neither a length nor a status, so the length is
// ignored for it. The check is not fatal: the channel is returned even when construction failed.
template <typename T>
ChannelPtr<T> Make(Kind kind, std::int32_t length = 0) {
  std::int32_t status = -1;
  ToChaAbsCv<T>* channel = nullptr;
  switch (kind) {
    case Kind::kOne:
      channel = new ToChaOneCv<T>();
      status = 0;
      break;
    case Kind::kVector:
      channel = new ToChaVecCv<T>(length, status);
      break;
    case Kind::kBlock:
      channel = new ToChaBlockCv<T>(length, status);
      break;
  }
  EXPECT_EQ(status, cErrOk);
  return ChannelPtr<T>(channel);
}

// Set flags of positions 1..length.
template <typename T>
std::string Flags(ToChaAbsCv<T>& channel) {
  std::string out;
  for (std::int32_t p = 1; p <= channel.GetLength(); ++p) out += channel.IsValid(p) ? '1' : '0';
  return out;
}

// Two distinct values of every element type, and its code.
template <typename T>
struct Sample;
// The addresses of these two integers serve as two distinct references. The tests compare them as
// pointers and never look at an instance behind them.
int g_anchors[2];
// The samples are functions, not constants, because texts and times are built at run time. The
// code stays a constant, so that it can be compared without making a value.
#define SAMPLE(T, code, a, b)                   \
  template <>                                   \
  struct Sample<T> {                            \
    static T First() { return a; }              \
    static T Second() { return b; }             \
    static constexpr std::int32_t kCode = code; \
  };
// Several samples would be damaged by a wrong element width or sign: 250 does not fit a signed
// byte, -1e300 is beyond float, -1234567890123 needs more than 32 bits, and 18446744073709551615
// is the largest unsigned 64-bit value.
SAMPLE(std::uint8_t, 1, 7, 250)
SAMPLE(std::int16_t, 2, -3, 32000)
SAMPLE(std::int32_t, 3, 123456, -7)
SAMPLE(float, 5, 2.5f, -1e30f)
SAMPLE(double, 6, 2.5, -1e300)
SAMPLE(ToInstCv*, 9, reinterpret_cast<ToInstCv*>(&g_anchors[0]), reinterpret_cast<ToInstCv*>(&g_anchors[1]))
SAMPLE(WideString, 8, WideString("first value"), WideString("second"))
SAMPLE(Corvane::ToTimeCv, 7, Corvane::ToTimeCv(2004, 2, 29, 13, 5, 9, 0, 0, 0),
       Corvane::ToTimeCv(1904, 1, 1, 0, 0, 0, 0, 0, 0))
SAMPLE(std::int64_t, 4, -1234567890123LL, 42)
SAMPLE(std::uint64_t, 11, 18446744073709551615ULL, 1)
#undef SAMPLE

template <typename T>
class ChannelTypes : public ::testing::Test {};
// The channel order of the element types.
typedef ::testing::Types<std::uint8_t, std::int16_t, std::int32_t, float, double, ToInstCv*, WideString,
                         Corvane::ToTimeCv, std::int64_t, std::uint64_t>
    ElementTypes;
TYPED_TEST_SUITE(ChannelTypes, ElementTypes);

// Every kind stores, reads back, counts and clears values of every element
// type, and a reference channel never hands out an instance an unset
// position does not hold.
TYPED_TEST(ChannelTypes, StoreAndReadBack) {
  typedef TypeParam T;
  const T a = Sample<T>::First(), b = Sample<T>::Second();
  for (Kind kind : {Kind::kOne, Kind::kVector, Kind::kBlock}) {
    SCOPED_TRACE(KindName(kind));
    ChannelPtr<T> channel = Make<T>(kind);
    EXPECT_EQ(channel->GetDataType(), Sample<T>::kCode);
    // The variable starts as b so that the check after the refused read can show it was left
    // alone. The codes differ because a single value has length 1 from the start and is merely
    // unset, while the sequences start empty and have no position 1.
    T out = b;
    EXPECT_EQ(channel->GetValue(1, out), kind == Kind::kOne ? cErrValueNotSet : cErrOutOfRange);
    EXPECT_TRUE(out == b);

    EXPECT_EQ(channel->SetValue(1, a), cErrOk);
    EXPECT_EQ(channel->GetValue(1, out), cErrOk);
    EXPECT_TRUE(out == a);
    // On the sequences this goes to positions 2 and 3 behind the a at 1, giving a, b, a. The write
    // at 5 then leaves 4 as a hole: "11101" with four set. A single value refuses two values and
    // then takes the first, b, which explains the different expectations below.
    const T pair[] = {b, a};
    if (kind == Kind::kOne) {
      EXPECT_EQ(channel->SetValues(1, 2, pair), cErrOutOfRange);
      EXPECT_EQ(channel->SetValues(1, 1, pair), cErrOk);
    } else {
      EXPECT_EQ(channel->SetValues(2, 2, pair), cErrOk);
      EXPECT_EQ(channel->GetLength(), 3);
      EXPECT_EQ(channel->SetValue(5, b), cErrOk);
      EXPECT_EQ(Flags(*channel), "11101");
    }
    EXPECT_EQ(channel->GetValue(1, out), cErrOk);
    EXPECT_TRUE(out == (kind == Kind::kOne ? b : a));
    EXPECT_EQ(channel->CountValid(), kind == Kind::kOne ? 1 : 4);

    // Clearing a position drops its flag, not its value. GetValue checks the flag and refuses,
    // while GetValues copies what is stored whether set or not. References are the exception and
    // read as null, so that a caller never receives an instance from an unset position.
    channel->SetInvalid(1);
    EXPECT_EQ(channel->GetValue(1, out), cErrValueNotSet);
    T read[1] = {b};
    EXPECT_EQ(channel->GetValues(1, 1, read), cErrOk);
    if (Sample<T>::kCode == dtReference) {
      EXPECT_TRUE(read[0] == T());
    } else {
      EXPECT_TRUE(read[0] == (kind == Kind::kOne ? b : a)) << "other types read what the position holds";
    }
    channel->SetValid(1);
    EXPECT_EQ(channel->IsValid(1), 1);
  }
}

TYPED_TEST(ChannelTypes, VectorAssignAndContiguousData) {
  typedef TypeParam T;
  // The fill of three replaces the two initial positions, so the length follows the fill and not
  // the constructor.
  ChannelPtr<T> channel = Make<T>(Kind::kVector, 2);
  EXPECT_EQ(channel->Assign(Sample<T>::First(), 3), cErrOk);
  std::int32_t status = -1;
  // The pointer leads to the vector's own storage, not to a copy: the write to position 3 that
  // follows shows up in data[2]. That write lies within the length, so the storage stays where it
  // is.
  T* data = channel->GetData(status);
  EXPECT_EQ(status, cErrOk);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(channel->SetValue(3, Sample<T>::Second()), cErrOk);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(data[i] == (i < 2 ? Sample<T>::First() : Sample<T>::Second()));
  EXPECT_EQ(Flags(*channel), "111");
}

// The kinds' rules for lengths, fills and positions, on R64 channels.
TEST(Channel, KindRules) {
  ChannelPtr<double> vector = Make<double>(Kind::kVector, 3);
  double out = 0;
  EXPECT_EQ(vector->GetLength(), 3);
  EXPECT_EQ(vector->CountValid(), 0);
  EXPECT_EQ(vector->GetValue(2, out), cErrValueNotSet);
  EXPECT_EQ(vector->GetValue(4, out), cErrOutOfRange);
  double three[3] = {9, 9, 9};
  // Positions 2 to 4 reach past the length of 3. The range is checked as a whole before copying,
  // so not even the valid positions 2 and 3 are delivered.
  EXPECT_EQ(vector->GetValues(2, 3, three), cErrOutOfRange);
  EXPECT_EQ(three[0], 9.0) << "a refused read copies nothing";
  EXPECT_EQ(vector->GetValues(2, 2, three), cErrOk);
  EXPECT_EQ(three[0], 0.0) << "default elements are zero";
  // A vector refuses negative lengths but may be emptied with 0. A block refuses 0 as well, as
  // shown below.
  EXPECT_EQ(vector->SetLength(-1, 0), cErrOutOfRange);
  EXPECT_EQ(vector->SetLength(0, 0), cErrOk);
  EXPECT_EQ(vector->GetLength(), 0);
  EXPECT_EQ(vector->SetValue(0, 1.0), cErrOutOfRange);

  ChannelPtr<double> block = Make<double>(Kind::kBlock, 2);
  EXPECT_EQ(block->SetLength(0, 0), cErrOutOfRange);
  EXPECT_EQ(block->GetLength(), 2);
  EXPECT_EQ(block->Assign(2.5, 4), cErrNotSupported);
  EXPECT_EQ(block->SetLength(2, 0), cErrOk);
  // Position 2 is written before 1, so finding 8.0 behind the pointer shows that it leads to
  // position 1 and not to the first value written.
  EXPECT_EQ(block->SetValue(2, 4.5), cErrOk);
  EXPECT_EQ(block->SetValue(1, 8.0), cErrOk);
  std::int32_t status = -1;
  double* first = block->GetData(status);
  EXPECT_EQ(status, cErrOk);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, 8.0);
  // Growing from 2 to 100000 positions must leave the first value at its address, so a pointer
  // taken from a block earlier stays usable after growth.
  EXPECT_EQ(block->SetValue(100000, 1.0), cErrOk);
  EXPECT_EQ(block->GetData(status), first) << "growing never moves stored values";
  EXPECT_EQ(*first, 8.0);

  ChannelPtr<double> one = Make<double>(Kind::kOne);
  EXPECT_EQ(one->Assign(2.5, 4), cErrNotSupported);
  EXPECT_EQ(one->SetValue(1, 3.5), cErrOk);
  EXPECT_EQ(one->GetValue(0, out), cErrOutOfRange);
  EXPECT_EQ(one->GetValue(2, out), cErrOutOfRange);
  EXPECT_EQ(one->SetValue(2, 1.0), cErrOutOfRange);
  EXPECT_EQ(one->IsValid(2), 0);
  // A single value gives out no data pointer, yet the status is cErrOk. Callers have to test the
  // pointer, not just the status.
  EXPECT_EQ(one->GetData(status), nullptr);
  EXPECT_EQ(status, cErrOk);
  EXPECT_EQ(one->SetLength(5, 0), cErrOk);
  EXPECT_EQ(one->IsValid(1), 1) << "any length but 0 changes nothing";
  // On a single value SetInvalid and SetValid act whatever the position, while IsValid(2) answers
  // 0 and SetValue(2) is refused. Code that needs a bounds check has to make it before calling
  // them.
  one->SetInvalid(2);
  EXPECT_EQ(one->IsValid(1), 0) << "any position clears the one value";
  one->SetValid(7);
  EXPECT_EQ(one->IsValid(1), 1);
  // Length 0 unsets the value, but the length reported stays 1. An empty single value is thus
  // recognized by its count of set positions.
  EXPECT_EQ(one->SetLength(0, 0), cErrOk);
  EXPECT_EQ(one->GetLength(), 1);
  EXPECT_EQ(one->CountValid(), 0);
}

// Set and unset positions after length changes and fills, kind by kind.
TEST(Channel, PositionsAfterLengthAndAssign) {
  // The number n is a length, a count or a position, depending on the operation. SetInvalid
  // answers nothing, so its steps keep the expected code 0.
  struct Step {
    enum Op { kSetLength, kAssign, kSetValue, kSetInvalid } op;
    std::int32_t n;
    std::int32_t code;
  };
  // The shrinking rows show why flags must go with their positions. A vector filled with four, cut
  // to 2 and grown to 4 reads "1100"; flags left over from the first fill would make it "1111".
  // For kOne the initial length has no effect.
  const struct {
    Kind kind;
    std::int32_t initial;
    std::vector<Step> steps;
    const char* flags;
    const char* shows;
  } cases[] = {
      {Kind::kVector, 0, {{Step::kSetValue, 5, 0}}, "00001", "a write beyond the length leaves holes"},
      {Kind::kVector, 2, {{Step::kAssign, 4, 0}}, "1111", "assign of another length replaces"},
      {Kind::kVector,
       3,
       {{Step::kSetValue, 2, 0}, {Step::kAssign, 3, 0}},
       "111",
       "assign of the same length"},
      {Kind::kVector, 3, {{Step::kAssign, 0, 0}}, "", "assign of nothing empties"},
      {Kind::kVector, 2, {{Step::kAssign, -1, 14}}, "00", "a negative count is refused"},
      {Kind::kVector,
       0,
       {{Step::kAssign, 3, 0}, {Step::kSetLength, 5, 0}},
       "11100",
       "longer: new positions unset"},
      {Kind::kVector,
       0,
       {{Step::kAssign, 4, 0}, {Step::kSetLength, 2, 0}, {Step::kSetLength, 4, 0}},
       "1100",
       "shorter drops the flags beyond"},
      {Kind::kBlock, 1, {{Step::kSetValue, 3, 0}, {Step::kSetLength, 4, 0}}, "0010", "block grows unset"},
      {Kind::kBlock,
       4,
       {{Step::kSetValue, 4, 0}, {Step::kSetLength, 2, 0}, {Step::kSetLength, 4, 0}},
       "0000",
       "block drops values beyond"},
      {Kind::kBlock, 2, {{Step::kSetValue, 1, 0}, {Step::kSetLength, 0, 14}}, "10", "block refuses length 0"},
      {Kind::kBlock, 2, {{Step::kAssign, 2, 24}}, "00", "block cannot be filled"},
      {Kind::kOne, 0, {{Step::kSetValue, 1, 0}, {Step::kSetLength, 0, 0}}, "0", "length 0 clears"},
      {Kind::kVector, 4, {{Step::kAssign, 4, 0}, {Step::kSetInvalid, 2, 0}}, "1011", "one position cleared"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    ChannelPtr<double> channel = Make<double>(c.kind, c.initial);
    for (const Step& s : c.steps) {
      std::int32_t code = 0;
      switch (s.op) {
        case Step::kSetLength:
          code = channel->SetLength(s.n, 0);
          break;
        case Step::kAssign:
          code = channel->Assign(1.5, s.n);
          break;
        case Step::kSetValue:
          code = channel->SetValue(s.n, 1.5);
          break;
        case Step::kSetInvalid:
          channel->SetInvalid(s.n);
          break;
      }
      EXPECT_EQ(code, s.code);
    }
    EXPECT_EQ(Flags(*channel), c.flags);
    const std::string flags = c.flags;
    // The count is compared with the '1' characters of the expected flags, so it has to keep up
    // with shrinking, refilling and clearing.
    EXPECT_EQ(channel->CountValid(), static_cast<std::int32_t>(std::count(flags.begin(), flags.end(), '1')));
  }
}

// Ranges are summed in 64 bits; a count below 1 reads or writes nothing; a
// growth that cannot be had answers 81 and changes nothing.
TEST(Channel, RangesAndFailedGrowth) {
  for (Kind kind : {Kind::kVector, Kind::kBlock}) {
    SCOPED_TRACE(KindName(kind));
    ChannelPtr<double> channel = Make<double>(kind, 3);
    double buffer[2] = {1, 2};
    // The last position would be 2147483647 + 2 - 1 = 2147483648. In 32 bits this wraps to a
    // negative number that seems to lie within the length, hence the 64-bit sum.
    EXPECT_EQ(channel->SetValues(kMaxPosition, 2, buffer), cErrOutOfRange);
    EXPECT_EQ(channel->GetValues(2, kMaxPosition, buffer), cErrOutOfRange);
    EXPECT_EQ(channel->SetValues(0, 1, buffer), cErrOutOfRange);
    // A write looks at the count first, so writing nothing at position 10 is fine and leaves the
    // length at 3. A read also checks where it starts: zero values from 2 are fine, but zero
    // values from 5 are out of range.
    EXPECT_EQ(channel->SetValues(10, 0, buffer), cErrOk);
    EXPECT_EQ(channel->SetValues(10, -5, buffer), cErrOk);
    EXPECT_EQ(channel->GetLength(), 3) << "a write of nothing does not grow";
    EXPECT_EQ(channel->GetValues(2, 0, buffer), cErrOk);
    EXPECT_EQ(channel->GetValues(5, 0, buffer), cErrOutOfRange);

    // One set position gives the failed growths below something to damage. "010" at the end shows
    // that they left the flags alone.
    EXPECT_EQ(channel->SetValue(2, 7.0), cErrOk);
    EXPECT_EQ(channel->SetValue(kMaxPosition, 1.0), cErrOutOfMemory);
    // Here the last position is exactly 2147483647, so the range is valid and the call fails for
    // want of memory. One position further it would be cErrOutOfRange, as above.
    EXPECT_EQ(channel->SetValues(kMaxPosition - 1, 2, buffer), cErrOutOfMemory);
    EXPECT_EQ(channel->SetLength(kMaxPosition, 0), cErrOutOfMemory);
    EXPECT_EQ(channel->GetLength(), 3);
    EXPECT_EQ(Flags(*channel), "010");
  }
  ChannelPtr<double> vector = Make<double>(Kind::kVector, 3);
  EXPECT_EQ(vector->Assign(1.0, kMaxPosition), cErrOutOfMemory);
  EXPECT_EQ(vector->GetLength(), 3);
  std::int32_t status = 0;
  // A constructor that cannot get its memory reports it through the status, but the object still
  // exists and has to be destroyed. The status is set to 0 beforehand so that the failure must
  // have been written.
  ToChaBaseCv::Destroy(new ToChaVecCv<double>(kMaxPosition, status));
  EXPECT_EQ(status, cErrOutOfMemory);
  status = 0;
  ToChaBaseCv::Destroy(new ToChaBlockCv<double>(kMaxPosition, status));
  EXPECT_EQ(status, cErrOutOfMemory);
}

// Length, flags and set values, as text.
std::string Snapshot(ToChaAbsCv<WideString>& channel) {
  // A length of 2 with "alpha" at position 1 gives "2:10 alpha". Unset positions appear only in
  // the flags. Units are narrowed to char, which is enough for the ASCII texts used here.
  std::string out = std::to_string(channel.GetLength()) + ":" + Flags(channel);
  for (std::int32_t p = 1; p <= channel.GetLength(); ++p) {
    WideString value;
    if (channel.GetValue(p, value) != cErrOk) continue;
    out += ' ';
    for (std::uint32_t i = 0; i < value.Length(); ++i) out += static_cast<char>(value[i]);
  }
  return out;
}

// Text elements take task-allocator blocks: every operation that cannot have
// them answers 81 and leaves the channel as it was, and nothing leaks.
TEST(Channel, TextChannelsUnderFailingAllocation) {
  const WideString a("alpha"), b("beta value");
  const WideString pair[] = {b, b};
  // Lambdas without captures convert to this plain function pointer, so operations with different
  // arguments fit into one table. Those that only change the length ignore the values.
  typedef std::int32_t (*Operation)(ToChaAbsCv<WideString>&, const WideString*);
  // Several rows can fail halfway. SetValues(2, 2) on a channel of length 2 overwrites one
  // position and adds another, and a fill of the same length could reuse the elements in place. In
  // both, a late failure must not leave some texts changed.
  const struct {
    Kind kind;
    Operation op;
    const char* shows;
  } cases[] = {
      {Kind::kOne, [](ToChaAbsCv<WideString>& c, const WideString* v) { return c.SetValues(1, 1, v); },
       "one"},
      {Kind::kVector, [](ToChaAbsCv<WideString>& c, const WideString* v) { return c.SetValues(2, 2, v); },
       "vector write"},
      {Kind::kVector, [](ToChaAbsCv<WideString>& c, const WideString* v) { return c.SetValues(40, 1, v); },
       "vector growth"},
      {Kind::kVector, [](ToChaAbsCv<WideString>& c, const WideString* v) { return c.Assign(v[0], 8); },
       "vector assign"},
      {Kind::kVector, [](ToChaAbsCv<WideString>& c, const WideString* v) { return c.Assign(v[0], 2); },
       "vector assign of the same length"},
      {Kind::kVector, [](ToChaAbsCv<WideString>& c, const WideString*) { return c.SetLength(30, 0); },
       "vector length"},
      {Kind::kBlock, [](ToChaAbsCv<WideString>& c, const WideString* v) { return c.SetValues(600, 1, v); },
       "block growth"},
      {Kind::kBlock, [](ToChaAbsCv<WideString>& c, const WideString*) { return c.SetLength(900, 0); },
       "block length"},
  };
  const long before = platform::TaskAllocLiveBlocks();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    int failures = 0;
    // Each pass allows one more allocation than the last until the operation succeeds, so the
    // failure visits the allocations one after another. The channel is built anew and filled
    // before the failing scope opens, so its own setup cannot fail.
    for (int n = 0; n < 2000; ++n) {
      ChannelPtr<WideString> channel = Make<WideString>(c.kind, 2);
      ASSERT_EQ(channel->SetValue(1, a), cErrOk);
      const std::string was = Snapshot(*channel);
      std::int32_t code;
      {
        support::FailingFrom failing(n);
        if (!failing.Active()) GTEST_SKIP() << "task allocator cannot be controlled";
        code = c.op(*channel, pair);
      }
      if (code == cErrOk) break;
      ++failures;
      EXPECT_EQ(code, cErrOutOfMemory);
      // Length, flags and texts must equal the state before the call. A refused operation may not
      // leave a partial result.
      EXPECT_EQ(Snapshot(*channel), was);
    }
    EXPECT_GT(failures, 0);
  }
  if (before >= 0) {
    EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
  }
}

using support::CallSlot;

TEST(Channel, SlotOrder) {
  std::int32_t status = -1;
  // The cast to the base comes first because the slots are numbered from the base's table, and a
  // void pointer keeps whatever address it is given. The numbers follow the declaration order of
  // the virtual methods, so a method inserted in the middle shifts the ones behind it.
  void* c = static_cast<ToChaBaseCv*>(new ToChaVecCv<double>(2, status));
  // The write to position 3 grows the channel from 2 to 3, which gives the next two slots
  // different answers: one set position and a length of 3. Swapped slots would therefore be
  // noticed.
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t, double>(c, 5, 3, 4.5)), cErrOk);
  EXPECT_EQ((CallSlot<std::int32_t>(c, 1)), 1);
  EXPECT_EQ((CallSlot<std::int32_t>(c, 2)), 3);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t, std::int32_t>(c, 3, 4, 0)), cErrOk);
  double out = 0;
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t, double*>(c, 6, 3, &out)), cErrOk);
  EXPECT_EQ(out, 4.5);
  const double values[] = {1.5, 2.5};
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t, std::int32_t, const double*>(c, 7, 1, 2, values)), cErrOk);
  double read[2] = {};
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t, std::int32_t, double*>(c, 8, 1, 2, read)), cErrOk);
  EXPECT_EQ(read[1], 2.5);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t>(c, 9, 2)), 1);
  // Slots 10 and 11 answer nothing, so their effect is read through slot 9. Position 4 exists
  // because slot 3 has just set the length to 4.
  CallSlot<void, std::int32_t>(c, 10, 2);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t>(c, 9, 2)), 0);
  CallSlot<void, std::int32_t>(c, 11, 4);
  EXPECT_EQ((CallSlot<std::int32_t, std::int32_t>(c, 9, 4)), 1);
  status = -1;
  double* data = CallSlot<double*, std::int32_t*>(c, 12, &status);
  EXPECT_EQ(status, cErrOk);
  EXPECT_EQ(data[0], 1.5);
  EXPECT_EQ((CallSlot<std::int32_t>(c, 13)), dtR64);
  const double fill = 0.5;
  // The fill value goes by address here, since the method takes it by reference, while slot 5
  // takes its value directly. The fill of two also cuts the length from 4 to 2.
  EXPECT_EQ((CallSlot<std::int32_t, const double*, std::int32_t>(c, 4, &fill, 2)), cErrOk);
  EXPECT_EQ((CallSlot<std::int32_t>(c, 2)), 2);
  // Slot 0 has to come last: it ends the channel, which is held by a bare pointer that nothing
  // else releases.
  CallSlot<void, unsigned int>(c, 0, 1u);
}

}  // namespace
