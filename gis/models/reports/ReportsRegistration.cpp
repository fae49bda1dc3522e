/*
 * Registers the classes of the script tools and the inventory with the element system in a single
 * call that keeps no state.
 */
#include "gis/models/reports/ReportsRegistration.h"

#include "gis/models/reports/t_ExcelTools.h"
#include "gis/models/reports/t_SoupisParcel.h"
#include "gis/models/reports/t_SoupisTyp.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitGisReportsModule()
{
    RegisterElementClasses<TPluvo_ExcelWriter, TPluvo_ExcelReader, TSoupisParcel, TSoupisTyp>();
}

} // namespace pluvo
