// The map text import: parcel lines and number texts of the plain form
// built into areas and parcels, the VGI form's parcel objects with holes,
// header records (origin, relative points, coordinate system), and the
// pipeline's messages.

#include "gis/models/cadastre/tests/CadastreTestSupport.h"

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/exchange/cad/t_DGNImport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QFile>

#include <cmath>

using namespace pluvo;
using namespace pluvo::cadastretest;

namespace {

// The fixture wires one import tool to a parcel model and two layers that live as long as the
// test. A test feeds it map text through run() and then checks what arrived in the model and the
// layers, so each test starts with them empty.
class MapTextImport : public CadastreTest {
protected:
    void SetUp() override
    {
        CadastreTest::SetUp();
        tool.SetParcelModel(&model);
        tool.SetARE_PAR(&arePar);
        tool.SetLIN_PAR(&linPar);
        // These two codes come back as Druh() of the imported lines: 100 for a line of K=219, 200
        // for one of another K. The colour 7 comes back as Barva() of a parcel's part.
        tool.SetLin_ParcelaGroup(100);
        tool.SetLin_KatastrGroup(200);
        tool.SetAre_ParcelaColor(7);
    }
    void TearDown() override
    {
        // The model is emptied here, while arePar and linPar still exist: members are destroyed
        // after TearDown, so the parcels go before the layers that hold their geometry.
        model.FreeAll();
        CadastreTest::TearDown();
    }

    // The extension of the name matters: "mapa.txt" is read in the plain form, while a name ending
    // in ".vgi" switches the tool to the VGI form. The outcome is read from the tool afterwards,
    // starting with Error().
    void run(const QByteArray &text, const char *name = "mapa.txt")
    {
        tool.SetFileName(writeFile(QLatin1String(name), text));
        tool.DoIt();
    }

    Tgis_ParcelModel model;
    TAreaCollection arePar;
    TPolyLineCollection linPar;
    // Declared last and so destroyed first: the tool holds the addresses of the three members
    // above, which must outlive it.
    TCreateParcelModelFromDKM tool;
};

// Two squares side by side (20 m) with their number texts: the left and
// the right border meet the middle line at its ends. Points are national
// Y, X.
const char kPlainMap[] = "&V KU600001 0 0 3\n"
                         "&D A=1 S=1\n"
                         "&U 1\n"
                         "P 700020 1100000 T=3 K=219\n"
                         "L 700000 1100000\n"
                         "L 700000 1100020\n"
                         "L 700020 1100020\n"
                         "P 700020 1100000\n"
                         "L 700040 1100000\n"
                         "L 700040 1100020 T=5\n"
                         "L 700020 1100020 T=2\n"
                         "P 700020 1100000 K=211\n"
                         "L 700020 1100020\n"
                         "&U 2\n"
                         "&T 700010 1100010 \"12/3\" K=1\n"
                         "&T 700030 1100010 \"45\" K=28\n"
                         "&T 700050 1100010 \"99\" K=1\n";

} // namespace

TEST_F(MapTextImport, PlainMapBuildsAreasAndParcelsFromTexts)
{
    run(kPlainMap);
    ASSERT_EQ(tool.Error(), 0);
    EXPECT_EQ(tool.KU_KOD(), 600001) << "the first run of digits of the code word";
    EXPECT_EQ(tool.CoordinateSystem(), 1);
    EXPECT_FALSE(tool.TrafoRequired());
    // Each P record starts a new line, so the three P records make three lines in file order. All
    // three run between (700020, 1100000) and (700020, 1100020), and the two squares close only
    // through the middle one.
    ASSERT_EQ(linPar.GetCount(), 3);
    auto *left = ElementAs<TTopolLineElement>(linPar.Children()[0]);
    auto *right = ElementAs<TTopolLineElement>(linPar.Children()[1]);
    auto *middle = ElementAs<TTopolLineElement>(linPar.Children()[2]);
    EXPECT_EQ(left->Druh(), 100);
    EXPECT_EQ(left->Presnost(), 3);
    EXPECT_EQ(right->Presnost(), 5) << "the largest T of the line";
    EXPECT_EQ(middle->Druh(), 200) << "a K other than 219 is a cadastral line";
    // Point 1 is the second point, written as 700000 1100000; the national Y becomes the internal
    // X with its sign turned.
    EXPECT_DOUBLE_EQ(ElementAs<TPolyLineElement>(left->Geometry())->GetX(1), -700000.0);

    Tgis_Katastr *area = model.GetKatastrCislo(600001);
    ASSERT_NE(area, nullptr);
    // The text "12/3" is split at the slash into number 12 and subdivision 3. "45" has no slash,
    // hence the 0 below, and its K=28 turns the number negative.
    Tgis_Parcela *land = area->GetParcelaCislo(12, 3, -1);
    Tgis_Parcela *building = area->GetParcelaCislo(-45, 0, -1);
    ASSERT_NE(land, nullptr);
    ASSERT_NE(building, nullptr) << "K=28 marks a building-parcel number";
    EXPECT_NEAR(land->GetPlocha(), 400.0, 1e-6);
    EXPECT_EQ(land->FirstPart()->Barva(), 7);
    EXPECT_EQ(arePar.GetCount(), 2);
    // The text "99" stands at 700050, ten metres past the right border at 700040. It counts as a
    // text error, yet Error() stays 0.
    EXPECT_EQ(tool.TXErr(), 1) << "the third text lies in no area";
}

