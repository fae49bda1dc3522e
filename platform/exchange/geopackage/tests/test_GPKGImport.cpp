// The GeoPackage import of files ogr2ogr makes from small text fixtures:
// areas with holes and parts, lines, points, fields under their full names
// and types, Z dropped, curves made lines, EPSG:4326 transformed (each
// with its protocol line), files that are no GeoPackage, and the round
// trip through the export that keeps every vertex and value.

#include "GeoPackageTestSupport.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/geopackage/GeoPackageFile.h"
#include "platform/exchange/geopackage/t_ExportGPKGFile.h"
#include "platform/exchange/geopackage/t_GPKGImport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <QFile>
#include <QFileInfo>
#include <array>

#include <cmath>
#include <functional>
#include <memory>

using namespace pluvo;
using namespace pluvo::gpkg::test;
using pluvo::test::makeArea;
using pluvo::test::makeLine;

namespace {

// Turns one vertex chain into text such as "(0 0, 0 10)", so that tests can compare geometries as
// strings. The flag begin is handed to WalkOrientedVertices and sets the direction of the walk;
// areas, holes and single lines use the default, while the parts of a multi-line pass their own
// origin flag.
QString gpkgTestRing(const TPolyElement &poly, bool begin = true)
{
    QStringList points;
    poly.WalkOrientedVertices(begin, [&](double x, double y) {
        // Seventeen significant digits tell any two different doubles apart, so equal texts mean
        // equal coordinates. The price is that 5.2 appears as 5.2000000000000002, and the expected
        // strings in the tests have to be written that way.
        points << QString::number(x, 'g', 17) + u' ' + QString::number(y, 'g', 17);
        return true;
    });
    return u'(' + points.join(QStringLiteral(", ")) + u')';
}

// Writes the outer ring first and then each hole after the word "hole", in the order ForEachHole
// gives them. It serves both a lone area and the parts of a multi-area, so a hole stays next to
// the part it belongs to.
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
    // An element of another class gives a marker text instead of a crash, so a wrong object shows
    // up in the comparison as a readable difference.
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
        // GetOrigin gives the direction in which the multi-line runs through this part, so the
        // text lists the vertices as the whole line passes them. With the default direction a
        // reversed part would be shown in its stored order.
        for (size_t i = 0; i < lines->Children().size(); ++i)
            parts << gpkgTestRing(*static_cast<const TPolyElement *>(lines->Children()[i]), lines->GetOrigin(int(i)));
        text = QStringLiteral("lines ") + parts.join(QStringLiteral(" + "));
    } else if (auto *line = ElementAs<const TPolyLineElement>(g)) {
        text = QStringLiteral("line ") + gpkgTestRing(*line);
    } else if (auto *point = ElementAs<const TPointElement>(g)) {
        text = QStringLiteral("point %1 %2").arg(point->GetX(), 0, 'g', 17).arg(point->GetY(), 0, 'g', 17);
    } else {
        // A geometry of a kind not asked for above also ends here, so a test using a new kind
        // needs a branch of its own before its texts say anything.
        text = QStringLiteral("<no geometry>");
    }
    // Properties held in another class than TDynamicProperties add nothing to the text, so two
    // objects that differ only there compare as equal.
    if (auto *list = ElementAs<const TDynamicProperties>(object->Properties()))
        for (const TElement *value : list->Children()) {
            auto *typed = static_cast<const TTypeElement *>(value);
            // Floats are written with 17 digits, for the same reason as the coordinates: 0.1
            // becomes 0.10000000000000001 and a value rounded on its way through the file is
            // noticed. Other kinds use their own text.
            const QString shown = typed->Is<TFloatElement>() ? QString::number(typed->GetAsFloat(), 'g', 17)
                                                              : typed->GetAsString();
            // The type in brackets keeps 3 as an integer apart from 3 as a string. Passing the
            // three texts to one arg() call fills the markers in one pass, so a value that itself
            // contains %3 is left as it is.
            text += QStringLiteral(" | %1=%2 (%3)").arg(value->GetName(), shown, typed->GetTypeAsString());
        }
    return text;
}

// Keeps the order of the layer's children, so comparing two of these lists checks the order of the
// objects as well as their content.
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
        // An empty layerName, the default, asks for every layer. The collection is returned even
        // when the import fails, so callers tell the two results apart by errorText and by what
        // the collection holds.
        TGPKGImport tool;
        tool.SetFileName(file);
        tool.SetLayerName(layerName);
        auto out = std::make_unique<TGeometryElementCollection>();
        tool.SetOutput(out.get());
        tool.DoIt();
        // The tool is detached from the collection before the collection is handed to the caller,
        // who owns it from then on. The error text is copied into the fixture because the tool
        // ends with this method.
        tool.SetOutput(nullptr);
        errorText = tool.ErrorText();
        return out;
    }
    QStringList import(const QString &file, const QString &layerName = QString())
    {
        // The collection lives until the end of this expression; the returned texts hold no
        // pointers into it, so they may outlive it.
        return gpkgTestObjects(*read(file, layerName));
    }
    // Holds the outcome of the latest read() or import() and is overwritten by the next one, so it
    // has to be checked before another file is read. Empty means success.
    QString errorText;
};

} // namespace

