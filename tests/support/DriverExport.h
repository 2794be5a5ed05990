// How the benchmark and fuzz plug-ins find the driver's exports on the module
// that IndDriverInit names. They run on Linux only, so dlsym serves.
#pragma once

#include <dlfcn.h>

#include <cstring>

#include "OstrevoPlugin.h"

namespace support {

template <typename Function>
Function DriverExport(CvModule module, const char* name) {
  void* found = dlsym(module, name);
  Function function;
  std::memcpy(&function, &found, sizeof function);
  return function;
}

}  // namespace support
