// The GeoPackage export, read back by python3's sqlite3 with a WKB decoder
// of its own, by ogrinfo and by ogr2ogr: geometries of every kind with
// holes and parts, mixed and empty layers, fields with full names and
// types, NULL, the national grid, the spatial index, and a failed export
// that leaves the old file.

#include "GeoPackageTestSupport.h"

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/HelperProgram.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/geopackage/GeoPackageRegistration.h"
#include "platform/exchange/geopackage/t_ExportGPKGFile.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/port/bde/paradox/FileSetJournal.h"
#include "platform/port/bde/paradox/WriteJournal.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <memory>

#include <csignal>
#include <sys/wait.h>
#include <variant>

using namespace pluvo;
using namespace pluvo::gpkg::test;
using pluvo::test::makeArea;
using pluvo::test::makeLine;

namespace {

using GpkgValue = std::variant<int, double, bool, QString>;

// A point keeps its position in the minimum corner of its rectangle, so these two setters are
// enough.
TPointElement *gpkgPoint(double x, double y)
{
    auto *p = new TPointElement;
    p->SetMinX(x);
    p->SetMinY(y);
    return p;
}

// One layer named "vrstva" and one exporter already bound to it and to out/vrstva.gpkg. A test
// fills the layer through add, runs the tool and reads the file at out() back.
class GeoPackageExport : public GeoPackageWorldTest {
protected:
    // The base SetUp has to come first, as it checks the temporary folder that path() builds on.
    // The subfolder "out" is not created here, so the first export has to make it.
    void SetUp() override
    {
        GeoPackageWorldTest::SetUp();
        layer = std::make_unique<TGeometryElementCollection>();
        layer->SetName(QStringLiteral("vrstva"));
        tool = std::make_unique<TExportGPKGFile>();
        tool->SetLayer(layer.get());
        tool->SetFileName(path(QStringLiteral("out/vrstva.gpkg")));
    }
    // Puts a map object with the geometry and the named values into the given collection, or into
    // the fixture's layer when none is given. The order of the values matters: the tests expect
    // the columns in that order.
    TPropertyGeometryElement *add(TGeometry *geometry, std::initializer_list<std::pair<const char *, GpkgValue>> values = {},
                                  TGeometryElementCollection *to = nullptr)
    {
        auto *e = new TPropertyGeometryElement;
        e->SetGeometry(geometry);
        auto *list = new TDynamicProperties;
        for (const auto &[name, value] : values) {
            const QString n = QString::fromUtf8(name);
            // The type held by the variant picks the property class, and that in turn decides the
            // column type: 12 becomes a whole-number property, 2.5 a real one.
            if (auto *i = std::get_if<int>(&value))
                list->AddElement(TIntegerElement::CreateAll(n, *i));
            else if (auto *d = std::get_if<double>(&value))
                list->AddElement(TFloatElement::CreateAll(n, *d));
            else if (auto *b = std::get_if<bool>(&value))
                list->AddElement(TBooleanElement::CreateAll(n, *b));
            else
                list->AddElement(TStringElement::CreateAll(n, std::get<QString>(value)));
        }
        // An object added without values still gets a property list, an empty one.
        e->SetProperties(list);
        (to ? to : layer.get())->AddAndUpdateRect(e);
        return e;
    }
    QString out() const { return path(QStringLiteral("out/vrstva.gpkg")); }

    // The tool holds a plain pointer to the layer; declared after it, the tool is destroyed first.
    std::unique_ptr<TGeometryElementCollection> layer;
    std::unique_ptr<TExportGPKGFile> tool;
};

} // namespace

