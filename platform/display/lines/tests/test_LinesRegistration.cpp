#include "platform/display/tests/DisplayTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/dbase/e_DatasetElement.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

using namespace pluvo;

// The line room is linked whole: every class it defines is registered by
// its step (the rooms it builds on by theirs); the line renderers and the
// signature classes are found by name with their ancestry.
TEST(LinesRegistration, EveryClassIsRegisteredAndFoundByName)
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
    test::ExpectRegistrationStepComplete([] {
        RegisterDisplayTopoLClasses();
        RegisterDisplayLinesClasses();
    });
    const ClassInfo *lines = GetRegisteredClass(QStringLiteral("TInterpretTopLinii"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->parent->name, QStringLiteral("TInterpretTopObject"));
    const ClassInfo *glyph = GetRegisteredClass(QStringLiteral("TPetrklicZn"));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->parent->name, QStringLiteral("TLinZnacka"));
    EXPECT_NE(GetRegisteredClass(QStringLiteral("TParalel")), nullptr);
}
