#include "sources/TokenTextArena.h"

#include <cstring>

char* TokenTextArena::Store(const char* text, std::uint32_t length) {
  const std::size_t needed = static_cast<std::size_t>(length) + 1;
  char* copy = nullptr;
  if (needed <= room_) {
    copy = next_;
    next_ += needed;
    room_ -= needed;
  } else {
    // Room first, so that the new block cannot be lost to a failing growth of the list.
    blocks_.reserve(blocks_.size() + 1);
    if (needed > kBlockSize) {
      // A long token gets a block of its own; the current block keeps its room.
      blocks_.emplace_back(new char[needed]);
      copy = blocks_.back().get();
    } else {
      blocks_.emplace_back(new char[kBlockSize]);
      copy = blocks_.back().get();
      next_ = copy + needed;
      room_ = kBlockSize - needed;
    }
  }
  if (length != 0) std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}

void TokenTextArena::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  next_ = nullptr;
  room_ = 0;
}
