// Helpers of the model tests.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kx/pvl/Strings.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace model_test {

inline WideString W(const char* text) { return WideString(text); }

// ASCII view of a name for readable failure messages.
inline std::string Ascii(const WideString& text) {
  std::string out;
  for (std::uint32_t i = 0; i < text.Length(); ++i) out += text[i] < 128 ? static_cast<char>(text[i]) : '?';
  return out;
}

struct ModelDeleter {
  void operator()(ToStructureCv* model) const { ToStructureCv::Destroy(model); }
};
using ModelPtr = std::unique_ptr<ToStructureCv, ModelDeleter>;

inline ModelPtr NewModel() { return ModelPtr(ToStructureCv::Create()); }

// A fresh model per test, with a shorthand for making entities in it.
class ModelFixture : public ::testing::Test {
 protected:
  ToEntityCv* Make(const char* name) {
    ToEntityCv* entity = model_->CreateEntity(W(name), 0);
    EXPECT_NE(entity, nullptr) << name;
    return entity;
  }

  ModelPtr model_ = NewModel();
};

// Runs the call and answers the bare code it throws, 0 when it throws nothing.
template <typename F>
std::int32_t ThrownCode(F&& call) {
  try {
    call();
  } catch (cErrCodeCv code) {
    return code;
  }
  return 0;
}

}  // namespace model_test
