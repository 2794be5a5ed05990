/* A plug-in written in C. It holds one parameter text as its whole store and
 * shows how a plug-in reads the driver's narrow strings (a pointer to the
 * text) and fills them through the driver's exported CvSetString. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#define PLUGIN_EXPORT __declspec(dllexport)
#define PLUGIN_CALL __stdcall
#define DRIVER_CALL __cdecl
typedef HMODULE DriverModule;
#define LOOKUP(module, name) ((void*)GetProcAddress((module), (name)))
#else
#include <dlfcn.h>
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#define PLUGIN_CALL
#define DRIVER_CALL
typedef void* DriverModule;
#define LOOKUP(module, name) dlsym((module), (name))
#endif

/* The driver's narrow string: one pointer to zero-terminated text. */
typedef struct {
  const char* text;
} NarrowText;

typedef struct {
  int32_t code;
  NarrowText text;
} StatusRecord;

typedef intptr_t Word;
typedef void(DRIVER_CALL* SetStringFn)(NarrowText* target, const NarrowText* source);

typedef struct {
  char* parameter;
} ExampleStore;

static SetStringFn g_setString;

static void SetText(NarrowText* target, const char* text) {
  NarrowText source;
  source.text = text;
  if (g_setString) g_setString(target, &source);
}

PLUGIN_EXPORT int32_t PLUGIN_CALL IndDriverInit(const DriverModule* driver, int32_t phase,
                                                StatusRecord* status) {
  (void)phase;
  g_setString = NULL;
  if (driver && *driver) {
    void* found = LOOKUP(*driver, "CvSetString");
    memcpy(&g_setString, &found, sizeof g_setString);
  }
  if (!g_setString) {
    status->code = 60;
    return 0;
  }
  status->code = 0;
  SetText(&status->text, "example plug-in initialised");
  return 0;
}

PLUGIN_EXPORT int32_t PLUGIN_CALL IndCreateDriverObject(void** handle, StatusRecord* status) {
  ExampleStore* store = (ExampleStore*)calloc(1, sizeof *store);
  *handle = store;
  status->code = store ? 0 : 81;
  return 0;
}

PLUGIN_EXPORT int32_t PLUGIN_CALL IndDeleteDriverObject(void* handle, StatusRecord* status) {
  ExampleStore* store = (ExampleStore*)handle;
  if (store) free(store->parameter);
  free(store);
  status->code = 0;
  return 0;
}

PLUGIN_EXPORT int32_t PLUGIN_CALL IndInitialize(void* handle, StatusRecord* status) {
  (void)handle;
  status->code = 0;
  SetText(&status->text, "example store ready");
  return 0;
}

PLUGIN_EXPORT int32_t PLUGIN_CALL IndSetParameter(void* handle, const NarrowText* parameter,
                                                  StatusRecord* status) {
  ExampleStore* store = (ExampleStore*)handle;
  size_t length = strlen(parameter->text);
  char* copy = (char*)malloc(length + 1);
  if (!store || !copy) {
    free(copy);
    status->code = 81;
    return 0;
  }
  memcpy(copy, parameter->text, length + 1);
  free(store->parameter);
  store->parameter = copy;
  status->code = 0;
  SetText(&status->text, "example plug-in keeps the parameter");
  return 0;
}

PLUGIN_EXPORT int32_t PLUGIN_CALL IndGetParameter(void* handle, NarrowText* parameter, StatusRecord* status) {
  ExampleStore* store = (ExampleStore*)handle;
  SetText(parameter, store && store->parameter ? store->parameter : "");
  status->code = 0;
  return 0;
}

static void FillFlags(int32_t* flags, int32_t count) {
  int32_t i;
  for (i = 0; i < count; ++i) flags[i] = i % 2;
}

PLUGIN_EXPORT int32_t PLUGIN_CALL IndDetermineSupportedFunctions(void* handle, int32_t* flags, int32_t count,
                                                                 StatusRecord* status) {
  (void)handle;
  FillFlags(flags, count);
  status->code = 0;
  return 0;
}

PLUGIN_EXPORT int32_t PLUGIN_CALL IndDetermineSupportedFilterOp(void* handle, int32_t* flags, int32_t count,
                                                                StatusRecord* status) {
  (void)handle;
  FillFlags(flags, count);
  status->code = 0;
  return 0;
}

