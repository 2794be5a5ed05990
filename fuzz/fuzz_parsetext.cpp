// Time texts from outside (STEP files, plug-in values): any bytes must parse
// into some time, and the time must print and parse back to itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "values/ToTimeCv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);  // zero-terminated copy
  Corvane::ToTimeCv t;
  t.ParseText(text.c_str());
  std::int16_t y, mo, d, h, mi, s, ms, us, ns;
  t.GetParts(y, mo, d, h, mi, s, ms, us, ns);
  char printed[24];
  t.ToText(23, printed);
  // Parts carried far out of range (a signed hour, say) are cut to 16 bits
  // and need not come back; every time of the years 0 to 9999 must.
  std::int32_t year;
  std::uint32_t month, day, hour, minute, second;
  Corvane::ToTimeCv::BreakDownSeconds(t.WholePart() + Corvane::ToTimeCv::kSeconds1904, year, month, day, hour,
                                      minute, second);
  if (year >= 0 && year <= 9999) {
    Corvane::ToTimeCv again(printed);
    std::int16_t y2, mo2, d2, h2, mi2, s2, ms2, us2, ns2;
    again.GetParts(y2, mo2, d2, h2, mi2, s2, ms2, us2, ns2);
    if (y2 != y || mo2 != mo || d2 != d || h2 != h || mi2 != mi || s2 != s || ms2 != ms || us2 != us ||
        ns2 != ns) {
      __builtin_trap();
    }
  }
  return 0;
}
