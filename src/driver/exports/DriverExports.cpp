// The 31 exports through which the host drives the library. Most pass their
// arguments on to one slot of the driver interface; five do more:
// ZAM_102_DriverInit binds the host's allocator, ZAM_102_CreateDriverObject
// and ZAM_102_DeleteDriverObject make and end the driver object, and the two
// support queries read the index and answer in the status. None catches an
// exception, so what an operation throws reaches the host.
#include <cstdint>

#include "driver/IPluginInterfaceCv.h"
#include "driver/ToDriver.h"
#include "platform/Module.h"
#include "platform/WinTypes.h"
#include "values/HostAllocator.h"

using Corvane::IAttributeCv;
using Corvane::IEntityCv;
using Corvane::IModelCv;
using Corvane::IPluginInstanceCv;
using Corvane::IPluginInterfaceCv;
using Corvane::ISelectionCv;
using Corvane::ToIntMsgCv;

// Runs one start-up step chosen by `phase`. Phase 0 binds the allocators, phase 1 succeeds without
// work, and another number is refused with cErrUnknownSelector. `status` is used on each path
// without a null check, and the return value is whatever its SetCode returns.
CV_EXPORT std::int32_t CV_CDECL ZAM_102_DriverInit(const HMODULE* hostModule, std::int16_t phase,
                                                   ToIntMsgCv* status) {
  switch (phase) {
    case 0: {
      // `hostModule` is handed on unchecked; the binder's integer result is itself an error code,
      // which is why it can be cast to cErrCodeCv below.
      const std::int32_t bound = BindHostCvAllocators(hostModule);
      if (bound != cErrOk) return status->SetCode(static_cast<cErrCodeCv>(bound));
      return status->SetCode(cErrOk);
    }
    // Listed as a case of its own so that a host running this phase gets success and not the
    // unknown-selector error of the default branch.
    case 1:
      return status->SetCode(cErrOk);
    default:
      return status->SetCode(cErrUnknownSelector);
  }
}

// Leaves `*driver` either pointing to a driver whose creation reported cErrOk, or null. The slot
// is written before the checks, so it holds null after a failed allocation too. On success the
// host owns the object and ends it with ZAM_102_DeleteDriverObject.
CV_EXPORT void CV_CDECL ZAM_102_CreateDriverObject(IPluginInterfaceCv** driver, ToIntMsgCv* status) {
  // Creation can fail in two ways: a null result, or an object returned together with an error
  // code in `status`. The two checks below treat them apart.
  ToDriver* created = ToDriver::CreateDriverObject(status);
  *driver = created;
  // Without an object the code is set to cErrOutOfMemory, replacing whatever creation left in the
  // status.
  if (created == nullptr) {
    status->SetCode(cErrOutOfMemory);
    return;
  }
  // The object exists but creation reported an error. It is destroyed here and the slot reset,
  // since the host would otherwise keep a pointer to a destroyed driver. The status keeps the code
  // that creation set.
  if (status->GetCode() != cErrOk) {
    created->DestroyDriverObject();
    *driver = nullptr;
  }
}

// Accepts null, so the host may call it after a failed creation. The object is ended through its
// own DestroyDriverObject and not by a delete here; the pointer must not be used afterwards.
CV_EXPORT void CV_CDECL ZAM_102_DeleteDriverObject(IPluginInterfaceCv* driver) {
  if (driver != nullptr) driver->DestroyDriverObject();
}

// `driver` is dereferenced without a null check, here and in the forwarding exports that follow,
// so it must come from a successful ZAM_102_CreateDriverObject.
CV_EXPORT void CV_CDECL ZAM_102_Initialize(IPluginInterfaceCv* driver, ToIntMsgCv* status) {
  driver->Initialize(status);
}

CV_EXPORT void CV_CDECL ZAM_102_SetParameter(IPluginInterfaceCv* driver, const WideString* text,
                                             ToIntMsgCv* status) {
  driver->SetParameter(text, status);
}

CV_EXPORT void CV_CDECL ZAM_102_GetParameter(IPluginInterfaceCv* driver, WideString* text,
                                             ToIntMsgCv* status) {
  driver->GetParameter(text, status);
}

