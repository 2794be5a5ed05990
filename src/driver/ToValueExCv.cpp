/*
 * Holds a typed array that passes between host and plug-in, along with the knowledge of who frees
 * it. AssignFromValue builds it from a host array, LendToPlugin and Reclaim settle ownership
 * around a plug-in call, and MoveToValue hands the result back. Borrowed makes Clear forget the
 * buffer instead of freeing it; Reserved makes the getters report an empty array until the buffer
 * is released or discarded. The plug-in can change the record's type and count, so they are
 * checked against the entry that ExchangeNew's block has of its own.
 */
#include "driver/ToValueExCv.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "driver/ExchangeAllocation.h"
#include "driver/IPluginInstanceCv.h"
#include "driver/ToIPluginInstanceImp.h"
#include "platform/ComBase.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"
#include "values/ToValueCv.h"

namespace {

// Relies on the plain number types being numbered without a gap from dtByte to dtR64.
bool IsPlainNumberType(std::int32_t type) { return type >= dtByte && type <= dtR64; }
// The types whose elements differ between host and plug-in, so that they are converted one by one
// and not shared.
bool IsHeapType(std::int32_t type) { return type == dtTime || type == dtText || type == dtReference; }

// Running out of memory gives null, so a copied slot can be null although its source was not.
ToInstExIdCv* CopyRecord(const ToInstExIdCv* record) {
  if (record == nullptr) return nullptr;
  try {
    return new ToInstExIdCv(*record);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

template <typename T>
void CopyElements(T* target, const T* source, std::int32_t count) {
  if (std::is_trivially_copyable<T>::value) {
    std::memcpy(static_cast<void*>(target), static_cast<const void*>(source), std::size_t(count) * sizeof(T));
  } else {
    for (std::int32_t i = 0; i < count; ++i) target[i] = source[i];
  }
}

// Each array owns its records: a copy of the addresses alone would have two
// arrays free the same records.
template <>
void CopyElements<ToInstExIdCv*>(ToInstExIdCv** target, ToInstExIdCv* const* source, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) target[i] = CopyRecord(source[i]);
}

}  // namespace

ToValueExCv::ToValueExCv(const ToValueExCv& other) {
  if (other.GetCount() < 1) {
    type_ = other.GetType();
  } else {
    // A deep copy even of a borrowed buffer, so neither array depends on the other's lifetime.
    // UsableCount caps it: a record that claims 10 elements over a block made for 4 of the same
    // type gives a copy of 4.
    Set(other.GetType(), other.GetData(), other.UsableCount());
  }
}

ToValueExCv::ToValueExCv(std::int32_t type, std::int32_t count, const void* data, int adopt) {
  if (adopt != 1) {
    Set(type, data, count);
    return;
  }
  type_ = type;
  count_ = count;
  if (count > 0) {
    // The flags stay 0, so the adopted buffer counts as owned and Clear will free it.
    data_ = const_cast<void*>(data);
  } else if (data != nullptr) {
    // Handed over with nothing in it: ours to free all the same.
    ExchangeDelete(type, const_cast<void*>(data));
  }
}

ToValueExCv& ToValueExCv::operator=(const ToValueExCv& other) {
  if (this == &other || IsReserved()) return *this;
  Set(other.GetType(), other.GetData(), other.UsableCount());
  return *this;
}

ToValueExCv& ToValueExCv::operator=(std::uint8_t value) {
  SetByte(&value, 1);
  return *this;
}
ToValueExCv& ToValueExCv::operator=(std::int16_t value) {
  SetI16(&value, 1);
  return *this;
}
ToValueExCv& ToValueExCv::operator=(std::int32_t value) {
  SetI32(&value, 1);
  return *this;
}
ToValueExCv& ToValueExCv::operator=(std::int64_t value) {
  SetI64(&value, 1);
  return *this;
}
ToValueExCv& ToValueExCv::operator=(float value) {
  SetR32(&value, 1);
  return *this;
}
ToValueExCv& ToValueExCv::operator=(double value) {
  SetR64(&value, 1);
  return *this;
}
ToValueExCv& ToValueExCv::operator=(const ToTimeExCv& value) {
  SetTime(&value, 1);
  return *this;
}
ToValueExCv& ToValueExCv::operator=(const NarrowString& value) {
  SetText(&value, 1);
  return *this;
}
ToValueExCv& ToValueExCv::operator=(const char* text) {
  const NarrowString value(text);
  SetText(&value, 1);
  return *this;
}
ToValueExCv& ToValueExCv::operator=(const ToInstExIdCv* record) {
  // The cast only fits the parameter type; SetReference copies the record and leaves the caller's
  // alone. A null record gives one null slot.
  ToInstExIdCv* const one[1] = {const_cast<ToInstExIdCv*>(record)};
  SetReference(one, 1);
  return *this;
}

template <typename T>
void ToValueExCv::SetTyped(const T* data, std::int32_t count) {
  if (IsReserved()) return;
  // Turns the element type back into its exchange type number, for example NarrowString into 8,
  // which both the allocation and the record need.
  std::int32_t code = 0;
#define OSTREVO_EXCHANGE_TYPE_CODE(c, Element) \
  if (std::is_same<T, Element>::value) code = c;
  OSTREVO_EXCHANGE_TYPES(OSTREVO_EXCHANGE_TYPE_CODE)
#undef OSTREVO_EXCHANGE_TYPE_CODE
  if (count > 0 && data == nullptr) {
    Clear();
    return;
  }
  T* buffer = nullptr;
  if (count > 0) {
    // Filled before the old content goes, so that a source inside it stays readable.
    buffer = static_cast<T*>(ExchangeNew(code, count));
    if (buffer == nullptr) {
      Clear();
      return;
    }
    try {
      CopyElements(buffer, data, count);
    } catch (...) {
      // The new buffer is not in the record yet, so nothing else would free it. The old content is
      // still in place when the exception leaves.
      ExchangeDelete(code, buffer);
      throw;
    }
  }
  Clear();
  TakeBuffer(buffer, code, count, 0);
}

void ToValueExCv::Set(std::int32_t type, const void* data, std::int32_t count) {
  // Only the tag's type matters: it names the element type, and data must point to elements of
  // exactly that type.
  DispatchExchangeType(type, [&](auto* tag) {
    typedef typename std::remove_pointer<decltype(tag)>::type T;
    SetTyped(static_cast<const T*>(data), count);
  });
}

void ToValueExCv::SetByte(const std::uint8_t* data, std::int32_t count) { SetTyped(data, count); }
void ToValueExCv::SetI16(const std::int16_t* data, std::int32_t count) { SetTyped(data, count); }
void ToValueExCv::SetI32(const std::int32_t* data, std::int32_t count) { SetTyped(data, count); }
void ToValueExCv::SetI64(const std::int64_t* data, std::int32_t count) { SetTyped(data, count); }
void ToValueExCv::SetR32(const float* data, std::int32_t count) { SetTyped(data, count); }
void ToValueExCv::SetR64(const double* data, std::int32_t count) { SetTyped(data, count); }
void ToValueExCv::SetTime(const ToTimeExCv* data, std::int32_t count) { SetTyped(data, count); }
void ToValueExCv::SetText(const NarrowString* data, std::int32_t count) { SetTyped(data, count); }
void ToValueExCv::SetReference(ToInstExIdCv* const* data, std::int32_t count) { SetTyped(data, count); }

// The new buffer is made before the old content goes, so a failed allocation leaves the array as
// it was. Afterwards the caller must end the filling with ReleaseBuffer or DiscardBuffer, since
// setters and assignments do nothing until then.
void* ToValueExCv::GetBuffer(std::int32_t type, std::int32_t count) {
  if (IsReserved() || count < 1 || type == dtText || ExchangeElementSize(type) == 0) return nullptr;
  void* buffer = ExchangeNew(type, count);
  if (buffer == nullptr) return nullptr;
  Clear();
  TakeBuffer(buffer, type, count, kReserved);
  return buffer;
}

void ToValueExCv::ReleaseBuffer(std::int32_t count) {
  if (!IsReserved()) return;
  // Only the reported count shrinks; the block keeps its size. After reserving 10, releasing with
  // 4 reports 4, and releasing with 12 leaves 10.
  if (count <= count_) count_ = count;
  flags_ &= ~kReserved;
}

void ToValueExCv::DiscardBuffer() {
  if (!IsReserved()) return;
  flags_ &= ~kReserved;
  Clear();
}

// The old content is freed first, so data must not be a buffer that this array owns.
bool ToValueExCv::Attach(std::int32_t type, std::int32_t count, void* data) {
  if (IsReserved()) return false;
  Clear();
  TakeBuffer(data, type, count, kBorrowed);
  return true;
}

// The buffer stays readable here, but from now on someone else has to free it.
bool ToValueExCv::Detach() {
  if (IsReserved() || IsBorrowed()) return false;
  flags_ |= kBorrowed;
  return true;
}

void ToValueExCv::Clear() {
  if (data_ != nullptr && !IsBorrowed()) DeleteBuffer(data_, type_, count_);
  TakeBuffer(nullptr, 0, 0, 0);
}

// Overwrites the four fields without freeing anything; whatever the array owned must have been
// cleared or handed on before.
void ToValueExCv::TakeBuffer(void* data, std::int32_t type, std::int32_t count, std::uint32_t flags) {
  data_ = data;
  type_ = type;
  count_ = count;
  flags_ = flags;
}

void ToValueExCv::DeleteBuffer(void* data, std::int32_t type, std::int32_t count) {
  // A record array from ExchangeNew is zero-filled, so every slot it was made
  // with can be looked at, whatever type and count the record reports.
  ExchangeBlock block;
  std::int32_t records = 0;
  if (FindExchangeBlock(data, block)) {
    records = block.type == dtReference ? block.count : 0;
  } else if (type == dtReference) {
    records = count;
  }
  ToInstExIdCv** slots = static_cast<ToInstExIdCv**>(data);
  for (std::int32_t i = 0; i < records; ++i) ToInstExIdCv::Delete(slots[i]);
  ExchangeDelete(type, data);
}

void ToValueExCv::Reclaim(const Lent& lent) {
  if (!lent.owned) return;
  // Still the same buffer, so the array owns it again whatever the plug-in did to the Borrowed
  // flag; otherwise Clear would never free it.
  if (lent.data == data_) {
    flags_ &= ~kBorrowed;
    return;
  }
  ExchangeBlock block;
  void* former = const_cast<void*>(lent.data);
  // Gone already when the plug-in freed it through CvDelete.
  if (FindExchangeBlock(former, block)) DeleteBuffer(former, block.type, block.count);
}

std::int32_t ToValueExCv::UsableCount() const {
  ExchangeBlock block;
  const bool ours = FindExchangeBlock(data_, block);
  return UsableCount(ours ? &block : nullptr);
}

std::int32_t ToValueExCv::UsableCount(const ExchangeBlock* block) const {
  if (data_ == nullptr || count_ <= 0) return 0;
  // An outside buffer (attached, or a host buffer lent) is taken at its word.
  if (block == nullptr) return count_;
  const std::int32_t type = ExchangeTypeToHostType(type_);
  // A block made for the same type only limits the count. Between plain number types the bytes
  // decide: a block of three 8-byte numbers has 24 bytes, so a claim of ten 4-byte numbers gives
  // 6. Any other mix gives 0, because the bytes of times, texts or record addresses must not be
  // read as something else.
  if (block->type == type) return std::min(count_, block->count);
  if (!IsPlainNumberType(type) || !IsPlainNumberType(block->type)) return 0;
  const std::uint64_t bytes = std::uint64_t(block->count) * ExchangeElementSize(block->type);
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(std::uint64_t(count_), bytes / ExchangeElementSize(type)));
}

