// The steps of model loading that work on the driver's model alone: finding
// attribute maps, marking, aliases for parents and the removal of unmapped
// attributes, over a model of the base model and a small schema.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/ModelLoading.h"
#include "driver/ToNamedValueExCv.h"
#include "sources/ModelSourcesInstall.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "support/TestHost.h"
#include "support/TrackingAllocator.h"
#include "values/HostAllocator.h"

namespace {

WideString W(const char* ascii) { return WideString(ascii); }
std::string N(const WideString& text) { return LocalString(text).CStr(); }

// c is a subtype of a and b: its copies of a's x come first, then b's tag and
// w, so that c holds tag at position 2 and its parent b (the last supertype)
// at position 1. d inherits "instance_attributes".
const char kSchema[] =
    "SCHEMA maps;\n"
    "ENTITY a;\n  x : INTEGER;\nEND_ENTITY;\n"
    "ENTITY b;\n  tag : STRING;\n  w : REAL;\nEND_ENTITY;\n"
    "ENTITY c SUBTYPE OF (a, b);\n  own : STRING;\nEND_ENTITY;\n"
    "ENTITY holder;\n  instance_attributes : STRING;\n  kept : STRING;\nEND_ENTITY;\n"
    "ENTITY d SUBTYPE OF (holder);\nEND_ENTITY;\n"
    "END_SCHEMA;\n";

// Each test works on a model of its own that holds the base model and the schema above, with no
// plug-in and no driver object involved. The steps under test are free functions that change this
// model in place, and the helpers read the outcome back by stored names, which an alias does not
// alter.
class ModelLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::UseTrackingHostAllocator();
    Corvane::InstallModelSources();
    const std::string path = support::ModuleBesideProgram("model_loading_test.exp");
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(kSchema, file);
    std::fclose(file);
    model_ = ToStructureCv::Create();
    model_->Import(W("ASAM"), W("29"));
    model_->Import(W("EXP"), W(path.c_str()));
    std::remove(path.c_str());
    // The results of the imports are not looked at, so this is the check that the schema really
    // arrived.
    for (const char* name : {"a", "b", "c", "d", "holder"}) ASSERT_NE(Entity(name), nullptr) << name;
  }
  void TearDown() override {
    ToStructureCv::Destroy(model_);
    BindHostCvAllocators(nullptr, nullptr);
  }

  ToEntityCv* Entity(const char* name) { return model_->FindEntityByStoredName(W(name)); }
  ToAttributeCv* Attribute(const char* entity, const char* name) {
    ToEntityCv* owner = Entity(entity);
    // Positions count from 1. There is no check for a name that is not found, so callers pass an
    // entity and an attribute that exist.
    return owner->AttributeAt(owner->FindAttributeIndex(W(name)));
  }
  std::int32_t Inherited(const char* entity, const char* name) {
    // The tests here see three values: 0 for an attribute of the entity's own, 1 for an inherited
    // one, and 2 once it has been marked.
    return Attribute(entity, name)->GetPropertyWord(0);
  }
  std::vector<std::string> AttributeNames(const char* entity) {
    std::vector<std::string> names;
    ToEntityCv* owner = Entity(entity);
    for (std::int32_t k = 1; k <= owner->CountAttributes(); ++k)
      names.push_back(N(owner->AttributeAt(k)->GetStoredNameRef()));
    return names;
  }
  // What the store's name maps say: the alias of an entity's stored attribute name.
  void MapAttribute(const char* entity, const char* alias, const char* stored) {
    ASSERT_EQ(model_->GetNameMaps()->AddAttributeMapping(Entity(entity), W(alias), W(stored)), 0);
  }

  ToStructureCv* model_ = nullptr;
};

TEST_F(ModelLoadingTest, TheSchemaAsTheStepsSeeIt) {
  // Other tests rest on these positions: tag is 2 in c but 1 in b, where 2 is w. A change to the
  // schema that moves them shows up here.
  EXPECT_EQ(AttributeNames("c"), (std::vector<std::string>{"x", "tag", "w", "own"}));
  EXPECT_EQ(Entity("c")->LastSuperEntity(), Entity("b"));
  EXPECT_EQ(Inherited("c", "tag"), 1);
  EXPECT_EQ(Inherited("c", "own"), 0);
}

TEST_F(ModelLoadingTest, FindAttributeMapInstanceComparesExactly) {
  EXPECT_EQ(FindAttributeMapInstance(*model_, Entity("c"), W("tag")), nullptr) << "no maps yet";
  MapAttribute("c", "Label", "tag");
  ToInstCv* found = FindAttributeMapInstance(*model_, Entity("c"), W("tag"));
  ASSERT_NE(found, nullptr);
  WideString alias;
  ASSERT_EQ(found->GetTextValuesByName(W("alias_names"), &alias, 1, 1), 0);
  EXPECT_EQ(N(alias), "Label");
  EXPECT_EQ(FindAttributeMapInstance(*model_, Entity("c"), W("TAG")), nullptr);
  // The map belongs to c alone: the entity it was added for must match, even though b is where tag
  // is declared.
  EXPECT_EQ(FindAttributeMapInstance(*model_, Entity("b"), W("tag")), nullptr);
  EXPECT_EQ(FindAttributeMapInstance(*model_, Entity("c"), W("w")), nullptr);
}