CV_EXPORT void CV_CDECL ZAM_102_LoadModel(IPluginInterfaceCv* driver, IModelCv* model, WideString* message,
                                          std::int32_t mode, ToIntMsgCv* status) {
  driver->LoadModel(model, message, mode, status);
}

// The CvWord arguments are passed on by position and not looked at here, so their order must stay
// that of the interface method. The same holds for the other exports that take words.
CV_EXPORT void CV_CDECL ZAM_102_SaveModel(IPluginInterfaceCv* driver, CvWord a, CvWord b, CvWord c,
                                          ToIntMsgCv* status) {
  driver->SaveModel(a, b, c, status);
}

// The index is read through a pointer and made unsigned: an index of -1 reaches the driver as
// 4294967295, so one upper-bound test there also covers negative numbers. `index` and `supported`
// must not be null.
CV_EXPORT std::int32_t CV_CDECL ZAM_102_DetermineSupportedFilterOp(IPluginInterfaceCv* driver,
                                                                   const std::int32_t* index,
                                                                   std::int32_t* supported,
                                                                   ToIntMsgCv* status) {
  *supported = driver->DetermineSupportedFilterOp(static_cast<std::uint32_t>(*index));
  // The status is cErrOk whatever the driver answered; the answer itself is only in `*supported`.
  return status->SetCode(cErrOk);
}

// Works as the filter-operation query does: an unsigned index goes in, the driver's answer is
// stored unchanged in `*supported`, and the status does not depend on it.
CV_EXPORT std::int32_t CV_CDECL ZAM_102_DetermineSupportedFunctions(IPluginInterfaceCv* driver,
                                                                    const std::int32_t* index,
                                                                    std::int32_t* supported,
                                                                    ToIntMsgCv* status) {
  *supported = driver->DetermineSupportedFunctions(static_cast<std::uint32_t>(*index));
  return status->SetCode(cErrOk);
}

// `values` and `count` travel together and neither is checked here, so a wrong count reaches the
// driver as it is.
CV_EXPORT void CV_CDECL ZAM_102_SetDefaults(IPluginInterfaceCv* driver, const ToNamedValueCv* values,
                                            std::int32_t count, ToIntMsgCv* status) {
  driver->SetDefaults(values, count, status);
}

CV_EXPORT void CV_CDECL ZAM_102_CountInstances(IPluginInterfaceCv* driver, IEntityCv* entity,
                                               ISelectionCv* selection, std::int32_t* count,
                                               ToIntMsgCv* status) {
  driver->CountInstances(entity, selection, count, status);
}

// Besides the status, two results come back through pointers, `outWord` and `instances`. `count`
// is passed by value, unlike in ZAM_102_CountInstances, where it is a pointer.
CV_EXPORT void CV_CDECL ZAM_102_GetInstance(IPluginInterfaceCv* driver, IEntityCv* entity,
                                            ISelectionCv* selection, CvWord passThrough, std::int32_t count,
                                            std::int32_t* outWord, ToValueCv* instances, ToIntMsgCv* status) {
  driver->GetInstance(entity, selection, passThrough, count, outWord, instances, status);
}

CV_EXPORT void CV_CDECL ZAM_102_CreateInstance(IPluginInterfaceCv* driver, CvWord a, CvWord b, CvWord c,
                                               CvWord d, ToIntMsgCv* status) {
  driver->CreateInstance(a, b, c, d, status);
}

CV_EXPORT void CV_CDECL ZAM_102_MakeExtern(IPluginInterfaceCv* driver, CvWord a, CvWord b,
                                           ToIntMsgCv* status) {
  driver->MakeExtern(a, b, status);
}

CV_EXPORT void CV_CDECL ZAM_102_MakeIntern(IPluginInterfaceCv* driver, CvWord a, CvWord b, CvWord c,
                                           ToIntMsgCv* status) {
  driver->MakeIntern(a, b, c, status);
}

CV_EXPORT void CV_CDECL ZAM_102_DeleteInstance(IPluginInterfaceCv* driver, CvWord a, ToIntMsgCv* status) {
  driver->DeleteInstance(a, status);
}

