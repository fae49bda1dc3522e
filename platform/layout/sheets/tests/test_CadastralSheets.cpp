// The cadastral sheet grids: sheet names, the grid built sheet by sheet and
// searched by name, numbers, internal and cadastral points, sections, the
// corners from a polygon and the grid as a model file.

#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/layout/sheets/e_CadastralSheets.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/layout/sheets/e_MapSpacesOverlay.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace pluvo::test {
namespace {

constexpr double kMile = kCadastralMile;

// The internal coordinates of a cadastral point: turned by a small angle
// and shifted, as the old systems lie on the national grid; the turn
// keeps the top-left corner the northernmost.
TDoubleCoord cadToInternal(double x, double y)
{
    const double a = -0.02, c = std::cos(a), s = std::sin(a);
    return {c * x - s * y - 700000.0, s * x + c * y - 1300000.0};
}

// A sheet of the given numbers (northern quadrants, base row 33) with its
// corners from its cadastral bounds.
TMap_SK *cadSheet(int quadrant, int column, int row)
{
    auto *sheet = new TMap_SK;
    sheet->SetQuadrant(quadrant);
    sheet->SetColumn(column);
    sheet->SetRow(row);
    sheet->SetKlad_Code(1);
    const double minX = sheet->MinX_SK(), maxX = sheet->MaxX_SK(), minY = sheet->MinY_SK(), maxY = sheet->MaxY_SK();
    const TDoubleCoord c1 = cadToInternal(minX, maxY), c2 = cadToInternal(maxX, maxY),
                       c3 = cadToInternal(maxX, minY), c4 = cadToInternal(minX, minY);
    sheet->X1 = c1.X, sheet->Y1 = c1.Y, sheet->X2 = c2.X, sheet->Y2 = c2.Y;
    sheet->X3 = c3.X, sheet->Y3 = c3.Y, sheet->X4 = c4.X, sheet->Y4 = c4.Y;
    return sheet;
}

class CadastralSheetsTest : public ObjectModelTest {
protected:
    void SetUp() override
    {
        InitGeometryModule();
        RegisterLayoutSheetClasses();
        grid = std::make_unique<TMaps_SK>();
        grid->SetKlad_Code(1);
        // Added out of order and through the published action, as the
        // scripts that build the grid files do.
        for (auto [q, c, r] : {std::tuple{2, 13, 5}, {2, 12, 5}, {2, 12, 4}, {1, 1, 4}, {2, 13, 4}, {1, 1, 5}}) {
            TMap_SK *sheet = cadSheet(q, c, r);
            SetObjectPropertyByName(grid.get(), QStringLiteral("NextMap"), sheet);
        }
        grid->SetPropertyBooleanByName(QStringLiteral("Sort"), true);
        grid->SetPropertyBooleanByName(QStringLiteral("UpdateAll"), true);
    }
    // The centre of a sheet's section in internal coordinates.
    static TDoubleCoord sectionCentre(TMap_SK *sheet, int section)
    {
        std::unique_ptr<TMap_SK> part(sheet->CreateSection(section));
        return {(part->X1 + part->X2 + part->X3 + part->X4) / 4, (part->Y1 + part->Y2 + part->Y3 + part->Y4) / 4};
    }
    std::unique_ptr<TMaps_SK> grid;
};

} // namespace

