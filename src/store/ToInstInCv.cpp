/*
 * Keeps the attribute values of one instance: a single memory block holds the store, one holder
 * per attribute, one changed flag per attribute and room for single values. A holder gets its
 * channel on first use, and nearly every method starts by asking GetHolder for it. Attribute
 * numbers and value positions both count from 1. For references the store also keeps the reference
 * index of each target's model in step, with one entry for each position that holds the target, so
 * entries are added before a write and removed when a position loses its target. Operations that
 * can run out of memory do their allocating before they change values, and answer with a status
 * code.
 */
#include "store/ToInstInCv.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "kx/pvl/Allocation.h"
#include "store/ToAttributeCv.h"
#include "store/ToChaBlockCv.h"
#include "store/ToChaHolderCv.h"
#include "store/ToChaOneCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToReferenceIndexCv.h"
#include "store/ToStructureCv.h"
#include "util/TaskAllocator.h"
#include "values/StatusCodes.h"

namespace {

typedef ToChaAbsCv<ToInstCv*> ReferenceChannel;

// Reference writes of up to this many values need no buffer from the allocator.
constexpr std::int32_t kFewReferences = 16;

// Running out of memory in such a vector surfaces as std::bad_alloc, which the methods below catch
// and turn into cErrOutOfMemory.
template <typename T>
using TaskVector = std::vector<T, TaskAllocator<T>>;

// The index belongs to the target's model, not to the owner's, so the target must not be null;
// callers test for that first.
ToReferenceIndexCv& IndexOf(const ToInstCv* target) { return target->GetModel()->GetReferenceIndex(); }

// Null for a holder whose channel is not one of references; callers use that as their test for
// whether the index is concerned at all.
ReferenceChannel* ReferencesOf(const ToChaHolderCv& holder) { return holder.GetTypedChannel<ToInstCv*>(); }

// These two kinds need care when a length changes: a single value keeps its one position whatever
// length is asked for, and a block refuses length 0.
bool IsSingleValue(ReferenceChannel* channel) { return dynamic_cast<ToChaOneCv<ToInstCv*>*>(channel) != nullptr; }
bool IsBlock(ReferenceChannel* channel) { return dynamic_cast<ToChaBlockCv<ToInstCv*>*>(channel) != nullptr; }

// The instance a position holds; none when it is not set.
ToInstCv* HeldAt(ReferenceChannel& channel, std::int32_t position) {
  // A read that fails counts as holding none, so index upkeep passes over such a position.
  ToInstCv* value = nullptr;
  return channel.GetValue(position, value) == cErrOk ? value : nullptr;
}

// The position is left unset and holding none. Callers stay within the channel's positions.
void ClearAt(ReferenceChannel& channel, std::int32_t position) {
  // Only the channel changes here. The index entry of the instance held before must already be
  // gone, since its target can't be found from this position afterwards.
  channel.SetValue(position, nullptr);
  channel.SetInvalid(position);
}

// Values and set states of a run of positions, read before any of them is written, so that a copy
// that runs out of memory leaves the channel as it was and a write never has to allocate.
template <typename T>
struct Run {
  TaskVector<T> values;
  TaskVector<unsigned char> set;
};

// Throws std::bad_alloc; answers a read's code.
template <typename T>
std::int32_t ReadRun(ToChaAbsCv<T>& channel, std::int32_t first, std::int32_t count, Run<T>& run) {
  // A count of 0 gives an empty run and cErrOk, which is what an insert behind the last value or a
  // delete up to the end asks for.
  run.values.resize(static_cast<std::size_t>(count));
  run.set.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    run.set[i] = channel.IsValid(first + i) != 0 ? 1 : 0;
    // The value of an unset position is not read; its element stays as resize made it, and
    // WriteRun looks at the flag before using it.
    if (run.set[i] == 0) continue;
    const std::int32_t code = channel.GetValue(first + i, run.values[i]);
    if (code != cErrOk) return code;
  }
  return cErrOk;
}

// Positions from `first` on take the run; an unset reference position is left holding none, as every
// unset reference position is. The positions exist, so nothing allocates.
template <typename T>
void WriteRun(ToChaAbsCv<T>& channel, std::int32_t first, Run<T>& run) noexcept {
  for (std::size_t i = 0; i < run.values.size(); ++i) {
    const std::int32_t p = first + static_cast<std::int32_t>(i);
    if (run.set[i] != 0) {
      // Values are moved out of the run, so a run can be written once. SetValue is relied on to
      // mark the position as set, as no SetValid follows.
      channel.SetValue(p, std::move(run.values[i]));
      continue;
    }
    if constexpr (std::is_same<T, ToInstCv*>::value) channel.SetValue(p, nullptr);
    channel.SetInvalid(p);
  }
}

