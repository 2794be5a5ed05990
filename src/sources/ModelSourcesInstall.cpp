#include "sources/ModelSourcesInstall.h"

#include "sources/ReaderEntry.h"
#include "store/ModelSources.h"

namespace Corvane {

namespace {
// Entries are filled in as the reader, the writers and the base-model builder stand.
const ToModelSourcesCv kModelSources = {
    &ReadStepOrExpressFile,  // readFile
    nullptr,                 // buildBaseModel
    [](ToStructureCv& model, std::FILE* stream, std::int32_t logFlag) {
      return ReadStepOrExpressSection(&model, stream, logFlag);
    },                       // readSection
    nullptr,                 // writeExpress
    nullptr,                 // writeStep
};
}  // namespace

void InstallModelSources() { SetModelSources(&kModelSources); }

}  // namespace Corvane
