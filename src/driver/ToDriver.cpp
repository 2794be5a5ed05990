#include "driver/ToDriver.h"

#include <new>

#include "driver/ToIPluginInstanceImp.h"
#include "kx/pvl/Strings.h"
#include "kx/pvl/TagReader.h"
#include "platform/NarrowString.h"
#include "sources/ModelSourcesInstall.h"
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
  // The model's imports reach the reader and the base-model builder through the installed table.
  Corvane::InstallModelSources();
  // Value arrays compare the identifiers that this driver hands out by id and entity name.
  Corvane::InstallPluginInstanceEquality();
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
    const kx::pvl::TagReader reader(kx::pvl::ToStdWide(text->CStr(), text->Length()), false, true);
    const kx::pvl::StdWideString path = reader.GetValue(DllpathName());
    if (path.empty()) {
      const LocalString ansi(*text);
      const NarrowString parameter(ansi.CStr(), ansi.Length());
      holder_.SetParameter(&parameter, record);
      return;
    }
    const LocalString ansiPath(WideString(kx::pvl::UnitsOf(path), static_cast<std::uint32_t>(path.size())));
    holder_.Release();
    record->code = holder_.CreateAndLoad(ansiPath.CStr());
    if (record->code == cErrOk) holder_.DriverInit(0, record);
  });
}

void ToDriver::GetParameter(WideString* text, ToIntMsgCv* status) {
  Forward(status, [this, text](ToIntMsgExCv* record) {
    const LocalString ansi(*text);
    NarrowString parameter(ansi.CStr(), ansi.Length());
    holder_.GetParameter(&parameter, record);
    *text = WideString(parameter.CStr(), static_cast<std::uint32_t>(parameter.Length()));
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

// Until their content is built, the slots below answer code 1 and leave
// their out-arguments alone.

// Completed with model loading through the plug-in.
void ToDriver::LoadModel(Corvane::IModelCv*, WideString*, std::int32_t, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

// Completed with the instance and value requests.
void ToDriver::SetDefaults(const ToNamedValueCv*, std::int32_t, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

// Completed with the instance requests.
void ToDriver::CountInstances(Corvane::IEntityCv*, Corvane::ISelectionCv*, std::int32_t*,
                              ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

// Completed with the instance requests.
void ToDriver::GetInstance(Corvane::IEntityCv*, Corvane::ISelectionCv*, CvWord, std::int32_t, std::int32_t*,
                           ToValueCv*, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

// Completed with the instance requests; until then no identifier is valid.
std::int32_t ToDriver::IsInstanceIdValid(Corvane::IPluginInstanceCv*) { return 0; }

// Completed with the value requests.
void ToDriver::GetValues(Corvane::IPluginInstanceCv*, ToAttrValueCv*, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

// Completed with the value requests.
void ToDriver::CountValues(Corvane::IPluginInstanceCv*, Corvane::IAttributeCv*, std::int32_t*,
                           ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

// Completed with the instance requests (persistent keys).
void ToDriver::GetPersistentInstanceKey(Corvane::IPluginInstanceCv*, WideString*, ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}

// Completed with the instance requests (persistent keys).
void ToDriver::GetInstanceByPersistentInstanceKey(const WideString*, Corvane::IPluginInstanceCv**,
                                                  ToIntMsgCv* status) {
  status->SetCode(cErrNotImplemented);
}
