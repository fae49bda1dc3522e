// Shapefiles against the independent readers and writers: what we write
// lists equal in ogrinfo and reads equal in shapelib (geometry, ring order,
// record numbers, attributes) and comes back equal through our import;
// files written by ogr2ogr and by shapelib read here as they were written.

#include "ShapeTestSupport.h"

#include "platform/core/text/ProgramSwitches.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/exchange/shapefile/t_ExportSHPFile.h"
#include "platform/exchange/shapefile/t_ShapeFileImport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/port/bde/Session.h"
#include "platform/port/bde/paradox/tests/SaveFaults.h"

#include <QDir>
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

// Other programs' tables often have columns named like the properties every
// element carries (NAME above all, ID, SIZE, ANGLE, COUNT): the row's field
// answers, for the shape element and for the TopoL element made of it,
// unless the element was given its own name; the shapefile's own values of
// the element (RecNo, Cislo) stay the element's.
TEST_F(ShapeReferences, FieldsNamedLikeElementPropertiesAnswerTheirRows)
{
    const struct {
        const char *name;
        int id, size;
        double angle;
        int count;
    } rows[] = {{"Dubina", 17, 120, 45.5, 3}, {"Smrcina", 18, 130, 90, 0}};
    // The same points and rows under a stem of their own for each import.
    auto writeShapes = [&](const QString &stem) {
        const QString path = dir.filePath(stem + QStringLiteral(".shp"));
        SHPHandle h = SHPCreate(path.toLocal8Bit().constData(), SHPT_POINT);
        for (double x : {1.0, 2.0}) {
            SHPObject *o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &x, nullptr);
            SHPWriteObject(h, -1, o);
            SHPDestroyObject(o);
        }
        SHPClose(h);
        DBFHandle dbf = DBFCreate(dir.filePath(stem + QStringLiteral(".dbf")).toLocal8Bit().constData());
        DBFAddField(dbf, "NAME", FTString, 20, 0);
        DBFAddField(dbf, "ID", FTInteger, 6, 0);
        DBFAddField(dbf, "SIZE", FTInteger, 6, 0);
        DBFAddField(dbf, "ANGLE", FTDouble, 8, 2);
        DBFAddField(dbf, "COUNT", FTInteger, 4, 0);
        DBFAddField(dbf, "RECNO", FTInteger, 4, 0);
        DBFAddField(dbf, "CISLO", FTInteger, 4, 0);
        for (int i = 0; i < 2; ++i) {
            DBFWriteStringAttribute(dbf, i, 0, rows[i].name);
            DBFWriteIntegerAttribute(dbf, i, 1, rows[i].id);
            DBFWriteIntegerAttribute(dbf, i, 2, rows[i].size);
            DBFWriteDoubleAttribute(dbf, i, 3, rows[i].angle);
            DBFWriteIntegerAttribute(dbf, i, 4, rows[i].count);
            DBFWriteIntegerAttribute(dbf, i, 5, 99);
            DBFWriteIntegerAttribute(dbf, i, 6, 98);
        }
        DBFClose(dbf);
        return path;
    };

    for (const bool asTopol : {false, true}) {
        SCOPED_TRACE(asTopol ? "TopoL elements" : "shape elements");
        const QString path = writeShapes(asTopol ? QStringLiteral("topol") : QStringLiteral("tvary"));
        SetSHPAsTopolSwitch(asTopol);
        auto out = importFile(path);
        SetSHPAsTopolSwitch(false);
        ASSERT_EQ(out->GetCount(), 2);
        for (int i = 0; i < 2; ++i) {
            TElement *e = out->Get(i);
            auto field = [&](const char *name) { return e->GetPropertyStringByName(QLatin1String(name)).trimmed(); };
            EXPECT_EQ(field("NAME"), QString::fromLatin1(rows[i].name)) << i;
            EXPECT_EQ(field("Id"), QString::number(rows[i].id)) << i;
            EXPECT_EQ(field("size"), QString::number(rows[i].size)) << i;
            EXPECT_DOUBLE_EQ(field("ANGLE").toDouble(), rows[i].angle) << i;
            EXPECT_EQ(field("COUNT"), QString::number(rows[i].count)) << i;
            EXPECT_EQ(field(asTopol ? "CISLO" : "RECNO"), QString::number(i + 1)) << i;
            EXPECT_EQ(field(asTopol ? "RECNO" : "CISLO"), QString::number(asTopol ? 99 : 98)) << i;
        }
        // A name the element was given is its own.
        out->Get(0)->SetName(QStringLiteral("Vlastní"));
        EXPECT_EQ(out->Get(0)->GetPropertyStringByName(QStringLiteral("NAME")), QStringLiteral("Vlastní"));
        EXPECT_EQ(out->Get(1)->GetPropertyStringByName(QStringLiteral("NAME")).trimmed(), QStringLiteral("Smrcina"));
    }
}

