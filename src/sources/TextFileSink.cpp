/*
 * Gathers narrow text and decimal integers in one buffer and passes it to the file in blocks; a
 * short write sets a flag that is never cleared, so later flushes answer false too.
 */
#include "sources/TextFileSink.h"

#include <charconv>
#include <cstring>

void TextFileSink::Put(const char* text) { Put(text, std::strlen(text)); }

void TextFileSink::PutAnsi(const WideString& text) {
  const LocalString narrow(text);
  Put(narrow.CStr(), narrow.Length());
}

void TextFileSink::PutInteger(std::int64_t value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  Put(digits, static_cast<std::size_t>(end.ptr - digits));
}

void TextFileSink::PutUnsigned(std::uint64_t value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  Put(digits, static_cast<std::size_t>(end.ptr - digits));
}

bool TextFileSink::Flush() {
  if (!buffer_.empty()) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
    // Emptied after a short write as well, so nothing is written twice.
    buffer_.clear();
  }
  return !failed_;
}
