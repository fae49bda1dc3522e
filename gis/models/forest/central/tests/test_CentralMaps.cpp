// The units' maps in the central database on the tests' PostgreSQL server
// with PostGIS: the sample unit's map stored and read back by psql (system
// number, validity, the GIST index, the areas), the round trip into the
// open map, a unit held elsewhere, a map stored by another program, two
// units stored by two processes at once, a store killed at each of its
// steps, and the unit list's delete, renumber and copy taking the map rows.

#include "gis/models/forest/central/CentralMapStore.h"
#include "gis/models/forest/central/MapWkb.h"

#include "forest/stores/central/CentralDialogs.h"
#include "forest/stores/central/CentralMapRows.h"
#include "forest/stores/central/CentralTables.h"
#include "forest/stores/central/CentralUnits.h"
#include "gis/models/forest/build/tests/BuildTestSupport.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/AreaUnion.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/sql/testing/PgTestServer.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pluvo;
using namespace pluvo::central;

namespace {

const QString kHeld =
    QStringLiteral("Nelze připojit databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC.");
const QString kOther =
    QStringLiteral("V centrální databázi je jiná mapa LHC, než jaká byla načtena. Přepsat ji?");

int databaseNumber = 0;

// The "Zadej LHC" answers of the unit list's renumber and copy.
class PairDialogs : public CentralDialogs {
public:
    PairDialogs() { setCentralDialogs(this); }
    ~PairDialogs() override { setCentralDialogs(nullptr); }
    bool zadejLHC(QString &kod, QString &kodId) override
    {
        if (pairs.empty())
            return false;
        kod = pairs.front().first;
        kodId = pairs.front().second;
        pairs.pop_front();
        return true;
    }
    std::deque<std::pair<QString, QString>> pairs;
};

// A ring of the rectangle, clockwise from the lower left corner.
TAreaElement *square(double x0, double y0, double side)
{
    auto *a = new TAreaElement;
    for (auto [x, y] : {std::pair{x0, y0}, {x0, y0 + side}, {x0 + side, y0 + side}, {x0 + side, y0}})
        a->AddXY(x, y);
    a->RecalculateRect();
    return a;
}

class CentralMapsTest : public buildtest::BuildTest {
protected:
    void SetUp() override
    {
        BuildTest::SetUp();
        ASSERT_TRUE(server().running()) << server().error().toStdString();
        auto admin = server().connect();
        const sql::ResultSet available = admin->select(
            QStringLiteral("SELECT count(*) FROM pg_available_extensions WHERE name = 'postgis'"));
        if (available.rows.value(0).value(0).toInt() == 0)
            GTEST_SKIP() << "PostGIS is not installed for the tests' PostgreSQL server "
                            "(Debian package postgresql-15-postgis-3, scripts/setup-deps)";
        name = QStringLiteral("mapy_%1").arg(++databaseNumber);
        server().createDatabase(name);
        db = server().connect(name);
        createSchema(*db);
        createMapSchema(*db);
    }
    static sql::testing::PgTestServer &server() { return sql::testing::PgTestServer::shared(); }

    // One answer of psql to the statement: rows of "|"-separated values.
    QStringList psql(const QString &statement) const
    {
        const sql::PgAddress a = server().address(name);
        QProcess p;
        p.start(QStringLiteral("psql"),
                {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-v"),
                 QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), a.host, QStringLiteral("-p"),
                 QString::number(a.port), QStringLiteral("-U"), a.user, QStringLiteral("-d"), a.database,
                 QStringLiteral("-c"), statement});
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int count(const QString &table, qint64 kod, qint64 kodId = 0)
    {
        return db
            ->select(QStringLiteral("SELECT count(*) FROM %1 WHERE ").arg(table) + unitCondition(),
                     unitParams(kod, kodId))
            .rows[0][0]
            .toInt();
    }
    // The questions asked so far.
    QStringList asked() const
    {
        QStringList out;
        for (const auto &call : host.calls)
            if (call.kind == QLatin1String("ask"))
                out << call.text;
        return out;
    }
    // The unit's version; 0 without a map.
    int version(qint64 kod, qint64 kodId = 0)
    {
        const sql::ResultSet r = db->select(
            QStringLiteral("SELECT VERZE FROM MAPA_LHC WHERE ") + unitCondition(), unitParams(kod, kodId));
        return r.rows.isEmpty() ? 0 : r.rows[0][0].toInt();
    }

    // The sample's forest map, its stand-group borders as the line layer
    // "Hranice"; the unit's number in `kod`.
    bool buildSample()
    {
        const QString folder = writeSample();
        if (folder.isEmpty() || !buildtest::BuildSampleForest(folder, sample, sampleGroups, sampleBorders))
            return false;
        sampleBorders.SetName(QStringLiteral("Hranice"));
        for (TElement *e : sample.Children())
            if (auto *u = ElementAs<Tgis_LHC>(e))
                kod = u->Cislo();
        return kod != 0;
    }
    MapaLHC sampleMap() { return {&sample, {&sampleBorders}}; }

