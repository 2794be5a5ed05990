// The model's index of entities by stored name.
#pragma once

#include "kx/pvl/Strings.h"
#include "store/ToNameIndexCv.h"
#include "store/ToNameMapManager.h"

class ToEntityCv;
class ToStructureCv;

// The name index of entities, with the name maps and the entity's own entry found whatever name it
// is under.
class ToEntityNameIndexCv : public ToNameIndexCv<ToEntityCv*> {
 public:
  explicit ToEntityNameIndexCv(ToStructureCv* model);
  ~ToEntityNameIndexCv();
  ToEntityNameIndexCv(const ToEntityNameIndexCv&) = delete;
  ToEntityNameIndexCv& operator=(const ToEntityNameIndexCv&) = delete;

  // The base's Insert, telling the name maps that an entity name came.
  void Insert(const WideString& name, ToEntityCv* entity) {
    ToNameIndexCv<ToEntityCv*>::Insert(name, entity);
    nameMaps_.EntityNamesChanged();
  }
  using ToNameIndexCv<ToEntityCv*>::Remove;
  // Removes the entity's own entry, under its stored name, from both maps; entries of other entities
  // with an equal name stay.
  void Remove(ToEntityCv* entity);
  // After a change of the entity's stored name: its entry in each map moves to the current name.
  void Reindex(ToEntityCv* entity);

  // The model's name maps, which live with the index.
  ToNameMapManager* GetNameMapManager() { return &nameMaps_; }

 private:
  ToNameMapManager nameMaps_;
};