// Each case exports one object without fields, so the whole file prints as two lines, the layer
// and its geometry. Areas and lines are expected as multi types even with a single part, points as
// plain POINT.
TEST_F(GeoPackageExport, GeometriesOfEveryKindKeepTheirVerticesPartsAndHoles)
{
    // The geometry is made by a function, so each one is created when its case runs and handed
    // straight to the layer.
    struct Case {
        const char *name;
        std::function<TGeometry *()> make;
        const char *type;
        const char *wkt;
    };
    const std::vector<Case> cases = {
        {"area with a hole, open ring closed",
         [] {
             // The outer ring is given with four vertices and is expected with 0 0 repeated as the
             // fifth; the hole is given closed with five and must not get a sixth.
             auto *a = makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
             a->AddHole(makeArea({{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}));
             return a;
         },
         "MULTIPOLYGON",
         "MULTIPOLYGON (POLYGON ((0.0 0.0, 0.0 10.0, 10.0 10.0, 10.0 0.0, 0.0 0.0), (2.0 2.0, 4.0 2.0, 4.0 4.0, 2.0 "
         "4.0, 2.0 2.0)))"},
        {"multi-area of two parts, the second with a hole, digits kept",
         [] {
             auto *m = new TMultiAreaElement;
             // python's repr prints the digits needed to get the same double back, so a coordinate
             // rounded on the way to the file would show up in the text.
             m->AddAndUpdateRect(makeArea({{-745123.456789, -1043210.123456}, {-745100.5, -1043210.123456}, {-745100.5, -1043190.25}, {-745123.456789, -1043210.123456}}));
             auto *second = makeArea({{100, 100}, {100, 200}, {200, 200}, {200, 100}, {100, 100}});
             second->AddHole(makeArea({{150, 150}, {160, 150}, {160, 160}, {150, 150}}));
             m->AddAndUpdateRect(second);
             return m;
         },
         "MULTIPOLYGON",
         "MULTIPOLYGON (POLYGON ((-745123.456789 -1043210.123456, -745100.5 -1043210.123456, -745100.5 -1043190.25, "
         "-745123.456789 -1043210.123456)), POLYGON ((100.0 100.0, 100.0 200.0, 200.0 200.0, 200.0 100.0, 100.0 "
         "100.0), (150.0 150.0, 160.0 150.0, 160.0 160.0, 150.0 150.0)))"},
        {"area bordered by lines",
         [] {
             // The first line is walked forwards, 0 0, 0 5, 5 5, and the second backwards, 5 5, 5
             // 0, 0 0. The shared corner 5 5 appears once in the expected ring, and the last
             // vertex closes it.
             return pluvo::test::makeBorder(
                 {{makeLine({{0, 0}, {0, 5}, {5, 5}}), true}, {makeLine({{0, 0}, {5, 0}, {5, 5}}), false}});
         },
         "MULTIPOLYGON", "MULTIPOLYGON (POLYGON ((0.0 0.0, 0.0 5.0, 5.0 5.0, 5.0 0.0, 0.0 0.0)))"},
        {"line", [] { return makeLine({{1, 2}, {3, 4}, {5, 1.5}}); }, "MULTILINESTRING",
         "MULTILINESTRING (LINESTRING (1.0 2.0, 3.0 4.0, 5.0 1.5))"},
        {"multi-line, the second part walked backwards, parts apart",
         [] {
             // The flag gives the direction: with false the vertices 7 7, 8 9, 9 7 are expected as
             // 9 7, 8 9, 7 7. The parts do not touch and must stay two linestrings.
             auto *m = new TMultiPolyLineElement;
             m->AddPolyLine(makeLine({{0, 0}, {1, 1}}), true);
             m->AddPolyLine(makeLine({{7, 7}, {8, 9}, {9, 7}}), false);
             m->RecalculateRect();
             return m;
         },
         "MULTILINESTRING",
         "MULTILINESTRING (LINESTRING (0.0 0.0, 1.0 1.0), LINESTRING (9.0 7.0, 8.0 9.0, 7.0 7.0))"},
        {"point", [] { return gpkgPoint(-745000.25, -1043000.75); }, "POINT", "POINT (-745000.25 -1043000.75)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the layer leaves one object per case, and the same tool writes over the file of
        // the case before. The two expected lines therefore also show that nothing of the earlier
        // content stays.
        layer->FreeAll();
        add(c.make());
        tool->DoIt();
        EXPECT_EQ(readBack(out()), (QStringList{QStringLiteral("layer vrstva srs=5514 type=%1").arg(QLatin1String(c.type)),
                                                QString::fromLatin1(c.wkt)}));
    }
}

// The columns are the union of the fields of the three objects, in the order in which they first
// appear, and an object lacking a field has NULL there.
TEST_F(GeoPackageExport, FieldsKeepFullNamesTypesEveryDigitUtf8AndNull)
{
    // The first two names share their first ten letters, so a ten-letter limit as in dBASE would
    // make them one. The area value has thirteen digits, more than a single-precision number can
    // hold.
    add(makeLine({{0, 0}, {1, 1}}), {{"PocetCastiTezby", 12},
                                     {"PocetCasti", 3},
                                     {"Vymera", 123456789012.5},
                                     {"Popis", QStringLiteral("Žluťoučký kůň")},
                                     {"Platny", true}});
    // No value of its own for most fields, an empty text: all NULL.
    add(makeLine({{2, 2}, {3, 3}}), {{"PocetCasti", 4}, {"Popis", QString()}});
    // A field whose objects hold a whole number and a real is a real one.
    add(makeLine({{4, 4}, {5, 5}}), {{"Vymera", 7}, {"Platny", false}});
    tool->DoIt();
    // The 7 given as a whole number comes back as 7.0 because another object made Vymera a real
    // column, and the Booleans come back as 1 and 0.
    EXPECT_EQ(readBack(out()),
              (QStringList{
                  QStringLiteral("layer vrstva srs=5514 type=MULTILINESTRING"),
                  QStringLiteral("PocetCastiTezby=12|PocetCasti=3|Vymera=123456789012.5|Popis=Žluťoučký kůň|Platny=1|"
                                 "MULTILINESTRING (LINESTRING (0.0 0.0, 1.0 1.0))"),
                  QStringLiteral("PocetCastiTezby=NULL|PocetCasti=4|Vymera=NULL|Popis=NULL|Platny=NULL|"
                                 "MULTILINESTRING (LINESTRING (2.0 2.0, 3.0 3.0))"),
                  QStringLiteral("PocetCastiTezby=NULL|PocetCasti=NULL|Vymera=7.0|Popis=NULL|Platny=0|"
                                 "MULTILINESTRING (LINESTRING (4.0 4.0, 5.0 5.0))"),
              }));
    // The declared column types, and the Boolean as OGR's subtype.
    EXPECT_EQ(readBack(out(), QStringLiteral("select name, type from pragma_table_info('vrstva') where name <> 'geom'")),
              (QStringList{"fid|INTEGER", "PocetCastiTezby|INTEGER", "PocetCasti|INTEGER", "Vymera|REAL", "Popis|TEXT",
                           "Platny|BOOLEAN"}));
    // ogrinfo looks at the same file through GDAL, which shows that the column types also mean the
    // right thing to other GDAL programs and not just to SQLite.
    const RunResult info = runProgram(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-q"), out()});
    EXPECT_TRUE(info.out.contains(QStringLiteral("PocetCastiTezby (Integer64) = 12"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Vymera (Real) = 123456789012.5"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Popis (String) = Žluťoučký kůň"))) << info.out.toStdString();
}

// TopoL objects carry their codes in members of their own and not in a property list; the export
// has to turn these into the columns Cislo, Druh, Barva and Znacka.
TEST_F(GeoPackageExport, MapObjectsOfTheExchangeFormatsKeepTheirCodes)
{
    // The number is also the x of the line's end, so the lines differ; the symbol code is 1 for
    // each of them.
    auto topol = [&](int cislo, int druh, int barva) {
        auto *e = new TTopolLineElement;
        e->SetGeometry(makeLine({{0, 0}, {double(cislo), 1}}));
        e->SetCislo(cislo);
        e->SetDruh(qint16(druh));
        e->SetBarva(qint16(barva));
        e->SetZnacka(1);
        layer->AddAndUpdateRect(e);
    };
    topol(1, 8300, 9);
    topol(2, 8310, 12);
    // An object without the codes beside them: NULL.
    add(makeLine({{5, 5}, {6, 6}}), {{"Popis", QStringLiteral("bez kódů")}});
    tool->DoIt();
    // typeof tells the stored class apart from the printed text: the kinds are integers, and the
    // plain object has a real NULL rather than 0 or an empty text.
    EXPECT_EQ(readBack(out(), QStringLiteral("select Cislo, Druh, Barva, Znacka, Popis, typeof(Druh) from vrstva")),
              (QStringList{"1|8300|9|1|NULL|integer", "2|8310|12|1|NULL|integer", "NULL|NULL|NULL|NULL|bez kódů|null"}));

    // A plain object with a value of its own named like a code keeps it in
    // that column, a whole number or a text (the column then a text one).
    for (const auto &[own, column, type] : {std::tuple{GpkgValue{7}, "7", "INTEGER"},
                                            std::tuple{GpkgValue{QStringLiteral("PSK")}, "PSK", "TEXT"}}) {
        // Both rounds start from an emptied layer with one TopoL object of kind 8300 and one plain
        // object with a "Druh" of its own. With 7 the column stays INTEGER; with "PSK" it has to
        // become TEXT, and the 8300 beside it still prints as 8300.
        layer->FreeAll();
        topol(1, 8300, 9);
        add(makeLine({{5, 5}, {6, 6}}), {{"Druh", own}});
        tool->DoIt();
        EXPECT_EQ(readBack(out(), QStringLiteral("select Cislo, Druh from vrstva")),
                  (QStringList{"1|8300", QStringLiteral("NULL|%1").arg(QString::fromLatin1(column))}))
            << column;
        // The declared type is checked apart from the values, since 8300 looks the same in a text
        // column and in a whole-number one.
        EXPECT_EQ(readBack(out(), QStringLiteral("select type from pragma_table_info('vrstva') where name = 'Druh'")),
                  QStringList{QString::fromLatin1(type)});
    }
}

// Points of a TopoL block of two kinds, each kind with its attribute table
// of its own fields; a point has no record, a record blank fields.
TEST_F(GeoPackageExport, TopolObjectsWriteTheFieldsOfTheirAttributeRecords)
{
    static const bool registered = [] {
        InitJoiningModule();
        InitExchangeModule();
        InitTopolModule();
        return true;
    }();
    ASSERT_TRUE(registered);
    const QString block = path(QStringLiteral("A.BLK"));
    topol::test::TopolBlockBuilder builder;
    QString error;
    // Points 1, 2 and 4 are of kind 12 and point 3 of kind 13. A colour is given to point 1 alone,
    // so the others are expected with Barva 0.
    ASSERT_TRUE(builder.Parse(QStringLiteral("pnt 1 10,20 druh=12 barva=3\n"
                                             "pnt 2 11,21 druh=12\n"
                                             "pnt 3 12,22 druh=13\n"
                                             "pnt 4 13,23 druh=12\n"),
                              &error))
        << error.toStdString();
    ASSERT_TRUE(builder.Write(block));
    using Row = std::vector<std::pair<const char *, QVariant>>;
    // Creates an attribute table in the block's folder. CISLO is put in front of the given fields
    // because it ties a record to the object of that number. A row sets just the values it names,
    // so the remaining fields of its record stay blank.
    auto table = [&](const char *file, const QList<bde::FieldDef> &fields, const std::vector<Row> &rows) {
        bde::TableSchema schema;
        schema.fields << bde::FieldDef{QStringLiteral("CISLO"), bde::FieldType::Float, 6, 0} << fields;
        const QString name = block + u'/' + QLatin1String(file);
        bde::Database().createTable(name, schema);
        bde::Table t;
        t.setTableName(name);
        t.open();
        for (const Row &row : rows) {
            t.append();
            for (const auto &[field, value] : row)
                t.setValue(QLatin1String(field), value);
            // Each appended record has to be posted before the next one is begun.
            t.post();
        }
    };
    // The file name carries the kind, B0012 for 12. VYMERA and POCET are both Float fields and
    // differ in their decimals: two make the column REAL, none makes it INTEGER.
    table("B0012.DBF",
          {{QStringLiteral("NAZEV"), bde::FieldType::String, 20},
           {QStringLiteral("VYMERA"), bde::FieldType::Float, 16, 2},
           {QStringLiteral("POCET"), bde::FieldType::Float, 12, 0},
           {QStringLiteral("PLATNY"), bde::FieldType::Logical, 1}},
          {{{"CISLO", 1}, {"NAZEV", QStringLiteral("Žluťoučký kůň")}, {"VYMERA", 123456789012.5}, {"POCET", 7},
            {"PLATNY", true}},
           // Blank text, number and logical.
           {{"CISLO", 2}, {"NAZEV", QStringLiteral("  ")}}});
    // Another kind: a field of the same name and one of its own.
    table("B0013.DBF",
          {{QStringLiteral("NAZEV"), bde::FieldType::String, 30},
           {QStringLiteral("POZNAMKA"), bde::FieldType::String, 40}},
          {{{"CISLO", 3}, {"NAZEV", QStringLiteral("Lom")}, {"POZNAMKA", QStringLiteral("u cesty")}}});
    // Reads the block back from the disk, so the exported points get their fields from the
    // attribute tables just as real data would.
    TTopoLBlokReader reader;
    reader.CreateBlock(block);
    std::unique_ptr<TPointCollection> points(reader.ReadPoints());
    ASSERT_TRUE(points);
    ASSERT_EQ(points->GetCount(), 4);
    // The collection's name becomes the name of the table, which the queries below rely on.
    points->SetName(QStringLiteral("body"));
    tool->SetLayer(points.get());
    tool->DoIt();
    ASSERT_EQ(tool->ErrorText(), QString());
    // NAZEV occurs in both tables but is one column, while POZNAMKA is filled for kind 13 alone.
    // The two spaces in the record of point 2 count as blank and give NULL, as do its unset number
    // and logical fields.
    EXPECT_EQ(readBack(out(), QStringLiteral("select Cislo, Druh, Barva, NAZEV, VYMERA, POCET, PLATNY, POZNAMKA "
                                             "from body order by Cislo")),
              (QStringList{"1|12|3|Žluťoučký kůň|123456789012.5|7|1|NULL",
                           "2|12|0|NULL|NULL|NULL|NULL|NULL",
                           "3|13|0|Lom|NULL|NULL|NULL|u cesty",
                           // No record of its number in its table.
                           "4|12|0|NULL|NULL|NULL|NULL|NULL"}));
    // CISLO is the object number Cislo; the types follow the dBASE fields.
    EXPECT_EQ(readBack(out(), QStringLiteral("select name, type from pragma_table_info('body') where name <> 'geom'")),
              (QStringList{"fid|INTEGER", "Cislo|INTEGER", "Druh|INTEGER", "Barva|INTEGER", "Znacka|INTEGER",
                           "NAZEV|TEXT", "VYMERA|REAL", "POCET|INTEGER", "PLATNY|BOOLEAN", "POZNAMKA|TEXT"}));
}

// Checks the parts of the file that other programs depend on: the coordinate system, the geometry
// column, the extent and the index, and then lets ogr2ogr convert it.
TEST_F(GeoPackageExport, FileIsWholeInTheNationalGridWithItsSpatialIndex)
{
    add(makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
    add(makeArea({{20, 0}, {20, 10}, {30, 10}, {30, 0}, {20, 0}}));
    tool->DoIt();
    EXPECT_EQ(readBack(out(), QStringLiteral("pragma integrity_check")), QStringList{"ok"});
    EXPECT_EQ(readBack(out(), QStringLiteral("select organization, organization_coordsys_id from gpkg_spatial_ref_sys "
                                             "where srs_id = 5514")),
              QStringList{"EPSG|5514"});
    EXPECT_EQ(readBack(out(), QStringLiteral("select table_name, column_name, geometry_type_name, srs_id from "
                                             "gpkg_geometry_columns")),
              QStringList{"vrstva|geom|MULTIPOLYGON|5514"});
    // The extent must cover both areas: x from 0 to 10 and from 20 to 30 gives 0 to 30, and y
    // stays 0 to 10.
    EXPECT_EQ(readBack(out(), QStringLiteral("select min_x, min_y, max_x, max_y from gpkg_contents")),
              QStringList{"0.0|0.0|30.0|10.0"});
    // The ids of the index are the fids of the rows. SQLite's R-tree keeps 32-bit floats, and
    // these small whole numbers are exact in them, so they can be compared as text.
    EXPECT_EQ(readBack(out(), QStringLiteral("select id, minx, maxx from rtree_vrstva_geom order by id")),
              (QStringList{"1|0.0|10.0", "2|20.0|30.0"}));
    const RunResult info = runProgram(QStringLiteral("ogrinfo"), {QStringLiteral("-so"), QStringLiteral("-al"), out()});
    // The text looked for is the end of the authority entry in the coordinate system's WKT, so the
    // system is recognised by its code and not just by a name.
    EXPECT_TRUE(info.out.contains(QStringLiteral("EPSG\",5514"))) << info.out.toStdString();
    // Another program converts it to a shapefile.
    const RunResult shp = runProgram(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"),
                                                                 path(QStringLiteral("shp")), out()});
    EXPECT_EQ(shp.code, 0) << shp.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("shp/vrstva.shp"))));
    // The .prj file shows that the coordinate system went along into the shapefile.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("shp/vrstva.prj"))));
}

