/*
 * Keeps a string as one pointer, either to a task-allocator buffer or to a shared empty text.
 * Assign and Append build the new buffer completely before they release the old one, so a failed
 * allocation leaves the text unchanged and the source may lie inside it.
 */
#include "platform/NarrowString.h"

#include <cstring>
#include <new>

#include "platform/TaskAlloc.h"

namespace {
char g_emptyText[1] = {'\0'};

// Cuts a counted text at its first zero: "ab\0cd" with length 5 gives 2.
std::size_t UnitsBeforeZero(const char* text, std::size_t length) {
  const void* zero = std::memchr(text, '\0', length);
  return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : length;
}
}  // namespace

char* NarrowString::EmptyText() noexcept { return g_emptyText; }

void NarrowString::Release() noexcept {
  // Buffers come from the task allocator, which host, driver and plug-in
  // share, so any module may free what another filled.
  if (text_[0] != '\0') CoTaskMemFree(text_);
  text_ = EmptyText();
}

NarrowString& NarrowString::operator=(NarrowString&& other) noexcept {
  // Moving a string onto itself would otherwise free the text and then take the freed pointer.
  if (this != &other) {
    Release();
    text_ = other.text_;
    other.text_ = EmptyText();
  }
  return *this;
}

void NarrowString::Assign(const char* text) { Assign(text, text ? std::strlen(text) : 0); }

void NarrowString::Assign(const char* text, std::size_t length) {
  // The text ends at its first zero byte; an empty text must stay unowned.
  if (text != nullptr) length = UnitsBeforeZero(text, length);
  if (text == nullptr || length == 0) {
    Release();
    return;
  }
  // The largest length would wrap to a request for 0 bytes.
  if (length + 1 == 0) throw std::bad_alloc();
  char* buffer = static_cast<char*>(CoTaskMemAlloc(length + 1));
  if (buffer == nullptr) throw std::bad_alloc();
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  // Only now may the old buffer go, as `text` may point into it.
  Release();
  text_ = buffer;
}

void NarrowString::Append(const char* text) { Append(text, text ? std::strlen(text) : 0); }

void NarrowString::Append(const char* text, std::size_t length) {
  if (text == nullptr) return;
  length = UnitsBeforeZero(text, length);
  if (length == 0) return;
  const std::size_t own = Length();
  // Written as a subtraction because own + length + 1 could itself wrap around and pass as a small
  // size.
  if (length > static_cast<std::size_t>(-1) - own - 1) throw std::bad_alloc();
  char* buffer = static_cast<char*>(CoTaskMemAlloc(own + length + 1));
  if (buffer == nullptr) throw std::bad_alloc();
  std::memcpy(buffer, text_, own);
  std::memcpy(buffer + own, text, length);
  buffer[own + length] = '\0';
  Release();
  text_ = buffer;
}

void NarrowString::Clear() noexcept { Release(); }

std::size_t NarrowString::Length() const noexcept { return std::strlen(text_); }
