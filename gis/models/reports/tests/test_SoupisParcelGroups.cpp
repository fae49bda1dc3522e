// The parcel inventories by parcel group and by compartment on small
// hand-made layers, read back by openpyxl; one of each rendered by
// LibreOffice when asked (VOREM_KEEP_PDF).

#include "platform/port/excel/tests/ExcelTestSupport.h"

#include "ParcelReportSupport.h"

#include "gis/models/reports/t_SoupisParcel.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>

namespace pluvo::test {
namespace {

// Forest: compartments 1 to 6 side by side, each 100 m wide over y 0..100,
// sub-compartment A, stand 1, stand group 1; compartment 2 also holds stand
// group 101 over its right half. The stand groups are linked to group 1.
// Area 600001 "Lesná", parcel groups:
//   1 (KVAL_P 1, comment "20/1"): parcel 10 over x 0..600, y 0..50 (six
//     compartments) and parcel 11 over x 0..100, y 50..100;
//   2 (comment "10"): parcel 12 over x 0..100, y 100..110, no forest;
//   3 (comment "5/2"): parcel 13 over x 200..300, y 50..100, alone;
//   4: parcel 14 over x 550..650, y 50..100, half beyond the forest;
//   0: parcels 20 (its part at x 1000) and 21 (its part at x 2000).
// Parcel 16 has a part in group 1 (x 300..350) and one in group 3
// (x 350..400), both y 50..100.
// The sides of the rectangles as one noded network: each side cut at every
// corner lying on it, each piece once, added to the line layer.
void soupisGroupsNetwork(TEntity &layer, const std::vector<std::array<double, 4>> &boxes)
{
    std::vector<std::pair<double, double>> corners;
    for (const auto &[x0, y0, x1, y1] : boxes)
        corners.insert(corners.end(), {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
    std::set<std::array<double, 4>> done;
    for (const auto &[x0, y0, x1, y1] : boxes)
        for (auto [ax, ay, bx, by] : {std::array{x0, y0, x1, y0}, std::array{x1, y0, x1, y1},
                                      std::array{x0, y1, x1, y1}, std::array{x0, y0, x0, y1}}) {
            // Cut points along the side, ends included.
            std::vector<double> at{0, 1};
            for (const auto &[cx, cy] : corners) {
                const double t = ax == bx ? (cy - ay) / (by - ay) : (cx - ax) / (bx - ax);
                if ((ax == bx ? cx == ax : cy == ay) && t > 0 && t < 1)
                    at.push_back(t);
            }
            std::sort(at.begin(), at.end());
            for (size_t i = 0; i + 1 < at.size(); ++i) {
                const std::array<double, 4> piece{ax + (bx - ax) * at[i], ay + (by - ay) * at[i],
                                                  ax + (bx - ax) * at[i + 1], ay + (by - ay) * at[i + 1]};
                if (piece[0] == piece[2] && piece[1] == piece[3])
                    continue;
                if (!done.insert(piece).second)
                    continue;
                auto *l = makeLine({{piece[0], piece[1]}, {piece[2], piece[3]}});
                layer.AddElement(l);
                static_cast<TRectEntity &>(layer).UpdateRect(l);
            }
        }
}

struct GroupLayers {
    Tgis_ForestModel forest;
    Tgis_ParcelModel parcels;
    Owned<TEntity> parLines{new TPolyLineCollection};
    Owned<TEntity> detLines{new TPolyLineCollection};
    Owned<TEntity> detAreas{new TAreaCollection};
    Tgis_Katastr *area = nullptr;
    Tgis_SkupinaParcel *g[5] = {};
    std::vector<std::array<double, 4>> parBoxes, detBoxes;

    Tgis_ParcelaCast *part(Tgis_Parcela *p, double x0, double y0, double x1, double y1)
    {
        Tgis_ParcelaCast *c = p->CreateParCast();
        c->SetGeometry(parcelReportRing(x0, y0, x1, y1));
        c->SetVymera(std::round((x1 - x0) * (y1 - y0)) / 10000.0);
        c->SetKATPAR_KOD(2);
        parBoxes.push_back({x0, y0, x1, y1});
        return c;
    }
    Tgis_Parcela *parcel(int group, int number, double x0, double y0, double x1, double y1)
    {
        Tgis_Parcela *p = area->CreateParcelaCislo(number, 0, 0, g[group]);
        part(p, x0, y0, x1, y1);
        p->SetVymera(p->GetMultiVymera());
        return p;
    }

    GroupLayers()
    {
        area = parcels.CreateKatastrCislo(600001);
        area->SetNazev(QStringLiteral("Lesná"));
        // Made in the order 1, 2, 3, 4, 0.
        const char *comments[] = {"", "20/1", "10", "5/2", ""};
        for (int n : {1, 2, 3, 4, 0}) {
            g[n] = area->CreateSkupinaParcelCislo(n);
            g[n]->SetComment(QString::fromLatin1(comments[n]));
            g[n]->SetKATPAR_KOD(n + 1);
        }
        g[1]->SetKVAL_P(1);
        auto standGroup = [&](int compartment, const char *name, double x0, double x1) {
            Tgis_PorostniSkupina *sg = forest.CreateSkupina(1, 1, compartment, QStringLiteral("A"),
                                                            QStringLiteral("1"), QString::fromLatin1(name));
            sg->SetGeometry(parcelReportRing(x0, 0, x1, 100));
            sg->SetSkupinaParcel(g[1]);
            detAreas->AddElement(sg);
            detBoxes.push_back({x0, 0, x1, 100});
        };
        for (int i = 1; i <= 6; ++i) {
            if (i == 2) {
                standGroup(2, "1", 100, 150);
                standGroup(2, "101", 150, 200);
            } else {
                standGroup(i, "1", 100.0 * (i - 1), 100.0 * i);
            }
        }
        forest.SetUpdateAll(true);
        parcel(1, 11, 0, 50, 100, 100);
        parcel(1, 10, 0, 0, 600, 50);
        parcel(2, 12, 0, 100, 100, 110);
        parcel(3, 13, 200, 50, 300, 100);
        parcel(4, 14, 550, 50, 650, 100);
        parcel(0, 20, 1000, 0, 1010, 10);
        parcel(0, 21, 2000, 0, 2010, 10);
        Tgis_Parcela *p16 = parcel(1, 16, 300, 50, 350, 100);
        part(p16, 350, 50, 400, 100)->SetSkupinaParcel(g[3]);
        p16->SetVymera(p16->GetMultiVymera());
        parcels.SetUpdateAll(true);
        soupisGroupsNetwork(*parLines, parBoxes);
        soupisGroupsNetwork(*detLines, detBoxes);
    }
};

class SoupisParcelGroupsTest : public ParcelReportTest {
protected:
    void run(TSoupisParcel &tool)
    {
        host.clear();
        tool.DoIt();
        EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'|').toStdString();
    }
    // The workbook of the inventory by parcel group, or of another variant.
    QString saved(const QString &name = QStringLiteral("Soupis parcel podle skupin parcel")) const
    {
        return path(name + QStringLiteral(".xlsx"));
    }
};

QJsonObject soupisGroupsSheet(const QJsonObject &json)
{
    return json.value(QStringLiteral("sheets")).toObject().value(QStringLiteral("Soupis parcel")).toObject();
}

// The cells of a sheet as "A1=value" lines of the rows first .. last, for
// one comparison that shows every difference.
QString soupisGroupsRows(const QJsonObject &sheet, int first, int last)
{
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    QStringList rows;
    for (int r = first; r <= last; ++r) {
        QStringList row;
        for (char c = 'A'; c <= 'M'; ++c) {
            const QString name = QStringLiteral("%1%2").arg(QLatin1Char(c)).arg(r);
            if (!cells.contains(name))
                continue;
            const QJsonValue v = cells.value(name);
            row << name + u'=' + (v.isDouble() ? QString::number(v.toDouble(), 'g', 10) : v.toString());
        }
        rows << row.join(u' ');
    }
    return rows.join(u'\n');
}

TEST_F(SoupisParcelGroupsTest, ByParcelGroupListsGroupsParcelsUnitsAndGroupZero)
{
    GroupLayers l;
    TSoupisParcel tool;
    giveLayers(tool, l);
    tool.SetByPAR(true);
    tool.SetBySKP(true);
    tool.SetTolerance(0.0001);
    tool.SetTest(true);
    tool.SetDynamicProps(QStringLiteral("Skupina"));
    run(tool);
    VOREM_READ_BACK(json, saved());
    const QJsonObject sheet = soupisGroupsSheet(json);
    const QJsonObject formats = sheet.value(QStringLiteral("formats")).toObject();
    auto format = [&](const char *cell) { return formats.value(QString::fromLatin1(cell)).toObject(); };

    EXPECT_EQ(soupisGroupsRows(sheet, 1, 2),
              QStringLiteral("A1=Katastr: 600001 Lesná\n"
                             "A2=SK.PARC. B2=ČÁST C2=PARCELA D2=PODL. E2=VÝMĚRA F2=ZAOK.VÝM. G2=PLOCHA "
                             "I2=KÓD LHP J2=JED.ROZ.LESA K2=Skupina"));
    // Group 1: parcels 10 (six compartments: two lines in J), 11 and 16
    // (only its part in group 1); the group's values two rows on.
    // Group 2: its parcel has no forest: the error line, its zero values
    // on the next row. Group 3: parcel 13 and parcel 16's other part.
    // Group 4: a single partial parcel with its values on its row.
    EXPECT_EQ(soupisGroupsRows(sheet, 4, 27),
              QStringLiteral("A4=1 C4=10 E4=3 I4=2 J4=1 A,2 A(101),3 A,4 A,5 A\n"
                             "J5=6 A\n"
                             "A6=1 C6=11 E6=0.5 I6=2 J6=1 A\n"
                             "A7=1 B7=č. C7=16 E7=0.25 I7=2 J7=4 A\n"
                             "E8=3.75 F8=3.75 G8=6\n"
                             "\n"
                             "A10=2 ERROR: buď malá plocha nebo lin kresba!\n"
                             "E11=0 F11=0 G11=0\n"
                             "\n"
                             "A13=3 C13=13 E13=0.5 I13=4 J13=3 A\n"
                             "A14=3 B14=č. C14=16 E14=0.25 I14=4 J14=4 A\n"
                             "E15=0.75 F15=0.75 G15=2\n"
                             "\n"
                             "A17=4 B17=čp. C17=14 E17=0.25 F17=0.25 G17=1 I17=5 J17=6 A\n"
                             "\n"
                             "A19=SOUČET: E19=4.75 F19=4.75 G19=9\n"
                             "\n"
                             "A21=SOUČET UŽITÝCH PLOCH A VÝMĚR: F21=6.75\n"
                             "\n"
                             "A23=Parcely s výměrou pod 0,0050 ha:\n"
                             "C24=20 E24=0.01 I24=2\n"
                             "C25=21 E25=0.01 I25=2\n"
                             "\n"
                             ""))
        << "group 4's single parcel carries the group's values, the used areas below the sums";
    EXPECT_EQ(format("A10").value(QStringLiteral("color")).toString(), QStringLiteral("FFFF0000"));
    EXPECT_TRUE(format("A10").value(QStringLiteral("bold")).toBool());
    EXPECT_TRUE(format("F8").value(QStringLiteral("bold")).toBool()) << "KVAL_P 1: the group area";
    EXPECT_FALSE(format("G8").value(QStringLiteral("bold")).toBool());
    EXPECT_TRUE(format("G15").value(QStringLiteral("bold")).toBool()) << "else the stand-group area";
    EXPECT_EQ(format("E4").value(QStringLiteral("numFmt")).toString(), QStringLiteral("0.0000"));
    EXPECT_EQ(format("F8").value(QStringLiteral("numFmt")).toString(), QStringLiteral("0.00"));
    EXPECT_EQ(format("B2").value(QStringLiteral("horizontal")).toString(), QStringLiteral("center"));
    EXPECT_DOUBLE_EQ(sheet.value(QStringLiteral("widths")).toObject().value(QStringLiteral("J")).toDouble(),
                     16);
    KeepRenderingWhenAsked(saved());
}

TEST_F(SoupisParcelGroupsTest, CommentOrderUnitLinesFiltersAndTheMunicipalLayout)
{
    GroupLayers l;
    // The run sorts the model first; the comments' order is not kept.
    l.parcels.SetSort(true);
    const std::vector<TElement *> before = l.area->SkupinyParcel()->Children();
    // Group 0's filter: a rectangle around parcel 20's part only.
    Owned<TAreaElement> filter(parcelReportRing(990, -10, 1020, 20));
    TSoupisParcel tool;
    giveLayers(tool, l);
    tool.SetByPAR(true);
    tool.SetBySKP(true);
    tool.SetTolerance(1);
    tool.SetSKPComment(true);
    tool.SetObce(true);
    tool.SetPRLBySKP(true);
    tool.SetMaxPRLRowChars(12);
    tool.SetFilterElementForPARZARne(filter.get());
    // Only groups 1 and 3 are valid; group 0 is listed all the same.
    tool.ValidSKP()->AddElement(l.g[1]);
    tool.ValidSKP()->AddElement(l.g[3]);
    tool.SetFilterSKP(true);
    run(tool);
    VOREM_READ_BACK(json, saved());
    const QJsonObject sheet = soupisGroupsSheet(json);
    EXPECT_EQ(l.area->SkupinyParcel()->Children(), before) << "the model keeps its order";

    // Ordered by the comments' parcel numbers: "5/2" (group 3), "20/1"
    // (group 1); group 2 ("10") is not valid. The comments label the
    // groups as texts; the unit lines are the group's, at most 12
    // characters where pieces can be split.
    EXPECT_EQ(
        soupisGroupsRows(sheet, 2, 21),
        QStringLiteral("A2=SK.PARC. B2=KN/PK C2=PARCELA D2=PODL. E2=VÝMĚRA F2=ZAOK.VÝM. G2=JED.ROZ.LESA\n"
                       "\n"
                       "A4=5/2 B4=KN C4=13 E4=0.5\n"
                       "B5=KN C5=16 E5=0.25\n"
                       "E6=0.75 F6=0.75 G6=3 A, 4 A\n"
                       "\n"
                       "A8=20/1 B8=KN C8=10 E8=3\n"
                       "B9=KN C9=11 E9=0.5\n"
                       "B10=KN C10=16 E10=0.25\n"
                       "E11=3.75 F11=3.75 G11=1 A\n"
                       "G12=2 A(101)\n"
                       "G13=3 A, 4 A\n"
                       "G14=5 A, 6 A\n"
                       "\n"
                       "A16=SOUČET: E16=4.5 F16=4.5\n"
                       "\n"
                       "A18=Parcely s výměrou pod 0,0050 ha:\n"
                       "C19=20 E19=0.01\n"
                       "\n"
                       ""));
    const QJsonObject formats = sheet.value(QStringLiteral("formats")).toObject();
    EXPECT_EQ(formats.value(QStringLiteral("A4")).toObject().value(QStringLiteral("numFmt")).toString(),
              QStringLiteral("@"));
    EXPECT_TRUE(formats.value(QStringLiteral("F16")).toObject().value(QStringLiteral("bold")).toBool());
}

// The workbook of the inventory by compartment.
const QString kByCompartment = QStringLiteral("Soupis parcel podle oddělení");

TEST_F(SoupisParcelGroupsTest, ByCompartmentListsTheParcelsUnderEachStand)
{
    GroupLayers l;
    TSoupisParcel tool;
    giveLayers(tool, l);
    tool.SetByPAR(false);
    tool.SetMinODD(2);
    tool.SetMaxOdd(4);
    tool.SetTolerance(0.0001);
    tool.SetPARDynamicProps(QStringLiteral("KATPAR_KOD"));
    run(tool);
    VOREM_READ_BACK(json, saved(kByCompartment));
    const QJsonObject sheet = soupisGroupsSheet(json);
    // Stand 2A1: its two stand groups on parcel 10 make one row (the sum),
    // 2A1 covers no other parcel. 3A1: parcels 10 and 13; 4A1: 10 and 16,
    // both parts of 16 one row of the whole parcel.
    EXPECT_EQ(soupisGroupsRows(sheet, 1, 7),
              QStringLiteral("A1=ODDĚLENÍ B1=DÍLEC C1=POROST E1=KATASTR F1=NAZEV KU G1=PARCIS H1=PARPOD "
                             "I1=PARVYM J1=PLOCHA K1=Cela L1=KATPAR_KOD\n"
                             "A2=2 B2=A C2=1 E2=600001 F2=Lesná G2=10 H2=0 I2=3 J2=0.5 K2=0 L2=2\n"
                             "A3=3 B3=A C3=1 E3=600001 F3=Lesná G3=10 H3=0 I3=3 J3=0.5 K3=0 L3=2\n"
                             "A4=3 B4=A C4=1 E4=600001 F4=Lesná G4=13 H4=0 I4=0.5 J4=0.5 K4=1 L4=2\n"
                             "A5=4 B5=A C5=1 E5=600001 F5=Lesná G5=10 H5=0 I5=3 J5=0.5 K5=0 L5=2\n"
                             "A6=4 B6=A C6=1 E6=600001 F6=Lesná G6=16 H6=0 I6=0.5 J6=0.5 K6=1 L6=2\n"
                             ""));
    KeepRenderingWhenAsked(saved(kByCompartment));

    // Split by stand group: 2A1's two stand groups are two rows, named in D.
    TSoupisParcel split;
    giveLayers(split, l);
    split.SetMinODD(2);
    split.SetMaxOdd(2);
    split.SetByPSK(true);
    run(split);
    VOREM_READ_BACK(jsonBySg, saved(kByCompartment));
    const QJsonObject bySg = soupisGroupsSheet(jsonBySg);
    EXPECT_EQ(soupisGroupsRows(bySg, 1, 4),
              QStringLiteral("A1=ODDĚLENÍ B1=DÍLEC C1=POROST D1=SKUPINA E1=KATASTR F1=NAZEV KU G1=PARCIS "
                             "H1=PARPOD I1=PARVYM J1=PLOCHA K1=Cela\n"
                             "A2=2 B2=A C2=1 D2=1 E2=600001 F2=Lesná G2=10 H2=0 I2=3 J2=0.25 K2=0\n"
                             "A3=2 B3=A C3=1 D3=101 E3=600001 F3=Lesná G3=10 H3=0 I3=3 J3=0.25 K3=0\n"
                             ""));

    // A tolerance above a piece leaves it out; compartments from 6 up.
    TSoupisParcel coarse;
    giveLayers(coarse, l);
    coarse.SetMinODD(6);
    coarse.SetTolerance(0.6);
    run(coarse);
    VOREM_READ_BACK(jsonFew, saved(kByCompartment));
    const QJsonObject few = soupisGroupsSheet(jsonFew);
    EXPECT_EQ(soupisGroupsRows(few, 2, 3), QStringLiteral("\n")) << "6A1 has 0.5 ha on 10 and 0.25 on 14";
}

// Parcels of a cadastral file imported over the parcels drawn before lie
// on them: by compartment, a piece of forest counts for every parcel it
// lies on, so the imported parcels are listed beside the others. A
// building parcel is named "st. 7".
TEST_F(SoupisParcelGroupsTest, ByCompartmentListsParcelsImportedOverOthers)
{
    GroupLayers l;
    Tgis_Katastr *imported = l.parcels.CreateKatastrCislo(600002);
    imported->SetNazev(QStringLiteral("Ves"));
    Tgis_SkupinaParcel *group = imported->CreateSkupinaParcelCislo(1);
    // Inside parcel 13 (x 200..300, y 50..100), under stand 3A1.
    Tgis_Parcela *building = imported->CreateParcelaCislo(-7, 0, 0, group);
    building->CreateParCast()->SetGeometry(parcelReportRing(220, 60, 240, 80));
    building->SetVymera(0.04);
    // A land parcel 7 of the same area, also inside 13, with an area that
    // is no whole square metre.
    Tgis_Parcela *land = imported->CreateParcelaCislo(7, 2, 0, group);
    land->CreateParCast()->SetGeometry(parcelReportRing(250, 60, 270.0000314, 80));
    land->SetVymera(0.04);
    l.parcels.SetUpdateAll(true);
    l.parBoxes.push_back({220, 60, 240, 80});
    l.parBoxes.push_back({250, 60, 270.0000314, 80});
    l.parLines->FreeAll();
    soupisGroupsNetwork(*l.parLines, l.parBoxes);

    TSoupisParcel tool;
    giveLayers(tool, l);
    tool.SetByPAR(false);
    tool.SetMinODD(3);
    tool.SetMaxOdd(3);
    tool.SetTolerance(0.0001);
    run(tool);
    VOREM_READ_BACK(json, saved(kByCompartment));
    const QJsonObject sheet = soupisGroupsSheet(json);
    EXPECT_EQ(soupisGroupsRows(sheet, 2, 6),
              QStringLiteral("A2=3 B2=A C2=1 E2=600002 F2=Ves G2=st. 7 H2=0 I2=0.04 J2=0.04 K2=1\n"
                             "A3=3 B3=A C3=1 E3=600002 F3=Ves G3=7 H3=2 I3=0.04 J3=0.04 K3=1\n"
                             "A4=3 B4=A C4=1 E4=600001 F4=Lesná G4=10 H4=0 I4=3 J4=0.5 K4=0\n"
                             "A5=3 B5=A C5=1 E5=600001 F5=Lesná G5=13 H5=0 I5=0.5 J5=0.5 K5=1\n"
                             ""));
}

// The three inventories each save their own workbook. Inventory × the file
// found under its name (none, an earlier run's, another inventory's under
// this name) × the answer to "Soubor … již existuje. Přepsat?": the file
// is replaced after "Ano" only, else kept and the new one takes a fresh
// name; the other inventories' files are never touched.
TEST_F(SoupisParcelGroupsTest, EachInventorySavesItsOwnWorkbookAndReplacesOneOnlyAfterYes)
{
    GroupLayers l;
    enum Variant { ByParcel, ByGroup, ByCompartment };
    const char *const names[] = {"Soupis parcel podle parcel", "Soupis parcel podle skupin parcel",
                                 "Soupis parcel podle oddělení"};
    struct Case {
        Variant variant;
        bool existing; // a file under the inventory's name before the run
        std::optional<port::MsgButton> answer;
        bool replaced; // the inventory's file holds the new workbook
    };
    const Case cases[] = {
        {ByParcel, false, std::nullopt, true},
        {ByParcel, true, port::MsgButton::Yes, true},
        {ByParcel, true, port::MsgButton::No, false},
        {ByGroup, false, std::nullopt, true},
        {ByGroup, true, port::MsgButton::Yes, true},
        {ByGroup, true, port::MsgButton::No, false},
        {ByCompartment, false, std::nullopt, true},
        {ByCompartment, true, port::MsgButton::Yes, true},
        {ByCompartment, true, port::MsgButton::No, false},
    };
    const QByteArray earlier("an earlier run's workbook");
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(names[c.variant]);
        SCOPED_TRACE(name.toStdString() + (c.existing ? " over a file" : "") +
                     (c.answer ? (*c.answer == port::MsgButton::Yes ? " Ano" : " Ne") : ""));
        QDir dir(m_dir.path());
        for (const QString &f : dir.entryList(QDir::Files))
            dir.remove(f);
        // The other inventories' files lie there always.
        for (int v = 0; v < 3; ++v)
            if (v != c.variant || c.existing) {
                QFile f(saved(QString::fromUtf8(names[v])));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(earlier);
            }
        host.clear();
        host.answers.clear();
        if (c.answer)
            host.answers.push_back(*c.answer);
        TSoupisParcel tool;
        giveLayers(tool, l);
        tool.SetByPAR(c.variant != ByCompartment);
        tool.SetBySKP(c.variant == ByGroup);
        tool.SetTolerance(0.0001);
        tool.DoIt();
        QStringList asked;
        for (const port::ScriptedHost::Call &call : host.calls)
            if (call.kind == QLatin1String("ask"))
                asked << call.text;
        if (c.answer) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0], QStringLiteral("Soubor ") + QDir::toNativeSeparators(saved(name)) +
                                    QStringLiteral(" již existuje. Přepsat?"));
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
        }
        const QString fresh = path(name + QStringLiteral(" (2).xlsx"));
        const QString written = c.replaced ? saved(name) : fresh;
        EXPECT_EQ(QFileInfo::exists(fresh), !c.replaced);
        VOREM_READ_BACK(json, written);
        EXPECT_TRUE(json.value(QStringLiteral("sheets")).toObject().contains(QStringLiteral("Soupis parcel")));
        for (int v = 0; v < 3; ++v) {
            if (v == c.variant && c.replaced)
                continue;
            QFile f(saved(QString::fromUtf8(names[v])));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << names[v];
            EXPECT_EQ(f.readAll(), earlier) << names[v] << " kept";
        }
    }
}

