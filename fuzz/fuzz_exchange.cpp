// Exchange records as a plug-in may answer them (any type, count and flags
// over buffers from CvNew, or over the buffer it was lent) and host values as
// the host passes them, converted each way and back. Reading past a buffer,
// freeing what is not the driver's, or leaking any buffer, record or
// identifier is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "driver/ExchangeAllocation.h"
#include "driver/ExchangeRecords.h"
#include "driver/ToIPluginInstanceImp.h"
#include "driver/ToNamedValueExCv.h"
#include "driver/ToValueExCv.h"
#include "store/ToStructureCv.h"
#include "support/OtherObject.h"
#include "values/DataTypeTable.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"
#include "values/ToValueCv.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The host's allocator: every buffer is known with its type and count.
std::map<void*, std::pair<std::int32_t, std::int32_t>>& HostBlocks() {
  // HostDelete is told only the type, so the count kept here tells it how many strings to destroy.
  // The map must be empty again after each input.
  static std::map<void*, std::pair<std::int32_t, std::int32_t>> blocks;
  return blocks;
}

// Codes without elements still get a byte each, so that a buffer is handed out.
std::size_t HostElementSize(std::int32_t type) {
  const std::size_t size = DataTypeSize(type);
  return size != 0 ? size : 1;
}

// Counts outside 1 to 4096 are refused with null, which callers have to cope with. The memory
// starts zeroed, and for type 8 a WideString is constructed in each element, because calloc runs
// no constructors.
void* CV_CDECL HostNew(std::int32_t type, std::int32_t count) {
  if (count < 1 || count > 4096) return nullptr;
  void* buffer = std::calloc(static_cast<std::size_t>(count), HostElementSize(type));
  if (buffer == nullptr) return nullptr;
  if (type == 8) {
    for (std::int32_t i = 0; i < count; ++i) new (static_cast<WideString*>(buffer) + i) WideString();
  }
  HostBlocks()[buffer] = {type, count};
  return buffer;
}

// A second delete, a pointer from another allocator or a null fails the lookup, since HostNew
// registers only buffers it really made. The type must also be the one given at allocation.
void CV_CDECL HostDelete(std::int32_t type, void* buffer) {
  auto it = HostBlocks().find(buffer);
  Check(it != HostBlocks().end());
  Check(it->second.first == type);
  if (type == 8) {
    for (std::int32_t i = 0; i < it->second.second; ++i) static_cast<WideString*>(buffer)[i].~WideString();
  }
  HostBlocks().erase(it);
  std::free(buffer);
}

support::OtherObject g_other;

// The record's fields as a plug-in written in C fills them.
struct RawValue {
  // These fields are copied bytewise over a ToValueExCv, so their order and types must follow that
  // record. The assertion below compares only the total size and would not notice two swapped
  // fields of equal width.
  void* data;
  std::uint32_t flags;
  std::int32_t type;
  std::int32_t count;
};
static_assert(sizeof(RawValue) == sizeof(ToValueExCv), "the record is its four fields");

// Being volatile, the sink keeps the compiler from dropping the reads in Touch, whose results are
// used nowhere else.
volatile std::uint64_t g_sink;

// Reads every element a host array claims, so that the sanitizer sees an overread.
void Touch(const ToValueCv& value) {
  // The loops trust the value's own count: if it claims more elements than its buffer holds, the
  // read runs over the end and the sanitizer stops there. A type of size 0 is read as one byte per
  // element, matching what HostNew allocates.
  const std::int32_t type = value.GetType();
  const std::int32_t count = value.GetCount();
  const char* data = static_cast<const char*>(value.GetData());
  if (data == nullptr || count <= 0) return;
  if (type == dtText) {
    for (std::int32_t i = 0; i < count; ++i) g_sink += reinterpret_cast<const WideString*>(data)[i].Length();
  } else if (type == dtReference) {
    for (std::int32_t i = 0; i < count; ++i) {
      Corvane::IUnknown* object = reinterpret_cast<Corvane::IUnknown* const*>(data)[i];
      if (object != nullptr) g_sink += static_cast<Corvane::IPluginInstanceCv*>(object)->GetId();
    }
  } else {
    const std::size_t bytes = static_cast<std::size_t>(count) * HostElementSize(type);
    for (std::size_t i = 0; i < bytes; ++i) g_sink += static_cast<unsigned char>(data[i]);
  }
}

