/*
 * Checks how the store's converter turns arrays of one data type into another: integer ranges,
 * floating-point classes, no-value markers, text, times and enumeration names. Most tests hold a
 * table of rows, each with a source cell, the expected destination cell and a status code. The
 * table runner fills the destination with a recognisable value, converts one element through
 * untyped pointers, then compares code and content, so a failed element must also leave its
 * destination alone. Some tests call the model's own entry points or change the converter's
 * formats and markers first. Text results depend on the decimal point, which is pinned before rows
 * run and reset afterwards.
 */
#include "store/ToValueConverterCv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/NumberServices.h"
#include "store/IEnumCv.h"
#include "store/ModelTestSupport.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/TaskAllocFailure.h"
#include "support/TrackingAllocator.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"
#include "values/ToValueCv.h"

namespace {

using Corvane::ToTimeCv;
using model_test::Ascii;
using model_test::ModelFixture;
using model_test::W;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 2^63 is one more than INT64_MAX, so it fits U64 but not I64. Rows use it to catch code that
// reads an unsigned value as signed, which would turn it into INT64_MIN.
constexpr std::uint64_t kTwo63 = 9223372036854775808ULL;

// Builds the double from its exact bits, because a literal or arithmetic cannot reliably give a
// chosen NaN payload or a signalling NaN. Copying with memcpy avoids the undefined behaviour of
// reading an integer through a double pointer.
double R64Bits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}
float R32Bits(std::uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Whole seconds for a calendar date, in the form that Time takes. The cast to double is exact for
// the dates used here, since their second counts stay far below 2^53.
double SecondsAt(int year, int month, int day, int hour, int minute, int second) {
  return double(ToTimeCv::ComposeSeconds(year, month, day, hour, minute, second));
}

// One element of any type the converter knows.
struct Cell {
  // Selects the one member that counts. Data, Show and Same all switch on it, so a cell is
  // meaningful only when the tag and the matching member are set together, as the builder
  // functions below do.
  std::int32_t type = dtNone;
  std::uint8_t b = 0;
  std::int16_t s = 0;
  std::int32_t i = 0;
  std::int64_t l = 0;
  std::uint64_t u = 0;
  std::uint32_t u32 = 0;
  std::uint16_t u16 = 0;
  std::int8_t i8 = 0;
  float f = 0;
  double d = 0;
  ToTimeCv t;
  WideString x;

  // Gives the converter the address of the live member, as source or as destination. The pointer
  // refers into this cell, so the cell must outlive the call, and the method is not const because
  // the converter may write through it.
  void* Data() {
    switch (type) {
      case dtByte:
        return &b;
      case dtI16:
        return &s;
      case dtI32:
        return &i;
      case dtI64:
        return &l;
      case dtR32:
        return &f;
      case dtR64:
        return &d;
      case dtTime:
        return &t;
      case dtText:
        return &x;
      case dtU64:
        return &u;
      case dtU32:
        return &u32;
      case dtU16:
        return &u16;
      case dtI8:
        return &i8;
      default:
        // Types without a member of their own still get eight bytes of valid storage.
        return &l;
    }
  }
};

Cell Byte(std::uint8_t v) {
  Cell c;
  c.type = dtByte;
  c.b = v;
  return c;
}
Cell I16(std::int16_t v) {
  Cell c;
  c.type = dtI16;
  c.s = v;
  return c;
}
Cell I32(std::int32_t v) {
  Cell c;
  c.type = dtI32;
  c.i = v;
  return c;
}
Cell I64(std::int64_t v) {
  Cell c;
  c.type = dtI64;
  c.l = v;
  return c;
}
Cell U64(std::uint64_t v) {
  Cell c;
  c.type = dtU64;
  c.u = v;
  return c;
}
Cell U32(std::uint32_t v) {
  Cell c;
  c.type = dtU32;
  c.u32 = v;
  return c;
}
Cell U16(std::uint16_t v) {
  Cell c;
  c.type = dtU16;
  c.u16 = v;
  return c;
}
Cell I8(std::int8_t v) {
  Cell c;
  c.type = dtI8;
  c.i8 = v;
  return c;
}
Cell R32(float v) {
  Cell c;
  c.type = dtR32;
  c.f = v;
  return c;
}
Cell R64(double v) {
  Cell c;
  c.type = dtR64;
  c.d = v;
  return c;
}
Cell Time(double seconds) {
  Cell c;
  c.type = dtTime;
  c.t = ToTimeCv(seconds);
  return c;
}
// Takes a finished time instead of seconds, so a fraction set through FromSecondsCount reaches the
// converter as it was composed.
Cell TimeOf(const ToTimeCv& t) {
  Cell c;
  c.type = dtTime;
  c.t = t;
  return c;
}
Cell Text(const char* v) {
  Cell c;
  c.type = dtText;
  c.x = W(v);
  return c;
}

// A destination value that no conversion below writes, to show failures leave it.
Cell Untouched(std::int32_t type) {
  // The values are neither zero nor one of the default markers, so a stray zero or marker written
  // by a failing conversion shows up. 7.75 is exact in binary, which suits the bitwise comparison
  // in Same.
  switch (type) {
    case dtByte:
      return Byte(77);
    case dtI16:
      return I16(7777);
    case dtI32:
      return I32(777777);
    case dtI64:
      return I64(77777777777LL);
    case dtR32:
      return R32(7.75f);
    case dtR64:
      return R64(7.75);
    case dtTime:
      return Time(7.0);
    case dtText:
      return Text("untouched");
    case dtU64:
      return U64(7777777777ULL);
    default: {
      Cell c;
      c.type = type;
      c.l = 0x7777;
      return c;
    }
  }
}

std::string Show(const Cell& c) {
  std::ostringstream out;
  // Seventeen significant digits are enough to tell any two different doubles apart. The raw bits
  // are printed as well, because NaNs with different payloads look alike as text.
  out.precision(17);
  switch (c.type) {
    case dtByte:
      out << "byte " << int(c.b);
      break;
    case dtI16:
      out << "I16 " << c.s;
      break;
    case dtI32:
      out << "I32 " << c.i;
      break;
    case dtI64:
      out << "I64 " << c.l;
      break;
    case dtU64:
      out << "U64 " << c.u;
      break;
    case dtR32: {
      std::uint32_t bits;
      std::memcpy(&bits, &c.f, 4);
      out << "R32 " << c.f << " (0x" << std::hex << bits << ")";
      break;
    }
    case dtR64: {
      std::uint64_t bits;
      std::memcpy(&bits, &c.d, 8);
      out << "R64 " << c.d << " (0x" << std::hex << bits << ")";
      break;
    }
    case dtTime:
      out << "time " << c.t.WholePart() << "+" << c.t.FractionBits();
      break;
    case dtText:
      out << "text '" << Ascii(c.x) << "'";
      break;
    default:
      out << "type " << c.type;
  }
  return out.str();
}

// Floats compare bit for bit, so that the NaN payloads and the markers show.
bool Same(const Cell& a, const Cell& b) {
  // Cells of different types never match, even when their numbers agree, so after this line only
  // the member for a's tag needs comparing.
  if (a.type != b.type) return false;
  switch (a.type) {
    case dtByte:
      return a.b == b.b;
    case dtI16:
      return a.s == b.s;
    case dtI32:
      return a.i == b.i;
    case dtI64:
      return a.l == b.l;
    case dtU64:
      return a.u == b.u;
    case dtR32:
      // The == operator would call a NaN different from itself and 0.0 the same as -0.0. Comparing
      // the bytes avoids both.
      return std::memcmp(&a.f, &b.f, 4) == 0;
    case dtR64:
      return std::memcmp(&a.d, &b.d, 8) == 0;
    case dtTime:
      return a.t == b.t;
    case dtText:
      return a.x.Compare(b.x) == 0;
    default:
      return a.l == b.l;
  }
}

// One table entry. The type of expected also chooses the destination type, which is why a failing
// row still has to name it through Untouched. Among the codes, 0 is success, 20 the data type
// error and 27 the enumeration error.
struct Row {
  const char* what;
  Cell from;
  Cell expected;  // Untouched(type) where the element fails
  std::int32_t code;
};

// Converts each row on its own with a count of 1, so that one row's code cannot hide another's.
// The checks are EXPECT, not ASSERT, so a failing row is reported by its label and the rest still
// run.
void CheckRows(const ToValueConverterCv& converter, const Row* rows, std::size_t count,
               Corvane::IEnumCv* enumeration = nullptr) {
  for (std::size_t k = 0; k < count; ++k) {
    // Data is not const, so the row is copied before its address is taken. This also keeps the
    // table unchanged whatever the converter does.
    Row row = rows[k];
    Cell to = Untouched(row.expected.type);
    const std::int32_t code =
        converter.Convert(to.Data(), to.type, row.from.Data(), row.from.type, 1, enumeration);
    EXPECT_EQ(code, row.code) << row.what;
    EXPECT_TRUE(Same(to, row.expected)) << row.what << ": " << Show(to) << ", expected " << Show(row.expected);
  }
}

// A model's converter, with the decimal point pinned.
class ConverterTest : public ModelFixture {
 protected:
  // Without the pin, rows that read or write a decimal point would depend on the user's regional
  // settings. TearDown resets it even for a test that switched to another character.
  void SetUp() override { platform::PinUserDecimalPoint('.'); }
  void TearDown() override { platform::PinUserDecimalPoint(0); }
  // A const view for tests that only convert. Tests that change formats or markers take a
  // non-const reference from GetConverter instead.
  const ToValueConverterCv& Model() { return *model_->GetConverter(); }
};

// Deduces the row count from the array, so a table can grow without a separate count falling out
// of step.
template <std::size_t N>
void Check(const ToValueConverterCv& converter, const Row (&rows)[N], Corvane::IEnumCv* enumeration = nullptr) {
  CheckRows(converter, rows, N, enumeration);
}

// Each pair gives the destination type first, in the order of Convert's arguments. The answer is
// the not-implemented code, not the data type error of a bad element, so a caller can tell an
// unsupported pair from an unsuitable value. The source value 5 is ordinary, so range cannot be
// the cause.
TEST_F(ConverterTest, PairsThatDoNotConvertAnswerOneAndWriteNothing) {
  const struct {
    std::int32_t to, from;
  } pairs[] = {{9, 3}, {10, 3}, {12, 3}, {13, 3}, {14, 3}, {0, 3},  {3, 9},  {3, 10}, {3, 0},  {3, 12},
               {3, 14}, {2, 12}, {2, 13}, {1, 14}, {6, 14}, {8, 12}, {-1, 3}, {3, -1}, {16, 3}, {3, 99}};
  for (const auto& p : pairs) {
    std::int64_t to[2] = {0x7777, 0x7777};
    std::int64_t from[2] = {5, 5};
    EXPECT_EQ(model_->Convert(to, p.to, from, p.from, 1), cErrNotImplemented) << p.to << " from " << p.from;
    EXPECT_EQ(to[0], 0x7777) << p.to << " from " << p.from;
  }
}

TEST_F(ConverterTest, CountsBelowOneAndTheCheckedPair) {
  std::int32_t to[3] = {1, 2, 3};
  const std::int32_t from[3] = {7, 8, 9};
  // A count of zero or less is a success that does nothing: to[0] keeps its 1 and is not
  // overwritten by the 7.
  EXPECT_EQ(model_->Convert(to, dtI32, from, dtI32, 0), cErrOk);
  EXPECT_EQ(model_->Convert(to, dtI32, from, dtI32, -1), cErrOk);
  EXPECT_EQ(to[0], 1);
  // Signed 8-bit into I16 alone checks its buffers.
  const std::int8_t small[2] = {-5, 100};
  std::int16_t wide[2] = {0, 0};
  // The count is considered before the pointers. A null destination passes with 0 elements, but
  // with 2 elements a null on either side gives cErrFailed.
  EXPECT_EQ(model_->Convert(nullptr, dtI16, small, dtI8, 0), cErrOk);
  EXPECT_EQ(model_->Convert(nullptr, dtI16, small, dtI8, 2), cErrFailed);
  EXPECT_EQ(model_->Convert(wide, dtI16, nullptr, dtI8, 2), cErrFailed);
  EXPECT_EQ(model_->Convert(wide, dtI16, small, dtI8, 2), cErrOk);
  EXPECT_EQ(wide[0], -5);
  EXPECT_EQ(wide[1], 100);
}

TEST_F(ConverterTest, EveryElementIsTriedAndTheLastFailureAnswers) {
  const std::int32_t from[4] = {5, 300, 7, -1};
  std::uint8_t to[4] = {9, 9, 9, 9};
  // Only three of the four elements are requested. 5 is stored, 300 exceeds 255 and leaves the 9
  // in place, and 7 is still stored after that failure. The call as a whole reports the error.
  EXPECT_EQ(model_->Convert(to, dtByte, from, dtI32, 3), cErrDataType);
  EXPECT_EQ(to[0], 5);
  EXPECT_EQ(to[1], 9);
  EXPECT_EQ(to[2], 7);
  // An enumeration failure after a range failure: the later code answers.
  Corvane::IEnumCv* colours = model_->CreateEnum(W("colour"));
  colours->AddItemWithValue(W("red"), 3);
  WideString texts[2];
  // INT64_MAX does not fit the 32-bit value an enumeration item has, which is a range failure. 4
  // fits but has no name, so the second failure replaces the first code.
  const std::int64_t values[2] = {INT64_MAX, 4};
  EXPECT_EQ(model_->Convert(texts, dtText, values, dtI64, 2, colours), cErrEnumeration);
}

// Narrowing fails outside the destination's range, but a signed source going into U64 is
// sign-extended and not checked: I16 -1 becomes all ones. In the other direction U64 2^63 must
// fail for I64 and not turn negative. Rounding to floating point goes to the nearest value with
// ties to even, so 2^53+1 becomes 2^53 and 16777217 becomes 16777216.
TEST_F(ConverterTest, IntegerRanges) {
  const Row rows[] = {
      {"I32 into byte", I32(255), Byte(255), 0},
      {"I32 above byte", I32(256), Untouched(dtByte), 20},
      {"I16 below byte", I16(-1), Untouched(dtByte), 20},
      {"U64 into byte by its unsigned value", U64(~0ULL), Untouched(dtByte), 20},
      {"byte widened", Byte(200), I16(200), 0},
      {"signed 8-bit widened with its sign", I8(-5), I16(-5), 0},
      {"I32 above I16", I32(32768), Untouched(dtI16), 20},
      {"unsigned 16-bit widened", U16(65535), I32(65535), 0},
      {"I64 below I32", I64(-2147483649LL), Untouched(dtI32), 20},
      {"U64 2^63 into I32", U64(kTwo63), Untouched(dtI32), 20},
      {"U64 2^63 into I64 keeps its value", U64(kTwo63), Untouched(dtI64), 20},
      {"U64 2^63-1 into I64", U64(kTwo63 - 1), I64(INT64_MAX), 0},
      {"I16 into U64 as its pattern", I16(-1), U64(~0ULL), 0},
      {"I64 bits into U64", I64(-2), U64(~0ULL - 1), 0},
      {"unsigned 32-bit into R64 by its unsigned value", U32(4294967295u), R64(4294967295.0), 0},
      {"unsigned 16-bit into R64", U16(65535), R64(65535.0), 0},
      {"I64 into R64, nearest", I64((1LL << 53) + 1), R64(9007199254740992.0), 0},
      {"U64 2^63 into R64 keeps its value", U64(kTwo63), R64(9223372036854775808.0), 0},
      {"U64 into R32 through R64", U64(~0ULL), R32(18446744073709551616.0f), 0},
      {"I32 into R32, nearest", I32(16777217), R32(16777216.0f), 0},
  };
  Check(Model(), rows);
}

// The range test sees the value before its fraction is dropped, and the results depend on that
// order. 255.9 passes for a byte and gives 255, while -0.5 fails for a byte although it would
// truncate to 0. For I32, -0.5 is inside the range and gives 0. A NaN must not slip through the
// test, as casting it to an integer is undefined.
TEST_F(ConverterTest, FloatingPointIntoIntegersIsTestedThenTruncated) {
  // INT64_MAX has no exact double and rounds up to 2^63, so the I64 limit has to exclude 2^63
  // itself. For U64 the rows accept 2^63 but refuse 1e19, although 1e19 is still below 2^64.
  const Row rows[] = {
      {"R64 255.9 into byte", R64(255.9), Byte(255), 0},
      {"R64 -0.5 into byte", R64(-0.5), Untouched(dtByte), 20},
      {"R64 -0.5 into I32", R64(-0.5), I32(0), 0},
      {"R32 2^31 into I32", R32(2147483648.0f), Untouched(dtI32), 20},
      {"R64 -2^31 into I32", R64(-2147483648.0), I32(INT32_MIN), 0},
      {"R64 2^63 into I64", R64(9223372036854775808.0), Untouched(dtI64), 20},
      {"R64 2^63 into U64", R64(9223372036854775808.0), U64(kTwo63), 0},
      {"R64 1e19 into U64", R64(1e19), Untouched(dtU64), 20},
      {"R64 -1 into U64", R64(-1), Untouched(dtU64), 20},
      {"NaN into I32", R64(kNaN), Untouched(dtI32), 20},
      {"NaN into byte", R32(std::nanf("")), Untouched(dtByte), 20},
      {"NaN into U64", R64(kNaN), Untouched(dtU64), 20},
      {"infinity into I64", R64(kInf), Untouched(dtI64), 20},
      {"time seconds into I32", Time(100.75), I32(100), 0},
      {"time beyond I32", Time(2147483648.0), Untouched(dtI32), 20},
      {"time into R32", Time(1e15), R32(1e15f), 0},
      {"time into R64", Time(63e9 + 0.5), R64(63e9 + 0.5), 0},
  };
  Check(Model(), rows);
}

// Narrowing never fails here: values too large become infinity with their sign, and a NaN becomes
// one fixed pattern whatever its sign and payload were. Equal types skip all of this and keep
// their bits, even those of a signalling NaN. The markers must be recognised before narrowing,
// since 1.1111111e300 as a number would become infinity.
TEST_F(ConverterTest, FloatsBetweenWidthsMapByClass) {
  const Row rows[] = {
      {"R64 beyond the float range", R64(1e300), R32(std::numeric_limits<float>::infinity()), 0},
      {"R64 below it", R64(-1e39), R32(-std::numeric_limits<float>::infinity()), 0},
      {"R64 just above the largest float rounds to it", R64(3.4028235e38), R32(3.4028234663852886e38f), 0},
      {"R64 NaN into R32", R64(R64Bits(0xFFF0000000000123ULL)), R32(R32Bits(0x7FE00000u)), 0},
      {"R32 NaN into R64", R32(R32Bits(0xFF800001u)), R64(R64Bits(0x7FFC000000000000ULL)), 0},
      {"R32 infinity into R64", R32(-std::numeric_limits<float>::infinity()), R64(-kInf), 0},
      {"R32 widened exactly", R32(0.1f), R64(double(0.1f)), 0},
      {"same type bit for bit", R64(R64Bits(0x7FF0000000000001ULL)), R64(R64Bits(0x7FF0000000000001ULL)), 0},
      // A marker is never converted as a number.
      {"R64 marker into R32", R64(1.1111111e300), R32(1.111111e30f), 0},
      {"R32 marker into R64", R32(1.111111e30f), R64(1.1111111e300), 0},
      {"near the R64 marker", R64(1.1111111e300 * (1 + 1e-16)), R32(1.111111e30f), 0},
  };
  Check(Model(), rows);
}

// A marker in the source becomes the destination type's own marker, so I64 -1234567890 gives U64
// +1234567890. Byte and I16 sources have no marker: -32767 widens as a number and byte 0 prints as
// "0". Going through those types therefore loses the marker: I32 -1234567890 becomes byte 0, and
// byte 0 is then an ordinary zero.
TEST_F(ConverterTest, MarkersMapToTheDestinationsMarker) {
  const double timeMarker = 0.0;  // seconds from the year-0 origin
  const Row rows[] = {
      {"I16 marker is a number", I16(-32767), I32(-32767), 0},
      {"I32 marker into I16", I32(-1234567890), I16(-32767), 0},
      {"I32 marker into byte", I32(-1234567890), Byte(0), 0},
      {"I64 marker into U64", I64(-1234567890), U64(1234567890), 0},
      {"U64 marker into I32", U64(1234567890), I32(-1234567890), 0},
      {"R32 marker into I32", R32(1.111111e30f), I32(-1234567890), 0},
      {"R64 marker into time", R64(1.1111111e300), Time(timeMarker), 0},
      {"time marker into I64", Time(timeMarker), I64(-1234567890), 0},
      {"time marker into R64", Time(timeMarker), R64(1.1111111e300), 0},
      {"time marker into time", Time(timeMarker), Time(timeMarker), 0},
      {"R64 marker into text", R64(1.1111111e300), Text(";;;;;"), 0},
      {"I32 marker into text", I32(-1234567890), Text(";;;;;"), 0},
      {"time marker into text", Time(timeMarker), Text(";;;;;"), 0},
      {"byte 0 is a number", Byte(0), Text("0"), 0},
      {"NaN is a value in a model", R64(kNaN), Text("Nan"), 0},
      {"NaN into time", R64(kNaN), Time(timeMarker), 0},
      {"negative infinity", R32(-std::numeric_limits<float>::infinity()), Text("-INF"), 0},
      {"positive infinity", R64(kInf), Text("INF"), 0},
  };
  Check(Model(), rows);
}

// A bare converter differs from a model's: its I32 and I64 markers are positive and its
// floating-point markers are NaNs. It does not use the fixture, so the test pins and resets the
// decimal point itself.
TEST(ConverterConstruction, MarkersAndFormatsBeforeAModelInstallsItsOwn) {
  ToValueConverterCv c;
  EXPECT_EQ(c.byteMarker, 0);
  EXPECT_EQ(c.i16Marker, -32767);
  EXPECT_EQ(c.i32Marker, 1234567890);
  EXPECT_EQ(c.i64Marker, 1234567890);
  EXPECT_EQ(c.u64Marker, 1234567890u);
  // A NaN is unequal to itself, so the floating-point markers have to be checked through their
  // bits.
  std::uint32_t r32;
  std::memcpy(&r32, &c.r32Marker, 4);
  EXPECT_EQ(r32, 0x7FE00000u);
  std::uint64_t r64;
  std::memcpy(&r64, &c.r64Marker, 8);
  EXPECT_EQ(r64, 0x7FFC000000000000ULL);
  EXPECT_EQ(c.timeMarker, ToTimeCv(0.0));
  EXPECT_EQ(Ascii(c.textMarker), ";;;;;");
  EXPECT_EQ(c.referenceMarker, nullptr);
  EXPECT_EQ(Ascii(c.GetFormat(dtI32)), "D");
  EXPECT_EQ(Ascii(c.GetFormat(dtR64)), "md.dddddddddesdd");
  EXPECT_EQ(Ascii(c.GetFormat(dtTime)), "yyyymmddhhnnss");
  EXPECT_EQ(Ascii(c.GetFormat(dtText)), "%s");
  EXPECT_EQ(Ascii(c.GetFormat(dtReference)), "D");
  EXPECT_EQ(c.timeRangeStart, ToTimeCv(-1e15));
  EXPECT_EQ(c.timeRangeEnd, ToTimeCv(1e15));

  // With quiet NaNs as markers, every NaN is the marker.
  const Row rows[] = {
      {"NaN into text", R64(R64Bits(0x7FF8000000000001ULL)), Text(";;;;;"), 0},
      {"R32 NaN into R64", R32(std::nanf("")), R64(R64Bits(0x7FFC000000000000ULL)), 0},
      {"I32 1234567890 is the marker", I32(1234567890), I64(1234567890), 0},
      {"the model's I32 marker is a number here", I32(-1234567890), I64(-1234567890), 0},
  };
  platform::PinUserDecimalPoint('.');
  Check(c, rows);
  platform::PinUserDecimalPoint(0);
}

TEST_F(ConverterTest, ModelMarkersAndOptions) {
  ToValueConverterCv& c = *model_->GetConverter();
  EXPECT_EQ(c.i16Marker, -32767);
  EXPECT_EQ(c.i32Marker, -1234567890);
  EXPECT_EQ(c.i64Marker, -1234567890);
  EXPECT_EQ(c.u64Marker, 1234567890u);
  EXPECT_EQ(c.r32Marker, 1.111111e30f);
  EXPECT_EQ(c.r64Marker, 1.1111111e300);
  EXPECT_EQ(Ascii(model_->GetFormat(dtText)), "");
  EXPECT_EQ(Ascii(model_->GetFormat(dtR32)), "md.dddddddddesdd");
  // The getters return the addresses of the converter's own fields, not copies, so a pointer held
  // by a caller sees a marker that is changed later.
  EXPECT_EQ(model_->GetI32Marker(), &c.i32Marker);
  EXPECT_EQ(model_->GetTextMarker(), &c.textMarker);

  // Marker options keep only what the destination can hold, without an error. 0x1FF becomes 0xFF,
  // 0x18002 keeps its low 16 bits 0x8002, which is -32766, and -1 becomes the largest U64. The
  // time marker loses its fraction, so 86400.9 becomes 86400.
  model_->SetOption(11, 0x1FF, 0, WideString());
  model_->SetOption(12, 0x18002, 0, WideString());
  model_->SetOption(14, -5, 0, WideString());
  model_->SetOption(41, -1, 0, WideString());
  model_->SetOption(15, 0, 1e300, WideString());  // beyond the float range
  model_->SetOption(17, 0, 86400.9, WideString());
  model_->SetOption(18, 0, 0, W("n/a"));
  model_->SetOption(23, 0, 0, W("ZZZ"));
  model_->SetOption(27, 0, 0, W("yyyy-mm-dd"));
  EXPECT_EQ(c.byteMarker, 0xFF);
  EXPECT_EQ(c.i16Marker, -32766);
  EXPECT_EQ(c.i64Marker, -5);
  EXPECT_EQ(c.u64Marker, ~0ULL);
  EXPECT_EQ(c.r32Marker, std::numeric_limits<float>::infinity());
  EXPECT_EQ(c.timeMarker, ToTimeCv(86400.0));
  // A changed time format governs both writing and reading. The text marker set as "n/a" also
  // matches "N/A", so the comparison ignores case.
  const Row rows[] = {
      {"the I32 format", I32(5), Text("005"), 0},
      {"the time format re-set", Time(SecondsAt(2004, 2, 29, 13, 5, 9)), Text("2004-02-29"), 0},
      {"parsed by the new format", Text("2004-2-29"), Time(SecondsAt(2004, 2, 29, 0, 0, 0)), 0},
      {"the new text marker", Text("N/A"), I32(-1234567890), 0},
  };
  Check(c, rows);

  // Option 0 restores the defaults; a copy takes markers and formats.
  model_test::ModelPtr other = model_test::NewModel();
  other->CopyOptions(*model_);
  EXPECT_EQ(other->GetConverter()->byteMarker, 0xFF);
  EXPECT_EQ(Ascii(other->GetFormat(dtTime)), "yyyy-mm-dd");
  const Row copied[] = {{"the copy's time format", Text("2004-2-29"), Time(SecondsAt(2004, 2, 29, 0, 0, 0)), 0}};
  Check(*other->GetConverter(), copied);
  model_->SetOption(0, 0, 0, WideString());
  EXPECT_EQ(c.byteMarker, 0);
  EXPECT_EQ(c.i64Marker, -1234567890);
  EXPECT_EQ(Ascii(c.textMarker), ";;;;;");
  EXPECT_EQ(Ascii(model_->GetFormat(dtI32)), "D");
  EXPECT_EQ(Ascii(model_->GetFormat(dtTime)), "yyyymmddhhnnss");
}

TEST_F(ConverterTest, TextIntoNumbers) {
  // The number itself is about 1.1e254 and well within R64, so the failure at 255 characters comes
  // from the length of the text. Dropping one digit makes it pass.
  const std::string digits255(255, '1');
  // Leading blanks and a decimal comma are accepted, trailing characters are not, and empty text
  // is 0. The words for NaN, infinity and no value match in any case. Into an integer they give
  // the marker with success, unlike a floating-point NaN, which fails there. Ordinary numbers are
  // range-checked and then truncated, so "-12.9" gives -12 and "255,9" fits a byte.
  const Row rows[] = {
      {"comma as point", Text("1,5"), R64(1.5), 0},
      {"leading blank", Text(" 12"), R64(12), 0},
      {"trailing blank", Text("12 "), Untouched(dtR64), 20},
      {"empty text", Text(""), R64(0), 0},
      {"255 digits", Text(digits255.c_str()), Untouched(dtR64), 20},
      {"254 digits", Text(digits255.substr(1).c_str()), R64(std::stod(digits255.substr(1))), 0},
      {"exponent letter d", Text("1.5d2"), R64(150), 0},
      {"nan", Text("nan"), R64(R64Bits(0x7FFC000000000000ULL)), 0},
      {"inf", Text("inf"), R64(kInf), 0},
      {"-Inf", Text("-Inf"), R64(-kInf), 0},
      {"novalue", Text("novalue"), R64(1.1111111e300), 0},
      {"text marker", Text(";;;;;"), R64(1.1111111e300), 0},
      {"NaN into R32", Text("NAN"), R32(R32Bits(0x7FE00000u)), 0},
      {"beyond R32", Text("1e39"), Untouched(dtR32), 20},
      {"R32 rounds", Text("0.1"), R32(0.1f), 0},
      {"nan into I32", Text("nan"), I32(-1234567890), 0},
      {"INF into I32", Text("INF"), I32(-1234567890), 0},
      {"-inf into I32", Text("-inf"), I32(-1234567890), 0},
      {"NoValue into I32", Text("NoValue"), I32(-1234567890), 0},
      {"marker into I32", Text(";;;;;"), I32(-1234567890), 0},
      {"truncated", Text("-12.9"), I32(-12), 0},
      {"outside I32", Text("-2147483649"), Untouched(dtI32), 20},
      {"no number", Text("12a"), Untouched(dtI32), 20},
      {"2^63 into U64", Text("9223372036854775808"), U64(kTwo63), 0},
      {"1e19 into U64", Text("1e19"), Untouched(dtU64), 20},
      {"into byte", Text("255,9"), Byte(255), 0},
      {"NoValue into byte", Text("NOVALUE"), Byte(0), 0},
      {"into I64", Text("-9007199254740992"), I64(-9007199254740992LL), 0},
  };
  Check(Model(), rows);
}

TEST_F(ConverterTest, NumbersIntoText) {
  // The default picture reserves a place for the sign, hence the blank before positive numbers.
  // Integers pass through a double on their way to text: 2^53+1 prints as 9007199254740992, while
  // 2^63 is a power of two and prints exactly.
  const Row rows[] = {
      {"I32 with D", I32(5), Text("5"), 0},
      {"negative I16", I16(-300), Text("-300"), 0},
      {"R64 with the default picture", R64(1234.5), Text(" 1.234500000e+03"), 0},
      {"R32 with the default picture", R32(1.5f), Text(" 1.500000000e+00"), 0},
      // The default picture widens its exponent instead of failing.
      {"R64 1e100", R64(1e100), Text(" 1.000000000e+100"), 0},
      {"R64 -1e-100", R64(-1e-100), Text("-1.000000000e-100"), 0},
      {"R64 5e-324", R64(5e-324), Text(" 4.940656458e-324"), 0},
      {"I64 beyond 2^53 through the nearest double", I64(9007199254740993LL), Text("9007199254740992"), 0},
      {"U64 2^63 keeps its value", U64(kTwo63), Text("9223372036854775808"), 0},
  };
  Check(Model(), rows);
  // Pictures write the user's decimal point.
  platform::PinUserDecimalPoint(',');
  const Row comma[] = {{"R64 in a comma locale", R64(1234.5), Text(" 1,234500000e+03"), 0}};
  Check(Model(), comma);
}

TEST_F(ConverterTest, PrintFormatsAreCheckedAgainstTheValuesType) {
  ToValueConverterCv& c = *model_->GetConverter();
  // One format, stored for the type of the value that is then printed with it. A printf conversion
  // that does not match its argument is undefined behaviour, so the converter has to refuse the
  // format before printing.
  struct FormatRow {
    std::int32_t type;
    const char* format;
    Cell from;
    const char* text;  // null: 20 and the text untouched
  } rows[] = {
      {dtI32, "%05d", I32(42), "00042"},
      {dtI32, "[%+d] %%", I32(42), "[+42] %"},
      {dtI32, "%ld", I32(-7), "-7"},  // long is 32 bits on the module's platform
      {dtI32, "%x", I32(255), "ff"},
      {dtByte, "%hhu", Byte(200), "200"},
      {dtI16, "%d", I16(-2), "-2"},
      {dtI64, "%lld", I64(INT64_MIN), "-9223372036854775808"},
      {dtI64, "%I64d", I64(-5), "-5"},
      {dtU64, "%llu", U64(~0ULL), "18446744073709551615"},
      {dtU64, "%lld", U64(kTwo63), "9223372036854775808"},
      {dtR64, "%.3f", R64(2.5), "2.500"},
      {dtR64, "%.2f,%%", R64(2.5), "2.50.%"},  // every comma of the printed text becomes a point
      {dtR32, "%.2f", R32(2.5f), "2.50"},
      {dtR64, "%e", R64(1e300), "1.000000e+300"},
      {dtR64, "%.400f", R64(1e300), nullptr},  // longer than the working buffer: it grows
      // Formats that do not fit the value, or are not one conversion.
      {dtI32, "%s", I32(1), nullptr},
      {dtI32, "%n", I32(1), nullptr},
      {dtI32, "%d %d", I32(1), nullptr},
      {dtI32, "%f", I32(1), nullptr},
      {dtI32, "%lld", I32(1), nullptr},
      {dtI32, "%*d", I32(1), nullptr},
      {dtI32, "%1$d", I32(1), nullptr},
      {dtI32, "%10000d", I32(1), nullptr},
      {dtI32, "%", I32(1), nullptr},
      {dtI32, "%%", I32(1), nullptr},
      {dtI64, "%d", I64(1), nullptr},
      {dtR64, "%d", R64(1), nullptr},
      {dtR64, "%Lf", R64(1), nullptr},
      {dtR64, "%f%f", R64(1), nullptr},
  };
  for (const FormatRow& r : rows) {
    // SetFormat accepts even the formats that cannot be used. The mismatch appears only when an
    // element is converted.
    ASSERT_EQ(c.SetFormat(W(r.format), r.type), cErrOk);
    Cell from = r.from;
    Cell to = Untouched(dtText);
    const std::int32_t code = c.Convert(to.Data(), dtText, from.Data(), from.type, 1, nullptr);
    // This row must be handled before the null check below, which would take its missing text for
    // an expected failure. Its length is checked instead: 1e300 has 301 digits before the point,
    // then the point and 400 decimals, 702 characters in all.
    if (std::string(r.format) == "%.400f") {
      EXPECT_EQ(code, cErrOk);
      EXPECT_EQ(to.x.Length(), 301u + 1u + 400u);
      continue;
    }
    if (r.text == nullptr) {
      EXPECT_EQ(code, cErrDataType) << r.format;
      EXPECT_EQ(Ascii(to.x), "untouched") << r.format;
    } else {
      EXPECT_EQ(code, cErrOk) << r.format;
      EXPECT_EQ(Ascii(to.x), r.text) << r.format;
    }
  }
}

TEST_F(ConverterTest, PictureFailuresFailTheElement) {
  ToValueConverterCv& c = *model_->GetConverter();
  // Lower-case d sets a fixed number of places, so "dd" takes 12 but not 123. Upper-case D grows
  // as needed, which lets the exponent in the next picture print both digits of 15.
  c.SetFormat(W("dd"), dtI32);
  c.SetFormat(W("D.DEsD"), dtR64);
  const Row rows[] = {
      {"a strict picture too short", I32(123), Untouched(dtText), 20},
      {"a strict picture that fits", I32(12), Text("12"), 0},
      {"a loose exponent writes all digits", R64(1e15), Text("1.0E+15"), 0},
  };
  Check(c, rows);
  // A user's own picture keeps its exponent width.
  c.SetFormat(W("md.dddddddddesdd "), dtR64);
  const Row own[] = {{"a picture that is not the default", R64(1e100), Untouched(dtText), 20}};
  Check(c, own);
}

TEST_F(ConverterTest, TimesAndText) {
  const ToTimeCv leapDay = ToTimeCv::FromSecondsCount(ToTimeCv::ComposeSeconds(2004, 2, 29, 13, 5, 9), 0.25);
  // The range of plus or minus 1e15 seconds includes its ends and applies when a time is converted
  // to a time. Numbers are not held to it, as U64 2^63 succeeds; they fail only where the time
  // type cannot hold them. In text, missing trailing fields are zero, and a year with more digits
  // than the picture is written in full.
  const Row rows[] = {
      {"time into text", TimeOf(leapDay), Text("20040229130509"), 0},
      {"and back, without the fraction", Text("20040229130509"), Time(SecondsAt(2004, 2, 29, 13, 5, 9)), 0},
      {"a short text", Text("2004022913"), Time(SecondsAt(2004, 2, 29, 13, 0, 0)), 0},
      {"NoValue into time", Text("NoValue"), Time(0.0), 0},
      {"-INF into time", Text("-inf"), Time(0.0), 0},
      {"the end of the range", Time(1e15), Time(1e15), 0},
      {"one second beyond", Time(1e15 + 1), Untouched(dtTime), 20},
      {"the start of the range", Time(-1e15), Time(-1e15), 0},
      {"before it", Time(-1e15 - 1), Untouched(dtTime), 20},
      {"a year beyond four digits", Time(SecondsAt(123456, 7, 8, 9, 10, 11)), Text("1234560708091011"), 0},
      {"I32 seconds into time", I32(86400), Time(86400.0), 0},
      {"R64 with a fraction", R64(63e9 + 0.5), Time(63e9 + 0.5), 0},
      {"U64 by its unsigned value", U64(kTwo63), Time(9223372036854775808.0), 0},
      // The 64.64 time holds 2^63 seconds from 1904; beyond, the element fails.
      {"R64 1e19 seconds", R64(1e19), Untouched(dtTime), 20},
      {"R64 -1e19 seconds", R64(-1e19), Untouched(dtTime), 20},
      {"U64 at its end", U64(~0ULL), Untouched(dtTime), 20},
  };
  Check(Model(), rows);
}

TEST_F(ConverterTest, PercentTimeFormat) {
  ToValueConverterCv& c = *model_->GetConverter();
  const ToTimeCv leapDay = ToTimeCv::FromSecondsCount(ToTimeCv::ComposeSeconds(2004, 2, 29, 13, 5, 9), 0.25);
  // With the 0.25 second fraction, "%3s" gives 250 and "%9s" gives 250000000, while "%s" and "%0s"
  // give one digit, 2. A width on the year keeps its last digits, so "%2Y" gives 04. A format that
  // ends inside a conversion, as "%" or "%5" does, replaces the whole text with the error words.
  const struct {
    const char* format;
    const char* text;
  } rows[] = {
      {"%Y-%m-%d %H:%M:%S.%3s", "2004-02-29 13:05:09.250"},
      {"%2Y %I%p %s %0s|%9s", "04 01PM 2 2|250000000"},
      {"%% %q %", "Format Error!"},
      {"%Y%5", "Format Error!"},
      {"at %H", "at 13"},
  };
  for (const auto& r : rows) {
    c.SetFormat(W(r.format), dtTime);
    Cell to = Untouched(dtText);
    Cell from = TimeOf(leapDay);
    // The text is written and the element reports the print format all the same.
    EXPECT_EQ(c.Convert(to.Data(), dtText, from.Data(), dtTime, 1, nullptr), cErrDataType) << r.format;
    EXPECT_EQ(Ascii(to.x), r.text) << r.format;
  }
  // An unknown letter after the percent sign is copied as it is, and "%%" gives one percent sign.
  // Without the dangling "%" of the earlier row this is not a format error.
  c.SetFormat(W("%% %q"), dtTime);
  Cell to = Untouched(dtText);
  Cell from = TimeOf(leapDay);
  c.Convert(to.Data(), dtText, from.Data(), dtTime, 1, nullptr);
  EXPECT_EQ(Ascii(to.x), "% q");
}

TEST_F(ConverterTest, EnumerationNamesNumbers) {
  Corvane::IEnumCv* colours = model_->CreateEnum(W("colour"));
  colours->AddItemWithValue(W("red"), 3);
  colours->AddItemWithValue(W("minus"), -2);
  colours->AddItemWithValue(W("big"), 300);
  // Names are looked up without regard to case, and the number found is then checked against the
  // destination, so 300 fails for a byte and -2 for U64. In the other direction the value is
  // truncated and must fit 32 bits before the lookup: the low half of 0x100000003 is 3, which
  // would otherwise be named red. Markers are recognised before names, so ";;;;;" needs no item.
  const Row rows[] = {
      {"red into I32", Text("red"), I32(3), 0},
      {"RED ignoring case", Text("RED"), I32(3), 0},
      {"an unknown name", Text("blue"), Untouched(dtI32), 27},
      {"RED into text", Text("RED"), Text("red"), 0},
      {"an unknown name into text", Text("blue"), Untouched(dtText), 27},
      {"a value beyond byte", Text("big"), Untouched(dtByte), 20},
      {"a negative value into U64", Text("minus"), Untouched(dtU64), 20},
      {"a negative value into I64", Text("minus"), I64(-2), 0},
      {"into R64", Text("big"), R64(300), 0},
      {"a number text is no name", Text("3"), Untouched(dtI32), 27},
      {"the marker needs no name", Text(";;;;;"), I32(-1234567890), 0},
      {"time texts never use it", Text("20040229"), Time(SecondsAt(2004, 2, 29, 0, 0, 0)), 0},
      {"I32 named", I32(3), Text("red"), 0},
      {"byte named", Byte(3), Text("red"), 0},
      {"R64 truncated and named", R64(-2.7), Text("minus"), 0},
      {"an unknown value", I32(4), Untouched(dtText), 27},
      {"I64 beyond 32 bits", I64(0x100000003LL), Untouched(dtText), 20},
      {"U64 beyond 32 bits", U64(0x100000003ULL), Untouched(dtText), 20},
      {"R64 beyond 32 bits", R64(4294967299.0), Untouched(dtText), 20},
      {"time seconds named", Time(300.5), Text("big"), 0},
      {"time beyond 32 bits", Time(1e10), Untouched(dtText), 20},
      {"numbers between numbers ignore it", I32(5), I64(5), 0},
  };
  Check(Model(), rows, colours);
}

TEST_F(ConverterTest, SetFormatStoresByTypeAndRefusesOthers) {
  ToValueConverterCv& c = *model_->GetConverter();
  for (std::int32_t type : {1, 2, 3, 4, 5, 6, 7, 8, 11}) {
    EXPECT_EQ(c.SetFormat(W("ZZ"), type), cErrOk) << type;
    EXPECT_EQ(Ascii(c.GetFormat(type)), "ZZ") << type;
  }
  // The reference format is also what GetFormat returns for types without a format of their own,
  // including numbers that are no type at all. A refused SetFormat must leave it as it was, which
  // the second loop checks.
  EXPECT_EQ(c.SetFormat(W("DDD"), dtReference), cErrOk);
  for (std::int32_t type : {0, 9, 10, 12, 13, 14, -1, 99}) EXPECT_EQ(Ascii(c.GetFormat(type)), "DDD") << type;
  for (std::int32_t type : {0, 10, 12, 14, -3}) {
    EXPECT_EQ(c.SetFormat(W("x"), type), cErrDataType) << type;
    EXPECT_EQ(Ascii(c.GetFormat(type)), "DDD") << type;
  }
  // The model's SetFormat takes the type first and the format second, the reverse of the
  // converter's method.
  EXPECT_EQ(model_->SetFormat(dtI32, W("Z")), cErrOk);
  EXPECT_EQ(model_->SetFormat(dtBlob, W("Z")), cErrDataType);
}

TEST_F(ConverterTest, NoValueTestsAndTheNearlyEqualRule) {
  const ToValueConverterCv& c = Model();
  // Byte and I16 values are never taken as missing, even when they equal their marker. For R64 the
  // test allows for rounding: the next double after the marker still counts, but a relative
  // difference of 1e-15, several steps away, does not.
  EXPECT_FALSE(c.IsNoValueByte(0));
  EXPECT_FALSE(c.IsNoValueI16(-32767));
  EXPECT_TRUE(c.IsNoValueI32(-1234567890));
  EXPECT_TRUE(c.IsNoValueI64(-1234567890));
  EXPECT_TRUE(c.IsNoValueU64(1234567890));
  EXPECT_TRUE(c.IsNoValueR32(1.111111e30f));
  EXPECT_TRUE(c.IsNoValueR64(std::nextafter(1.1111111e300, kInf)));
  EXPECT_FALSE(c.IsNoValueR64(1.1111111e300 * (1 + 1e-15)));
  EXPECT_FALSE(c.IsNoValueR64(kNaN));
  EXPECT_TRUE(c.IsNoValueText(W(";;;;;")));
  EXPECT_FALSE(c.IsNoValueText(W("NoValue")));
  EXPECT_TRUE(c.IsNoValueTime(ToTimeCv(0.0)));
  EXPECT_TRUE(c.IsNoValueReference(nullptr));

  const struct {
    double a, b;
    bool equal;
  } rows[] = {
      {0.0, -0.0, false},  // classes differ
      {kNaN, R64Bits(0x7FF8000000000123ULL), true},
      {R64Bits(0x7FF0000000000001ULL), kNaN, false},  // signalling and quiet
      {kInf, kInf, true},
      {1e-301, 5e-301, true},
      {1.0, 1.0 + 2.220446049250313e-16, true},
      {1.0, 1.0 + 4.5e-16, false},
      {-1.0, 1.0, false},
  };
  for (const auto& r : rows) EXPECT_EQ(ToValueConverterCv::NearlyEqualR64(r.a, r.b), r.equal) << r.a << " " << r.b;
  EXPECT_TRUE(ToValueConverterCv::NearlyEqualR32(std::nanf(""), R32Bits(0x7F800001u)));  // every R32 NaN is quiet
  EXPECT_TRUE(ToValueConverterCv::NearlyEqualR32(1.0f, 1.0000001f));
  EXPECT_FALSE(ToValueConverterCv::NearlyEqualR32(1.0f, 1.0000003f));
  EXPECT_TRUE(ToValueConverterCv::NearlyEqualR32(1e-39f, 5e-39f));
}

TEST_F(ConverterTest, ModelConversionForms) {
  Corvane::IEnumCv* colours = model_->CreateEnum(W("colour"));
  colours->AddItemWithValue(W("red"), 3);
  ToEntityCv* entity = Make("car");
  ASSERT_EQ(entity->AddEnumAttribute(W("paint"), colours, 0, 1, 1), cErrOk);
  ASSERT_EQ(entity->AddTypedAttribute(W("speed"), dtI32, 0, 1, 1), cErrOk);
  WideString text = W("red");
  std::int32_t value = 0;
  // The last argument picks an attribute of the entity, counted from 1, and its enumeration
  // supplies the names. Attribute 2 has no enumeration, 9 does not exist and the last case has no
  // entity; each gives the data type error.
  EXPECT_EQ(model_->Convert(&value, dtI32, &text, dtText, 1, entity, 1), cErrOk);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(model_->Convert(&value, dtI32, &text, dtText, 1, entity, 2), cErrDataType);
  EXPECT_EQ(model_->Convert(&value, dtI32, &text, dtText, 1, entity, 9), cErrDataType);
  EXPECT_EQ(model_->Convert(&value, dtI32, &text, dtText, 1, nullptr, 1), cErrDataType);
  EXPECT_EQ(model_->Convert(&value, dtI32, &text, dtText, 1, colours), cErrOk);

  // A converter of construction settings with the given format.
  const std::int32_t five = 5;
  WideString out;
  EXPECT_EQ(ToStructureCv::ConvertWithFormat(&out, dtText, &five, dtI32, 1, W("ZZZ")), cErrOk);
  EXPECT_EQ(Ascii(out), "005");
  ToTimeCv t;
  WideString day = W("2004-2-29");
  EXPECT_EQ(ToStructureCv::ConvertWithFormat(&t, dtTime, &day, dtText, 1, W("yyyy-mm-dd")), cErrOk);
  EXPECT_EQ(t, ToTimeCv(SecondsAt(2004, 2, 29, 0, 0, 0)));
  // The converter used here does not share the model's markers, so positive 1234567890 is its I32
  // marker and prints as the text marker.
  const std::int32_t construction = 1234567890;
  EXPECT_EQ(ToStructureCv::ConvertWithFormat(&out, dtText, &construction, dtI32, 1, W("D")), cErrOk);
  EXPECT_EQ(Ascii(out), ";;;;;");
}

// The inputs and output arrays are built before the allocator is made to fail, so that the guard
// covers the conversions and not the setup. The numbers run from -300 to 1198.5 and fit every
// destination, so no element takes a failure path.
TEST_F(ConverterTest, NumericElementsConvertWithoutAllocating) {
  const std::int32_t n = 1000;
  std::vector<double> values(n);
  for (std::int32_t i = 0; i < n; ++i) values[i] = i * 1.5 - 300;
  std::vector<WideString> texts(n, W("-12,75"));
  std::vector<std::int32_t> integers(n);
  std::vector<double> doubles(n);
  std::vector<float> floats(n);
  std::vector<ToTimeCv> times(n);
  support::FailingFrom noAllocation(0);
  // If the allocator cannot be made to fail, the conversions would pass without proving anything,
  // so the test is skipped.
  if (!noAllocation.Active()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  EXPECT_EQ(model_->Convert(integers.data(), dtI32, values.data(), dtR64, n), cErrOk);
  EXPECT_EQ(model_->Convert(floats.data(), dtR32, values.data(), dtR64, n), cErrOk);
  EXPECT_EQ(model_->Convert(times.data(), dtTime, values.data(), dtR64, n), cErrOk);
  EXPECT_EQ(model_->Convert(doubles.data(), dtR64, texts.data(), dtText, n), cErrOk);
  EXPECT_EQ(model_->Convert(integers.data(), dtI32, texts.data(), dtText, n), cErrOk);
  EXPECT_EQ(integers[n - 1], -12);
  EXPECT_EQ(doubles[0], -12.75);
}

TEST_F(ConverterTest, MarkersFromNamedValues) {
  support::InstallWideStringElements();
  // The named values store their arrays through these allocators, so they are bound before the
  // first value is set.
  BindHostCvAllocators(&support::TrackingCvNew, &support::TrackingCvDelete);
  ToNamedValueCv values[4];
  const std::int32_t i32 = 17;
  const WideString noValue = W("novalue");
  const WideString marker = W("--");
  const double r64 = 2.5;
  values[0].Value().SetI32(&i32, 1);
  values[1].Value().SetText(&noValue, 1);
  values[2].Value().SetR64(&r64, 1);
  values[3].Value().SetText(&marker, 1);
  // The type of each value decides which marker it sets; no names are given here. The text
  // "novalue" is not taken literally and the text marker stays ";;;;;", while "--" in the next
  // call does replace it.
  model_->SetMarkersFromValues(values, 2);
  EXPECT_EQ(*model_->GetI32Marker(), 17);
  EXPECT_EQ(Ascii(*model_->GetTextMarker()), ";;;;;");
  model_->SetMarkersFromValues(values + 2, 2);
  EXPECT_EQ(*model_->GetR64Marker(), 2.5);
  EXPECT_EQ(Ascii(*model_->GetTextMarker()), "--");
  // A null reference is the one reference marker a value array can give.
  model_->SetOption(19, 8, 0.0, WideString());
  ASSERT_NE(*model_->GetReferenceMarker(), nullptr);
  Corvane::IUnknown* const none = nullptr;
  values[0].Value().Set(dtReference, &none, 1);
  ASSERT_EQ(values[0].Value().GetType(), dtReference);
  model_->SetMarkersFromValues(values, 1);
  EXPECT_EQ(*model_->GetReferenceMarker(), nullptr);
  // The values must release their contents while the tracking allocators are still bound.
  // Unbinding first would leave the arrays without the delete function that belongs to them.
  for (ToNamedValueCv& value : values) value.Value().Clear();
  BindHostCvAllocators(nullptr, nullptr);
}

}  // namespace
