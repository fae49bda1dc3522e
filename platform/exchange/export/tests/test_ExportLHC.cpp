// The unit export tools: thinning against the plain walk it shortens, the
// joining of lines at nodes of two lines, texts with their "INFO.TXT", the
// blocks that mean "export nothing", and the save of a block as a whole
// (killed at each step, or unable to write).

#include "platform/exchange/export/t_ExportLHC.h"

#include "platform/core/text/ProgramSwitches.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/TopolBlockFiles.h"
#include "platform/exchange/topol/t_TopolAreaReaders.h"
#include "platform/exchange/topol/t_TopolObjectReaders.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/bde/paradox/tests/SaveFaults.h"
#include "platform/port/codepage/CzechLetters.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>


using namespace pluvo;
using namespace pluvo::test;
using namespace pluvo::topol;

namespace {

// The thinning walk vertex by vertex, every candidate checked against every
// vertex in between: what the fast walk must give.
std::vector<TDoubleCoord> thinnedPlainly(std::vector<TDoubleCoord> v, double tol)
{
    auto within = [&](int b, int a) {
        const double len = std::hypot(v[a].X - v[b].X, v[a].Y - v[b].Y);
        for (int i = b + 1; i < a; ++i) {
            const double d = std::abs((v[a].X - v[b].X) * (v[i].Y - v[b].Y) - (v[a].Y - v[b].Y) * (v[i].X - v[b].X)) / len;
            if (d > tol)
                return false;
        }
        return true;
    };
    int a = int(v.size()) - 1, c = a - 1;
    while (c >= 0) {
        const int b = c - 1;
        if (b >= 0 && a - b >= 2 && within(b, a)) {
            c = b;
            continue;
        }
        v.erase(v.begin() + c + 1, v.begin() + a);
        a = c;
        c = c - 1;
    }
    return v;
}

class ExportLHC : public topol::test::TopolBlockTest {
protected:
    void TearDown() override
    {
        SetProgramCodePage(1);
        owned.clear();
        TopolBlockTest::TearDown();
    }
    TTopolLineElement *topolLine(std::initializer_list<TDoubleCoord> points, int druh = 3, int symbol = 0)
    {
        auto *line = new TTopolLineElement;
        line->SetGeometry(makeLine(points));
        line->SetDruh(qint16(druh));
        line->SetSymbol(qint16(symbol));
        return line;
    }
    std::vector<std::unique_ptr<TElement>> owned;
};

} // namespace

