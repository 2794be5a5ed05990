// Parameter text from the host, read as tagged elements.
#include <cstddef>
#include <cstdint>

#include "kx/pvl/TagReader.h"

// Joins byte pairs, low byte first, into 16-bit text, dropping an odd last byte, then looks up the
// tag "d" and walks the elements. Results are discarded, so only crashes and sanitizer reports
// count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kx::pvl::StdWideString text;
  text.reserve(size / 2);
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<unsigned short>(data[i] | (data[i + 1] << 8)));

  kx::pvl::TagReader reader(text, false, true);
  kx::pvl::StdWideString name;
  name.push_back('d');
  (void)reader.GetValue(name);
  (void)reader.HasTag(name);
  (void)reader.GetAttributes(name);

  kx::pvl::TagReader walker(text, true, size % 2 == 0);
  // The limit of 64 bounds the time spent on one input.
  for (int i = 0; i < 64; ++i) {
    (void)walker.TagName();
    (void)walker.Content();
    (void)walker.Attributes();
    (void)walker.Rest();
    if (!walker.NextTag()) break;
  }
  kx::pvl::StdWideString content, attributeText;
  (void)walker.FindTag(walker.TagName(), content, attributeText);
  return 0;
}
