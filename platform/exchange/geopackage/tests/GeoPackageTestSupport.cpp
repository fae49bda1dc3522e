/*
 * Sets up the world for the GeoPackage tests and makes their files in a temporary folder. SetUp
 * registers the classes once per process, since the static outlives the single test, and stops a
 * test whose folder could not be made.
 */
#include "GeoPackageTestSupport.h"

#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/geopackage/GeoPackageRegistration.h"

#include <QFile>

namespace pluvo::gpkg::test {

void GeoPackageWorldTest::SetUp()
{
    GeometryWorldTest::SetUp();
    static const bool registered = [] {
        InitExchangeModule();
        InitGeoPackageModule();
        return true;
    }();
    (void)registered;
    ASSERT_TRUE(dir.isValid());
}

QStringList GeoPackageWorldTest::protocol()
{
    // Posted lines reach the main tool when the queue is pumped, so this comes before the protocol
    // is read.
    pump();
    return dynamic_cast<TOldMainTool *>(world->MainTool())->Protocol();
}

QString GeoPackageWorldTest::writeText(const QString &name, const QByteArray &text)
{
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path(name);
}

QString GeoPackageWorldTest::ogr2ogr(const QString &name, const QString &source, const QStringList &arguments)
{
    const QString target = path(name);
    // The extra arguments follow the source, so they can name layers as well as options.
    const RunResult r =
        runProgram(QStringLiteral("ogr2ogr"), QStringList{QStringLiteral("-f"), QStringLiteral("GPKG"), target, source} + arguments);
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    return target;
}

} // namespace pluvo::gpkg::test
