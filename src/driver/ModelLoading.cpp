/*
 * Fills an empty model from a model text and the plug-in's mapping instances, then adjusts the
 * attributes by those mappings. ParseModelFile drives the order: the base model if the text asks
 * for it, the schema, the copy of the name maps, and last either the removal of unmapped
 * attributes or the passing of aliases to parents. Both last steps select attributes by property
 * 0, which the copy of the name maps updates, so they have to follow it. Memory failures travel as
 * std::bad_alloc up to ParseModelFile, which turns them into a status code.
 */
#include "driver/ModelLoading.h"

#include <exception>
#include <new>

#include <algorithm>
#include <vector>

#include "driver/ExchangeRecords.h"
#include "driver/RecordArray.h"
#include "driver/ToNamedValueExCv.h"
#include "driver/ToPluginHolderCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

// "<modelfile" before the attribute text and "</modelfile>" after the path;
// neither is compared.
constexpr std::uint32_t kOpening = 10;
constexpr std::uint32_t kClosing = 12;
// Opening and closing take 22 units together, so a text of at least 24 leaves 2 or more between
// them and the unsigned subtraction in ParseModelFile cannot wrap.
constexpr std::uint32_t kShortest = 24;

// The texts of the loading, each made once.
#define OSTREVO_LOADING_TEXT(function, literal) \
  const WideString& function() {                \
    static const WideString text(literal);      \
    return text;                                \
  }
// Each text is a static inside its function, so it is built at the first call and does not depend
// on the initialization order of other files.
OSTREVO_LOADING_TEXT(Blanks, " \n\r\t")
OSTREVO_LOADING_TEXT(BuildModel, "buildmodel=")
OSTREVO_LOADING_TEXT(RemoveFlag, "RemoveUnusedAttributes=\"YES\"")
// The mapping entities and their attributes, never translated.
OSTREVO_LOADING_TEXT(NameMapEntity, "name_map")
OSTREVO_LOADING_TEXT(AttributeMapEntity, "attribute_map")
OSTREVO_LOADING_TEXT(EntityNameAttribute, "entity_name")
OSTREVO_LOADING_TEXT(AliasNamesAttribute, "alias_names")
OSTREVO_LOADING_TEXT(AttributeMappingAttribute, "attribute_mapping")
OSTREVO_LOADING_TEXT(AttributeNameAttribute, "attribute_name")
OSTREVO_LOADING_TEXT(InstanceAttributes, "instance_attributes")
#undef OSTREVO_LOADING_TEXT
constexpr std::uint32_t kBuildModelLength = 11;

// Property 0 of an attribute: 1 for a copy inherited from a parent, 2 for an
// own attribute that stands in place of a parent's.
constexpr std::int32_t kInheritedProperty = 0;
// RemoveUnmappedAttributes looks at value 1 alone and ApplyAliasNames at value 2 alone. Raising an
// attribute from 1 to 2 therefore keeps it from being removed.
constexpr std::int32_t kInheritedCopy = 1;
constexpr std::int32_t kInheritedOwn = 2;

// Memory that runs out inside the model surfaces as the code 81; the load
// then answers 81 as well, instead of going on with a part missing.
void ThrowOnMemory(std::int32_t code) {
  if (code == cErrOutOfMemory) throw std::bad_alloc();
}

// One call into the plug-in with the loading's one status record, whose
// code is 0 before each call.
template <typename Call>
std::int32_t Ask(ToIntMsgExCv& record, Call call) {
  // The record is reused, so without this a call that succeeds without writing a code would seem
  // to fail with the code of an earlier one.
  record.code = cErrOk;
  call(&record);
  return record.code;
}

// The first text of a one-value read of the record's attribute, or false on a code.
bool ReadText(ToPluginHolderCv& plugin, ToIntMsgExCv& record, const ToInstExIdCv* identifier,
              const char* attribute, WideString& text) {
  ToNamedValueExCv value(attribute, 1, 1);
  if (Ask(record, [&](ToIntMsgExCv* r) { plugin.GetValues(identifier, &value, r); }) != cErrOk) return false;
  // An answer that is empty or not a text still counts as a successful read and gives an empty
  // text.
  text = FirstText(value);
  return true;
}

