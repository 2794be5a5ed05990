// The post-processing steps on models built by hand, where a schema would not show the rule.
#include <gtest/gtest.h>

#include <string>

#include "sources/ExpressPostProcessing.h"
#include "store/ModelTestSupport.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::W;

namespace {

class PostProcessingTest : public model_test::ModelFixture {
 protected:
  ToEntityCv* MakeWith(const std::string& name, const char* attribute) {
    ToEntityCv* entity = Make(name.c_str());
    EXPECT_EQ(entity->AddTypedAttribute(W(attribute), dtI32, 0, 0, 1), cErrOk);
    return entity;
  }
  static std::string Attributes(ToEntityCv* entity) {
    std::string names;
    for (std::int32_t a = 1; a <= entity->CountAttributes(); ++a) names += Ascii(entity->AttributeAt(a)->StoredName());
    return names;
  }
};

TEST_F(PostProcessingTest, InheritanceRunsFromTheTopDown) {
  // d under b and c, b and c under a; model order puts the deepest first.
  ToEntityCv* d = MakeWith("d", "w");
  ToEntityCv* b = MakeWith("b", "x");
  ToEntityCv* c = MakeWith("c", "y");
  ToEntityCv* a = MakeWith("a", "z");
  for (auto link : {std::make_pair(d, b), std::make_pair(d, c), std::make_pair(b, a), std::make_pair(c, a)}) {
    ASSERT_EQ(link.first->AddSuperEntity(link.second), cErrOk);
    ASSERT_EQ(link.second->AddSubEntity(link.first), cErrOk);
  }
  EXPECT_EQ(InheritSupertypeAttributes(*model_), 3);
  EXPECT_EQ(Attributes(b), "zx");
  EXPECT_EQ(Attributes(c), "zy");
  EXPECT_EQ(Attributes(d), "zxyw") << "the first super-entity's attributes in front, the shared one once";
}

TEST_F(PostProcessingTest, EntitiesBeyond500LevelsInheritNothing) {
  // Only the top has an attribute; every level down to 500 receives it.
  ToEntityCv* above = MakeWith("e1", "top");
  for (int level = 2; level <= 502; ++level) {
    ToEntityCv* entity = Make(("e" + std::to_string(level)).c_str());
    ASSERT_EQ(entity->AddSuperEntity(above), cErrOk);
    above = entity;
  }
  EXPECT_EQ(InheritSupertypeAttributes(*model_), 500);
  EXPECT_EQ(Attributes(model_->EntityAt(500)), "top");
  EXPECT_EQ(Attributes(model_->EntityAt(501)), "");
  EXPECT_EQ(Attributes(model_->EntityAt(502)), "");
}

TEST_F(PostProcessingTest, CollectSupertypesReachesEveryEntityBelowOnce) {
  ToEntityCv* top = MakeWith("top", "t");
  ToEntityCv* left = MakeWith("left", "l");
  ToEntityCv* right = MakeWith("right", "r");
  ToEntityCv* bottom = MakeWith("bottom", "b");
  ToEntityCv* aside = MakeWith("aside", "s");
  for (auto link : {std::make_pair(top, left), std::make_pair(top, right), std::make_pair(left, bottom),
                    std::make_pair(right, bottom)}) {
    ASSERT_EQ(link.first->AddSubEntity(link.second), cErrOk);
  }
  EXPECT_EQ(CollectSupertypes(*model_, top), 3);
  EXPECT_EQ(Attributes(left), "tl");
  EXPECT_EQ(Attributes(bottom), "tb");
  EXPECT_EQ(Attributes(aside), "s");
  EXPECT_EQ(CollectSupertypes(*model_, aside), 0);
}

// Entities made while names were exact stay apart under the ignore-case flag: the select's
// placeholder «colour» comes first under the enumeration's name «COLOUR». The entity of that name
// that is removed is the one found once the placeholder is gone.
TEST_F(PostProcessingTest, EntityNamedLikeAnEnumerationIsFoundBehindARemovedPlaceholder) {
  model_->SetCaseFlag(1);
  ToEntityCv* placeholder = model_->CreateEntity(W("colour"), -999);
  ASSERT_NE(placeholder, nullptr);
  ASSERT_NE(Make("Colour"), nullptr);
  ToEntityCv* target = Make("target");
  ToEntityCv* user = Make("user");
  model_->SetCaseFlag(0);
  ASSERT_EQ(user->AddReferenceAttribute(W("c"), placeholder, 0, 0, 1), cErrOk);
  const std::int32_t entry = model_->AddType(2);
  model_->AppendTypeWord(entry, W("colour"));
  model_->AppendTypeWord(entry, W("target"));
  ASSERT_NE(model_->CreateEnum(W("COLOUR")), nullptr);

  EXPECT_EQ(MapExpressTypesToDataTypes(*model_), cErrOk);
  std::string names;
  for (std::int32_t p = 1; p <= model_->CountEntities(); ++p) names += Ascii(model_->EntityAt(p)->StoredName()) + " ";
  EXPECT_EQ(names, "target user ");
  ASSERT_EQ(user->AttributeAt(1)->CountTargets(), 1);
  EXPECT_EQ(user->AttributeAt(1)->TargetAt(1), target);
}

}  // namespace
