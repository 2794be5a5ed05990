#include "driver/ExchangeRecords.h"

#include <exception>
#include <new>

#include "driver/ToIPluginInstanceImp.h"
#include "kx/pvl/Strings.h"
#include "store/IEntityCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/ToTimeCv.h"

namespace {

// The model's entity lookups translate names through its entity name map; a
// name the model does not know passes unchanged.
const WideString& StoredEntityName(ToStructureCv* model, const WideString& name) {
  Corvane::IEntityCv* entity = model != nullptr ? model->FindEntity(name) : nullptr;
  return entity != nullptr ? entity->GetStoredName() : name;
}

const WideString& ApplicationEntityName(ToStructureCv* model, const WideString& storedName) {
  ToEntityCv* entity = model != nullptr ? model->FindEntityByStoredName(storedName) : nullptr;
  return entity != nullptr ? entity->GetNameRef() : storedName;
}

}  // namespace

void AssignAnsiText(NarrowString& target, const WideString& text) {
  if (text.Length() == 0) {
    target.Clear();
    return;
  }
  const LocalString ansi(text);
  target.Assign(ansi.CStr(), ansi.Length());
}

WideString WideFromAnsi(const NarrowString& text) {
  return WideString(text.CStr(), static_cast<std::uint32_t>(text.Length()));
}

ToTimeExCv ToTimeExCv::FromTime(const Corvane::ToTimeCv& time) {
  ToTimeExCv element;
  element.whole = time.GetWholeSecondsAsDouble();
  element.fraction = time.GetFraction();
  return element;
}

void ToTimeExCv::ToTime(Corvane::ToTimeCv& time) const {
  time.SetWholeSeconds(whole);
  time.SetFraction(fraction);
}

std::size_t ExchangeElementSize(std::int32_t type) {
  std::size_t size = 0;
  DispatchExchangeType(type, [&size](auto* tag) { size = sizeof(*tag); });
  return size;
}

std::int32_t ExchangeTypeToHostType(std::int32_t type) { return type >= 1 && type <= 9 ? type : 0; }

void ToInstExIdCv::Delete(ToInstExIdCv* record) { delete record; }

ToInstExIdCv* ToInstExIdCv::FromPluginInstance(Corvane::IPluginInstanceCv* instance, ToStructureCv* model) {
  if (instance == nullptr) return nullptr;
  ToInstExIdCv* record = new (std::nothrow) ToInstExIdCv();
  if (record == nullptr) return nullptr;
  try {
    WideString text;
    AssignAnsiText(record->firstText, instance->GetFirstText(text));
    AssignAnsiText(record->entityName, StoredEntityName(model, instance->GetEntityName(text)));
    record->id = instance->GetId();
    record->reserved = 0;
  } catch (const std::bad_alloc&) {
    Delete(record);
    return nullptr;
  } catch (...) {
    Delete(record);
    throw;
  }
  return record;
}

Corvane::IPluginInstanceCv* ToInstExIdCv::ToPluginInstance(ToStructureCv* model) const {
  try {
    const WideString first = WideFromAnsi(firstText);
    const WideString storedName = WideFromAnsi(entityName);
    std::int32_t status = 0;
    return Corvane::ToIPluginInstanceImp::Create(first, id, ApplicationEntityName(model, storedName),
                                                 &status);
  } catch (const std::exception&) {
    // Memory, or a text without a UTF-16 form: no identifier, and no code to report.
    return nullptr;
  }
}
