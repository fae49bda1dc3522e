#include "platform/geometry/layertools/LayerToolsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/layertools/t_SynchronizeLinesByGravity.h"
#include "platform/geometry/layertools/t_TransferLineAttributes.h"
#include "platform/geometry/layertools/t_TransferLines.h"

namespace pluvo {

void RegisterGravityClasses()
{
    RegisterElementClasses<THBridge, TSynchronizeLinesByGravity>();
}

void RegisterLineTransferClasses()
{
    RegisterElementClasses<TSafeTransferLinesFromTo, TCopyLinesFromTo, THardCopyLinesFromTo,
                           TTransferLineAttributes>();
}

void InitLayerToolsModule()
{
    RegisterGravityClasses();
    RegisterLineTransferClasses();
}

} // namespace pluvo
