// The land-use inventory on small hand-made layers: a parcel of land use
// 10 carrying stand groups 510 and 520, a parcel of another land use
// carrying forest, a PUPFL parcel carrying other areas, a parcel not
// connected to the forest; the three worksheets read back by openpyxl.

#include "platform/port/excel/tests/ExcelTestSupport.h"

#include "ParcelReportSupport.h"

#include "gis/models/reports/t_SoupisParcel.h"
#include "platform/geometry/overlay/StageTool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <cmath>

namespace pluvo::test {
namespace {

// A stand group's value in its own property list.
void kulturyValue(Tgis_PorostniSkupina *sg, const char *name, const char *value)
{
    auto *values = new TDynamicProperties;
    values->SetPropertyStringByName(QString::fromLatin1(name), QString::fromLatin1(value));
    sg->SetProperties(values);
}

// Stand groups, y 0..100: "1" of 1A1 over x 0..100, "510" (kind "vp") of
// 1A2 over x 100..150, "520" (remark "cesta") of 1B1 over x 150..200,
// "910" (kind "ST") of 2A1 over x 200..300, "7" of 3A1 over x 300..400,
// "8" of 4A1 over x 400..500. All linked to parcel group 1 of area
// 600001 "Lesná".
// Parcels: 10 over x 0..200, land use 10; 11 over x 200..300, land use
// 10 and PUPFL; 12 over x 300..400, land use 2; 13 over x 400..500, land
// use 2 but not flagged as forest land (ParZar off).
struct KulturyLayers {
    Tgis_ForestModel forest;
    Tgis_ParcelModel parcels;
    Owned<TEntity> parLines{new TPolyLineCollection};
    Owned<TEntity> detLines{new TPolyLineCollection};
    Owned<TEntity> detAreas{new TAreaCollection};
    Tgis_Katastr *area = nullptr;
    Tgis_SkupinaParcel *group = nullptr;

    Tgis_PorostniSkupina *standGroup(int compartment, const char *dilec, const char *porost, const char *name,
                                     double x0, double x1)
    {
        Tgis_PorostniSkupina *sg =
            forest.CreateSkupina(1, 1, compartment, QString::fromLatin1(dilec), QString::fromLatin1(porost),
                                 QString::fromLatin1(name));
        sg->SetGeometry(parcelReportRing(x0, 0, x1, 100));
        sg->SetSkupinaParcel(group);
        detAreas->AddElement(sg);
        parcelReportBox(*detLines, x0, 0, x1, 100);
        return sg;
    }
    Tgis_Parcela *parcel(int number, double x0, double x1, int kultura, bool pupfl, bool parZar)
    {
        Tgis_Parcela *p = area->CreateParcelaCislo(number, 0, 0, group);
        p->SetVymera((x1 - x0) * 100 / 10000.0);
        p->SetKultura(kultura);
        p->SetPUPFL(pupfl);
        Tgis_ParcelaCast *part = p->CreateParCast();
        part->SetGeometry(parcelReportRing(x0, 0, x1, 100));
        part->SetParZar(parZar);
        parcelReportBox(*parLines, x0, 0, x1, 100);
        return p;
    }

    KulturyLayers()
    {
        area = parcels.CreateKatastrCislo(600001);
        area->SetNazev(QStringLiteral("Lesná"));
        group = area->CreateSkupinaParcelCislo(1);
        standGroup(1, "A", "1", "1", 0, 100);
        kulturyValue(standGroup(1, "A", "2", "510", 100, 150), "DRUH_BZL", "vp");
        kulturyValue(standGroup(1, "B", "1", "520", 150, 200), "Poznamka", "cesta");
        kulturyValue(standGroup(2, "A", "1", "910", 200, 300), "DRUH_BZL", "ST");
        standGroup(3, "A", "1", "7", 300, 400);
        standGroup(4, "A", "1", "8", 400, 500);
        forest.SetUpdateAll(true);
        parcel(10, 0, 200, 10, false, true);
        parcel(11, 200, 300, 10, true, true);
        parcel(12, 300, 400, 2, false, true);
        parcel(13, 400, 500, 2, false, false);
    }
};

class SoupisKulturyTest : public ParcelReportTest {
protected:
    void setUpTool(TSoupisParcel &tool, KulturyLayers &l)
    {
        giveLayers(tool, l);
        tool.SetKultury(true);
    }
};

TEST_F(SoupisKulturyTest, ThreeSheetsOfLandUseChanges)
{
    KulturyLayers l;
    ASSERT_TRUE(l.group->ForestConnected());
    TSoupisParcel tool;
    setUpTool(tool, l);
    tool.DoIt();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'|').toStdString();
    // The lists: 10 and 11 of land use 10, 12 of another, 11 also PUPFL
    // (the PUPFL list was copied into the first one for the last sheet).
    EXPECT_EQ(tool.Kultury11()->GetCount(), 1);
    EXPECT_EQ(tool.KulturyPUPFL()->GetCount(), 1);
    EXPECT_EQ(tool.Kultury10()->GetCount(), 1);

