// The test program as a host of the driver: it exports "CvNew" and "CvDelete"
// (the tracking allocator) and finds the driver and test plug-in modules
// next to itself.
#pragma once

#include <string>

#include "platform/Module.h"

namespace support {

// The program's own module handle, on which the driver finds CvNew/CvDelete.
HMODULE HostModule();

// Full path of a module file that lies in the running program's folder.
std::string ModuleBesideProgram(const std::string& fileName);

}  // namespace support
