/* A plug-in written in C, against the driver's C header alone. It serves a
 * small store of its own: a plant, two sensors and three readings, with text,
 * 16-bit integer, 32-bit and 64-bit float, time, integer list and reference
 * values, and the name maps that give the host its own names for some
 * entities and attributes. The schema of the store is the file
 * example_store.exp beside this module. */
#if !defined(_WIN32)
#define _GNU_SOURCE /* dladdr */
#endif
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#define OSTREVO_PLUGIN_IMPLEMENTATION
#include "OstrevoPlugin.h"

/* Status codes this plug-in reports (the driver's numbering). */
enum {
  kOk = 0,
  /* Reported when the requested start lies beyond the end of a column. */
  kOutOfRange = 14,
  kInstanceNotFound = 34,
  kAttributeNotFound = 35,
  /* Covers both a missing driver export and a schema file that cannot be located. */
  kOpenFailed = 60,
  /* The one answer of the writing calls, through REFUSED. */
  kReadOnly = 61,
  kOutOfMemory = 81
};

/* ---- The store --------------------------------------------------------- */

typedef struct {
  /* Entity and id together identify a row. A reference is kept as this pair and resolved by
     FindRow when it is read, so the tables need no pointers to each other. */
  const char* entity;
  int32_t id;
} Ref;

/* One attribute of one row: its store name, exchange type and values. */
typedef struct {
  /* Null in the closing entry, which is where FindColumn stops. */
  const char* name;
  /* Decides which of the three pointers below WriteColumn reads; the other two are null. */
  int32_t type;
  /* Must equal the length of the array behind the pointer in use, as nothing else records it. With
     0 the pointers may all be null. */
  int32_t count;
  const double* numbers; /* types 1 to 7 (type 7: whole seconds from year 0) */
  const char* const* texts;
  const Ref* refs;
} Column;

typedef struct {
  const char* entity;
  /* Unique within its entity: FindRow stops at the first match, so a second row with the same pair
     would not be reached by a lookup. */
  int32_t id;
  const char* label;     /* the identifier's first text */
  const Column* columns; /* ends with a null name */
} Row;

/* Points in time as seconds from 0000-01-01 00:00:00. */
static const double kCommissioned[] = {63724955400.0}; /* 2019-05-14 08:30:00 */
/* The three readings lie 900 seconds apart, which is 15 minutes. A double holds whole seconds of
   this size exactly. */
static const double kTaken1[] = {63876405600.0};       /* 2024-03-01 06:00:00 */
static const double kTaken2[] = {63876406500.0};       /* 2024-03-01 06:15:00 */
static const double kTaken3[] = {63876407400.0};       /* 2024-03-01 06:30:00 */

static const char* const kNorthWorks[] = {"North works"};
static const char* const kTag1[] = {"TT-101"};
static const char* const kTag2[] = {"PT-205"};
/* Integers are kept as doubles as well, so one pointer type serves the numeric columns;
   WriteColumn converts them to the exchange type. */
static const double kChannel1[] = {1};
static const double kChannel2[] = {2};
/* Both gains are sums of powers of two, so the conversion to a 32-bit float loses nothing. */
static const double kGain1[] = {1.25};
static const double kGain2[] = {0.5};
/* Shared by both sensors, so following "site" from either leads to the same plant row. */
static const Ref kPlant1[] = {{"plant", 1}};
static const Ref kSensor1[] = {{"sensor", 1}};
static const Ref kSensor2[] = {{"sensor", 2}};
static const double kLevel1[] = {21.5};
static const double kLevel2[] = {3.75};
static const double kLevel3[] = {22.0};
/* Changing the number of values here means changing the count 3 in kReading1Columns too. */
static const double kSamples1[] = {212, 215, 219};
static const double kSamples2[] = {37, 38};

/* Closes a column list. Without it FindColumn would run past the end of the array when a name is
   not found. */
#define END_OF_COLUMNS \
  { NULL, 0, 0, NULL, NULL, NULL }

/* The fields stand in the order name, type, count, numbers, texts, references, with the data in
   the pointer that suits the type. */
