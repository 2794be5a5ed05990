// The whole road through the driver module's exports, against a plug-in whose
// every answer (codes, texts, counts, record types, entity names, model text)
// comes from the fuzzer's bytes. A crash, an overrun, a leak, or an exception
// other than those that reach the host by design (the codes that the model
// copy and the value requests throw, and the copy's status object) is a
// finding.
#include <dlfcn.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "driver/IPluginInstanceCv.h"
#include "driver/IPluginInterfaceCv.h"
#include "platform/Module.h"
#include "sources/ModelSourcesInstall.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/DriverExportTypes.h"
#include "support/PlainHostAllocator.h"
#include "values/DataTypeTable.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToIntMsgCv.h"
#include "values/ToValueCv.h"

using Corvane::IAttributeCv;
using Corvane::IEntityCv;
using Corvane::IPluginInstanceCv;
using Corvane::IPluginInterfaceCv;
using Corvane::ToIntMsgCv;

// The host's allocator, found by the driver on this program.
CV_EXPORT void* CV_CDECL CvNew(std::int32_t type, std::int32_t count) {
  return support::PlainCvNew(type, count);
}
CV_EXPORT void CV_CDECL CvDelete(std::int32_t type, void* buffer) { support::PlainCvDelete(type, buffer); }

namespace {

using namespace driver_exports;

// The script function takes the provider by pointer, so bytes the plug-in draws come out of the
// same stream that the request loop reads.
typedef void (*ScriptFn)(FuzzedDataProvider*, const char*);

// State built once per process and then shared read-only by all inputs: two module handles, two
// paths and a request model. It is not torn down between inputs, so nothing in it may depend on a
// single input's bytes.
struct Road {
  void* driver = nullptr;
  void* plugin = nullptr;
  std::string pluginPath;
  std::string schemaPath;
  // A small host model of the host's own, whose entity and attributes name the requests.
  ToStructureCv* requests = nullptr;
  // The entity and the attributes below belong to the requests model and stay usable only while
  // that model lives.
  IEntityCv* entity = nullptr;
  std::vector<IAttributeCv*> attributes;

