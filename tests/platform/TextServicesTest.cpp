/*
 * Checks the Windows text calls for code page conversion and string comparison, which the Linux
 * build supplies itself. The first two tests hold on both platforms: they convert in each
 * direction, provoke short buffers and compare words in both orders. The last test is compiled
 * only off Windows and pins down where that build refuses, substitutes or folds characters.
 * Failures are reported through the thread's last error, so the tests clear it before a call whose
 * error they check.
 */
#include "platform/TextServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each number becomes one UTF-16 unit, so a character above U+FFFF must be given as its two
// surrogates.
std::vector<WCHAR> Wide(std::initializer_list<unsigned> units) {
  std::vector<WCHAR> w;
  for (unsigned u : units) w.push_back(static_cast<WCHAR>(u));
  return w;
}

TEST(TextServices, MeasuresConvertsAndReportsShortBuffers) {
  // Each text must survive the trip in both directions, so the cases use only characters that
  // their page can represent. The CP_ACP case expects byte 0x80 to be the euro sign, so it needs
  // 1252 as the system's page.
  struct Case {
    UINT page;
    std::string bytes;
    std::vector<WCHAR> units;
  } cases[] = {
      {CP_ACP, "caf\xE9\x80", Wide({'c', 'a', 'f', 0xE9, 0x20AC})},
      {1252, "\x9Cz", Wide({0x0153, 'z'})},
      {20127, "plain", Wide({'p', 'l', 'a', 'i', 'n'})},
      {932, "\x82\xA0\x82\xA2x", Wide({0x3042, 0x3044, 'x'})},
  };
  for (const Case& c : cases) {
    int nb = static_cast<int>(c.bytes.size());
    int nu = static_cast<int>(c.units.size());
    // A null buffer of size 0 asks only for the number of units needed.
    EXPECT_EQ(MultiByteToWideChar(c.page, 0, c.bytes.data(), nb, nullptr, 0), nu) << c.page;
    std::vector<WCHAR> units(nu);
    EXPECT_EQ(MultiByteToWideChar(c.page, 0, c.bytes.data(), nb, units.data(), nu), nu) << c.page;
    EXPECT_EQ(units, c.units) << c.page;

    EXPECT_EQ(WideCharToMultiByte(c.page, 0, c.units.data(), nu, nullptr, 0, nullptr, nullptr), nb) << c.page;
    std::string bytes(nb, '\0');
    EXPECT_EQ(WideCharToMultiByte(c.page, 0, c.units.data(), nu, &bytes[0], nb, nullptr, nullptr), nb)
        << c.page;
    EXPECT_EQ(bytes, c.bytes) << c.page;

    // Clearing the error first keeps a value left by an earlier call from passing the check.
    SetLastError(0);
    // One unit too few gives 0 rather than the number of units that did fit.
    EXPECT_EQ(MultiByteToWideChar(c.page, 0, c.bytes.data(), nb, units.data(), nu - 1), 0) << c.page;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << c.page;
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(c.page, 0, c.units.data(), nu, &bytes[0], nb - 1, nullptr, nullptr), 0)
        << c.page;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << c.page;
  }
}

TEST(TextServices, CompareIgnoringCase) {
  std::vector<WCHAR> abc = Wide({'a', 'b', 'c'}), ABC = Wide({'A', 'B', 'C'}), ABD = Wide({'A', 'B', 'D'});
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, abc.data(), 3, ABC.data(), 3), CSTR_EQUAL);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, abc.data(), 3, ABD.data(), 3),
            CSTR_LESS_THAN);
  // The common part "AB" is equal, so the longer text is the greater.
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, ABD.data(), 3, abc.data(), 2),
            CSTR_GREATER_THAN);
  EXPECT_NE(CompareStringW(LOCALE_USER_DEFAULT, 0, abc.data(), 3, ABC.data(), 3), CSTR_EQUAL);
  // A length of -1 means that the text runs to its zero byte.
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "Name", -1, "nAMe", -1), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "a1", 2, "aB", 2), CSTR_LESS_THAN);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abc", 3, "abc", 3), CSTR_EQUAL);

  // Antisymmetric over letters and digits, where both builds agree.
  const char* words[] = {"", "a", "B", "ab", "AB", "abc", "b1", "B2", "z", "0", "9a"};
  for (const char* x : words) {
    for (const char* y : words) {
      // The results are 1 for less, 2 for equal and 3 for greater, so a pair and its mirror image
      // add up to 4: 1 + 3 or 2 + 2.
      int xy = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, x, -1, y, -1);
      int yx = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, y, -1, x, -1);
      EXPECT_EQ(xy, 4 - yx) << x << " / " << y;
    }
  }
}