// A table shorter than its header's count (a copy that stopped part way)
// gives the records it holds their rows, and says once which row is the
// first it lacks; the records after it have no attributes.
TEST_F(ShapeReferences, ShortAttributeTableGivesItsWholeRowsAndNamesTheFirstMissing)
{
    const QString path = dir.filePath(QStringLiteral("body.shp"));
    SHPHandle h = SHPCreate(path.toLocal8Bit().constData(), SHPT_POINT);
    ASSERT_TRUE(h);
    DBFHandle dbf = DBFCreate(dir.filePath(QStringLiteral("body.dbf")).toLocal8Bit().constData());
    DBFAddField(dbf, "KOD", FTString, 6, 0);
    for (int i = 0; i < 7; ++i) {
        double x = i;
        SHPObject *o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &x, nullptr);
        SHPWriteObject(h, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, i, 0, QByteArray("b").append(char('1' + i)).constData());
    }
    SHPClose(h);
    DBFClose(dbf);
    QFile table(dir.filePath(QStringLiteral("body.dbf")));
    ASSERT_TRUE(table.open(QIODevice::ReadWrite));
    const QByteArray head = table.read(12);
    const int headerLength = qFromLittleEndian<quint16>(head.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(head.constData() + 10);
    ASSERT_TRUE(table.resize(headerLength + 4 * recordLength + 3));
    table.close();

    QStringList tableLines;
    bde::session::setProtocolSink([&](const QString &line) { tableLines << line; });
    auto out = importFile(path);
    QStringList kody;
    for (int i = 0; i < out->GetCount(); ++i)
        kody << out->Get(i)->GetPropertyStringByName(QStringLiteral("KOD")).trimmed();
    bde::session::setProtocolSink({});
    EXPECT_EQ(kody, (QStringList{"b1", "b2", "b3", "b4", "", "", ""}));
    ASSERT_EQ(tableLines.size(), 1) << tableLines.join(u'\n').toStdString();
    EXPECT_TRUE(tableLines[0].contains(QStringLiteral("body.dbf"), Qt::CaseInsensitive)) << tableLines[0].toStdString();
    EXPECT_TRUE(tableLines[0].contains(QStringLiteral("chybí záznamy od 5"))) << tableLines[0].toStdString();
}

