#pragma once

// The module initialisation of the forest inventory data model: enters its
// element and set classes into the class registry.

namespace pluvo {

// The classes of the base unit, then those of the hierarchy unit, in the
// program's order; then the levels and sets that model files of whole units
// hold, so that such files read back. Running it again registers nothing
// twice.
void InitForestModelModule();

} // namespace pluvo