// A new instance of the entity with the two texts at position 1, or null when
// none is made.
ToInstCv* NewMappingInstance(ToEntityCv* entity, const WideString& nameAttribute, const WideString& name,
                             const WideString& alias) {
  std::int32_t status = cErrOk;
  ToInstCv* instance = entity->CreateInstance(status);
  // Tested before the null check, so that running out of memory ends the load instead of passing
  // for an instance that could not be made.
  ThrowOnMemory(status);
  if (instance == nullptr) return nullptr;
  // A code other than 81 is dropped here: the instance is kept and returned even if one of its
  // texts was not set.
  ThrowOnMemory(instance->SetTextValuesByName(nameAttribute, name, 1, 1));
  ThrowOnMemory(instance->SetTextValuesByName(AliasNamesAttribute(), alias, 1, 1));
  return instance;
}

// The "attribute_map" instances of one "name_map" record: each referenced
// identifier read for its name and alias, copied, and its attribute marked.
std::vector<ToInstCv*> LoadAttributeMaps(ToStructureCv& model, ToPluginHolderCv& plugin, ToIntMsgExCv& record,
                                         const ToInstExIdCv* identifier, ToEntityCv* attributeMap,
                                         const WideString& entityName) {
  std::vector<ToInstCv*> collected;
  const NarrowString mapping("attribute_mapping");
  std::int32_t count = 0;
  if (Ask(record, [&](ToIntMsgExCv* r) { plugin.CountValues(identifier, &mapping, &count, r); }) != cErrOk ||
      count <= 0)
    return collected;
  // The identifier records of the answer are freed with it.
  ToNamedValueExCv references("attribute_mapping", 1, count);
  // The type has to be checked before the data is cast to identifier pointers below.
  if (Ask(record, [&](ToIntMsgExCv* r) { plugin.GetValues(identifier, &references, r); }) != cErrOk ||
      references.Value().GetType() != dtReference)
    return collected;
  const ToValueExCv& answer = references.Value();
  ToInstExIdCv* const* attributes = static_cast<ToInstExIdCv* const*>(answer.GetData());
  // The loop is bounded by what the answer holds, not by the count that was asked for.
  const std::int32_t readable = answer.ReadableCount();
  for (std::int32_t i = 0; i < readable; ++i) {
    if (attributes[i] == nullptr) continue;
    WideString attributeName;
    WideString alias;
    // A failed read skips this one attribute map. Its code does no harm to the next round, because
    // Ask clears it.
    if (!ReadText(plugin, record, attributes[i], "attribute_name", attributeName) ||
        !ReadText(plugin, record, attributes[i], "alias_names", alias))
      continue;
    ToInstCv* instance = NewMappingInstance(attributeMap, AttributeNameAttribute(), attributeName, alias);
    if (instance == nullptr) continue;
    MarkInheritedAttribute(model, entityName, attributeName);
    collected.push_back(instance);
  }
  return collected;
}

}  // namespace

