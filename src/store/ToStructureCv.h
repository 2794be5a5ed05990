// The in-memory data model of one store.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "kx/pvl/Strings.h"
#include "platform/WinTypes.h"
#include "store/ModelOptions.h"
#include "store/ToIModelImpCv.h"
#include "store/ToReferenceIndexCv.h"
#include "store/ToValueConverterCv.h"

class ToEntityCv;
class ToEntityNameIndexCv;
class ToInstCv;
class ToNameMapManager;
class ToNamedValueCv;

// Called when an instance leaves an entity's lists: event 1 restored, 2 purged, 3 deleted.
typedef void(CV_STDCALL* ToInstanceCallbackCv)(ToInstCv* instance, std::int32_t event, void* context);

// What a STEP physical file's header tells: whether the file runs from its first to its last
// keyword, and the name of the FILE_SCHEMA record.
struct StepFileProbeCv {
  bool complete = false;
  WideString schemaName;
};

// Owns its entities (1-based), the entity-name index, the type table and the option table. Positions are
// 1-based and names stored names; lookups follow the case flag (0: ignore case).
class ToStructureCv final : public Corvane::ToIModelImpCv {
 public:
  // Indexes of the option table that the system reads back.
  enum Option : std::int32_t {
    kOptionVersion = 1,
    kOptionEntityGrowth = 3,
    kOptionAttributeGrowth = 4,
    kOptionInstanceGrowth = 5,
    kOptionLogFile = 10,
  };

  // Null when an allocation fails.
  static ToStructureCv* Create();
  // Deletes a model through its deleting destructor; null does nothing.
  static void Destroy(ToStructureCv* model);
  // Set while a model destroys its entities; they then skip their own instance-by-instance deletion.
  static bool IsTearingDown();

  using Corvane::ToIModelImpCv::CreateEntity;
  using Corvane::ToIModelImpCv::DeleteEntity;

  // Slots 26 to 34 of Corvane::IModelCv.
  void DeletingDestructor(unsigned int flags) override;
  std::int32_t CountEntities() override;
  ToEntityCv* EntityAt(std::int32_t position) override;
  ToEntityCv* FindEntityByStoredName(const WideString& storedName) override;
  // CreateSubEntity, then the parent's attributes are inherited.
  ToEntityCv* CreateDerivedEntity(const WideString& name, ToEntityCv* parent, std::int32_t id) override;
  // CreateEntity, linked under the parent both ways, taking over the parent's base kind.
  ToEntityCv* CreateSubEntity(const WideString& name, ToEntityCv* parent, std::int32_t id) override;
  ToStructureCv* AsStructure() override;
  ToNameMapManager* GetNameMapManager() override;
  std::int32_t DeleteEntityByName(const WideString& storedName) override;

  // Entities.
  bool HasEntity(const WideString& name) const;
  std::int32_t IndexOfEntity(const ToEntityCv* entity) const;
  // Position p at index p - 1.
  ToEntityCv** GetEntityArray() const { return entities_; }
  ToEntityCv* FindEntityById(std::int32_t id) const;
  // Null for an empty name, a name already present, or a failed allocation.
  ToEntityCv* CreateEntity(const WideString& name, std::int32_t id);
  // 0, 31 (no entities, or not this model's), 40 (it still has instances). Every other entity forgets
  // it as super- and sub-entity and as a target of its reference attributes, and the name maps, which
  // may know it, are reset.
  std::int32_t DeleteEntity(ToEntityCv* entity);
  // Whether DeleteEntity would delete this model's entity: false while it has instances.
  bool IsDeletable(ToEntityCv* entity);
  // DeleteEntity for each listed entity, in one pass over the model; entities that DeleteEntity
  // would keep stay. Answers how many went.
  std::int32_t DeleteEntities(ToEntityCv* const* entities, std::int32_t count);
  ToNameMapManager* GetNameMaps() const;
  // Mode 0 by stored name, 1 by id, in the order of a selection sort that swaps the first smallest
  // entity into each place in turn (so equal entities may change places), found in n log n steps;
  // other modes change nothing. Answers 0.
  std::int32_t SortEntities(std::int32_t mode);
  // 0, 31 (an inverse attribute without target), 35 (the partner attribute missing).
  std::int32_t LinkInverseAttributes();
  // Re-registers an entity whose stored name changed.
  void ReindexEntity(ToEntityCv* entity);

