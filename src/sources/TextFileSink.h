// Narrow text for the writers' output files, gathered in a buffer of its own and handed to the file
// in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "kx/pvl/Strings.h"
#include "values/StatusCodes.h"

class TextFileSink {
 public:
  // The file stays the caller's.
  explicit TextFileSink(std::FILE* file) : file_(file) { buffer_.reserve(kBlock * 2); }
  ~TextFileSink() { Flush(); }
  TextFileSink(const TextFileSink&) = delete;
  TextFileSink& operator=(const TextFileSink&) = delete;

  void Put(char c) {
    buffer_ += c;
    if (buffer_.size() >= kBlock) Flush();
  }
  void Put(const char* text, std::size_t length) {
    buffer_.append(text, length);
    if (buffer_.size() >= kBlock) Flush();
  }
  void Put(const char* text);
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  // The text in the system ANSI code page.
  void PutAnsi(const WideString& text);
  void PutInteger(std::int64_t value);
  void PutUnsigned(std::uint64_t value);

  // Writes what is gathered; false when the file reported an error at any time.
  bool Flush();

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  std::FILE* file_;
  std::string buffer_;
  bool failed_ = false;
};

// Runs a writing and answers its code: 81 when memory runs out, a thrown status code as it is, 65 when
// a text cannot be converted or anything else stops it.
template <typename F>
std::int32_t WriterGuarded(F&& write) {
  try {
    return write();
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  } catch (cErrCodeCv code) {
    return code;
  } catch (const std::exception&) {
    return cErrFailed;
  }
}
