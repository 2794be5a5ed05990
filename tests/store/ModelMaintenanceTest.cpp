// The model's dump of instances with a state and its compaction of reference lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "store/InstanceTestSupport.h"

using instance_test::NewInstance;
using instance_test::References;
using instance_test::SetText;
using model_test::W;

namespace {

// The name of the running test is part of the path, so tests that share the temporary directory do
// not write to each other's files.
std::string TempPath(const char* name) {
  return ::testing::TempDir() + "ostrevo_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
         name;
}

// In text mode, as the dump wrote it: line feeds for line ends on every platform.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ModelMaintenanceTest : public model_test::ModelFixture {};

TEST_F(ModelMaintenanceTest, DumpModifiedInstancesAppendsTheInstancesWithAState) {
  ToEntityCv* thing = Make("thing");
  ToEntityCv* plain = Make("plain");
  ASSERT_EQ(thing->AddTypedAttribute(W("name"), dtText, 0, 0, 1), cErrOk);
  ToInstCv* quiet = NewInstance(thing);
  ToInstCv* named = NewInstance(thing);
  ToInstCv* unnamed = NewInstance(thing);
  ToInstCv* other = NewInstance(plain);
  ASSERT_EQ(SetText(quiet, "name", "one"), cErrOk);
  ASSERT_EQ(SetText(named, "name", "two"), cErrOk);
  // One positive and one negative state, with another on the second entity, while quiet has none:
  // any state that was set puts an instance in the dump, whatever its sign.
  named->SetState(5);
  unnamed->SetState(-1);
  other->SetState(1);

  const std::string path = TempPath("dump.txt");
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the dump opens it. Its line must survive, which shows that the dump appends.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "before\n";
  model_->DumpModifiedInstances(W(path.c_str()));
  // The leading number runs on across entities, while the one in brackets is the place within the
  // entity, counted from 1. The instance quiet holds place 1 of "thing", so the first line shows
  // Inst[2]. An instance without a name is shown as '--'.
  EXPECT_EQ(ReadWhole(path), "before\n1. thing, Inst[2], 'two'\n2. thing, Inst[3], '--'\n3. plain, Inst[1], '--'\n");
  // The directory does not exist, so the file cannot be opened. The call has to return without
  // throwing.
  model_->DumpModifiedInstances(W((path + ".missing/dump.txt").c_str()));
}

TEST_F(ModelMaintenanceTest, CompactReferencesDropsTheGapsOfReferenceLists) {
  EXPECT_EQ(model_->CompactReferences(), cErrEntityNotFound) << "a model without entities";
  ToEntityCv* node = Make("node");
  ASSERT_EQ(node->AddReferenceAttribute(W("links"), node, 1, 0, 0), cErrOk);
  ASSERT_EQ(node->AddReferenceAttribute(W("one"), node, 0, 0, 1), cErrOk);
  ToInstCv* a = NewInstance(node);
  ToInstCv* b = NewInstance(node);
  ToInstCv* c = NewInstance(node);
  ToInstCv* gone = NewInstance(node);
  // Gaps of several kinds: entry 4 is null from the start, entry 5 is marked invalid below, and
  // entry 2 loses its instance when gone is deleted. Of five entries, b and c remain, in their old
  // order.
  ToInstCv* links[] = {b, gone, c, nullptr, b};
  ASSERT_EQ(a->SetValues(1, 1, 5, links, dtReference), cErrOk);
  a->SetInvalid(1, 5);
  ToInstCv* full[] = {a, c};
  ASSERT_EQ(b->SetValues(1, 1, 2, full, dtReference), cErrOk);
  ASSERT_EQ(node->DeleteInstance(gone), cErrOk);

  EXPECT_EQ(model_->CompactReferences(), cErrOk);
  std::string unset;
  EXPECT_EQ(References(a, 1, &unset), (std::vector<ToInstCv*>{b, c}));
  EXPECT_EQ(unset, "11");
  EXPECT_EQ(References(b, 1), (std::vector<ToInstCv*>{a, c})) << "a list without gaps stays";
  // Compaction moved c from entry 3 to entry 2 of the list of a. Deleting c must now clear entry
  // 2, which works only if the record of who refers to c was moved along with it.
  ASSERT_EQ(node->DeleteInstance(c), cErrOk);
  EXPECT_EQ(References(a, 1, &unset), (std::vector<ToInstCv*>{b, nullptr})) << "the reverse index followed";
}

}  // namespace
