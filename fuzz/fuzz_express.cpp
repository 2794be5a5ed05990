// Any bytes as an EXPRESS schema file: the read answers 0 or 65, and the reader reads again after it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzRead.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

const char kGood[] = "SCHEMA s; ENTITY a; x : INTEGER; y : b; END_ENTITY; ENTITY b; END_ENTITY; END_SCHEMA;";

std::int32_t ReadBytes(const void* data, std::size_t size) {
  ToStructureCv* model = ToStructureCv::Create();
  if (model == nullptr) std::abort();
  const std::int32_t result = ReadFromMemory(*model, data, size);
  ToStructureCv::Destroy(model);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader echoes text around the schema and reports stray characters on standard output.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::int32_t result = ReadBytes(data, size);
  if (result != cErrOk && result != cErrFailed) std::abort();
  if (result != cErrOk && ReadBytes(kGood, sizeof kGood - 1) != cErrOk) std::abort();
  return 0;
}
