// Lines made of parts: the origin bits and their text, the vertex walk over
// the parts, and pieces cut off a part.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/shapes/OriginBits.h"

using namespace pluvo;
using namespace pluvo::test;

// Checks a line assembled from parts, where one origin bit per part says whether the part is
// walked from its start or from its end. The first tests take the bits alone, through setting,
// clearing and conversion to and from hex text. The others build whole lines and check that bit i
// keeps describing part i while parts are added, inserted, removed, deleted or cut in two. The
// vertex walk relies on that match, since the flag decides which end of a part comes first.
class MultiPolyLine : public GeometryTest {};

TEST(OriginBitsText, FlagsReadAsHexBytes)
{
    struct Case {
        std::vector<int> set;
        const char *hex;
    };
    // Flag i sits in byte i / 8 with the value 1 << (i % 8), and the lowest byte is written first.
    // So {0, 1, 8} gives 1 + 2 = 03 and then 01, and {23, 16} gives two empty bytes and then 80 +
    // 01 = 81.
    const Case cases[] = {
        {{}, ""}, {{0, 3}, "09"}, {{0, 1, 8}, "0301"}, {{7}, "80"}, {{15}, "0080"}, {{23, 16}, "000081"},
    };
    for (const Case &c : cases) {
        OriginBits bits;
        for (int i : c.set)
            bits.Set(i, true);
        EXPECT_EQ(bits.ToHex(), QString::fromLatin1(c.hex));
        OriginBits back;
        back.FromHex(bits.ToHex());
        // Reads 24 flags whatever the text length, so flags past the end of a short text must read
        // as false.
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(back.Get(i), std::find(c.set.begin(), c.set.end(), i) != c.set.end())
                << c.hex << ' ' << i;
    }
}

TEST(OriginBitsText, WritingTakesPairsOfDigitsLeniently)
{
    struct Case {
        const char *text;
        const char *readBack;
    };
    const Case cases[] = {
        {"0301", "0301"}, {"0a0B", "0A0B"}, // either letter case
        {"030", "03"},                      // an odd last character is ignored
        {"3x", "03"},                       // second character no digit: the first digit's value
        {"x3", "00"},                       // first character no digit: 0
        {"", ""},         {"FFff", "FFFF"},
    };
    for (const Case &c : cases) {
        OriginBits bits;
        // Flag 30 needs a fourth byte. Since zero bytes are printed too, reading back just \"03\"
        // shows that the write also shortens the storage.
        bits.Set(30, true); // cleared by the write
        bits.FromHex(QString::fromLatin1(c.text));
        EXPECT_EQ(bits.ToHex(), QString::fromLatin1(c.readBack)) << c.text;
    }
}

TEST(OriginBitsText, ClearingAndOutOfRange)
{
    OriginBits bits;
    EXPECT_FALSE(bits.Get(-1));
    EXPECT_FALSE(bits.Get(100));
    // A negative index is ignored without growing the storage, which is why the bits still count
    // as empty.
    bits.Set(-3, true);
    EXPECT_TRUE(bits.IsEmpty());
    // Flag 9 lies in the second byte, so two zero bytes are printed.
    bits.Set(9, false); // the storage grows even for a cleared flag
    EXPECT_EQ(bits.ToHex(), QStringLiteral("0000"));
}

TEST_F(MultiPolyLine, PartsCarryTheirOriginsAsText)
{
    TMultiPolyLineElement multi;
    // Nine parts push the last flag into a second byte: parts 0 and 1 give 03, part 8 gives 01.
    for (int i = 0; i < 9; ++i)
        multi.AddPolyLine(makeLine({{double(i), 0}, {double(i + 1), 0}}), i == 0 || i == 1 || i == 8);
    EXPECT_EQ(multi.GetPropertyStringByName("LinesOriginesHex"), QStringLiteral("0301"));
    EXPECT_EQ(multi.GetRect()->DoubleRect(), (TDoubleRect{0, 0, 9, 0}));
    multi.SetPropertyStringByName("LinesOriginesHex", "0000");
    EXPECT_FALSE(multi.GetOrigin(8));
    multi.SetPropertyStringByName("LinesOriginesHex", "0301");
    EXPECT_TRUE(multi.GetOrigin(0));
    EXPECT_TRUE(multi.GetOrigin(1));
    EXPECT_FALSE(multi.GetOrigin(2));
    EXPECT_TRUE(multi.GetOrigin(8));
    // A part is found only together with its own flag; the same part asked for with the opposite
    // flag does not match.
    EXPECT_TRUE(multi.HasLine(static_cast<TPolyElement *>(multi.Get(8)), true));
    EXPECT_FALSE(multi.HasLine(static_cast<TPolyElement *>(multi.Get(8)), false));
    EXPECT_FALSE(multi.HasLine(nullptr, false));
}

