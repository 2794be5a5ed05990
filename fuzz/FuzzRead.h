// What the reader's fuzz targets share: a read of bytes in memory, as a file would be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "sources/ReaderEntry.h"
#include "store/ToStructureCv.h"

inline std::int32_t ReadFromMemory(ToStructureCv& model, const void* data, std::size_t size) {
  static char empty[1];
  std::FILE* input = fmemopen(size != 0 ? const_cast<void*>(data) : empty, size != 0 ? size : 1, "rb");
  if (input == nullptr) std::abort();
  // An empty input: the one byte of `empty` is read past at once.
  if (size == 0) std::fgetc(input);
  const std::int32_t result = ReadExchangeStream(model, input, 0, false);
  std::fclose(input);
  return result;
}
