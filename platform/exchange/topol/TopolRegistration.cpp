#include "platform/exchange/topol/TopolRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/topol/e_FiltrDruhuObjektu.h"
#include "platform/exchange/topol/e_ImportSources.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/e_TopolDBFTable.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/exchange/topol/t_TopolObjectReaders.h"
#include "platform/exchange/topol/t_TopolReaders.h"
#include "platform/exchange/topol/t_TopolWriters.h"

namespace pluvo {

void InitTopolModule()
{
    // The slot and object register classes are made by the registers
    // themselves; they are registered so that registered objects find
    // their owners of these classes by name.
    RegisterElementClasses<TFiltrDruhuObjektu, TTopolManipulator, TTopoLReader, TTopoLObjectReader,
                           TTopoLBlokInfoReader, TRegister, TBlockRegister, TObjectRegister, TObjectOwner,
                           TRegisterObjectSelector, TTopolBlockRegister, TTopolObjectRegister,
                           TTopolObjectOwner, TTopolCoordReader, TTopolLinReader, TTopolPointReader,
                           TTopolTextReader, TTopolAreaBoundaryReader, TTopolAreaReader,
                           TTopoLBlokReader, TGetTopolPathExts, TMovedItemContainer, TSourTarNames,
                           TTopolCoordWriter, TTopolLinWriter, TTopolObjectWriter, TTopolAreaWriter,
                           TTopolPointWriter, TTopolTextWriter, TImportSourceNode, TImportSource,
                           TTopoLImportBlocks, TTopoLImportLibraries, TTopoLImportRasters,
                           TTopoLImportSource, TFindBlockLayer, TBlockLayersTool>();
    // Made by the TopoL object registers and the exports, never by name.
    LeaveUnregistered<TTopolDBFTable>();
}

} // namespace pluvo