  // Instance state over every entity, in entity order. CollectModifiedInstances appends every modified
  // instance and answers 31 for a model without entities (81 when the list cannot grow);
  // DeleteAllInstances deletes every entity's instances and answers the first failure.
  std::int32_t IsModified() const;
  void ClearModified();
  void SetModified();
  std::int32_t CollectModifiedInstances(std::vector<ToInstCv*>& list) const;
  std::int32_t DeleteAllInstances();
  // Which instances refer to the instances of this model.
  ToReferenceIndexCv& GetReferenceIndex() { return referenceIndex_; }

  // Schema name, version and switches.
  WideString GetSchemaName() const { return schemaName_; }
  const WideString& SchemaNameRef() const { return schemaName_; }
  void SetSchemaName(const WideString& name) { schemaName_ = name; }
  // Takes the text over without allocating.
  void SetSchemaName(WideString&& name) noexcept { schemaName_ = std::move(name); }
  WideString GetVersion() const { return version_; }
  std::int32_t GetCaseFlag() const { return caseFlag_; }
  void SetCaseFlag(std::int32_t value) { caseFlag_ = value; }
  std::int32_t GetFilterSwitch() const { return filterSwitch_; }
  void SetFilterSwitch(std::int32_t value) { filterSwitch_ = value; }
  // Exact with the case flag set, else ignoring case.
  bool NamesEqual(const WideString& a, const WideString& b) const;

  // The flag word; flag k is bit k - 1 (k of 1 or less addresses bit 0, k beyond 16 no bit at all).
  std::uint16_t GetFlagWord() const { return flagWord_; }
  void SetFlagWord(std::uint16_t value) { flagWord_ = value; }
  void SetFlagBit(std::int32_t k);
  void ClearFlagBit(std::int32_t k);
  std::int32_t TestFlagBit(std::int32_t k) const;
  // Sums 2^(k-1) over the numbers up to the first 0 that lie in 1 to 16.
  static std::int32_t MakeFlagMask(std::int32_t k1, std::int32_t k2 = 0, std::int32_t k3 = 0,
                                   std::int32_t k4 = 0, std::int32_t k5 = 0, std::int32_t k6 = 0,
                                   std::int32_t k7 = 0, std::int32_t k8 = 0, std::int32_t k9 = 0,
                                   std::int32_t k10 = 0);

  // Options. Index 0 sets the defaults (not options 33 to 37); each index takes the integer, the real or
  // the text value as its row of the table needs.
  void SetOption(std::int32_t index, std::int32_t integer, double real, const WideString& text);
  // The integer options 2 to 8, 31, 33 to 35, 37 and 39; 0 for any other index.
  std::int64_t GetOptionValue(std::int32_t index) const;
  // The text options 1, 10 and 36; "" for any other index.
  WideString GetOptionText(std::int32_t index) const;
  std::int32_t EntityGrowthStep() const { return static_cast<std::int32_t>(GetOptionValue(kOptionEntityGrowth)); }
  std::int32_t AttributeGrowthStep() const {
    return static_cast<std::int32_t>(GetOptionValue(kOptionAttributeGrowth));
  }
  std::int32_t InstanceGrowthStep() const {
    return static_cast<std::int32_t>(GetOptionValue(kOptionInstanceGrowth));
  }
  void CopyOptions(const ToStructureCv& other);
  void SetInstanceCallback(ToInstanceCallbackCv callback, void* context);
  ToInstanceCallbackCv GetInstanceCallback() const { return instanceCallback_; }
  void* GetInstanceCallbackContext() const { return instanceContext_; }
  // Bytes of one element as the model stores it (the data-type table's size, 12 for a text and 4 for a
  // reference in the 32-bit module); 0 for types without a stored size.
  static std::int32_t ElementSize(std::int32_t type);

  // The capacity of a full array after one growth by a model growth step: a step below 1 counts as 1,
  // and the sum stops at INT32_MAX (then it equals the old capacity: nothing more fits).
  static std::int32_t GrownCapacity(std::int32_t capacity, std::int32_t step);

  // The value converter, its formats and the addresses of its markers.
  ToValueConverterCv* GetConverter() { return &converter_; }
  const WideString& GetFormat(std::int32_t type) const { return converter_.GetFormat(type); }
  // 20 for a type other than 1 to 9 and 11.
  std::int32_t SetFormat(std::int32_t type, const WideString& text) { return converter_.SetFormat(text, type); }
  std::uint8_t* GetByteMarker() { return &converter_.byteMarker; }
  std::int16_t* GetI16Marker() { return &converter_.i16Marker; }
  std::int32_t* GetI32Marker() { return &converter_.i32Marker; }
  std::int64_t* GetI64Marker() { return &converter_.i64Marker; }
  float* GetR32Marker() { return &converter_.r32Marker; }
  double* GetR64Marker() { return &converter_.r64Marker; }
  Corvane::ToTimeCv* GetTimeMarker() { return &converter_.timeMarker; }
  WideString* GetTextMarker() { return &converter_.textMarker; }
  ToInstCv** GetReferenceMarker() { return &converter_.referenceMarker; }
  std::uint64_t* GetU64Marker() { return &converter_.u64Marker; }
  // The first element of each named value of type 1 to 8 becomes that type's marker; a text
  // "NOVALUE" (any case) is skipped.
  void SetMarkersFromValues(const ToNamedValueCv* values, std::int32_t count);

