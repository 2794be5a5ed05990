#include "store/ToFilterCv.h"

#include <map>
#include <new>
#include <utility>

#include "store/ConditionXml.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

namespace {

// A copy of a value array; std::bad_alloc when its buffer cannot be had (the array's copy reports no
// failure of its own and would come out empty).
ToValueCv* CopyValue(const ToValueCv& value) {
  ToValueCv* copy = new ToValueCv(value);
  if (value.GetCount() > 0 && copy->GetCount() != value.GetCount()) {
    delete copy;
    throw std::bad_alloc();
  }
  return copy;
}

// Resolution of the steps after the first through reference attributes: the targets of each step's
// attribute are tried in order, and a target that lacks the step's name tries its sub-entities depth
// first. Written with an explicit stack, since a path may have as many steps as its name has dots, and
// with the answer of every pair of entity and step kept: it never changes within one compilation, so
// entities reached on many paths are searched once and a circle of sub-entities ends.
class PathResolver {
 public:
  // The steps from `step` on, against the attribute that the step before them named.
  std::int32_t Resolve(ToAttributeCv* attribute, const ToFilterCv::Condition* step) {
    if (attribute->DataType() != dtReference) return cErrNotApplicable;
    frames_.clear();
    frames_.push_back(Frame{true, attribute, nullptr, step, 0, cErrAttributeNotFound, false});
    std::int32_t result = 0;
    bool returning = false;
    while (!frames_.empty()) {
      Frame& f = frames_.back();
      if (returning) {
        // The frame on top receives the answer of the one it started.
        returning = false;
        if (f.targets && result == cErrOk) {
          frames_.pop_back();
          returning = true;
          continue;
        }
        if (!f.targets && (f.hasName || result == cErrOk)) {
          Return(result);
          returning = true;
          continue;
        }
        f.last = result;
      }
      if (f.targets) {
        if (f.next >= f.attribute->CountTargets()) {
          result = f.last;
          frames_.pop_back();
          returning = true;
          continue;
        }
        ToEntityCv* target = f.attribute->TargetAt(++f.next);
        returning = Enter(target, f.step, result);
        continue;
      }
      if (f.next == 0 && !f.hasName) {
        const std::int32_t position = f.entity->FindAttributeIndex(f.step->GetName());
        if (position != 0) {
          ToAttributeCv* found = f.entity->AttributeAt(position);
          if (f.step->GetNext() == nullptr) {
            Return(cErrOk);
            result = cErrOk;
            returning = true;
            continue;
          }
          if (found->DataType() != dtReference) {
            Return(cErrNotApplicable);
            result = cErrNotApplicable;
            returning = true;
            continue;
          }
          f.hasName = true;
          const ToFilterCv::Condition* nextStep = f.step->GetNext();
          frames_.push_back(Frame{true, found, nullptr, nextStep, 0, cErrAttributeNotFound, false});
          continue;
        }
      }
      if (f.next >= f.entity->CountSubEntities()) {
        // Without the name and without (further) sub-entities: 35, or the last sub-entity's answer.
        result = f.next == 0 ? cErrAttributeNotFound : f.last;
        Return(result);
        returning = true;
        continue;
      }
      ToEntityCv* sub = f.entity->SubEntityAt(++f.next);
      returning = Enter(sub, f.step, result);
    }
    return result;
  }

 private:
  static constexpr std::int32_t kSearching = -1;

  struct Frame {
    bool targets;  // trying an attribute's targets, or else one entity
    ToAttributeCv* attribute;
    ToEntityCv* entity;
    const ToFilterCv::Condition* step;  // with the entity, the key of the answers kept
    std::int32_t next;                  // targets or sub-entities tried so far
    std::int32_t last;   // the answer of the last one tried
    bool hasName;        // the entity has the step's name; its answer is that of the next step
  };

  // Starts trying an entity for a step; true, with the answer in `result`, when the answer is known
  // already (an entity met again on the same circle counts as lacking the name).
  bool Enter(ToEntityCv* entity, const ToFilterCv::Condition* step, std::int32_t& result) {
    auto found = answers_.find(std::make_pair(entity, step));
    if (found != answers_.end()) {
      result = found->second == kSearching ? cErrAttributeNotFound : found->second;
      return true;
    }
    answers_.emplace(std::make_pair(entity, step), kSearching);
    frames_.push_back(Frame{false, nullptr, entity, step, 0, cErrAttributeNotFound, false});
    return false;
  }

  // Ends the entity frame on top with its answer.
  void Return(std::int32_t code) {
    Frame& f = frames_.back();
    answers_[std::make_pair(f.entity, f.step)] = code;
    frames_.pop_back();
  }

