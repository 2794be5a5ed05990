// The value store of an instance: every operation takes a 1-based attribute number first.
#pragma once

#include <cstdint>

// A forward declaration is enough here, since holders are only handed out by pointer.
class ToChaHolderCv;

// The order of the virtual slots is fixed: the deleting destructor in slot 0, the operations in 1 to
// 24. Stores are destroyed through slot 0 alone.
class ToInstAbstractCv {
 public:
  // Bit 0 of flags: free the object as well.
  virtual void DeletingDestructor(unsigned int flags) = 0;  // 0

  virtual std::int32_t GetAttributeDataType(std::int32_t number) = 0;                         // 1
  virtual std::int32_t GetChannelLength(std::int32_t number) = 0;                             // 2
  virtual std::int32_t HasChannel(std::int32_t number) = 0;                                   // 3
  // Includes unset positions: ToInstCv::GetValueCount starts from this length and steps back over
  // the unset ones at the end.
  virtual std::int32_t GetLength(std::int32_t number) = 0;                                    // 4
  virtual std::int32_t SetLength(std::int32_t number, std::int32_t length, std::int32_t flags) = 0;  // 5
  virtual std::int32_t Fill(std::int32_t number, std::int32_t count, const void* value,
                            std::int32_t dataType) = 0;                                       // 6
  virtual std::int32_t InsertValues(std::int32_t number, std::int32_t position, std::int32_t count) = 0;  // 7
  virtual std::int32_t DeleteValues(std::int32_t number, std::int32_t start, std::int32_t count) = 0;     // 8
  // The buffer is untyped, so dataType must describe its elements and it must have room for count
  // of them. ToInstCv::GetDouble asks for one dtR64 value this way.
  virtual std::int32_t GetValues(std::int32_t number, std::int32_t start, std::int32_t count, void* buffer,
                                 std::int32_t dataType) = 0;  // 9
  // For dtReference the buffer holds ToInstCv pointers, so a single reference is passed as the
  // address of a pointer.
  virtual std::int32_t SetValues(std::int32_t number, std::int32_t start, std::int32_t count,
                                 const void* buffer, std::int32_t dataType) = 0;  // 10
  // Can be null, which ToInstCv::DescribeAttribute tests before it reads the holder's type.
  virtual ToChaHolderCv* GetHolder(std::int32_t number) = 0;                      // 11
  virtual std::int32_t ClearChannel(std::int32_t number) = 0;                     // 12
  virtual double GetMinimum(std::int32_t number) = 0;                             // 13
  virtual double GetMaximum(std::int32_t number) = 0;                             // 14
  virtual std::int32_t GetMinMax(std::int32_t number, std::int32_t first, std::int32_t last, double& minimum,
                                 double& maximum) = 0;                      // 15
  // ToInstCv::FindFreePosition asks from 1 up to the attribute's upper bound and takes 0 as free,
  // even where that bound lies past the current length.
  virtual std::int32_t IsValid(std::int32_t number, std::int32_t position) = 0;   // 16
  virtual void SetInvalid(std::int32_t number, std::int32_t position) = 0;        // 17
  virtual void SetInvalidAfter(std::int32_t number, std::int32_t position) = 0;   // 18
  virtual void SetValid(std::int32_t number, std::int32_t position) = 0;          // 19
  virtual void SetValidFrom(std::int32_t number, std::int32_t position) = 0;      // 20
  virtual std::int32_t CountValid(std::int32_t number) = 0;                       // 21
  // ToInstCv passes the number on without a range test, here and in the next two slots.
  virtual std::int32_t IsModified(std::int32_t number) = 0;                       // 22
  virtual void SetModified(std::int32_t number) = 0;                              // 23
  virtual void ClearModified(std::int32_t number) = 0;                            // 24

  // Deletes a store; null does nothing.
  static void Destroy(ToInstAbstractCv* store) {
    // Flag 1 also frees the memory, so this suits only a store with its own allocation. One that
    // shares a block with its instance is ended with flag 0 in ToInstCv::DeleteStore.
    if (store != nullptr) store->DeletingDestructor(1);
  }

 protected:
  ToInstAbstractCv() = default;
  // Protected and not virtual: delete through a base pointer does not compile, and no further slot
  // is added to the fixed order.
  ~ToInstAbstractCv() = default;
  ToInstAbstractCv(const ToInstAbstractCv&) = delete;
  ToInstAbstractCv& operator=(const ToInstAbstractCv&) = delete;
};
