// Building and compiling selection filters: items, the expression tree, paths and the entity's filter.
#include <gtest/gtest.h>

#include <string>

#include "FilterTestSupport.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/TaskAllocFailure.h"
#include "values/ToValueCv.h"

namespace {

using filter_test::AddItems;
using filter_test::MakeCondition;
using filter_test::TreeText;
using model_test::Ascii;
using model_test::W;

// Builds filters from item lists, compiles them against an entity and checks the resulting tree,
// the answered code and the state left behind. AddItems turns words into operators and conditions,
// Compile resolves the operands' paths on the entity, and TreeText renders the root for
// comparison. The tests on this fixture share thing_, an entity with the number attributes a, b
// and c; a second fixture links several entities for dotted paths. The tree can be read only after
// a successful Compile. Filters live inside the test bodies, so their value arrays are gone before
// teardown counts the live ones.
class FilterCompileTest : public filter_test::FilterFixture {
 protected:
  void SetUp() override {
    // Must come first: it binds the tracking allocator that teardown later asks for arrays still
    // live.
    FilterFixture::SetUp();
    thing_ = Make("thing");
    // These names are the operands of the item texts below. A failed assertion here also keeps the
    // test body from running with a half-built entity.
    for (const char* name : {"a", "b", "c"}) ASSERT_EQ(thing_->AddTypedAttribute(W(name), dtI32, 0, 1, 1), cErrOk);
  }

