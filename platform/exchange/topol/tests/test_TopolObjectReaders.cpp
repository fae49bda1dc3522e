// The object readers over blocks written by the block builder: lines with
// their vertices in either coordinate system, damaged vertex ranges, the
// minimum size, symbol points, points out of range, texts with their
// strings, slopes and renumbering, objects read twice, the kind filter and
// the steps of a boundary walk.

#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/exchange/topol/t_TopolObjectReaders.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"

#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <numbers>

using namespace pluvo;
using namespace pluvo::test;
using topol::test::TopolBlockBuilder;

namespace {

// The base fixture supplies what the tests below share: the block folder in `block`, write() to
// fill it from a script, reader<T>() to open a reader on it, and protocol() for the reported
// lines.
class TopolObjectReaders : public topol::test::TopolBlockTest {};

// The result of the cast is dereferenced at once, so pass only elements whose geometry is a
// TPolyElement.
std::vector<TDoubleCoord> verticesOf(const TGeometryElement *e)
{
    return pointsOf(*ElementAs<TPolyElement>(e->Geometry()));
}

} // namespace

TEST_F(TopolObjectReaders, LinesInBothCoordinateSystems)
{
    write(QStringLiteral("lin 1 100,200 100,210 110,210 druh=3 barva=4 left=1 right=2 ln+=2 pr-=2 symbol=5\n"
                         "lin 2 110,210 100,200 attr=1\n"));
    // The same files are read under both systems, so a difference in sign can only come from the
    // reader. System 1 turns 100,200 into -100,-200, while system 2 leaves it as stored.
    for (int wcs : {1, 2}) {
        SCOPED_TRACE(wcs);
        auto lines = reader<TTopolLinReader>(wcs);
        ASSERT_EQ(lines->Size(), 3);
        EXPECT_EQ(lines->ReadLin(), nullptr); // the header record
        TTopolLineElement *line = lines->ReadLin();
        ASSERT_TRUE(line);
        const double s = wcs == 1 ? -1 : 1; // S-JTSK is kept negated inside
        EXPECT_EQ(verticesOf(line), (std::vector<TDoubleCoord>{{s * 100, s * 200}, {s * 100, s * 210}, {s * 110, s * 210}}));
        EXPECT_EQ(line->Cislo(), 1);
        EXPECT_EQ(line->Druh(), 3);
        EXPECT_EQ(line->Barva(), 4);
        EXPECT_EQ(line->Symbol(), 5);
        EXPECT_EQ(line->LeftArea(), 1);
        EXPECT_EQ(line->RightArea(), 2);
        // In the script "ln" stands for Levou.Nohou and "pr" for Pravou.Rukou. The sign becomes
        // the second member, so ln+=2 gives {2, true} and pr-=2 gives {2, false}.
        EXPECT_EQ(line->DrziSe().Levou.Nohou, (topol::TKohoZaco{2, true}));
        EXPECT_EQ(line->DrziSe().Pravou.Rukou, (topol::TKohoZaco{2, false}));
        // The script names no place for the symbol, and the x expected is that of the first
        // vertex, with the sign of the system in use.
        EXPECT_EQ(line->Geometry()->AbsRefX(), s * 100); // the symbol position
        EXPECT_EQ(lines->ReadLin(), nullptr);            // deleted
        // A null result means a record was passed over and the walk may go on. Running past the
        // last record is an exception instead, so a caller must bound its loop by Size().
        EXPECT_THROW(lines->ReadLin(), ETopolReadError);
        // The block register keeps the line: a second read gives it again.
        lines->SeekTo(1);
        EXPECT_EQ(lines->ReadLin(), line);
        world->ObjectModel()->FreeAll();
    }
}

