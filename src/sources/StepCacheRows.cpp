/*
 * Collects the identity and reference rows of a STEP read and links the instances once all of them
 * exist. While records are read, rows are only appended and the nominal capacities grown. Resolve
 * then builds a lookup from instance number to instance, stores each target in its referring
 * attribute and, where the target's entity has an inverse partner attribute, enters the referring
 * instance there too. WriteInto copies the same rows into the columns of a cache instance and
 * needs no earlier Resolve. The rows hold plain pointers and own no instances, so these must
 * outlive any use of the rows.
 */
#include "sources/StepCacheRows.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <unordered_map>
#include <vector>

#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

// The cache's columns by attribute number.
enum CacheColumn : std::int32_t { kStepId = 1, kStepIns, kInst, kAttr, kPos, kStepNr };

// Half as much again: 2000, 3000, 4500, 6750. The test subtracts from the largest 32-bit value
// instead of adding, so it cannot overflow itself; a capacity whose growth would not fit stays as
// it is.
std::int32_t Grown(std::int32_t capacity) { return capacity / 2 <= 0x7FFFFFFF - capacity ? capacity + capacity / 2 : capacity; }

// Turns only exhausted memory into an exception. Any other status passes, so a caller that cares
// must look at it, as Resolve does after storing a target.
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
    // The factor keeps the two entity hashes from cancelling when an entity refers to itself,
    // where a plain XOR would give 0.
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
    // Attributes of several entities can share a name, so the name match counts only if the first
    // target is this very entity.
    if (candidate->CountTargets() > 0 && candidate->TargetAt(1) == &from) return j;
  }
  return 0;
}

// The first instance made for each instance number. Numbers that run densely (as writers number
// their instances) index an array directly, which a read of a large file walks in order; others go
// through an open-addressing table. Throws std::bad_alloc.
class FirstInstances {
 public:
  // Chooses the layout by how widely the numbers spread. For 1000 rows the limit is 2064: numbers
  // 1 to 1000 span 1000 and get the array, while 10, 20 up to 10000 span 9991 and get the table.
  explicit FirstInstances(const StepRowBlocks<StepCacheRows::Identity>& rows) {
    if (rows.Size() == 0) return;
    std::int32_t lowest = INT32_MAX;
    std::int32_t highest = INT32_MIN;
    rows.ForEach([&](const StepCacheRows::Identity& row) {
      lowest = std::min(lowest, row.stepNumber);
      highest = std::max(highest, row.stepNumber);
    });
    lowest_ = lowest;
    // Widened to 64 bits first, since the distance between two 32-bit numbers may not fit in 32
    // bits.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(highest) - lowest) + 1;
    if (span <= 2 * static_cast<std::uint64_t>(rows.Size()) + 64) {
      dense_.assign(static_cast<std::size_t>(span), nullptr);
      rows.ForEach([&](const StepCacheRows::Identity& row) {
        ToInstCv*& slot = dense_[static_cast<std::size_t>(static_cast<std::int64_t>(row.stepNumber) - lowest_)];
        // Rows come in file order and a filled slot is left alone, so the first of several rows
        // with one number wins. The table below keeps the same rule.
        if (slot == nullptr) slot = row.instance;
      });
      return;
    }
    // A power of two of at least twice the rows: the mask in Find needs the power, and the free
    // half guarantees that probing ends. 1000 rows give 2048 slots.
    std::size_t capacity = 16;
    while (capacity < 2 * rows.Size()) capacity *= 2;
    shift_ = 64;
    // Leaves as many top bits of the 64-bit product as the capacity needs: 2048 slots take 11
    // bits, so the shift is 53. It must be set before the first Find.
    for (std::size_t c = capacity; c > 1; c /= 2) --shift_;
    table_.assign(capacity, Slot{0, nullptr});
    rows.ForEach([&](const StepCacheRows::Identity& row) {
      Slot& slot = table_[Find(row.stepNumber)];
      if (slot.instance == nullptr) slot = Slot{row.stepNumber, row.instance};
    });
  }

  // The first instance of the number, none when there is none.
  ToInstCv* operator[](std::int32_t number) const {
    // An empty array means either that the table is in use or that there were no rows; in the
    // latter case both are empty and the answer is none.
    if (!dense_.empty()) {
      const std::int64_t index = static_cast<std::int64_t>(number) - lowest_;
      return index >= 0 && index < static_cast<std::int64_t>(dense_.size()) ? dense_[static_cast<std::size_t>(index)]
                                                                            : nullptr;
    }
    return table_.empty() ? nullptr : table_[Find(number)].instance;
  }

 private:
  struct Slot {
    std::int32_t number;
    ToInstCv* instance;  // none: the slot is free
  };

  // The slot of the number, or the free slot where it would go.
  std::size_t Find(std::int32_t number) const {
    // Multiplicative hashing picks the starting slot, then linear probing wraps round by the mask
    // until it meets the number or a free slot.
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)) * 0x9E3779B97F4A7C15ull) >> shift_);
    while (table_[slot].instance != nullptr && table_[slot].number != number) slot = (slot + 1) & mask;
    return slot;
  }

  std::int64_t lowest_ = 0;
  std::vector<ToInstCv*> dense_;
  std::vector<Slot> table_;
  unsigned shift_ = 64;
};

}  // namespace

void StepCacheRows::Reset() {
  Clear();
  identityCapacity_ = kIdentityCapacity;
  referenceCapacity_ = kReferenceCapacity;
}

