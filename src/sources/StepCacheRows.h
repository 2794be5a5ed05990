// The rows of the "StepCache" instance: one identity row per instance record (its instance number
// and the instance made for it) and one reference row per reference parameter (the referring
// instance, attribute number, value position and the instance number referred to). References may
// point forward; they are resolved at the end of the data section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ToInstCv;

// Rows in blocks of a fixed size: appending never moves a row, so that a large file's rows are not
// copied as they grow, and costs a test and a store.
template <typename Row>
class StepRowBlocks {
 public:
  static constexpr std::size_t kBlock = 2048;

  // Throws std::bad_alloc with nothing changed.
  void Append(const Row& row) {
    if (used_ == kBlock || blocks_.empty()) {
      std::unique_ptr<Row[]> block(new Row[kBlock]);
      blocks_.push_back(std::move(block));
      used_ = 0;
    }
    blocks_.back()[used_++] = row;
    ++size_;
  }
  std::size_t Size() const { return size_; }
  // f(row) for every row in order.
  template <typename F>
  void ForEach(F&& f) const {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const std::size_t count = b + 1 < blocks_.size() ? kBlock : used_;
      const Row* rows = blocks_[b].get();
      for (std::size_t i = 0; i < count; ++i) f(rows[i]);
    }
  }
  void Clear() {
    std::vector<std::unique_ptr<Row[]>>().swap(blocks_);
    used_ = 0;
    size_ = 0;
  }

 private:
  std::vector<std::unique_ptr<Row[]>> blocks_;
  std::size_t used_ = 0;
  std::size_t size_ = 0;
};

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

  std::int32_t IdentityCount() const { return static_cast<std::int32_t>(identities_.Size()); }
  std::int32_t ReferenceCount() const { return static_cast<std::int32_t>(references_.Size()); }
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
  StepRowBlocks<Identity> identities_;
  StepRowBlocks<Reference> references_;
  std::int32_t identityCapacity_ = kIdentityCapacity;
  std::int32_t referenceCapacity_ = kReferenceCapacity;
};

// Resolves the reference rows of a cache: StepCacheRows::Resolve.
std::int32_t ResolveStepReferences(const StepCacheRows& rows);
