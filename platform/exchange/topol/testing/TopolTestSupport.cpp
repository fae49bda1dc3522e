#include "platform/exchange/topol/testing/TopolTestSupport.h"

#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"

namespace pluvo::topol::test {

void TopolWorldTest::SetUp()
{
    GeometryWorldTest::SetUp();
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InitJoiningModule();
    InitExchangeModule();
    InitTopolModule();
}

} // namespace pluvo::topol::test
