// The DXF import over small hand-written drawings (every entity it reads,
// arcs through 0°, closed polylines, insertions from the block's base
// point, files cut anywhere) and over a drawing ogr2ogr wrote.

#include "CadTestSupport.h"

#include "platform/exchange/cad/CadRegistration.h"
#include "platform/exchange/cad/t_DxfImport.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Pairs "code value" given one per line become the file's line pairs.
QByteArray dxfPairs(std::initializer_list<const char *> pairs)
{
    QByteArray out;
    for (const char *pair : pairs) {
        const QByteArray p(pair);
        const qsizetype space = p.indexOf(' ');
        out += p.left(space) + "\r\n" + p.mid(space + 1) + "\r\n";
    }
    return out;
}

// The BLOCKS section comes ahead of ENTITIES, so a block is defined before an INSERT names it.
// With no blocks given the section is left out altogether.
QByteArray dxfEntities(const QByteArray &entities, const QByteArray &blocks = {})
{
    QByteArray out;
    if (!blocks.isEmpty())
        out += dxfPairs({"0 SECTION", "2 BLOCKS"}) + blocks + dxfPairs({"0 ENDSEC"});
    return out + dxfPairs({"0 SECTION", "2 ENTITIES"}) + entities + dxfPairs({"0 ENDSEC", "0 EOF"});
}

// The importer holds a bare pointer to the collection. Members are destroyed in reverse order, so
// the collection is declared first and outlives the importer at teardown.
class DxfImport : public cad::test::CadWorldTest {
protected:
    // Each call starts with a new collection and a new importer, so a test may read several
    // drawings in a loop without the counts adding up. The returned pointer and the elements under
    // it last until the next call.
    TEntity *read(const QByteArray &content)
    {
        lines = std::make_unique<TGeometryElementCollection>();
        tool = std::make_unique<TDxfImport>();
        tool->SetLines(lines.get());
        tool->ReadContent(content);
        return lines.get();
    }
    // The index counts the drawing's lines in the order they were made. The element must be a
    // topological line with a polyline as its geometry, which is why the tests assert the line
    // count before they ask for vertices.
    std::vector<TDoubleCoord> vertices(int index) const
    {
        auto *line = ElementAs<TTopolLineElement>(lines->Get(index));
        return pointsOf(*ElementAs<TPolyElement>(line->Geometry()));
    }
    std::unique_ptr<TGeometryElementCollection> lines;
    std::unique_ptr<TDxfImport> tool;
};

} // namespace

TEST_F(DxfImport, EntitiesBecomeTopolLinesOfTheirKindAndColour)
{
    // The LINE has its second X written as "3,5", so a decimal comma must be read like a point.
    // The second LWPOLYLINE has no group 70 and so must stay open.
    read(dxfEntities(dxfPairs({"0 LINE", "8 0", "10 1.5", "20 2", "11 3,5", "21 4",
                               "0 LWPOLYLINE", "8 cesty", "70 1", "10 0", "20 0", "10 0", "20 1", "10 1", "20 1", "10 1", "20 0",
                               "0 LWPOLYLINE", "8 x", "20 7", "10 1", "20 2",
                               "0 POLYLINE", "8 vodni", "70 0", "0 VERTEX", "10 5", "20 6", "0 VERTEX", "10 7", "20 8", "0 SEQEND",
                               "0 POINT", "10 1", "20 1", "0 TEXT", "1 Les", "0 ELLIPSE", "10 0"})));
    // Four of the entities make lines: the LINE, both LWPOLYLINEs and the POLYLINE. POINT, TEXT
    // and ELLIPSE make none, and the checks below index by this count.
    ASSERT_EQ(lines->GetCount(), 4);
    EXPECT_EQ(vertices(0), (std::vector<TDoubleCoord>{{1.5, 2}, {3.5, 4}}));
    auto *first = ElementAs<TTopolLineElement>(lines->Get(0));
    EXPECT_EQ(first->Druh(), 1);
    EXPECT_EQ(first->Barva(), 13);
    // Closed: the first vertex again; named by the layer.
    EXPECT_EQ(vertices(1).size(), 5u);
    EXPECT_EQ(vertices(1).back(), (TDoubleCoord{0, 0}));
    EXPECT_EQ(lines->Get(1)->GetName(), QStringLiteral("cesty"));
    EXPECT_EQ(ElementAs<TTopolLineElement>(lines->Get(1))->Barva(), 11);
    // A group 20 before any group 10 has X 0.
    EXPECT_EQ(vertices(2), (std::vector<TDoubleCoord>{{0, 7}, {1, 2}}));
    // The points of a POLYLINE come from the VERTEX entities that follow it up to SEQEND, yet they
    // make one line, named by the layer of the POLYLINE itself.
    EXPECT_EQ(vertices(3), (std::vector<TDoubleCoord>{{5, 6}, {7, 8}}));
    EXPECT_EQ(lines->Get(3)->GetName(), QStringLiteral("vodni"));
    // The importer keeps an element for each entity name it met, including those that left no
    // geometry and the ENDSEC that ended the section.
    for (const char *name : {"LINE", "LWPOLYLINE", "POLYLINE", "POINT", "TEXT", "ELLIPSE", "ENDSEC"})
        EXPECT_TRUE(tool->Entities()->FindElementName(QString::fromLatin1(name))) << name;
}

