// Whether one instance satisfies one condition of a selection filter.
#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "store/ConditionOperators.h"
#include "store/IAttributeCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToFilterCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "store/TypedArray.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

namespace {

typedef ToFilterCv::Condition Condition;

// References are read this many positions at a time, so that an attribute with many values needs no
// large buffer.
constexpr std::int32_t kReferenceBatch = 100;

// The attribute's values in one type: a few numbers, times or references in room of its own, so that
// the common test of one value allocates nothing; texts and longer arrays from NewTypedArray. Freed
// with its type however the test ends.
class TypedValues {
 public:
  TypedValues(std::int32_t type, std::int32_t count) : type_(type) {
    if (count >= 0 && count <= kInline) {
      DispatchChannelType(type, [&](auto* tag) {
        typedef typename std::remove_pointer<decltype(tag)>::type T;
        if constexpr (std::is_trivially_destructible<T>::value) {
          static_assert(sizeof(T) <= kInlineElement && alignof(T) <= alignof(std::max_align_t), "room");
          T* elements = reinterpret_cast<T*>(inline_);
          for (std::int32_t i = 0; i < count; ++i) new (elements + i) T();
          array_ = elements;
        }
      });
      if (array_ != nullptr) return;
    }
    array_ = NewTypedArray(type, count);
  }
  ~TypedValues() {
    if (array_ != static_cast<void*>(inline_)) FreeTypedArray(type_, array_);
  }
  TypedValues(const TypedValues&) = delete;
  TypedValues& operator=(const TypedValues&) = delete;
  void* Get() const { return array_; }

 private:
  static constexpr std::int32_t kInline = 8;
  static constexpr std::size_t kInlineElement = 16;

  std::int32_t type_;
  void* array_ = nullptr;
  alignas(std::max_align_t) unsigned char inline_[kInline * kInlineElement];
};

// The test of a last step, which has a value, by its operator on the attribute's values.
bool TestLastStep(ToInstCv* instance, std::int32_t number, const Condition& step, std::int32_t& status) {
  const std::int32_t op = step.GetOperator();
  if (!IsConditionOperator(op)) {
    status = cErrUnknownSelector;
    return false;
  }
  const ToValueCv& value = *step.GetValue();
  const std::int32_t type = value.GetType();
  const std::int32_t k = std::max<std::int32_t>(value.GetCount(), 0);
  const std::int32_t n = instance->GetValueCount(number);
  if (IsPairwiseOperator(op) && n != k) return IsNegatedOperator(op);

  ToAttributeCv* attribute = instance->GetAttribute(number);
  const TextRuleCv rule{attribute != nullptr ? attribute->GetEnum() : nullptr, step.GetCaseSensitive()};
  const bool pattern = op == coPattern || op == coNotPattern || op == coReversePattern;
  // The attribute's values in the condition value's type, or as texts for a pattern.
  const std::int32_t readType = pattern ? static_cast<std::int32_t>(dtText) : type;
  if (!IsChannelType(readType)) {
    status = cErrDataType;
    return false;
  }
  TypedValues values(readType, n);
  if (values.Get() == nullptr) {
    status = cErrOutOfMemory;
    return false;
  }
  if (n > 0) {
    status = instance->GetValues(number, 1, n, values.Get(), readType);
    if (status != cErrOk) return false;
  }
  if (!pattern) return TestConditionValues(op, type, values.Get(), n, value.GetData(), k, rule, status);

  const WideString* texts = static_cast<const WideString*>(value.GetData());
  // Texts are taken as they are; nothing is made for them.
  TypedValues converted(type == dtText ? static_cast<std::int32_t>(dtNone) : static_cast<std::int32_t>(dtText), k);
  if (type != dtText) {
    if (converted.Get() == nullptr) {
      status = cErrOutOfMemory;
      return false;
    }
    if (k > 0 && instance->GetModel()->Convert(converted.Get(), dtText, value.GetData(), type, k,
                                               instance->GetEntity(), number) != cErrOk) {
      status = cErrDataType;
      return false;
    }
    texts = static_cast<const WideString*>(converted.Get());
  }
  return TestConditionPatterns(op, static_cast<const WideString*>(values.Get()), texts, n, rule,
                               WildcardCharsCv{step.GetAnyCharacter(), step.GetAnySequence(), step.GetEscape()});
}

// The walk of a dotted path: each step through a reference attribute tests the instances it refers to
// with the next step, in position order, until one matches. Written with a stack of its own, one level
// per step being walked, since a path may have as many steps as its name has dots.
class ConditionWalk {
 public:
  bool Matches(ToInstCv* instance, const Condition* step, std::int32_t& status) {
    bool result = false;
    std::int32_t code = cErrOk;
    for (;;) {
      if (Begin(instance, step, result, code)) {
        if (result) {
          // A match anywhere matches every step above it.
          status = cErrOk;
          return true;
        }
        if (depth_ == 0) {
          status = code;
          return false;
        }
        Top().lastStatus = code;
      }
      // The next referenced instance of the level on top, or the level's end.
      for (;;) {
        Level& level = Top();
        ToInstCv* next = nullptr;
        const std::int32_t read = Next(level, next);
        if (read == kGot) {
          if (next == nullptr) {
            // A position that refers to nothing matches nothing.
            level.lastStatus = cErrOk;
            continue;
          }
          instance = next;
          step = level.step->GetNext();
          break;
        }
        code = read == kEnd ? level.lastStatus : read;
        --depth_;
        if (depth_ == 0) {
          status = code;
          return false;
        }
        Top().lastStatus = code;
      }
    }
  }

