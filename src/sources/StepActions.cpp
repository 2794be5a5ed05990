#include "sources/StepActions.h"

#include <cstdint>
#include <limits>
#include <new>

#include "sources/AsciiText.h"
#include "sources/ExchangeScanner.h"
#include "sources/StepHeaderTable.h"
#include "sources/StepParameters.h"
#include "sources/StepReaderState.h"
#include "store/ToAttributeCv.h"
#include "store/ToChaHolderCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

namespace {

constexpr Corvane::AsciiWide<10> kCacheName("StepCache");
constexpr std::int32_t kCacheId = -1;
constexpr std::int32_t kHeaderId = -1;
// Attributes without a parameter skipped in one go at the most.
constexpr int kMaxSkips = 100;
// The longest time text a time attribute takes.
constexpr std::uint32_t kMaxTimeText = 39;

struct CacheColumnRow {
  const char* name;
  std::int32_t dataType;
  std::int32_t maximum;
};
// In the order of their attribute numbers (StepCacheRows relies on it).
constexpr CacheColumnRow kCacheColumns[] = {
    {"StepId", dtI32, StepCacheRows::kIdentityCapacity},
    {"StepIns", dtReference, StepCacheRows::kIdentityCapacity},
    {"Inst", dtReference, StepCacheRows::kReferenceCapacity},
    {"Attr", dtI32, StepCacheRows::kReferenceCapacity},
    {"Pos", dtI32, StepCacheRows::kReferenceCapacity},
    {"StepNr", dtI32, StepCacheRows::kReferenceCapacity},
};

StepReadState& Step() { return ReaderState().step; }
ToStructureCv& Model() { return *ReaderState().model; }

void Log(const char* text) { TraceScannerToken(text, static_cast<std::int32_t>(std::char_traits<char>::length(text)), ""); }

// A store answer of 81 ends the read as out of memory; the reader does not act on other answers.
void Check(std::int32_t status) {
  if (status == cErrOutOfMemory) throw std::bad_alloc();
}

// Restores the model's schema name however the block ends.
class SchemaNameGuard {
 public:
  SchemaNameGuard(ToStructureCv& model, const WideString& name) : model_(model), saved_(model.GetSchemaName()) {
    model_.SetSchemaName(name);
  }
  ~SchemaNameGuard() { model_.SetSchemaName(std::move(saved_)); }
  SchemaNameGuard(const SchemaNameGuard&) = delete;
  SchemaNameGuard& operator=(const SchemaNameGuard&) = delete;

 private:
  ToStructureCv& model_;
  WideString saved_;
};

ToEntityCv* MakeHeaderEntity(const WideString& recordName) {
  ToStructureCv& model = Model();
  ToEntityCv* entity = nullptr;
  {
    SchemaNameGuard schema(model, WidenAscii(kHeaderSchemaName));
    entity = model.CreateEntity(recordName, kHeaderId);
  }
  // The name is neither empty nor taken, so only memory can be missing.
  if (entity == nullptr) throw std::bad_alloc();
  const WideString lower = ToStructureCv::ToLowerAscii(recordName);
  for (const StepHeaderAttributeRow& row : kStepHeaderAttributes) {
    if (!EqualsAscii(lower, row.record)) continue;
    Check(entity->AddTypedAttribute(WidenAscii(row.attribute), dtText, row.readerSequenceFlag, row.minimum, row.maximum));
  }
  return entity;
}

// A new instance of an entity that is not abstract: only memory can be missing for it.
ToInstCv* NewInstance(ToEntityCv& entity) {
  std::int32_t status = cErrOk;
  ToInstCv* instance = entity.CreateInstance(status);
  if (instance == nullptr) throw std::bad_alloc();
  return instance;
}

// The current attribute's holder, length and data type; value position 1.
void TakeAttribute() {
  StepReadState& s = Step();
  s.holder = s.instance != nullptr ? s.instance->GetChannel(s.attribute) : nullptr;
  s.length = s.holder != nullptr ? s.holder->GetChannelLength() : 0;
  s.dataType = s.holder != nullptr ? s.holder->GetDataType() : dtNone;
  s.position = 1;
}

// The attributes without a parameter are passed over.
void SkipAttributesWithoutParameter() {
  StepReadState& s = Step();
  if (s.instance == nullptr) return;
  ToEntityCv* entity = s.instance->GetEntity();
  for (int k = 0; k < kMaxSkips; ++k) {
    ToAttributeCv* attribute = entity->AttributeAt(s.attribute);
    if (attribute == nullptr || HasStepParameter(*attribute)) return;
    ++s.attribute;
  }
}

void BeginRecord(ToInstCv* instance) {
  StepReadState& s = Step();
  s.instance = instance;
  s.attributeCount = instance != nullptr ? instance->CountAttributes() : 0;
  s.listLevel = 0;
  s.attribute = 1;
  s.pendingCount = 0;
  s.saved = 0;
  SkipAttributesWithoutParameter();
  TakeAttribute();
}

// Whether a parameter of the record's own list has an attribute to go to. Inside a list the values
// belong to the attribute the list stands for.
bool ParameterFits() {
  const StepReadState& s = Step();
  if (s.listLevel != 1) return true;
  if (s.attribute >= 1 && s.attribute <= s.attributeCount) return true;
  return !s.inData;
}

// The channel of the current attribute when its element type is T.
template <typename T>
ToChaAbsCv<T>* Channel() {
  ToChaHolderCv* holder = Step().holder;
  return holder != nullptr ? holder->GetTypedChannel<T>() : nullptr;
}

template <typename T>
void StoreValue(T value) {
  if (ToChaAbsCv<T>* channel = Channel<T>()) Check(channel->SetValue(Step().position, value));
}

// Into a byte, a 16-bit or a 32-bit attribute: the low bits of the value.
void StoreNarrowInteger(std::int32_t v) {
  switch (Step().dataType) {
    case dtByte:
      StoreValue<std::uint8_t>(static_cast<std::uint8_t>(v & 0xFF));
      break;
    case dtI16:
      StoreValue<std::int16_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)));
      break;
    case dtI32:
      StoreValue<std::int32_t>(v);
      break;
    default:
      break;
  }
}

