// The forest map export on the sample: the file read back by python3's
// sqlite3 against the plan's own rows (designation, area, age, stocking,
// management set and species mix of every stand group), the stands and
// compartments as the outlines of their groups, the storey and species
// tables keyed to their groups, the map and plan disagreeing, the names
// and codes the code lists cannot give NULL (also in a shapefile and in
// PostGIS made of it) with one protocol line a field, and what ogrinfo and
// ogr2ogr read of it.

#include "platform/exchange/geopackage/tests/GeoPackageTestSupport.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/unit/CelekZeSlozky.h"
#include "forest/unit/e_LesniCelek.h"
#include "gis/forest-editing/unit-tools/tests/SampleUnitMap.h"
#include "gis/models/forest/build/t_CreateForestModel.h"
#include "gis/models/forest/build/tests/SampleForestSupport.h"
#include "gis/models/forest/central/CentralMapStore.h"
#include "forest/stores/central/CentralMapRows.h"
#include "forest/stores/central/CentralTables.h"
#include "platform/port/sql/testing/PgTestServer.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/AreaUnion.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/exchange/geopackage/GeoPackageRegistration.h"
#include "platform/exchange/geopackage/t_GPKGImport.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "xml/geopackage/GeoPackageMapRegistration.h"
#include "xml/geopackage/t_ExportLesniMapaGPKG.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

using namespace pluvo;
using namespace pluvo::gpkg::test;

namespace {

// A value as python prints it from its field: a whole number, a real
// (always with a point), a text; empty as NULL.
enum class LesniMapaKind { Whole, Real };
// Empty or blank text gives "NULL" for both kinds, so a column without a value compares equal to
// SQL NULL. As Real, "0,04" becomes "0.04" and "7" becomes "7.0"; as Whole, "59" stays "59".
QString lesniMapaShown(const QString &text, LesniMapaKind kind)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("NULL");
    t.replace(u',', u'.');
    const double v = t.toDouble();
    // The cast cuts towards zero and does not round, so a text "59.0" is shown as "59".
    if (kind == LesniMapaKind::Whole)
        return QString::number(qint64(v));
    // The shortest text that still reads back as the same double is also how python prints a
    // float, so the plan's number and the number read from the file meet as equal strings.
    const QString shortest = QString::number(v, 'g', QLocale::FloatingPointShortest);
    return shortest.contains(u'.') || shortest.contains(u'e') ? shortest : shortest + QStringLiteral(".0");
}


// Every test starts with its own loaded sample map and its own read-only unit of the sample's
// plan, runs the export through exportSample or a tool of its own, and reads the written file back
// with outside programs or the importer. A test may change the map or replace the unit before
// exporting, because SetUp builds both anew for the next test.
class LesniMapaExport : public GeoPackageWorldTest {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite, ahead of the first SetUp, so the classes and both
        // GeoPackage modules are registered before a test loads the sample or exports.
        vorem::sample::RegisterSampleClasses();
        vorem::sample::RegisterSampleMapModelClasses();
        InitGeoPackageModule();
        InitLesniMapaGPKGModule();
    }
    void SetUp() override
    {
        GeoPackageWorldTest::SetUp();
        ASSERT_TRUE(sample.load());
        unit = std::make_unique<TLesniCelek>();
        // Set before the source is looked up and read. The test that changes the plan therefore
        // opens a second, writable unit and does not write through this one.
        unit->SetJenCteni(true);
        QString error;
        // The && keeps nactiSE() from running on a unit whose source was not found. ASSERT ends
        // SetUp there, and googletest then does not run the test body.
        ASSERT_TRUE(NajdiZdrojVeSlozce(*unit, sample.planFolder(), error) && unit->nactiSE()) << error.toStdString();
    }
    QString exportSample(const QString &name)
    {
        TExportLesniMapaGPKG tool;
        tool.SetLesniCelek(unit.get());
        tool.SetForestModel(sample.model);
        // Only the stand-group border layer goes along here, so the file holds five forest tables
        // and one line layer. The PostGIS test sets up its own tool to pass all line layers.
        tool.SetNextLayer(sample.lines);
        tool.SetFileName(path(name));
        tool.DoIt();
        // EXPECT and not ASSERT, because googletest's fatal assertions need a function returning
        // void. After a failed export the path is still returned, and the caller's reads then fail
        // on their own.
        EXPECT_EQ(tool.ErrorText(), QString());
        // The tool ends with this function, so its count is kept in the fixture for the tests that
        // check it afterwards.
        disagreements = tool.Disagreements();
        return path(name);
    }
    // The plan's stand groups as "OZNACENI|area|age|stocking|set|mix", read
    // from the plan's own rows.
    QStringList planGroups()
    {
        QStringList out;
        // The walk relies on one compartment being current at a time: the first is loaded here,
        // AktualniOddeleni() gives the loaded one, and nactiOddeleni() at the end of each round
        // moves on. The order of rows that results is the order the test expects of the file's
        // fid.
        unit->nactiPrvniOddeleni();
        const int count = unit->PocetOddeleni();
        for (int i = 0; i < count; ++i) {
            TOddeleni *odd = unit->AktualniOddeleni();
            for (int d = 0; odd && d < odd->DilecMN()->GetCount(); ++d) {
                auto *dilec = ElementAs<TDilec>(odd->DilecMN()->Get(d));
                for (int p = 0; dilec && p < dilec->PorostMN()->GetCount(); ++p) {
                    auto *porost = ElementAs<TPorost>(dilec->PorostMN()->Get(p));
                    for (int s = 0; porost && s < porost->PorostniSkupinaMN()->GetCount(); ++s) {
                        auto *group = ElementAs<TPorostniSkupina>(porost->PorostniSkupinaMN()->Get(s));
                        if (!group)
                            continue;
                        // The group's name is compared without any blanks, also those inside it,
                        // because the designation in the file has exactly one, between stand and
                        // group.
                        QString psk = group->PSK();
                        psk.remove(u' ');
                        // Compartment 1, part A, stand 1 and group 1 join to "1A1 1". The group's
                        // own area PSK_P0 follows as a real number, so it always shows a point or
                        // an exponent.
                        QStringList row{QString::number(odd->ODD()) + dilec->DIL() + porost->POR() + u' ' + psk,
                                        lesniMapaShown(group->GetPropertyStringByName(QStringLiteral("PSK_P0")), LesniMapaKind::Real)};
                        // Age, stocking, management set and mix come from the first storey only;
                        // further storeys do not show in this row. A group without storeys gets
                        // NULL for all four values.
                        auto *storey = group->EtazMN()->GetCount() > 0 ? ElementAs<TEtaz>(group->EtazMN()->Get(0)) : nullptr;
                        QStringList mix;
                        for (const char *name : {"VEK", "ZAKM", "HS"})
                            row << (storey ? lesniMapaShown(storey->GetPropertyStringByName(QString::fromLatin1(name)), LesniMapaKind::Whole)
                                           : QStringLiteral("NULL"));
                        // Species rows SM 70, BK 20 and JD 10 give "SM 70, BK 20, JD 10", in the
                        // plan's order and not sorted by share, so a changed order in the file
                        // fails the comparison.
                        for (int r = 0; storey && r < storey->DrevinaMN()->GetCount(); ++r)
                            if (auto *species = ElementAs<TDrevina>(storey->DrevinaMN()->Get(r)))
                                mix << species->DR_ZKR().trimmed() + u' ' +
                                           species->GetPropertyStringByName(QStringLiteral("ZAST")).trimmed();
                        row << (mix.isEmpty() ? QStringLiteral("NULL") : mix.join(QStringLiteral(", ")));
                        out << row.join(u'|');
                    }
                }
            }
            // Moves on only while another compartment follows; after the last one there is nothing
            // to load.
            if (i + 1 < count)
                unit->nactiOddeleni();
        }
        return out;
    }

    pluvo::unittest::SampleUnitMap sample;
    std::unique_ptr<TLesniCelek> unit;
    // -1 stands for no export yet, so a test expecting 0 cannot pass without having run one.
    int disagreements = -1;
};

} // namespace

