#include "sources/StepCacheRows.h"

#include <cstddef>
#include <functional>
#include <new>
#include <unordered_map>

#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

// The cache's columns by attribute number.
enum CacheColumn : std::int32_t { kStepId = 1, kStepIns, kInst, kAttr, kPos, kStepNr };

std::int32_t Grown(std::int32_t capacity) { return capacity / 2 <= 0x7FFFFFFF - capacity ? capacity + capacity / 2 : capacity; }

void Check(std::int32_t status) {
  if (status == cErrOutOfMemory) throw std::bad_alloc();
}

// The referring attribute, by its entity and number, and the target's entity: which attribute of
// the target names the referring attribute as its inverse partner.
struct InverseKey {
  const ToEntityCv* from;
  std::int32_t attribute;
  const ToEntityCv* to;
  bool operator==(const InverseKey& other) const {
    return from == other.from && attribute == other.attribute && to == other.to;
  }
};

struct InverseKeyHash {
  std::size_t operator()(const InverseKey& key) const {
    const std::size_t a = std::hash<const void*>()(key.from);
    const std::size_t b = std::hash<const void*>()(key.to);
    return a ^ (b * 31u) ^ static_cast<std::size_t>(key.attribute) * 0x9E3779B1u;
  }
};

// The first attribute of the target's entity whose INVERSE is 1, whose partner is the referring
// attribute and whose first target is the referring entity; 0 when there is none.
std::int32_t FindInversePartner(ToEntityCv& from, std::int32_t attribute, ToEntityCv& to) {
  ToAttributeCv* referring = from.AttributeAt(attribute);
  if (referring == nullptr) return 0;
  ToStructureCv& model = *to.GetStructure();
  const std::int32_t count = to.CountAttributes();
  for (std::int32_t j = 1; j <= count; ++j) {
    ToAttributeCv* candidate = to.AttributeAt(j);
    if (candidate->GetPropertyWord(ToAttributeCv::kInverse) != 1) continue;
    if (!model.NamesEqual(candidate->GetInverseName(), referring->StoredName())) continue;
    if (candidate->CountTargets() > 0 && candidate->TargetAt(1) == &from) return j;
  }
  return 0;
}

}  // namespace

void StepCacheRows::Reset() {
  Clear();
  identityCapacity_ = kIdentityCapacity;
  referenceCapacity_ = kReferenceCapacity;
}

void StepCacheRows::Clear() {
  std::vector<std::int32_t>().swap(stepNumbers_);
  std::vector<ToInstCv*>().swap(instances_);
  std::vector<Reference>().swap(references_);
}

void StepCacheRows::AddIdentity(std::int32_t stepNumber, ToInstCv* instance) {
  if (IdentityCount() >= identityCapacity_) identityCapacity_ = Grown(identityCapacity_);
  stepNumbers_.push_back(stepNumber);
  try {
    instances_.push_back(instance);
  } catch (...) {
    stepNumbers_.pop_back();
    throw;
  }
}

void StepCacheRows::AddReference(const Reference& row) {
  if (ReferenceCount() >= referenceCapacity_) referenceCapacity_ = Grown(referenceCapacity_);
  references_.push_back(row);
}

std::int32_t StepCacheRows::Resolve() const {
  // The first identity row of each instance number.
  std::unordered_map<std::int32_t, ToInstCv*> first;
  first.reserve(stepNumbers_.size());
  for (std::size_t i = 0; i < stepNumbers_.size(); ++i) first.emplace(stepNumbers_[i], instances_[i]);
  std::unordered_map<InverseKey, std::int32_t, InverseKeyHash> partners;

  std::int32_t unresolved = 0;
  for (const Reference& row : references_) {
    if (row.stepNumber == 0) continue;
    const auto found = first.find(row.stepNumber);
    ToInstCv* target = found != first.end() ? found->second : nullptr;
    if (target == nullptr) {
      ++unresolved;
      continue;
    }
    const std::int32_t stored = row.instance->SetValues(row.attribute, row.position, 1, &target, dtReference);
    Check(stored);
    if (stored != cErrOk) {
      ++unresolved;
      continue;
    }
    ToEntityCv* from = row.instance->GetEntity();
    ToEntityCv* to = target->GetEntity();
    const InverseKey key{from, row.attribute, to};
    auto partner = partners.find(key);
    if (partner == partners.end()) partner = partners.emplace(key, FindInversePartner(*from, row.attribute, *to)).first;
    if (partner->second != 0) Check(target->AddReference(to->AttributeAt(partner->second)->StoredName(), row.instance));
  }
  return unresolved;
}

void StepCacheRows::WriteInto(ToInstCv& cache) const {
  // Until a table first outgrows its capacity its columns are as long as its rows.
  const std::int32_t identities = IdentityCount();
  const std::int32_t identityLength = identityCapacity_ == kIdentityCapacity ? identities : identityCapacity_;
  Check(cache.SetValueCount(kStepId, identityLength, 0));
  Check(cache.SetValueCount(kStepIns, identityLength, 0));
  if (identities > 0) {
    Check(cache.SetValues(kStepId, 1, identities, stepNumbers_.data(), dtI32));
    Check(cache.SetValues(kStepIns, 1, identities, instances_.data(), dtReference));
  }
  const std::int32_t references = ReferenceCount();
  const std::int32_t referenceLength = referenceCapacity_ == kReferenceCapacity ? references : referenceCapacity_;
  std::vector<ToInstCv*> instances;
  std::vector<std::int32_t> columns[3];
  instances.reserve(references_.size());
  for (std::vector<std::int32_t>& column : columns) column.reserve(references_.size());
  for (const Reference& row : references_) {
    instances.push_back(row.instance);
    columns[0].push_back(row.attribute);
    columns[1].push_back(row.position);
    columns[2].push_back(row.stepNumber);
  }
  for (std::int32_t column = kInst; column <= kStepNr; ++column) Check(cache.SetValueCount(column, referenceLength, 0));
  if (references > 0) {
    Check(cache.SetValues(kInst, 1, references, instances.data(), dtReference));
    for (std::int32_t k = 0; k < 3; ++k) Check(cache.SetValues(kAttr + k, 1, references, columns[k].data(), dtI32));
  }
}

std::int32_t ResolveStepReferences(const StepCacheRows& rows) { return rows.Resolve(); }
