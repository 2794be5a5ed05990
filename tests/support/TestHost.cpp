/*
 * Forwards the exported CvNew and CvDelete to the tracking allocator, and builds the paths of
 * modules that lie in the folder of the running program.
 */
#include "support/TestHost.h"

#include <cstdint>

#include "platform/WinTypes.h"
#include "support/TrackingAllocator.h"

#if !defined(_WIN32)
#include <unistd.h>

#include <climits>
#endif

// The host's allocator exports, looked up by name on the program's module.
CV_EXPORT void* CV_CDECL CvNew(std::int32_t type, std::int32_t count) {
  return support::TrackingCvNew(type, count);
}
CV_EXPORT void CV_CDECL CvDelete(std::int32_t type, void* buffer) { support::TrackingCvDelete(type, buffer); }

namespace support {

// A null name asks for the running program itself, whose exports include the two functions above.
HMODULE HostModule() { return GetModuleHandleA(nullptr); }

std::string ModuleBesideProgram(const std::string& fileName) {
  std::string program;
#if defined(_WIN32)
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  program.assign(path, length);
#else
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length > 0) program.assign(path, static_cast<std::size_t>(length));
#endif
  const std::string::size_type slash = program.find_last_of("/\\");
  // A program at "/opt/run/tests" gives the folder "/opt/run/" with its slash kept; if the path
  // could not be read, fileName is returned alone.
  const std::string folder = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
  return folder + fileName;
}

}  // namespace support