    // A small map of unit `unit`: `groups` stand groups of 100 m squares in
    // stand 1A1 of compartment 1, the first with a hole, the second of two
    // parts; one line in layer "Linie".
    void smallMap(Tgis_ForestModel &model, TEntity &layers, int unit, int groups)
    {
        for (int i = 0; i < groups; ++i) {
            Tgis_PorostniSkupina *g = model.CreateSkupina(unit, 1, 1, QStringLiteral("A"),
                                                          QStringLiteral("1"), QString::number(i + 1));
            TAreaElement *a = square(1000.0 * i, 0, 100);
            if (i == 0)
                a->AddHole(square(40, 40, 20));
            if (i == 1) {
                auto *multi = new TMultiAreaElement;
                multi->AddAndUpdateRect(a);
                multi->AddAndUpdateRect(square(1000.0 * i + 200, 0, 50));
                g->SetGeometry(multi);
            } else {
                g->SetGeometry(a);
            }
        }
        auto *layer = new TPolyLineCollection;
        layer->SetName(QStringLiteral("Linie"));
        auto *line = new TTopolLineElement;
        auto *poly = new TPolyLineElement;
        poly->AddXY(0, -10);
        poly->AddXY(500, -12.5);
        poly->AddXY(1000, -10);
        poly->RecalculateRect();
        line->SetGeometry(poly);
        line->SetDruh(7);
        line->SetCislo(42);
        line->SetBarva(3);
        buildtest::setAttributes(line, {{"Nazev", QStringLiteral("Žluťoučký kůň")}});
        auto *list = ElementAs<TDynamicProperties>(line->Properties());
        list->SetPropertyIntByName(QStringLiteral("PocetCastiTezby"), 12);
        list->SetPropertyBooleanByName(QStringLiteral("Platna"), true);
        auto *length = new TFloatElement;
        length->SetName(QStringLiteral("Delka"));
        length->SetAsFloat(123456789012.5);
        list->AddElement(length);
        layers.AddElement(layer);
        layer->AddElement(line);
    }

