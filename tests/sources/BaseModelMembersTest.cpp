/*
 * Checks what the builder offers once a base model exists: deriving application entities from base
 * entities, adding attributes under application names, and translating between those names and the
 * stored ones. The translations live in the model as name_map and attribute_map instances, which
 * the creating members write and the lookup members read back. Lookups go through maps built from
 * these instances, and a flag in the builder decides whether the maps must be read again, so the
 * order of writing and looking up matters in several tests. The fixture builds a fresh model for
 * each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "sources/BaseModelTestSupport.h"
#include "sources/ToBaseModelBuilderCv.h"
#include "store/ToInstCv.h"
#include "store/ToNameMapManager.h"

namespace {

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

// A base model of the newest version and the builder that made it.
class BaseModelMembersTest : public ::testing::Test {
 protected:
  // A failed build ends the test before its body runs, so the tests may use the base entities
  // freely.
  void SetUp() override { ASSERT_EQ(builder_.Build(model_.get()), ToBaseModelBuilderCv::kBuilt); }

  ToEntityCv* Entity(const char* name) { return model_->FindEntityByStoredName(W(name)); }
  // Reads the attribute's inheritance mark: in these tests 1 is a plain copy from the parent, 2 a
  // mapped attribute and 4 an unmapped one. The attribute must exist, as its position is not
  // checked.
  std::int32_t Inherited(ToEntityCv* entity, const char* attribute) {
    return entity->GetAttributePropertyAt(entity->FindAttributeIndex(W(attribute)), ToAttributeCv::kInherited);
  }

  // Declared before the builder so that it is destroyed after it, since the builder keeps a
  // pointer to the model.
  model_test::ModelPtr model_ = model_test::NewModel();
  ToBaseModelBuilderCv builder_{29};
};

TEST_F(BaseModelMembersTest, ObjectEntitiesArePlaceholdersUnderTheApplicationRoot) {
  // An entity that exists is returned as it is, and its name is matched without regard to case.
  EXPECT_EQ(builder_.FindOrCreateObjectEntity(W("AOTEST")), Entity("aotest"));
  ToEntityCv* placeholder = builder_.FindOrCreateObjectEntity(W("Later"));
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->LastSuperEntity(), builder_.GetApplicationRoot());
  EXPECT_EQ(placeholder->GetEntityId(), 0);
  ASSERT_EQ(placeholder->CountAttributes(), 1);
  // This single attribute marks the entity as a placeholder; it disappears when a real application
  // entity takes the name.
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
  // The id and the base kind are taken over from the base entity.
  EXPECT_EQ(test->GetEntityId(), 36);
  EXPECT_EQ(test->GetBaseKind(), 11);
  // Deriving copies each attribute of the base; only the marks on the copies differ.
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
  // An id without a base entity, like an unknown base name below, gives null and leaves no
  // half-made entity in the model.
  EXPECT_EQ(builder_.CreateApplicationEntityById(7, W("Nothing")), nullptr);
  EXPECT_EQ(builder_.CreateApplicationEntity(W("no_base"), W("Nothing")), nullptr);
  EXPECT_EQ(Entity("Nothing"), nullptr);
  EXPECT_EQ(ToBaseModelBuilderCv::FromModel(nullptr).CreateApplicationEntity(W("aotest"), W("X")), nullptr);
}

TEST_F(BaseModelMembersTest, ATakenNameGetsOnesAppendedAndNeverAnswersTheUnrelatedEntity) {
  ASSERT_NE(model_->CreateEntity(W("Taken"), 0), nullptr);
  ToEntityCv* first = builder_.CreateApplicationEntity(W("aounit"), W("Taken"));
  ASSERT_NE(first, nullptr);
  // The unrelated entity keeps its name, and the new one takes the first free name.
  EXPECT_EQ(Ascii(first->StoredName()), "Taken1");
  EXPECT_EQ(first->LastSuperEntity(), Entity("aounit"));

  // Ten names are tried: the name and the name with one to nine ones appended.
  std::string name = "Busy";
  // Fills each name that would be tried, from "Busy" to "Busy" with nine ones, by appending a one
  // after each round.
  for (int i = 0; i < 10; ++i, name += "1") ASSERT_NE(model_->CreateEntity(W(name.c_str()), 0), nullptr);
  const std::int32_t count = model_->CountEntities();
  EXPECT_EQ(builder_.CreateApplicationEntity(W("aounit"), W("Busy")), nullptr);
  // Giving up must leave nothing behind.
  EXPECT_EQ(model_->CountEntities(), count);
  // Freeing only the longest name shows that the tenth attempt is really made.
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
  // The same object is returned, so references made to the placeholder beforehand now reach the
  // real entity.
  EXPECT_EQ(builder_.CreateApplicationEntity(W("aounit"), W("Later")), placeholder);
  EXPECT_EQ(placeholder->FindAttributeIndex(W("x_object_wyb")), 0);
  // The placeholder's parent is replaced, not joined by a second one: the root loses it and the
  // base entity gains it as its last child.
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
  // A missing entity is answered with a status, not with an exception.
  EXPECT_EQ(builder_.AddMappedAttribute(nullptr, W("a"), none, dtText, 0, 1, none), cErrEntityNotFound);

  // A new attribute under its application name; the maximum 1 makes it single-valued.
  EXPECT_EQ(builder_.AddMappedAttribute(measurement, W("Comment"), none, dtText, 0, 1, none), 0);
  EXPECT_EQ(measurement->GetAttributeSequenceFlagByName(W("Comment")), 0);
  // A maximum of 0 means no upper limit, so the attribute holds a sequence.
  EXPECT_EQ(builder_.AddMappedAttribute(measurement, W("Tags"), none, dtText, 0, 0, none), 0);
  EXPECT_EQ(measurement->GetAttributeSequenceFlagByName(W("Tags")), 1);

  // A typed base attribute that exists is not replaced (51), and is marked as mapped all the same; the
  // mapping's creation then answers.
  EXPECT_EQ(builder_.AddMappedAttribute(measurement, W("Description"), W("description"), dtText, 0, 1, none), 0);
  EXPECT_EQ(Inherited(measurement, "description"), 2);
  EXPECT_EQ(Ascii(measurement->GetAttributeBaseNameByName(W("description"))), "description");
  // Without a name_map instance the entity records no mapping, and the creation's status stands.
  ToEntityCv* plain = model_->CreateDerivedEntity(W("Plain"), Entity("aomeasurement"), 3);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(builder_.AddMappedAttribute(plain, W("Description"), W("description"), dtText, 0, 1, none),
            cErrAttributeExists);
  EXPECT_EQ(Inherited(plain, "description"), 2);
  // Only the mapping of the first entity was recorded; attributes added without a base name need
  // none, and the plain entity has nowhere to keep one.
  EXPECT_EQ(builder_.GetAttributeMapEntity()->CountInstances(3), 1);

  // A reference base attribute is replaced by one to the named target, keeping its REFTYPE.
  ToEntityCv* test = builder_.CreateApplicationEntity(W("aotest"), W("MyTest"));
  ASSERT_NE(test, nullptr);
  // Taken before the call, to show that the new reference stands in the place of the old one and
  // does not move to the end.
  const std::int32_t position = measurement->FindAttributeIndex(W("measurement_quantities"));
  EXPECT_EQ(builder_.AddMappedAttribute(measurement, W("Quantities"), W("measurement_quantities"), dtReference,
                                        0, 0, W("MyTest")),
            0);
  EXPECT_EQ(measurement->FindAttributeIndex(W("measurement_quantities")), position);
  EXPECT_EQ(measurement->GetAttributeTargetByName(W("measurement_quantities"), 1), test);
  EXPECT_EQ(Inherited(measurement, "measurement_quantities"), 2);
  EXPECT_EQ(measurement->GetAttributeProperty(W("measurement_quantities"), W("REFTYPE")), 1);
  // The setting that allows attributes to be redefined must not stay on after the replacement.
  EXPECT_EQ(measurement->GetRedefineAttributes(), 0);

  // The last argument names an enumeration for a text attribute and a target entity for a
  // reference. An unknown enumeration throws instead of returning a status.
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
  ASSERT_EQ(builder_.AddMappedAttribute(parent, W("Name"), W("name"), dtText, 1, 1, none), 0);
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
  // References survive whether or not they are mapped.
  EXPECT_NE(child->FindAttributeIndex(W("children")), 0);
  // The base entities themselves are left whole; only application entities are trimmed.
  EXPECT_EQ(Entity("aotest")->CountAttributes(), 15);
  // Nothing is left to remove, so a repeated call is harmless.
  EXPECT_EQ(builder_.RemoveUnmappedAttributes(), 0);
}

TEST_F(BaseModelMembersTest, TranslationSetsTheMappingFlagAndABuildClearsIt) {
  ToBaseModelBuilderCv unbound = ToBaseModelBuilderCv::FromModel(nullptr);
  // Without a model names pass through unchanged, and the flag stays clear because no map was
  // consulted.
  EXPECT_EQ(Ascii(unbound.MapEntityName(W("Test"), 1)), "Test");
  EXPECT_FALSE(unbound.IsMappingUsed());
  EXPECT_FALSE(unbound.HasAttributeMapping(Entity("aotest"), W("name")));

  ToEntityCv* test = Entity("aotest");
  // The direction 3 is not one of the two translations, and an empty name has nothing to look up;
  // neither touches the flag.
  EXPECT_EQ(Ascii(builder_.MapAttributeName(test, W("name"), 3)), "name");
  EXPECT_EQ(Ascii(builder_.MapAttributeName(test, WideString(), 1)), "");
  EXPECT_FALSE(builder_.IsMappingUsed());
  // A real lookup sets the flag even when it finds no mapping and returns the name as given.
  builder_.MapAttributeName(test, W("name"), 2);
  EXPECT_TRUE(builder_.IsMappingUsed());

  model_test::ModelPtr empty = model_test::NewModel();
  // Building binds the builder to the new model, so the flag must not carry over from the old one.
  EXPECT_EQ(builder_.Build(empty.get()), ToBaseModelBuilderCv::kBuilt);
  EXPECT_FALSE(builder_.IsMappingUsed());
  builder_.MapEntityName(W("Test"), 0);
  EXPECT_TRUE(builder_.IsMappingUsed());
}

TEST_F(BaseModelMembersTest, AliasMembersWithoutMappingsAnswerTheAliasOrNothing) {
  // An alias without a mapping is taken to be the stored name already.
  EXPECT_EQ(Ascii(builder_.StoredAttributeName(Entity("aotest"), W("Label"))), "Label");
  EXPECT_EQ(builder_.FindNameMapInstance(Entity("aotest")), nullptr);
  EXPECT_EQ(builder_.FindNameMapInstanceByAlias(W("Label")), nullptr);
  // An unknown entity gives -1, while known entities without instances give 0, as nothing had to
  // be written.
  EXPECT_EQ(builder_.FillInverseReferences(W("no_source"), W("a"), W("aotest"), W("b")), -1);
  EXPECT_EQ(builder_.FillInverseReferences(W("aotest"), W("children"), W("aosubtest"), W("parent_test")), 0);
}

// Reads the first value of a text attribute. A null instance, an invalid value and a failed read
// all give "<unset>", so a missing value can be told from an empty text. The null test must come
// first, because the others use the instance.
std::string Text(ToInstCv* instance, const char* name) {
  WideString value;
  if (instance == nullptr || instance->IsValidByName(W(name), 1) == 0 ||
      instance->GetTextValuesByName(W(name), &value, 1, 1) != 0) {
    return "<unset>";
  }
  return Ascii(value);
}

// The name_map and attribute_map instances that the members write, and the members that read them back.
TEST_F(BaseModelMembersTest, MappingMembersOnABuiltModelWithNameMapInstances) {
  // Occupies the wanted name so that the stored name "Taken1" differs from the alias "Taken";
  // otherwise the two could not be told apart below.
  ASSERT_NE(model_->CreateEntity(W("Taken"), 0), nullptr);
  ToEntityCv* test = builder_.CreateApplicationEntity(W("aotest"), W("Taken"));
  ASSERT_NE(test, nullptr);
  ASSERT_EQ(Ascii(test->StoredName()), "Taken1");
  ToInstCv* mapping = builder_.FindNameMapInstance(test);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(Text(mapping, "entity_name"), "Taken1");
  EXPECT_EQ(Text(mapping, "alias_names"), "Taken");
  EXPECT_EQ(Text(mapping, "base_element_name"), "aotest");
  EXPECT_EQ(builder_.FindNameMapInstanceByAlias(W("TAKEN")), mapping);
  // The stored name is not an alias, so this search does not find it.
  EXPECT_EQ(builder_.FindNameMapInstanceByAlias(W("Taken1")), nullptr);
  EXPECT_EQ(builder_.FindNameMapInstance(Entity("aotest")), nullptr);

  // The entity's names translate both ways, and it is known to the interfaces by its alias.
  EXPECT_EQ(Ascii(builder_.MapEntityName(W("taken"), 0)), "Taken1");
  EXPECT_EQ(Ascii(builder_.MapEntityName(W("Taken1"), 1)), "Taken");
  EXPECT_EQ(Ascii(test->GetName()), "Taken");
  // The alias wins over the stored name here: the unrelated entity "Taken" is not the one
  // returned.
  EXPECT_EQ(model_->FindEntity(W("Taken")), static_cast<Corvane::IEntityCv*>(test));

  // Mapped attributes: a base attribute under an application name; a new attribute under its own name
  // records nothing.
  const WideString none;
  EXPECT_EQ(builder_.AddMappedAttribute(test, W("Label"), W("name"), dtText, 1, 1, none), 0);
  EXPECT_EQ(builder_.AddMappedAttribute(test, W("Comment"), none, dtText, 0, 1, none), 0);
  // A base name that the entity lacks names the new attribute, which the search then finds.
  EXPECT_EQ(builder_.AddMappedAttribute(test, W("Missing"), W("no_base"), dtText, 0, 1, none), 0);
  // "Label" and "Missing" each recorded a mapping; "Comment" did not, because its application name
  // is its stored name.
  EXPECT_EQ(mapping->GetValueCountByName(W("attribute_mapping")), 2);
  EXPECT_EQ(Ascii(builder_.StoredAttributeName(test, W("label"))), "name");
  EXPECT_EQ(Ascii(builder_.StoredAttributeName(test, W("Missing"))), "no_base");
  EXPECT_EQ(Ascii(builder_.StoredAttributeName(test, W("Comment"))), "Comment");
  EXPECT_EQ(Ascii(builder_.StoredAttributeName(nullptr, W("Label"))), "Label");
  // For attributes direction 1 goes from the stored name to the application name and 2 goes back,
  // ignoring case.
  EXPECT_EQ(Ascii(builder_.MapAttributeName(test, W("name"), 1)), "Label");
  EXPECT_EQ(Ascii(builder_.MapAttributeName(test, W("LABEL"), 2)), "name");
  EXPECT_TRUE(builder_.HasAttributeMapping(test, W("name")));
  EXPECT_FALSE(builder_.HasAttributeMapping(test, W("Comment")));
  EXPECT_EQ(Ascii(test->AttributeAt(test->FindAttributeIndex(W("name")))->GetName()), "Label");

  // Maps built before stay until a member that reads the instances finds the mapping flag set.
  EXPECT_EQ(builder_.AddMappedAttribute(test, W("Version"), W("version"), dtText, 0, 1, none), 0);
  // The translations above have set this builder's flag, so its next lookup reads the instances
  // again and finds the new mapping.
  EXPECT_TRUE(builder_.IsMappingUsed());
  EXPECT_TRUE(builder_.HasAttributeMapping(test, W("version")));
  // Builds the maps now, so that the mapping added next is missing from them.
  model_->GetNameMaps()->LookupAttributeName(test, W("version"), 1);
  // A new builder starts with its flag clear, so it trusts the maps that exist.
  ToBaseModelBuilderCv reader = ToBaseModelBuilderCv::FromModel(model_.get());
  EXPECT_EQ(reader.AddMappedAttribute(test, W("Stamp"), W("version_date"), dtTime, 0, 1, none), 0);
  EXPECT_FALSE(reader.HasAttributeMapping(test, W("version_date")));
  // Dropping the maps forces the next lookup to rebuild them from the instances, where the mapping
  // was stored all along.
  model_->GetNameMaps()->Reset();
  EXPECT_TRUE(reader.HasAttributeMapping(test, W("version_date")));

  // Instances by alias: the entity the alias names, else the entity of that stored name.
  ToInstCv* made = builder_.CreateInstanceForAlias(W("taken"), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetEntity(), test);
  EXPECT_EQ(builder_.CreateInstanceForAlias(W("aotest"), 0), nullptr);
  EXPECT_EQ(builder_.CreateInstanceForAlias(W("nothing"), 0), nullptr);
  // "Taken" is both this entity's alias and the stored name of the unrelated one; the alias is
  // tried first.
  ToInstCv* direct = builder_.CreateInstanceForAlias(W("Taken"), 0);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->GetEntity(), test);
  // No alias is called "name_map", so the search falls back to the stored name.
  ToInstCv* plain = builder_.CreateInstanceForAlias(W("name_map"), 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetEntity(), builder_.GetNameMapEntity());
}

TEST_F(BaseModelMembersTest, InverseReferencesPointAtTheReferringEntity) {
  ToEntityCv* test = builder_.CreateApplicationEntity(W("aotest"), W("MyTest"));
  ToEntityCv* sub = builder_.CreateApplicationEntity(W("aosubtest"), W("MySub"));
  ASSERT_NE(test, nullptr);
  ASSERT_NE(sub, nullptr);
  std::int32_t status = -1;
  ToInstCv* parent = test->CreateInstance(status);
  ToInstCv* first = sub->CreateInstance(status);
  ToInstCv* second = sub->CreateInstance(status);
  // Refers to no parent, so it must not add to the count of back-references below.
  ToInstCv* orphan = sub->CreateInstance(status);
  ASSERT_NE(orphan, nullptr);
  for (ToInstCv* child : {first, second}) ASSERT_EQ(child->AddReference(W("parent_test"), parent), 0);

  // For each child instance that refers to a parent, the parent gets a reference back. Two of the
  // three children do, so 2 were written.
  EXPECT_EQ(builder_.FillInverseReferences(W("aotest"), W("children"), W("aosubtest"), W("parent_test")), 2);
  ToAttributeCv* children = test->AttributeAt(test->FindAttributeIndex(W("children")));
  // The inverse attribute now points at the application entity "MySub" alone instead of its base,
  // and it is marked as mapped.
  EXPECT_EQ(children->CountTargets(), 1);
  EXPECT_EQ(children->TargetAt(1), sub);
  EXPECT_EQ(Inherited(test, "children"), 2);
  ToInstCv* held[2] = {};
  // A status of 0 means that both values were read; they stand in the order in which the children
  // were created.
  ASSERT_EQ(parent->GetValuesByName(W("children"), held, 1, 2), 0);
  EXPECT_EQ(held[0], first);
  EXPECT_EQ(held[1], second);
  // Back-references already there are not written twice.
  EXPECT_EQ(builder_.FillInverseReferences(W("aotest"), W("children"), W("aosubtest"), W("parent_test")), 0);
  EXPECT_EQ(parent->GetValueCountByName(W("children")), 2);
  // A missing inverse attribute gives 0, unlike the -1 for an unknown entity.
  EXPECT_EQ(builder_.FillInverseReferences(W("aotest"), W("no_inverse"), W("aosubtest"), W("parent_test")), 0);
}

}  // namespace
