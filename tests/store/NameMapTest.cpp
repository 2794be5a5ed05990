// The name maps: translations built from the "name_map" and "attribute_map" instances, their
// directions and resets, the writers, and the names the model's interfaces show through them.
#include <gtest/gtest.h>

#include <string>

#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/IModelCv.h"
#include "store/InstanceTestSupport.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

using instance_test::GetText;
using instance_test::MapAttribute;
using instance_test::MapEntity;
using instance_test::NewInstance;
using instance_test::References;
using model_test::Ascii;
using model_test::W;

namespace {

class NameMapTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    m_ = instance_test::MakeMappingEntities(*model_);
    test_ = Make("AoTest");
    ASSERT_EQ(test_->AddTypedAttribute(W("ao_name"), dtText, 0, 1, 1), cErrOk);
    ASSERT_EQ(test_->AddTypedAttribute(W("ao_date"), dtTime, 0, 1, 1), cErrOk);
    maps_ = model_->GetNameMaps();
  }

  std::string Entity(const char* name, std::int32_t direction) {
    return Ascii(maps_->LookupEntityName(W(name), direction));
  }
  std::string Attribute(ToEntityCv* entity, const char* name, std::int32_t direction) {
    return Ascii(maps_->LookupAttributeName(entity, W(name), direction));
  }

  instance_test::MappingEntities m_;
  ToEntityCv* test_ = nullptr;
  ToNameMapManager* maps_ = nullptr;
};

TEST_F(NameMapTest, EntityNamesBothWaysIgnoringCase) {
  MapEntity(m_, "AoTest", "Test");
  const struct {
    const char* name;
    std::int32_t direction;
    const char* expected;
  } rows[] = {
      {"test", 0, "AoTest"},   {"AOTEST", 1, "Test"},   {"Test", 1, "Test"},  {"AoTest", 0, "AoTest"},
      {"unknown", 0, "unknown"}, {"unknown", 1, "unknown"}, {"test", 2, ""},      {"AoTest", -1, ""},
  };
  for (const auto& r : rows) EXPECT_EQ(Entity(r.name, r.direction), r.expected) << r.name << " " << r.direction;
  EXPECT_EQ(Ascii(maps_->MapEntityName(W("TEST"), 0)), "AoTest");
  // The interfaces show and find entities by their application names.
  EXPECT_EQ(Ascii(test_->GetName()), "Test");
  EXPECT_EQ(model_->FindEntity(W("test")), static_cast<Corvane::IEntityCv*>(test_));
  EXPECT_EQ(model_->FindEntity(W("AoTest")), static_cast<Corvane::IEntityCv*>(test_));
  EXPECT_EQ(Ascii(m_.nameMap->GetName()), "name_map");
}

TEST_F(NameMapTest, WithoutANameMapEntityEveryNameStaysAsItIs) {
  model_test::ModelPtr bare = model_test::NewModel();
  ToEntityCv* entity = bare->CreateEntity(W("e"), 0);
  ToNameMapManager* maps = bare->GetNameMaps();
  for (std::int32_t direction : {0, 1, 2, -3}) {
    EXPECT_EQ(Ascii(maps->LookupEntityName(W("e"), direction)), "e") << direction;
    EXPECT_EQ(Ascii(maps->LookupAttributeName(entity, W("a"), direction)), "a") << direction;
  }
  EXPECT_FALSE(maps->HasAttributeMapping(entity, W("a")));
  EXPECT_EQ(maps->AddAttributeMapping(entity, W("App"), W("a")), cErrInstanceNotFound);
  EXPECT_EQ(maps->AddEntityMapping(entity, W("App")), cErrInstanceNotFound);
  EXPECT_EQ(maps->FindEntityMappingInstance(entity), nullptr);
  EXPECT_EQ(maps->AttributeMapFor(entity), maps->AttributeMapFor(nullptr));
  // A "name_map" entity made afterwards is found: the search that missed it is not kept.
  const instance_test::MappingEntities later = instance_test::MakeMappingEntities(*bare);
  MapEntity(later, "e", "App");
  EXPECT_EQ(Ascii(maps->LookupEntityName(W("e"), 1)), "App");
}

