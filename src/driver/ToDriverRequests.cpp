// The instance and value requests: names become the store's names, strings
// ANSI, identifiers and values exchange records; the answers come back the
// same way.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "driver/DriverNames.h"
#include "driver/ExchangeRecords.h"
#include "driver/Forwarding.h"
#include "driver/IPluginInstanceCv.h"
#include "driver/RecordArray.h"
#include "driver/ToDriver.h"
#include "driver/ToNamedValueExCv.h"
#include "store/IAttributeCv.h"
#include "values/ToValueCv.h"

namespace {

using Corvane::IPluginInstanceCv;
using Corvane::ToIntMsgCv;
using driver_detail::Forward;
using driver_detail::Guarded;

// A requested count above this means every instance.
constexpr std::int32_t kAllInstances = 10000000;

// Hosts may match on this text.
const char kStdException[] = "std:: exception catched!";

WideString SelectionText(Corvane::ISelectionCv* selection) {
  WideString text;
  if (selection != nullptr) selection->GetSelectionText(&text);
  return text;
}

NarrowString Ansi(const WideString& text) {
  NarrowString narrow;
  AssignAnsiText(narrow, text);
  return narrow;
}

// The identifier record of a host instance, freed at the end of the request.
// A null instance gives a null record; an instance whose record cannot be made
// throws std::bad_alloc.
class InstanceRecord {
 public:
  InstanceRecord(IPluginInstanceCv* instance, ToStructureCv* model)
      : record_(ToInstExIdCv::FromPluginInstance(instance, model)) {
    if (instance != nullptr && record_ == nullptr) throw std::bad_alloc();
  }
  ~InstanceRecord() { ToInstExIdCv::Delete(record_); }
  InstanceRecord(const InstanceRecord&) = delete;
  InstanceRecord& operator=(const InstanceRecord&) = delete;

  const ToInstExIdCv* Get() const { return record_; }

 private:
  ToInstExIdCv* record_;
};

// Hands the first `usable` records to the host's array as new identifiers,
// skipping null addresses; an identifier that cannot be made is left out and
// its reason reported in the record when the plug-in reported success.
void MoveInstances(RecordArray& records, std::int32_t usable, ToValueCv& instances, ToStructureCv* model,
                   ToIntMsgExCv& record) {
  void* buffer = instances.GetBuffer(dtReference, usable);
  if (buffer == nullptr) {
    record.code = cErrOutOfMemory;
    return;
  }
  Corvane::IUnknown** out = static_cast<Corvane::IUnknown**>(buffer);
  std::int32_t stored = 0;
  for (std::int32_t i = 0; i < usable; ++i) {
    const ToInstExIdCv* slot = records.Slots()[i];
    if (slot == nullptr) continue;
    std::int32_t made = cErrOk;
    IPluginInstanceCv* instance = slot->ToPluginInstance(model, &made);
    if (instance != nullptr) {
      out[stored++] = instance;
    } else if (record.code == cErrOk) {
      record.code = made;
    }
  }
  instances.ReleaseBuffer(stored);
}

}  // namespace

void ToDriver::CountInstances(Corvane::IEntityCv* entity, Corvane::ISelectionCv* selection,
                              std::int32_t* count, ToIntMsgCv* status) {
  Guarded(status, [&] {
    const NarrowString storageName = Ansi(GetStorageEntityName(entity, model_));
    const NarrowString selectionText = Ansi(SelectionText(selection));
    Forward(status, [&](ToIntMsgExCv* record) {
      holder_.CountInstances(&storageName, &selectionText, 0, count, record);
    });
  });
}

void ToDriver::GetInstance(Corvane::IEntityCv* entity, Corvane::ISelectionCv* selection, CvWord passThrough,
                           std::int32_t count, std::int32_t* outWord, ToValueCv* instances,
                           ToIntMsgCv* status) {
  Guarded(status, [&] {
    const WideString selectionText = SelectionText(selection);
    const WideString storageName = GetStorageEntityName(entity, model_);
    ToIntMsgExCv record;
    record.FromIntMsg(*status);
    if (count > kAllInstances) {
      CountInstances(entity, selection, &count, status);
      if (status->GetCode() != cErrOk || count == 0) {
        *outWord = 0;
        return;
      }
    }
    // Negative counts, arrays that cannot be had and texts without an ANSI
    // form end here, as the standard exception that they are.
    std::int32_t returned = 0;
    RecordArray records(count);
    try {
      if (!records.Made()) throw std::bad_alloc();
      const NarrowString ansiName = Ansi(storageName);
      const NarrowString ansiSelection = Ansi(selectionText);
      holder_.GetInstance(&ansiName, &ansiSelection, passThrough, count, outWord, records.Slots(), &returned,
                          &record);
    } catch (const std::exception&) {
      status->Set(cErrFailed, WideString(kStdException));
      return;
    }
    if (returned > 0) MoveInstances(records, std::min(returned, count), *instances, model_, record);
    record.CopyToIntMsg(*status);
  });
}