std::string Text(FuzzedDataProvider& input) { return input.ConsumeRandomLengthString(12); }

// Any 16-bit units, unpaired surrogates included.
WideString WideText(FuzzedDataProvider& input) {
  std::vector<unsigned short> units(input.ConsumeIntegralInRange<std::size_t>(0, 6));
  for (unsigned short& unit : units) unit = input.ConsumeIntegral<unsigned short>();
  return WideString(units.data(), static_cast<std::uint32_t>(units.size()));
}

ToInstExIdCv* NewRecord(FuzzedDataProvider& input) {
  ToInstExIdCv* record = new ToInstExIdCv();
  record->firstText.Assign(Text(input).c_str());
  // "Meas" is the entity that Model() creates, so about half the records name something the model
  // knows. The temporary from Text lives until the end of the full expression, so its c_str() is
  // still valid inside Assign.
  record->entityName.Assign(input.ConsumeBool() ? "Meas" : Text(input).c_str());
  record->id = input.ConsumeIntegral<std::int32_t>();
  return record;
}

// Fills a buffer from CvNew as the plug-in would, by the type it was made for.
void Fill(void* buffer, std::int32_t type, std::int32_t count, FuzzedDataProvider& input) {
  // The type and count must be those passed to ExchangeNew, not the ones the record later claims;
  // otherwise the writes here would themselves leave the buffer.
  if (buffer == nullptr) return;
  if (type == dtTime) {
    ToTimeExCv* times = static_cast<ToTimeExCv*>(buffer);
    for (std::int32_t i = 0; i < count; ++i) {
      times[i].whole = input.ConsumeFloatingPoint<double>();
      times[i].fraction = input.ConsumeFloatingPoint<double>();
    }
  } else if (type == dtText) {
    NarrowString* texts = static_cast<NarrowString*>(buffer);
    for (std::int32_t i = 0; i < count; ++i) texts[i].Assign(Text(input).c_str());
  } else if (type == dtReference) {
    ToInstExIdCv** records = static_cast<ToInstExIdCv**>(buffer);
    for (std::int32_t i = 0; i < count; ++i) records[i] = input.ConsumeBool() ? NewRecord(input) : nullptr;
  } else {
    const std::size_t bytes =
        static_cast<std::size_t>(count) * (ExchangeElementSize(type) ? ExchangeElementSize(type) : 1);
    // ConsumeBytes returns fewer bytes when the input runs out, so only content.size() bytes are
    // copied and the rest of the buffer stays as ExchangeNew left it.
    const std::vector<std::uint8_t> content = input.ConsumeBytes<std::uint8_t>(bytes);
    if (!content.empty()) std::memcpy(buffer, content.data(), content.size());
  }
}

void PrepareTarget(ToValueCv& target, FuzzedDataProvider& input) {
  const std::int32_t ints[3] = {1, 2, 3};
  const WideString texts[2] = {WideString("a"), WideString("b")};
  // The target may already hold integers, texts or an R64 buffer, so the move is tried over
  // earlier content too. That content is also what PluginToHost lends out when source is 2.
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 1:
      target.SetI32(ints, input.ConsumeIntegralInRange(1, 3));
      break;
    case 2:
      target.SetText(texts, 2);
      break;
    case 3:
      target.GetBuffer(dtR64, 2);
      break;
    default:
      break;
  }
}