TEST_F(ExportLHC, ThinningDropsOnlyVerticesWithinTheTolerance)
{
    const struct {
        const char *what;
        std::initializer_list<TDoubleCoord> points;
        double tolerance;
        int left;
    } cases[] = {
        {"half a millimetre off with the default tolerance", {{0, 0}, {5, 0.0005}, {10, 0}}, 0.0, 2},
        {"two millimetres off", {{0, 0}, {5, 0.002}, {10, 0}}, 0.0, 3},
        {"two vertices", {{0, 0}, {10, 0}}, 5.0, 2},
        {"a straight run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0.01, 2},
        {"a corner", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, 0.01, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TEntity lines;
        lines.AddElement(topolLine(c.points));
        TExportLHCLines tool;
        tool.SetLinesEntity(&lines);
        tool.SetGenerTolerance(c.tolerance);
        tool.DoGeneralizeLines();
        auto *poly = ElementAs<TPolyElement>(static_cast<TTopolLineElement *>(lines.Get(0))->Geometry());
        EXPECT_EQ(poly->GetCoordsCount(), c.left);
        EXPECT_EQ(pointsOf(*poly).front(), *c.points.begin());
        EXPECT_EQ(pointsOf(*poly).back(), *(c.points.end() - 1));
    }
}

TEST_F(ExportLHC, ThinningAWigglyLineKeepsWhatThePlainWalkKeeps)
{
    std::mt19937 random(7);
    std::normal_distribution<double> step(0.0, 0.02);
    for (double tolerance : {0.005, 0.02, 0.1}) {
        SCOPED_TRACE(tolerance);
        std::vector<TDoubleCoord> points;
        double y = 0;
        for (int i = 0; i < 2000; ++i) {
            y += step(random);
            points.push_back({i * 0.05 + (i % 7 == 0 ? 0.01 : 0), y});
        }
        TPolyLineElement *line = makeLine({});
        owned.emplace_back(line);
        for (const TDoubleCoord &p : points)
            line->AddXY(p.X, p.Y);
        ThinLineVertices(*line, tolerance);
        const std::vector<TDoubleCoord> expected = thinnedPlainly(points, tolerance);
        EXPECT_LT(expected.size(), points.size());
        EXPECT_EQ(pointsOf(*line), expected);
    }
}

TEST_F(ExportLHC, LinesMeetingAtANodeOfTwoJoinUnlessBothCarryASymbol)
{
    const struct {
        const char *what;
        int symbolA;
        int symbolB;
        bool sameDirection;
        bool bothStart;
        int linesLeft;
    } cases[] = {
        {"head to tail", 0, 0, false, false, 1},
        {"both symbols", 4, 5, false, false, 2},
        {"both start at the node, same direction asked", 0, 0, true, true, 2},
        {"both start at the node", 0, 0, false, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPolyLineCollection lines;
        // b starts at (20, 0); a ends there, or starts there too.
        TTopolLineElement *a = c.bothStart ? topolLine({{20, 0}, {10, 0}, {0, 0}}, 3, c.symbolA)
                                           : topolLine({{0, 0}, {10, 0}, {20, 0}}, 3, c.symbolA);
        TTopolLineElement *b = topolLine({{20, 0}, {20, 10}, {30, 10}}, 3, c.symbolB);
        lines.AddAndUpdateRect(a);
        lines.AddAndUpdateRect(b);
        TExportLHCLines tool;
        tool.SetLinesEntity(&lines);
        tool.SetJoin_SameDirection(c.sameDirection);
        tool.DoJoinLines();
        ASSERT_EQ(lines.GetCount(), c.linesLeft);
        if (c.linesLeft == 1) {
            auto *joined = ElementAs<TPolyElement>(static_cast<TTopolLineElement *>(lines.Get(0))->Geometry());
            EXPECT_EQ(joined->GetCoordsCount(), 5); // the shared vertex once
        }
    }
}

TEST_F(ExportLHC, TheJoinedLineIsTheOneWithTheSymbol)
{
    TPolyLineCollection lines;
    TTopolLineElement *a = topolLine({{0, 0}, {10, 0}});
    TTopolLineElement *b = topolLine({{10, 0}, {10, 10}}, 3, 6);
    lines.AddAndUpdateRect(a);
    lines.AddAndUpdateRect(b);
    TExportLHCLines tool;
    tool.SetLinesEntity(&lines);
    tool.DoJoinLines();
    ASSERT_EQ(lines.GetCount(), 1);
    EXPECT_EQ(lines.Get(0), b);
    EXPECT_EQ(pointsOf(*ElementAs<TPolyElement>(b->Geometry())),
              (std::vector<TDoubleCoord>{{0, 0}, {10, 0}, {10, 10}}));
}

// The joined line keeps its reference point, and its box is the box of
// its vertices also when the merged part lies below or left of it: a box
// moved off the line would put it in the wrong cell of the line tree.
TEST_F(ExportLHC, TheJoinedLineKeepsItsReferencePointAndItsBoxCoversItsVertices)
{
    const auto check = [](const char *what, TTopolLineElement *a, TTopolLineElement *b) {
        SCOPED_TRACE(what);
        TPolyLineCollection lines;
        lines.AddAndUpdateRect(a);
        lines.AddAndUpdateRect(b);
        auto *geometry = ElementAs<TPolyElement>(a->Geometry());
        const double refX = geometry->AbsRefX(), refY = geometry->AbsRefY();
        TExportLHCLines tool;
        tool.SetLinesEntity(&lines);
        tool.DoJoinLines();
        ASSERT_EQ(lines.GetCount(), 1);
        ASSERT_EQ(lines.Get(0), a);
        const std::vector<TDoubleCoord> points = pointsOf(*geometry);
        ASSERT_EQ(points.size(), 5u);
        double minX = points[0].X, maxX = minX, minY = points[0].Y, maxY = minY;
        for (const TDoubleCoord &p : points) {
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
        }
        EXPECT_DOUBLE_EQ(geometry->MinX(), minX);
        EXPECT_DOUBLE_EQ(geometry->MaxX(), maxX);
        EXPECT_DOUBLE_EQ(geometry->MinY(), minY);
        EXPECT_DOUBLE_EQ(geometry->MaxY(), maxY);
        EXPECT_NEAR(geometry->AbsRefX(), refX, 1e-9);
        EXPECT_NEAR(geometry->AbsRefY(), refY, 1e-9);
    };
    // The line with the symbol survives whichever branch the node lists first.
    check("merged part below, survivor ends at the node", topolLine({{0, 0}, {10, 0}, {20, 0}}, 3, 6),
          topolLine({{20, 0}, {20, -10}, {30, -10}}));
    check("merged part left, survivor begins at the node", topolLine({{20, 0}, {30, 0}, {30, 10}}, 3, 6),
          topolLine({{20, 0}, {10, 5}, {-5, 5}}));
}

TEST_F(ExportLHC, TextsGoWithInfoNamingTheCodePageByNumber)
{
    const struct {
        QString given;
        int option;
        const char *line;
        TCodePage readBack;
    } cases[] = {
        {QString(), 3, "CODEPAGE=1250", cpWindows},
        {QString(), 0, "CODEPAGE=437", cpIBM},
        {QString(), 2, "CODEPAGE=867", cpKamenickych},
        {QString(), 1, "CODEPAGE=852", cpLatin2},
        {QStringLiteral("1250"), 1, "CODEPAGE=1250", cpWindows},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        SetProgramCodePage(c.option);
        TEntity input;
        auto *text = new TTopolTextElement;
        text->SetGeometry(new TTextElement);
        text->SetText(QStringLiteral("Les"));
        text->SetStartPoint(new T2DCoordinate(-100, -200));
        input.AddElement(text);
        input.AddElement(new TTopolLineElement); // not a text: skipped
        input.AddElement(new TTopolTextElement);
        const qsizetype before = protocol().size();
        TExportLHCTexts tool;
        tool.SetInput(&input);
        tool.SetBlockName(block);
        tool.SetCodePageStr(c.given);
        tool.DoIt();
        QFile info(QDir(block).filePath(QStringLiteral("INFO.TXT")));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        EXPECT_EQ(info.readAll(), QByteArray("SOURADNYSYSTEM=JTSK\r\n") + c.line + "\r\n");
        EXPECT_EQ(ReadBlockInfo(block).CodePage, c.readBack);
        EXPECT_EQ(static_cast<TTopolTextElement *>(input.Get(2))->Cislo(), 3);
        const QStringList lines = protocol().mid(before);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QStringLiteral("není text"))) << lines[0].toStdString();
    }
}

// A text of code page 852 as the text editor stores it (the characters
// 1250 reads its 852 bytes as) goes out in code page 852 and comes back
// with the same wording, start point and code page.
TEST_F(ExportLHC, ALatin2TextComesBackAsWritten)
{
    const QString wording = Convert1250To852(QStringLiteral("Příliš žluťoučký kůň"));
    TEntity input;
    auto *text = new TTopolTextElement;
    text->SetGeometry(new TTextElement);
    text->SetText(wording);
    text->SetCodePage(cpLatin2);
    text->SetStartPoint(new T2DCoordinate(-745120.5, -1043210.25));
    input.AddElement(text);
    TExportLHCTexts tool;
    tool.SetInput(&input);
    tool.SetBlockName(block);
    tool.SetCodePageStr(QStringLiteral("852"));
    tool.DoIt();
    EXPECT_EQ(ReadBlockInfo(block).CodePage, cpLatin2);
    QFile ttx(QDir(block).filePath(QStringLiteral("TN.TTX")));
    ASSERT_TRUE(ttx.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ttx.readAll().contains(bde::codepage::encode(QStringLiteral("Příliš žluťoučký kůň"), bde::codepage::kCp852)))
        << "the file holds the 852 bytes";
    auto texts = reader<TTopolTextReader>();
    texts->SetCodePage(cpLatin2);
    texts->SeekTo(1);
    int index = 1;
    std::unique_ptr<TTopolTextElement> back(texts->ReadText(index));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text(), wording);
    EXPECT_EQ(back->CodePage(), cpLatin2);
    EXPECT_NEAR(back->StartPoint()->GetX(), -745120.5, 0.01);
    EXPECT_NEAR(back->StartPoint()->GetY(), -1043210.25, 0.01);
}