// Compares the file with the plan as the program's own classes read it, not with fixed texts, so
// the expected values follow the sample. Both lists must agree in length, order and every value.
TEST_F(LesniMapaExport, EveryStandGroupCarriesThePlansValues)
{
    const QString file = exportSample(QStringLiteral("Vzor.gpkg"));
    const QStringList expected = planGroups();
    // Without a lower bound, a plan that failed to give its groups and a file without rows would
    // compare as two equal empty lists.
    ASSERT_GT(expected.size(), 50);
    EXPECT_EQ(readBack(file, QStringLiteral("select OZNACENI, PSK_P0, VEK, ZAKM, HS, DREVINY from skupiny "
                                            "where DRUH = 'PSK' order by fid")),
              expected);
    // Every stand group and non-stocked row of the sample has its map area:
    // the map and the plan agree.
    EXPECT_EQ(readBack(file, QStringLiteral("select DRUH, count(*) from skupiny where geom is null group by DRUH")),
              QStringList());
    // The two BZL rows are the non-stocked land of the sample; the number of PSK rows is taken
    // from the plan. Any JP, OP or undesignated row would add a line and fail the comparison.
    EXPECT_EQ(readBack(file, QStringLiteral("select DRUH, count(*) from skupiny group by DRUH order by DRUH")),
              (QStringList{"BZL|2", QStringLiteral("PSK|%1").arg(expected.size())}));
    EXPECT_EQ(disagreements, 0) << protocol().join(u'\n').toStdString();
}

