// Shapefiles against the independent readers and writers: what we write
// lists equal in ogrinfo and reads equal in shapelib (geometry, ring order,
// record numbers, attributes) and comes back equal through our import;
// files written by ogr2ogr and by shapelib read here as they were written.

#include "ShapeTestSupport.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/exchange/shapefile/t_ExportSHPFile.h"
#include "platform/exchange/shapefile/t_ShapeFileImport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <shapefil.h>

#include <memory>

using namespace pluvo;
using namespace pluvo::shp::test;

namespace {

// "x y,x y,…" of a vertex list, as OGR writes WKT.
QString wktRing(const TPolyElement &poly)
{
    QStringList points;
    poly.WalkVertices([&](double x, double y) {
        points << QStringLiteral("%1 %2").arg(x).arg(y);
        return true;
    });
    return QLatin1Char('(') + points.join(QLatin1Char(',')) + QLatin1Char(')');
}
QString wktPolygon(const TAreaElement &area)
{
    QStringList rings{wktRing(area)};
    area.ForEachHole([&](TAreaElement *hole) { rings << wktRing(*hole); });
    return QLatin1Char('(') + rings.join(QLatin1Char(',')) + QLatin1Char(')');
}
// The geometry of a read element as WKT.
QString wktOf(TGeometry *g)
{
    if (auto *multi = ElementAs<TMultiAreaElement>(g)) {
        QStringList parts;
        for (TElement *p : multi->Children())
            parts << wktPolygon(*ElementAs<TAreaElement>(p));
        return QStringLiteral("MULTIPOLYGON (") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (auto *area = ElementAs<TAreaElement>(g))
        return QStringLiteral("POLYGON ") + wktPolygon(*area);
    if (auto *multi = ElementAs<TMultiPolyLineElement>(g)) {
        QStringList parts;
        for (TElement *p : multi->Children())
            parts << wktRing(*ElementAs<TPolyElement>(p));
        return QStringLiteral("MULTILINESTRING (") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (auto *line = ElementAs<TPolyLineElement>(g))
        return QStringLiteral("LINESTRING ") + wktRing(*line);
    return QStringLiteral("POINT (%1 %2)").arg(g->GetX()).arg(g->GetY());
}

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Per feature of ogrinfo's listing: its geometry line and its field lines.
QList<QStringList> ogrFeatures(const QString &path)
{
    const QString text = runTool(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-q"),
                                                              QStringLiteral("-ro"), path});
    QList<QStringList> features;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("OGRFeature")))
            features.append(QStringList());
        else if (!features.isEmpty() && !line.trimmed().isEmpty())
            // Fields as "NAME=value"; OGR writes 100 as "100.0" beside a
            // coordinate with decimals, which is the same number.
            features.back() << line.trimmed()
                                   .replace(QRegularExpression(QStringLiteral(" \\(\\w+\\) = ")), QStringLiteral("="))
                                   .replace(QRegularExpression(QStringLiteral("(\\d)\\.0(?=[ ,)])")), QStringLiteral("\\1"));
    }
    if (features.isEmpty())
        features.append(QStringList{text});
    return features;
}

class ShapeReferences : public ShapeWorldTest {
protected:
    std::unique_ptr<TGeometryElementCollection> importFile(const QString &path)
    {
        importer = std::make_unique<TShapeFileImport>();
        importer->SetFileName(path);
        auto out = std::make_unique<TGeometryElementCollection>();
        importer->SetOutput(out.get());
        importer->DoIt();
        return out;
    }
    std::unique_ptr<TShapeFileImport> importer;
};

} // namespace