// A GeoPackage table here holds one kind of geometry, so "vrstva" is split into three tables with
// the suffixes _body, _plochy and _linie. The two points share a table although they were added
// first and last.
TEST_F(GeoPackageExport, MixedLayersGiveATablePerKindAndEmptyLayersNone)
{
    add(gpkgPoint(1, 1), {{"Cislo", 1}});
    add(makeArea({{0, 0}, {0, 1}, {1, 1}, {0, 0}}), {{"Cislo", 2}});
    add(makeLine({{0, 0}, {2, 2}}), {{"Cislo", 3}});
    add(gpkgPoint(2, 2), {{"Cislo", 4}});
    TGeometryElementCollection empty;
    empty.SetName(QStringLiteral("prazdna"));
    TGeometryElementCollection other;
    // Differs in letter case alone from the name that the points of "vrstva" get. SQLite does not
    // tell such names apart, so this layer is expected with _2 added.
    other.SetName(QStringLiteral("Vrstva_body"));
    add(gpkgPoint(5, 5), {}, &other);
    // The fixture has already set the first layer, so these two come after it and are written in
    // this order.
    tool->SetNextLayer(&empty);
    tool->SetNextLayer(&other);
    tool->DoIt();
    EXPECT_EQ(readBack(out()), (QStringList{
                                   "layer vrstva_body srs=5514 type=POINT",
                                   "Cislo=1|POINT (1.0 1.0)",
                                   "Cislo=4|POINT (2.0 2.0)",
                                   "layer vrstva_plochy srs=5514 type=MULTIPOLYGON",
                                   "Cislo=2|MULTIPOLYGON (POLYGON ((0.0 0.0, 0.0 1.0, 1.0 1.0, 0.0 0.0)))",
                                   "layer vrstva_linie srs=5514 type=MULTILINESTRING",
                                   "Cislo=3|MULTILINESTRING (LINESTRING (0.0 0.0, 2.0 2.0))",
                                   // Names told apart whatever their letter case.
                                   "layer Vrstva_body_2 srs=5514 type=POINT",
                                   "POINT (5.0 5.0)",
                               }));
    // Four objects of the split layer and one of the last; the empty layer adds nothing to the
    // count but is named in the protocol.
    EXPECT_EQ(tool->FeatureCount(), 5);
    EXPECT_TRUE(protocol().join(u'\n').contains(QStringLiteral("vrstva prazdna nemá žádné plochy, linie ani body")));
}