// Used for the element types without an overload of their own; the plain functions below win over
// the template when they match exactly.
template <typename T>
double AsDouble(const T& value) {
  return static_cast<double>(value);
}
double AsDouble(std::uint64_t value) { return static_cast<double>(static_cast<std::int64_t>(value)); }
double AsDouble(const Corvane::ToTimeCv& value) { return value.ToDouble(); }
// A text counts by its length, so the extremes of "ab" and "abcde" are 2.0 and 5.0.
double AsDouble(const WideString& value) { return static_cast<double>(value.Length()); }
// Needed so that the generic code in GetMinMaxAsDouble compiles for references too; that function
// refuses them before any value is read.
double AsDouble(ToInstCv* const&) { return 0.0; }

// The block of a store: the store, its holders, its flags, then the rooms of the single values.
constexpr std::size_t kHoldersAt =
    (sizeof(ToInstInCv) + alignof(ToChaHolderCv) - 1) / alignof(ToChaHolderCv) * alignof(ToChaHolderCv);

// Each attribute takes one holder and one flag byte, and the end is rounded up to the alignment of
// the rooms: with an alignment of 16, an end at 100 would give 112. The sum is made in 64 bits so
// that BlockBytes can compare it with the 32-bit limit.
std::uint64_t RoomsAt(std::uint64_t n) {
  const std::uint64_t flagsEnd = kHoldersAt + n * (sizeof(ToChaHolderCv) + 1);
  return (flagsEnd + kOneChannelAlign - 1) / kOneChannelAlign * kOneChannelAlign;
}

}  // namespace

// The stricter of the two alignments, because the store and its holders lie in the same block.
const std::size_t ToInstInCv::kBlockAlignment =
    alignof(ToInstInCv) > alignof(ToChaHolderCv) ? alignof(ToInstInCv) : alignof(ToChaHolderCv);

// The size MakeIn needs for this entity, or 0 when it does not fit in 32 bits. A real size is
// never 0, since the store itself takes room. It must add up the same parts as MakeIn lays out, so
// a change to one needs the same change in the other.
std::uint32_t ToInstInCv::BlockBytes(ToEntityCv& entity) {
  const std::int32_t attributes = entity.CountAttributes();
  const std::uint64_t n = attributes > 0 ? static_cast<std::uint64_t>(attributes) : 0;
  std::uint64_t bytes = RoomsAt(n);
  for (std::int32_t number = 1; number <= attributes; ++number) bytes += ToChaHolderCv::RoomFor(*entity.AttributeAt(number));
  return bytes <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(bytes) : 0;
}

// Builds the store in memory of at least BlockBytes bytes, aligned to kBlockAlignment. Holder i
// serves attribute i + 1 and gets the next RoomFor bytes, so the rooms follow one another in
// attribute order. The store goes to the very start of the block, which makes its address the one
// to free.
ToInstInCv* ToInstInCv::MakeIn(void* memory, ToInstCv* owner) noexcept {
  ToEntityCv& entity = *owner->GetEntity();
  const std::int32_t attributes = entity.CountAttributes();
  const std::uint32_t n = attributes > 0 ? static_cast<std::uint32_t>(attributes) : 0;
  unsigned char* block = static_cast<unsigned char*>(memory);
  ToChaHolderCv* holders = reinterpret_cast<ToChaHolderCv*>(block + kHoldersAt);
  unsigned char* modified = block + kHoldersAt + static_cast<std::size_t>(n) * sizeof(ToChaHolderCv);
  unsigned char* room = block + RoomsAt(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t bytes = ToChaHolderCv::RoomFor(*entity.AttributeAt(static_cast<std::int32_t>(i + 1)));
    new (holders + i) ToChaHolderCv(room, bytes);
    room += bytes;
    modified[i] = 0;
  }
  return new (block) ToInstInCv(owner, holders, modified, n);
}

ToInstInCv* ToInstInCv::Create(ToInstCv* owner, std::int32_t& status) {
  const std::uint32_t bytes = BlockBytes(*owner->GetEntity());
  // The size did not fit in 32 bits, so no allocation is tried.
  if (bytes == 0) {
    status = cErrOutOfMemory;
    return nullptr;
  }
  void* block = kx::pvl::AllocateNoThrow(bytes);
  if (block == nullptr) {
    status = cErrInstanceNotFound;
    return nullptr;
  }
  status = cErrOk;
  return MakeIn(block, owner);
}

