// The exports through which a plug-in makes instance identifier records,
// allocates exchange buffers and fills the driver's narrow strings. They are
// called from outside C++, so no exception leaves them: a string that cannot
// be allocated keeps its old text.
#include <cstdint>
#include <new>

#include "driver/ExchangeAllocation.h"
#include "driver/ExchangeRecords.h"
#include "platform/NarrowString.h"
#include "platform/WinTypes.h"
#include "values/StatusCodes.h"

namespace {
// Lets the exports accept a null string object: it becomes a null character pointer, which Assign
// or Append then receives.
const char* TextOf(const NarrowString* text) { return text ? text->CStr() : nullptr; }
}  // namespace

// Returns a completely filled record or null, never a half-filled one. `code` is optional and
// tells the same in numbers. The caller owns the record and gives it back through
// DeleteToInstExIdCv.
CV_EXPORT ToInstExIdCv* CV_CDECL CreateToInstExIdCv(const NarrowString* firstText, std::int32_t id,
                                                    const NarrowString* entityName, std::int32_t* code) {
  // The nothrow form covers only the memory of the record itself. Filling its strings can still
  // throw, hence the try block below.
  ToInstExIdCv* record = new (std::nothrow) ToInstExIdCv();
  if (record != nullptr) {
    try {
      record->firstText.Assign(TextOf(firstText));
      record->entityName.Assign(TextOf(entityName));
      record->id = id;
    } catch (const std::bad_alloc&) {
      // One text may already be set when the other fails, so the whole record is dropped and the
      // null result reports the failure.
      delete record;
      record = nullptr;
    }
  }
  if (code != nullptr) *code = record ? cErrOk : cErrOutOfMemory;
  return record;
}

CV_EXPORT void CV_CDECL DeleteToInstExIdCv(ToInstExIdCv* record) { ToInstExIdCv::Delete(record); }

CV_EXPORT void* CV_CDECL CvNew(std::int32_t type, std::int32_t count) { return ExchangeNew(type, count); }

// The type is passed again because a void pointer does not tell what the buffer holds.
CV_EXPORT void CV_CDECL CvDelete(std::int32_t type, void* buffer) { ExchangeDelete(type, buffer); }

CV_EXPORT void CV_CDECL CvSetString(NarrowString* target, const NarrowString* source) {
  if (target == nullptr) return;
  try {
    target->Assign(TextOf(source));
  } catch (const std::bad_alloc&) {
  }
}

CV_EXPORT void CV_CDECL CvAppendString(NarrowString* target, const NarrowString* source) {
  if (target == nullptr) return;
  try {
    target->Append(TextOf(source));
  } catch (const std::bad_alloc&) {
  }
}

CV_EXPORT void CV_CDECL CvClearString(NarrowString* target) {
  if (target != nullptr) target->Clear();
}

// Copies element by element; a zero or negative count does nothing. Both arrays must hold at least
// `count` strings.
CV_EXPORT void CV_CDECL CvSetStringArray(NarrowString* target, const NarrowString* source,
                                         std::int32_t count) {
  if (target == nullptr || source == nullptr) return;
  for (std::int32_t i = 0; i < count; ++i) {
    // The try block is inside the loop, so a failed element does not stop the ones after it.
    try {
      target[i].Assign(source[i].CStr());
    } catch (const std::bad_alloc&) {
    }
  }
}
