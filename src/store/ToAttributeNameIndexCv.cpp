/*
 * Maps names to positions through two multimaps, one with exact comparison and one that ignores
 * case. Insert and Remove change both, and each lookup chooses one by its case flag, where nonzero
 * means exact.
 */
#include "store/ToAttributeNameIndexCv.h"

#include <iterator>

void ToAttributeNameIndexCv::Insert(const WideString& name, std::int32_t position) {
  auto added = noCase_.emplace(name, position);
  try {
    exact_.emplace(name, position);
  } catch (...) {
    // Both maps always hold the same entries.
    noCase_.erase(added);
    throw;
  }
}

void ToAttributeNameIndexCv::Clear() {
  noCase_.clear();
  exact_.clear();
}

namespace {

// The first entry in map order equal to the name; a multimap's find may answer any of them.
template <typename Map>
typename Map::mapped_type FirstEqual(const Map& map, const WideString& name, typename Map::mapped_type none) {
  // lower_bound gives the first key not less than the name; it is equal only if the name is not
  // less than that key either.
  auto it = map.lower_bound(name);
  return it != map.end() && !map.key_comp()(name, it->first) ? it->second : none;
}

template <typename Map>
void EraseEntry(Map& map, const WideString& name, std::int32_t position) {
  auto range = map.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) {
    // Names may repeat, so the position picks the entry. Returning at once avoids using the erased
    // iterator.
    if (it->second == position) {
      map.erase(it);
      return;
    }
  }
}

}  // namespace

void ToAttributeNameIndexCv::Remove(const WideString& name, std::int32_t position) {
  EraseEntry(exact_, name, position);
  EraseEntry(noCase_, name, position);
}

bool ToAttributeNameIndexCv::Contains(const WideString& name, int caseFlag) const {
  return caseFlag != 0 ? exact_.find(name) != exact_.end() : noCase_.find(name) != noCase_.end();
}

std::int32_t ToAttributeNameIndexCv::Find(const WideString& name, int caseFlag) const {
  return caseFlag != 0 ? FirstEqual(exact_, name, 0) : FirstEqual(noCase_, name, 0);
}

// Answers 0 for no entry and -1 for several: "Name" at 2 and "NAME" at 5 give -1, while either
// alone gives its position.
std::int32_t ToAttributeNameIndexCv::FindOnlyNoCase(const WideString& name) const {
  auto range = noCase_.equal_range(name);
  if (range.first == range.second) return 0;
  return std::next(range.first) == range.second ? range.first->second : -1;
}