TEST_F(LesniMapaExport, StandsAndCompartmentsAreTheOutlinesOfTheirGroups)
{
    const QString file = exportSample(QStringLiteral("Vzor.gpkg"));
    // The map's own areas summed per stand and per compartment.
    std::map<QString, double> stands, compartments;
    // The expected outlines come from the map's areas, not from the plan's PSK_P0, since the
    // outline of a stand should cover just what its groups cover on the map. A group without
    // geometry adds 0 but still creates its stand's entry.
    for (Tgis_PorostniSkupina *group : buildtest::standGroupsOf(*sample.model)) {
        auto *geometry = ElementAs<TAreaElement>(group->Geometry());
        const double area = geometry ? geometry->GetArea() : 0;
        // Stands are keyed by all three names, as "1A1", and compartments by the first alone, as
        // "1", matching OZNACENI of porosty and ODD of oddeleni.
        stands[group->Get_Oddeleni()->GetName() + group->Get_Dilec()->GetName() + group->Get_Porost()->GetName()] += area;
        compartments[group->Get_Oddeleni()->GetName()] += area;
    }
    struct Case {
        const char *table;
        const char *key;
        std::map<QString, double> *expected;
    };
    // The table name, the column that identifies its rows and the expected sums travel together,
    // so both levels go through the same query and the same reading of its output.
    for (const Case &c : {Case{"porosty", "OZNACENI", &stands}, Case{"oddeleni", "ODD", &compartments}}) {
        SCOPED_TRACE(c.table);
        // OGR's own area of each outline.
        const RunResult r = runProgram(
            QStringLiteral("ogrinfo"),
            {QStringLiteral("-q"), QStringLiteral("-dialect"), QStringLiteral("OGRSQL"), QStringLiteral("-sql"),
             QStringLiteral("SELECT %1, OGR_GEOM_AREA FROM %2").arg(QLatin1String(c.key), QLatin1String(c.table)), file});
        ASSERT_EQ(r.code, 0) << r.out.toStdString();
        std::map<QString, double> read;
        QString key;
        // ogrinfo prints each feature as lines like "OZNACENI (String) = 1A1" followed by
        // "OGR_GEOM_AREA (Real) = ...". The key line has to come before the area line, which the
        // order of the SELECT ensures; the area is then stored under the last key seen.
        for (const QString &line : r.out.split(u'\n')) {
            const QString t = line.trimmed();
            // The blank after the key makes the whole column name match, so a column that merely
            // begins with "ODD" is not taken for it.
            if (t.startsWith(QLatin1String(c.key) + u' '))
                key = t.section(u'=', 1).trimmed();
            else if (t.startsWith(QStringLiteral("OGR_GEOM_AREA")))
                read[key] = t.section(u'=', 1).trimmed().toDouble();
        }
        // Equal sizes rule out extra outlines. A name absent from the output is then caught below,
        // where read[name] creates a 0 that is far from the stand's real area.
        ASSERT_EQ(read.size(), c.expected->size()) << r.out.left(3000).toStdString();
        for (const auto &[name, area] : *c.expected)
            EXPECT_NEAR(read[name], area, 0.01) << name.toStdString();
    }
    // Storeys and species keyed to their groups, as many as the plan has.
    EXPECT_EQ(readBack(file, QStringLiteral("select count(*) from etaze where OZNACENI = '1B2 2'")), QStringList{"1"});
    EXPECT_EQ(readBack(file, QStringLiteral("select DR_ZKR, ZAST from dreviny where OZNACENI = '1A1 1' order by fid")),
              (QStringList{"SM|70", "BK|20", "JD|10"}));
    // Looks for PSK rows without any storey of the same designation; a storey table keyed
    // differently from the groups would make this count large.
    EXPECT_EQ(readBack(file, QStringLiteral("select count(*) from skupiny s where not exists (select 1 from etaze e "
                                            "where e.OZNACENI = s.OZNACENI) and DRUH = 'PSK'")),
              QStringList{"0"});
}

TEST_F(LesniMapaExport, OtherProgramsReadTheLayersInTheNationalGrid)
{
    const QString file = exportSample(QStringLiteral("Vzor.gpkg"));
    const RunResult info = runProgram(QStringLiteral("ogrinfo"), {QStringLiteral("-so"), QStringLiteral("-al"), file});
    ASSERT_EQ(info.code, 0) << info.out.toStdString();
    for (const char *layer : {"skupiny", "porosty", "oddeleni", "etaze", "dreviny", "SkupinyLinie"})
        EXPECT_TRUE(info.out.contains(QStringLiteral("Layer name: %1\n").arg(QLatin1String(layer)))) << layer;
    // Four of the six layers carry geometry: skupiny, porosty, oddeleni and SkupinyLinie. The text
    // searched for is the end of a layer's coordinate system together with the line after it, so
    // each such layer counts once; etaze and dreviny have none.
    EXPECT_EQ(info.out.count(QStringLiteral("ID[\"EPSG\",5514]]\nData axis")), 4) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("DREVINY: String"))) << info.out.toStdString();
    EXPECT_EQ(readBack(file, QStringLiteral("pragma integrity_check")), QStringList{"ok"});
    // A shapefile holds all but the long names and the tables without maps.
    const RunResult shp = runProgram(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"),
                                                                 path(QStringLiteral("shp")), file});
    EXPECT_EQ(shp.code, 0) << shp.out.toStdString();
    for (const char *name : {"skupiny.shp", "porosty.shp", "oddeleni.shp", "SkupinyLinie.shp", "skupiny.prj"})
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("shp/") + QLatin1String(name)))) << name;
    // Its attribute tables carry no look-up's marker either.
    const QStringList tables = QDir(path(QStringLiteral("shp"))).entryList({QStringLiteral("*.dbf")});
    // Checked before the loop, which would pass without looking at anything if no attribute table
    // had been written.
    EXPECT_TRUE(tables.contains(QStringLiteral("skupiny.dbf"))) << tables.join(u' ').toStdString();
    for (const QString &name : tables) {
        QFile dbf(path(QStringLiteral("shp/") + name));
        ASSERT_TRUE(dbf.open(QIODevice::ReadOnly)) << name.toStdString();
        // The whole file is searched as bytes, so a marker is found in whichever column and record
        // it stands.
        const QByteArray bytes = dbf.readAll();
        EXPECT_FALSE(bytes.contains("*zz")) << name.toStdString();
        EXPECT_FALSE(bytes.contains("*++")) << name.toStdString();
    }
}