  std::vector<Frame> frames_;
  std::map<std::pair<const ToEntityCv*, const ToFilterCv::Condition*>, std::int32_t> answers_;
};

}  // namespace

// ---- Condition

ToFilterCv::Condition::Condition(const Condition& other)
    : caseSensitive_(other.caseSensitive_),
      anyCharacter_(other.anyCharacter_),
      anySequence_(other.anySequence_),
      escape_(other.escape_),
      name_(other.name_),
      operator_(other.operator_) {
  if (other.value_ != nullptr) {
    value_ = CopyValue(*other.value_);
    return;
  }
  Condition* tail = this;
  try {
    for (const Condition* source = other.next_; source != nullptr; source = source->next_) {
      Condition* step = new Condition();
      tail->next_ = step;
      tail = step;
      step->TakeSettingsOf(*source);
      step->name_ = source->name_;
      // A step with a value is the last one copied.
      if (source->value_ != nullptr) {
        step->value_ = CopyValue(*source->value_);
        break;
      }
    }
  } catch (...) {
    DropChain();
    throw;
  }
}

ToFilterCv::Condition& ToFilterCv::Condition::operator=(const Condition& other) {
  if (this == &other) return *this;
  Condition copy(other);
  TakeOver(copy);
  return *this;
}

ToFilterCv::Condition::~Condition() {
  DropChain();
  delete value_;
}

void ToFilterCv::Condition::DropChain() noexcept {
  Condition* step = next_;
  next_ = nullptr;
  while (step != nullptr) {
    Condition* following = step->next_;
    step->next_ = nullptr;
    delete step;
    step = following;
  }
}

void ToFilterCv::Condition::TakeOver(Condition& other) noexcept {
  DropChain();
  delete value_;
  next_ = other.next_;
  other.next_ = nullptr;
  value_ = other.value_;
  other.value_ = nullptr;
  TakeSettingsOf(other);
  name_.Swap(other.name_);
}

void ToFilterCv::Condition::TakeSettingsOf(const Condition& other) noexcept {
  caseSensitive_ = other.caseSensitive_;
  anyCharacter_ = other.anyCharacter_;
  anySequence_ = other.anySequence_;
  escape_ = other.escape_;
  operator_ = other.operator_;
}