ToInstInCv::ToInstInCv(ToInstCv* owner, ToChaHolderCv* holders, unsigned char* modified, std::uint32_t count) noexcept
    : owner_(owner), holders_(holders), modified_(modified), count_(count) {}

// The holders were built in place and have to be destroyed one by one; the flags are plain bytes
// and need nothing. The block itself is not freed here, and the reference index is not touched:
// ReleaseReferences does that, and it needs the channels still alive.
ToInstInCv::~ToInstInCv() {
  for (std::uint32_t i = 0; i < count_; ++i) holders_[i].~ToChaHolderCv();
}

// Bit 0 of the flags also frees the block, which suits a store from Create. The destructor is
// called explicitly first because the store's address is the block's address.
void ToInstInCv::DeletingDestructor(unsigned int flags) {
  this->~ToInstInCv();
  if ((flags & 1u) != 0) kx::pvl::Free(this);
}

std::int32_t ToInstInCv::GetAttributeDataType(std::int32_t number) {
  return owner_->GetEntity()->GetAttributeDataType(number);
}

// Creates the channel when the holder has none yet and answers the status of that creation. A
// second call finds the channel and changes nothing.
std::int32_t ToInstInCv::MakeChannel(std::int32_t number) {
  if (!InStore(number)) return cErrNoChannel;
  ToChaHolderCv& holder = holders_[number - 1];
  std::int32_t status = cErrOk;
  if (!holder.HasChannel()) holder.Create(*owner_->GetEntity(), number, status);
  return status;
}

// Even a plain query such as GetLength or IsValid can therefore create a channel, and can fail in
// doing so. HasChannel, the flag methods and the clearing methods go to the holders directly and
// create none.
ToChaHolderCv* ToInstInCv::GetHolder(std::int32_t number) {
  return MakeChannel(number) == cErrOk ? &holders_[number - 1] : nullptr;
}

// Without a holder the answer is a status code in place of a length, whereas GetLength then
// answers 0.
std::int32_t ToInstInCv::GetChannelLength(std::int32_t number) {
  ToChaHolderCv* holder = GetHolder(number);
  return holder != nullptr ? holder->GetChannelLength() : static_cast<std::int32_t>(cErrNoChannel);
}

std::int32_t ToInstInCv::HasChannel(std::int32_t number) {
  return InStore(number) && holders_[number - 1].HasChannel() ? 1 : 0;
}

std::int32_t ToInstInCv::GetLength(std::int32_t number) {
  ToChaHolderCv* holder = GetHolder(number);
  return holder != nullptr ? holder->GetLength() : 0;
}

// Drops one index entry for each position from first to last that holds an instance, so a target
// held twice in the range is removed twice. The channel keeps its values; the caller must
// overwrite, clear or cut off these positions afterwards. It does nothing for a channel of another
// type, and nothing when last is below first.
void ToInstInCv::ForgetReferences(ToChaHolderCv& holder, std::int32_t number, std::int32_t first,
                                  std::int32_t last) noexcept {
  ReferenceChannel* channel = ReferencesOf(holder);
  if (channel == nullptr) return;
  for (std::int32_t p = first > 1 ? first : 1; p <= last; ++p) {
    if (ToInstCv* target = HeldAt(*channel, p)) IndexOf(target).Remove(target, owner_, number);
  }
}

std::int32_t ToInstInCv::SetLength(std::int32_t number, std::int32_t length, std::int32_t /*flags*/) {
  ToChaHolderCv* holder = GetHolder(number);
  if (holder == nullptr) return cErrNoChannel;
  // Entries must be dropped before the length changes, because the positions cut off can't be read
  // any more afterwards.
  if (ReferenceChannel* channel = ReferencesOf(*holder)) {
    const std::int32_t old = channel->GetLength();
    if (IsSingleValue(channel)) {
      // Asking a single value for length 0 empties it; other lengths leave its reference and index
      // entry alone.
      if (length == 0) {
        ForgetReferences(*holder, number, 1, 1);
        ClearAt(*channel, 1);
      }
    } else if (length < old && length >= (IsBlock(channel) ? 1 : 0)) {
      ForgetReferences(*holder, number, length + 1, old);
    }
  }
  return holder->SetLength(length, 0);
}

std::int32_t ToInstInCv::Fill(std::int32_t number, std::int32_t count, const void* value, std::int32_t dataType) {
  ToChaHolderCv* holder = GetHolder(number);
  return holder != nullptr ? holder->Fill(value, dataType, count) : static_cast<std::int32_t>(cErrNoChannel);
}