TEST_F(DxfImport, ArcsAndCirclesFollowTheirAngles)
{
    // A whole turn takes 41 vertices: 40 chords of 9° and the first point again. The arc from 350°
    // to 10° sweeps 20° across zero, which needs three chords and so four vertices, from -10° to
    // +10°. Equal start and end angles mean a full turn, not an empty arc, but the line keeps the
    // kind of an arc, 2, where a circle has 3.
    const struct {
        const char *name;
        QByteArray pairs;
        size_t vertices;
        TDoubleCoord first, last;
        qint16 druh;
    } cases[] = {
        {"circle of radius 1", dxfPairs({"0 CIRCLE", "10 0", "20 0", "40 1"}), 41, {1, 0}, {1, 0}, 3},
        {"arc through 0°", dxfPairs({"0 ARC", "10 0", "20 0", "40 1", "50 350", "51 10"}), 4,
         {std::cos(-M_PI / 18), std::sin(-M_PI / 18)}, {std::cos(M_PI / 18), std::sin(M_PI / 18)}, 2},
        {"arc 0° to 0° is whole", dxfPairs({"0 ARC", "10 0", "20 0", "40 1", "50 0", "51 0"}), 41, {1, 0}, {1, 0}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        read(dxfEntities(c.pairs));
        ASSERT_EQ(lines->GetCount(), 1);
        const auto v = vertices(0);
        EXPECT_EQ(v.size(), c.vertices);
        // The points come out of sines and cosines, so they are compared with a small margin
        // instead of exactly.
        EXPECT_NEAR(v.front().X, c.first.X, 1e-9);
        EXPECT_NEAR(v.front().Y, c.first.Y, 1e-9);
        EXPECT_NEAR(v.back().X, c.last.X, 1e-9);
        EXPECT_NEAR(v.back().Y, c.last.Y, 1e-9);
        EXPECT_EQ(ElementAs<TTopolLineElement>(lines->Get(0))->Druh(), c.druh);
    }
    // Radius 0 is reported.
    read(dxfEntities(dxfPairs({"0 ARC", "5 A1", "40 0"})));
    // An arc without a radius makes no line. The protocol names it by its handle, taken from group
    // 5, so that it can be found in the drawing.
    EXPECT_EQ(lines->GetCount(), 0);
    EXPECT_TRUE(protocol().contains(QStringLiteral("     ARC R=0 H:A1")));
}

// A circle's chords stay within 0.005 of it, or within a 20,000th of its
// radius where that is more: small circles are as fine as 0.005 asks, and
// no circle takes more than about 315 vertices, however large.
TEST_F(DxfImport, CircleVerticesAreBoundByTheDrawingsTolerance)
{
    // A chord of angle a leaves the circle by r(1 - cos(a/2)). For radius 10 and 0.005 that gives
    // about 100 chords, for radius 100 about 315. From there the tolerance grows with the radius,
    // so the count stays the same up to 1e12. For radius 1 the tolerance alone would ask for 32
    // chords, but the steps are no wider than 9°, hence 41 vertices.
    const struct {
        const char *radius;
        size_t fewest, most; // vertices
    } cases[] = {
        {"1", 41, 41}, {"10", 95, 105}, {"100", 300, 320}, {"1000", 300, 320}, {"1e6", 300, 320}, {"1e12", 300, 320},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radius);
        const QByteArray radius = QByteArray("40 ") + c.radius;
        // The centre is off the origin, so an error in adding it would show in the distances
        // measured below.
        read(dxfEntities(dxfPairs({"0 CIRCLE", "10 5", "20 -3", radius.constData()})));
        ASSERT_EQ(lines->GetCount(), 1);
        const auto v = vertices(0);
        EXPECT_GE(v.size(), c.fewest);
        EXPECT_LE(v.size(), c.most);
        const double r = QByteArray(c.radius).toDouble();
        // The two terms meet at radius 100, where 100 / 20000 is 0.005. Below it the fixed term
        // decides, above it the relative one.
        const double tolerance = std::max(0.005, r / 20000);
        // The middle of each chord lies within the tolerance of the circle.
        double worst = 0;
        // The middle of a chord is its point farthest from the arc it replaces, so measuring there
        // bounds the whole chord. Subtracting 5 and adding 3 moves the centre (5, -3) to the
        // origin.
        for (size_t i = 1; i < v.size(); ++i) {
            const double mx = (v[i - 1].X + v[i].X) / 2 - 5, my = (v[i - 1].Y + v[i].Y) / 2 + 3;
            worst = std::max(worst, r - std::hypot(mx, my));
        }
        // The small relative allowance absorbs rounding, which grows with the radius along with
        // the tolerance.
        EXPECT_LE(worst, tolerance * (1 + 1e-6));
    }
}