std::int64_t Signed64(const ExchangeTokenValue& value) {
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!value.negative) return static_cast<std::int64_t>(value.magnitude < limit ? value.magnitude : limit);
  if (value.magnitude > limit) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(value.magnitude);
}

// A list grows ahead of its values: to 3, then 10, then doubling up to 100, then by half.
std::int32_t GrownListLength(std::int32_t length) {
  if (length > 100) return length / 2 <= std::numeric_limits<std::int32_t>::max() - length ? length + length / 2 : length;
  if (length >= 10) return 2 * length;
  if (length >= 2) return 10;
  return 3;
}

}  // namespace

bool OnHeaderRecord(const ExchangeTokenValue& name) {
  StepReadState& s = Step();
  s.inData = false;
  const WideString recordName = TokenText(name);
  ToEntityCv* entity = Model().FindEntityByStoredName(recordName);
  if (entity == nullptr) entity = MakeHeaderEntity(recordName);
  // An abstract entity of the model makes no instance; its record is dropped.
  BeginRecord(entity->IsAbstract() ? nullptr : NewInstance(*entity));
  return true;
}

bool OnEndOfHeader() {
  StepReadState& s = Step();
  ToStructureCv& model = Model();
  const WideString cacheName(kCacheName.CStr());
  // A cache that an aborted read left goes first, so that the name is free.
  if (ToEntityCv* stale = model.FindEntityByStoredName(cacheName)) {
    Check(stale->DeleteInstances(3));
    if (model.DeleteEntity(stale) != cErrOk) return false;
  }
  s.cacheEntity = model.CreateEntity(cacheName, kCacheId);
  if (s.cacheEntity == nullptr) throw std::bad_alloc();
  for (const CacheColumnRow& row : kCacheColumns) {
    const std::int32_t status = s.cacheEntity->AddTypedAttribute(WidenAscii(row.name), row.dataType, 1, 0, row.maximum);
    Check(status);
    if (status != cErrOk) return false;
  }
  s.cacheInstance = NewInstance(*s.cacheEntity);
  s.rows.Reset();
  s.pending = false;
  s.instance = nullptr;
  s.inData = true;
  return true;
}

bool OnInstanceHead(const ExchangeTokenValue& number, const ExchangeTokenValue& name) {
  StepReadState& s = Step();
  s.instanceNumber = number.integer;
  const std::string key(name.text, name.length);
  auto known = s.entities.find(key);
  ToEntityCv* entity = known != s.entities.end() ? known->second : Model().FindEntityByStoredName(TokenText(name));
  if (entity == nullptr) {
    Log("\nEntity not found:");
    TraceScannerToken(name.text, static_cast<std::int32_t>(name.length), "");
    Log("\n");
    return false;
  }
  if (known == s.entities.end()) s.entities.emplace(key, entity);
  // An abstract entity makes no instances.
  if (entity->IsAbstract()) return false;
  ToInstCv* instance = NewInstance(*entity);
  s.rows.AddIdentity(s.instanceNumber, instance);
  BeginRecord(instance);
  return true;
}

void OnListOpen() { ++Step().listLevel; }

void OnListClose() { --Step().listLevel; }

