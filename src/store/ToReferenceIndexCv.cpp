#include "store/ToReferenceIndexCv.h"

void ToReferenceIndexCv::Add(const ToInstCv* target, ToInstCv* referrer, std::int32_t number) {
  ++holdings_[Key{target, referrer, number}];
}

void ToReferenceIndexCv::Remove(const ToInstCv* target, const ToInstCv* referrer, std::int32_t number) noexcept {
  auto it = holdings_.find(Key{target, referrer, number});
  if (it != holdings_.end() && --it->second <= 0) holdings_.erase(it);
}

std::int32_t ToReferenceIndexCv::Count(const ToInstCv* target, const ToInstCv* referrer,
                                       std::int32_t number) const {
  auto it = holdings_.find(Key{target, referrer, number});
  return it != holdings_.end() ? it->second : 0;
}