TEST_F(MapTextImport, VgiParcelObjectsCarryTheirBordersAndHoles)
{
    // The first NL opens a hole, a closed square of 5 m. The second NL has a single point and must
    // not become a hole. The number is written "12.3" in the &A record but "12/3" in the text, and
    // both mean parcel 12/3.
    run("&V 600002 0 0\n"
        "&O KLADPAR\n"
        "&A PARCIS=12.3\n"
        "&L P 700000 1100000\n"
        "L 700020 1100000\n"
        "L 700020 1100020\n"
        "L 700000 1100020\n"
        "L 700000 1100000\n"
        "NL 700005 1100005\n"
        "L 700010 1100005\n"
        "L 700010 1100010\n"
        "L 700005 1100010\n"
        "L 700005 1100005\n"
        "NL 700005 1100005\n"
        "&T 700015 1100015 \"12/3\" K=1\n"
        "&T 700016 1100016 \"77\" K=1\n"
        "&L P 700000 1100000\n"
        "P 1 2\n"
        "L 3 4\n",
        "mapa.vgi");
    ASSERT_EQ(tool.Error(), 0);
    EXPECT_TRUE(tool.VGI()) << "set from the extension";
    Tgis_Katastr *area = model.GetKatastrCislo(600002);
    ASSERT_NE(area, nullptr);
    Tgis_Parcela *parcel = area->GetParcelaCislo(12, 3, -1);
    ASSERT_NE(parcel, nullptr);
    ASSERT_EQ(arePar.GetCount(), 1);
    auto *geometry = ElementAs<TAreaElement>(parcel->FirstPart()->Geometry());
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(geometry->Holes(), nullptr);
    EXPECT_EQ(geometry->Holes()->GetCount(), 1);
    // The outline is 20 m by 20 m and the hole 5 m by 5 m, so 375 square metres remain.
    EXPECT_NEAR(parcel->GetPlocha(), 400.0 - 25.0, 1e-6);
    EXPECT_EQ(tool.Texts()->GetCount(), 1) << "a second text in one parcel object is left out";
    EXPECT_EQ(linPar.GetCount(), 2) << "the lines after the object's end are left out";
}

TEST_F(MapTextImport, RelativePointsAndRecordsBeforeTheirArea)
{
    // "&A" before any cadastral area: nothing to attach the parcel to.
    run("&O KLADPAR\n&A PARCIS=5\n&V 600003 100 200\n&R 1 2 3 4 x R\n&O KLADPAR\n&A PARCIS=6\n&L P 1 2\nL 3 "
        "4\n",
        "rel.vgi");
    ASSERT_EQ(tool.Error(), 0);
    EXPECT_TRUE(tool.RCoord());
    EXPECT_DOUBLE_EQ(tool.X0(), 100.0);
    ASSERT_EQ(linPar.GetCount(), 1);
    auto *line = ElementAs<TPolyLineElement>(ElementAs<TTopolLineElement>(linPar.Children()[0])->Geometry());
    // The &V record sets the origin to 100, 200 and the closing R of &R makes points relative to
    // it. "P 1 2" is thus 101, 202, and the sign turn gives -101, -202.
    EXPECT_DOUBLE_EQ(line->GetX(0), -101.0);
    EXPECT_DOUBLE_EQ(line->GetY(0), -202.0);
    Tgis_Katastr *area = model.GetKatastrCislo(600003);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetParcelaCislo(5, 0, -1), nullptr);
    EXPECT_NE(area->GetParcelaCislo(6, 0, -1), nullptr);
    // The early &A leaves no trace: parcel 5 is not found, and no area was made to hold it.
    EXPECT_EQ(model.GetCount(), 1);
}

