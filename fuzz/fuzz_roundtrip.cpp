// A store built from the fuzzer's bytes (instances, values of every type, lists with unset
// positions, references forward and back) is written as a STEP physical file, read back into a model
// of the same schema and compared, up to what the file form keeps: reals to the fourteen digits
// written, enumeration texts ignoring case, logical values as false, true and unknown, and "$" for
// what has no text (no value, markers, infinities).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "FuzzRead.h"
#include "sources/ReaderEntry.h"
#include "sources/StepText.h"
#include "sources/StepWriter.h"
#include "store/IEnumCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToChaHolderCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "util/DecimalText.h"
#include "values/StatusCodes.h"

namespace {

// Each input becomes a populated model, which is written to an in-memory file, read into a second
// model with the same schema and compared position by position. Fill spends the bytes on attribute
// values and references; once they run out, Bytes hands out zeros, so building still ends. For
// each position, Read fetches both sides, Expected turns the original into what the file form can
// hold, and Same decides equality. A mismatch goes to Fail, which aborts so that the fuzzer keeps
// the input.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  // Goes through memcpy, so a value can take any bit pattern, NaN and infinities included, without
  // an unaligned or mistyped read.
  template <typename T>
  T Raw() {
    unsigned char raw[sizeof(T)];
    for (unsigned char& b : raw) b = Next();
    T value;
    std::memcpy(&value, raw, sizeof value);
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A sequence of 1 makes the attribute a list and 0 a single value, which is how Fill and
// SequenceFlag tell them apart.
struct Column {
  const char* name;
  std::int32_t type;
  std::int32_t sequence;
};
// Together with the references added in BuildSchema, these rows reach each type that Fill has a
// case for.
constexpr Column kColumns[] = {
    {"u8", dtByte, 0},    {"i16", dtI16, 0},   {"flag", dtI16, 0},  {"i32", dtI32, 1},  {"i64", dtI64, 1},
    {"u64", dtU64, 1},    {"r32", dtR32, 1},   {"r64", dtR64, 1},   {"when", dtTime, 1}, {"texts", dtText, 1},
    {"one", dtI32, 0},    {"word", dtText, 0},
};
// Fill picks from these with a modulo of 3, so that number has to follow the length of this array.
const char* const kItems[] = {"red", "Green", "BLUE"};

WideString W(const char* text) { return WideString(text); }

// Reports on stderr because LLVMFuzzerInitialize sends stdout to /dev/null. It does not return, so
// code after a failed check can rely on the condition.
void Fail(const char* what) {
  std::fprintf(stderr, "round trip: %s\n", what);
  std::abort();
}

// Runs on both models with the same calls in the same order, so an attribute number means the same
// in each. Compare depends on this when it indexes both instances with one number.
void BuildSchema(ToStructureCv& model) {
  model.SetSchemaName(W("roundtrip"));
  Corvane::IEnumCv* colour = model.CreateEnum(W("colour"));
  for (const char* item : kItems) colour->AddItem(W(item));
  // Both entities exist before the first attribute is added, since each has a reference attribute
  // that targets the other.
  ToEntityCv* every = model.CreateEntity(W("every"), 1);
  ToEntityCv* other = model.CreateEntity(W("other"), 2);
  if (every == nullptr || other == nullptr) Fail("schema");
  for (const Column& c : kColumns) {
    if (every->AddTypedAttribute(W(c.name), c.type, c.sequence, 0, 0) != cErrOk) Fail("schema");
  }
  // Turns this 16-bit attribute into a logical one; Expected looks for the same property to decide
  // which numbers survive.
  every->SetAttributePropertyAt(every->FindAttributeIndex(W("flag")), ToAttributeCv::kLogical, 1);
  if (every->AddEnumAttribute(W("hue"), colour, 0, 0, 1) != cErrOk ||
      every->AddEnumAttribute(W("hues"), colour, 1, 0, 0) != cErrOk ||
      every->AddReferenceAttribute(W("next"), every, 0, 0, 1) != cErrOk ||
      every->AddReferenceAttribute(W("refs"), every, 1, 0, 0) != cErrOk ||
      other->AddTypedAttribute(W("label"), dtText, 0, 0, 1) != cErrOk ||
      other->AddReferenceAttribute(W("target"), every, 0, 0, 1) != cErrOk ||
      every->AddReferenceAttribute(W("others"), other, 1, 0, 0) != cErrOk) {
    Fail("schema");
  }
}

// Gives 0 to 8 units, each between 0 and 255, so quotes, backslashes, control characters and codes
// above 127 can all occur.
WideString MakeText(Bytes& bytes) {
  const int length = bytes.Next() % 9;
  WideString text;
  for (int k = 0; k < length; ++k) text += static_cast<unsigned short>(bytes.Next());
  return text;
}

// The type code comes from T, so the C++ type of the argument has to match the attribute: a plain
// int passed for a byte attribute would announce another type. Positions count from 1.
template <typename T>
void SetAt(ToInstCv& instance, std::int32_t number, std::int32_t position, const T& value) {
  const std::int32_t status = instance.SetValues(number, position, 1, &value, ChannelTypeCode<T>());
  if (status != cErrOk) {
    std::fprintf(stderr, "attribute %d position %d type %d: %d\n", number, position, ChannelTypeCode<T>(), status);
    Fail("set");
  }
}

// Reference targets are taken from the two arrays, so all instances must have been created before
// the first call.
void Fill(ToInstCv& instance, Bytes& bytes, ToEntityCv* otherEntity, ToInstCv** everies, int everyCount,
          ToInstCv** others, int otherCount) {
  ToEntityCv* entity = instance.GetEntity();
  for (std::int32_t a = 1; a <= entity->CountAttributes(); ++a) {
    ToAttributeCv* attribute = entity->AttributeAt(a);
    const std::uint8_t control = bytes.Next();
    // A list gets 0 to 5 positions and a single value 0 or 1. A control byte of 17 gives a list of
    // 17 % 6 = 5, or a set single value because 17 is odd.
    const std::int32_t length = attribute->SequenceFlag() != 0 ? control % 6 : (control & 1);
    // In a list of 3, positions 1 and 2 each draw a byte and are skipped when its low two bits are
    // zero; position 3 draws none and is not skipped, so a list does not lose its end that way.
    for (std::int32_t p = 1; p <= length; ++p) {
      // Some positions inside a list stay unset.
      if (attribute->SequenceFlag() != 0 && p < length && (bytes.Next() & 3) == 0) continue;
      switch (attribute->DataType()) {
        case dtByte:
          SetAt(instance, a, p, bytes.Raw<std::uint8_t>());
          break;
        case dtI16:
          SetAt(instance, a, p, bytes.Raw<std::int16_t>());
          break;
        case dtI32:
          SetAt(instance, a, p, bytes.Raw<std::int32_t>());
          break;
        case dtI64:
          SetAt(instance, a, p, bytes.Raw<std::int64_t>());
          break;
        case dtU64:
          SetAt(instance, a, p, bytes.Raw<std::uint64_t>());
          break;
        case dtR32:
          SetAt(instance, a, p, bytes.Raw<float>());
          break;
        case dtR64:
          SetAt(instance, a, p, bytes.Raw<double>());
          break;
        // Each part is folded into its range. Days stop at 28 so that the date exists in any
        // month, February included.
        case dtTime: {
          Corvane::ToTimeCv time;
          time.SetParts(static_cast<std::int16_t>(bytes.Raw<std::uint16_t>() % 10000),
                        static_cast<std::int16_t>(1 + bytes.Next() % 12), static_cast<std::int16_t>(1 + bytes.Next() % 28),
                        static_cast<std::int16_t>(bytes.Next() % 24), static_cast<std::int16_t>(bytes.Next() % 60),
                        static_cast<std::int16_t>(bytes.Next() % 60), static_cast<std::int16_t>(bytes.Raw<std::uint16_t>() % 1000),
                        static_cast<std::int16_t>(bytes.Raw<std::uint16_t>() % 1000),
                        static_cast<std::int16_t>(bytes.Raw<std::uint16_t>() % 1000));
          SetAt(instance, a, p, time);
          break;
        }
        case dtText:
          if (attribute->GetEnum() != nullptr) {
            // An enumeration attribute takes its items' names, in any case.
            WideString item = W(kItems[bytes.Next() % 3]);
            const std::uint8_t cases = bytes.Next();
            // Bit i of cases flips bit 0x20 of letter i, which is the difference between ASCII
            // upper and lower case. With cases 5, "red" becomes "ReD".
            for (std::uint32_t i = 0; i < item.Length() && i < 8; ++i) {
              if ((cases >> i) & 1) item[i] = static_cast<unsigned short>(item[i] ^ 0x20);
            }
            SetAt(instance, a, p, item);
          } else {
            SetAt(instance, a, p, MakeText(bytes));
          }
          break;
        case dtReference: {
          const bool toOther = attribute->TargetAt(1) == otherEntity;
          const int count = toOther ? otherCount : everyCount;
          // Only the other instances can be absent, as everyCount is at least 1. Leaving here also
          // keeps the modulo below from dividing by zero.
          if (count == 0) break;
          const std::uint8_t pick = bytes.Next();
          // 255 stores an explicit null, which differs from a skipped position in the store but
          // not in the file. Other picks wrap around: 9 with 6 instances gives index 3.
          ToInstCv* target = pick == 255 ? nullptr : (toOther ? others : everies)[pick % count];
          SetAt(instance, a, p, target);
          break;
        }
        default:
          break;
      }
    }
  }
}

// What the read must give for a position that holds `value`; false when it must give no value.
template <typename T>
bool Expected(ToStructureCv&, ToAttributeCv&, T& value) {
  (void)value;
  // Integers other than the 16-bit ones end up here and must come back unchanged.
  return true;
}
// In a logical attribute, any number besides 0 and 1 is expected back as 2, so both 7 and -3
// become 2. A plain 16-bit attribute keeps its number.
template <>
bool Expected(ToStructureCv&, ToAttributeCv& attribute, std::int16_t& value) {
  if (attribute.GetPropertyWord(ToAttributeCv::kLogical) != 0) value = value == 0 ? 0 : value == 1 ? 1 : 2;
  return true;
}
// A finite float needs no rounding here, since nine significant digits already identify it; it
// must return bit for bit.
template <>
bool Expected(ToStructureCv&, ToAttributeCv&, float& value) {
  return std::isfinite(value);
}
// A double can need seventeen digits, so the original is passed through the fourteen-digit text
// and replaced by the result. A drawn 0.30000000000000004 is thus expected back as 0.3.
template <>
bool Expected(ToStructureCv&, ToAttributeCv&, double& value) {
  std::string text;
  if (StepRealText(value, 14, text) == 0) return false;
  // Read back as the reader reads it: the decimal parser may land an ulp from strtod.
  value = ParseDoubleNarrow(text.c_str());
  return true;
}
// Drawn parts may happen to equal the model's marker, which is written as no value, so the read
// side must then have none.
template <>
bool Expected(ToStructureCv& model, ToAttributeCv&, Corvane::ToTimeCv& value) {
  return value != *model.GetTimeMarker();
}
template <>
bool Expected(ToStructureCv& model, ToAttributeCv&, WideString& value) {
  return value.Compare(*model.GetTextMarker()) != 0;
}
// A null counts as set in the written store but must be missing after the read. Refusing it here
// also keeps a null original away from Same, which dereferences it.
template <>
bool Expected(ToStructureCv&, ToAttributeCv&, ToInstCv*& value) {
  return value != nullptr;
}

template <typename T>
bool Same(ToAttributeCv&, const T& a, const T& b) {
  return a == b;
}
// Comparing bits tells 0.0 from -0.0, which == would accept as equal.
template <>
bool Same(ToAttributeCv&, const float& a, const float& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
// Bits can be compared here too, because Expected has already rounded the original.
template <>
bool Same(ToAttributeCv&, const double& a, const double& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
template <>
bool Same(ToAttributeCv& attribute, const WideString& a, const WideString& b) {
  return attribute.GetEnum() != nullptr ? a.CompareNoCase(b) == 0 && a.Length() == b.Length() : a.Compare(b) == 0;
}
// References by their target's entity and position.
template <>
bool Same(ToAttributeCv&, ToInstCv* const& a, ToInstCv* const& b) {
  // The two instances live in different models, so their pointers never match; the entity's name
  // and the index within it identify the target instead.
  return a->GetEntity()->StoredName().CompareNoCase(b->GetEntity()->StoredName()) == 0 &&
         a->GetEntity()->FindInstanceIndex(a) == b->GetEntity()->FindInstanceIndex(b);
}

// The checks run from left to right, so IsValid is asked only for a position within the length. A
// shorter list therefore reads as unset positions rather than as an error.
template <typename T>
bool Read(ToChaHolderCv* holder, std::int32_t position, T& value) {
  ToChaAbsCv<T>* channel = holder != nullptr ? holder->GetTypedChannel<T>() : nullptr;
  return channel != nullptr && position <= channel->GetLength() && channel->IsValid(position) &&
         channel->GetValue(position, value) == cErrOk;
}

// Expected may rewrite original in place, so it has to run before Same, and it runs only when the
// written side holds a value.
template <typename T>
void ComparePosition(ToStructureCv& model, ToAttributeCv& attribute, ToChaHolderCv* written, ToChaHolderCv* read,
                     std::int32_t position) {
  T original{};
  T back{};
  const bool expected = Read(written, position, original) && Expected(model, attribute, original);
  const bool got = Read(read, position, back);
  // Catches both a value lost on the way and one that appeared from nowhere.
  if (expected != got) Fail("a value is set on one side only");
  if (expected && !Same(attribute, original, back)) Fail("a value changed");
}

void Compare(ToStructureCv& model, ToInstCv& written, ToInstCv& read) {
  ToEntityCv* entity = written.GetEntity();
  for (std::int32_t a = 1; a <= entity->CountAttributes(); ++a) {
    ToAttributeCv& attribute = *entity->AttributeAt(a);
    ToChaHolderCv* from = written.GetChannel(a);
    ToChaHolderCv* to = read.GetChannel(a);
    // The longer side sets the range, so surplus positions on either side are visited. If 3 were
    // written and 2 read, position 3 passes only when it held nothing the file can express, such
    // as a null reference.
    const std::int32_t last = std::max(written.GetValueCount(a), read.GetValueCount(a));
    for (std::int32_t p = 1; p <= last; ++p) {
      // The tag pointer only carries a type: the lambda takes T from it and never reads through
      // it.
      DispatchChannelType(attribute.DataType(), [&](auto* tag) {
        typedef typename std::remove_pointer<decltype(tag)>::type T;
        ComparePosition<T>(model, attribute, from, to, p);
      });
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  ToStructureCv* model = ToStructureCv::Create();
  ToStructureCv* again = ToStructureCv::Create();
  if (model == nullptr || again == nullptr) std::abort();
  BuildSchema(*model);
  BuildSchema(*again);
  ToEntityCv* every = model->FindEntityByStoredName(W("every"));
  ToEntityCv* other = model->FindEntityByStoredName(W("other"));
  // Yields 1 to 6 and 0 to 2 instances, which fit the arrays of 8 and 4 below. A first byte of 13
  // gives 1 + 13 % 6 = 2.
  const int everyCount = 1 + bytes.Next() % 6;
  const int otherCount = bytes.Next() % 3;
  ToInstCv* everies[8];
  ToInstCv* others[4];
  std::int32_t status = 0;
  for (int k = 0; k < everyCount; ++k) everies[k] = every->CreateInstance(status);
  for (int k = 0; k < otherCount; ++k) others[k] = other->CreateInstance(status);
  // Filling starts once all instances exist, so a reference can point to an instance filled later
  // or to the one being filled.
  for (int k = 0; k < everyCount; ++k) Fill(*everies[k], bytes, other, everies, everyCount, others, otherCount);
  for (int k = 0; k < otherCount; ++k) Fill(*others[k], bytes, other, everies, everyCount, others, otherCount);

  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  if (out == nullptr) std::abort();
  if (WriteStepPhysicalFile(*model, out, WideString(), 0, WideString()) != cErrOk) Fail("write");
  // The stream settles text and length when it is flushed or closed, so this must come before they
  // are used. The buffer then belongs to this function, which frees it.
  std::fclose(out);
  if (ReadFromMemory(*again, text, length) != cErrOk) {
    std::fwrite(text, 1, length, stderr);
    Fail("read");
  }
  std::free(text);

  for (ToEntityCv* entity : {every, other}) {
    ToEntityCv* copy = again->FindEntityByStoredName(entity->StoredName());
    if (copy->CountInstances(3) != entity->CountInstances(3)) Fail("instance count");
    // Instances are paired by position, so the reader must also keep their order within an entity.
    for (std::int32_t k = 1; k <= entity->CountInstances(3); ++k) Compare(*model, *entity->GetInstance(k), *copy->GetInstance(k));
  }
  ToStructureCv::Destroy(again);
  ToStructureCv::Destroy(model);
  return 0;
}