bool OnParameterSeparator() {
  StepReadState& s = Step();
  if (s.listLevel <= 0) {
    Log("\nList at Listlevel=0 (STEP).\n");
    return false;
  }
  if (s.listLevel >= 2) {
    ++s.position;
    if (s.position > s.length) {
      s.length = GrownListLength(s.length);
      if (s.holder != nullptr) Check(s.holder->SetLength(s.length, 0));
    }
    return true;
  }
  ++s.attribute;
  SkipAttributesWithoutParameter();
  if (s.pending) {
    if (s.saved != 0) {
      s.attribute = s.saved;
      s.saved = 0;
    }
    ToAttributeCv* current = s.instance != nullptr ? s.instance->GetAttribute(s.attribute) : nullptr;
    if (s.pendingCount > 0 && current != nullptr && current->GetPropertyWord(ToAttributeCv::kInherited) == 0) {
      s.saved = s.attribute;
      s.attribute = s.pendingList[0];
      for (std::int32_t k = 1; k < s.pendingCount; ++k) s.pendingList[k - 1] = s.pendingList[k];
      --s.pendingCount;
    }
  }
  TakeAttribute();
  return true;
}

bool OnIntegerParameter(const ExchangeTokenValue& value) {
  if (!ParameterFits()) return false;
  const std::int32_t v = value.integer;
  switch (Step().dataType) {
    case dtR32:
      StoreValue<float>(static_cast<float>(v));
      break;
    case dtR64:
      StoreValue<double>(static_cast<double>(v));
      break;
    // 64-bit integers take every digit the file gives.
    case dtI64:
      StoreValue<std::int64_t>(Signed64(value));
      break;
    case dtU64:
      StoreValue<std::uint64_t>(value.negative ? static_cast<std::uint64_t>(Signed64(value)) : value.magnitude);
      break;
    default:
      StoreNarrowInteger(v);
      break;
  }
  return true;
}

bool OnRealParameter(const ExchangeTokenValue& value) {
  if (!ParameterFits()) return false;
  if (Step().dataType == dtR32) StoreValue<float>(static_cast<float>(value.real));
  if (Step().dataType == dtR64) StoreValue<double>(value.real);
  return true;
}

bool OnStringParameter(const ExchangeTokenValue& value) {
  if (!ParameterFits()) return false;
  StepReadState& s = Step();
  if (s.holder == nullptr) return true;
  if (s.dataType == dtTime) {
    // The time text is bounded; a longer one is no time.
    if (value.length > kMaxTimeText) return !s.inData;
    Corvane::ToTimeCv time;
    time.ParseText(value.text);
    Check(s.holder->SetTime(s.position, time));
  } else if (s.dataType == dtText) {
    Check(s.holder->SetString(s.position, TokenText(value)));
  }
  return true;
}

bool OnEnumParameter(const ExchangeTokenValue& value) {
  if (!ParameterFits()) return false;
  StepReadState& s = Step();
  if (s.holder != nullptr && s.dataType == dtText) Check(s.holder->SetString(s.position, TokenText(value)));
  return true;
}

bool OnLogicalParameter(const ExchangeTokenValue& value) {
  if (!ParameterFits()) return false;
  StoreNarrowInteger(value.integer);
  return true;
}

bool OnReferenceParameter(const ExchangeTokenValue& value) {
  if (!ParameterFits()) return false;
  StepReadState& s = Step();
  // Only a reference attribute takes a reference; the header keeps no references.
  if (s.dataType != dtReference) return !s.inData;
  if (!s.inData) return true;
  s.rows.AddReference({s.instance, s.attribute, s.position, value.integer});
  return true;
}

bool OnEmptyParameter() { return ParameterFits(); }

bool OnStarParameter() {
  if (!ParameterFits()) return false;
  StepReadState& s = Step();
  if (s.listLevel != 1) return true;
  if (s.pendingCount == StepReadState::kMaxPending) return !s.inData;
  s.pendingList[s.pendingCount++] = s.attribute;
  s.pending = true;
  return true;
}

bool OnEndOfData(bool withInstances) {
  StepReadState& s = Step();
  if (withInstances) ResolveStepReferences(s.rows);
  s.rows.Clear();
  s.instance = nullptr;
  s.holder = nullptr;
  ToEntityCv* cache = s.cacheEntity;
  ToInstCv* cacheInstance = s.cacheInstance;
  s.cacheEntity = nullptr;
  s.cacheInstance = nullptr;
  if (cache != nullptr) {
    if (cacheInstance != nullptr) Check(cache->DeleteInstance(cacheInstance));
    Check(Model().DeleteEntity(cache));
  }
  return true;
}

void OnEndOfStepFile() {
  Log("\nSTEP-File read successfully.\n");
  Step().dataType = dtText;
}

void EndStepRead() {
  StepReadState& s = Step();
  if (s.cacheInstance == nullptr) return;
  try {
    s.rows.WriteInto(*s.cacheInstance);
  } catch (...) {
    // What does not fit stays out of the cache; the read has failed already.
  }
  s.rows.Clear();
}
