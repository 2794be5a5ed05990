// Helpers of the selection filter tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ModelTestSupport.h"
#include "store/ToFilterCv.h"
#include "support/TrackingAllocator.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"

namespace filter_test {

using model_test::Ascii;
using model_test::W;

// A model per test with the tracking allocator bound for the conditions' value arrays; every array is
// freed by the end.
class FilterFixture : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    support::UseTrackingHostAllocator();
  }
  void TearDown() override {
    model_.reset();
    EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
    EXPECT_EQ(support::TrackingAllocator::ErrorCount(), 0);
    BindHostCvAllocators(nullptr, nullptr);
  }
};

// A condition on the path with one value of the type.
template <typename T>
ToFilterCv::Condition MakeCondition(const char* path, std::int32_t op, std::int32_t type, T value) {
  ToFilterCv::Condition condition;
  EXPECT_EQ(condition.Set(W(path), op, type, &value, 1), cErrOk) << path;
  return condition;
}

// Adds the items of a text in which blanks separate AND, OR, NOT, "(", ")" and operands; an operand is
// a path compared for equality with the I32 value 1. Answers the first nonzero code of an addition.
inline std::int32_t AddItems(ToFilterCv& filter, const std::string& text) {
  std::istringstream words(text);
  std::string word;
  std::int32_t first = cErrOk;
  while (words >> word) {
    std::int32_t code;
    if (word == "AND") {
      code = filter.AddOperator(ToFilterCv::kAnd);
    } else if (word == "OR") {
      code = filter.AddOperator(ToFilterCv::kOr);
    } else if (word == "NOT") {
      code = filter.AddOperator(ToFilterCv::kNot);
    } else if (word == "(") {
      code = filter.AddOperator(ToFilterCv::kOpen);
    } else if (word == ")") {
      code = filter.AddOperator(ToFilterCv::kClose);
    } else {
      code = filter.AddCondition(MakeCondition(word.c_str(), 0, dtI32, std::int32_t(1)));
    }
    if (first == cErrOk) first = code;
  }
  return first;
}

// The compiled tree as text: operands by their first step's name, nodes as "(left AND right)", a
// negated node or operand after "!".
inline std::string TreeText(const ToFilterCv::Item* root) {
  // Written without recursion so that deep trees can be rendered too.
  struct Pending {
    const ToFilterCv::Item* item;
    int stage;
  };
  std::string out;
  std::vector<Pending> stack{{root, 0}};
  while (!stack.empty()) {
    Pending& p = stack.back();
    const ToFilterCv::Item* item = p.item;
    if (item == nullptr) {
      out += "<null>";
      stack.pop_back();
      continue;
    }
    if (item->GetKind() == ToFilterCv::kOperand) {
      if (item->GetNegation() != 0) out += "!";
      out += Ascii(item->GetCondition()->GetName());
      stack.pop_back();
      continue;
    }
    if (p.stage == 0) {
      if (item->GetNegation() != 0) out += "!";
      out += "(";
      p.stage = 1;
      stack.push_back({item->GetLeft(), 0});
    } else if (p.stage == 1) {
      out += item->GetKind() == ToFilterCv::kAnd ? " AND " : " OR ";
      p.stage = 2;
      stack.push_back({item->GetRight(), 0});
    } else {
      out += ")";
      stack.pop_back();
    }
  }
  return out;
}

}  // namespace filter_test
