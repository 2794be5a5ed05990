// The rows of the "StepCache" instance: one identity row per instance record (its instance number
// and the instance made for it) and one reference row per reference parameter (the referring
// instance, attribute number, value position and the instance number referred to). References may
// point forward; they are resolved at the end of the data section.
#pragma once

#include <cstdint>
#include <deque>

class ToInstCv;

class StepCacheRows {
 public:
  static constexpr std::int32_t kIdentityCapacity = 2000;
  static constexpr std::int32_t kReferenceCapacity = 5000;

  struct Identity {
    std::int32_t stepNumber;
    ToInstCv* instance;
  };
  struct Reference {
    ToInstCv* instance;
    std::int32_t attribute;
    std::int32_t position;
    std::int32_t stepNumber;
  };

  // Both tables empty, the capacities at their start. Throws std::bad_alloc.
  void Reset();
  void AddIdentity(std::int32_t stepNumber, ToInstCv* instance);
  void AddReference(const Reference& row);

  std::int32_t IdentityCount() const { return static_cast<std::int32_t>(identities_.size()); }
  std::int32_t ReferenceCount() const { return static_cast<std::int32_t>(references_.size()); }
  // The capacities grow by half whenever a row does not fit, as the cache's columns do.
  std::int32_t IdentityCapacity() const { return identityCapacity_; }
  std::int32_t ReferenceCapacity() const { return referenceCapacity_; }

  // Stores each reference row's target (the first identity row of its instance number; number 0 is
  // skipped) at its position, and adds the referring instance to the target's inverse partner
  // attribute. Answers the number of rows left unresolved. Throws std::bad_alloc.
  std::int32_t Resolve() const;

  // Writes the rows into the cache instance's six columns (StepId, StepIns, Inst, Attr, Pos, StepNr),
  // each column as long as its table's capacity. Throws std::bad_alloc.
  void WriteInto(ToInstCv& cache) const;

  // Forgets the instances the rows name.
  void Clear();

 private:
  // Segmented, so that a large file's rows are never copied as they grow.
  std::deque<Identity> identities_;
  std::deque<Reference> references_;
  std::int32_t identityCapacity_ = kIdentityCapacity;
  std::int32_t referenceCapacity_ = kReferenceCapacity;
};

// Resolves the reference rows of a cache: StepCacheRows::Resolve.
std::int32_t ResolveStepReferences(const StepCacheRows& rows);