// Opens a gap of count positions before the given one; length + 1 appends. The channel is
// lengthened first, then the tail is read into a run and written back count positions further on.
// Any failure after the lengthening restores the old length.
std::int32_t ToInstInCv::InsertValues(std::int32_t number, std::int32_t position, std::int32_t count) {
  ToChaHolderCv* holder = GetHolder(number);
  if (holder == nullptr) return cErrNoChannel;
  const std::int32_t length = holder->GetChannelLength();
  // The sums here are made in 64 bits, as length + 1 or length + count could overflow 32 bits.
  if (position < 1 || position > static_cast<std::int64_t>(length) + 1 || count < 0) return cErrOutOfRange;
  if (count == 0) return cErrOk;
  const std::int64_t raised = static_cast<std::int64_t>(length) + count;
  if (raised > std::numeric_limits<std::int32_t>::max()) return cErrOutOfRange;
  const std::int32_t code = holder->SetLength(static_cast<std::int32_t>(raised), 0);
  // A length that was not raised (a single value keeps its one position) moves nothing.
  if (code != cErrOk || holder->GetChannelLength() != raised) return code;
  // With length 5, position 2 and count 2, the length becomes 7 and the four values at 2 to 5 move
  // to 4 to 7.
  const std::int32_t moving = length - position + 1;
  const std::int32_t moved = holder->Forward(cErrOk, [&](auto& channel) -> std::int32_t {
    typedef typename std::remove_reference<decltype(channel)>::type::Element T;
    Run<T> run;
    std::int32_t read = cErrOk;
    std::int32_t added = position;
    try {
      read = ReadRun(channel, position, moving, run);
      // The positions of the room keep their values, which the moved copies hold a second time.
      if constexpr (std::is_same<T, ToInstCv*>::value) {
        // In that example the values at 2 and 3 stay there and also appear at 4 and 5, so each
        // gains one entry. The others only change place. The smaller of count and moving is the
        // limit because a gap wider than the tail holds just the tail's values twice.
        for (; read == cErrOk && added < position + std::min(count, moving); ++added) {
          if (ToInstCv* target = HeldAt(channel, added)) IndexOf(target).Add(target, owner_, number);
        }
      }
    } catch (const std::bad_alloc&) {
      read = cErrOutOfMemory;
    }
    if (read != cErrOk) {
      // Takes back exactly the entries added so far. When the read itself failed, added still
      // equals position and the range is empty.
      ForgetReferences(*holder, number, position, added - 1);
      return read;
    }
    // Nothing can fail from here on: the room exists and the index already has its new entries.
    WriteRun(channel, position + count, run);
    return cErrOk;
  });
  // Nothing moved: the length goes back, which never allocates.
  if (moved != cErrOk) holder->SetLength(length, 0);
  return moved != cErrOk ? moved : code;
}

// Removes count positions from start and closes the gap. A count of -1 means up to the end, and a
// larger count than there are values is cut down to that. An empty channel answers cErrOk whatever
// the start.
std::int32_t ToInstInCv::DeleteValues(std::int32_t number, std::int32_t start, std::int32_t count) {
  if (count == 0) return cErrOk;
  if (count < -1) return cErrOutOfRange;
  ToChaHolderCv* holder = GetHolder(number);
  if (holder == nullptr) return cErrNoChannel;
  const std::int32_t length = holder->GetLength();
  if (length == 0) return cErrOk;
  if (start < 1 || start > length) return cErrOutOfRange;
  // With length 5, start 4 and count 9, the count becomes 2.
  if (count == -1 || static_cast<std::int64_t>(start) + count > static_cast<std::int64_t>(length) + 1) {
    count = length - start + 1;
  }
  if (holder->GetDataType() == dtNone) return cErrDataType;
  const std::int32_t remaining = length - count;
  ReferenceChannel* references = ReferencesOf(*holder);
  // The block channel refuses the empty length; nothing may change before that answer.
  if (references != nullptr && remaining < 1 && IsBlock(references)) return cErrOutOfRange;
  const std::int32_t moved = holder->Forward(cErrOk, [&](auto& channel) -> std::int32_t {
    typedef typename std::remove_reference<decltype(channel)>::type::Element T;
    Run<T> run;
    try {
      // With length 5, start 2 and count 2, three values remain, and the two at 4 and 5 are read
      // to be written at 2 and 3.
      const std::int32_t read = ReadRun(channel, start + count, remaining - start + 1, run);
      if (read != cErrOk) return read;
    } catch (const std::bad_alloc&) {
      return cErrOutOfMemory;
    }
    // The deleted targets are forgotten only after the tail has been read, so running out of
    // memory leaves both channel and index unchanged, and before WriteRun overwrites the positions
    // that name them.
    ForgetReferences(*holder, number, start, start + count - 1);
    WriteRun(channel, start, run);
    return cErrOk;
  });
  if (moved != cErrOk) return moved;
  if (references != nullptr) {
    // These positions still hold values that have moved down or entries already forgotten, so they
    // are cleared without touching the index. Removing entries here would take away those of the
    // moved values.
    for (std::int32_t p = remaining + 1; p <= length; ++p) ClearAt(*references, p);
  }
  return holder->SetLength(remaining, 0);
}

