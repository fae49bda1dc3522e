// The GeoPackage import of files ogr2ogr makes from small text fixtures:
// areas with holes and parts, lines, points, fields under their full names
// and types, Z dropped, curves made lines, EPSG:4326 transformed (each
// with its protocol line), files that are no GeoPackage, and the round
// trip through the export that keeps every vertex and value.

#include "GeoPackageTestSupport.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/geopackage/t_ExportGPKGFile.h"
#include "platform/exchange/geopackage/t_GPKGImport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <QFile>
#include <array>

#include <cmath>
#include <memory>

using namespace pluvo;
using namespace pluvo::gpkg::test;
using pluvo::test::makeArea;
using pluvo::test::makeLine;

namespace {

QString gpkgTestRing(const TPolyElement &poly, bool begin = true)
{
    QStringList points;
    poly.WalkOrientedVertices(begin, [&](double x, double y) {
        points << QString::number(x, 'g', 17) + u' ' + QString::number(y, 'g', 17);
        return true;
    });
    return u'(' + points.join(QStringLiteral(", ")) + u')';
}

QString gpkgTestArea(const TAreaElement &area)
{
    QString text = gpkgTestRing(area);
    area.ForEachHole([&](TAreaElement *hole) { text += QStringLiteral(" hole ") + gpkgTestRing(*hole); });
    return text;
}

// An object as text: its kind, vertices part by part, and its properties
// with their value classes.
QString gpkgTestObject(const TElement *element)
{
    auto *object = ElementAs<const TPropertyGeometryElement>(element);
    if (!object)
        return QStringLiteral("<not an object with properties>");
    const TGeometry *g = object->Geometry();
    QString text;
    if (auto *multi = ElementAs<const TMultiAreaElement>(g)) {
        QStringList parts;
        for (const TElement *part : multi->Children())
            parts << gpkgTestArea(*static_cast<const TAreaElement *>(part));
        text = QStringLiteral("areas ") + parts.join(QStringLiteral(" + "));
    } else if (auto *area = ElementAs<const TAreaElement>(g)) {
        text = QStringLiteral("area ") + gpkgTestArea(*area);
    } else if (auto *lines = ElementAs<const TMultiPolyLineElement>(g)) {
        QStringList parts;
        for (size_t i = 0; i < lines->Children().size(); ++i)
            parts << gpkgTestRing(*static_cast<const TPolyElement *>(lines->Children()[i]), lines->GetOrigin(int(i)));
        text = QStringLiteral("lines ") + parts.join(QStringLiteral(" + "));
    } else if (auto *line = ElementAs<const TPolyLineElement>(g)) {
        text = QStringLiteral("line ") + gpkgTestRing(*line);
    } else if (auto *point = ElementAs<const TPointElement>(g)) {
        text = QStringLiteral("point %1 %2").arg(point->GetX(), 0, 'g', 17).arg(point->GetY(), 0, 'g', 17);
    } else {
        text = QStringLiteral("<no geometry>");
    }
    if (auto *list = ElementAs<const TDynamicProperties>(object->Properties()))
        for (const TElement *value : list->Children()) {
            auto *typed = static_cast<const TTypeElement *>(value);
            const QString shown = typed->Is<TFloatElement>() ? QString::number(typed->GetAsFloat(), 'g', 17)
                                                              : typed->GetAsString();
            text += QStringLiteral(" | %1=%2 (%3)").arg(value->GetName(), shown, typed->GetTypeAsString());
        }
    return text;
}

QStringList gpkgTestObjects(const TEntity &layer)
{
    QStringList out;
    for (const TElement *e : layer.Children())
        out << gpkgTestObject(e);
    return out;
}

class GeoPackageImport : public GeoPackageWorldTest {
protected:
    // Every layer of the file (or the one named) read into a new layer.
    std::unique_ptr<TGeometryElementCollection> read(const QString &file, const QString &layerName = QString())
    {
        TGPKGImport tool;
        tool.SetFileName(file);
        tool.SetLayerName(layerName);
        auto out = std::make_unique<TGeometryElementCollection>();
        tool.SetOutput(out.get());
        tool.DoIt();
        tool.SetOutput(nullptr);
        errorText = tool.ErrorText();
        return out;
    }
    QStringList import(const QString &file, const QString &layerName = QString())
    {
        return gpkgTestObjects(*read(file, layerName));
    }
    QString errorText;
};

} // namespace

