// Loading of dynamic libraries and lookup of their exports: the driver binds
// the host's allocator and the plug-in's functions through these.
#pragma once

#include "platform/WinTypes.h"

#if !defined(_WIN32)
#include <cstdint>

// An opaque handle from dlopen; FARPROC is cast to the real signature.
typedef void* HMODULE;
typedef HMODULE HINSTANCE;
typedef std::intptr_t (*FARPROC)();

HMODULE LoadLibraryA(LPCSTR path);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// A null name answers the program's own handle; a file name answers the
// handle of that module when it is already loaded (no reference is added).
HMODULE GetModuleHandleA(LPCSTR name);
#endif

namespace platform {

// Converts a looked-up export to its real function type.
template <typename Function>
Function ProcAs(FARPROC proc) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(proc));
}

}  // namespace platform