TEST_F(MapTextImport, CoordinateSystemAsksForTransformation)
{
    // Systems 2 and 3 need a transformation, 1 does not. The third row proves that the value is
    // taken from the S key and not from the first number; the fourth that a value which is no
    // number gives 0 and asks for nothing.
    const struct {
        const char *record;
        int system;
        bool required;
    } cases[] = {{"&D S=2", 2, true}, {"&D S=3", 3, true}, {"&D X=2 S=1", 1, false}, {"&D S=x", 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        // A tool of its own for each case, so a system read in one round cannot show up in the
        // next.
        TCreateParcelModelFromDKM fresh;
        fresh.SetParcelModel(&model);
        fresh.SetARE_PAR(&arePar);
        fresh.SetLIN_PAR(&linPar);
        fresh.SetTest(true);
        fresh.SetFileName(writeFile(QStringLiteral("s.txt"), QByteArray(c.record) + "\n"));
        fresh.DoIt();
        EXPECT_EQ(fresh.CoordinateSystem(), c.system);
        EXPECT_EQ(fresh.TrafoRequired(), c.required);
        EXPECT_FALSE(fresh.TrafoFinished()) << "no sheet grid: nothing is moved";
    }
}

TEST_F(MapTextImport, MissingSecondFileOrLayersStop)
{
    tool.SetFileName1(dir.filePath(QStringLiteral("druhy.txt")));
    run(kPlainMap);
    EXPECT_EQ(tool.Error(), 1);
    EXPECT_EQ(linPar.GetCount(), 0) << "nothing is read";
    TCreateParcelModelFromDKM noLayers;
    noLayers.SetParcelModel(&model);
    noLayers.DoIt();
    EXPECT_EQ(noLayers.Error(), 1);
    // One message from each tool, in the order they ran. Both are compared whole, so even the two
    // spaces before "chybí" count.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], QStringLiteral("Soubor ") + dir.filePath(QStringLiteral("druhy.txt")) +
                                 QStringLiteral(" neexistuje .. KONEC!"));
    EXPECT_EQ(messages()[1], QStringLiteral("Povinný parametr ARE_PAR nebo LIN_PAR  chybí, operace končí"));
}

namespace {

// The internal coordinates the cadastral ones stand for in this test's
// grid: turned a little and shifted, as a real sheet is.
TDoubleCoord mtCadToInternal(double x, double y)
{
    // A turn by -0.02 radians and a shift, with no change of scale: the cadastral origin lands at
    // -700000, -1300000. Every sheet uses the same mapping, so neighbours agree along their common
    // border.
    const double a = -0.02, c = std::cos(a), s = std::sin(a);
    return {c * x - s * y - 700000.0, s * x + c * y - 1300000.0};
}

TMap_SK *mtSheet(int quadrant, int column, int row)
{
    auto *sheet = new TMap_SK;
    sheet->SetQuadrant(quadrant);
    // The sheet's position and code are set before its bounds are read, as the corners are
    // computed from those bounds.
    sheet->SetColumn(column);
    sheet->SetRow(row);
    sheet->SetKlad_Code(1);
    const double minX = sheet->MinX_SK(), maxX = sheet->MaxX_SK(), minY = sheet->MinY_SK(),
                 maxY = sheet->MaxY_SK();
    // The corners run from minimum X and maximum Y, through maximum X, to minimum X and minimum Y.
    // The numbering must match X1 to Y4 below.
    const TDoubleCoord c1 = mtCadToInternal(minX, maxY), c2 = mtCadToInternal(maxX, maxY),
                       c3 = mtCadToInternal(maxX, minY), c4 = mtCadToInternal(minX, minY);
    sheet->X1 = c1.X, sheet->Y1 = c1.Y, sheet->X2 = c2.X, sheet->Y2 = c2.Y;
    sheet->X3 = c3.X, sheet->Y3 = c3.Y, sheet->X4 = c4.X, sheet->Y4 = c4.Y;
    return sheet;
}

} // namespace

