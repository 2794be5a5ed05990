#include "platform/Module.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

struct ModuleSearch {
  const char* name;
  const char* found;
};

int MatchLoadedModule(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<ModuleSearch*>(data);
  if (info->dlpi_name && info->dlpi_name[0] && std::strcmp(BaseName(info->dlpi_name), search->name) == 0) {
    search->found = info->dlpi_name;
    return 1;
  }
  return 0;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR path) {
  if (path == nullptr) return nullptr;
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (module == nullptr || name == nullptr) return nullptr;
  void* symbol = dlsym(module, name);
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr) return FALSE;
  return dlclose(module) == 0 ? TRUE : FALSE;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (name == nullptr) {
    // The program's own handle stays valid for the life of the process, so
    // the reference dlopen adds can be dropped at once.
    HMODULE self = dlopen(nullptr, RTLD_LAZY);
    if (self) dlclose(self);
    return self;
  }
  // A module loaded by full path is found by its file name alone, as on
  // Windows; RTLD_NOLOAD never loads anything new.
  ModuleSearch search{name, nullptr};
  dl_iterate_phdr(MatchLoadedModule, &search);
  HMODULE module = dlopen(search.found ? search.found : name, RTLD_LAZY | RTLD_NOLOAD);
  // GetModuleHandle adds no reference; the loader's own reference remains.
  if (module) dlclose(module);
  return module;
}
#endif
