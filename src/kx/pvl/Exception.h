// The library's exception tree, rooted in std::exception. Each exception has
// a message, a status number of the library's own numbering and the source
// position of its throw.
#pragma once

#include <cstdint>
#include <exception>

#include "kx/pvl/Strings.h"

namespace kx {
namespace pvl {
namespace exception {

class Exception : public std::exception {
 public:
  Exception() noexcept : line_(0), file_(nullptr) {}
  Exception(const Exception& other) = default;
  Exception& operator=(const Exception& other) = default;

  const char* what() const noexcept override;
  virtual std::int32_t StatusCode() const noexcept;

  void SetLine(std::int32_t line) noexcept { line_ = line; }
  void SetFile(const char* file) noexcept { file_ = file; }
  std::int32_t Line() const noexcept { return line_; }
  const char* File() const noexcept { return file_; }

 private:
  std::int32_t line_;
  const char* file_;
};

// The status of the range, bound and size errors.
constexpr std::int32_t kStatusOutOfRange = static_cast<std::int32_t>(0x8ABC7007u);

class OutOfRange : public Exception {
 public:
  const char* what() const noexcept override;
  std::int32_t StatusCode() const noexcept override;
};

class OutOfRange2 : public OutOfRange {
 public:
  OutOfRange2(const LocalString& detail);
  const char* what() const noexcept override;

 private:
  LocalString message_;
};

class BoundExceeded : public Exception {
 public:
  const char* what() const noexcept override;
  std::int32_t StatusCode() const noexcept override;
};

class BoundExceeded2 : public BoundExceeded {
 public:
  BoundExceeded2(const LocalString& detail);
  const char* what() const noexcept override;

 private:
  LocalString message_;
};

class BufferOverflow : public Exception {
 public:
  const char* what() const noexcept override;
  std::int32_t StatusCode() const noexcept override;
};

class DeserializationError : public Exception {
 public:
  const char* what() const noexcept override;
  std::int32_t StatusCode() const noexcept override;
};

class InvalidArgument : public Exception {
 public:
  const char* what() const noexcept override;
  std::int32_t StatusCode() const noexcept override;
};

class InvalidArgument2 : public InvalidArgument {
 public:
  InvalidArgument2(const LocalString& detail);
  const char* what() const noexcept override;

 private:
  LocalString message_;
};

class InvalidSequence : public Exception {
 public:
  const char* what() const noexcept override;
  std::int32_t StatusCode() const noexcept override;
};

class InvalidLocale : public Exception {
 public:
  const char* what() const noexcept override;
  std::int32_t StatusCode() const noexcept override;
};

// A copy of `e` carrying the source position of its throw:
//   throw Locate(OutOfRange2("..."), __FILE__, __LINE__);
template <typename E>
E Locate(E e, const char* file, int line) {
  e.SetFile(file);
  e.SetLine(line);
  return e;
}

}  // namespace exception
}  // namespace pvl
}  // namespace kx
