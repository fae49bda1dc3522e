/*
 * Fills the class registry with the exchange, TopoL, shapefile, dBase and display classes that the
 * editors build on. It takes and returns nothing: its whole effect is on the registration state
 * that later steps and name lookups use.
 */
#include "platform/editing/editors/tests/EditorsRegistrationSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/dbase/e_DatasetElement.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"

namespace pluvo::test {

void RegisterTopoLModulesOfTheEditors()
{
    InitExchangeModule();
    InitTopolModule();
    // The dBase classes are listed here one by one, not through a module step; the dataset element
    // is named separately as left out.
    RegisterElementClasses<TDBTableElement, TDBFieldsCollection, TDBFieldDefsCollection, TDBFieldDefElement>();
    LeaveUnregistered<TDatasetElement>();
    InitShapefileModule();
    RegisterDisplayOutputClasses();
    RegisterDisplayTopoLClasses();
    // The line offsets of the parallel-line editor and what they bring along.
    RegisterDisplayDrawingClasses();
    RegisterDisplayLinesClasses();
}

} // namespace pluvo::test