std::int32_t LoadNameMapsFromPlugin(ToStructureCv& model, ToPluginHolderCv& plugin) {
  ToIntMsgExCv record;
  const NarrowString nameMap("name_map");
  const NarrowString noSelection;
  std::int32_t count = 0;
  // A store without "name_map" instances is no failure: with a code of 0 and a count of 0 the
  // function answers 0 and copies nothing.
  if (Ask(record, [&](ToIntMsgExCv* r) { plugin.CountInstances(&nameMap, &noSelection, 0, &count, r); }) !=
          cErrOk ||
      count <= 0)
    return record.code;
  RecordArray records(count);
  if (!records.Made()) return cErrOutOfMemory;
  std::int32_t returned = 0;
  std::int32_t outWord = 0;
  if (Ask(record,
          [&](ToIntMsgExCv* r) {
            plugin.GetInstance(&nameMap, &noSelection, 0, count, &outWord, records.Slots(), &returned, r);
          }) != cErrOk ||
      returned <= 0)
    return record.code;
  ToEntityCv* nameMapEntity = model.FindEntityByStoredName(NameMapEntity());
  ToEntityCv* attributeMapEntity = model.FindEntityByStoredName(AttributeMapEntity());
  // A model without either mapping entity has no place for the copies; the load goes on without
  // them.
  if (nameMapEntity == nullptr || attributeMapEntity == nullptr) return cErrOk;
  // The returned number comes from the plug-in and may differ from the slots made: with 5 slots
  // and 8 returned, 5 are read; with 3 returned, 3.
  const std::int32_t used = std::min(count, returned);
  for (std::int32_t i = 0; i < used; ++i) {
    const ToInstExIdCv* identifier = records.Slots()[i];
    if (identifier == nullptr) continue;
    WideString entityName;
    WideString alias;
    if (!ReadText(plugin, record, identifier, "entity_name", entityName) ||
        !ReadText(plugin, record, identifier, "alias_names", alias))
      continue;
    ToInstCv* instance = NewMappingInstance(nameMapEntity, EntityNameAttribute(), entityName, alias);
    if (instance == nullptr) continue;
    // The attribute maps are made first because the name map can refer only to instances that
    // exist.
    const std::vector<ToInstCv*> attributes =
        LoadAttributeMaps(model, plugin, record, identifier, attributeMapEntity, entityName);
    if (!attributes.empty()) {
      ThrowOnMemory(instance->SetReferencesByName(AttributeMappingAttribute(), attributes.data(), 1,
                                                  static_cast<std::int32_t>(attributes.size())));
    }
  }
  // Done after the last copy, since the steps that follow in ParseModelFile work with this same
  // manager.
  model.GetNameMaps()->Reset();
  return cErrOk;
}

void MarkInheritedAttribute(ToStructureCv& model, const WideString& entityName,
                            const WideString& attributeName) {
  ToEntityCv* entity = model.FindEntityByStoredName(entityName);
  if (entity == nullptr) return;
  // The index is passed on untested; the function relies on a null answer for a name that the
  // entity does not have.
  ToAttributeCv* attribute = entity->AttributeAt(entity->FindAttributeIndex(attributeName));
  ToEntityCv* parent = attribute != nullptr ? entity->LastSuperEntity() : nullptr;
  // An attribute that the last parent lacks keeps its property as it is. Parents further up are
  // not asked.
  if (parent == nullptr || parent->FindAttributeIndex(attributeName) == 0) return;
  attribute->SetPropertyWord(kInheritedProperty, kInheritedOwn);
}

namespace {

// Null counts as outside the application model, so callers can pass the result of a lookup without
// testing it. The schema names are compared without regard to case.
bool InApplicationModel(ToStructureCv& model, ToEntityCv* entity) {
  return entity != nullptr && entity->GetSchemaName().CompareNoCase(model.SchemaNameRef()) == 0;
}

// The first internal instance of the entity whose text attribute equals the text exactly.
ToInstCv* FindByText(const std::vector<ToInstCv*>& instances, const WideString& attribute,
                     const WideString& text) {
  for (ToInstCv* instance : instances) {
    WideString value;
    // An instance whose text cannot be read is passed over, and among several equal texts the
    // first in the list wins.
    if (instance != nullptr && instance->GetTextValuesByName(attribute, &value, 1, 1) == cErrOk &&
        value.Compare(text) == 0)
      return instance;
  }
  return nullptr;
}

std::vector<ToInstCv*> InternalInstances(ToEntityCv* entity) {
  std::vector<ToInstCv*> instances;
  entity->ListInstances(ToEntityCv::kInternalInstances, instances);
  return instances;
}

}  // namespace

