// Which instances hold references to an instance: the reverse index through which deleting an
// instance takes every reference to it out of the channels that hold it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "util/TaskAllocator.h"

class ToInstCv;

// Counts, per target instance, the values of each (referring instance, attribute number) that point
// at it. It lives in the target's model, so that references between models are found from either
// side. The value store keeps it exact for every change of a reference channel it makes.
class ToReferenceIndexCv {
 public:
  ToReferenceIndexCv() = default;
  ToReferenceIndexCv(const ToReferenceIndexCv&) = delete;
  ToReferenceIndexCv& operator=(const ToReferenceIndexCv&) = delete;

  // One more value of the referrer's attribute points at the target; throws std::bad_alloc with
  // nothing changed.
  void Add(const ToInstCv* target, ToInstCv* referrer, std::int32_t number);
  // One value fewer; never allocates.
  void Remove(const ToInstCv* target, const ToInstCv* referrer, std::int32_t number) noexcept;
  // Takes every entry of the target out, calling f(referrer, number) after each is gone, so that f may
  // change the index. Never allocates.
  template <typename F>
  void TakeReferrers(const ToInstCv* target, F&& f) noexcept {
    for (;;) {
      auto it = holdings_.lower_bound(Key{target, nullptr, 0});
      if (it == holdings_.end() || it->first.target != target) return;
      ToInstCv* referrer = const_cast<ToInstCv*>(it->first.referrer);
      const std::int32_t number = it->first.number;
      holdings_.erase(it);
      f(referrer, number);
    }
  }
  // The number of values of the referrer's attribute that point at the target.
  std::int32_t Count(const ToInstCv* target, const ToInstCv* referrer, std::int32_t number) const;
  bool IsEmpty() const { return holdings_.empty(); }

 private:
  struct Key {
    const ToInstCv* target;
    const ToInstCv* referrer;
    std::int32_t number;
    // By address, null first, so that {target, null, 0} starts the target's entries.
    bool operator<(const Key& other) const {
      const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(target);
      const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(other.target);
      if (a != b) return a < b;
      const std::uintptr_t c = reinterpret_cast<std::uintptr_t>(referrer);
      const std::uintptr_t d = reinterpret_cast<std::uintptr_t>(other.referrer);
      if (c != d) return c < d;
      return number < other.number;
    }
  };

  std::map<Key, std::int32_t, std::less<Key>, TaskAllocator<std::pair<const Key, std::int32_t>>> holdings_;
};
