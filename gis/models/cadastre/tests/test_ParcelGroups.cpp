// Parcel groups over an imported row of four parcels: keys, numbers, the
// border test of lines, a group of two separate areas split (or kept
// whole in the simple mode), a failed run that changes nothing, and small
// regions taken out of the forest.

#include "gis/models/cadastre/t_ParcelGroupChecks.h"
#include "gis/models/cadastre/t_ParcelGroupTools.h"
#include "gis/models/cadastre/tests/CadastreTestSupport.h"
#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

using namespace pluvo;
using namespace pluvo::cadastretest;

namespace {

class ParcelGroups : public CadastreTest {
protected:
    // A row of four 20 m parcels in one cadastral area, without owners;
    // the parts' Poznamka holds the letters given, one per parcel.
    void importRow(const char *letters, int columns = 4, int areas = 1, bool arc = false)
    {
        ExchangeFileOptions options;
        options.columns = columns;
        options.rows = 1;
        options.areas = areas;
        options.arc = arc;
        options.owners = false;
        const QString path = dir.filePath(QStringLiteral("row.vfk"));
        made = WriteExchangeFile(path, options);
        TCreateParcelModelFromISKN import;
        import.SetParcelModel(&model);
        import.SetARE_PAR(&arePar);
        import.SetLIN_PAR(&linPar);
        import.SetFileName(path);
        import.DoIt();
        ASSERT_EQ(import.Error(), 0);
        ASSERT_EQ(arePar.GetCount(), columns);
        for (int i = 0; i < columns; ++i)
            part(i)->SetPoznamka(QString(QLatin1Char(letters[i])));
        tool.SetARE_PAR(&arePar);
        tool.SetLIN_PAR(&linPar);
        tool.SetARE_SKP(&areSkp);
        tool.SetLIN_SKP(&linSkp);
        tool.SetParcelModel(&model);
        tool.SetComment(QStringLiteral("SKP"));
        tool.SetSKPColor(5);
        tool.SetByPropertyList(QStringLiteral("Poznamka"));
    }
    void TearDown() override
    {
        model.FreeAll();
        CadastreTest::TearDown();
    }
    // The part of the i-th parcel of the row (west to east).
    Tgis_ParcelaCast *part(int i) const
    {
        for (TElement *e : arePar.Children())
            if (auto *p = ElementAs<Tgis_ParcelaCast>(e); p && p->aID() == made.parcels[size_t(i)].id)
                return p;
        return nullptr;
    }
    // The line of LIN_PAR between the parcels i and i + 1 (-1: the row's
    // southern edge under parcel 0).
    TPolyLineElement *lineBetween(int i) const
    {
        const double x = -(700000.0 + 20.0 * (i + 1));
        for (TElement *e : linPar.Children()) {
            auto *poly = ElementAs<TPolyLineElement>(ElementAs<TGeometryElement>(e)->Geometry());
            if (i >= 0 && poly->GetX(0) == x && poly->GetX(poly->CoordsCount() - 1) == x)
                return poly;
            if (i < 0 && poly->GetY(0) == poly->GetY(1) && poly->GetX(0) == -700000.0 &&
                poly->GetX(1) == -700020.0 && poly->GetY(0) == -1100000.0)
                return poly;
        }
        return nullptr;
    }

    GeneratedExchangeFile made;
    Tgis_ParcelModel model;
    TAreaCollection arePar, areSkp;
    TPolyLineCollection linPar, linSkp;
    TCreateSKPfromPAR tool;
};

} // namespace

