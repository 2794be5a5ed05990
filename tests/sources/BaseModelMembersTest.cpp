#include <gtest/gtest.h>

#include <string>

#include "sources/BaseModelTestSupport.h"
#include "sources/ToBaseModelBuilderCv.h"

namespace {

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

// A base model of the newest version and the builder that made it.
class BaseModelMembersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(builder_.Build(model_.get()), ToBaseModelBuilderCv::kBuilt); }

  ToEntityCv* Entity(const char* name) { return model_->FindEntityByStoredName(W(name)); }
  std::int32_t Inherited(ToEntityCv* entity, const char* attribute) {
    return entity->GetAttributePropertyAt(entity->FindAttributeIndex(W(attribute)), ToAttributeCv::kInherited);
  }

  model_test::ModelPtr model_ = model_test::NewModel();
  ToBaseModelBuilderCv builder_{29};
};

TEST_F(BaseModelMembersTest, ObjectEntitiesArePlaceholdersUnderTheApplicationRoot) {
  EXPECT_EQ(builder_.FindOrCreateObjectEntity(W("AOTEST")), Entity("aotest"));
  ToEntityCv* placeholder = builder_.FindOrCreateObjectEntity(W("Later"));
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->LastSuperEntity(), builder_.GetApplicationRoot());
  EXPECT_EQ(placeholder->GetEntityId(), 0);
  ASSERT_EQ(placeholder->CountAttributes(), 1);
  EXPECT_EQ(Ascii(placeholder->GetAttributeName(1)), "x_object_wyb");
  EXPECT_EQ(placeholder->GetAttributeDataType(1), dtI32);

  // Without an application root no placeholder is made.
  ToBaseModelBuilderCv other = ToBaseModelBuilderCv::FromModel(model_.get());
  EXPECT_EQ(other.FindOrCreateObjectEntity(W("Elsewhere")), nullptr);
  EXPECT_EQ(Entity("Elsewhere"), nullptr);
}

TEST_F(BaseModelMembersTest, ApplicationEntitiesDeriveFromTheirBaseAndMarkItsAttributesUnmapped) {
  ToEntityCv* test = builder_.CreateApplicationEntity(W("aotest"), W("MyTest"));
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(Ascii(test->StoredName()), "MyTest");
  EXPECT_EQ(test->LastSuperEntity(), Entity("aotest"));
  EXPECT_EQ(test->GetEntityId(), 36);
  EXPECT_EQ(test->GetBaseKind(), 11);
  EXPECT_EQ(test->CountAttributes(), Entity("aotest")->CountAttributes());
  EXPECT_EQ(Inherited(test, "name"), 4);
  EXPECT_EQ(Inherited(test, "version_date"), 4);
  // References, "instance_attributes" among them, keep the mark of a copy.
  EXPECT_EQ(Inherited(test, "instance_attributes"), 1);
  EXPECT_EQ(Inherited(test, "environment"), 1);

  // By id: 1 names "aoenvironment", whose first slot gives the id 995.
  ToEntityCv* environment = builder_.CreateApplicationEntityById(1, W("MyEnvironment"));
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->LastSuperEntity(), Entity("aoenvironment"));
  EXPECT_EQ(environment->GetEntityId(), 995);
  EXPECT_EQ(builder_.CreateApplicationEntityById(7, W("Nothing")), nullptr);
  EXPECT_EQ(builder_.CreateApplicationEntity(W("no_base"), W("Nothing")), nullptr);
  EXPECT_EQ(Entity("Nothing"), nullptr);
  EXPECT_EQ(ToBaseModelBuilderCv::FromModel(nullptr).CreateApplicationEntity(W("aotest"), W("X")), nullptr);
}