  ToEntityCv* thing_ = nullptr;
};

// AND and OR bind equally, and the one met first takes the rest of its group as its right side, so
// "a AND b OR c" is a AND (b OR c). NOT takes just the next operand or group, and two NOTs cancel,
// even across a parenthesis.
TEST_F(FilterCompileTest, ExpressionsCompileToRightGroupedTreesOrAnswerTheirCode) {
  const struct {
    const char* items;
    const char* tree;  // or the code
    // Also selects the checks: the tree is compared only when this is cErrOk, so the empty tree of
    // the failing rows is not read.
    std::int32_t code;
  } cases[] = {
      {"a AND b OR c", "(a AND (b OR c))", 0},
      {"a OR b AND c", "(a OR (b AND c))", 0},
      {"( a AND b ) OR c", "((a AND b) OR c)", 0},
      {"NOT ( a OR b )", "!(a OR b)", 0},
      {"NOT NOT a", "a", 0},
      {"NOT a AND NOT ( b )", "(!a AND !b)", 0},
      {"NOT ( NOT a )", "a", 0},
      {"( ( a ) )", "a", 0},
      {"a", "a", 0},
      {"a b", "", cErrFilterSyntax},
      {"a AND", "", cErrFilterSyntax},
      {"", "", cErrFilterSyntax},
      {"NOT", "", cErrFilterSyntax},
      {"( )", "", cErrFilterSyntax},
      {"( a AND ) b", "", cErrFilterSyntax},
      {"a NOT b", "", cErrFilterSyntax},
      {"( a ) ( b )", "", cErrFilterSyntax},
      {"AND a", "", cErrFilterSyntax},
      {"( a", "", cErrFilterOpenParen},
  };
  for (const auto& c : cases) {
    ToFilterCv filter;
    // Adding succeeds for the malformed rows too, because the order of items is judged by Compile.
    // The empty text adds nothing and fails there as well.
    ASSERT_EQ(AddItems(filter, c.items), cErrOk) << c.items;
    EXPECT_EQ(filter.Compile(thing_), c.code) << c.items;
    EXPECT_EQ(filter.IsCompiled(), c.code == cErrOk) << c.items;
    if (c.code == cErrOk) {
      EXPECT_EQ(TreeText(filter.GetRoot()), c.tree) << c.items;
    }
  }
}

TEST_F(FilterCompileTest, OperatorKindsAndParenthesesAreCheckedAsTheyAreAdded) {
  ToFilterCv filter;
  EXPECT_EQ(filter.AddOperator(6), cErrUnknownSelector);
  EXPECT_EQ(filter.AddOperator(-1), cErrUnknownSelector);
  // The operand kind is known but carries no condition, so it has a code of its own; operands
  // enter through AddCondition.
  EXPECT_EQ(filter.AddOperator(ToFilterCv::kOperand), cErrFilterCondition);
  // A close parenthesis without an open one is refused and leaves the depth at 0.
  EXPECT_EQ(filter.AddOperator(ToFilterCv::kClose), cErrFilterCloseParen);
  // None of the four refused additions left an item behind.
  EXPECT_EQ(filter.CountItems(), 0);
  // The same filter stays usable after the refusals: a balanced group is still accepted and
  // compiles.
  ASSERT_EQ(AddItems(filter, "( a )"), cErrOk);
  EXPECT_EQ(filter.Compile(thing_), cErrOk);
  EXPECT_EQ(filter.Compile(nullptr), cErrEntityNotFound);
  // The failed call with a null entity also discards the compilation that succeeded just before.
  EXPECT_FALSE(filter.IsCompiled());
}

TEST_F(FilterCompileTest, ItemsAndOperandsAreFoundByPosition) {
  ToFilterCv filter;
  // Gives the items NOT, a, OR, b at positions 1 to 4. No Compile runs in this test, so the
  // lookups work on the items as they were added.
  ASSERT_EQ(AddItems(filter, "NOT a OR b"), cErrOk);
  ASSERT_EQ(filter.CountItems(), 4);
  EXPECT_EQ(filter.CountOperands(), 2);
  std::int32_t kind = -1;
  ToFilterCv::Condition* condition = nullptr;
  EXPECT_EQ(filter.GetItem(1, kind, condition), cErrOk);
  EXPECT_EQ(kind, ToFilterCv::kNot);
  EXPECT_EQ(condition, nullptr);
  EXPECT_EQ(filter.GetItem(4, kind, condition), cErrOk);
  EXPECT_EQ(kind, ToFilterCv::kOperand);
  EXPECT_EQ(Ascii(condition->GetName()), "b");
  // Positions are 1-based, so 0 and 5 are the nearest ones outside the four items.
  EXPECT_EQ(filter.GetItem(0, kind, condition), cErrOutOfRange);
  EXPECT_EQ(filter.GetItem(5, kind, condition), cErrOutOfRange);
  // Operands are numbered on their own: a is operand 1 although it is item 2.
  EXPECT_EQ(filter.GetOperandCondition(1, condition), cErrOk);
  EXPECT_EQ(Ascii(condition->GetName()), "a");
  EXPECT_EQ(filter.GetOperandCondition(3, condition), cErrOutOfRange);
  EXPECT_EQ(filter.GetOperandCondition(0, condition), cErrOutOfRange);
  filter.Clear();
  EXPECT_EQ(filter.CountItems(), 0);
  EXPECT_EQ(filter.CountOperands(), 0);
}

TEST_F(FilterCompileTest, CompilingAgainAndCopiesGiveTheSameTree) {
  ToFilterCv filter;
  // Holds both a negated operand and a negated group, so that a compilation which negated twice or
  // lost a NOT would change the text.
  ASSERT_EQ(AddItems(filter, "NOT a AND NOT ( b OR c )"), cErrOk);
  ASSERT_EQ(filter.Compile(thing_), cErrOk);
  // Kept as text and not as a node pointer, so it can still be compared after the filter has been
  // compiled again.
  const std::string tree = TreeText(filter.GetRoot());
  EXPECT_EQ(tree, "(!a AND !(b OR c))");
  ASSERT_EQ(filter.Compile(thing_), cErrOk);
  EXPECT_EQ(TreeText(filter.GetRoot()), tree);

  // The copy is compiled against the source's entity by its constructor and again by SetFilter.
  ToFilterCv copy(filter);
  EXPECT_EQ(copy.GetEntity(), thing_);
  EXPECT_EQ(TreeText(copy.GetRoot()), tree);
  // The entity installs its own compiled copy, so the later failure on filter does not touch it.
  ASSERT_EQ(thing_->SetFilter(&filter), cErrOk);
  EXPECT_EQ(TreeText(thing_->GetFilter()->GetRoot()), tree);
  ToFilterCv assigned;
  assigned = copy;
  EXPECT_EQ(TreeText(assigned.GetRoot()), tree);

  // A failed compilation leaves no tree behind.
  ToEntityCv* other = Make("other");
  // The new entity has no attributes, so the first operand already fails to resolve. The filter
  // held a valid tree until here, which shows that the old one is dropped.
  EXPECT_EQ(filter.Compile(other), cErrAttributeNotFound);
  EXPECT_FALSE(filter.IsCompiled());
  EXPECT_EQ(filter.GetRoot(), nullptr);
}

TEST_F(FilterCompileTest, LongChainsAndDeepNestingCompileWithoutRecursion) {
  // A recursive compilation would need a stack frame per level. The flat chain is as deep as the
  // nested rows, because the right side of an AND holds the rest of the chain.
  const int n = 100000;
  const struct {
    const char* what;
    // The text is the prefix, n times the repeat, then the suffix. An empty tree means the shape
    // is not compared.
    std::string prefix, repeat, suffix, tree;
  } cases[] = {
      {"flat AND chain", "a", " AND a", "", ""},
      {"nested parentheses", "", "( ", "a", "a"},
      {"many NOTs", "", "NOT ", "a", "a"},
  };
  for (const auto& c : cases) {
    ToFilterCv filter;
    std::string text = c.prefix;
    for (int i = 0; i < n; ++i) text += c.repeat;
    text += c.suffix;
    // The closing parentheses can follow only after the suffix, the innermost operand; the other
    // rows open none.
    if (c.repeat == "( ")
      for (int i = 0; i < n; ++i) text += " )";
    ASSERT_EQ(AddItems(filter, text), cErrOk) << c.what;
    ASSERT_EQ(filter.Compile(thing_), cErrOk) << c.what;
    if (!c.tree.empty()) {
      // Parentheses make no node of their own, and the NOTs cancel in pairs because n is even; an
      // odd n would leave "!a".
      EXPECT_EQ(TreeText(filter.GetRoot()), c.tree) << c.what;
    }
  }
}

// Holder.part -> Part.unit -> Unit, whose sub-entity SubUnit alone has "name"; "near" -> Near, whose
// "unit" is no reference although its sub-entity's is; "either" -> Empty, then Part; "loose" has no
// target.
class FilterPathTest : public filter_test::FilterFixture {
 protected:
  void SetUp() override {
    FilterFixture::SetUp();
    ToEntityCv* unit = Make("Unit");
    ToEntityCv* subUnit = model_->CreateSubEntity(W("SubUnit"), unit, 0);
    ASSERT_NE(subUnit, nullptr);
    ASSERT_EQ(subUnit->AddTypedAttribute(W("name"), dtText, 0, 1, 1), cErrOk);
    ToEntityCv* part = Make("Part");
    ASSERT_EQ(part->AddReferenceAttribute(W("unit"), unit, 0, 1, 1), cErrOk);
    ASSERT_EQ(part->AddTypedAttribute(W("size"), dtI32, 0, 1, 1), cErrOk);
    ToEntityCv* nearby = Make("Near");
    // A plain number with the same name as the sub-entity's reference, which decides the
    // "near.unit.name" case.
    ASSERT_EQ(nearby->AddTypedAttribute(W("unit"), dtI32, 0, 1, 1), cErrOk);
    ToEntityCv* nearSub = model_->CreateSubEntity(W("NearSub"), nearby, 0);
    ASSERT_EQ(nearSub->AddReferenceAttribute(W("unit"), unit, 0, 1, 1), cErrOk);
    ToEntityCv* empty = Make("Empty");
    holder_ = Make("Holder");
    ASSERT_EQ(holder_->AddReferenceAttribute(W("part"), part, 0, 1, 1), cErrOk);
    ASSERT_EQ(holder_->AddReferenceAttribute(W("near"), nearby, 0, 1, 1), cErrOk);
    // The order matters: Empty has no attributes, so a path through "either" resolves only if the
    // search goes on to the second target.
    ToEntityCv* either[] = {empty, part};
    ASSERT_EQ(holder_->AddReferenceAttributeMulti(W("either"), either, 2, 1, 0, 0), cErrOk);
    ASSERT_EQ(holder_->AddReferenceAttributeMulti(W("loose"), nullptr, 0, 1, 0, 0), cErrOk);
    ASSERT_EQ(holder_->AddTypedAttribute(W("count"), dtI32, 0, 1, 1), cErrOk);
  }

