// The root of the value channels and their typed interface. A channel holds
// the values of one attribute of one instance: 1-based positions, each with
// one element and a set flag.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "store/ChannelTypes.h"
#include "values/StatusCodes.h"

// The order of the virtual slots of both classes is fixed: slot 0 here, 1 to
// 13 in ToChaAbsCv. Channels are destroyed through slot 0 alone.
class ToChaBaseCv {
 public:
  // Bit 0 of flags: free the object as well.
  virtual void DeletingDestructor(unsigned int flags) = 0;  // 0

  // Deletes a channel; null does nothing.
  static void Destroy(ToChaBaseCv* channel) {
    if (channel != nullptr) channel->DeletingDestructor(1);
  }

 protected:
  ToChaBaseCv() = default;
  ~ToChaBaseCv() = default;
  ToChaBaseCv(const ToChaBaseCv&) = delete;
  ToChaBaseCv& operator=(const ToChaBaseCv&) = delete;
};

// The most bytes of elements one channel holds. Growth beyond it answers 81
// at once instead of asking the free store for gigabytes, as a write at a
// far position would.
constexpr std::uint64_t kMaxChannelBytes = std::uint64_t(1) << 28;

// Runs `f` and answers its code, or 81 when it runs out of memory.
template <typename F>
std::int32_t ChannelGuarded(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  } catch (const std::length_error&) {
    return cErrOutOfMemory;
  }
}

template <typename T>
constexpr std::int64_t MaxChannelLength() {
  return kMaxChannelBytes / sizeof(T) < 0x7FFFFFFF ? static_cast<std::int64_t>(kMaxChannelBytes / sizeof(T))
                                                   : 0x7FFFFFFF;
}

// Positions are 1-based; slots 3 to 8 answer a status code, slots 1, 2 and 9
// plain numbers.
template <typename T>
class ToChaAbsCv : public ToChaBaseCv {
 public:
  typedef T Element;

  virtual std::int32_t CountValid() = 0;  // 1
  virtual std::int32_t GetLength() = 0;   // 2
  // The flags are not used; every caller passes 0.
  virtual std::int32_t SetLength(std::int32_t length, std::int32_t flags) = 0;                  // 3
  virtual std::int32_t Assign(const T& value, std::int32_t count) = 0;                          // 4
  virtual std::int32_t SetValue(std::int32_t position, T value) = 0;                            // 5
  virtual std::int32_t GetValue(std::int32_t position, T& value) = 0;                           // 6
  virtual std::int32_t SetValues(std::int32_t start, std::int32_t count, const T* buffer) = 0;  // 7
  virtual std::int32_t GetValues(std::int32_t start, std::int32_t count, T* buffer) = 0;        // 8
  virtual std::int32_t IsValid(std::int32_t position) = 0;                                      // 9
  virtual void SetInvalid(std::int32_t position) = 0;                                           // 10
  virtual void SetValid(std::int32_t position) = 0;                                             // 11
  // The contiguous elements, or null for a channel without them.
  virtual T* GetData(std::int32_t& status) {  // 12
    status = cErrOk;
    return nullptr;
  }
  virtual std::int32_t GetDataType() { return ChannelTypeCode<T>(); }  // 13

 protected:
  // Unset reference positions read as none, so that a reader never sees an
  // instance pointer that a position does not hold.
  static constexpr bool IsReference() { return std::is_same<T, ToInstCv*>::value; }

  ToChaAbsCv() = default;
  ~ToChaAbsCv() = default;
};