std::int32_t ToFilterCv::Condition::Set(const WideString& name, std::int32_t op, std::int32_t type,
                                        const void* data, std::int32_t count) {
  try {
    WideString newName(name);
    ToValueCv* value = new ToValueCv();
    value->Set(type, data, count < 0 ? 0 : count);
    if (count > 0 && data != nullptr && DataTypeSize(type) != 0 && value->GetCount() != count) {
      delete value;
      return cErrOutOfMemory;
    }
    name_.Swap(newName);
    operator_ = op;
    delete value_;
    value_ = value;
    DropChain();
    return cErrOk;
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
}

std::int32_t ToFilterCv::Condition::Get(WideString& path, std::int32_t& op, std::int32_t& type,
                                        const void*& data, std::int32_t& count) const {
  WideString joined(name_);
  for (const Condition* step = next_; step != nullptr; step = step->next_) {
    joined += static_cast<unsigned short>('.');
    joined += step->name_;
  }
  path.Swap(joined);
  op = operator_;
  const ToValueCv* value = GetLastValue();
  if (value == nullptr) {
    type = 0;
    data = nullptr;
    count = 0;
    return cErrConditionValue;
  }
  type = value->GetType();
  data = value->GetData();
  count = value->GetCount();
  return cErrOk;
}

void ToFilterCv::Condition::SetCaseSensitive(std::int32_t flag) {
  for (Condition* step = this; step != nullptr; step = step->next_) step->caseSensitive_ = flag;
}

void ToFilterCv::Condition::SetAnyCharacter(unsigned short c) {
  for (Condition* step = this; step != nullptr; step = step->next_) step->anyCharacter_ = c;
}

void ToFilterCv::Condition::SetAnySequence(unsigned short c) {
  for (Condition* step = this; step != nullptr; step = step->next_) step->anySequence_ = c;
}

void ToFilterCv::Condition::SetEscape(unsigned short c) {
  for (Condition* step = this; step != nullptr; step = step->next_) step->escape_ = c;
}

ToValueCv* ToFilterCv::Condition::GetLastValue() const {
  const Condition* step = this;
  while (step->next_ != nullptr) step = step->next_;
  return step->value_;
}

bool ToFilterCv::Condition::SplitAtDot() {
  const std::uint32_t dot = name_.Find(static_cast<unsigned short>('.'));
  if (dot == WideString::npos) return false;
  Condition* step = new Condition();
  try {
    WideString head(name_, 0, dot);
    WideString tail(name_, dot + 1, WideString::npos);
    step->name_.Swap(tail);
    name_.Swap(head);
  } catch (...) {
    delete step;
    throw;
  }
  step->TakeSettingsOf(*this);
  step->value_ = value_;
  value_ = nullptr;
  step->next_ = next_;
  next_ = step;
  return true;
}

// ---- Item

ToFilterCv::Item::Item(const Condition& condition) : kind_(kOperand), condition_(new Condition(condition)) {}

ToFilterCv::Item::~Item() { delete condition_; }

std::int32_t ToFilterCv::Item::SetLeft(Item* item) {
  if (kind_ != kAnd && kind_ != kOr) return 0;
  left_ = item;
  return 1;
}

std::int32_t ToFilterCv::Item::SetRight(Item* item) {
  if (kind_ != kAnd && kind_ != kOr) return 0;
  right_ = item;
  return 1;
}

// ---- Filter

ToFilterCv::ToFilterCv(const ToFilterCv& other) : operandCount_(other.operandCount_) {
  try {
    for (const Item* const* p = other.items_.Begin(); p != other.items_.End(); ++p) {
      Item* item = (*p)->condition_ != nullptr ? new Item(*(*p)->condition_) : new Item((*p)->kind_);
      try {
        items_.PushBack(item);
      } catch (...) {
        delete item;
        throw;
      }
    }
  } catch (...) {
    Clear();
    throw;
  }
  // Parentheses close in the copy as they did in the source.
  depth_ = other.depth_;
  if (other.IsCompiled()) Compile(other.entity_);
}

ToFilterCv& ToFilterCv::operator=(const ToFilterCv& other) {
  if (this == &other) return *this;
  ToFilterCv copy(other);
  // The copy was compiled against the source's entity; its tree and evaluation room move along.
  std::swap(entity_, copy.entity_);
  std::swap(root_, copy.root_);
  std::swap(operandCount_, copy.operandCount_);
  std::swap(depth_, copy.depth_);
  std::swap(dotted_, copy.dotted_);
  items_.Swap(copy.items_);
  pending_.swap(copy.pending_);
  return *this;
}

ToFilterCv::~ToFilterCv() { Clear(); }

void ToFilterCv::Clear() {
  for (Item** p = items_.Begin(); p != items_.End(); ++p) delete *p;
  items_.Clear();
  entity_ = nullptr;
  root_ = nullptr;
  operandCount_ = 0;
  depth_ = 0;
  dotted_ = 0;
}

std::int32_t ToFilterCv::AddCondition(const Condition& condition) {
  Item* item = nullptr;
  try {
    item = new Item(condition);
    items_.PushBack(item);
  } catch (const std::bad_alloc&) {
    delete item;
    return cErrOutOfMemory;
  }
  ++operandCount_;
  return cErrOk;
}

std::int32_t ToFilterCv::AddOperator(std::int32_t kind) {
  if (static_cast<std::uint32_t>(kind) > kClose) return cErrUnknownSelector;
  if (kind == kOperand) return cErrFilterCondition;
  if (kind == kClose && depth_ == 0) return cErrFilterCloseParen;
  Item* item = nullptr;
  try {
    item = new Item(kind);
    items_.PushBack(item);
  } catch (const std::bad_alloc&) {
    delete item;
    return cErrOutOfMemory;
  }
  if (kind == kOpen) ++depth_;
  if (kind == kClose) --depth_;
  return cErrOk;
}

void ToFilterCv::ForgetCompilation() noexcept {
  for (Item** p = items_.Begin(); p != items_.End(); ++p) {
    (*p)->negation_ = 0;
    (*p)->left_ = nullptr;
    (*p)->right_ = nullptr;
  }
  entity_ = nullptr;
  root_ = nullptr;
  dotted_ = 0;
}

std::int32_t ToFilterCv::Compile(ToEntityCv* entity) {
  ForgetCompilation();
  if (entity == nullptr) return cErrEntityNotFound;
  if (depth_ != 0) return cErrFilterOpenParen;
  try {
    PathResolver resolver;
    std::uint8_t dotted = 0;
    std::size_t operators = 0;
    for (Item** p = items_.Begin(); p != items_.End(); ++p) {
      Item* item = *p;
      if (item->kind_ == kAnd || item->kind_ == kOr) ++operators;
      if (item->kind_ != kOperand || item->condition_ == nullptr) continue;
      Condition* first = item->condition_;
      for (Condition* step = first; step != nullptr; step = step->next_) step->SplitAtDot();
      const std::int32_t position = entity->FindAttributeIndex(first->name_);
      if (position == 0) return cErrAttributeNotFound;
      if (first->next_ != nullptr) {
        const std::int32_t code = resolver.Resolve(entity->AttributeAt(position), first->next_);
        if (code != cErrOk) return code;
        dotted = 1;
      }
    }
    pending_.resize(operators);
    Item* root = nullptr;
    const std::int32_t code = Parse(root);
    if (code != cErrOk) return code;
    dotted_ = dotted;
    entity_ = entity;
    root_ = root;
    return cErrOk;
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
}

std::int32_t ToFilterCv::Parse(Item*& root) {
  // expression: primary [(AND | OR) expression]; primary: operand | NOT primary | ( expression ).
  // Read without recursion: the operators of the expression being read wait, linked through their
  // right side, for the operand that ends it; an open parenthesis keeps the waiting operators of the
  // enclosing expression and whether the group is negated.
  struct Group {
    Item* waiting;
    bool negate;
  };
  std::vector<Group> groups;
  Item* waiting = nullptr;
  const std::uint32_t count = items_.Size();
  std::uint32_t pos = 0;
  for (;;) {
    bool negate = false;
    Item* node = nullptr;
    while (node == nullptr) {
      if (pos == count) return cErrFilterSyntax;
      Item* item = items_[pos++];
      if (item->kind_ == kNot) {
        negate = !negate;
      } else if (item->kind_ == kOpen) {
        groups.push_back(Group{waiting, negate});
        waiting = nullptr;
        negate = false;
      } else if (item->kind_ == kOperand) {
        node = item;
      } else {
        return cErrFilterSyntax;
      }
    }
    if (negate) node->negation_ ^= 1;
    for (;;) {
      if (pos < count && (items_[pos]->kind_ == kAnd || items_[pos]->kind_ == kOr)) {
        Item* op = items_[pos++];
        op->left_ = node;
        op->right_ = waiting;
        waiting = op;
        break;
      }
      // The expression ends here: equal precedence grouping to the right.
      while (waiting != nullptr) {
        Item* before = waiting->right_;
        waiting->right_ = node;
        node = waiting;
        waiting = before;
      }
      if (groups.empty()) {
        if (pos != count) return cErrFilterSyntax;
        root = node;
        return cErrOk;
      }
      if (pos == count || items_[pos]->kind_ != kClose) return cErrFilterSyntax;
      ++pos;
      const Group group = groups.back();
      groups.pop_back();
      waiting = group.waiting;
      if (group.negate) node->negation_ ^= 1;
    }
  }
}

bool ToFilterCv::Matches(ToInstCv* instance, std::int32_t& status) {
  status = cErrOk;
  if (instance == nullptr) {
    status = cErrInstanceNotFound;
    return false;
  }
  if (entity_ == nullptr || instance->GetEntity() != entity_) {
    status = cErrEntityNotFound;
    return false;
  }
  // Without recursion: an AND or OR node waits in pending_ while its left side is evaluated, with
  // whether its own result is to be negated for the node above it. A right side decides its node's
  // result, so it is evaluated in the node's place, the node's negation joining its own.
  std::size_t depth = 0;
  Item* node = root_;
  bool negate = false;
  for (;;) {
    while (node->kind_ == kAnd || node->kind_ == kOr) {
      pending_[depth++] = PendingNode{node, negate};
      negate = false;
      node = node->left_;
    }
    bool result = instance->MatchesCondition(node->condition_, status);
    if (status != cErrOk) return false;
    result = (result != (node->negation_ != 0)) != negate;
    for (;;) {
      if (depth == 0) return result;
      const PendingNode waiting = pending_[--depth];
      const bool decided = waiting.node->kind_ == kAnd ? !result : result;
      if (decided) {
        result = (result != (waiting.node->negation_ != 0)) != waiting.negate;
        continue;
      }
      node = waiting.node->right_;
      negate = (waiting.node->negation_ != 0) != waiting.negate;
      break;
    }
  }
}

std::int32_t ToFilterCv::GetItem(std::int32_t position, std::int32_t& kind, Condition*& condition) const {
  if (position < 1 || position > CountItems()) return cErrOutOfRange;
  const Item* item = items_[static_cast<std::uint32_t>(position - 1)];
  kind = item->kind_;
  condition = item->condition_;
  return cErrOk;
}

std::int32_t ToFilterCv::GetOperandCondition(std::int32_t k, Condition*& condition) const {
  if (k < 1 || k > operandCount_) return cErrOutOfRange;
  std::int32_t seen = 0;
  for (const Item* const* p = items_.Begin(); p != items_.End(); ++p) {
    if ((*p)->kind_ == kOperand && ++seen == k) {
      condition = (*p)->condition_;
      return cErrOk;
    }
  }
  return cErrOutOfRange;
}

void ToFilterCv::ToXml(WideString& out) const { out = QueryConditionsToXml(this); }