std::int32_t ToInstInCv::GetValues(std::int32_t number, std::int32_t start, std::int32_t count, void* buffer,
                                   std::int32_t dataType) {
  ToChaHolderCv* holder = GetHolder(number);
  if (holder == nullptr) return cErrNoChannel;
  const std::int32_t type = holder->GetDataType();
  // An attribute that is no sequence is read at its one position whatever start is given, and at
  // most one value is delivered.
  if (holder->GetSequenceFlag() == 0) {
    start = 1;
    if (count > 1) count = 1;
  }
  if (!IsChannelType(type) || holder->GetChannelType() != type) return cErrDataType;
  // References are not converted to any other type.
  if (type == dtReference && dataType != dtReference) return cErrDataType;
  if (count < 0) return cErrOutOfRange;
  ToStructureCv* model = owner_->GetModel();
  Corvane::IEnumCv* enumeration = holder->GetAttribute()->GetEnum();
  return holder->Forward(cErrDataType, [&](auto& channel) -> std::int32_t {
    typedef typename std::remove_reference<decltype(channel)>::type::Element T;
    // The same type is read straight into the caller's buffer, which must have room for count
    // elements of it. Other types go through a temporary array and the model's Convert.
    if (dataType == type) return channel.GetValues(start, count, static_cast<T*>(buffer));
    // A read beyond the values answers before any temporary array is made for it.
    if (holder->GetSequenceFlag() != 0 &&
        (start < 1 || static_cast<std::int64_t>(start) + count - 1 > channel.GetLength())) {
      return cErrOutOfRange;
    }
    try {
      TaskVector<T> values(static_cast<std::size_t>(count));
      std::int32_t code = channel.GetValues(start, count, values.data());
      if (code == cErrOk) code = model->Convert(buffer, dataType, values.data(), type, count, enumeration);
      return code;
    } catch (const std::bad_alloc&) {
      return cErrOutOfMemory;
    }
  });
}

// An attribute without listed targets accepts any instance; otherwise the target's entity must be
// a listed one or derived from one. The target must not be null, so SetReferences leaves null
// values out.
bool ToInstInCv::AcceptsTarget(ToChaHolderCv& holder, const ToInstCv* target) const {
  ToAttributeCv* attribute = holder.GetAttribute();
  const std::int32_t targets = attribute->CountTargets();
  if (targets == 0) return true;
  ToEntityCv* entity = target->GetEntity();
  for (std::int32_t k = 1; k <= targets; ++k) {
    ToEntityCv* accepted = attribute->TargetAt(k);
    if (entity == accepted || entity->IsDerivedFrom(accepted)) return true;
  }
  return false;
}