  // Conversions through the model's converter: with an enumeration or null, without one, and with the
  // enumeration of an entity's attribute (1-based; none when either is missing).
  std::int32_t Convert(void* destination, std::int32_t destinationType, const void* source,
                       std::int32_t sourceType, std::int32_t count, Corvane::IEnumCv* enumeration) const;
  std::int32_t Convert(void* destination, std::int32_t destinationType, const void* source,
                       std::int32_t sourceType, std::int32_t count) const;
  std::int32_t Convert(void* destination, std::int32_t destinationType, const void* source,
                       std::int32_t sourceType, std::int32_t count, ToEntityCv* entity,
                       std::int32_t attribute) const;
  // Through a converter of construction settings whose format of the destination type is `format`, and
  // when the destination is text also that of the source type, whose format decides the text.
  static std::int32_t ConvertWithFormat(void* destination, std::int32_t destinationType, const void* source,
                                        std::int32_t sourceType, std::int32_t count, const WideString& format);

  // Value texts. Kind 1 checks a decimal integer, kind 2 a decimal number (commas read as points), any
  // other kind answers 0; 20 for more than 254 units or a text that is not one number as a whole.
  static std::int32_t CheckNumberText(const WideString& text, std::int32_t kind);
  // The whole text as a decimal number, each unit taken as its low byte and commas read as points.
  static double ParseDecimalText(const WideString& text);
  // A maximum length other than 0 first becomes the picture formatter's; answers the formatter's status.
  static std::int32_t FormatNumberPicture(WideString& out, double number, std::int32_t maxLength,
                                          const WideString& picture);
  // Through a checked print format: 0, or 20 with `out` unchanged.
  static std::int32_t FormatInt64Text(WideString& out, const WideString& format, std::int64_t value);
  static std::int32_t FormatInt32Text(WideString& out, const WideString& format, std::int32_t value);
  // Year, month, day, hour, minute, second, milli-, micro- and nanoseconds of a compact
  // "YYYYMMDDhhmmss" or a dotted "DD.MM.YYYY hh:mm:ss.fffffffff" text; answers how many were filled.
  // A text of 40 or more units fills none.
  static std::int32_t ParseTimeText(const WideString& text, std::uint16_t parts[9]);
  // 1 when both arrays have one type and their `count` elements are pairwise equal (texts ignoring case,
  // floats numerically, types outside 1 to 9 and 11 always), else 0.
  static std::int32_t EqualValues(const void* first, std::int32_t firstType, const void* second,
                                  std::int32_t secondType, std::int32_t count);

  // File front-ends. Reading answers the reader's result (0, 62 when the file cannot be opened, 65
  // when it does not parse) and writing the writers'; a part of the sources library that is not
  // installed answers 1. With a log flag and a log name, the log name becomes the log file name first.
  std::int32_t ReadFile(const WideString& path, std::int32_t logFlag, const WideString& logName);
  // With the current log file name.
  std::int32_t ReadFileWithLog(const WideString& path, std::int32_t logFlag);
  // One section of the stream, up to its end line, through a temporary copy.
  std::int32_t ReadOpenStream(std::FILE* stream, std::int32_t logFlag, const WideString& logName);
  // basePath + ".exp", then, when that answers 0, basePath + ".stp".
  std::int32_t LoadByBasePath(const WideString& basePath, std::int32_t logFlag, const WideString& logName);
  // The EXPRESS writer to basePath + ".exp", then, when that answers 0, the STEP writer to
  // basePath + ".stp" with an empty header text.
  std::int32_t SaveByBasePath(const WideString& basePath, std::int32_t flag);
  // Reads a STEP file's lines for its first keyword, its FILE_SCHEMA record and its last keyword;
  // not complete and "" when the file cannot be opened.
  static StepFileProbeCv ProbeStepFile(const WideString& path);
  // 0 with the schema name of a complete file; 80 otherwise.
  static std::int32_t GetStepFileSchema(const WideString& path, WideString& schemaName);
  // Marks the "parent_test" attributes of the test hierarchy below "AoTest" as inverse to
  // "children" ("test" under an "AoMeasurement"); answers 0.
  std::int32_t LinkTestHierarchy();
  // Appends a line per instance whose state word is not 0 to the file ("%ld. %s, Inst[%ld], '%s'":
  // a running number, the entity, the instance's position, its "name" or "--"); nothing when the file
  // cannot be opened.
  void DumpModifiedInstances(const WideString& path);
  // Moves the non-null references of every reference attribute of every instance to the front, in
  // their order, and shortens the channel to them when nulls went. Answers the last status, 31 for a
  // model without entities.
  std::int32_t CompactReferences();

