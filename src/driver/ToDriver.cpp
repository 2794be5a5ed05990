/*
 * Makes and destroys the driver object and passes setup, parameter and support queries to the
 * bound plug-in. Requests with a host status run under Guarded and Forward, whose record takes the
 * plug-in's code; the two support queries have no status, so they read a record of their own and
 * answer 0 on failure. SetParameter is also where a plug-in gets bound, so it comes before
 * requests meant for that plug-in.
 */
#include "driver/ToDriver.h"

#include <new>

#include "driver/ExchangeRecords.h"
#include "driver/Forwarding.h"
#include "driver/ToIPluginInstanceImp.h"
#include "kx/pvl/Strings.h"
#include "kx/pvl/TagReader.h"
#include "platform/NarrowString.h"
#include "sources/ModelSourcesInstall.h"
#include "store/ToStructureCv.h"

namespace {

using Corvane::ToIntMsgCv;
using driver_detail::Forward;
using driver_detail::Guarded;

// The flag tables that the plug-in fills for the two support queries.
constexpr std::uint32_t kFilterOpFlags = 14;
constexpr std::uint32_t kFunctionFlags = 7;

// Built on first use, so the allocation happens inside SetParameter's guard and not while the
// module loads.
const kx::pvl::StdWideString& DllpathName() {
  static const kx::pvl::StdWideString name = {'d', 'l', 'l', 'p', 'a', 't', 'h'};
  return name;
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
  // A constructor cannot return a failure, so it leaves one in the status. A driver without a
  // model is destroyed here, and the status keeps the code for the caller.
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
  // RenewModel destroys the current model before making one; that is harmless here because model_
  // starts as null.
  status->SetCode(RenewModel() ? cErrOk : cErrOutOfMemory);
}

ToDriver::~ToDriver() {
  // The plug-in's object goes first, while its library is still loaded; the
  // model next; the holder's own destruction then unloads the library.
  holder_.DeletePluginDriverObject();
  ToStructureCv::Destroy(model_);
  model_ = nullptr;
}

// The destructor is private, so the object must live on the heap and end here; the caller's
// pointer is dead afterwards.
void ToDriver::DestroyDriverObject() { delete this; }

void ToDriver::Initialize(ToIntMsgCv* status) {
  Guarded(status, [&] { Forward(status, [this](ToIntMsgExCv* record) { holder_.Initialize(record); }); });
}

void ToDriver::SetParameter(const WideString* text, ToIntMsgCv* status) {
  Guarded(status, [&] {
    Forward(status, [this, text](ToIntMsgExCv* record) {
      const kx::pvl::TagReader reader(kx::pvl::ToStdWide(text->CStr(), text->Length()), false, true);
      const kx::pvl::StdWideString path = reader.GetValue(DllpathName());
      // A missing and an empty element look alike here: both send the whole text, not just a part
      // of it, to the plug-in.
      if (path.empty()) {
        NarrowString parameter;
        AssignAnsiText(parameter, *text);
        holder_.SetParameter(&parameter, record);
        return;
      }
      // Converted before the release, so that a path whose conversion throws leaves the earlier
      // plug-in bound.
      const LocalString ansiPath(WideString(kx::pvl::UnitsOf(path), static_cast<std::uint32_t>(path.size())));
      // From here on the earlier plug-in is gone: if the new one fails to load, it is not bound
      // again.
      holder_.Release();
      record->code = holder_.CreateAndLoad(ansiPath.CStr());
      if (record->code == cErrOk) holder_.DriverInit(0, record);
    });
  });
}

void ToDriver::GetParameter(WideString* text, ToIntMsgCv* status) {
  Guarded(status, [&] {
    Forward(status, [this, text](ToIntMsgExCv* record) {
      NarrowString parameter;
      // The text works both ways: the caller's content goes in as the request, and the same buffer
      // brings back the answer.
      AssignAnsiText(parameter, *text);
      holder_.GetParameter(&parameter, record);
      *text = WideFromAnsi(parameter);
    });
  });
}

std::int32_t ToDriver::DetermineSupportedFilterOp(std::uint32_t index) {
  // The plug-in fills the whole table on each call and one entry is picked from it: index 13 is
  // the last valid one, 14 already answers 0.
  if (index >= kFilterOpFlags) return 0;
  // Zero-filled, so a flag that the plug-in leaves unwritten reads as 0.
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
