// The referrers of one instance: for each (referring instance, attribute number) whose values point
// at the instance, how many of them do. The reverse index keeps one in every instance.
#pragma once

#include <cstdint>

class ToInstCv;

// Most instances are referred to by a value or two, so the first two pairs live in the set itself;
// beyond them the pairs move to an open-addressing table from the task allocator, so that an
// instance referred to by very many others is still found in constant time.
class ToReferrerSetCv {
 public:
  struct Entry {
    ToInstCv* referrer;  // none marks a free slot of the table
    std::int32_t number;
    std::int32_t count;
  };

  ToReferrerSetCv() noexcept { inline_[0] = inline_[1] = Entry{nullptr, 0, 0}; }
  ~ToReferrerSetCv();
  ToReferrerSetCv(const ToReferrerSetCv&) = delete;
  ToReferrerSetCv& operator=(const ToReferrerSetCv&) = delete;

  // One more value of the referrer's attribute; true when the pair is new. Throws std::bad_alloc
  // with nothing changed.
  bool Add(ToInstCv* referrer, std::int32_t number);
  // One value fewer; true when the pair left. Never allocates.
  bool Remove(const ToInstCv* referrer, std::int32_t number) noexcept;
  std::int32_t Count(const ToInstCv* referrer, std::int32_t number) const noexcept;
  // The number of pairs.
  std::uint32_t Size() const { return size_; }

  // Takes every pair out, then calls f(referrer, number) for each, so that f may change the set
  // (what it adds stays in). Never allocates.
  template <typename F>
  void Drain(F&& f) noexcept {
    if (size_ == 0) return;
    if (capacity_ == 0) {
      Entry taken[kInline];
      const std::uint32_t count = size_;
      for (std::uint32_t i = 0; i < count; ++i) taken[i] = inline_[i];
      size_ = 0;
      for (std::uint32_t i = 0; i < count; ++i) f(taken[i].referrer, taken[i].number);
      return;
    }
    Entry* table = table_;
    const std::uint32_t capacity = capacity_;
    ResetToInline();
    for (std::uint32_t i = 0; i < capacity; ++i) {
      if (table[i].referrer != nullptr) f(table[i].referrer, table[i].number);
    }
    FreeTable(table);
  }

 private:
  static constexpr std::uint32_t kInline = 2;
  static constexpr std::uint32_t kFirstCapacity = 8;

  // The table slot of the pair, or of the free slot where it would go.
  std::uint32_t Probe(const ToInstCv* referrer, std::int32_t number) const noexcept;
  static std::uint32_t Home(const ToInstCv* referrer, std::int32_t number, std::uint32_t capacity) noexcept;
  // A table of twice the capacity (kFirstCapacity from the inline pairs) holding every pair.
  void Grow();
  static void Place(Entry* table, std::uint32_t capacity, const Entry& entry) noexcept;
  void EraseSlot(std::uint32_t slot) noexcept;
  void ResetToInline() noexcept;
  static void FreeTable(Entry* table) noexcept;

  // Inline while capacity_ is 0, else the table of capacity_ slots (a power of two, at most half full).
  union {
    Entry inline_[kInline];
    Entry* table_;
  };
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};