TEST_F(CadastralSheetsTest, NamesParseAndReadBack)
{
    struct Case {
        const char *text;
        int quadrant, column, row, section;
        const char *name, *fullName;
    } cases[] = {
        {"zs-xii-5", 2, 12, 5, 0, "ZS-XII-5", "ZS-XII-5"},
        {"ZS-XII-5-7", 2, 12, 5, 7, "ZS-XII-5", "ZS-XII-5-7"},
        {" vj - iv - 31 ", 4, 4, 31, 0, "VJ-IV-31", "VJ-IV-31"},
        {"VS-I-abc", 1, 1, 0, 0, "VS-I-0", "VS-I-0"},
        {"XX-IV-3", 0, 4, 3, 0, "?-IV-3", "?-IV-3"},
        {"ZJ", 3, 0, 0, 0, "ZJ-?-0", "ZJ-?-0"},
        {"Z-II-2", 0, 0, 0, 0, "?-?-0", "?-?-0"},
    };
    for (const Case &c : cases) {
        TMap_SK sheet;
        sheet.SetRow(99);
        sheet.SetName(QString::fromLatin1(c.text));
        EXPECT_EQ(sheet.Quadrant(), c.quadrant) << c.text;
        EXPECT_EQ(sheet.Column(), c.column) << c.text;
        EXPECT_EQ(sheet.Row(), c.row) << c.text;
        EXPECT_EQ(sheet.Section(), c.section) << c.text;
        EXPECT_EQ(sheet.GetName(), QString::fromLatin1(c.name)) << c.text;
        EXPECT_EQ(sheet.FullName(), QString::fromLatin1(c.fullName)) << c.text;
    }
}

