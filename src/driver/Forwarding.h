// How the driver's operations hand a request to the plug-in and its outcome
// back to the host.
#pragma once

#include <exception>
#include <new>

#include "driver/ToIntMsgExCv.h"
#include "values/StatusCodes.h"
#include "values/ToIntMsgCv.h"

namespace driver_detail {

// The caller's status travels to the plug-in and back: code unchanged, text
// through the ANSI code page.
template <typename Call>
void Forward(Corvane::ToIntMsgCv* status, Call call) {
  ToIntMsgExCv record;
  record.FromIntMsg(*status);
  call(&record);
  record.CopyToIntMsg(*status);
}

// No exception of the driver's own reaches the host: memory that runs out
// ends the operation with 81, a text that has no form in the other encoding
// (UTF-16 or the ANSI code page) with 20; the text of the status stays. What
// the host's interfaces and the model copy throw passes on.
template <typename Body>
void Guarded(Corvane::ToIntMsgCv* status, Body body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    *status = cErrOutOfMemory;
  } catch (const std::exception&) {
    *status = cErrDataType;
  }
}

}  // namespace driver_detail
