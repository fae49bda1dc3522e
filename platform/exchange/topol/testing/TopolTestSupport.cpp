/*
 * Sets up the TopoL test fixtures: TopolWorldTest registers the modules, and TopolBlockTest adds
 * the path of a block folder, which write then fills through TopolBlockBuilder. The path is set in
 * SetUp, so write and the readers work only after it.
 */
#include "platform/exchange/topol/testing/TopolTestSupport.h"

#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/geometry/joining/JoiningRegistration.h"

namespace pluvo::topol::test {

void TopolWorldTest::SetUp()
{
    GeometryWorldTest::SetUp();
    static bool registered = false;
    // Registration happens once per process, while the base set-up above runs for each test.
    if (registered)
        return;
    registered = true;
    InitJoiningModule();
    InitExchangeModule();
    InitTopolModule();
}

void TopolBlockTest::SetUp()
{
    TopolWorldTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    block = dir.filePath(QStringLiteral("A.BLK"));
}

void TopolBlockTest::write(const QString &description)
{
    TopolBlockBuilder builder;
    QString error;
    // A failed ASSERT leaves only this method; the test that called it goes on.
    ASSERT_TRUE(builder.Parse(description, &error)) << error.toStdString();
    ASSERT_TRUE(builder.Write(block));
}

TWCS *TopolBlockTest::wcsOf(int id) const
{
    return dynamic_cast<TWCSWorld *>(world)->GetIDWCS(id);
}

QStringList TopolBlockTest::protocol()
{
    pump();
    return dynamic_cast<TOldMainTool *>(world->MainTool())->Protocol();
}

} // namespace pluvo::topol::test