TEST_F(NameMapTest, AttributeNamesPerEntity) {
  ToInstCv* mapping = MapEntity(m_, "AoTest", "Test");
  MapAttribute(m_, mapping, "ao_name", "Name");
  MapAttribute(m_, mapping, "ao_date", "Date");
  ToEntityCv* other = Make("Other");
  ASSERT_EQ(other->AddTypedAttribute(W("ao_name"), dtText, 0, 1, 1), cErrOk);
  const struct {
    ToEntityCv* entity;
    const char* name;
    std::int32_t direction;
    const char* expected;
  } rows[] = {
      {test_, "name", 0, "ao_name"}, {test_, "AO_NAME", 1, "Name"}, {test_, "Date", 0, "ao_date"},
      {test_, "ao_date", 1, "Date"}, {test_, "free", 0, "free"},    {test_, "name", 2, ""},
      {other, "name", 0, "name"},    {other, "ao_name", 1, "ao_name"},
      {m_.nameMap, "alias_names", 1, "alias_names"}, {nullptr, "name", 0, "name"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Attribute(r.entity, r.name, r.direction), r.expected) << r.name << " " << r.direction;
  }
  EXPECT_TRUE(maps_->HasAttributeMapping(test_, W("AO_DATE")));
  EXPECT_FALSE(maps_->HasAttributeMapping(test_, W("Date")));
  EXPECT_FALSE(maps_->HasAttributeMapping(other, W("ao_name")));
  // The interfaces translate too.
  Corvane::IEntityCv* entity = test_;
  EXPECT_EQ(entity->FindAttribute(W("Name")), static_cast<Corvane::IAttributeCv*>(test_->AttributeAt(1)));
  EXPECT_EQ(Ascii(test_->AttributeAt(2)->GetName()), "Date");
  WideString out;
  EXPECT_EQ(Ascii(entity->AttributeStoredToAlias(out, W("ao_name"))), "Name");
  EXPECT_EQ(Ascii(entity->AttributeAliasToStored(out, W("date"))), "ao_date");
  EXPECT_EQ(Ascii(model_->AttributeAliasToStored(out, W("Test"), W("Name"))), "ao_name");
  EXPECT_EQ(Ascii(model_->AttributeStoredToAlias(out, W("Test"), W("ao_date"))), "Date");
  // A read request names its attribute by the stored name.
  EXPECT_EQ(Ascii(ToAttrValueCv(test_->AttributeAt(2), 1, 1).GetAttributeName()), "ao_date");
  EXPECT_EQ(model_test::ThrownCode([] { ToAttrValueCv().GetAttributeName(); }), cErrNotAvailable);
}

// An entity's "name_map" instance is found by its exact stored name.
TEST_F(NameMapTest, TheMappingInstanceOfAnEntityMatchesItsNameExactly) {
  ToInstCv* mapping = MapEntity(m_, "AOTEST", "Test");
  MapAttribute(m_, mapping, "ao_name", "Name");
  EXPECT_EQ(Entity("Test", 0), "AOTEST");
  EXPECT_EQ(maps_->FindEntityMappingInstance(test_), nullptr);
  EXPECT_EQ(Attribute(test_, "Name", 0), "Name");
  EXPECT_EQ(Ascii(ToNameMapManager::StoredNameOf(test_)), "AoTest");
}