TEST_F(MapTextImport, OldCadastralCoordinatesMoveSheetBySheetOrNotAtAll)
{
    TMaps_SK grid;
    grid.SetKlad_Code(1);
    grid.SetNextMap(mtSheet(2, 12, 4));
    grid.SetNextMap(mtSheet(2, 13, 4));
    grid.UpdateAllSheets();
    const double mile = kCadastralMile;
    // Points of two neighbouring sheets, written as national Y and X (the
    // reader turns them into internal -Y, -X).
    const auto point = [&](double x, double y) {
        // Three decimals can round by up to 0.0005, more than the 1e-4 allowed below, so test
        // points should be chosen that three decimals hold exactly.
        return QByteArray::number(-x, 'f', 3) + " " + QByteArray::number(-y, 'f', 3);
    };
    // The points lie one mile apart in X, which puts them in columns 12 and 13; 29.5 and 29.25
    // miles both fall in row 4.
    const double ax = -11.5 * mile, ay = 29.5 * mile, bx = -12.5 * mile, by = 29.25 * mile;
    const QByteArray good = "&D S=2\n&U 1\nP " + point(ax, ay) + "\nL " + point(bx, by) + "\n&U 2\n&T " +
                            point(ax, ay) + " \"5\" K=1\n";
    tool.SetTest(true);
    tool.SetGusterberg(&grid);
    run(good);
    ASSERT_EQ(tool.Error(), 0);
    EXPECT_TRUE(tool.TrafoRequired());
    EXPECT_TRUE(tool.TrafoFinished());
    ASSERT_EQ(linPar.GetCount(), 1);
    auto *line = ElementAs<TPolyLineElement>(ElementAs<TTopolLineElement>(linPar.Children()[0])->Geometry());
    const TDoubleCoord a = mtCadToInternal(ax, ay), b = mtCadToInternal(bx, by);
    EXPECT_NEAR(line->GetX(0), a.X, 1e-4);
    EXPECT_NEAR(line->GetY(0), a.Y, 1e-4);
    EXPECT_NEAR(line->GetX(1), b.X, 1e-4) << "the second point through its own sheet";
    EXPECT_NEAR(line->GetY(1), b.Y, 1e-4);
    auto *text = ElementAs<TtmpText>(tool.Texts()->Children().front());
    EXPECT_NEAR(text->GetX(), a.X, 1e-4);

    // A point on no sheet: nothing moves, and the message names it.
    linPar.FreeAll();
    // The first tool already reports a finished transformation; with a new one the flag tells of
    // this run alone.
    TCreateParcelModelFromDKM again;
    again.SetParcelModel(&model);
    again.SetARE_PAR(&arePar);
    again.SetLIN_PAR(&linPar);
    again.SetTest(true);
    again.SetGusterberg(&grid);
    // The second point, at -5 miles, is far from columns 12 and 13, while the first is the one
    // that moved before.
    again.SetFileName(writeFile(QStringLiteral("mimo.txt"),
                                "&D S=2\n&U 1\nP " + point(ax, ay) + "\nL " + point(-5 * mile, ay) + "\n"));
    again.DoIt();
    EXPECT_EQ(again.Error(), 1);
    EXPECT_FALSE(again.TrafoFinished());
    ASSERT_EQ(linPar.GetCount(), 1);
    // The earlier pointer belongs to a line removed by FreeAll, so it is fetched again before use.
    line = ElementAs<TPolyLineElement>(ElementAs<TTopolLineElement>(linPar.Children()[0])->Geometry());
    // The expected value is the cadastral ax itself, not its internal counterpart: the failed run
    // keeps the line in the layer, untransformed.
    EXPECT_NEAR(line->GetX(0), ax, 1e-6) << "the point on a sheet did not move either";
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().back().contains(QStringLiteral("neleží na žádném listu katastrální mapy")))
        << messages().back().toStdString();
}