// Leaves the capacities as they have grown; Reset puts those back as well.
void StepCacheRows::Clear() {
  identities_.Clear();
  references_.Clear();
}

// One growth step is enough, as one row is added at a time: the 2001st row takes the capacity from
// 2000 to 3000. The capacity is a figure for WriteInto; the blocks do not depend on it.
void StepCacheRows::AddIdentity(std::int32_t stepNumber, ToInstCv* instance) {
  if (IdentityCount() >= identityCapacity_) identityCapacity_ = Grown(identityCapacity_);
  identities_.Append(Identity{stepNumber, instance});
}

void StepCacheRows::AddReference(const Reference& row) {
  if (ReferenceCount() >= referenceCapacity_) referenceCapacity_ = Grown(referenceCapacity_);
  references_.Append(row);
}

// Works in row order and stores as it goes, so an exception leaves the links of earlier rows in
// place.
std::int32_t StepCacheRows::Resolve() const {
  const FirstInstances first(identities_);
  std::unordered_map<InverseKey, std::int32_t, InverseKeyHash> partners;
  // The partners last looked up: a record's references alternate between a few attributes.
  constexpr std::size_t kRecent = 4;
  // Unused entries hold null entities and so match no key made from real ones.
  InverseKey recentKeys[kRecent] = {};
  std::int32_t recentPartners[kRecent] = {};
  std::size_t nextRecent = 0;
  const auto partnerOf = [&](ToEntityCv* from, std::int32_t attribute, ToEntityCv* to) {
    const InverseKey key{from, attribute, to};
    for (std::size_t k = 0; k < kRecent; ++k) {
      if (recentKeys[k] == key) return recentPartners[k];
    }
    auto partner = partners.find(key);
    // A result of 0 is remembered too, so an attribute without a partner is searched for once per
    // target entity.
    if (partner == partners.end()) partner = partners.emplace(key, FindInversePartner(*from, attribute, *to)).first;
    recentKeys[nextRecent] = key;
    recentPartners[nextRecent] = partner->second;
    // Replaces the entries in turn, the oldest first.
    nextRecent = (nextRecent + 1) % kRecent;
    return partner->second;
  };

  std::int32_t unresolved = 0;
  references_.ForEach([&](const Reference& row) {
    // Number 0 is not counted as unresolved either.
    if (row.stepNumber == 0) return;
    ToInstCv* target = first[row.stepNumber];
    if (target == nullptr) {
      ++unresolved;
      return;
    }
    const std::int32_t stored = row.instance->SetValues(row.attribute, row.position, 1, &target, dtReference);
    Check(stored);
    // A target that could not be stored gets no inverse entry, so the two sides do not disagree.
    if (stored != cErrOk) {
      ++unresolved;
      return;
    }
    ToEntityCv* to = target->GetEntity();
    const std::int32_t partner = partnerOf(row.instance->GetEntity(), row.attribute, to);
    if (partner != 0) Check(target->AddReference(to->AttributeAt(partner)->StoredName(), row.instance));
  });
  return unresolved;
}

void StepCacheRows::WriteInto(ToInstCv& cache) const {
  // Until a table first outgrows its capacity its columns are as long as its rows.
  const std::int32_t identities = IdentityCount();
  // With 1500 identity rows the columns get length 1500; with 2001 they get 3000, and the
  // positions after the last row receive no value here.
  const std::int32_t identityLength = identityCapacity_ == kIdentityCapacity ? identities : identityCapacity_;
  Check(cache.SetValueCount(kStepId, identityLength, 0));
  Check(cache.SetValueCount(kStepIns, identityLength, 0));
  if (identities > 0) {
    // The rows lie in separate blocks, while SetValues takes one contiguous array per column,
    // hence the copies.
    std::vector<std::int32_t> numbers;
    std::vector<ToInstCv*> instances;
    numbers.reserve(identities_.Size());
    instances.reserve(identities_.Size());
    identities_.ForEach([&](const Identity& row) {
      numbers.push_back(row.stepNumber);
      instances.push_back(row.instance);
    });
    Check(cache.SetValues(kStepId, 1, identities, numbers.data(), dtI32));
    Check(cache.SetValues(kStepIns, 1, identities, instances.data(), dtReference));
  }
  const std::int32_t references = ReferenceCount();
  const std::int32_t referenceLength = referenceCapacity_ == kReferenceCapacity ? references : referenceCapacity_;
  std::vector<ToInstCv*> instances;
  std::vector<std::int32_t> columns[3];
  instances.reserve(references_.Size());
  for (std::vector<std::int32_t>& column : columns) column.reserve(references_.Size());
  references_.ForEach([&](const Reference& row) {
    instances.push_back(row.instance);
    columns[0].push_back(row.attribute);
    columns[1].push_back(row.position);
    columns[2].push_back(row.stepNumber);
  });
  for (std::int32_t column = kInst; column <= kStepNr; ++column) Check(cache.SetValueCount(column, referenceLength, 0));
  if (references > 0) {
    Check(cache.SetValues(kInst, 1, references, instances.data(), dtReference));
    // The three arrays must stay in the order of the enumerators kAttr, kPos and kStepNr, because
    // k is added to the column number.
    for (std::int32_t k = 0; k < 3; ++k) Check(cache.SetValues(kAttr + k, 1, references, columns[k].data(), dtI32));
  }
}

std::int32_t ResolveStepReferences(const StepCacheRows& rows) { return rows.Resolve(); }
