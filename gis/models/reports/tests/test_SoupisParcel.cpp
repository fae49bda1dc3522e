// The parcel inventory by cadastral area and parcel on small hand-made
// layers: a parcel split between two stand groups, partial parcels within
// and beyond the tolerance, a parcel with no forest, one whose lines close
// no area, a parcel without parts; building parcels in the cadastre's
// order in every variant; the worksheet read back by openpyxl and the HTML
// table checked as text.

#include "platform/port/excel/tests/ExcelTestSupport.h"

#include "ParcelReportSupport.h"

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/reports/ReportWorkbooks.h"
#include "gis/models/reports/ReportsRegistration.h"
#include "gis/models/reports/t_SoupisParcel.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/overlay/StageTool.h"
#include "platform/geometry/overlay/tests/OverlayTestSupport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/port/codepage/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace pluvo::test {
namespace {

// Forest: stand group 1 of stand 1A1 (compartment 1) over x 0..100 and
// stand group 1 of stand 2B1 (compartment 2) over x 100..200, y 0..100,
// linked to parcel groups 1 and 2 of area 600001 "Lesná".
// Parcels of that area: 10 over x 50..150 (split between both stand
// groups), 11 over x 0..50, 12 over x 190..201 (0.01 ha beyond the
// forest), 13 over x 300..400, y 0..123.456 (12,345.6 m², no forest),
// 15 over x 500..510 with no lines drawn, 14/2 without parts.
// Area 600002 has a parcel but no parcel group; area 600003 a group whose
// only parcel has no part.
struct ParcelLayers {
    Tgis_ForestModel forest;
    Tgis_ParcelModel parcels;
    Owned<TEntity> parLines{new TPolyLineCollection};
    Owned<TEntity> detLines{new TPolyLineCollection};
    Owned<TEntity> detAreas{new TAreaCollection};
    Tgis_Katastr *area = nullptr;
    Tgis_SkupinaParcel *g1 = nullptr, *g2 = nullptr;

    Tgis_Parcela *parcel(Tgis_SkupinaParcel *group, int number, int sub, double x0, double y0, double x1,
                         double y1, bool drawn = true)
    {
        Tgis_Parcela *p = area->CreateParcelaCislo(number, sub, 0, group);
        p->SetVymera(std::round((x1 - x0) * (y1 - y0)) / 10000.0);
        Tgis_ParcelaCast *part = p->CreateParCast();
        part->SetGeometry(parcelReportRing(x0, y0, x1, y1));
        part->SetKATPAR_KOD(2);
        if (drawn)
            parcelReportBox(*parLines, x0, y0, x1, y1);
        return p;
    }

    // A stand group of stand group number 1 over the box, in parcel group
    // 1, its borders drawn.
    void stand(int compartment, const QString &dilec, const QString &stand, double x0, double y0, double x1, double y1)
    {
        Tgis_PorostniSkupina *sg = forest.CreateSkupina(1, 1, compartment, dilec, stand, QStringLiteral("1"));
        sg->SetGeometry(parcelReportRing(x0, y0, x1, y1));
        sg->SetSkupinaParcel(g1);
        detAreas->AddElement(sg);
        parcelReportBox(*detLines, x0, y0, x1, y1);
    }

