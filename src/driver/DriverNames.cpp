#include "driver/DriverNames.h"

#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"

// Until the name maps stand, the model's own lookups translate: an entity found by its application
// name answers its stored name, one found by its stored name its application name.
const WideString& StoredEntityName(ToStructureCv* model, const WideString& applicationName) {
  Corvane::IEntityCv* entity = model != nullptr ? model->FindEntity(applicationName) : nullptr;
  return entity != nullptr ? entity->GetStoredName() : applicationName;
}

const WideString& ApplicationEntityName(ToStructureCv* model, const WideString& storedName) {
  ToEntityCv* entity = model != nullptr ? model->FindEntityByStoredName(storedName) : nullptr;
  return entity != nullptr ? entity->GetNameRef() : storedName;
}

WideString GetStorageEntityName(Corvane::IEntityCv* entity, ToStructureCv* model) {
  return StoredEntityName(model, entity->GetNameRef());
}

WideString GetStorageAttributeName(Corvane::IAttributeCv* attribute, ToStructureCv* model) {
  const WideString entityName = GetStorageEntityName(attribute->GetEntity(), model);
  Corvane::IEntityCv* own = model != nullptr ? model->FindEntity(entityName) : nullptr;
  if (own == nullptr) return attribute->GetStoredName();
  WideString stored;
  own->AttributeAliasToStored(stored, attribute->GetName());
  return stored;
}
