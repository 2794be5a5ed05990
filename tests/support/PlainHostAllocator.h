// A host's CvNew and CvDelete for the programs that are not tests (benchmarks, fuzz targets): type 8
// buffers hold constructed empty strings, which CvDelete destroys; other buffers are zero-filled.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "kx/pvl/Strings.h"
#include "platform/WinTypes.h"
#include "values/DataTypeTable.h"
#include "values/StatusCodes.h"

namespace support {

inline void* CV_CDECL PlainCvNew(std::int32_t type, std::int32_t count) {
  if (count < 1) return nullptr;
  if (type == dtText) return new WideString[static_cast<std::size_t>(count)];
  // Elements of their own size, as a host's allocator makes them (16 bytes for a code without one).
  const std::size_t size = DataTypeSize(type);
  return std::calloc(static_cast<std::size_t>(count), size != 0 ? size : 16);
}

inline void CV_CDECL PlainCvDelete(std::int32_t type, void* buffer) {
  if (type == dtText) {
    delete[] static_cast<WideString*>(buffer);
  } else {
    std::free(buffer);
  }
}

}  // namespace support