    ParcelLayers()
    {
        area = parcels.CreateKatastrCislo(600001);
        area->SetNazev(QStringLiteral("Lesná"));
        g1 = area->CreateSkupinaParcelCislo(1);
        g2 = area->CreateSkupinaParcelCislo(2);
        g1->SetKVAL_P(1);
        for (int i = 0; i < 2; ++i) {
            Tgis_PorostniSkupina *sg =
                forest.CreateSkupina(1, 1, i + 1, i ? QStringLiteral("B") : QStringLiteral("A"),
                                     QStringLiteral("1"), QStringLiteral("1"));
            sg->SetGeometry(parcelReportRing(100.0 * i, 0, 100.0 * (i + 1), 100));
            sg->SetSkupinaParcel(i ? g2 : g1);
            detAreas->AddElement(sg);
            parcelReportBox(*detLines, 100.0 * i, 0, 100.0 * (i + 1), 100);
        }
        forest.SetUpdateAll(true);
        // Made out of order: the inventory sorts by number and subdivision.
        parcel(g2, 13, 0, 300, 0, 400, 123.456);
        parcel(g1, 11, 0, 0, 0, 50, 100);
        parcel(g1, 10, 0, 50, 0, 150, 100);
        parcel(g2, 12, 0, 190, 0, 201, 100);
        parcel(g2, 15, 0, 500, 0, 510, 10, false);
        area->CreateParcelaCislo(14, 2, 0, g2);

        Tgis_Katastr *noGroups = parcels.CreateKatastrCislo(600002);
        noGroups->CreateParcelaCislo(1, 0, 0, nullptr)
            ->CreateParCast()
            ->SetGeometry(parcelReportRing(0, 200, 10, 210));
        Tgis_Katastr *noParts = parcels.CreateKatastrCislo(600003);
        noParts->CreateParcelaCislo(7, 0, 0, noParts->CreateSkupinaParcelCislo(3));
    }
};

class SoupisParcelTest : public ParcelReportTest {
protected:
    // The protocol lines delivered so far.
    QStringList protocolLines()
    {
        pump();
        auto *main = dynamic_cast<TOldMainTool *>(world->MainToolIfAny());
        return main ? main->Protocol() : QStringList();
    }
    void setUpTool(TSoupisParcel &tool, ParcelLayers &l)
    {
        giveLayers(tool, l);
        tool.SetByPAR(true);
    }
};

QString soupisUnitNames(const ParcelOverlay &o)
{
    QStringList names;
    for (const Tgis_ForestUnit *u : o.units)
        names << u->GetPropertyStringByName(QStringLiteral("Oddeleni")) +
                     u->GetPropertyStringByName(QStringLiteral("Dilec"));
    names.sort();
    return names.join(u',');
}

TEST_F(SoupisParcelTest, OverlayFindsTheForestOnEachParcel)
{
    ParcelLayers l;
    TSoupisParcel tool;
    setUpTool(tool, l);
    tool.PrepareQTree();
    tool.FMSelector()->SetForestModel(&l.forest);
    ASSERT_FALSE(tool.LevelQT()->NoElements());
    auto parcelOf = [&](int number) { return l.area->GetParcelaCislo(number, 0, 0); };

    const struct {
        int parcel;
        double tolerance;
        bool bySkp;
        const char *units;
        bool partial;
        double difference;
    } cases[] = {
        {10, 0, false, "1A,2B", false, 0}, // split between two stand groups, whole
        {11, 0, false, "1A", false, 0},
        {12, 0.02, false, "2B", false, 0},   // 0.01 ha beyond the forest, within tolerance
        {12, 0.005, false, "2B", true, 100}, // ... and beyond it
        {13, 0, false, "", true, 12345.6},   // no forest
        {10, 0, true, "1A,2A", false, 0},    // by parcel group: the stand groups themselves
    };
    for (const auto &c : cases) {
        tool.SetTolerance(c.tolerance);
        tool.SetBySKP(c.bySkp);
        const ParcelOverlay o = tool.OverlayParcel(parcelOf(c.parcel));
        const QString where = QStringLiteral("parcel %1 tolerance %2").arg(c.parcel).arg(c.tolerance);
        if (c.bySkp) {
            ASSERT_EQ(o.units.size(), 2u) << where.toStdString();
            EXPECT_TRUE(o.units[0]->Is<Tgis_PorostniSkupina>());
        } else {
            EXPECT_EQ(soupisUnitNames(o), QString::fromLatin1(c.units)) << where.toStdString();
        }
        EXPECT_EQ(o.partial, c.partial) << where.toStdString();
        EXPECT_NEAR(o.difference, c.difference, 1e-6) << where.toStdString();
        EXPECT_EQ(o.standGroup != nullptr, *c.units != 0) << where.toStdString();
    }
    // Only the parts of the group given are looked at: parcel 10 has none
    // in group 2.
    tool.SetBySKP(false);
    tool.SetTolerance(0);
    EXPECT_TRUE(tool.OverlayParcel(parcelOf(10), l.g2).units.empty());
    EXPECT_EQ(soupisUnitNames(tool.OverlayParcel(parcelOf(10), l.g1)), QStringLiteral("1A,2B"));

    // Lines that close no area: the parcel is named in the protocol and
    // nothing named "L" is left behind.
    const int before = int(protocolLines().size());
    const ParcelOverlay none = tool.OverlayParcel(parcelOf(15));
    EXPECT_TRUE(none.units.empty());
    EXPECT_TRUE(none.partial);
    const QStringList lines = protocolLines().mid(before);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0],
              QStringLiteral("Soupis parcel: z linií parcely 600001 Lesná 15 nevznikla žádná plocha"));
    EXPECT_EQ(world->FindElementName(QStringLiteral("L")), nullptr);
}