static const Column kPlantColumns[] = {{"plant_name", CV_TYPE_TEXT, 1, NULL, kNorthWorks, NULL},
                                       {"commissioned", CV_TYPE_TIME, 1, kCommissioned, NULL, NULL},
                                       END_OF_COLUMNS};
/* The type chooses the pointer: the text tag fills the fifth field, channel and gain the fourth,
   and the reference to the plant the sixth. */
static const Column kSensor1Columns[] = {{"tag", CV_TYPE_TEXT, 1, NULL, kTag1, NULL},
                                         {"channel", CV_TYPE_I16, 1, kChannel1, NULL, NULL},
                                         {"gain", CV_TYPE_R32, 1, kGain1, NULL, NULL},
                                         {"site", CV_TYPE_REFERENCE, 1, NULL, NULL, kPlant1},
                                         END_OF_COLUMNS};
static const Column kSensor2Columns[] = {{"tag", CV_TYPE_TEXT, 1, NULL, kTag2, NULL},
                                         {"channel", CV_TYPE_I16, 1, kChannel2, NULL, NULL},
                                         {"gain", CV_TYPE_R32, 1, kGain2, NULL, NULL},
                                         {"site", CV_TYPE_REFERENCE, 1, NULL, NULL, kPlant1},
                                         END_OF_COLUMNS};
/* The list column has a count of 3 where the others have 1, and "probe" points at sensor 1. */
static const Column kReading1Columns[] = {{"taken", CV_TYPE_TIME, 1, kTaken1, NULL, NULL},
                                          {"level", CV_TYPE_R64, 1, kLevel1, NULL, NULL},
                                          {"samples", CV_TYPE_I32, 3, kSamples1, NULL, NULL},
                                          {"probe", CV_TYPE_REFERENCE, 1, NULL, NULL, kSensor1},
                                          END_OF_COLUMNS};
static const Column kReading2Columns[] = {{"taken", CV_TYPE_TIME, 1, kTaken2, NULL, NULL},
                                          {"level", CV_TYPE_R64, 1, kLevel2, NULL, NULL},
                                          {"samples", CV_TYPE_I32, 2, kSamples2, NULL, NULL},
                                          {"probe", CV_TYPE_REFERENCE, 1, NULL, NULL, kSensor2},
                                          END_OF_COLUMNS};
/* This reading shows an empty list: "samples" has a count of 0 and no array. WriteColumn handles
   it before it touches any pointer. */
static const Column kReading3Columns[] = {{"taken", CV_TYPE_TIME, 1, kTaken3, NULL, NULL},
                                          {"level", CV_TYPE_R64, 1, kLevel3, NULL, NULL},
                                          {"samples", CV_TYPE_I32, 0, NULL, NULL, NULL},
                                          {"probe", CV_TYPE_REFERENCE, 1, NULL, NULL, kSensor1},
                                          END_OF_COLUMNS};

/* The name maps: one "name_map" row per renamed entity, referencing the
 * "attribute_map" rows of its renamed attributes. */
static const char* const kPlantName[] = {"plant"};
static const char* const kSite[] = {"Site"};
static const char* const kSensorName[] = {"sensor"};
static const char* const kProbe[] = {"Probe"};
static const char* const kReadingName[] = {"reading"};
static const char* const kSample[] = {"Sample"};
/* Each map row points at the attribute_map row with the same number: 1 renames plant_name to Name,
   2 renames tag to Label and 3 renames level to Value. */
static const Ref kPlantMapping[] = {{"attribute_map", 1}};
static const Ref kSensorMapping[] = {{"attribute_map", 2}};
static const Ref kReadingMapping[] = {{"attribute_map", 3}};
static const char* const kPlantNameAttribute[] = {"plant_name"};
static const char* const kNameAlias[] = {"Name"};
static const char* const kTagAttribute[] = {"tag"};
static const char* const kLabelAlias[] = {"Label"};
static const char* const kLevelAttribute[] = {"level"};
static const char* const kValueAlias[] = {"Value"};

/* Gives the plant the name Site on the host's side and leads to the row that renames its
   attribute. */
