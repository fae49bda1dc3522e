/*
 * Turns the faults found by the element tree check into one test failure, joined line by line.
 */
#include "platform/core/testing/ObjectModelTest.h"

#include "platform/core/elements/TreeCheck.h"

namespace pluvo::test {

void ExpectSoundTrees()
{
    const QStringList problems = CheckElementTrees();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

void ObjectModelTest::TearDown()
{
    ExpectSoundTrees();
}

} // namespace pluvo::test
