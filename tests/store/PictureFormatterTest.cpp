/*
 * Runs a formatter over tables of picture, value, expected text and expected status. A picture is
 * a mask that is read as a number, a time, or a hexadecimal or binary field, and the same value
 * can be taken as a time or a number depending on its sign and the picture. Most tests pass a
 * table to Check, which calls FormatPicture row by row; the rest call the narrower entry points
 * directly. The decimal point and the maximum length are settings that outlast a call, so the
 * fixture sets or resets them around each test.
 */
#include "store/ToPictureFormatterCv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/NumberServices.h"
#include "store/ModelTestSupport.h"
#include "values/ToTimeCv.h"

namespace {

using model_test::Ascii;
using model_test::W;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 1904-01-01 00:00:00 in seconds from the year-0 origin.
constexpr double k1904 = 60084288000.0;

// One row of a table. A positive status is the number of characters by which the text outgrows the
// picture: "T" giving "Januar" has 5. A negative one is an error code, and 0 means that the text
// did not outgrow the picture.
struct Case {
  const char* picture;
  double value;
  const char* text;
  std::int32_t status;
};

class PictureFormatter : public ::testing::Test {
 protected:
  // Without the pin the expected texts would depend on the locale of the machine.
  void SetUp() override { platform::PinUserDecimalPoint('.'); }
  // Runs also after a test that stopped on a failure, so a length limit or a comma set there does
  // not reach the next test.
  void TearDown() override {
    const std::int32_t none = -1;
    ToPictureFormatterCv::SetFormatMaxLength(&none);
    platform::PinUserDecimalPoint(0);
  }

  // Uses EXPECT, not ASSERT, so one failing row does not hide the rows after it.
  static void Check(const Case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const Case& c = cases[i];
      const WideString picture = W(c.picture);
      // No row expects 12345, so a status that was never written shows up as a mismatch.
      std::int32_t status = 12345;
      const WideString text = ToPictureFormatterCv::FormatPicture(&c.value, picture.CStr(), &status);
      EXPECT_EQ(Ascii(text), c.text) << "picture '" << c.picture << "' value " << c.value;
      EXPECT_EQ(status, c.status) << "picture '" << c.picture << "' value " << c.value;
    }
  }
};

// In the integer part, D leaves unused leading positions blank and Z fills them with zeros. S
// writes the sign of a positive number and M a blank instead. A minus uses up a position: "ZZZZ"
// with -5 gives "-005".
TEST_F(PictureFormatter, NumberPictures) {
  // A leading '|' drops trailing zeros of the fraction but keeps the point: 1.5 in "|DD.DDD" gives
  // " 1.5", and 2.0 in "|DD.DD" gives " 2.".
  const Case cases[] = {
      {"DDD.DD", 12.345, " 12.35", 0},
      {"D", 12345, "12345", 4},  // widened by four positions
      {"D", -5, "-5", 1},
      {"ZZZZ", -5, "-005", 0},
      {"DDDD", -5, "  -5", 0},
      {"SZZZ", 5, "+005", 0},
      {"MZZZ", 5, " 005", 0},
      {"DD.DD", 0.5, " 0.50", 0},
      {".DDD", 0.05, ".050", 0},
      {".DD", -0.5, "-0.50", 2},
      {"D", 0, "0", 0},
      {"D", 0.4, "0", 0},
      {"D", 0.5, "1", 0},
      {"D", -2.5, "-3", 1},  // half away from zero
      {"D", 4503599627370497.0, "4503599627370497", 15},  // 2^52 + 1: whole already, not rounded to even
      {"D.D", -6744073709551615.0, "-6744073709551615.0", 16},
      {"DD", 123, "123", 1},
      {"D.DD", 0.0004, "0.00", 0},  // beyond the fraction digits: zeros only
      {"D.DD", 0.0096, "0.01", 0},
      {"|DD.DDD", 1.5, " 1.5", 0},
      {"|DD.DD", 2.0, " 2.", 0},
      {"|D.DDEsDD", 1.5, "1.5E+00", 0},
      {"md.dddddddddesdd", 1234.5, " 1.234500000e+03", 0},
      {"md.dddddddddesdd", -0.00123, "-1.230000000e-03", 0},
      {"md.dddddddddesdd", 0, " 0.000000000e+00", 0},
      {"D.DDEmZZZ", 0.5, "5.00E-001", 0},
      {"D.DDE", 1e-5, "1.00E-05", 3},  // an open exponent writes a sign and two digits at least
      {"DE", 1234, "1.2E+03", 5},      // one fraction digit without fraction letters
      {"D.DEsD", 9.96e22, "1.0E+23", 1},  // rounding carries into the exponent
      {"d.desd", 1e15, "*.****", -17},    // a strict exponent needs more letters
      {"D.DEsD", 1e15, "1.0E+15", 1},     // a loose one writes all digits
  };
  Check(cases, sizeof cases / sizeof cases[0]);
}

