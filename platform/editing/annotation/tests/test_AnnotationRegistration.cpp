#include "platform/display/tests/DisplayTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/editing/annotation/AnnotationRegistration.h"
#include "platform/editing/editors/EditorsRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/dbase/e_DatasetElement.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

using namespace pluvo;

// Every class of the library is registered by the annotation step (the
// rooms it builds on by theirs) or named there as a base; the stroke-font
// tools' base cannot be made by name.
TEST(AnnotationRegistration, ToolsAreFoundByNameAndTheBaseIsNot)
{
    test::registerDisplayClasses();
    InitJoiningModule();
    InitExchangeModule();
    // The TopoL renderers draw shapefile areas too: the shapefile module
    // and the script tools its tables bring along are registered by their
    // own steps.
    InitScriptModule();
    InitTopolModule();
    RegisterElementClasses<TDBTableElement, TDBFieldsCollection, TDBFieldDefsCollection, TDBFieldDefElement>();
    LeaveUnregistered<TDatasetElement>();
    InitShapefileModule();
    // The drawing loop the copy into simple lines renders with, and what
    // it brings along.
    RegisterDisplayOutputClasses();
    RegisterDisplayDrawingClasses();
    RegisterDisplaySymbologyClasses();
    RegisterDisplayAreasClasses();
    RegisterDisplayTopoLClasses();
    RegisterDisplayLinesClasses();
    InitDisplayAnnotationsModule();
    // The annotation dialog's base and what the forms bring along.
    InitTopologyModule();
    InitDisplayRenderersModule();
    InitFormsModule();
    // The annotation editor's base library.
    InitAreasModule();
    InitEditorsModule();
    test::ExpectRegistrationStepComplete(&InitAnnotationModule);
    for (const char *name : {"TCheckTopolTextRectangle", "TSeparateNoNumberTexts", "TTopolTextToLines",
                             "TTopolTextToShapes", "TTopolPointToLines", "TTopolPointToShapes", "TCreateTextAnnotation", "TCreateTextsAndLinesFromTextAnnotation", "TSetPorostTextVisibility",
                             "TTextAnnotationDialog", "TGeometryTextAnnotationEditor",
                             "TCreateTextAnnotationFromTextsAndLines"})
        EXPECT_NE(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(GetRegisteredClass(QStringLiteral("TBGIFTool")), nullptr);
}