TEST_F(SoupisParcelTest, ValidGroupsAreMadeAnewAndMissingInputIsTold)
{
    ParcelLayers l;
    TSoupisParcel tool;
    setUpTool(tool, l);
    tool.SetHTML(true);
    tool.SetFileName(path(QStringLiteral("v.htm")));
    // A stale entry of an earlier run goes when the list is made anew.
    Tgis_SkupinaParcel *stale = l.parcels.CreateKatastrCislo(600009)->CreateSkupinaParcelCislo(9);
    tool.ValidSKP()->AddElement(stale);
    tool.SetAutoValidSKP(true);
    tool.DoIt();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'|').toStdString();
    ASSERT_EQ(tool.ValidSKP()->GetCount(), 2);
    EXPECT_EQ(tool.ValidSKP()->IndexOf(stale), -1);
    EXPECT_GE(tool.ValidSKP()->IndexOf(l.g1), 0);
    EXPECT_GE(tool.ValidSKP()->IndexOf(l.g2), 0);

    // Stand groups of no parcel group.
    Tgis_ForestModel otherForest;
    Owned<TEntity> unlinked{new TAreaCollection};
    unlinked->AddElement(
        otherForest.CreateSkupina(1, 1, 5, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1")));
    const struct {
        const char *message;
        std::function<void(TSoupisParcel &)> spoil;
    } cases[] = {
        {"Model parcel neni definován nebo neobsahuje katastry!",
         [](TSoupisParcel &t) { t.SetParcelModel(nullptr); }},
        {"Vrstva Linií DETailu není definována nebo je prázdná!",
         [](TSoupisParcel &t) { t.SetDETLines(nullptr); }},
        {"Vrstva Linií PARcel není definována nebo je prázdná!",
         [](TSoupisParcel &t) { t.SetPARLines(nullptr); }},
        {"Vrstva ARE_DET pro filtrování SKP není definována nebo je prázdná!",
         [](TSoupisParcel &t) { t.SetDETAreas(nullptr); }},
        {"Nelze nalézt žádné validní SKP ... zkuste propojení PAR a DET!",
         [&](TSoupisParcel &t) { t.SetDETAreas(unlinked.get()); }},
    };
    for (const auto &c : cases) {
        TSoupisParcel t;
        setUpTool(t, l);
        t.SetAutoValidSKP(true);
        t.SetFileName(path(QStringLiteral("never.htm")));
        t.SetHTML(true);
        c.spoil(t);
        host.clear();
        t.DoIt();
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("never.htm"))));
    }
}

