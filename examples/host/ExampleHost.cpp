// A small host of the driver. It loads the driver module, binds it to its own
// buffer allocator, names the example plug-in by "dllpath" and walks the whole
// road: the model, the instances, values of every kind, a reference followed,
// a persistent key and back, and the end of the driver object. Each step
// prints its status.
//
// The host's model object may be any implementation of the model interfaces;
// this host uses the driver's own model class for it, built into the program.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "driver/IPluginInstanceCv.h"
#include "driver/IPluginInterfaceCv.h"
#include "kx/pvl/Strings.h"
#include "platform/Module.h"
#include "platform/WinTypes.h"
#include "sources/ModelSourcesInstall.h"
#include "store/BaseModelUri.h"
#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ToStructureCv.h"
#include "values/DataTypeNames.h"
#include "values/DataTypeTable.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToIntMsgCv.h"
#include "values/ToTimeCv.h"
#include "values/ToValueCv.h"

#if !defined(_WIN32)
#include <unistd.h>

#include <climits>
#endif

using Corvane::IAttributeCv;
using Corvane::IEntityCv;
using Corvane::IPluginInstanceCv;
using Corvane::IPluginInterfaceCv;
using Corvane::ToIntMsgCv;

// The host's allocator for value-array buffers, which the driver finds on
// this program by name: "CvNew" and "CvDelete", undecorated, caller-cleans.
namespace host_buffers {

// Each buffer carries its element count in front, so that text elements can
// be destroyed when the buffer goes back.
constexpr std::size_t kHeader = 16;

// Codes without elements still get a byte each, so that a buffer is handed out.
inline std::size_t ElementSize(std::int32_t type) {
  const std::size_t size = DataTypeSize(type);
  // With the fallback, three elements of such a code take 16 + 3 * 1 = 19 bytes.
  return size != 0 ? size : 1;
}

}  // namespace host_buffers

// A buffer for `count` elements of the type, zero-filled (texts as empty
// strings), or null.
CV_EXPORT void* CV_CDECL CvNew(std::int32_t type, std::int32_t count) {
  using namespace host_buffers;
  // Rejecting zero and negative counts first also keeps a negative number out of the conversion to
  // std::size_t below.
  if (count < 1) return nullptr;
  // The size is header plus elements: three elements of 8 bytes need 16 + 24 = 40. The header
  // takes 16 bytes although the count fills four of them, so that the elements behind it keep a
  // 16-byte offset and stay aligned.
  char* block =
      static_cast<char*>(std::calloc(1, kHeader + ElementSize(type) * static_cast<std::size_t>(count)));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<std::int32_t*>(block) = count;
  // This view of the elements is used just for dtText; for other types the loop condition fails at
  // once and the zero bytes from calloc are the final content.
  WideString* texts = reinterpret_cast<WideString*>(block + kHeader);
  // Counts the strings already constructed, so that the handler destroys exactly those. If the
  // third constructor throws, made is 2 and elements 1 and 0 are destroyed, in reverse order.
  std::int32_t made = 0;
  try {
    for (; type == dtText && made < count; ++made) new (texts + made) WideString();
  } catch (const std::bad_alloc&) {
    while (made > 0) texts[--made].~WideString();
    std::free(block);
    // The exception must not leave this function, because the caller reaches it through a C-style
    // export and expects null on failure.
    return nullptr;
  }
  // The caller gets a pointer 16 bytes into the block. It cannot go to std::free directly;
  // CvDelete steps back to the start first.
  return block + kHeader;
}

// The type must be the one given to CvNew: it decides whether string destructors run before the
// memory goes back.
CV_EXPORT void CV_CDECL CvDelete(std::int32_t type, void* buffer) {
  using namespace host_buffers;
  // Null is accepted, since CvNew gives null for a count below 1.
  if (buffer == nullptr) return;
  char* block = static_cast<char*>(buffer) - kHeader;
  if (type == dtText) {
    // The caller passes no count, so it is read from the header that CvNew wrote.
    const std::int32_t count = *reinterpret_cast<std::int32_t*>(block);
    for (std::int32_t i = 0; i < count; ++i) static_cast<WideString*>(buffer)[i].~WideString();
  }
  std::free(block);
}