TEST_F(GeoPackageImport, GeometriesAndFieldsOfFilesOgr2ogrMakes)
{
    struct Case {
        const char *name;
        const char *csv;
        QStringList objects;
        const char *protocolLine; // expected in the protocol, or none
    };
    const std::vector<Case> cases = {
        {"areas with holes and parts, fields of every type",
         "WKT,PocetCastiTezby,PocetCasti,Vymera,Popis\n"
         "\"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))\",12,3,123456789012.5,Žluťoučký kůň\n"
         "\"MULTIPOLYGON (((0 0,0 1,1 1,0 0)),((5 5,5 6,6 6,5 5),(5.2 5.5,5.4 5.5,5.4 5.6,5.2 5.5)))\",,4,0.1,\n",
         {"area (0 0, 0 10, 10 10, 10 0, 0 0) hole (2 2, 4 2, 4 4, 2 4, 2 2) | PocetCastiTezby=12 (integer) | "
          "PocetCasti=3 (integer) | Vymera=123456789012.5 (float) | Popis=Žluťoučký kůň (string)",
          "areas (0 0, 0 1, 1 1, 0 0) + (5 5, 5 6, 6 6, 5 5) hole (5.2000000000000002 5.5, 5.4000000000000004 5.5, "
          "5.4000000000000004 5.5999999999999996, 5.2000000000000002 5.5) | PocetCasti=4 (integer) | "
          "Vymera=0.10000000000000001 (float)"},
         nullptr},
        {"lines and points, a multipoint one object per point",
         "WKT,Kod\n"
         "\"LINESTRING (1 2,3 4,5 1.5)\",a\n"
         "\"MULTILINESTRING ((0 0,1 1),(9 7,8 9,7 7))\",b\n"
         "\"POINT (-745000.25 -1043000.75)\",c\n"
         "\"MULTIPOINT ((1 1),(2 2))\",d\n",
         {"line (1 2, 3 4, 5 1.5) | Kod=a (string)", "lines (0 0, 1 1) + (9 7, 8 9, 7 7) | Kod=b (string)",
          "point -745000.25 -1043000.75 | Kod=c (string)", "point 1 1 | Kod=d (string)", "point 2 2 | Kod=d (string)"},
         nullptr},
        {"Z dropped",
         "WKT,Kod\n"
         "\"POLYGON Z ((0 0 5,0 10 6,10 10 7,0 0 5))\",1\n"
         "\"LINESTRING Z (1 2 3,4 5 6)\",2\n",
         {"area (0 0, 0 10, 10 10, 0 0) | Kod=1 (integer)", "line (1 2, 4 5) | Kod=2 (integer)"},
         "souřadnice Z vynechány."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString csv = writeText(QStringLiteral("vstup.csv"), QByteArray(c.csv));
        QFile::remove(path(QStringLiteral("vstup.gpkg")));
        const QString file = ogr2ogr(QStringLiteral("vstup.gpkg"), csv,
                                     {QStringLiteral("-oo"), QStringLiteral("AUTODETECT_TYPE=YES"), QStringLiteral("-oo"),
                                      QStringLiteral("KEEP_GEOM_COLUMNS=NO"), QStringLiteral("-oo"),
                                      QStringLiteral("EMPTY_STRING_AS_NULL=YES"), QStringLiteral("-a_srs"),
                                      QStringLiteral("EPSG:5514"), QStringLiteral("-nln"), QStringLiteral("vrstva")});
        EXPECT_EQ(import(file), c.objects);
        EXPECT_EQ(errorText, QString());
        const QString lines = protocol().join(u'\n');
        if (c.protocolLine) {
            EXPECT_TRUE(lines.contains(QStringLiteral("Import GeoPackage vstup.gpkg, vrstva vrstva: ") +
                                       QString::fromUtf8(c.protocolLine)))
                << lines.toStdString();
        }
    }
}

TEST_F(GeoPackageImport, CurvesBecomeLinesOnTheArc)
{
    const QString csv = writeText(QStringLiteral("oblouky.csv"),
                                  "WKT,Kod\n"
                                  "\"CIRCULARSTRING (0 0,1 1,2 0)\",1\n"
                                  "\"CURVEPOLYGON (CIRCULARSTRING (0 0,2 0,0 0))\",2\n");
    const QString file = ogr2ogr(QStringLiteral("oblouky.gpkg"), csv,
                                 {QStringLiteral("-oo"), QStringLiteral("KEEP_GEOM_COLUMNS=NO"), QStringLiteral("-a_srs"),
                                  QStringLiteral("EPSG:5514"), QStringLiteral("-nln"), QStringLiteral("oblouky")});
    const std::unique_ptr<TGeometryElementCollection> out = read(file);
    ASSERT_EQ(out->GetCount(), 2);
    auto *arc = ElementAs<TPolyLineElement>(static_cast<TGeometryElement *>(out->Children()[0])->Geometry());
    auto *disc = ElementAs<TAreaElement>(static_cast<TGeometryElement *>(out->Children()[1])->Geometry());
    ASSERT_TRUE(arc && disc);
    // Every vertex lies on the circle through the arc's points.
    for (const TPolyElement *poly : {static_cast<const TPolyElement *>(arc), static_cast<const TPolyElement *>(disc)}) {
        EXPECT_GT(poly->CoordsCount(), 8);
        poly->WalkVertices([&](double x, double y) {
            EXPECT_NEAR(std::hypot(x - 1, y), 1.0, 1e-9);
            return true;
        });
    }
    EXPECT_EQ(pluvo::test::pointsOf(*arc).front(), (TDoubleCoord{0, 0}));
    EXPECT_EQ(pluvo::test::pointsOf(*arc).back(), (TDoubleCoord{2, 0}));
    EXPECT_NEAR(disc->WholeArea(), M_PI, 0.01);
    EXPECT_TRUE(protocol().join(u'\n').contains(
        QStringLiteral("Import GeoPackage oblouky.gpkg, vrstva oblouky: oblouky nahrazeny lomenými čarami.")));
}

TEST_F(GeoPackageImport, PhoneCoordinatesAreTransformedIntoTheNationalGrid)
{
    const QString json = writeText(
        QStringLiteral("telefon.geojson"),
        R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Nazev":"bod"},"geometry":{"type":"Point","coordinates":[14.42076,50.08804]}},
{"type":"Feature","properties":{"Nazev":"cesta"},"geometry":{"type":"LineString","coordinates":[[16.6,49.19],[16.61,49.2]]}}]})");
    const QString file = ogr2ogr(QStringLiteral("telefon.gpkg"), json, {QStringLiteral("-nln"), QStringLiteral("body")});
    // The reference: GDAL's own tool transforming the same features.
    const RunResult reference =
        runProgram(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("CSV"), QStringLiteral("/vsistdout/"),
                                               json, QStringLiteral("-t_srs"), QStringLiteral("EPSG:5514"),
                                               QStringLiteral("-lco"), QStringLiteral("GEOMETRY=AS_XY")});
    ASSERT_EQ(reference.code, 0) << reference.out.toStdString();
    const QStringList rows = reference.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(rows.size(), 2);
    const QStringList first = rows[1].split(u',');
    const std::unique_ptr<TGeometryElementCollection> out = read(file);
    ASSERT_EQ(out->GetCount(), 2);
    auto *point = ElementAs<TPointElement>(static_cast<TGeometryElement *>(out->Children()[0])->Geometry());
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->GetX(), first[0].toDouble(), 1e-6);
    EXPECT_NEAR(point->GetY(), first[1].toDouble(), 1e-6);
    // Prague in the national grid's negative quadrant.
    EXPECT_NEAR(point->GetX(), -743000, 3000);
    EXPECT_NEAR(point->GetY(), -1043000, 3000);
    EXPECT_TRUE(protocol().join(u'\n').contains(
        QStringLiteral("Import GeoPackage telefon.gpkg, vrstva body: souřadnice převedeny z EPSG:4326 do EPSG:5514.")));
}