TEST_F(BaseModelMembersTest, ATakenNameGetsOnesAppendedAndNeverAnswersTheUnrelatedEntity) {
  ASSERT_NE(model_->CreateEntity(W("Taken"), 0), nullptr);
  ToEntityCv* first = builder_.CreateApplicationEntity(W("aounit"), W("Taken"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Ascii(first->StoredName()), "Taken1");
  EXPECT_EQ(first->LastSuperEntity(), Entity("aounit"));

  // Ten names are tried: the name and the name with one to nine ones appended.
  std::string name = "Busy";
  for (int i = 0; i < 10; ++i, name += "1") ASSERT_NE(model_->CreateEntity(W(name.c_str()), 0), nullptr);
  const std::int32_t count = model_->CountEntities();
  EXPECT_EQ(builder_.CreateApplicationEntity(W("aounit"), W("Busy")), nullptr);
  EXPECT_EQ(model_->CountEntities(), count);
  ASSERT_EQ(model_->DeleteEntityByName(W("Busy111111111")), 0);
  ToEntityCv* last = builder_.CreateApplicationEntity(W("aounit"), W("Busy"));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Ascii(last->StoredName()), "Busy111111111");
}

TEST_F(BaseModelMembersTest, APlaceholderIsAdoptedByTheApplicationEntityOfItsName) {
  ToEntityCv* placeholder = builder_.FindOrCreateObjectEntity(W("Later"));
  ASSERT_NE(placeholder, nullptr);
  ToEntityCv* root = builder_.GetApplicationRoot();
  ToEntityCv* unit = Entity("aounit");
  EXPECT_EQ(builder_.CreateApplicationEntity(W("aounit"), W("Later")), placeholder);
  EXPECT_EQ(placeholder->FindAttributeIndex(W("x_object_wyb")), 0);
  EXPECT_EQ(placeholder->GetSuperEntityCount(), 1);
  EXPECT_EQ(placeholder->LastSuperEntity(), unit);
  EXPECT_EQ(root->CountSubEntities(), 0);
  EXPECT_EQ(unit->SubEntityAt(unit->CountSubEntities()), placeholder);
  EXPECT_EQ(placeholder->CountAttributes(), unit->CountAttributes());
  EXPECT_EQ(Inherited(placeholder, "factor"), 4);
}

TEST_F(BaseModelMembersTest, MappedAttributesAnswerTheCreationStatus) {
  ToEntityCv* measurement = builder_.CreateApplicationEntity(W("aomeasurement"), W("Run"));
  ASSERT_NE(measurement, nullptr);
  const WideString none;
  EXPECT_EQ(builder_.AddMappedAttribute(nullptr, W("a"), none, dtText, 0, 1, none), cErrEntityNotFound);

  // A new attribute under its application name; the maximum 1 makes it single-valued.
  EXPECT_EQ(builder_.AddMappedAttribute(measurement, W("Comment"), none, dtText, 0, 1, none), 0);
  EXPECT_EQ(measurement->GetAttributeSequenceFlagByName(W("Comment")), 0);
  EXPECT_EQ(builder_.AddMappedAttribute(measurement, W("Tags"), none, dtText, 0, 0, none), 0);
  EXPECT_EQ(measurement->GetAttributeSequenceFlagByName(W("Tags")), 1);

  // A typed base attribute that exists is not replaced (51), and is marked as mapped all the same.
  EXPECT_EQ(builder_.AddMappedAttribute(measurement, W("Description"), W("description"), dtText, 0, 1, none),
            cErrAttributeExists);
  EXPECT_EQ(Inherited(measurement, "description"), 2);
  EXPECT_EQ(Ascii(measurement->GetAttributeBaseNameByName(W("description"))), "description");

  // A reference base attribute is replaced by one to the named target, keeping its REFTYPE.
  ToEntityCv* test = builder_.CreateApplicationEntity(W("aotest"), W("MyTest"));
  ASSERT_NE(test, nullptr);
  const std::int32_t position = measurement->FindAttributeIndex(W("measurement_quantities"));
  EXPECT_EQ(builder_.AddMappedAttribute(measurement, W("Quantities"), W("measurement_quantities"), dtReference,
                                        0, 0, W("MyTest")),
            0);
  EXPECT_EQ(measurement->FindAttributeIndex(W("measurement_quantities")), position);
  EXPECT_EQ(measurement->GetAttributeTargetByName(W("measurement_quantities"), 1), test);
  EXPECT_EQ(Inherited(measurement, "measurement_quantities"), 2);
  EXPECT_EQ(measurement->GetAttributeProperty(W("measurement_quantities"), W("REFTYPE")), 1);
  EXPECT_EQ(measurement->GetRedefineAttributes(), 0);

  EXPECT_EQ(ThrownCode([&] {
              builder_.AddMappedAttribute(measurement, W("Kind"), none, dtText, 0, 1, W("no_such_enum"));
            }),
            cErrEnumeration);
  EXPECT_EQ(builder_.AddMappedAttribute(measurement, W("Storage"), none, dtText, 0, 1, W("ao_storagetype_enum")),
            0);
}

