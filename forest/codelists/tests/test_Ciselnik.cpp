#include "forest/codelists/Ciselnik.h"

#include <gtest/gtest.h>

using namespace pluvo;

TEST(Ciselnik, ProgramWideFacadeUnlessAnOwnerBringsOne)
{
    InitCodeListsModule();
    tciselnik *program = ProgramCiselnik();
    ASSERT_NE(program, nullptr);
    InitCodeListsModule();
    EXPECT_EQ(ProgramCiselnik(), program);

    TOwnerEntity unit;
    auto *own = new tciselnik;
    unit.AddElement(own);
    auto *stand = new TOwnerEntity;
    auto *holder = new TOwnerEntity;
    holder->AddElement(stand);
    unit.AddElement(holder);
    EXPECT_EQ(CodeListFacadeFor(stand), program); // the facade is no owner of the stand
    own->AddElement(holder);
    EXPECT_EQ(CodeListFacadeFor(stand), own);
    EXPECT_EQ(CodeListFacadeFor(nullptr), program);
}