void PluginToHost(FuzzedDataProvider& input, ToStructureCv* model) {
  const std::int32_t madeType = input.ConsumeIntegralInRange(-1, 11);
  const std::int32_t madeCount = input.ConsumeIntegralInRange(0, 8);
  // The claimed type and count are drawn apart from the real ones. A buffer made for 2 elements
  // may be announced as holding 15, or as -3, and the conversion has to cope without reading past
  // the 2.
  const std::int32_t type = input.ConsumeBool() ? madeType : input.ConsumeIntegralInRange(-1, 11);
  const std::int32_t count = input.ConsumeIntegralInRange(-3, 20);
  const std::uint32_t flags = input.ConsumeIntegralInRange<std::uint32_t>(0, 3);
  const int source = input.ConsumeIntegralInRange(0, 2);  // 0 CvNew buffer, 1 none, 2 the lent buffer

  ToValueCv target;
  PrepareTarget(target, input);
  void* buffer = nullptr;
  if (source == 0) {
    buffer = ExchangeNew(madeType, madeCount);
    Fill(buffer, madeType, madeCount, input);
  } else if (source == 2) {
    buffer = target.GetData();
  }
  // The flag decides who frees a CvNew buffer: without it the record has to, with it the end of
  // this function does. The final count of live blocks exposes a mistake either way.
  const bool borrowed = (flags & ToValueExCv::kBorrowed) != 0;
  {
    // The inner block destroys both records before target is cleared and before a borrowed buffer
    // is freed, since a record may still point into either.
    ToValueExCv received;
    const RawValue raw{buffer, flags, type, count};
    // Copying over the constructed record bypasses its setters, so it can hold combinations they
    // might not produce. Its destructor later acts on these raw fields.
    std::memcpy(static_cast<void*>(&received), &raw, sizeof raw);
    Corvane::ToIntMsgCv status;
    try {
      received.MoveToValue(target, model, status);
    } catch (const std::exception&) {
      // A text without a UTF-16 form.
    }
    // This is reached after an exception as well, so a throwing move must also leave one of these
    // two codes.
    Check(status.GetCode() == cErrOk || status.GetCode() == cErrOutOfMemory);
    Touch(target);
    ToValueExCv back;
    try {
      back.AssignFromValue(target, model);
    } catch (const std::exception&) {
    }
    // The references are released while target still holds the array that lists them, hence before
    // DiscardBuffer and Clear.
    if (target.GetType() == dtReference) target.ReleaseAll();
  }
  target.DiscardBuffer();
  target.Clear();
  // A buffer the record only borrowed is still the plug-in's to free, records and all.
  if (source == 0 && borrowed && buffer != nullptr) {
    // Cleanup goes by madeType and madeCount, because the claimed values may not describe this
    // buffer.
    if (madeType == dtReference) {
      for (std::int32_t i = 0; i < madeCount; ++i)
        ToInstExIdCv::Delete(static_cast<ToInstExIdCv**>(buffer)[i]);
    }
    ExchangeDelete(madeType, buffer);
  }
}

void FillHost(ToValueCv& host, std::int32_t type, std::int32_t count, FuzzedDataProvider& input) {
  if (type == dtTime) {
    // The local vectors here and below end with the function, so the setters must leave nothing in
    // host that points into them.
    std::vector<Corvane::ToTimeCv> times(static_cast<std::size_t>(count));
    for (Corvane::ToTimeCv& time : times) {
      time.SetWholeWords(input.ConsumeIntegral<std::int64_t>());
      time.SetFractionWords(input.ConsumeIntegral<std::uint64_t>());
    }
    host.SetTime(times.data(), count);
  } else if (type == dtText) {
    std::vector<WideString> texts(static_cast<std::size_t>(count));
    for (WideString& text : texts) text = WideText(input);
    host.SetText(texts.data(), count);
  } else if (type == dtReference) {
    std::vector<Corvane::IUnknown*> objects(static_cast<std::size_t>(count), nullptr);
    for (Corvane::IUnknown*& object : objects) {
      // Kind 0 leaves the entry null, 1 creates a plug-in identifier and 2 puts in the shared
      // g_other, so one array can mix all three.
      const int kind = input.ConsumeIntegralInRange(0, 2);
      if (kind == 1) {
        std::int32_t code = 0;
        const WideString first = WideText(input);
        const std::int32_t id = input.ConsumeIntegral<std::int32_t>();
        const WideString entity = input.ConsumeBool() ? WideString("meas") : WideText(input);
        object = Corvane::ToIPluginInstanceImp::Create(first, id, entity, &code);
      } else if (kind == 2) {
        object = &g_other;
      }
    }
    host.Set(dtReference, objects.data(), count);
    // The array holds the one reference each identifier started with.
    if (host.GetCount() != count) {
      for (Corvane::IUnknown* object : objects)
        if (object != nullptr) object->Release();
    }
  } else {
    const std::size_t size = HostElementSize(type);
    const std::vector<std::uint8_t> bytes =
        input.ConsumeBytes<std::uint8_t>(static_cast<std::size_t>(count) * size);
    // The padding is zeroed, so a short input yields zero elements at the end. Its one extra byte
    // keeps data() usable when count is 0.
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(count) * size + 1);
    if (!bytes.empty()) std::memcpy(padded.data(), bytes.data(), bytes.size());
    host.Set(type, padded.data(), count);
  }
}

