// The model's file front-ends: reading and writing through the sources library, the STEP header
// probe, and the linking of the test hierarchy.
#include <cstring>
#include <exception>
#include <vector>

#include "platform/FileServices.h"
#include "store/ModelSources.h"
#include "store/ToAttributeCv.h"
#include "store/ToChaHolderCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

// The template argument counts the characters plus the terminating zero: four characters and one
// make 5.
constexpr Corvane::AsciiWide<5> kExpressSuffix(".exp");
constexpr Corvane::AsciiWide<5> kStepSuffix(".stp");
constexpr Corvane::AsciiWide<7> kTestEntity("AoTest");
constexpr Corvane::AsciiWide<9> kChildren("children");
constexpr Corvane::AsciiWide<12> kParentTest("parent_test");
constexpr Corvane::AsciiWide<5> kTest("test");
constexpr Corvane::AsciiWide<14> kMeasurement("AoMeasurement");
constexpr Corvane::AsciiWide<5> kName("name");
// The mode strings are arrays of 16-bit units because OpenFileW takes its mode in the same wide
// form as the path.
const unsigned short kRead[] = {'r', 0};
const unsigned short kAppend[] = {'a', 0};

// The hierarchy is followed this many levels below its first one at most.
constexpr int kTestLevels = 19;

// The table of file routines may be absent, and single entries may be unset, so callers test both
// before a call and answer cErrNotImplemented.
const Corvane::ToModelSourcesCv* Sources() { return Corvane::GetModelSources(); }

}  // namespace

// The log name is stored as an option before reading starts, and only if logging is asked for and
// a name is given; otherwise the log file set earlier stays in force.
std::int32_t ToStructureCv::ReadFile(const WideString& path, std::int32_t logFlag, const WideString& logName) {
  if (logFlag != 0 && !logName.IsEmpty()) SetOption(kOptionLogFile, 0, 0.0, logName);
  return ReadFileWithLog(path, logFlag);
}

std::int32_t ToStructureCv::ReadFileWithLog(const WideString& path, std::int32_t logFlag) {
  const Corvane::ToModelSourcesCv* sources = Sources();
  if (sources == nullptr || sources->readFile == nullptr) return cErrNotImplemented;
  return sources->readFile(*this, path, logFlag);
}

// Works on a stream that the caller has already opened; it is not closed here.
std::int32_t ToStructureCv::ReadOpenStream(std::FILE* stream, std::int32_t logFlag, const WideString& logName) {
  if (logFlag != 0 && !logName.IsEmpty()) SetOption(kOptionLogFile, 0, 0.0, logName);
  const Corvane::ToModelSourcesCv* sources = Sources();
  if (sources == nullptr || sources->readSection == nullptr) return cErrNotImplemented;
  return sources->readSection(*this, stream, logFlag);
}

// Reads the schema from basePath plus .exp first and the data from basePath plus .stp second, and
// stops if the first fails. For the base path "x" these are "x.exp" and "x.stp".
std::int32_t ToStructureCv::LoadByBasePath(const WideString& basePath, std::int32_t logFlag,
                                           const WideString& logName) {
  if (logFlag != 0 && !logName.IsEmpty()) SetOption(kOptionLogFile, 0, 0.0, logName);
  // The log name is passed empty because the option was already set above; ReadFile then leaves it
  // alone.
  const std::int32_t result = ReadFile(basePath + kExpressSuffix.CStr(), logFlag, WideString());
  if (result != cErrOk) return result;
  return ReadFile(basePath + kStepSuffix.CStr(), logFlag, WideString());
}

// Writes in the same order as LoadByBasePath reads, and the STEP file is attempted only after the
// schema was written successfully.
std::int32_t ToStructureCv::SaveByBasePath(const WideString& basePath, std::int32_t flag) {
  const Corvane::ToModelSourcesCv* sources = Sources();
  // The writers fill their entries of the table.
  if (sources == nullptr || sources->writeExpress == nullptr) return cErrNotImplemented;
  const std::int32_t result = sources->writeExpress(*this, basePath + kExpressSuffix.CStr(), flag);
  if (result != cErrOk) return result;
  if (sources->writeStep == nullptr) return cErrNotImplemented;
  return sources->writeStep(*this, basePath + kStepSuffix.CStr(), flag, WideString());
}

