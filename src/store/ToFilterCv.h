// A selection expression over the instances of one entity: conditions on attribute values joined by
// AND and OR, negated by NOT and grouped by parentheses, built item by item in the order of the
// written expression and compiled against an entity.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/pvl/Strings.h"
#include "util/CoTaskVector.h"

class ToEntityCv;
class ToInstCv;
class ToValueCv;

class ToFilterCv {
 public:
  // Item kinds.
  enum : std::int32_t { kOperand = 0, kAnd = 1, kOr = 2, kNot = 3, kOpen = 4, kClose = 5 };

  // One step of a condition. Before compilation the first step carries the whole dotted path and the
  // value; compilation splits the path into one step per name, the value moving to the last step.
  class Condition {
   public:
    Condition() = default;
    // Deep copies: flags, wildcards, operator and name, then the value, or else the chain of next
    // steps. Throw std::bad_alloc when memory runs out (an assignment then changes nothing).
    Condition(const Condition& other);
    Condition& operator=(const Condition& other);
    ~Condition();

    // Name and operator, and a new value of count elements of the type copied from data; drops the
    // chain of next steps. 81 when the value cannot be made (the condition is then unchanged), else 0.
    std::int32_t Set(const WideString& name, std::int32_t op, std::int32_t type, const void* data,
                     std::int32_t count);
    // The path (every step's name joined by "."), the operator, and the last step's value; 158 with
    // type, data and count 0 when there is no value.
    std::int32_t Get(WideString& path, std::int32_t& op, std::int32_t& type, const void*& data,
                     std::int32_t& count) const;

    // Each setter applies to this step and every next step.
    void SetCaseSensitive(std::int32_t flag);
    void SetAnyCharacter(unsigned short c);
    void SetAnySequence(unsigned short c);
    void SetEscape(unsigned short c);
    std::int32_t GetCaseSensitive() const { return caseSensitive_; }
    unsigned short GetAnyCharacter() const { return anyCharacter_; }
    unsigned short GetAnySequence() const { return anySequence_; }
    unsigned short GetEscape() const { return escape_; }

    // The value of the last step; null when there is none.
    ToValueCv* GetLastValue() const;

    // This step alone.
    const WideString& GetName() const { return name_; }
    std::int32_t GetOperator() const { return operator_; }
    ToValueCv* GetValue() const { return value_; }
    const Condition* GetNext() const { return next_; }

   private:
    friend class ToFilterCv;

    // Every step after this one, freed one by one so that a long path needs no deep recursion.
    void DropChain() noexcept;
    // Frees the chain and the value and takes over other's (which is left empty).
    void TakeOver(Condition& other) noexcept;
    // The case flag, the wildcard characters and the operator.
    void TakeSettingsOf(const Condition& other) noexcept;
    // Cuts this step's name at its first '.' into a new next step that takes over the flags, wildcards,
    // operator, value and chain; false when the name has no '.'.
    bool SplitAtDot();

    Condition* next_ = nullptr;
    std::int32_t caseSensitive_ = 0;
    unsigned short anyCharacter_ = '?';
    unsigned short anySequence_ = '*';
    unsigned short escape_ = '\\';
    WideString name_;
    std::int32_t operator_ = 0;
    ToValueCv* value_ = nullptr;
  };

  // One element of the written expression; AND and OR items become the nodes of the compiled tree.
  class Item {
   public:
    // An operand with a copy of the condition; throws std::bad_alloc when memory runs out.
    explicit Item(const Condition& condition);
    // An operator item of that kind, without condition.
    explicit Item(std::int32_t kind) : kind_(kind) {}
    ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // Only on AND and OR items: 1, else 0 and no change.
    std::int32_t SetLeft(Item* item);
    std::int32_t SetRight(Item* item);

    std::int32_t GetNegation() const { return negation_; }
    std::int32_t GetKind() const { return kind_; }
    Condition* GetCondition() const { return condition_; }
    Item* GetLeft() const { return left_; }
    Item* GetRight() const { return right_; }

   private:
    friend class ToFilterCv;

    std::int32_t negation_ = 0;
    std::int32_t kind_;
    Condition* condition_ = nullptr;
    Item* left_ = nullptr;
    Item* right_ = nullptr;
  };

  ToFilterCv() = default;
  // Copies the operand count and every item (conditions copied, negation flags and links not), then
  // compiles the copy against the source's entity when the source is compiled. Throw std::bad_alloc
  // when memory runs out (an assignment then changes nothing).
  ToFilterCv(const ToFilterCv& other);
  ToFilterCv& operator=(const ToFilterCv& other);
  ~ToFilterCv();

  // Appends an operand item with a copy of the condition: 0, or 81.
  std::int32_t AddCondition(const Condition& condition);
  // Appends an operator item: 0, 151 (kind 0), 154 (a close parenthesis without an open one), 157 (a
  // kind outside 0 to 5) or 81; the parenthesis depth changes only with an item appended.
  std::int32_t AddOperator(std::int32_t kind);
  // Splits and resolves every condition's path against the entity, then parses the items into a tree:
  // 0, 31 (no entity), 155 (parentheses open), 35, 23, 156 or 81. Every compilation starts afresh,
  // so compiling again gives the same tree and a failed compilation leaves the filter uncompiled.
  std::int32_t Compile(ToEntityCv* entity);
  // Whether the instance matches; status 0, 34 (no instance), 31 (not compiled, or an instance of
  // another entity, a sub-entity's included) or the first nonzero status of a condition, which ends
  // the evaluation. AND and OR evaluate their right side only when the left one does not decide.
  bool Matches(ToInstCv* instance, std::int32_t& status);
  // Frees every item and forgets the compilation.
  void Clear();

  std::int32_t CountItems() const { return static_cast<std::int32_t>(items_.Size()); }
  // The item at a 1-based position: its kind and its condition (null for an operator); 14 outside.
  std::int32_t GetItem(std::int32_t position, std::int32_t& kind, Condition*& condition) const;
  // The condition of the k-th operand (1-based among operands); 14 outside 1 to the operand count.
  std::int32_t GetOperandCondition(std::int32_t k, Condition*& condition) const;
  std::int32_t CountOperands() const { return operandCount_; }
  bool IsCompiled() const { return entity_ != nullptr; }
  bool HasDottedPath() const { return dotted_ != 0; }
  ToEntityCv* GetEntity() const { return entity_; }
  Item* GetRoot() const { return root_; }

  // The conditions as XML text.
  void ToXml(WideString& out) const;

 private:
  // Clears the negation flags, links, entity, root and dotted-path flag of an earlier compilation.
  void ForgetCompilation() noexcept;
  // The items as an expression tree; 0, 156, or 81.
  std::int32_t Parse(Item*& root);

  ToEntityCv* entity_ = nullptr;
  Item* root_ = nullptr;
  std::int32_t operandCount_ = 0;
  std::int32_t depth_ = 0;
  std::uint8_t dotted_ = 0;
  CoTaskVector<Item*> items_;
  // Room for the evaluation of the compiled tree, so that matching allocates nothing: one entry per
  // AND or OR node whose left side is being evaluated.
  struct PendingNode {
    Item* node;
    bool negate;
  };
  std::vector<PendingNode> pending_;
};
