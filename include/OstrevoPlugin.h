/* The binary interface between the Ostrevo driver module and a plug-in.
 *
 * A plug-in is a dynamic library that exports the 27 Ind functions declared
 * below, undecorated, with the callee-cleans convention (OSTREVO_PLUGIN_CALL).
 * The driver loads it by the "dllpath" parameter and calls it on the host's
 * thread; it never calls two functions at once.
 *
 * The plug-in reaches back into the driver module, whose handle IndDriverInit
 * receives, through the driver's exports for plug-ins (the *Fn types at the
 * end, caller-cleans convention, looked up with GetProcAddress or dlsym).
 *
 * Rules a plug-in keeps:
 *  - Every narrow string (NarrowString) belongs to the driver. Read it as the
 *    `text` pointer (zero-terminated, system ANSI code page, never null);
 *    change it only through CvSetString, CvAppendString, CvClearString and
 *    CvSetStringArray, never by writing the pointer.
 *  - The plug-in reports through its status record: code 0 for success or a
 *    code of the driver's status numbering, and optionally a text. Only
 *    IndIsInstanceIdValid's own result is read (1 for a valid identifier).
 *  - Element buffers of the value records come from CvNew with the record's
 *    type and go back through CvDelete (the driver frees the buffers and the
 *    instance identifier records that it receives). Types 1 to 6 are plain
 *    numbers, 7 ToTimeExCv, 8 NarrowString (made empty by CvNew), 9 addresses
 *    of ToInstExIdCv records made with CreateToInstExIdCv.
 *  - A value record that arrives with a buffer (IndGetValues with the host's
 *    former values, IndSetDefaults) may be replaced: leave the old buffer
 *    alone, it is not the plug-in's to free.
 *  - An instance identifier record passed by the driver may be null when the
 *    host named no instance.
 */
#ifndef OSTREVO_PLUGIN_H
#define OSTREVO_PLUGIN_H

#include <stdint.h>

#if defined(_WIN32)
#define OSTREVO_PLUGIN_CALL __stdcall
#define OSTREVO_DRIVER_CALL __cdecl
#define OSTREVO_PLUGIN_EXPORT __declspec(dllexport)
#else
#define OSTREVO_PLUGIN_CALL
#define OSTREVO_DRIVER_CALL
#define OSTREVO_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

/* C++ code that already has types of these names (the driver itself) may
 * define OSTREVO_PLUGIN_NAMESPACE to see the C records inside that namespace. */