TEST_F(TopolObjectReaders, DamagedVertexRangesAreProtocolLines)
{
    // The builder is driven by hand here because the test needs vertex ranges that do not fit the
    // coordinate file. Passing true with no vertices leaves PrvniSour and PosledniSour as set.
    TopolBlockBuilder builder;
    topol::TLin r;
    for (int prvni : {-1, 4}) { // the coordinate file holds records 0 .. 3
        r.Cislo = prvni < 0 ? 1 : 2;
        r.PrvniSour = prvni;
        r.PosledniSour = 3;
        builder.AddLine(r, {}, true);
    }
    // The range 2..2 lies inside the file but holds a single vertex. It separates a damaged range,
    // which is reported, from a line that is merely too short, which is dropped silently.
    r.Cislo = 3;
    r.PrvniSour = 2;
    r.PosledniSour = 2;
    builder.AddLine(r, {}, true);
    // This sound line puts the three vertices into the coordinate file, after its record 0. Coming
    // last, it also shows that the reader carries on after three rejected records.
    topol::TLin withVertices;
    withVertices.Cislo = 4;
    builder.AddLine(withVertices, {{1, 1}, {2, 2}, {3, 3}});
    ASSERT_TRUE(builder.Write(block));

    auto lines = reader<TTopolLinReader>();
    // Reading starts at record 1 to step over the header, which would otherwise add one more null
    // result.
    lines->SeekTo(1);
    EXPECT_EQ(lines->ReadLin(), nullptr);
    EXPECT_EQ(lines->ReadLin(), nullptr);
    EXPECT_EQ(lines->ReadLin(), nullptr); // one vertex is no line
    EXPECT_TRUE(lines->ReadLin());
    const QStringList lines_ = protocol();
    // The match is on whole protocol lines, so the leading space belongs to the text. The number
    // is the line's CISLO.
    EXPECT_TRUE(lines_.contains(QStringLiteral(" Lin reader error CISLO: 1 invalid Coordinate")));
    EXPECT_TRUE(lines_.contains(QStringLiteral(" Lin reader error CISLO: 2 invalid Coordinate")));
    EXPECT_FALSE(lines_.contains(QStringLiteral(" Lin reader error CISLO: 3 invalid Coordinate")));
}

TEST_F(TopolObjectReaders, MinimumSizeKeepsOnlyTheEnds)
{
    // The vertices span 30 by 10. A minimum of 50 is more than the line measures, so only its ends
    // stay; minimums of 0 and 30 keep the four vertices.
    write(QStringLiteral("lin 1 0,0 10,5 20,0 30,10\n"));
    struct Case {
        double minSize;
        size_t vertices;
    } const cases[] = {{50, 2}, {0, 4}, {30, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minSize);
        // Each case opens its own reader, because the minimum size is a setting that has to be in
        // place before the line is read.
        auto lines = reader<TTopolLinReader>();
        lines->SetMinSize(c.minSize);
        lines->SeekTo(1);
        TTopolLineElement *line = lines->ReadLin();
        ASSERT_TRUE(line);
        EXPECT_EQ(verticesOf(line).size(), c.vertices);
        // The last vertex 30,10 must come out as -30,-10 in the reduced line too. A count of two
        // alone would also accept the first two vertices.
        EXPECT_EQ(verticesOf(line).back(), (TDoubleCoord{-30, -10}));
        // Without this the next case could be handed the line already built, with the vertex count
        // of the previous minimum size.
        world->ObjectModel()->FreeAll();
    }
}

TEST_F(TopolObjectReaders, SymbolPointsOfLines)
{
    write(QStringLiteral("lin 1 100,200 110,200 symbol=999\n"
                         "lin 2 100,200 110,200 symbol=1000 druh=4\n"));
    for (int wcs : {1, 2}) {
        auto lines = reader<TTopolLinReader>(wcs);
        lines->SeekTo(1);
        EXPECT_EQ(lines->ReadLineSymbol(), nullptr);
        // The caller owns the returned point, so it is held in a unique_ptr and not left to the
        // object model.
        std::unique_ptr<TTopolPointElement> symbol(lines->ReadLineSymbol());
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->Znacka(), 1000);
        EXPECT_EQ(symbol->Druh(), 4);
        // A quarter turn is expected under both systems, although the first one negates the
        // coordinates of this line, which runs along 200.
        EXPECT_DOUBLE_EQ(symbol->Geometry()->Angle(), std::numbers::pi / 2);
        // The block's system: a Gauss-Krüger block keeps its values.
        EXPECT_EQ(symbol->Geometry()->MinX(), wcs == 1 ? -100 : 100);
    }
}