// Writes references and the index together: check all targets, read the old values, add entries
// for the new ones, write, then remove entries for the old ones. The positions must exist already,
// as SetValues sees to.
std::int32_t ToInstInCv::SetReferences(ToChaHolderCv& holder, std::int32_t number, std::int32_t start,
                                       std::int32_t count, ToInstCv* const* buffer) {
  // All targets are checked before anything changes, so one unacceptable instance rejects the
  // whole write.
  for (std::int32_t i = 0; i < count; ++i) {
    if (buffer[i] != nullptr && !AcceptsTarget(holder, buffer[i])) return cErrBaseModelEntity;
  }
  ReferenceChannel& channel = *ReferencesOf(holder);
  std::int32_t added = 0;
  try {
    // The values written over, read first; a few fit on the stack.
    ToInstCv* few[kFewReferences];
    TaskVector<ToInstCv*> many;
    if (count > kFewReferences) many.resize(static_cast<std::size_t>(count));
    ToInstCv** old = count > kFewReferences ? many.data() : few;
    std::int32_t code = count > 0 ? channel.GetValues(start, count, old) : cErrOk;
    if (code != cErrOk) return code;
    // Adding may run out of memory, so it comes before the write. The counter added lives outside
    // the try block so that the handler removes just the entries that were made.
    for (; added < count; ++added) {
      if (ToInstCv* target = buffer[added]) IndexOf(target).Add(target, owner_, number);
    }
    code = channel.SetValues(start, count, buffer);
    if (code != cErrOk) {
      for (std::int32_t i = 0; i < count; ++i) {
        if (ToInstCv* target = buffer[i]) IndexOf(target).Remove(target, owner_, number);
      }
      return code;
    }
    // Old entries go last. Writing an instance over itself thus adds one entry and removes one,
    // leaving the number as it was.
    for (std::int32_t i = 0; i < count; ++i) {
      if (ToInstCv* target = old[i]) IndexOf(target).Remove(target, owner_, number);
    }
    return cErrOk;
  } catch (const std::bad_alloc&) {
    for (std::int32_t i = 0; i < added; ++i) {
      if (ToInstCv* target = buffer[i]) IndexOf(target).Remove(target, owner_, number);
    }
    return cErrOutOfMemory;
  }
}

std::int32_t ToInstInCv::SetValues(std::int32_t number, std::int32_t start, std::int32_t count, const void* buffer,
                                   std::int32_t dataType) {
  ToChaHolderCv* holder = GetHolder(number);
  if (holder == nullptr) return cErrNoChannel;
  const std::int32_t type = holder->GetDataType();
  if (type == dtNone) return cErrDataType;
  if (count < 0) return cErrOutOfRange;
  if (holder->GetSequenceFlag() == 0) {
    if (start != 1 || count > 1) return cErrOutOfRange;
  } else {
    // The last position written; start 4 with count 3 gives 6, and a channel of length 4 is
    // lengthened to 6 first. The sum is 64 bits wide so that the limit test can't overflow.
    const std::int64_t last = static_cast<std::int64_t>(start) + count - 1;
    if (start < 1 || last > std::numeric_limits<std::int32_t>::max()) return cErrOutOfRange;
    if (last > holder->GetLength()) {
      const std::int32_t code = holder->SetLength(static_cast<std::int32_t>(last), 0);
      if (code != cErrOk) return code;
    }
  }
  if (!IsChannelType(type) || holder->GetChannelType() != type) return cErrDataType;
  std::int32_t code = cErrOk;
  if (type == dtReference) {
    if (dataType != dtReference) return cErrDataType;
    code = SetReferences(*holder, number, start, count, static_cast<ToInstCv* const*>(buffer));
  } else {
    Corvane::IEnumCv* enumeration = holder->GetAttribute()->GetEnum();
    // A text attribute with an enumeration goes through Convert even when the buffer holds texts,
    // since Convert is given the enumeration and a direct write would pass it by.
    const bool direct = dataType == type && (type != dtText || enumeration == nullptr);
    ToStructureCv* model = owner_->GetModel();
    code = holder->Forward(cErrDataType, [&](auto& channel) -> std::int32_t {
      typedef typename std::remove_reference<decltype(channel)>::type::Element T;
      if (direct) return channel.SetValues(start, count, static_cast<const T*>(buffer));
      try {
        TaskVector<T> values(static_cast<std::size_t>(count));
        const std::int32_t converted = model->Convert(values.data(), type, buffer, dataType, count, enumeration);
        if (converted != cErrOk) return converted;
        return channel.SetValues(start, count, values.data());
      } catch (const std::bad_alloc&) {
        return cErrOutOfMemory;
      }
    });
  }
  // Only a successful write sets the flag; a failing one leaves it as it was.
  if (code == cErrOk) modified_[number - 1] = 1;
  return code;
}

// Entries are dropped while the channel can still be read, then the holder is cleared. A number
// outside the store counts as already cleared.
std::int32_t ToInstInCv::ClearChannel(std::int32_t number) {
  if (!InStore(number)) return cErrOk;
  ToChaHolderCv& holder = holders_[number - 1];
  if (ReferenceChannel* references = ReferencesOf(holder)) {
    ForgetReferences(holder, number, 1, references->GetLength());
  }
  holder.Clear();
  return cErrOk;
}

// Both over every position, 0.0 without a holder or on any error.
std::pair<double, double> ToInstInCv::Extremes(std::int32_t number) {
  ToChaHolderCv* holder = GetHolder(number);
  double minimum = 0.0;
  double maximum = 0.0;
  // An empty channel gives an empty range, which answers cErrOk and leaves both starting values of
  // 0.0.
  if (holder == nullptr || GetMinMaxAsDouble(holder, 1, holder->GetLength(), minimum, maximum) != cErrOk) {
    return {0.0, 0.0};
  }
  return {minimum, maximum};
}