TEST_F(ParcelGroups, EqualKeysJoinAndASeparateAreaBecomesAGroupOfItsOwn)
{
    importRow("AABA");
    tool.DoIt();
    ASSERT_EQ(tool.Error(), 0);
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Nebyly nalezeny žádné referenční plochy (Revíry)")));
    EXPECT_EQ(shown[1], QStringLiteral("Operace se podařila ..."));

    // Which of the two areas of key A keeps the group depends on the order
    // the areas are built in; the other becomes a group of its own.
    Tgis_SkupinaParcel *pair = part(0)->SkupinaParcel();
    Tgis_SkupinaParcel *lone = part(3)->SkupinaParcel();
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(part(1)->SkupinaParcel(), pair);
    ASSERT_NE(pair, lone) << "the fourth parcel lies apart from the first two";
    Tgis_SkupinaParcel *kept = pair->Comment().endsWith(QLatin1Char('+')) ? lone : pair;
    Tgis_SkupinaParcel *split = kept == pair ? lone : pair;
    EXPECT_TRUE(kept->Comment().startsWith(QStringLiteral("nlA"))) << kept->Comment().toStdString();
    EXPECT_EQ(split->Comment(), kept->Comment() + QStringLiteral("+"));
    EXPECT_EQ(kept->Cislo(), 1);
    EXPECT_EQ(part(2)->SkupinaParcel()->Cislo(), 2);
    EXPECT_EQ(split->Cislo(), 3);
    EXPECT_EQ(split->Barva(), 5);
    EXPECT_EQ(areSkp.GetCount(), 3);
    // The line between the third and fourth parcels is bent: a square
    // metre either way.
    EXPECT_NEAR(pair->GetPlocha(), 800.0, 1e-6);
    EXPECT_NEAR(lone->GetPlocha(), 400.0, 1.0);
    // The group lines: every line but the one inside group A.
    EXPECT_EQ(linSkp.GetCount(), linPar.GetCount() - 1);
}

TEST_F(ParcelGroups, SimpleModeKeepsSeparateAreasInOneGroup)
{
    importRow("AABA");
    tool.SetSimpleKatparMode(true);
    tool.DoIt();
    ASSERT_EQ(tool.Error(), 0);
    EXPECT_EQ(messages().size(), 1) << "no warning about reference areas";
    Tgis_SkupinaParcel *a = part(0)->SkupinaParcel();
    EXPECT_EQ(part(3)->SkupinaParcel(), a);
    EXPECT_EQ(areSkp.GetCount(), 2);
    EXPECT_NEAR(a->GetPlocha(), 1200.0, 1.0);
}

TEST_F(ParcelGroups, LinesBetweenGroupsAreBorders)
{
    importRow("AABB");
    tool.SetSimpleKatparMode(true);
    tool.DoIt();
    const struct {
        int between;
        bool inner;
    } cases[] = {{0, true}, {1, false}, {2, true}, {-1, false}};
    THraniceSKPTestTool test;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.between);
        TPolyLineElement *line = lineBetween(c.between);
        ASSERT_NE(line, nullptr);
        test.SetInput(line);
        test.DoIt();
        EXPECT_EQ(test.Result(), c.inner);
    }
    // With UseParZar a part out of the forest does not count.
    part(3)->SetParZar(false);
    test.SetUseParZar(true);
    test.SetInput(lineBetween(2));
    test.DoIt();
    EXPECT_FALSE(test.Result());
    // Anything but a polyline answers true.
    test.SetInput(&arePar);
    test.DoIt();
    EXPECT_TRUE(test.Result());
    // The parcel lines belong to the layer named LIN_PAR.
    linPar.SetName(QStringLiteral("LIN_PAR"));
    TPolyLineISFromPARTool fromPar;
    fromPar.SetInput(lineBetween(0));
    fromPar.DoIt();
    EXPECT_FALSE(fromPar.Result());
}

TEST_F(ParcelGroups, NumbersRestartInEveryCadastralAreaOrComeFromAProperty)
{
    importRow("ABAB", 4, 2);
    tool.SetSimpleKatparMode(true);
    tool.DoIt();
    EXPECT_EQ(part(0)->SkupinaParcel()->Cislo(), 1);
    EXPECT_EQ(part(1)->SkupinaParcel()->Cislo(), 2);
    EXPECT_EQ(part(2)->SkupinaParcel()->Cislo(), 1) << "the second cadastral area counts from 1";
    EXPECT_EQ(part(3)->SkupinaParcel()->Cislo(), 2);
    EXPECT_NE(part(0)->SkupinaParcel(), part(2)->SkupinaParcel()) << "one key in two areas: two groups";
    for (int i = 0; i < 4; ++i)
        part(i)->SetATR_PUV(40 + i);
    tool.SetNumberByProperty(QStringLiteral("ATR_PUV"));
    tool.DoIt();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(part(i)->SkupinaParcel()->Cislo(), 40 + i);
}

