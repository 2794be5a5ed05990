#include "sources/ModelSourcesInstall.h"

#include "store/ModelSources.h"

namespace Corvane {

namespace {
// Entries are filled in as the reader, the writers and the base-model builder stand.
const ToModelSourcesCv kModelSources = {
    nullptr,  // readFile
    nullptr,  // buildBaseModel
};
}  // namespace

void InstallModelSources() { SetModelSources(&kModelSources); }

}  // namespace Corvane