// A layer of plain lines (drawn without a map object, as the borders of
// forest types are) and one of plain points are written as such, beside
// map objects of the same layer.
TEST_F(GeoPackageExport, PlainGeometriesOfALayerAreWritten)
{
    TPolyLineCollection lines;
    lines.SetName(QStringLiteral("TypyLesaLinie"));
    lines.AddAndUpdateRect(makeLine({{0, 0}, {0, 10}}));
    lines.AddAndUpdateRect(makeLine({{5, 0}, {5, 5}, {5, 10}}));
    // This map object brings the field Cislo into the layer, so the two plain lines before it get
    // NULL in that column. The layer of points has no fields and prints geometry alone.
    add(makeLine({{9, 0}, {9, 10}}), {{"Cislo", 7}}, &lines);
    TGeometryElementCollection points;
    points.SetName(QStringLiteral("Body"));
    points.AddAndUpdateRect(gpkgPoint(3, 4));
    tool->SetLayer(&lines);
    tool->SetNextLayer(&points);
    tool->DoIt();
    ASSERT_EQ(tool->ErrorText(), QString());
    EXPECT_EQ(readBack(out()), (QStringList{
                                   "layer TypyLesaLinie srs=5514 type=MULTILINESTRING",
                                   "Cislo=NULL|MULTILINESTRING (LINESTRING (0.0 0.0, 0.0 10.0))",
                                   "Cislo=NULL|MULTILINESTRING (LINESTRING (5.0 0.0, 5.0 5.0, 5.0 10.0))",
                                   "Cislo=7|MULTILINESTRING (LINESTRING (9.0 0.0, 9.0 10.0))",
                                   "layer Body srs=5514 type=POINT",
                                   "POINT (3.0 4.0)",
                               }));
    // Three lines and one point: geometries without a map object are counted as well.
    EXPECT_EQ(tool->FeatureCount(), 4);
}