ToInstCv* FindAttributeMapInstance(ToStructureCv& model, ToEntityCv* entity,
                                   const WideString& attributeName) {
  ToEntityCv* nameMap = model.FindEntityByStoredName(NameMapEntity());
  if (nameMap == nullptr || entity == nullptr) return nullptr;
  // The search has two steps: the "name_map" instance is found by the entity's stored name, then
  // the instances it references are searched for the attribute name.
  ToInstCv* mapping = FindByText(InternalInstances(nameMap), EntityNameAttribute(), entity->GetStoredName());
  if (mapping == nullptr) return nullptr;
  const std::int32_t count = mapping->GetValueCountByName(AttributeMappingAttribute());
  if (count <= 0) return nullptr;
  // Sized beforehand, because the call below writes its pointers straight into the vector's
  // storage.
  std::vector<ToInstCv*> attributes(static_cast<std::size_t>(count));
  if (mapping->GetValuesByName(AttributeMappingAttribute(), attributes.data(), 1, count) != cErrOk)
    return nullptr;
  return FindByText(attributes, AttributeNameAttribute(), attributeName);
}

std::int32_t RemoveUnmappedAttributes(ToStructureCv& model) {
  ToNameMapManager* maps = model.GetNameMaps();
  for (std::int32_t position = 1; position <= model.CountEntities(); ++position) {
    ToEntityCv* entity = model.EntityAt(position);
    if (!InApplicationModel(model, entity)) continue;
    // Counting down keeps the positions still to be visited, which are all below k, clear of the
    // removal at k.
    for (std::int32_t k = entity->CountAttributes(); k >= 1; --k) {
      ToAttributeCv* attribute = entity->AttributeAt(k);
      if (attribute == nullptr || attribute->GetPropertyWord(kInheritedProperty) != kInheritedCopy) continue;
      // A copy, so that the name does not depend on the attribute that RemoveAttribute takes out.
      const WideString stored = attribute->GetStoredNameRef();
      if (stored.Compare(InstanceAttributes()) == 0 || maps->HasAttributeMapping(entity, stored)) continue;
      entity->RemoveAttribute(stored);
    }
  }
  return cErrOk;
}

void ApplyAliasNames(ToStructureCv& model) {
  ToNameMapManager* maps = model.GetNameMaps();
  bool added = false;
  for (std::int32_t position = 1; position <= model.CountEntities(); ++position) {
    ToEntityCv* entity = model.EntityAt(position);
    ToEntityCv* parent = InApplicationModel(model, entity) ? entity->LastSuperEntity() : nullptr;
    // The parent must belong to the application model too; a parent from the base model is given
    // no alias.
    if (!InApplicationModel(model, parent)) continue;
    for (std::int32_t k = 1; k <= entity->CountAttributes(); ++k) {
      ToAttributeCv* attribute = entity->AttributeAt(k);
      if (attribute == nullptr || attribute->GetPropertyWord(kInheritedProperty) != kInheritedOwn) continue;
      const WideString stored = attribute->GetStoredNameRef();
      // The parent's own position of the name, which need not be the child's.
      const std::int32_t parentIndex = parent->FindAttributeIndex(stored);
      if (parentIndex == 0) continue;
      ToInstCv* own = FindAttributeMapInstance(model, entity, stored);
      // The child needs an attribute map of its own to take the alias from, and a parent that
      // already has one for this name keeps it.
      if (own == nullptr || FindAttributeMapInstance(model, parent, stored) != nullptr) continue;
      WideString alias;
      // An alias equal to the stored name would add nothing. Otherwise, if a child maps "run_id"
      // to the alias "Id" and the parent has "run_id" without a map, the parent gets "Id" for it
      // as well.
      if (own->GetTextValuesByName(AliasNamesAttribute(), &alias, 1, 1) != cErrOk ||
          alias.Compare(stored) == 0)
        continue;
      const std::int32_t code = maps->AddAttributeMapping(parent, alias, stored);
      ThrowOnMemory(code);
      if (code != cErrOk) continue;
      // With this mark the parent's attribute passes the property test above when the loop comes
      // to the parent at a later position.
      parent->AttributeAt(parentIndex)->SetPropertyWord(kInheritedProperty, kInheritedOwn);
      added = true;
    }
  }
  // One reset after the loops is enough for the searches above, since FindAttributeMapInstance
  // reads the model's instances and not the manager.
  if (added) maps->Reset();
}