  ToEntityCv* holder_ = nullptr;
};

// A step looks for its name in the target entity first and then in its sub-entities:
// "part.unit.name" goes from Holder to Part to Unit, which lacks "name", and finds it in SubUnit.
// A name found nowhere, such as the empty one in "part..size", answers cErrAttributeNotFound; a
// step on from an attribute that is no reference answers cErrNotApplicable.
TEST_F(FilterPathTest, PathsResolveThroughReferenceTargetsAndTheirSubEntities) {
  const struct {
    const char* path;
    std::int32_t code;
    bool dotted;
  } cases[] = {
      {"count", cErrOk, false},
      {"COUNT", cErrOk, false},
      {"part", cErrOk, false},
      {"part.size", cErrOk, true},
      {"part.unit.name", cErrOk, true},
      {"either.size", cErrOk, true},
      {"missing", cErrAttributeNotFound, false},
      {"part.missing", cErrAttributeNotFound, false},
      {"part..size", cErrAttributeNotFound, false},
      {"either.missing", cErrAttributeNotFound, false},
      {"loose.size", cErrAttributeNotFound, false},
      {"count.x", cErrNotApplicable, false},
      {"part.size.x", cErrNotApplicable, false},
      // Near has "unit", so its sub-entity is not tried.
      {"near.unit.name", cErrNotApplicable, false},
  };
  for (const auto& c : cases) {
    ToFilterCv filter;
    // The path is not checked on addition, so even "part..size" is accepted here and refused by
    // Compile.
    ASSERT_EQ(filter.AddCondition(MakeCondition(c.path, 0, dtI32, std::int32_t(7))), cErrOk);
    EXPECT_EQ(filter.Compile(holder_), c.code) << c.path;
    // A failed compilation answers false even when the path contains a dot.
    EXPECT_EQ(filter.HasDottedPath(), c.dotted) << c.path;
  }
}

// One path that resolves must not hide another that does not, whichever side of the operator it
// stands on, and a later path must start again at Holder and not where the former one ended.
TEST_F(FilterPathTest, EachConditionsPathIsResolvedOnItsOwn) {
  const struct {
    const char* items;
    std::int32_t code;
  } cases[] = {
      {"part.size AND part.missing", cErrAttributeNotFound},
      {"part.missing OR part.size", cErrAttributeNotFound},
      {"either.size AND either.unit.name", cErrOk},
      {"part.unit.name OR part.unit.x", cErrAttributeNotFound},
  };
  for (const auto& c : cases) {
    ToFilterCv filter;
    ASSERT_EQ(AddItems(filter, c.items), cErrOk) << c.items;
    EXPECT_EQ(filter.Compile(holder_), c.code) << c.items;
  }
}

TEST_F(FilterPathTest, CompilationSplitsThePathAndMovesTheValueToTheLastStep) {
  ToFilterCv filter;
  ToFilterCv::Condition condition = MakeCondition("part.unit.name", 10, dtI32, std::int32_t(7));
  // Settings made on the whole condition have to reach the split steps; '%' differs from the
  // default '*', so a step left at its defaults would show.
  condition.SetCaseSensitive(1);
  condition.SetAnySequence('%');
  ASSERT_EQ(filter.AddCondition(condition), cErrOk);
  ASSERT_EQ(filter.Compile(holder_), cErrOk);
  ToFilterCv::Condition* compiled = nullptr;
  ASSERT_EQ(filter.GetOperandCondition(1, compiled), cErrOk);
  std::string names;
  for (const ToFilterCv::Condition* step = compiled; step != nullptr; step = step->GetNext()) {
    names += Ascii(step->GetName()) + "|";
    EXPECT_EQ(step->GetCaseSensitive(), 1);
    EXPECT_EQ(step->GetAnySequence(), '%');
    EXPECT_EQ(step->GetOperator(), 10);
    // Only the last step holds the value, since the steps before it merely lead to the instances
    // compared.
    EXPECT_EQ(step->GetValue() != nullptr, step->GetNext() == nullptr);
  }
  EXPECT_EQ(names, "part|unit|name|");

  WideString path;
  std::int32_t op = 0, type = 0, count = 0;
  const void* data = nullptr;
  // Asked of the first step, Get joins the names of the chain again and answers the value of its
  // last step.
  ASSERT_EQ(compiled->Get(path, op, type, data, count), cErrOk);
  EXPECT_EQ(Ascii(path), "part.unit.name");
  EXPECT_EQ(type, dtI32);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(*static_cast<const std::int32_t*>(data), 7);

  // A compiled filter compiles again, and its copy too.
  ToFilterCv copy(filter);
  EXPECT_TRUE(copy.IsCompiled());
  EXPECT_TRUE(copy.HasDottedPath());
  // The path is already split at this point, so this Compile has to accept a chain of steps as
  // well as a dotted name.
  EXPECT_EQ(filter.Compile(holder_), cErrOk);
}

TEST_F(FilterPathTest, LongPathsThroughASelfReferenceCompile) {
  ToEntityCv* node = Make("Node");
  ASSERT_EQ(node->AddReferenceAttribute(W("up"), node, 0, 1, 1), cErrOk);
  std::string path = "up";
  // Gives 20,001 steps. The path ends on a reference although the value is a number, which Compile
  // accepts: it does not compare the value's type with the attribute.
  for (int i = 0; i < 20000; ++i) path += ".up";
  ToFilterCv filter;
  ASSERT_EQ(filter.AddCondition(MakeCondition(path.c_str(), 0, dtI32, std::int32_t(1))), cErrOk);
  EXPECT_EQ(filter.Compile(node), cErrOk);
  ToFilterCv copy(filter);
  EXPECT_TRUE(copy.IsCompiled());
}

TEST_F(FilterCompileTest, ConditionsSetGetAndCopyDeeply) {
  ToFilterCv::Condition condition;
  WideString path;
  // Preset to values Get would not answer, so that the checks below show it clears type, count and
  // data even when it fails.
  std::int32_t op = -1, type = -1, count = -1;
  const void* data = &op;
  EXPECT_EQ(condition.GetLastValue(), nullptr);
  EXPECT_EQ(condition.Get(path, op, type, data, count), cErrConditionValue);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(condition.GetAnyCharacter(), '?');
  EXPECT_EQ(condition.GetAnySequence(), '*');
  EXPECT_EQ(condition.GetEscape(), '\\');

  const double values[] = {1.5, -2.5};
  ASSERT_EQ(condition.Set(W("a"), 4, dtR64, values, 2), cErrOk);
  ToFilterCv::Condition copy(condition);
  // Changing the source after copying shows that the copy owns its name and values. A count of 0
  // is a valid condition without values, unlike one never set.
  ASSERT_EQ(condition.Set(W("b"), 5, dtI32, values, 0), cErrOk);
  ASSERT_EQ(copy.Get(path, op, type, data, count), cErrOk);
  EXPECT_EQ(Ascii(path), "a");
  EXPECT_EQ(op, 4);
  EXPECT_EQ(type, dtR64);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(static_cast<const double*>(data)[1], -2.5);
  EXPECT_NE(data, static_cast<const void*>(values));
  // Replaces an array of two values by none; the old array has to be freed here or teardown would
  // count it as live.
  copy = condition;
  ASSERT_EQ(copy.Get(path, op, type, data, count), cErrOk);
  EXPECT_EQ(Ascii(path), "b");
  EXPECT_EQ(count, 0);

  // A value array that cannot be had leaves the condition as it was.
  support::TrackingAllocator::FailAfter(0);
  EXPECT_EQ(condition.Set(W("c"), 0, dtR64, values, 2), cErrOutOfMemory);
  // Turns the forced failure off again before anything else allocates.
  support::TrackingAllocator::FailAfter(-1);
  ASSERT_EQ(condition.Get(path, op, type, data, count), cErrOk);
  EXPECT_EQ(Ascii(path), "b");
}

TEST_F(FilterCompileTest, AllocationFailuresAnswer81AndLeakNothing) {
  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  ToFilterCv::Condition condition = MakeCondition("a.b.c", 0, dtI32, std::int32_t(1));
  // References to itself let "a.b.c" resolve on a single entity, so the split into three steps is
  // what costs the allocations.
  ToEntityCv* node = Make("Node");
  ASSERT_EQ(node->AddReferenceAttribute(W("a"), node, 0, 1, 1), cErrOk);
  ASSERT_EQ(node->AddReferenceAttribute(W("b"), node, 0, 1, 1), cErrOk);
  ASSERT_EQ(node->AddTypedAttribute(W("c"), dtI32, 0, 1, 1), cErrOk);
  // Each step fails one more task allocation later, until a whole build and compilation succeeds.
  for (int n = 0;; ++n) {
    // Made anew per round, so a filter left half built by one failure is destroyed and its arrays
    // counted at teardown.
    ToFilterCv filter;
    std::int32_t code = cErrOk;
    {
      // Limited to this block, so that the assertions below do not run under failing allocations.
      support::FailingFrom failing(n);
      code = filter.AddCondition(condition);
      if (code == cErrOk) code = filter.AddOperator(ToFilterCv::kOr);
      if (code == cErrOk) code = filter.AddCondition(condition);
      if (code == cErrOk) code = filter.Compile(node);
    }
    ASSERT_TRUE(code == cErrOk || code == cErrOutOfMemory) << n << ": " << code;
    if (code == cErrOk) break;
    EXPECT_FALSE(filter.IsCompiled());
    // Ends the loop if success never comes.
    ASSERT_LT(n, 200);
  }
}

TEST_F(FilterCompileTest, TheEntityKeepsItsFilterWhenANewOneDoesNotCompile) {
  // A null filter is an error and not a way to remove the installed one.
  EXPECT_EQ(thing_->SetFilter(nullptr), cErrNoFilter);
  EXPECT_EQ(thing_->CopyFilter(), nullptr);
  ToFilterCv first;
  ASSERT_EQ(AddItems(first, "a OR b"), cErrOk);
  ASSERT_EQ(thing_->SetFilter(&first), cErrOk);
  ToFilterCv* installed = thing_->GetFilter();
  ASSERT_NE(installed, nullptr);
  EXPECT_NE(installed, &first);
  EXPECT_EQ(installed->GetEntity(), thing_);
  // SetFilter compiles its own copy and leaves the caller's filter as it was.
  EXPECT_FALSE(first.IsCompiled());

  // One refusal for each cause: the order of items, an unknown attribute, and an open parenthesis.
  const char* refused[] = {"a AND", "missing", "( a"};
  for (const char* items : refused) {
    ToFilterCv bad;
    ASSERT_EQ(AddItems(bad, items), cErrOk);
    EXPECT_NE(thing_->SetFilter(&bad), cErrOk) << items;
    // The same pointer must remain, not merely an equal filter.
    EXPECT_EQ(thing_->GetFilter(), installed) << items;
  }

  ToFilterCv* copy = thing_->CopyFilter();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(TreeText(copy->GetRoot()), "(a OR b)");
  // CopyFilter hands its result over to the caller.
  delete copy;
}

TEST_F(FilterCompileTest, AnEntityCopiedIntoAnotherModelTakesItsFilterCompiledThere) {
  ToFilterCv filter;
  ASSERT_EQ(AddItems(filter, "NOT a OR c"), cErrOk);
  ASSERT_EQ(thing_->SetFilter(&filter), cErrOk);
  // Local to the test, so the copied entity and its filter are gone before teardown counts the
  // arrays.
  model_test::ModelPtr target = model_test::NewModel();
  std::int32_t status = -1;
  ToEntityCv* copy = thing_->CopyInto(target.get(), &status);
  ASSERT_EQ(status, cErrOk);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetFilter(), nullptr);
  EXPECT_NE(copy->GetFilter(), thing_->GetFilter());
  // The filter must refer to the copied entity; one still compiled against thing_ would point into
  // the source model.
  EXPECT_EQ(copy->GetFilter()->GetEntity(), copy);
  EXPECT_EQ(TreeText(copy->GetFilter()->GetRoot()), "(!a OR c)");
}

}  // namespace
