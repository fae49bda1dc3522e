#include "gis/models/parcels/ParcelsRegistration.h"

#include "gis/models/parcels/e_ForestParcelConnection.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/e_ParcelaCastProps.h"
#include "gis/models/parcels/e_Persons.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitGisParcelsModule()
{
    RegisterElementClasses<TForest_ParcelConnectionEntity, TForest_ParcelDetailConnectionEntity>();
    RegisterElementClasses<Tgis_ParcelModel, Tgis_Katastr, Tgis_SkupinyParcel, Tgis_Parcely, Tgis_KParcely,
                           Tgis_ParCasti, Tgis_SkupinaParcel, Tgis_Parcela, Tgis_ParcelaCast, Tgis_ParcelaCast_Props>();
    RegisterElementClasses<Tgis_Majitel, Tgis_Majitele, TGis_OLH, TGis_OLHs, Tgis_Vlastnictvi, tgis_Tel, Tgis_Person,
                           Tgis_People>();
    RegisterElementClass<TPersonElement>();
    RegisterElementClass<TParcelModelSelector>();
    RegisterElementClass<TSortParcelsAsListed>();
    // The two bases of the cadastral elements are never made by name; the
    // person list is only a base of named lists.
    LeaveUnregistered<Tgis_KatastralElement, Tgis_ParcelaElement, TPerson_Collection>();
}

} // namespace pluvo
