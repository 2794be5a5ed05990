/*
 * Translates names through the model's maps; an attribute's name needs its entity translated
 * first, since the model finds entities by stored name.
 */
#include "driver/DriverNames.h"

#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"

// Without a model this returns the argument itself, so the reference must not outlive a temporary
// passed in.
const WideString& StoredEntityName(ToStructureCv* model, const WideString& applicationName) {
  return model != nullptr ? model->GetNameMaps()->LookupEntityName(applicationName, 0) : applicationName;
}

const WideString& ApplicationEntityName(ToStructureCv* model, const WideString& storedName) {
  return model != nullptr ? model->GetNameMaps()->LookupEntityName(storedName, 1) : storedName;
}

WideString GetStorageEntityName(Corvane::IEntityCv* entity, ToStructureCv* model) {
  return StoredEntityName(model, entity->GetNameRef());
}

WideString GetStorageAttributeName(Corvane::IAttributeCv* attribute, ToStructureCv* model) {
  const WideString entityName = GetStorageEntityName(attribute->GetEntity(), model);
  Corvane::IEntityCv* own = model != nullptr ? model->FindEntity(entityName) : nullptr;
  // A missing model ends here too, since own is then null.
  if (own == nullptr) return attribute->GetStoredName();
  WideString stored;
  own->AttributeAliasToStored(stored, attribute->GetName());
  return stored;
}