// The sample's code lists give no species, cadastral area or owner: their
// names and the species numbers are NULL in the file, as OGR reads it, with
// no look-up's marker anywhere and no number -1; the protocol says it once
// for each field with the number of its values, the writer's other texts a
// line each.
TEST_F(LesniMapaExport, WhatTheCodeListsCannotGiveIsNullWithOneProtocolLineAField)
{
    const QString file = exportSample(QStringLiteral("Vzor.gpkg"));
    const RunResult all =
        runProgram(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-q"), file});
    ASSERT_EQ(all.code, 0) << all.out.left(2000).toStdString();
    // The checks below ask for texts that must not appear, and empty output would satisfy them
    // all. The size shows that there really is something to search.
    EXPECT_GT(all.out.size(), 10000);
    EXPECT_FALSE(all.out.contains(QLatin1String("*zz")));
    EXPECT_FALSE(all.out.contains(QLatin1String("*++")));
    // ogrinfo writes a value as "NAME (Type) = value", so this matches a field that is exactly -1
    // in any layer, and not a coordinate or a longer number beginning with -1.
    EXPECT_FALSE(all.out.contains(QLatin1String(") = -1\n")));
    // The row count is used twice: to show that the table is well filled, and as the number the
    // protocol must name, since here every species row lacks both DR_NAZ and DR_KOD.
    const QStringList species = readBack(file, QStringLiteral("select count(*) from dreviny"));
    ASSERT_EQ(species.size(), 1);
    ASSERT_GT(species[0].toInt(), 100);
    EXPECT_EQ(readBack(file, QStringLiteral(
                                 "select count(*) from dreviny where DR_NAZ is not null or DR_KOD is not "
                                 "null")),
              QStringList{"0"});
    // The stored codes stay.
    EXPECT_EQ(readBack(file, QStringLiteral("select count(*) from dreviny where DR_ZKR is null")),
              QStringList{"0"});

    const QString prefix = QStringLiteral("Lesní mapa do GeoPackage: ");
    const QStringList lines = protocol();
    for (const char *field : {"dreviny.DR_NAZ", "dreviny.DR_KOD"})
        EXPECT_TRUE(
            lines.contains(prefix + QLatin1String(field) +
                           QStringLiteral(": %1 hodnot není v číselníku, zapsány prázdné.").arg(species[0])))
            << field << "\n"
            << lines.join(u'\n').toStdString();
    // Each field said once, and only for a field whose values are NULL
    // as many times as it says.
    QStringList fields;
    // Captures table, field and number from a line such as "dreviny.DR_NAZ: 120 hodnot ...". The
    // word is cut at "hodno" so that its other endings, which change with the number, match too.
    static const QRegularExpression said(QStringLiteral("^(\\w+)\\.(\\w+): (\\d+) hodno"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = said.match(line.mid(prefix.size()));
        if (!line.startsWith(prefix) || !m.hasMatch())
            continue;
        fields << m.captured(1) + u'.' + m.captured(2);
        const QStringList nulls = readBack(
            file,
            QStringLiteral("select count(*) from %1 where \"%2\" is null").arg(m.captured(1), m.captured(2)));
        // At least and not exactly: a column may also be NULL where the plan gives no value, and
        // the protocol line does not have to count such rows.
        EXPECT_GE(nulls.value(0).toInt(), m.captured(3).toInt()) << line.toStdString();
    }
    // The loop skips lines it does not recognise, so a changed wording would leave it checking
    // nothing; this bound makes that visible.
    EXPECT_GE(fields.size(), 3) << lines.join(u'\n').toStdString();
    // A set drops duplicates, so equal sizes mean that no field was reported twice.
    EXPECT_EQ(QSet<QString>(fields.begin(), fields.end()).size(), fields.size())
        << fields.join(u' ').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("nebyla v číselníku nalezena")), QStringList())
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral(" ! ")), QStringList()) << lines.join(u'\n').toStdString();
}

