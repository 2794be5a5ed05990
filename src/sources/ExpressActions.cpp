#include "sources/ExpressActions.h"

#include <cstring>
#include <new>
#include <string>

#include "sources/AsciiText.h"
#include "sources/EntitySwitchGuard.h"
#include "sources/ExchangeParser.h"
#include "sources/ExchangeScanner.h"
#include "sources/ExpressPostProcessing.h"
#include "sources/StepReaderState.h"
#include "store/IEnumCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

constexpr Corvane::AsciiWide<10> kInherited("INHERITED");
constexpr Corvane::AsciiWide<9> kOptional("OPTIONAL");
constexpr Corvane::AsciiWide<9> kAggrType("AGGRTYPE");
constexpr Corvane::AsciiWide<8> kLogical("LOGICAL");
constexpr Corvane::AsciiWide<2> kZero("0");

// The aggregate words by their first three letters, in the order of their AGGRTYPE codes.
constexpr const char* kAggregateWords[] = {"SET", "LIS", "BAG", "ARR"};

// The words a supertype expression joins its terms with, by constraint code 1 to 3.
constexpr const char* kConstraintWords[] = {"ONEOF", "AND", "ANDOR"};

// The names an attribute declaration keeps until its attribute is made, one at a time.
void AssignTokenText(WideString& out, const ExchangeTokenValue& value) { AssignAscii(out, value.text, value.length); }

bool TextIs(const ExchangeTokenValue& value, const char* word) { return std::strcmp(value.text, word) == 0; }

ExpressReadState& Express() { return ReaderState().express; }
ToStructureCv& Model() { return *ReaderState().model; }