// Runs through the text with a small state machine: 1 awaits the opening ISO-10303-21, 2 the
// schema name, 3 the end mark, and 4 is done. A line advances the state by one step at most, so
// the three marks are looked for on successive lines. A file that cannot be opened returns the
// probe as constructed.
StepFileProbeCv ToStructureCv::ProbeStepFile(const WideString& path) {
  StepFileProbeCv probe;
  platform::UniqueFile file(platform::OpenFileW(path.CStr(), kRead));
  if (file == nullptr) return probe;
  char line[1024];
  int state = 1;
  while (state < 4 && std::fgets(line, sizeof line, file.get()) != nullptr) {
    if (state == 1) {
      if (std::strstr(line, "ISO-10303-21") != nullptr) state = 2;
    } else if (state == 2) {
      const char* record = std::strstr(line, "FILE_SCHEMA");
      // Skips the 11 characters of FILE_SCHEMA, then takes the text between the next two quotes.
      // FILE_SCHEMA(('ABC')); gives open at the first quote, close at the second and a length of
      // close - open - 1 = 3.
      const char* open = record != nullptr ? std::strchr(record + 11, '\'') : nullptr;
      const char* close = open != nullptr ? std::strchr(open + 1, '\'') : nullptr;
      // Without both quotes on this line the state stays 2, and a later line may still supply the
      // name.
      if (close == nullptr) continue;
      try {
        probe.schemaName = WideString(open + 1, static_cast<std::uint32_t>(close - open - 1));
      } catch (const std::bad_alloc&) {
        // Passed on separately, because bad_alloc is also a std::exception and would otherwise
        // count as an unusable name below.
        throw;
      } catch (const std::exception&) {
        // A name that the system code page cannot carry is no schema name.
        continue;
      }
      state = 3;
    } else if (std::strstr(line, "END-ISO-10303-21") != nullptr) {
      state = 4;
    }
  }
  // The schema name may be filled while this is false, namely when the end mark was not found.
  probe.complete = state == 4;
  return probe;
}

// An incomplete file gives cErrNoStream and leaves the caller's schemaName untouched.
std::int32_t ToStructureCv::GetStepFileSchema(const WideString& path, WideString& schemaName) {
  StepFileProbeCv probe = ProbeStepFile(path);
  if (!probe.complete) return cErrNoStream;
  schemaName = probe.schemaName;
  return cErrOk;
}

// Works in two passes: the first follows the children references down from the first sub-entity of
// AoTest and records the levels, the second names the inverse attribute at every level below the
// first. A model without AoTest or without a sub-entity has nothing to link and still returns
// cErrOk.
std::int32_t ToStructureCv::LinkTestHierarchy() {
  ToEntityCv* test = FindEntityByStoredName(kTestEntity.CStr());
  if (test == nullptr) return cErrOk;
  // Has room for the first level and kTestLevels below it, 20 in all, matching the largest index
  // that the loop can reach.
  ToEntityCv* levels[kTestLevels + 1] = {test->SubEntityAt(1)};
  if (levels[0] == nullptr) return cErrOk;
  int deepest = 0;
  // The bound also ends the walk when the children references lead back to an earlier level.
  while (deepest < kTestLevels) {
    ToEntityCv* level = levels[deepest];
    const std::int32_t children = level->FindAttributeIndex(kChildren.CStr());
    if (children == 0) break;
    ToEntityCv* next = level->GetAttributeTarget(children, 1);
    // A target without a super-entity ends the chain, so it is neither recorded nor linked.
    if (next == nullptr || next->GetSuperEntityCount() == 0) break;
    levels[++deepest] = next;
  }
  for (int k = 1; k <= deepest; ++k) {
    ToEntityCv* parent = levels[k]->LastSuperEntity();
    const bool underMeasurement = parent != nullptr && parent->GetName().CompareNoCase(kMeasurement.CStr()) == 0;
    // The inverse of children is test when the level's last super-entity is AoMeasurement,
    // compared without regard to case, and parent_test otherwise.
    levels[k]->SetInverseAttribute(underMeasurement ? kTest.CStr() : kParentTest.CStr(), kChildren.CStr());
  }
  return cErrOk;
}