TEST_F(BaseModelMembersTest, UnmappedBaseAttributesAreRemovedUnlessAnApplicationParentMapsThem) {
  ToEntityCv* parent = builder_.CreateApplicationEntity(W("aotest"), W("Parent"));
  ASSERT_NE(parent, nullptr);
  const WideString none;
  ASSERT_EQ(builder_.AddMappedAttribute(parent, W("Name"), W("name"), dtText, 1, 1, none), cErrAttributeExists);
  // A child of an application entity keeps what its parent maps.
  ToEntityCv* child = builder_.CreateApplicationEntity(W("Parent"), W("Child"));
  ASSERT_NE(child, nullptr);
  const std::int32_t parentCount = parent->CountAttributes();
  const std::int32_t childCount = child->CountAttributes();

  // Each entity loses the eleven unmapped typed attributes of the thirteen base ones ("name" is mapped,
  // "instance_attributes" is a reference).
  EXPECT_EQ(builder_.RemoveUnmappedAttributes(), 22);
  EXPECT_EQ(parent->CountAttributes(), parentCount - 11);
  EXPECT_EQ(child->CountAttributes(), childCount - 11);
  EXPECT_NE(parent->FindAttributeIndex(W("name")), 0);
  EXPECT_NE(child->FindAttributeIndex(W("name")), 0);
  EXPECT_EQ(child->FindAttributeIndex(W("version")), 0);
  EXPECT_NE(child->FindAttributeIndex(W("children")), 0);
  EXPECT_EQ(Entity("aotest")->CountAttributes(), 15);
  EXPECT_EQ(builder_.RemoveUnmappedAttributes(), 0);
}

TEST_F(BaseModelMembersTest, TranslationSetsTheMappingFlagAndABuildClearsIt) {
  ToBaseModelBuilderCv unbound = ToBaseModelBuilderCv::FromModel(nullptr);
  EXPECT_EQ(Ascii(unbound.MapEntityName(W("Test"), 1)), "Test");
  EXPECT_FALSE(unbound.IsMappingUsed());
  EXPECT_FALSE(unbound.HasAttributeMapping(Entity("aotest"), W("name")));

  ToEntityCv* test = Entity("aotest");
  EXPECT_EQ(Ascii(builder_.MapAttributeName(test, W("name"), 3)), "name");
  EXPECT_EQ(Ascii(builder_.MapAttributeName(test, WideString(), 1)), "");
  EXPECT_FALSE(builder_.IsMappingUsed());
  builder_.MapAttributeName(test, W("name"), 2);
  EXPECT_TRUE(builder_.IsMappingUsed());

  model_test::ModelPtr empty = model_test::NewModel();
  EXPECT_EQ(builder_.Build(empty.get()), ToBaseModelBuilderCv::kBuilt);
  EXPECT_FALSE(builder_.IsMappingUsed());
  builder_.MapEntityName(W("Test"), 0);
  EXPECT_TRUE(builder_.IsMappingUsed());
}

TEST_F(BaseModelMembersTest, AliasMembersWithoutMappingsAnswerTheAliasOrNothing) {
  EXPECT_EQ(Ascii(builder_.StoredAttributeName(Entity("aotest"), W("Label"))), "Label");
  EXPECT_EQ(builder_.FindNameMapInstance(Entity("aotest")), nullptr);
  EXPECT_EQ(builder_.FindNameMapInstanceByAlias(W("Label")), nullptr);
  EXPECT_EQ(builder_.FillInverseReferences(W("no_source"), W("a"), W("aotest"), W("b")), -1);
  EXPECT_EQ(builder_.FillInverseReferences(W("aotest"), W("children"), W("aosubtest"), W("parent_test")), 0);
}

}  // namespace
