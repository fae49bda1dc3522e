#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/script/files/e_FileElements.h"
#include "platform/script/files/e_FileModels.h"

namespace pluvo {

void RegisterFileElementClasses()
{
    RegisterElementClasses<TFileElement, TDirectoryElement, TLogicalDriveElement, TTextFileElement,
                           TPascalUnitElement, TLocalComputerElement, TFileModel, TFilePathModel,
                           TFileBasedEntity, TPascalUnits>();
}

} // namespace pluvo