    QString name;
    std::unique_ptr<sql::PgConnection> db;
    Tgis_ForestModel sample;
    TRectEntity sampleGroups, sampleBorders;
    int kod = 0;
};

double areaOf(TGeometry *g)
{
    auto *a = ElementAs<TAreaElement>(g);
    return a ? a->GetArea() : -1;
}

// Each vertex of an area as "x y" with every digit, holes after their
// part, parts in order.
QStringList verticesOf(TGeometry *g)
{
    QStringList out;
    const auto ring = [&](const TPolyElement &p, const char *mark) {
        out << QLatin1String(mark);
        for (int i = 0; i < p.CoordsCount(); ++i)
            out << QString::number(p.GetX(i), 'g', 17) + QLatin1Char(' ') +
                       QString::number(p.GetY(i), 'g', 17);
    };
    for (TAreaElement *a : AreaPartsOf(g)) {
        ring(*a, "part");
        a->ForEachHole([&](TAreaElement *h) { ring(*h, "hole"); });
    }
    return out;
}

TEST_F(CentralMapsTest, SampleUnitInPostgisHasTheAreasValidityAndIndexOfTheMap)
{
    ASSERT_TRUE(buildSample());
    CentralMaps maps;
    ASSERT_TRUE(maps.uloz(*db, kod, 0, sampleMap()));
    const std::vector<Tgis_PorostniSkupina *> groups = buildtest::standGroupsOf(sample);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(psql(QStringLiteral("SELECT count(*) FROM MAPA_PLOCHY WHERE UROVEN = 'PSK'")),
              QStringList{QString::number(groups.size())});
    EXPECT_EQ(psql(QStringLiteral("SELECT count(*) FROM MAPA_PLOCHY")),
              QStringList{QString::number(maps.posledni().areas)});
    EXPECT_EQ(maps.nactenaVerze(kod, 0), std::optional<int>(1));

    QMap<QString, QList<double>> expected;
    for (Tgis_PorostniSkupina *g : groups)
        expected[QString::number(g->Get_Oddeleni()->Cislo()) + g->Get_Dilec()->GetName() +
                 g->Get_Porost()->GetName() + QLatin1Char(' ') + g->GetName()]
            << areaOf(g->Geometry());
    QMap<QString, QList<double>> stored;
    for (const QString &line :
         psql(QStringLiteral("SELECT OZNACENI, PSK, ST_Area(geom) FROM MAPA_PLOCHY WHERE LHC_KOD = %1 AND "
                             "UROVEN = 'PSK' ORDER BY PORADI")
                  .arg(kod))) {
        const QStringList v = line.split(QLatin1Char('|'));
        ASSERT_EQ(v.size(), 3) << line.toStdString();
        EXPECT_TRUE(v[0].endsWith(QLatin1Char(' ') + v[1])) << line.toStdString();
        stored[v[0]] << v[2].toDouble();
    }
    ASSERT_EQ(stored.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QList<double> a = it.value(), b = stored.value(it.key());
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        ASSERT_EQ(a.size(), b.size()) << it.key().toStdString();
        for (int i = 0; i < a.size(); ++i)
            EXPECT_NEAR(b[i], a[i], 0.01) << it.key().toStdString();
    }

    EXPECT_EQ(psql(QStringLiteral("SELECT DISTINCT ST_SRID(geom) FROM MAPA_PLOCHY UNION ALL "
                                  "SELECT DISTINCT ST_SRID(geom) FROM MAPA_LINIE")),
              QStringList({QStringLiteral("5514"), QStringLiteral("5514")}));
    // Every unit's area is a valid multipolygon. A stand group the map
    // holds as parts that share a border (the sample has three, made of two
    // neighbouring areas) is stored as their union, one polygon of the
    // parts' area (compared above), as PostGIS's own union has it.
    EXPECT_EQ(psql(QStringLiteral("SELECT count(*) FROM MAPA_PLOCHY WHERE NOT ST_IsValid(geom)")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(
        psql(QStringLiteral(
            "SELECT OZNACENI, ST_NumGeometries(geom), ST_Equals(geom, ST_UnaryUnion(geom)) FROM MAPA_PLOCHY "
            "WHERE OZNACENI IN ('2A3 1', '2B3 1', '2C3 1') ORDER BY OZNACENI")),
        QStringList({QStringLiteral("2A3 1|1|t"), QStringLiteral("2B3 1|1|t"), QStringLiteral("2C3 1|1|t")}));
    EXPECT_EQ(psql(QStringLiteral("SELECT count(*) FROM MAPA_LINIE")).value(0).toInt(),
              int(sampleBorders.Children().size()));
    for (const char *table : {"mapa_plochy", "mapa_linie"}) {
        const QStringList indexes =
            psql(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE tablename = '%1'")
                     .arg(QLatin1String(table)));
        EXPECT_TRUE(indexes.join(QLatin1Char('\n')).contains(QStringLiteral("USING gist (geom)"))) << table;
    }
    // A spatial query of another program finds a group by a point inside it.
    TAreaElement *first = AreaPartsOf(groups.front()->Geometry()).front();
    double middle = 0;
    const double y = (first->GetRect()->DoubleRect().MinY + first->GetRect()->DoubleRect().MaxY) / 2;
    ASSERT_GT(WidestInsideStretch(*first, y, middle), 0);
    EXPECT_EQ(psql(QStringLiteral("SELECT count(*) FROM MAPA_PLOCHY WHERE UROVEN = 'PSK' AND "
                                  "ST_Contains(geom, ST_SetSRID(ST_MakePoint(%1, %2), 5514))")
                       .arg(middle, 0, 'g', 17)
                       .arg(y, 0, 'g', 17)),
              QStringList{QStringLiteral("1")});
}

TEST_F(CentralMapsTest, StoredMapReadsBackIntoTheOpenMapVertexForVertex)
{
    ASSERT_TRUE(buildSample());
    Tgis_ForestModel small;
    TOwnerEntity smallLayers;
    smallMap(small, smallLayers, 500, 3);
    CentralMaps maps;
    ASSERT_TRUE(maps.uloz(*db, kod, 0, sampleMap()));
    ASSERT_TRUE(maps.uloz(*db, 500, 0, {&small, ForestMapLineLayers(smallLayers)}));

    // The open map holds another unit and an older state of this one:
    // the read replaces this unit and the layer it names, nothing else.
    Tgis_ForestModel open;
    TOwnerEntity layers;
    smallMap(open, layers, 500, 1);
    smallMap(open, layers, kod, 1);
    CentralMaps reader;
    ASSERT_TRUE(reader.nacti(*db, kod, 0, open, layers));
    EXPECT_EQ(reader.nactenaVerze(kod, 0), std::optional<int>(1));

    std::map<QString, QStringList> before, after;
    // As written: the parts of a group that share a border merged.
    for (Tgis_PorostniSkupina *g : buildtest::standGroupsOf(sample)) {
        const std::unique_ptr<TAreaElement> merged = MergedAreaParts(g->Geometry());
        before[buildtest::pathOf(g)] = verticesOf(merged ? merged.get() : g->Geometry());
    }
    for (Tgis_PorostniSkupina *g : buildtest::standGroupsOf(open))
        if (g->LHCNumber() == kod)
            after[buildtest::pathOf(g)] = verticesOf(g->Geometry());
    EXPECT_EQ(after, before);
    EXPECT_NE(open.GetLHCCislo(500), nullptr) << "the other unit stays";

    auto *borders = ElementAs<TEntity>(layers.FindElementName(QStringLiteral("Hranice")));
    ASSERT_NE(borders, nullptr);
    ASSERT_EQ(borders->GetCount(), int(sampleBorders.Children().size()));
    auto *line = ElementAs<TTopolLineElement>(borders->Get(0));
    auto *source = ElementAs<TTopolLineElement>(sampleBorders.Get(0));
    ASSERT_TRUE(line && source);
    EXPECT_EQ(line->Druh(), source->Druh());
    EXPECT_EQ(line->Cislo(), source->Cislo());
    EXPECT_EQ(line->Barva(), source->Barva());
    EXPECT_EQ(ElementAs<TPolyElement>(line->Geometry())->CoordsCount(),
              ElementAs<TPolyElement>(source->Geometry())->CoordsCount());

    // Holes and parts of the small unit, and its line's values.
    Tgis_ForestModel second;
    TOwnerEntity secondLayers;
    ASSERT_TRUE(reader.nacti(*db, 500, 0, second, secondLayers));
    const std::vector<Tgis_PorostniSkupina *> read = buildtest::standGroupsOf(second),
                                              written = buildtest::standGroupsOf(small);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(verticesOf(read[i]->Geometry()), verticesOf(written[i]->Geometry())) << i;
        EXPECT_EQ(areaOf(read[i]->Geometry()), areaOf(written[i]->Geometry())) << i;
    }
    auto *linie = ElementAs<TEntity>(secondLayers.FindElementName(QStringLiteral("Linie")));
    ASSERT_TRUE(linie && linie->GetCount() == 1);
    auto *l = ElementAs<TTopolLineElement>(linie->Get(0));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(std::tuple(l->Druh(), l->Cislo(), l->Barva()), std::tuple(qint16(7), 42, qint16(3)));
    // The attached values by name, typed.
    const TProperties *values = l->Properties();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetPropertyStringByName(QStringLiteral("Nazev")), QStringLiteral("Žluťoučký kůň"));
    EXPECT_EQ(values->GetPropertyIntByName(QStringLiteral("PocetCastiTezby")), 12);
    EXPECT_TRUE(values->GetPropertyBooleanByName(QStringLiteral("Platna")));
    auto *length = ElementAs<TFloatElement>(values->FindElementName(QStringLiteral("Delka")));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->GetAsFloat(), 123456789012.5);
    EXPECT_EQ(psql(QStringLiteral(
                  "SELECT ATRIBUTY->>'Nazev', ATRIBUTY->'PocetCastiTezby', ATRIBUTY->'Delka', "
                  "ATRIBUTY->'Platna', ATRIBUTY->'Cislo', DRUH FROM MAPA_LINIE WHERE LHC_KOD = 500")),
              QStringList{QStringLiteral("Žluťoučký kůň|12|123456789012.5|true|42|7")});
}