// Lower-case letters make a picture strict. 123 in "DD" widens to "123" with status 1, but in "dd"
// it gives stars and -12. Stars stand for the picture's characters, with the decimal point kept.
TEST_F(PictureFormatter, StrictPicturesFailWhereLooseOnesWiden) {
  const Case cases[] = {
      {"dd", 123, "**", -12},
      {"d.d", 0.001, "*.*", -13},
      {"d", -5, "*", -12},  // the '-' takes the only position
      {"md", -5, "-5", 0},
      {"de", 1.0, "**", -14},
      {"desd", -5, "****", -17},  // no position left for an integer digit
  };
  Check(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(PictureFormatter, ParseErrorsByCode) {
  // The text keeps the picture's length even when the picture cannot be read: "D.DEsDD." gives
  // "*.*****.", one star for each character except the points.
  const Case cases[] = {
      {"", 5, "", -2},  // also above 0, where an empty time picture would write nothing
      {"", -5, "", -2},
      {"M.DD", -1, "*.**", -3},  // also a time picture: a value above 0 would be a time
      {"MSD", -1, "***", -4},
      {",D", -1, "**", -5},
      {"DDZZ", 1, "****", -8},
      {"D.DEs", 1, "*.***", -8},
      {"D.DEsDD.", 1, "*.*****.", -8},
      {"ME", 1, "**", -9},
      {"D.DEsDDDDD", 1, "*.********", -10},
      {"D.DEX", 1, "*.***", -15},
      {"X", 1, "*", -16},
      {"D.D.D", -1, "*.*.*", -16},  // a time picture, but no time
      {"D|", 1, "**", -19},
      {"|X", 1, "**", -20},
      {"|", 1, "*", -20},
      // Time pictures that number pictures refuse, with a value that is no time.
      {"dd.mm.YYYY", 0, "**.**.****", -3},
      {"DD,DD", -1, "*****", -5},
  };
  Check(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(PictureFormatter, ValuesOutsideTheContractGiveStars) {
  // The code depends on the kind of picture: -12 for numbers and -2 for hexadecimal. A time
  // picture with such a value is read as a number picture instead and fails with -3, as it does
  // for 0.
  const Case cases[] = {
      {"DD.DD", kNaN, "**.**", -12},
      {"DD.DD", -kInf, "**.**", -12},
      {"md.dddddddddesdd", kInf, "**.*************", -12},
      {"$$", kNaN, "**", -2},
      {"dd.mm.YYYY", kInf, "**.**.****", -3},
      {"dd.mm.YYYY", kNaN, "**.**.****", -3},
  };
  Check(cases, sizeof cases / sizeof cases[0]);
  std::int32_t status = 0;
  // A null picture is accepted and gives an empty text with -2.
  const double one = 1;
  EXPECT_EQ(ToPictureFormatterCv::FormatPicture(&one, nullptr, &status).Length(), 0u);
  EXPECT_EQ(status, -2);
}

TEST_F(PictureFormatter, LargeValuesKeepAllTheirDigits) {
  // 2^63 is about 9.22e18, so 9.5e18 no longer fits a signed 64-bit integer. The status still
  // counts the extra characters: 1e30 has 31 digits for one position, hence 30.
  const Case cases[] = {
      // Rounding above 2^63 stays in floating point.
      {"D", 9.5e18, "9500000000000000000", 18},
      {"D", 1e19, "10000000000000000000", 19},
      {"D.D", 1.5e19, "15000000000000000000.0", 19},
      // More digits than a double tells apart: those of its binary value.
      {"D", 1e30, "1000000000000000019884624838656", 30},
      {"D.DDDDDDDDDDDDDDDDDDDD", 0.1, "0.10000000000000000555", 0},
      // The default picture and a strict two-digit exponent.
      {"md.dddddddddesdd", 1e100, "**.*************", -17},
  };
  Check(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(PictureFormatter, HexAndBinaryPictures) {
  // Negative values show the low digits of their two's complement: -129 is FFFFFF7F, and four
  // positions keep FF7F. Values from -2^31 to 2^32 - 1 are accepted; one step beyond either end
  // gives -2. Leading zeros are blank, so 0 leaves the field empty.
  const Case cases[] = {
      {"$$$$", 255, "  FF", 0},
      {"$$$$", 0, "    ", 0},
      {"$$", -1, "FF", 0},
      {"$$$$", -129, "FF7F", 0},
      {"$$$$", 300, " 12C", 0},
      {"BBBB", 5, " 101", 0},
      {"bb", 5, "101", 1},  // digits are never cut
      {"$$$$$$$$", 4294967295.0, "FFFFFFFF", 0},
      {"$$$$$$$$", 2147483648.0, "80000000", 0},
      {"$$$$$$$$", -2147483648.0, "80000000", 0},
      {"$$$$$$$$", 4294967296.0, "********", -2},
      {"$$$$$$$$", -2147483649.0, "********", -2},
      {"'0x'$$", 26, "0x1A", 0},
      {"$$'-'$$", 26, "*******", -16},  // a second field
  };
  Check(cases, sizeof cases / sizeof cases[0]);
  std::int32_t status = 0;
  const WideString picture = W("$$$$");
  // Called directly, the hexadecimal entry point reports success as 1, not 0, and answers a value
  // beyond 32 bits with a fixed message instead of stars.
  EXPECT_EQ(Ascii(ToPictureFormatterCv::FormatHexPicture(255, picture.CStr(), &status)), "  FF");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ToPictureFormatterCv::GetHexReferenceLength(), 4);
  status = 0;
  EXPECT_EQ(Ascii(ToPictureFormatterCv::FormatHexPicture(1e10, picture.CStr(), &status)), "No Hex Format!");
  EXPECT_EQ(status, -2);
}

// A double holds whole seconds of this size exactly, also with the 0.25 that the leap-day value
// adds.
double Seconds(int year, int month, int day, int hour, int minute, int second) {
  return double(Corvane::ToTimeCv::ComposeSeconds(year, month, day, hour, minute, second));
}

TEST_F(PictureFormatter, TimePictures) {
  const double leapDay = Seconds(2004, 2, 29, 13, 5, 9) + 0.25;
  // Lower-case runs pad with zeros and upper-case ones do not: the first of January is "01.01" in
  // "dd.mm" and "1.1" in "DD.MM". A leading '#' is not copied to the text. Values of 0 or less are
  // not times, so "ss" is then read as a number picture and fails with -4.
  const Case cases[] = {
      {"dd.mm.YYYY", k1904, "01.01.1904", 0},
      {"DD.MM.YYYY", k1904, "1.1.1904", 0},
      {"T", k1904, "Januar", 5},
      {"ttt", k1904, "Jan", 0},
      {"ttttttttt", k1904, "000Januar", 0},
      {"#YYYY-mm-dd hh:nn:ss", leapDay, "2004-02-29 13:05:09", 0},
      {"YY/M/D H:N:S", leapDay, "04/2/9 3:5:9", 0},  // a short run keeps the last characters
      {"ss.QQQQ", leapDay, "09.2500", 0},
      {"qQ", leapDay, "25", 0},
      {"W www", leapDay, "Montag Mon", 5},  // the weekday is fixed
      {"wwwwwwwwwwww", leapDay, "Montag", 0},
      {"dd'. day'", leapDay, "29. day", 0},
      {"DD,DD", k1904, "1,1", 0},
      {"T", Seconds(12345, 11, 2, 0, 0, 0), "November", 7},
      {"YYYY", Seconds(12345, 11, 2, 0, 0, 0), "2345", 0},
      {"YYYY", 9.2e18, "4262", 0},  // the year 291,536,394,262
      {"YYYY", 1e19, "****", -16},  // beyond what the time can hold
      {"'open", k1904, "*****", -6},
      {"hhh", k1904, "***", -7},
      {"YYYYY", k1904, "*****", -7},
      {"#dd#", k1904, "****", -2},
      {"ss", 0, "**", -4},
      {"ss", -1, "**", -4},
  };
  Check(cases, sizeof cases / sizeof cases[0]);
  // A run of 101 letters is refused with -7 like the short "hhh", and the stars still match the
  // picture's full length.
  const std::string longRun(101, 't');
  std::int32_t status = 0;
  EXPECT_EQ(Ascii(ToPictureFormatterCv::FormatPicture(&k1904, W(longRun.c_str()).CStr(), &status)),
            std::string(101, '*'));
  EXPECT_EQ(status, -7);
}

TEST_F(PictureFormatter, TimeFieldsFromARecord) {
  const TimeFields leapDay = {2004, 2, 29, 13, 5, 9, 0.25};
  // FormatTimePicture takes no value: it reads the fields stored by this call, which must
  // therefore come first.
  ToPictureFormatterCv::SetTimeFieldsFromRecord(leapDay);
  std::int32_t status = 0;
  const WideString picture = W("dd.mm.YYYY hh:nn:ss.QQ T");
  EXPECT_EQ(Ascii(ToPictureFormatterCv::FormatTimePicture(picture.CStr(), &status)), "29.02.2004 13:05:09.25 Februar");
  EXPECT_EQ(status, 1);
  // The length counts characters of the picture, not of the text: 24 here, while the text has 30.
  EXPECT_EQ(ToPictureFormatterCv::GetTimeReferenceLength(), 24);
  const WideString bad = W("dd x");
  // Unlike FormatPicture, this entry point keeps what it wrote before the error. It stops at the
  // 'x', after three characters of the picture.
  EXPECT_EQ(Ascii(ToPictureFormatterCv::FormatTimePicture(bad.CStr(), &status)), "29 ");
  EXPECT_EQ(status, -5);
  EXPECT_EQ(ToPictureFormatterCv::GetTimeReferenceLength(), 3);
}

TEST_F(PictureFormatter, YearsBeyondThirtyTwoBitsBreakDown) {
  // 2^62 seconds lies in the year 146,138,512,313 (the 400-year cycles repeat).
  const double seconds = 4611686018427387904.0;
  std::int32_t status = 0;
  const WideString picture = W("#");
  ToPictureFormatterCv::FormatPicture(&seconds, picture.CStr(), &status);
  EXPECT_EQ(status, 0);
  // Four letters keep the last four digits of the year, so 146,138,512,313 shows as 2313.
  const WideString year = W("YYYY/mm/dd");
  EXPECT_EQ(Ascii(ToPictureFormatterCv::FormatPicture(&seconds, year.CStr(), &status)), "2313/06/20");
}

TEST_F(PictureFormatter, MaximumLengthCutsEveryKind) {
  const std::int32_t three = 3;
  EXPECT_EQ(ToPictureFormatterCv::SetFormatMaxLength(&three), 1);
  EXPECT_EQ(ToPictureFormatterCv::GetFormatMaxLength(), 3);
  // The limit applies to the finished text and to the stars: "DDD" is allowed with 123 but not
  // with 1234, and the stars for "DDDDD" are cut to three.
  const Case cases[] = {
      {"DDD", 1234, "***", -18},
      {"DDD", 123, "123", 0},
      {"DDDDD", 1, "***", -18},
      {"T", k1904, "*", -18},  // stars of the picture's length
      {"X.X", 1, "*.*", -16},
      {"XXXX", 1, "***", -16},
  };
  Check(cases, sizeof cases / sizeof cases[0]);
  // Any negative length lifts the limit; -7 reads back as -1.
  const std::int32_t none = -7;
  ToPictureFormatterCv::SetFormatMaxLength(&none);
  EXPECT_EQ(ToPictureFormatterCv::GetFormatMaxLength(), -1);
  EXPECT_EQ(ToPictureFormatterCv::SetFormatMaxLength(nullptr), 0);
}

TEST_F(PictureFormatter, DecimalPointFollowsTheUserLocale) {
  platform::PinUserDecimalPoint(',');
  // Pictures are still written with '.', and the comma appears only in the output, including the
  // stars of a refused picture.
  const Case cases[] = {
      {"DD.DD", 0.5, " 0,50", 0},
      {"X.X", 1, "*,*", -16},
      {"|D.DDD", 1.5, "1,5", 0},
      {"md.dddddddddesdd", 1234.5, " 1,234500000e+03", 0},
      {"dd.mm.YYYY", k1904, "01.01.1904", 0},  // time separators are copied
  };
  Check(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(PictureFormatter, FrontEndsAndTables) {
  const WideString picture = W("ZZZ");
  EXPECT_EQ(Ascii(ToPictureFormatterCv::FormatValue(std::int8_t(-7), picture)), "-07");
  EXPECT_EQ(Ascii(ToPictureFormatterCv::FormatValue(std::int16_t(300), picture)), "300");
  std::int32_t status = 1;
  // Halves round away from zero here too, so 2.5 gives "003". The status is preset to 1 to show
  // that it is written.
  EXPECT_EQ(Ascii(ToPictureFormatterCv::FormatValue(2.5f, picture.CStr(), &status)), "003");
  EXPECT_EQ(status, 0);
  const double x = 42;
  EXPECT_EQ(Ascii(ToPictureFormatterCv::FormatNumber(&x, picture)), "042");

  // The integer part decides: "Dd" begins with an upper-case letter, and the lower-case letters of
  // "M.dd" are all in the fraction.
  EXPECT_EQ(ToPictureFormatterCv::UsesLowercaseDigits(W("Mdd.DD").CStr()), 1);
  EXPECT_EQ(ToPictureFormatterCv::UsesLowercaseDigits(W("Dd").CStr()), 0);
  EXPECT_EQ(ToPictureFormatterCv::UsesLowercaseDigits(W("M.dd").CStr()), 0);

  WideString name = W("x");
  // Weekdays and months count from 0 here, so 2 is March, while the month in TimeFields counts
  // from 1. An index out of range clears the name left by the call before.
  EXPECT_EQ(ToPictureFormatterCv::GetWeekdayName(0, name), 0);
  EXPECT_EQ(Ascii(name), "Sonntag");
  EXPECT_EQ(ToPictureFormatterCv::GetWeekdayName(7, name), -3);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(ToPictureFormatterCv::GetMonthName(2, name), 0);
  EXPECT_EQ(Ascii(name), "Maerz");
  EXPECT_EQ(ToPictureFormatterCv::GetMonthName(-1, name), -4);
  EXPECT_TRUE(name.IsEmpty());
}

}  // namespace
