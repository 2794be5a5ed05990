/*
 * Checks how ToBaseModelBuilderCv maps element names to base ids through numbered slots. The slots
 * are filled in three ways: a constructor followed by Build, FromModel over a model already built,
 * and FromModelFile, which goes through the installed model sources. For the last,
 * FromModelFileTest swaps in sources whose reader is FakeReader, so each test sets FakeReader's
 * static names and status before the call, and TearDown puts the earlier sources back.
 */
#include <gtest/gtest.h>

#include <string>

#include "sources/BaseModelTestSupport.h"
#include "sources/ToBaseModelBuilderCv.h"
#include "store/ModelSources.h"

namespace {

using base_model_test::SourcesFixture;
using model_test::Ascii;
using model_test::W;

// Only zero is replaced; -5 comes back as given, so the constructor does not limit the range.
TEST(BaseModelNameTableTest, VersionZeroMeansNineteenAndEveryOtherVersionStays) {
  const struct {
    std::int32_t given;
    std::int32_t kept;
  } cases[] = {{0, 19}, {29, 29}, {-5, -5}, {15, 15}};
  for (const auto& c : cases) EXPECT_EQ(ToBaseModelBuilderCv(c.given).GetVersion(), c.kept) << c.given;
}

TEST(BaseModelNameTableTest, LookupsSearchOnlyTheSlotsInUse) {
  ToBaseModelBuilderCv builder(23);
  // The constructor already fills in the slot names, but the count stays 0 until Build. Both
  // lookups stop at the count, so they find nothing here although slot 17 holds "aotest".
  EXPECT_EQ(builder.GetSlotCount(), 0);
  EXPECT_EQ(Ascii(builder.SlotName(17)), "aotest");
  EXPECT_EQ(builder.BaseIdByName(W("aotest")), 0);
  EXPECT_EQ(Ascii(builder.NameByBaseId(36)), "");

  model_test::ModelPtr model = model_test::NewModel();
  ASSERT_EQ(builder.Build(model.get()), ToBaseModelBuilderCv::kBuilt);
  // With 77 in use, the lookups cover slots 0 to 76 and the lowest matching slot wins.
  EXPECT_EQ(builder.GetSlotCount(), 77);
  const struct {
    const char* name;
    std::int32_t baseId;
  } byName[] = {
      {"AOTEST", 36},          // names compare ignoring case
      {"aoenvironment", 995},  // slot 4 comes before the built slot 65
      {"aofile", 48},          // slot 76, the last in use
      {"aomodelmapper", 41},   // in the table but never built
      {"", 991},               // slot 0 has the empty name
      {"aoany", 0},
      {"no_such_element", 0},
  };
  // A result of 0 is ambiguous: it is the id of "aoany" and also the answer for a name that is not
  // found.
  for (const auto& c : byName) EXPECT_EQ(builder.BaseIdByName(W(c.name)), c.baseId) << c.name;
  const struct {
    std::int32_t baseId;
    const char* name;
  } byId[] = {
      {1, "aoenvironment"},  // slot 65; "asam_appl_entity" has the id too but no slot
      {0, "aoany"},          // slot 46 comes before the empty slots 55 and 56
      {995, "aoenvironment"},
      {991, ""},
      {7, ""},
  };
  // An empty name is ambiguous in the same way: 991 finds slot 0, whose name is empty, while 7
  // finds no slot.
  for (const auto& c : byId) EXPECT_EQ(Ascii(builder.NameByBaseId(c.baseId)), c.name) << c.baseId;
  // EntityNameAt has its own numbering: "aotest" is at 13 here but in slot 17, and 65 gives
  // nothing although slot 65 is in use.
  EXPECT_EQ(Ascii(builder.EntityNameAt(13)), "aotest");
  EXPECT_EQ(Ascii(builder.EntityNameAt(0)), "");
  EXPECT_EQ(Ascii(builder.EntityNameAt(65)), "");
}

TEST(BaseModelNameTableTest, FromModelFindsTheMappingEntitiesAndLeavesTheTableEmpty) {
  model_test::ModelPtr model = model_test::NewModel();
  ASSERT_EQ(ToBaseModelBuilderCv(23).Build(model.get()), ToBaseModelBuilderCv::kBuilt);
  ToBaseModelBuilderCv builder = ToBaseModelBuilderCv::FromModel(model.get());
  // FromModel keeps version 0 instead of turning it into 19, and leaves even the slot names blank,
  // unlike the constructor.
  EXPECT_EQ(builder.GetVersion(), 0);
  EXPECT_EQ(builder.GetSlotCount(), 0);
  EXPECT_EQ(Ascii(builder.SlotName(17)), "");
  EXPECT_EQ(builder.SlotBaseId(17), 0);
  EXPECT_EQ(builder.GetBaseEntity(), model->FindEntityByStoredName(W("asam_base_entity")));
  EXPECT_EQ(builder.GetNameMapEntity(), model->FindEntityByStoredName(W("name_map")));
  EXPECT_EQ(builder.GetAttributeMapEntity(), model->FindEntityByStoredName(W("attribute_map")));
  EXPECT_EQ(builder.GetInstanceAttributeEntity(), model->FindEntityByStoredName(W("instance_attribute")));
  EXPECT_EQ(builder.GetApplicationRoot(), nullptr);

  ToBaseModelBuilderCv none = ToBaseModelBuilderCv::FromModel(nullptr);
  EXPECT_EQ(none.GetModel(), nullptr);
  EXPECT_EQ(none.GetBaseEntity(), nullptr);
}

// A reader that fills the model with the entities of `names`, or fails with `status`.
struct FakeReader {
  // Static because Read is installed as a plain function and has no object to keep state in.
  // Values stay from one test to the next.
  static std::vector<std::string> names;
  static std::int32_t status;
  static std::int32_t Read(ToStructureCv& model, const WideString&, std::int32_t) {
    std::int32_t id = 100;
    for (const std::string& name : names) model.CreateEntity(W(name.c_str()), id++);
    // The status is returned after the entities are created, so a failing read still leaves them
    // in the model.
    return status;
  }
};
std::vector<std::string> FakeReader::names;
std::int32_t FakeReader::status = 0;

class FromModelFileTest : public SourcesFixture {
 protected:
  void SetUp() override {
    previous_ = Corvane::GetModelSources();
    fake_.readFile = &FakeReader::Read;
    // Only reading is faked; the base model builder of the earlier sources is carried over when
    // there are any.
    fake_.buildBaseModel = previous_ != nullptr ? previous_->buildBaseModel : nullptr;
    Corvane::SetModelSources(&fake_);
  }
  // Without this, later tests would go on reading through FakeReader.
  void TearDown() override { Corvane::SetModelSources(previous_); }

