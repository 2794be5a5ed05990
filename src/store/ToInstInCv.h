// The in-memory value store of an instance: one channel holder and one modified flag per attribute
// that its entity had when the store was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "store/ToInstAbstractCv.h"

class ToChaHolderCv;
class ToEntityCv;
class ToInstCv;

// Reference channels are changed only through the store: it keeps the model's reverse index of
// references exact, and an unset reference position always holds none, so that no set, cleared or
// moved position can bring back a pointer to a deleted instance.
// The store, its holders and its flags are one block from the task allocator.
class ToInstInCv final : public ToInstAbstractCv {
 public:
  // A store for every attribute the owner's entity has now: status 0; null with status 34 when the
  // block cannot be allocated, 81 when it would be too large.
  static ToInstInCv* Create(ToInstCv* owner, std::int32_t& status);
  // The bytes of a store for the entity's attributes as they are now, 0 when it would be too large: the
  // holders, the flags and the room of each single value. A store placed in memory of one's own starts
  // at a multiple of kBlockAlignment.
  static std::uint32_t BlockBytes(ToEntityCv& entity);
  static const std::size_t kBlockAlignment;
  // A store made in such memory, for the same attributes; slot 0 with flags 0 destroys it and leaves
  // the memory to its owner.
  static ToInstInCv* MakeIn(void* memory, ToInstCv* owner) noexcept;

  void DeletingDestructor(unsigned int flags) override;
  std::int32_t GetAttributeDataType(std::int32_t number) override;
  // 37 when the attribute has no holder.
  std::int32_t GetChannelLength(std::int32_t number) override;
  std::int32_t HasChannel(std::int32_t number) override;
  std::int32_t GetLength(std::int32_t number) override;
  // The flags are not passed on.
  std::int32_t SetLength(std::int32_t number, std::int32_t length, std::int32_t flags) override;
  std::int32_t Fill(std::int32_t number, std::int32_t count, const void* value, std::int32_t dataType) override;
  // Room for count values at the position, whose old values move up; the positions of the room keep
  // what they held. 14 for a position outside 1 to length + 1 or a negative count; a length that cannot
  // be raised is answered with nothing moved.
  std::int32_t InsertValues(std::int32_t number, std::int32_t position, std::int32_t count) override;
  // Count -1: to the end; a count below -1 answers 14.
  std::int32_t DeleteValues(std::int32_t number, std::int32_t start, std::int32_t count) override;
  // Reads into the caller's type, converting through the model's converter; references only as
  // references (20 otherwise).
  std::int32_t GetValues(std::int32_t number, std::int32_t start, std::int32_t count, void* buffer,
                         std::int32_t dataType) override;
  // Writes from the caller's type; a sequence grows to the last position first. 22 for a reference to
  // an instance whose entity the attribute does not accept. Sets the modified flag on success.
  std::int32_t SetValues(std::int32_t number, std::int32_t start, std::int32_t count, const void* buffer,
                         std::int32_t dataType) override;
  // The channel is made on first use; null outside the store or when it cannot be made.
  ToChaHolderCv* GetHolder(std::int32_t number) override;
  std::int32_t ClearChannel(std::int32_t number) override;
  double GetMinimum(std::int32_t number) override;
  double GetMaximum(std::int32_t number) override;
  // Both outputs start as the model's R64 no-value marker.
  std::int32_t GetMinMax(std::int32_t number, std::int32_t first, std::int32_t last, double& minimum,
                         double& maximum) override;
  std::int32_t IsValid(std::int32_t number, std::int32_t position) override;
  void SetInvalid(std::int32_t number, std::int32_t position) override;
  void SetInvalidAfter(std::int32_t number, std::int32_t position) override;
  void SetValid(std::int32_t number, std::int32_t position) override;
  void SetValidFrom(std::int32_t number, std::int32_t position) override;
  std::int32_t CountValid(std::int32_t number) override;
  std::int32_t IsModified(std::int32_t number) override;
  void SetModified(std::int32_t number) override;
  void ClearModified(std::int32_t number) override;

  // Makes the attribute's channel when it has none: the factory's status (81 when memory runs out, 24
  // for a sequence flag other than 0 and 1), 37 outside the store.
  std::int32_t MakeChannel(std::int32_t number);
  // The number of attributes the store covers.
  std::int32_t Count() const { return static_cast<std::int32_t>(count_); }
  // Removes every set value equal to the instance, keeping the order of the others and the unset
  // positions unset; 37 without a holder, 0 when the attribute holds no references.
  std::int32_t RemoveReference(const ToInstCv* instance, std::int32_t number);
  // Before the instance goes: its own references leave the reverse index. The channels stay as they are.
  void ReleaseReferences() noexcept;
  // Every value of the attribute that points at the target becomes unset and none; the target's
  // entry in the reverse index is already gone.
  void ClearReferencesTo(std::int32_t number, const ToInstCv* target) noexcept;

 private:
  ToInstInCv(ToInstCv* owner, ToChaHolderCv* holders, unsigned char* modified, std::uint32_t count) noexcept;
  ~ToInstInCv();

  std::pair<double, double> Extremes(std::int32_t number);
  bool InStore(std::int32_t number) const { return number >= 1 && static_cast<std::uint32_t>(number) <= count_; }
  // The attribute accepts a reference to the instance.
  bool AcceptsTarget(ToChaHolderCv& holder, const ToInstCv* target) const;
  std::int32_t SetReferences(ToChaHolderCv& holder, std::int32_t number, std::int32_t start, std::int32_t count,
                             ToInstCv* const* buffer);
  // Before values of a reference attribute are dropped: they leave the reverse index.
  void ForgetReferences(ToChaHolderCv& holder, std::int32_t number, std::int32_t first, std::int32_t last) noexcept;
  void InvalidateReference(ToChaHolderCv& holder, std::int32_t number, std::int32_t position) noexcept;

  ToInstCv* owner_;
  ToChaHolderCv* holders_ = nullptr;
  unsigned char* modified_ = nullptr;
  std::uint32_t count_ = 0;
};

// The minimum and maximum of positions first to last as 64-bit floats: numbers by value, 64-bit
// integers through a signed reading, times as seconds from the year-0 origin, texts by their length.
// 0 with the outputs unchanged when first > last; 23 for references; a read's code (26 unset, 14
// outside) at once.
std::int32_t GetMinMaxAsDouble(ToChaHolderCv* holder, std::int32_t first, std::int32_t last, double& minimum,
                               double& maximum);

// Frees an array made with new T[] for a channel data type (1 to 9 and 11), destroying its elements,
// and sets the pointer to none; for any other data type only the pointer is cleared.
void FreeTypedArray(std::int32_t dataType, void*& array);
