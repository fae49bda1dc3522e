#pragma once

namespace pluvo {

// Registers the map objects of exchange blocks the geometry tools use.
void InitExchangeModule();

} // namespace pluvo
