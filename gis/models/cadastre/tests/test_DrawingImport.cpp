// The DGN drawing import: a drawing written by GDAL's DGN writer with
// parcel lines on one level, land- and building-parcel numbers on two
// others and the cadastral area's code on a fourth, built into areas and
// parcels.

#include "gis/models/cadastre/tests/CadastreTestSupport.h"

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QProcess>

using namespace pluvo;
using namespace pluvo::cadastretest;

// The drawing is three squares of 20 by 20 side by side, so each expected parcel can be told by
// its place: 12/3 on the left, 7 in the middle and building 45 on the right.
TEST_F(CadastreTest, DrawingLevelsBecomeParcelsOfTheirNumbers)
{
    // The result is also non-zero when the program cannot be started, so a machine without it
    // skips the test.
    if (QProcess::execute(QStringLiteral("ogr2ogr"), {QStringLiteral("--version")}) != 0)
        GTEST_SKIP() << "ogr2ogr is not installed";
    // The edge at x = 40 is drawn twice, within the middle outline on level 5 and alone on level
    // 6. Label texts are quoted inside a quoted CSV field, hence the doubled quotes.
    const QString csv =
        writeFile(QStringLiteral("kresba.csv"), "WKT,Level,OGR_STYLE\n"
                                                "\"LINESTRING (20 0,0 0,0 20,20 20)\",5,\n"
                                                "\"LINESTRING (20 0,20 20)\",5,\n"
                                                "\"LINESTRING (20 0,40 0,40 20,20 20)\",5,\n"
                                                "\"LINESTRING (40 0,40 20)\",6,\n"
                                                "\"LINESTRING (40 0,60 0,60 20,40 20)\",5,\n"
                                                "\"POINT (10 10)\",7,\"LABEL(t:\"\"12/3\"\",s:1g)\"\n"
                                                "\"POINT (30 10)\",7,\"LABEL(t:\"\"7\"\",s:1g)\"\n"
                                                "\"POINT (100 100)\",7,\"LABEL(t:\"\"8\"\",s:1g)\"\n"
                                                "\"POINT (50 10)\",8,\"LABEL(t:\"\"45\"\",s:1g)\"\n"
                                                "\"POINT (0 -5)\",9,\"LABEL(t:\"\"600001\"\",s:1g)\"\n");
    const QString dgn = dir.filePath(QStringLiteral("kresba.dgn"));
    QProcess p;
    p.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("DGN"), dgn, csv});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    Tgis_ParcelModel model;
    TAreaCollection arePar;
    TPolyLineCollection linPar;
    TCreateParcelModelFromDGN tool;
    tool.SetParcelModel(&model);
    tool.SetARE_PAR(&arePar);
    tool.SetLIN_PAR(&linPar);
    tool.SetFileName(dgn);
    // The level numbers repeat the Level column of the CSV above; change both together.
    tool.SetParcelyLevels(QStringLiteral("5"));
    tool.SetKatastrLevels(QStringLiteral("6"));
    tool.SetTextParcelyLevel(QStringLiteral("7"));
    tool.SetTextStavebniLevel(QStringLiteral("8"));
    tool.SetTextKatastrLevel(QStringLiteral("9"));
    // The two groups differ so that the lines' Druh() shows below which level each came from.
    tool.SetLin_ParcelaGroup(100);
    tool.SetLin_KatastrGroup(200);
    tool.SetAre_ParcelaColor(7);
    tool.DoIt();
    ASSERT_EQ(tool.Error(), 0);
    EXPECT_EQ(tool.KU_KOD(), 600001);
    EXPECT_TRUE(tool.TrafoRequired()) << "positive coordinates are not national ones";
    EXPECT_FALSE(tool.TrafoFinished()) << "no sheet grid: nothing is moved";
    // One line for each LINESTRING row; the count of 200 below picks out the single one from level
    // 6.
    ASSERT_EQ(linPar.GetCount(), 5);
    int cadastral = 0;
    for (TElement *e : linPar.Children())
        cadastral += ElementAs<TTopolLineElement>(e)->Druh() == 200 ? 1 : 0;
    EXPECT_EQ(cadastral, 1);
    Tgis_Katastr *area = model.GetKatastrCislo(600001);
    ASSERT_NE(area, nullptr);
    // The text "12/3" is split into number and subdivision, while a text without a slash is looked
    // up with subdivision 0.
    Tgis_Parcela *land = area->GetParcelaCislo(12, 3, -1);
    Tgis_Parcela *seven = area->GetParcelaCislo(7, 0, -1);
    Tgis_Parcela *building = area->GetParcelaCislo(-45, 0, -1);
    ASSERT_NE(land, nullptr);
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(building, nullptr) << "a text of the building level is a negative number";
    EXPECT_NEAR(land->GetPlocha(), 400.0, 1e-3);
    EXPECT_EQ(land->FirstPart()->Barva(), 7);
    // Three areas for three squares: the doubled edge at x = 40 adds none.
    EXPECT_EQ(arePar.GetCount(), 3);
    // Only the text "8" at (100, 100) counts. The area code at (0, -5) lies outside the squares
    // too, but is not part of the expected count.
    EXPECT_EQ(tool.TXErr(), 1) << "the text outside every area";
    model.FreeAll();
}
