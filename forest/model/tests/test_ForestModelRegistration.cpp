#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines, used
// or not, is either registered by the forest model's step or named there as left
// out of the registry; and running the step again numbers nothing twice.
TEST(ForestModelRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");

    const int count = PluvoClasses()->GetCount();
    InitCodeListsModule();
    InitForestModelModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
}
