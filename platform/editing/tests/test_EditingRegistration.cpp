#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/editing/EditingRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// either registered by the editing step or named there as left out; the
// editors are found by name, with their ancestry; running the step again
// numbers nothing twice.
TEST(EditingRegistration, EveryClassIsRegisteredAndFoundByName)
{
    RegisterCoreClasses();
    test::ExpectRegistrationStepComplete(&InitEditingModule);

    const ClassInfo *killer = GetRegisteredClass(QStringLiteral("TSelectElementKiller"));
    ASSERT_NE(killer, nullptr);
    ASSERT_NE(killer->parent, nullptr);
    EXPECT_EQ(killer->parent->name, QStringLiteral("TGraphicEditor"));
}
