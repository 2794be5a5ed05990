// The narrow string of the plug-in exchange records. Its whole layout is one
// pointer to zero-terminated text in the system ANSI code page, never null,
// so a plug-in written in C reads a field as a `const char*`.
#pragma once

#include <cstddef>

class NarrowString {
 public:
  NarrowString() noexcept : text_(EmptyText()) {}
  explicit NarrowString(const char* text) : NarrowString() { Assign(text); }
  NarrowString(const char* text, std::size_t length) : NarrowString() { Assign(text, length); }
  NarrowString(const NarrowString& other) : NarrowString() { Assign(other.text_); }
  NarrowString(NarrowString&& other) noexcept : text_(other.text_) { other.text_ = EmptyText(); }
  ~NarrowString() { Release(); }

  NarrowString& operator=(const NarrowString& other) {
    Assign(other.text_);
    return *this;
  }
  NarrowString& operator=(NarrowString&& other) noexcept;
  NarrowString& operator=(const char* text) {
    Assign(text);
    return *this;
  }

  // Both throw std::bad_alloc and keep the old text when memory runs out. A
  // null text counts as empty; the source may overlap this string's text.
  void Assign(const char* text);
  void Assign(const char* text, std::size_t length);
  void Append(const char* text);
  void Append(const char* text, std::size_t length);
  void Clear() noexcept;

  const char* CStr() const noexcept { return text_; }
  std::size_t Length() const noexcept;
  bool IsEmpty() const noexcept { return text_[0] == '\0'; }

 private:
  // An empty text is never allocated, so whichever module made the string, a
  // buffer is owned exactly when its text is not empty.
  static char* EmptyText() noexcept;
  void Release() noexcept;

  char* text_;
};

static_assert(sizeof(NarrowString) == sizeof(char*), "a narrow string is one pointer");
