/*
 * Implements the exceptions for operating-system failures. A WinError pairs an error number with a
 * message, either given by the caller or fetched from the system during construction, and derives
 * its status code from a table each time it is asked. A plain OSException has one fixed status,
 * which is also the fallback for numbers without a row.
 */
#include "kx/pvl/osdep/OSException.h"

#include "platform/ErrorText.h"
#include "platform/TextServices.h"

namespace kx {
namespace pvl {
namespace osdep {

namespace {
struct StatusRow {
  std::uint32_t error;
  std::int32_t status;
};

// Searched from the top until a row matches, so the rows need no order, but a second row for the
// same error would have no effect.
constexpr StatusRow kWinErrorStatus[] = {
    {0, 0},                                       // ERROR_SUCCESS
    {2, 7},                                       // ERROR_FILE_NOT_FOUND
    {3, 7},                                       // ERROR_PATH_NOT_FOUND
    {15, 7},                                      // ERROR_INVALID_DRIVE
    {4, 11},                                      // ERROR_TOO_MANY_OPEN_FILES
    {5, static_cast<std::int32_t>(0x80070005u)},  // ERROR_ACCESS_DENIED
    {6, 1},                                       // ERROR_INVALID_HANDLE
    {87, 1},                                      // ERROR_INVALID_PARAMETER
    {8, 2},                                       // ERROR_NOT_ENOUGH_MEMORY
    {14, 2},                                      // ERROR_OUTOFMEMORY
    {11, 23},                                     // ERROR_BAD_FORMAT
    {16, 8},                                      // ERROR_CURRENT_DIRECTORY
    {19, 8},                                      // ERROR_WRITE_PROTECT
    {32, 8},                                      // ERROR_SHARING_VIOLATION
    {33, 8},                                      // ERROR_LOCK_VIOLATION
    {20, 37},                                     // ERROR_BAD_UNIT
    {23, -508},                                   // ERROR_CRC
    {38, 4},                                      // ERROR_HANDLE_EOF
    {39, 9},                                      // ERROR_HANDLE_DISK_FULL
    {80, -98},                                    // ERROR_FILE_EXISTS
};

constexpr std::int32_t kOsExceptionStatus = 42;
}  // namespace

OSException::OSException() : message_("Unknown error"), osErrorCode_(0) {}

OSException::OSException(const LocalString& message, std::uint32_t code)
    : message_(message), osErrorCode_(code) {}

const char* OSException::what() const noexcept { return message_.CStr(); }
std::int32_t OSException::StatusCode() const noexcept { return kOsExceptionStatus; }
std::uint32_t OSException::OsErrorCode() const noexcept { return osErrorCode_; }

// GetLastError runs as the delegation's argument, before the message string is built or the system
// text fetched, since either could change the last error.
WinError::WinError() : WinError(static_cast<std::uint32_t>(GetLastError())) {}

// The placeholder text remains when LoadMessage gets nothing from the system.
WinError::WinError(std::uint32_t code) : OSException("Unknown error", code) { LoadMessage(); }

WinError::WinError(const LocalString& message, std::uint32_t code) : OSException(message, code) {}

std::int32_t WinError::StatusCode() const noexcept {
  for (const StatusRow& row : kWinErrorStatus)
    if (row.error == osErrorCode_) return row.status;
  // ERROR_INSUFFICIENT_BUFFER (122), for example, has no row and yields 42.
  return kOsExceptionStatus;
}

void WinError::LoadMessage() {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
  // argument, hence the cast of &text. IGNORE_INSERTS leaves placeholders such as %1 alone, as no
  // arguments are passed for them.
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
      osErrorCode_, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return;
  // The system's texts end in "\r\n"; the message keeps only the first line.
  DWORD lineLength = 0;
  while (lineLength < length && text[lineLength] != '\r') ++lineLength;
  // Building the string can throw, and the system's buffer must go back through LocalFree on that
  // path too.
  try {
    // "Access is denied." followed by "\r\n" has length 19, and lineLength stops at 17.
    LocalString line(text, static_cast<std::uint32_t>(lineLength));
    message_.Swap(line);
  } catch (...) {
    LocalFree(text);
    throw;
  }
  LocalFree(text);
}

}  // namespace osdep
}  // namespace pvl
}  // namespace kx
