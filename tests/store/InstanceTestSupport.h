// Helpers of the instance, value store and name-map tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/ModelTestSupport.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace instance_test {

using model_test::W;

inline ToInstCv* NewInstance(ToEntityCv* entity) {
  std::int32_t status = -1;
  ToInstCv* instance = entity->CreateInstance(status);
  EXPECT_EQ(status, cErrOk);
  EXPECT_NE(instance, nullptr);
  return instance;
}

inline std::int32_t SetText(ToInstCv* instance, const char* name, const char* text, std::int32_t position = 1) {
  const WideString value = W(text);
  return instance->SetValuesByName(W(name), &value, position, 1);
}

inline std::string GetText(ToInstCv* instance, const char* name, std::int32_t position = 1) {
  WideString value;
  if (instance->GetTextValuesByName(W(name), &value, position, 1) != cErrOk) return "<failed>";
  return model_test::Ascii(value);
}

// The reference values of an attribute, positions 1 to its length; "-" marks an unset position.
inline std::vector<ToInstCv*> References(ToInstCv* instance, std::int32_t number, std::string* unset = nullptr) {
  const std::int32_t length = instance->GetLength(number);
  std::vector<ToInstCv*> values(static_cast<std::size_t>(length));
  if (length > 0) {
    EXPECT_EQ(instance->GetValues(number, 1, length, values.data(), dtReference), cErrOk);
  }
  if (unset != nullptr) {
    unset->clear();
    for (std::int32_t p = 1; p <= length; ++p) *unset += instance->IsValid(number, p) ? '1' : '-';
  }
  return values;
}

// The two mapping entities as the base model makes them: "name_map" and "attribute_map", of the
// mapping base kind, with the attributes the name maps read.
struct MappingEntities {
  ToEntityCv* nameMap = nullptr;
  ToEntityCv* attributeMap = nullptr;
};

inline MappingEntities MakeMappingEntities(ToStructureCv& model) {
  MappingEntities m;
  m.nameMap = model.CreateEntity(W("name_map"), 993);
  m.attributeMap = model.CreateEntity(W("attribute_map"), 994);
  EXPECT_NE(m.nameMap, nullptr);
  EXPECT_NE(m.attributeMap, nullptr);
  m.nameMap->SetBaseKind(ToEntityCv::kMappingBaseKind);
  m.attributeMap->SetBaseKind(ToEntityCv::kMappingBaseKind);
  EXPECT_EQ(m.nameMap->AddTypedAttribute(W("entity_name"), dtText, 0, 1, 1), cErrOk);
  EXPECT_EQ(m.nameMap->AddTypedAttribute(W("alias_names"), dtText, 1, 1, 0), cErrOk);
  EXPECT_EQ(m.nameMap->AddTypedAttribute(W("base_element_name"), dtText, 0, 1, 1), cErrOk);
  EXPECT_EQ(m.nameMap->AddReferenceAttribute(W("attribute_mapping"), m.attributeMap, 1, 0, 0), cErrOk);
  EXPECT_EQ(m.attributeMap->AddTypedAttribute(W("attribute_name"), dtText, 0, 1, 1), cErrOk);
  EXPECT_EQ(m.attributeMap->AddTypedAttribute(W("alias_names"), dtText, 1, 1, 0), cErrOk);
  return m;
}

// A "name_map" instance of the stored name with the alias (none when alias is null).
inline ToInstCv* MapEntity(const MappingEntities& m, const char* stored, const char* alias) {
  ToInstCv* instance = NewInstance(m.nameMap);
  EXPECT_EQ(SetText(instance, "entity_name", stored), cErrOk);
  if (alias != nullptr) {
    EXPECT_EQ(SetText(instance, "alias_names", alias), cErrOk);
  }
  return instance;
}

// An "attribute_map" instance appended to the "name_map" instance's "attribute_mapping".
inline ToInstCv* MapAttribute(const MappingEntities& m, ToInstCv* entityMapping, const char* stored,
                              const char* alias) {
  ToInstCv* instance = NewInstance(m.attributeMap);
  EXPECT_EQ(SetText(instance, "attribute_name", stored), cErrOk);
  if (alias != nullptr) {
    EXPECT_EQ(SetText(instance, "alias_names", alias), cErrOk);
  }
  EXPECT_EQ(entityMapping->AddReference(W("attribute_mapping"), instance), cErrOk);
  return instance;
}

}  // namespace instance_test
