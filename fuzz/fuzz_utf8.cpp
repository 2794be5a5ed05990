// UTF-8 from outside (serialized strings, plug-in text) to UTF-16 and back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kx/pvl/Exception.h"
#include "kx/pvl/Utf8.h"

namespace {

// Takes each input twice, as UTF-8 bytes converted to units and back, and as raw units converted
// to bytes and back. The measuring, buffer-filling, allocating and stepwise functions must agree
// with one another, and a round trip must restore its start. Check traps on a disagreement, which
// ends the process.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void BytesToUnitsAndBack(const char* b, const char* e) {
  std::uint32_t n;
  try {
    n = kx::pvl::Utf8ToWideLength(b, e);
  } catch (const kx::pvl::exception::InvalidSequence&) {
    // The allocating form must refuse whatever the measuring form refused; after that there are no
    // units to compare.
    bool refused = false;
    try {
      std::unique_ptr<unsigned short[]> w(kx::pvl::Utf8ToWideNew(b, static_cast<std::uint32_t>(e - b)));
    } catch (const kx::pvl::exception::InvalidSequence&) {
      refused = true;
    }
    Check(refused);
    return;
  }
  // The extra element keeps data() usable when n is 0.
  std::vector<unsigned short> units(n + 1);
  Check(kx::pvl::Utf8ToWide(b, e, units.data(), units.data() + n) == n);

  // Only the shortest forms are read, so the text encodes back to the same bytes.
  const unsigned short* ub = units.data();
  const unsigned short* ue = ub + n;
  std::uint32_t size = kx::pvl::WideToUtf8Length(ub, ue);
  Check(size == static_cast<std::uint32_t>(e - b));
  std::vector<char> bytes(size + 1);
  Check(kx::pvl::WideToUtf8(ub, ue, bytes.data(), bytes.data() + size) == size);
  Check(size == 0 || std::memcmp(bytes.data(), b, size) == 0);

  std::unique_ptr<unsigned short[]> w(kx::pvl::Utf8ToWideNew(b, static_cast<std::uint32_t>(e - b)));
  Check((n == 0 || std::memcmp(w.get(), ub, n * sizeof(unsigned short)) == 0) && w[n] == 0);

  // A short buffer: the cursor stops on a sequence boundary.
  if (n > 1) {
    const char* cursor = b;
    std::uint32_t half = n / 2;
    // With 5 units, half is 2: exactly 2 must be written, and measuring up to the cursor must give
    // 2 again, which fails if it stopped inside a sequence.
    Check(kx::pvl::Utf8ToWide(&cursor, e, units.data(), units.data() + half) == half);
    Check(kx::pvl::Utf8ToWideLength(b, cursor) == half);
  }

  unsigned short unit;
  const char* p = b;
  std::uint32_t count = 0;
  // Each step must give one unit and move on to the next sequence, so e is reached after n steps.
  while (p != e) {
    p = kx::pvl::Utf8DecodeNext(p, e, unit);
    Check(unit == ub[count++]);
  }
  Check(count == n);
}

void UnitsToBytesAndBack(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned short> units(size / 2);
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<unsigned short>(data[2 * i] | (data[2 * i + 1] << 8));
  const unsigned short* ub = units.data();
  const unsigned short* ue = ub + units.size();

  // The units are arbitrary, so lone surrogates occur too and must survive the trip.
  std::unique_ptr<char[]> bytes(kx::pvl::WideToUtf8New(ub, ue));
  std::uint32_t n = kx::pvl::WideToUtf8Length(ub, ue);
  std::uint32_t limit = size > 0 ? data[0] : 0;
  Check(kx::pvl::WideToUtf8Length(ub, ue, limit) <= limit);

  std::vector<unsigned short> back(units.size() + 1);
  std::uint32_t m = kx::pvl::Utf8ToWide(bytes.get(), bytes.get() + n, back.data(), back.data() + back.size());
  Check(m == units.size());
  Check(m == 0 || std::memcmp(back.data(), ub, m * sizeof(unsigned short)) == 0);

  // A short buffer ends on a whole unit.
  if (n > 1) {
    const unsigned short* cursor = ub;
    std::vector<char> part(n / 2);
    // A unit can need several bytes, so part may not fill up; the result is held against the units
    // consumed, not against n / 2.
    std::uint32_t written = kx::pvl::WideToUtf8(&cursor, ue, part.data(), part.data() + part.size());
    Check(written == kx::pvl::WideToUtf8Length(ub, cursor));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* b = reinterpret_cast<const char*>(data);
  BytesToUnitsAndBack(b, b + size);
  UnitsToBytesAndBack(data, size);
  return 0;
}