TEST_F(ExportLHC, BlockZeroOrEmptyWritesNothing)
{
    for (const char *name : {"", "0"}) {
        SCOPED_TRACE(name);
        TPolyLineCollection lines;
        lines.AddAndUpdateRect(topolLine({{0, 0}, {10, 0}}));
        TExportLHCLines tool;
        tool.SetLinesEntity(&lines);
        tool.SetBlockName(QLatin1String(name));
        tool.DoIt();
        TEntity texts;
        texts.AddElement(new TTopolTextElement);
        TExportLHCTexts textTool;
        textTool.SetInput(&texts);
        textTool.SetBlockName(QLatin1String(name));
        textTool.DoIt();
        EXPECT_FALSE(QFile::exists(QDir(block).filePath(QStringLiteral("INFO.TXT"))));
        EXPECT_FALSE(QFile::exists(QStringLiteral("0")));
        EXPECT_EQ(static_cast<TTopolLineElement *>(lines.Get(0))->GetID() > 0, false);
    }
}

TEST_F(ExportLHC, UnitLinesExportWithTheirConnectionsAfterJoiningAndThinning)
{
    // Three lines in a chain through two nodes of two lines and a spur: the
    // chain becomes one line, the spur stays.
    TPolyLineCollection lines;
    lines.AddAndUpdateRect(topolLine({{0, 0}, {5, 0.0001}, {10, 0}}));
    lines.AddAndUpdateRect(topolLine({{10, 0}, {20, 0}}));
    lines.AddAndUpdateRect(topolLine({{20, 0}, {20, 10}}));
    lines.AddAndUpdateRect(topolLine({{20, 10}, {30, 10}}));
    lines.AddAndUpdateRect(topolLine({{20, 10}, {20, 20}}));
    TExportLHCLines tool;
    tool.SetLinesEntity(&lines);
    tool.SetBlockName(block);
    tool.SetJoinLines(true);
    tool.SetGeneralizeLines(true);
    tool.SetCreateTopology(true);
    tool.DoIt();
    ASSERT_EQ(lines.GetCount(), 3);
    auto reader = this->reader<TTopolLinReader>(1);
    std::vector<std::vector<TDoubleCoord>> back;
    for (int number = 1; number <= 3; ++number) {
        reader->SeekTo(number);
        std::unique_ptr<TTopolLineElement> line(reader->ReadLin());
        ASSERT_TRUE(line);
        back.push_back(pointsOf(*ElementAs<TPolyElement>(line->Geometry())));
        // Every end meets a node of three: no connection is left at -1.
        for (const TKohoZaco &k : {line->DrziSe().Levou.Rukou, line->DrziSe().Levou.Nohou})
            EXPECT_GT(k.Koho, 0);
    }
    EXPECT_EQ(back[0], (std::vector<TDoubleCoord>{{0, 0}, {20, 0}, {20, 10}}));
}