// A drawing of many circles a thousand kilometres across reads into a
// bounded number of vertices (a quarter of a file of 731 kB that took
// gigabytes: the vertices grow with the file).
TEST_F(DxfImport, AFileOfHugeCirclesReadsIntoBoundedVertices)
{
    QByteArray circles;
    int count = 0;
    // The loop stops at about 187,000 bytes. A circle takes some 50 bytes, so this makes roughly
    // 3,600 of them.
    while (circles.size() < 731 * 1024 / 4) {
        // The centres form a grid of 100 in a row, 1000 apart: circle 99 lies at (99000, 0) and
        // circle 100 at (0, 1000).
        const QByteArray x = QByteArray::number(count % 100 * 1000), y = QByteArray::number(count / 100 * 1000);
        circles += "0\r\nCIRCLE\r\n8\r\n0\r\n10\r\n" + x + "\r\n20\r\n" + y + "\r\n40\r\n1000000\r\n";
        ++count;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kruhy.dxf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dxfEntities(circles));
    // The file is closed before the import opens it by its path, so that buffered bytes are on
    // disk by then.
    file.close();
    lines = std::make_unique<TGeometryElementCollection>();
    tool = std::make_unique<TDxfImport>();
    tool->SetLines(lines.get());
    tool->SetFileName(path);
    // This test goes through SetFileName and DoIt, so it covers reading from disk as well, which
    // ReadContent skips. The collection has to be set before DoIt runs.
    tool->DoIt();
    ASSERT_EQ(lines->GetCount(), count);
    qint64 total = 0;
    for (int i = 0; i < count; ++i)
        total += qint64(vertices(i).size());
    // The limit of 320 for a circle is the upper bound the tolerance test allows for large radii,
    // so the total grows with the number of circles and not with their size.
    EXPECT_LE(total, qint64(count) * 320);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
}