    const QString saved = path(QStringLiteral("Převod z kultury 10.xlsx"));
    ASSERT_TRUE(QFile::exists(saved));
    VOREM_READ_BACK(json, saved);
    const QJsonObject sheets = json.value(QStringLiteral("sheets")).toObject();
    ASSERT_EQ(sheets.size(), 3);
    auto sheetOf = [&](const QString &name) { return sheets.value(name).toObject(); };

    {
        // Parcel 10 carries 510 and 520: two rows sorted by number, each a
        // partial piece of 0.5 ha; 1 and the other parcels give no row.
        const QJsonObject sheet = sheetOf(QStringLiteral("Převod z kultury 10"));
        const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
        const QJsonObject formats = sheet.value(QStringLiteral("formats")).toObject();
        auto cell = [&](const char *name) { return cells.value(QString::fromLatin1(name)); };
        auto format = [&](const char *name) { return formats.value(QString::fromLatin1(name)).toObject(); };
        EXPECT_EQ(cell("B1").toString(), QStringLiteral("Převod z kultury 10"));
        EXPECT_TRUE(format("B1").value(QStringLiteral("bold")).toBool());
        EXPECT_EQ(cell("A2").toString(), QStringLiteral("KÓD KATASTRU"));
        EXPECT_EQ(cell("F2").toString(), QStringLiteral("VÝMĚRA / PLOCHA"));
        EXPECT_EQ(cell("J2").toString(), QStringLiteral("JINÝ POZEMEK"));
        EXPECT_EQ(cell("K2").toString(), QStringLiteral("POZNÁMKA"));
        EXPECT_EQ(format("A2").value(QStringLiteral("rotation")).toInt(), 90);
        EXPECT_EQ(format("K2").value(QStringLiteral("horizontal")).toString(), QStringLiteral("center"));
        EXPECT_EQ(cell("A3").toDouble(), 600001);
        EXPECT_EQ(cell("B3").toString(), QStringLiteral("Lesná"));
        EXPECT_EQ(cell("C3").toDouble(), 10);
        EXPECT_FALSE(cells.contains(QStringLiteral("D3"))) << "no subdivision";
        EXPECT_EQ(cell("E3").toString(), QStringLiteral("č."));
        EXPECT_DOUBLE_EQ(cell("F3").toDouble(), 0.5);
        EXPECT_EQ(format("F3").value(QStringLiteral("numFmt")).toString(), QStringLiteral("0.0000"));
        EXPECT_FALSE(format("F3").value(QStringLiteral("bold")).toBool());
        EXPECT_EQ(cell("G3").toDouble(), 10);
        EXPECT_EQ(cell("H3").toDouble(), 11) << "kind vp";
        EXPECT_EQ(cell("I3").toString(), QStringLiteral("1 A"));
        EXPECT_EQ(cell("J3").toString(), QStringLiteral("510"));
        EXPECT_EQ(cell("J4").toString(), QStringLiteral("520"));
        EXPECT_EQ(cell("H4").toDouble(), 14) << "no kind";
        EXPECT_EQ(cell("K4").toString(), QStringLiteral("cesta"));
        EXPECT_EQ(cell("I4").toString(), QStringLiteral("1 B"));
        EXPECT_FALSE(cells.contains(QStringLiteral("A5")));
        EXPECT_TRUE(sheet.value(QStringLiteral("widths")).toObject().contains(QStringLiteral("A")));
    }
    {
        // Parcel 12 of land use 2 is covered by stand group 7: whole, its
        // area bold, proposed land use 10. Parcel 13 is not forest land.
        const QJsonObject sheet = sheetOf(QStringLiteral("Převod do kultury 10"));
        const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
        const QJsonObject formats = sheet.value(QStringLiteral("formats")).toObject();
        auto cell = [&](const char *name) { return cells.value(QString::fromLatin1(name)); };
        EXPECT_EQ(cell("B1").toString(), QStringLiteral("Převod do kultury 10"));
        EXPECT_FALSE(cells.contains(QStringLiteral("J2")));
        EXPECT_EQ(cell("C3").toDouble(), 12);
        EXPECT_FALSE(cells.contains(QStringLiteral("E3"))) << "whole";
        EXPECT_DOUBLE_EQ(cell("F3").toDouble(), 1);
        EXPECT_TRUE(formats.value(QStringLiteral("F3")).toObject().value(QStringLiteral("bold")).toBool());
        EXPECT_EQ(cell("G3").toDouble(), 2);
        EXPECT_EQ(cell("H3").toDouble(), 10);
        EXPECT_EQ(cell("I3").toString(), QStringLiteral("3 A"));
        EXPECT_FALSE(cells.contains(QStringLiteral("C4")));
    }
    {
        // Parcel 11, PUPFL, carries 910 (kind ST): proposed 13.
        const QJsonObject cells =
            sheetOf(QStringLiteral("Ostatní pozemky")).value(QStringLiteral("cells")).toObject();
        auto cell = [&](const char *name) { return cells.value(QString::fromLatin1(name)); };
        EXPECT_EQ(cell("B1").toString(), QStringLiteral("Nesoulad PUPFL - ostatní pozemky"));
        EXPECT_EQ(cell("J2").toString(), QStringLiteral("OSTATNÍ POZEMEK"));
        EXPECT_EQ(cell("C3").toDouble(), 11);
        EXPECT_EQ(cell("H3").toDouble(), 13);
        EXPECT_EQ(cell("J3").toString(), QStringLiteral("910"));
        EXPECT_FALSE(cells.contains(QStringLiteral("C4")));
    }
    KeepRenderingWhenAsked(saved);

