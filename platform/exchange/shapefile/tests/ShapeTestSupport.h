#pragma once

// Shapefiles for the tests: a writer of ".shp" bytes record by record (any
// counts, damaged ones included), the world with the shapefile classes, and
// readers of what an import made.

#include "platform/exchange/shapefile/ShapeRecords.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <vector>

namespace pluvo::shp::test {

using Ring = std::vector<TDoubleCoord>;

// Main-file bytes built record by record; the header's length and box are
// filled by bytes().
class ShpBytes {
public:
    explicit ShpBytes(int fileType) : m_fileType(fileType) {}
    // A polyline or polygon record of the parts, numbered next.
    ShpBytes &poly(int type, const std::vector<Ring> &parts);
    ShpBytes &point(double x, double y, int type = kPoint);
    // A record of that type with content bytes of its own.
    ShpBytes &raw(int type, const QByteArray &content);
    ShpBytes &recNo(int next)
    {
        m_next = next;
        return *this;
    }
    QByteArray bytes() const;

private:
    int m_fileType;
    int m_next = 1;
    QByteArray m_records;
};

// A clockwise square (x, y)…(x + size, y + size), closed.
Ring squareCW(double x, double y, double size);
// The same anti-clockwise.
Ring squareCCW(double x, double y, double size);

class ShapeWorldTest : public pluvo::topol::test::TopolWorldTest {
protected:
    void SetUp() override;
    // The file written in the temporary folder; its path.
    QString writeFile(const QString &name, const QByteArray &bytes);
    // Every protocol line posted so far.
    QStringList protocol();

    QTemporaryDir dir;
};

} // namespace pluvo::shp::test
