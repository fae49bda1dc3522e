/*
 * Makes the forest units, their collections, the model, its selector and the parcel link checks
 * known to the class registry in one start-up call.
 */
#include "gis/models/forest/ForestRegistration.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/forest/t_ForestModelSelector.h"
#include "gis/models/forest/t_ForestParcelChecks.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitGisForestModule()
{
    RegisterElementClasses<Tgis_ForestUnit, Tgis_LHC, Tgis_LS, Tgis_Oddeleni, Tgis_Dilec, Tgis_Porost,
                           Tgis_PorostniSkupina, Tgis_Etaz>();
    // Tgis_UserCollection and Tgis_TezbaCollection hold the user and felling areas, whose own
    // classes are registered apart, in RegisterForestBuildClasses.
    RegisterElementClasses<Tgis_LSCollection, Tgis_OddeleniCollection, Tgis_DilecCollection, Tgis_PorostCollection,
                           Tgis_PorostniSkupinaCollection, Tgis_TezbaCollection, Tgis_UserCollection>();
    // A new class of the model needs an entry here, or one below if it is never made by name.
    RegisterElementClasses<Tgis_ForestModel, Tgis_Taxator, Tgis_Taxator_Collection>();
    RegisterElementClasses<TForestModelSelector, TCheckForestParcelDetailConnection, TCHeckForestParcelZAKConnection>();
    // The bases of units with children, of numbered units and of the
    // collections are never made by name.
    LeaveUnregistered<Tgis_ItemsForestUnit, Tgis_CisloForestUnit, Tgis_ForestModelCollection>();
}

} // namespace pluvo