// Each case goes from CSV text through ogr2ogr to a GeoPackage and then through the importer to
// object texts. The CSV has its geometry as WKT, which keeps the expected result readable beside
// its source.
TEST_F(GeoPackageImport, GeometriesAndFieldsOfFilesOgr2ogrMakes)
{
    struct Case {
        const char *name;
        const char *csv;
        QStringList objects;
        const char *protocolLine; // expected in the protocol, or none
    };
    // The first ten letters of PocetCastiTezby are PocetCasti, so names cut to ten characters
    // would collide here. In the second row the empty PocetCastiTezby and Popis are NULL in the
    // file and are absent from the expected text, not present with an empty value.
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
        // The cases share one file name, so what the case before left behind is removed; otherwise
        // ogr2ogr would meet an existing file with a layer of the same name.
        QFile::remove(path(QStringLiteral("vstup.gpkg")));
        // AUTODETECT_TYPE gives the columns number types where CSV alone would make them strings,
        // KEEP_GEOM_COLUMNS=NO keeps the WKT text from becoming a field, and EMPTY_STRING_AS_NULL
        // turns empty cells into NULL. The option -a_srs only labels the coordinates as EPSG:5514;
        // it does not transform them.
        const QString file = ogr2ogr(QStringLiteral("vstup.gpkg"), csv,
                                     {QStringLiteral("-oo"), QStringLiteral("AUTODETECT_TYPE=YES"), QStringLiteral("-oo"),
                                      QStringLiteral("KEEP_GEOM_COLUMNS=NO"), QStringLiteral("-oo"),
                                      QStringLiteral("EMPTY_STRING_AS_NULL=YES"), QStringLiteral("-a_srs"),
                                      QStringLiteral("EPSG:5514"), QStringLiteral("-nln"), QStringLiteral("vrstva")});
        EXPECT_EQ(import(file), c.objects);
        EXPECT_EQ(errorText, QString());
        const QString lines = protocol().join(u'\n');
        // A null protocolLine leaves the protocol unchecked for that case. The texts are UTF-8
        // literals, hence fromUtf8 for the Czech letters.
        if (c.protocolLine) {
            EXPECT_TRUE(lines.contains(QStringLiteral("Import GeoPackage vstup.gpkg, vrstva vrstva: ") +
                                       QString::fromUtf8(c.protocolLine)))
                << lines.toStdString();
        }
    }
}

// Both shapes lie on the same circle. The arc through (0,0), (1,1) and (2,0) has its centre at
// (1,0) and radius 1; the closed ring (0,0), (2,0), (0,0) is a full circle whose middle point lies
// opposite its start, which gives the same centre and radius. One distance check therefore does
// for both.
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
    // Stops the test before the two children are indexed below; an import that failed would leave
    // the collection empty.
    ASSERT_EQ(out->GetCount(), 2);
    auto *arc = ElementAs<TPolyLineElement>(static_cast<TGeometryElement *>(out->Children()[0])->Geometry());
    auto *disc = ElementAs<TAreaElement>(static_cast<TGeometryElement *>(out->Children()[1])->Geometry());
    ASSERT_TRUE(arc && disc);
    // Every vertex lies on the circle through the arc's points.
    for (const TPolyElement *poly : {static_cast<const TPolyElement *>(arc), static_cast<const TPolyElement *>(disc)}) {
        // The three points that define each curve would pass the distance check on their own, so
        // the count proves that vertices were really added along the arc.
        EXPECT_GT(poly->CoordsCount(), 8);
        poly->WalkVertices([&](double x, double y) {
            EXPECT_NEAR(std::hypot(x - 1, y), 1.0, 1e-9);
            return true;
        });
    }
    // The end points are compared exactly, not within a tolerance, because lines that meet at them
    // have to go on meeting after the curve is replaced.
    EXPECT_EQ(pluvo::test::pointsOf(*arc).front(), (TDoubleCoord{0, 0}));
    EXPECT_EQ(pluvo::test::pointsOf(*arc).back(), (TDoubleCoord{2, 0}));
    // A polygon inside a circle is a little smaller than the circle, and the tolerance sets how
    // fine it must be. With 36 equal sides the area is about 3.1257 and misses by 0.016; with 90
    // it is about 3.1390 and passes.
    EXPECT_NEAR(disc->WholeArea(), M_PI, 0.01);
    EXPECT_TRUE(protocol().join(u'\n').contains(
        QStringLiteral("Import GeoPackage oblouky.gpkg, vrstva oblouky: oblouky nahrazeny lomenými čarami.")));
}

TEST_F(GeoPackageImport, PhoneCoordinatesAreTransformedIntoTheNationalGrid)
{
    // GeoJSON writes longitude before latitude, so 14.42076 is the eastern coordinate. The file is
    // made without -a_srs, since GeoJSON coordinates are already WGS 84.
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
    // The first row of the CSV is its header, so at least two rows are needed and rows[1] is the
    // point "bod". GEOMETRY=AS_XY puts X and Y in the first two columns, which is why the
    // comparison takes first[0] and first[1].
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
    // These bounds do not depend on the reference, so they would catch an error that both tools
    // share. X must lie between -746000 and -740000 and Y between -1046000 and -1040000; the
    // ranges do not overlap, so swapped axes fail.
    EXPECT_NEAR(point->GetY(), -1043000, 3000);
    EXPECT_TRUE(protocol().join(u'\n').contains(
        QStringLiteral("Import GeoPackage telefon.gpkg, vrstva body: souřadnice převedeny z EPSG:4326 do EPSG:5514.")));
}

