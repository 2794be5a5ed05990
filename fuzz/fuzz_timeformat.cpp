// A date/time format text and a text to read under it, both from outside:
// SetFormat, then Parse and Format.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kx/pvl/Strings.h"
#include "util/ITimeFormat.h"

namespace {

// Bytes as units; the top bytes give units above 0xFF whose low byte is a digit.
WideString Units(const std::uint8_t* data, std::size_t size) {
  WideString s;
  for (std::size_t i = 0; i < size; ++i) {
    unsigned short unit = data[i];
    if (unit >= 0xF8) unit = static_cast<unsigned short>(((unit - 0xF7) << 8) | ('0' + unit % 10));
    s += unit;
  }
  return s;
}

}  // namespace

// Layout: a flag byte (bit 0: the format is canonical), the format's length,
// the format, the text; the last bytes, where there are enough, also give
// a time to format.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool canonical = (data[0] & 1) != 0;
  const std::size_t formatLength = data[1] < size - 2 ? data[1] : size - 2;
  WideString format = Units(data + 2, formatLength);
  WideString text = Units(data + 2 + formatLength, size - 2 - formatLength);

  kx::util::conv::ITimeFormat* f = kx::util::conv::CreateCanonicalTimeFormat(WideString());
  if (canonical) {
    f->SetCanonicalFormat(format);
  } else {
    static const unsigned short kLetters[] = {'y', 'm', 'd', 'h', 'n', 's', 'f', 0};
    f->SetFormat(format, WideString(kLetters));
  }
  TimeFields read = f->Parse(text);
  (void)f->Format(read);
  if (size >= sizeof(TimeFields)) {
    TimeFields given;
    std::memcpy(&given, data + size - sizeof given, sizeof given);
    (void)f->Format(given);
  }
  const std::uint32_t length = text.Length();
  (void)f->ParseText(text.CStr(), &length);
  f->Release();
  return 0;
}