void ToValueExCv::AssignFromValue(const ToValueCv& value, ToStructureCv* model) {
  if (IsReserved()) return;
  Clear();
  const std::int32_t type = ExchangeTypeToHostType(value.GetType());
  const std::int32_t count = value.GetCount();
  const void* source = value.GetData();
  if (!IsHeapType(type)) {
    // Plain numbers, and types the exchange does not carry, lend the host's buffer.
    TakeBuffer(const_cast<void*>(source), type, count, source != nullptr ? kBorrowed : 0);
    return;
  }
  // The type is set before the early returns, so an empty host array, or one that gets no buffer,
  // still tells the plug-in its type with count 0.
  type_ = type;
  if (count <= 0 || source == nullptr) return;
  void* array = ExchangeNew(type, count);
  if (array == nullptr) return;
  // The array takes ownership before the elements are filled, so that a conversion that throws
  // leaves the buffer to be freed by Clear.
  TakeBuffer(array, type, count, 0);
  if (type == dtTime) {
    const Corvane::ToTimeCv* times = static_cast<const Corvane::ToTimeCv*>(source);
    ToTimeExCv* out = static_cast<ToTimeExCv*>(array);
    for (std::int32_t i = 0; i < count; ++i) out[i] = ToTimeExCv::FromTime(times[i]);
  } else if (type == dtText) {
    const WideString* texts = static_cast<const WideString*>(source);
    NarrowString* out = static_cast<NarrowString*>(array);
    for (std::int32_t i = 0; i < count; ++i) AssignAnsiText(out[i], texts[i]);
  } else {
    Corvane::IUnknown* const* objects = static_cast<Corvane::IUnknown* const*>(source);
    ToInstExIdCv** out = static_cast<ToInstExIdCv**>(array);
    for (std::int32_t i = 0; i < count; ++i) {
      Corvane::IPluginInstanceCv* instance = Corvane::AsPluginInstance(objects[i]);
      // An object of another kind leaves its slot null, since record arrays start zero-filled.
      // AsPluginInstance added a reference for the others, which both the normal and the throwing
      // path give back.
      if (instance == nullptr) continue;
      try {
        out[i] = ToInstExIdCv::FromPluginInstance(instance, model);
      } catch (...) {
        instance->Release();
        throw;
      }
      instance->Release();
    }
  }
}