    // A second run makes the lists anew.
    tool.DoIt();
    EXPECT_EQ(tool.Kultury11()->GetCount(), 1);
    EXPECT_EQ(tool.KulturyPUPFL()->GetCount(), 1);
}

TEST_F(SoupisKulturyTest, UnitOfForestLinesAndFilter)
{
    // Compartments 1, 2 and 10 on one parcel of land use 2, with stands
    // named (PRLPorost) and joined up to MaxPRLRowChars.
    KulturyLayers l;
    const struct {
        int maxChars;
        bool prlPorost;
        bool lho;
        QStringList lines;
    } cases[] = {
        {0, false, false, {QStringLiteral("1 AB"), QStringLiteral("2 A"), QStringLiteral("10 A")}},
        {9, false, false, {QStringLiteral("1 AB,2 A"), QStringLiteral("10 A")}},
        {40, true, false, {QStringLiteral("1 12,2 1,10 1")}},
        {40, false, true, {QStringLiteral("1 A12B1,2 A1,10 A1")}},
    };
    Tgis_Parcela *big = l.area->CreateParcelaCislo(20, 0, 0, l.group);
    big->SetVymera(0);
    big->SetKultura(2);
    Tgis_ParcelaCast *part = big->CreateParCast();
    part->SetGeometry(parcelReportRing(0, 200, 300, 300));
    part->SetParZar(true);
    parcelReportBox(*l.parLines, 0, 200, 300, 300);
    // Stand groups "3" of 1A1, 1A2, 1B1, 2A1 and 10A1 over y 200..300.
    const struct {
        int compartment;
        const char *dilec, *porost;
        double x0, x1;
    } stands[] = {{1, "A", "1", 0, 50},
                  {1, "A", "2", 50, 100},
                  {1, "B", "1", 100, 150},
                  {2, "A", "1", 150, 200},
                  {10, "A", "1", 200, 300}};
    for (const auto &s : stands) {
        Tgis_PorostniSkupina *sg = l.forest.CreateSkupina(1, 1, s.compartment, QString::fromLatin1(s.dilec),
                                                          QString::fromLatin1(s.porost), QStringLiteral("3"));
        sg->SetGeometry(parcelReportRing(s.x0, 200, s.x1, 300));
        sg->SetSkupinaParcel(l.group);
        l.detAreas->AddElement(sg);
        parcelReportBox(*l.detLines, s.x0, 200, s.x1, 300);
    }
    l.forest.SetUpdateAll(true);
    for (const auto &c : cases) {
        TSoupisParcel tool;
        setUpTool(tool, l);
        tool.SetMaxPRLRowChars(c.maxChars);
        tool.SetPRLPorost(c.prlPorost);
        tool.SetLHO(c.lho);
        tool.SetFilterSKP(true);
        tool.ValidSKP()->AddElement(l.group);
        tool.DoIt();
        VOREM_READ_BACK(json, path(QStringLiteral("Převod z kultury 10.xlsx")));
        const QJsonObject cells = json.value(QStringLiteral("sheets"))
                                      .toObject()
                                      .value(QStringLiteral("Převod do kultury 10"))
                                      .toObject()
                                      .value(QStringLiteral("cells"))
                                      .toObject();
        // Parcel 12, then parcel 13: not flagged as forest land, but with
        // FilterSKP its valid group decides. Then parcel 20, whose Vymera 0
        // gives the rounded overlay area, not bold.
        EXPECT_EQ(cells.value(QStringLiteral("C4")).toDouble(), 13) << c.maxChars;
        EXPECT_EQ(cells.value(QStringLiteral("C5")).toDouble(), 20) << c.maxChars;
        EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("F5")).toDouble(), 3);
        EXPECT_FALSE(json.value(QStringLiteral("sheets"))
                         .toObject()
                         .value(QStringLiteral("Převod do kultury 10"))
                         .toObject()
                         .value(QStringLiteral("formats"))
                         .toObject()
                         .value(QStringLiteral("F5"))
                         .toObject()
                         .value(QStringLiteral("bold"))
                         .toBool());
        QStringList lines;
        for (int r = 5; cells.contains(QStringLiteral("I%1").arg(r)); ++r)
            lines << cells.value(QStringLiteral("I%1").arg(r)).toString();
        EXPECT_EQ(lines, c.lines) << c.maxChars << " " << c.prlPorost << " " << c.lho;
    }
}

