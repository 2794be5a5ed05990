// Any bytes as the data section of a STEP physical file, read into a model of a fixed small schema:
// the read answers 0 or 65, and a good file reads into the same model after a failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzRead.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

const char kSchema[] =
    "SCHEMA fuzz_step;\n"
    "TYPE t_date = STRING;\nEND_TYPE;\n"
    "TYPE colour = ENUMERATION OF (red, green, blue);\nEND_TYPE;\n"
    "ENTITY node;\n  label : STRING;\n  next : OPTIONAL node;\n  peers : LIST [0:?] OF node;\nEND_ENTITY;\n"
    "ENTITY sample;\n  i : INTEGER;\n  r : REAL;\n  s : STRING;\n  b : BOOLEAN;\n  l : LOGICAL;\n"
    "  t : t_date;\n  e : colour;\n  n : LIST [0:?] OF INTEGER;\n  g : LIST [0:?] OF LIST [0:?] OF REAL;\n"
    "  w : ARRAY [1:3] OF STRING;\n  x : INTEGER(1);\n  y : INTEGER(2);\n  z : REAL(4);\nEND_ENTITY;\n"
    "ENTITY base\n ABSTRACT SUPERTYPE OF (child);\n  a1 : INTEGER;\n  a2 : INTEGER;\nEND_ENTITY;\n"
    "ENTITY child\n SUBTYPE OF (base);\n  b1 : INTEGER;\n  b2 : colour;\nEND_ENTITY;\n"
    "ENTITY owner;\n  parts : SET [0:?] OF part;\nEND_ENTITY;\n"
    "ENTITY part;\n  label : STRING;\nINVERSE\n  owned_by : owner FOR parts;\nEND_ENTITY;\n"
    "END_SCHEMA;\n";
const char kHead[] =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
    "FILE_SCHEMA(('FUZZ_STEP'));\nENDSEC;\nDATA;\n";
const char kTail[] = "ENDSEC;\nEND-ISO-10303-21;\n";
const char kGood[] = "#1=NODE('a',#2,(#1,#2));\n#2=NODE('b',$,());\n#3=CHILD(*,*,7,8,9);\n";

std::int32_t Read(ToStructureCv& model, const std::string& text) { return ReadFromMemory(model, text.data(), text.size()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader reports stray characters and syntax errors on standard output.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ToStructureCv* model = ToStructureCv::Create();
  if (model == nullptr || Read(*model, kSchema) != cErrOk) std::abort();
  const std::string text = kHead + std::string(reinterpret_cast<const char*>(data), size) + kTail;
  const std::int32_t result = Read(*model, text);
  if (result != cErrOk && result != cErrFailed) std::abort();
  if (result != cErrOk && Read(*model, kHead + std::string(kGood) + kTail) != cErrOk) std::abort();
  ToStructureCv::Destroy(model);
  return 0;
}