// A line of several parts is written as one shapefile part per line part,
// each with every vertex: OGR lists the export as it lists the file read.
TEST_F(ShapeReferences, MultiPartLineExportsAsOgrListsItsImport)
{
    const QString source = dir.filePath(QStringLiteral("cesty.shp"));
    SHPHandle h = SHPCreate(source.toLocal8Bit().constData(), SHPT_ARC);
    ASSERT_TRUE(h);
    const double x[] = {0, 5, 10, 10, 50, 60, 20, 21, 22, 23, 70, 71};
    const double y[] = {0, 2, 1, 9, 50, 55, 20, 21, 20, 21, 70, 72};
    const int starts[] = {0, 4, 6};
    SHPObject *three = SHPCreateObject(SHPT_ARC, -1, 3, starts, nullptr, 10, x, y, nullptr, nullptr);
    SHPObject *one = SHPCreateSimpleObject(SHPT_ARC, 2, x + 10, y + 10, nullptr);
    SHPWriteObject(h, -1, three);
    SHPWriteObject(h, -1, one);
    SHPDestroyObject(three);
    SHPDestroyObject(one);
    SHPClose(h);
    DBFHandle dbf = DBFCreate(dir.filePath(QStringLiteral("cesty.dbf")).toLocal8Bit().constData());
    DBFAddField(dbf, "ID", FTInteger, 4, 0);
    DBFWriteIntegerAttribute(dbf, 0, 0, 7);
    DBFWriteIntegerAttribute(dbf, 1, 0, 8);
    DBFClose(dbf);

    auto layer = importFile(source);
    ASSERT_EQ(layer->GetCount(), 2);
    TExportSHPFile tool;
    tool.SetLayer(layer.get());
    tool.SetFileName(dir.filePath(QStringLiteral("vystup/cesty.shp")));
    tool.SetExportDBF(true);
    tool.SetNextFieldDef(QStringLiteral("ID,N,4"));
    tool.TransferModel()->AddNameString(QStringLiteral("ID"), QStringLiteral("ID"));
    tool.DoIt();
    ASSERT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();

    const QList<QStringList> expected = ogrFeatures(source);
    ASSERT_EQ(expected.size(), 2) << expected.front().join(u'\n').toStdString();
    EXPECT_EQ(expected[0].back(), QStringLiteral("MULTILINESTRING ((0 0,5 2,10 1,10 9),(50 50,60 55),(20 20,21 21,22 20,23 21))"));
    EXPECT_EQ(ogrFeatures(tool.FileName()), expected);
    SHPHandle written = SHPOpen(tool.FileName().toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(written);
    SHPObject *o = SHPReadObject(written, 0);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->nParts, 3);
    EXPECT_EQ(o->nVertices, 10);
    SHPDestroyObject(o);
    SHPClose(written);
}

namespace {
// The features ogrinfo finds in the rectangle, by their FID lines.
int ogrFeaturesIn(const QString &path, double minX, double minY, double maxX, double maxY)
{
    const QString text = runTool(QStringLiteral("ogrinfo"),
                                 {QStringLiteral("-al"), QStringLiteral("-ro"), QStringLiteral("-spat"),
                                  QString::number(minX), QString::number(minY), QString::number(maxX),
                                  QString::number(maxY), path});
    return int(text.count(QStringLiteral("OGRFeature")));
}
// The files of the folder, sorted.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

// The boxes of a multi-part line's record and of the file's header cover
// every vertex, each part's last one included: OGR's spatial filter around
// such a vertex finds the feature, and shapelib reads the boxes as the
// extents of the vertices.
TEST_F(ShapeReferences, RecordAndFileBoxesCoverEveryPartsLastVertex)
{
    const QString source = dir.filePath(QStringLiteral("hranice.shp"));
    SHPHandle h = SHPCreate(source.toLocal8Bit().constData(), SHPT_ARC);
    ASSERT_TRUE(h);
    // Each part's last vertex is an extreme of the line: the first part's
    // the right edge, the second's the bottom, the third's the top and left.
    const double x[] = {0, 5, 6, 40, 10, 12, 13, 15, 20, -7};
    const double y[] = {0, 2, 3, 1, 9, 8, 7, -6, 5, 30};
    const int starts[] = {0, 4, 8};
    SHPObject *three = SHPCreateObject(SHPT_ARC, -1, 3, starts, nullptr, 10, x, y, nullptr, nullptr);
    SHPWriteObject(h, -1, three);
    SHPDestroyObject(three);
    SHPClose(h);
    auto layer = importFile(source);
    ASSERT_EQ(layer->GetCount(), 1);

    TExportSHPFile tool;
    tool.SetLayer(layer.get());
    tool.SetFileName(dir.filePath(QStringLiteral("vystup/hranice.shp")));
    tool.DoIt();
    ASSERT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();

    SHPHandle written = SHPOpen(tool.FileName().toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(written);
    double fileMin[4], fileMax[4];
    SHPGetInfo(written, nullptr, nullptr, fileMin, fileMax);
    SHPObject *o = SHPReadObject(written, 0);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->nParts, 3);
    const struct {
        const char *what;
        double got, expected;
    } bounds[] = {
        {"record min x", o->dfXMin, -7}, {"record min y", o->dfYMin, -6}, {"record max x", o->dfXMax, 40},
        {"record max y", o->dfYMax, 30}, {"file min x", fileMin[0], -7},   {"file min y", fileMin[1], -6},
        {"file max x", fileMax[0], 40},  {"file max y", fileMax[1], 30},
    };
    for (const auto &b : bounds)
        EXPECT_EQ(b.got, b.expected) << b.what;
    SHPDestroyObject(o);
    SHPClose(written);
    // The index file's header carries the same box.
    QFile shp(tool.FileName()), shx(dir.filePath(QStringLiteral("vystup/hranice.shx")));
    ASSERT_TRUE(shp.open(QIODevice::ReadOnly) && shx.open(QIODevice::ReadOnly));
    EXPECT_EQ(shp.read(100).mid(36, 32), shx.read(100).mid(36, 32));

    // A small window around each part's last vertex finds the feature.
    for (int last : {3, 7, 9}) {
        SCOPED_TRACE(last);
        EXPECT_EQ(ogrFeaturesIn(tool.FileName(), x[last] - 0.5, y[last] - 0.5, x[last] + 0.5, y[last] + 0.5), 1);
    }
    EXPECT_EQ(ogrFeaturesIn(tool.FileName(), 100, 100, 101, 101), 0);
}

// A layer of square areas 20 m apart whose kinds (DRUH) count from 10, and
// its export into a shapefile, with its table (DRUH defined in the tool, or
// the fields of a template) or without one.
struct SquareAreas {
    std::unique_ptr<TGeometryElementCollection> layer = std::make_unique<TGeometryElementCollection>();