// Sets up four disagreements before the export: a renamed map area counts twice, as a plan group
// without an area and as an area without a plan group; a removed geometry counts once; and a plan
// row whose designation an earlier row already uses counts once.
TEST_F(LesniMapaExport, MapAndPlanDisagreeingIsOneProtocolLineEach)
{
    std::vector<Tgis_PorostniSkupina *> groups = buildtest::standGroupsOf(*sample.model);
    auto find = [&](const QString &designation) -> Tgis_PorostniSkupina * {
        for (Tgis_PorostniSkupina *g : groups)
            if (g->Get_Oddeleni()->GetName() + g->Get_Dilec()->GetName() + g->Get_Porost()->GetName() + u' ' +
                    g->GetName() ==
                designation)
                return g;
        return nullptr;
    };
    Tgis_PorostniSkupina *renamed = find(QStringLiteral("1A1 1"));
    Tgis_PorostniSkupina *bare = find(QStringLiteral("1A2 1"));
    ASSERT_TRUE(renamed && bare);
    // A map area whose group the plan does not have, the plan's group left
    // without an area; a group whose area is gone.
    renamed->SetName(QStringLiteral("7"));
    // Only the geometry goes. The group itself stays in the model, so this covers a group that the
    // map knows but has no area for.
    bare->SetGeometry(nullptr);
    // And in the plan a road of stand 2B1 as bare land numbered 1, like the
    // stand's group: it has no map area of its own.
    unit.reset();
    {
        TLesniCelek writable;
        QString error;
        ASSERT_TRUE(NajdiZdrojVeSlozce(writable, sample.planFolder(), error) && writable.nactiSE())
            << error.toStdString();
        // Loads the first compartment and then steps to the second, which the check below confirms
        // to be number 2.
        writable.nactiPrvniOddeleni();
        writable.nactiOddeleni();
        TOddeleni *odd = writable.AktualniOddeleni();
        ASSERT_TRUE(odd && odd->ODD() == 2);
        TPorost *porost = nullptr;
        // Part B and then stand 1 are searched by name and not by position. The names are trimmed
        // because they may be stored with blanks around them.
        for (TElement *d : odd->DilecMN()->Children())
            if (auto *dilec = ElementAs<TDilec>(d); dilec && dilec->DIL().trimmed() == QLatin1String("B"))
                for (TElement *p : dilec->PorostMN()->Children())
                    if (auto *s = ElementAs<TPorost>(p); s && s->POR().trimmed() == QLatin1String("1"))
                        porost = s;
        ASSERT_TRUE(porost);
        // The new row becomes the current one of the collection, which is how the next line gets
        // hold of it. It is numbered 1 on purpose: its designation "2B1 1" is then the same as
        // that of the stand group.
        porost->BezlesiMN()->SetNovyPrvek(QStringLiteral("1"));
        TElement *road = porost->BezlesiMN()->AktualniPrvek();
        ASSERT_TRUE(road);
        for (const auto &[name, value] : {std::pair{"BZL", "1"}, std::pair{"BZL_P", "0.04"}, std::pair{"BZL_DRUH", "C"}})
            road->SetPropertyStringByName(QLatin1String(name), QLatin1String(value));
        ASSERT_TRUE(writable.UlozOddeleni()) << host.messages().join(u'\n').toStdString();
    }
    unit = std::make_unique<TLesniCelek>();
    unit->SetJenCteni(true);
    QString error;
    ASSERT_TRUE(NajdiZdrojVeSlozce(*unit, sample.planFolder(), error) && unit->nactiSE()) << error.toStdString();
    const QString file = exportSample(QStringLiteral("Vzor.gpkg"));
    EXPECT_EQ(disagreements, 4);
    const QString lines = protocol().join(u'\n');
    for (const char *line : {"Lesní mapa do GeoPackage: skupina 1A1 1 je v plánu, ale nemá plochu v mapě.",
                             "Lesní mapa do GeoPackage: skupina 1A2 1 je v plánu, ale nemá plochu v mapě.",
                             "Lesní mapa do GeoPackage: plocha 1A1 7 mapy nemá v plánu skupinu.",
                             "Lesní mapa do GeoPackage: BZL 2B1 1 nemá v mapě plochu vlastní, plocha 2B1 1 patří "
                             "řádku plánu před ním."})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << lines.toStdString();
    // The geometry column tells who got the area: 1A1 1 and 1A2 1 keep their plan values without
    // one, 1A1 7 has an area but neither kind nor age. Of the two rows 2B1 1, the stand group
    // comes first by fid and holds the area, while the bare land has none.
    EXPECT_EQ(readBack(file, QStringLiteral("select OZNACENI, DRUH, VEK, geom is null from skupiny where OZNACENI in "
                                            "('1A1 1', '1A2 1', '1A1 7', '2B1 1') order by OZNACENI, fid")),
              (QStringList{"1A1 1|PSK|59|1", "1A1 7|NULL|NULL|0", "1A2 1|PSK|75|1", "2B1 1|PSK|0|0", "2B1 1|BZL|NULL|1"}));
}

namespace {

// The rings of an area, part by part and hole by hole, each without the
// closing vertex (the file closes every ring).
QStringList lesniMapaRings(const TGeometry *geometry)
{
    QStringList rings;
    auto ring = [&](const TPolyElement &poly) {
        QStringList points;
        poly.WalkVertices([&](double x, double y) {
            // Seventeen significant digits are enough to tell any two different doubles apart, so
            // equal texts mean that no coordinate was rounded on its way through the file.
            points << QString::number(x, 'g', 17) + u' ' + QString::number(y, 'g', 17);
            return true;
        });
        // The closing vertex is dropped only if it repeats the first one, so a ring stored open
        // and the same ring stored closed give the same text. A ring of a single point is left as
        // it is.
        if (points.size() > 1 && points.front() == points.back())
            points.removeLast();
        rings << points.join(u',');
    };
    // The outer ring comes first and its holes after it, each as an entry of its own. Holes in
    // another order, or a ring starting at another vertex, therefore count as a difference.
    auto area = [&](const TAreaElement &a) {
        ring(a);
        a.ForEachHole([&](TAreaElement *hole) { ring(*hole); });
    };
    // Several parts are listed one after another in their stored order, a single area directly.
    // Geometry of any other kind gives an empty list.
    if (auto *multi = ElementAs<const TMultiAreaElement>(geometry)) {
        for (const TElement *part : multi->Children())
            if (auto *a = ElementAs<const TAreaElement>(part))
                area(*a);
    } else if (auto *a = ElementAs<const TAreaElement>(geometry)) {
        area(*a);
    }
    return rings;
}

// The rings a group's area is written with: its parts, those that share a
// border merged.
QStringList lesniMapaWrittenRings(const TGeometry *geometry)
{
    // A null result means that there is no merged polygon to use, and the geometry is then taken
    // as it stands. The merged area is owned here and lives until its rings have been turned into
    // text.
    const std::unique_ptr<TAreaElement> merged = MergedAreaParts(geometry);
    return lesniMapaRings(merged ? merged.get() : geometry);
}

} // namespace