// Instances that map nothing, or map the same key twice, never break a build.
TEST_F(NameMapTest, IncompleteAndRepeatedMappings) {
  ToEntityCv* b = Make("B");
  ToEntityCv* c = Make("C");
  MapEntity(m_, "AoTest", nullptr);                // no alias: its unset position must not read as a name
  ToInstCv* mapping = MapEntity(m_, "B", "");      // an empty alias maps no entity name
  MapEntity(m_, "C", "First");
  MapEntity(m_, "c", "Second");                    // the later equal key wins
  MapEntity(m_, "b", "Bee");
  MapAttribute(m_, mapping, "x", nullptr);
  MapAttribute(m_, mapping, "y", "Why");
  MapAttribute(m_, mapping, "Y", "Wye");
  ToInstCv* unrelated = NewInstance(test_);
  ASSERT_EQ(mapping->AddReference(W("attribute_mapping"), unrelated), cErrBaseModelEntity);
  ToInstCv* none = nullptr;
  ASSERT_EQ(mapping->SetReferencesByName(W("attribute_mapping"), &none, 4, 1), cErrOk);
  EXPECT_EQ(Entity("AoTest", 1), "AoTest");
  EXPECT_EQ(Entity("", 0), "");
  EXPECT_EQ(Entity("C", 1), "Second");
  EXPECT_EQ(Entity("First", 0), "C");
  EXPECT_EQ(Entity("Second", 0), "c");
  EXPECT_EQ(Entity("b", 1), "Bee");
  EXPECT_EQ(Attribute(b, "x", 1), "x");
  EXPECT_EQ(Attribute(b, "y", 1), "Wye");
  EXPECT_EQ(Attribute(b, "Why", 0), "y");
  EXPECT_EQ(Attribute(c, "x", 1), "x");
}

// Writing instances by other means leaves the maps as they were built until a reset.
TEST_F(NameMapTest, MapsAreBuiltOnceAndRebuiltAfterAReset) {
  ToInstCv* mapping = MapEntity(m_, "AoTest", "Test");
  EXPECT_EQ(Entity("AoTest", 1), "Test");
  EXPECT_EQ(Attribute(test_, "ao_name", 1), "ao_name");
  ASSERT_EQ(instance_test::SetText(mapping, "alias_names", "Renamed"), cErrOk);
  MapAttribute(m_, mapping, "ao_name", "Name");
  EXPECT_EQ(Entity("AoTest", 1), "Test");
  EXPECT_EQ(Attribute(test_, "ao_name", 1), "ao_name");
  maps_->Reset();
  EXPECT_EQ(Entity("AoTest", 1), "Renamed");
  EXPECT_EQ(Attribute(test_, "ao_name", 1), "Name");
  // A deleted mapping instance is gone from the reference that held it and from the next build.
  ToInstCv* dropped = MapAttribute(m_, mapping, "ao_date", "Date");
  ASSERT_EQ(m_.attributeMap->DeleteInstance(dropped), cErrOk);
  maps_->Reset();
  EXPECT_EQ(Attribute(test_, "ao_date", 1), "ao_date");
  EXPECT_EQ(Attribute(test_, "ao_name", 1), "Name");
  EXPECT_EQ(References(mapping, 4).back(), nullptr);
  ASSERT_EQ(m_.nameMap->DeleteInstance(mapping), cErrOk);
  EXPECT_EQ(Attribute(test_, "ao_name", 1), "Name");
  maps_->Reset();
  EXPECT_EQ(Attribute(test_, "ao_name", 1), "ao_name");
  EXPECT_EQ(Entity("Renamed", 0), "Renamed");
}

