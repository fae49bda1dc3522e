#pragma once

// Registers the classes of the XML reader, the schema model and the writer
// base. Running it again registers nothing twice.

namespace pluvo {

void InitXmlCoreModule();

} // namespace pluvo
