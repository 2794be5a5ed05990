/*
 * Builds the message text of a status object that pairs it with an outcome code. The numeric
 * stream operators go through AppendFormatted, which formats into a stack buffer, while the text
 * operators append directly. None of them changes the code, and each returns the object so that
 * calls chain. SetWithLocation starts a new message, and further pieces can be streamed behind its
 * prefix.
 */
#include "values/ToIntMsgCv.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Corvane {

ToIntMsgCv& ToIntMsgCv::operator=(const ToIntMsgCv& other) {
  if (this != &other) {
    code_ = other.code_;
    text_ = other.text_;
  }
  return *this;
}

ToIntMsgCv& ToIntMsgCv::AppendFormatted(const char* format, ...) {
  // A 64-bit integer takes at most 20 characters and the location prefix at most 35, so each use
  // here fits; longer output would be cut off.
  char buffer[64];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) text_.Append(buffer);
  return *this;
}

ToIntMsgCv& ToIntMsgCv::operator<<(const std::int8_t& value) { return AppendFormatted("%d", int(value)); }
ToIntMsgCv& ToIntMsgCv::operator<<(const std::int16_t& value) { return AppendFormatted("%d", int(value)); }
ToIntMsgCv& ToIntMsgCv::operator<<(const std::int32_t& value) { return AppendFormatted("%d", int(value)); }
// long is 32 bits on the Windows module; the wider form keeps other builds exact.
ToIntMsgCv& ToIntMsgCv::operator<<(const long& value) { return AppendFormatted("%ld", value); }
ToIntMsgCv& ToIntMsgCv::operator<<(const std::uint8_t& value) {
  return AppendFormatted("%u", unsigned(value));
}
ToIntMsgCv& ToIntMsgCv::operator<<(const std::uint16_t& value) {
  return AppendFormatted("%u", unsigned(value));
}
ToIntMsgCv& ToIntMsgCv::operator<<(const std::uint32_t& value) {
  return AppendFormatted("%u", unsigned(value));
}
ToIntMsgCv& ToIntMsgCv::operator<<(const unsigned long& value) { return AppendFormatted("%lu", value); }
ToIntMsgCv& ToIntMsgCv::operator<<(const float& value) { return AppendFormatted("%g", double(value)); }
ToIntMsgCv& ToIntMsgCv::operator<<(const double& value) { return AppendFormatted("%g", value); }
ToIntMsgCv& ToIntMsgCv::operator<<(const long long& value) { return AppendFormatted("%lld", value); }
ToIntMsgCv& ToIntMsgCv::operator<<(const unsigned long long& value) { return AppendFormatted("%llu", value); }
ToIntMsgCv& ToIntMsgCv::operator<<(const WideString& value) {
  text_.Append(value);
  return *this;
}
ToIntMsgCv& ToIntMsgCv::operator<<(const unsigned short* text) {
  // Null adds nothing, so an optional text can be streamed without a check.
  if (text != nullptr) text_.Append(text);
  return *this;
}
ToIntMsgCv& ToIntMsgCv::operator<<(const char* text) {
  if (text != nullptr) text_.Append(text);
  return *this;
}

void ToIntMsgCv::SetWithLocation(const char* file, int line, const cErrCodeCv& code) {
  Clear();
  code_ = code;
  if (file != nullptr) {
    const char* base = file;
    for (const char* p = file; *p != '\0'; ++p) {
      if (*p == '/' || *p == '\\') base = p + 1;
    }
    // Searching from `base` ignores dots in directory names: "a.b/Model.cpp" gives "Model", and
    // "a.b/Model" is kept whole.
    const char* dot = std::strrchr(base, '.');
    std::size_t n = dot != nullptr ? static_cast<std::size_t>(dot - base) : std::strlen(base);
    if (n > 0) text_.Append(base, static_cast<std::uint32_t>(n));
  }
  AppendFormatted("(%d): ERROR(%d): ", line, int(code));
}

}  // namespace Corvane
