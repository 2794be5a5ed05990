// Model loading through the exports: the model text the plug-in answers, the
// base model and the schema it names, the copy into the host's model, and a
// load that fails on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "driver/DriverModuleFixture.h"
#include "sources/ModelSourcesInstall.h"
#include "store/BaseModelUri.h"
#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/hostmodel/HostModel.h"
#include "values/HostAllocator.h"

namespace drivertest {
namespace {

using support::HostModel;

// reading inherits tag and gain from sensor and adds level and source, whose type is an entity.
// The tests lean on this, for instance when gain vanishes from reading but level stays. Neither
// entity name begins with "ao", because ApplicationEntities would then drop it.
const char kSchema[] =
    "SCHEMA load_test;\n"
    "ENTITY sensor;\n  tag : STRING;\n  gain : REAL;\nEND_ENTITY;\n"
    "ENTITY reading SUBTYPE OF (sensor);\n  level : REAL;\n  source : sensor;\nEND_ENTITY;\n"
    "END_SCHEMA;\n";

// The entities of a host model outside its base model, in order.
std::vector<std::string> ApplicationEntities(HostModel& host) {
  // Filtering goes by name alone: "aotest" and "asam_base_entity" are dropped, "sensor" is kept.
  // An application entity or alias beginning with "ao" would be missing from the result, so the
  // schema and the name maps must avoid that prefix.
  std::vector<std::string> names;
  for (const std::string& name : host.EntityNames())
    if (name.compare(0, 2, "ao") != 0 && name != "asam_base_entity") names.push_back(name);
  return names;
}

// Gives a test a driver object bound to the test plug-in, and a schema file that the scripted
// model texts name by path. A test scripts the plug-in through control_, calls Load with a host
// model and then inspects the host model and the call log. Tests that walk a table replace driver_
// for each row; the object left there at the end is deleted by TearDown.
class LoadModelTest : public DriverModuleTest {
 protected:
  void SetUp() override {
    DriverModuleTest::SetUp();
    // The host's own value arrays in this program use the same allocator as the driver.
    BindHostCvAllocators(&support::TrackingCvNew, &support::TrackingCvDelete);
    schemaPath_ = support::ModuleBesideProgram("load_model_test.exp");
    WriteSchema(kSchema);
    driver_ = BoundDriver();
  }
  void TearDown() override {
    if (driver_ != nullptr) Delete(driver_);
    std::remove(schemaPath_.c_str());
    DriverModuleTest::TearDown();
  }

