#pragma once

// Programs run to their end for the GeoPackage tests, and the independent
// reader of a GeoPackage (python3's sqlite3 with a WKB decoder of its own).

#include <QString>
#include <QStringList>

namespace pluvo::gpkg::test {

// The output and exit code of a program run to its end.
struct RunResult {
    int code = -1;
    QString out;
};
RunResult runProgram(const QString &program, const QStringList &arguments);

// The independent reader: with no query, every layer of the file as
//   layer NAME srs=ID type=TYPE
//   field=value|field=value|...|WKT
// (NULL for a null value, reals as python's repr); with a query, its
// rows, values separated by "|".
QStringList readGeoPackage(const QString &file, const QString &query = QString());

} // namespace pluvo::gpkg::test