TEST_F(ShapeReferences, ExportedLayerListsEqualInOgrinfoAndComesBackEqual)
{
    TGeometryElementCollection layer;
    auto addArea = [&](TAreaElement *g, int druh) {
        auto *e = new TTopolAreaElement;
        e->SetGeometry(g);
        e->SetDruh(qint16(druh));
        layer.AddAndUpdateRect(e);
    };
    // A multi-area whose first part has a hole, an area with two holes
    // (one given clockwise, which the export turns), and a point the
    // polygon file leaves out.
    auto *multi = new TMultiAreaElement;
    auto *first = test::makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
    first->AddHole(test::makeArea({{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}));
    multi->AddAndUpdateRect(first);
    multi->AddAndUpdateRect(test::makeArea({{20, 0}, {20, 5}, {25, 5}, {25, 0}, {20, 0}}));
    addArea(multi, 3);
    auto *second = test::makeArea({{100, 100}, {100, 150.5}, {150.25, 150.5}, {150.25, 100}, {100, 100}});
    second->AddHole(test::makeArea({{110, 110}, {120, 110}, {120, 120}, {110, 120}, {110, 110}}));
    second->AddHole(test::makeArea({{130, 130}, {130, 140}, {140, 140}, {140, 130}, {130, 130}}));
    addArea(second, 9);
    auto *point = new TTopolPointElement;
    auto *pg = new TPointElement;
    pg->SetMinX(5);
    pg->SetMinY(5);
    point->SetGeometry(pg);
    layer.AddElement(point);

    TExportSHPFile tool;
    tool.SetLayer(&layer);
    tool.SetFileName(dir.filePath(QStringLiteral("lesy.shp")));
    tool.SetExportDBF(true);
    tool.SetNextFieldDef(QStringLiteral("CISLO,N,6"));
    tool.SetNextFieldDef(QStringLiteral("DRUH,N,4"));
    tool.TransferModel()->AddNameString(QStringLiteral("RecNo"), QStringLiteral("CISLO"));
    tool.TransferModel()->AddNameString(QStringLiteral("Druh"), QStringLiteral("DRUH"));
    tool.DoIt();
    ASSERT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();

    const QStringList expected[] = {
        {"CISLO=1", "DRUH=3", "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))"},
        {"CISLO=2", "DRUH=3", "POLYGON ((20 0,20 5,25 5,25 0,20 0))"},
        {"CISLO=3", "DRUH=9",
         "POLYGON ((100 100,100 150.5,150.25 150.5,150.25 100,100 100),(110 110,120 110,120 120,110 120,110 110),"
         "(130 130,140 130,140 140,130 140,130 130))"},
    };
    const QList<QStringList> listed = ogrFeatures(tool.FileName());
    ASSERT_EQ(listed.size(), 3) << listed.front().join(u'\n').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(listed[i], expected[i]) << i;

    // shapelib: the record numbers in the file and the part starts.
    SHPHandle h = SHPOpen(tool.FileName().toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(h);
    int count = 0, type = 0;
    SHPGetInfo(h, &count, &type, nullptr, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(type, SHPT_POLYGON);
    SHPObject *o = SHPReadObject(h, 2);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->nParts, 3);
    EXPECT_EQ(std::vector<int>(o->panPartStart, o->panPartStart + 3), (std::vector<int>{0, 5, 10}));
    SHPDestroyObject(o);
    SHPClose(h);
    QFile shp(tool.FileName());
    ASSERT_TRUE(shp.open(QIODevice::ReadOnly));
    const QByteArray bytes = shp.readAll();
    for (int rec = 1, pos = 100; pos < bytes.size(); ++rec) {
        EXPECT_EQ(qFromBigEndian<qint32>(bytes.constData() + pos), rec);
        pos += 8 + 2 * qFromBigEndian<qint32>(bytes.constData() + pos + 4);
    }

    // Our import: the same polygons and the attributes by name.
    auto back = importFile(tool.FileName());
    ASSERT_EQ(back->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto *e = ElementAs<TSHPFileElement>(back->Get(i));
        EXPECT_EQ(wktOf(e->Geometry()), expected[i][2]) << i;
        EXPECT_EQ(e->GetPropertyStringByName(QStringLiteral("druh")).trimmed(), expected[i][1].mid(5)) << i;
        EXPECT_EQ(e->GetPropertyStringByName(QStringLiteral("CISLO")).trimmed(), QString::number(i + 1));
    }
}

TEST_F(ShapeReferences, FileWrittenByOgr2ogrReadsAsWritten)
{
    const QString csv = writeFile(
        QStringLiteral("vstup.csv"),
        "WKT,NAZEV,Kod\n"
        "\"MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2)),((20 0,20 5,25 5,25 0,20 0)))\",Les,7\n"
        "\"POLYGON ((30 30,30 31.5,31.25 31.5,30 30))\",Louka,8\n");
    const QString shp = dir.filePath(QStringLiteral("ogr.shp"));
    ASSERT_EQ(runTool(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), shp, csv}),
              QString());
    auto out = importFile(shp);
    ASSERT_EQ(out->GetCount(), 2);
    EXPECT_EQ(importer->SType(), QStringLiteral("A"));
    const QList<QStringList> listed = ogrFeatures(shp);
    ASSERT_EQ(listed.size(), 2);
    for (int i = 0; i < 2; ++i) {
        auto *e = ElementAs<TSHPFileElement>(out->Get(i));
        EXPECT_EQ(wktOf(e->Geometry()), listed[i].back()) << i;
        // A field stored as "Kod" is found whatever the letter case asked.
        EXPECT_EQ(e->GetPropertyStringByName(QStringLiteral("KOD")), listed[i][2].mid(4)) << i;
        EXPECT_EQ(e->GetPropertyStringByName(QStringLiteral("nazev")), listed[i][1].mid(6)) << i;
        EXPECT_TRUE(e->HasPropertyByName(QStringLiteral("kod")));
    }
}

