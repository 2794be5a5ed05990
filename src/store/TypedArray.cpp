#include "store/TypedArray.h"

#include <new>
#include <type_traits>

#include "store/ChannelTypes.h"

void* NewTypedArray(std::int32_t type, std::int32_t count) {
  if (count < 0) return nullptr;
  void* array = nullptr;
  try {
    DispatchChannelType(type, [&](auto* tag) {
      typedef typename std::remove_pointer<decltype(tag)>::type T;
      // Value-initialised: numbers and pointers zero, times and texts by their constructors.
      array = new (std::nothrow) T[static_cast<std::size_t>(count)]();
    });
  } catch (const std::bad_alloc&) {
    // A text's own buffer could not be had; the array's constructed part is already undone.
    return nullptr;
  }
  return array;
}