    void resize(int count)
    {
        while (layer->GetCount() > count)
            layer->FreeElement(layer->Get(layer->GetCount() - 1));
        while (layer->GetCount() < count) {
            const int i = layer->GetCount();
            auto *e = new TTopolAreaElement;
            e->SetGeometry(test::makeArea({{i * 20.0, 0}, {i * 20.0, 10}, {i * 20.0 + 10, 10}, {i * 20.0 + 10, 0}}));
            e->SetDruh(qint16(10 + i));
            layer->AddAndUpdateRect(e);
        }
    }
    void exportTo(const QString &target, bool table, const QString &crt = QString()) const
    {
        TExportSHPFile tool;
        tool.SetLayer(layer.get());
        tool.SetFileName(target);
        tool.SetExportDBF(table);
        tool.SetCRTFileName(crt);
        if (crt.isEmpty())
            tool.SetNextFieldDef(QStringLiteral("DRUH,N,4"));
        tool.TransferModel()->AddNameString(QStringLiteral("Druh"), QStringLiteral("DRUH"));
        tool.DoIt();
    }
};

// An export into the place of an earlier one replaces the whole set of
// files: the companions the new export does not write (its table when it
// has none, the code page and spatial indexes of other programs) go, the
// projection stays, and both OGR and our reader see the new shapes with the
// new rows or none.
TEST_F(ShapeReferences, ReExportReplacesEveryCompanionOfTheOldExport)
{
    SquareAreas areas;
    areas.resize(5);
    const QString folder = dir.filePath(QStringLiteral("porosty"));
    const QString target = folder + QStringLiteral("/plochy.shp");
    auto exportLayer = [&](bool table, const QString &crt) {
        host.calls.clear();
        areas.exportTo(target, table, crt);
    };
    exportLayer(true, QString());
    // What other programs leave beside a shapefile.
    for (const char *name : {"plochy.cpg", "plochy.qix", "plochy.sbn", "plochy.sbx", "plochy.prj"})
        writeFile(QStringLiteral("porosty/") + QLatin1String(name), "UTF-8");
    ASSERT_EQ(ogrFeatures(target).size(), 5);

    const struct {
        const char *what;
        int areas;
        bool table;
        const char *crt;      // the table template; empty: definitions
        const char *says;     // the message; null: none
        QStringList files;    // the folder afterwards
        QStringList druh;     // DRUH of every feature; empty: no table
    } cases[] = {
        {"without a table", 2, false, "", nullptr, {"plochy.prj", "plochy.shp", "plochy.shx"}, {}},
        {"with a table", 3, true, "", nullptr, {"plochy.dbf", "plochy.prj", "plochy.shp", "plochy.shx"},
         {"10", "11", "12"}},
        {"with a template that is missing", 2, true, "chybi.crt", "chybi.crt neexistuje",
         {"plochy.prj", "plochy.shp", "plochy.shx"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        areas.resize(c.areas);
        exportLayer(c.table, c.crt[0] ? dir.filePath(QString::fromLatin1(c.crt)) : QString());
        if (c.says) {
            ASSERT_EQ(host.messages().size(), 1);
            EXPECT_TRUE(host.messages()[0].contains(QString::fromLatin1(c.says))) << host.messages()[0].toStdString();
        } else {
            EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
        }
        EXPECT_EQ(filesIn(folder), c.files);
        const QList<QStringList> features = ogrFeatures(target);
        ASSERT_EQ(features.size(), c.areas) << features.front().join(u'\n').toStdString();
        auto read = importFile(target);
        ASSERT_EQ(read->GetCount(), c.areas);
        for (int i = 0; i < c.areas; ++i) {
            const QString druh = read->Get(i)->GetPropertyStringByName(QStringLiteral("DRUH")).trimmed();
            if (c.druh.isEmpty()) {
                EXPECT_EQ(features[i].size(), 1) << features[i].join(u'\n').toStdString();
                EXPECT_EQ(druh, QString()) << i;
            } else {
                EXPECT_EQ(features[i].front(), QStringLiteral("DRUH=") + c.druh[i]);
                EXPECT_EQ(druh, c.druh[i]) << i;
            }
        }
    }
}

// A re-export killed at any of its writes, renames and removals leaves the
// old export or the new one, never a mix of their files: the next import
// finishes or undoes what the killed one left, and no work file stays.
TEST_F(ShapeReferences, AReExportKilledAtEveryStepLeavesTheOldFilesOrTheNew)
{
    SquareAreas areas;
    areas.resize(4);
    const QString folder = dir.filePath(QStringLiteral("killed"));
    const QString target = folder + QStringLiteral("/plochy.shp");
    auto exportLayer = [&](bool table) { areas.exportTo(target, table); };
    exportLayer(true);
    writeFile(QStringLiteral("killed/plochy.qix"), "index");
    const auto before = bde::testing::FolderFiles(folder);
    // The new export: two areas fewer and no table.
    areas.resize(2);
    const int steps = bde::testing::CountWriteSteps([&] { exportLayer(false); });
    const auto after = bde::testing::FolderFiles(folder);
    ASSERT_GT(steps, 2);
    ASSERT_EQ(after.count(QStringLiteral("plochy.dbf")), 0u);

    for (int kill = 1; kill <= steps; ++kill) {
        SCOPED_TRACE(kill);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const auto &[name, bytes] : before)
            writeFile(QStringLiteral("killed/") + name, bytes);
        ASSERT_EQ(bde::testing::RunKilledAtStep(kill, [&] { exportLayer(false); }), 77);
        auto read = importFile(target);
        const auto files = bde::testing::FolderFiles(folder);
        EXPECT_TRUE(files == before || files == after) << QStringList(QDir(folder).entryList(QDir::Files | QDir::Hidden)).join(u' ').toStdString();
        EXPECT_EQ(read->GetCount(), files == before ? 4 : 2);
    }

    // Another program imports the shapefile (and so recovers it) and
    // exports one of its own into the folder at every step of the
    // re-export: the re-export stands whole, and so does the other's.
    const QString other = folder + QStringLiteral("/jine.shp");
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const auto &[name, bytes] : before)
            writeFile(QStringLiteral("killed/") + name, bytes);
        ASSERT_EQ(bde::testing::RunPausedAtStep(
                      step,
                      [&] {
                          host.calls.clear();
                          exportLayer(false);
                          return host.messages().isEmpty();
                      },
                      [&] {
                          importFile(target);
                          areas.exportTo(other, false);
                      }),
                  0);
        auto files = bde::testing::FolderFiles(folder);
        EXPECT_EQ(files.erase(QStringLiteral("jine.shp")) + files.erase(QStringLiteral("jine.shx")), 2u);
        EXPECT_TRUE(files == after) << QStringList(QDir(folder).entryList(QDir::Files | QDir::Hidden)).join(u' ').toStdString();
        EXPECT_EQ(importFile(target)->GetCount(), 2);
        EXPECT_EQ(importFile(other)->GetCount(), 2);
    }
}