#if defined(__cplusplus) && defined(OSTREVO_PLUGIN_NAMESPACE)
namespace OSTREVO_PLUGIN_NAMESPACE {
#endif
#ifdef __cplusplus
extern "C" {
#endif

/* A word that driver and plug-in pass on without interpreting it. */
typedef intptr_t CvWord;
/* A module handle: HMODULE on Windows, a dlopen handle elsewhere. */
typedef void* CvModule;
/* The plug-in's own driver object, handed out by IndCreateDriverObject. */
typedef void* PluginHandle;

/* The driver's narrow string. */
typedef struct NarrowString {
  const char* text;
} NarrowString;

/* The status record that ends every call. */
typedef struct ToIntMsgExCv {
  int32_t code;
  NarrowString text;
} ToIntMsgExCv;

/* An instance identifier. */
typedef struct ToInstExIdCv {
  NarrowString firstText;  /* the plug-in's own text; carried to the host and back unread */
  NarrowString entityName; /* the entity's name as the store names it */
  int32_t id;
  int32_t reserved; /* written 0 by the driver, never read */
} ToInstExIdCv;

/* A point in time: seconds from 0000-01-01 00:00:00 (Gregorian, year 0 a
 * common year), as whole seconds and the fraction of a second in [0, 1). */
typedef struct ToTimeExCv {
  double whole;
  double fraction;
} ToTimeExCv;

/* The exchange types of value records. */
enum {
  CV_TYPE_NONE = 0,
  CV_TYPE_BYTE = 1,     /* uint8_t */
  CV_TYPE_I16 = 2,      /* int16_t */
  CV_TYPE_I32 = 3,      /* int32_t */
  CV_TYPE_I64 = 4,      /* int64_t */
  CV_TYPE_R32 = 5,      /* float */
  CV_TYPE_R64 = 6,      /* double */
  CV_TYPE_TIME = 7,     /* ToTimeExCv */
  CV_TYPE_TEXT = 8,     /* NarrowString */
  CV_TYPE_REFERENCE = 9 /* ToInstExIdCv* */
};

/* Flag bits of a value record. */
#define CV_VALUE_RESERVED 1u /* handed out for filling: type 0, count 0, no data */
#define CV_VALUE_BORROWED 2u /* the buffer is someone else's and is never freed through the record */

/* A typed value array. */
typedef struct ToValueExCv {
  void* data;
  uint32_t flags;
  int32_t type;
  int32_t count;
} ToValueExCv;

/* A value array with the range asked for and the attribute's store name. */
typedef struct ToNamedValueExCv {
  ToValueExCv value;
  int32_t start; /* 1-based position of the first value */
  int32_t count; /* number of values asked for */
  NarrowString name;
} ToNamedValueExCv;

/* The 27 functions of a plug-in, in binding order: X(name, parameters). */
#define OSTREVO_IND_FUNCTIONS(X)                                                                            \
  X(IndDriverInit, (const CvModule* driverModule, int32_t phase, ToIntMsgExCv* status))                     \
  X(IndCreateDriverObject, (PluginHandle * handle, ToIntMsgExCv * status))                                  \
  X(IndDeleteDriverObject, (PluginHandle handle, ToIntMsgExCv * status))                                    \
  X(IndDetermineSupportedFunctions,                                                                         \
    (PluginHandle handle, int32_t * flags, int32_t count, ToIntMsgExCv * status))                           \
  X(IndDetermineSupportedFilterOp,                                                                          \
    (PluginHandle handle, int32_t * flags, int32_t count, ToIntMsgExCv * status))                           \
  X(IndSetDefaults, (PluginHandle handle, ToNamedValueExCv * values, int32_t count, ToIntMsgExCv * status)) \
  X(IndGetInstance,                                                                                         \
    (PluginHandle handle, const NarrowString* entity, const NarrowString* selection, CvWord passThrough,    \
     int32_t count, int32_t* outWord, ToInstExIdCv** instances, int32_t* returned, ToIntMsgExCv* status))   \
  X(IndCountInstances, (PluginHandle handle, const NarrowString* entity, const NarrowString* selection,     \
                        CvWord word, int32_t* count, ToIntMsgExCv* status))                                 \
  X(IndCreateInstance,                                                                                      \
    (PluginHandle handle, CvWord a, CvWord b, CvWord c, CvWord d, CvWord e, ToIntMsgExCv * status))         \
  X(IndDeleteInstance, (PluginHandle handle, CvWord a, ToIntMsgExCv * status))                              \
  X(IndInitialize, (PluginHandle handle, ToIntMsgExCv * status))                                            \
  X(IndSetValues, (PluginHandle handle, CvWord a, CvWord b, ToIntMsgExCv * status))                         \
  X(IndGetValues,                                                                                           \
    (PluginHandle handle, const ToInstExIdCv* instance, ToNamedValueExCv* value, ToIntMsgExCv* status))     \
  X(IndCountValues, (PluginHandle handle, const ToInstExIdCv* instance, const NarrowString* attribute,      \
                     int32_t* count, ToIntMsgExCv* status))                                                 \
  X(IndSetChannelLength, (PluginHandle handle, CvWord a, CvWord b, CvWord c, ToIntMsgExCv * status))        \
  X(IndInsertInChannel,                                                                                     \
    (PluginHandle handle, CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgExCv * status))                   \
  X(IndDeleteInChannel,                                                                                     \
    (PluginHandle handle, CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgExCv * status))                   \
  X(IndRefresh, (PluginHandle handle))                                                                      \
  X(IndGetPersistentInstanceKey,                                                                            \
    (PluginHandle handle, const ToInstExIdCv* instance, NarrowString* key, ToIntMsgExCv* status))           \
  X(IndGetInstanceByPersistentInstanceKey,                                                                  \
    (PluginHandle handle, const NarrowString* key, ToInstExIdCv** instance, ToIntMsgExCv* status))          \
  X(IndGetParameter, (PluginHandle handle, NarrowString * parameter, ToIntMsgExCv * status))                \
  X(IndSwitchLoggingOff, (PluginHandle handle, CvWord a, ToIntMsgExCv * status))                            \
  X(IndSetLoggingParameters, (PluginHandle handle, CvWord a, ToIntMsgExCv * status))                        \
  X(IndSetParameter, (PluginHandle handle, const NarrowString* parameter, ToIntMsgExCv* status))            \
  X(IndLoadModel, (PluginHandle handle, NarrowString * *modelText, int32_t mode, ToIntMsgExCv * status))    \
  X(IndSaveModel, (PluginHandle handle, CvWord a, CvWord b, ToIntMsgExCv * status))                         \
  X(IndIsInstanceIdValid, (PluginHandle handle, const ToInstExIdCv* instance, ToIntMsgExCv* status))

/* What each function does, as the driver uses it:
 *  IndDriverInit          after loading, phase 0, with the address of the driver module's handle.
 *  IndCreateDriverObject  fills *handle; code 0 without a handle counts as failure (39).
 *  IndDeleteDriverObject  when the driver object ends.
 *  IndLoadModel           sets **modelText to "<modelfile ATTRIBUTES>PATH</modelfile>": PATH names an
 *                         EXPRESS schema file; the attribute buildmodel=... asks for the base model
 *                         first, RemoveUnusedAttributes="YES" for removing attributes that no
 *                         "attribute_map" instance names. The mode comes from the host unread.
 *  IndCountInstances      *count := instances of the entity (store name) that match the selection.
 *  IndGetInstance         fills instances[0 .. count-1] with records and *returned with their number.
 *  IndGetValues           reads value->count values from value->start into value->value.
 *  IndCountValues         *count := number of values of the attribute.
 *  IndGetPersistentInstanceKey / IndGetInstanceByPersistentInstanceKey   a text that names an
 *                         instance across sessions, and the instance it names (*instance, or null).
 *  IndIsInstanceIdValid   answers 1 for an identifier of an existing instance.
 *  IndSetDefaults         default values by attribute name (names as the host gave them).
 *  IndGetParameter / IndSetParameter   the plug-in's own parameter text.
 *  IndDetermineSupportedFunctions / IndDetermineSupportedFilterOp   fill 7 and 14 flags.
 *  IndRefresh             no status.
 *  The writing functions (IndCreateInstance, IndDeleteInstance, IndSetValues, IndSetChannelLength,
 *  IndInsertInChannel, IndDeleteInChannel, IndSwitchLoggingOff, IndSetLoggingParameters,
 *  IndSaveModel) must exist but are never called: the driver is read-only. */

#define OSTREVO_IND_FUNCTION_TYPE(name, parameters) typedef int32_t(OSTREVO_PLUGIN_CALL* name##Fn) parameters;
OSTREVO_IND_FUNCTIONS(OSTREVO_IND_FUNCTION_TYPE)
#undef OSTREVO_IND_FUNCTION_TYPE

/* A plug-in defines OSTREVO_PLUGIN_IMPLEMENTATION before it includes this
 * header: its definitions are then checked against these declarations and
 * exported. */
#if defined(OSTREVO_PLUGIN_IMPLEMENTATION)
#define OSTREVO_IND_FUNCTION_DECLARATION(name, parameters) \
  OSTREVO_PLUGIN_EXPORT int32_t OSTREVO_PLUGIN_CALL name parameters;
OSTREVO_IND_FUNCTIONS(OSTREVO_IND_FUNCTION_DECLARATION)
#undef OSTREVO_IND_FUNCTION_DECLARATION
#endif

/* The driver's exports for plug-ins. */
/* A new identifier record (reserved word 0) and *code 0; null and *code 81 without memory. */
typedef ToInstExIdCv*(OSTREVO_DRIVER_CALL* CreateToInstExIdCvFn)(const NarrowString* firstText, int32_t id,
                                                                 const NarrowString* entityName,
                                                                 int32_t* code);
/* Frees a record and its strings; null is ignored. */
typedef void(OSTREVO_DRIVER_CALL* DeleteToInstExIdCvFn)(ToInstExIdCv* record);
/* A buffer for `count` elements of an exchange type, or null. */
typedef void*(OSTREVO_DRIVER_CALL* CvNewFn)(int32_t type, int32_t count);
/* Frees a buffer from CvNew; for type 9 only the array, not the records. */
typedef void(OSTREVO_DRIVER_CALL* CvDeleteFn)(int32_t type, void* buffer);
/* target := source text; a null source counts as empty. */
typedef void(OSTREVO_DRIVER_CALL* CvSetStringFn)(NarrowString* target, const NarrowString* source);
typedef void(OSTREVO_DRIVER_CALL* CvAppendStringFn)(NarrowString* target, const NarrowString* source);
typedef void(OSTREVO_DRIVER_CALL* CvClearStringFn)(NarrowString* target);
/* target[i] := source[i] for i from 0 to count - 1. */
typedef void(OSTREVO_DRIVER_CALL* CvSetStringArrayFn)(NarrowString* target, const NarrowString* source,
                                                      int32_t count);

#ifdef __cplusplus
}
#endif
#if defined(__cplusplus) && defined(OSTREVO_PLUGIN_NAMESPACE)
}
#endif

#endif
