#include "sources/ExpressPostProcessing.h"

#include <algorithm>
#include <map>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "sources/AsciiText.h"
#include "sources/EntitySwitchGuard.h"
#include "store/IEnumCv.h"
#include "store/NameOrder.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

constexpr std::int32_t kPlaceholderId = -999;
constexpr std::int32_t kMaxLevel = 500;

// The data types that alias names and base words stand for. The first five are also read from the
// type's own name; 8-byte integers read as 32-bit ones.
struct AliasRow {
  const char* word;
  std::int32_t dataType;
};
constexpr AliasRow kAliasRows[] = {
    {"T_DATE", dtTime},   {"T_FLOAT", dtR32},   {"T_SHORT", dtI16}, {"T_UNKNOWN", dtNone},
    {"T_LONGLONG", dtI32}, {"BOOLEAN", dtI16},  {"LOGICAL", dtI16}, {"INTEGER", dtI32},
    {"REAL", dtR64},      {"NUMBER", dtR64},    {"STRING", dtText},
};
constexpr std::size_t kTypeNameRows = 5;

// -1 when the word names no data type.
std::int32_t AliasDataType(const WideString& upperWord, std::size_t rows) {
  for (std::size_t i = 0; i < rows; ++i) {
    if (EqualsAscii(upperWord, kAliasRows[i].word)) return kAliasRows[i].dataType;
  }
  return -1;
}

bool HasTarget(ToAttributeCv* attribute, const ToEntityCv* entity) {
  const std::int32_t count = attribute->CountTargets();
  for (std::int32_t k = 1; k <= count; ++k) {
    if (attribute->TargetAt(k) == entity) return true;
  }
  return false;
}

// The mapping of the defined types. Placeholders are removed together once every entry is done,
// and with the entities that the enumeration step removes; until then a removed one counts as
// absent, which gives what removing each one at once would give, without a pass over the whole
// model for each.
class TypeMapper {
 public:
  explicit TypeMapper(ToStructureCv& model) : model_(model) {}

  void Run() {
    const std::int32_t entityCount = model_.CountEntities();
    for (std::int32_t p = 1; p <= entityCount; ++p) entities_.push_back(model_.EntityAt(p));
    const std::int32_t typeCount = model_.TypeCount();
    for (std::int32_t t = typeCount; t >= 1; --t) firstEntry_[model_.GetTypeWord(t, 1)] = t;
    for (std::int32_t p = 1; p <= entityCount; ++p) {
      ToEntityCv* entity = entities_[static_cast<std::size_t>(p - 1)];
      const std::int32_t attributes = entity->CountAttributes();
      for (std::int32_t a = 1; a <= attributes; ++a) NoteReferences(p, a);
    }
    for (std::int32_t t = 1; t <= typeCount; ++t) MapEntry(t);
  }

  // The placeholders to delete once the mapping is done; until then they count as absent.
  const std::vector<ToEntityCv*>& Removed() const { return removed_; }
  const std::unordered_set<ToEntityCv*>& RemovedSet() const { return removedSet_; }

 private:
  struct Use {
    std::int32_t entity;
    std::int32_t attribute;
    bool operator<(const Use& o) const { return entity != o.entity ? entity < o.entity : attribute < o.attribute; }
    bool operator==(const Use& o) const { return entity == o.entity && attribute == o.attribute; }
  };

  ToEntityCv* FindLiving(const WideString& name) const {
    ToEntityCv* entity = model_.FindEntityByStoredName(name);
    return entity != nullptr && removedSet_.count(entity) == 0 ? entity : nullptr;
  }

  // Remembers the attribute under every placeholder among its targets.
  void NoteReferences(std::int32_t p, std::int32_t a) {
    ToAttributeCv* attribute = entities_[static_cast<std::size_t>(p - 1)]->AttributeAt(a);
    if (attribute == nullptr || attribute->DataType() != dtReference) return;
    const std::int32_t count = attribute->CountTargets();
    for (std::int32_t k = 1; k <= count; ++k) {
      ToEntityCv* target = attribute->TargetAt(k);
      if (target != nullptr && target->GetEntityId() == kPlaceholderId) uses_[target].push_back({p, a});
    }
  }

