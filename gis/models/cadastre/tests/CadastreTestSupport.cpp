#include "gis/models/cadastre/tests/CadastreTestSupport.h"

#include "gis/models/cadastre/CadastreRegistration.h"
#include "platform/exchange/cad/CadRegistration.h"

namespace pluvo::cadastretest {

void CadastreTest::SetUpTestSuite()
{
    BuildTest::SetUpTestSuite();
    InitCadModule();
    InitCadastreModule();
}

} // namespace pluvo::cadastretest