TEST_F(ParcelGroups, AFailedCheckChangesNothing)
{
    importRow("AAAA");
    for (int i = 0; i < 4; ++i)
        part(i)->SetParZar(false);
    // Something that is no parcel part in the parts layer.
    arePar.AddElement(new TTopolAreaElement);
    tool.SetResetParZar(true);
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral(
        "SKP\r\núdajná vrstva parcel neobsahuje parcely(resp.části parcel), ale objekty typu ")));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(part(i)->ParZar()) << "ParZar is reset only after every check";
    EXPECT_EQ(areSkp.GetCount(), 0);

    TCreateSKPfromPAR bare;
    bare.SetComment(QStringLiteral("SKP"));
    bare.DoIt();
    EXPECT_EQ(messages().back(), QStringLiteral("SKP\r\nPovinný parametr Model parcel chybí"));
}

TEST_F(ParcelGroups, SmallIsolatedRegionsLeaveTheForest)
{
    // Parcels of 20 m x 20 m: 400 m². With MinArea 500 a lone parcel of
    // its own group is too small; two of one group together are large
    // enough.
    importRow("ABBA");
    tool.SetSimpleKatparMode(true);
    tool.DoIt();
    TFindParcelyNoParZar finder;
    finder.SetInput(&arePar);
    finder.SetMinArea(500);
    finder.DoIt();
    EXPECT_FALSE(part(0)->ParZar());
    EXPECT_TRUE(part(1)->ParZar());
    EXPECT_TRUE(part(2)->ParZar());
    EXPECT_FALSE(part(3)->ParZar());
    EXPECT_EQ(finder.OE()->GetCount(), 2);
    EXPECT_TRUE(finder.IsIslandArea(part(0)));
    EXPECT_FALSE(finder.IsIslandArea(part(1)));
}

namespace {

int countIn(TKontrola_SKP &check, int error)
{
    return check.ErrorCollection(error)->GetCount();
}

} // namespace

TEST_F(ParcelGroups, TheCheckFindsPlantedFaultsAndNothingElse)
{
    importRow("AABBCC", 6, 1);
    tool.SetSimpleKatparMode(true);
    tool.DoIt();
    ASSERT_EQ(areSkp.GetCount(), 3);
    // The walker sums the groups' areas from their parcels first.
    TFindSKPInParcelModel walker;
    walker.SetInput(&model);
    walker.SetReset_KVALP_Vymera(true);
    walker.SetByDeviation(true);
    walker.DoIt();
    EXPECT_EQ(walker.SKPDeviation()->GetCount(), 0);
    TKontrola_SKP check;
    check.SetInput(&model);
    check.SetARE_PAR(&arePar);
    check.DoIt();
    // Without a forest map every group lacks stands; nothing else is wrong.
    for (int e = 0; e < TKontrola_SKP::ErrorNames().size(); ++e)
        EXPECT_EQ(countIn(check, e), e == 9 ? 3 : 0) << TKontrola_SKP::ErrorNames()[e].toStdString();
    Tgis_SkupinaParcel *a = part(0)->SkupinaParcel();
    EXPECT_NEAR(a->Vymera(), 0.08, 1e-9) << "the group's area summed from its parcels";
    EXPECT_EQ(a->KVAL_P(), 1);

    // Three faults: a part out of its group (C), a gap in the numbers (B
    // becomes 5), an official area changed (the first part of A).
    part(5)->SetSkupinaParcel(nullptr);
    part(2)->SkupinaParcel()->SetCislo(5);
    part(0)->SetVymera(0.05);
    check.DoIt();
    EXPECT_EQ(countIn(check, 1), 1) << "PAR bez SKP!";
    EXPECT_EQ(check.Er_PARNoSKP()->Children().front(), part(5));
    EXPECT_EQ(countIn(check, 5), 1) << "Číslování SKP!";
    EXPECT_EQ(countIn(check, 6), 1) << "MultiPAR SUM!";
    EXPECT_TRUE(check.Er_MultiPARCheckSum()->Children().front()->GetName().contains(
        QStringLiteral(" V:0.04 Sum:0.05")))
        << check.Er_MultiPARCheckSum()->Children().front()->GetName().toStdString();
    // The group that lost a part no longer matches its geometry nor its
    // area; A and B, left alone in their parcels, are not reported.
    ASSERT_EQ(countIn(check, 11), 2) << "SKP:PAR SUM!";
    for (TElement *e : check.Er_SKP_PARCheckSum()->Children())
        EXPECT_EQ(ElementAs<TEntity>(e)->Children().front(), part(4)->SkupinaParcel())
            << e->GetName().toStdString();
    for (int e : {0, 2, 3, 4, 7, 8, 10, 12, 13, 14, 15})
        EXPECT_EQ(countIn(check, e), 0) << TKontrola_SKP::ErrorNames()[e].toStdString();
    EXPECT_EQ(countIn(check, 9), 3) << "each run starts with empty collections";
}

