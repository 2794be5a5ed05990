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
class ToNamedValueExCv;

// A word-sized argument (32 bits in the 32-bit module) that driver and plug-in pass on without
// interpreting.
typedef std::intptr_t CvWord;
typedef void* PluginHandle;
typedef HMODULE CvModule;

// The C header for plug-in authors states the binary interface once. Its
// records come in a namespace of their own; its list of the 27 functions is
// expanded here over the driver's own types of the same names and layouts
// (PluginAbiCheck.cpp holds the two side by side).
#define OSTREVO_PLUGIN_NAMESPACE cabi
#include "OstrevoPlugin.h"

// The 27 functions in binding order: name and parameter list. Each row expands to the function's
// pointer type, the binding's entry point and its lookup.
#define OSTREVO_PLUGIN_FUNCTIONS(X) OSTREVO_IND_FUNCTIONS(X)

#define OSTREVO_PLUGIN_FUNCTION_TYPE(name, parameters) typedef std::int32_t(CV_STDCALL* name##Fn) parameters;
OSTREVO_PLUGIN_FUNCTIONS(OSTREVO_PLUGIN_FUNCTION_TYPE)
#undef OSTREVO_PLUGIN_FUNCTION_TYPE

// The binding's members that only pass their arguments on (the status record last) and answer the
// record's code: member name, parameters without the plug-in handle, arguments. The plug-in function is
// Ind followed by the member name. The other members (DriverInit, DeleteDriverObject, Refresh,
// GetPersistentInstanceKey, LoadModel, IsInstanceIdValid) do more and are written out.
#define OSTREVO_PLUGIN_FORWARDS(X)                                                                          \
  X(DetermineSupportedFunctions, (std::int32_t * flags, std::int32_t count, ToIntMsgExCv * status),         \
    (flags, count, status))                                                                                 \
  X(DetermineSupportedFilterOp, (std::int32_t * flags, std::int32_t count, ToIntMsgExCv * status),          \
    (flags, count, status))                                                                                 \
  X(SetDefaults, (ToNamedValueExCv * values, std::int32_t count, ToIntMsgExCv * status),                    \
    (values, count, status))                                                                                \
  X(GetInstance,                                                                                            \
    (const NarrowString* entity, const NarrowString* selection, CvWord passThrough, std::int32_t count,     \
     std::int32_t* outWord, ToInstExIdCv** instances, std::int32_t* returned, ToIntMsgExCv* status),        \
    (entity, selection, passThrough, count, outWord, instances, returned, status))                          \
  X(CountInstances,                                                                                         \
    (const NarrowString* entity, const NarrowString* selection, CvWord word, std::int32_t* count,           \
     ToIntMsgExCv* status),                                                                                 \
    (entity, selection, word, count, status))                                                               \
  X(CreateInstance, (CvWord a, CvWord b, CvWord c, CvWord d, CvWord e, ToIntMsgExCv * status),              \
    (a, b, c, d, e, status))                                                                                \
  X(DeleteInstance, (CvWord a, ToIntMsgExCv * status), (a, status))                                         \
  X(Initialize, (ToIntMsgExCv * status), (status))                                                          \
  X(SetValues, (CvWord a, CvWord b, ToIntMsgExCv * status), (a, b, status))                                 \
  X(GetValues, (const ToInstExIdCv* instance, ToNamedValueExCv* value, ToIntMsgExCv* status),               \
    (instance, value, status))                                                                              \
  X(CountValues,                                                                                            \
    (const ToInstExIdCv* instance, const NarrowString* attribute, std::int32_t* count,                      \
     ToIntMsgExCv* status),                                                                                 \
    (instance, attribute, count, status))                                                                   \
  X(SetChannelLength, (CvWord a, CvWord b, CvWord c, ToIntMsgExCv * status), (a, b, c, status))             \
  X(InsertInChannel, (CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgExCv * status), (a, b, c, d, status)) \
  X(DeleteInChannel, (CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgExCv * status), (a, b, c, d, status)) \
  X(GetInstanceByPersistentInstanceKey,                                                                     \
    (const NarrowString* key, ToInstExIdCv** instance, ToIntMsgExCv* status), (key, instance, status))      \
  X(GetParameter, (NarrowString * parameter, ToIntMsgExCv * status), (parameter, status))                   \
  X(SwitchLoggingOff, (CvWord a, ToIntMsgExCv * status), (a, status))                                       \
  X(SetLoggingParameters, (CvWord a, ToIntMsgExCv * status), (a, status))                                   \
  X(SetParameter, (const NarrowString* parameter, ToIntMsgExCv* status), (parameter, status))               \
  X(SaveModel, (CvWord a, CvWord b, ToIntMsgExCv * status), (a, b, status))

// Removes the parentheses of a row's argument list.
#define OSTREVO_ARGUMENTS(...) __VA_ARGS__

// The status record of a forwarder's arguments: always the last one.
template <typename... Args>
ToIntMsgExCv* StatusArgument(Args... args) {
  return std::get<sizeof...(Args) - 1>(std::tuple<Args...>(args...));
}