TEST_F(NameMapTest, WritersRecordMappingsAndResetTheMaps) {
  EXPECT_EQ(Attribute(test_, "ao_name", 1), "ao_name");
  EXPECT_EQ(maps_->AddAttributeMapping(test_, W("Name"), W("ao_name")), cErrOk);
  EXPECT_EQ(Attribute(test_, "ao_name", 1), "Name");
  EXPECT_EQ(Entity("AoTest", 1), "AoTest");
  ToInstCv* mapping = maps_->FindEntityMappingInstance(test_);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetText(mapping, "entity_name"), "AoTest");
  EXPECT_EQ(GetText(mapping, "alias_names"), "AoTest");
  EXPECT_EQ(GetText(mapping, "base_element_name"), "AoTest");
  EXPECT_EQ(mapping->IsModified(), 0);
  // A second mapping goes into the same "name_map" instance.
  EXPECT_EQ(maps_->AddAttributeMapping(test_, W("Date"), W("ao_date")), cErrOk);
  EXPECT_EQ(m_.nameMap->CountInstances(3), 1);
  EXPECT_EQ(mapping->GetValueCountByName(W("attribute_mapping")), 2);
  ToInstCv* second = References(mapping, 4)[1];
  EXPECT_EQ(GetText(second, "attribute_name"), "ao_date");
  EXPECT_EQ(GetText(second, "alias_names"), "Date");
  EXPECT_EQ(second->IsModified(), 0);
  EXPECT_EQ(mapping->IsModified(), 0);
  EXPECT_EQ(Attribute(test_, "date", 0), "ao_date");

  EXPECT_EQ(maps_->AddEntityMapping(test_, W("Test")), cErrOk);
  EXPECT_EQ(Entity("AoTest", 1), "Test");
  ToEntityCv* other = Make("Other");
  ToInstCv* made = maps_->CreateEntityMappingFor(other);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GetText(made, "alias_names"), "Other");
  EXPECT_EQ(maps_->FindOrCreateEntityMapping(other), made);
  EXPECT_EQ(maps_->FindOrCreateEntityMapping(nullptr), nullptr);
  // The names may be the maps' own answers, which the reset frees.
  EXPECT_EQ(maps_->AddAttributeMapping(test_, maps_->LookupAttributeName(test_, W("ao_name"), 1), W("ao_name")),
            cErrOk);
  EXPECT_EQ(Attribute(test_, "ao_name", 1), "Name");

  // Without an "attribute_map" entity.
  model_->DeleteAllInstances();
  ASSERT_EQ(model_->DeleteEntity(m_.attributeMap), cErrOk);
  EXPECT_EQ(maps_->AddAttributeMapping(test_, W("Name"), W("ao_name")), cErrEntityNotFound);
}

TEST_F(NameMapTest, CopiesAndFromBaseAttributesRecordTheirNames) {
  ToInstCv* mapping = MapEntity(m_, "AoTest", "Test");
  MapAttribute(m_, mapping, "ao_name", "Name");
  // The copy in a derived entity keeps the application name of its source.
  ToEntityCv* derived = model_->CreateDerivedEntity(W("Derived"), test_, 0);
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(Attribute(derived, "ao_name", 1), "Name");
  EXPECT_EQ(Attribute(derived, "ao_date", 1), "ao_date");

  // From-base creation: the attribute keeps the base's stored name and is known by the new name.
  model_->SetSchemaName(W("Application_Model"));
  ToEntityCv* app = model_->CreateSubEntity(W("App"), test_, 0);
  ASSERT_NE(app, nullptr);
  Corvane::IEntityCv* entity = app;
  Corvane::IAttributeCv* created = entity->CreateAttributeFromBase(W("When"), W("ao_date"));
  EXPECT_EQ(Ascii(created->GetStoredName()), "ao_date");
  EXPECT_EQ(Ascii(created->GetName()), "When");
  EXPECT_EQ(entity->FindAttribute(W("When")), created);
}

// A copy into another model takes the entity's and its attributes' application names along.
TEST_F(NameMapTest, ACopyIntoAnotherModelKeepsTheApplicationNames) {
  ToInstCv* mapping = MapEntity(m_, "AoTest", "Test");
  MapAttribute(m_, mapping, "ao_name", "Name");
  model_test::ModelPtr target = model_test::NewModel();
  instance_test::MakeMappingEntities(*target);
  std::int32_t status = -1;
  ToEntityCv* copy = test_->CopyInto(target.get(), &status);
  ASSERT_EQ(status, cErrOk);
  ASSERT_NE(copy, nullptr);
  ToNameMapManager* maps = target->GetNameMaps();
  EXPECT_EQ(Ascii(maps->LookupEntityName(W("AoTest"), 1)), "Test");
  EXPECT_EQ(Ascii(maps->LookupAttributeName(copy, W("ao_name"), 1)), "Name");
  EXPECT_EQ(Ascii(maps->LookupAttributeName(copy, W("ao_date"), 1)), "ao_date");
  EXPECT_EQ(Ascii(copy->GetName()), "Test");
  // A target without mapping entities learns nothing and copies all the same.
  model_test::ModelPtr bare = model_test::NewModel();
  EXPECT_NE(test_->CopyInto(bare.get(), &status), nullptr);
  EXPECT_EQ(status, cErrOk);
}

}  // namespace