TEST_F(GeoPackageImport, FileThatIsNoGeoPackageIsOneCzechMessage)
{
    struct Case {
        const char *name;
        QByteArray content; // none: the file is not made
        const char *message;
    };
    const std::vector<Case> cases = {
        {"text", "Toto není GeoPackage.\n", "soubor %1 není GeoPackage nebo je poškozený."},
        {"empty", QByteArray(""), "soubor %1 není GeoPackage nebo je poškozený."},
        {"an SQLite file of other tables", QByteArray(), "soubor %1 není GeoPackage nebo je poškozený."},
        {"missing", QByteArray(), "soubor %1 neexistuje."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + QStringLiteral(".gpkg"));
        if (QByteArray(c.name) == "an SQLite file of other tables")
            ASSERT_EQ(runProgram(QStringLiteral("sqlite3"), {file, QStringLiteral("create table t(a); insert into t values(1);")}).code, 0);
        else if (QByteArray(c.name) != "missing")
            writeText(QString::fromLatin1(c.name) + QStringLiteral(".gpkg"), c.content);
        host.clear();
        EXPECT_EQ(import(file), QStringList{});
        EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Import GeoPackage: ") + QString::fromUtf8(c.message).arg(file)});
    }
}

TEST_F(GeoPackageImport, RoundTripKeepsEveryVertexAndValue)
{
    TGeometryElementCollection layer;
    layer.SetName(QStringLiteral("mapa"));
    auto add = [&](TGeometry *g, TDynamicProperties *list) {
        auto *e = new TPropertyGeometryElement;
        e->SetGeometry(g);
        e->SetProperties(list);
        layer.AddAndUpdateRect(e);
    };
    auto props = [](int cislo, double vymera, const QString &popis, bool platny) {
        auto *list = new TDynamicProperties;
        list->AddElement(TIntegerElement::CreateAll(QStringLiteral("Cislo"), cislo));
        list->AddElement(TFloatElement::CreateAll(QStringLiteral("Vymera"), vymera));
        list->AddElement(TStringElement::CreateAll(QStringLiteral("Popis"), popis));
        list->AddElement(TBooleanElement::CreateAll(QStringLiteral("Platny"), platny));
        return list;
    };
    auto *holed = makeArea({{-745123.456789012, -1043210.1}, {-745100.5, -1043210.1}, {-745100.5, -1043190.25},
                            {-745123.456789012, -1043210.1}});
    holed->AddHole(makeArea({{-745110, -1043205}, {-745105, -1043205}, {-745105, -1043200}, {-745110, -1043205}}));
    add(holed, props(1, 123456789012.5, QStringLiteral("Žluťoučký kůň"), true));
    auto *multi = new TMultiAreaElement;
    multi->AddAndUpdateRect(makeArea({{0, 0}, {0, 1}, {1, 1}, {0, 0}}));
    multi->AddAndUpdateRect(makeArea({{5, 5}, {5, 6}, {6, 6}, {5, 5}}));
    add(multi, props(-2, 1.0 / 3.0, QStringLiteral("dvě části"), false));
    auto *lines = new TMultiPolyLineElement;
    lines->AddPolyLine(makeLine({{0, 0}, {1, 1}}), true);
    lines->AddPolyLine(makeLine({{7, 7}, {8, 9}}), true);
    add(lines, props(3, 0.1, QStringLiteral("a"), true));
    add(makeLine({{1, 2}, {3, 4.000000000001}}), props(4, 2.5e-9, QStringLiteral("b"), false));
    auto *point = new TPointElement;
    point->SetMinX(-745000.123456789);
    point->SetMinY(-1043000.987654321);
    add(point, props(5, -0.0, QStringLiteral("c"), true));

    TExportGPKGFile exporter;
    exporter.SetLayer(&layer);
    exporter.SetFileName(path(QStringLiteral("kolo.gpkg")));
    exporter.DoIt();
    ASSERT_EQ(exporter.ErrorText(), QString());
    TGPKGImport importer;
    importer.SetFileName(path(QStringLiteral("kolo.gpkg")));
    EXPECT_EQ(importer.ListLayers(), (QStringList{"mapa_plochy", "mapa_linie", "mapa_body"}));
    TGeometryElementCollection back;
    importer.SetOutput(&back);
    importer.DoIt();
    // The file's tables are read by kind: areas, lines, points.
    EXPECT_EQ(gpkgTestObjects(back), gpkgTestObjects(layer));
}

