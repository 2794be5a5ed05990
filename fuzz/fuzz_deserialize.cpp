// Serialized strings from outside, in each of the four encodings. The first
// byte chooses the encoding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kx/pvl/Exception.h"
#include "kx/pvl/Strings.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A record that reads whole writes back to the bytes it was read from.
template <typename S>
void RoundTrip(const std::uint8_t* b, const std::uint8_t* e) {
  S s;
  const std::uint8_t* cursor = b;
  try {
    s.Deserialize(cursor, e);
  } catch (const kx::pvl::exception::Exception&) {
    Check(cursor == b);
    return;
  }
  Check(cursor > b && cursor <= e);
  std::size_t consumed = static_cast<std::size_t>(cursor - b);
  Check(s.SerializedSize() == consumed);
  std::vector<std::uint8_t> out(consumed);
  std::uint8_t* w = out.data();
  s.Serialize(w, out.data() + out.size());
  Check(w == out.data() + out.size());
  Check(std::memcmp(out.data(), b, consumed) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t* b = data + 1;
  const std::uint8_t* e = data + size;
  switch (data[0] % 4) {
    case 0:
      RoundTrip<WideString>(b, e);
      break;
    case 1:
      RoundTrip<LocalString>(b, e);
      break;
    case 2:
      RoundTrip<AsciiString>(b, e);
      break;
    default:
      RoundTrip<Utf8String>(b, e);
      break;
  }
  return 0;
}
