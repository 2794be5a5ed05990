/*
 * Routes buffer memory through the COM task allocator, in forms that throw BadAllocation and forms
 * that return null.
 */
#include "kx/pvl/Allocation.h"

#include "platform/TaskAlloc.h"

namespace kx {
namespace pvl {

const char* BadAllocation::what() const noexcept { return "bad allocation"; }

void* Allocate(std::uint32_t bytes) {
  void* block = CoTaskMemAlloc(bytes);
  if (block == nullptr) throw BadAllocation();
  return block;
}

void* AllocateNoThrow(std::uint32_t bytes) noexcept { return CoTaskMemAlloc(bytes); }

void* Reallocate(void* block, std::uint32_t bytes) {
  void* moved = CoTaskMemRealloc(block, bytes);
  // A null result for zero bytes is no failure: CoTaskMemRealloc then frees the block and has
  // nothing to return.
  if (moved == nullptr && bytes > 0) throw BadAllocation();
  return moved;
}

void* ReallocateNoThrow(void* block, std::uint32_t bytes) noexcept { return CoTaskMemRealloc(block, bytes); }

void Free(void* block) noexcept {
  if (block != nullptr) CoTaskMemFree(block);
}

}  // namespace pvl
}  // namespace kx
