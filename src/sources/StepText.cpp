#include "sources/StepText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

std::int32_t StepRealText(double value, std::int32_t digits, std::string& text) {
  text.clear();
  if (!std::isfinite(value)) return 0;
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%#*.*G", static_cast<int>(digits + 1), static_cast<int>(digits), value);
  for (char* p = buffer; *p != 0; ++p) {
    // A decimal comma of the user's locale.
    if (*p == ',') *p = '.';
  }
  const char* begin = buffer;
  while (*begin == ' ') ++begin;
  const char* exponent = std::strchr(begin, 'E');
  const char* mantissaEnd = exponent != nullptr ? exponent : begin + std::strlen(begin);
  // Trailing zeros go, never the first two characters.
  while (mantissaEnd - begin > 2 && (mantissaEnd[-1] == '0' || static_cast<unsigned char>(mantissaEnd[-1]) < ' ')) {
    --mantissaEnd;
  }
  text.assign(begin, mantissaEnd);
  if (exponent != nullptr) {
    text += 'E';
    const char* p = exponent + 1;
    if (*p == '-') text += *p++;
    if (*p == '+') ++p;
    // Runtimes write two or three exponent digits; the text keeps the significant ones.
    while (p[0] == '0' && p[1] >= '0' && p[1] <= '9') ++p;
    text += p;
  }
  return static_cast<std::int32_t>(text.size());
}

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

unsigned LowByte(unsigned short unit) { return unit & 0xFFu; }

}  // namespace

void AppendStepString(std::string& out, const WideString& text) {
  const unsigned short* p = text.CStr();
  const std::uint32_t n = text.Length();
  for (std::uint32_t i = 0; i < n; ++i) {
    const unsigned c = LowByte(p[i]);
    // The reader turns "/X/hh" into one byte: a slash that begins "X/" must not be read as one.
    const bool escapeStart = c == '/' && i + 2 < n && LowByte(p[i + 1]) == 'X' && LowByte(p[i + 2]) == '/';
    if (c >= 0x20 && c <= 0x7E && !escapeStart) {
      out += static_cast<char>(c);
      if (c == '\'') out += '\'';
      continue;
    }
    out += "/X/";
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0xF];
  }
}

std::string StepTimeText(const Corvane::ToTimeCv& time) {
  char buffer[24];
  time.ToText(23, buffer);
  std::size_t length = 23;
  for (int group = 0; group < 3 && std::memcmp(buffer + length - 3, "000", 3) == 0; ++group) length -= 3;
  return std::string(buffer, length);
}
