#include "platform/display/tests/DisplayTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"

using namespace pluvo;

// The line room is linked whole: every class it and the symbology it uses
// define (with the area renderers the TopoL room draws areas with) is
// registered by their steps; the line renderers and the
// signature classes are found by name with their ancestry.
TEST(LinesRegistration, EveryClassIsRegisteredAndFoundByName)
{
    test::registerDisplayClasses();
    InitJoiningModule();
    InitExchangeModule();
    test::ExpectRegistrationStepComplete([] {
        RegisterDisplaySymbologyClasses();
        RegisterDisplayAreasClasses();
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