TEST_F(ShapeReferences, FileWrittenByShapelibReadsAsWritten)
{
    const QString path = dir.filePath(QStringLiteral("cesty.shp"));
    SHPHandle h = SHPCreate(path.toLocal8Bit().constData(), SHPT_ARC);
    ASSERT_TRUE(h);
    const double x1[] = {0, 5, 10, 10, 50, 60, 70, 80};
    const double y1[] = {0, 2, 1, 9, 50, 55, 50, 55};
    const int starts[] = {0, 4};
    SHPObject *two = SHPCreateObject(SHPT_ARC, -1, 2, starts, nullptr, 8, x1, y1, nullptr, nullptr);
    SHPObject *one = SHPCreateSimpleObject(SHPT_ARC, 2, x1 + 1, y1 + 1, nullptr);
    EXPECT_EQ(SHPWriteObject(h, -1, two), 0);
    EXPECT_EQ(SHPWriteObject(h, -1, one), 1);
    SHPDestroyObject(two);
    SHPDestroyObject(one);
    SHPClose(h);
    DBFHandle dbf = DBFCreate(dir.filePath(QStringLiteral("cesty.dbf")).toLocal8Bit().constData());
    ASSERT_TRUE(dbf);
    DBFAddField(dbf, "TRIDA", FTInteger, 4, 0);
    DBFWriteIntegerAttribute(dbf, 0, 0, 2);
    DBFWriteIntegerAttribute(dbf, 1, 0, 5);
    DBFClose(dbf);

    auto out = importFile(path);
    ASSERT_EQ(out->GetCount(), 2);
    EXPECT_EQ(wktOf(ElementAs<TGeometryElement>(out->Get(0))->Geometry()),
              QStringLiteral("MULTILINESTRING ((0 0,5 2,10 1,10 9),(50 50,60 55,70 50,80 55))"));
    EXPECT_EQ(wktOf(ElementAs<TGeometryElement>(out->Get(1))->Geometry()), QStringLiteral("LINESTRING (5 2,10 1)"));
    EXPECT_EQ(out->Get(1)->GetPropertyStringByName(QStringLiteral("TRIDA")).trimmed(), QStringLiteral("5"));
    EXPECT_EQ(ElementAs<TSHPFileElement>(out->Get(1))->RecNo(), 2);
}