TEST_F(SoupisParcelTest, WorksheetByCadastralAreaAndParcel)
{
    ParcelLayers l;
    TSoupisParcel tool;
    setUpTool(tool, l);
    tool.SetDynamicProps(QStringLiteral("Skupina, \"Kval P\""));
    tool.SetPARDynamicProps(QStringLiteral("KATPAR_KOD"));
    tool.DoIt();
    const QStringList protocol = protocolLines();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'|').toStdString();
    const QString saved = path(QStringLiteral("Soupis parcel podle parcel.xlsx"));
    ASSERT_TRUE(QFile::exists(saved));

    VOREM_READ_BACK(json, saved);
    const QJsonObject sheet =
        json.value(QStringLiteral("sheets")).toObject().value(QStringLiteral("Soupis parcel")).toObject();
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    const QJsonObject formats = sheet.value(QStringLiteral("formats")).toObject();
    auto cell = [&](const char *name) { return cells.value(QString::fromLatin1(name)); };
    auto format = [&](const char *name) { return formats.value(QString::fromLatin1(name)).toObject(); };

    // Area 600001: heading, column headings, an empty row, then parcels
    // 10, 11, 12, 13, 15 (14/2 has no part), the sums.
    EXPECT_EQ(cell("A1").toString(), QStringLiteral("Katastr: 600001 Lesná"));
    EXPECT_TRUE(format("A1").value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(cell("A2").toString(), QStringLiteral("Parcela č."));
    EXPECT_EQ(cell("E2").toString(), QStringLiteral("Kvalita"));
    EXPECT_EQ(cell("F2").toString(), QStringLiteral("Kategorie parcel"));
    EXPECT_FALSE(cells.contains(QStringLiteral("H2")));
    EXPECT_EQ(cell("K2").toString(), QStringLiteral("Skupina"));
    EXPECT_EQ(cell("L2").toString(), QStringLiteral("Kval P"));
    EXPECT_EQ(cell("M2").toString(), QStringLiteral("KATPAR_KOD"));
    EXPECT_TRUE(format("J2").value(QStringLiteral("bold")).toBool());
    EXPECT_FALSE(format("K2").value(QStringLiteral("bold")).toBool());
    EXPECT_FALSE(cells.contains(QStringLiteral("A3")));
    const int expectedParcels[] = {10, 11, 12, 13, 15};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(4 + i)).toDouble(), expectedParcels[i]) << i;
    EXPECT_EQ(cell("I4").toString(), QStringLiteral("1 A,2 B"));
    EXPECT_EQ(cell("I5").toString(), QStringLiteral("1 A"));
    EXPECT_EQ(cell("I7").toString(), QString()) << "no forest: the empty text";
    EXPECT_EQ(cell("E4").toDouble(), 1) << "KVAL_P of group 1";
    EXPECT_EQ(cell("F4").toDouble(), 2) << "KATPAR_KOD";
    EXPECT_EQ(cell("G6").toDouble(), 2) << "SKUPAR_CIS";
    EXPECT_DOUBLE_EQ(cell("D7").toDouble(), 1.2346) << "hectares to four places";
    EXPECT_EQ(cell("K4").toString(), QStringLiteral("1"));
    EXPECT_FALSE(cells.contains(QStringLiteral("K7"))) << "no stand group, no stand-group values";
    EXPECT_EQ(cell("M7").toString(), QStringLiteral("2"));
    EXPECT_EQ(format("A4").value(QStringLiteral("horizontal")).toString(), QStringLiteral("center"));
    EXPECT_EQ(cell("B9").toString(), QStringLiteral("SUMA: "));
    EXPECT_EQ(cell("C9").toString(), QStringLiteral("=SUM(C4:C8)"));
    EXPECT_EQ(cell("D9").toString(), QStringLiteral("=SUM(D4:D8)"));
    EXPECT_TRUE(format("D9").value(QStringLiteral("bold")).toBool());
    for (const char *sum : {"C9", "D9"})
        EXPECT_EQ(format(sum).value(QStringLiteral("numFmt")).toString(), QStringLiteral("0.0000")) << sum;
    // The headings wider than a default column have room.
    const QJsonObject widths = sheet.value(QStringLiteral("widths")).toObject();
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("B")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("G")).toDouble(), 14);
    // Area 600002 has no group: no block. Area 600003 wrote no parcel row:
    // its headings, no sum row.
    EXPECT_EQ(cell("A11").toString(), QStringLiteral("Katastr: 600003 "));
    EXPECT_FALSE(cells.contains(QStringLiteral("B14")));
    int sumRows = 0;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        sumRows += it.value().toString() == u"SUMA: ";
    EXPECT_EQ(sumRows, 1);
    EXPECT_EQ(protocol.filter(QStringLiteral("Sešit uložen")).size(), 1) << protocol.join(u'|').toStdString();
    EXPECT_EQ(protocol.filter(QStringLiteral("nevznikla")).size(), 1) << "parcel 15";
    KeepRenderingWhenAsked(saved);
}

// A parcel row as a reader wants it: a building parcel is "st. 45", the
// areas are hectares to four places (the computed area is no whole square
// metre), and the stands of one sub-compartment name it once. The
// protocol names a building parcel "st. 46/2".
TEST_F(SoupisParcelTest, ParcelRowsNameBuildingParcelsRoundAreasAndNameEachUnitOnce)
{
    ParcelLayers l;
    // Stands 1A2 over y 100..200 and 1A3 over y 200..300, x 0..100.
    for (int stand : {2, 3})
        l.stand(1, QStringLiteral("A"), QString::number(stand), 0, 100.0 * (stand - 1), 100, 100.0 * stand);
    l.forest.SetUpdateAll(true);
    // Building parcel 45/1 across both stands: 20 x 100.00314 m.
    l.parcel(l.g1, -45, 1, 20, 150, 40, 250.00314);
    // Building parcel 46/2 whose lines close no area.
    l.parcel(l.g1, -46, 2, 600, 0, 610, 10, false);
    l.parcels.SetUpdateAll(true);

    TSoupisParcel tool;
    setUpTool(tool, l);
    tool.DoIt();
    const QStringList protocol = protocolLines();
    VOREM_READ_BACK(json, path(QStringLiteral("Soupis parcel podle parcel.xlsx")));
    const QJsonObject sheet =
        json.value(QStringLiteral("sheets")).toObject().value(QStringLiteral("Soupis parcel")).toObject();
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    const QJsonObject formats = sheet.value(QStringLiteral("formats")).toObject();
    // The building parcels first, ascending as the land parcels do: 45,
    // 46, then 10 on.
    const struct {
        const char *cell;
        QJsonValue value;
    } expected[] = {
        {"A4", QStringLiteral("st. 45")}, {"B4", 1},       {"C4", 0.2},
        {"D4", 0.2},                      {"I4", QStringLiteral("1 A")},
        {"A5", QStringLiteral("st. 46")}, {"B5", 2},       {"A6", 10},
        {"I6", QStringLiteral("1 A,2 B")}, {"D9", 1.2346}, {"A10", 15},
    };
    const auto text = [](const QJsonValue &v) {
        return (v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : v.toString()).toStdString();
    };
    for (const auto &e : expected)
        EXPECT_EQ(text(cells.value(QLatin1String(e.cell))), text(e.value)) << e.cell;
    for (const char *cell : {"C4", "D4", "D9"})
        EXPECT_EQ(formats.value(QLatin1String(cell)).toObject().value(QStringLiteral("numFmt")).toString(),
                  QStringLiteral("0.0000"))
            << cell;
    EXPECT_EQ(protocol.filter(QStringLiteral("nevznikla")),
              QStringList({QStringLiteral("Soupis parcel: z linií parcely 600001 Lesná st. 46/2 nevznikla žádná plocha"),
                           QStringLiteral("Soupis parcel: z linií parcely 600001 Lesná 15 nevznikla žádná plocha")}));
}

