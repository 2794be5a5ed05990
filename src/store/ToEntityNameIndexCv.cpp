#include "store/ToEntityNameIndexCv.h"

#include "store/ToEntityCv.h"

ToEntityNameIndexCv::ToEntityNameIndexCv(ToStructureCv* model) : nameMaps_(model) {}

ToEntityNameIndexCv::~ToEntityNameIndexCv() = default;

void ToEntityNameIndexCv::Insert(const WideString& name, ToEntityCv* entity) {
  auto added = noCase_.emplace(name, entity);
  try {
    exact_.emplace(name, entity);
  } catch (...) {
    // Both maps always hold the same entries.
    noCase_.erase(added);
    throw;
  }
}

namespace {

// The first entry in map order equal to the name; a multimap's find may answer any of them.
template <typename Map>
typename Map::mapped_type FirstEqual(const Map& map, const WideString& name, typename Map::mapped_type none) {
  auto it = map.lower_bound(name);
  return it != map.end() && !map.key_comp()(name, it->first) ? it->second : none;
}

template <typename Map>
void EraseEntry(Map& map, const WideString& name, typename Map::mapped_type value) {
  auto range = map.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == value) {
      map.erase(it);
      return;
    }
  }
  // A rename whose re-registration ran out of memory left the entry under an earlier name; it must go
  // all the same, or the map would keep pointing at a deleted entity.
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (it->second == value) {
      map.erase(it);
      return;
    }
  }
}

template <typename Map>
void ReinsertEntry(Map& map, ToEntityCv* entity) {
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (it->second == entity) {
      // The new node is made before the old one goes, so a failed allocation loses no entry.
      map.emplace(entity->StoredName(), entity);
      map.erase(it);
      return;
    }
  }
}

}  // namespace

void ToEntityNameIndexCv::Remove(ToEntityCv* entity) {
  if (entity == nullptr) return;
  EraseEntry(exact_, entity->StoredName(), entity);
  EraseEntry(noCase_, entity->StoredName(), entity);
}

bool ToEntityNameIndexCv::Contains(const WideString& name, int caseFlag) const {
  return caseFlag != 0 ? exact_.find(name) != exact_.end() : noCase_.find(name) != noCase_.end();
}

ToEntityCv* ToEntityNameIndexCv::Find(const WideString& name, int caseFlag) const {
  return caseFlag != 0 ? FirstEqual(exact_, name, nullptr) : FirstEqual(noCase_, name, nullptr);
}

void ToEntityNameIndexCv::Reindex(ToEntityCv* entity) {
  if (entity == nullptr) return;
  ReinsertEntry(noCase_, entity);
  ReinsertEntry(exact_, entity);
}