namespace {

// A unit of 3 x 3 stands of 100 m whose middle stand is missing, its stand
// lines cut at every corner and once more in the middle of one edge, with
// vertices a tenth of a millimetre off the straight line.
struct GeneratedUnit {
    TPolyLineCollection lines;
    TAreaCollection stands;
    GeneratedUnit()
    {
        auto edge = [&](double x0, double y0, double x1, double y1) {
            auto *line = new TTopolLineElement;
            auto *poly = new TPolyLineElement;
            poly->AddXY(x0, y0);
            poly->AddXY((2 * x0 + x1) / 3 + 0.0001, (2 * y0 + y1) / 3 + 0.0001);
            poly->AddXY(x1, y1);
            poly->RecalculateRect();
            line->SetGeometry(poly);
            line->SetDruh(3);
            lines.AddAndUpdateRect(line);
        };
        for (int j = 0; j <= 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (j == 1 && i == 0) {
                    edge(0, 100, 50, 100);
                    edge(50, 100, 100, 100);
                } else {
                    edge(i * 100.0, j * 100.0, (i + 1) * 100.0, j * 100.0);
                }
                edge(j * 100.0, i * 100.0, j * 100.0, (i + 1) * 100.0);
            }
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1)
                    continue;
                auto *stand = new TTopolAreaElement;
                const double x = i * 100.0, y = j * 100.0;
                stand->SetGeometry(makeArea({{x, y}, {x, y + 100}, {x + 100, y + 100}, {x + 100, y}}));
                stand->SetDruh(12); // published as "Group" too
                stands.AddAndUpdateRect(stand);
            }
    }
};

} // namespace