  // Looks the name up in the driver module on each call and traps if it is absent. The cast is
  // unchecked, so the caller has to name the function type that matches the export.
  template <typename Function>
  Function Export(const char* name) const {
    void* found = dlsym(driver, name);
    if (found == nullptr) __builtin_trap();
    return reinterpret_cast<Function>(found);
  }
};

// The lambda runs on the first call only, as the initializer of a function-local static; later
// inputs get the finished object.
const Road& TheRoad() {
  static const Road road = [] {
    Road r;
    const std::string folder = ProgramFolder();
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of an input. RTLD_LOCAL
    // keeps the module's symbols out of global lookup, which is why the exports are fetched
    // through the handle.
    r.driver = dlopen((folder + "libOstrevo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    r.pluginPath = folder + "libanswers_plugin.so";
    // Opening the same file again in one process yields the same loaded object, so what the script
    // sets up through this handle also holds for a later load by path.
    r.plugin = dlopen(r.pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (r.driver == nullptr || r.plugin == nullptr) {
      std::fprintf(stderr, "driver module or plug-in missing beside the fuzzer: %s\n", dlerror());
      std::abort();
    }
    r.schemaPath = folder + "fuzz_plugin_answers.exp";
    if (FILE* file = std::fopen(r.schemaPath.c_str(), "w")) {
      std::fputs(
          "SCHEMA answers;\nENTITY sensor;\n  tag : STRING;\n  gain : REAL;\nEND_ENTITY;\n"
          "ENTITY reading SUBTYPE OF (sensor);\n  level : REAL;\n  probe : "
          "sensor;\nEND_ENTITY;\nEND_SCHEMA;\n",
          file);
      std::fclose(file);
    }
    // A null file name gives a handle to the main program, through which its exported CvNew and
    // CvDelete can be found. Initialization comes before any driver object is created.
    const HMODULE self = dlopen(nullptr, RTLD_NOW);
    ToIntMsgCv status;
    r.Export<DriverInitFn>("ZAM_102_DriverInit")(&self, 0, &status);
    // The program's own value arrays use the same allocator as the driver.
    BindHostCvAllocators(&CvNew, &CvDelete);
    Corvane::InstallModelSources();
    r.requests = ToStructureCv::Create();
    ToEntityCv* sensor = r.requests->CreateEntity(WideString("sensor"), 1);
    // All four attributes are text and sit on one entity here, while the schema file spreads them
    // over sensor and its subtype and gives them different types.
    for (const char* name : {"tag", "gain", "level", "probe"})
      sensor->AddTypedAttribute(WideString(name), dtText, 1, 0, 0);
    r.entity = sensor;
    for (std::int32_t i = 0; i < sensor->GetAttributeCount(); ++i)
      r.attributes.push_back(sensor->GetAttribute(i));
    return r;
  }();
  return road;
}

// A host array as a host may hand it in: empty, or holding values of its own.
void Prefill(ToValueCv& value, FuzzedDataProvider& data) {
  // The remainders 1, 2 and 3 store an integer, three doubles or a text; 0 and 4 leave the array
  // as it is. A byte of 7, for example, gives 7 % 5 = 2 and so the doubles. Exhausted data reads
  // as 0, which also changes nothing.
  switch (data.ConsumeIntegral<std::uint8_t>() % 5) {
    case 1:
      value = data.ConsumeIntegral<std::int32_t>();
      break;
    case 2: {
      const double numbers[3] = {1.5, 2.5, 3.5};
      value.SetR64(numbers, 3);
      break;
    }
    case 3:
      value = "former";
      break;
    default:
      break;
  }
}

// An array of references holds counts on its instances that must be given back, or they would show
// up as leaks. Arrays of other types need nothing here.
void ReleaseReferences(ToValueCv& value) {
  if (value.GetType() == dtReference) value.ReleaseAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const Road& road = TheRoad();
  FuzzedDataProvider data(bytes, size);
  // The script is handed over before the driver object exists, so the plug-in has its answers
  // ready for the first call. The provider is a local of this function, so the pointer is good for
  // this input only.
  reinterpret_cast<ScriptFn>(dlsym(road.plugin, "AnswersPluginScript"))(&data, road.schemaPath.c_str());

  ToIntMsgCv status;
  IPluginInterfaceCv* driver = nullptr;
  road.Export<CreateDriverObjectFn>("ZAM_102_CreateDriverObject")(&driver, &status);
  if (driver == nullptr) __builtin_trap();
  const WideString dllpath =
      WideString("<dllpath>") + WideString(road.pluginPath.c_str()) + WideString("</dllpath>");
  road.Export<ConstTextFn>("ZAM_102_SetParameter")(driver, &dllpath, &status);

  // The model, into a host model of our own; loaded once or twice in some runs
  // only, since the base model makes a load slow.
  const int loads = std::max(0, data.ConsumeIntegralInRange<int>(-5, 2));
  // Of the eight values from -5 to 2, six end up as 0, so about one input in four loads at all,
  // half of those twice.
  for (int i = 0; i < loads; ++i) {
    ToStructureCv* host = ToStructureCv::Create();
    WideString message("m");
    try {
      road.Export<LoadModelFn>("ZAM_102_LoadModel")(driver, host, &message, 0, &status);
    } catch (cErrCodeCv) {
    } catch (const ToIntMsgCv&) {
    }
    // Stands after the handlers so that the host model is freed whether the load returned or threw
    // one of the two expected types.
    ToStructureCv::Destroy(host);
  }

  // The requests, each answered from the bytes.
  while (data.remaining_bytes() > 0) {
    // Each pass takes at least this selector byte, so the loop ends when the data does. The status
    // object is shared by all requests and carries over from one to the next.
    switch (data.ConsumeIntegral<std::uint8_t>() % 9) {
      case 0: {
        std::int32_t count = 0;
        road.Export<CountInstancesFn>("ZAM_102_CountInstances")(driver, road.entity, nullptr, &count,
                                                                &status);
        break;
      }
      case 1: {
        ToValueCv instances;
        Prefill(instances, data);
        std::int32_t outWord = 0;
        // Either one very large count or a small one from -2 to 20, so zero and negative counts
        // are asked for as well.
        const std::int32_t count =
            data.ConsumeBool() ? 10000001 : data.ConsumeIntegralInRange<std::int32_t>(-2, 20);
        road.Export<GetInstanceFn>("ZAM_102_GetInstance")(driver, road.entity, nullptr, 0, count, &outWord,
                                                          &instances, &status);
        ReleaseReferences(instances);
        break;
      }
      // Two selector values lead here, which gives the value request twice the weight of the
      // others.
      case 2:
      case 3: {
        // Stays null if the key lookup yields no instance; the value request below is made even
        // then.
        IPluginInstanceCv* instance = nullptr;
        const WideString key("k");
        road.Export<ByKeyFn>("ZAM_102_GetInstanceByPersistentInstanceKey")(driver, &key, &instance, &status);
        IAttributeCv* attribute =
            road.attributes[data.ConsumeIntegral<std::uint8_t>() % road.attributes.size()];
        ToAttrValueCv value(attribute, data.ConsumeIntegralInRange<std::int32_t>(-1, 4),
                            data.ConsumeIntegralInRange<std::int32_t>(-1, 4));
        Prefill(value.Value(), data);
        try {
          road.Export<GetValuesFn>("ZAM_102_GetValues")(driver, instance, &value, &status);
        } catch (cErrCodeCv) {
        }
        // Placed after the handler because the array may already hold references when the request
        // throws.
        ReleaseReferences(value.Value());
        if (instance != nullptr) instance->Release();
        break;
      }
      case 4: {
        std::int32_t count = 0;
        road.Export<CountValuesFn>("ZAM_102_CountValues")(driver, nullptr, road.attributes[0], &count,
                                                          &status);
        break;
      }
      case 5: {
        WideString key;
        // Both calls pass a null instance, and neither takes further bytes from the data.
        road.Export<GetKeyFn>("ZAM_102_GetPersistentInstanceKey")(driver, nullptr, &key, &status);
        road.Export<IsValidFn>("ZAM_102_IsInstanceIdValid")(driver, nullptr, &status);
        break;
      }
      case 6: {
        // The count passed below runs from -1 to 2, so it never exceeds these two elements. Each
        // element is prefilled on its own, so the two can differ in type.
        std::vector<ToNamedValueCv> values(2);
        values[0] = ToNamedValueCv(WideString("tag"), 0, 1);
        Prefill(values[0].Value(), data);
        values[1] = ToNamedValueCv(WideString("level"), 1, 1);
        Prefill(values[1].Value(), data);
        road.Export<SetDefaultsFn>("ZAM_102_SetDefaults")(
            driver, values.data(), data.ConsumeIntegralInRange<std::int32_t>(-1, 2), &status);
        break;
      }
      case 7: {
        WideString parameter("p");
        road.Export<TextFn>("ZAM_102_GetParameter")(driver, &parameter, &status);
        break;
      }
      default: {
        // The two exports share one signature, so a single index, from -1 to 15, and one call
        // serve both; a further bit picks the name.
        const std::int32_t index = data.ConsumeIntegralInRange<std::int32_t>(-1, 15);
        std::int32_t supported = 0;
        road.Export<SupportedFn>(data.ConsumeBool() ? "ZAM_102_DetermineSupportedFunctions"
                                                    : "ZAM_102_DetermineSupportedFilterOp")(
            driver, &index, &supported, &status);
        break;
      }
    }
  }
  // Comes last, once the requests have released their instances and references. The modules stay
  // loaded for the next input, which creates a new driver object.
  road.Export<DeleteDriverObjectFn>("ZAM_102_DeleteDriverObject")(driver);
  return 0;
}
