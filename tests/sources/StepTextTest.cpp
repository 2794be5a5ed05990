// The value texts of the STEP writer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "sources/StepText.h"

namespace {

// At most 14 significant digits, the last one rounded. Each text has a point, even "100." and
// "1.E20", because the scanner takes digits without one for an integer.
TEST(StepTextTest, RealText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.5"},
      {100.0, "100."},
      {1e20, "1.E20"},
      {1e-5, "1.E-5"},
      {0.001, "0.001"},
      {0.0, "0."},
      {-2.25, "-2.25"},
      {-1e-300, "-1.E-300"},
      {1.2345678901234567e100, "1.2345678901235E100"},
      {123456789012346.0, "1.2345678901235E14"},
      {0.1, "0.1"},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(StepRealText(c.value, 14, text), static_cast<std::int32_t>(std::string(c.text).size())) << c.text;
    EXPECT_EQ(text, c.text);
  }
  // A value without a real text answers 0 and also clears what the string held.
  std::string text = "old";
  EXPECT_EQ(StepRealText(std::numeric_limits<double>::infinity(), 14, text), 0);
  EXPECT_EQ(StepRealText(std::nan(""), 14, text), 0);
  EXPECT_EQ(text, "");
}

// Fourteen digits carry every float, so an R32 written as a real reads back as the same float.
TEST(StepTextTest, FloatsSurviveTheirRealText) {
  // Among them the largest finite float, the smallest normal one and a denormal.
  for (float f : {0.1f, 3.4028235e38f, 1.17549435e-38f, -7.000001f, 16777217.0f, 1e-45f}) {
    std::string text;
    ASSERT_GT(StepRealText(static_cast<double>(f), 14, text), 0);
    EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), f) << text;
  }
}

// The data text /X/41 would read back as A, so its slash is written by its own code, 2F. "/X " and
// "/x/" begin no escape and stay. U+0141 keeps 41, which is the letter A.
TEST(StepTextTest, StringEscapes) {
  const struct {
    const char* what;
    std::u16string text;
    const char* escaped;
  } cases[] = {
      {"a quote doubles", u"it's", "it''s"},
      {"a byte outside 0x20 to 0x7E", u"x\u00E9", "x/X/E9"},
      {"control characters", std::u16string(u"a\n\tb\u007F"), "a/X/0A/X/09b/X/7F"},
      {"a zero unit", std::u16string(1, u'\0'), "/X/00"},
      {"a slash that would begin an escape", u"/X/41", "/X/2FX/41"},
      {"a slash before an escape", u"a//X/4", "a//X/2FX/4"},
      {"other slashes stay", u"a/b /X /x/", "a/b /X /x/"},
      {"above 255 the low eight bits", u"\u0141\u20AC", "A/X/AC"},
  };
  for (const auto& c : cases) {
    // The length is passed along, so the text of one zero unit is not taken for an empty one.
    const WideString text(reinterpret_cast<const unsigned short*>(c.text.data()), static_cast<std::uint32_t>(c.text.size()));
    std::string out;
    AppendStepString(out, text);
    EXPECT_EQ(out, c.escaped) << c.what;
  }
}

// A zero group is dropped only if the groups behind it are zero too: 7 microseconds need the
// milliseconds 000 in front, giving 000007 after the seconds.
TEST(StepTextTest, TimeTextDropsTrailingZeroGroups) {
  const struct {
    std::int16_t milli, micro, nano;
    const char* text;
  } cases[] = {
      {0, 0, 0, "20240101120000"},
      {5, 0, 0, "20240101120000005"},
      {0, 7, 0, "20240101120000000007"},
      {0, 0, 9, "20240101120000000000009"},
  };
  for (const auto& c : cases) {
    Corvane::ToTimeCv time;
    time.SetParts(2024, 1, 1, 12, 0, 0, c.milli, c.micro, c.nano);
    EXPECT_EQ(StepTimeText(time), c.text);
  }
}

}  // namespace
