/*
 * Answers the attribute's interface slots from its own stored fields, its owner entity and the
 * owner's structure. Readers translate on the way out: names go through the structure's name maps,
 * and a stored upper bound of 0 becomes -1. Slots that change something call CheckWritable first,
 * which asks the owner's structure, so a refusal comes before any field is touched. Inverse
 * references are kept as stored names on both partners and resolved again at each read. Errors
 * leave as thrown status constants, while null or an empty string stands for an answer that is
 * merely absent.
 */
#include "store/ToIAttributeImp.h"

#include "store/IEntityCv.h"
#include "store/IModelCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

namespace Corvane {

namespace {

// Each size is the text's length plus one for the closing zero, as in 7 + 1 = 8 for "complex".
// That text serves both as a property name and as the value that turns the property on.
constexpr AsciiWide<8> kComplex("complex");
constexpr AsciiWide<16> kObligatory("atfx_obligatory");
constexpr AsciiWide<5> kTrue("true");
constexpr AsciiWide<6> kFalse("false");

}  // namespace

const GUID IID_IAttributeCv = GuidFromText("43580cd3-efff-43ba-bb8f-d0b6b26874da");

void ToIAttributeImp::CheckWritable() { GetOwner()->GetStructure()->CheckWritable(); }

WideString ToIAttributeImp::GetName() { return GetNameRef(); }

WideString ToIAttributeImp::GetStoredName() { return GetStoredNameRef(); }

std::int32_t ToIAttributeImp::GetDataType() { return GetTypeBlock().dataType; }

// A stored maximum of 0 is reported as -1, other bounds pass unchanged: stored 0 and 0 give 0 and
// -1, stored 1 and 1 stay 1 and 1. IsOptional and IsSingleValued build on this translated form.
void ToIAttributeImp::GetCardinality(std::int64_t& minimum, std::int64_t& maximum) {
  std::int32_t storedMin = 0;
  std::int32_t storedMax = 0;
  GetBounds(storedMin, storedMax);
  minimum = storedMin;
  maximum = storedMax == 0 ? -1 : storedMax;
}

bool ToIAttributeImp::IsOptional() {
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  GetCardinality(minimum, maximum);
  return minimum == 0;
}

bool ToIAttributeImp::IsSingleValued() {
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  GetCardinality(minimum, maximum);
  return maximum == 1;
}

// Null unless the inherit kind comes out as 2. The base entity may be the owner itself, because
// GetBaseEntity starts its walk there.
IAttributeCv* ToIAttributeImp::GetBaseAttribute() {
  if (UpdateInheritKind() != 2) return nullptr;
  // An owner outside any base-model chain has no base attribute to answer.
  IEntityCv* base = GetOwner()->GetBaseEntity();
  if (base == nullptr) return nullptr;
  return base->GetAttributeByName(GetStoredNameRef());
}

IEntityCv* ToIAttributeImp::GetReferencedEntity(std::int32_t& refType) {
  if (GetDataType() != dtReference) throw cErrDataType;
  // Written before the target check, so a caller that catches cErrEntityNotFound already has the
  // reference type.
  refType = GetRefType();
  if (CountTargets() == 0) throw cErrEntityNotFound;
  return TargetAt(1);
}

// A data type other than reference throws, but a reference without a target or without a recorded
// partner name answers null.
IAttributeCv* ToIAttributeImp::GetInverseAttribute() {
  if (GetDataType() != dtReference) throw cErrDataType;
  if (CountTargets() == 0) return nullptr;
  const WideString partner = GetInverseName();
  if (partner.IsEmpty()) return nullptr;
  return TargetAt(1)->GetAttributeByName(partner);
}

void ToIAttributeImp::SetInverseByName(const WideString& entityName, const WideString& attributeName) {
  CheckWritable();
  ToEntityCv* owner = GetOwner();
  IEntityCv* entity = owner->GetModel()->GetEntityByName(entityName);
  IAttributeCv* partner = entity->GetAttributeByName(attributeName);
  SetInverse(partner);
  // Each call visits the sub-entities one level down and recurses through their attribute of the
  // same stored name, which carries the change to deeper levels. A sub-entity without that
  // attribute is passed over. Positions start at 1.
  const std::int32_t subCount = owner->CountSubEntities();
  for (std::int32_t i = 1; i <= subCount; ++i) {
    ToEntityCv* sub = owner->SubEntityAt(i);
    if (sub == nullptr) continue;
    IAttributeCv* inherited = sub->FindAttributeByStoredName(GetStoredNameRef());
    if (inherited != nullptr) inherited->SetInverseByName(entityName, attributeName);
  }
}

void ToIAttributeImp::SetInverse(IAttributeCv* partner) {
  CheckWritable();
  // Tested before the first write, so a null partner leaves this attribute unchanged.
  if (partner == nullptr) throw cErrAttributeNotFound;
  SetInverseName(partner->GetStoredNameRef());
  SetPropertyWord(ToAttributeCv::kInverse, 1);
  // The partner gets the mirrored name and mark, so the link can be followed from either end.
  partner->SetInverseName(GetStoredNameRef());
  partner->SetPropertyWord(ToAttributeCv::kInverse, 1);
}

IEntityCv* ToIAttributeImp::GetEntity() { return GetOwner(); }

// An unknown name gives an empty string, as does "atfx_obligatory" while it has never been set.
WideString ToIAttributeImp::GetProperty(const WideString& name) {
  if (name == kComplex.CStr()) return complex_ ? WideString(kComplex.CStr()) : WideString();
  if (name == kObligatory.CStr()) {
    if (obligatory_ == kObligatoryTrue) return WideString(kTrue.CStr());
    if (obligatory_ == kObligatoryFalse) return WideString(kFalse.CStr());
    return WideString();
  }
  auto it = properties_.find(name);
  return it == properties_.end() ? WideString() : it->second;
}

void ToIAttributeImp::SetProperty(const WideString& name, const WideString& value) {
  CheckWritable();
  if (name == kComplex.CStr()) {
    complex_ = value == kComplex.CStr();
  } else if (name == kObligatory.CStr()) {
    // Anything but "true", even an empty text, is recorded as false, so this method cannot bring
    // back the unset state.
    obligatory_ = value == kTrue.CStr() ? kObligatoryTrue : kObligatoryFalse;
  } else {
    auto it = properties_.find(name);
    // emplace leaves an existing entry as it is, hence the separate assignment for a name already
    // present.
    if (it == properties_.end()) {
      properties_.emplace(name, value);
    } else {
      it->second = value;
    }
  }
}

void ToIAttributeImp::SetFlagged() {
  CheckWritable();
  SetFlag(1);
}

bool ToIAttributeImp::IsFlagged() { return GetFlag(); }

bool ToIAttributeImp::HasDefaultValue() { return GetDefaultValueOrNull() != nullptr; }

// Throws where HasDefaultValue answers false, so callers that can do without a default ask that
// first.
const ToValueCv& ToIAttributeImp::GetDefaultValue() {
  const ToValueCv* value = GetDefaultValueOrNull();
  if (value == nullptr) throw cErrValueNotSet;
  return *value;
}

const WideString& ToIAttributeImp::GetNameRef() {
  ToEntityCv* owner = GetOwner();
  // The last argument picks the direction: 1 turns a stored name into its alias.
  return owner->GetStructure()->GetNameMaps()->LookupAttributeName(owner, GetStoredNameRef(), 1);
}

const WideString& ToIAttributeImp::GetStoredNameRef() { return GetStoredNameField(); }

}  // namespace Corvane
