/*
 * Runs outside programs for the tests and prints a GeoPackage as lines of text through a python3
 * script held here as a raw string. readGeoPackage writes that script to a temporary folder when
 * it is not there yet, starts it through runProgram and splits what it printed, so that a test can
 * compare a whole file with one string list. Without a query the script takes the tables in the
 * order of gpkg_contents and leaves out the fid column; with one it prints the rows as they come.
 */
#include "platform/exchange/geopackage/tests/GeoPackageReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace pluvo::gpkg::test {

namespace {

// Prints a GeoPackage through sqlite3: the blob header is skipped by its
// envelope flags and the WKB decoded here, so nothing of GDAL reads it.
const char kReader[] = R"PY(
import sqlite3, struct, sys
db = sqlite3.connect(sys.argv[1])
if len(sys.argv) > 2:
    for row in db.execute(sys.argv[2]):
        print('|'.join('NULL' if v is None else repr(v) if isinstance(v, float) else str(v) for v in row))
    sys.exit(0)
def coords(b, o, e, dims):
    n = struct.unpack_from(e + 'I', b, o)[0]; o += 4
    out = []
    for i in range(n):
        c = struct.unpack_from(e + 'd' * dims, b, o); o += 8 * dims
        out.append('%r %r' % (c[0], c[1]))
    return '(' + ', '.join(out) + ')', o
def wkb(b, o):
    e = '<' if b[o] == 1 else '>'
    t = struct.unpack_from(e + 'I', b, o + 1)[0]; o += 5
    base, dims = t % 1000, {0: 2, 1: 3, 2: 3, 3: 4}[t // 1000]
    if base == 1:
        c = struct.unpack_from(e + 'dd', b, o)
        return 'POINT (%r %r)' % c, o + 8 * dims
    if base == 2:
        s, o = coords(b, o, e, dims); return 'LINESTRING ' + s, o
    if base == 3:
        n = struct.unpack_from(e + 'I', b, o)[0]; o += 4; rings = []
        for i in range(n):
            s, o = coords(b, o, e, dims); rings.append(s)
        return 'POLYGON (' + ', '.join(rings) + ')', o
    name = {4: 'MULTIPOINT', 5: 'MULTILINESTRING', 6: 'MULTIPOLYGON', 7: 'GEOMETRYCOLLECTION'}[base]
    n = struct.unpack_from(e + 'I', b, o)[0]; o += 4; parts = []
    for i in range(n):
        s, o = wkb(b, o); parts.append(s)
    return name + ' (' + ', '.join(parts) + ')', o
def geometry(blob):
    if blob is None: return 'NULL'
    b = bytes(blob)
    assert b[:2] == b'GP', 'no GeoPackage blob'
    env = {0: 0, 1: 32, 2: 48, 3: 48, 4: 64}[(b[3] >> 1) & 7]
    return wkb(b, 8 + env)[0]
geomcols = {r[0]: (r[1], r[2], r[3]) for r in db.execute('select table_name, column_name, geometry_type_name, srs_id from gpkg_geometry_columns')}
for (table, kind) in db.execute('select table_name, data_type from gpkg_contents order by rowid').fetchall():
    g = geomcols.get(table)
    print('layer %s srs=%s type=%s' % (table, g[2] if g else '-', g[1] if g else kind))
    cols = [r[1] for r in db.execute('pragma table_info("%s")' % table)]
    for row in db.execute('select * from "%s" order by 1' % table):
        out = []
        for c, v in zip(cols, row):
            if c == 'fid': continue
            if g and c == g[0]: continue
            out.append('%s=%s' % (c, 'NULL' if v is None else repr(v) if isinstance(v, float) else v))
        if g:
            out.append(geometry(row[cols.index(g[0])]))
        print('|'.join(out))
)PY";

} // namespace

// Error output is merged into the result's text, so a failing program's own message can be shown
// by the test that ran it.
RunResult runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    RunResult result;
    // Waits up to two minutes; a program that could not be started, or is still running then,
    // gives the default result, code -1 and no text.
    if (!process.waitForFinished(120000))
        return result;
    // The exit code means nothing after a crash, so a crash is -1 too.
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAll());
    return result;
}

QStringList readGeoPackage(const QString &file, const QString &query)
{
    // Static, so the script is written once and the folder stays until the test program ends.
    static QTemporaryDir scripts;
    const QString script = scripts.filePath(QStringLiteral("read_gpkg.py"));
    // The block closes the file before python3 is started, otherwise the script could still be
    // partly in the buffer.
    if (!QFile::exists(script)) {
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kReader);
    }
    QStringList arguments{script, file};
    // The script chooses its mode by the count of its arguments, so an empty query must not be
    // passed on.
    if (!query.isEmpty())
        arguments << query;
    const RunResult r = runProgram(QStringLiteral("python3"), arguments);
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    // Dropping empty parts removes the end after the last line feed, but also a row that prints as
    // nothing, such as a single empty text.
    return r.out.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace pluvo::gpkg::test
