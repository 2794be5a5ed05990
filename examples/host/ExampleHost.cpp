// A small host of the driver: it loads the driver module, binds it to its own
// buffer allocator, names the example plug-in by "dllpath" and walks the
// driver's road from initialisation to deletion, printing each outcome.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "kx/pvl/Strings.h"
#include "platform/Module.h"
#include "platform/WinTypes.h"
#include "values/DataTypeTable.h"
#include "values/StatusCodes.h"
#include "values/ToIntMsgCv.h"

#if !defined(_WIN32)
#include <unistd.h>

#include <climits>
#endif

using Corvane::ToIntMsgCv;

namespace {

// Each buffer carries its element count in front, so that text elements can
// be destroyed when the buffer goes back.
constexpr std::size_t kHeader = 16;

// Codes without elements still get a byte each, so that a buffer is handed out.
std::size_t ElementSize(std::int32_t type) {
  const std::size_t size = DataTypeSize(type);
  return size != 0 ? size : 1;
}

}  // namespace

// The host's allocator for value-array buffers, found by the driver by name.
CV_EXPORT void* CV_CDECL CvNew(std::int32_t type, std::int32_t count) {
  if (count < 1) return nullptr;
  char* block =
      static_cast<char*>(std::calloc(1, kHeader + ElementSize(type) * static_cast<std::size_t>(count)));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<std::int32_t*>(block) = count;
  void* buffer = block + kHeader;
  if (type == 8) {
    for (std::int32_t i = 0; i < count; ++i) new (static_cast<WideString*>(buffer) + i) WideString();
  }
  return buffer;
}

CV_EXPORT void CV_CDECL CvDelete(std::int32_t type, void* buffer) {
  if (buffer == nullptr) return;
  char* block = static_cast<char*>(buffer) - kHeader;
  if (type == 8) {
    const std::int32_t count = *reinterpret_cast<std::int32_t*>(block);
    for (std::int32_t i = 0; i < count; ++i) (static_cast<WideString*>(buffer) + i)->~WideString();
  }
  std::free(block);
}