const WideString& BaseModelKind() {
  static const WideString kind("ASAM");
  return kind;
}

const WideString& BaseModelVersion() {
  static const WideString version("29");
  return version;
}

WideString TrimLeadingChars(const WideString& text, const WideString& set) {
  const std::uint32_t first = text.FindFirstNotOf(set);
  // A text made up of the set's units alone, or an empty one, gives an empty text.
  return first == WideString::npos ? WideString() : text.Substr(first);
}

WideString FirstText(const ToNamedValueExCv& value) {
  const ToValueExCv& array = value.Value();
  if (array.GetType() != dtText || array.GetCount() < 1 || array.GetData() == nullptr) return WideString();
  return WideFromAnsi(*static_cast<const NarrowString*>(array.GetData()));
}

bool ParseModelFile(ToStructureCv& model, ToPluginHolderCv& plugin, const WideString& text,
                    Corvane::ToIntMsgCv& status) {
  if (text.Length() < kShortest) {
    status.SetCode(cErrModelText);
    return false;
  }
  // The status is left untouched here, so the caller sees the code it passed in.
  if (model.CountEntities() != 0) return false;
  bool changed = false;
  try {
    // Example: "<modelfile a>b</modelfile>" has 26 units; the inner part starts at 10 with length
    // 26 - 10 - 12 = 4 and is " a>b". The first '>' then splits it into the attributes "a", after
    // trimming, and the path "b".
    const WideString inner = text.Substr(kOpening, text.Length() - kOpening - kClosing);
    const std::uint32_t close = inner.Find('>');
    if (close == WideString::npos) {
      status.SetCode(cErrModelText);
      return false;
    }
    const WideString path = inner.Substr(close + 1);
    const WideString attributes = TrimLeadingChars(inner.Substr(0, close), Blanks());
    bool remove = false;
    // Set before the first import, because an import that throws may already have put something
    // into the model.
    changed = true;
    try {
      // The length test comes first, so a shorter attribute text is not compared. What follows
      // "buildmodel=" does not choose the base model; it is searched for the removal flag only,
      // which has no effect without this prefix.
      if (attributes.Length() >= kBuildModelLength &&
          attributes.CompareNoCase(0, kBuildModelLength, BuildModel().CStr(), kBuildModelLength) == 0) {
        model.Import(BaseModelKind(), BaseModelVersion());
        remove = attributes.Find(RemoveFlag(), kBuildModelLength) != WideString::npos;
      }
      model.Import(WideString("EXP"), path);
      // Replaces whatever code the caller's status came in with, since each later step runs only
      // while the code is cErrOk.
      status.SetCode(cErrOk);
    } catch (cErrCodeCv code) {
      // The imports report failure by throwing a bare code, which the handlers for standard
      // exceptions further down would not catch.
      status.SetCode(code);
    }
    if (status.GetCode() == cErrOk)
      status.SetCode(static_cast<cErrCodeCv>(LoadNameMapsFromPlugin(model, plugin)));
    if (status.GetCode() == cErrOk) {
      // The two adjustments exclude each other: with the flag, unmapped inherited copies go and no
      // alias is passed to a parent.
      if (remove) {
        status.SetCode(static_cast<cErrCodeCv>(RemoveUnmappedAttributes(model)));
      } else {
        ApplyAliasNames(model);
      }
    }
    if (status.GetCode() == cErrOk) model.GetNameMaps()->Reset();
  } catch (const std::bad_alloc&) {
    status.SetCode(cErrOutOfMemory);
  } catch (const std::exception&) {
    status.SetCode(cErrDataType);
  }
  // Still true when a step after the start of the imports failed; false when memory ran out
  // earlier, while the text was being split.
  return changed;
}