TEST_F(MultiPolyLine, FlagsFollowThePartsThatLeave)
{
    // Each way a part can leave: removed, freed, freed by index, or freed
    // itself elsewhere.
    for (int way = 0; way < 4; ++way) {
        TMultiPolyLineElement multi;
        TOwnerEntity layer;
        TPolyLineElement *parts[3];
        for (int i = 0; i < 3; ++i) {
            parts[i] = makeLine({{double(i), 0}, {double(i + 1), 0}});
            // The flags are 1, 0, 1, so the text is 1 + 4 = 05. With the middle one false, a
            // missed shift shows: flag 1 would stay false and flag 2 would stay true.
            multi.AddPolyLine(parts[i], i != 1);
            layer.AddElement(parts[i]);
        }
        ASSERT_EQ(multi.LinesOriginesHex(), QStringLiteral("05"));
        switch (way) {
        case 0:
            multi.RemoveElement(parts[1]);
            break;
        case 1:
            multi.FreeElement(parts[1]);
            break;
        case 2:
            multi.FreeElementIndex(1);
            break;
        case 3:
            // The line is not called here, so it must learn of the deletion from the part itself
            // and drop both the entry and its flag.
            delete parts[1];
            break;
        }
        ASSERT_EQ(multi.GetCount(), 2) << way;
        EXPECT_TRUE(multi.GetOrigin(0)) << way;
        EXPECT_TRUE(multi.GetOrigin(1)) << way; // part 2's flag moved down
        EXPECT_FALSE(multi.GetOrigin(2)) << way;
    }
}