// Turns the driver's answer into a status code. Only the exact value 1 counts as valid; 0, 2 or -1
// all give cErrInstanceNotFound.
CV_EXPORT std::int32_t CV_CDECL ZAM_102_IsInstanceIdValid(IPluginInterfaceCv* driver,
                                                          IPluginInstanceCv* instance, ToIntMsgCv* status) {
  return status->SetCode(driver->IsInstanceIdValid(instance) == 1 ? cErrOk : cErrInstanceNotFound);
}

CV_EXPORT void CV_CDECL ZAM_102_GetValues(IPluginInterfaceCv* driver, IPluginInstanceCv* instance,
                                          ToAttrValueCv* value, ToIntMsgCv* status) {
  driver->GetValues(instance, value, status);
}

CV_EXPORT void CV_CDECL ZAM_102_SetValues(IPluginInterfaceCv* driver, CvWord a, CvWord b,
                                          ToIntMsgCv* status) {
  driver->SetValues(a, b, status);
}

CV_EXPORT void CV_CDECL ZAM_102_CountValues(IPluginInterfaceCv* driver, IPluginInstanceCv* instance,
                                            IAttributeCv* attribute, std::int32_t* count,
                                            ToIntMsgCv* status) {
  driver->CountValues(instance, attribute, count, status);
}

CV_EXPORT void CV_CDECL ZAM_102_SetChannelLength(IPluginInterfaceCv* driver, CvWord a, CvWord b, CvWord c,
                                                 ToIntMsgCv* status) {
  driver->SetChannelLength(a, b, c, status);
}

CV_EXPORT void CV_CDECL ZAM_102_InsertInChannel(IPluginInterfaceCv* driver, CvWord a, CvWord b, CvWord c,
                                                CvWord d, ToIntMsgCv* status) {
  driver->InsertInChannel(a, b, c, d, status);
}

CV_EXPORT void CV_CDECL ZAM_102_DeleteInChannel(IPluginInterfaceCv* driver, CvWord a, CvWord b, CvWord c,
                                                CvWord d, ToIntMsgCv* status) {
  driver->DeleteInChannel(a, b, c, d, status);
}

// Takes no status, so the host gets no code back from a refresh.
CV_EXPORT void CV_CDECL ZAM_102_Refresh(IPluginInterfaceCv* driver) { driver->Refresh(); }

CV_EXPORT void CV_CDECL ZAM_102_GetPersistentInstanceKey(IPluginInterfaceCv* driver,
                                                         IPluginInstanceCv* instance, WideString* key,
                                                         ToIntMsgCv* status) {
  driver->GetPersistentInstanceKey(instance, key, status);
}

// `instance` is a pointer to a pointer because the driver hands an instance back through it, while
// the key is only read.
CV_EXPORT void CV_CDECL ZAM_102_GetInstanceByPersistentInstanceKey(IPluginInterfaceCv* driver,
                                                                   const WideString* key,
                                                                   IPluginInstanceCv** instance,
                                                                   ToIntMsgCv* status) {
  driver->GetInstanceByPersistentInstanceKey(key, instance, status);
}

CV_EXPORT void CV_CDECL ZAM_102_SwitchLoggingOff(IPluginInterfaceCv* driver, CvWord a, ToIntMsgCv* status) {
  driver->SwitchLoggingOff(a, status);
}

CV_EXPORT void CV_CDECL ZAM_102_SetLoggingParameters(IPluginInterfaceCv* driver, CvWord a,
                                                     ToIntMsgCv* status) {
  driver->SetLoggingParameters(a, status);
}

CV_EXPORT void CV_CDECL ZAM_102_GetPluginDescription(IPluginInterfaceCv* driver, CvWord a, CvWord b,
                                                     ToIntMsgCv* status) {
  driver->GetPluginDescription(a, b, status);
}

CV_EXPORT void CV_CDECL ZAM_102_GetPluginFullFilePath(IPluginInterfaceCv* driver, CvWord a,
                                                      ToIntMsgCv* status) {
  driver->GetPluginFullFilePath(a, status);
}