namespace {

class IDriver;  // the driver object, reached only through the exports

typedef std::int32_t(CV_CDECL* DriverInitFn)(const HMODULE*, std::int16_t, ToIntMsgCv*);
typedef void(CV_CDECL* CreateFn)(IDriver**, ToIntMsgCv*);
typedef void(CV_CDECL* DeleteFn)(IDriver*);
typedef void(CV_CDECL* StatusFn)(IDriver*, ToIntMsgCv*);
typedef void(CV_CDECL* ConstTextFn)(IDriver*, const WideString*, ToIntMsgCv*);
typedef void(CV_CDECL* TextFn)(IDriver*, WideString*, ToIntMsgCv*);
typedef std::int32_t(CV_CDECL* SupportedFn)(IDriver*, const std::int32_t*, std::int32_t*, ToIntMsgCv*);
typedef void(CV_CDECL* SaveModelFn)(IDriver*, std::intptr_t, std::intptr_t, std::intptr_t, ToIntMsgCv*);
typedef void(CV_CDECL* RefreshFn)(IDriver*);

std::string ProgramFolder() {
  std::string program;
#if defined(_WIN32)
  char path[MAX_PATH];
  program.assign(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
#else
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length > 0) program.assign(path, static_cast<std::size_t>(length));
#endif
  const std::string::size_type slash = program.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

std::string Narrow(const WideString& text) { return LocalString(text).CStr(); }

int g_step = 0;

// The status code with its name, as the host's status object holds it.
std::string CodeText(std::int32_t code) {
  const char* name = StatusCodeName(code);
  return std::to_string(code) + " " + (name != nullptr ? name : "(unknown code)");
}

void Report(const char* step, const ToIntMsgCv& status, const std::string& extra = std::string()) {
  const bool more = status.Text().Length() > 0 || !extra.empty();
  std::printf("%2d. %-44s status %-*s", ++g_step, step, more ? 22 : 0, CodeText(status.GetCode()).c_str());
  if (status.Text().Length() > 0) std::printf("  \"%s\"", Narrow(status.Text()).c_str());
  if (!extra.empty()) std::printf("  %s", extra.c_str());
  std::printf("\n");
}

template <typename Function>
Function Export(HMODULE module, const char* name) {
  Function function = platform::ProcAs<Function>(GetProcAddress(module, name));
  if (function == nullptr) {
    std::fprintf(stderr, "the driver module lacks %s\n", name);
    std::exit(1);
  }
  return function;
}

}  // namespace

int main() {
  const std::string folder = ProgramFolder();
  const std::string driverPath = folder + EXAMPLE_DRIVER_MODULE;
  const std::string pluginPath = folder + EXAMPLE_PLUGIN_MODULE;
  HMODULE driverModule = LoadLibraryA(driverPath.c_str());
  if (driverModule == nullptr) {
    std::fprintf(stderr, "cannot load the driver module %s\n", driverPath.c_str());
    return 1;
  }
  std::printf("driver module: %s\nplug-in:       %s\n\n", driverPath.c_str(), pluginPath.c_str());

  auto driverInit = Export<DriverInitFn>(driverModule, "ZAM_102_DriverInit");
  const HMODULE host = GetModuleHandleA(nullptr);
  ToIntMsgCv status;
  driverInit(&host, 0, &status);
  Report("DriverInit phase 0 (binds CvNew, CvDelete)", status);
  driverInit(&host, 1, &status);
  Report("DriverInit phase 1", status);

  IDriver* driver = nullptr;
  Export<CreateFn>(driverModule, "ZAM_102_CreateDriverObject")(&driver, &status);
  Report("CreateDriverObject", status);
  if (driver == nullptr) return 1;

  auto setParameter = Export<ConstTextFn>(driverModule, "ZAM_102_SetParameter");
  const WideString dllpath =
      WideString("<dllpath> ") + WideString(pluginPath.c_str()) + WideString("\t</dllpath>");
  status.Clear();
  setParameter(driver, &dllpath, &status);
  Report("SetParameter <dllpath> (loads the plug-in)", status);
  const bool bound = status.GetCode() == 0;

  const WideString greeting("<greeting>hello store</greeting>");
  status.Clear();
  setParameter(driver, &greeting, &status);
  Report("SetParameter <greeting> (to the plug-in)", status);

  status.Clear();
  Export<StatusFn>(driverModule, "ZAM_102_Initialize")(driver, &status);
  Report("Initialize", status);

  WideString parameter("greeting");
  status.Clear();
  Export<TextFn>(driverModule, "ZAM_102_GetParameter")(driver, &parameter, &status);
  Report("GetParameter", status, "text \"" + Narrow(parameter) + "\"");

  std::int32_t index = 1;
  std::int32_t supported = -1;
  Export<SupportedFn>(driverModule, "ZAM_102_DetermineSupportedFunctions")(driver, &index, &supported,
                                                                           &status);
  // The index picks one of the 7 function flags (0 to 6) that the plug-in fills; 1 means supported.
  Report("DetermineSupportedFunctions index 1", status,
         "flag 1 of the plug-in's 7: " + std::to_string(supported) + (supported == 1 ? " (supported)" : ""));

  status.Clear();
  Export<SaveModelFn>(driverModule, "ZAM_102_SaveModel")(driver, 0, 0, 0, &status);
  Report("SaveModel (the driver is read-only)", status);

  Export<RefreshFn>(driverModule, "ZAM_102_Refresh")(driver);
  std::printf("%2d. %-44s (takes no status object: nothing to report)\n", ++g_step, "Refresh");

  Export<DeleteFn>(driverModule, "ZAM_102_DeleteDriverObject")(driver);
  const bool unloaded = GetModuleHandleA(EXAMPLE_PLUGIN_MODULE) == nullptr;
  std::printf("%2d. %-44s (takes no status object; plug-in %s)\n", ++g_step, "DeleteDriverObject",
              unloaded ? "unloaded" : "still loaded");
  FreeLibrary(driverModule);
  return bound && unloaded ? 0 : 1;
}