  void WriteSchema(const char* text) {
    FILE* file = std::fopen(schemaPath_.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    std::fclose(file);
  }

  // The plug-in answers this model text.
  void ModelText(const std::string& text) {
    support::PluginAnswer& answer = control_->answers["IndLoadModel"];
    // The default answer wipes what an earlier step scripted, such as an error code. That is how a
    // test goes from a failing IndLoadModel to a working one with a single call.
    answer = support::PluginAnswer();
    answer.setOutText = true;
    answer.outText = text;
  }
  std::string BaseModelText(const std::string& attributes = "buildmodel=\"1\"") {
    return "<modelfile " + attributes + ">" + schemaPath_ + "</modelfile>";
  }

  // Loads into the host model; a code thrown out of the export is answered as the status code.
  std::int32_t Load(Corvane::IModelCv* host, std::int32_t mode = 0, WideString* message = nullptr) {
    // An outcome can arrive in three ways: written into the status, thrown as a cErrCodeCv, or
    // thrown as a ToIntMsgCv. Each ends as one number, so callers compare codes without caring
    // which path was taken. The text "host" is what BaseModelAndSchemaReachTheHostsModel looks for
    // in the plug-in's log.
    ToIntMsgCv status(cErrOk, W("host"));
    WideString own = W("host message");
    try {
      Export<LoadModelFn>("ZAM_102_LoadModel")(driver_, host, message ? message : &own, mode, &status);
    } catch (cErrCodeCv code) {
      return code;
    } catch (const ToIntMsgCv& thrown) {
      return thrown.GetCode();
    }
    return status.GetCode();
  }

  // The store's name maps: one "name_map" instance per entity, with the
  // "attribute_map" instances of its attributes.
  struct Mapping {
    const char* entity;
    const char* alias;
    // Pairs of the store's attribute name and its alias, in that order.
    std::vector<std::pair<const char*, const char*>> attributes;
  };
  void StoreNameMaps(const std::vector<Mapping>& mappings) {
    // Attribute ids run on across the entities, since the attribute_map instances share one
    // numbering. With the usual maps, name_map 1 (sensor) refers to attribute_map 1 (tag) and
    // name_map 2 (reading) to attribute_map 2 (level); restarting at 1 for reading would overwrite
    // the texts stored for tag.
    std::int32_t attributeId = 0;
    for (std::size_t i = 0; i < mappings.size(); ++i) {
      const std::int32_t id = static_cast<std::int32_t>(i) + 1;
      control_->AddInstance(support::StoreInstance{"name_map", id, ""});
      Text("name_map", id, "entity_name", mappings[i].entity);
      Text("name_map", id, "alias_names", mappings[i].alias);
      support::StoreValues references;
      references.type = 9;
      for (const auto& attribute : mappings[i].attributes) {
        control_->AddInstance(support::StoreInstance{"attribute_map", ++attributeId, ""});
        Text("attribute_map", attributeId, "attribute_name", attribute.first);
        Text("attribute_map", attributeId, "alias_names", attribute.second);
        references.references.push_back(support::StoreInstance{"attribute_map", attributeId, ""});
      }
      control_->values[support::TestPluginControl::ValueKey("name_map", id, "attribute_mapping")] =
          references;
    }
  }
  void Text(const char* entity, std::int32_t id, const char* attribute, const char* text) {
    support::StoreValues values;
    values.type = 8;
    values.texts = {text};
    control_->values[support::TestPluginControl::ValueKey(entity, id, attribute)] = values;
  }
  // The usual maps of these tests: sensor is Probe with tag as Label, reading is Sample with level as Value.
  void StoreUsualNameMaps() {
    StoreNameMaps({{"sensor", "Probe", {{"tag", "Label"}}}, {"reading", "Sample", {{"level", "Value"}}}});
  }

  std::string schemaPath_;
  IPluginInterfaceCv* driver_ = nullptr;
};

TEST_F(LoadModelTest, BaseModelAndSchemaReachTheHostsModel) {
  ModelText(BaseModelText());
  // The host declares the library's own base model URI. With that URI the first call the copy
  // makes is Import(ASAM,29), and the schema's entities follow.
  HostModel host(WideString(Corvane::kBaseModelUri.CStr()));
  WideString message = W("old");
  EXPECT_EQ(Load(&host, 7, &message), 0);
  EXPECT_EQ(N(message), "") << "the message is always emptied";
  const support::PluginCall call = control_->CallsOf("IndLoadModel").at(0);
  EXPECT_EQ(call.texts, (std::vector<std::string>{""})) << "the plug-in fills a fresh empty text";
  EXPECT_EQ(call.numbers, (std::vector<long long>{7})) << "the mode passes unchanged";
  EXPECT_EQ(call.statusText, "host");
  EXPECT_EQ(host.Calls().at(0), "Import(ASAM,29)") << "the host builds its own base model";
  EXPECT_EQ(ApplicationEntities(host), (std::vector<std::string>{"sensor", "reading"}));
  EXPECT_EQ(host.Entity("reading")->Parent(), host.Entity("sensor"));
  EXPECT_NE(host.Entity("reading")->FindAttribute(W("source")), nullptr);
}

// Each row is one load on a fresh driver object: the model text, and what it leads to.
TEST_F(LoadModelTest, ModelTexts) {
  const std::string path = schemaPath_;
  // The codes tell the stages apart: 66 for a text whose shape is refused, 62 for a schema file
  // that cannot be opened, 65 for one that does not parse, and 31 when the copy finds no aoany.
  // The shape goes by lengths: an opening tag of 11 characters, a path of 1 and a closing tag of
  // 12 make the 24 that is just long enough, and one character fewer gives 66.
  struct Case {
    const char* shows;
    std::string text;
    std::int32_t code;
    bool copied;
  } const cases[] = {
      {"23 characters are too short", "<modelfile>x</modelfile", 66, false},
      {"24 characters with '>' are read: the path x cannot be opened", "<modelfile>x</modelfile>", 62, false},
      {"no '>' after the opening ten", "<modelfile buildmodel=1 " + path + "</modelfile>", 66, false},
      {"the tags are not compared", "[MODELFILE buildmodel=1>" + path + "[/MODELFILE]", 0, true},
      {"blanks, line feeds and tabs before BUILDMODEL=",
       "<modelfile \n\r\t BUILDMODEL=yes>" + path + "</modelfile>", 0, true},
      {"buildmodel without '=' builds no base model: the copy finds no aoany",
       "<modelfile buildmodel>" + path + "</modelfile>", 31, false},
      {"a schema that does not parse", "<modelfile buildmodel=1>" + path + ".bad</modelfile>", 65, false},
  };
  // Written before the loop because the last row reads it. Without the file that row would answer
  // 62, the code for a path that cannot be opened, and the parser would not be reached.
  std::FILE* bad = std::fopen((path + ".bad").c_str(), "w");
  ASSERT_NE(bad, nullptr);
  std::fputs("SCHEMA broken; ENTITY ; END_SCHEMA;", bad);
  std::fclose(bad);
  for (const Case& c : cases) {
    // A driver object reads its schema once, so a row run on the object of the row before could be
    // answered from that row's model. A fresh object makes each row independent.
    Delete(driver_);
    driver_ = BoundDriver();
    ModelText(c.text);
    HostModel host(WideString(Corvane::kBaseModelUri.CStr()));
    EXPECT_EQ(Load(&host), c.code) << c.shows;
    EXPECT_EQ(ApplicationEntities(host).size(), c.copied ? 2u : 0u) << c.shows;
  }
  std::remove((path + ".bad").c_str());
}

TEST_F(LoadModelTest, NothingIsReadWithoutTextHostModelOrSuccess) {
  HostModel host(WideString(Corvane::kBaseModelUri.CStr()));
  // The failing answer carries a usable model text as well. The load must go by the code 14 and
  // not act on the text.
  control_->answers["IndLoadModel"] = Answer(14, "store offline");
  control_->answers["IndLoadModel"].setOutText = true;
  control_->answers["IndLoadModel"].outText = BaseModelText();
  ToIntMsgCv status;
  WideString message;
  Export<LoadModelFn>("ZAM_102_LoadModel")(driver_, &host, &message, 0, &status);
  EXPECT_EQ(status.GetCode(), 14);
  EXPECT_EQ(N(status.Text()), "store offline");
  EXPECT_TRUE(host.Calls().empty());

  ModelText("");
  EXPECT_EQ(Load(&host), 0);
  EXPECT_TRUE(host.Calls().empty()) << "an empty model text";

  ModelText(BaseModelText());
  EXPECT_EQ(Load(nullptr), 0) << "no host model";
  // The log has not been cleared since the start of the test, so this covers the failed load, the
  // empty text and the missing host model together.
  EXPECT_TRUE(control_->CallsOf("IndCountInstances").empty()) << "nothing was read";
  EXPECT_EQ(Load(&host), 0);
  EXPECT_EQ(ApplicationEntities(host).size(), 2u);
}

TEST_F(LoadModelTest, ALaterLoadCopiesTheSameModelAgain) {
  ModelText(BaseModelText());
  HostModel first(WideString(Corvane::kBaseModelUri.CStr()));
  ASSERT_EQ(Load(&first), 0);
  // The schema is read once per driver object.
  std::remove(schemaPath_.c_str());
  // The schema file is gone by now, so success here means that the second copy came from the model
  // the driver already holds.
  HostModel second(WideString(Corvane::kBaseModelUri.CStr()));
  EXPECT_EQ(Load(&second), 0);
  EXPECT_EQ(control_->CallsOf("IndLoadModel").size(), 2u) << "the text is fetched each time";
  EXPECT_EQ(ApplicationEntities(second), ApplicationEntities(first));
  EXPECT_EQ(second.Calls(), first.Calls());
}

// A load that fails half way (here the base model is built and the schema is
// missing) leaves no half-read model behind: the next load reads afresh.
TEST_F(LoadModelTest, AFailedLoadIsFollowedByAFreshOne) {
  // The missing file gives 62 after the base model was built. If the driver kept that partial
  // model, the second load on the same object would have no sensor and reading to copy.
  ModelText("<modelfile buildmodel=1>" + schemaPath_ + ".missing</modelfile>");
  HostModel host(WideString(Corvane::kBaseModelUri.CStr()));
  EXPECT_EQ(Load(&host), 62);
  EXPECT_TRUE(host.Calls().empty()) << "nothing is copied from a failed load";
  ModelText(BaseModelText());
  EXPECT_EQ(Load(&host), 0);
  EXPECT_EQ(ApplicationEntities(host), (std::vector<std::string>{"sensor", "reading"}));
}

// What the copy throws, and what the host's own model throws, reach the host.
TEST_F(LoadModelTest, TheCopysThrowsReachTheHost) {
  ModelText(BaseModelText());
  HostModel host(WideString(Corvane::kBaseModelUri.CStr()));
  // The call to throw on is named by the text under which Calls() records it. The codes 27 and 50
  // differ, so a result can be traced to the throw that caused it.
  host.ThrowOn("Import(ASAM,29)", 27);
  EXPECT_EQ(Load(&host), 27);
  HostModel other(WideString("http://elsewhere/DataModels/ZAM/1_0"));
  other.ThrowOn("CreateEntityFrom(sensor,aoany,0)", 50);
  EXPECT_EQ(Load(&other), 50);
}

// Our own model serves as a host's model too: the copy builds its base model
// with the builder and recreates the schema's entities under application names.
TEST_F(LoadModelTest, CopyIntoOurOwnModel) {
  Corvane::InstallModelSources();
  ModelText(BaseModelText());
  // The target belongs to this test and is handed back to Destroy at the end; Load merely fills
  // it.
  ToStructureCv* target = ToStructureCv::Create();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(Load(target), 0);
  Corvane::IEntityCv* reading = target->FindEntity(W("reading"));
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(N(reading->GetParent()->GetName()), "sensor");
  EXPECT_NE(reading->FindAttribute(W("level")), nullptr);
  EXPECT_NE(reading->FindAttribute(W("gain")), nullptr) << "inherited from sensor";
  EXPECT_NE(target->FindEntity(W("aotest")), nullptr) << "the target's own base model";
  EXPECT_EQ(target->FindEntity(W("environment")), nullptr) << "the copy drops the environment";
  ToStructureCv::Destroy(target);
}

// The store's name maps give the host its names, and every request turns them
// back into the store's names.
TEST_F(LoadModelTest, NameMapsFromTheStoreTranslateBothWays) {
  StoreUsualNameMaps();
  control_->AddInstance(support::StoreInstance{"sensor", 4, "s4"});
  Text("sensor", 4, "tag", "TT-4");
  ModelText(BaseModelText());
  HostModel host(WideString(Corvane::kBaseModelUri.CStr()));
  ASSERT_EQ(Load(&host), 0);
  EXPECT_EQ(ApplicationEntities(host), (std::vector<std::string>{"Probe", "Sample"}));
  support::HostEntity* probe = host.Entity("Probe");
  ASSERT_NE(probe, nullptr);
  ASSERT_NE(probe->FindAttribute(W("Label")), nullptr);
  EXPECT_EQ(probe->FindAttribute(W("tag")), nullptr);
  EXPECT_NE(host.Entity("Sample")->FindAttribute(W("Value")), nullptr);

  // The load itself counts and lists name_map instances. Clearing the log makes at(0) below mean
  // the first call of the request.
  control_->calls.clear();
  ToIntMsgCv status;
  ToValueCv instances;
  std::int32_t word = 0;
  Export<GetInstanceFn>("ZAM_102_GetInstance")(driver_, probe, nullptr, 0, 10000001, &word, &instances,
                                               &status);
  ASSERT_EQ(status.GetCode(), 0);
  EXPECT_EQ(control_->CallsOf("IndCountInstances").at(0).texts.at(0), "sensor");
  EXPECT_EQ(control_->CallsOf("IndGetInstance").at(0).texts.at(0), "sensor");
  ASSERT_EQ(instances.GetCount(), 1);
  auto* instance = static_cast<Corvane::IPluginInstanceCv*>(instances.GetReference(0));
  WideString entityName;
  EXPECT_EQ(N(instance->GetEntityName(entityName)), "Probe") << "the identifier carries the host's name";

  ToAttrValueCv value(probe->FindAttribute(W("Label")), 1, 0);
  Export<GetValuesFn>("ZAM_102_GetValues")(driver_, instance, &value, &status);
  EXPECT_EQ(status.GetCode(), 0);
  EXPECT_EQ(control_->CallsOf("IndGetValues").back().texts, (std::vector<std::string>{"sensor", "s4", "tag"}))
      << "the record names the store's entity and attribute";
  ASSERT_EQ(value.Value().GetCount(), 1);
  EXPECT_EQ(N(value.Value().GetText(0)), "TT-4");
  // Comes last because the instance used by GetValues was taken from this list.
  instances.ReleaseAll();
}

TEST_F(LoadModelTest, RemoveFlagRemovesUnmappedInheritedAttributes) {
  // The flag's value is compared by case: YES removes, yes does not. tag and gain reach reading
  // from sensor, and the map for reading names level alone, so the presence of gain tells the two
  // outcomes apart.
  struct Case {
    const char* shows;
    const char* attributes;
    bool removed;
  } const cases[] = {
      {"RemoveUnusedAttributes=\"YES\" removes", "buildmodel=1 RemoveUnusedAttributes=\"YES\"", true},
      {"lower-case yes does not", "buildmodel=1 RemoveUnusedAttributes=\"yes\"", false},
      {"without the flag", "buildmodel=1", false},
  };
  for (const Case& c : cases) {
    Delete(driver_);
    driver_ = BoundDriver();
    control_->values.clear();
    control_->instances.clear();
    StoreUsualNameMaps();
    ModelText(BaseModelText(c.attributes));
    HostModel host(WideString(Corvane::kBaseModelUri.CStr()));
    ASSERT_EQ(Load(&host), 0) << c.shows;
    support::HostEntity* sample = host.Entity("Sample");
    ASSERT_NE(sample, nullptr) << c.shows;
    // reading inherits tag and gain from sensor; neither is mapped for reading.
    EXPECT_EQ(sample->FindAttribute(W("gain")) == nullptr, c.removed) << c.shows;
    EXPECT_NE(sample->FindAttribute(W("Value")), nullptr) << c.shows << ": a mapped own attribute stays";
  }
}

// What a store may answer about its name maps, and what the load makes of it.
TEST_F(LoadModelTest, MisbehavingNameMapAnswers) {
  struct Case {
    const char* shows;
    // Runs after the usual maps are stored, so a script can damage one part of a working store and
    // leave the rest as it was.
    std::function<void(support::TestPluginControl&)> script;
    std::int32_t code;
    std::vector<std::string> entities;
  };
  const std::vector<std::string> mapped = {"Probe", "Sample"};
  const std::vector<std::string> unmapped = {"sensor", "reading"};
  const Case cases[] = {
      {"no name_map instances", [](support::TestPluginControl& c) { c.instances.erase("name_map"); }, 0,
       unmapped},
      {"counting fails",
       [](support::TestPluginControl& c) { c.answers["IndCountInstances"] = Answer(14); },
       14,
       {}},
      {"a negative count", [](support::TestPluginControl& c) { c.answers["IndCountInstances"].count = -3; },
       0, unmapped},
      {"a count far above what is there",
       [](support::TestPluginControl& c) { c.answers["IndCountInstances"].count = 10000000; }, 0, mapped},
      {"listing fails",
       [](support::TestPluginControl& c) { c.answers["IndGetInstance"] = Answer(65); },
       65,
       {}},
      {"nothing listed", [](support::TestPluginControl& c) { c.instancesReturned = 0; }, 0, unmapped},
      {"more listed than asked, a null record",
       [](support::TestPluginControl& c) {
         // The store holds two name maps, and 40 is more than the load asks for. The record at
         // index 0 is null, and it is the one for sensor: that entity keeps its stored name, while
         // the second record still turns reading into Sample.
         c.instancesReturned = 40;
         c.nullInstances = {0};
       },
       0,
       {"sensor", "Sample"}},
      {"a name map whose read fails is skipped",
       [](support::TestPluginControl& c) {
         // 35 is the code of this one read, not of the load, which still answers 0 but has no
         // alias for sensor.
         c.values[support::TestPluginControl::ValueKey("name_map", 1, "alias_names")].code = 35;
       },
       0,
       {"sensor", "Sample"}},
      {"an alias that is no text",
       [](support::TestPluginControl& c) {
         auto& alias = c.values[support::TestPluginControl::ValueKey("name_map", 1, "alias_names")];
         alias.type = 6;
         alias.numbers = {1.0};
       },
       0,
       {"sensor", "Sample"}},
  };
  for (const Case& c : cases) {
    Delete(driver_);
    driver_ = BoundDriver();
    // The scripts change values, instances, answers, instancesReturned and nullInstances, so each
    // of these goes back to its start before the next row.
    control_->values.clear();
    control_->instances.clear();
    control_->answers.clear();
    control_->instancesReturned.reset();
    control_->nullInstances.clear();
    StoreUsualNameMaps();
    c.script(*control_);
    // Comes after answers.clear(), which would remove the model text.
    ModelText(BaseModelText());
    HostModel host(WideString(Corvane::kBaseModelUri.CStr()));
    EXPECT_EQ(Load(&host), c.code) << c.shows;
    EXPECT_EQ(ApplicationEntities(host), c.entities) << c.shows;
  }
}

// Without the base model there is no "name_map" entity: the records the plug-in
// listed are freed all the same (the sanitizer leg sees a leak), and the copy
// then finds no "aoany".
TEST_F(LoadModelTest, RecordsAreFreedWhenTheModelHasNoMappingEntities) {
  StoreUsualNameMaps();
  ModelText("<modelfile>" + schemaPath_ + "</modelfile>");
  HostModel host(WideString(Corvane::kBaseModelUri.CStr()));
  EXPECT_EQ(Load(&host), 31);
  // The records were listed once, so there was something to free. No values were asked for, since
  // the model has no entity to hold a name map.
  EXPECT_EQ(control_->CallsOf("IndGetInstance").size(), 1u);
  EXPECT_TRUE(control_->CallsOf("IndGetValues").empty());
}

}  // namespace
}  // namespace drivertest