TEST_F(ExportLHC, GeneratedUnitExportsAndEveryAreaReadsBackWithItsBorderAndNeighbours)
{
    GeneratedUnit unit;
    TExportLHCLinesAndAreas tool;
    tool.SetLinesEntity(&unit.lines);
    tool.SetAreasEntity(&unit.stands);
    tool.SetBlockName(block);
    tool.SetJoinLines(true);
    tool.SetGeneralizeLines(true);
    tool.SetHolesGroup(99);
    tool.DoIt();
    // The four corners and the cut edge are nodes of two lines.
    EXPECT_EQ(unit.lines.GetCount(), 24 + 1 - 5);
    ASSERT_TRUE(tool.ExportAreas());
    ASSERT_EQ(tool.ExportAreas()->GetCount(), 9);

    // Every area: a square of 100 m, the middle one a non-area.
    auto areas = this->reader<TTopolAreaBoundaryReader>(1);
    std::map<int, std::unique_ptr<TTopolAreaElement>> back;
    for (int number = 1; number <= 9; ++number) {
        areas->SeekTo(number);
        std::unique_ptr<TTopolAreaElement> area(areas->ReadArea());
        ASSERT_TRUE(area) << number;
        auto *ring = ElementAs<TAreaElement>(area->Geometry());
        ASSERT_TRUE(ring);
        EXPECT_NEAR(std::abs(ring->GetArea()), 10000, 0.01) << number;
        const bool middle = ring->XYIsInside(150, 150);
        EXPECT_EQ(area->Druh(), middle ? 99 : 12) << number;
        back[number] = std::move(area);
    }
    // Every line: the areas its record names lie on its two sides (the
    // block's left is the internal right), nothing where it says -1.
    auto numberAt = [&](double x, double y) {
        for (const auto &[number, area] : back)
            if (ElementAs<TAreaElement>(area->Geometry())->XYIsInside(x, y))
                return number;
        return -1;
    };
    auto lines = this->reader<TTopolLinReader>(1);
    for (int number = 1; number <= unit.lines.GetCount(); ++number) {
        SCOPED_TRACE(number);
        lines->SeekTo(number);
        std::unique_ptr<TTopolLineElement> line(lines->ReadLin());
        ASSERT_TRUE(line);
        const std::vector<TDoubleCoord> p = pointsOf(*ElementAs<TPolyElement>(line->Geometry()));
        ASSERT_GE(p.size(), 2u);
        EXPECT_LE(p.size(), 3u); // thinned: at most the corner of a joined outline
        const double mx = (p[0].X + p[1].X) / 2, my = (p[0].Y + p[1].Y) / 2;
        const double len = std::hypot(p[1].X - p[0].X, p[1].Y - p[0].Y);
        const double nx = (p[1].Y - p[0].Y) / len, ny = -(p[1].X - p[0].X) / len;
        EXPECT_EQ(line->LeftArea(), numberAt(mx + nx, my + ny));
        EXPECT_EQ(line->RightArea(), numberAt(mx - nx, my - ny));
    }
}

