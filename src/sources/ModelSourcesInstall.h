// Installs the sources library's entry points into the store's hook table (store/ModelSources.h).
#pragma once

namespace Corvane {

// Idempotent; called before the first model import.
void InstallModelSources();

}  // namespace Corvane