// The parcels whose official area is not their parts' sum are listed as
// the cadastre lists them and named as it writes them: building parcels
// first, ascending, "st. 45" rather than "-45"; a parcel whose parts agree
// is not listed.
TEST_F(ParcelGroups, ParcelsWhoseAreaIsNotTheirPartsSumAreListedAsTheCadastreDoes)
{
    Tgis_Katastr *area = model.CreateKatastrCislo(600001);
    Tgis_SkupinaParcel *group = area->CreateSkupinaParcelCislo(1);
    for (const auto &[parcis, parpod] : {std::pair{-45, 0}, {100, 3}, {-13, 2}, {-13, 1}, {7, 0}, {-12, 0}, {-2, 0},
                                         {8, 0}, {-1, 0}}) {
        Tgis_Parcela *parcel = area->CreateParcelaCislo(parcis, parpod, 0, group);
        parcel->SetVymera(0.5);
        parcel->CreateParCast()->SetVymera(parcis == 8 ? 0.5 : 0.25);
    }
    TKontrola_SKP check;
    check.SetInput(&model);
    check.DoIt();
    QStringList listed;
    for (TElement *e : check.Er_MultiPARCheckSum()->Children())
        listed << e->GetName();
    EXPECT_EQ(listed.join(QStringLiteral(", ")).toStdString(),
              "st. 1 V:0.5 Sum:0.25, st. 2 V:0.5 Sum:0.25, st. 12 V:0.5 Sum:0.25, st. 13/1 V:0.5 Sum:0.25, "
              "st. 13/2 V:0.5 Sum:0.25, st. 45 V:0.5 Sum:0.25, 7 V:0.5 Sum:0.25, 100/3 V:0.5 Sum:0.25");
}

TEST_F(ParcelGroups, GroupNumbersMustCountFromZeroOrOne)
{
    const struct {
        std::vector<int> numbers;
        bool breach;
    } cases[] = {{{1, 2, 3}, false}, {{0, 1, 2}, false}, {{2, 3}, true},
                 {{1, 3}, true},     {{0}, false},       {{3, 1, 2}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.numbers.size());
        Tgis_ParcelModel numbered;
        Tgis_Katastr *area = numbered.CreateKatastrCislo(600001);
        for (int n : c.numbers)
            area->CreateSkupinaParcelCislo(n);
        // A parcel, so that the area is not empty.
        numbered.CreateSkupinaParcelCislo(c.numbers.front());
        numbered.CreateParcelaCislo(1, 0, 0);
        TKontrola_SKP check;
        check.SetInput(&numbered);
        check.DoIt();
        EXPECT_EQ(check.Er_KUNumbering()->GetCount(), c.breach ? 1 : 0);
        numbered.FreeAll();
    }
}

TEST(ParcelGroupDeviation, MapAreaAgainstCadastralArea)
{
    TFindSKPInParcelModel walker;
    const struct {
        double vymera, plocha;
        bool deviates;
    } cases[] = {
        {10.0, 10.02, false}, {10.0, 10.2, true}, {10.0, 9.8, true}, {1.0, 1.01, false}, {1.0, 1.05, true}};
    for (const auto &c : cases)
        EXPECT_EQ(walker.Deviates(c.vymera, c.plocha), c.deviates) << c.vymera << " " << c.plocha;
    EXPECT_DOUBLE_EQ(RoundToDigit(0.125, -2), 0.13) << "halves away from zero";
    EXPECT_DOUBLE_EQ(RoundToDigit(-0.125, -2), -0.13);
}