// Without a project a person at the desktop is asked where the workbook
// goes, the inventory's own name proposed; a cancelled chooser saves
// nothing. A run without a person saves in the current folder.
TEST_F(SoupisParcelGroupsTest, WithoutAProjectThePersonChoosesTheWorkbooksFile)
{
    GroupLayers l;
    const QString chosen = path(QStringLiteral("vybraný/Můj soupis.xlsx"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("vybraný")));
    struct Case {
        const char *what;
        bool person;
        std::optional<QString> choice;
        QString written; // empty: nothing saved
    };
    const Case cases[] = {
        {"chosen", true, chosen, chosen},
        {"cancelled", true, std::nullopt, QString()},
        {"no person", false, std::nullopt, saved()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir dir(m_dir.path());
        for (const QString &f : dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            dir.remove(f);
        QFile::remove(chosen);
        host.clear();
        host.person = c.person;
        host.chosenFiles.clear();
        if (c.choice)
            host.chosenFiles.push_back(*c.choice);
        TSoupisParcel tool;
        giveLayers(tool, l);
        tool.SetByPAR(true);
        tool.SetBySKP(true);
        tool.SetTolerance(0.0001);
        tool.DoIt();
        QStringList offered;
        for (const port::ScriptedHost::Call &call : host.calls)
            if (call.kind == QLatin1String("file"))
                offered << call.text;
        if (c.person) {
            ASSERT_EQ(offered.size(), 1);
            EXPECT_EQ(QFileInfo(offered[0]).fileName(), QStringLiteral("Soupis parcel podle skupin parcel.xlsx"));
        } else {
            EXPECT_TRUE(offered.isEmpty());
        }
        if (c.written.isEmpty()) {
            EXPECT_TRUE(dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());
            EXPECT_FALSE(QFileInfo::exists(chosen));
        } else {
            VOREM_READ_BACK(json, c.written);
            EXPECT_TRUE(json.value(QStringLiteral("sheets")).toObject().contains(QStringLiteral("Soupis parcel")));
        }
    }
    host.person = false;
}

} // namespace
} // namespace pluvo::test
