/*
 * Owns the value channel of one attribute and passes typed and untyped calls on to it. Create
 * chooses the channel class from the attribute's type, sequence flag and bounds. A single-value
 * channel is built in the holder's own room when it fits, and other channels live on the heap;
 * inRoom_ records which, because destroying and moving depend on it. channelType_ names the
 * element type behind the untyped base pointer, so it must always match the channel actually made.
 */
#include "store/ToChaHolderCv.h"

#include <new>
#include <type_traits>
#include <utility>

#include "store/ToAttributeCv.h"
#include "store/ToChaBlockCv.h"
#include "store/ToChaOneCv.h"
#include "store/ToChaVecCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "values/StatusCodes.h"

namespace {

// A new sequence channel for a channel type; 81 when it cannot be made.
ToChaBaseCv* MakeSequenceChannel(bool block, std::int32_t type, std::int32_t length, std::int32_t& status) {
  ToChaBaseCv* made = nullptr;
  try {
    DispatchChannelType(type, [&](auto* tag) {
      typedef typename std::remove_pointer<decltype(tag)>::type T;
      if (block) {
        // The nothrow form covers the channel object itself; the constructor reports through
        // status when its elements cannot be had.
        made = new (std::nothrow) ToChaBlockCv<T>(length, status);
      } else {
        made = new (std::nothrow) ToChaVecCv<T>(length, status);
      }
    });
  } catch (const std::bad_alloc&) {
    made = nullptr;
  }
  if (made == nullptr) {
    status = cErrOutOfMemory;
  } else if (status != cErrOk) {
    // The object exists but is not usable, so it is freed and the caller gets null with the
    // constructor's status.
    ToChaBaseCv::Destroy(made);
    made = nullptr;
  }
  return made;
}

}  // namespace

ToChaHolderCv::~ToChaHolderCv() { DestroyChannel(); }

void ToChaHolderCv::DestroyChannel() noexcept {
  // A channel in the room is part of the holder's memory, so flag 0 only runs its destructor; flag
  // 1 also frees a heap channel.
  if (channel_ != nullptr) channel_->DeletingDestructor(inRoom_ ? 0u : 1u);
  channel_ = nullptr;
  inRoom_ = false;
}

ToChaHolderCv::ToChaHolderCv(ToChaHolderCv&& other) : attribute_(other.attribute_), channelType_(other.channelType_) {
  if (other.inRoom_) {
    DispatchChannelType(channelType_, [&](auto* tag) {
      typedef typename std::remove_pointer<decltype(tag)>::type T;
      // The room goes away with the other holder, so its pointer cannot be taken over. The
      // contents move into a new channel on the heap, whatever its size.
      channel_ = new ToChaOneCv<T>(std::move(*static_cast<ToChaOneCv<T>*>(other.channel_)));
    });
    // The emptied channel still needs its destructor run in place.
    other.DestroyChannel();
  } else {
    channel_ = other.channel_;
    // Cleared so that only one holder deletes the channel.
    other.channel_ = nullptr;
  }
  other.attribute_ = nullptr;
  other.channelType_ = 0;
}



void ToChaHolderCv::Create(ToEntityCv& entity, std::int32_t number, std::int32_t& status) {
  status = cErrOk;
  // An existing channel is kept whatever number is passed; call Clear first to switch to another
  // attribute.
  if (channel_ != nullptr) return;
  attribute_ = entity.AttributeAt(number);
  if (attribute_ == nullptr) {
    status = cErrAttributeIndex;
    return;
  }
  const std::int32_t sequenceFlag = attribute_->SequenceFlag();
  const std::int32_t type = attribute_->DataType();
  // An attribute without a type gets no channel, and that is not an error: attribute_ is set and
  // the status stays cErrOk.
  if (type == dtNone) return;
  if (sequenceFlag == 0) {
    DispatchChannelType(type, [&](auto* tag) {
      typedef typename std::remove_pointer<decltype(tag)>::type T;
      // The size depends on the element type, so the choice between room and heap is made for each
      // type.
      if (sizeof(ToChaOneCv<T>) <= roomBytes_) {
        channel_ = new (Room()) ToChaOneCv<T>();
        inRoom_ = true;
      } else {
        channel_ = new (std::nothrow) ToChaOneCv<T>();
        if (channel_ == nullptr) status = cErrOutOfMemory;
      }
    });
  } else if (sequenceFlag == 1) {
    std::int32_t minimum = 0, maximum = 0;
    attribute_->GetBounds(minimum, maximum);
    // A sequence starts at its minimum length, and a negative minimum counts as 0. Bounds 3 and -1
    // give a block channel of 3 positions, bounds 0 and 5 a vector channel of length 0.
    const std::int32_t length = minimum > 0 ? minimum : 0;
    if (IsChannelType(type)) channel_ = MakeSequenceChannel(maximum < 0, type, length, status);
  } else {
    status = cErrNotSupported;
  }
  // Stays 0 when no channel was made, so that the type never claims a channel that is not there.
  channelType_ = static_cast<std::uint8_t>(channel_ != nullptr ? type : 0);
}