void ToValueExCv::MoveToValue(ToValueCv& target, ToStructureCv* model, Corvane::ToIntMsgCv& status) {
  // The plug-in answered with the very buffer it was lent as the target: the
  // target keeps it, and takes a smaller count that was reported.
  if (data_ != nullptr && data_ == target.GetData()) {
    // Marking the buffer Borrowed makes Clear drop it without freeing what the target still uses.
    // With 10 elements lent and 4 reported, the target is cut to 4; a larger report changes
    // nothing, and a Reserved record counts as empty.
    const std::int32_t count = IsReserved() ? 0 : count_;
    flags_ |= kBorrowed;
    Clear();
    if (count <= 0) {
      target.Clear();
    } else if (count < target.GetCount()) {
      target.Truncate(count);
    }
    return;
  }
  ExchangeBlock block;
  const bool ours = FindExchangeBlock(data_, block);
  // The count is limited to what the block really holds before any element is read, as the plug-in
  // may have reported more.
  const std::int32_t count = IsReserved() ? 0 : UsableCount(ours ? &block : nullptr);
  if (count <= 0) {
    target.Clear();
    return;
  }
  const std::int32_t hostType = ExchangeTypeToHostType(type_);
  // A type mismatch gets this far only between plain numbers, because UsableCount gives 0 for the
  // other mixes.
  if (IsHeapType(type_) || (ours && block.type != hostType)) {
    // Converted, or numbers that the buffer was not made for: written into a
    // buffer of the host's, while this array keeps its own.
    void* buffer = target.GetBuffer(hostType, count);
    if (buffer == nullptr) {
      status = cErrOutOfMemory;
      return;
    }
    try {
      if (type_ == dtTime) {
        const ToTimeExCv* times = static_cast<const ToTimeExCv*>(data_);
        Corvane::ToTimeCv* out = static_cast<Corvane::ToTimeCv*>(buffer);
        for (std::int32_t i = 0; i < count; ++i) {
          Corvane::ToTimeCv time;
          times[i].ToTime(time);
          out[i] = time;
        }
      } else if (type_ == dtText) {
        const NarrowString* texts = static_cast<const NarrowString*>(data_);
        WideString* out = static_cast<WideString*>(buffer);
        for (std::int32_t i = 0; i < count; ++i) out[i] = WideFromAnsi(texts[i]);
      } else if (type_ == dtReference) {
        ToInstExIdCv* const* records = static_cast<ToInstExIdCv* const*>(data_);
        Corvane::IUnknown** out = static_cast<Corvane::IUnknown**>(buffer);
        for (std::int32_t i = 0; i < count; ++i) {
          out[i] = records[i] != nullptr ? records[i]->ToPluginInstance(model) : nullptr;
        }
      } else {
        // Stays inside the block, because UsableCount has already limited count by its size in
        // bytes.
        std::memcpy(buffer, data_, std::size_t(count) * ExchangeElementSize(hostType));
      }
    } catch (const std::bad_alloc&) {
      // GetBuffer left the target reserved, so it has to be discarded before leaving, here and in
      // the handler below.
      target.DiscardBuffer();
      status = cErrOutOfMemory;
      return;
    } catch (...) {
      target.DiscardBuffer();
      throw;
    }
    target.ReleaseBuffer(count);
    return;
  }
  // A target reserved for filling cannot take the buffer: swapping would hand
  // the buffer that its filler still writes to the temporary, which frees it.
  if (target.IsReserved()) {
    status = cErrOutOfMemory;
    return;
  }
  // The buffer itself passes to the host; the temporary frees the target's
  // former content.
  ToValueCv temporary(hostType, count, data_, 1);
  target.Swap(temporary);
  // A borrowed buffer has an owner elsewhere, so the target must not free it. One from ExchangeNew
  // now belongs to the host, so its entry is dropped from the exchange's bookkeeping.
  if (IsBorrowed()) {
    target.Detach();
  } else if (ours) {
    ForgetExchangeBlock(data_);
  }
  // The target now holds this buffer; without the flag, Clear would free it under the target.
  flags_ |= kBorrowed;
  Clear();
}
