// Exceptions of operating-system failures.
#pragma once

#include <cstdint>

#include "kx/pvl/Exception.h"

namespace kx {
namespace pvl {
namespace osdep {

class OSException : public exception::Exception {
 public:
  OSException();  // "Unknown error", code 0
  OSException(const LocalString& message, std::uint32_t code);

  const char* what() const noexcept override;
  std::int32_t StatusCode() const noexcept override;
  virtual std::uint32_t OsErrorCode() const noexcept;

 protected:
  LocalString message_;
  std::uint32_t osErrorCode_;
};

// A Windows error number with the system's text for it.
class WinError : public OSException {
 public:
  WinError();  // the calling thread's last error; build it right after the failing call
  explicit WinError(std::uint32_t code);
  WinError(const LocalString& message, std::uint32_t code);

  std::int32_t StatusCode() const noexcept override;

 private:
  void LoadMessage();
};

}  // namespace osdep
}  // namespace pvl
}  // namespace kx