// Every variant names and lists building parcels as the cadastre does:
// "st. 12", before the land parcels, ascending by number and subdivision
// as they do (st. 12, st. 13/1, st. 13/2, st. 45), not by the negative
// numbers they are stored with. Four
// building parcels of 25 x 100 m, made out of order, lie side by side on
// stand 1A2 (x 0..100, y 100..200) in parcel group 1.
TEST_F(SoupisParcelTest, BuildingParcelsAscendAsLandParcelsDoInEveryVariant)
{
    ParcelLayers l;
    l.stand(1, QStringLiteral("A"), QStringLiteral("2"), 0, 100, 100, 200);
    l.forest.SetUpdateAll(true);
    const struct {
        int number, subdivision;
    } building[] = {{-45, 0}, {-13, 2}, {-12, 0}, {-13, 1}};
    const double x0[] = {75, 50, 0, 25};
    for (size_t i = 0; i < std::size(building); ++i)
        l.parcel(l.g1, building[i].number, building[i].subdivision, x0[i], 100, x0[i] + 25, 200);
    l.parcels.SetUpdateAll(true);

    const QString buildingOrder = QStringLiteral("st. 12 st. 13/1 st. 13/2 st. 45");
    const struct {
        const char *what;
        bool byPar, bySkp;
        const char *book;
        // The column of the parcel's number and of its subdivision; the
        // column and value that pick the rows compared.
        char number, subdivision, by;
        QString value;
        QString listed;
    } variants[] = {
        {"by parcel", true, false, "Soupis parcel podle parcel.xlsx", 'A', 'B', 'C', QString(),
         buildingOrder + QStringLiteral(" 10 11 12 13 15")},
        {"by parcel group", true, true, "Soupis parcel podle skupin parcel.xlsx", 'C', 'D', 'A', QStringLiteral("1"),
         buildingOrder + QStringLiteral(" 10 11")},
        {"by compartment", false, false, "Soupis parcel podle oddělení.xlsx", 'G', 'H', 'C', QStringLiteral("2"),
         buildingOrder},
    };
    const auto text = [](const QJsonValue &v) { return v.isDouble() ? QString::number(v.toDouble()) : v.toString(); };
    for (const auto &v : variants) {
        SCOPED_TRACE(v.what);
        TSoupisParcel tool;
        giveLayers(tool, l);
        tool.SetByPAR(v.byPar);
        tool.SetBySKP(v.bySkp);
        tool.DoIt();
        VOREM_READ_BACK(json, path(QString::fromUtf8(v.book)));
        const QJsonObject cells = ::excel::test::SheetCells(json, QStringLiteral("Soupis parcel"));
        QStringList listed;
        for (int r = 3; r <= 60; ++r) {
            const auto at = [&](char column) { return cells.value(QLatin1Char(column) + QString::number(r)); };
            const QJsonValue number = at(v.number);
            // Rows of parcels: a number, or a building parcel's text.
            if (!number.isDouble() && !number.toString().startsWith(QStringLiteral("st. ")))
                continue;
            if (!v.value.isNull() && text(at(v.by)) != v.value)
                continue;
            const QString sub = text(at(v.subdivision));
            listed << text(number) + (sub.isEmpty() || sub == u"0" ? QString() : u'/' + sub);
        }
        EXPECT_EQ(listed.join(u' ').toStdString(), v.listed.toStdString());
    }
}

