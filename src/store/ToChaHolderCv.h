// One value channel paired with the attribute whose values it holds. The
// channel is made on first use from the attribute's sequence flag, bounds
// and data type; afterwards the holder forwards to it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kx/pvl/Strings.h"
#include "store/ChannelTypes.h"
#include "store/ToAttributeCv.h"
#include "store/ToChaBaseCv.h"
#include "store/ToChaOneCv.h"
#include "values/ToTimeCv.h"

class ToEntityCv;
class ToInstCv;

// The alignment of a single-value channel of any element type.
#define OSTREVO_ONE_CHANNEL_ALIGN(c) alignof(ToChaOneCv<ChannelElement<c>::Type>),
constexpr std::size_t kOneChannelAlign = std::max({OSTREVO_CHANNEL_CODES(OSTREVO_ONE_CHANNEL_ALIGN)});
#undef OSTREVO_ONE_CHANNEL_ALIGN

// The room of a single value by data-type code, a multiple of the alignment;
// 0 for the codes without channels.
struct OneChannelRooms {
  std::size_t bytes[16] = {};
  constexpr OneChannelRooms() {
#define OSTREVO_ONE_CHANNEL_ROOM(c) \
  bytes[c] = (sizeof(ToChaOneCv<ChannelElement<c>::Type>) + kOneChannelAlign - 1) / kOneChannelAlign * kOneChannelAlign;
    OSTREVO_CHANNEL_CODES(OSTREVO_ONE_CHANNEL_ROOM)
#undef OSTREVO_ONE_CHANNEL_ROOM
  }
};
inline constexpr OneChannelRooms kOneChannelRooms;

// A value store gives each holder room for the single-value channel its
// attribute will want, in the store's own block, so that the most common
// channel costs no allocation. A holder without room that fits (one on its
// own, or one whose attribute number names another attribute since the store
// was made) and every sequence channel take theirs from the free store.
class ToChaHolderCv {
 public:
  ToChaHolderCv() = default;
  // A holder whose single value may be made in `room`, which lies within
  // 2 GiB of the holder and outlives it; the holder never moves.
  ToChaHolderCv(unsigned char* room, std::size_t bytes) noexcept
      : roomOffset_(static_cast<std::int32_t>(room - reinterpret_cast<unsigned char*>(this))),
        roomBytes_(static_cast<std::uint8_t>(bytes)) {}
  ~ToChaHolderCv();
  // A single value made in the other's room moves to the free store:
  // std::bad_alloc, with nothing changed, when it cannot.
  ToChaHolderCv(ToChaHolderCv&& other);
  ToChaHolderCv& operator=(ToChaHolderCv&&) = delete;
  ToChaHolderCv(const ToChaHolderCv&) = delete;
  ToChaHolderCv& operator=(const ToChaHolderCv&) = delete;

  // The room the attribute's single value needs (a multiple of
  // kOneChannelAlign): 0 for a sequence or a data type without channels.
  static std::size_t RoomFor(const ToAttributeCv& attribute) {
    const std::int32_t type = attribute.DataType();
    return attribute.SequenceFlag() == 0 && type >= 0 && type < 16 ? kOneChannelRooms.bytes[type] : 0;
  }

  // The factory, run only while there is no channel. Status 0 (also for data
  // types without channels, which get none), 24 for a sequence flag other
  // than 0 and 1, 81 when the channel cannot be made, 11 when the entity has
  // no attribute at that number. Bounds are the attribute's stored words: an
  // upper bound below 0 gets a block channel, 0 or more a vector channel.
  void Create(ToEntityCv& entity, std::int32_t number, std::int32_t& status);
  // The same for the owner instance's entity.
  void Create(ToInstCv& owner, std::int32_t number, std::int32_t& status);
  bool HasChannel() const { return channel_ != nullptr; }
  // Deletes the channel and forgets the attribute.
  void Clear();

  // The attribute's, read from it each time; 0 without an attribute.
  std::int32_t GetDataType() const { return attribute_ != nullptr ? attribute_->DataType() : 0; }
  std::int32_t GetSequenceFlag() const { return attribute_ != nullptr ? attribute_->SequenceFlag() : 0; }
  ToAttributeCv* GetAttribute() const { return attribute_; }
  // A copy of the attribute's stored name; empty without an attribute.
  WideString GetAttributeName() const;

  // Channel slots 1 and 2; 0 without a channel.
  std::int32_t CountValid() const;
  std::int32_t GetLength() const;
  std::int32_t GetChannelLength() const { return GetLength(); }
  // Channel slot 3; 0, doing nothing, without a channel.
  std::int32_t SetLength(std::int32_t length, std::int32_t flags);
  // Channel slots 9, 11 and 10; 0 and nothing changed without a channel.
  std::int32_t IsValid(std::int32_t position) const;
  void SetValid(std::int32_t position);
  void SetInvalid(std::int32_t position);
  // Sets every position from `position` to the length; clears every one after
  // `position`. Nothing when the start lies beyond the length.
  void SetValidFrom(std::int32_t position);
  void SetInvalidAfter(std::int32_t position);

  // Count copies of *value through channel slot 4, for data types 2, 6 and 8
  // when dataType is the attribute's; 20 otherwise; 0 without a channel.
  std::int32_t Fill(const void* value, std::int32_t dataType, std::int32_t count);
  // Channel slot 5 on a text or time channel; 20 on a channel of another
  // element type; 0 without a channel.
  std::int32_t SetString(std::int32_t position, WideString text);
  std::int32_t SetTime(std::int32_t position, const Corvane::ToTimeCv& time);

  ToChaBaseCv* GetChannel() const { return channel_; }
  // The channel's own element type, which never changes: 0 without a channel.
  std::int32_t GetChannelType() const { return channelType_; }
  // The channel when its element type is T, else null.
  template <typename T>
  ToChaAbsCv<T>* GetTypedChannel() const {
    return channel_ != nullptr && channelType_ == ChannelTypeCode<T>() ? static_cast<ToChaAbsCv<T>*>(channel_)
                                                                       : nullptr;
  }

  // f(ToChaAbsCv<T>&) for the channel's element type; `none` without a channel.
  template <typename F>
  std::int32_t Forward(std::int32_t none, F&& f) const {
    std::int32_t result = none;
    if (channel_ != nullptr) {
      DispatchChannelType(channelType_, [&](auto* tag) {
        typedef typename std::remove_pointer<decltype(tag)>::type T;
        result = f(*static_cast<ToChaAbsCv<T>*>(channel_));
      });
    }
    return result;
  }

 private:
  void DestroyChannel() noexcept;
  unsigned char* Room() { return reinterpret_cast<unsigned char*>(this) + roomOffset_; }

  ToChaBaseCv* channel_ = nullptr;
  ToAttributeCv* attribute_ = nullptr;
  // The room, as an offset from the holder, so that a holder stays three words.
  std::int32_t roomOffset_ = 0;
  std::uint8_t roomBytes_ = 0;
  // Dispatch goes by the channel's type, never by a type the caller or the
  // attribute names.
  std::uint8_t channelType_ = 0;
  // Whether the channel lives in the room.
  bool inRoom_ = false;
};