// With a transfer model the file gets the listed fields under their new names, and texts become
// numbers where each value in the column survives the change.
TEST_F(GeoPackageExport, TransferModelMapsSourcesToFieldsTypedByTheirValues)
{
    // "001" and "2.50" would not read back as written: texts.
    add(makeLine({{0, 0}, {3, 4}}), {{"Kod", QStringLiteral("001")}, {"Mira", QStringLiteral("2.5")}, {"Sklon", QStringLiteral("2.50")}});
    add(makeLine({{0, 0}, {6, 8}}), {{"Kod", QStringLiteral("17")}, {"Mira", QStringLiteral("3")}});
    TStringListElement *model = tool->TransferModel();
    // The first text names the source, the second the field in the file. RecNo and G_Length are
    // not properties of the objects: they give the object's order and its length.
    model->AddNameString(QStringLiteral("RecNo"), QStringLiteral("Poradi"));
    model->AddNameString(QStringLiteral("G_Length"), QStringLiteral("Delka"));
    model->AddNameString(QStringLiteral("Kod"), QStringLiteral("KodPlochy"));
    model->AddNameString(QStringLiteral("Mira"), QStringLiteral("Mira"));
    model->AddNameString(QStringLiteral("Sklon"), QStringLiteral("Sklon"));
    tool->DoIt();
    // The lengths follow from 3, 4 to 5 and from 6, 8 to 10. "001" as a number would return as 1,
    // so KodPlochy stays text, the 17 included; 2.5 and 3 make Mira real, hence 3.0. The second
    // object has no Sklon and gets NULL.
    EXPECT_EQ(readBack(out(), QStringLiteral("select Poradi, typeof(Poradi), Delka, KodPlochy, typeof(KodPlochy), Mira, "
                                             "typeof(Mira), Sklon from vrstva")),
              (QStringList{"1|integer|5|001|text|2.5|real|2.50", "2|integer|10|17|text|3.0|real|NULL"}));
}

