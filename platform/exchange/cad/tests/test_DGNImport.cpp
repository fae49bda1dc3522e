// The DGN import over design files built element by element (the scale and
// global origin of the design-file header, levels, cells, lines, arcs,
// texts and text nodes, damaged and cut files) and over a file GDAL's DGN
// writer made.

#include "CadTestSupport.h"

#include "platform/exchange/cad/CadRegistration.h"
#include "platform/exchange/cad/t_DGNImport.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_Geometry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;
using pluvo::cad::test::DgnBytes;

namespace {

// Keeps the tool and the levels of the last read() alive for the checks. Element pointers taken
// from one read() end with the next, which replaces the levels.
class DGNImport : public cad::test::CadWorldTest {
protected:
    // Reads from memory; the file name is set only because messages and protocol lines are
    // expected to name it. With asTmpText the texts come as TtmpText instead of TTopolTextElement.
    // The levels pass to the fixture, and clearing the output leaves the tool without a pointer to
    // them.
    TRectEntity *read(const QByteArray &content, bool asTmpText = false)
    {
        tool = std::make_unique<TDGNImport>();
        tool->SetFileName(QStringLiteral("vykres.dgn"));
        tool->SetAsTMPText(asTmpText);
        tool->ReadContent(content);
        levels.reset(tool->Levels());
        tool->SetOutput(nullptr);
        return levels.get();
    }
    std::unique_ptr<TDGNImport> tool;
    std::unique_ptr<TRectEntity> levels;
};

// The element must be a geometry element with a polyline-like geometry; the casts are used without
// a check, so a test has to be sure of the kind first.
std::vector<TDoubleCoord> dgnVertices(TElement *e)
{
    return pointsOf(*ElementAs<TPolyElement>(ElementAs<TGeometryElement>(e)->Geometry()));
}

} // namespace

