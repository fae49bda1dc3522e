/*
 * Registers the tile devices, the memory status element and the text devices with the class
 * registry in one step, which callers run explicitly.
 */
#include "platform/display/output/OutputRegistration.h"

#include "platform/display/output/MemoryStatus.h"
#include "platform/display/output/e_TextDevices.h"
#include "platform/display/output/e_TileDevices.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterDisplayOutputClasses()
{
    RegisterElementClasses<TTileDevice, TTransparentTileDevice, TMemoryElement>();
    RegisterElementClasses<TTextFileDevice, TMemoFormDevice>();
}

} // namespace pluvo
