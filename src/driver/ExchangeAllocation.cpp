#include "driver/ExchangeAllocation.h"

#include <cstddef>
#include <new>
#include <unordered_map>

#include "driver/ExchangeRecords.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"

namespace {

// A text array keeps its element count in the 32-bit word right in front of
// the first element; the header is as wide as an element's alignment.
constexpr std::size_t kTextHeader = alignof(NarrowString) > sizeof(std::uint32_t) ? alignof(NarrowString)
                                                                                  : sizeof(std::uint32_t);

typedef std::unordered_map<const void*, ExchangeBlock> BlockMap;

// Process-wide like the host allocator it stands beside; the system starts no
// thread. Exchange arrays live only for the length of a call, so none is
// freed after the module's statics are gone.
BlockMap& Blocks() {
  static BlockMap blocks;
  return blocks;
}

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

// The count comes from the block record, not from the word in front of the
// array, which a plug-in can overwrite.
void DeleteTexts(void* buffer, std::int32_t count) {
  NarrowString* first = static_cast<NarrowString*>(buffer);
  for (std::int32_t i = 0; i < count; ++i) first[i].~NarrowString();
  ::operator delete(static_cast<char*>(buffer) - kTextHeader);
}

void* NewBuffer(std::int32_t type, std::int32_t count) {
  switch (type) {
    case dtTime:
      if (!FitsIn32Bits(count, sizeof(ToTimeExCv), 0)) return nullptr;
      return new (std::nothrow) ToTimeExCv[count]();
    case dtText:
      return NewTexts(count);
    case dtReference:
      // Zero-filled, so that an array freed before it is filled frees no garbage.
      if (!FitsIn32Bits(count, sizeof(ToInstExIdCv*), 0)) return nullptr;
      return new (std::nothrow) ToInstExIdCv*[count]();
    default:
      return HostCvNew(type, count);
  }
}

void FreeBuffer(const ExchangeBlock& block, void* buffer) {
  switch (block.type) {
    case dtTime:
      delete[] static_cast<ToTimeExCv*>(buffer);
      return;
    case dtText:
      DeleteTexts(buffer, block.count);
      return;
    case dtReference:
      delete[] static_cast<ToInstExIdCv**>(buffer);
      return;
    default:
      HostCvDelete(block.type, buffer);
      return;
  }
}

}  // namespace

void* ExchangeNew(std::int32_t type, std::int32_t count) {
  // A negative count is refused here rather than handed to the host.
  if (count < 0) return nullptr;
  const ExchangeBlock block{ExchangeTypeToHostType(type), count};
  void* buffer = NewBuffer(block.type, count);
  if (buffer == nullptr) return nullptr;
  try {
    Blocks()[buffer] = block;
  } catch (const std::bad_alloc&) {
    FreeBuffer(block, buffer);
    return nullptr;
  }
  return buffer;
}

void ExchangeDelete(std::int32_t type, void* buffer) {
  if (buffer == nullptr) return;
  BlockMap& blocks = Blocks();
  const BlockMap::iterator found = blocks.find(buffer);
  if (found != blocks.end()) {
    const ExchangeBlock block = found->second;
    blocks.erase(found);
    FreeBuffer(block, buffer);
    return;
  }
  const std::int32_t claimed = ExchangeTypeToHostType(type);
  if (claimed == dtTime || claimed == dtText || claimed == dtReference) return;
  HostCvDelete(claimed, buffer);
}

bool FindExchangeBlock(const void* buffer, ExchangeBlock& block) {
  if (buffer == nullptr) return false;
  const BlockMap& blocks = Blocks();
  const BlockMap::const_iterator found = blocks.find(buffer);
  if (found == blocks.end()) return false;
  block = found->second;
  return true;
}

void ForgetExchangeBlock(const void* buffer) {
  if (buffer != nullptr) Blocks().erase(buffer);
}

std::size_t ExchangeLiveBlocks() { return Blocks().size(); }
