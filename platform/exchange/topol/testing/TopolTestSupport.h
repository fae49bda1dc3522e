#pragma once

// The fixtures of the TopoL tests: a world of the program's class with the
// classes of the geometry, line joining, the TopoL objects and the block
// readers registered; and a block folder in a temporary folder, written
// from a block description, with its object readers and protocol lines.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include <QTemporaryDir>

#include <memory>

namespace pluvo {
class TWCS;
}

namespace pluvo::topol::test {

class TopolWorldTest : public pluvo::test::GeometryWorldTest {
protected:
    void SetUp() override;
};

class TopolBlockTest : public TopolWorldTest {
protected:
    void SetUp() override;

    // Writes the block folder from the description (see TopolBlockBuilder).
    void write(const QString &description);
    // The coordinate system of that number (1 S-JTSK, 2 Gauss-Krüger).
    TWCS *wcsOf(int id = 1) const;
    template <typename Reader> std::unique_ptr<Reader> reader(int wcsId = 1)
    {
        auto r = std::make_unique<Reader>();
        r->CreateBlockWCS(block, wcsOf(wcsId));
        return r;
    }
    // Every protocol line posted so far, the waiting messages delivered.
    QStringList protocol();

    QTemporaryDir dir;
    QString block;
};

} // namespace pluvo::topol::test
