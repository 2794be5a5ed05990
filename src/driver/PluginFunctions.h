// The plug-in's 27 exported functions as the driver calls them: callee-cleans
// convention, the plug-in's driver handle first and a status record last
// (except IndDriverInit, IndCreateDriverObject and IndRefresh).
#pragma once

#include <cstdint>

#include "driver/ToIntMsgExCv.h"
#include "platform/Module.h"
#include "platform/NarrowString.h"

struct ToInstExIdCv;
struct ToNamedValueExCv;

// A 32-bit argument that driver and plug-in pass on without interpreting.
typedef std::intptr_t CvWord;
typedef void* PluginHandle;

typedef std::int32_t(CV_STDCALL* IndDriverInitFn)(const HMODULE* driverModule, std::int32_t phase,
                                                  ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndCreateDriverObjectFn)(PluginHandle* handle, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndDeleteDriverObjectFn)(PluginHandle handle, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndDetermineSupportedFunctionsFn)(PluginHandle handle, std::int32_t* flags,
                                                                   std::int32_t count, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndDetermineSupportedFilterOpFn)(PluginHandle handle, std::int32_t* flags,
                                                                  std::int32_t count, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndSetDefaultsFn)(PluginHandle handle, ToNamedValueExCv* values,
                                                   std::int32_t count, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndGetInstanceFn)(PluginHandle handle, const NarrowString* entity,
                                                   const NarrowString* selection, CvWord passThrough,
                                                   std::int32_t count, std::int32_t* outWord,
                                                   ToInstExIdCv** instances, std::int32_t* returned,
                                                   ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndCountInstancesFn)(PluginHandle handle, const NarrowString* entity,
                                                      const NarrowString* selection, CvWord word,
                                                      std::int32_t* count, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndCreateInstanceFn)(PluginHandle handle, CvWord, CvWord, CvWord, CvWord,
                                                      CvWord, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndDeleteInstanceFn)(PluginHandle handle, CvWord, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndInitializeFn)(PluginHandle handle, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndSetValuesFn)(PluginHandle handle, CvWord, CvWord, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndGetValuesFn)(PluginHandle handle, const ToInstExIdCv* instance,
                                                 ToNamedValueExCv* value, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndCountValuesFn)(PluginHandle handle, const ToInstExIdCv* instance,
                                                   const NarrowString* attribute, std::int32_t* count,
                                                   ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndSetChannelLengthFn)(PluginHandle handle, CvWord, CvWord, CvWord,
                                                        ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndInsertInChannelFn)(PluginHandle handle, CvWord, CvWord, CvWord, CvWord,
                                                       ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndDeleteInChannelFn)(PluginHandle handle, CvWord, CvWord, CvWord, CvWord,
                                                       ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndRefreshFn)(PluginHandle handle);
typedef std::int32_t(CV_STDCALL* IndGetPersistentInstanceKeyFn)(PluginHandle handle,
                                                                const ToInstExIdCv* instance,
                                                                NarrowString* key, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndGetInstanceByPersistentInstanceKeyFn)(PluginHandle handle,
                                                                          const NarrowString* key,
                                                                          ToInstExIdCv** instance,
                                                                          ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndGetParameterFn)(PluginHandle handle, NarrowString* parameter,
                                                    ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndSwitchLoggingOffFn)(PluginHandle handle, CvWord, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndSetLoggingParametersFn)(PluginHandle handle, CvWord,
                                                            ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndSetParameterFn)(PluginHandle handle, const NarrowString* parameter,
                                                    ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndLoadModelFn)(PluginHandle handle, NarrowString** modelText,
                                                 std::int32_t mode, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndSaveModelFn)(PluginHandle handle, CvWord, CvWord, ToIntMsgExCv* status);
typedef std::int32_t(CV_STDCALL* IndIsInstanceIdValidFn)(PluginHandle handle, const ToInstExIdCv* instance,
                                                         ToIntMsgExCv* status);

// The 27 names in binding order; each row expands to an entry point and its lookup.
#define OSTREVO_PLUGIN_FUNCTIONS(X)        \
  X(IndDriverInit)                         \
  X(IndCreateDriverObject)                 \
  X(IndDeleteDriverObject)                 \
  X(IndDetermineSupportedFunctions)        \
  X(IndDetermineSupportedFilterOp)         \
  X(IndSetDefaults)                        \
  X(IndGetInstance)                        \
  X(IndCountInstances)                     \
  X(IndCreateInstance)                     \
  X(IndDeleteInstance)                     \
  X(IndInitialize)                         \
  X(IndSetValues)                          \
  X(IndGetValues)                          \
  X(IndCountValues)                        \
  X(IndSetChannelLength)                   \
  X(IndInsertInChannel)                    \
  X(IndDeleteInChannel)                    \
  X(IndRefresh)                            \
  X(IndGetPersistentInstanceKey)           \
  X(IndGetInstanceByPersistentInstanceKey) \
  X(IndGetParameter)                       \
  X(IndSwitchLoggingOff)                   \
  X(IndSetLoggingParameters)               \
  X(IndSetParameter)                       \
  X(IndLoadModel)                          \
  X(IndSaveModel)                          \
  X(IndIsInstanceIdValid)
