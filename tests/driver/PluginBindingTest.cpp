/*
 * Drives the ZAM_102 exports against test plug-in libraries and checks, through the call log of
 * each library, what the driver loads, calls, forwards and unloads. A parameter text with a filled
 * dllpath element makes the driver load a plug-in, create its driver object and initialise it, in
 * that order; other texts go to the plug-in already bound. Tests script answers before the step
 * that uses them and clear the log to look at one step alone. Two variant libraries, one lacking
 * IndSaveModel and one creating no handle, have logs of their own. One test uses the binding and
 * holder classes directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/DriverModuleFixture.h"
#include "driver/ToPluginBindingCv.h"
#include "driver/ToPluginHolderCv.h"

namespace drivertest {
namespace {

using support::PluginAnswer;
using support::PluginCall;

class PluginBindingTest : public DriverModuleTest {
 protected:
  // The names come in call order, so comparing the whole list also shows that nothing else was
  // called in between. Calls into the variant libraries are not in it.
  std::vector<std::string> CalledFunctions() const {
    std::vector<std::string> names;
    for (const PluginCall& call : control_->calls) names.push_back(call.function);
    return names;
  }

  void Initialize(IPluginInterfaceCv* driver, ToIntMsgCv& status) {
    Export<StatusOnlyFn>("ZAM_102_Initialize")(driver, &status);
  }
};

TEST_F(PluginBindingTest, DllpathLoadsCreatesAndInitialisesThePlugin) {
  IPluginInterfaceCv* driver = InitAndCreate();
  ToIntMsgCv status(cErrOk, W("host says"));
  SetParameter(driver, DllpathOf(OSTREVO_TEST_PLUGIN_NAME).c_str(), status);
  EXPECT_EQ(status.GetCode(), 0);
  EXPECT_EQ(N(status.Text()), "host says") << "the caller's own text comes back";
  EXPECT_EQ(CalledFunctions(), (std::vector<std::string>{"IndCreateDriverObject", "IndDriverInit"}));
  const PluginCall& create = control_->calls[0];
  EXPECT_EQ(create.statusCode, 0);
  EXPECT_EQ(create.statusText, "") << "creation runs with a fresh record";
  const PluginCall& init = control_->calls[1];
  EXPECT_EQ(init.numbers, (std::vector<long long>{0, 1})) << "phase 0 and a driver module handle";
  EXPECT_EQ(init.statusText, "host says");
  EXPECT_EQ(control_->driverModule, driverModule_) << "IndDriverInit receives the driver's own module";
  EXPECT_EQ(control_->liveDriverObjects, 1);

  control_->calls.clear();
  Delete(driver);
  ASSERT_EQ(CalledFunctions(), (std::vector<std::string>{"IndDeleteDriverObject"}));
  EXPECT_NE(control_->calls[0].handle, nullptr);
  EXPECT_EQ(control_->calls[0].statusText, "");
  EXPECT_EQ(control_->liveDriverObjects, 0);
  // Only the test's own reference keeps the plug-in loaded now.
  FreeLibrary(pluginModule_);
  pluginModule_ = nullptr;
  EXPECT_FALSE(PluginStillLoaded()) << "deleting the driver object unloads the plug-in";
}

TEST_F(PluginBindingTest, ParameterTextWithoutDllpathGoesToThePlugin) {
  IPluginInterfaceCv* driver = BoundDriver();
  // A load needs an element spelled dllpath with something other than blanks in it. The rows miss
  // that in different ways, and in each the whole text goes on unchanged, tags included.
  struct Case {
    const char* shows;
    const char* text;
  } const cases[] = {
      {"plain text", "mode=fast"},
      {"empty dllpath element", "<dllpath>  </dllpath><x>1</x>"},
      {"dllpath in another case", "<DllPath>lib</DllPath>"},
      {"empty text", ""},
  };
  for (const Case& c : cases) {
    control_->calls.clear();
    ToIntMsgCv status(cErrOk, W("in"));
    SetParameter(driver, c.text, status);
    ASSERT_EQ(CalledFunctions(), (std::vector<std::string>{"IndSetParameter"})) << c.shows;
    EXPECT_EQ(control_->calls[0].texts, (std::vector<std::string>{c.text})) << c.shows;
    EXPECT_NE(control_->calls[0].handle, nullptr);
    EXPECT_EQ(status.GetCode(), 0);
  }

  control_->answers["IndSetParameter"] = Answer(7, "refused by plug-in");
  ToIntMsgCv status(cErrOk, W("in"));
  SetParameter(driver, "mode=slow", status);
  EXPECT_EQ(status.GetCode(), 7);
  EXPECT_EQ(N(status.Text()), "refused by plug-in");
  Delete(driver);
}

TEST_F(PluginBindingTest, DriverInitOutcomeReachesTheHost) {
  // Scripted before SetParameter because IndDriverInit runs inside that call.
  control_->answers["IndDriverInit"] = Answer(12, "plug-in not ready");
  IPluginInterfaceCv* driver = InitAndCreate();
  ToIntMsgCv status;
  SetParameter(driver, DllpathOf(OSTREVO_TEST_PLUGIN_NAME).c_str(), status);
  EXPECT_EQ(status.GetCode(), 12);
  EXPECT_EQ(N(status.Text()), "plug-in not ready");
  Delete(driver);
}

TEST_F(PluginBindingTest, LoadFailures) {
  // A library that cannot be found and one that lacks a function both end in 60, before anything
  // in the plug-in is called. 39 is for a library that binds but whose creation answers neither a
  // handle nor an error. In each row the code is replaced while the caller's text stays.
  struct Case {
    const char* shows;
    std::string parameter;
    std::int32_t code;
    std::vector<std::string> calls;
  } const cases[] = {
      {"library not found", "<dllpath>" + PluginPath("no_such_plugin_module") + "</dllpath>", 60, {}},
      {"IndSaveModel missing, although never called", DllpathOf(OSTREVO_TEST_PLUGIN_NOSAVE_NAME), 60, {}},
      {"no handle and code 0", DllpathOf(OSTREVO_TEST_PLUGIN_NOHANDLE_NAME), 39, {"IndCreateDriverObject"}},
  };
  for (const Case& c : cases) {
    // The variants are other modules; their own logs are not this control's.
    IPluginInterfaceCv* driver = InitAndCreate();
    ToIntMsgCv status(cErrOk, W("kept"));
    SetParameter(driver, c.parameter.c_str(), status);
    EXPECT_EQ(status.GetCode(), c.code) << c.shows;
    EXPECT_EQ(N(status.Text()), "kept") << c.shows;
    Delete(driver);
  }
}

TEST_F(PluginBindingTest, IncompleteBindingCallsNothingAndAnswers60) {
  // This reference of the test's own keeps the variant loaded after the driver refuses it, so its
  // log can still be read at the end.
  HMODULE variant = LoadLibraryA(PluginPath(OSTREVO_TEST_PLUGIN_NOSAVE_NAME).c_str());
  ASSERT_NE(variant, nullptr);
  support::TestPluginControl* control =
      platform::ProcAs<support::TestPluginControlFn>(GetProcAddress(variant, "TestPluginControl"))();
  control->Reset();
  IPluginInterfaceCv* driver = InitAndCreate();
  ToIntMsgCv status;
  // Never given a plug-in.
  Initialize(driver, status);
  EXPECT_EQ(status.GetCode(), 60);
  SetParameter(driver, "mode=fast", status);
  EXPECT_EQ(status.GetCode(), 60);
  // A plug-in that lacks one function.
  SetParameter(driver, DllpathOf(OSTREVO_TEST_PLUGIN_NOSAVE_NAME).c_str(), status);
  ASSERT_EQ(status.GetCode(), 60);
  status = ToIntMsgCv(cErrOk, W("text"));
  Initialize(driver, status);
  EXPECT_EQ(status.GetCode(), 60);
  EXPECT_EQ(N(status.Text()), "text");
  WideString parameter = W("p");
  Export<TextFn>("ZAM_102_GetParameter")(driver, &parameter, &status);
  EXPECT_EQ(status.GetCode(), 60);
  EXPECT_EQ(N(parameter), "p");
  // Starts at -1 so that the 0 afterwards is seen to be written. This query answers "not
  // supported" and returns 0 when the binding is incomplete, where the calls above give 60.
  std::int32_t index = 0, supported = -1;
  EXPECT_EQ(Export<SupportedFn>("ZAM_102_DetermineSupportedFilterOp")(driver, &index, &supported, &status),
            0);
  EXPECT_EQ(supported, 0);
  Export<RefreshFn>("ZAM_102_Refresh")(driver);
  Delete(driver);
  EXPECT_TRUE(control->calls.empty()) << "not even IndCreateDriverObject or IndDeleteDriverObject";
  // The log is read before this, since it is reached through the variant. With the test's
  // reference gone, a null handle shows that the driver kept none.
  FreeLibrary(variant);
  EXPECT_EQ(GetModuleHandleA(OSTREVO_TEST_PLUGIN_NOSAVE_NAME), nullptr) << "the refused library is unloaded";
}

TEST_F(PluginBindingTest, PluginWithoutHandleIsCalledWithNullHandle) {
  HMODULE variant = LoadLibraryA(PluginPath(OSTREVO_TEST_PLUGIN_NOHANDLE_NAME).c_str());
  ASSERT_NE(variant, nullptr);
  support::TestPluginControl* control =
      platform::ProcAs<support::TestPluginControlFn>(GetProcAddress(variant, "TestPluginControl"))();
  control->Reset();
  IPluginInterfaceCv* driver = InitAndCreate();
  ToIntMsgCv status;
  SetParameter(driver, DllpathOf(OSTREVO_TEST_PLUGIN_NOHANDLE_NAME).c_str(), status);
  EXPECT_EQ(status.GetCode(), 39);
  // Creation without a handle leaves the plug-in bound, unlike a missing function: Initialize is
  // still forwarded, with a null handle, and answers 0.
  status = ToIntMsgCv();
  Initialize(driver, status);
  EXPECT_EQ(status.GetCode(), 0);
  std::vector<std::string> names;
  for (const PluginCall& call : control->calls) names.push_back(call.function);
  EXPECT_EQ(names, (std::vector<std::string>{"IndCreateDriverObject", "IndInitialize"}))
      << "no IndDriverInit";
  EXPECT_EQ(control->calls.back().handle, nullptr);
  Delete(driver);
  FreeLibrary(variant);
}

TEST_F(PluginBindingTest, BindingFreesItsModuleAndRefusesAMissingStatusRecord) {
  {
    // The inner scope ends the binding's life between the two module checks. A refused library
    // stays loaded as long as the binding exists, and the destructor frees it.
    ToPluginBindingCv refused;
    EXPECT_EQ(refused.Load(PluginPath(OSTREVO_TEST_PLUGIN_NOSAVE_NAME).c_str()), cErrOpenFailed);
    EXPECT_NE(GetModuleHandleA(OSTREVO_TEST_PLUGIN_NOSAVE_NAME), nullptr);
  }
  EXPECT_EQ(GetModuleHandleA(OSTREVO_TEST_PLUGIN_NOSAVE_NAME), nullptr)
      << "the binding's end frees its module";

  ToPluginBindingCv binding;
  ASSERT_EQ(binding.Load(PluginPath(OSTREVO_TEST_PLUGIN_NAME).c_str()), 0);
  control_->calls.clear();
  NarrowString text;
  // Each call passes a null status record, over several signatures. These functions refuse with
  // cErrFailed before the plug-in is entered; IsInstanceIdValid below answers 0 instead.
  const std::int32_t answers[] = {
      binding.Initialize(nullptr),          binding.DriverInit(0, nullptr),
      binding.GetParameter(&text, nullptr), binding.LoadModel(&text, 0, nullptr),
      binding.SetValues(1, 2, nullptr),     binding.DeleteDriverObject(nullptr),
  };
  for (std::int32_t answer : answers) EXPECT_EQ(answer, cErrFailed);
  EXPECT_EQ(binding.IsInstanceIdValid(nullptr, nullptr), 0);
  EXPECT_TRUE(CalledFunctions().empty()) << "nothing reaches the plug-in without a record";
  ToIntMsgExCv record;
  EXPECT_EQ(binding.DeleteDriverObject(&record), 0);

  ToPluginHolderCv empty;
  // The holder has neither a plug-in nor a record here, and it is the missing plug-in that is
  // reported: cErrOpenFailed, not the cErrFailed that a loaded binding gives.
  EXPECT_EQ(empty.Initialize(nullptr), cErrOpenFailed);
  EXPECT_EQ(empty.IsInstanceIdValid(nullptr, nullptr), 0);
}

TEST_F(PluginBindingTest, SecondDllpathReleasesTheFirstPlugin) {
  IPluginInterfaceCv* driver = BoundDriver();
  ToIntMsgCv status;
  SetParameter(driver, DllpathOf(OSTREVO_TEST_PLUGIN_NAME).c_str(), status);
  EXPECT_EQ(status.GetCode(), 0);
  EXPECT_EQ(CalledFunctions(),
            (std::vector<std::string>{"IndDeleteDriverObject", "IndCreateDriverObject", "IndDriverInit"}));
  EXPECT_EQ(control_->liveDriverObjects, 1);

  control_->calls.clear();
  // The first plug-in is released even though the second library is refused, so the driver ends
  // without any; there is no return to the old one.
  SetParameter(driver, DllpathOf(OSTREVO_TEST_PLUGIN_NOSAVE_NAME).c_str(), status);
  EXPECT_EQ(status.GetCode(), 60);
  EXPECT_EQ(CalledFunctions(), (std::vector<std::string>{"IndDeleteDriverObject"}));
  EXPECT_EQ(control_->liveDriverObjects, 0);
  Delete(driver);
}

TEST_F(PluginBindingTest, ForwardedOperationsCopyTheStatusBothWays) {
  IPluginInterfaceCv* driver = BoundDriver();

  // A code with an empty text comes back as it went.
  ToIntMsgCv status(cErrInstanceNotFound);
  Initialize(driver, status);
  ASSERT_EQ(control_->calls.size(), 1u);
  EXPECT_EQ(control_->calls[0].statusCode, 34);
  EXPECT_EQ(control_->calls[0].statusText, "");
  EXPECT_EQ(status.GetCode(), 34);
  EXPECT_EQ(N(status.Text()), "");

  // The host's text reaches the plug-in in the ANSI code page.
  const unsigned short accented[] = {'c', 0xE9, 0};
  status = ToIntMsgCv(cErrOk, WideString(accented));
  control_->calls.clear();
  Initialize(driver, status);
  // The wide character 0xE9 leaves as the single byte E9 and comes back as 0xE9. The test
  // therefore needs an ANSI code page, such as 1252, that gives the character that byte.
  EXPECT_EQ(control_->calls[0].statusText, "c\xE9");
  ASSERT_EQ(status.Text().Length(), 2u);
  EXPECT_EQ(status.Text().CStr()[1], 0xE9);

  control_->answers["IndInitialize"] = Answer(5, "plug-in text");
  Initialize(driver, status);
  EXPECT_EQ(status.GetCode(), 5);
  EXPECT_EQ(N(status.Text()), "plug-in text");
  Delete(driver);
}

TEST_F(PluginBindingTest, GetParameterTakesThePluginsTextWhateverTheCode) {
  IPluginInterfaceCv* driver = BoundDriver();
  // The code 9 and a text are answered together: the parameter changes from speed to speed=3
  // although the call failed.
  PluginAnswer answer = Answer(9);
  answer.setOutText = true;
  answer.outText = "speed=3";
  control_->answers["IndGetParameter"] = answer;
  WideString parameter = W("speed");
  ToIntMsgCv status;
  Export<TextFn>("ZAM_102_GetParameter")(driver, &parameter, &status);
  EXPECT_EQ(control_->calls.at(0).texts, (std::vector<std::string>{"speed"}));
  EXPECT_EQ(N(parameter), "speed=3");
  EXPECT_EQ(status.GetCode(), 9);
  Delete(driver);
}

TEST_F(PluginBindingTest, SupportQueries) {
  IPluginInterfaceCv* driver = BoundDriver();
  PluginAnswer filterOps;
  // The flags are 100 plus the index, and 200 plus the index for the functions, so an answer names
  // the place it was read from: 13 gives 113. The lists have 14 and 7 entries, so indexes 0 to 13
  // and 0 to 6 are in range; outside that the answer is 0 without a call.
  for (int i = 0; i < 14; ++i) filterOps.flags.push_back(100 + i);
  control_->answers["IndDetermineSupportedFilterOp"] = filterOps;
  PluginAnswer functions;
  for (int i = 0; i < 7; ++i) functions.flags.push_back(200 + i);
  control_->answers["IndDetermineSupportedFunctions"] = functions;

  struct Case {
    const char* name;
    std::int32_t index;
    std::int32_t supported;
    bool calls;
  } const cases[] = {
      {"ZAM_102_DetermineSupportedFilterOp", 0, 100, true},
      {"ZAM_102_DetermineSupportedFilterOp", 13, 113, true},
      {"ZAM_102_DetermineSupportedFilterOp", 14, 0, false},
      {"ZAM_102_DetermineSupportedFilterOp", -1, 0, false},
      {"ZAM_102_DetermineSupportedFunctions", 6, 206, true},
      {"ZAM_102_DetermineSupportedFunctions", 7, 0, false},
  };
  for (const Case& c : cases) {
    control_->calls.clear();
    ToIntMsgCv status(cErrFailed, W("t"));
    std::int32_t supported = -1;
    EXPECT_EQ(Export<SupportedFn>(c.name)(driver, &c.index, &supported, &status), 0);
    EXPECT_EQ(supported, c.supported) << c.name << " " << c.index;
    EXPECT_EQ(status.GetCode(), 0);
    EXPECT_EQ(control_->calls.empty(), !c.calls) << c.name << " " << c.index;
    if (c.calls) {
      // The plug-in is asked for the full list whatever the index, so the number passed is the
      // length of the list.
      const long long flagCount = std::string(c.name) == "ZAM_102_DetermineSupportedFilterOp" ? 14 : 7;
      EXPECT_EQ(control_->calls[0].numbers, (std::vector<long long>{flagCount}));
    }
  }

  // A plug-in code makes the answer 0, while the export still reports 0.
  control_->answers["IndDetermineSupportedFilterOp"].code = 3;
  ToIntMsgCv status;
  std::int32_t index = 2, supported = -1;
  EXPECT_EQ(Export<SupportedFn>("ZAM_102_DetermineSupportedFilterOp")(driver, &index, &supported, &status),
            0);
  EXPECT_EQ(supported, 0);
  EXPECT_EQ(status.GetCode(), 0);

  control_->calls.clear();
  Export<RefreshFn>("ZAM_102_Refresh")(driver);
  ASSERT_EQ(CalledFunctions(), (std::vector<std::string>{"IndRefresh"}));
  EXPECT_NE(control_->calls[0].handle, nullptr);
  Delete(driver);
}

}  // namespace
}  // namespace drivertest