double ToInstInCv::GetMinimum(std::int32_t number) { return Extremes(number).first; }

double ToInstInCv::GetMaximum(std::int32_t number) { return Extremes(number).second; }

// Both results start as the model's marker, so they still hold it when there is no holder or the
// range is empty. The range is cut to the existing positions: 0 to 9 on a length of 5 becomes 1 to
// 5.
std::int32_t ToInstInCv::GetMinMax(std::int32_t number, std::int32_t first, std::int32_t last, double& minimum,
                                   double& maximum) {
  minimum = *owner_->GetModel()->GetR64Marker();
  maximum = minimum;
  ToChaHolderCv* holder = GetHolder(number);
  if (holder == nullptr) return cErrNoChannel;
  const std::int32_t length = holder->GetLength();
  return GetMinMaxAsDouble(holder, first > 1 ? first : 1, last < length ? last : length, minimum, maximum);
}

std::int32_t ToInstInCv::IsValid(std::int32_t number, std::int32_t position) {
  ToChaHolderCv* holder = GetHolder(number);
  return holder != nullptr ? holder->IsValid(position) : 0;
}

// The holder must have a reference channel. The entry is dropped before the position is cleared,
// because the target is found through the position.
void ToInstInCv::InvalidateReference(ToChaHolderCv& holder, std::int32_t number, std::int32_t position) noexcept {
  ReferenceChannel& channel = *ReferencesOf(holder);
  // A single value is cleared whatever the position.
  if (IsSingleValue(&channel)) {
    position = 1;
  } else if (position < 1 || position > channel.GetLength()) {
    return;
  }
  ForgetReferences(holder, number, position, position);
  ClearAt(channel, position);
}

void ToInstInCv::SetInvalid(std::int32_t number, std::int32_t position) {
  ToChaHolderCv* holder = GetHolder(number);
  if (holder == nullptr) return;
  // References take their own way so that the index loses its entry too; other types have no index
  // to keep.
  if (ReferencesOf(*holder) != nullptr) return InvalidateReference(*holder, number, position);
  holder->SetInvalid(position);
}

void ToInstInCv::SetInvalidAfter(std::int32_t number, std::int32_t position) {
  ToChaHolderCv* holder = GetHolder(number);
  if (holder == nullptr) return;
  if (ReferenceChannel* references = ReferencesOf(*holder)) {
    const std::int32_t length = references->GetLength();
    // Position 3 on a length of 5 clears 4 and 5, and a negative position clears from 1. The
    // counter is 64 bits wide because position + 1 could overflow.
    for (std::int64_t p = position < 0 ? 1 : static_cast<std::int64_t>(position) + 1; p <= length; ++p) {
      InvalidateReference(*holder, number, static_cast<std::int32_t>(p));
    }
    return;
  }
  holder->SetInvalidAfter(position);
}

void ToInstInCv::SetValid(std::int32_t number, std::int32_t position) {
  if (ToChaHolderCv* holder = GetHolder(number)) holder->SetValid(position);
}

void ToInstInCv::SetValidFrom(std::int32_t number, std::int32_t position) {
  if (ToChaHolderCv* holder = GetHolder(number)) holder->SetValidFrom(position);
}

std::int32_t ToInstInCv::CountValid(std::int32_t number) {
  ToChaHolderCv* holder = GetHolder(number);
  return holder != nullptr ? holder->CountValid() : 0;
}

std::int32_t ToInstInCv::IsModified(std::int32_t number) { return InStore(number) ? modified_[number - 1] : 0; }

void ToInstInCv::SetModified(std::int32_t number) {
  if (InStore(number)) modified_[number - 1] = 1;
}

void ToInstInCv::ClearModified(std::int32_t number) {
  if (InStore(number)) modified_[number - 1] = 0;
}

