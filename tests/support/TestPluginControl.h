// The scripting, the store and the call log of the test plug-in, shared
// between the plug-in module and the tests that load it. A test loads the
// plug-in itself, takes its control through the export "TestPluginControl"
// and scripts it before the driver binds the same module.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Module.h"
#include "platform/WinTypes.h"

namespace support {

// One call into the plug-in as it arrived.
struct PluginCall {
  std::string function;
  void* handle = nullptr;
  // Narrow texts and numbers among the arguments, in argument order.
  std::vector<std::string> texts;
  std::vector<long long> numbers;
  // The status record as the driver handed it over.
  std::int32_t statusCode = 0;
  std::string statusText;
  // IndGetValues: the buffer that the value record carried in.
  const void* lentData = nullptr;
};

// What one function answers when scripted: the code and, when `setText`,
// the text written into the status record (through the driver's CvSetString).
struct PluginAnswer {
  std::int32_t code = 0;
  bool setText = false;
  std::string text;
  // For IndGetParameter, IndGetPersistentInstanceKey and IndLoadModel: the
  // text written into the text argument when `setOutText`.
  bool setOutText = false;
  std::string outText;
  // The function's own result (IndIsInstanceIdValid).
  std::int32_t result = 0;
  // For IndCountInstances and IndCountValues: written instead of the store's count.
  std::optional<std::int32_t> count;
  // For the two DetermineSupported functions: written into the flags.
  std::vector<std::int32_t> flags;
};

// An instance of the plug-in's store.
struct StoreInstance {
  std::string entity;  // the store's entity name
  std::int32_t id = 0;
  std::string firstText;
};

// The values of one attribute of one instance, and how a read answers them.
struct StoreValues {
  std::int32_t type = 0;                                 // exchange type written into the record
  std::vector<double> numbers;                           // types 1 to 6
  std::vector<std::pair<double, double>> times;          // type 7: whole seconds and fraction
  std::vector<std::string> texts;                        // type 8
  std::vector<std::optional<StoreInstance>> references;  // type 9; none: a null address
  // Misbehaviour: the count written into the record instead of the number of values.
  std::optional<std::int32_t> reportedCount;
  // The record is left as the driver handed it over (with the host's former values).
  bool leaveInPlace = false;
  std::uint32_t flags = 0;  // written into the record's flags
  std::int32_t code = 0;    // status code of the read

  std::int32_t Size() const {
    switch (type) {
      case 7:
        return static_cast<std::int32_t>(times.size());
      case 8:
        return static_cast<std::int32_t>(texts.size());
      case 9:
        return static_cast<std::int32_t>(references.size());
      default:
        return static_cast<std::int32_t>(numbers.size());
    }
  }
};

struct TestPluginControl {
  std::vector<PluginCall> calls;
  std::map<std::string, PluginAnswer> answers;
  // The driver module handle that IndDriverInit received (null before).
  HMODULE driverModule = nullptr;
  // Plug-in driver objects created and not yet deleted.
  int liveDriverObjects = 0;

  // The store: instances by entity name, values by ValueKey.
  std::map<std::string, std::vector<StoreInstance>> instances;
  std::map<std::string, StoreValues> values;
  // IndGetInstance misbehaviour: records written (default: as many as asked
  // and held), the number reported as returned (default: the records
  // written), and positions left null.
  std::optional<std::int32_t> instancesWritten;
  std::optional<std::int32_t> instancesReturned;
  std::set<std::int32_t> nullInstances;
  // IndGetInstanceByPersistentInstanceKey hands out its record even with a code.
  bool keyRecordDespiteCode = false;

  static std::string ValueKey(const std::string& entity, std::int32_t id, const std::string& attribute) {
    return entity + "/" + std::to_string(id) + "/" + attribute;
  }
  // The persistent key of a store instance.
  static std::string KeyOf(const std::string& entity, std::int32_t id) {
    return "key:" + entity + ":" + std::to_string(id);
  }

  void AddInstance(const StoreInstance& instance) { instances[instance.entity].push_back(instance); }
  const StoreInstance* FindInstance(const std::string& entity, std::int32_t id) const {
    auto it = instances.find(entity);
    if (it == instances.end()) return nullptr;
    for (const StoreInstance& instance : it->second)
      if (instance.id == id) return &instance;
    return nullptr;
  }

  void Reset() { *this = TestPluginControl(); }
  // Calls of one function, in order.
  std::vector<PluginCall> CallsOf(const std::string& function) const {
    std::vector<PluginCall> found;
    for (const PluginCall& call : calls)
      if (call.function == function) found.push_back(call);
    return found;
  }
};

typedef TestPluginControl*(CV_CDECL* TestPluginControlFn)();

}  // namespace support