PLUGIN_EXPORT int32_t PLUGIN_CALL IndRefresh(void* handle) {
  (void)handle;
  return 0;
}

/* The example holds no instances: every request finds nothing, every
 * change is refused. */
#define NOTHING(status) \
  do {                  \
    (status)->code = 0; \
    return 0;           \
  } while (0)
#define REFUSED(status)  \
  do {                   \
    (status)->code = 61; \
    return 0;            \
  } while (0)

PLUGIN_EXPORT int32_t PLUGIN_CALL IndSetDefaults(void* h, void* values, int32_t count, StatusRecord* status) {
  (void)h, (void)values, (void)count;
  NOTHING(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndGetInstance(void* h, const NarrowText* entity,
                                                 const NarrowText* selection, Word passThrough, int32_t count,
                                                 int32_t* outWord, void** instances, int32_t* returned,
                                                 StatusRecord* status) {
  (void)h, (void)entity, (void)selection, (void)passThrough, (void)count, (void)instances;
  if (outWord) *outWord = 0;
  if (returned) *returned = 0;
  NOTHING(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndCountInstances(void* h, const NarrowText* entity,
                                                    const NarrowText* selection, Word word, int32_t* count,
                                                    StatusRecord* status) {
  (void)h, (void)entity, (void)selection, (void)word;
  if (count) *count = 0;
  NOTHING(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndCreateInstance(void* h, Word a, Word b, Word c, Word d, Word e,
                                                    StatusRecord* status) {
  (void)h, (void)a, (void)b, (void)c, (void)d, (void)e;
  REFUSED(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndDeleteInstance(void* h, Word a, StatusRecord* status) {
  (void)h, (void)a;
  REFUSED(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndSetValues(void* h, Word a, Word b, StatusRecord* status) {
  (void)h, (void)a, (void)b;
  REFUSED(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndGetValues(void* h, const void* instance, void* value,
                                               StatusRecord* status) {
  (void)h, (void)instance, (void)value;
  status->code = 34;
  return 0;
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndCountValues(void* h, const void* instance, const NarrowText* attribute,
                                                 int32_t* count, StatusRecord* status) {
  (void)h, (void)instance, (void)attribute;
  if (count) *count = 0;
  NOTHING(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndSetChannelLength(void* h, Word a, Word b, Word c, StatusRecord* status) {
  (void)h, (void)a, (void)b, (void)c;
  REFUSED(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndInsertInChannel(void* h, Word a, Word b, Word c, Word d,
                                                     StatusRecord* status) {
  (void)h, (void)a, (void)b, (void)c, (void)d;
  REFUSED(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndDeleteInChannel(void* h, Word a, Word b, Word c, Word d,
                                                     StatusRecord* status) {
  (void)h, (void)a, (void)b, (void)c, (void)d;
  REFUSED(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndGetPersistentInstanceKey(void* h, const void* instance, NarrowText* key,
                                                              StatusRecord* status) {
  (void)h, (void)instance, (void)key;
  status->code = 34;
  return 0;
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndGetInstanceByPersistentInstanceKey(void* h, const NarrowText* key,
                                                                        void** instance,
                                                                        StatusRecord* status) {
  (void)h, (void)key;
  if (instance) *instance = NULL;
  NOTHING(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndSwitchLoggingOff(void* h, Word a, StatusRecord* status) {
  (void)h, (void)a;
  NOTHING(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndSetLoggingParameters(void* h, Word a, StatusRecord* status) {
  (void)h, (void)a;
  NOTHING(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndLoadModel(void* h, NarrowText** modelText, int32_t mode,
                                               StatusRecord* status) {
  (void)h, (void)mode;
  if (modelText && *modelText) SetText(*modelText, "");
  NOTHING(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndSaveModel(void* h, Word a, Word b, StatusRecord* status) {
  (void)h, (void)a, (void)b;
  REFUSED(status);
}
PLUGIN_EXPORT int32_t PLUGIN_CALL IndIsInstanceIdValid(void* h, const void* instance, StatusRecord* status) {
  (void)h, (void)instance;
  status->code = 0;
  return 0;
}