TEST_F(LesniMapaExport, ReadBackEveryGroupKeepsEveryVertexAndItsDesignation)
{
    const QString file = exportSample(QStringLiteral("Vzor.gpkg"));
    TGPKGImport reader;
    reader.SetFileName(file);
    const std::unique_ptr<TGeometryElementCollection> read(reader.ReadLayer(QStringLiteral("skupiny")));
    ASSERT_TRUE(read);
    std::map<QString, const TGeometry *> map;
    // Keyed in the form of the OZNACENI column, "1A1 1", so that each object read back finds its
    // original by designation and not by position.
    for (Tgis_PorostniSkupina *g : buildtest::standGroupsOf(*sample.model))
        map[g->Get_Oddeleni()->GetName() + g->Get_Dilec()->GetName() + g->Get_Porost()->GetName() + u' ' +
            g->GetName()] = g->Geometry();
    int compared = 0;
    for (TElement *e : read->Children()) {
        auto *object = ElementAs<TGeometryElement>(e);
        ASSERT_TRUE(object);
        // A row without an area of its own is read as no map object.
        if (!object->Geometry())
            continue;
        const QString designation = object->GetPropertyStringByName(QStringLiteral("OZNACENI"));
        ASSERT_TRUE(map.count(designation)) << designation.toStdString();
        EXPECT_EQ(lesniMapaRings(object->Geometry()), lesniMapaWrittenRings(map[designation])) << designation.toStdString();
        ++compared;
    }
    // The loop only visits what was read, so a group lost from the file would go unnoticed there;
    // it shows here as a count smaller than the map's.
    EXPECT_EQ(size_t(compared), map.size());
}

// The forest map read back as TopoL stand-group areas of one kind and built
// into a forest model again: the same stand groups, each with the area and
// every vertex of the original's.
TEST_F(LesniMapaExport, ReadBackBuildsTheSameForestModel)
{
    const QString file = exportSample(QStringLiteral("Vzor.gpkg"));
    auto *data = new TRectEntity;
    auto *areas = new TAreaCollection;
    auto *lines = new TPolyLineCollection;
    // Builds the input for the model builder by hand: one layer named "ARE" holding the areas and
    // one named "LIN" holding the lines. The pointers areas and lines stay in use below, as the
    // importer fills these same collections.
    for (auto [kind, collection] : {std::pair{"ARE", static_cast<TEntity *>(areas)}, std::pair{"LIN", static_cast<TEntity *>(lines)}}) {
        auto *layer = new TOwnerEntity;
        layer->SetName(QLatin1String(kind));
        layer->AddElement(collection);
        data->AddElement(layer);
    }
    // The same number goes to the importer as the kind to give the objects and to the builder as
    // the kind to take for stand groups. If the two differed, the builder would not recognise the
    // areas.
    constexpr int standGroupKind = 110;
    for (auto [layer, output] : {std::pair{QStringLiteral("skupiny"), static_cast<TEntity *>(areas)},
                                 std::pair{sample.lines->GetName(), static_cast<TEntity *>(lines)}}) {
        TGPKGImport reader;
        reader.SetFileName(file);
        reader.SetLayerName(layer);
        reader.SetAsTopol(true);
        reader.SetDruh(standGroupKind);
        reader.SetOutput(output);
        reader.DoIt();
        ASSERT_EQ(reader.ErrorText(), QString()) << layer.toStdString();
        ASSERT_GT(output->GetCount(), 0) << layer.toStdString();
    }
    // Checked before building, so that a failure here points to the importer and not to the
    // builder.
    for (TElement *e : areas->Children()) {
        auto *area = ElementAs<TTopolAreaElement>(e);
        ASSERT_TRUE(area);
        ASSERT_EQ(area->GetGroup(), standGroupKind);
    }

    Tgis_ForestModel rebuilt;
    TRectEntity groupAreas, borders;
    TCreateForestModel build;
    build.SetData(data);
    build.SetForestModel(&rebuilt);
    build.SetAreasLayer(&groupAreas);
    build.SetLinesLayer(&borders);
    build.SetSkupinaGroup(standGroupKind);
    build.SetPorostGroup(-2);
    // These five are columns of the skupiny table, and the builder names the levels of the new
    // model from them. Renaming one in the export breaks this way back.
    build.SetLHCPropertyName(QStringLiteral("LHC_KOD"));
    build.SetOddeleniPropertyName(QStringLiteral("ODD"));
    build.SetDilecPropertyName(QStringLiteral("DIL"));
    build.SetPorostPropertyName(QStringLiteral("POR"));
    build.SetSkupinaPropertyName(QStringLiteral("PSK"));
    build.CreateModel();
    ASSERT_EQ(build.Error(), 0);

    // Designation, area to the square centimetre and the rings of each group.
    auto groups = [](Tgis_ForestModel &model, bool written) {
        std::map<QString, QString> out;
        for (Tgis_PorostniSkupina *g : buildtest::standGroupsOf(model)) {
            const QString designation = g->Get_Oddeleni()->GetName() + g->Get_Dilec()->GetName() +
                                        g->Get_Porost()->GetName() + u' ' + g->GetName();
            // A second group of the same designation would overwrite the first in the map and
            // could go unnoticed in the comparison.
            EXPECT_FALSE(out.count(designation)) << designation.toStdString();
            auto *area = ElementAs<const TAreaElement>(g->Geometry());
            out[designation] = area ? QString::number(area->GetArea(), 'f', 2) + u'|' +
                                          (written ? lesniMapaWrittenRings(area) : lesniMapaRings(area)).join(u';')
                                    : QStringLiteral("none");
        }
        return out;
    };
    const std::map<QString, QString> original = groups(*sample.model, true), read = groups(rebuilt, false);
    EXPECT_GT(original.size(), 10u);
    EXPECT_EQ(read, original);
    ASSERT_TRUE(rebuilt.GetCount() > 0);
    EXPECT_EQ(rebuilt.Get(0)->GetName(), sample.model->Get(0)->GetName()) << "the management unit";
}