void HostToPlugin(FuzzedDataProvider& input, ToStructureCv* model) {
  const std::int32_t type = input.ConsumeIntegralInRange(0, 14);
  const std::int32_t count = input.ConsumeIntegralInRange(0, 6);
  ToNamedValueCv host(WideText(input), input.ConsumeIntegral<std::int32_t>(), count);
  FillHost(host.Value(), type, count, input);
  // Both host values outlive the record, which may lend their buffers.
  ToAttrValueCv read(nullptr, 1, count);
  // read carries the same value for the FromAttrValue path. Its references get no ReleaseAll of
  // their own; only host's are released at the end.
  read.Value() = host.Value();
  {
    ToNamedValueExCv record;
    try {
      if (input.ConsumeBool()) {
        record.FromNamedValue(host, model);
      } else {
        record.FromAttrValue("stored", read, model);
      }
    } catch (const std::exception&) {
    }
    ToValueCv back;
    Corvane::ToIntMsgCv status;
    try {
      // The move runs even if filling the record threw, so a half-filled record must still be
      // movable and destructible.
      record.Value().MoveToValue(back, model, status);
    } catch (const std::exception&) {
    }
    Touch(back);
    if (back.GetType() == dtReference) back.ReleaseAll();
  }
  if (host.Value().GetType() == dtReference) {
    // Only the identifiers are released; the other kind of object is not counted.
    Corvane::IUnknown** objects = static_cast<Corvane::IUnknown**>(host.Value().GetData());
    // This waits until the record is gone, because the record may have lent this very array and
    // would see the entries change.
    for (std::int32_t i = 0; i < host.Value().GetCount(); ++i)
      if (objects[i] == &g_other) objects[i] = nullptr;
    host.Value().ReleaseAll();
  }
}

ToStructureCv* Model() {
  static ToStructureCv* model = [] {
    // The allocators are bound before the model exists, so buffers it obtains through them are in
    // HostBlocks from the start. One obtained elsewhere would fail the lookup in HostDelete.
    BindHostCvAllocators(&HostNew, &HostDelete);
    Corvane::InstallPluginInstanceEquality();
    ToStructureCv* m = ToStructureCv::Create();
    m->CreateEntity(WideString("Meas"), 1);
    return m;
  }();
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Model() must come first, as it binds the allocators that the rounds rely on. The model is
  // created once and carries over from input to input.
  ToStructureCv* model = Model();
  FuzzedDataProvider input(data, size);
  // All rounds draw from one provider. Once its bytes are used up, ConsumeBool gives false and
  // ranges give their minimum, so the remaining rounds take the HostToPlugin path with type 0 and
  // count 0.
  const int rounds = input.ConsumeIntegralInRange(1, 4);
  for (int i = 0; i < rounds; ++i) {
    if (input.ConsumeBool()) {
      PluginToHost(input, model);
    } else {
      HostToPlugin(input, model);
    }
  }
  // By now the values of every round are destroyed, so any block left in either allocator is a
  // leak. This also means that the long-lived model may not keep such a buffer between inputs.
  Check(HostBlocks().empty());
  Check(ExchangeLiveBlocks() == 0);
  return 0;
}
