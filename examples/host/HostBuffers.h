// The host's allocator for value-array buffers, as a host program exports it
// for the driver to find by name: "CvNew" and "CvDelete", undecorated, with
// the caller-cleans convention. Include this in one source file of a host
// program: it defines the two exports.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

#include "kx/pvl/Strings.h"
#include "platform/WinTypes.h"
#include "values/DataTypeTable.h"
#include "values/StatusCodes.h"

namespace host_buffers {

// Each buffer carries its element count in front, so that text elements can
// be destroyed when the buffer goes back.
constexpr std::size_t kHeader = 16;

// Codes without elements still get a byte each, so that a buffer is handed out.
inline std::size_t ElementSize(std::int32_t type) {
  const std::size_t size = DataTypeSize(type);
  return size != 0 ? size : 1;
}

}  // namespace host_buffers

// A buffer for `count` elements of the type, zero-filled (texts as empty
// strings), or null.
CV_EXPORT void* CV_CDECL CvNew(std::int32_t type, std::int32_t count) {
  using namespace host_buffers;
  if (count < 1) return nullptr;
  char* block =
      static_cast<char*>(std::calloc(1, kHeader + ElementSize(type) * static_cast<std::size_t>(count)));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<std::int32_t*>(block) = count;
  WideString* texts = reinterpret_cast<WideString*>(block + kHeader);
  std::int32_t made = 0;
  try {
    for (; type == dtText && made < count; ++made) new (texts + made) WideString();
  } catch (const std::bad_alloc&) {
    while (made > 0) texts[--made].~WideString();
    std::free(block);
    return nullptr;
  }
  return block + kHeader;
}

CV_EXPORT void CV_CDECL CvDelete(std::int32_t type, void* buffer) {
  using namespace host_buffers;
  if (buffer == nullptr) return;
  char* block = static_cast<char*>(buffer) - kHeader;
  if (type == dtText) {
    const std::int32_t count = *reinterpret_cast<std::int32_t*>(block);
    for (std::int32_t i = 0; i < count; ++i) static_cast<WideString*>(buffer)[i].~WideString();
  }
  std::free(block);
}