namespace {

// psql's rows ("|" between values) of the statement on the database.
QStringList lesniMapaPsql(const sql::PgAddress &a, const QString &statement)
{
    // -X skips the user's psqlrc, and -A with -t leaves bare values divided by "|" without
    // headings or padding, so the output does not depend on local settings. ON_ERROR_STOP turns a
    // failed statement into an exit code other than 0.
    const RunResult r = runProgram(
        QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-v"),
                                 QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), a.host, QStringLiteral("-p"),
                                 QString::number(a.port), QStringLiteral("-U"), a.user, QStringLiteral("-d"), a.database,
                                 QStringLiteral("-c"), statement});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    // The output ends with a line break, which would otherwise add an empty row at the end of the
    // list.
    return r.out.split(u'\n', Qt::SkipEmptyParts);
}

// ogrinfo's values of one column of an SQLite-dialect query, row by row.
QStringList lesniMapaOgr(const QString &file, const QString &query, const QString &column)
{
    const RunResult r =
        runProgram(QStringLiteral("ogrinfo"), {QStringLiteral("-q"), QStringLiteral("-dialect"), QStringLiteral("SQLite"),
                                               QStringLiteral("-sql"), query, file});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    QStringList values;
    for (const QString &line : r.out.split(u'\n')) {
        const QString t = line.trimmed();
        // Column name, blank and bracket together match ogrinfo's value lines, "area (Real) =
        // ...", and leave out other lines that merely begin with the same word.
        if (t.startsWith(column + QStringLiteral(" (")))
            values << t.section(u'=', 1).trimmed();
    }
    return values;
}

} // namespace

