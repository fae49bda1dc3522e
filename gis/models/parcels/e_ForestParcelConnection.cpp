/*
 * Defines the classes of the two containers between parcel groups and forest units; each answers
 * with a constant name that depends on no stored state.
 */
#include "gis/models/parcels/e_ForestParcelConnection.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TForest_ParcelConnectionEntity, TOwnerEntity, "e_ForestParcelConnection")
PLUVO_DEFINE_CLASS_NOPROPS(TForest_ParcelDetailConnectionEntity, TOwnerEntity, "e_ForestParcelConnection")

QString TForest_ParcelConnectionEntity::GetName() const
{
    return QStringLiteral("SKP_Porosty");
}

QString TForest_ParcelDetailConnectionEntity::GetName() const
{
    return QStringLiteral("SKP_Skupiny");
}

} // namespace pluvo
