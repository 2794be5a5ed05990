// Loads the real driver module and the test plug-in, as a host would, and
// checks at the end that every host buffer went back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/IPluginInstanceCv.h"
#include "driver/IPluginInterfaceCv.h"
#include "kx/pvl/Strings.h"
#include "platform/Module.h"
#include "support/DriverExportTypes.h"
#include "support/TestHost.h"
#include "support/TestPluginControl.h"
#include "support/TrackingAllocator.h"
#include "values/ToIntMsgCv.h"
#include "values/ToValueCv.h"

namespace drivertest {

using Corvane::IPluginInterfaceCv;
using Corvane::ToIntMsgCv;

using namespace driver_exports;

// Loads the driver and the test plug-in from the test program's folder and reaches the driver only
// through its exported functions. SetUp fetches the plug-in's control object, which tests use
// through control_. BoundDriver runs the whole start sequence: initialise, create the driver
// object, then set the parameter that names the plug-in. Delete calls into the driver module, so
// it has to come before TearDown unloads both modules and compares the tracking allocator's counts
// with 0.
inline WideString W(const char* ascii) { return WideString(ascii); }
inline std::string N(const WideString& wide) { return LocalString(wide).CStr(); }

// A scripted answer: the code and, when given, the text the plug-in writes.
inline support::PluginAnswer Answer(std::int32_t code, const char* text = nullptr) {
  support::PluginAnswer answer;
  answer.code = code;
  // Only a null pointer means no text: with "" the answer sets setText and carries an empty
  // string.
  if (text) {
    answer.setText = true;
    answer.text = text;
  }
  return answer;
}

inline std::string PluginPath(const char* fileName) { return support::ModuleBesideProgram(fileName); }

class DriverModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::InstallWideStringElements();
    support::TrackingAllocator::Reset();
    driverModule_ = LoadLibraryA(support::ModuleBesideProgram(OSTREVO_DRIVER_MODULE_NAME).c_str());
    ASSERT_NE(driverModule_, nullptr) << "driver module not found beside the test program";
    // This is the test's own reference to the plug-in. Windows counts loads per module, so
    // control_ stays usable even after the driver frees its own handle.
    pluginModule_ = LoadLibraryA(PluginPath(OSTREVO_TEST_PLUGIN_NAME).c_str());
    ASSERT_NE(pluginModule_, nullptr);
    auto controlOf =
        platform::ProcAs<support::TestPluginControlFn>(GetProcAddress(pluginModule_, "TestPluginControl"));
    ASSERT_NE(controlOf, nullptr);
    control_ = controlOf();
    control_->Reset();
  }

  // GoogleTest calls this even when an ASSERT in SetUp failed, so either handle can still be null.
  void TearDown() override {
    if (pluginModule_) FreeLibrary(pluginModule_);
    if (driverModule_) FreeLibrary(driverModule_);
    EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
    EXPECT_EQ(support::TrackingAllocator::ErrorCount(), 0);
  }

  template <typename Function>
  Function Export(const char* name) {
    return platform::ProcAs<Function>(GetProcAddress(driverModule_, name));
  }

  // Phase 0 with the test program as host, then a new driver object.
  IPluginInterfaceCv* InitAndCreate() {
    ToIntMsgCv status;
    const HMODULE host = support::HostModule();
    EXPECT_EQ(Export<DriverInitFn>("ZAM_102_DriverInit")(&host, 0, &status), 0);
    IPluginInterfaceCv* driver = nullptr;
    Export<CreateDriverObjectFn>("ZAM_102_CreateDriverObject")(&driver, &status);
    EXPECT_EQ(status.GetCode(), 0);
    EXPECT_NE(driver, nullptr);
    return driver;
  }

  void Delete(IPluginInterfaceCv* driver) {
    Export<DeleteDriverObjectFn>("ZAM_102_DeleteDriverObject")(driver);
  }

  void SetParameter(IPluginInterfaceCv* driver, const char* text, ToIntMsgCv& status) {
    const WideString parameter = W(text);
    Export<ConstTextFn>("ZAM_102_SetParameter")(driver, &parameter, &status);
  }

  // The path sits between a space and a tab, so binding works only if the driver ignores white
  // space around it.
  std::string DllpathOf(const char* fileName) { return "<dllpath> " + PluginPath(fileName) + "\t</dllpath>"; }

  // The driver and the test plug-in bound to each other.
  IPluginInterfaceCv* BoundDriver() {
    IPluginInterfaceCv* driver = InitAndCreate();
    ToIntMsgCv status;
    SetParameter(driver, DllpathOf(OSTREVO_TEST_PLUGIN_NAME).c_str(), status);
    EXPECT_EQ(status.GetCode(), 0);
    // Drops the calls made while binding, so a test sees only those it causes itself.
    control_->calls.clear();
    return driver;
  }

  // The lookup adds no reference, but pluginModule_ alone already keeps the answer true.
  bool PluginStillLoaded() { return GetModuleHandleA(OSTREVO_TEST_PLUGIN_NAME) != nullptr; }

  HMODULE driverModule_ = nullptr;
  HMODULE pluginModule_ = nullptr;
  support::TestPluginControl* control_ = nullptr;
};

}  // namespace drivertest