// A unit read into the open project is stored with the lines it was read
// with, not with the project's; the project's own unit keeps its line
// layers (the stand-group borders of TopoL lines among them) and leaves
// out the layer read with the other unit.
TEST_F(CentralMapsTest, AUnitIsStoredWithItsOwnLinesOnly)
{
    // Unit 500 of another planner, its one line in layer "Linie".
    Tgis_ForestModel theirs;
    TOwnerEntity theirLayers;
    smallMap(theirs, theirLayers, 500, 2);
    CentralMaps anotherPlanner;
    ASSERT_TRUE(anotherPlanner.uloz(*db, 500, 0, {&theirs, ForestMapLineLayers(theirLayers)}));

    // The open project: unit 100, its stand-group borders (TopoL lines in
    // a plain layer) and three plain lines of forest types.
    Tgis_ForestModel open;
    TOwnerEntity layers;
    smallMap(open, layers, 100, 1);
    layers.FreeElement(layers.FindElementName(QStringLiteral("Linie")));
    auto *borders = new TRectEntity;
    borders->SetName(QStringLiteral("SkupinyLinie"));
    auto *types = new TPolyLineCollection;
    types->SetName(QStringLiteral("TypyLesaLinie"));
    for (int i = 0; i < 3; ++i) {
        auto *plain = new TPolyLineElement;
        plain->AddXY(10.0 * i, 0);
        plain->AddXY(10.0 * i, 100);
        plain->RecalculateRect();
        types->AddElement(plain);
        if (i == 2)
            continue;
        auto *border = new TTopolLineElement;
        auto *poly = new TPolyLineElement;
        poly->AddXY(0, 100.0 * i);
        poly->AddXY(100, 100.0 * i);
        poly->RecalculateRect();
        border->SetGeometry(poly);
        border->SetDruh(110);
        borders->AddElement(border);
    }
    layers.AddElement(borders);
    layers.AddElement(types);
    // Neither areas, texts nor the forest model are line layers.
    auto *notes = new TRectEntity;
    notes->SetName(QStringLiteral("Poznamky"));
    layers.AddElement(notes);
    std::vector<QString> names;
    for (TEntity *layer : ForestMapLineLayers(layers))
        names.push_back(layer->GetName());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("SkupinyLinie"), QStringLiteral("TypyLesaLinie")}));

    const auto storedLines = [&](qint64 unit) {
        return psql(QStringLiteral("SELECT VRSTVA, count(*) FROM MAPA_LINIE WHERE LHC_KOD = %1 "
                                   "GROUP BY VRSTVA ORDER BY VRSTVA")
                        .arg(unit));
    };
    CentralMaps planner;
    ASSERT_TRUE(planner.uloz(*db, 100, 0, {&open, ForestMapLineLayers(layers)}));
    const QStringList own{QStringLiteral("SkupinyLinie|2"), QStringLiteral("TypyLesaLinie|3")};
    EXPECT_EQ(storedLines(100), own);

    // Unit 500 read into the open project and stored back: its own line;
    // the project's layers only when the person chooses them.
    ASSERT_TRUE(planner.nacti(*db, 500, 0, open, layers));
    const QStringList question{QStringLiteral(
        "Vrstvy SkupinyLinie, TypyLesaLinie nebyly načteny s mapou LHC 500-0. Uložit je s ní?")};
    host.calls.clear();
    host.answers = {port::MsgButton::No};
    ASSERT_TRUE(planner.uloz(*db, 500, 0, {&open, ForestMapLineLayers(layers)}));
    EXPECT_EQ(asked(), question);
    EXPECT_EQ(storedLines(500), QStringList{QStringLiteral("Linie|1")});
    EXPECT_EQ(planner.posledni().lines, 1);
    EXPECT_EQ(planner.vrstvyLHC(500, 0, ForestMapLineLayers(layers)).size(), 1u);
    // The project's unit again: without the layer read with unit 500.
    host.calls.clear();
    ASSERT_TRUE(planner.uloz(*db, 100, 0, {&open, ForestMapLineLayers(layers)}));
    EXPECT_EQ(storedLines(100), own);
    EXPECT_EQ(asked(), QStringList());
    // Chosen, the project's layers go with unit 500 too.
    host.answers = {port::MsgButton::Yes};
    ASSERT_TRUE(planner.uloz(*db, 500, 0, {&open, ForestMapLineLayers(layers)}));
    EXPECT_EQ(asked(), question);
    EXPECT_EQ(storedLines(500), (QStringList{QStringLiteral("Linie|1"), QStringLiteral("SkupinyLinie|2"),
                                             QStringLiteral("TypyLesaLinie|3")}));
}

