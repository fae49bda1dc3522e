#pragma once

// The fixture of the layer-script tests: the TopoL fixture's world with the
// display's renderers, the layer-script classes and the other sources'
// (dBASE, shapefile) and the exports' classes registered.

#include "platform/exchange/topol/testing/TopolTestSupport.h"

namespace pluvo::test {

class LayerScriptTest : public pluvo::topol::test::TopolBlockTest {
protected:
    void SetUp() override;
    // Makes the file (and its folders) below the temporary folder.
    void touch(const QString &relative);
    void mkdir(const QString &relative);
};

} // namespace pluvo::test
