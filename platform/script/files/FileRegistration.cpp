/*
 * Registers the file, folder, drive and file model classes in a fixed order, once per program run
 * however often it is called.
 */
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/script/files/e_FileElements.h"
#include "platform/script/files/e_FileModels.h"

namespace pluvo {

void RegisterFileElementClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so a call made again while they run returns at once.
    done = true;
    RegisterElementClass<TFileElement>();
    RegisterElementClass<TDirectoryElement>();
    RegisterElementClass<TLogicalDriveElement>();
    RegisterElementClass<TTextFileElement>();
    RegisterElementClass<TPascalUnitElement>();
    RegisterElementClass<TLocalComputerElement>();
    RegisterElementClass<TFileModel>();
    RegisterElementClass<TFilePathModel>();
    RegisterElementClass<TFileBasedEntity>();
    RegisterElementClass<TPascalUnits>();
}

} // namespace pluvo