// Adds a line such as "1. meas, Inst[3], 'abc'" for each instance whose state is not 0. The first
// number runs on across all entities, while the one in brackets is the position within its entity.
// If the file cannot be opened, nothing is written and nothing is reported.
void ToStructureCv::DumpModifiedInstances(const WideString& path) {
  platform::UniqueFile file(platform::OpenFileW(path.CStr(), kAppend));
  if (file == nullptr) return;
  const WideString nameAttribute(kName.CStr());
  long running = 0;
  for (std::int32_t p = 0; p < entityCount_; ++p) {
    ToEntityCv* entity = entities_[p];
    const LocalString entityName(entity->StoredName());
    const std::int32_t count = entity->GetInstanceCount();
    for (std::int32_t k = 1; k <= count; ++k) {
      ToInstCv* instance = entity->GetInstance(k);
      if (instance->GetState() == 0) continue;
      WideString name;
      // The text is used only if the value is valid and reading it succeeds; otherwise the line
      // shows "--".
      const bool named = instance->IsValidByName(nameAttribute, 1) != 0 &&
                         instance->GetTextValuesByName(nameAttribute, &name, 1, 1) == cErrOk;
      const LocalString text(named ? name : WideString("--"));
      std::fprintf(file.get(), "%ld. %s, Inst[%ld], '%s'\n", ++running, entityName.CStr(), static_cast<long>(k),
                   text.CStr());
    }
  }
}

// Closes the gaps in the reference channels: the non-null references move to the front in their
// old order and the length shrinks to match. For A, null, B the length is 3, kept holds A and B,
// positions 1 and 2 are rewritten and the count becomes 2.
std::int32_t ToStructureCv::CompactReferences() {
  if (entityCount_ == 0) return cErrEntityNotFound;
  std::int32_t status = cErrOk;
  // Declared outside the loops so that its storage is reused from one instance to the next.
  std::vector<ToInstCv*> kept;
  for (std::int32_t p = 0; p < entityCount_; ++p) {
    ToEntityCv* entity = entities_[p];
    for (std::int32_t a = 1; a <= entity->CountAttributes(); ++a) {
      if (entity->AttributeAt(a)->DataType() != dtReference) continue;
      const std::int32_t count = entity->GetInstanceCount();
      for (std::int32_t k = 1; k <= count; ++k) {
        ToInstCv* instance = entity->GetInstance(k);
        ToChaHolderCv* holder = instance->GetChannel(a);
        ToChaAbsCv<ToInstCv*>* channel = holder != nullptr ? holder->GetTypedChannel<ToInstCv*>() : nullptr;
        if (channel == nullptr) continue;
        const std::int32_t length = channel->GetLength();
        kept.clear();
        for (std::int32_t position = 1; position <= length; ++position) {
          ToInstCv* target = nullptr;
          if (channel->GetValue(position, target) == cErrOk && target != nullptr) kept.push_back(target);
        }
        const std::int32_t remaining = static_cast<std::int32_t>(kept.size());
        // Nothing was dropped, so the channel is not written at all.
        if (remaining == length) continue;
        // Through the value store, so that the model's reverse index follows the moves.
        if (remaining > 0) status = instance->SetValues(a, 1, remaining, kept.data(), dtReference);
        status = instance->SetValueCount(a, remaining, 0);
      }
    }
  }
  return status;
}