// The units on a parcel read in the order the forest model sorts them
// (compartment by number, then sub-compartment and stand by name, any
// letter case), however the map holds them: parcel 20 lies over stands
// drawn west to east as 10B1, 1C1, 3B1, 1a2, 1B2, 1B1. Parcel 16 has a part
// but no drawing (a parcel kept only in the land register): it is listed
// with its official area, no map area and no forest, and the protocol says
// why.
TEST_F(SoupisParcelTest, UnitsReadInThePlansOrderAndAnUndrawnParcelIsListedWithItsReason)
{
    ParcelLayers l;
    const struct {
        int compartment;
        const char *dilec;
        const char *stand;
    } stands[] = {{10, "B", "1"}, {1, "C", "1"}, {3, "B", "1"}, {1, "a", "2"}, {1, "B", "2"}, {1, "B", "1"}};
    double x = 0;
    for (const auto &st : stands) {
        l.stand(st.compartment, QString::fromLatin1(st.dilec), QString::fromLatin1(st.stand), x, 200, x + 20, 300);
        x += 20;
    }
    l.forest.SetUpdateAll(true);
    l.parcel(l.g1, 20, 0, 0, 200, x, 300);
    Tgis_Parcela *undrawn = l.area->CreateParcelaCislo(16, 0, 0, l.g2);
    undrawn->SetVymera(0.5);
    undrawn->CreateParCast()->SetKATPAR_KOD(2);
    l.parcels.SetUpdateAll(true);

    // A line of the designations' column ends after a comma.
    const struct {
        bool lho;
        const char *units;
    } layouts[] = {{false, "1 A,1 B,1 C,\n3 B,10 B"}, {true, "1 A 2,1 B 1,\n1 B 2,1 C 1,\n3 B 1,10 B 1"}};
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.lho ? "LHO" : "plain");
        ForgetSessionWorkbooks();
        QFile::remove(path(QStringLiteral("Soupis parcel podle parcel.xlsx")));
        const int before = int(protocolLines().size());
        TSoupisParcel tool;
        setUpTool(tool, l);
        tool.SetLHO(layout.lho);
        tool.DoIt();
        const QStringList protocol = protocolLines().mid(before);
        VOREM_READ_BACK(json, path(QStringLiteral("Soupis parcel podle parcel.xlsx")));
        const QJsonObject cells = ::excel::test::SheetCells(json, QStringLiteral("Soupis parcel"));
        // Parcels 10 to 13, 15, 16, 20 from row 4.
        const auto rowOf = [&](int parcel) {
            for (int r = 4; r < 12; ++r)
                if (cells.value(QStringLiteral("A%1").arg(r)).toDouble() == parcel)
                    return r;
            return 0;
        };
        const int r20 = rowOf(20), r16 = rowOf(16);
        ASSERT_GT(r20, 0);
        ASSERT_EQ(r16, rowOf(15) + 1);
        EXPECT_EQ(cells.value(QStringLiteral("I%1").arg(r20)).toString(), QString::fromLatin1(layout.units));
        EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("C%1").arg(r16)).toDouble(), 0.5);
        EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("D%1").arg(r16)).toDouble(), 0);
        EXPECT_EQ(cells.value(QStringLiteral("I%1").arg(r16)).toString(), QString());
        EXPECT_EQ(protocol.filter(QStringLiteral(" 16 ")),
                  QStringList{QStringLiteral("Soupis parcel: parcela 600001 Lesná 16 nemá v mapě kresbu, les na ní "
                                             "nelze určit")});
        // The sums cover it: its official area counts, its map area is 0.
        const int sums = r20 + 1;
        EXPECT_EQ(cells.value(QStringLiteral("B%1").arg(sums)).toString(), QStringLiteral("SUMA: "));
        EXPECT_EQ(cells.value(QStringLiteral("C%1").arg(sums)).toString(), QStringLiteral("=SUM(C4:C%1)").arg(r20));
    }
}