TEST_F(ParcelGroups, FindersOfLineAccuracyMultiAreasAndStrayObjects)
{
    // The line between the first two parcels is an arc: accuracy 0; the
    // other lines carry the points' code 3.
    importRow("AABA", 4, 1, true);
    TFindAreasWithLinePresnost accuracy;
    accuracy.SetAreas(&arePar);
    accuracy.SetLines(&linPar);
    accuracy.SetPresnost(0);
    accuracy.DoIt();
    auto *found = ElementAs<TEntity>(accuracy.Output());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), QStringLiteral("ATR_PUV 0"));
    ASSERT_EQ(found->GetCount(), 2);
    EXPECT_TRUE(found->IndexOf(part(0)) >= 0 && found->IndexOf(part(1)) >= 0);
    accuracy.SetPresnost(3);
    accuracy.DoIt();
    EXPECT_EQ(ElementAs<TEntity>(accuracy.Output())->GetCount(), 2 + 4)
        << "the same collection, now named ATR_PUV 3";

    tool.SetSimpleKatparMode(true);
    tool.DoIt();
    TFindMultiAreas multi;
    multi.SetInput(&areSkp);
    multi.DoIt();
    auto *multiFound = ElementAs<TEntity>(multi.Output());
    ASSERT_EQ(multiFound->GetCount(), 1);
    EXPECT_EQ(multiFound->Children().front(), part(0)->SkupinaParcel());

    // A stray line bounding nothing, and a part of the colour to remove.
    auto *stray = new TTopolLineElement;
    stray->SetGeometry(test::makeLine({{0, 0}, {5, 5}}));
    linPar.AddElement(stray);
    const int lines = linPar.GetCount();
    part(2)->SetBarva(9);
    TTestTool cleaner;
    cleaner.SetAreasEntity(&arePar);
    cleaner.SetLinesEntity(&linPar);
    cleaner.SetAreaColor(9);
    cleaner.DoIt();
    EXPECT_EQ(arePar.GetCount(), 3);
    EXPECT_EQ(linPar.GetCount(), lines - 1);
}

TEST_F(ParcelGroups, GeometryRebuiltForTheGroupsThereAre)
{
    importRow("AABB");
    tool.SetSimpleKatparMode(true);
    tool.DoIt();
    Tgis_SkupinaParcel *a = part(0)->SkupinaParcel();
    Tgis_SkupinaParcel *b = part(2)->SkupinaParcel();
    // A part moved by hand: the geometry follows the groups as they are.
    part(1)->SetSkupinaParcel(b);
    TCreateSKPGeometry geometry;
    geometry.SetLIN_PAR(&linPar);
    geometry.SetARE_SKP(&areSkp);
    geometry.SetLIN_SKP(&linSkp);
    geometry.SetParcelModel(&model);
    geometry.SetComment(QStringLiteral("SKP"));
    host.answers.push_back(port::MsgButton::Yes);
    geometry.DoIt();
    ASSERT_EQ(geometry.Error(), 0);
    EXPECT_EQ(messages().back(), QStringLiteral("Operace se podařila (patrně)..."));
    EXPECT_EQ(part(0)->SkupinaParcel(), a) << "groups are kept";
    EXPECT_NEAR(a->GetPlocha(), 400.0, 1.0);
    EXPECT_NEAR(b->GetPlocha(), 1200.0, 1.0);
    EXPECT_EQ(areSkp.GetCount(), 2);

    // Declined: nothing changes.
    const int lines = linSkp.GetCount();
    host.answers.push_back(port::MsgButton::No);
    part(1)->SetSkupinaParcel(a);
    geometry.DoIt();
    EXPECT_EQ(linSkp.GetCount(), lines);
    EXPECT_NEAR(b->GetPlocha(), 1200.0, 1.0);
}
