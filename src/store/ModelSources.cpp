#include "store/ModelSources.h"

namespace Corvane {

namespace {
// Written once by the sources library's installer, before any model import; the system takes no lock.
const ToModelSourcesCv* gModelSources = nullptr;
}  // namespace

const ToModelSourcesCv* GetModelSources() { return gModelSources; }

void SetModelSources(const ToModelSourcesCv* sources) { gModelSources = sources; }

}  // namespace Corvane
