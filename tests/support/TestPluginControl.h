// The scripting and call log of the test plug-in, shared between the plug-in
// module and the tests that load it. A test loads the plug-in itself, takes
// its control through the export "TestPluginControl" and scripts it before
// the driver binds the same module.
#pragma once

#include <cstdint>
#include <map>
#include <string>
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
};

// What one function answers when scripted: the code and, when `setText`,
// the text written into the status record (through the driver's CvSetString).
struct PluginAnswer {
  std::int32_t code = 0;
  bool setText = false;
  std::string text;
  // For IndGetParameter and IndGetPersistentInstanceKey: the text written
  // into the text argument when `setOutText`.
  bool setOutText = false;
  std::string outText;
  // The function's own result (IndIsInstanceIdValid).
  std::int32_t result = 0;
  // For the two DetermineSupported functions: written into the flags.
  std::vector<std::int32_t> flags;
};

struct TestPluginControl {
  std::vector<PluginCall> calls;
  std::map<std::string, PluginAnswer> answers;
  // The driver module handle that IndDriverInit received (null before).
  HMODULE driverModule = nullptr;
  // Plug-in driver objects created and not yet deleted.
  int liveDriverObjects = 0;

  void Reset() {
    calls.clear();
    answers.clear();
    driverModule = nullptr;
    liveDriverObjects = 0;
  }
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
