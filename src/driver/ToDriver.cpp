#include "driver/ToDriver.h"

#include <new>

#include "driver/AnsiText.h"
#include "kx/pvl/TagReader.h"
#include "store/ToStructureCv.h"

namespace {

using Corvane::ToIntMsgCv;

// The flag tables that the plug-in fills for the two support queries.
constexpr std::uint32_t kFilterOpFlags = 14;
constexpr std::uint32_t kFunctionFlags = 7;

const kx::pvl::StdWideString& DllpathName() {
  static const kx::pvl::StdWideString name = {'d', 'l', 'l', 'p', 'a', 't', 'h'};
  return name;
}

// The caller's status travels to the plug-in and back: code unchanged, text
// through the ANSI code page.
template <typename Call>
void Forward(ToIntMsgCv* status, Call call) {
  ToIntMsgExCv record;
  record.FromIntMsg(*status);
  call(&record);
  record.CopyToIntMsg(*status);
}

}  // namespace

ToDriver* ToDriver::CreateDriverObject(ToIntMsgCv* status) {
  status->SetCode(cErrOk);
  ToDriver* driver = nullptr;
  try {
    driver = new (std::nothrow) ToDriver(0, status);
  } catch (const std::bad_alloc&) {
    driver = nullptr;
  }
  if (driver == nullptr) return nullptr;
  if (status->GetCode() != cErrOk) {
    driver->DestroyDriverObject();
    return nullptr;
  }
  return driver;
}

ToDriver::ToDriver(CvWord word, ToIntMsgCv* status) : ToDriverExCv(word, status) {
  try {
    model_ = ToStructureCv::Create();
  } catch (cErrCodeCv) {
    model_ = nullptr;
  } catch (const std::bad_alloc&) {
    model_ = nullptr;
  }
  status->SetCode(model_ != nullptr ? cErrOk : cErrOutOfMemory);
}

ToDriver::~ToDriver() {
  // The plug-in's object goes first, while its library is still loaded; the
  // model next; the holder's own destruction then unloads the library.
  holder_.DeletePluginDriverObject();
  ToStructureCv::Destroy(model_);
  model_ = nullptr;
}

void ToDriver::DestroyDriverObject() { delete this; }

void ToDriver::Initialize(ToIntMsgCv* status) {
  Forward(status, [this](ToIntMsgExCv* record) { holder_.Initialize(record); });
}

void ToDriver::SetParameter(const WideString* text, ToIntMsgCv* status) {
  Forward(status, [this, text](ToIntMsgExCv* record) {
    const kx::pvl::TagReader reader(kx::pvl::StdWideString(text->CStr(), text->Length()), false, true);
    const kx::pvl::StdWideString path = reader.GetValue(DllpathName());
    if (path.empty()) {
      NarrowString parameter;
      AssignAnsi(parameter, *text);
      holder_.SetParameter(&parameter, record);
      return;
    }
    const LocalString ansiPath(WideString(path.data(), static_cast<std::uint32_t>(path.size())));
    holder_.Release();
    record->code = holder_.CreateAndLoad(ansiPath.CStr());
    if (record->code == cErrOk) holder_.DriverInit(0, record);
  });
}

void ToDriver::GetParameter(WideString* text, ToIntMsgCv* status) {
  Forward(status, [this, text](ToIntMsgExCv* record) {
    NarrowString parameter;
    AssignAnsi(parameter, *text);
    holder_.GetParameter(&parameter, record);
    *text = WideFromAnsi(parameter);
  });
}

std::int32_t ToDriver::DetermineSupportedFilterOp(std::uint32_t index) {
  if (index >= kFilterOpFlags) return 0;
  std::int32_t flags[kFilterOpFlags] = {};
  ToIntMsgExCv record;
  holder_.DetermineSupportedFilterOp(flags, kFilterOpFlags, &record);
  return record.code == cErrOk ? flags[index] : 0;
}

std::int32_t ToDriver::DetermineSupportedFunctions(std::uint32_t index) {
  if (index >= kFunctionFlags) return 0;
  std::int32_t flags[kFunctionFlags] = {};
  ToIntMsgExCv record;
  holder_.DetermineSupportedFunctions(flags, kFunctionFlags, &record);
  return record.code == cErrOk ? flags[index] : 0;
}

void ToDriver::Refresh() { holder_.Refresh(); }

// The requests below need the model loading, the name maps and the
// exchange-record conversions; until those stand they report that the
// operation has no implementation and leave their out-arguments alone.
void ToDriver::LoadModel(Corvane::IModelCv*, WideString*, std::int32_t, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

void ToDriver::SetDefaults(const ToNamedValueCv*, std::int32_t, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

void ToDriver::CountInstances(Corvane::IEntityCv*, Corvane::ISelectionCv*, std::int32_t*,
                              ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

void ToDriver::GetInstance(Corvane::IEntityCv*, Corvane::ISelectionCv*, CvWord, std::int32_t, std::int32_t*,
                           ToValueCv*, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

std::int32_t ToDriver::IsInstanceIdValid(Corvane::IPluginInstanceCv*) { return 0; }

void ToDriver::GetValues(Corvane::IPluginInstanceCv*, ToAttrValueCv*, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

void ToDriver::CountValues(Corvane::IPluginInstanceCv*, Corvane::IAttributeCv*, std::int32_t*,
                           ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

void ToDriver::GetPersistentInstanceKey(Corvane::IPluginInstanceCv*, WideString*, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

void ToDriver::GetInstanceByPersistentInstanceKey(const WideString*, Corvane::IPluginInstanceCv**,
                                                  ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}