void ToDriver::GetInstanceByPersistentInstanceKey(const WideString* key, IPluginInstanceCv** instance,
                                                  ToIntMsgCv* status) {
  Guarded(status, [&] {
    ToIntMsgExCv record;
    record.FromIntMsg(*status);
    const NarrowString ansiKey = Ansi(*key);
    ToInstExIdCv* found = nullptr;
    holder_.GetInstanceByPersistentInstanceKey(&ansiKey, &found, &record);
    if (record.code == cErrOk) {
      std::int32_t made = cErrOk;
      *instance = found != nullptr ? found->ToPluginInstance(model_, &made) : nullptr;
      if (*instance == nullptr && made != cErrOk) record.code = made;
    }
    // A record that came with a code is the driver's to free all the same.
    ToInstExIdCv::Delete(found);
    record.CopyToIntMsg(*status);
    if (*instance == nullptr && status->GetCode() == cErrOk) *status = cErrInstanceNotFound;
  });
}

void ToDriver::GetPersistentInstanceKey(IPluginInstanceCv* instance, WideString* key, ToIntMsgCv* status) {
  Guarded(status, [&] {
    const InstanceRecord identifier(instance, model_);
    Forward(status, [&](ToIntMsgExCv* record) {
      NarrowString text;
      holder_.GetPersistentInstanceKey(identifier.Get(), &text, record);
      *key = WideFromAnsi(text);
    });
  });
}

std::int32_t ToDriver::IsInstanceIdValid(IPluginInstanceCv* instance) {
  // Without a status to report in, a request that cannot be made is an invalid identifier.
  try {
    const InstanceRecord identifier(instance, model_);
    ToIntMsgExCv record;
    const std::int32_t answer = holder_.IsInstanceIdValid(identifier.Get(), &record);
    return record.code == cErrOk ? answer : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

void ToDriver::CountValues(IPluginInstanceCv* instance, Corvane::IAttributeCv* attribute, std::int32_t* count,
                           ToIntMsgCv* status) {
  Guarded(status, [&] {
    const InstanceRecord identifier(instance, model_);
    const NarrowString attributeName = Ansi(GetStorageAttributeName(attribute, model_));
    Forward(status, [&](ToIntMsgExCv* record) {
      holder_.CountValues(identifier.Get(), &attributeName, count, record);
    });
  });
}

void ToDriver::GetValues(IPluginInstanceCv* instance, ToAttrValueCv* value, ToIntMsgCv* status) {
  Guarded(status, [&] {
    ToIntMsgExCv record;
    record.FromIntMsg(*status);
    const InstanceRecord identifier(instance, model_);
    // Throws 21 to the host when the value names no attribute.
    Corvane::IAttributeCv* attribute = value->GetAttribute();
    const NarrowString attributeName = Ansi(GetStorageAttributeName(attribute, model_));
    ToNamedValueExCv named;
    named.FromAttrValue(attributeName.CStr(), *value, model_);
    const ToValueExCv::Lent lent = named.Value().LendToPlugin();
    holder_.GetValues(identifier.Get(), &named, &record);
    named.Value().Reclaim(lent);
    record.CopyToIntMsg(*status);
    named.Value().MoveToValue(value->Value(), model_, *status);
  });
}

void ToDriver::SetDefaults(const ToNamedValueCv* values, std::int32_t count, ToIntMsgCv* status) {
  Guarded(status, [&] {
    Forward(status, [&](ToIntMsgExCv* record) {
      const std::int32_t n = std::max<std::int32_t>(count, 0);
      // Contiguous, as the plug-in reads them.
      std::vector<ToNamedValueExCv> records(static_cast<std::size_t>(n));
      std::vector<ToValueExCv::Lent> lent;
      lent.reserve(records.size());
      for (std::int32_t i = 0; i < n; ++i) {
        records[i].FromNamedValue(values[i], model_);
        lent.push_back(records[i].Value().LendToPlugin());
      }
      holder_.SetDefaults(n > 0 ? records.data() : nullptr, n, record);
      for (std::int32_t i = 0; i < n; ++i) records[i].Value().Reclaim(lent[i]);
    });
  });
}
