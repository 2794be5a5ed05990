#include "platform/NumberServices.h"

#include <charconv>
#include <cinttypes>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace platform {

namespace {

WCHAR g_pinnedPoint = 0;

// "%" spec modifier conversion, or false when those flags, width and precision are too long to be
// ones that the callers checked.
bool BuildFormat(char (&format)[48], const char* spec, const char* modifier, char conversion) {
  std::size_t ns = std::strlen(spec), nm = std::strlen(modifier);
  if (ns + nm + 3 > sizeof format) return false;
  format[0] = '%';
  std::memcpy(format + 1, spec, ns);
  std::memcpy(format + 1 + ns, modifier, nm);
  format[1 + ns + nm] = conversion;
  format[2 + ns + nm] = 0;
  return true;
}

// The length modifier of PRId64 without its conversion letter: "ll" or "I64",
// whichever the printf in use reads.
struct Int64Modifier {
  char text[8];
  Int64Modifier() {
    const char* full = PRId64;
    std::size_t n = std::strlen(full) - 1;
    std::memcpy(text, full, n);
    text[n] = 0;
  }
};

}  // namespace

WCHAR GetUserDecimalPoint() {
  if (g_pinnedPoint != 0) return g_pinnedPoint;
#if defined(_WIN32)
  WCHAR text[8] = {0};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 8) > 0 && text[0] != 0) return text[0];
  return '.';
#else
  // The user's locale is the one the environment names. Switching the process
  // locale costs far more than a number's formatting, so the point is kept for
  // the name it was looked up under and looked up again when the name changes.
  static char cachedName[256];
  static WCHAR cachedPoint = 0;
  const char* name = std::getenv("LC_ALL");
  if (name == nullptr || *name == 0) name = std::getenv("LC_NUMERIC");
  if (name == nullptr || *name == 0) name = std::getenv("LANG");
  if (name == nullptr) name = "";
  if (cachedPoint != 0 && std::strcmp(name, cachedName) == 0) return cachedPoint;

  // The process locale is switched to the user's for the lookup and back.
  char saved[256];
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  if (current == nullptr || std::strlen(current) >= sizeof saved) return '.';
  std::strcpy(saved, current);
  WCHAR point = '.';
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* text = std::localeconv()->decimal_point;
    // A point beyond ASCII would need the locale's character set; none of the usual ones has one.
    if (text != nullptr && text[0] > 0) point = static_cast<WCHAR>(text[0]);
    std::setlocale(LC_NUMERIC, saved);
  }
  if (std::strlen(name) < sizeof cachedName) {
    std::strcpy(cachedName, name);
    cachedPoint = point;
  }
  return point;
#endif
}

void PinUserDecimalPoint(WCHAR point) { g_pinnedPoint = point; }

bool DecimalDigits(double x, std::int32_t count, char* digits, std::int32_t* point) {
  if (!std::isfinite(x)) return false;
  if (count < 1) count = 1;
  // "d.ddde+XX": the exact digits of the binary value, rounded in the last place.
  char* const last = digits + count + kDecimalDigitsSlack - 1;
  const std::to_chars_result r =
      std::to_chars(digits, last, std::fabs(x), std::chars_format::scientific, int(count - 1));
  if (r.ec != std::errc()) return false;
  *r.ptr = 0;
  const char* e = std::strchr(digits, 'e');
  if (e == nullptr) return false;
  std::int32_t exponent = std::int32_t(std::strtol(e + 1, nullptr, 10));
  if (count > 1) std::memmove(digits + 1, digits + 2, std::size_t(count - 1));
  digits[count] = 0;
  *point = x == 0.0 ? 0 : exponent + 1;
  return true;
}

int PrintInt32(char* out, std::size_t capacity, const char* spec, char conversion, std::int32_t value) {
  char format[48];
  if (!BuildFormat(format, spec, "", conversion)) return -1;
  return std::snprintf(out, capacity, format, value);
}

int PrintInt64(char* out, std::size_t capacity, const char* spec, char conversion, std::int64_t value) {
  static const Int64Modifier modifier;
  char format[48];
  if (!BuildFormat(format, spec, modifier.text, conversion)) return -1;
  return std::snprintf(out, capacity, format, value);
}

int PrintDouble(char* out, std::size_t capacity, const char* spec, char conversion, double value) {
  char format[48];
  if (!BuildFormat(format, spec, "", conversion)) return -1;
  return std::snprintf(out, capacity, format, value);
}

}  // namespace platform