// Takes each set position that holds the instance out of the channel and closes the gaps, keeping
// the order of the rest and their unset positions. With A, B, A and an unset position, removing A
// leaves B and an unset position, and the length goes from 4 to 2.
std::int32_t ToInstInCv::RemoveReference(const ToInstCv* instance, std::int32_t number) {
  ToChaHolderCv* holder = GetHolder(number);
  if (holder == nullptr) return cErrNoChannel;
  ReferenceChannel* references = ReferencesOf(*holder);
  if (holder->GetDataType() != dtReference || references == nullptr) return cErrOk;
  const std::int32_t length = references->GetLength();
  if (length == 0) return cErrOk;
  try {
    // Each position's value and whether it is set, the removed ones left out.
    TaskVector<ToInstCv*> kept;
    TaskVector<unsigned char> keptSet;
    // Reserving the full length up front means the loop never has to grow the vectors, and no
    // value has changed yet if this runs out of memory.
    kept.reserve(static_cast<std::size_t>(length));
    keptSet.reserve(static_cast<std::size_t>(length));
    std::int32_t removed = 0;
    for (std::int32_t p = 1; p <= length; ++p) {
      const bool set = references->IsValid(p) != 0;
      ToInstCv* value = HeldAt(*references, p);
      if (set && value == instance) {
        ++removed;
        continue;
      }
      kept.push_back(value);
      keptSet.push_back(set ? 1 : 0);
    }
    if (removed == 0) return cErrOk;
    const std::int32_t remaining = length - removed;
    // A block can't become empty, so this is answered before the index or the channel changes.
    if (remaining < 1 && IsBlock(references)) return cErrOutOfRange;
    if (instance != nullptr) {
      // One entry goes for each position removed. The kept instances are still held as often as
      // before, so their entries stay.
      for (std::int32_t i = 0; i < removed; ++i) IndexOf(instance).Remove(instance, owner_, number);
    }
    for (std::int32_t p = 1; p <= remaining; ++p) {
      if (keptSet[p - 1] != 0) {
        references->SetValue(p, kept[p - 1]);
      } else {
        ClearAt(*references, p);
      }
    }
    for (std::int32_t p = remaining + 1; p <= length; ++p) ClearAt(*references, p);
    return holder->SetLength(remaining, 0);
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
}

// Drops the index entries of all references in the store but leaves the values in the channels.
// Holders are walked directly so that no channel is created on the way.
void ToInstInCv::ReleaseReferences() noexcept {
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (ReferenceChannel* references = ReferencesOf(holders_[i])) {
      ForgetReferences(holders_[i], static_cast<std::int32_t>(i + 1), 1, references->GetLength());
    }
  }
}

// Empties the positions that hold the target but keeps them, so the length and the places of the
// others stay, unlike RemoveReference. The index is not told; its entries for the target are left
// to the caller.
void ToInstInCv::ClearReferencesTo(std::int32_t number, const ToInstCv* target) noexcept {
  if (!InStore(number)) return;
  ReferenceChannel* references = ReferencesOf(holders_[number - 1]);
  if (references == nullptr) return;
  const std::int32_t length = references->GetLength();
  for (std::int32_t p = 1; p <= length; ++p) {
    if (HeldAt(*references, p) == target) ClearAt(*references, p);
  }
}

// Finds the extremes by reading each position as a double. An empty range answers cErrOk and
// leaves both results untouched, so the caller's starting values stand. The first read that fails
// ends the search with its code.
std::int32_t GetMinMaxAsDouble(ToChaHolderCv* holder, std::int32_t first, std::int32_t last, double& minimum,
                               double& maximum) {
  if (first > last) return cErrOk;
  if (holder->GetDataType() == dtReference) return cErrNotApplicable;
  double number = 0.0;
  for (std::int32_t p = first; p <= last; ++p) {
    const std::int32_t code = holder->Forward(cErrOk, [&](auto& channel) -> std::int32_t {
      typedef typename std::remove_reference<decltype(channel)>::type::Element T;
      try {
        T value{};
        const std::int32_t read = channel.GetValue(p, value);
        if (read == cErrOk) number = AsDouble(value);
        return read;
      } catch (const std::bad_alloc&) {
        return cErrOutOfMemory;
      }
    });
    if (code != cErrOk) return code;
    // The first value sets both results, whatever they held before. For 4, 2, 7 they go from 4 and
    // 4 to 2 and 4, then to 2 and 7.
    if (p == first) {
      minimum = number;
      maximum = number;
    } else if (number < minimum) {
      minimum = number;
    } else if (number > maximum) {
      maximum = number;
    }
  }
  return cErrOk;
}

// The type must be the one the array was made with, since delete[] has to run the destructors of
// the right element type. The caller's pointer is set to null, so a second call does nothing.
void FreeTypedArray(std::int32_t dataType, void*& array) {
  if (array != nullptr) {
    DispatchChannelType(dataType, [&](auto* tag) {
      typedef typename std::remove_pointer<decltype(tag)>::type T;
      delete[] static_cast<T*>(array);
    });
  }
  array = nullptr;
}
