// Model loading: the driver's model is filled once from what the plug-in
// names, then copied into the host's model on every load.
#include "driver/ExchangeRecords.h"
#include "driver/Forwarding.h"
#include "driver/ModelLoading.h"
#include "driver/ToDriver.h"
#include "store/ModelCopy.h"
#include "store/ToStructureCv.h"

namespace {

using Corvane::ToIntMsgCv;
using driver_detail::Guarded;

}  // namespace

void ToDriver::LoadModel(Corvane::IModelCv* model, WideString* message, std::int32_t mode,
                         ToIntMsgCv* status) {
  Guarded(status, [&] {
    ToIntMsgExCv record;
    record.FromIntMsg(*status);
    message->Clear();
    NarrowString text;
    holder_.LoadModel(&text, mode, &record);
    record.CopyToIntMsg(*status);
    if (record.code != cErrOk || text.IsEmpty() || model == nullptr) return;
    if (model_ == nullptr && !RenewModel()) {
      *status = cErrOutOfMemory;
      return;
    }
    // A load that failed half way leaves a model that the next load would
    // take for whole: the model starts empty again, so that it loads afresh.
    if (ParseModelFile(*model_, holder_, WideFromAnsi(text), *status) && status->GetCode() != cErrOk) {
      RenewModel();
      return;
    }
    if (status->GetCode() != cErrOk) return;
    // The status object and the codes that the copy throws reach the host.
    Corvane::CopyModelInto(model_, model, BaseModelKind(), BaseModelVersion());
  });
}

bool ToDriver::RenewModel() {
  ToStructureCv::Destroy(model_);
  model_ = nullptr;
  try {
    model_ = ToStructureCv::Create();
  } catch (cErrCodeCv) {
  } catch (const std::bad_alloc&) {
  }
  return model_ != nullptr;
}