TEST_F(CentralMapsTest, ReadTakesOneSnapshotWhileAnotherPlannerStores)
{
    Tgis_ForestModel first, second;
    TOwnerEntity firstLayers, secondLayers;
    smallMap(first, firstLayers, 100, 3);
    smallMap(second, secondLayers, 100, 6);
    CentralMaps planner1;
    ASSERT_TRUE(planner1.uloz(*db, 100, 0, {&first, ForestMapLineLayers(firstLayers)}));
    // Between the read's version and its rows another planner stores the
    // unit and commits: the read still gives version 1 with its rows.
    auto other = server().connect(name);
    CentralMaps planner2, reader;
    bool storedMeanwhile = false;
    reader.krok = [&](const char *step) {
        if (std::strcmp(step, "cteni") == 0 && !storedMeanwhile) {
            host.answers = {port::MsgButton::Yes};
            storedMeanwhile = planner2.uloz(*other, 100, 0, {&second, ForestMapLineLayers(secondLayers)});
        }
    };
    Tgis_ForestModel open;
    TOwnerEntity layers;
    ASSERT_TRUE(reader.nacti(*db, 100, 0, open, layers));
    ASSERT_TRUE(storedMeanwhile);
    EXPECT_EQ(version(100), 2);
    EXPECT_EQ(reader.nactenaVerze(100, 0), std::optional<int>(1));
    EXPECT_EQ(buildtest::standGroupsOf(open).size(), 3u);
    // The next read sees the new map.
    ASSERT_TRUE(reader.nacti(*db, 100, 0, open, layers));
    EXPECT_EQ(buildtest::standGroupsOf(open).size(), 6u);
    EXPECT_EQ(reader.nactenaVerze(100, 0), std::optional<int>(2));
}

TEST_F(CentralMapsTest, UnitHeldElsewhereIsRefusedAndNothingStored)
{
    Tgis_ForestModel model;
    TOwnerEntity layers;
    smallMap(model, layers, 100, 2);
    auto selectionForm = server().connect(name);
    ASSERT_TRUE(selectionForm->tryLock(100, 0));
    CentralMaps maps;
    EXPECT_FALSE(maps.uloz(*db, 100, 0, {&model, ForestMapLineLayers(layers)}));
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().text, kHeld);
    EXPECT_EQ(version(100), 0);
    EXPECT_EQ(count(QStringLiteral("MAPA_PLOCHY"), 100), 0);
    EXPECT_FALSE(db->inTransaction());
    // Another unit is not held.
    Tgis_ForestModel other;
    smallMap(other, layers, 101, 1);
    EXPECT_TRUE(maps.uloz(*db, 101, 0, {&other, {}}));
    selectionForm->unlock(100, 0);
    EXPECT_TRUE(maps.uloz(*db, 100, 0, {&model, ForestMapLineLayers(layers)}));
    EXPECT_EQ(count(QStringLiteral("MAPA_PLOCHY"), 100), 2);
}

