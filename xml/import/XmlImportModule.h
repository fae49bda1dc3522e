#pragma once

// The module initialisation of the exchange-file import: enters the
// loader's class into the class registry.

namespace pluvo {

void InitXmlImportModule();

} // namespace pluvo