// A parcel over twelve sub-compartments: its designations wrap in their
// column of 15, a line ending after a comma and no designation split, the
// row grown to its four lines and its values at its top; the sheet prints
// one page across (portrait, as many pages down as it takes), columns H
// (no heading, 1 wide) and I (15) as they are laid out.
TEST_F(SoupisParcelTest, LongDesignationListsWrapInTheirColumnAndTheSheetPrintsOnePageAcross)
{
    ParcelLayers l;
    double x = 0;
    for (int compartment = 1; compartment <= 4; ++compartment)
        for (const char *dilec : {"A", "B", "C"}) {
            // Stands 1A2 .. 4C2: the fixture's 1A1 and 2B1 stay as they are.
            l.stand(compartment, QString::fromLatin1(dilec), QStringLiteral("2"), x, 200, x + 10, 300);
            x += 10;
        }
    l.forest.SetUpdateAll(true);
    l.parcel(l.g1, 20, 0, 0, 200, x, 300);
    l.parcels.SetUpdateAll(true);

    TSoupisParcel tool;
    setUpTool(tool, l);
    tool.DoIt();
    const QString saved = path(QStringLiteral("Soupis parcel podle parcel.xlsx"));
    VOREM_READ_BACK(json, saved);
    const QJsonObject sheet =
        json.value(QStringLiteral("sheets")).toObject().value(QStringLiteral("Soupis parcel")).toObject();
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    const QJsonObject formats = sheet.value(QStringLiteral("formats")).toObject();
    int r20 = 0;
    for (int r = 4; r < 12 && !r20; ++r)
        if (cells.value(QStringLiteral("A%1").arg(r)).toDouble() == 20)
            r20 = r;
    ASSERT_GT(r20, 0);
    const QString row = QString::number(r20);
    EXPECT_EQ(cells.value(QStringLiteral("I") + row).toString(),
              QStringLiteral("1 A,1 B,1 C,\n2 A,2 B,2 C,\n3 A,3 B,3 C,\n4 A,4 B,4 C"));
    const QJsonObject designations = formats.value(QStringLiteral("I") + row).toObject();
    EXPECT_TRUE(designations.value(QStringLiteral("wrap")).toBool());
    EXPECT_EQ(designations.value(QStringLiteral("vertical")).toString(), QStringLiteral("top"));
    const QJsonObject number = formats.value(QStringLiteral("A") + row).toObject();
    EXPECT_EQ(number.value(QStringLiteral("vertical")).toString(), QStringLiteral("top"));
    EXPECT_EQ(number.value(QStringLiteral("horizontal")).toString(), QStringLiteral("center"));
    const std::unique_ptr<excel::Workbook> book = excel::Workbook::open(saved);
    const double line = book->sheetAt(0)->defaultRowHeight();
    const QJsonObject heights = sheet.value(QStringLiteral("heights")).toObject();
    EXPECT_DOUBLE_EQ(heights.value(row).toDouble(), 4 * line);
    // A short list keeps its row one line high.
    EXPECT_EQ(cells.value(QStringLiteral("I4")).toString(), QStringLiteral("1 A,2 B"));
    EXPECT_TRUE(formats.value(QStringLiteral("I4")).toObject().value(QStringLiteral("wrap")).toBool());
    EXPECT_FALSE(heights.contains(QStringLiteral("4")));

    EXPECT_TRUE(sheet.value(QStringLiteral("fitToPage")).toBool());
    EXPECT_EQ(sheet.value(QStringLiteral("fitToWidth")).toInt(), 1);
    EXPECT_EQ(sheet.value(QStringLiteral("fitToHeight")).toInt(), 0);
    EXPECT_NE(sheet.value(QStringLiteral("orientation")).toString(), QStringLiteral("landscape"));
    const QJsonObject widths = sheet.value(QStringLiteral("widths")).toObject();
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("I")).toDouble(), 15);
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("H")).toDouble(), 1);
    EXPECT_FALSE(cells.contains(QStringLiteral("H2")));
    EXPECT_EQ(cells.value(QStringLiteral("I2")).toString(), QStringLiteral("Označení"));
    EXPECT_EQ(cells.value(QStringLiteral("J2")).toString(), QStringLiteral("Poznámka"));
    KeepRenderingWhenAsked(saved);
}

// A second inventory keeps the first one's workbook after "Ne" and takes
// "Soupis parcel podle parcel (2).xlsx"; a third, answered "Ano", replaces
// the first.
TEST_F(SoupisParcelTest, ASecondInventoryKeepsTheFirstWorkbookUnlessTheAnswerIsYes)
{
    ParcelLayers l;
    const struct {
        std::optional<port::MsgButton> answer;
        const char *written;
        int files;
    } runs[] = {{std::nullopt, "Soupis parcel podle parcel.xlsx", 1},
                {port::MsgButton::No, "Soupis parcel podle parcel (2).xlsx", 2},
                {port::MsgButton::Yes, "Soupis parcel podle parcel.xlsx", 2}};
    for (const auto &r : runs) {
        SCOPED_TRACE(r.written);
        host.clear();
        if (r.answer)
            host.answers.push_back(*r.answer);
        TSoupisParcel tool;
        setUpTool(tool, l);
        tool.DoIt();
        int asked = 0;
        for (const port::ScriptedHost::Call &c : host.calls)
            asked += c.kind == QLatin1String("ask");
        EXPECT_EQ(asked, r.answer ? 1 : 0);
        EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), r.files);
        VOREM_READ_BACK(json, path(QString::fromUtf8(r.written)));
        EXPECT_TRUE(json.value(QStringLiteral("sheets")).toObject().contains(QStringLiteral("Soupis parcel")));
    }
}

