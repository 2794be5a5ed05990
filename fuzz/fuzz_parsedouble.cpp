// Decimal text against the runtime's strtod: texts over the characters of
// the number syntax must agree within one unit in the last place, and no
// text, of any bytes, is read past its end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "util/DecimalText.h"

namespace {

std::uint64_t Bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// Distance in representable doubles; +0 and -0 count as one place.
std::uint64_t UlpDistance(double a, double b) {
  auto ordered = [](double d) {
    std::uint64_t u = Bits(d);
    return (u >> 63) != 0 ? (std::uint64_t(1) << 63) - (u & ~(std::uint64_t(1) << 63))
                          : (std::uint64_t(1) << 63) + u;
  };
  std::uint64_t x = ordered(a), y = ordered(b);
  return x > y ? x - y : y - x;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || (c >= 10 && c <= 13); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The same number as strtod writes it: the exponent letter as "e", and a
// blank standing for the exponent's plus sign as "+".
void MapForStrtod(std::vector<char>& text) {
  std::size_t i = 0;
  while (IsBlank(text[i])) ++i;
  if (text[i] == '+' || text[i] == '-') ++i;
  bool point = false;
  for (; IsDigit(text[i]) || (text[i] == '.' && !point); ++i)
    if (text[i] == '.') point = true;
  char c = text[i];
  if (c == 'd' || c == 'D' || c == 'E') text[i] = 'e';
  if (text[i] == 'e' && text[i + 1] == ' ') text[i + 1] = '+';
}

void Fail() { std::abort(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Any bytes, in a buffer of exactly the text and its terminator.
  std::vector<char> raw(data, data + size);
  raw.push_back(0);
  (void)ParseDoubleNarrow(raw.data());

  // Characters of the syntax stay; any other byte becomes one of them.
  static const char kAlphabet[] = "0123456789012345678901234567890123456789..--++eEdD \t";
  std::vector<char> text(size + 1, 0);
  for (std::size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    text[i] =
        c != 0 && std::strchr(kAlphabet, c) != nullptr ? c : kAlphabet[data[i] % (sizeof kAlphabet - 1)];
  }
  std::vector<unsigned short> wide(text.begin(), text.end());

  double narrow = ParseDoubleNarrow(text.data());
  double parsed = ParseDouble(wide.data());
  const unsigned short* end = nullptr;
  double withEnd = ParseDoubleWithEnd(wide.data(), &end);
  if (Bits(narrow) != Bits(parsed) || Bits(withEnd) != Bits(parsed)) Fail();
  if (end < wide.data() || end > wide.data() + size) Fail();

  MapForStrtod(text);
  double expected = std::strtod(text.data(), nullptr);
  if (UlpDistance(parsed, expected) > 1) Fail();
  if (parsed == 0.0 && expected == 0.0 && std::signbit(parsed) != std::signbit(expected)) Fail();
  return 0;
}