namespace {

using bde::testing::FolderFiles;

void putFolderFiles(const QString &folder, const std::map<QString, QByteArray> &files)
{
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(QDir(folder).filePath(name));
    for (const auto &[name, bytes] : files) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
}

// The generated unit exported with attribute tables of its stands (kind
// 12) and non-areas (the holes' kind) made from the control folder.
void exportGeneratedUnit(const QString &block, const QString &control, bool thinned, int holesGroup)
{
    GeneratedUnit unit;
    TExportLHCLinesAndAreas tool;
    tool.SetLinesEntity(&unit.lines);
    tool.SetAreasEntity(&unit.stands);
    tool.SetBlockName(block);
    tool.SetControlDIR(control);
    tool.SetJoinLines(true);
    tool.SetGeneralizeLines(thinned);
    tool.SetHolesGroup(holesGroup);
    tool.DoIt();
}

class ExportLHCSave : public ExportLHC {
protected:
    void SetUp() override
    {
        ExportLHC::SetUp();
        control = dir.filePath(QStringLiteral("Ridici"));
        QDir().mkpath(control);
        const QByteArray definition = "(definice)\r\nCISLO N 8 0\r\nDRUH N 4 0\r\nPLOCHA N 14 4\r\n";
        for (const char *name : {"P0012.CRT", "P0098.CRT", "P0099.CRT"}) {
            QFile f(QDir(control).filePath(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(definition);
        }
        // The old block: the unit thinned, its non-area of kind 99.
        exportGeneratedUnit(block, control, true, 99);
        old = FolderFiles(block);
        ASSERT_TRUE(old.count(QStringLiteral("P0099.DBF")));
    }
    // The lines and areas the block reader gives, vertex by vertex.
    QStringList readBack()
    {
        QStringList out;
        auto lines = reader<TTopolLinReader>(1);
        for (int number = 1; number < lines->Size(); ++number) {
            lines->SeekTo(number);
            std::unique_ptr<TTopolLineElement> line(lines->ReadLin());
            if (line)
                for (const TDoubleCoord &p : pointsOf(*ElementAs<TPolyElement>(line->Geometry())))
                    out << QStringLiteral("L%1 %2 %3").arg(number).arg(p.X).arg(p.Y);
        }
        auto areas = reader<TTopolAreaBoundaryReader>(1);
        for (int number = 1; number < areas->Size(); ++number) {
            areas->SeekTo(number);
            std::unique_ptr<TTopolAreaElement> area(areas->ReadArea());
            out << QStringLiteral("P%1 %2").arg(number).arg(area ? area->Druh() : -1);
        }
        return out;
    }
    QString control;
    std::map<QString, QByteArray> old;
};

} // namespace

// The new save differs in every file of the block: the lines not thinned
// (other vertices), the non-area of kind 98. Killed before each write,
// rename and removal, the block reads back as the old one or the new one,
// every file of it, with nothing left beside.
TEST_F(ExportLHCSave, ASaveKilledAtEveryStepReadsBackAsTheOldBlockOrTheNew)
{
    const QStringList oldRead = readBack();
    const auto newSave = [&] { exportGeneratedUnit(block, control, false, 98); };
    const int steps = bde::testing::CountWriteSteps(newSave);
    const std::map<QString, QByteArray> fresh = FolderFiles(block);
    const QStringList freshRead = readBack();
    ASSERT_NE(freshRead, oldRead);
    for (const char *name : {"TN.LIN", "TN.CRD", "TN.ARE", "P0012.DBF"})
        EXPECT_NE(fresh.at(QLatin1String(name)), old.at(QLatin1String(name))) << name;
    EXPECT_TRUE(fresh.count(QStringLiteral("P0098.DBF")));
    ASSERT_GE(steps, 8);

    int oldSeen = 0, newSeen = 0;
    for (int kill = 1; kill <= steps; ++kill) {
        SCOPED_TRACE(kill);
        putFolderFiles(block, old);
        ASSERT_EQ(bde::testing::RunKilledAtStep(kill, newSave), 77);
        const QStringList read = readBack();
        const std::map<QString, QByteArray> after = FolderFiles(block);
        if (read == oldRead && after == old)
            ++oldSeen;
        else if (read == freshRead && after == fresh)
            ++newSeen;
        else
            ADD_FAILURE() << "neither the old block nor the new";
    }
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);

    // Another program reads the block (its readers recover it first) at
    // every step of the save: nothing of the running save is taken away,
    // and the block reads back whole as saved.
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        putFolderFiles(block, old);
        ASSERT_EQ(bde::testing::RunPausedAtStep(
                      step,
                      [&] {
                          newSave();
                          return true;
                      },
                      [&] { readBack(); }),
                  0);
        EXPECT_EQ(readBack(), freshRead);
        EXPECT_TRUE(FolderFiles(block) == fresh);
    }
}

// Files that cannot be written whole (a file size limit in a child, as a
// small disk would): the export stops, says why, and the block stays as it
// was.
TEST_F(ExportLHCSave, ASaveThatCannotWriteLeavesTheOldBlockAndSaysWhy)
{
    // TN.LIN of the new save is 2 KB: it cannot be written, and nothing
    // after it is.
    EXPECT_EQ(bde::testing::RunWithFileSizeLimit(1000, [&] {
                  exportGeneratedUnit(block, control, false, 98);
                  const QString said = host.messages().join(QLatin1Char('\n'));
                  // One message: the block, that it stays, and the cause.
                  const bool ok = host.messages().size() == 1 && said.contains(QStringLiteral("nebyl uložen")) &&
                                  said.contains(QStringLiteral("TN.LIN")) &&
                                  said.contains(QStringLiteral("překročil největší dovolenou velikost"));
                  if (!ok)
                      std::fprintf(stderr, "%s\n", said.toUtf8().constData());
                  return ok;
              }),
              0);
    readBack();
    EXPECT_EQ(FolderFiles(block), old);
}
