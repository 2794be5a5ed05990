#include "store/ToEntityNameIndexCv.h"

#include "store/ToEntityCv.h"

ToEntityNameIndexCv::ToEntityNameIndexCv(ToStructureCv* model) : nameMaps_(model) {}

ToEntityNameIndexCv::~ToEntityNameIndexCv() = default;

namespace {

// A rename whose re-registration ran out of memory left the entry under an earlier name; it must go all
// the same, or the map would keep pointing at a deleted entity.
template <typename Map>
void EraseAnywhere(Map& map, ToEntityCv* entity) {
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (it->second == entity) {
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
  if (!EraseEntry(exact_, entity->StoredName(), entity)) EraseAnywhere(exact_, entity);
  if (!EraseEntry(noCase_, entity->StoredName(), entity)) EraseAnywhere(noCase_, entity);
}

void ToEntityNameIndexCv::Reindex(ToEntityCv* entity) {
  if (entity == nullptr) return;
  ReinsertEntry(noCase_, entity);
  ReinsertEntry(exact_, entity);
  nameMaps_.EntityNamesChanged();
}