// A full disk and a read-only folder: one Czech message naming the
// shapefile (never a file written beside it) with the cause; the earlier
// export stays.
TEST_F(ShapeReferences, AnExportOntoAFullDiskOrIntoAReadOnlyFolderIsSaidInCzech)
{
    bde::testing::SmallDisk disk(dir.filePath(QStringLiteral("disk")), 96 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << "no right to mount a small disk here";
    SquareAreas areas;
    areas.resize(3);
    const QString target = disk.folder() + QStringLiteral("/plochy.shp");
    areas.exportTo(target, true);
    ASSERT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
    const auto before = bde::testing::FolderFiles(disk.folder());
    areas.resize(3000); // far more than the disk holds
    for (const char *cause : {"Na disku není místo", "Složka je jen pro čtení"}) {
        SCOPED_TRACE(cause);
        if (QString::fromUtf8(cause).contains(QStringLiteral("čtení"))) {
            ASSERT_TRUE(disk.makeReadOnly());
        }
        host.calls.clear();
        areas.exportTo(target, true);
        ASSERT_EQ(host.messages().size(), 1) << host.messages().join(u'\n').toStdString();
        const QString message = host.messages()[0];
        EXPECT_TRUE(message.contains(QString::fromUtf8(cause))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("plochy."))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("~new~"))) << message.toStdString();
        EXPECT_EQ(bde::testing::FolderFiles(disk.folder()), before);
    }
}