static const Column kPlantMap[] = {{"entity_name", CV_TYPE_TEXT, 1, NULL, kPlantName, NULL},
                                   {"alias_names", CV_TYPE_TEXT, 1, NULL, kSite, NULL},
                                   {"attribute_mapping", CV_TYPE_REFERENCE, 1, NULL, NULL, kPlantMapping},
                                   END_OF_COLUMNS};
static const Column kSensorMap[] = {{"entity_name", CV_TYPE_TEXT, 1, NULL, kSensorName, NULL},
                                    {"alias_names", CV_TYPE_TEXT, 1, NULL, kProbe, NULL},
                                    {"attribute_mapping", CV_TYPE_REFERENCE, 1, NULL, NULL, kSensorMapping},
                                    END_OF_COLUMNS};
/* Makes "reading" appear as Sample, the name ExampleHost.cpp looks for. Changing the alias would
   leave that program without an instance to read. */
static const Column kReadingMap[] = {{"entity_name", CV_TYPE_TEXT, 1, NULL, kReadingName, NULL},
                                     {"alias_names", CV_TYPE_TEXT, 1, NULL, kSample, NULL},
                                     {"attribute_mapping", CV_TYPE_REFERENCE, 1, NULL, NULL, kReadingMapping},
                                     END_OF_COLUMNS};
/* Attribute rows use "attribute_name" where entity rows use "entity_name", and they hold no
   reference, so the chain of maps ends here. */
static const Column kPlantNameMap[] = {{"attribute_name", CV_TYPE_TEXT, 1, NULL, kPlantNameAttribute, NULL},
                                       {"alias_names", CV_TYPE_TEXT, 1, NULL, kNameAlias, NULL},
                                       END_OF_COLUMNS};
static const Column kTagMap[] = {{"attribute_name", CV_TYPE_TEXT, 1, NULL, kTagAttribute, NULL},
                                 {"alias_names", CV_TYPE_TEXT, 1, NULL, kLabelAlias, NULL},
                                 END_OF_COLUMNS};
static const Column kLevelMap[] = {{"attribute_name", CV_TYPE_TEXT, 1, NULL, kLevelAttribute, NULL},
                                   {"alias_names", CV_TYPE_TEXT, 1, NULL, kValueAlias, NULL},
                                   END_OF_COLUMNS};

/* The order matters: IndGetInstance hands out the rows of an entity in the order they stand here.
   The name maps are ordinary rows and go through the same lookups as the data. */
static const Row kRows[] = {
    {"plant", 1, "P-1", kPlantColumns},      {"sensor", 1, "S-1", kSensor1Columns},
    {"sensor", 2, "S-2", kSensor2Columns},   {"reading", 1, "R-1", kReading1Columns},
    {"reading", 2, "R-2", kReading2Columns}, {"reading", 3, "R-3", kReading3Columns},
    {"name_map", 1, "", kPlantMap},          {"name_map", 2, "", kSensorMap},
    {"name_map", 3, "", kReadingMap},        {"attribute_map", 1, "", kPlantNameMap},
    {"attribute_map", 2, "", kTagMap},       {"attribute_map", 3, "", kLevelMap},
};
/* Taken from the array itself, so an added row is counted without another edit. */
#define ROW_COUNT ((int)(sizeof kRows / sizeof kRows[0]))

/* Searches the table from the top for an exact, case-sensitive match of the entity and the id. The
   result points into constant data, so nobody frees it. */
static const Row* FindRow(const char* entity, int32_t id) {
  int i;
  for (i = 0; i < ROW_COUNT; ++i)
    if (strcmp(kRows[i].entity, entity) == 0 && kRows[i].id == id) return &kRows[i];
  return NULL;
}

static const Column* FindColumn(const Row* row, const char* name) {
  const Column* column;
  /* The null name is the end mark, so a name the row does not have gives NULL. */
  for (column = row->columns; column->name != NULL; ++column)
    if (strcmp(column->name, name) == 0) return column;
  return NULL;
}

/* ---- The driver's exports ---------------------------------------------- */

static CvSetStringFn g_setString;
/* Bound together with its neighbours in IndDriverInit. Text, value buffers and identifiers are all
   made through these three pointers, so that call must succeed before any of them is needed. */
