// Temporary definitions of the members that attributes, enumerations and namespace views fill in;
// each goes as its real definition lands.
#include "store/ToEntityCv.h"
#include "store/ToIEntityImpCv.h"
#include "store/ToIModelImpCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace Corvane {

// The members of this group throw the bare code even where the result is an integer, since a
// returned code would be read as a number of enumerations. This is also how IModelCv reports
// failures. Each member may have only one definition in the program, so a stub has to be removed
// in the same change that adds the real one, or the link fails.
std::int32_t ToIModelImpCv::GetEnumCount() { throw cErrNotImplemented; }
IEnumCv* ToIModelImpCv::GetEnum(std::int32_t) { throw cErrNotImplemented; }
IEnumCv* ToIModelImpCv::GetEnumByName(const WideString&) { throw cErrNotImplemented; }
IEnumCv* ToIModelImpCv::CreateEnum(const WideString&) { throw cErrNotImplemented; }
void ToIModelImpCv::DeleteEnum(const WideString&) { throw cErrNotImplemented; }
IModelNamespaceCv* ToIModelImpCv::CreateNamespace(const WideString&, const WideString&) {
  throw cErrNotImplemented;
}
IModelNamespaceCv* ToIModelImpCv::TryCreateNamespace(const WideString&, const WideString&) {
  throw cErrNotImplemented;
}
IModelNamespaceCv* ToIModelImpCv::GetNamespaceByPrefix(const WideString&) { throw cErrNotImplemented; }
IModelNamespaceCv* ToIModelImpCv::GetNamespaceByUri(const WideString&) { throw cErrNotImplemented; }
// Throws instead of answering null, because null from a lookup would read as "no such namespace"
// and a caller could go on to create one.
IModelNamespaceCv* ToIModelImpCv::FindNamespaceByPrefix(const WideString&) { throw cErrNotImplemented; }
IModelNamespaceCv* ToIModelImpCv::FindNamespaceByUri(const WideString&) { throw cErrNotImplemented; }
// An answer of 0 would make a loop such as the one in CopyNamespacesInto end quietly, as if the
// model had no namespaces. The thrown code reaches the caller instead.
std::int32_t ToIModelImpCv::GetNamespaceCount() { throw cErrNotImplemented; }
IModelNamespaceCv* ToIModelImpCv::GetNamespace(std::int32_t) { throw cErrNotImplemented; }
IEnumCv* ToIModelImpCv::CreateEnumImpl(const WideString&, IModelNamespaceCv*) { throw cErrNotImplemented; }
IEnumCv* ToIModelImpCv::FindEnum(const WideString&) { throw cErrNotImplemented; }
// Called by the destructor: the lists stay empty while the creators above are missing.
void ToIModelImpCv::ReleaseEnumsAndNamespaces() {
  // Drops the entries without a Release on any of them, which is enough only for empty lists. Code
  // that starts to fill the lists has to bring the matching release with it.
  enums_.clear();
  namespaces_.clear();
}