TEST_F(GeoPackageImport, FileThatIsNoGeoPackageIsOneCzechMessage)
{
    struct Case {
        const char *name;
        QByteArray content; // none: the file is not made
        // The marker %1 stands for the full path, filled in at the comparison.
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
        // The way a file is made is chosen by the case's name, not by its content: the SQLite case
        // and the missing one both have an empty QByteArray. Renaming either case means changing
        // these comparisons too.
        if (QByteArray(c.name) == "an SQLite file of other tables")
            ASSERT_EQ(runProgram(QStringLiteral("sqlite3"), {file, QStringLiteral("create table t(a); insert into t values(1);")}).code, 0);
        else if (QByteArray(c.name) != "missing")
            writeText(QString::fromLatin1(c.name) + QStringLiteral(".gpkg"), c.content);
        // Drops the messages of the case before. The comparison below is with the whole list, so a
        // second message about the same file would fail it as well.
        host.clear();
        EXPECT_EQ(import(file), QStringList{});
        EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Import GeoPackage: ") + QString::fromUtf8(c.message).arg(file)});
    }
}

TEST_F(GeoPackageImport, RoundTripKeepsEveryVertexAndValue)
{
    TGeometryElementCollection layer;
    layer.SetName(QStringLiteral("mapa"));
    // Wraps a geometry and its property list into one object and appends it to the layer. Both the
    // expected texts and the exported file come from this layer.
    auto add = [&](TGeometry *g, TDynamicProperties *list) {
        auto *e = new TPropertyGeometryElement;
        e->SetGeometry(g);
        e->SetProperties(list);
        layer.AddAndUpdateRect(e);
    };
    // One value of each of the four classes, with the fields in the same order for every object,
    // so that a value which changed its class or its place shows in the text.
    auto props = [](int cislo, double vymera, const QString &popis, bool platny) {
        auto *list = new TDynamicProperties;
        list->AddElement(TIntegerElement::CreateAll(QStringLiteral("Cislo"), cislo));
        list->AddElement(TFloatElement::CreateAll(QStringLiteral("Vymera"), vymera));
        list->AddElement(TStringElement::CreateAll(QStringLiteral("Popis"), popis));
        list->AddElement(TBooleanElement::CreateAll(QStringLiteral("Platny"), platny));
        return list;
    };
    // The coordinates have more decimals than a grid in metres needs, so any rounding in the
    // export or the import shows up. The ring repeats its first vertex at the end, and that
    // closing vertex has to come back too.
    auto *holed = makeArea({{-745123.456789012, -1043210.1}, {-745100.5, -1043210.1}, {-745100.5, -1043190.25},
                            {-745123.456789012, -1043210.1}});
    holed->AddHole(makeArea({{-745110, -1043205}, {-745105, -1043205}, {-745105, -1043200}, {-745110, -1043205}}));
    // Objects are added as areas, then lines, then the point, the order in which the file's tables
    // are read back. Adding a line before an area would return the same objects in another order
    // and fail the final comparison of the lists.
    add(holed, props(1, 123456789012.5, QStringLiteral("Žluťoučký kůň"), true));
    auto *multi = new TMultiAreaElement;
    multi->AddAndUpdateRect(makeArea({{0, 0}, {0, 1}, {1, 1}, {0, 0}}));
    multi->AddAndUpdateRect(makeArea({{5, 5}, {5, 6}, {6, 6}, {5, 5}}));
    // One third has no finite binary or decimal form, so it survives only if the double itself is
    // carried over, not a shortened text. The number -2 covers a negative integer.
    add(multi, props(-2, 1.0 / 3.0, QStringLiteral("dvě části"), false));
    auto *lines = new TMultiPolyLineElement;
    lines->AddPolyLine(makeLine({{0, 0}, {1, 1}}), true);
    lines->AddPolyLine(makeLine({{7, 7}, {8, 9}}), true);
    add(lines, props(3, 0.1, QStringLiteral("a"), true));
    // The last coordinate differs from 4 by 0.000000000001 and needs 13 significant digits;
    // written with fewer it would come back as 4. The value 2.5e-9 does the same for a field that
    // is very small.
    add(makeLine({{1, 2}, {3, 4.000000000001}}), props(4, 2.5e-9, QStringLiteral("b"), false));
    auto *point = new TPointElement;
    point->SetMinX(-745000.123456789);
    point->SetMinY(-1043000.987654321);
    add(point, props(5, -0.0, QStringLiteral("c"), true));

    TExportGPKGFile exporter;
    exporter.SetLayer(&layer);
    exporter.SetFileName(path(QStringLiteral("kolo.gpkg")));
    exporter.DoIt();
    // The export has to succeed first, for everything below reads the file it wrote.
    ASSERT_EQ(exporter.ErrorText(), QString());
    TGPKGImport importer;
    importer.SetFileName(path(QStringLiteral("kolo.gpkg")));
    // One layer of mixed kinds becomes three tables, named after the layer with a suffix for the
    // kind. No layer name is set on the importer, so DoIt reads all three into one collection.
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
    // Gives a TopoL object its geometry and its four codes. Druh, Barva and Znacka are cast to 16
    // bits while Cislo stays a full int, which is why 70000 below can stand only in a field of a
    // plain object.
    auto topol = [&](TTopoLElement *e, TGeometry *g, int cislo, int druh, int barva, int znacka) {
        e->SetGeometry(g);
        e->SetCislo(cislo);
        e->SetDruh(qint16(druh));
        e->SetBarva(qint16(barva));
        e->SetZnacka(qint16(znacka));
        layer.AddAndUpdateRect(e);
    };
    // An object without codes of its own and with a single field, which is what decides whether a
    // code can be taken from the file.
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
    // The largest value of a signed 16-bit code is 32767, so 70000 cannot become a Druh and the
    // object must fall back to the kind given.
    plain(makeLine({{4, 4}, {5, 5}}), TIntegerElement::CreateAll(QStringLiteral("Druh"), 70000));
    auto *point = new TPointElement;
    point->SetMinX(3);
    point->SetMinY(4);
    plain(point, TStringElement::CreateAll(QStringLiteral("Popis"), QStringLiteral("studánka")));
    TExportGPKGFile exporter;
    exporter.SetLayer(&layer);
    // Both layers go into the same file, so the importer meets features with codes and features
    // without them in one run.
    exporter.SetNextLayer(&other);
    exporter.SetFileName(path(QStringLiteral("topol.gpkg")));
    exporter.DoIt();
    ASSERT_EQ(exporter.ErrorText(), QString());

    TGPKGImport importer;
    importer.SetFileName(path(QStringLiteral("topol.gpkg")));
    importer.SetAsTopol(true);
    // The kind for features whose own Druh is absent or unusable. It must not replace 110 and
    // 8300, which the first two objects bring with them.
    importer.SetDruh(144);
    TGeometryElementCollection back;
    importer.SetOutput(&back);
    importer.DoIt();
    // Expected objects in reading order: the area, the three lines, the point. The numbers 3, 4
    // and 5 are positions in that order, counting the two objects that kept their own numbers 17
    // and 5. The last pair names a field that must still be attached, with its value as text.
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
        // The outer brackets keep the commas inside the braces from splitting the macro's
        // arguments. The casts to int give std::array one element type, which its deduction
        // requires.
        EXPECT_EQ((std::array{object->Cislo(), int(object->Barva()), int(object->Znacka())}),
                  (std::array{c.cislo, c.barva, c.znacka}));
        // A value that could not serve as a code, such as "PSK" or 70000, must still be found
        // among the attached fields, so nothing from the file is lost by the fallback.
        auto *list = ElementAs<TDynamicProperties>(object->Properties());
        ASSERT_TRUE(list);
        auto *field = ElementAs<TTypeElement>(list->FindElementName(QLatin1String(c.field)));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->GetAsString(), QString::fromUtf8(c.value));
    }
}

