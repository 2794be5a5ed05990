/*
 * Passes reference changes on to the set kept in the target, and moves the model's pair total only
 * when a pair first appears or finally leaves.
 */
#include "store/ToReferenceIndexCv.h"

#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"

ToReferrerSetCv& ToReferenceIndexCv::SetOf(const ToInstCv* target) { return target->Referrers(); }

void ToReferenceIndexCv::Add(const ToInstCv* target, ToInstCv* referrer, std::int32_t number) {
  if (SetOf(target).Add(referrer, number)) ++pairs_;
}

void ToReferenceIndexCv::Remove(const ToInstCv* target, const ToInstCv* referrer, std::int32_t number) noexcept {
  if (SetOf(target).Remove(referrer, number)) --pairs_;
}

std::int32_t ToReferenceIndexCv::Count(const ToInstCv* target, const ToInstCv* referrer,
                                       std::int32_t number) const {
  // SetOf reads through the target pointer, so it is called only after some entity has confirmed
  // that it holds the target.
  const std::int32_t entities = model_.CountEntities();
  for (std::int32_t position = 1; position <= entities; ++position) {
    if (model_.EntityAt(position)->HoldsInstance(target)) return SetOf(target).Count(referrer, number);
  }
  return 0;
}