  // The type table (entries 1-based): a blank-separated word list and a value word per entry. AddType
  // and AppendTypeWord throw std::bad_alloc and then leave the table as it was.
  std::int32_t AddType(std::uint32_t value);
  // AddType, then the name as the entry's first word, in one step.
  std::int32_t AddNamedType(std::uint32_t value, const WideString& name);
  std::int32_t TypeCount() const { return static_cast<std::int32_t>(types_.size()); }
  std::int32_t AppendTypeWord(std::int32_t entry, const WideString& word);
  std::int32_t GetTypeWordCount(std::int32_t entry, std::int32_t& wordCount) const;
  WideString GetTypeWord(std::int32_t entry, std::int32_t k) const;
  std::uint32_t GetTypeValue(std::int32_t entry) const;
  void SetTypeValue(std::int32_t entry, std::uint32_t value);
  std::int32_t RemoveTypeWord(std::int32_t entry, std::int32_t k);

  // Text routines of the reader, the filter and the converter; only the blank (32) counts as blank.
  static WideString ToLowerAscii(const WideString& text);
  static WideString ToUpperAscii(const WideString& text);
  // Mode 1 drops leading blanks, mode 2 trailing ones, any other mode gives "".
  static WideString TrimBlanks(const WideString& text, std::int32_t mode);
  static WideString RemoveBlanks(const WideString& text);
  // 0-based; -1 when absent or when either operand is empty.
  static std::int32_t FindText(const WideString& text, const WideString& pattern);
  static std::int32_t FindChar(const WideString& text, unsigned short c);
  // Removes the range in place (clipped to the text); the new length.
  static std::int32_t EraseRange(WideString& text, std::int32_t start, std::int32_t count);
  // The part after the k-th separator (k from 0) and before the next, trimmed when trim is nonzero.
  static WideString SplitField(const WideString& text, unsigned short separator, std::int32_t k,
                               std::int32_t trim);

 private:
  ToStructureCv();
  ~ToStructureCv();
  ToStructureCv(const ToStructureCv&) = delete;
  ToStructureCv& operator=(const ToStructureCv&) = delete;

  // The defaults of SetOption with index 0, or with `constructor` those that only the constructor sets.
  void SetDefaults(bool constructor);
  std::int32_t AddNamedType(std::uint32_t value, const unsigned short* name, std::uint32_t length);
  // Options 11 to 19, 21 to 28, 41 and 42, and their defaults.
  void SetConverterOption(std::int32_t index, std::int32_t integer, double real, const WideString& text);
  void SetConverterDefaults();
  void CopyConverterOptions(const ToValueConverterCv& other);
  std::uint16_t FlagBit(std::int32_t k) const;
  void ClearTypeTable();

  WideString version_;
  WideString schemaName_;
  std::int32_t entityCapacity_ = 0;
  std::int32_t entityCount_ = 0;
  ToEntityCv** entities_ = nullptr;
  // Owned so that a constructor failing after the index was made still frees it.
  std::unique_ptr<ToEntityNameIndexCv> entityIndex_;
  std::int32_t caseFlag_ = 0;
  std::int32_t filterSwitch_ = 0;
  // One row per entry, so that words and value cannot fall out of step.
  struct TypeEntry {
    WideString words;
    std::uint32_t value;
  };
  std::vector<TypeEntry> types_;
  std::uint16_t flagWord_ = 0;
  // The options of the table of store/ModelOptions.h, each kind in the order of its rows.
  std::int64_t integerOptions_[ModelOptionCountOf(ModelOptionKind::kInteger)] = {};
  WideString textOptions_[ModelOptionCountOf(ModelOptionKind::kText)];
  ToInstanceCallbackCv instanceCallback_ = nullptr;
  void* instanceContext_ = nullptr;
  // Its markers and formats are options 11 to 19, 21 to 28, 41 and 42.
  ToValueConverterCv converter_;
  // Outlives the entities, whose instances leave it as they are deleted.
  ToReferenceIndexCv referenceIndex_{*this};
};