TEST_F(CadastralSheetsTest, TheGridFindsSheetsByNameAndNumbers)
{
    ASSERT_EQ(grid->GetCount(), 2);
    EXPECT_EQ(grid->Get(0)->GetName(), QStringLiteral("VS"));
    TMap_SK *sheet = grid->GetMapByName(QStringLiteral("zs-xiii-4-3"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->FullName(), QStringLiteral("ZS-XIII-4-3"));
    EXPECT_EQ(grid->ActualMap(), sheet);
    EXPECT_EQ(sheet->Klad_Code(), 1);
    // The published action leaves its result in ActualMap.
    grid->SetPropertyStringByName(QStringLiteral("FindMapName"), QStringLiteral("VS-I-5"));
    ASSERT_TRUE(grid->ActualMap());
    EXPECT_EQ(grid->ActualMap()->GetName(), QStringLiteral("VS-I-5"));
    for (const char *missing : {"ZS-XIV-4", "ZS-XII-6", "ZS-XII-3", "ZJ-XII-4", "ZS-XII", "VS"}) {
        EXPECT_EQ(grid->GetMapByName(QString::fromLatin1(missing)), nullptr) << missing;
        EXPECT_EQ(grid->ActualMap(), nullptr) << missing;
    }
    EXPECT_EQ(grid->GetMapByQXRS(2, 12, 5, 0)->GetName(), QStringLiteral("ZS-XII-5"));
}

TEST_F(CadastralSheetsTest, AGapInARowSequenceAnswersNilNotTheNextSheet)
{
    TMaps_SK gappy;
    gappy.SetKlad_Code(1);
    for (int row : {4, 6})
        gappy.SetNextMap(cadSheet(2, 12, row));
    gappy.SortGrid();
    gappy.UpdateAllSheets();
    EXPECT_EQ(gappy.GetMapByQXRS(2, 12, 5, 0), nullptr); // its place holds row 6
    EXPECT_EQ(gappy.GetMapByQXRS(2, 12, 4, 0)->Row(), 4);
}

TEST_F(CadastralSheetsTest, InternalPointsFindTheirSheetAndSection)
{
    TMap_SK *sheet = grid->GetMapByName(QStringLiteral("ZS-XII-4"));
    ASSERT_TRUE(sheet);
    grid->SetSections(true);
    for (int section : {1, 7, 20}) {
        const TDoubleCoord at = sectionCentre(sheet, section);
        grid->SetActualMap(nullptr);
        EXPECT_EQ(grid->GetMapByXY(at.X, at.Y), sheet) << section;
        EXPECT_EQ(sheet->Section(), section);
    }
    // Section 1 is the top-left twentieth, 20 the bottom-right.
    std::unique_ptr<TMap_SK> first(sheet->CreateSection(1)), last(sheet->CreateSection(20));
    EXPECT_DOUBLE_EQ(first->X1, sheet->X1);
    EXPECT_DOUBLE_EQ(first->Y1, sheet->Y1);
    EXPECT_DOUBLE_EQ(last->X3, sheet->X3);
    EXPECT_DOUBLE_EQ(last->Y3, sheet->Y3);
    EXPECT_EQ(last->FullName(), QStringLiteral("ZS-XII-4-20"));
    EXPECT_EQ(sheet->CreateSection(0), nullptr);
    EXPECT_EQ(sheet->CreateSection(21), nullptr);

    // A point on the edge that two sheets share: the cached sheet when it
    // is one of them, else the first of them in grid order. Small whole
    // corners keep the edge exact.
    TMaps_SK pair;
    for (auto [row, top] : {std::pair{4, 10.0}, {5, 0.0}}) {
        auto *square = new TMap_SK;
        square->SetName(QStringLiteral("ZS-XII-%1").arg(row));
        square->X1 = 0, square->Y1 = top, square->X2 = 10, square->Y2 = top;
        square->X3 = 10, square->Y3 = top - 10, square->X4 = 0, square->Y4 = top - 10;
        pair.SetNextMap(square);
    }
    pair.SortGrid();
    pair.UpdateAllSheets();
    TMap_SK *north = pair.GetMapByName(QStringLiteral("ZS-XII-4"));
    TMap_SK *south = pair.GetMapByName(QStringLiteral("ZS-XII-5"));
    EXPECT_EQ(pair.GetMapByXY(5, 0), south);
    pair.SetActualMap(nullptr);
    EXPECT_EQ(pair.GetMapByXY(5, 0), north);
    EXPECT_EQ(pair.GetMapByXY(10, -10), south);
    // Outside the grid's rectangle.
    EXPECT_EQ(grid->GetMapByXY(0, 0), nullptr);
    EXPECT_EQ(grid->ActualMap(), nullptr);
}

TEST_F(CadastralSheetsTest, CadastralPointsGoByTheSystemsRowsAndColumns)
{
    // Base row 33: Y = 30.5 miles lies in row 3, whose MinY_SK is 30 miles.
    int q = 0, c = 0, r = 0, s = 5;
    EXPECT_TRUE(grid->GetQCRSByXY_SK(-11.5 * kMile, 30.5 * kMile, q, c, r, s));
    EXPECT_EQ(std::tuple(q, c, r, s), std::tuple(2, 12, 3, 0));
    std::unique_ptr<TMap_SK> third(cadSheet(2, 12, 3));
    EXPECT_NEAR(third->MinY_SK(), 30 * kMile, 1e-6);
    EXPECT_NEAR(third->MaxY_SK(), 31 * kMile, 1e-6);
    EXPECT_NEAR(third->MinX_SK(), -12 * kMile, 1e-6);
    EXPECT_NEAR(third->MaxX_SK(), -11 * kMile, 1e-6);
    // In the south the rows mirror the northern ones below the origin.
    EXPECT_TRUE(grid->GetQCRSByXY_SK(2.5 * kMile, -2.5 * kMile, q, c, r, s));
    EXPECT_EQ(std::tuple(q, c, r), std::tuple(4, 3, 31));
    TMap_SK southern;
    southern.SetQuadrant(q), southern.SetColumn(c), southern.SetRow(r), southern.SetKlad_Code(1);
    EXPECT_TRUE(southern.XY_SK_IsInside(2.5 * kMile, -2.5 * kMile));
    // Other systems count from rows 32 and 45.
    for (auto [code, base] : {std::pair{2, 32}, {7, 45}}) {
        TMaps_SK other;
        other.SetKlad_Code(code);
        other.GetQCRSByXY_SK(0.5 * kMile, 0.5 * kMile, q, c, r, s);
        EXPECT_EQ(r, base) << code;
    }

    // Found through the numbers, with sections off the section is 0; on,
    // it follows from the point.
    const double x = -12 * kMile + 0.6 * kMile, y = 30 * kMile - 0.05 * kMile; // row 4, top band, third column
    TMap_SK *sheet = grid->GetMapByXY_SK(x, y);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->GetName(), QStringLiteral("ZS-XII-4"));
    EXPECT_EQ(sheet->Section(), 0);
    grid->SetSections(true);
    grid->FindX = x, grid->FindY = y;
    grid->SetPropertyBooleanByName(QStringLiteral("FindMapXY_SK"), true);
    EXPECT_EQ(grid->ActualMap(), sheet);
    EXPECT_EQ(sheet->Section(), 3);
    grid->SetPropertyBooleanByName(QStringLiteral("ResetSections"), true);
    EXPECT_EQ(sheet->Section(), 0);
    EXPECT_EQ(grid->GetMapByXY_SK(5 * kMile, 1 * kMile), nullptr);
}