namespace {

// The fixtures of the faults: files ogr2ogr makes, damaged afterwards by
// overwriting their pages or their geometry blobs.
class GeoPackageFaults : public GeoPackageImport {
protected:
    // A layer "plochy" of `count` squares numbered by "Cislo" and named
    // "plocha N" by "Popis", in EPSG:5514.
    QString squares(const QString &name, int count)
    {
        QByteArray csv = "WKT,Cislo,Popis\n";
        for (int i = 0; i < count; ++i) {
            // Places 20 squares in a row, each 10 by 10. Square 25 gets x = 50 and y = 10, so its
            // ring runs from (50,10) through (60,20) and its row ends with 25 and "plocha 25".
            const int x = (i % 20) * 10, y = (i / 20) * 10;
            csv += QStringLiteral("\"POLYGON ((%1 %2,%1 %3,%4 %3,%4 %2,%1 %2))\",%5,plocha %5\n")
                       .arg(x)
                       .arg(y)
                       .arg(y + 10)
                       .arg(x + 10)
                       .arg(i)
                       .toUtf8();
        }
        return fromCsv(name, csv, QStringLiteral("plochy"), autodetect + national);
    }
    // The layer ogr2ogr makes of the CSV text (geometry from its WKT
    // column, empty values NULL) with the further arguments; the file's path.
    QString fromCsv(const QString &name, const QByteArray &csv, const QString &layer, const QStringList &more = {})
    {
        // The CSV and the GeoPackage share the base name, so a .csvt file with the column types
        // has to be written under that same name before this call.
        return ogr2ogr(name + QStringLiteral(".gpkg"), writeText(name + QStringLiteral(".csv"), csv),
                       QStringList{QStringLiteral("-oo"), QStringLiteral("KEEP_GEOM_COLUMNS=NO"), QStringLiteral("-oo"),
                                   QStringLiteral("EMPTY_STRING_AS_NULL=YES"), QStringLiteral("-nln"), layer} +
                           more);
    }
    // Left out by the tests that write a .csvt file, where the column types are stated instead of
    // being guessed from the values.
    const QStringList autodetect{QStringLiteral("-oo"), QStringLiteral("AUTODETECT_TYPE=YES")};
    const QStringList national{QStringLiteral("-a_srs"), QStringLiteral("EPSG:5514")};