TEST_F(TopolObjectReaders, PointsOutOfRangeAreReported)
{
    // The range ends at 2000000 inclusive: point 1 lies exactly on it and is read, point 2 is half
    // a unit beyond. Point 3 is out of range and also deleted, to show which check wins.
    write(QStringLiteral("pnt 1 2000000,5 znacka=1004 uhel=0.5\n"
                         "pnt 2 5,2000000.5\n"
                         "pnt 3 5,-0.5 attr=1\n"));
    auto points = reader<TTopolPointReader>();
    points->SeekTo(1);
    TTopolPointElement *point = points->ReadPoint();
    ASSERT_TRUE(point);
    EXPECT_EQ(point->Geometry()->MinX(), -2000000);
    // The angle passes through unchanged at 0.5; only the coordinates are negated.
    EXPECT_EQ(point->Geometry()->Angle(), 0.5);
    EXPECT_EQ(point->Znacka(), 1004);
    EXPECT_EQ(points->ReadPoint(), nullptr);
    EXPECT_EQ(points->ReadPoint(), nullptr); // deleted: no line
    const QStringList lines = protocol();
    EXPECT_TRUE(lines.contains(QStringLiteral("Bod.c.2 je mimo rozsah")));
    // Deletion is settled before the range is reported, so records already struck out do not fill
    // the protocol.
    EXPECT_FALSE(lines.contains(QStringLiteral("Bod.c.3 je mimo rozsah")));
}

