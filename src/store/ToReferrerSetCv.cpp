/*
 * Counts references per pair of referrer and number, first in two inline entries and from the
 * third pair on in a linearly probed hash table. Both share one union, and capacity_ tells which
 * is in use, so it has to be tested before either is touched. Add and Remove answer whether a pair
 * appeared or left, which the caller uses to keep its own total. Probing ends only at a match or a
 * free slot, so Grow keeps the table at most half full and EraseSlot closes the gaps that removals
 * leave.
 */
#include "store/ToReferrerSetCv.h"

#include <cstddef>
#include <cstdint>

#include "kx/pvl/Allocation.h"

ToReferrerSetCv::~ToReferrerSetCv() {
  if (capacity_ != 0) FreeTable(table_);
}

// The number is made unsigned first, so that a negative one does not spread its sign over the
// pointer's bits. The mask picks a slot only because the capacity is a power of two.
std::uint32_t ToReferrerSetCv::Home(const ToInstCv* referrer, std::int32_t number, std::uint32_t capacity) noexcept {
  const std::uint64_t key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(referrer)) ^
                            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)) << 40);
  return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (capacity - 1);
}

// Needs a table with at least one free slot; in a full one the search for a missing pair would not
// end.
std::uint32_t ToReferrerSetCv::Probe(const ToInstCv* referrer, std::int32_t number) const noexcept {
  const std::uint32_t mask = capacity_ - 1;
  std::uint32_t slot = Home(referrer, number, capacity_);
  while (table_[slot].referrer != nullptr &&
         (table_[slot].referrer != referrer || table_[slot].number != number)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

// Does not look for an equal pair, so it is meant for moving entries already known to be distinct.
void ToReferrerSetCv::Place(Entry* table, std::uint32_t capacity, const Entry& entry) noexcept {
  std::uint32_t slot = Home(entry.referrer, entry.number, capacity);
  while (table[slot].referrer != nullptr) slot = (slot + 1) & (capacity - 1);
  table[slot] = entry;
}

void ToReferrerSetCv::Grow() {
  const std::uint32_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
  // Doubling can wrap to 0, and the size in bytes must fit the allocator's 32-bit argument.
  if (capacity == 0 || capacity > 0xFFFFFFFFu / sizeof(Entry)) throw kx::pvl::BadAllocation();
  // This is the only step that can fail, and it comes before the set is changed.
  Entry* table = static_cast<Entry*>(kx::pvl::Allocate(static_cast<std::uint32_t>(capacity * sizeof(Entry))));
  for (std::uint32_t i = 0; i < capacity; ++i) table[i] = Entry{nullptr, 0, 0};
  if (capacity_ == 0) {
    for (std::uint32_t i = 0; i < size_; ++i) Place(table, capacity, inline_[i]);
  } else {
    for (std::uint32_t i = 0; i < capacity_; ++i) {
      if (table_[i].referrer != nullptr) Place(table, capacity, table_[i]);
    }
    FreeTable(table_);
  }
  // The inline pairs must have been copied by now, since this pointer is stored over them.
  table_ = table;
  capacity_ = capacity;
}

bool ToReferrerSetCv::Add(ToInstCv* referrer, std::int32_t number) {
  if (capacity_ == 0) {
    for (std::uint32_t i = 0; i < size_; ++i) {
      if (inline_[i].referrer == referrer && inline_[i].number == number) {
        ++inline_[i].count;
        return false;
      }
    }
    if (size_ < kInline) {
      inline_[size_++] = Entry{referrer, number, 1};
      return true;
    }
  } else {
    Entry& found = table_[Probe(referrer, number)];
    if (found.referrer != nullptr) {
      ++found.count;
      return false;
    }
  }
  // A new pair: at most half the slots are taken.
  if (capacity_ == 0 || (static_cast<std::uint64_t>(size_) + 1) * 2 > capacity_) Grow();
  // Grow may have moved the pairs, so the slot is searched anew. With 8 slots the fifth pair gives
  // (4 + 1) * 2 = 10, more than 8, and the table grows to 16 first.
  table_[Probe(referrer, number)] = Entry{referrer, number, 1};
  ++size_;
  return true;
}

bool ToReferrerSetCv::Remove(const ToInstCv* referrer, std::int32_t number) noexcept {
  if (capacity_ == 0) {
    for (std::uint32_t i = 0; i < size_; ++i) {
      if (inline_[i].referrer != referrer || inline_[i].number != number) continue;
      if (--inline_[i].count > 0) return false;
      // Inline pairs stay packed at the front, since the searches look only at the first size_ of
      // them.
      for (std::uint32_t j = i + 1; j < size_; ++j) inline_[j - 1] = inline_[j];
      --size_;
      return true;
    }
    return false;
  }
  const std::uint32_t slot = Probe(referrer, number);
  if (table_[slot].referrer == nullptr) return false;
  if (--table_[slot].count > 0) return false;
  EraseSlot(slot);
  // Only an empty table goes back to the inline form; one that shrinks to one or two pairs stays a
  // table. The table is freed before the reset, which overwrites its pointer.
  if (--size_ == 0) {
    FreeTable(table_);
    ResetToInline();
  }
  return true;
}

// Linear probing without tombstones: the pairs after the freed slot move back into it while their
// home slot allows, so that every probe still ends at its pair or at a free slot.
void ToReferrerSetCv::EraseSlot(std::uint32_t slot) noexcept {
  const std::uint32_t mask = capacity_ - 1;
  std::uint32_t hole = slot;
  for (std::uint32_t next = (hole + 1) & mask; table_[next].referrer != nullptr; next = (next + 1) & mask) {
    const std::uint32_t home = Home(table_[next].referrer, table_[next].number, capacity_);
    // The pair may move to the hole when its home does not lie cyclically in (hole, next].
    const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    // With 8 slots, the hole at 6 and the next pair at 0, a pair whose home is 7 stays, as its
    // probe never passes 6. One whose home is 6 moves, or its probe would stop at the hole.
    if (stays) continue;
    table_[hole] = table_[next];
    hole = next;
  }
  table_[hole] = Entry{nullptr, 0, 0};
}

std::int32_t ToReferrerSetCv::Count(const ToInstCv* referrer, std::int32_t number) const noexcept {
  if (capacity_ == 0) {
    for (std::uint32_t i = 0; i < size_; ++i) {
      if (inline_[i].referrer == referrer && inline_[i].number == number) return inline_[i].count;
    }
    return 0;
  }
  const Entry& found = table_[Probe(referrer, number)];
  return found.referrer != nullptr ? found.count : 0;
}

// Overwrites table_ through the union, so the caller must have freed or saved the pointer.
void ToReferrerSetCv::ResetToInline() noexcept {
  capacity_ = 0;
  size_ = 0;
  inline_[0] = inline_[1] = Entry{nullptr, 0, 0};
}

void ToReferrerSetCv::FreeTable(Entry* table) noexcept { kx::pvl::Free(table); }