    // What ogrinfo says of every feature of the file (standard error too).
    QString ogrinfo(const QString &file, const QStringList &more = {})
    {
        return runProgram(QStringLiteral("ogrinfo"), QStringList{QStringLiteral("-al"), file} + more).out;
    }
    void sql(const QString &file, const QString &statement)
    {
        // Through ogrinfo: the file's triggers need GDAL's functions.
        const RunResult r = runProgram(QStringLiteral("ogrinfo"), {file, QStringLiteral("-sql"), statement});
        // An ASSERT ends this helper but not the test that called it: the test is marked as failed
        // and goes on with the file unchanged. ASSERT also requires a function that returns void.
        ASSERT_EQ(r.code, 0) << r.out.toStdString();
    }
    void sqlite(const QString &file, const QString &statement)
    {
        // Plain sqlite3 is enough for the tables that describe coordinate systems and layers;
        // changes to feature rows go through sql().
        const RunResult r = runProgram(QStringLiteral("sqlite3"), {file, statement});
        ASSERT_EQ(r.code, 0) << r.out.toStdString();
    }
    QStringList linesOf(const QString &file)
    {
        QStringList out;
        // The lines name the file without its directory, so two files of the same name in
        // different directories could not be told apart here.
        const QString prefix = QStringLiteral("Import GeoPackage %1, vrstva ").arg(QFileInfo(file).fileName());
        // The lines of the file's layers, each after the layer's name.
        for (const QString &line : protocol())
            if (line.startsWith(prefix))
                out << line.mid(prefix.size());
        return out;
    }
};

} // namespace

// A file that cannot be read to its end imports nothing: one Czech
// message, the output as it was, no layer from ReadLayer.
TEST_F(GeoPackageFaults, DamagedFileIsRefusedWhole)
{
    struct Case {
        const char *name;
        // Damages the file's bytes.
        std::function<void(QByteArray &)> damage;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"a page in the middle of the table overwritten",
         [](QByteArray &bytes) {
             // SQLite's page size: big-endian at offset 16.
             const int page = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
             // Dividing and multiplying rounds the offset down to the start of its page: with
             // pages of 4096 bytes, offset 20000 becomes 16384. When the text is not found, -1 /
             // page is 0, so the check below catches that case together with a hit on the first
             // page.
             const qsizetype at = bytes.indexOf("plocha 150") / page * page;
             ASSERT_GT(at, 0);
             // The replacement is as long as the page, so the file keeps its size and the damage
             // is met only when reading arrives there. The count of 130 in the message is the rows
             // read before that page; changing the text or geometry that squares() writes can
             // shift it.
             bytes.replace(at, page, QByteArray(page, '\xAB'));
         },
         "soubor %1 je poškozený, vrstvu plochy nelze dočíst (přečteno prvků: 130); nic nenačteno."},
        {"the pages after the middle cut off",
         [](QByteArray &bytes) {
             const int page = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
             bytes.truncate(bytes.indexOf("plocha 150") / page * page);
         },
         // SQLite sees the file shorter than its header says.
         "soubor %1 není GeoPackage nebo je poškozený."},
    };
    // With 300 rows the table covers many pages and row 150 lies well inside it, so some rows can
    // be read before the damage is met.
    const QString original = squares(QStringLiteral("plochy"), 300);
    QFile f(original);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy and writes it under another name, so the original file
        // stays whole for the check after the loop.
        QByteArray bytes = whole;
        c.damage(bytes);
        const QString file = writeText(QStringLiteral("poskozeny.gpkg"), bytes);
        // GDAL's own tool stops there too.
        EXPECT_TRUE(ogrinfo(file).contains(QStringLiteral("malformed")));
        host.clear();
        protocol();
        TGeometryElementCollection layer;
        // An object that was in the output before the import. Without it, an importer that emptied
        // the layer after an error could not be told from one that left the layer alone.
        auto *before = new TPropertyGeometryElement;
        before->SetGeometry(makeLine({{0, 0}, {1, 1}}));
        layer.AddAndUpdateRect(before);
        TGPKGImport tool;
        tool.SetFileName(file);
        tool.SetOutput(&layer);
        tool.DoIt();
        tool.SetOutput(nullptr);
        const QString message = QStringLiteral("Import GeoPackage: ") + QString::fromUtf8(c.message).arg(file);
        EXPECT_EQ(tool.ErrorText(), message);
        EXPECT_EQ(tool.Error(), 1);
        // The rows read before the damage must not be counted as imported, though the message
        // mentions them.
        EXPECT_EQ(tool.FeatureCount(), 0);
        ASSERT_EQ(layer.GetCount(), 1);
        // Compares pointers: the very same object must still be there, not an equal one put in its
        // place.
        EXPECT_EQ(layer.Get(0), before);
        EXPECT_EQ(linesOf(file), QStringList{});
        // ReadLayer returns a collection that the caller owns, or null on failure. The local name
        // hides the fixture's read() up to the end of the loop body; the call after the loop is
        // the method again.
        std::unique_ptr<TGeometryElementCollection> read(tool.ReadLayer(QStringLiteral("plochy")));
        EXPECT_EQ(read, nullptr);
        // The same message twice, once from DoIt and once from ReadLayer.
        EXPECT_EQ(host.messages(), (QStringList{message, message}));
    }
    // The whole file reads whole.
    EXPECT_EQ(read(original)->GetCount(), 300);
    EXPECT_EQ(errorText, QString());
}

