/*
 * Keeps the host's allocation and release functions in two process-wide pointers and forwards
 * calls to them. Both binding functions replace the two pointers together, so a binding has to
 * come before HostCvNew can yield a buffer.
 */
#include "values/HostAllocator.h"

#include "values/StatusCodes.h"

namespace {

// Process-wide, written only by the binding: the system starts no thread.
CvNewFunction g_cvNew = nullptr;
CvDeleteFunction g_cvDelete = nullptr;

}  // namespace

std::int32_t BindHostCvAllocators(const HMODULE* module) {
  HMODULE handle = module != nullptr ? *module : nullptr;
  FARPROC cvNew = handle != nullptr ? GetProcAddress(handle, "CvNew") : nullptr;
  FARPROC cvDelete = handle != nullptr ? GetProcAddress(handle, "CvDelete") : nullptr;
  g_cvNew = cvNew != nullptr ? platform::ProcAs<CvNewFunction>(cvNew) : nullptr;
  g_cvDelete = cvDelete != nullptr ? platform::ProcAs<CvDeleteFunction>(cvDelete) : nullptr;
  // One missing export is enough for the failure code, yet the one that was found stays bound and
  // is still called.
  return (g_cvNew != nullptr && g_cvDelete != nullptr) ? cErrOk : cErrOpenFailed;
}

void BindHostCvAllocators(CvNewFunction cvNew, CvDeleteFunction cvDelete) {
  g_cvNew = cvNew;
  g_cvDelete = cvDelete;
}

void* HostCvNew(std::int32_t type, std::int32_t count) {
  return g_cvNew != nullptr ? g_cvNew(type, count) : nullptr;
}

void HostCvDelete(std::int32_t type, void* buffer) {
  if (g_cvDelete != nullptr) g_cvDelete(type, buffer);
}

CvNewFunction BoundHostCvNew() { return g_cvNew; }
CvDeleteFunction BoundHostCvDelete() { return g_cvDelete; }
