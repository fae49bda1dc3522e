#include "DisplayTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/DisplayRegistration.h"

using namespace pluvo;

// Every class the library defines is registered by its step or named there
// as left out, and running the step again numbers nothing twice.
TEST(DisplayRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    test::registerDisplayClasses();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");
    const int count = PluvoClasses()->GetCount();
    InitDisplayModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
    for (const char *name : {"T_Page", "TPageProjection", "TBitmapDevice", "TDevice_Device", "TInterpretScript",
                             "TInterpretLayer", "TRGB_Color"})
        EXPECT_NE(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
}