  void MapEntry(std::int32_t t) {
    ToEntityCv* placeholder = FindLiving(model_.GetTypeWord(t, 1));
    if (placeholder == nullptr || placeholder->GetEntityId() != kPlaceholderId) return;
    // Follows an entry's second word to the entry of that name, a few steps at most.
    std::int32_t deciding = t;
    std::uint32_t value = model_.GetTypeValue(t);
    for (int step = 0; value != 1 && step < 5; ++step) {
      auto next = firstEntry_.find(model_.GetTypeWord(deciding, 2));
      if (next == firstEntry_.end()) break;
      deciding = next->second;
      value = model_.GetTypeValue(deciding);
    }
    // What the entry makes of an attribute is the same for every attribute that uses it.
    Mapping mapping;
    mapping.value = value;
    mapping.deciding = deciding;
    if (value == 2) {
      std::int32_t words = 0;
      model_.GetTypeWordCount(deciding, words);
      for (std::int32_t k = 2; k <= words; ++k) {
        ToEntityCv* target = FindLiving(model_.GetTypeWord(deciding, k));
        if (target != nullptr) mapping.targets.push_back(target);
      }
    } else if (value == 3) {
      const WideString base = ToStructureCv::ToUpperAscii(model_.GetTypeWord(deciding, 2));
      mapping.dataType = AliasDataType(ToStructureCv::ToUpperAscii(model_.GetTypeWord(t, 1)), kTypeNameRows);
      if (mapping.dataType < 0) mapping.dataType = AliasDataType(base, sizeof kAliasRows / sizeof kAliasRows[0]);
      if (mapping.dataType == dtI16 && EqualsAscii(base, "BOOLEAN")) mapping.logical = 1;
      if (mapping.dataType == dtI16 && EqualsAscii(base, "LOGICAL")) mapping.logical = 2;
      if (mapping.dataType < 0) {
        ToEntityCv* target = FindLiving(base);
        if (target != nullptr) mapping.targets.push_back(target);
      }
    }
    // In model order; replacements may add uses to other placeholders, not to the ones read here.
    std::vector<Use> uses = uses_[placeholder];
    std::sort(uses.begin(), uses.end());
    uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
    for (const Use& use : uses) {
      ToEntityCv* entity = entities_[static_cast<std::size_t>(use.entity - 1)];
      if (removedSet_.count(entity) != 0) continue;
      ToAttributeCv* attribute = entity->AttributeAt(use.attribute);
      if (attribute == nullptr || attribute->DataType() != dtReference || !HasTarget(attribute, placeholder)) continue;
      Replace(use, entity, attribute, mapping);
    }
    if (model_.IsDeletable(placeholder)) {
      removed_.push_back(placeholder);
      removedSet_.insert(placeholder);
    }
  }

  // What a type entry makes of the attributes that use it: a select's targets; an alias's data type
  // (with its LOGICAL word) or, without one, the entity its base word names.
  struct Mapping {
    std::uint32_t value = 0;
    std::int32_t deciding = 0;
    std::int32_t dataType = -1;
    std::int32_t logical = 0;
    std::vector<ToEntityCv*> targets;
  };

  void Replace(const Use& use, ToEntityCv* entity, ToAttributeCv* attribute, const Mapping& mapping) {
    if (mapping.dataType < 0 && mapping.targets.empty()) return;
    EntitySwitchGuard redefining(entity, &ToEntityCv::SetRedefineAttributes);
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    attribute->GetBounds(minimum, maximum);
    const WideString name = attribute->StoredName();
    const std::int32_t sequence = attribute->SequenceFlag();
    if (mapping.value == 2) {
      entity->AddReferenceAttributeMulti(name, mapping.targets.data(), static_cast<std::int32_t>(mapping.targets.size()),
                                         sequence, minimum, maximum);
      entity->SetAttributePropertyAt(use.attribute, ToAttributeCv::kDefType, 2);
      entity->SetAttributePropertyAt(use.attribute, ToAttributeCv::kTypeEntry, mapping.deciding);
      NoteReferences(use.entity, use.attribute);
    } else if (mapping.dataType >= 0) {
      entity->AddTypedAttribute(name, mapping.dataType, sequence, minimum, maximum);
      if (mapping.logical != 0) entity->SetAttributePropertyAt(use.attribute, ToAttributeCv::kLogical, mapping.logical);
    } else {
      entity->AddReferenceAttribute(name, mapping.targets[0], sequence, minimum, maximum);
      NoteReferences(use.entity, use.attribute);
    }
  }