void ToChaHolderCv::Create(ToInstCv& owner, std::int32_t number, std::int32_t& status) {
  Create(*owner.GetEntity(), number, status);
}

void ToChaHolderCv::Clear() {
  DestroyChannel();
  attribute_ = nullptr;
  channelType_ = 0;
}

WideString ToChaHolderCv::GetAttributeName() const {
  return attribute_ != nullptr ? attribute_->StoredName() : WideString();
}

std::int32_t ToChaHolderCv::CountValid() const {
  return Forward(0, [](auto& channel) { return channel.CountValid(); });
}

std::int32_t ToChaHolderCv::GetLength() const {
  return Forward(0, [](auto& channel) { return channel.GetLength(); });
}

std::int32_t ToChaHolderCv::SetLength(std::int32_t length, std::int32_t flags) {
  return Forward(cErrOk, [&](auto& channel) { return channel.SetLength(length, flags); });
}

std::int32_t ToChaHolderCv::IsValid(std::int32_t position) const {
  return Forward(0, [&](auto& channel) { return channel.IsValid(position); });
}

void ToChaHolderCv::SetValid(std::int32_t position) {
  Forward(0, [&](auto& channel) {
    channel.SetValid(position);
    return 0;
  });
}

void ToChaHolderCv::SetInvalid(std::int32_t position) {
  Forward(0, [&](auto& channel) {
    channel.SetInvalid(position);
    return 0;
  });
}

// Positions below 1 are outside every channel, except that a single-value
// channel takes any position as its one: starting at 1 does the same.
void ToChaHolderCv::SetValidFrom(std::int32_t position) {
  Forward(0, [&](auto& channel) {
    const std::int32_t length = channel.GetLength();
    // The counter has 64 bits because at a length of 2147483647 a 32-bit one would overflow on its
    // last step.
    for (std::int64_t p = position > 1 ? position : 1; p <= length; ++p)
      channel.SetValid(static_cast<std::int32_t>(p));
    return 0;
  });
}

void ToChaHolderCv::SetInvalidAfter(std::int32_t position) {
  Forward(0, [&](auto& channel) {
    const std::int32_t length = channel.GetLength();
    // Widened before adding, so that position 2147483647 does not overflow. With length 5,
    // position 2 clears 3 to 5, and 0 or less clears all.
    const std::int64_t after = static_cast<std::int64_t>(position) + 1;
    for (std::int64_t p = after > 1 ? after : 1; p <= length; ++p)
      channel.SetInvalid(static_cast<std::int32_t>(p));
    return 0;
  });
}

// The value comes without a type, so dataType must vouch for it. It is tested before the missing
// channel, so a wrong type is an error even then.
std::int32_t ToChaHolderCv::Fill(const void* value, std::int32_t dataType, std::int32_t count) {
  if (dataType != GetDataType()) return cErrDataType;
  if (dataType != dtI16 && dataType != dtR64 && dataType != dtText) return cErrDataType;
  if (channel_ == nullptr) return cErrOk;
  if (channelType_ != dataType) return cErrDataType;
  return Forward(cErrOk, [&](auto& channel) {
    typedef typename std::remove_reference<decltype(channel)>::type::Element T;
    // The cast is valid only because the tests above have matched the caller's type with the
    // channel's element type.
    return channel.Assign(*static_cast<const T*>(value), count);
  });
}

std::int32_t ToChaHolderCv::SetString(std::int32_t position, WideString text) {
  if (channel_ == nullptr) return cErrOk;
  ToChaAbsCv<WideString>* channel = GetTypedChannel<WideString>();
  // The channel exists at this point, so null here means that its elements are not texts.
  if (channel == nullptr) return cErrDataType;
  // The text was taken by value and is moved on, which saves a second copy; running out of memory
  // becomes a status.
  return ChannelGuarded([&] { return channel->SetValue(position, std::move(text)); });
}

std::int32_t ToChaHolderCv::SetTime(std::int32_t position, const Corvane::ToTimeCv& time) {
  // Without a channel the time is dropped and the call still answers cErrOk, as SetString and Fill
  // do.
  if (channel_ == nullptr) return cErrOk;
  ToChaAbsCv<Corvane::ToTimeCv>* channel = GetTypedChannel<Corvane::ToTimeCv>();
  if (channel == nullptr) return cErrDataType;
  return channel->SetValue(position, time);
}
