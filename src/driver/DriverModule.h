// The file name under which the driver module is loaded into the host.
#pragma once

#if defined(_WIN32)
#define OSTREVO_DRIVER_MODULE_FILE "Ostrevo.dll"
#else
#define OSTREVO_DRIVER_MODULE_FILE "libOstrevo.so"
#endif
