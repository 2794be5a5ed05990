// The plug-in's 27 exported functions as the driver calls them: callee-cleans
// convention, the plug-in's driver handle first and a status record last
// (except IndDriverInit, IndCreateDriverObject and IndRefresh).
#pragma once

#include <cstdint>
#include <tuple>

#include "driver/ToIntMsgExCv.h"
#include "platform/Module.h"
#include "platform/NarrowString.h"

struct ToInstExIdCv;
struct ToNamedValueExCv;

// A word-sized argument (32 bits in the 32-bit module) that driver and plug-in pass on without
// interpreting.
typedef std::intptr_t CvWord;
typedef void* PluginHandle;

// The 27 functions in binding order: name and parameter list. Each row expands to the function's
// pointer type, the binding's entry point and its lookup.
#define OSTREVO_PLUGIN_FUNCTIONS(X)                                                                       \
  X(IndDriverInit, (const HMODULE* driverModule, std::int32_t phase, ToIntMsgExCv* status))              \
  X(IndCreateDriverObject, (PluginHandle* handle, ToIntMsgExCv* status))                                 \
  X(IndDeleteDriverObject, (PluginHandle handle, ToIntMsgExCv* status))                                  \
  X(IndDetermineSupportedFunctions,                                                                       \
    (PluginHandle handle, std::int32_t* flags, std::int32_t count, ToIntMsgExCv* status))                \
  X(IndDetermineSupportedFilterOp,                                                                        \
    (PluginHandle handle, std::int32_t* flags, std::int32_t count, ToIntMsgExCv* status))                \
  X(IndSetDefaults, (PluginHandle handle, ToNamedValueExCv* values, std::int32_t count, ToIntMsgExCv* status)) \
  X(IndGetInstance, (PluginHandle handle, const NarrowString* entity, const NarrowString* selection,     \
                     CvWord passThrough, std::int32_t count, std::int32_t* outWord, ToInstExIdCv** instances, \
                     std::int32_t* returned, ToIntMsgExCv* status))                                      \
  X(IndCountInstances, (PluginHandle handle, const NarrowString* entity, const NarrowString* selection,  \
                        CvWord word, std::int32_t* count, ToIntMsgExCv* status))                          \
  X(IndCreateInstance, (PluginHandle handle, CvWord, CvWord, CvWord, CvWord, CvWord, ToIntMsgExCv* status)) \
  X(IndDeleteInstance, (PluginHandle handle, CvWord, ToIntMsgExCv* status))                              \
  X(IndInitialize, (PluginHandle handle, ToIntMsgExCv* status))                                          \
  X(IndSetValues, (PluginHandle handle, CvWord, CvWord, ToIntMsgExCv* status))                           \
  X(IndGetValues, (PluginHandle handle, const ToInstExIdCv* instance, ToNamedValueExCv* value,           \
                   ToIntMsgExCv* status))                                                                 \
  X(IndCountValues, (PluginHandle handle, const ToInstExIdCv* instance, const NarrowString* attribute,   \
                     std::int32_t* count, ToIntMsgExCv* status))                                         \
  X(IndSetChannelLength, (PluginHandle handle, CvWord, CvWord, CvWord, ToIntMsgExCv* status))            \
  X(IndInsertInChannel, (PluginHandle handle, CvWord, CvWord, CvWord, CvWord, ToIntMsgExCv* status))     \
  X(IndDeleteInChannel, (PluginHandle handle, CvWord, CvWord, CvWord, CvWord, ToIntMsgExCv* status))     \
  X(IndRefresh, (PluginHandle handle))                                                                    \
  X(IndGetPersistentInstanceKey, (PluginHandle handle, const ToInstExIdCv* instance, NarrowString* key,  \
                                  ToIntMsgExCv* status))                                                  \
  X(IndGetInstanceByPersistentInstanceKey, (PluginHandle handle, const NarrowString* key,                \
                                            ToInstExIdCv** instance, ToIntMsgExCv* status))               \
  X(IndGetParameter, (PluginHandle handle, NarrowString* parameter, ToIntMsgExCv* status))               \
  X(IndSwitchLoggingOff, (PluginHandle handle, CvWord, ToIntMsgExCv* status))                            \
  X(IndSetLoggingParameters, (PluginHandle handle, CvWord, ToIntMsgExCv* status))                        \
  X(IndSetParameter, (PluginHandle handle, const NarrowString* parameter, ToIntMsgExCv* status))         \
  X(IndLoadModel, (PluginHandle handle, NarrowString** modelText, std::int32_t mode, ToIntMsgExCv* status)) \
  X(IndSaveModel, (PluginHandle handle, CvWord, CvWord, ToIntMsgExCv* status))                           \
  X(IndIsInstanceIdValid, (PluginHandle handle, const ToInstExIdCv* instance, ToIntMsgExCv* status))