TEST_F(CentralMapsTest, StoreOverAMapThisProgramDidNotReadAsksFirst)
{
    struct Case {
        port::MsgButton answer;
        bool stored;
        int version;
        int areas;
    };
    for (const Case &c : {Case{port::MsgButton::No, false, 1, 3}, Case{port::MsgButton::Yes, true, 2, 1}}) {
        SCOPED_TRACE(c.stored ? "Ano" : "Ne");
        db->execute(QStringLiteral("DELETE FROM MAPA_LHC"));
        db->execute(QStringLiteral("DELETE FROM MAPA_PLOCHY"));
        Tgis_ForestModel first, second;
        TOwnerEntity layers;
        smallMap(first, layers, 100, 3);
        smallMap(second, layers, 100, 1);
        CentralMaps planner1, planner2;
        ASSERT_TRUE(planner1.uloz(*db, 100, 0, {&first, {}}));
        host.calls.clear();
        host.answers = {c.answer};
        EXPECT_EQ(planner2.uloz(*db, 100, 0, {&second, {}}), c.stored);
        EXPECT_EQ(asked(), QStringList{kOther});
        EXPECT_EQ(version(100), c.version);
        EXPECT_EQ(count(QStringLiteral("MAPA_PLOCHY"), 100), c.areas);
        // Planner 1 stored version 1; over version 2 it is asked too.
        host.calls.clear();
        host.answers = {port::MsgButton::No};
        EXPECT_EQ(planner1.uloz(*db, 100, 0, {&first, {}}), !c.stored);
        EXPECT_EQ(asked(), c.stored ? QStringList{kOther} : QStringList());
    }
    // After a read the program stores over what it read without a question.
    Tgis_ForestModel open;
    TOwnerEntity layers;
    CentralMaps reader;
    ASSERT_TRUE(reader.nacti(*db, 100, 0, open, layers));
    host.calls.clear();
    EXPECT_TRUE(reader.uloz(*db, 100, 0, {&open, {}}));
    EXPECT_EQ(asked(), QStringList());
}

TEST_F(CentralMapsTest, WithoutPostgisOrMapTablesACzechMessageSaysSo)
{
    Tgis_ForestModel model;
    TOwnerEntity layers;
    smallMap(model, layers, 100, 1);
    struct Case {
        const char *database;
        const char *extension;
        const char *message;
    };
    for (const Case &c : {Case{"bez_postgis", "", "není rozšíření PostGIS"},
                          Case{"bez_tabulek", "CREATE EXTENSION postgis",
                               "chybí tabulky map LHC (MAPA_LHC, MAPA_PLOCHY, MAPA_LINIE)"}}) {
        server().createDatabase(name + QLatin1Char('_') + QLatin1String(c.database));
        auto other = server().connect(name + QLatin1Char('_') + QLatin1String(c.database));
        createSchema(*other);
        if (*c.extension)
            other->execute(QLatin1String(c.extension));
        CentralMaps maps;
        try {
            maps.uloz(*other, 100, 0, {&model, {}});
            ADD_FAILURE() << c.database;
        } catch (const CentralDbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_THROW(maps.nacti(*other, 100, 0, model, layers), CentralDbError);
        EXPECT_FALSE(mapTablesExist(*other));
        // The unit list's operations go on with the plans alone.
        other->execute(QStringLiteral("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID) VALUES (100, 0)"));
        EXPECT_EQ(deleteUnitMap(*other, 100, 0), 0);
    }
}

// A child process storing a map; it stops at the step, tells the parent
// through `told` and waits for a byte on `go` (none: it stays until killed).
pid_t storeInChild(const QString &database, Tgis_ForestModel &model, TEntity &layers, int unit,
                   const char *stopAt, int told, int go)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    int code = 2;
    try {
        auto db = sql::testing::PgTestServer::shared().connect(database);
        CentralMaps maps;
        maps.krok = [&](const char *step) {
            if (std::strcmp(step, stopAt) != 0)
                return;
            const char byte = 'x';
            if (::write(told, &byte, 1) != 1)
                _exit(3);
            char answer;
            if (go < 0)
                for (;;)
                    pause();
            if (::read(go, &answer, 1) != 1)
                _exit(4);
        };
        code = maps.uloz(*db, unit, 0, {&model, ForestMapLineLayers(layers)}) ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "store of unit %d: %s\n", unit, e.what());
        code = 2;
    }
    _exit(code);
}

// Waits for a byte on the descriptor; false after the time-out.
bool waitForByte(int fd, int milliseconds)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, milliseconds) != 1)
        return false;
    char byte;
    return ::read(fd, &byte, 1) == 1;
}

