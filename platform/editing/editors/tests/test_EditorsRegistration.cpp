#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/editing/editors/EditorsRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// Every class of the library is registered by the editors' step or named
// there as a base; the bases cannot be made by name.
TEST(EditorsRegistration, EditorsAreFoundByNameAndTheBasesAreNot)
{
    RegisterCoreClasses();
    test::ExpectRegistrationStepComplete(&InitEditorsModule);
    for (const char *name : {"TPolyLineEditor", "TShapeEditor", "TPolyLineEditorNoFrame", "TSimpleRectEditor"})
        EXPECT_NE(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"TGraphicEditor", "TPolyElementEditor"})
        EXPECT_EQ(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
}
