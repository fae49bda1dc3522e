#include "platform/core/testing/RegistrationCheck.h"

#include "platform/core/elements/e_PluvoClasses.h"

#include <gtest/gtest.h>

namespace pluvo::test {

QStringList UnaccountedClasses()
{
    QStringList faults;
    for (const ClassInfo *c : DefinedClasses()) {
        // The test support's own classes (unit "test") belong to no module:
        // a fixture registers them where a test needs them. Whether a test
        // program links them depends on the linker's choice of archive
        // members, not on the program.
        if (c->unitName == QLatin1String("test"))
            continue;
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
