/*
 * Translates time elements and instance identifiers between the driver's own classes and the plain
 * records exchanged with the plug-in, and answers the size and the host code of an exchange type.
 * An identifier's entity name goes through the model in both directions: to the store's name when
 * a record is made, to the application's name when a record is read. A record made here is owned
 * by the caller, who frees it through Delete.
 */
#include "driver/ExchangeRecords.h"

#include <exception>
#include <new>

#include "driver/DriverNames.h"
#include "driver/ToIPluginInstanceImp.h"
#include "kx/pvl/Strings.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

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
  // The null pointer carries nothing but a static type, and sizeof does not evaluate its operand:
  // type 7 gives 16, type 12 calls nothing and leaves 0.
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
    // Frees the half-filled record first; the exception then goes on to the caller.
    Delete(record);
    throw;
  }
  return record;
}

Corvane::IPluginInstanceCv* ToInstExIdCv::ToPluginInstance(ToStructureCv* model, std::int32_t* code) const {
  std::int32_t made = cErrOk;
  Corvane::IPluginInstanceCv* instance = nullptr;
  try {
    const WideString first = WideFromAnsi(firstText);
    const WideString storedName = WideFromAnsi(entityName);
    instance =
        Corvane::ToIPluginInstanceImp::Create(first, id, ApplicationEntityName(model, storedName), &made);
  } catch (const std::bad_alloc&) {
    made = cErrOutOfMemory;
  } catch (const std::exception&) {
    // A text without a UTF-16 form.
    made = cErrDataType;
  }
  if (code != nullptr) *code = made;
  return instance;
}