// A row whose geometry blob cannot be read is a protocol line of its own
// with its fid and values; rows without geometry (NULL or empty) are
// listed by their fids; the other rows are read.
TEST_F(GeoPackageFaults, UnreadableGeometriesAndRowsWithoutGeometryAreSaid)
{
    // Eight rows, with fids given by ogr2ogr in row order from 1, so that each fid equals the
    // row's Cislo. Row 3 has no geometry and row 6 an empty one, while rows 5 and 7 are spoiled
    // below.
    const QString file = fromCsv(QStringLiteral("body"), "WKT,Cislo,Popis,Vymera\n"
                                                              "\"POINT (1 1)\",1,a,0.5\n"
                                                              "\"POINT (2 2)\",2,b,\n"
                                                              ",3,bez,\n"
                                                              "\"POINT (4 4)\",4,c,\n"
                                                              "\"POINT (5 5)\",5,rozbitý,2.25\n"
                                                              "\"LINESTRING EMPTY\",6,prázdná,\n"
                                                              "\"POINT (7 7)\",7,cizí,\n"
                                                              "\"POINT (8 8)\",8,d,\n",
                                 QStringLiteral("body"), autodetect + national);
    // A blob with a GeoPackage header and no geometry behind it, and one
    // that is no GeoPackage blob at all.
    sql(file, QStringLiteral("UPDATE body SET geom = X'47500003E6140000DEADBEEF' WHERE fid = 5"));
    sql(file, QStringLiteral("UPDATE body SET geom = X'DEADBEEF' WHERE fid = 7"));
    // GDAL reads them as features without geometry.
    const QString info = ogrinfo(file, {QStringLiteral("-fid"), QStringLiteral("5")});
    EXPECT_TRUE(info.contains(QStringLiteral("Popis (String) = rozbitý"))) << info.toStdString();
    EXPECT_FALSE(info.contains(QStringLiteral("POINT"))) << info.toStdString();

    const std::unique_ptr<TGeometryElementCollection> out = read(file);
    // Skipped rows are no error: the import counts as successful and reports them in the protocol
    // alone.
    EXPECT_EQ(errorText, QString());
    EXPECT_EQ(gpkgTestObjects(*out),
              (QStringList{"point 1 1 | Cislo=1 (integer) | Popis=a (string) | Vymera=0.5 (float)",
                           "point 2 2 | Cislo=2 (integer) | Popis=b (string)",
                           "point 4 4 | Cislo=4 (integer) | Popis=c (string)",
                           "point 8 8 | Cislo=8 (integer) | Popis=d (string)"}));
    // The two kinds of loss are told apart. An unreadable geometry gets a line with the row's
    // values, leaving out those that are NULL, so fid 7 shows no Vymera. Rows 3 and 6 had no
    // geometry to lose and share one line.
    EXPECT_EQ(linesOf(file),
              (QStringList{"body: prvek fid 5: geometrii nelze přečíst, prvek vynechán (Cislo=5; Popis=rozbitý; Vymera=2.25).",
                           "body: prvek fid 7: geometrii nelze přečíst, prvek vynechán (Cislo=7; Popis=cizí).",
                           "body: 2 řádků bez geometrie vynecháno (fid 3, 6)."}));
}

// A layer whose coordinate system is undefined (srs_id 0 as ogr2ogr
// writes it without one, -1 the undefined Cartesian one) keeps its
// numbers as national grid coordinates, with one protocol line; a system
// that cannot be transformed is one Czech refusal without GDAL's words.
TEST_F(GeoPackageFaults, UndefinedCoordinateSystemKeepsTheNumbers)
{
    const QByteArray csv("WKT,Kod\n"
                         "\"POINT (-745000.25 -1043000.75)\",1\n"
                         "\"LINESTRING (-745010 -1043010,-745020 -1043030)\",2\n");
    struct Case {
        int srsId;
        const char *definition; // a system added to the file, or none
        const char *refusal;    // the message, or none when it reads
    };
    const Case cases[] = {
        {0, nullptr, nullptr},
        {-1, nullptr, nullptr},
        {99999, "LOCAL_CS[\"Mistni\",UNIT[\"metre\",1]]",
         "Import GeoPackage: souřadnice vrstvy vrstva (Mistni) nelze převést do EPSG:5514."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.srsId);
        // The national option is left out, so ogr2ogr writes the layer without a coordinate
        // system. The id in the name gives each case a file of its own.
        const QString file = fromCsv(QStringLiteral("srs%1").arg(c.srsId), csv, QStringLiteral("vrstva"), autodetect);
        if (c.definition)
            sqlite(file, QStringLiteral("INSERT INTO gpkg_spatial_ref_sys (srs_name, srs_id, organization, "
                                        "organization_coordsys_id, definition) VALUES ('Mistni', %1, 'NONE', %1, '%2');")
                             .arg(c.srsId)
                             .arg(QString::fromUtf8(c.definition)));
        // A GeoPackage states a layer's system in two tables, gpkg_geometry_columns and
        // gpkg_contents, and both are changed together so that they agree. For 0 nothing needs
        // changing.
        if (c.srsId != 0)
            sqlite(file, QStringLiteral("UPDATE gpkg_geometry_columns SET srs_id = %1; UPDATE gpkg_contents SET "
                                        "srs_id = %1;")
                             .arg(c.srsId));
        // Confirms that the file really carries the id under test before the import is judged. The
        // type is GEOMETRY because the layer mixes a point and a line.
        EXPECT_EQ(readBack(file).value(0), QStringLiteral("layer vrstva srs=%1 type=GEOMETRY").arg(c.srsId));
        host.clear();
        const QStringList objects = import(file);
        if (c.refusal) {
            EXPECT_EQ(objects, QStringList{});
            EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(errorText, QString::fromUtf8(c.refusal));
            continue;
        }
        EXPECT_EQ(objects, (QStringList{"point -745000.25 -1043000.75 | Kod=1 (integer)",
                                        "line (-745010 -1043010, -745020 -1043030) | Kod=2 (integer)"}));
        EXPECT_EQ(errorText, QString());
        // An undefined system is no reason to trouble the user with a message; it is noted in the
        // protocol, checked next.
        EXPECT_EQ(host.messages(), QStringList{});
        EXPECT_EQ(linesOf(file),
                  QStringList{"vrstva: souřadnicový systém vrstvy není určen, souřadnice převzaty, jak jsou (S-JTSK, "
                              "EPSG:5514)."});
    }
}

