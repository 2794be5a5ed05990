// Which instances hold references to an instance: the reverse index through which deleting an
// instance takes every reference to it out of the channels that hold it.
#pragma once

#include <cstdint>

#include "store/ToReferrerSetCv.h"

class ToInstCv;
class ToStructureCv;

// Counts, per target instance, the values of each (referring instance, attribute number) that point
// at it. The counts live with each target (ToInstCv::Referrers), so that a change costs the same
// however many references the model holds; the index of the target's model keeps the number of
// pairs, so that references between models are found from either side. The value store keeps it
// exact for every change of a reference channel it makes.
class ToReferenceIndexCv {
 public:
  explicit ToReferenceIndexCv(ToStructureCv& model) : model_(model) {}
  ToReferenceIndexCv(const ToReferenceIndexCv&) = delete;
  ToReferenceIndexCv& operator=(const ToReferenceIndexCv&) = delete;

  // One more value of the referrer's attribute points at the target; throws std::bad_alloc with
  // nothing changed.
  void Add(const ToInstCv* target, ToInstCv* referrer, std::int32_t number);
  // One value fewer; never allocates.
  void Remove(const ToInstCv* target, const ToInstCv* referrer, std::int32_t number) noexcept;
  // Takes every entry of the target out, calling f(referrer, number) after they are gone, so that f
  // may change the index. Never allocates.
  template <typename F>
  void TakeReferrers(const ToInstCv* target, F&& f) noexcept;
  // The number of values of the referrer's attribute that point at the target; 0 for a target that
  // is not an instance of this model (one that was deleted included, which is never touched). For
  // checks: it looks the target up among the model's instances first.
  std::int32_t Count(const ToInstCv* target, const ToInstCv* referrer, std::int32_t number) const;
  bool IsEmpty() const { return pairs_ == 0; }

 private:
  static ToReferrerSetCv& SetOf(const ToInstCv* target);

  ToStructureCv& model_;
  // The (target, referrer, number) pairs of the model's targets.
  std::uint64_t pairs_ = 0;
};

template <typename F>
void ToReferenceIndexCv::TakeReferrers(const ToInstCv* target, F&& f) noexcept {
  ToReferrerSetCv& set = SetOf(target);
  // What f adds to the target is taken as well.
  while (set.Size() != 0) {
    pairs_ -= set.Size();
    set.Drain(f);
  }
}