TEST_F(DxfImport, InsertionsMoveTheBlockFromItsBasePoint)
{
    // The block's base point is (10, 10) and its line starts right there, so the inserted line
    // must start exactly at the insertion point.
    const QByteArray block = dxfPairs({"0 BLOCK", "2 ZNACKA", "10 10", "20 10", "0 LINE", "10 10", "20 10", "11 11", "21 10", "0 ENDBLK"});
    read(dxfEntities(dxfPairs({"0 INSERT", "2 ZNACKA", "10 100", "20 200", "41 2", "42 3", "50 90",
                               "0 INSERT", "2 NENI", "10 1", "20 1"}),
                     block));
    // The second INSERT names a block that is not defined. It adds nothing and does not stop the
    // import.
    ASSERT_EQ(lines->GetCount(), 1);
    const auto v = vertices(0);
    ASSERT_EQ(v.size(), 2u);
    // Relative to the base point the line runs from (0, 0) to (1, 0). Scaling by 2 and 3 gives (2,
    // 0), turning by 90° gives (0, 2), and moving to (100, 200) gives (100, 202). Turning before
    // scaling would end at 203, so the expected value fixes the order of the steps.
    EXPECT_NEAR(v[0].X, 100, 1e-9);
    EXPECT_NEAR(v[0].Y, 200, 1e-9);
    EXPECT_NEAR(v[1].X, 100, 1e-9);
    EXPECT_NEAR(v[1].Y, 202, 1e-9);
    // A line that came by an insertion has kind 5, although a LINE standing directly in the
    // drawing has kind 1.
    EXPECT_EQ(ElementAs<TTopolLineElement>(lines->Get(0))->Druh(), 5);
    ASSERT_EQ(tool->Blocks()->GetCount(), 1);
    EXPECT_EQ(tool->Blocks()->Get(0)->GetName(), QStringLiteral("ZNACKA"));
}

TEST_F(DxfImport, FileCutAnywhereEndsWithWhatWasRead)
{
    // The POLYLINE has no SEQEND, so even the uncut content checks that an unfinished polyline is
    // closed off by whatever follows it.
    const QByteArray whole = dxfEntities(dxfPairs({"0 LINE", "10 0", "20 0", "11 1", "21 1", "0 LWPOLYLINE", "10 0",
                                                   "20 0", "10 5", "20 5", "0 POLYLINE", "0 VERTEX", "10 1", "20 1"}),
                                         dxfPairs({"0 BLOCK", "2 B", "0 LINE", "10 0", "20 0", "11 1", "21 1", "0 ENDBLK"}));
    int previous = 0;
    // The cut goes byte by byte, through numbers, names and the middle of line ends, and up to the
    // full size. One more byte may complete a line but must not lose one that a shorter piece
    // already gave.
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        read(whole.left(cut));
        EXPECT_GE(lines->GetCount(), previous) << cut;
        previous = lines->GetCount();
    }
    // The LINE, the LWPOLYLINE and the POLYLINE make three. The line in block B does not count,
    // because nothing inserts the block.
    EXPECT_EQ(previous, 3);
}

TEST_F(DxfImport, OnlyHeaderAndMissingInputsAreReported)
{
    // A drawing with only a header is valid: it gives no lines and a protocol entry for its
    // section, and no message, as the exact list at the end of the test confirms.
    read(dxfPairs({"0 SECTION", "2 HEADER", "9 $ACADVER", "1 AC1009", "0 ENDSEC", "0 EOF"}));
    EXPECT_EQ(lines->GetCount(), 0);
    EXPECT_TRUE(protocol().contains(QStringLiteral("SECTION: HEADER")));

    // This importer is never given a collection. The first run ends at the missing file, the
    // second has a file to open and so gets as far as the missing collection.
    TDxfImport t;
    t.SetFileName(QStringLiteral("/nikde/vykres.dxf"));
    t.DoIt();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.dxf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    t.SetFileName(path);
    t.DoIt();
    // The list is compared whole, so each failure must give one message only. The second file is
    // empty, yet the complaint is about the collection, so that is checked before the content.
    EXPECT_EQ(host.messages(), (QStringList{QStringLiteral("Soubor \"/nikde/vykres.dxf\" neexistuje"),
                                            QStringLiteral("LINES není definováno!")}));
}