// Read as TopoL objects, features keep the codes the layer export wrote of
// TopoL objects; features without them take the kind given, are numbered
// in reading order and keep their fields attached.
TEST_F(GeoPackageImport, AsTopolObjectsTheCodesComeFromTheFieldsOrTheKindGiven)
{
    TGeometryElementCollection layer, other;
    layer.SetName(QStringLiteral("mapa"));
    other.SetName(QStringLiteral("jine"));
    auto topol = [&](TTopoLElement *e, TGeometry *g, int cislo, int druh, int barva, int znacka) {
        e->SetGeometry(g);
        e->SetCislo(cislo);
        e->SetDruh(qint16(druh));
        e->SetBarva(qint16(barva));
        e->SetZnacka(qint16(znacka));
        layer.AddAndUpdateRect(e);
    };
    auto plain = [&](TGeometry *g, TTypeElement *field) {
        auto *e = new TPropertyGeometryElement;
        e->SetGeometry(g);
        auto *list = new TDynamicProperties;
        list->AddElement(field);
        e->SetProperties(list);
        other.AddAndUpdateRect(e);
    };
    topol(new TTopolAreaElement, makeArea({{0, 0}, {0, 1}, {1, 1}, {0, 0}}), 17, 110, 4, 2);
    topol(new TTopolLineElement, makeLine({{0, 0}, {1, 1}}), 5, 8300, 9, 1);
    // In a layer of their own (beside TopoL objects the codes are the
    // objects' own): a kind that is a text, one beyond the codes' range.
    plain(makeLine({{2, 2}, {3, 3}}), TStringElement::CreateAll(QStringLiteral("Druh"), QStringLiteral("PSK")));
    plain(makeLine({{4, 4}, {5, 5}}), TIntegerElement::CreateAll(QStringLiteral("Druh"), 70000));
    auto *point = new TPointElement;
    point->SetMinX(3);
    point->SetMinY(4);
    plain(point, TStringElement::CreateAll(QStringLiteral("Popis"), QStringLiteral("studánka")));
    TExportGPKGFile exporter;
    exporter.SetLayer(&layer);
    exporter.SetNextLayer(&other);
    exporter.SetFileName(path(QStringLiteral("topol.gpkg")));
    exporter.DoIt();
    ASSERT_EQ(exporter.ErrorText(), QString());

    TGPKGImport importer;
    importer.SetFileName(path(QStringLiteral("topol.gpkg")));
    importer.SetAsTopol(true);
    importer.SetDruh(144);
    TGeometryElementCollection back;
    importer.SetOutput(&back);
    importer.DoIt();
    struct Case {
        QChar type;
        int cislo, druh, barva, znacka;
        const char *field, *value;
    } const cases[] = {
        {u'P', 17, 110, 4, 2, "Cislo", "17"},
        {u'L', 5, 8300, 9, 1, "Cislo", "5"},
        {u'L', 3, 144, 0, 0, "Druh", "PSK"},
        {u'L', 4, 144, 0, 0, "Druh", "70000"},
        {u'B', 5, 144, 0, 0, "Popis", "studánka"},
    };
    ASSERT_EQ(back.GetCount(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(i);
        auto *object = ElementAs<TTopoLElement>(back.Get(int(i)));
        ASSERT_TRUE(object);
        EXPECT_EQ(object->ObjectType(), c.type);
        EXPECT_EQ(object->GetGroup(), c.druh);
        EXPECT_EQ((std::array{object->Cislo(), int(object->Barva()), int(object->Znacka())}),
                  (std::array{c.cislo, c.barva, c.znacka}));
        auto *list = ElementAs<TDynamicProperties>(object->Properties());
        ASSERT_TRUE(list);
        auto *field = ElementAs<TTypeElement>(list->FindElementName(QLatin1String(c.field)));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->GetAsString(), QString::fromUtf8(c.value));
    }
}