// The key of a name in the read's table of known entities: names are ASCII, and while the model's
// case flag is 0 they compare ignoring case.
std::string EntityKey(const WideString& name) {
  const bool fold = Model().GetCaseFlag() == 0;
  std::string key(name.Length(), '\0');
  for (std::uint32_t i = 0; i < name.Length(); ++i) {
    const unsigned short c = name[i];
    key[i] = static_cast<char>(fold && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  return key;
}

// The model's entity of that name, or one made for it with the id given. A name met for the first
// time is mostly new, so making the entity comes first and looking it up only when the name is taken.
ToEntityCv* EntityOrNew(const WideString& name, std::int32_t id) {
  ExpressReadState& x = Express();
  std::string key = EntityKey(name);
  auto known = x.known.find(key);
  if (known != x.known.end()) return known->second;
  ToStructureCv& model = Model();
  ToEntityCv* entity = model.CreateEntity(name, id);
  if (entity == nullptr) entity = model.FindEntityByStoredName(name);
  // The name is not empty, so only memory can be missing.
  if (entity == nullptr) throw std::bad_alloc();
  x.known.emplace(std::move(key), entity);
  return entity;
}

// A placeholder (id -999) stands for a name used before or without its declaration.
ToEntityCv* EntityOrPlaceholder(const WideString& name) { return EntityOrNew(name, -999); }

bool IsSeparator(unsigned short c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == ' '; }

std::int32_t ConstraintOf(const WideString& word) {
  const unsigned short* first = word.CStr();
  const unsigned short* last = word.End();
  while (first != last && IsSeparator(*first)) ++first;
  while (last != first && IsSeparator(last[-1])) --last;
  const WideString upper = ToStructureCv::ToUpperAscii(WideString(first, static_cast<std::uint32_t>(last - first)));
  for (std::int32_t code = 1; code <= 3; ++code) {
    if (EqualsAscii(upper, kConstraintWords[code - 1])) return code;
  }
  return 0;
}

}  // namespace

void OnSchemaHead(const ExchangeTokenValue& name) {
  ExpressReadState& x = Express();
  x.schemaName = TokenText(name);
  Model().SetSchemaName(x.schemaName);
}

void OnEntityHead(const ExchangeTokenValue& name) {
  ExpressReadState& x = Express();
  ++x.entityCounter;
  x.entity = EntityOrNew(TokenText(name), x.entityCounter);
  x.entity->SetEntityId(x.entityCounter);
  x.inverseSection = 0;
}

void OnSubtypeOf() {
  ExpressReadState& x = Express();
  for (const WideString& name : x.names) {
    ToEntityCv* super = EntityOrPlaceholder(name);
    super->AddSubEntity(x.entity);
    x.entity->AddSuperEntity(super);
  }
  x.names.clear();
}

void OnSupertypeOf() {
  ExpressReadState& x = Express();
  {
    // With the flag set each sub-entity goes to the front, so the list ends in the order written.
    EntitySwitchGuard supertype(x.entity, &ToEntityCv::SetSupertypeFlag);
    for (std::size_t i = x.names.size(); i-- > 0;) x.entity->AddSubEntity(EntityOrPlaceholder(x.names[i]));
  }
  x.names.clear();
  if (x.abstractFlag != 0) x.entity->SetAbstract(1);
  const std::int32_t constraint = ConstraintOf(x.supertypeWord);
  if (constraint != 0) x.entity->SetSupertypeConstraint(constraint);
}

void OnBareSupertype() {
  ExpressReadState& x = Express();
  if (x.abstractFlag != 0) x.entity->SetAbstract(1);
}

void OnSupertypeKeyword(std::int32_t abstract) { Express().abstractFlag = abstract; }

void OnSupertypeWord(const ExchangeTokenValue* word) {
  Express().supertypeWord = word != nullptr ? TokenText(*word) : WideString();
}

void OnName(const ExchangeTokenValue& name) { Express().names.push_back(TokenText(name)); }

void OnInverse() { Express().inverseSection = 1; }

void OnAttribute() {
  // The property keywords, made once rather than for every attribute.
  static const WideString inheritedWord(kInherited.CStr());
  static const WideString optionalWord(kOptional.CStr());
  static const WideString aggrTypeWord(kAggrType.CStr());
  static const WideString logicalWord(kLogical.CStr());
  ExpressReadState& x = Express();
  ToEntityCv* entity = x.entity;
  const WideString& name = x.attributeName;
  ToEntityCv* target = x.dataType == dtReference ? EntityOrPlaceholder(x.namedType) : nullptr;
  auto add = [&] {
    return target != nullptr ? entity->AddReferenceAttribute(name, target, x.aggregateFlag, x.lowerBound, x.upperBound)
                             : entity->AddTypedAttribute(name, x.dataType, x.aggregateFlag, x.lowerBound, x.upperBound);
  };
  // An attribute of a name the entity has already is added again with the redefine switch set, so
  // that it replaces the old one.
  if (add() == cErrAttributeExists) {
    EntitySwitchGuard redefine(entity, &ToEntityCv::SetRedefineAttributes);
    add();
    entity->SetAttributeFlag(name, inheritedWord, 2);
  }
  if (x.optionalFlag != 0) entity->SetAttributeFlag(name, optionalWord, 1);
  if (x.inverseSection != 0) entity->SetInverseAttribute(name, x.partnerName);
  if (x.aggregateFlag != 0) {
    for (std::int32_t code = 0; code < 4; ++code) {
      if (EqualsAscii(x.aggregateWord, kAggregateWords[code])) {
        entity->SetAttributeFlag(name, aggrTypeWord, code);
        break;
      }
    }
  }
  if (x.logicalFlag != 0) {
    entity->SetAttributeFlag(name, logicalWord, x.logicalFlag);
    x.logicalFlag = 0;
  }
}

void OnAttributeName(const ExchangeTokenValue& name) { AssignTokenText(Express().attributeName, name); }

void OnOptional(std::int32_t optional) { Express().optionalFlag = optional; }

void OnNoAggregate() {
  ExpressReadState& x = Express();
  x.aggregateFlag = 0;
  x.lowerBound = 0;
  x.upperBound = 1;
}

void OnPartner(const ExchangeTokenValue& name) { AssignTokenText(Express().partnerName, name); }

void OnNamedType(const ExchangeTokenValue& name) {
  ExpressReadState& x = Express();
  x.dataType = dtReference;
  AssignTokenText(x.namedType, name);
}

namespace {

// The BOOLEAN, LOGICAL and STRING words, which mean the same with or without a width; false for
// the others.
bool SetWidthlessType(ExpressReadState& x, const ExchangeTokenValue& word) {
  x.logicalFlag = 0;
  if (TextIs(word, "BOOLEAN") || TextIs(word, "LOGICAL")) {
    x.logicalFlag = TextIs(word, "BOOLEAN") ? 1 : 2;
    x.dataType = dtI16;
    return true;
  }
  if (TextIs(word, "STRING")) {
    x.dataType = dtText;
    return true;
  }
  return false;
}

}  // namespace

void OnDataType(const ExchangeTokenValue& word) {
  ExpressReadState& x = Express();
  if (SetWidthlessType(x, word)) return;
  if (TextIs(word, "INTEGER")) {
    x.dataType = dtI32;
  } else if (TextIs(word, "REAL") || TextIs(word, "NUMBER")) {
    x.dataType = dtR64;
  }
}

void OnDataTypeWithWidth(const ExchangeTokenValue& word, const ExchangeTokenValue& width) {
  ExpressReadState& x = Express();
  x.width = width.integer;
  if (SetWidthlessType(x, word)) return;
  if (TextIs(word, "INTEGER")) {
    // Eight-byte integers read as 32-bit ones.
    x.dataType = x.width == 1 ? dtByte : x.width == 2 ? dtI16 : dtI32;
  } else if (TextIs(word, "REAL") || TextIs(word, "NUMBER")) {
    x.dataType = x.width == 4 ? dtR32 : dtR64;
  }
}

void OnAggregate(const ExchangeTokenValue& word, const ExchangeTokenValue& lower) {
  ExpressReadState& x = Express();
  x.aggregateFlag = 1;
  const char* first = word.text;
  while (*first == ' ') ++first;
  unsigned short letters[4] = {};
  for (int i = 0; i < 3 && first[i] != 0; ++i) {
    const char c = first[i];
    letters[i] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  x.aggregateWord = letters;
  x.lowerBound = lower.integer;
}

void OnUpperBound(std::int32_t upper) { Express().upperBound = upper; }

void OnTypeKind(std::int32_t kind) { Express().typeKind = kind; }

void OnAliasBase(const ExchangeTokenValue& word, bool withWidth) {
  ExpressReadState& x = Express();
  x.names.clear();
  x.names.push_back(TokenText(word));
  if (withWidth) {
    x.names.emplace_back(kZero.CStr());
    x.names.emplace_back(kZero.CStr());
  }
}

void OnAggregateAlias() {
  // The bounds take the places of a width's two zeros; a base word without width has no such places.
  ExpressReadState& x = Express();
  if (x.names.size() > 1) x.names[1] = LongToWideText(x.lowerBound);
  if (x.names.size() > 2) x.names[2] = LongToWideText(x.upperBound);
}

void OnTypeDeclaration(const ExchangeTokenValue& name) {
  ExpressReadState& x = Express();
  ToStructureCv& model = Model();
  x.typeName = TokenText(name);
  if (x.typeKind == 1) {
    // A name given twice ends the enumeration's items there, and the read goes on.
    try {
      Corvane::IEnumCv* enumeration = model.CreateEnum(x.typeName);
      for (const WideString& item : x.names) enumeration->AddItemOptional(item, nullptr);
    } catch (cErrCodeCv code) {
      if (code == cErrOutOfMemory) throw std::bad_alloc();
    }
  } else if (x.typeKind == 2 || x.typeKind == 3) {
    const std::int32_t entry = model.AddType(static_cast<std::uint32_t>(x.typeKind));
    model.AppendTypeWord(entry, x.typeName);
    for (const WideString& word : x.names) model.AppendTypeWord(entry, word);
  }
  x.names.clear();
}

void OnEndOfSchema() {
  static const char kDone[] = "\nExpress-File read successfully.\n";
  TraceScannerToken(kDone, sizeof kDone - 1, "");
  // The steps below delete entities.
  Express().known.clear();
  ToStructureCv& model = Model();
  MapExpressTypesToDataTypes(model);
  const WideString& schema = Express().schemaName;
  const bool byName = schema.Length() >= 2 &&
                      ((schema[0] == 'G' && (schema[1] == 'E' || schema[1] == 'e')) ||
                       (schema[0] == 'g' && schema[1] == 'e'));
  model.SortEntities(byName ? 0 : 1);
  model.LinkInverseAttributes();
  InheritSupertypeAttributes(model);
}

void OnSyntaxError() {
  static const char kFailed[] = "\nError found on STEP/EXPRESS-File.\n";
  TraceScannerToken(kFailed, sizeof kFailed - 1, "");
}
