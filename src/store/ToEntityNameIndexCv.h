// The model's index of entities by stored name.
#pragma once

#include <map>

#include "kx/pvl/Strings.h"
#include "store/NameOrder.h"
#include "store/ToNameMapManager.h"

class ToEntityCv;
class ToStructureCv;

// Two ordered multimaps over the same entries, one ignoring case and one exact, so that every lookup
// follows the model's case flag (0: ignore case) without rebuilding anything.
class ToEntityNameIndexCv {
 public:
  explicit ToEntityNameIndexCv(ToStructureCv* model);
  ~ToEntityNameIndexCv();
  ToEntityNameIndexCv(const ToEntityNameIndexCv&) = delete;
  ToEntityNameIndexCv& operator=(const ToEntityNameIndexCv&) = delete;

  void Insert(const WideString& name, ToEntityCv* entity);
  // Removes the entity's own entry, under its stored name, from both maps; entries of other entities
  // with an equal name stay.
  void Remove(ToEntityCv* entity);
  bool Contains(const WideString& name, int caseFlag) const;
  ToEntityCv* Find(const WideString& name, int caseFlag) const;
  // After a change of the entity's stored name: its entry in each map moves to the current name.
  void Reindex(ToEntityCv* entity);

  // The model's name maps, which live with the index.
  ToNameMapManager* GetNameMapManager() { return &nameMaps_; }

 private:
  std::multimap<WideString, ToEntityCv*, NoCaseNameLess> noCase_;
  std::multimap<WideString, ToEntityCv*, OrdinalNameLess> exact_;
  ToNameMapManager nameMaps_;
};