static CvNewFn g_new;
static CreateToInstExIdCvFn g_createId;

static void* Lookup(CvModule module, const char* name) {
#if defined(_WIN32)
  FARPROC found = GetProcAddress((HMODULE)module, name);
  void* address;
  /* Copies the bytes because standard C defines no conversion between a function pointer and a
     void pointer. The callers turn it back the same way. */
  memcpy(&address, &found, sizeof address);
  return address;
#else
  return dlsym(module, name);
#endif
}

/* Wraps a plain C string in the record that the driver's CvSetString takes, so g_setString must be
   bound before the first use. */
static void SetText(NarrowString* target, const char* text) {
  NarrowString source;
  source.text = text;
  g_setString(target, &source);
}

static ToInstExIdCv* NewIdentifier(const Row* row) {
  NarrowString first;
  NarrowString entity;
  int32_t code = 0;
  first.text = row->label;
  entity.text = row->entity;
  /* A null result is the sign of failure; code is required by the call but not examined.
     IndGetInstance and the key lookup turn a null into kOutOfMemory. */
  return g_createId(&first, row->id, &entity, &code);
}

/* ---- Where the schema lies: beside this module -------------------------- */

static int SchemaPath(char* path, size_t size) {
  const char* file = "example_store.exp";
  char module[1024];
  const char* slash;
  size_t folder;
#if defined(_WIN32)
  /* Finds the module that contains this very function, which is the plug-in and not the program
     that loaded it. The reference count is left unchanged, so no FreeLibrary is due. */
  HMODULE self = NULL;
  DWORD length;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          (LPCSTR)(void*)&SchemaPath, &self))
    return 0;
  length = GetModuleFileNameA(self, module, sizeof module);
  /* A length equal to the buffer size means the path was cut off, so it is refused just like a
     failed call. */
  if (length == 0 || length >= sizeof module) return 0;
  slash = strrchr(module, '\\');
#else
  Dl_info info;
  void* address;
  int (*self)(char*, size_t) = &SchemaPath;
  /* Same byte copy as in Lookup, here from a function pointer to the address that dladdr wants. */
  memcpy(&address, &self, sizeof address);
  /* The length is checked before the strcpy below; a path of 1023 characters is the longest that
     fits with its terminator. */
  if (dladdr(address, &info) == 0 || info.dli_fname == NULL || strlen(info.dli_fname) >= sizeof module)
    return 0;
  strcpy(module, info.dli_fname);
  slash = strrchr(module, '/');
#endif
  /* Keeps the separator: for /opt/demo/plugin.so the last slash is at index 9, so folder is 10.
     Without any slash it is 0 and the result is the bare file name. */
  folder = slash != NULL ? (size_t)(slash - module) + 1 : 0;
  /* The file name has 17 characters, so with a folder part of 10 the buffer needs 10 + 17 + 1 = 28
     bytes. */
  if (folder + strlen(file) + 1 > size) return 0;
  /* Copies the folder part without a terminator; the strcpy that follows supplies it. */
  memcpy(path, module, folder);
  strcpy(path + folder, file);
  return 1;
}

/* ---- The plug-in's driver object ---------------------------------------- */

typedef struct {
  /* A private copy made by IndSetParameter, or NULL until the first one. It is freed with the
     store. */
  char* parameter;
} ExampleStore;

