// Narrow text of the three code pages to UTF-16 and back. The first byte
// chooses the code page.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kx/pvl/Exception.h"
#include "kx/pvl/osdep/CodePage.h"
#include "kx/pvl/osdep/OSException.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The first byte modulo 3 indexes this table, and the later test on page[0] singles out cp932 by
// its first letter, so a new entry affects both.
const char* const kPages[] = {"", "US-ASCII", "cp932"};

void Narrow(const unsigned short* b, const unsigned short* e, const char* page) {
  // The length call and the write must agree on n. The spare element keeps data() usable when n is
  // 0, and end leaves it out of the range offered.
  std::uint32_t n = kx::pvl::osdep::WideToAnsiLength(b, e, page);
  std::vector<char> bytes(n + 1);
  char* end = bytes.data() + n;
  Check(kx::pvl::osdep::WideToAnsi(b, e, page, bytes.data(), end) == n);
  Check(end == bytes.data() + n);
  std::unique_ptr<char[]> copy(kx::pvl::osdep::WideToAnsiNew(b, e, page));
  // An empty result skips memcmp, but its allocated copy must still hold a zero at index n.
  Check((n == 0 || std::memcmp(copy.get(), bytes.data(), n) == 0) && copy[n] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* page = kPages[data[0] % 3];
  const char* b = reinterpret_cast<const char*>(data + 1);
  const char* e = reinterpret_cast<const char*>(data + size);

  try {
    std::uint32_t n = kx::pvl::osdep::AnsiToWideLength(b, e, page);
    std::vector<unsigned short> units(n + 1);
    unsigned short* end = units.data() + n;
    Check(kx::pvl::osdep::AnsiToWide(b, e, page, units.data(), end) == n);
    Check(end == units.data() + n);
    std::unique_ptr<unsigned short[]> copy(kx::pvl::osdep::AnsiToWideNew(b, e, page));
    Check((n == 0 || std::memcmp(copy.get(), units.data(), n * sizeof(unsigned short)) == 0) && copy[n] == 0);
    Narrow(units.data(), units.data() + n, page);
  } catch (const kx::pvl::osdep::WinError&) {
    // Bytes the code page does not define.
  }

  // The same bytes as arbitrary UTF-16, unpaired surrogates included.
  std::vector<unsigned short> units((size - 1) / 2);
  // Two bytes make a unit, low byte first: 0x41 0x30 gives 0x3041. An odd last byte is dropped.
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<unsigned short>(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
  // This call stands outside the try, so a WinError raised for these units would end the run.
  Narrow(units.data(), units.data() + units.size(), page);

  if (page[0] != 'c') {
    // Each byte must become one unit and return unchanged, bytes above 0x7F included. wend enters
    // the second call as the first left it.
    std::vector<unsigned short> wide(size);
    unsigned short* wend = wide.data() + wide.size();
    Check(kx::pvl::osdep::AsciiToWide(b, e, page, wide.data(), wend) == size - 1);
    std::vector<char> narrow(size);
    char* nend = narrow.data() + narrow.size();
    Check(kx::pvl::osdep::WideToAscii(wide.data(), wend, page, narrow.data(), nend) == size - 1);
    Check(std::memcmp(narrow.data(), b, size - 1) == 0);
  }
  return 0;
}
