// The model's way to the sources library (the EXPRESS/STEP reader and writers and the base-model
// builder). That library stands above the store and fills models through the store's own classes, so
// the store reaches it only through this table, which the sources library installs with
// Corvane::InstallModelSources() (sources/ModelSourcesInstall.h). The driver installs it when it creates
// a driver object; tests of the sources library install it in their fixtures.
#pragma once

#include <cstdint>
#include <cstdio>

#include "kx/pvl/Strings.h"

class ToStructureCv;

namespace Corvane {

// Every entry answers a status code. Entries are added by the parts of the sources library that serve
// them; an entry left null answers cErrNotImplemented at the model.
struct ToModelSourcesCv {
  // Reads an EXPRESS schema or STEP physical file into the model, with the read log when logFlag != 0.
  std::int32_t (*readFile)(ToStructureCv& model, const WideString& path, std::int32_t logFlag);
  // Builds the base model of the given version into the model: 0 when it was built or the model already
  // had entities, 81 when the build failed and was taken back. Codes that the model throws pass through.
  std::int32_t (*buildBaseModel)(ToStructureCv& model, std::int32_t version);
  // Reads one section of an open stream (through a temporary copy) into the model.
  std::int32_t (*readSection)(ToStructureCv& model, std::FILE* stream, std::int32_t logFlag);
  // Write the model as an EXPRESS schema file and as a STEP physical file; flag as the save passes it.
  std::int32_t (*writeExpress)(ToStructureCv& model, const WideString& path, std::int32_t flag);
  std::int32_t (*writeStep)(ToStructureCv& model, const WideString& path, std::int32_t flag,
                            const WideString& schemaText);
};

// Null until installed.
const ToModelSourcesCv* GetModelSources();
void SetModelSources(const ToModelSourcesCv* sources);

}  // namespace Corvane
