#include "driver/ExchangeAllocation.h"

#include <cstddef>
#include <new>

#include "driver/ExchangeRecords.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"

namespace {

// A text array keeps its element count in the 32-bit word right in front of
// the first element; the header is as wide as an element's alignment.
constexpr std::size_t kTextHeader = alignof(NarrowString) > sizeof(std::uint32_t) ? alignof(NarrowString)
                                                                                  : sizeof(std::uint32_t);

bool FitsIn32Bits(std::int32_t count, std::size_t elementSize, std::size_t header) {
  if (count < 0) return false;
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * elementSize + header;
  return bytes <= 0xFFFFFFFFu && bytes <= static_cast<std::uint64_t>(static_cast<std::size_t>(-1));
}

std::uint32_t* TextCountWord(void* first) {
  return reinterpret_cast<std::uint32_t*>(static_cast<char*>(first) - sizeof(std::uint32_t));
}

void* NewTexts(std::int32_t count) {
  if (!FitsIn32Bits(count, sizeof(NarrowString), kTextHeader)) return nullptr;
  char* block = static_cast<char*>(::operator new(kTextHeader + count * sizeof(NarrowString), std::nothrow));
  if (block == nullptr) return nullptr;
  NarrowString* first = reinterpret_cast<NarrowString*>(block + kTextHeader);
  for (std::int32_t i = 0; i < count; ++i) new (first + i) NarrowString();
  *TextCountWord(first) = static_cast<std::uint32_t>(count);
  return first;
}

void DeleteTexts(void* buffer) {
  if (buffer == nullptr) return;
  NarrowString* first = static_cast<NarrowString*>(buffer);
  const std::uint32_t count = *TextCountWord(buffer);
  for (std::uint32_t i = 0; i < count; ++i) first[i].~NarrowString();
  ::operator delete(static_cast<char*>(buffer) - kTextHeader);
}

}  // namespace

void* ExchangeNew(std::int32_t type, std::int32_t count) {
  switch (type) {
    case dtTime:
      if (!FitsIn32Bits(count, sizeof(ToTimeExCv), 0)) return nullptr;
      return new (std::nothrow) ToTimeExCv[count]();
    case dtText:
      return NewTexts(count);
    case dtReference:
      if (!FitsIn32Bits(count, sizeof(ToInstExIdCv*), 0)) return nullptr;
      return new (std::nothrow) ToInstExIdCv*[count];
    case dtByte:
    case dtI16:
    case dtI32:
    case dtI64:
    case dtR32:
    case dtR64:
      return HostCvNew(type, count);
    default:
      return HostCvNew(dtNone, count);
  }
}

void ExchangeDelete(std::int32_t type, void* buffer) {
  switch (type) {
    case dtTime:
      delete[] static_cast<ToTimeExCv*>(buffer);
      return;
    case dtText:
      DeleteTexts(buffer);
      return;
    case dtReference:
      delete[] static_cast<ToInstExIdCv**>(buffer);
      return;
    case dtByte:
    case dtI16:
    case dtI32:
    case dtI64:
    case dtR32:
    case dtR64:
      HostCvDelete(type, buffer);
      return;
    default:
      HostCvDelete(dtNone, buffer);
      return;
  }
}