TEST_F(SoupisParcelTest, OutlineLayoutShowsOwnersAndStands)
{
    ParcelLayers l;
    Tgis_Parcela *p10 = l.area->GetParcelaCislo(10, 0, 0);
    p10->SetLV(12);
    p10->FirstPart()->SetTEL_ID(QStringLiteral("Obec Lesná"));
    p10->FirstPart()->SetLVC(77);
    TSoupisParcel tool;
    setUpTool(tool, l);
    tool.SetLHO(true);
    tool.SetVlastnikPropertyName(QStringLiteral("TEL_ID"));
    tool.SetVlastnikCisloPropertyName(QStringLiteral("LVC"));
    tool.DoIt();
    VOREM_READ_BACK(json, path(QStringLiteral("Soupis parcel podle parcel.xlsx")));
    const QJsonObject sheet =
        json.value(QStringLiteral("sheets")).toObject().value(QStringLiteral("Soupis parcel")).toObject();
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    const QJsonObject widths = sheet.value(QStringLiteral("widths")).toObject();
    auto cell = [&](const char *name) { return cells.value(QString::fromLatin1(name)); };
    const char *headings[][2] = {{"E2", "Jméno vlastníka"}, {"F2", "Číslo vlast."}, {"G2", "List vlast."},
                                 {"H2", "Operát"},          {"I2", "Označení"},     {"J2", "Poznámka"}};
    for (const auto &h : headings)
        EXPECT_EQ(cell(h[0]).toString(), QString::fromUtf8(h[1])) << h[0];
    EXPECT_EQ(cell("E4").toString(), QStringLiteral("Obec Lesná"));
    EXPECT_EQ(cell("F4").toDouble(), 77);
    EXPECT_EQ(cell("G4").toDouble(), 12);
    EXPECT_EQ(cell("I4").toString(), QStringLiteral("1 A 1,2 B 1"))
        << "the stand named after the sub-compartment";
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("E")).toDouble(), 16);
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("F")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("I")).toDouble(), 15);
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("G")).toDouble(), 11);
    EXPECT_FALSE(widths.contains(QStringLiteral("H")));
    KeepRenderingWhenAsked(path(QStringLiteral("Soupis parcel podle parcel.xlsx")));
}

TEST_F(SoupisParcelTest, HtmlTableInWindows1250WithCrLf)
{
    ParcelLayers l;
    TSoupisParcel tool;
    setUpTool(tool, l);
    tool.SetHTML(true);
    QLocale::setDefault(QLocale::c());
    tool.DoIt();
    // Without a file name the table goes beside the project (here the
    // current folder) and the run names it.
    const QString file = path(QStringLiteral("Soupis.htm"));
    EXPECT_EQ(QFileInfo(tool.FileName()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends with CR LF";
    const QString text = bde::codepage::decode(bytes, bde::codepage::kWindows1250);
    EXPECT_TRUE(bytes.contains(bde::codepage::encode(u"Lesná", bde::codepage::kWindows1250)));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(
        lines.mid(0, 12).join(u'|'),
        QStringLiteral("<html>| |<head>|<meta http-equiv=\"Content-Language\" content=\"en-us\">|"
                       "<meta name=\"GENERATOR\" content=\"PLUVO KYR 4.0\">|"
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">|"
                       "<title>Soupis parcel</title>|</head>|<body>| |"
                       "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: "
                       "collapse\" bordercolor=\"#111111\" >|  <tbody>"));
    EXPECT_EQ(lines.mid(lines.size() - 5).join(u'|'), QStringLiteral("  </tbody>|</table>|</body>|</html>|"));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "      <td colspan=\"10\"><font size=\"4\"><b> Katastr: 600001 Lesná</b></font></td>")));
    EXPECT_TRUE(text.contains(QStringLiteral("      <td><b>Kategorie parcel</b></td>")));
    // Parcel 13: 12,345.6 m² written 1.2346, four cells, no sums.
    EXPECT_TRUE(text.contains(QStringLiteral("    <tr>\r\n      <td>13</td>\r\n      <td>0</td>\r\n"
                                             "      <td>1.2346</td>\r\n      <td>1.2346</td>\r\n    </tr>")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SUMA")));
    EXPECT_EQ(text.count(QStringLiteral("<font size=\"4\">")), 2) << "area 600002 has no parcel group";

    // Under a Czech locale the decimal comma; a set file name is kept.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    tool.SetFileName(path(QStringLiteral("jinde.htm")));
    tool.DoIt();
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(tool.FileName(), path(QStringLiteral("jinde.htm")));
    QFile cz(path(QStringLiteral("jinde.htm")));
    ASSERT_TRUE(cz.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cz.readAll().contains("<td>1,2346</td>"));
}

} // namespace
} // namespace pluvo::test