#define OSTREVO_PLUGIN_FUNCTION_TYPE(name, parameters) typedef std::int32_t(CV_STDCALL* name##Fn) parameters;
OSTREVO_PLUGIN_FUNCTIONS(OSTREVO_PLUGIN_FUNCTION_TYPE)
#undef OSTREVO_PLUGIN_FUNCTION_TYPE

// The binding's members that only pass their arguments on (the status record last) and answer the
// record's code: member name, parameters without the plug-in handle, arguments. The plug-in function is
// Ind followed by the member name. The other members (DriverInit, DeleteDriverObject, Refresh,
// GetPersistentInstanceKey, LoadModel, IsInstanceIdValid) do more and are written out.
#define OSTREVO_PLUGIN_FORWARDS(X)                                                                         \
  X(DetermineSupportedFunctions, (std::int32_t* flags, std::int32_t count, ToIntMsgExCv* status),         \
    (flags, count, status))                                                                                \
  X(DetermineSupportedFilterOp, (std::int32_t* flags, std::int32_t count, ToIntMsgExCv* status),          \
    (flags, count, status))                                                                                \
  X(SetDefaults, (ToNamedValueExCv* values, std::int32_t count, ToIntMsgExCv* status), (values, count, status)) \
  X(GetInstance,                                                                                           \
    (const NarrowString* entity, const NarrowString* selection, CvWord passThrough, std::int32_t count,   \
     std::int32_t* outWord, ToInstExIdCv** instances, std::int32_t* returned, ToIntMsgExCv* status),      \
    (entity, selection, passThrough, count, outWord, instances, returned, status))                         \
  X(CountInstances,                                                                                        \
    (const NarrowString* entity, const NarrowString* selection, CvWord word, std::int32_t* count,         \
     ToIntMsgExCv* status),                                                                               \
    (entity, selection, word, count, status))                                                              \
  X(CreateInstance, (CvWord a, CvWord b, CvWord c, CvWord d, CvWord e, ToIntMsgExCv* status),             \
    (a, b, c, d, e, status))                                                                               \
  X(DeleteInstance, (CvWord a, ToIntMsgExCv* status), (a, status))                                        \
  X(Initialize, (ToIntMsgExCv* status), (status))                                                          \
  X(SetValues, (CvWord a, CvWord b, ToIntMsgExCv* status), (a, b, status))                                \
  X(GetValues, (const ToInstExIdCv* instance, ToNamedValueExCv* value, ToIntMsgExCv* status),             \
    (instance, value, status))                                                                             \
  X(CountValues,                                                                                           \
    (const ToInstExIdCv* instance, const NarrowString* attribute, std::int32_t* count, ToIntMsgExCv* status), \
    (instance, attribute, count, status))                                                                  \
  X(SetChannelLength, (CvWord a, CvWord b, CvWord c, ToIntMsgExCv* status), (a, b, c, status))            \
  X(InsertInChannel, (CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgExCv* status), (a, b, c, d, status)) \
  X(DeleteInChannel, (CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgExCv* status), (a, b, c, d, status)) \
  X(GetInstanceByPersistentInstanceKey, (const NarrowString* key, ToInstExIdCv** instance, ToIntMsgExCv* status), \
    (key, instance, status))                                                                               \
  X(GetParameter, (NarrowString* parameter, ToIntMsgExCv* status), (parameter, status))                   \
  X(SwitchLoggingOff, (CvWord a, ToIntMsgExCv* status), (a, status))                                      \
  X(SetLoggingParameters, (CvWord a, ToIntMsgExCv* status), (a, status))                                  \
  X(SetParameter, (const NarrowString* parameter, ToIntMsgExCv* status), (parameter, status))             \
  X(SaveModel, (CvWord a, CvWord b, ToIntMsgExCv* status), (a, b, status))

// Removes the parentheses of a row's argument list.
#define OSTREVO_ARGUMENTS(...) __VA_ARGS__

// The status record of a forwarder's arguments: always the last one.
template <typename... Args>
ToIntMsgExCv* StatusArgument(Args... args) {
  return std::get<sizeof...(Args) - 1>(std::tuple<Args...>(args...));
}
