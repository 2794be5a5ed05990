// Storage for the token texts of one read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Texts are copied into large blocks, so a token costs no allocation of its own; all of them stay
// valid until Clear.
class TokenTextArena {
 public:
  // A NUL-terminated copy that the caller may change in place; throws std::bad_alloc.
  char* Store(const char* text, std::uint32_t length);
  void Clear();

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t room_ = 0;
};