  ToStructureCv& model_;
  // Positions do not move while the entries are mapped: nothing is removed before the end.
  std::vector<ToEntityCv*> entities_;
  std::map<WideString, std::int32_t, OrdinalNameLess> firstEntry_;
  std::unordered_map<ToEntityCv*, std::vector<Use>> uses_;
  std::vector<ToEntityCv*> removed_;
  std::unordered_set<ToEntityCv*> removedSet_;
};

// ConvertEnumerationReferences on a model from which the pending entities are still to be deleted:
// it reads as if they were gone already, and deletes them together with its own. Where an
// enumeration's name finds a pending entity, which hides what the model would find once it was
// gone, they are deleted first and the names are looked up again.
void ConvertEnumerationsBefore(ToStructureCv& model, const std::vector<ToEntityCv*>& pending,
                               const std::unordered_set<ToEntityCv*>& pendingSet) {
  const auto gone = [&pendingSet](ToEntityCv* entity) { return pendingSet.count(entity) != 0; };
  const auto deletePending = [&] { model.DeleteEntities(pending.data(), static_cast<std::int32_t>(pending.size())); };
  try {
    const std::int32_t entityCount = model.CountEntities();
    for (std::int32_t p = 1; p <= entityCount; ++p) {
      ToEntityCv* entity = model.EntityAt(p);
      if (entity == nullptr || gone(entity)) continue;
      for (std::int32_t a = 1; a <= entity->CountAttributes(); ++a) {
        ToAttributeCv* attribute = entity->AttributeAt(a);
        if (attribute->DataType() != dtReference) continue;
        // The first target that stays.
        const std::int32_t targets = attribute->CountTargets();
        std::int32_t k = 1;
        while (k <= targets && gone(attribute->TargetAt(k))) ++k;
        if (k > targets) continue;
        ToEntityCv* target = attribute->TargetAt(k);
        if (target == nullptr) continue;
        Corvane::IEnumCv* enumeration = model.FindEnum(target->GetNameRef());
        if (enumeration == nullptr) continue;
        try {
          EntitySwitchGuard redefining(entity, &ToEntityCv::SetRedefineAttributes);
          std::int32_t minimum = 0;
          std::int32_t maximum = 0;
          attribute->GetBounds(minimum, maximum);
          const WideString name = attribute->StoredName();
          entity->AddEnumAttribute(name, enumeration, attribute->SequenceFlag(), minimum, maximum);
        } catch (cErrCodeCv code) {
          if (code == cErrOutOfMemory) throw std::bad_alloc();
        }
      }
    }
  } catch (...) {
    // A failed read keeps the model as far as it was built, the mapping's deletions included.
    deletePending();
    throw;
  }
  std::vector<ToEntityCv*> doomed;
  // False when a name finds a pending entity.
  const auto collectNamed = [&] {
    doomed.clear();
    const std::int32_t enumCount = model.GetEnumCount();
    for (std::int32_t i = 0; i < enumCount; ++i) {
      ToEntityCv* entity = model.FindEntityByStoredName(model.GetEnum(i)->GetName());
      if (entity == nullptr) continue;
      if (gone(entity)) return false;
      if (model.IsDeletable(entity) && std::find(doomed.begin(), doomed.end(), entity) == doomed.end()) {
        doomed.push_back(entity);
      }
    }
    return true;
  };
  if (collectNamed()) {
    doomed.insert(doomed.end(), pending.begin(), pending.end());
  } else {
    deletePending();
    collectNamed();
  }
  model.DeleteEntities(doomed.data(), static_cast<std::int32_t>(doomed.size()));
}

}  // namespace

std::int32_t MapExpressTypesToDataTypes(ToStructureCv& model) {
  if (model.TypeCount() == 0) return cErrOk;
  TypeMapper mapper(model);
  mapper.Run();
  ConvertEnumerationsBefore(model, mapper.Removed(), mapper.RemovedSet());
  return cErrOk;
}

