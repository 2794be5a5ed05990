// The typed value array of the plug-in exchange: the plug-in's side of a
// ToValueCv. Buffers come from ExchangeNew and go back through ExchangeDelete.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/ExchangeRecords.h"
#include "platform/NarrowString.h"
#include "values/ToIntMsgCv.h"

class ToStructureCv;
class ToValueCv;
struct ExchangeBlock;

// Four 32-bit fields: element buffer, flags, exchange type 1 to 9 (0 for
// none), element count. Element buffers: the plain numbers of types 1 to 6,
// ToTimeExCv (7), NarrowString (8) and ToInstExIdCv addresses (9), whose
// records the array owns.
class ToValueExCv {
 public:
  static constexpr std::uint32_t kReserved = 1;  // handed out for filling, not yet released
  static constexpr std::uint32_t kBorrowed = 2;  // someone else's buffer, never freed here

  ToValueExCv() = default;
  ToValueExCv(const ToValueExCv& other);
  // adopt == 1: the buffer (from ExchangeNew) becomes this array's own; else a deep copy.
  ToValueExCv(std::int32_t type, std::int32_t count, const void* data, int adopt);
  ~ToValueExCv() { Clear(); }

  // Nothing on itself or while Reserved.
  ToValueExCv& operator=(const ToValueExCv& other);
  // One-element arrays; a null text gives one empty text, a record is copied.
  ToValueExCv& operator=(std::uint8_t value);
  ToValueExCv& operator=(std::int16_t value);
  ToValueExCv& operator=(std::int32_t value);
  ToValueExCv& operator=(std::int64_t value);
  ToValueExCv& operator=(float value);
  ToValueExCv& operator=(double value);
  ToValueExCv& operator=(const ToTimeExCv& value);
  ToValueExCv& operator=(const NarrowString& value);
  ToValueExCv& operator=(const char* text);
  ToValueExCv& operator=(const ToInstExIdCv* record);

  // Types 1 to 9 copy `count` elements; any other type changes nothing.
  void Set(std::int32_t type, const void* data, std::int32_t count);
  // Nothing while Reserved; else the old content goes. A null data with a
  // positive count, or no buffer, leaves the array empty; otherwise a new
  // buffer holds the copies, and type and count are set, also for a count of
  // 0 or less. Records are copied, so that each array owns its own.
  void SetByte(const std::uint8_t* data, std::int32_t count);
  void SetI16(const std::int16_t* data, std::int32_t count);
  void SetI32(const std::int32_t* data, std::int32_t count);
  void SetI64(const std::int64_t* data, std::int32_t count);
  void SetR32(const float* data, std::int32_t count);
  void SetR64(const double* data, std::int32_t count);
  void SetTime(const ToTimeExCv* data, std::int32_t count);
  void SetText(const NarrowString* data, std::int32_t count);
  void SetReference(ToInstExIdCv* const* data, std::int32_t count);

  // Buffer protocol: refused while Reserved, for a count below 1, for type 8
  // and for types outside 1 to 9.
  void* GetBuffer(std::int32_t type, std::int32_t count);
  // Only while Reserved: a count above the reserved one keeps that.
  void ReleaseBuffer(std::int32_t count);
  void DiscardBuffer();
  // Takes an outside buffer as Borrowed; refused while Reserved.
  bool Attach(std::int32_t type, std::int32_t count, void* data);
  // Marks the buffer Borrowed; false when Reserved or already Borrowed.
  bool Detach();
  // A Borrowed buffer is only forgotten; an owned one is freed, an array of
  // records with its records. Then the array is empty.
  void Clear();

  // The elements that may be read: the count, but never more than the buffer
  // that ExchangeNew made holds (none while Reserved).
  std::int32_t ReadableCount() const { return IsReserved() ? 0 : UsableCount(); }
  std::int32_t GetType() const { return IsReserved() ? 0 : type_; }
  std::int32_t GetCount() const { return IsReserved() ? 0 : count_; }
  void* GetData() const { return IsReserved() ? nullptr : data_; }
  std::uint32_t GetFlags() const { return flags_; }
  bool IsReserved() const { return (flags_ & kReserved) != 0; }
  bool IsBorrowed() const { return (flags_ & kBorrowed) != 0; }

  // The host's array as the plug-in sees it; nothing while Reserved. Types 7
  // to 9 are converted into new arrays (identifiers into new records, their
  // entity names turned into store names through the model); every other
  // type shares the host's buffer, Borrowed. Throws what the text
  // conversion throws, the array then owning what was filled.
  void AssignFromValue(const ToValueCv& value, ToStructureCv* model);
  // Hands the content received from the plug-in to the host's array: plain
  // numbers without a copy, times, texts and identifiers converted into a
  // buffer of the host's (81 in the status when it gives none). An empty or
  // Reserved content empties the target.
  void MoveToValue(ToValueCv& target, ToStructureCv* model, Corvane::ToIntMsgCv& status);

  // The content as the record goes to the plug-in. A plug-in may put a buffer
  // of its own in the record's place without freeing the one it found there;
  // after the call, Reclaim frees that former buffer when it was the record's
  // own, and takes back a claim to have borrowed the record's own buffer.
  struct Lent {
    const void* data;
    bool owned;
  };
  Lent LendToPlugin() const { return Lent{data_, data_ != nullptr && !IsBorrowed()}; }
  void Reclaim(const Lent& lent);

 private:
  template <typename T>
  void SetTyped(const T* data, std::int32_t count);
  // The elements that may be read: the count, but never more than the
  // buffer that ExchangeNew made holds, and none when the buffer was made
  // for times, texts or records of another type.
  std::int32_t UsableCount() const;
  // The same with the buffer's entry already looked up (null: not one of ExchangeNew's).
  std::int32_t UsableCount(const ExchangeBlock* block) const;
  // Frees an owned buffer, with the records of a record array.
  static void DeleteBuffer(void* data, std::int32_t type, std::int32_t count);
  void TakeBuffer(void* data, std::int32_t type, std::int32_t count, std::uint32_t flags);

  void* data_ = nullptr;
  std::uint32_t flags_ = 0;
  std::int32_t type_ = 0;
  std::int32_t count_ = 0;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ToValueExCv) == 16, "exchange value array is 16 bytes");
#endif