TEST_F(DxfImport, DrawingWrittenByOgr2ogrReadsAsWritten)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("in.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The DXF driver of OGR puts each feature on the layer named in its Layer column, and that is
    // where the expected line names come from.
    f.write("WKT,Layer\n\"LINESTRING (1000 2000,1010.5 2020.25,1030 2000)\",silnice\n"
            "\"LINESTRING (-5 -5,10 0)\",les\n\"POLYGON ((0 0,0 10,10 10,10 0,0 0))\",parcely\n");
    f.close();
    const QString dxf = dir.filePath(QStringLiteral("out.dxf"));
    QProcess p;
    p.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("DXF"), dxf, csv});
    // The test needs ogr2ogr on the search path. Without it the process does not start, the wait
    // returns false and the test fails instead of being skipped.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile file(dxf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    read(file.readAll());
    // OGR writes the polygon as a HATCH, which the import passes over.
    ASSERT_EQ(lines->GetCount(), 2);
    EXPECT_EQ(vertices(0), (std::vector<TDoubleCoord>{{1000, 2000}, {1010.5, 2020.25}, {1030, 2000}}));
    EXPECT_EQ(lines->Get(0)->GetName(), QStringLiteral("silnice"));
    EXPECT_EQ(vertices(1), (std::vector<TDoubleCoord>{{-5, -5}, {10, 0}}));
    EXPECT_EQ(lines->Get(1)->GetName(), QStringLiteral("les"));
    EXPECT_TRUE(tool->Entities()->FindElementName(QStringLiteral("HATCH")));
    EXPECT_TRUE(protocol().contains(QStringLiteral("SECTION: ENTITIES")));
}

// A file the import cannot read as a text drawing ends with one message
// naming the file and why, never with nothing read and nothing said.
TEST_F(DxfImport, UnreadableFilesAreNamedWithTheirReason)
{
    // The text is a proper drawing with its section, so once it is turned into UTF-16 the encoding
    // is the only reason left to refuse it.
    const QString text = QStringLiteral("0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
    // Each UTF-16 unit takes two bytes, hence the doubled size. They lie in the byte order of the
    // machine, and the mark FF FE used below stands for little-endian.
    QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // The two binary samples give their length explicitly, because a QByteArray made from a plain
    // literal would end at the first zero byte.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"empty", QByteArray(), "prázdný"},
        {"blank lines", "\r\n  \r\n\r\n", "prázdný"},
        {"binary DXF", QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0\x01SECTION\0", 32), "binární DXF"},
        {"UTF-16 with its mark", "\xFF\xFE" + utf16, "UTF-16"},
        {"UTF-16 without a mark", utf16, "UTF-16"},
        {"other binary", QByteArray("PK\x03\x04\0\0\x14\0rest", 12), "není to textový soubor"},
        {"no section", dxfPairs({"0 LINE", "10 0", "20 0", "11 1", "21 1", "0 EOF"}), "SECTION"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The host collects calls over the whole test, so they are cleared for each case to make
        // the count of one message apply to this case alone.
        host.calls.clear();
        lines = std::make_unique<TGeometryElementCollection>();
        tool = std::make_unique<TDxfImport>();
        // The content is handed over directly, so no such file has to exist. The path only has to
        // turn up in the message.
        tool->SetFileName(QStringLiteral("/data/vykres.dxf"));
        tool->SetLines(lines.get());
        tool->ReadContent(c.bytes);
        EXPECT_EQ(lines->GetCount(), 0);
        const QStringList messages = host.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("/data/vykres.dxf"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.says))) << messages[0].toStdString();
    }
    // A drawing with its sections says nothing.
    host.calls.clear();
    read(dxfEntities(dxfPairs({"0 LINE", "10 0", "20 0", "11 1", "21 1"})));
    EXPECT_EQ(lines->GetCount(), 1);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
}

