// Pictures come from outside (the model's format options): any picture with
// any value, NaN, infinities and a null picture included, must give a text
// and a status without a read or write past a buffer; a failure is the star
// text of the picture.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/NumberServices.h"
#include "store/ToPictureFormatterCv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  platform::PinUserDecimalPoint(data[9] & 1 ? ',' : '.');
  double value;
  std::memcpy(&value, data, sizeof value);
  // Bit 7: no maximum, else a maximum of 0 to 127 characters.
  const std::int32_t maxLength = data[8] & 0x80 ? -1 : data[8] & 0x7F;
  ToPictureFormatterCv::SetFormatMaxLength(&maxLength);

  std::vector<unsigned short> picture;
  const bool wide = (data[9] & 2) != 0;
  for (std::size_t i = 10; i < size; i += wide ? 2 : 1) {
    unsigned short unit = data[i];
    if (wide && i + 1 < size) unit = static_cast<unsigned short>(unit | data[i + 1] << 8);
    if (unit != 0) picture.push_back(unit);
  }
  const std::size_t length = picture.size();
  picture.push_back(0);

  std::int32_t status = 12345;
  const unsigned short* text = (data[9] & 4) != 0 ? nullptr : picture.data();
  const WideString out = ToPictureFormatterCv::FormatPicture(&value, text, &status);
  if (status == 12345) __builtin_trap();
  if (status < 0) {
    // Stars, one per picture character up to the maximum, the decimal point for '.'.
    const std::size_t expected = text == nullptr ? 0 : (maxLength >= 0 && length > std::size_t(maxLength) ? maxLength : length);
    if (out.Length() != expected) __builtin_trap();
    const unsigned short point = platform::GetUserDecimalPoint();
    for (std::uint32_t i = 0; i < out.Length(); ++i) {
      if (out[i] != (picture[i] == '.' ? point : '*')) __builtin_trap();
    }
  } else if (maxLength >= 0 && out.Length() > std::uint32_t(maxLength)) {
    __builtin_trap();
  }
  const std::int32_t none = -1;
  ToPictureFormatterCv::SetFormatMaxLength(&none);
  return 0;
}
