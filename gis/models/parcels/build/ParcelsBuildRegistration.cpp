/*
 * Registers the element classes of the parcel model's builder and maintenance tools; the module's
 * start-up step does nothing but call that registration, which can also be called directly.
 */
#include "gis/models/parcels/build/ParcelsBuildRegistration.h"

#include "gis/models/parcels/build/t_CreateParcelModel.h"
#include "gis/models/parcels/build/t_ParcelModelMaintenance.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterParcelsBuildClasses()
{
    RegisterElementClasses<TCreateParcelModel, TUpgradeParcelModel, TJoinParcelModel, TDuplicateParcelModelForSelect,
                           TSolveParcelModelMishMash, TRenumberSkupinyParcel, TSetPSKColorByKatastr>();
}

void InitParcelsBuildModule()
{
    RegisterParcelsBuildClasses();
}

} // namespace pluvo
