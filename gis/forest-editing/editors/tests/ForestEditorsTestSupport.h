#pragma once

// The forest editing tests' world: the classes registered once and a
// project "DATA" holding the forest model "LHC" for the tools to find.

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/testing/WorldFixture.h"

namespace pluvo::test {

class ForestEditorsTest : public WorldTest {
protected:
    void SetUp() override;

    TOwnerEntity *data = nullptr;
    Tgis_ForestModel *model = nullptr;
};

} // namespace pluvo::test
