#include "gis/models/sync/ui/SyncUiRegistration.h"

#include "gis/models/sync/ui/t_SynchronizeTable.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterSyncUiClasses()
{
    RegisterElementClasses<TSynchronize_Table_Model, TSynchronize_Table_ParcelModel, TSynchronize_Table_ForestModel,
                           TSynchronize_Table_Majitele, TSynchronize_Table_ParcelModel_Form,
                           TSynchronize_TABLE_ForestModel_Form, TSynchronize_TABLE_Majitele_Form>();
    // The frame of the three forms is never made by name.
    LeaveUnregistered<TSynchronize_Table_Form>();
}

} // namespace pluvo
