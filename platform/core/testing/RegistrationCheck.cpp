#include "platform/core/testing/RegistrationCheck.h"

#include "platform/core/elements/e_PluvoClasses.h"

#include <gtest/gtest.h>

namespace pluvo::test {

QStringList UnaccountedClasses()
{
    QStringList faults;
    for (const ClassInfo *c : DefinedClasses()) {
        const bool registered = IsRegisteredClass(*c);
        const bool leftOut = IsLeftUnregistered(*c);
        if (!registered && !leftOut)
            faults << c->name + QStringLiteral(" is neither registered nor listed as left out");
        else if (registered && leftOut)
            faults << c->name + QStringLiteral(" is registered and listed as left out");
    }
    return faults;
}

void ExpectRegistrationStepComplete(const std::function<void()> &step)
{
    step();
    EXPECT_EQ(UnaccountedClasses().join('\n').toStdString(), "");
    const int count = PluvoClasses()->GetCount();
    step();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
}

} // namespace pluvo::test
