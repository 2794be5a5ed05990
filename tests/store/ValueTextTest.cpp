/*
 * Checks the static text and comparison functions of ToStructureCv: testing and parsing numbers,
 * formatting through pictures and printf-style formats, splitting time texts, and comparing typed
 * arrays. Tables of inputs and expected results drive the broader cases, and the row's text is
 * printed on failure. The number check and the integer formats answer 0 for accepted and 20 for
 * refused. The picture test works on state that outlasts a call, the pinned decimal point and the
 * formatter's maximum length, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/NumberServices.h"
#include "store/ModelTestSupport.h"
#include "store/ToPictureFormatterCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

namespace {

using model_test::Ascii;
using model_test::W;

TEST(ValueText, CheckNumberText) {
  const std::string digits254(254, '7');
  // Kind 1 takes whole numbers, kind 2 also a fraction after comma or point and an exponent with e
  // or d; kinds 0 and 3 let "x" pass. Leading blanks are skipped, a trailing one is refused for
  // kind 1, and an empty text passes.
  const struct {
    const char* text;
    std::int32_t kind;
    std::int32_t code;
  } rows[] = {
      {"12,5", 2, 0},  {"12,5", 1, 20}, {"12 ", 1, 20},   {"  -12", 1, 0},  {"+7", 1, 0},      {"", 1, 0},
      {"", 2, 0},      {"-", 1, 20},    {" 1e5", 2, 0},   {"1e", 2, 20},    {"1.5.", 2, 20},   {".5", 2, 0},
      {"x", 3, 0},     {"x", 0, 0},     {"1,5d-3", 2, 0}, {"0x10", 1, 20},  {"\t12", 2, 0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ToStructureCv::CheckNumberText(W(r.text), r.kind), r.code) << r.text << " kind " << r.kind;
  }
  EXPECT_EQ(ToStructureCv::CheckNumberText(W(digits254.c_str()), 1), 0);
  // 254 characters is the longest text accepted. One more is refused even for kind 3, which does
  // not look at the digits.
  EXPECT_EQ(ToStructureCv::CheckNumberText(W((digits254 + "7").c_str()), 3), 20);
  // A zero unit inside the text ends the number before the text's end.
  const unsigned short inner[] = {'1', 0, '2'};
  EXPECT_EQ(ToStructureCv::CheckNumberText(WideString(inner, 3), 2), 20);
}

TEST(ValueText, ParseDecimalTextReadsTheWholeText) {
  EXPECT_EQ(ToStructureCv::ParseDecimalText(W("3,25")), 3.25);
  EXPECT_EQ(ToStructureCv::ParseDecimalText(W("")), 0.0);
  // Beyond 59 characters the digits still count.
  const std::string longNumber = "0." + std::string(60, '0') + "15";
  EXPECT_EQ(ToStructureCv::ParseDecimalText(W(longNumber.c_str())), 1.5e-61);
  const std::string wide = std::string(70, '1');
  EXPECT_EQ(ToStructureCv::ParseDecimalText(W(wide.c_str())), 1.1111111111111111e69);
}

TEST(ValueText, FormatNumberPictureSetsTheMaximumLength) {
  // Pinning the decimal point makes the result independent of the user's settings.
  platform::PinUserDecimalPoint('.');
  WideString out;
  EXPECT_EQ(ToStructureCv::FormatNumberPicture(out, 12.345, 0, W("DDD.DD")), 0);
  EXPECT_EQ(Ascii(out), " 12.35");
  EXPECT_EQ(ToPictureFormatterCv::GetFormatMaxLength(), -1);
  // 1234 needs four places and the picture has three, so the field is filled with stars and the
  // status is negative.
  EXPECT_EQ(ToStructureCv::FormatNumberPicture(out, 1234, 3, W("DDD")), -18);
  EXPECT_EQ(Ascii(out), "***");
  EXPECT_EQ(ToPictureFormatterCv::GetFormatMaxLength(), 3);
  // 0 leaves the maximum as it is.
  EXPECT_EQ(ToStructureCv::FormatNumberPicture(out, 1234, 0, W("DDDD")), -18);
  // -1 lifts the limit of 3 that made the same picture fail just before, and leaves the formatter
  // as the test found it.
  EXPECT_EQ(ToStructureCv::FormatNumberPicture(out, 1234, -1, W("DDDD")), 0);
  EXPECT_EQ(Ascii(out), "1234");
  // Releases the pinned decimal point, which would otherwise stay in force for later tests.
  platform::PinUserDecimalPoint(0);
}

TEST(ValueText, FormatIntegerTextsThroughCheckedFormats) {
  WideString out = W("old");
  EXPECT_EQ(ToStructureCv::FormatInt64Text(out, W("id %lld"), -9000000000LL), 0);
  EXPECT_EQ(Ascii(out), "id -9000000000");
  EXPECT_EQ(ToStructureCv::FormatInt32Text(out, W("%08X"), 0xBEEF), 0);
  EXPECT_EQ(Ascii(out), "0000BEEF");
  // Exactly one conversion of the matching width is allowed. A refused format must leave the
  // output as it was, so the last good text is still there.
  for (const char* bad : {"%s", "%d%d", "%n", "no conversion", "%lld"}) {
    EXPECT_EQ(ToStructureCv::FormatInt32Text(out, W(bad), 1), 20) << bad;
    EXPECT_EQ(Ascii(out), "0000BEEF") << bad;
  }
  EXPECT_EQ(ToStructureCv::FormatInt64Text(out, W("%d"), 1), 20);
}

TEST(ValueText, ParseTimeTextAtFixedOffsets) {
  // The last three parts hold the fraction in groups of three digits, filled up with zeros on the
  // right: .5 gives 500, and .1234567 gives 123, 456 and 700. Digits after the ninth are dropped.
  const struct {
    const char* text;
    std::int32_t filled;
    std::uint16_t parts[9];
  } rows[] = {
      {"20240131", 3, {2024, 1, 31}},
      {"2024013112", 4, {2024, 1, 31, 12}},
      {"20240131123015", 6, {2024, 1, 31, 12, 30, 15}},
      {"2024013", 0, {}},
      {"2024x131", 1, {2024}},
      {"31.01.2024 12:30:15.5", 7, {2024, 1, 31, 12, 30, 15, 500}},
      {"31.01.2024 12:30:15.1234567", 9, {2024, 1, 31, 12, 30, 15, 123, 456, 700}},
      {"31.01.2024 12:30:15.123456789999", 9, {2024, 1, 31, 12, 30, 15, 123, 456, 789}},
      {"31.01.2024 12:30:15.", 6, {2024, 1, 31, 12, 30, 15}},
      {"31.01.2024", 3, {2024, 1, 31}},
      {"31.01.2024 12", 4, {2024, 1, 31, 12}},
      {"31.01.202", 0, {}},
      {"1.5", 0, {}},
      // 40 units or more fill nothing.
      {"31.01.2024 12:30:15.123456789          x", 0, {}},
      {"2024013112301500000000000000000000000000", 0, {}},
      {"202401311230150000000000000000000000000", 6, {2024, 1, 31, 12, 30, 15}},
  };
  for (const auto& r : rows) {
    std::uint16_t parts[9];
    // Filled with a value no row expects, so that the comparison with the rows' zeros proves that
    // unfilled parts are set to 0.
    for (auto& p : parts) p = 0xFFFF;
    EXPECT_EQ(ToStructureCv::ParseTimeText(W(r.text), parts), r.filled) << r.text;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(parts[i], r.parts[i]) << r.text << " part " << i;
  }
}

TEST(ValueText, EqualValues) {
  const std::int32_t a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
  EXPECT_EQ(ToStructureCv::EqualValues(a, dtI32, b, dtI32, 2), 1);
  EXPECT_EQ(ToStructureCv::EqualValues(a, dtI32, b, dtI32, 3), 0);
  // Different type codes make the values unequal, even for the same memory.
  EXPECT_EQ(ToStructureCv::EqualValues(a, dtI32, a, dtI64, 1), 0);
  EXPECT_EQ(ToStructureCv::EqualValues(a, dtI32, b, dtI32, 0), 1);
  const double nan = std::nan(""), zero = 0.0, negativeZero = -0.0;
  // Numbers are compared as numbers and not by their bytes: NaN differs from itself, and 0.0
  // equals -0.0.
  EXPECT_EQ(ToStructureCv::EqualValues(&nan, dtR64, &nan, dtR64, 1), 0);
  EXPECT_EQ(ToStructureCv::EqualValues(&zero, dtR64, &negativeZero, dtR64, 1), 1);
  const WideString x[2] = {W("Red"), W("b")}, y[2] = {W("rED"), W("B")};
  EXPECT_EQ(ToStructureCv::EqualValues(x, dtText, y, dtText, 2), 1);
  const Corvane::ToTimeCv t1(100.5), t2(100.5), t3(100.25);
  EXPECT_EQ(ToStructureCv::EqualValues(&t1, dtTime, &t2, dtTime, 1), 1);
  EXPECT_EQ(ToStructureCv::EqualValues(&t1, dtTime, &t3, dtTime, 1), 0);
  int objects[2];
  // References are compared by address; the objects are not read.
  const void* r1[1] = {&objects[0]};
  const void* r2[1] = {&objects[1]};
  EXPECT_EQ(ToStructureCv::EqualValues(r1, dtReference, r2, dtReference, 1), 0);
  EXPECT_EQ(ToStructureCv::EqualValues(r1, dtReference, r1, dtReference, 1), 1);
  // For these two types the answer is 1 although the third elements differ, so it says nothing
  // about the contents.
  EXPECT_EQ(ToStructureCv::EqualValues(a, dtBlob, b, dtBlob, 3), 1);
  EXPECT_EQ(ToStructureCv::EqualValues(a, dtU32, b, dtU32, 3), 1);
}

}  // namespace