// ForEachAttributeToCopy calls this outside its try block, so for a source entity of this class
// the code ends the copy instead of skipping one attribute.
std::int32_t ToIEntityImpCv::GetAttributeCount() { throw cErrNotImplemented; }
IAttributeCv* ToIEntityImpCv::GetAttribute(std::int32_t) { throw cErrNotImplemented; }
IAttributeCv* ToIEntityImpCv::GetAttributeByName(const WideString&) { throw cErrNotImplemented; }
IAttributeCv* ToIEntityImpCv::GetAttributeByStoredName(const WideString&) { throw cErrNotImplemented; }
// CopyAttribute calls this first and inside the try block, so with a target entity of this class
// the code skips the attribute and the walk goes on.
IAttributeCv* ToIEntityImpCv::FindAttribute(const WideString&) { throw cErrNotImplemented; }
IAttributeCv* ToIEntityImpCv::FindAttributeByStoredName(const WideString&) { throw cErrNotImplemented; }
// The creators throw before they touch the entity, so a failed call leaves it as it was. A null
// result would carry no reason.
IAttributeCv* ToIEntityImpCv::CreateAttributeFromBase(const WideString&, const WideString&) {
  throw cErrNotImplemented;
}
IAttributeCv* ToIEntityImpCv::CreateAttributeFromBaseAttribute(const WideString&, IAttributeCv*) {
  throw cErrNotImplemented;
}
IAttributeCv* ToIEntityImpCv::CreateReferenceFromBaseTo(const WideString&, const WideString&, IEntityCv*) {
  throw cErrNotImplemented;
}
IAttributeCv* ToIEntityImpCv::CreateReferenceFromBase(const WideString&, const WideString&,
                                                      const WideString&) {
  throw cErrNotImplemented;
}
// The bounds arrive here as 64-bit integers, while ToEntityCv hands them back through
// GetAttributeBounds in 32 bits. A definition that forwards to that class has to settle what
// happens to larger values.
IAttributeCv* ToIEntityImpCv::CreateReference(const WideString&, const WideString&, std::int64_t,
                                              std::int64_t, std::int32_t) {
  throw cErrNotImplemented;
}
IAttributeCv* ToIEntityImpCv::CreateReferenceTo(const WideString&, IEntityCv*, std::int64_t, std::int64_t,
                                                std::int32_t) {
  throw cErrNotImplemented;
}
IAttributeCv* ToIEntityImpCv::CreateEnumAttribute(const WideString&, IEnumCv*, std::int64_t, std::int64_t) {
  throw cErrNotImplemented;
}
IAttributeCv* ToIEntityImpCv::CreateAttribute(const WideString&, std::int32_t, std::int64_t, std::int64_t) {
  throw cErrNotImplemented;
}
void ToIEntityImpCv::DeleteAttribute(const WideString&) { throw cErrNotImplemented; }
// The forms with a default value exist for plain, enumeration and base-derived attributes; the
// reference creators have none.
IAttributeCv* ToIEntityImpCv::CreateAttributeFromBaseWithDefault(const WideString&, const WideString&,
                                                                 const ToValueCv&) {
  throw cErrNotImplemented;
}
IAttributeCv* ToIEntityImpCv::CreateAttributeFromBaseAttributeWithDefault(const WideString&, IAttributeCv*,
                                                                          const ToValueCv&) {
  throw cErrNotImplemented;
}
IAttributeCv* ToIEntityImpCv::CreateEnumAttributeWithDefault(const WideString&, IEnumCv*, std::int64_t,
                                                             std::int64_t, const ToValueCv&) {
  throw cErrNotImplemented;
}
IAttributeCv* ToIEntityImpCv::CreateAttributeWithDefault(const WideString&, std::int32_t, std::int64_t,
                                                         std::int64_t, const ToValueCv&) {
  throw cErrNotImplemented;
}

}  // namespace Corvane

// Throws although the result is an integer, because a returned code would pass for a valid index.
std::int32_t ToEntityCv::IndexOfAttribute(Corvane::IAttributeCv*) { throw cErrNotImplemented; }
// From here on, members whose integer result is a status return the code instead of throwing it. A
// caller has to test the result; a try block alone does not notice the failure.
std::int32_t ToEntityCv::AddAttributeCopy(ToAttributeCv*) { return cErrNotImplemented; }
std::int32_t ToEntityCv::AddEnumAttribute(const WideString&, Corvane::IEnumCv*, std::int32_t, std::int32_t,
                                          std::int32_t) {
  return cErrNotImplemented;
}
std::int32_t ToEntityCv::AddReferenceAttribute(const WideString&, ToEntityCv*, std::int32_t, std::int32_t,
                                               std::int32_t) {
  return cErrNotImplemented;
}
std::int32_t ToEntityCv::AddTypedAttribute(const WideString&, std::int32_t, std::int32_t, std::int32_t,
                                           std::int32_t) {
  return cErrNotImplemented;
}
std::int32_t ToEntityCv::SetAttributeFlag(const WideString&, const WideString&, std::int32_t) {
  return cErrNotImplemented;
}
std::int32_t ToEntityCv::RemoveAttribute(const WideString&) { return cErrNotImplemented; }
// Returns before it stores the view, so namespace_ keeps its value and ReleaseNamespace has no
// reference to give back.
std::int32_t ToEntityCv::SetNamespace(Corvane::IModelNamespaceCv*) { return cErrNotImplemented; }
// Called by the destructor: no view is attached while SetNamespace is missing.
void ToEntityCv::ReleaseNamespace() { namespace_ = nullptr; }
// Called by the destructor: no attribute exists while the creators are missing.
void ToEntityCv::DestroyAttributes() {
  // Deleting a null array is allowed, so this also works for an entity that never had attributes.
  // Only the array is freed here; attributes that it points to would need their own clean-up
  // first.
  delete[] attributes_;
  attributes_ = nullptr;
  // Reset together with the pointer, so that no later loop over the count reads the freed array.
  attributeCount_ = 0;
  attributeCapacity_ = 0;
}