// Whole numbers of 64 bits, dates and dates with times keep their values
// and kinds through the import and the export; every column is written
// again in the source's order, a column NULL in every row included; the
// row without geometry is listed.
TEST_F(GeoPackageFaults, FieldsKeepTheirKindsValuesAndOrderThroughImportAndExport)
{
    // States the column types, because values alone could not give a type to Prazdne, which is
    // empty in every row. The columns run from Z to A, so an export that sorted them by name would
    // be noticed.
    writeText(QStringLiteral("typy.csvt"), "\"WKT\",\"Integer\",\"Integer64\",\"Date\",\"DateTime\",\"Real\",\"String\"\n");
    const QString file = fromCsv(QStringLiteral("typy"), "WKT,Z,Velke,Datum,Cas,Prazdne,A\n"
                                                              "\"POINT (1 2)\",,5,2024-05-01,2024-05-01 08:00:00,,x\n"
                                                              "\"POINT (3 4)\",7,9007199254740993,,2024-05-01T08:00:00.250Z,,\n"
                                                              ",8,-9007199254740993,1999-12-31,,,bez\n"
                                                              "\"POINT (5 6)\",9,,2000-02-29,,,y\n",
                                 QStringLiteral("typy"), national);
    const std::unique_ptr<TGeometryElementCollection> layer = read(file);
    // The number 9007199254740993 is 2^53 + 1, which a double cannot hold and a 32-bit integer
    // cannot reach, so it arrives as a string, while 5 in the same column is an integer. The class
    // follows the value, not the column.
    EXPECT_EQ(gpkgTestObjects(*layer),
              (QStringList{"point 1 2 | Velke=5 (integer) | Datum=2024-05-01 (string) | Cas=2024-05-01T08:00:00 (string) | "
                           "A=x (string)",
                           "point 3 4 | Z=7 (integer) | Velke=9007199254740993 (string) | "
                           "Cas=2024-05-01T08:00:00.250Z (string)",
                           "point 5 6 | Z=9 (integer) | Datum=2000-02-29 (string) | A=y (string)"}));
    EXPECT_EQ(linesOf(file), QStringList{"typy: 1 řádků bez geometrie vynecháno (fid 3)."});

    TExportGPKGFile exporter;
    layer->SetName(QStringLiteral("znovu"));
    exporter.SetLayer(layer.get());
    exporter.SetFileName(path(QStringLiteral("znovu.gpkg")));
    exporter.DoIt();
    ASSERT_EQ(exporter.ErrorText(), QString());
    // Read back by GDAL's own tool: the columns in the source's order and
    // kinds (whole numbers are written as 64-bit ones), the values as the
    // source's rows with geometry held them.
    QStringList fields, values;
    for (const QString &line : ogrinfo(path(QStringLiteral("znovu.gpkg"))).split(u'\n')) {
        // In ogrinfo's output a column is declared as "Z: Integer64 (0.0)", and a value is an
        // indented "Z (Integer64) = 7". The two conditions sort the lines by these shapes and pass
        // over the rest, such as the extent and the geometry.
        if (line.contains(QStringLiteral(": ")) && line.endsWith(QStringLiteral("(0.0)")))
            fields << line.trimmed();
        else if (line.startsWith(QStringLiteral("  ")) && line.contains(QStringLiteral(") = ")))
            values << line.trimmed();
    }
    // Prazdne appears here although no imported object shows a value for it, and Velke is a whole
    // number again although one of its values was held as a string.
    EXPECT_EQ(fields, (QStringList{"Z: Integer64 (0.0)", "Velke: Integer64 (0.0)", "Datum: Date (0.0)",
                                   "Cas: DateTime (0.0)", "Prazdne: Real (0.0)", "A: String (0.0)"}));
    // Six columns for each of the three rows with geometry. A value missing in the source must be
    // NULL here, not zero or an empty string, and the quarter of a second and the UTC mark of the
    // second row must survive.
    EXPECT_EQ(values, (QStringList{"Z (Integer64) = (null)",
                                   "Velke (Integer64) = 5",
                                   "Datum (Date) = 2024/05/01",
                                   "Cas (DateTime) = 2024/05/01 08:00:00",
                                   "Prazdne (Real) = (null)",
                                   "A (String) = x",
                                   "Z (Integer64) = 7",
                                   "Velke (Integer64) = 9007199254740993",
                                   "Datum (Date) = (null)",
                                   "Cas (DateTime) = 2024/05/01 08:00:00.250+00",
                                   "Prazdne (Real) = (null)",
                                   "A (String) = (null)",
                                   "Z (Integer64) = 9",
                                   "Velke (Integer64) = (null)",
                                   "Datum (Date) = 2000/02/29",
                                   "Cas (DateTime) = (null)",
                                   "Prazdne (Real) = (null)",
                                   "A (String) = y"}));
    // Read again, the objects are the same.
    EXPECT_EQ(import(path(QStringLiteral("znovu.gpkg"))), gpkgTestObjects(*layer));
}