int32_t OSTREVO_PLUGIN_CALL IndDriverInit(const CvModule* driverModule, int32_t phase, ToIntMsgExCv* status) {
  void* setString;
  void* cvNew;
  void* createId;
  (void)phase;
  /* Both the pointer and the handle behind it are tested, since either would make the lookups
     meaningless. */
  if (driverModule == NULL || *driverModule == NULL) {
    status->code = kOpenFailed;
    return 0;
  }
  setString = Lookup(*driverModule, "CvSetString");
  cvNew = Lookup(*driverModule, "CvNew");
  createId = Lookup(*driverModule, "CreateToInstExIdCv");
  /* All three addresses are found before any global changes, so a failed call leaves the earlier
     bindings as they were. */
  if (!setString || !cvNew || !createId) {
    status->code = kOpenFailed;
    return 0;
  }
  memcpy(&g_setString, &setString, sizeof g_setString);
  memcpy(&g_new, &cvNew, sizeof g_new);
  memcpy(&g_createId, &createId, sizeof g_createId);
  status->code = kOk;
  /* Possible only now, because SetText goes through the pointer bound just above. The failure
     paths before it set a code without a text. */
  SetText(&status->text, "example store opened");
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndCreateDriverObject(PluginHandle* handle, ToIntMsgExCv* status) {
  /* calloc leaves parameter null, which IndGetParameter and IndDeleteDriverObject rely on. */
  ExampleStore* store = (ExampleStore*)calloc(1, sizeof *store);
  *handle = store;
  status->code = store ? kOk : kOutOfMemory;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndDeleteDriverObject(PluginHandle handle, ToIntMsgExCv* status) {
  ExampleStore* store = (ExampleStore*)handle;
  /* The parameter belongs to the store, so it must go before the store itself. A null handle is
     accepted. */
  if (store) free(store->parameter);
  free(store);
  status->code = kOk;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndInitialize(PluginHandle handle, ToIntMsgExCv* status) {
  (void)handle;
  status->code = kOk;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndSetParameter(PluginHandle handle, const NarrowString* parameter,
                                            ToIntMsgExCv* status) {
  ExampleStore* store = (ExampleStore*)handle;
  /* The length excludes the terminator, so the copy needs one byte more. */
  size_t length = strlen(parameter->text);
  char* copy = (char*)malloc(length + 1);
  /* A null handle is answered with the same code as a failed allocation; the free then gives back
     a copy that has nowhere to go, and does nothing for null. */
  if (!store || !copy) {
    free(copy);
    status->code = kOutOfMemory;
    return 0;
  }
  memcpy(copy, parameter->text, length + 1);
  /* The old text goes only after the new copy is complete, so a failed call keeps the previous
     parameter. */
  free(store->parameter);
  store->parameter = copy;
  status->code = kOk;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndGetParameter(PluginHandle handle, NarrowString* parameter,
                                            ToIntMsgExCv* status) {
  ExampleStore* store = (ExampleStore*)handle;
  /* Before the first IndSetParameter the answer is an empty text with kOk, not an error. */
  SetText(parameter, store && store->parameter ? store->parameter : "");
  status->code = kOk;
  return 0;
}

/* The model: the base model first, then the schema beside this module. */
int32_t OSTREVO_PLUGIN_CALL IndLoadModel(PluginHandle handle, NarrowString** modelText, int32_t mode,
                                         ToIntMsgExCv* status) {
  char path[1024];
  /* Large enough for any path from SchemaPath: up to 1023 characters plus 39 for the two tags and
     1 for the terminator makes 1063. */
  char text[1100];
  (void)handle, (void)mode;
  if (!SchemaPath(path, sizeof path)) {
    status->code = kOpenFailed;
    SetText(&status->text, "example_store.exp not found beside the plug-in");
    return 0;
  }
  snprintf(text, sizeof text, "<modelfile buildmodel=\"29\">%s</modelfile>", path);
  /* The driver supplies the record; only its text is set here. */
  SetText(*modelText, text);
  status->code = kOk;
  return 0;
}

/* ---- Instances ----------------------------------------------------------- */

static int32_t CountRows(const char* entity) {
  int i;
  int32_t count = 0;
  for (i = 0; i < ROW_COUNT; ++i)
    if (strcmp(kRows[i].entity, entity) == 0) ++count;
  /* An unknown entity gives 0. For "sensor" the table gives 2 and for "reading" 3. */
  return count;
}

/* The selection is not used: this store has no filter. */
int32_t OSTREVO_PLUGIN_CALL IndCountInstances(PluginHandle handle, const NarrowString* entity,
                                              const NarrowString* selection, CvWord word, int32_t* count,
                                              ToIntMsgExCv* status) {
  (void)handle, (void)selection, (void)word;
  *count = CountRows(entity->text);
  status->code = kOk;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndGetInstance(PluginHandle handle, const NarrowString* entity,
                                           const NarrowString* selection, CvWord passThrough, int32_t count,
                                           int32_t* outWord, ToInstExIdCv** instances, int32_t* returned,
                                           ToIntMsgExCv* status) {
  int i;
  int32_t n = 0;
  (void)handle, (void)selection, (void)passThrough;
  /* Stops at the end of the table or when count identifiers are made, whichever is first. For
     "reading" with a count of 2 that gives R-1 and R-2, and R-3 is not reached. */
  for (i = 0; i < ROW_COUNT && n < count; ++i) {
    if (strcmp(kRows[i].entity, entity->text) != 0) continue;
    instances[n] = NewIdentifier(&kRows[i]);
    /* On failure *returned still tells how many identifiers before this one were made, so the
       caller knows which entries are filled. */
    if (instances[n] == NULL) {
      status->code = kOutOfMemory;
      *returned = n;
      return 0;
    }
    ++n;
  }
  *outWord = 0;
  *returned = n;
  status->code = kOk;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndIsInstanceIdValid(PluginHandle handle, const ToInstExIdCv* instance,
                                                 ToIntMsgExCv* status) {
  (void)handle;
  status->code = kOk;
  /* The answer is the return value, 1 or 0. An unknown or null instance is not an error, so the
     status stays kOk. */
  return instance != NULL && FindRow(instance->entityName.text, instance->id) != NULL ? 1 : 0;
}

/* A persistent key is "entity/id". */
int32_t OSTREVO_PLUGIN_CALL IndGetPersistentInstanceKey(PluginHandle handle, const ToInstExIdCv* instance,
                                                        NarrowString* key, ToIntMsgExCv* status) {
  char text[96];
  (void)handle;
  /* A key is given only for a row that exists, so a key from here finds its row again in the
     reverse call. */
  if (instance == NULL || FindRow(instance->entityName.text, instance->id) == NULL) {
    status->code = kInstanceNotFound;
    return 0;
  }
  /* For reading 1 this gives "reading/1". The id is widened to long so that the %ld format fits on
     every platform. */
  snprintf(text, sizeof text, "%s/%ld", instance->entityName.text, (long)instance->id);
  SetText(key, text);
  status->code = kOk;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndGetInstanceByPersistentInstanceKey(PluginHandle handle,
                                                                  const NarrowString* key,
                                                                  ToInstExIdCv** instance,
                                                                  ToIntMsgExCv* status) {
  char entity[64];
  long id = 0;
  /* The first slash divides the key. Without one the row stays NULL and the answer is the same as
     for an unknown key. */
  const char* slash = strchr(key->text, '/');
  const Row* row = NULL;
  (void)handle;
  *instance = NULL;
  /* The name may have up to 63 characters, which leaves room for the terminator written below; a
     longer one cannot match a row and is not copied. */
  if (slash != NULL && (size_t)(slash - key->text) < sizeof entity) {
    memcpy(entity, key->text, (size_t)(slash - key->text));
    entity[slash - key->text] = '\0';
    /* Text without leading digits gives 0, and no row has that id. For "reading/99" the id is 99,
       FindRow finds nothing and *instance stays NULL. */
    id = strtol(slash + 1, NULL, 10);
    row = FindRow(entity, (int32_t)id);
  }
  /* No instance for the key: success without a record, as the driver expects. */
  if (row != NULL) *instance = NewIdentifier(row);
  /* Memory is short only if a row was found but no identifier could be made for it. */
  status->code = row != NULL && *instance == NULL ? kOutOfMemory : kOk;
  return 0;
}

/* ---- Values --------------------------------------------------------------- */

static int WriteColumn(ToValueExCv* value, const Column* column, int32_t from, int32_t n) {
  void* buffer;
  int32_t i;
  /* An empty result is a success: the record keeps the column's type but has no buffer, so the
     column's array, which may be null, is not read. */
  if (n <= 0) {
    value->data = NULL;
    value->type = column->type;
    value->count = 0;
    value->flags = 0;
    return 1;
  }
  buffer = g_new(column->type, n);
  /* Returns before the record is touched, so on failure its old contents remain. */
  if (buffer == NULL) return 0;
  for (i = 0; i < n; ++i) {
    /* k counts in the column and i in the buffer. With from 1 and n 2 on the samples 212, 215,
       219, buffer entries 0 and 1 receive 215 and 219. */
    const int32_t k = from + i;
    switch (column->type) {
      case CV_TYPE_I16:
        ((int16_t*)buffer)[i] = (int16_t)column->numbers[k];
        break;
      case CV_TYPE_I32:
        ((int32_t*)buffer)[i] = (int32_t)column->numbers[k];
        break;
      case CV_TYPE_R32:
        ((float*)buffer)[i] = (float)column->numbers[k];
        break;
      case CV_TYPE_R64:
        ((double*)buffer)[i] = column->numbers[k];
        break;
      case CV_TYPE_TIME:
        ((ToTimeExCv*)buffer)[i].whole = column->numbers[k];
        ((ToTimeExCv*)buffer)[i].fraction = 0.0;
        break;
      case CV_TYPE_TEXT:
        /* Elements are text records and not bare pointers, so each is set through the driver. */
        SetText((NarrowString*)buffer + i, column->texts[k]);
        break;
      case CV_TYPE_REFERENCE: {
        /* The stored pair becomes a new identifier at each read. A pair without a row gives a null
           element, not an error for the whole column. */
        const Row* target = FindRow(column->refs[k].entity, column->refs[k].id);
        ((ToInstExIdCv**)buffer)[i] = target != NULL ? NewIdentifier(target) : NULL;
        break;
      }
      default:
        break;
    }
  }
  /* A buffer that arrived in the record is the driver's: it is replaced, not freed. */
  value->data = buffer;
  value->type = column->type;
  value->count = n;
  value->flags = 0;
  return 1;
}

int32_t OSTREVO_PLUGIN_CALL IndGetValues(PluginHandle handle, const ToInstExIdCv* instance,
                                         ToNamedValueExCv* value, ToIntMsgExCv* status) {
  /* The null test comes first, so a missing instance ends in kInstanceNotFound like an unknown
     one. */
  const Row* row = instance != NULL ? FindRow(instance->entityName.text, instance->id) : NULL;
  const Column* column;
  int32_t from;
  int32_t n;
  (void)handle;
  if (row == NULL) {
    status->code = kInstanceNotFound;
    return 0;
  }
  column = FindColumn(row, value->name.text);
  if (column == NULL) {
    status->code = kAttributeNotFound;
    return 0;
  }
  /* Start is 1-based; a count of 0 or less asks for all from there. */
  from = value->start > 0 ? value->start - 1 : 0;
  /* A start just behind the end is allowed and gives an empty result: with three values, start 4
     makes from 3 and n 0, while start 5 makes from 4 and is out of range. An empty column
     therefore accepts a start of 1. */
  if (from > column->count) {
    status->code = kOutOfRange;
    return 0;
  }
  n = column->count - from;
  /* A count only ever shortens the result. On three values, start 2 leaves n at 2; a count of 1
     cuts it to 1, and a count of 10 changes nothing. */
  if (value->count > 0 && value->count < n) n = value->count;
  status->code = WriteColumn(&value->value, column, from, n) ? kOk : kOutOfMemory;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndCountValues(PluginHandle handle, const ToInstExIdCv* instance,
                                           const NarrowString* attribute, int32_t* count,
                                           ToIntMsgExCv* status) {
  const Row* row = instance != NULL ? FindRow(instance->entityName.text, instance->id) : NULL;
  const Column* column = row != NULL ? FindColumn(row, attribute->text) : NULL;
  (void)handle;
  if (column == NULL) {
    /* The row is tested first to tell an unknown instance from an unknown attribute. *count is not
       written in either case. */
    status->code = row == NULL ? kInstanceNotFound : kAttributeNotFound;
    return 0;
  }
  *count = column->count;
  status->code = kOk;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndSetDefaults(PluginHandle handle, ToNamedValueExCv* values, int32_t count,
                                           ToIntMsgExCv* status) {
  (void)handle, (void)values, (void)count;
  /* Accepts the call without looking at the values, so defaults have no effect on later reads. */
  status->code = kOk;
  return 0;
}

/* ---- What the store supports -------------------------------------------- */

/* No filter operations; of the functions, those that read. */
int32_t OSTREVO_PLUGIN_CALL IndDetermineSupportedFunctions(PluginHandle handle, int32_t* flags, int32_t count,
                                                           ToIntMsgExCv* status) {
  int32_t i;
  (void)handle;
  /* Odd indexes get 1 and even ones 0, so seven flags read 0 1 0 1 0 1 0. ExampleHost.cpp asks for
     index 1 and so reports it as supported. */
  for (i = 0; i < count; ++i) flags[i] = i % 2;
  status->code = kOk;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndDetermineSupportedFilterOp(PluginHandle handle, int32_t* flags, int32_t count,
                                                          ToIntMsgExCv* status) {
  int32_t i;
  (void)handle;
  /* Clears each entry explicitly, so the result does not depend on what the caller's array held
     before. */
  for (i = 0; i < count; ++i) flags[i] = 0;
  status->code = kOk;
  return 0;
}

int32_t OSTREVO_PLUGIN_CALL IndRefresh(PluginHandle handle) {
  (void)handle;
  /* The rows are constant data in the module, so there is nothing to read again. */
  return 0;
}

/* ---- Writing: never called by the read-only driver, refused all the same - */

#define REFUSED(status)         \
  do {                          \
    (status)->code = kReadOnly; \
    return 0;                   \
  } while (0)

int32_t OSTREVO_PLUGIN_CALL IndCreateInstance(PluginHandle h, CvWord a, CvWord b, CvWord c, CvWord d,
                                              CvWord e, ToIntMsgExCv* status) {
  (void)h, (void)a, (void)b, (void)c, (void)d, (void)e;
  /* The macro contains the return, so a statement placed after it would not run. */
  REFUSED(status);
}
int32_t OSTREVO_PLUGIN_CALL IndDeleteInstance(PluginHandle h, CvWord a, ToIntMsgExCv* status) {
  (void)h, (void)a;
  REFUSED(status);
}
int32_t OSTREVO_PLUGIN_CALL IndSetValues(PluginHandle h, CvWord a, CvWord b, ToIntMsgExCv* status) {
  (void)h, (void)a, (void)b;
  /* The arguments are not inspected, so the refusal is the same for valid and invalid ones. */
  REFUSED(status);
}
int32_t OSTREVO_PLUGIN_CALL IndSetChannelLength(PluginHandle h, CvWord a, CvWord b, CvWord c,
                                                ToIntMsgExCv* status) {
  (void)h, (void)a, (void)b, (void)c;
  REFUSED(status);
}
int32_t OSTREVO_PLUGIN_CALL IndInsertInChannel(PluginHandle h, CvWord a, CvWord b, CvWord c, CvWord d,
                                               ToIntMsgExCv* status) {
  (void)h, (void)a, (void)b, (void)c, (void)d;
  REFUSED(status);
}
int32_t OSTREVO_PLUGIN_CALL IndDeleteInChannel(PluginHandle h, CvWord a, CvWord b, CvWord c, CvWord d,
                                               ToIntMsgExCv* status) {
  (void)h, (void)a, (void)b, (void)c, (void)d;
  REFUSED(status);
}
int32_t OSTREVO_PLUGIN_CALL IndSwitchLoggingOff(PluginHandle h, CvWord a, ToIntMsgExCv* status) {
  (void)h, (void)a;
  REFUSED(status);
}
int32_t OSTREVO_PLUGIN_CALL IndSetLoggingParameters(PluginHandle h, CvWord a, ToIntMsgExCv* status) {
  (void)h, (void)a;
  REFUSED(status);
}
int32_t OSTREVO_PLUGIN_CALL IndSaveModel(PluginHandle h, CvWord a, CvWord b, ToIntMsgExCv* status) {
  (void)h, (void)a, (void)b;
  /* Returns 0 like the other calls; the refusal is seen only in the status code. */
  REFUSED(status);
}
