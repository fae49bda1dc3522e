#pragma once

// The module initialisation of the forest management unit: enters the unit
// class into the class registry.

namespace pluvo {

void InitForestUnitModule();

} // namespace pluvo