// The sample's forest map both ways a GIS program gets it: the GeoPackage
// of "Lesní mapa do GeoPackage…" and the unit's map in PostGIS of "Ulož
// mapu LHC", each with the map's line layers (ForestMapLineLayers, as the
// menu and the unit list take them). Every stand group is valid by GDAL
// and by PostGIS with the area of its map area, the three groups made of
// two neighbouring areas as one polygon; both hold the same line layers,
// line for line, the stand-group borders among them.
TEST_F(LesniMapaExport, GeoPackageAndPostgisHoldValidGroupsAndTheSameLines)
{
    sql::testing::PgTestServer &server = sql::testing::PgTestServer::shared();
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    // Asks the server which extensions it offers, before any database is made. Without PostGIS the
    // test is skipped and not failed, since the map tables could not be compared at all.
    if (server.connect()
            ->select(QStringLiteral("SELECT count(*) FROM pg_available_extensions WHERE name = 'postgis'"))
            .rows.value(0)
            .value(0)
            .toInt() == 0)
        GTEST_SKIP() << "PostGIS is not installed for the tests' PostgreSQL server (scripts/setup-deps)";
    // Static, so that each run within the same process, as with googletest's repeat option, gets a
    // database name of its own on the shared server.
    static int databases = 0;
    const QString name = QStringLiteral("lesni_mapa_%1").arg(++databases);
    server.createDatabase(name);
    const std::unique_ptr<sql::PgConnection> db = server.connect(name);
    central::createSchema(*db);
    central::createMapSchema(*db);

    auto *data = dynamic_cast<TEntity *>(sample.data.get());
    ASSERT_TRUE(data);
    const std::vector<TEntity *> lineLayers = ForestMapLineLayers(*data);
    // The map's lines by layer, as "name|count".
    QStringList expectedLines;
    // Empty layers are left out because neither list compared with this one can show them:
    // grouping the rows of MAPA_LINIE gives no group for a layer without rows.
    for (TEntity *layer : lineLayers)
        if (layer->GetCount() > 0)
            expectedLines << layer->GetName() + u'|' + QString::number(layer->GetCount());
    std::sort(expectedLines.begin(), expectedLines.end());
    EXPECT_TRUE(expectedLines.contains(QStringLiteral("SkupinyLinie|%1").arg(sample.lines->GetCount())))
        << expectedLines.join(u' ').toStdString();
    EXPECT_TRUE(expectedLines.contains(QStringLiteral("TypyLesaLinie|10"))) << expectedLines.join(u' ').toStdString();

    TExportLesniMapaGPKG tool;
    tool.SetLesniCelek(unit.get());
    tool.SetForestModel(sample.model);
    for (TEntity *layer : lineLayers)
        tool.SetNextLayer(layer);
    tool.SetFileName(path(QStringLiteral("Vzor.gpkg")));
    tool.DoIt();
    ASSERT_EQ(tool.ErrorText(), QString());
    const QString file = tool.FileName();

    int kod = 0;
    for (TElement *e : sample.model->Children())
        if (auto *u = ElementAs<Tgis_LHC>(e))
            kod = u->Cislo();
    central::CentralMaps maps;
    ASSERT_TRUE(maps.uloz(*db, kod, 0, {sample.model, lineLayers}));

    // The map's own area of each group with one.
    std::map<QString, double> areas;
    // The key uses the compartment's number where the other tests use its name. Groups without an
    // area are left out, as the queries on both sides are to return only groups that have one.
    for (Tgis_PorostniSkupina *g : buildtest::standGroupsOf(*sample.model))
        if (auto *a = ElementAs<TAreaElement>(g->Geometry()))
            areas[QString::number(g->Get_Oddeleni()->Cislo()) + g->Get_Dilec()->GetName() + g->Get_Porost()->GetName() +
                  u' ' + g->GetName()] = a->GetArea();
    ASSERT_GT(areas.size(), 50u);
    struct Read {
        const char *road;
        QStringList designations, valid, parts, area;
    };
    const sql::PgAddress address = server.address(name);
    const QString gpkgGroups = QStringLiteral("SELECT OZNACENI, ST_IsValid(geom) AS valid, ST_NumGeometries(geom) AS "
                                              "parts, ST_Area(geom) AS area FROM skupiny WHERE geom IS NOT NULL");
    // The same query runs once per column, and the lists are then read in parallel: entry i of
    // each belongs to the same row. This needs the query to return its rows in the same order each
    // time.
    Read roads[2] = {{"GeoPackage",
                      lesniMapaOgr(file, gpkgGroups, QStringLiteral("OZNACENI")),
                      lesniMapaOgr(file, gpkgGroups, QStringLiteral("valid")),
                      lesniMapaOgr(file, gpkgGroups, QStringLiteral("parts")),
                      lesniMapaOgr(file, gpkgGroups, QStringLiteral("area"))},
                     {"PostGIS", {}, {}, {}, {}}};
    // All four values come in one row here. The CASE gives 1 or 0, as the other side prints it,
    // where psql would show a boolean as "t" or "f".
    for (const QString &row :
         lesniMapaPsql(address, QStringLiteral("SELECT OZNACENI, CASE WHEN ST_IsValid(geom) THEN 1 ELSE 0 END, "
                                               "ST_NumGeometries(geom), ST_Area(geom) FROM MAPA_PLOCHY WHERE "
                                               "UROVEN = 'PSK'"))) {
        const QStringList v = row.split(u'|');
        ASSERT_EQ(v.size(), 4) << row.toStdString();
        roads[1].designations << v[0];
        roads[1].valid << v[1];
        roads[1].parts << v[2];
        roads[1].area << v[3];
    }
    for (const Read &road : roads) {
        SCOPED_TRACE(road.road);
        ASSERT_EQ(road.designations.size(), qsizetype(areas.size()));
        ASSERT_EQ(road.valid.size(), road.designations.size());
        ASSERT_EQ(road.area.size(), road.designations.size());
        QStringList merged;
        for (qsizetype i = 0; i < road.designations.size(); ++i) {
            const QString &designation = road.designations[i];
            ASSERT_TRUE(areas.count(designation)) << designation.toStdString();
            EXPECT_EQ(road.valid[i], QStringLiteral("1")) << designation.toStdString();
            EXPECT_NEAR(road.area[i].toDouble(), areas[designation], 1e-4) << designation.toStdString();
            // Collects the groups that are still made of several polygons instead of failing at
            // the first, so that the message names them all with their number of parts.
            if (road.parts[i] != QStringLiteral("1"))
                merged << designation + u'|' + road.parts[i];
        }
        // Groups of two neighbouring areas are one polygon each.
        EXPECT_EQ(merged, QStringList()) << "groups of several polygons";
    }

    // The same line layers, line for line.
    QStringList gpkgLines;
    QString layer;
    // Reads the summary as a sequence: the layer's name is remembered, a line geometry adds it to
    // the list, and its count is appended. "SkupinyLinie" thus becomes "SkupinyLinie|12" for 12
    // lines. For a following polygon layer the last entry no longer equals the layer's name, so
    // its count is not appended there.
    for (const QString &line : runProgram(QStringLiteral("ogrinfo"), {QStringLiteral("-so"), QStringLiteral("-al"), file})
                                   .out.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Layer name: ")))
            layer = line.mid(12).trimmed();
        else if (line.startsWith(QStringLiteral("Geometry: ")) && line.contains(QStringLiteral("Line String")))
            gpkgLines << layer;
        else if (line.startsWith(QStringLiteral("Feature Count: ")) && !gpkgLines.isEmpty() &&
                 gpkgLines.back() == layer)
            gpkgLines.back() += u'|' + line.mid(15).trimmed();
    }
    std::sort(gpkgLines.begin(), gpkgLines.end());
    EXPECT_EQ(gpkgLines, expectedLines);
    // COLLATE "C" sorts by byte value whatever the database's locale, which fits the order
    // std::sort gave the expected list.
    EXPECT_EQ(lesniMapaPsql(address, QStringLiteral("SELECT VRSTVA || '|' || count(*) FROM MAPA_LINIE "
                                                    "GROUP BY VRSTVA ORDER BY VRSTVA COLLATE \"C\"")),
              expectedLines);

    // Neither road carries a look-up's marker into PostGIS: the unit's map
    // as stored, nor the GeoPackage loaded there, whose species have no
    // name and no number where the code lists give none.
    const RunResult loaded =
        runProgram(QStringLiteral("ogr2ogr"),
                   {QStringLiteral("-f"), QStringLiteral("PostgreSQL"),
                    QStringLiteral("PG:host=%1 port=%2 user=%3 dbname=%4")
                        .arg(address.host)
                        .arg(address.port)
                        .arg(address.user, address.database),
                    file, QStringLiteral("skupiny"), QStringLiteral("porosty"), QStringLiteral("oddeleni"),
                    QStringLiteral("etaze"), QStringLiteral("dreviny")});
    ASSERT_EQ(loaded.code, 0) << loaded.out.toStdString();
    // t::text turns a whole row into one text, so every column is searched without naming it. The
    // star and the plus have no special meaning in LIKE, only the percent signs around them do.
    for (const char *table :
         {"MAPA_LHC", "MAPA_PLOCHY", "MAPA_LINIE", "skupiny", "porosty", "oddeleni", "etaze", "dreviny"})
        EXPECT_EQ(
            lesniMapaPsql(address, QStringLiteral("SELECT count(*) FROM %1 t WHERE t::text LIKE '%*zz%' OR "
                                                  "t::text LIKE '%*++%'")
                                       .arg(QLatin1String(table))),
            QStringList{"0"})
            << table;
    EXPECT_EQ(lesniMapaPsql(address,
                            QStringLiteral("SELECT count(*) FROM dreviny WHERE dr_naz IS NOT NULL OR dr_kod "
                                           "IS NOT NULL")),
              QStringList{"0"});
}
