/*
 * Registers the exchange-file loader's class when called; nothing here runs by itself.
 */
#include "xml/import/XmlImportModule.h"

#include "xml/import/t_LHC_XMLLoader.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitXmlImportModule()
{
    RegisterElementClasses<TLHC_XMLLoader>();
}

} // namespace pluvo
