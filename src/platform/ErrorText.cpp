/*
 * Outside Windows, answers system error texts from a small fixed table. FormatMessageA hands the
 * caller a malloc copy of the matching row, which LocalFree gives back to the same heap.
 */
#include "platform/ErrorText.h"

#if !defined(_WIN32)
#include <cstdlib>
#include <cstring>

namespace {
struct ErrorTextRow {
  DWORD code;
  const char* text;
};

// The texts of the error numbers that the library reports most.
constexpr ErrorTextRow kErrorTexts[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {14, "Not enough memory resources are available to complete this operation."},
    {87, "The parameter is incorrect."},
    {122, "The data area passed to a system call is too small."},
    {1113, "No mapping for the Unicode character exists in the target multi-byte code page."},
};
}  // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments) {
  (void)source;
  (void)languageId;
  (void)size;
  (void)arguments;
  const DWORD needed = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM;
  // Without the allocate flag `buffer` would be a plain character buffer, not the address of a
  // pointer, so the write through it below depends on this test.
  if ((flags & needed) != needed || buffer == nullptr) return 0;
  for (const ErrorTextRow& row : kErrorTexts) {
    if (row.code != messageId) continue;
    std::size_t length = std::strlen(row.text);
    // Three more bytes hold "\r\n" and the terminating zero, which the answer leaves out: "Access
    // is denied." has 17 characters, so 20 bytes are allocated and 19 is returned.
    char* text = static_cast<char*>(std::malloc(length + 3));
    if (text == nullptr) return 0;
    std::memcpy(text, row.text, length);
    std::memcpy(text + length, "\r\n", 3);
    *reinterpret_cast<char**>(buffer) = text;
    return static_cast<DWORD>(length + 2);
  }
  return 0;
}

HLOCAL LocalFree(HLOCAL block) {
  std::free(block);
  return nullptr;
}
#endif