// Building parcels are written "st. 45", as in the other inventories, and
// listed first, ascending by number and subdivision as land parcels are:
// four of land use 2, made out of order, side by side over stand group "7"
// of 3A2 (x 300..400, y 100..200).
TEST_F(SoupisKulturyTest, BuildingParcelsAreNamedAndListedAsTheCadastreDoes)
{
    KulturyLayers l;
    Tgis_PorostniSkupina *sg = l.forest.CreateSkupina(1, 1, 3, QStringLiteral("A"), QStringLiteral("2"),
                                                      QStringLiteral("7"));
    sg->SetGeometry(parcelReportRing(300, 100, 400, 200));
    sg->SetSkupinaParcel(l.group);
    l.detAreas->AddElement(sg);
    parcelReportBox(*l.detLines, 300, 100, 400, 200);
    l.forest.SetUpdateAll(true);
    const struct {
        int number, subdivision;
        double x0;
    } building[] = {{-45, 0, 375}, {-13, 2, 350}, {-12, 0, 300}, {-13, 1, 325}};
    for (const auto &b : building) {
        Tgis_Parcela *p = l.area->CreateParcelaCislo(b.number, b.subdivision, 0, l.group);
        p->SetVymera(0.25);
        p->SetKultura(2);
        Tgis_ParcelaCast *part = p->CreateParCast();
        part->SetGeometry(parcelReportRing(b.x0, 100, b.x0 + 25, 200));
        part->SetParZar(true);
        parcelReportBox(*l.parLines, b.x0, 100, b.x0 + 25, 200);
    }
    l.parcels.SetUpdateAll(true);
    TSoupisParcel tool;
    setUpTool(tool, l);
    tool.DoIt();
    VOREM_READ_BACK(json, path(QStringLiteral("Převod z kultury 10.xlsx")));
    const QJsonObject cells = ::excel::test::SheetCells(json, QStringLiteral("Převod do kultury 10"));
    QStringList listed;
    for (int r = 3; cells.contains(QStringLiteral("C%1").arg(r)); ++r) {
        const QJsonValue number = cells.value(QStringLiteral("C%1").arg(r));
        const QJsonValue sub = cells.value(QStringLiteral("D%1").arg(r));
        listed << (number.isDouble() ? QString::number(number.toDouble()) : number.toString()) +
                      (sub.isDouble() ? QStringLiteral("/%1").arg(sub.toDouble()) : QString());
    }
    EXPECT_EQ(listed.join(u' ').toStdString(), "st. 12 st. 13/1 st. 13/2 st. 45 12");
}

TEST_F(SoupisKulturyTest, MissingModelsWriteNothing)
{
    KulturyLayers l;
    const struct {
        bool byPar, bySkp, kultury, parcelModel, forestModel;
        const char *message;
    } cases[] = {
        {true, true, false, false, true, "Model parcel neni definován nebo neobsahuje katastry!"}, // by parcel group
        {false, false, false, true, false, "Model LHC neni definován nebo je poněkud prázdný!"},   // by compartment
        {false, false, true, false, true, "Model parcel neni definován nebo neobsahuje katastry!"},
    };
    for (const auto &c : cases) {
        TSoupisParcel tool;
        giveLayers(tool, l);
        tool.SetByPAR(c.byPar);
        tool.SetBySKP(c.bySkp);
        tool.SetKultury(c.kultury);
        if (!c.parcelModel)
            tool.SetParcelModel(nullptr);
        if (!c.forestModel)
            tool.SetForestModel(nullptr);
        host.clear();
        tool.DoIt();
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.xlsx")}).isEmpty());
    }
}

} // namespace
} // namespace pluvo::test