  const Corvane::ToModelSourcesCv* previous_ = nullptr;
  Corvane::ToModelSourcesCv fake_ = {};
  model_test::ModelPtr model_ = model_test::NewModel();
};

TEST_F(FromModelFileTest, TheTableTakesTheAoEntitiesInModelOrderAndStopsAtItsEnd) {
  FakeReader::status = 0;
  FakeReader::names = {"name_map", "Other", "AoFirst"};
  // Together with "AoFirst" this makes 85 names starting with "ao" for 80 slots, so "ao79" to
  // "ao83" get none.
  for (int i = 0; i < 84; ++i) FakeReader::names.push_back("ao" + std::to_string(i));
  ToBaseModelBuilderCv builder = ToBaseModelBuilderCv::FromModelFile(model_.get(), W("model.exp"), 7);
  // A successful read sets version 1, whatever the last argument is; here it is 7.
  EXPECT_EQ(builder.GetVersion(), 1);
  EXPECT_EQ(builder.GetSlotCount(), 80);
  EXPECT_EQ(Ascii(builder.SlotName(0)), "AoFirst");
  EXPECT_EQ(builder.SlotBaseId(0), 102);
  // Slots count from 0 and EntityAt from 1: "AoFirst" is the third name, so it has position 3 and
  // id 102. "ao78" follows 79 places later, with id 181 in slot 79.
  EXPECT_EQ(builder.SlotEntity(0), model_->EntityAt(3));
  EXPECT_EQ(Ascii(builder.SlotName(79)), "ao78");
  EXPECT_EQ(builder.BaseIdByName(W("AO78")), 181);
  EXPECT_EQ(builder.BaseIdByName(W("ao79")), 0);  // beyond the 80 slots
  EXPECT_EQ(builder.GetNameMapEntity(), model_->EntityAt(1));
  EXPECT_EQ(builder.GetBaseEntity(), nullptr);
  // The application root is made when the model has none, and marked abstract.
  ToEntityCv* root = builder.GetApplicationRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Ascii(root->StoredName()), "asam_appl_entity");
  EXPECT_EQ(root->GetEntityId(), 1);
  EXPECT_EQ(root->IsAbstract(), 1);
}

TEST_F(FromModelFileTest, AFailedReadLeavesTheTableEmptyWithoutLookups) {
  FakeReader::status = cErrFailed;
  FakeReader::names = {"name_map", "aotest"};
  ToBaseModelBuilderCv builder = ToBaseModelBuilderCv::FromModelFile(model_.get(), W("broken.exp"), 0);
  EXPECT_EQ(builder.GetVersion(), 0);
  EXPECT_EQ(builder.GetSlotCount(), 0);
  // The reader did create "name_map", so null shows that the lookup was skipped, not that it found
  // nothing.
  EXPECT_EQ(builder.GetNameMapEntity(), nullptr);
  EXPECT_EQ(builder.GetApplicationRoot(), nullptr);
  EXPECT_EQ(model_->FindEntityByStoredName(W("asam_appl_entity")), nullptr);
}

}  // namespace
