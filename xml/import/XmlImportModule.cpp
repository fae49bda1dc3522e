#include "forest/xml/import/XmlImportModule.h"

#include "forest/xml/import/t_LHC_XMLLoader.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitXmlImportModule()
{
    RegisterElementClasses<TLHC_XMLLoader>();
}

} // namespace pluvo