 private:
  static constexpr std::int32_t kGot = -1;
  static constexpr std::int32_t kEnd = -2;

  struct Level {
    ToInstCv* instance;
    const Condition* step;
    std::int32_t number;
    std::int32_t count;  // the attribute's values
    std::int32_t read;   // positions read so far
    std::int32_t size;   // references in the batch
    std::int32_t index;  // the next one of them
    std::int32_t lastStatus;
    ToInstCv* batch[kReferenceBatch];
  };

  // Tests the step on the instance: true with the answer when it is known at once, false when a level
  // was begun for the step's references.
  bool Begin(ToInstCv* instance, const Condition* step, bool& result, std::int32_t& status) {
    result = false;
    status = cErrOk;
    if (step == nullptr) {
      status = cErrFilterCondition;
      return true;
    }
    const std::int32_t number = instance->FindAttribute(step->GetName());
    if (number == 0) {
      status = cErrAttributeNotFound;
      return true;
    }
    if (step->GetNext() == nullptr && step->GetValue() != nullptr) {
      result = TestLastStep(instance, number, *step, status);
      return true;
    }
    if (instance->GetAttributeDataType(number) != dtReference) {
      status = cErrDataType;
      return true;
    }
    const std::int32_t count = instance->GetValueCount(number);
    if (count == 0) return true;
    Level& level = Push();
    level.instance = instance;
    level.step = step;
    level.number = number;
    level.count = count;
    level.read = 0;
    level.size = 0;
    level.index = 0;
    level.lastStatus = cErrOk;
    return false;
  }

  // The next reference of the level: kGot, kEnd, or the code of a failing read.
  static std::int32_t Next(Level& level, ToInstCv*& next) {
    if (level.index == level.size) {
      if (level.read == level.count) return kEnd;
      const std::int32_t n = std::min(kReferenceBatch, level.count - level.read);
      const std::int32_t code = level.instance->GetValues(level.number, level.read + 1, n, level.batch, dtReference);
      if (code != cErrOk) return code;
      level.read += n;
      level.size = n;
      level.index = 0;
    }
    next = level.batch[level.index++];
    return kGot;
  }

  // The first level lives here, so that the common path of one reference step allocates nothing.
  Level& Push() {
    ++depth_;
    if (depth_ == 1) return first_;
    if (more_.size() < static_cast<std::size_t>(depth_ - 1)) more_.emplace_back();
    return more_[static_cast<std::size_t>(depth_ - 2)];
  }
  Level& Top() { return depth_ == 1 ? first_ : more_[static_cast<std::size_t>(depth_ - 2)]; }

  std::int32_t depth_ = 0;
  Level first_;
  std::vector<Level> more_;
};

}  // namespace

bool ToInstCv::MatchesCondition(const ToFilterCv::Condition* condition, std::int32_t& status) {
  try {
    ConditionWalk walk;
    return walk.Matches(this, condition, status);
  } catch (const std::bad_alloc&) {
    status = cErrOutOfMemory;
    return false;
  }
}
