/*
 * Exercises how a model's entities are linked, named and given properties, and which status codes
 * they answer with. Tests get unlinked entities from Make and linked ones from CreateSubEntity on
 * the fixture's model. Sub-entity and super-entity lists are separate records: AddSubEntity and
 * AddSuperEntity each write one side, and several tests rely on that. Link methods return their
 * code, while property and interface slots throw it, so those calls run inside ThrownCode.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "store/IModelCv.h"
#include "store/ModelTestSupport.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

namespace {

class EntityTest : public model_test::ModelFixture {};

// The model's schema name changes after the entity is made, so the expected ASAM19 shows that an
// entity keeps the name in force at its creation. An attribute index of 0 means not found.
TEST_F(EntityTest, StartsWithTheModelsSchemaNameAndNoLinks) {
  model_->SetSchemaName(W("ASAM19"));
  ToEntityCv* entity = Make("AoTest");
  model_->SetSchemaName(W("Application_Model"));
  EXPECT_EQ(Ascii(entity->GetSchemaName()), "ASAM19");
  EXPECT_EQ(Ascii(entity->GetName()), "AoTest");
  // Compares addresses rather than text: both getters must refer to one and the same string
  // object.
  EXPECT_EQ(&entity->GetNameRef(), &entity->GetStoredName());
  EXPECT_EQ(entity->GetStructure(), model_.get());
  EXPECT_EQ(entity->GetModel(), static_cast<Corvane::IModelCv*>(model_.get()));
  EXPECT_EQ(entity->CountAttributes(), 0);
  EXPECT_EQ(entity->AttributeAt(1), nullptr);
  EXPECT_EQ(entity->FindAttributeIndex(W("x")), 0);
  EXPECT_EQ(entity->CountSubEntities(), 0);
  EXPECT_EQ(entity->GetParent(), nullptr);
  EXPECT_EQ(entity->GetNamespace(), nullptr);
  EXPECT_EQ(entity->CountInstances(3), 0);
  EXPECT_EQ(entity->GetSuperEntity(1), nullptr);
}

TEST_F(EntityTest, AddingASubEntityTwice) {
  ToEntityCv* parent = Make("p");
  ToEntityCv* a = Make("a");
  ToEntityCv* b = Make("b");
  EXPECT_EQ(parent->AddSubEntity(a), cErrOk);
  EXPECT_EQ(parent->AddSubEntity(b), cErrOk);
  EXPECT_EQ(parent->AddSubEntity(b), cErrDuplicate);
  // With the flag at 1 an addition goes to the front, and an entity already listed moves there
  // instead of being refused. The list a, b becomes b, a, and adding c gives c, b, a. The final
  // count of 3 shows that b is not listed twice.
  parent->SetSupertypeFlag(1);
  EXPECT_EQ(parent->AddSubEntity(b), cErrOk);
  EXPECT_EQ(parent->SubEntityAt(1), b);
  EXPECT_EQ(parent->SubEntityAt(2), a);
  ToEntityCv* c = Make("c");
  EXPECT_EQ(parent->AddSubEntity(c), cErrOk);
  EXPECT_EQ(parent->SubEntityAt(1), c);
  EXPECT_EQ(parent->CountSubEntities(), 3);

  // The parent already lists a, yet this first call succeeds because a's own super-entity list is
  // still empty. For null, the code tells which side was asked.
  EXPECT_EQ(a->AddSuperEntity(parent), cErrOk);
  EXPECT_EQ(a->AddSuperEntity(parent), cErrDuplicate);
  EXPECT_EQ(a->AddSuperEntity(nullptr), cErrSuperEntity);
  EXPECT_EQ(parent->AddSubEntity(nullptr), cErrSubEntity);
}

// Taking b out of a, b, c closes the gap, so c moves from place 3 to place 2. Places count from 1
// here.
TEST_F(EntityTest, RemovingLinksKeepsTheOrder) {
  ToEntityCv* parent = Make("p");
  ToEntityCv* subs[3] = {Make("a"), Make("b"), Make("c")};
  for (ToEntityCv* sub : subs) ASSERT_EQ(parent->AddSubEntity(sub), cErrOk);
  EXPECT_EQ(parent->RemoveSubEntity(subs[1]), cErrOk);
  EXPECT_EQ(parent->SubEntityAt(1), subs[0]);
  EXPECT_EQ(parent->SubEntityAt(2), subs[2]);
  EXPECT_EQ(parent->RemoveSubEntity(subs[1]), cErrSubEntity);
  // AddSubEntity wrote nothing into the sub-entity's own list, so there is no super-entity link to
  // remove.
  EXPECT_EQ(subs[0]->RemoveSuperEntity(parent), cErrSuperEntity);
}

TEST_F(EntityTest, SuperEntityListGrowsBeyondTwentyAndTheLastIsTheParent) {
  ToEntityCv* child = Make("child");
  ToEntityCv* last = nullptr;
  for (int i = 0; i < 25; ++i) {
    // The joined string lives until the end of this statement, so its c_str pointer is valid
    // during the call to Make but not after it.
    last = Make(("s" + std::to_string(i)).c_str());
    ASSERT_EQ(child->AddSuperEntity(last), cErrOk) << i;
  }
  EXPECT_EQ(child->GetSuperEntityCount(), 25);
  EXPECT_EQ(child->LastSuperEntity(), last);
  EXPECT_EQ(child->GetParent(), last);
}

TEST_F(EntityTest, LinksThatWouldMakeAnEntityItsOwnAncestorAreRefused) {
  ToEntityCv* top = Make("top");
  ToEntityCv* middle = model_->CreateSubEntity(W("middle"), top, 0);
  ToEntityCv* bottom = model_->CreateSubEntity(W("bottom"), middle, 0);
  ToEntityCv* down = Make("down");
  ToEntityCv* downer = Make("downer");
  ASSERT_EQ(down->AddSubEntity(downer), cErrOk);  // recorded on the sub-entity side only
  // The link calls run while the array is being initialised, in the order listed, so every attempt
  // is over before the first result is checked. Only the last one adds a link.
  struct Case {
    const char* what;
    std::int32_t result;
    std::int32_t expected;
  } cases[] = {
      {"itself as super-entity", top->AddSuperEntity(top), cErrSuperEntity},
      {"itself as sub-entity", top->AddSubEntity(top), cErrSubEntity},
      {"a descendant as super-entity", top->AddSuperEntity(bottom), cErrSuperEntity},
      {"an ancestor as sub-entity", bottom->AddSubEntity(top), cErrSubEntity},
      {"a sub-entity-only descendant as super-entity", down->AddSuperEntity(downer), cErrSuperEntity},
      {"a sub-entity-only ancestor as sub-entity", downer->AddSubEntity(down), cErrSubEntity},
      {"a sibling link is fine", bottom->AddSuperEntity(down), cErrOk},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  // Still just middle and bottom: the refused calls left no link behind.
  EXPECT_EQ(top->CountDescendants(), 2);
  EXPECT_TRUE(bottom->IsDerivedFrom(top));
  EXPECT_FALSE(top->IsDerivedFrom(nullptr));
}

// A diamond: top leads to left and right, and both lead to bottom. The count follows paths, so
// left, right and bottom twice give 4 for three distinct entities.
TEST_F(EntityTest, DescendantsReachedOnTwoPathsCountTwice) {
  ToEntityCv* top = Make("top");
  ToEntityCv* left = model_->CreateSubEntity(W("left"), top, 0);
  ToEntityCv* right = model_->CreateSubEntity(W("right"), top, 0);
  ToEntityCv* bottom = model_->CreateSubEntity(W("bottom"), left, 0);
  // CreateSubEntity tied bottom to left only. The second link needs both calls, one for each side.
  ASSERT_EQ(right->AddSubEntity(bottom), cErrOk);
  ASSERT_EQ(bottom->AddSuperEntity(right), cErrOk);
  EXPECT_EQ(top->CountDescendants(), 4);
  EXPECT_TRUE(bottom->IsDerivedFrom(top));
}

// Renaming must also update the model's lookup, so that the new name finds the entity and the old
// one finds nothing.
TEST_F(EntityTest, RenameReregistersTheEntity) {
  ToEntityCv* entity = Make("a");
  entity->SetStoredName(W("b"));
  EXPECT_EQ(model_->FindEntityByStoredName(W("b")), entity);
  EXPECT_EQ(model_->FindEntityByStoredName(W("a")), nullptr);
  EXPECT_EQ(Ascii(entity->GetName()), "b");
}

// The result depends on the model's current schema name. An entity made under another name is its
// own base, so baseSub answers itself and not base above it. Otherwise the nearest such ancestor
// counts: appSub passes app and stops at baseSub. Without one the result is null.
TEST_F(EntityTest, BaseEntityIsTheFirstOfAnotherSchema) {
  model_->SetSchemaName(W("ASAM19"));
  ToEntityCv* base = Make("AoAny");
  ToEntityCv* baseSub = model_->CreateSubEntity(W("AoTest"), base, 0);
  model_->SetSchemaName(W("Application_Model"));
  ToEntityCv* app = model_->CreateSubEntity(W("MyTest"), baseSub, 0);
  ToEntityCv* appSub = model_->CreateSubEntity(W("MySub"), app, 0);
  ToEntityCv* loose = Make("Loose");
  EXPECT_EQ(base->GetBaseEntity(), base);
  EXPECT_EQ(baseSub->GetBaseEntity(), baseSub);
  EXPECT_EQ(app->GetBaseEntity(), baseSub);
  EXPECT_EQ(appSub->GetBaseEntity(), baseSub);
  EXPECT_EQ(loose->GetBaseEntity(), nullptr);
}

TEST_F(EntityTest, Properties) {
  ToEntityCv* entity = Make("Stored");
  EXPECT_EQ(Ascii(entity->GetProperty(W("<oldname/>"))), "Stored");
  EXPECT_EQ(Ascii(entity->GetProperty(W("abstract"))), "false");
  entity->SetProperty(W("abstract"), W("true"));
  EXPECT_EQ(entity->IsAbstract(), 1);
  EXPECT_EQ(Ascii(entity->GetProperty(W("abstract"))), "true");
  entity->SetProperty(W("abstract"), W("false"));
  EXPECT_EQ(entity->IsAbstract(), 0);
  // Names and values are matched with case, and only the exact words true and false are accepted
  // for abstract.
  struct Case {
    const char* name;
    const char* value;
  } refused[] = {{"Abstract", "true"}, {"abstract", "TRUE"}, {"abstract", "yes"}, {"other", "true"}};
  for (const Case& c : refused) {
    EXPECT_EQ(ThrownCode([&] { entity->SetProperty(W(c.name), W(c.value)); }), cErrNotAvailable) << c.name;
  }
  for (const char* name : {"Abstract", "<OLDNAME/>", "", "name"}) {
    EXPECT_EQ(ThrownCode([&] { entity->GetProperty(W(name)); }), cErrNotAvailable) << name;
  }
}

TEST_F(EntityTest, InterfaceSlotsThrowTheirCodes) {
  ToEntityCv* entity = Make("e");
  ToEntityCv* sub = model_->CreateSubEntity(W("s"), entity, 0);
  EXPECT_EQ(entity->GetSubEntity(0), sub);
  EXPECT_EQ(entity->GetSubEntityCount(), 1);
  // The calls are wrapped in lambdas so that each runs inside ThrownCode, which gives 0 when
  // nothing is thrown. GetSubEntity counts from 0, unlike SubEntityAt, so with one sub-entity
  // index 1 is already out of range. INT_MAX covers a bounds check that would overflow by adding
  // one to the index first.
  struct Case {
    const char* what;
    std::function<void()> call;
    std::int32_t code;
  } cases[] = {
      {"sub-entity -1", [&] { entity->GetSubEntity(-1); }, cErrEntityNotFound},
      {"sub-entity at count", [&] { entity->GetSubEntity(1); }, cErrEntityNotFound},
      {"sub-entity at INT_MAX", [&] { entity->GetSubEntity(INT_MAX); }, cErrEntityNotFound},
      {"reserved 36", [&] { entity->Reserved36(); }, cErrNotImplemented},
      {"reserved 37", [&] { EXPECT_EQ(entity->Reserved37(), 0); }, 0},
      {"reserved 39 to 41",
       [&] { EXPECT_EQ(entity->Reserved39() + entity->Reserved40() + entity->Reserved41(), 0); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ThrownCode(c.call), c.code) << c.what;
}

TEST_F(EntityTest, ChangingSlotsOfALockedModelThrow42) {
  ToEntityCv* entity = Make("e");
  model_->SetLocked(1);
  // The refused change must leave the flag as it was, and reading the property still works under
  // the lock.
  EXPECT_EQ(ThrownCode([&] { entity->SetProperty(W("abstract"), W("true")); }), cErrModelState);
  EXPECT_EQ(entity->IsAbstract(), 0);
  EXPECT_EQ(Ascii(entity->GetProperty(W("abstract"))), "false");
}

// A new entity starts with a count of one, hence 2 after AddRef. Even at 0 it stays registered in
// the model at place 1 and can be read, so its lifetime does not hang on this count.
TEST_F(EntityTest, ReferenceCountingNeverFrees) {
  ToEntityCv* entity = Make("e");
  EXPECT_EQ(entity->AddRef(), 2u);
  EXPECT_EQ(entity->Release(), 1u);
  EXPECT_EQ(entity->Release(), 0u);
  EXPECT_EQ(model_->EntityAt(1), entity);
  EXPECT_EQ(Ascii(entity->GetName()), "e");
}

TEST_F(EntityTest, AttributeNamesWithoutMappingTranslateToThemselves) {
  ToEntityCv* entity = Make("e");
  WideString out;
  // The translated name is written into the caller's string, and the returned reference is that
  // same string.
  EXPECT_EQ(&entity->AttributeAliasToStored(out, W("Length")), &out);
  EXPECT_EQ(Ascii(out), "Length");
  EXPECT_EQ(Ascii(entity->AttributeStoredToAlias(out, W("len"))), "len");
}

}  // namespace