// Members that return a string or a pointer throw, since neither type has room for a status code.
WideString ToEntityCv::GetAttributeName(std::int32_t) { throw cErrNotImplemented; }
std::int32_t ToEntityCv::GetAttributeDataType(std::int32_t) { return cErrNotImplemented; }
std::int32_t ToEntityCv::GetAttributeSequenceFlag(std::int32_t) { return cErrNotImplemented; }
// The two output references are not written, so a caller must check the status before it reads
// them.
std::int32_t ToEntityCv::GetAttributeBounds(std::int32_t, std::int32_t&, std::int32_t&) {
  return cErrNotImplemented;
}
std::int32_t ToEntityCv::GetAttributePropertyAt(std::int32_t, std::int32_t) { return cErrNotImplemented; }
std::int32_t ToEntityCv::SetAttributePropertyAt(std::int32_t, std::int32_t, std::int32_t) {
  return cErrNotImplemented;
}
std::int32_t ToEntityCv::GetAttributeTargetCount(std::int32_t) { return cErrNotImplemented; }
ToEntityCv* ToEntityCv::GetAttributeTarget(std::int32_t, std::int32_t) { throw cErrNotImplemented; }
ToEntityCv** ToEntityCv::GetAttributeTargets(std::int32_t) { throw cErrNotImplemented; }
ToValueCv* ToEntityCv::GetAttributeDefaultValue(std::int32_t) { throw cErrNotImplemented; }
std::int32_t ToEntityCv::SetAttributeDefaultValue(std::int32_t, const ToValueCv*) {
  return cErrNotImplemented;
}
WideString ToEntityCv::GetAttributeBaseName(std::int32_t) { throw cErrNotImplemented; }
std::int32_t ToEntityCv::SetAttributeBaseName(std::int32_t, const WideString&) { return cErrNotImplemented; }

std::int32_t ToEntityCv::GetAttributeProperty(const WideString&, const WideString&) {
  return cErrNotImplemented;
}
WideString ToEntityCv::GetInverseName(const WideString&) { throw cErrNotImplemented; }
std::int32_t ToEntityCv::SetInverseAttribute(const WideString&, const WideString&) {
  return cErrNotImplemented;
}
// The forms that take a name fail in the same way as those that take an index: pointers and
// strings throw, status results return. A caller can change from one form to the other and keep
// its error handling.
ToEntityCv* ToEntityCv::GetAttributeTargetByName(const WideString&, std::int32_t) {
  throw cErrNotImplemented;
}
ToEntityCv** ToEntityCv::GetAttributeTargetsByName(const WideString&) { throw cErrNotImplemented; }
std::int32_t ToEntityCv::GetAttributeSequenceFlagByName(const WideString&) { return cErrNotImplemented; }
std::int32_t ToEntityCv::GetAttributeDataTypeByName(const WideString&) { return cErrNotImplemented; }
std::int32_t ToEntityCv::GetAttributeBoundsByName(const WideString&, std::int32_t&, std::int32_t&) {
  return cErrNotImplemented;
}
WideString ToEntityCv::GetAttributeBaseNameByName(const WideString&) { throw cErrNotImplemented; }
std::int32_t ToEntityCv::SetAttributeBaseNameByName(const WideString&, const WideString&) {
  return cErrNotImplemented;
}
std::int32_t ToEntityCv::SetAttributeFlags(const WideString&, std::int32_t, std::int32_t, std::int32_t,
                                           std::int32_t) {
  return cErrNotImplemented;
}
std::int32_t ToEntityCv::IsReferenceTo(std::int32_t, ToEntityCv*) { return cErrNotImplemented; }
std::int32_t ToEntityCv::IsReferenceToByName(const WideString&, ToEntityCv*) { return cErrNotImplemented; }
WideString ToEntityCv::GetAttributeTypeInfo(const WideString&, const WideString&) {
  throw cErrNotImplemented;
}
std::int32_t ToEntityCv::SetAttributeDefinedType(const WideString&, const WideString&) {
  return cErrNotImplemented;
}

std::int32_t ToEntityCv::InheritAttributes(ToEntityCv*, std::int32_t) { return cErrNotImplemented; }
// The const in the entity array's type keeps the callee from replacing its entries, while the
// entities behind them can still be changed.
std::int32_t ToEntityCv::CreateAttributeImpl(const WideString&, std::int32_t, ToEntityCv* const*,
                                             std::int32_t, Corvane::IEnumCv*, std::int32_t, std::int32_t,
                                             std::int32_t) {
  return cErrNotImplemented;
}
std::int32_t ToEntityCv::AddReferenceAttributeMulti(const WideString&, ToEntityCv* const*, std::int32_t,
                                                    std::int32_t, std::int32_t, std::int32_t) {
  return cErrNotImplemented;
}
// With no result to carry a code, a throw is the only way to report; an empty body would look like
// success.
void ToEntityCv::PropagateAttribute(ToEntityCv*, ToAttributeCv*) { throw cErrNotImplemented; }
