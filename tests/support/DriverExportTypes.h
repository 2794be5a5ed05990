// The function types of the driver module's exports, for the programs that
// load the module as a host does: the driver tests, the road benchmark and
// the fuzz target that drives the exports; on Linux, the folder of the
// program, beside which the benchmark and the fuzz target find the module.
#pragma once

#include <cstdint>
#include <string>

#if !defined(_WIN32)
#include <climits>

#include <unistd.h>
#endif

#include "driver/IPluginInstanceCv.h"
#include "driver/IPluginInterfaceCv.h"
#include "kx/pvl/Strings.h"
#include "platform/Module.h"
#include "values/ToIntMsgCv.h"
#include "values/ToValueCv.h"

namespace driver_exports {

using Corvane::IPluginInterfaceCv;
using Corvane::ToIntMsgCv;

typedef std::int32_t(CV_CDECL* DriverInitFn)(const HMODULE*, std::int16_t, ToIntMsgCv*);
typedef void(CV_CDECL* CreateDriverObjectFn)(IPluginInterfaceCv**, ToIntMsgCv*);
typedef void(CV_CDECL* DeleteDriverObjectFn)(IPluginInterfaceCv*);
typedef void(CV_CDECL* StatusOnlyFn)(IPluginInterfaceCv*, ToIntMsgCv*);
typedef void(CV_CDECL* TextFn)(IPluginInterfaceCv*, WideString*, ToIntMsgCv*);
typedef void(CV_CDECL* ConstTextFn)(IPluginInterfaceCv*, const WideString*, ToIntMsgCv*);
typedef std::int32_t(CV_CDECL* SupportedFn)(IPluginInterfaceCv*, const std::int32_t*, std::int32_t*,
                                            ToIntMsgCv*);
typedef void(CV_CDECL* RefreshFn)(IPluginInterfaceCv*);
typedef void(CV_CDECL* LoadModelFn)(IPluginInterfaceCv*, Corvane::IModelCv*, WideString*, std::int32_t,
                                    ToIntMsgCv*);
typedef void(CV_CDECL* CountInstancesFn)(IPluginInterfaceCv*, Corvane::IEntityCv*, Corvane::ISelectionCv*,
                                         std::int32_t*, ToIntMsgCv*);
typedef void(CV_CDECL* GetInstanceFn)(IPluginInterfaceCv*, Corvane::IEntityCv*, Corvane::ISelectionCv*,
                                      CvWord, std::int32_t, std::int32_t*, ToValueCv*, ToIntMsgCv*);
typedef void(CV_CDECL* GetValuesFn)(IPluginInterfaceCv*, Corvane::IPluginInstanceCv*, ToAttrValueCv*,
                                    ToIntMsgCv*);
typedef void(CV_CDECL* CountValuesFn)(IPluginInterfaceCv*, Corvane::IPluginInstanceCv*,
                                      Corvane::IAttributeCv*, std::int32_t*, ToIntMsgCv*);
typedef std::int32_t(CV_CDECL* IsValidFn)(IPluginInterfaceCv*, Corvane::IPluginInstanceCv*, ToIntMsgCv*);
typedef void(CV_CDECL* GetKeyFn)(IPluginInterfaceCv*, Corvane::IPluginInstanceCv*, WideString*, ToIntMsgCv*);
typedef void(CV_CDECL* ByKeyFn)(IPluginInterfaceCv*, const WideString*, Corvane::IPluginInstanceCv**,
                                ToIntMsgCv*);
typedef void(CV_CDECL* SetDefaultsFn)(IPluginInterfaceCv*, const ToNamedValueCv*, std::int32_t, ToIntMsgCv*);

#if !defined(_WIN32)
// With its trailing "/".
inline std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  const std::string program =
      length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
  return program.substr(0, program.find_last_of('/') + 1);
}
#endif

}  // namespace driver_exports