// As TopoL objects, a number in Cislo, Druh, Barva or Znacka that does not
// fit its code (a whole real fits) is said in the protocol, and the value
// stays attached.
TEST_F(GeoPackageFaults, CodeThatDoesNotFitIsSaid)
{
    // Barva is declared as a real, so 4 and 1 arrive as whole reals, which can serve as codes, and
    // 2.5 as one that cannot.
    writeText(QStringLiteral("kody.csvt"), "\"WKT\",\"Integer64\",\"Integer\",\"Real\"\n");
    const QString file = fromCsv(QStringLiteral("kody"), "WKT,Cislo,Druh,Barva\n"
                                                              "\"POINT (1 1)\",1234567890,110,4\n"
                                                              "\"POINT (2 2)\",9999999999,70000,2.5\n"
                                                              "\"POINT (3 3)\",-2147483649,120,1\n",
                                 QStringLiteral("kody"), national);
    TGPKGImport importer;
    importer.SetFileName(file);
    importer.SetAsTopol(true);
    importer.SetDruh(144);
    TGeometryElementCollection back;
    importer.SetOutput(&back);
    importer.DoIt();
    importer.SetOutput(nullptr);
    ASSERT_EQ(back.GetCount(), 3);
    // Each code falls back by itself. The second row loses all three and gets its position 2, the
    // given kind 144 and colour 0. In the third, -2147483649 is one below the smallest 32-bit
    // integer, so Cislo becomes 3 while 120 and 1 are kept.
    const std::array<std::array<int, 3>, 3> codes = {{{1234567890, 110, 4}, {2, 144, 0}, {3, 120, 1}}};
    for (int i = 0; i < 3; ++i) {
        auto *object = ElementAs<TTopoLElement>(back.Get(i));
        ASSERT_TRUE(object);
        EXPECT_EQ((std::array{object->Cislo(), int(object->Druh()), int(object->Barva())}), codes[size_t(i)]) << i;
    }
    auto *second = ElementAs<TTopoLElement>(back.Get(1));
    // Asked by name, the object answers with its own code, 2; the attached list, asked directly
    // below, still holds the number from the file.
    EXPECT_EQ(second->GetPropertyStringByName(QStringLiteral("Cislo")), QStringLiteral("2"));
    EXPECT_EQ(ElementAs<TDynamicProperties>(second->Properties())->GetPropertyStringByName(QStringLiteral("Cislo")),
              QStringLiteral("9999999999"));
    // One line per field, with the fids and values that did not fit and the replacement used, so a
    // user can find the rows. Row 1 fits throughout and is not mentioned.
    EXPECT_EQ(linesOf(file),
              (QStringList{"kody: 2 hodnot pole Cislo se nevejde do kódu objektu (fid 2: 9999999999, fid 3: -2147483649), "
                           "objekty očíslovány pořadím.",
                           "kody: 1 hodnot pole Druh se nevejde do kódu objektu (fid 2: 70000), použit druh 144.",
                           "kody: 1 hodnot pole Barva se nevejde do kódu objektu (fid 2: 2.5), použita barva 0."}));
}

// The ISO texts dates and times are kept as: what reads is written back
// to the letter; a text that is no such date is refused.
TEST(GeoPackageDates, IsoTextsReadAndWrittenAlike)
{
    struct Case {
        const char *text;
        gpkg::FieldKind kind;
        bool reads;
    };
    // The kind must match the text: a date is refused as DateTime, a date with a time as Date, and
    // a good date as Text. Offsets of +02:00 and -05:30 are whole quarters of an hour and read,
    // while +02:07 is not and is refused. The hour 24 and a blank in place of the T are refused
    // too.
    const Case cases[] = {
        {"2024-05-01", gpkg::FieldKind::Date, true},
        {"2000-02-29", gpkg::FieldKind::Date, true},
        {"2024-05-01T08:00:00", gpkg::FieldKind::DateTime, true},
        {"2024-05-01T08:00:00Z", gpkg::FieldKind::DateTime, true},
        {"2024-05-01T08:00:00.250Z", gpkg::FieldKind::DateTime, true},
        {"2024-05-01T23:59:59.999+02:00", gpkg::FieldKind::DateTime, true},
        {"1999-12-31T00:00:00-05:30", gpkg::FieldKind::DateTime, true},
        {"2024/05/01", gpkg::FieldKind::Date, false},
        {"2024-13-01", gpkg::FieldKind::Date, false},
        {"2024-05-01T08:00:00", gpkg::FieldKind::Date, false},
        {"2024-05-01", gpkg::FieldKind::DateTime, false},
        {"2024-05-01 08:00:00", gpkg::FieldKind::DateTime, false},
        {"2024-05-01T24:00:00", gpkg::FieldKind::DateTime, false},
        {"2024-05-01T08:00:00+02:07", gpkg::FieldKind::DateTime, false},
        {"2024-05-01", gpkg::FieldKind::Text, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        gpkg::DateTimeParts parts;
        const QString text = QString::fromLatin1(c.text);
        // The parts are written back only when reading was expected and succeeded, since a refused
        // text leaves nothing to compare.
        ASSERT_EQ(gpkg::ParseIsoDateTime(text, c.kind, parts), c.reads);
        if (c.reads) {
            // The comparison is to the letter, so Z must not turn into +00:00, nor .250 into .25;
            // otherwise a value would change merely by passing through the import and the export.
            EXPECT_EQ(gpkg::IsoDateTimeText(parts, c.kind), text);
        }
    }
}