namespace {

// These types stand in for declarations of the driver's exports. GetProcAddress yields an untyped
// address, so the compiler cannot check them: parameters and calling convention must match the
// driver exactly.
typedef std::int32_t(CV_CDECL* DriverInitFn)(const HMODULE*, std::int16_t, ToIntMsgCv*);
typedef void(CV_CDECL* CreateFn)(IPluginInterfaceCv**, ToIntMsgCv*);
typedef void(CV_CDECL* DeleteFn)(IPluginInterfaceCv*);
typedef void(CV_CDECL* StatusFn)(IPluginInterfaceCv*, ToIntMsgCv*);
typedef void(CV_CDECL* ConstTextFn)(IPluginInterfaceCv*, const WideString*, ToIntMsgCv*);
typedef void(CV_CDECL* TextFn)(IPluginInterfaceCv*, WideString*, ToIntMsgCv*);
typedef void(CV_CDECL* LoadModelFn)(IPluginInterfaceCv*, Corvane::IModelCv*, WideString*, std::int32_t,
                                    ToIntMsgCv*);
typedef void(CV_CDECL* CountInstancesFn)(IPluginInterfaceCv*, IEntityCv*, Corvane::ISelectionCv*,
                                         std::int32_t*, ToIntMsgCv*);
typedef void(CV_CDECL* GetInstanceFn)(IPluginInterfaceCv*, IEntityCv*, Corvane::ISelectionCv*, CvWord,
                                      std::int32_t, std::int32_t*, ToValueCv*, ToIntMsgCv*);
typedef void(CV_CDECL* GetValuesFn)(IPluginInterfaceCv*, IPluginInstanceCv*, ToAttrValueCv*, ToIntMsgCv*);
typedef void(CV_CDECL* CountValuesFn)(IPluginInterfaceCv*, IPluginInstanceCv*, IAttributeCv*, std::int32_t*,
                                      ToIntMsgCv*);
typedef std::int32_t(CV_CDECL* IsValidFn)(IPluginInterfaceCv*, IPluginInstanceCv*, ToIntMsgCv*);
typedef void(CV_CDECL* GetKeyFn)(IPluginInterfaceCv*, IPluginInstanceCv*, WideString*, ToIntMsgCv*);
typedef void(CV_CDECL* ByKeyFn)(IPluginInterfaceCv*, const WideString*, IPluginInstanceCv**, ToIntMsgCv*);
// The index goes in by pointer, and the answer comes back through the second pointer.
typedef std::int32_t(CV_CDECL* SupportedFn)(IPluginInterfaceCv*, const std::int32_t*, std::int32_t*,
                                            ToIntMsgCv*);
typedef void(CV_CDECL* SaveModelFn)(IPluginInterfaceCv*, CvWord, CvWord, CvWord, ToIntMsgCv*);
typedef void(CV_CDECL* RefreshFn)(IPluginInterfaceCv*);

// Gives the folder of the running program with its trailing separator, so a file name can be
// appended directly: /opt/demo/host gives /opt/demo/. If the path cannot be found the result is
// empty and the module names are used bare.
std::string ProgramFolder() {
  std::string program;
#if defined(_WIN32)
  char path[MAX_PATH];
  // The returned length is used as the string's length; on failure it is 0, which leaves program
  // empty.
  program.assign(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
#else
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink does not end the text with a null, so the length must be passed on, and a result of
  // -1 must be kept out of the cast.
  if (length > 0) program.assign(path, static_cast<std::size_t>(length));
#endif
  const std::string::size_type slash = program.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

// The temporary LocalString lives until the returned std::string has copied its characters, so no
// pointer into it escapes.
std::string Narrow(const WideString& text) { return LocalString(text).CStr(); }

// ---- Printing ----------------------------------------------------------------

int g_step = 0;
// Starts true and is cleared by Step on an unexpected code. Nothing sets it back, so one bad step
// decides the exit code of main.
bool g_allWell = true;

std::string CodeText(std::int32_t code) {
  // The name is null for a code the table does not know; the number is printed in either case.
  const char* name = StatusCodeName(code);
  return std::to_string(code) + " " + (name != nullptr ? name : "(unknown code)");
}

// One step: its number, what it does, its status, and what it gave, in columns.
void Step(const std::string& step, const ToIntMsgCv& status, const std::string& result = std::string(),
          std::int32_t expected = cErrOk) {
  // The step counter is shared with the two lines that main prints itself for calls without a
  // status object.
  std::printf("%2d  %-46s %-26s", ++g_step, step.c_str(), CodeText(status.GetCode()).c_str());
  if (!result.empty()) std::printf(" %s", result.c_str());
  if (status.Text().Length() > 0) std::printf(" \"%s\"", Narrow(status.Text()).c_str());
  std::printf("\n");
  // Comparing with the expected code lets a step that should fail count as good, and makes it
  // count as bad if it succeeds.
  if (status.GetCode() != expected) g_allWell = false;
}

// A line of a step's table, under its description.
void Detail(const std::string& text) { std::printf("      %s\n", text.c_str()); }

std::string Pad(std::string text, std::size_t width) {
  // Longer text is left whole, so it pushes the column to the right and loses nothing.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

const char* TypeName(std::int32_t type) {
  const char* name = DataTypeShortName(type);
  // References get their own short label here, whatever the table calls them.
  return type == dtReference ? "Ref" : name;
}

std::string Plural(std::int32_t n, const char* one, const char* many = nullptr) {
  // Without a second form an s is added: 1 gives "1 value" and 0 gives "0 values". Irregular words
  // pass both forms, as main does with "entities".
  return std::to_string(n) + " " + (n == 1 ? one : many != nullptr ? many : std::string(one) + "s");
}

std::string IdentifierText(IPluginInstanceCv* instance) {
  // Null is an ordinary input: an empty reference in a value array and a key without an instance
  // both end up here.
  if (instance == nullptr) return "(none)";
  WideString entity;
  WideString first;
  // An entity Probe with id 1 and first text S-1 reads as Probe #1 (S-1). The two local strings
  // are the storage that the getters fill.
  return Narrow(instance->GetEntityName(entity)) + " #" + std::to_string(instance->GetId()) + " (" +
         Narrow(instance->GetFirstText(first)) + ")";
}

std::string TimeText(const Corvane::ToTimeCv& time) {
  std::int16_t year, month, day, hour, minute, second, milli, micro, nano;
  // The nine parts come back together; those below the second are fetched because the call needs
  // them, but are not printed.
  time.GetParts(year, month, day, hour, minute, second, milli, micro, nano);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

// The values of an array as text; references as the identifiers they hold.
std::string ValuesText(const ToValueCv& values) {
  std::string text;
  for (std::int32_t i = 0; i < values.GetCount(); ++i) {
    if (i > 0) text += ", ";
    switch (values.GetType()) {
      case dtTime:
        text += TimeText(values.GetTime(i));
        break;
      case dtText:
        text += "\"" + Narrow(values.GetText(i)) + "\"";
        break;
      case dtReference:
        // The pointer is borrowed from the array for printing, so no reference is added or
        // released.
        text += "-> " + IdentifierText(static_cast<IPluginInstanceCv*>(values.GetReference(i)));
        break;
      case dtR32:
      case dtR64: {
        char number[32];
        // The %g format keeps six significant digits and drops trailing zeros, so 22.0 prints as
        // 22 and 3.75 as 3.75.
        std::snprintf(number, sizeof number, "%g", values.GetR64(i));
        text += number;
        break;
      }
      // Types without a case of their own are read as 64-bit integers.
      default:
        text += std::to_string(values.GetI64(i));
        break;
    }
  }
  return values.GetCount() == 0 ? "(no values)" : text;
}

template <typename Function>
Function Export(HMODULE module, const char* name) {
  Function function = platform::ProcAs<Function>(GetProcAddress(module, name));
  // A missing export ends the program, so callers can use the result at once without a null test.
  if (function == nullptr) {
    std::fprintf(stderr, "the driver module lacks %s\n", name);
    std::exit(1);
  }
  return function;
}

// ---- The host's side of the model -------------------------------------------

bool InBaseModel(IEntityCv* entity) {
  Corvane::IModelNamespaceCv* view = entity->GetNamespace();
  // An entity without a namespace counts as one of the store's, not of the base model.
  return view != nullptr && view->GetUri().Compare(WideString(Corvane::kBaseModelUri.CStr())) == 0;
}

// The attributes the store serves: the base model's bookkeeping attribute is left out.
std::vector<IAttributeCv*> StoreAttributes(IEntityCv* entity) {
  // The pointers stay the entity's property: nothing is added to a reference count here, so the
  // list is good only while the model exists.
  std::vector<IAttributeCv*> attributes;
  for (std::int32_t i = 0; i < entity->GetAttributeCount(); ++i) {
    IAttributeCv* attribute = entity->GetAttribute(i);
    if (attribute->GetNameRef().Compare(WideString("instance_attributes")) != 0)
      attributes.push_back(attribute);
  }
  return attributes;
}

std::string AttributeText(IAttributeCv* attribute) {
  // Builds name:type, then [] for a list, then an arrow and the target for a reference, as in
  // probe:Ref -> Probe.
  std::string text = Narrow(attribute->GetName()) + ":" + TypeName(attribute->GetDataType());
  if (!attribute->IsSingleValued()) text += "[]";
  if (attribute->GetDataType() == dtReference) {
    // An output the call requires; its value is not used.
    std::int32_t refType = 0;
    IEntityCv* target = attribute->GetReferencedEntity(refType);
    if (target != nullptr) text += " -> " + Narrow(target->GetName());
  }
  return text;
}

// Reads instances through the driver's exports and prints a step for each stage. List finds the
// instances of an entity, and Read fetches one instance's attributes and returns what they refer
// to, so the result of Read can go into another Read. Both return pointers with a reference added,
// which the caller must give back with ReleaseAll. The module, driver and model are borrowed and
// must outlive the object, and the model must be loaded first.
class Road {
 public:
  Road(HMODULE module, IPluginInterfaceCv* driver, Corvane::IModelCv* model)
      : module_(module), driver_(driver), model_(model) {}

  std::vector<IPluginInstanceCv*> List(IEntityCv* entity) {
    ToIntMsgCv status;
    std::int32_t count = 0;
    // The null selection means no filter. The count found here is then the limit for GetInstance
    // below.
    Export<CountInstancesFn>(module_, "ZAM_102_CountInstances")(driver_, entity, nullptr, &count, &status);
    Step("CountInstances " + Narrow(entity->GetName()), status, Plural(count, "instance"));
    ToValueCv instances;
    std::int32_t outWord = 0;
    Export<GetInstanceFn>(module_, "ZAM_102_GetInstance")(driver_, entity, nullptr, 0, count, &outWord,
                                                          &instances, &status);
    Step("GetInstance " + Narrow(entity->GetName()) + ", " + Plural(count, "instance"), status,
         Plural(instances.GetCount(), "identifier"));
    std::vector<IPluginInstanceCv*> found;
    for (std::int32_t i = 0; i < instances.GetCount(); ++i) {
      auto* instance = static_cast<IPluginInstanceCv*>(instances.GetReference(i));
      // The array gives up its references in ReleaseAll below, so each pointer kept in found takes
      // its own first. Without it the caller would hold instances it has no claim on.
      instance->AddRef();
      found.push_back(instance);
      Detail(IdentifierText(instance));
    }
    instances.ReleaseAll();
    return found;
  }

  // Every attribute of the instance, read one by one; the references it holds are handed back.
  std::vector<IPluginInstanceCv*> Read(IPluginInstanceCv* instance, const std::string& how = std::string()) {
    WideString entityName;
    // Looks the entity up by the name the instance reports, so the instance must belong to the
    // loaded model.
    IEntityCv* entity = model_->FindEntity(instance->GetEntityName(entityName));
    std::vector<IPluginInstanceCv*> references;
    std::vector<std::string> lines;
    ToIntMsgCv worst;
    for (IAttributeCv* attribute : StoreAttributes(entity)) {
      // A new value holder and status for each attribute keep one failed read from colouring the
      // next.
      ToAttrValueCv value(attribute, 1, 0);
      ToIntMsgCv status;
      Export<GetValuesFn>(module_, "ZAM_102_GetValues")(driver_, instance, &value, &status);
      // Keeps the last status that was not cErrOk for the heading. The loop goes on, so the
      // remaining attributes are still read and each line shows its own result.
      if (status.GetCode() != cErrOk) worst = status;
      // Lines are collected and not printed, because the heading with the overall status must come
      // before them and is known only after the loop.
      lines.push_back(
          Pad(Narrow(attribute->GetName()), 14) + Pad(TypeName(value.Value().GetType()), 6) +
          (status.GetCode() == cErrOk ? ValuesText(value.Value()) : "status " + CodeText(status.GetCode())));
      if (value.Value().GetType() == dtReference) {
        for (std::int32_t i = 0; i < value.Value().GetCount(); ++i) {
          auto* target = static_cast<IPluginInstanceCv*>(value.Value().GetReference(i));
          // Empty references are skipped, so the returned list holds no null pointers.
          if (target == nullptr) continue;
          target->AddRef();
          references.push_back(target);
        }
        // Comes after the loop for the same reason as in List: the targets kept have their own
        // reference by now.
        value.Value().ReleaseAll();
      }
    }
    Step("GetValues of " + IdentifierText(instance) + how, worst,
         Plural(static_cast<std::int32_t>(lines.size()), "attribute"));
    for (const std::string& line : lines) Detail(line);
    return references;
  }

 private:
  // None of the three is released by this class; main frees them after its last use.
  HMODULE module_;
  IPluginInterfaceCv* driver_;
  Corvane::IModelCv* model_;
};

void ReleaseAll(std::vector<IPluginInstanceCv*>& instances) {
  for (IPluginInstanceCv* instance : instances) instance->Release();
  // Emptying the list means a second call releases nothing twice.
  instances.clear();
}

}  // namespace

int main() {
  const std::string folder = ProgramFolder();
  const std::string driverPath = folder + EXAMPLE_DRIVER_MODULE;
  const std::string pluginPath = folder + EXAMPLE_PLUGIN_MODULE;
  // The full path loads the module from the program's own folder and not from the system's search
  // path.
  HMODULE driverModule = LoadLibraryA(driverPath.c_str());
  if (driverModule == nullptr) {
    std::fprintf(stderr, "cannot load the driver module %s\n", driverPath.c_str());
    return 1;
  }
  std::printf("driver module  %s\nplug-in        %s\n\n", driverPath.c_str(), pluginPath.c_str());
  std::printf("%-2s  %-46s %-26s %s\n", "#", "step", "status", "result");

  // The host's own value arrays (the driver's array classes, built into this
  // program) take their buffers from the same allocator as the driver does.
  BindHostCvAllocators(&CvNew, &CvDelete);
  auto driverInit = Export<DriverInitFn>(driverModule, "ZAM_102_DriverInit");
  // A null name yields the handle of the program itself, where the driver is to find the CvNew and
  // CvDelete exported above.
  const HMODULE host = GetModuleHandleA(nullptr);
  ToIntMsgCv status;
  driverInit(&host, 0, &status);
  Step("DriverInit phase 0 (binds CvNew, CvDelete)", status);
  // Follows phase 0, which binds the allocator, and uses the same host handle.
  driverInit(&host, 1, &status);
  Step("DriverInit phase 1", status);

  IPluginInterfaceCv* driver = nullptr;
  Export<CreateFn>(driverModule, "ZAM_102_CreateDriverObject")(&driver, &status);
  Step("CreateDriverObject", status);
  // Nothing below can work without the driver object, so the program stops with exit code 1.
  if (driver == nullptr) return 1;

  const WideString dllpath =
      WideString("<dllpath> ") + WideString(pluginPath.c_str()) + WideString("\t</dllpath>");
  // The status object is reused from step to step, and Step prints whatever text it holds.
  // Clearing it keeps the message of an earlier call out of this line.
  status.Clear();
  Export<ConstTextFn>(driverModule, "ZAM_102_SetParameter")(driver, &dllpath, &status);
  Step("SetParameter <dllpath> (loads the plug-in)", status);

  // Sent after the path, because the plug-in that stores this text must be loaded first.
  // IndSetParameter keeps the whole string, and the GetParameter step shows it coming back.
  const WideString greeting("<greeting>hello store</greeting>");
  status.Clear();
  Export<ConstTextFn>(driverModule, "ZAM_102_SetParameter")(driver, &greeting, &status);
  Step("SetParameter <greeting> (to the plug-in)", status);
  WideString parameter;
  Export<TextFn>(driverModule, "ZAM_102_GetParameter")(driver, &parameter, &status);
  Step("GetParameter", status, "\"" + Narrow(parameter) + "\"");

  status.Clear();
  Export<StatusFn>(driverModule, "ZAM_102_Initialize")(driver, &status);
  Step("Initialize", status);

  // The model: the base model and the store's schema, named by the plug-in,
  // copied into the host's own model under the application names.
  Corvane::InstallModelSources();
  // The host owns this model: it is created here, filled by LoadModel and destroyed by hand near
  // the end of main.
  ToStructureCv* model = ToStructureCv::Create();
  WideString message;
  Export<LoadModelFn>(driverModule, "ZAM_102_LoadModel")(driver, model, &message, 0, &status);
  // Borrowed pointers, good until the model is destroyed.
  std::vector<IEntityCv*> entities;
  for (std::int32_t i = 0; i < model->GetEntityCount(); ++i)
    if (!InBaseModel(model->GetEntity(i))) entities.push_back(model->GetEntity(i));
  Step("LoadModel into the host's model", status,
       Plural(static_cast<std::int32_t>(entities.size()), "entity", "entities") + " of the store, " +
           std::to_string(model->GetEntityCount() - static_cast<std::int32_t>(entities.size())) +
           " of the base model");
  for (IEntityCv* entity : entities) {
    std::string attributes;
    for (IAttributeCv* attribute : StoreAttributes(entity))
      attributes += (attributes.empty() ? "" : ", ") + AttributeText(attribute);
    Detail(Pad(Narrow(entity->GetName()), 10) + attributes);
  }

  Road road(driverModule, driver, model);
  // Filled by the pass over the entities and kept beyond it, since the steps after the loop work
  // on the first sample.
  std::vector<IPluginInstanceCv*> samples;
  for (IEntityCv* entity : entities) {
    std::vector<IPluginInstanceCv*> instances = road.List(entity);
    // Sample is the host's name for the plug-in's entity "reading", which comes from the plug-in's
    // name map.
    if (entity->GetName().Compare(WideString("Sample")) == 0) {
      // Copying the pointers passes the references on without adding new ones, so this branch must
      // not release them. They go back after the last use of sample.
      samples = instances;
    } else {
      ReleaseAll(instances);
    }
  }

  // Values of every kind, then the references followed from a sample to its probe and on to its site.
  if (!samples.empty()) {
    // For the first sample this should hold its probe; reading that gives the site, and the site
    // has no reference attribute in the plug-in's table. Each list is released even when it is
    // expected to be empty.
    std::vector<IPluginInstanceCv*> probe = road.Read(samples.front());
    if (!probe.empty()) {
      std::vector<IPluginInstanceCv*> site = road.Read(probe.front(), ", followed");
      if (!site.empty()) {
        std::vector<IPluginInstanceCv*> none = road.Read(site.front(), ", followed");
        ReleaseAll(none);
      }
      ReleaseAll(site);
    }
    ReleaseAll(probe);

    IPluginInstanceCv* sample = samples.front();
    std::int32_t count = 0;
    IEntityCv* sampleEntity = model->FindEntity(WideString("Sample"));
    // Looked up by the store's own attribute name, because the plug-in's name map renames "level"
    // but not "samples". If the model lacks it, the count step is left out.
    IAttributeCv* list =
        sampleEntity != nullptr ? sampleEntity->FindAttribute(WideString("samples")) : nullptr;
    if (list != nullptr) {
      Export<CountValuesFn>(driverModule, "ZAM_102_CountValues")(driver, sample, list, &count, &status);
      Step("CountValues samples of " + IdentifierText(sample), status, Plural(count, "value"));
    }

    WideString key;
    Export<GetKeyFn>(driverModule, "ZAM_102_GetPersistentInstanceKey")(driver, sample, &key, &status);
    Step("GetPersistentInstanceKey of " + IdentifierText(sample), status, "key \"" + Narrow(key) + "\"");
    // Starts as null so that a key without an instance prints as (none) and is not released.
    IPluginInstanceCv* back = nullptr;
    Export<ByKeyFn>(driverModule, "ZAM_102_GetInstanceByPersistentInstanceKey")(driver, &key, &back, &status);
    Step("GetInstanceByPersistentInstanceKey", status,
         IdentifierText(back) + (back != nullptr && back->IsSame(sample) ? ", the same instance" : ""));
    // The driver's export is read as 0 for valid, while the plug-in's IndIsInstanceIdValid returns
    // 1 for a row it knows. The two results must not be mixed up.
    const std::int32_t valid =
        Export<IsValidFn>(driverModule, "ZAM_102_IsInstanceIdValid")(driver, back, &status);
    Step("IsInstanceIdValid", status, valid == 0 ? "valid" : "not valid");
    if (back != nullptr) back->Release();

    // Well formed, but the store has readings 1 to 3 only. The plug-in answers such a key with
    // success and no record, and this step expects the driver to report cErrInstanceNotFound, so
    // that code counts as good.
    const WideString unknown("reading/99");
    Export<ByKeyFn>(driverModule, "ZAM_102_GetInstanceByPersistentInstanceKey")(driver, &unknown, &back,
                                                                                &status);
    Step("GetInstanceByPersistentInstanceKey reading/99", status, "no such instance", cErrInstanceNotFound);
  }
  // Placed after the last use of sample, which points into this list.
  ReleaseAll(samples);

  std::int32_t index = 1;
  // Set to -1, which is neither of the plug-in's answers, so an output that was not written shows
  // in the printed line.
  std::int32_t supported = -1;
  Export<SupportedFn>(driverModule, "ZAM_102_DetermineSupportedFunctions")(driver, &index, &supported,
                                                                           &status);
  // The index picks one of the 7 function flags (0 to 6) that the plug-in fills; 1 means supported.
  Step("DetermineSupportedFunctions index 1", status,
       "flag 1 of the plug-in's 7: " + std::to_string(supported) + (supported == 1 ? " (supported)" : ""));

  status.Clear();
  Export<SaveModelFn>(driverModule, "ZAM_102_SaveModel")(driver, 0, 0, 0, &status);
  // The refusal is the wanted result here; a success would clear g_allWell.
  Step("SaveModel (the driver is read-only)", status, "", cErrDriverUnsupported);

  Export<RefreshFn>(driverModule, "ZAM_102_Refresh")(driver);
  // Printed without Step because there is no code to check, so this call has no influence on the
  // exit code.
  std::printf("%2d  %-46s %-26s\n", ++g_step, "Refresh", "(takes no status object)");

  Export<DeleteFn>(driverModule, "ZAM_102_DeleteDriverObject")(driver);
  // Asks for the plug-in by name without loading it, so null means it is no longer in the process.
  // It must come after DeleteDriverObject, whose effect it tests.
  const bool unloaded = GetModuleHandleA(EXAMPLE_PLUGIN_MODULE) == nullptr;
  std::printf("%2d  %-46s %-26s plug-in %s\n", ++g_step, "DeleteDriverObject", "(takes no status object)",
              unloaded ? "unloaded" : "still loaded");
  ToStructureCv::Destroy(model);
  // Freed last, since the calls above run code inside this module; function pointers taken from
  // it, such as driverInit, are dead from here on.
  FreeLibrary(driverModule);
  // Success needs both the expected code at every checked step and the plug-in gone from memory.
  return g_allWell && unloaded ? 0 : 1;
}