// A value its field cannot hold stops the export with a message naming the
// field and the record, and the earlier export stays whole; a value that
// fits is written as it is, an empty one blank.
TEST_F(ShapeReferences, ValueWiderThanItsFieldRefusesTheExportNamingTheField)
{
    const QString target = dir.filePath(QStringLiteral("plochy.shp"));
    auto layerOf = [](std::initializer_list<double> sides) {
        auto layer = std::make_unique<TGeometryElementCollection>();
        double x = 0;
        for (double side : sides) {
            auto *e = new TTopolAreaElement;
            e->SetGeometry(test::makeArea({{x, 0}, {x, side}, {x + side, side}, {x + side, 0}}));
            e->SetName(QStringLiteral("plocha"));
            layer->AddAndUpdateRect(e);
            x += side + 1;
        }
        return layer;
    };
    auto exportLayer = [&](TGeometryElementCollection &layer, const char *source) {
        host.calls.clear();
        TExportSHPFile tool;
        tool.SetLayer(&layer);
        tool.SetFileName(target);
        tool.SetExportDBF(true);
        tool.SetNextFieldDef(QStringLiteral("PLOCHA,N,8,2"));
        tool.SetNextFieldDef(QStringLiteral("CISLO,N,4"));
        tool.TransferModel()->AddNameString(QLatin1String(source), QStringLiteral("PLOCHA"));
        tool.TransferModel()->AddNameString(QStringLiteral("RecNo"), QStringLiteral("CISLO"));
        tool.DoIt();
    };
    auto before = layerOf({2, 3});
    exportLayer(*before, "G_Area");
    ASSERT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
    const QList<QStringList> earlier = ogrFeatures(target);
    ASSERT_EQ(earlier.size(), 2);
    EXPECT_TRUE(earlier[0].front().startsWith(QStringLiteral("PLOCHA=4"))) << earlier[0].front().toStdString();

    const struct {
        const char *what;
        std::initializer_list<double> sides;
        const char *source;     // what PLOCHA is filled from
        const char *says;       // in the message; null: written
        QStringList plocha;     // PLOCHA as our reader reads it
    } cases[] = {
        {"fits exactly", {99.9}, "G_Area", nullptr, {"9980.01"}},
        {"wider than the field", {5, 1000, 2}, "G_Area", "záznam 2", {}},
        {"not a number", {5}, "Name", "PLOCHA", {}},
        {"empty", {5, 6}, "NejsouciVlastnost", nullptr, {"", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the earlier export.
        exportLayer(*before, "G_Area");
        auto layer = layerOf(c.sides);
        exportLayer(*layer, c.source);
        if (c.says) {
            ASSERT_EQ(host.messages().size(), 1);
            const QString message = host.messages()[0];
            EXPECT_TRUE(message.contains(QStringLiteral("PLOCHA"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
            EXPECT_EQ(ogrFeatures(target), earlier);
            continue;
        }
        EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
        auto read = importFile(target);
        ASSERT_EQ(read->GetCount(), int(c.plocha.size()));
        for (int i = 0; i < read->GetCount(); ++i)
            EXPECT_EQ(read->Get(i)->GetPropertyStringByName(QStringLiteral("PLOCHA")).trimmed(), c.plocha[i]) << i;
        EXPECT_EQ(ogrFeatures(target).size(), c.plocha.size());
    }
}

// A shapefile's BARVA and ZNACKA columns answer for its shapes, and for the
// TopoL objects made of them: the colour and symbol numbers the import
// gives for drawing are not values of the file.
TEST_F(ShapeReferences, FieldsNamedBarvaAndZnackaAnswerTheirRows)
{
    const struct {
        int barva, znacka;
    } rows[] = {{3, 71}, {12, 0}, {-1, 250}};
    for (const bool asTopol : {false, true}) {
        SCOPED_TRACE(asTopol ? "TopoL elements" : "shape elements");
        const QString stem = asTopol ? QStringLiteral("topol") : QStringLiteral("tvary");
        const QString path = dir.filePath(stem + QStringLiteral(".shp"));
        SHPHandle h = SHPCreate(path.toLocal8Bit().constData(), SHPT_POINT);
        ASSERT_TRUE(h);
        DBFHandle dbf = DBFCreate(dir.filePath(stem + QStringLiteral(".dbf")).toLocal8Bit().constData());
        DBFAddField(dbf, "BARVA", FTInteger, 4, 0);
        DBFAddField(dbf, "ZNACKA", FTInteger, 4, 0);
        for (int i = 0; i < 3; ++i) {
            double x = i;
            SHPObject *o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &x, nullptr);
            SHPWriteObject(h, -1, o);
            SHPDestroyObject(o);
            DBFWriteIntegerAttribute(dbf, i, 0, rows[i].barva);
            DBFWriteIntegerAttribute(dbf, i, 1, rows[i].znacka);
        }
        SHPClose(h);
        DBFClose(dbf);
        SetSHPAsTopolSwitch(asTopol);
        auto out = importFile(path);
        SetSHPAsTopolSwitch(false);
        ASSERT_EQ(out->GetCount(), 3);
        for (int i = 0; i < 3; ++i) {
            TElement *e = out->Get(i);
            for (const char *name : {"BARVA", "Barva", "barva"})
                EXPECT_EQ(e->GetPropertyStringByName(QLatin1String(name)).trimmed(), QString::number(rows[i].barva))
                    << i << name;
            EXPECT_EQ(e->GetPropertyStringByName(QStringLiteral("ZNACKA")).trimmed(), QString::number(rows[i].znacka))
                << i;
        }
    }
    // Without such a column the element's own numbers answer.
    const QString plain = dir.filePath(QStringLiteral("bez.shp"));
    SHPHandle h = SHPCreate(plain.toLocal8Bit().constData(), SHPT_POINT);
    double x = 1;
    SHPObject *o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &x, nullptr);
    SHPWriteObject(h, -1, o);
    SHPDestroyObject(o);
    SHPClose(h);
    DBFHandle dbf = DBFCreate(dir.filePath(QStringLiteral("bez.dbf")).toLocal8Bit().constData());
    DBFAddField(dbf, "KOD", FTInteger, 4, 0);
    DBFWriteIntegerAttribute(dbf, 0, 0, 5);
    DBFClose(dbf);
    auto out = importFile(plain);
    ASSERT_EQ(out->GetCount(), 1);
    auto *shape = ElementAs<TSHPFileElement>(out->Get(0));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->GetPropertyStringByName(QStringLiteral("Barva")), QString::number(shape->Barva()));
}
