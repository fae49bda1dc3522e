/*
 * Enters the layer tools' classes into the element registry, group by group. The module step runs
 * the groups in a fixed sequence and takes the utility group from its own registration unit, while
 * the other three are listed here.
 */
#include "platform/geometry/layertools/LayerToolsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/layertools/LayerUtilityRegistration.h"
#include "platform/geometry/layertools/t_ExtractSymbols.h"
#include "platform/geometry/layertools/t_IslandAreas.h"
#include "platform/geometry/layertools/t_JoinLayerLines.h"
#include "platform/geometry/layertools/t_SynchronizeLinesByGravity.h"
#include "platform/geometry/layertools/t_TransferLineAttributes.h"
#include "platform/geometry/layertools/t_TransferLines.h"

namespace pluvo {

void RegisterLayerJoiningClasses()
{
    RegisterElementClasses<TJoinSimpleLines, TJoinTopolLines>();
}

void RegisterGravityClasses()
{
    RegisterElementClasses<THBridge, TSynchronizeLinesByGravity>();
}

void RegisterLineTransferClasses()
{
    RegisterElementClasses<TSafeTransferLinesFromTo, TCopyLinesFromTo, THardCopyLinesFromTo,
                           TTransferLineAttributes, TCreateIslandAreas, TExtractSymbolsFromLines>();
}

void InitLayerToolsModule()
{
    // The utilities go in between gravity and line transfer. A class added to one of the groups is
    // picked up here without a change to this function.
    RegisterLayerJoiningClasses();
    RegisterGravityClasses();
    RegisterLayerUtilityClasses();
    RegisterLineTransferClasses();
}

} // namespace pluvo