void ConvertEnumerationReferences(ToStructureCv& model) { ConvertEnumerationsBefore(model, {}, {}); }

std::int32_t InheritSupertypeAttributes(ToStructureCv& model) {
  const std::int32_t count = model.CountEntities();
  std::unordered_map<const ToEntityCv*, std::int32_t> indexOf;
  for (std::int32_t p = 1; p <= count; ++p) indexOf[model.EntityAt(p)] = p - 1;
  // The level of an entity is one more than its deepest super-entity's; computed from the top down,
  // each entity once all its super-entities have theirs.
  std::vector<std::int32_t> level(static_cast<std::size_t>(count), 0);
  std::vector<std::int32_t> waiting(static_cast<std::size_t>(count), 0);
  std::vector<std::vector<std::int32_t>> below(static_cast<std::size_t>(count));
  std::vector<std::int32_t> ready;
  for (std::int32_t i = 0; i < count; ++i) {
    ToEntityCv* entity = model.EntityAt(i + 1);
    const std::int32_t supers = entity->GetSuperEntityCount();
    for (std::int32_t k = 1; k <= supers; ++k) {
      auto super = indexOf.find(entity->GetSuperEntity(k));
      if (super == indexOf.end()) continue;
      below[static_cast<std::size_t>(super->second)].push_back(i);
      ++waiting[static_cast<std::size_t>(i)];
    }
    if (waiting[static_cast<std::size_t>(i)] == 0) {
      level[static_cast<std::size_t>(i)] = 1;
      ready.push_back(i);
    }
  }
  std::int32_t deepest = 1;
  std::vector<std::int32_t> reached(static_cast<std::size_t>(count), 0);
  while (!ready.empty()) {
    const std::int32_t i = ready.back();
    ready.pop_back();
    for (std::int32_t sub : below[static_cast<std::size_t>(i)]) {
      const std::size_t s = static_cast<std::size_t>(sub);
      reached[s] = std::max(reached[s], level[static_cast<std::size_t>(i)]);
      if (--waiting[s] != 0 || reached[s] >= kMaxLevel) continue;
      level[s] = reached[s] + 1;
      deepest = std::max(deepest, level[s]);
      ready.push_back(sub);
    }
  }
  // Level by level, in model order; the last super-entity first leaves the first one's attributes
  // in front.
  std::vector<std::vector<std::int32_t>> byLevel(static_cast<std::size_t>(deepest) + 1);
  for (std::int32_t i = 0; i < count; ++i) {
    if (level[static_cast<std::size_t>(i)] >= 2) byLevel[static_cast<std::size_t>(level[static_cast<std::size_t>(i)])].push_back(i);
  }
  for (std::int32_t l = 2; l <= deepest; ++l) {
    for (std::int32_t i : byLevel[static_cast<std::size_t>(l)]) {
      ToEntityCv* entity = model.EntityAt(i + 1);
      for (std::int32_t k = entity->GetSuperEntityCount(); k >= 1; --k) {
        ToEntityCv* super = entity->GetSuperEntity(k);
        entity->InheritAttributes(super, super->CountAttributes());
      }
    }
  }
  return deepest;
}

std::int32_t CollectSupertypes(ToStructureCv& model, ToEntityCv* entity) {
  if (entity == nullptr || entity->CountSubEntities() == 0) return 0;
  const std::int32_t limit = model.CountEntities() - 1;
  std::vector<ToEntityCv*> collected;
  std::unordered_set<const ToEntityCv*> seen{entity};
  auto collectBelow = [&](ToEntityCv* from) {
    const std::int32_t subs = from->CountSubEntities();
    for (std::int32_t k = 1; k <= subs && static_cast<std::int32_t>(collected.size()) < limit; ++k) {
      ToEntityCv* sub = from->SubEntityAt(k);
      if (sub != nullptr && seen.insert(sub).second) collected.push_back(sub);
    }
  };
  collectBelow(entity);
  for (std::size_t i = 0; i < collected.size(); ++i) collectBelow(collected[i]);
  const std::int32_t attributes = entity->CountAttributes();
  for (ToEntityCv* sub : collected) sub->InheritAttributes(entity, attributes);
  return static_cast<std::int32_t>(collected.size());
}
