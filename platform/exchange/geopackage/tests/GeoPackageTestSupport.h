#pragma once

// GeoPackage files for the tests: the world with the GeoPackage classes,
// files made by ogr2ogr from small text fixtures, and an independent
// reader (python3's sqlite3 with a WKB decoder of its own) that prints a
// file's layers, fields and geometries as text.

#include "platform/exchange/geopackage/tests/GeoPackageReader.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <QStringList>
#include <QTemporaryDir>

namespace pluvo::gpkg::test {

class GeoPackageWorldTest : public pluvo::test::GeometryWorldTest {
protected:
    void SetUp() override;
    // Every protocol line posted so far.
    QStringList protocol();
    QString path(const QString &name) const { return dir.filePath(name); }
    QString writeText(const QString &name, const QByteArray &text);
    // The file ogr2ogr makes from a text fixture with the extra arguments;
    // its path.
    QString ogr2ogr(const QString &name, const QString &source, const QStringList &arguments);
    QStringList readBack(const QString &file, const QString &query = QString()) { return readGeoPackage(file, query); }

    QTemporaryDir dir;
};

} // namespace pluvo::gpkg::test
