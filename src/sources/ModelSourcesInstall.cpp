#include "sources/ModelSourcesInstall.h"

#include <new>

#include "sources/ExpressWriter.h"
#include "sources/ReaderEntry.h"
#include "sources/StepWriter.h"
#include "sources/ToBaseModelBuilderCv.h"
#include "store/ModelSources.h"
#include "values/StatusCodes.h"

namespace Corvane {

namespace {

// The builder's own answer (0 or 47) is not passed on; only a build that failed is.
std::int32_t BuildBaseModel(ToStructureCv& model, std::int32_t version) {
  try {
    ToBaseModelBuilderCv builder(version);
    return builder.Build(&model) == cErrOutOfMemory ? cErrOutOfMemory : cErrOk;
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
}

// Entries are filled in as the reader, the writers and the base-model builder stand.
const ToModelSourcesCv kModelSources = {
    &ReadStepOrExpressFile,  // readFile
    BuildBaseModel,          // buildBaseModel
    [](ToStructureCv& model, std::FILE* stream, std::int32_t logFlag) {
      return ReadStepOrExpressSection(&model, stream, logFlag);
    },                       // readSection
    &WriteExpressSchema,     // writeExpress
    &WriteStepFile,          // writeStep
};

}  // namespace

void InstallModelSources() { SetModelSources(&kModelSources); }

}  // namespace Corvane