// The first run leaves a good file, whose bytes are kept; the second must fail without touching
// it.
TEST_F(GeoPackageExport, FailedExportLeavesTheOldFileAndNoWorkFile)
{
    add(makeLine({{0, 0}, {1, 1}}), {{"A", 1}});
    tool->DoIt();
    ASSERT_EQ(tool->ErrorText(), QString());
    QFile old(out());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    // Two fields one name apart only in letter case: the file cannot hold both.
    tool->TransferModel()->AddNameString(QStringLiteral("A"), QStringLiteral("Pole"));
    // SQLite ignores letter case in column names, so Pole and POLE collide when the table is made.
    tool->TransferModel()->AddNameString(QStringLiteral("A"), QStringLiteral("POLE"));
    // Drops the messages given so far, so that the single one expected below is that of the
    // failing run.
    host.clear();
    tool->DoIt();
    // An assertion and not an expectation, because the next lines read the first message.
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].startsWith(QStringLiteral("Export GeoPackage: export selhal: ")) &&
                host.messages()[0].contains(QStringLiteral("POLE")))
        << host.messages()[0].toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    // The export writes to a work file in the same folder first, and this one must be gone after
    // the failure too.
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files), QStringList{"vrstva.gpkg"});
}

// Each case lacks one thing the export needs, and each must end in exactly one message without a
// file being made.
TEST_F(GeoPackageExport, NothingToWriteIsOneMessageAndNoFile)
{
    struct Case {
        const char *name;
        bool withObject;
        QString fileName;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"empty layer", false, QStringLiteral("x.gpkg"), "vrstva pro export není definována nebo je prázdná."},
        {"no file name", true, QString(), "chybí jméno souboru pro export."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        layer->FreeAll();
        if (c.withObject)
            add(gpkgPoint(0, 0));
        // An empty name has to stay empty: path() would turn it into the path of the folder, and
        // the missing name would not be tested.
        tool->SetFileName(c.fileName.isEmpty() ? QString() : path(c.fileName));
        host.clear();
        tool->DoIt();
        EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Export GeoPackage: ") + QString::fromUtf8(c.message)});
        // x.gpkg would stand directly in the temporary folder, so its listing shows whether
        // something was written.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }
}

namespace {

// The helper: exports `count` areas to the target, killed by its own
// write hook at the journal's step `killAt` (0: never, the test kills it
// while GDAL writes the work file).
int gpkgKilledExportMain(const QStringList &args)
{
    // The arguments are the target file, the kill step and the number of areas. Exit code 2 means
    // too few of them, 1 a failed export and 0 a finished one.
    if (args.size() < 3)
        return 2;
    // The helper is a process of its own without the test fixture, so it registers the classes it
    // uses itself.
    RegisterCoreClasses();
    InitGeometryModule();
    InitGeoPackageModule();
    TGeometryElementCollection layer;
    layer.SetName(QStringLiteral("vrstva"));
    const int count = args[2].toInt();
    for (int i = 0; i < count; ++i) {
        auto *object = new TPropertyGeometryElement;
        // Lays the areas out in rows of a hundred, ten units apart: number 1234 starts at x 340, y
        // 120. They are eight units wide, so neighbours do not touch.
        const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
        object->SetGeometry(makeArea({{x, y}, {x, y + 8}, {x + 8, y + 8}, {x, y}}));
        layer.AddAndUpdateRect(object);
    }
    int step = 0;
    const int killAt = args[1].toInt();
    // The hook has to be in place before the export starts. The count is raised before it is
    // compared, so the first step is 1 and a killAt of 0 never matches. SIGKILL cannot be caught,
    // so no destructor or clean-up of the export runs.
    bde::WriteJournal::setWriteHook([&] {
        if (++step == killAt)
            ::kill(::getpid(), SIGKILL);
    });
    TExportGPKGFile tool;
    tool.SetLayer(&layer);
    tool.SetFileName(args[0]);
    tool.DoIt();
    return tool.ErrorText().isEmpty() ? 0 : 1;
}

// A static object, so the helper is known by its name before the tests run; start() passes the
// arguments that the function above reads.
const pluvo::test::HelperProgram gpkgKiller("killed-gpkg-export", &gpkgKilledExportMain);

} // namespace

// Kills a large export over a small old file at one point after another. After each kill, once the
// folder's journal has been opened, the target must hold either the old bytes or the complete new
// content.
TEST_F(GeoPackageExport, KilledExportLeavesTheOldFileOrTheWholeNewOne)
{
    add(makeLine({{0, 0}, {1, 1}}));
    tool->DoIt();
    ASSERT_EQ(tool->ErrorText(), QString());
    // A file that cannot be opened gives empty bytes, which differ from the old content and so
    // lead into the checks of the new file.
    auto bytes = [&] {
        QFile f(out());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QByteArray before = bytes();
    const QString folder = path(QStringLiteral("out"));
    // Enough areas that the work file grows past the size waited for below while GDAL is still
    // writing.
    constexpr int kAreas = 15000;
    int killedRuns = 0;
    // Killed while GDAL writes, then at each step of putting the file in place.
    for (int killAt = 0; killAt < 20; ++killAt) {
        SCOPED_TRACE(killAt);
        const pid_t pid = gpkgKiller.start({out(), QString::number(killAt), QString::number(kAreas)});
        ASSERT_GT(pid, 0);
        if (killAt == 0) {
            QElapsedTimer waited;
            waited.start();
            const QString work = QDir(folder).filePath(QStringLiteral("~new~vrstva.gpkg"));
            // Waits until the work file has reached 100000 bytes, so the kill falls into the
            // writing, and gives up after a minute. A new QFileInfo is made each time because an
            // existing one may keep the old size.
            while (QFileInfo(work).size() < 100000 && waited.elapsed() < 60000)
                QThread::msleep(2);
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        // Waiting for the child makes sure that it is gone before the journal opens the folder,
        // and gives the status that tells a kill from a normal exit.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const bool killed = WIFSIGNALED(status);
        // The next save of the folder finishes or undoes what was left.
        { bde::FileSetJournal next(folder); }
        // Neither the work file nor a file of the journal may remain beside the target.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"vrstva.gpkg"});
        const QByteArray now = bytes();
        // The old file holds one line and the new one 15000 areas, so different bytes must mean
        // the new file, which then has to be sound and complete.
        if (now != before) {
            EXPECT_EQ(readBack(out(), QStringLiteral("pragma integrity_check")), QStringList{"ok"});
            EXPECT_EQ(readBack(out(), QStringLiteral("select count(*) from vrstva")), QStringList{QString::number(kAreas)});
            // In run 0 a new file is acceptable just when the helper was killed; had it finished
            // by itself there, the kill during writing would not have been tested.
            EXPECT_TRUE(killed || killAt > 0);
        }
        if (!killed)
            break;
        ++killedRuns;
        // The old file again for the next kill point.
        QFile::remove(out());
        tool->DoIt();
        // The bytes are read again since a repeated export need not give the same ones:
        // gpkg_contents records the time of the last change.
        before = bytes();
        // bytes() reports a missing file as empty, and the comparison in the next run would mean
        // nothing with that.
        ASSERT_FALSE(before.isEmpty());
    }
    // Killed while writing and at the steps of the replacement.
    EXPECT_GE(killedRuns, 3);
}
