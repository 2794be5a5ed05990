// The array of instance identifier records that the plug-in fills in
// IndGetInstance. Every record left in it is freed with it, whatever count the
// plug-in reported: the driver never reads past the array and leaks none of it.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "driver/ExchangeRecords.h"

class RecordArray {
 public:
  // Zero-filled without touching the memory, so that asking for many costs
  // nothing until the plug-in writes; not made for a negative count or
  // without memory.
  explicit RecordArray(std::int32_t count)
      : slots_(count >= 0
                   ? static_cast<ToInstExIdCv**>(std::calloc(std::size_t(count) + 1, sizeof(ToInstExIdCv*)))
                   : nullptr),
        count_(count) {}
  ~RecordArray() {
    if (slots_ == nullptr) return;
    for (std::int32_t i = 0; i < count_; ++i) ToInstExIdCv::Delete(slots_[i]);
    std::free(slots_);
  }
  RecordArray(const RecordArray&) = delete;
  RecordArray& operator=(const RecordArray&) = delete;

  bool Made() const { return slots_ != nullptr; }
  ToInstExIdCv** Slots() { return slots_; }
  std::int32_t Count() const { return count_; }

 private:
  ToInstExIdCv** slots_;
  std::int32_t count_;
};