TEST_F(DGNImport, ElementsGoToTheirLevelsInMasterUnitsFromTheGlobalOrigin)
{
    // 10 * 100 units make a master unit, and the global origin is subtracted: the stored x of 1000
    // becomes 1000 / 1000 - 700000 = -699999, and the y of 2000 becomes 2 - 1100000 = -1099998.
    read(DgnBytes()
             .header(10, 100, 700000, 1100000)
             .line(5, 1000, 2000, 3000, 2000)
             .text(12, 1, 0, 0, "Les")
             .raw(15, 20, 40)                   // an ellipse
             .raw(3, 21, 52, true)              // a deleted line
             .bytes());
    // Two levels, not four: the ellipse on 20 and the deleted line on 21 are passed over, and a
    // level with nothing read into it is not made.
    ASSERT_EQ(levels->GetCount(), 2);
    EXPECT_EQ(levels->Get(0)->GetName(), QStringLiteral("Level 5"));
    EXPECT_EQ(levels->Get(1)->GetName(), QStringLiteral("Level 12"));
    auto *line = ElementAs<TTopolLineElement>(ElementAs<TEntity>(levels->Get(0))->Get(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(dgnVertices(line), (std::vector<TDoubleCoord>{{-699999, -1099998}, {-699997, -1099998}}));
    // Druh and Barva come from the defaults of DgnBytes::line(), props 2 and symb 3 << 8; changing
    // those defaults changes both numbers.
    EXPECT_EQ(line->Druh(), 3);
    EXPECT_EQ(line->Barva(), 11);
    auto *text = ElementAs<TTopolTextElement>(ElementAs<TEntity>(levels->Get(1))->Get(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), QStringLiteral("Les"));
    EXPECT_EQ(text->TopolFont(), 8);
    // text() stores 2000 and 1000 as the two size fields, and the width coefficient is their
    // ratio.
    EXPECT_DOUBLE_EQ(text->WidthCoef(), 2);
    EXPECT_DOUBLE_EQ(text->StartPoint()->GetX(), -700000);
    // Bounds, not equalities: the extent has to cover the line from -699999 to -699997 but takes
    // in the text at -700000 too.
    EXPECT_LE(levels->MinX(), -699999);
    EXPECT_GE(levels->MaxX(), -699997);
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(DGNImport, CellsLineStringsAndArcs)
{
    // 1000 units make a master unit and the origin is zero, so the cell at 5000 is expected at 5.
    // The arcs pass the same 1000 as their scale, which lets their axes and centres be given in
    // master units.
    read(DgnBytes()
             .header(1, 1000, 0, 0)
             .cell(1, 1683, 0, 5000, 6000)
             .lineString(2, {{0, 0}, {1000, 0}, {1000, 1000}}, 6)
             .arc(3, 0, 360, 2, 2, 10, 20, 1000)
             .arc(4, 0, 90, 5, 10, 0, 0, 1000)
             .bytes());
    ASSERT_EQ(levels->GetCount(), 4);
    auto *cell = ElementAs<TTopolPointElement>(ElementAs<TEntity>(levels->Get(0))->Get(0));
    ASSERT_TRUE(cell);
    // The second name word is 0, and its three blanks are kept in the name rather than trimmed.
    EXPECT_EQ(cell->GetName(), QStringLiteral("ABC   "));
    EXPECT_DOUBLE_EQ(cell->Geometry()->GetX(), 5);
    // The element is a shape (type 6), yet the three vertices come out as stored, with no closing
    // vertex added.
    EXPECT_EQ(dgnVertices(ElementAs<TEntity>(levels->Get(1))->Get(0)),
              (std::vector<TDoubleCoord>{{0, 0}, {1, 0}, {1, 1}}));
    // A sweep of exactly 360° is a whole circle.
    const auto circle = dgnVertices(ElementAs<TEntity>(levels->Get(2))->Get(0));
    // The circle comes as a polyline; the test asks for a fine enough division, not an exact
    // count. It starts and ends at the centre's x plus the radius, 10 + 2 = 12.
    EXPECT_GT(circle.size(), 20u);
    EXPECT_NEAR(circle.front().X, 12, 1e-9);
    EXPECT_NEAR(circle.back().X, 12, 1e-9);
    EXPECT_NEAR(circle.back().Y, 20, 1e-9);
    // Axes exchanged and turned by 90°: the same quarter of the ellipse
    // whose long axis is vertical, from (5, 0) to (0, 10).
    const auto quarter = dgnVertices(ElementAs<TEntity>(levels->Get(3))->Get(0));
    EXPECT_NEAR(quarter.front().X, 5, 1e-9);
    EXPECT_NEAR(quarter.front().Y, 0, 1e-9);
    EXPECT_NEAR(quarter.back().X, 0, 1e-9);
    EXPECT_NEAR(quarter.back().Y, 10, 1e-9);
}

TEST_F(DGNImport, TextNodeGathersItsTextsAsImportedTexts)
{
    // Both texts carry the complex flag, which marks them as parts of the node before them. They
    // have to follow it directly in the file.
    read(DgnBytes()
             .header(1, 1, 0, 0)
             .textNode(7, 10, 20)
             .text(7, 0, 10, 20, "A", true)
             .text(7, 0, 10, 18, "B", true)
             .bytes(),
         true);
    ASSERT_EQ(levels->GetCount(), 1);
    auto *level = ElementAs<TEntity>(levels->Get(0));
    // One element for the node and its two texts: the strings are joined in file order with a line
    // break, and the position is the one at x 10.
    ASSERT_EQ(level->GetCount(), 1);
    auto *text = ElementAs<TtmpText>(level->Get(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), QStringLiteral("A\r\nB"));
    EXPECT_EQ(text->FontName(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(text->AbsRefX(), 10);
}

TEST_F(DGNImport, DamagedFilesAreReportedNotGuessed)
{
    // Built without the end word, so that cutting 10 bytes falls inside the line: 42 of its 52
    // bytes are left after a whole header.
    const QByteArray good = DgnBytes().header(1, 1, 0, 0).line(1, 0, 0, 5, 5).bytes(false);
    const struct {
        const char *name;
        QByteArray bytes;
        int lines;
        const char *says;
    } cases[] = {
        {"element before the header", DgnBytes().line(1, 0, 0, 1, 1).header(1, 1, 0, 0).line(1, 0, 0, 2, 2).bytes(), 1,
         "před hlavičkou"},
        {"point beyond 100,000,000", DgnBytes().header(1, 1, 0, 0).line(1, 200000000, 0, 1, 1).line(1, 0, 0, 1, 1).bytes(), 1,
         "mimo rozsah"},
        {"cut inside an element", good.left(good.size() - 10), 0, "končí uprostřed"},
        {"no end word", good, 1, nullptr},
        {"line string longer than its element", DgnBytes().header(1, 1, 0, 0).raw(4, 1, 40).bytes(), 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        // raw() leaves the vertex count at 0, so it is overwritten here: the element starts after
        // the 1264 bytes of the header and has its count at byte 36. 500 vertices would need 4038
        // bytes where the element has 40, and no line may come of it.
        if (QByteArray(c.name) == "line string longer than its element")
            qToLittleEndian<quint16>(500, bytes.data() + 1264 + 36);
        read(bytes);
        int lines = 0;
        // Summed over all levels, since a case states only how many elements survive the damage,
        // not where they lie.
        for (TElement *level : levels->Children())
            lines += ElementAs<TEntity>(level)->GetCount();
        EXPECT_EQ(lines, c.lines);
        // A case without a text checks the count alone.
        if (c.says) {
            const QStringList p = protocol();
            EXPECT_TRUE(std::any_of(p.begin(), p.end(), [&](const QString &l) { return l.contains(QString::fromUtf8(c.says)); }))
                << p.join(u'\n').toStdString();
        }
    }
}

TEST_F(DGNImport, FileWrittenByGdalReadsAsWritten)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("in.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The WKT holds commas, so it is quoted to stay one CSV column; the Level column is to become
    // the element's level.
    f.write("WKT,Level\n\"LINESTRING (1000 2000,1010.5 2020.25,1030 2000)\",5\n\"LINESTRING (0 0,10 0)\",12\n");
    // Closed before the converter starts, so that the buffered text is on disk when the other
    // process reads it.
    f.close();
    const QString dgn = dir.filePath(QStringLiteral("out.dgn"));
    QProcess p;
    p.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("DGN"), dgn, csv});
    // ogr2ogr has to be on the path: if it cannot be started, the wait returns false and the test
    // fails rather than being skipped.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile file(dgn);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    read(file.readAll());
    ASSERT_EQ(levels->GetCount(), 2);
    EXPECT_EQ(levels->Get(0)->GetName(), QStringLiteral("Level 5"));
    EXPECT_EQ(levels->Get(1)->GetName(), QStringLiteral("Level 12"));
    const auto first = dgnVertices(ElementAs<TEntity>(levels->Get(0))->Get(0));
    const std::vector<TDoubleCoord> expected{{1000, 2000}, {1010.5, 2020.25}, {1030, 2000}};
    ASSERT_EQ(first.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // A design file holds coordinates as whole units, so a value such as 2020.25 may come back
        // rounded; a thousandth is allowed.
        EXPECT_NEAR(first[i].X, expected[i].X, 1e-3) << i;
        EXPECT_NEAR(first[i].Y, expected[i].Y, 1e-3) << i;
    }
    const auto second = dgnVertices(ElementAs<TEntity>(levels->Get(1))->Get(0));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NEAR(second[1].X, 10, 1e-3);
}

// A file that is no design file of version 7 (empty, of version 8, text in
// UTF-16 or in 8 bits, or without its design-file header) ends with one
// message naming the file and why, never with nothing read and nothing
// said.
TEST_F(DGNImport, FilesThatAreNoDesignFileAreNamedWithTheirReason)
{
    const QString text = QStringLiteral("0\r\nSECTION\r\n2\r\nENTITIES\r\n");
    // The bytes are taken in the machine's own order, which matches the FF FE mark put before them
    // on a little-endian machine. The size counts 16-bit units, hence the doubling.
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"empty", QByteArray(), "prázdný"},
        {"version 8", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'), "verze 8"},
        {"UTF-16 text", "\xFF\xFE" + utf16, "UTF-16"},
        {"a drawing exchange text", text.toLatin1(), "nemá hlavičku"},
        {"elements without the header", DgnBytes().line(1, 0, 0, 1, 1).line(2, 0, 0, 2, 2).bytes(), "nemá hlavičku"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the messages of the case before, so that the count of exactly one below belongs
        // to this file.
        host.calls.clear();
        read(c.bytes);
        EXPECT_EQ(levels->GetCount(), 0);
        const QStringList messages = host.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("vykres.dgn"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.says))) << messages[0].toStdString();
    }
    // The counterpart: a sound file read after the refused ones gives its level and no message.
    host.calls.clear();
    read(DgnBytes().header(1, 1, 0, 0).line(1, 0, 0, 5, 5).bytes());
    EXPECT_EQ(levels->GetCount(), 1);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
}

// A line string, shape or curve of no vertex has no geometry: it is left
// out with a protocol line instead of entering its level.
TEST_F(DGNImport, LineStringsWithoutVerticesAreLeftOutWithAProtocolLine)
{
    // Two elements have no vertices at all; the one on level 4 has a single vertex at 200000000,
    // beyond the limit of 100,000,000, and is empty once that is dropped. The last has two good
    // vertices and shows that reading goes on.
    read(DgnBytes()
             .header(1, 1, 0, 0)
             .lineString(1, {}, 6)
             .lineString(2, {}, 4)
             .lineString(4, {{200000000, 0}}, 11)
             .lineString(3, {{0, 0}, {1, 1}}, 6)
             .bytes());
    // Only level 3 exists: an element left out does not leave its level behind empty.
    ASSERT_EQ(levels->GetCount(), 1);
    EXPECT_EQ(levels->Get(0)->GetName(), QStringLiteral("Level 3"));
    const QStringList p = protocol();
    // The type number is part of the line looked for, so each of the three must have been reported
    // on its own.
    for (int type : {6, 4, 11})
        EXPECT_TRUE(std::any_of(p.begin(), p.end(), [&](const QString &l) {
            return l.contains(QStringLiteral("vykres.dgn")) && l.contains(QStringLiteral("prvek typu %1 nemá žádný vrchol").arg(type));
        })) << type << "\n" << p.join(u'\n').toStdString();
}