TEST_F(TopolObjectReaders, TextsWithTheirStrings)
{
    TopolBlockBuilder builder;
    // One record is reused for the three texts, so fields not set again carry over: the second and
    // third keep the place 10,20 and the height 2.5.
    topol::TNapis t;
    t.Cislo = 1;
    // Slopes are stored in degrees. This small one is expected back as exactly 0, while the 30 of
    // the third text becomes pi/6.
    t.Slope = 0.5;
    t.Sour = {10, 20};
    t.Height = 2.5;
    builder.AddText(t, QStringLiteral("Hájovna"));
    t.Cislo = 2;
    // The lowest bit of TextAtrib is the deleted mark. It has to be cleared again for the third
    // text, because the record is reused.
    t.TextAtrib = 1;
    builder.AddText(t, QStringLiteral("smazaný"));
    t.Cislo = 9; // record 3 holds another number
    t.TextAtrib = 0;
    t.Slope = 30;
    builder.AddText(t, QStringLiteral("třetí"));
    ASSERT_TRUE(builder.Write(block));
    QFile tbx(block + QStringLiteral("/TN.TBX"));
    ASSERT_TRUE(tbx.open(QIODevice::ReadOnly));
    const QByteArray bytes = tbx.readAll();
    tbx.close();
    // Move record 9 to index 3.
    ASSERT_TRUE(tbx.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first three records, 0 to 2, are kept and the last one is put right behind them. A text
    // record has 85 bytes, so record 9 now starts at byte 255, the place of index 3.
    tbx.write(bytes.left(3 * topol::TNapis::kSize) + bytes.right(topol::TNapis::kSize));
    tbx.close();
    QFile ttx(block + QStringLiteral("/TN.TTX"));
    ASSERT_TRUE(ttx.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Strings are found by record index, so this file must match the rearranged records: one
    // heading line for record 0, then one line for each of records 1 to 3, the deleted one
    // included.
    ttx.write(topol::TextLineBytes(QStringLiteral("hlavička")) + topol::TextLineBytes(QStringLiteral("Hájovna")) +
              topol::TextLineBytes(QStringLiteral("smazaný")) + topol::TextLineBytes(QStringLiteral("třetí")));
    ttx.close();

    auto texts = reader<TTopolTextReader>();
    texts->SeekTo(1);
    // The caller passes the index of the record about to be read and sets it anew before each
    // call, because ReadText may change it.
    int index = 1;
    TTopolTextElement *first = texts->ReadText(index);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Text(), QStringLiteral("Hájovna"));
    EXPECT_EQ(first->Slope(), 0);
    EXPECT_EQ(first->Height(), 2.5);
    EXPECT_EQ(first->StartPoint()->GetX(), -10);
    EXPECT_EQ(first->Geometry()->MinY(), -20);
    index = 2;
    // The deleted text gives null yet still uses up its record, so the next read stands on index
    // 3.
    EXPECT_EQ(texts->ReadText(index), nullptr);
    index = 3;
    TTopolTextElement *third = texts->ReadText(index);
    ASSERT_TRUE(third);
    // The stored number 9 disagrees with index 3. The text takes the index as its number, and the
    // index comes back as -1 to tell the caller of the renumbering.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(third->Cislo(), 3);
    EXPECT_EQ(third->Text(), QStringLiteral("třetí"));
    EXPECT_DOUBLE_EQ(third->Slope(), std::numbers::pi / 6);
}

TEST_F(TopolObjectReaders, TextsWithoutTheirStrings)
{
    write(QStringLiteral("txt 1 3,4 A\ntxt 2 3,4 B\n"));
    QFile ttx(block + QStringLiteral("/TN.TTX"));
    ASSERT_TRUE(ttx.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // This holds the heading and the string of record 1 only. Record 2 exists among the text
    // records, so its read must fail rather than return a text with no string.
    ttx.write("hlavicka\r\nA\r\n"); // the string of record 2 is missing
    ttx.close();
    auto texts = reader<TTopolTextReader>();
    texts->SeekTo(1);
    int index = 1;
    EXPECT_TRUE(texts->ReadText(index));
    index = 2;
    EXPECT_THROW(texts->ReadText(index), ETopolReadError);

    // With the string file gone altogether, opening the block already throws, before a record is
    // read.
    ASSERT_TRUE(QFile::remove(block + QStringLiteral("/TN.TTX")));
    TTopolTextReader missing;
    EXPECT_THROW(missing.CreateBlockWCS(block, nullptr), ETopolReadError);
}

TEST_F(TopolObjectReaders, KindFilterRejectsAndLeavesNothingRegistered)
{
    write(QStringLiteral("lin 1 0,0 1,1 druh=3\nlin 2 0,0 2,2 druh=4\n"));
    auto lines = reader<TTopolLinReader>();
    // The filter is handed to the reader, which frees it, so the test must not delete it.
    auto *filter = new TFiltrDruhuObjektu;
    filter->SetPropName(QStringLiteral("DRUH"));
    filter->SetFiltrByArray('L', {4});
    lines->SetFiltrDruhu(filter);
    std::vector<TElement *> made;
    // The callback must fire for accepted objects only, or a listener would hold a pointer to a
    // line the filter threw away.
    lines->SetOnNewObject([&](TElement *e) { made.push_back(e); });
    lines->SeekTo(1);
    EXPECT_EQ(lines->ReadLin(), nullptr);
    TTopolLineElement *kept = lines->ReadLin();
    ASSERT_TRUE(kept);
    EXPECT_EQ(made, std::vector<TElement *>{kept});
    // A refused line must not stay in the register, where a later lookup by number would find it.
    EXPECT_EQ(lines->Register()->GetObject('L', 1), nullptr);
    EXPECT_EQ(lines->Register()->GetObject('L', 2), kept);
}

TEST_F(TopolObjectReaders, BoundaryWalkSteps)
{
    // With the header the file has four records, 0 to 3. The connections cover the cases of a
    // step: a live line, a deleted one, 0, -1, and 4, which equals the size.
    write(QStringLiteral("lin 1 0,0 1,1 ln+=2 pr-=3\n"
                         "lin 2 1,1 2,2 ln=0 pr=-1\n"
                         "lin 3 2,2 0,0 attr=1 ln=4 pr=2\n"));
    auto lines = reader<TTopolLinReader>();
    const topol::TLin first = lines->ReadTopolLin(1);
    topol::TLin next;
    bool left = false;
    EXPECT_TRUE(lines->OKVratDalsiLiniiVpravo(first, true, next, left));
    EXPECT_EQ(next.Cislo, 2);
    EXPECT_TRUE(left);
    EXPECT_FALSE(lines->OKVratDalsiLiniiVpravo(first, false, next, left)); // line 3 is deleted
    // `left` was true from the step before, so it has been overwritten although the step was
    // refused. Use it only after a true result.
    EXPECT_FALSE(left);

    const topol::TLin second = lines->ReadTopolLin(2);
    next = first;
    EXPECT_FALSE(lines->OKVratDalsiLiniiVpravo(second, true, next, left)); // Koho 0
    EXPECT_FALSE(lines->OKVratDalsiLiniiVpravo(second, false, next, left)); // Koho -1
    EXPECT_EQ(next.Cislo, 1); // left as it was
    // ReadTopolLin hands out the raw record of a deleted line as well; the deleted mark stops only
    // a step that leads to the line.
    const topol::TLin third = lines->ReadTopolLin(3);
    EXPECT_FALSE(lines->OKVratDalsiLiniiVpravo(third, true, next, left)); // Koho = Size
    // Vlevo takes the same two connections as Vpravo with the flag reversed: false follows
    // Levou.Nohou, here 4, and true follows Pravou.Rukou, here 2.
    EXPECT_FALSE(lines->OKVratDalsiLiniiVlevo(third, false, next, left)); // Levou.Nohou = Size
    EXPECT_TRUE(lines->OKVratDalsiLiniiVlevo(third, true, next, left));   // Pravou.Rukou
    EXPECT_EQ(next.Cislo, 2);
    EXPECT_TRUE(lines->OKVratDalsiLiniiVlevo(first, false, next, left));   // Levou.Nohou
    EXPECT_EQ(next.Cislo, 2);
}

// A run of vertices reads the same values whether its records are decoded
// where they lie or one by one while progress is reported: forwards,
// backwards and single; a run reaching past the file raises the reading
// error after the vertices before the end; the position ends after the
// run's last record.
TEST_F(TopolObjectReaders, VertexRunsReadInEitherDirection)
{
    // Six records without a header, 0 to 5. One coordinate rises while the other falls, so each
    // pair is unique and a wrong record, order or swap shows up.
    QByteArray bytes;
    for (int k = 0; k < 6; ++k)
        bytes += topol::EncodedSour(topol::TSour{1000.0 + k, 2000.5 - k});
    struct Case {
        int from;
        int to;
        std::vector<double> xy; // internal coordinates: the national ones negated
        bool raises;
    };
    // The bounds are inclusive and may run downwards: 4..2 gives records 4, 3, 2. The raising
    // cases leave the file at either end: 4..7 delivers 4 and 5 before failing at 6, and 1..-1
    // delivers 1 and 0.
    const Case cases[] = {
        {1, 3, {-1001, -1999.5, -1002, -1998.5, -1003, -1997.5}, false},
        {4, 2, {-1004, -1996.5, -1003, -1997.5, -1002, -1998.5}, false},
        {5, 5, {-1005, -1995.5}, false},
        {0, 0, {-1000, -2000.5}, false},
        {4, 7, {-1004, -1996.5, -1005, -1995.5}, true},
        {1, -1, {-1001, -1999.5, -1000, -2000.5}, true},
    };
    for (const bool gauged : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << (gauged ? " gauged" : ""));
            TTopolCoordReader reader;
            reader.UseBytes(bytes);
            if (gauged)
                reader.StartGauge();
            // Two values stand in the vector beforehand, to show that a run is appended and does
            // not replace what is there.
            std::vector<double> xy{7.0, 8.0};
            if (c.raises) {
                EXPECT_THROW(reader.CoordsBetween(c.from, c.to, xy), ETopolReadError);
            } else {
                reader.CoordsBetween(c.from, c.to, xy);
                // The rule holds for backward runs too: after 4..2 the position is 3, just behind
                // the record read last, not behind the highest one.
                EXPECT_EQ(reader.Position(), c.to + 1);
            }
            std::vector<double> expected{7.0, 8.0};
            expected.insert(expected.end(), c.xy.begin(), c.xy.end());
            // This is checked after a raised error as well: the vertices read before the fault
            // stay in the vector, so a caller that catches the error must expect a partial run.
            EXPECT_EQ(xy, expected);
            if (gauged)
                reader.EndGauge();
        }
    }
}
