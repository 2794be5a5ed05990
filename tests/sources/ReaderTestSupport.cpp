/*
 * Shared helpers for the reader and writer tests: they write input files, run reads, print a model
 * as text and compare text with golden files. A test usually passes its text to ReadText, which
 * stores it with WriteTempFile and hands the path to ReadPath; the code is returned and the echoed
 * text stays in output_. PrintModel gives the model a fixed text form that is compared as a whole,
 * so a change to its layout also changes what golden files and text searches must match.
 */
#include "sources/ReaderTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "sources/ModelSourcesInstall.h"
#include "sources/ReaderEntry.h"
#include "store/IEnumCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"

namespace reader_test {

using model_test::Ascii;

namespace {

// PrintModel uses the property number as the index, so the order has to follow the numbers in
// ToAttributeCv. If kPropertyCount grows without a new name here, the last entry is a null
// pointer, which must not be printed.
const char* const kPropertyNames[ToAttributeCv::kPropertyCount] = {
    "INHERITED", "INVERSE", "TYPE", "TYPEWORD", "LOGICAL", "AGGRTYPE", "DEFTYPE", "OPTIONAL", "REMOVED", "REFTYPE"};

std::string Names(ToEntityCv* const* list, std::int32_t count) {
  std::string out;
  for (std::int32_t i = 0; i < count; ++i) out += (i ? ", " : "") + Ascii(list[i]->StoredName());
  return out;
}

}  // namespace

// The file need not exist: tests also use this to get a path that cannot be opened.
std::string FixturePath(const std::string& name) { return std::string(OSTREVO_SOURCES_TEST_DIR) + "/fixtures/" + name; }

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps CR LF as stored. A file that cannot be opened gives an empty string and no
  // failure of its own.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReadTextFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Drops a CR only when an LF follows, so "a\r\nb" becomes "a\nb" and a lone CR stays. The
    // length check comes first to keep the look-ahead inside the string.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

std::string WriteTempFile(const std::string& name, const std::string& text) {
  // Must be called while a test runs, since GoogleTest gives null here otherwise. Suite and test
  // name keep the files of different tests apart, as in
  // ostrevo_ExpressWriterTest_RulesOfTheText_out.exp; the same name used twice in one test
  // overwrites the file.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string file = std::string("ostrevo_") + test->test_suite_name() + "_" + test->name() + "_" + name;
  // Names of parameterised tests contain slashes, which the path would take for folders.
  for (char& c : file) {
    if (c == '/') c = '_';
  }
  const std::string path = ::testing::TempDir() + file;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return path;
}

std::string PrintModel(ToStructureCv& model) {
  std::ostringstream out;
  out << "schema " << Ascii(model.GetSchemaName()) << "\n";
  for (std::int32_t p = 1; p <= model.CountEntities(); ++p) {
    ToEntityCv* entity = model.EntityAt(p);
    out << "entity " << Ascii(entity->StoredName()) << " id=" << entity->GetEntityId();
    if (entity->IsAbstract()) out << " abstract";
    if (entity->GetSupertypeConstraint()) out << " constraint=" << entity->GetSupertypeConstraint();
    out << "\n";
    std::vector<ToEntityCv*> supers;
    for (std::int32_t k = 1; k <= entity->GetSuperEntityCount(); ++k) supers.push_back(entity->GetSuperEntity(k));
    std::vector<ToEntityCv*> subs;
    for (std::int32_t k = 1; k <= entity->CountSubEntities(); ++k) subs.push_back(entity->SubEntityAt(k));
    if (!supers.empty()) out << "  super " << Names(supers.data(), static_cast<std::int32_t>(supers.size())) << "\n";
    if (!subs.empty()) out << "  sub " << Names(subs.data(), static_cast<std::int32_t>(subs.size())) << "\n";
    for (std::int32_t a = 1; a <= entity->CountAttributes(); ++a) {
      ToAttributeCv* attribute = entity->AttributeAt(a);
      std::int32_t minimum = 0;
      std::int32_t maximum = 0;
      attribute->GetBounds(minimum, maximum);
      out << "  " << Ascii(attribute->StoredName()) << " : type " << attribute->DataType() << " seq "
          << attribute->SequenceFlag() << " [" << minimum << ":" << maximum << "]";
      for (std::int32_t k = 0; k < ToAttributeCv::kPropertyCount; ++k) {
        // Zero is left out, so a property name missing from the printed line means the value 0.
        if (attribute->GetPropertyWord(k) != 0) out << " " << kPropertyNames[k] << "=" << attribute->GetPropertyWord(k);
      }
      if (attribute->CountTargets() > 0) {
        std::vector<ToEntityCv*> targets;
        for (std::int32_t k = 1; k <= attribute->CountTargets(); ++k) targets.push_back(attribute->TargetAt(k));
        out << " -> " << Names(targets.data(), static_cast<std::int32_t>(targets.size()));
      }
      if (attribute->GetEnum() != nullptr) out << " enum " << Ascii(attribute->GetEnum()->GetName());
      const std::int32_t inverse = attribute->GetPropertyWord(ToAttributeCv::kInverse);
      if (inverse == 1 || inverse == 3) out << " partner " << Ascii(attribute->GetInverseName());
      out << "\n";
    }
  }
  // Enumerations and their items count from 0, unlike entities, attributes, targets and types,
  // which count from 1 up to and including their count.
  for (std::int32_t i = 0; i < model.GetEnumCount(); ++i) {
    Corvane::IEnumCv* enumeration = model.GetEnum(i);
    out << "enum " << Ascii(enumeration->GetName()) << ":";
    for (std::int32_t k = 0; k < enumeration->GetItemCount(); ++k) {
      out << " " << Ascii(enumeration->GetItemNameAt(k)) << "=" << enumeration->GetItemValueAt(k);
    }
    out << "\n";
  }
  // The type table has to stay last: the round-trip test of the writer cuts the text at the first
  // line that starts with "type ".
  for (std::int32_t t = 1; t <= model.TypeCount(); ++t) {
    std::int32_t words = 0;
    model.GetTypeWordCount(t, words);
    out << "type " << t << " value " << model.GetTypeValue(t) << ":";
    for (std::int32_t k = 1; k <= words; ++k) out << " " << Ascii(model.GetTypeWord(t, k));
    out << "\n";
  }
  return out.str();
}

void ExpectGolden(const std::string& printed, const std::string& name) {
  const std::string path = std::string(OSTREVO_SOURCES_TEST_DIR) + "/golden/" + name + ".txt";
  // With the variable set to any value, the golden file is rewritten and nothing is compared, so
  // such a run passes whatever was printed.
  if (std::getenv("OSTREVO_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << printed;
    return;
  }
  // Compared byte for byte, without the line end change of ReadTextFile, so golden files have to
  // be stored with LF alone.
  EXPECT_EQ(printed, ReadWholeFile(path)) << "golden text " << path;
}

void ReaderFixture::SetUp() { Corvane::InstallModelSources(); }

std::int32_t ReaderFixture::ReadText(const std::string& text, std::int32_t logFlag, ToStructureCv* model) {
  // The name is fixed, so a second call in the same test overwrites the text of the first.
  return ReadPath(WriteTempFile("input.exp", text), logFlag, model);
}

std::int32_t ReaderFixture::ReadPath(const std::string& path, std::int32_t logFlag, ToStructureCv* model) {
  const WideString widePath = Path(path);
  ::testing::internal::CaptureStdout();
  // Without a model argument the read goes into model_ and adds to what that already holds.
  const std::int32_t result = ReadStepOrExpressFile(model != nullptr ? *model : *model_, widePath, logFlag);
  // Replaced by each read, including a failed one, so a test has to look at it before the next
  // read.
  output_ = ::testing::internal::GetCapturedStdout();
  return result;
}

}  // namespace reader_test
