/*
 * Checks the base model that the builder produces for each version and how a model's Import
 * reaches that builder. A built model is dumped to lines of text and compared with a golden text
 * of the newest version; older versions are expected to equal that text after a chain of edits,
 * each adding to the one for the version above. The import tests then cover the choice of version
 * from the arguments, the cases that change nothing, and the place of each entity in the builder's
 * slots.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "sources/BaseModelTestSupport.h"
#include "sources/ToBaseModelBuilderCv.h"
#include "store/BaseModelUri.h"
#include "store/ModelSources.h"

namespace {

using base_model_test::Difference;
using base_model_test::DumpModel;
using base_model_test::Edits;
using base_model_test::Joined;
using base_model_test::SourcesFixture;
using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

// The included file supplies the string literals of this initializer, which is why the semicolon
// stands on a line of its own after it.
const char kGolden[] =
#include "BaseModelGolden.inc"
    ;

// Splits the text anew for each call, so a caller may edit its lines without affecting other
// cases.
std::vector<std::string> Golden() { return base_model_test::SplitLines(kGolden); }

// A failed build is reported but does not stop here, so the caller's comparison also shows what
// the model holds.
std::vector<std::string> BuiltDump(std::int32_t version) {
  model_test::ModelPtr model = model_test::NewModel();
  ToBaseModelBuilderCv builder(version);
  EXPECT_EQ(builder.Build(model.get()), ToBaseModelBuilderCv::kBuilt) << "version " << version;
  return DumpModel(*model);
}

// Versions 17 to 22: "id" and "objecttype" of "asam_base_entity" and of every copy are 32-bit.
void ThirtyTwoBitIds(std::vector<std::string>& lines) {
  for (std::string& line : lines) {
    const std::string key = base_model_test::KeyOf(line);
    // The length checks keep the subtraction from wrapping around for short keys, and they demand
    // a name in front of the suffix.
    const bool idOrObjectType = (key.size() > 3 && key.compare(key.size() - 3, 3, ".id") == 0) ||
                                (key.size() > 11 && key.compare(key.size() - 11, 11, ".objecttype") == 0);
    const std::size_t type = line.find(" t=4 ");
    // The pattern is five characters with its blanks, so it matches the whole type field and the
    // line keeps its length. Lines of another type stay as they are.
    if (idOrObjectType && type != std::string::npos) line.replace(type, 5, " t=3 ");
  }
}

// Version 16: "aolocalcolumn" has a mandatory "values" and none of the attributes of version 17 on, so
// "seq_rep_enum" is not made and "local_column" declares no partner.
void Version16(std::vector<std::string>& lines) {
  // Starts from the 32-bit form, since version 16 shares that difference with 17 to 22.
  ThirtyTwoBitIds(lines);
  Edits{lines}
      .Remove("aolocalcolumn.sequence_representation")
      .Remove("aolocalcolumn.raw_datatype")
      .Remove("aolocalcolumn.generation_parameters")
      .Replace("aolocalcolumn.values t=9 s=0 1..1 -> value_sequence ref=1")
      .Remove("aolocalcolumn.external_component")
      .Remove("{seq_rep_enum}")
      .Replace("aoexternalcomponent.local_column t=9 s=0 1..1 -> aolocalcolumn");
}

// Version 15: as 16, and every sequence entity holds "id" of "value_sequence" first.
void Version15(std::vector<std::string>& lines) {
  Version16(lines);
  Edits edits{lines};
  // The entity's own attribute carries no "inh" mark, while the copies added below are marked with
  // inh=1.
  edits.InsertAfter("[value_sequence]", "value_sequence.id t=3 s=0 1..1");
  for (const char* sequence : {"numeric_sequence", "textual_sequence", "byte_sequence", "short_sequence",
                               "long_sequence", "float_sequence", "double_sequence", "complex_sequence",
                               "dcomplex_sequence", "time_sequence", "string_sequence"}) {
    edits.InsertAfter(std::string("[") + sequence + "]", std::string(sequence) + ".id t=3 s=0 1..1 inh=1");
  }
}

// Replace gets only the new line, so the line to change is found from the key within it.
void Elements(std::vector<std::string>& lines, const char* schema) {
  Edits{lines}.Replace(std::string("elements ") + schema);
}

TEST(BaseModelBuildTest, NewestVersionMatchesTheGoldenText) {
  const std::vector<std::string> actual = BuiltDump(23);
  const std::vector<std::string> difference = Difference(Golden(), actual);
  EXPECT_TRUE(difference.empty()) << Joined(difference);
  // Writes the model's text for review when the golden text is to be renewed.
  if (const char* out = std::getenv("OSTREVO_GOLDEN_OUT")) {
    if (FILE* file = std::fopen(out, "w")) {
      std::fputs(Joined(actual).c_str(), file);
      std::fclose(file);
    }
  }
}

TEST(BaseModelBuildTest, EachVersionClassDiffersFromTheNewestAsExpected) {
  // Versions above 23 give the newest model and those below 15 the oldest, so 29 reads "ASAM23"
  // and -3 reads "ASAM15". A null edit means that only the schema line may differ.
  const struct {
    std::int32_t version;
    const char* elements;
    std::function<void(std::vector<std::string>&)> edit;
  } cases[] = {
      {24, "ASAM23", nullptr},
      {29, "ASAM23", nullptr},
      {22, "ASAM22", ThirtyTwoBitIds},
      {19, "ASAM19", ThirtyTwoBitIds},
      {17, "ASAM17", ThirtyTwoBitIds},
      {16, "ASAM16", Version16},
      {15, "ASAM15", Version15},
      {10, "ASAM15", Version15},
      {-3, "ASAM15", Version15},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected = Golden();
    Elements(expected, c.elements);
    // A null entry leaves the function empty, and calling it would throw.
    if (c.edit) c.edit(expected);
    const std::vector<std::string> difference = Difference(expected, BuiltDump(c.version));
    EXPECT_TRUE(difference.empty()) << "version " << c.version << "\n" << Joined(difference);
  }
}

class BaseModelImportTest : public SourcesFixture {
 protected:
  model_test::ModelPtr model_ = model_test::NewModel();

  // Gives null when no entity has that stored name.
  ToEntityCv* Entity(const char* name) { return model_->FindEntityByStoredName(W(name)); }
};

TEST_F(BaseModelImportTest, VersionTextsPickTheVersionClassAndTheSchemaName) {
  const std::string uri = Ascii(Corvane::kBaseModelUri.CStr());
  std::string upperUri = uri;
  // The URI must be recognised whatever its case. The cast is needed because toupper is undefined
  // for negative char values.
  for (char& c : upperUri) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The argument is read as a leading number: blanks and a sign are accepted and reading stops at
  // the first other character, so " \t+17x5" is 17 and "x22" has no number. A number too large for
  // 32 bits counts as the newest version instead of wrapping around. Type 3 is the 32-bit form of
  // "id", used before version 23.
  const struct {
    std::string kind;
    const char* argument;
    const char* schema;
    std::int32_t idType;
    bool externalComponent;  // versions 17 on
    std::int32_t valueSequenceAttributes;  // "id" up to version 15
  } cases[] = {
      {"ASAM", "23", "ASAM23", 4, true, 0},
      {"asam", "29", "ASAM23", 4, true, 0},
      {"ASAM", "2147483648000", "ASAM23", 4, true, 0},
      {"ASAM", "", "ASAM19", 3, true, 0},  // no number is 0, which means 19
      {"ASAM", "0", "ASAM19", 3, true, 0},
      {"ASAM", " \t+17x5", "ASAM17", 3, true, 0},
      {"ASAM", "16", "ASAM16", 3, false, 0},
      {"ASAM", "-3", "ASAM15", 3, false, 1},
      {"ASAM", "x22", "ASAM19", 3, true, 0},
      {uri, "15", "ASAM23", 4, true, 0},  // the URI builds version 26 whatever the argument
      {upperUri, "", "ASAM23", 4, true, 0},
  };
  for (const auto& c : cases) {
    model_ = model_test::NewModel();
    SCOPED_TRACE(c.kind + " \"" + c.argument + "\"");
    EXPECT_EQ(ThrownCode([&] { model_->Import(W(c.kind.c_str()), W(c.argument)); }), 0);
    // Stops here when the model is incomplete, since the lines below use the entities they look up
    // without a null check.
    ASSERT_EQ(model_->CountEntities(), 64);
    EXPECT_EQ(Ascii(model_->GetSchemaName()), "Application_Model");
    ToEntityCv* base = Entity("asam_base_entity");
    EXPECT_EQ(Ascii(base->SchemaNameRef()), c.schema);
    EXPECT_EQ(base->GetAttributeDataTypeByName(W("id")), c.idType);
    // Attribute positions count from 1, so 0 means that the attribute is absent.
    EXPECT_EQ(Entity("aolocalcolumn")->FindAttributeIndex(W("external_component")) != 0, c.externalComponent);
    EXPECT_EQ(Entity("value_sequence")->CountAttributes(), c.valueSequenceAttributes);
  }
}

TEST_F(BaseModelImportTest, ImportLeavesAModelWithEntitiesAsItIs) {
  model_->Import(W("ASAM"), W("23"));
  const std::vector<std::string> built = DumpModel(*model_);
  // A second import is not an error: it returns normally and ignores the version it was given.
  EXPECT_EQ(ThrownCode([&] { model_->Import(W("ASAM"), W("15")); }), 0);
  ToBaseModelBuilderCv builder(15);
  // Zero, not kBuilt, tells the caller that nothing was made, and the builder's slots stay empty.
  EXPECT_EQ(builder.Build(model_.get()), 0);
  EXPECT_EQ(builder.GetSlotCount(), 0);
  EXPECT_TRUE(Difference(built, DumpModel(*model_)).empty());

  model_test::ModelPtr other = model_test::NewModel();
  // One entity of any origin is enough to keep the base model out.
  ASSERT_NE(other->CreateEntity(W("mine"), 5), nullptr);
  other->Import(W("ASAM"), W("23"));
  EXPECT_EQ(other->CountEntities(), 1);
  EXPECT_EQ(other->GetNamespaceCount(), 0);
  EXPECT_EQ(ToBaseModelBuilderCv(23).Build(nullptr), 0);
}

TEST_F(BaseModelImportTest, RefusedImportsChangeNothing) {
  // A namespace with the base-model URI is already there: its creation throws 42 and nothing is made.
  model_->CreateNamespace(W("p"), WideString(Corvane::kBaseModelUri.CStr()));
  // The namespace is refused before anything else is made, so the model keeps no entities,
  // enumerations or schema name.
  EXPECT_EQ(ThrownCode([&] { model_->Import(W("ASAM"), W("23")); }), cErrModelState);
  EXPECT_EQ(model_->CountEntities(), 0);
  EXPECT_EQ(model_->GetEnumCount(), 0);
  EXPECT_EQ(model_->GetNamespaceCount(), 1);
  EXPECT_EQ(Ascii(model_->GetSchemaName()), "");

  model_test::ModelPtr locked = model_test::NewModel();
  locked->SetLocked(1);
  EXPECT_EQ(ThrownCode([&] { locked->Import(W("ASAM"), W("23")); }), cErrModelState);
  EXPECT_EQ(locked->CountEntities(), 0);

  // The lock is checked before the kind: an unknown kind reports the model's state while it is
  // locked and the failed creation only once it is unlocked.
  EXPECT_EQ(ThrownCode([&] { locked->Import(W("XYZ"), W("")); }), cErrModelState);
  locked->SetLocked(0);
  EXPECT_EQ(ThrownCode([&] { locked->Import(W("XYZ"), W("")); }), cErrCreateFailed);
  // The kind must match as a whole; a version attached to it is not split off.
  EXPECT_EQ(ThrownCode([&] { locked->Import(W("ASAM23"), W("")); }), cErrCreateFailed);
}

TEST_F(BaseModelImportTest, BuiltEntitiesStandInTheirSlots) {
  ToBaseModelBuilderCv builder(29);
  ASSERT_EQ(builder.Build(model_.get()), ToBaseModelBuilderCv::kBuilt);
  // These slots have no entity even in the newest version, so a reader of the slots must expect
  // null there.
  const std::set<std::int32_t> notBuilt = {0, 1, 4, 13, 14, 51, 52, 53, 54, 55, 56, 70, 73, 74, 77, 78, 79};
  for (std::int32_t slot = 0; slot < ToBaseModelBuilderCv::kSlotCount; ++slot) {
    ToEntityCv* entity = builder.SlotEntity(slot);
    if (notBuilt.count(slot) != 0) {
      EXPECT_EQ(entity, nullptr) << "slot " << slot;
      continue;
    }
    ASSERT_NE(entity, nullptr) << "slot " << slot;
    // The slot tables and the model must agree, since entities are reached both by slot and by
    // name.
    EXPECT_EQ(Ascii(entity->StoredName()), Ascii(builder.SlotName(slot))) << "slot " << slot;
    EXPECT_EQ(entity->GetEntityId(), builder.SlotBaseId(slot)) << "slot " << slot;
  }
  EXPECT_EQ(builder.GetSlotCount(), 77);
  EXPECT_EQ(builder.GetModel(), model_.get());
  EXPECT_EQ(builder.GetBaseEntity(), Entity("asam_base_entity"));
  EXPECT_EQ(builder.GetNameMapEntity(), Entity("name_map"));
  EXPECT_EQ(builder.GetAttributeMapEntity(), Entity("attribute_map"));
  EXPECT_EQ(builder.GetInstanceAttributeEntity(), Entity("instance_attribute"));
  EXPECT_EQ(builder.GetApplicationRoot(), Entity("asam_appl_entity"));
  // The root is the last of the 64 entities, with positions counted from 1.
  EXPECT_EQ(builder.GetApplicationRoot(), model_->EntityAt(64));
  // The builder keeps the version it was asked for, although 29 builds the same model as 23.
  EXPECT_EQ(builder.GetVersion(), 29);
}

}  // namespace