int exitCodeOf(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CentralMapsTest, TwoProcessesStoreTwoUnitsInterleavedWithoutWaiting)
{
    Tgis_ForestModel model;
    TOwnerEntity layers;
    smallMap(model, layers, 100, 4);
    smallMap(model, layers, 200, 2);
    int told[2][2], go[2][2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(pipe(told[i]), 0);
        ASSERT_EQ(pipe(go[i]), 0);
    }
    // Both stop inside their transactions with their unit locked, the old
    // rows deleted and the areas loaded; each must get there while the
    // other waits there too.
    const pid_t a = storeInChild(name, model, layers, 100, "plochy", told[0][1], go[0][0]);
    const pid_t b = storeInChild(name, model, layers, 200, "plochy", told[1][1], go[1][0]);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const bool aThere = waitForByte(told[0][0], 30000), bThere = waitForByte(told[1][0], 30000);
    EXPECT_TRUE(aThere && bThere) << "one store waited for the other";
    // Neither is seen before it commits.
    EXPECT_EQ(count(QStringLiteral("MAPA_PLOCHY"), 100) + count(QStringLiteral("MAPA_PLOCHY"), 200), 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(::write(go[i][1], "x", 1), 1);
    if (!(aThere && bThere)) {
        kill(a, SIGKILL);
        kill(b, SIGKILL);
    }
    EXPECT_EQ(exitCodeOf(a), 0);
    EXPECT_EQ(exitCodeOf(b), 0);
    EXPECT_EQ(count(QStringLiteral("MAPA_PLOCHY"), 100), 4);
    EXPECT_EQ(count(QStringLiteral("MAPA_PLOCHY"), 200), 2);
    EXPECT_EQ(version(100), 1);
    EXPECT_EQ(version(200), 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            ::close(told[i][j]), ::close(go[i][j]);
}

TEST_F(CentralMapsTest, StoreKilledAtAnyStepLeavesEachUnitWholeOrUntouched)
{
    // The units' old maps: unit 100 of three groups, unit 200 of one.
    Tgis_ForestModel old, newer;
    TOwnerEntity oldLayers, newLayers, otherLayers;
    smallMap(old, oldLayers, 100, 3);
    smallMap(old, otherLayers, 200, 1);
    smallMap(newer, newLayers, 100, 5);
    CentralMaps maps;
    ASSERT_TRUE(maps.uloz(*db, 100, 0, {&old, ForestMapLineLayers(oldLayers)}));
    ASSERT_TRUE(maps.uloz(*db, 200, 0, {&old, {}}));
    const QString before =
        psql(QStringLiteral(
                 "SELECT LHC_KOD, PORADI, OZNACENI, ST_AsText(geom) FROM MAPA_PLOCHY ORDER BY 1, 2"))
            .join(QLatin1Char('\n'));
    for (const char *step : {"zacatek", "zamceno", "smazano", "plochy", "linie", "verze"}) {
        SCOPED_TRACE(step);
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        // The child stores unit 100 over a map it did not read: the
        // question's first button ("Ano") is its answer.
        const pid_t child = storeInChild(name, newer, newLayers, 100, step, told[1], -1);
        ASSERT_GT(child, 0);
        const bool there = waitForByte(told[0], 30000);
        kill(child, SIGKILL);
        EXPECT_EQ(exitCodeOf(child), -1);
        ::close(told[0]);
        ::close(told[1]);
        ASSERT_TRUE(there);
        EXPECT_EQ(
            psql(QStringLiteral(
                     "SELECT LHC_KOD, PORADI, OZNACENI, ST_AsText(geom) FROM MAPA_PLOCHY ORDER BY 1, 2"))
                .join(QLatin1Char('\n')),
            before);
        EXPECT_EQ(count(QStringLiteral("MAPA_LINIE"), 100), 1);
        EXPECT_EQ(version(100), 1);
        EXPECT_EQ(version(200), 1);
    }
    // The dead sessions' locks are gone with them: the unit stores whole.
    host.answers = {port::MsgButton::Yes};
    bool stored = false;
    for (int attempt = 0; attempt < 50 && !stored; ++attempt) {
        host.calls.clear();
        stored = maps.uloz(*db, 100, 0, {&newer, ForestMapLineLayers(newLayers)});
        if (!stored)
            usleep(100000);
    }
    EXPECT_TRUE(stored);
    EXPECT_EQ(count(QStringLiteral("MAPA_PLOCHY"), 100), 5);
    EXPECT_EQ(version(100), 2);
}

TEST_F(CentralMapsTest, StoreKilledWhileTheServerTakesTheBulkLoadLeavesTheOldMap)
{
    Tgis_ForestModel old, large;
    TOwnerEntity oldLayers, largeLayers;
    smallMap(old, oldLayers, 100, 3);
    smallMap(large, largeLayers, 100, 20000);
    CentralMaps maps;
    ASSERT_TRUE(maps.uloz(*db, 100, 0, {&old, ForestMapLineLayers(oldLayers)}));
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    // The child runs on; it is killed once the server shows its bulk load
    // of the areas running.
    const pid_t child = storeInChild(name, large, largeLayers, 100, "none", told[1], -1);
    ASSERT_GT(child, 0);
    bool seen = false;
    for (int i = 0; i < 10000 && !seen; ++i) {
        seen = db->select(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND "
                                         "query LIKE 'COPY MAPA_PLOCHY%'"))
                   .rows[0][0]
                   .toInt() > 0;
        if (!seen)
            usleep(2000);
    }
    kill(child, SIGKILL);
    const int code = exitCodeOf(child);
    ::close(told[0]);
    ::close(told[1]);
    ASSERT_TRUE(seen) << "the bulk load was not seen running (the child ended with " << code << ")";
    EXPECT_EQ(code, -1);
    EXPECT_EQ(count(QStringLiteral("MAPA_PLOCHY"), 100), 3);
    EXPECT_EQ(count(QStringLiteral("MAPA_LINIE"), 100), 1);
    EXPECT_EQ(version(100), 1);
}

TEST_F(CentralMapsTest, UnitListDeleteRenumberAndCopyTakeTheMapRows)
{
    Tgis_ForestModel model;
    TOwnerEntity layers;
    smallMap(model, layers, 100, 2);
    for (int unit : {100, 200})
        db->execute(
            QStringLiteral("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (%1, 0, 'Les')").arg(unit));
    CentralMaps maps;
    ASSERT_TRUE(maps.uloz(*db, 100, 0, {&model, ForestMapLineLayers(layers)}));
    const auto mapRows = [&](qint64 k, qint64 id) {
        return std::tuple(count(QStringLiteral("MAPA_LHC"), k, id),
                          count(QStringLiteral("MAPA_PLOCHY"), k, id),
                          count(QStringLiteral("MAPA_LINIE"), k, id));
    };
    PairDialogs dialogs;
    TFU_DTB_LES form(*db);
    form.nastavQuLHC(100, 0);
    dialogs.pairs = {{QStringLiteral("300"), QStringLiteral("5")}};
    ASSERT_TRUE(form.Button3Click());
    EXPECT_EQ(mapRows(100, 0), std::tuple(0, 0, 0));
    EXPECT_EQ(mapRows(300, 5), std::tuple(1, 2, 1));

    form.nastavQuLHC(300, 5);
    dialogs.pairs = {{QStringLiteral("400"), QStringLiteral("0")}};
    QStringList log;
    ASSERT_TRUE(form.ButCopyLHCClick(*db, &log).done);
    EXPECT_EQ(mapRows(400, 0), std::tuple(1, 2, 1));
    EXPECT_EQ(
        psql(QStringLiteral("SELECT ST_AsText(geom) FROM MAPA_PLOCHY WHERE LHC_KOD = 400 ORDER BY PORADI")),
        psql(QStringLiteral("SELECT ST_AsText(geom) FROM MAPA_PLOCHY WHERE LHC_KOD = 300 ORDER BY PORADI")));

    // Into a second database with the map tables.
    server().createDatabase(name + QStringLiteral("_cil"));
    auto target = server().connect(name + QStringLiteral("_cil"));
    createSchema(*target);
    createMapSchema(*target);
    dialogs.pairs = {{QStringLiteral("500"), QStringLiteral("0")}};
    ASSERT_TRUE(form.ButCopyLHCClick(*target, &log).done);
    EXPECT_EQ(target
                  ->select(QStringLiteral(
                      "SELECT count(*), min(ST_SRID(geom)) FROM MAPA_PLOCHY WHERE LHC_KOD = 500"))
                  .rows[0],
              sql::Row({2, 5514}));
    EXPECT_EQ(
        target->select(QStringLiteral("SELECT ATRIBUTY->>'Cislo' FROM MAPA_LINIE")).rows.value(0).value(0),
        QVariant(QStringLiteral("42")));

    form.nastavQuLHC(300, 5);
    host.answers = {port::MsgButton::Yes};
    ASSERT_TRUE(form.Button5Click());
    EXPECT_EQ(mapRows(300, 5), std::tuple(0, 0, 0));
    EXPECT_EQ(mapRows(400, 0), std::tuple(1, 2, 1)) << "the copy stays";

    // A read of the copied unit gives the map that was stored.
    Tgis_ForestModel open;
    TOwnerEntity openLayers;
    ASSERT_TRUE(maps.nacti(*db, 400, 0, open, openLayers));
    EXPECT_EQ(buildtest::standGroupsOf(open).size(), 2u);
    EXPECT_FALSE(maps.nacti(*db, 300, 5, open, openLayers)) << "a unit without a map";
    EXPECT_EQ(host.calls.back().text, QStringLiteral("V centrální databázi není mapa LHC 300-5."));
}

} // namespace