#if !defined(_WIN32)
// The conversions and comparison of the Linux build.
TEST(TextServices, LinuxConverters) {
  WCHAR out[8];
  SetLastError(0);
  // Code page 437 is not one that this build converts, and it is refused before the text matters,
  // as plain "a" shows.
  EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, out, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Bytes the code page does not define, and a lead byte without its trail byte.
  struct Case {
    UINT page;
    std::string bytes;
  } undefined[] = {
      {20127, "a\x80"}, {932, "x\x82"},
      // The five bytes Windows-1252 leaves undefined (Windows itself passes them through).
      {1252, "\x81"}, {1252, "\x8D"}, {1252, "\x8F"}, {1252, "\x90"}, {1252, "\x9D"},
      // Code page 932 single bytes that Windows decodes and glibc does not.
      {932, "\x80"}, {932, "\xA0"}, {932, "\xFD"}, {932, "\xFE"}, {932, "\xFF"},
  };
  // Even the measuring call refuses such text, and a valid beginning such as the "a" before 0x80
  // earns no partial count.
  for (const Case& c : undefined) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.page, 0, c.bytes.data(), static_cast<int>(c.bytes.size()), nullptr, 0),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION)) << c.page;
  }
  // Comparison keeps the undefined Windows-1252 bytes by their value instead of refusing them.
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "a\x81", 2, "A\x81", 2), CSTR_EQUAL);
  // Neither byte has a character in Windows-1252, so 0x81 sorts before 0x8D by number.
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "\x81", 1, "\x8D", 1), CSTR_LESS_THAN);

  // Units the code page cannot represent become the default character, one per unit.
  std::vector<WCHAR> units = Wide({'a', 0x4E00, 0xD83D, 0xDE00, 'b'});
  char bytes[8] = {};
  BOOL usedDefault = FALSE;
  EXPECT_EQ(WideCharToMultiByte(1252, 0, units.data(), 5, bytes, 8, nullptr, &usedDefault), 5);
  EXPECT_EQ(std::string(bytes, 5), "a???b");
  EXPECT_TRUE(usedDefault);
  // The caller's default character replaces the question mark.
  EXPECT_EQ(WideCharToMultiByte(20127, 0, units.data(), 5, bytes, 8, "*", &usedDefault), 5);
  EXPECT_EQ(std::string(bytes, 5), "a***b");
  // Counted as 1 for 'a', 2 for U+4E00, 1 for each surrogate and 1 for 'b'.
  EXPECT_EQ(WideCharToMultiByte(932, 0, units.data(), 5, nullptr, 0, nullptr, nullptr),
            6);  // U+4E00 is 2 bytes
  EXPECT_EQ(WideCharToMultiByte(932, 0, units.data() + 2, 1, bytes, 8, nullptr, &usedDefault), 1);
  EXPECT_EQ(bytes[0], '?');

  // Simple case folding beyond ASCII: the three sigmas are one letter.
  std::vector<WCHAR> sigmas = Wide({0x03A3, 0x03C3, 0x03C2}), lower = Wide({0x03C3, 0x03C3, 0x03C3});
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, sigmas.data(), 3, lower.data(), 3),
            CSTR_EQUAL);
  // U+0178 folds to U+00FF, so a letter's two cases need not lie in the same block.
  std::vector<WCHAR> latin = Wide({0xC9, 0x100, 0x178}), latinLower = Wide({0xE9, 0x101, 0xFF});
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, latin.data(), 3, latinLower.data(), 3),
            CSTR_EQUAL);
  // Windows-1252 letters fold too, in the narrow form.
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "\x8A\xC9", 2, "\x9A\xE9", 2), CSTR_EQUAL);
  // Counted texts compare their zero units.
  std::vector<WCHAR> z1 = Wide({'a', 0, 'b'}), z2 = Wide({'a', 0, 'c'});
  // With explicit lengths a zero unit does not end the text, so the 'b' and 'c' after it decide.
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, z1.data(), 3, z2.data(), 3), CSTR_LESS_THAN);
  // The flag value 4 is not accepted here; 0 reports the failure and is none of the three
  // comparison results.
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 4, z1.data(), 3, z2.data(), 3), 0);
}
#endif

}  // namespace
