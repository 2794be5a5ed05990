// The host's buffer allocator for value arrays, bound once from the host
// module so that host and driver free each other's buffers.
#pragma once

#include <cstdint>

#include "platform/Module.h"
#include "platform/WinTypes.h"

// The host's exports "CvNew" and "CvDelete".
typedef void*(CV_CDECL* CvNewFunction)(std::int32_t type, std::int32_t count);
typedef void(CV_CDECL* CvDeleteFunction)(std::int32_t type, void* buffer);

// Binds the two entry points from the module whose handle `module` points
// to, replacing earlier bindings; each lookup that fails leaves its entry
// null. 0 when both were found, else 60.
std::int32_t BindHostCvAllocators(const HMODULE* module);

// Binds the entry points directly; either may be null.
void BindHostCvAllocators(CvNewFunction cvNew, CvDeleteFunction cvDelete);

// Forwarders to the bound entry points. Unbound, HostCvNew answers no buffer
// and HostCvDelete does nothing.
void* HostCvNew(std::int32_t type, std::int32_t count);
void HostCvDelete(std::int32_t type, void* buffer);

// The currently bound entry points (null when unbound).
CvNewFunction BoundHostCvNew();
CvDeleteFunction BoundHostCvDelete();