TEST_F(MultiPolyLine, VertexWalkSkipsTheLastVertexOfEachPart)
{
    TMultiPolyLineElement multi;
    auto *a = makeLine({{0, 0}, {1, 0}, {2, 0}});
    auto *b = makeLine({{4, 0}, {3, 0}, {2, 0}}); // walked from its end
    multi.AddPolyLine(a, true);
    multi.AddPolyLine(b, false);
    // Each part gives one vertex fewer than it has, because its last one is where the next part
    // begins: (3 - 1) + (3 - 1) = 4.
    EXPECT_EQ(multi.GetCoordsCount(), 4);
    // Part a takes indexes 0 and 1, so index 3 is step 1 within b. Counted back from b's last
    // vertex, that is 2 - 1 = 1.
    EXPECT_EQ(multi.GetCoord(3), b->GetCoord(1)); // the second part's middle vertex
    EXPECT_EQ(multi.GetCoord(2), b->GetCoord(2));
    EXPECT_EQ(multi.GetCoord(4), nullptr);
    EXPECT_EQ(multi.GetCoord(-1), nullptr);
    // The walk leaves out the final end point {4, 0}, but the length below still includes the
    // stretch to it: 2 + 2 = 4.
    EXPECT_EQ(pointsOf(multi), (std::vector<TDoubleCoord>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(multi.GetLength(), 4);
    // GetCoord answers pointers into the parts, so there is no single vertex array to hand out and
    // callers must cope with null.
    EXPECT_EQ(multi.DirectVertices(), nullptr);
    // An empty part adds nothing rather than taking a vertex away.
    multi.AddPolyLine(new TPolyLineElement, true);
    EXPECT_EQ(multi.GetCoordsCount(), 4);
    EXPECT_EQ(multi.GetCoord(3), b->GetCoord(1));
}

TEST_F(MultiPolyLine, HitsAnswerThePartHit)
{
    TMultiPolyLineElement multi;
    auto *a = makeLine({{0, 0}, {10, 0}});
    auto *b = makeLine({{10, 0}, {10, 10}});
    multi.AddPolyLine(a, true);
    multi.AddPolyLine(b, true);
    EXPECT_TRUE(multi.IsHitByXY(10.5, 5, 1));
    // The point lies 0.5 to the right of b, within the distance of 1. The point (5, 5) further
    // down is 5 away from both parts, so it hits neither.
    EXPECT_EQ(multi.GetSimpleGeometryByXY(10.5, 5, 1), b);
    EXPECT_EQ(multi.GetSimpleGeometryByXY(5, 0.5, 1), a);
    EXPECT_EQ(multi.GetSimpleGeometryByXY(5, 5, 1), nullptr);
    EXPECT_FALSE(multi.IsHitByXY(5, 5, 1));
}

TEST_F(MultiPolyLine, PieceCutOffAPartComesInBesideIt)
{
    struct Case {
        bool origin;
        double angle;
        int pieceAt;
        bool pieceOrigin;
    };
    const Case cases[] = {
        {true, 0, 1, true},   // walked from its start: the piece before it
        {false, 0, 2, false}, // from its end: after it
        {true, 1, 1, false},  // a turned part: the piece's origin inverted
        {false, 1, 2, true},
    };
    for (const Case &c : cases) {
        TMultiPolyLineElement multi;
        auto *first = makeLine({{-1, 0}, {0, 0}});
        auto *part = makeLine({{0, 0}, {10, 0}});
        // The angle matters to the piece's flag but not to its position: compare the first and
        // third cases, which both place it at 1.
        part->SetAngle(c.angle);
        multi.AddPolyLine(first, true);
        multi.AddPolyLine(part, c.origin);
        auto *piece = makeLine({{5, 0}, {10, 0}});
        // The cut part is the sender, the line is the receiver and the new piece travels as the
        // payload. The message is handled directly and the test deletes it afterwards.
        TPluvoMessage *m = TPluvoMessage::CreateAll(tm_DivideGeometry, part, &multi, piece, false);
        bool handled = false;
        multi.HandleMessage(m, handled);
        delete m;
        ASSERT_EQ(multi.GetCount(), 3);
        EXPECT_EQ(multi.Get(c.pieceAt), piece);
        EXPECT_EQ(multi.GetOrigin(c.pieceAt), c.pieceOrigin);
        // The part began at index 1 and moves to 2 if the piece went in before it, so it is at
        // whichever of the two the piece did not take.
        EXPECT_EQ(multi.GetOrigin(c.pieceAt == 1 ? 2 : 1), c.origin); // the part kept its flag
        EXPECT_TRUE(multi.GetOrigin(0));
    }

    // From a sender that is no part: nothing.
    TMultiPolyLineElement multi;
    multi.AddPolyLine(makeLine({{0, 0}, {1, 0}}), true);
    // Same coordinates as the real part, so the sender must be recognised by identity and not by
    // shape. The line takes neither object, so the test keeps ownership of both.
    std::unique_ptr<TPolyLineElement> stranger(makeLine({{0, 0}, {1, 0}}));
    std::unique_ptr<TPolyLineElement> piece(makeLine({{0, 0}, {1, 0}}));
    TPluvoMessage *m =
        TPluvoMessage::CreateAll(tm_DivideGeometry, stranger.get(), &multi, piece.get(), false);
    bool handled = false;
    multi.HandleMessage(m, handled);
    delete m;
    EXPECT_EQ(multi.GetCount(), 1);
}

TEST_F(MultiPolyLine, InsertingAPartOutsideTheListIsIgnored)
{
    TMultiPolyLineElement multi;
    multi.AddPolyLine(makeLine({{0, 0}, {1, 0}}), true);
    std::unique_ptr<TPolyLineElement> part(makeLine({{0, 0}, {1, 0}}));
    // With one part in the list, 3 is past the end and -1 before the start. A refused insert
    // leaves the part with its unique_ptr.
    multi.InsertPart(3, part.get(), true);
    multi.InsertPart(-1, part.get(), true);
    // A line must not become a part of itself, since a walk over its parts would then lead back
    // into the same line.
    multi.AddPolyLine(&multi, true);
    EXPECT_EQ(multi.GetCount(), 1);
    // This insert succeeds, so the test gives up ownership first. The new false flag takes bit 0
    // and pushes the existing true flag to bit 1, which reads 02.
    multi.InsertPart(0, part.release(), false);
    EXPECT_EQ(multi.LinesOriginesHex(), QStringLiteral("02"));
}