TEST_F(ModelLoadingTest, MarkInheritedAttributeOnlyWhereTheParentHasTheName) {
  // The rows share one model, which works because each touches a different attribute. Only the
  // last supertype counts as the parent: x is inherited by c, but from a, so it stays at 1.
  struct Case {
    const char* shows;
    const char* entity;
    const char* attribute;
    std::int32_t before;
    std::int32_t after;
  } const cases[] = {
      {"the parent b has tag", "c", "tag", 1, 2},
      {"x comes from a, not from the parent b", "c", "x", 1, 1},
      {"an own attribute", "c", "own", 0, 0},
      {"an entity without parent", "b", "w", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Inherited(c.entity, c.attribute), c.before) << c.shows;
    MarkInheritedAttribute(*model_, W(c.entity), W(c.attribute));
    EXPECT_EQ(Inherited(c.entity, c.attribute), c.after) << c.shows;
  }
  // Names that find nothing change nothing.
  MarkInheritedAttribute(*model_, W("nothing"), W("tag"));
  MarkInheritedAttribute(*model_, W("c"), W("nothing"));
}

// A child's alias reaches its parent at the parent's own position of the name.
TEST_F(ModelLoadingTest, ApplyAliasNamesGivesTheParentTheChildsAlias) {
  MapAttribute("c", "Label", "tag");
  MarkInheritedAttribute(*model_, W("c"), W("tag"));
  ApplyAliasNames(*model_);
  ToNameMapManager* maps = model_->GetNameMaps();
  EXPECT_TRUE(maps->HasAttributeMapping(Entity("b"), W("tag")));
  EXPECT_EQ(N(maps->MapAttributeName(Entity("b"), W("tag"), 1)), "Label");
  EXPECT_EQ(Inherited("b", "tag"), 2);
  // tag is at 2 in c and at 1 in b. Using the child's position on the parent would mark b's
  // attribute 2, which is w, so w staying 0 shows that the name was looked up again in b.
  EXPECT_EQ(Inherited("b", "w"), 0) << "the child's position of tag is w's in the parent";
}

TEST_F(ModelLoadingTest, ApplyAliasNamesLeavesParentsAloneOtherwise) {
  struct Case {
    const char* shows;
    const char* childAlias;
    const char* parentAlias;  // null: the parent has no mapping
  } const cases[] = {
      {"the alias is the stored name", "tag", nullptr},
      {"the parent has its own mapping", "Label", "Own"},
  };
  for (const Case& c : cases) {
    ToStructureCv::Destroy(model_);
    // SetUp is called by hand to get a model without the mapping and marks of the row before. It
    // overwrites model_, so the old model has to be destroyed first.
    SetUp();
    MapAttribute("c", c.childAlias, "tag");
    if (c.parentAlias) MapAttribute("b", c.parentAlias, "tag");
    MarkInheritedAttribute(*model_, W("c"), W("tag"));
    ApplyAliasNames(*model_);
    // Without a mapping MapAttributeName answers the stored name, which is why the first row
    // expects tag.
    EXPECT_EQ(N(model_->GetNameMaps()->MapAttributeName(Entity("b"), W("tag"), 1)),
              c.parentAlias ? c.parentAlias : "tag")
        << c.shows;
    EXPECT_EQ(Inherited("b", "tag"), 0) << c.shows;
  }
}

TEST_F(ModelLoadingTest, RemoveUnmappedAttributesKeepsMappedOnesAndInstanceAttributes) {
  MapAttribute("c", "Label", "tag");
  const std::int32_t baseAttributes = Entity("aotest") ? Entity("aotest")->CountAttributes() : -1;
  EXPECT_EQ(RemoveUnmappedAttributes(*model_), 0);
  // c starts with x, tag, w and own. x and w are inherited and unmapped, so they go; tag stays for
  // its mapping and own because it is not inherited. In d the unmapped kept goes as well, while
  // instance_attributes stays by its name.
  EXPECT_EQ(AttributeNames("c"), (std::vector<std::string>{"tag", "own"}));
  EXPECT_EQ(AttributeNames("d"), (std::vector<std::string>{"instance_attributes"}));
  EXPECT_EQ(AttributeNames("b"), (std::vector<std::string>{"tag", "w"})) << "own attributes stay";
  EXPECT_EQ(Entity("aotest") ? Entity("aotest")->CountAttributes() : -1, baseAttributes)
      << "the base model is left alone";
}

TEST(ModelTextHelpers, TrimLeadingCharsAndFirstText) {
  // Just the front of the text is trimmed: the blank inside "x y" stays, and a text of blanks
  // alone becomes empty.
  struct Trim {
    const char* text;
    const char* trimmed;
  } const trims[] = {{" \n\r\tbuildmodel=1", "buildmodel=1"}, {"  ", ""}, {"", ""}, {"x y", "x y"}};
  for (const Trim& t : trims) EXPECT_EQ(N(TrimLeadingChars(W(t.text), W(" \n\r\t"))), t.trimmed) << t.text;

  support::TrackingAllocator::Reset();
  BindHostCvAllocators(&support::TrackingCvNew, &support::TrackingCvDelete);
  // Never given a value, so there is no first text; the answer is an empty string and not an
  // error.
  ToNamedValueExCv empty("alias_names", 1, 1);
  EXPECT_EQ(N(FirstText(empty)), "");
  ToNamedValueExCv texts("alias_names", 1, 1);
  const NarrowString two[2] = {NarrowString("Probe"), NarrowString("second")};
  texts.Value().SetText(two, 2);
  EXPECT_EQ(N(FirstText(texts)), "Probe");
  ToNamedValueExCv numbers("alias_names", 1, 1);
  numbers.Value() = 2.5;
  EXPECT_EQ(N(FirstText(numbers)), "") << "another type";
  BindHostCvAllocators(nullptr, nullptr);
}

}  // namespace