// Blocks inserted in blocks multiply: 31 levels of two insertions each
// would be 2^30 lines from a few kilobytes. The nesting is bounded, and so
// is what insertions make in one file; each bound is one message naming
// the file, and the rest of the drawing is read.
TEST_F(DxfImport, NestedBlockInsertionsAreBoundedWithAMessage)
{
    // B0 holds one line, and every later block inserts the previous one perLevel times, each copy
    // shifted by 1 in X. The count of levels includes B0, so 31 levels end with B30. Blocks are
    // written in the order in which they are needed.
    auto nested = [](int levels, int perLevel) {
        QByteArray blocks = dxfPairs({"0 BLOCK", "2 B0", "10 0", "20 0", "0 LINE", "10 0", "20 0", "11 1", "21 0", "0 ENDBLK"});
        for (int level = 1; level < levels; ++level) {
            blocks += dxfPairs({"0 BLOCK"}) + "2\r\nB" + QByteArray::number(level) + "\r\n";
            for (int i = 0; i < perLevel; ++i)
                blocks += "0\r\nINSERT\r\n2\r\nB" + QByteArray::number(level - 1) + "\r\n10\r\n" + QByteArray::number(i) +
                          "\r\n20\r\n0\r\n";
            blocks += dxfPairs({"0 ENDBLK"});
        }
        return blocks;
    };
    // Only the direct children of the entity are counted, so lines held by blocks do not enter the
    // drawing's count.
    auto linesIn = [](TEntity &entity) {
        int count = 0;
        for (TElement *child : entity.Children())
            count += child->Is<TTopolLineElement>() ? 1 : 0;
        return count;
    };
    // Ten levels are still allowed: the chain to B9 brings one line, and the drawing's own LINE
    // makes two. B30 lies too deep and brings nothing. With a hundred insertions in each level B1
    // has 100 lines, B2 10,000 and B3 would have 1,000,000, past the limit of 200,000, while the
    // drawing inserts only B1 and so has 101. A null text means that no message is expected.
    const struct {
        const char *name;
        int levels, perLevel;
        QByteArray inserted; // the block inserted into the drawing
        int lines;           // the drawing's lines
        const char *says;
    } cases[] = {
        {"31 levels of two", 31, 2, "B30", 1, "hlouběji než do 10 úrovní"},
        {"ten levels of one", 10, 1, "B9", 1 + 1, nullptr},
        {"three levels of a hundred", 4, 100, "B1", 100 + 1, "přes 200000 čar"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        lines = std::make_unique<TGeometryElementCollection>();
        tool = std::make_unique<TDxfImport>();
        tool->SetFileName(QStringLiteral("bloky.dxf"));
        tool->SetLines(lines.get());
        // The LINE stands after the INSERT, so finding it shows that the import went on once a
        // bound was hit.
        tool->ReadContent(dxfEntities("0\r\nINSERT\r\n2\r\n" + c.inserted + "\r\n10\r\n0\r\n20\r\n0\r\n" +
                                          dxfPairs({"0 LINE", "10 5", "20 5", "11 6", "21 6"}),
                                      nested(c.levels, c.perLevel)));
        EXPECT_EQ(linesIn(*lines), c.lines);
        // The expanded lines are kept in the blocks too, so the bound is checked over all blocks
        // together and not only over the drawing.
        int made = 0;
        for (TElement *block : tool->Blocks()->Children())
            made += linesIn(*ElementAs<TEntity>(block));
        EXPECT_LE(made, 200000);
        const QStringList messages = host.messages();
        if (!c.says) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
            continue;
        }
        // Many insertions run into the same bound, but it is reported once for the file.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("bloky.dxf"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.says))) << messages[0].toStdString();
    }
}

// A polyline without vertices has no geometry: it is left out with a
// protocol line instead of entering the drawing.
TEST_F(DxfImport, PolylinesWithoutVerticesAreLeftOutWithAProtocolLine)
{
    // The first polyline is marked as closed although it has no first vertex to repeat. The third
    // has a single vertex, which is enough for it to be kept.
    read(dxfEntities(dxfPairs({"0 LWPOLYLINE", "8 prazdna", "70 1", "0 POLYLINE", "8 bez", "70 0", "0 SEQEND",
                               "0 POLYLINE", "8 jeden", "0 VERTEX", "10 3", "20 4", "0 SEQEND",
                               "0 LINE", "10 0", "20 0", "11 1", "21 1"})));
    ASSERT_EQ(lines->GetCount(), 2);
    EXPECT_EQ(vertices(0), (std::vector<TDoubleCoord>{{3, 4}}));
    // The LINE has no group 8, so no layer names it and its name is that of its class.
    EXPECT_EQ(lines->Get(1)->GetName(), QStringLiteral("TTopolLineElement"));
    const QStringList p = protocol();
    EXPECT_TRUE(p.contains(QStringLiteral("     LWPOLYLINE bez vrcholů vynechána (hladina prazdna)"))) << p.join(u'\n').toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("     POLYLINE bez vrcholů vynechána (hladina bez)"))) << p.join(u'\n').toStdString();
}