TEST_F(CadastralSheetsTest, CornersComeFromAPolygonAndTheGridSurvivesAModelFile)
{
    TMap_SK *sheet = grid->GetMapByName(QStringLiteral("VS-I-4"));
    ASSERT_TRUE(sheet);
    TAreaElement area;
    area.AddXY(sheet->X1, sheet->Y1);
    area.AddXY(sheet->X2, sheet->Y2);
    area.AddXY(sheet->X3, sheet->Y3);
    area.AddXY(sheet->X4, sheet->Y4);
    TMap_SK fromArea;
    fromArea.SetByGeometry(&area);
    for (auto [a, b] : {std::pair{fromArea.X1, sheet->X1}, {fromArea.Y1, sheet->Y1}, {fromArea.X2, sheet->X2},
                        {fromArea.Y3, sheet->Y3}, {fromArea.X4, sheet->X4}, {fromArea.Y4, sheet->Y4}})
        EXPECT_DOUBLE_EQ(a, b);
    EXPECT_DOUBLE_EQ(fromArea.MinX(), sheet->X4);
    EXPECT_DOUBLE_EQ(fromArea.MaxY(), sheet->Y1);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Gusterberg.zuk"));
    SaveModelFile(grid.get(), file);
    std::unique_ptr<TElement> loaded(LoadModelFile(file));
    auto *copy = dynamic_cast<TMaps_SK *>(loaded.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Klad_Code(), 1);
    TMap_SK *found = copy->GetMapByName(QStringLiteral("ZS-XIII-5"));
    ASSERT_TRUE(found);
    EXPECT_DOUBLE_EQ(found->X2, grid->GetMapByName(QStringLiteral("ZS-XIII-5"))->X2);
    const TDoubleCoord inside = sectionCentre(found, 10);
    EXPECT_EQ(copy->GetMapByXY(inside.X, inside.Y), found);
}

TEST_F(CadastralSheetsTest, TheNameUnderTheCursorAndAGridFileThatCannotBeLoaded)
{
    TMap_SK *sheet = grid->GetMapByName(QStringLiteral("ZS-XII-4"));
    ASSERT_TRUE(sheet);
    const TDoubleCoord at = sectionCentre(sheet, 7);
    EXPECT_EQ(CadastralNameAt(grid.get(), at.X, at.Y), QStringLiteral("ZS-XII-4"));
    grid->SetSections(true);
    EXPECT_EQ(CadastralNameAt(grid.get(), at.X, at.Y), QStringLiteral("ZS-XII-4-7"));
    EXPECT_EQ(CadastralNameAt(grid.get(), 0, 0), QStringLiteral("Mimo klad"));
    EXPECT_EQ(CadastralNameAt(nullptr, at.X, at.Y), QStringLiteral("Error"));

    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("Gusterberg.zuk"));
    SaveModelFile(grid.get(), good);
    QString message;
    std::unique_ptr<TMaps_SK> loaded = LoadCadastralGrid(good, &message);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(CadastralNameAt(loaded.get(), at.X, at.Y), QStringLiteral("ZS-XII-4-7"));

    // A missing file and a model file holding something else than a grid.
    const QString other = dir.filePath(QStringLiteral("Stepan.zuk"));
    SaveModelFile(sheet, other);
    for (const QString &file : {dir.filePath(QStringLiteral("chybi.zuk")), other}) {
        message.clear();
        EXPECT_FALSE(LoadCadastralGrid(file, &message)) << qPrintable(file);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Klad mapových listů nelze načíst"))) << qPrintable(message);
        EXPECT_TRUE(message.contains(QFileInfo(file).fileName())) << qPrintable(message);
    }
}

} // namespace pluvo::test
