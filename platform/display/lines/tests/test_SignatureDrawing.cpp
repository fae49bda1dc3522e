// Signatures drawn along lines, checked by the pen's steps: a line of 2.5
// patterns, what becomes of a link at a corner (split, drawn across, moved
// whole), chains on offset lines, generalisation, colours, segments outside
// the view walked but not drawn, harmonica chains and the order of chains.

#include "LineTestSupport.h"

#include "../../symbology/tests/StrokeFontMaker.h"

#include "platform/display/Colors.h"
#include "platform/display/lines/SignatureDrawing.h"
#include "platform/display/symbology/SymbologyRegistration.h"

#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

using Segments = std::vector<std::pair<TDoubleCoord, TDoubleCoord>>;

std::string show(const std::vector<DrawnSegment> &drawn)
{
    std::string s;
    for (const DrawnSegment &d : drawn)
        s += "[(" + std::to_string(d.from.X) + "," + std::to_string(d.from.Y) + ")-(" +
             std::to_string(d.to.X) + "," + std::to_string(d.to.Y) + ")] ";
    return s;
}

::testing::AssertionResult drew(const std::vector<DrawnSegment> &drawn, const Segments &expected)
{
    bool same = drawn.size() == expected.size();
    for (size_t i = 0; same && i < drawn.size(); ++i)
        same = near(drawn[i].from, expected[i].first, 1e-6) && near(drawn[i].to, expected[i].second, 1e-6);
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn: " << show(drawn);
}

class SignatureDrawing : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        RegisterDisplaySymbologyClasses();
        SetServiceDirectory(dir.path());
        // 1 pixel = 0.2646 m; signatures read at 1 : 5000 (1 mm = 5 m).
        device = makePenLog(800, 800, {0, 0}, 1000);
        device->Projection()->SetVirtualScale(5000);
    }
    void TearDown() override { SetServiceDirectory(QString()); }

    // Signature 1001 of a file of the text.
    TLiniovaZnacka *signature(const QByteArray &text)
    {
        EXPECT_TRUE(writeFile(dir.filePath(QStringLiteral("linzn.txt")), text));
        library = std::make_unique<TLinioveZnacky>();
        library->SetDevice(device.get());
        library->CreateAll(dir.filePath(QStringLiteral("linzn.txt")));
        TLiniovaZnacka *s = library->VratZnackuDleKodu(1001);
        EXPECT_TRUE(s);
        return s;
    }
    // One chain of the keys and links.
    TLiniovaZnacka *chain(const QByteArray &keys, const QByteArray &links)
    {
        return signature("[LINIOVAZNACKA]\nKOD=1001\n[RETEZ]\n" + keys + links + "[END]\n[END]\n");
    }
    void draw(TLiniovaZnacka *s, const std::vector<TDoubleCoord> &line, quint32 colour = 0, bool clip = false,
              TDoubleRect rect = {})
    {
        device->drawn.clear();
        ZobrazLinii(*s, *device, colour, rect, clip, line);
    }

    QTemporaryDir dir;
    std::unique_ptr<PenLog> device;
    std::unique_ptr<TLinioveZnacky> library;
};

const QByteArray kDash = "[CLANEK]\nVELIKOST=2\nVZDALENOST=1\n"; // 10 m, gap 5 m

} // namespace

TEST_F(SignatureDrawing, TwoAndAHalfPatternsOnOneSegment)
{
    // 37.5 m: two whole patterns, then the dash that fits in part; a link
    // cut by the line's end is drawn as its left part only with
    // KRESLITZBYTEK (on by default for straight links).
    draw(chain("", kDash + "[END]\n"), {{0, 0}, {37.5, 0}});
    EXPECT_TRUE(drew(device->drawn, {{{0, 0}, {10, 0}}, {{15, 0}, {25, 0}}, {{30, 0}, {37.5, 0}}}));
    draw(chain("", kDash + "KRESLITZBYTEK=NE\n[END]\n"), {{0, 0}, {37.5, 0}});
    EXPECT_TRUE(drew(device->drawn, {{{0, 0}, {10, 0}}, {{15, 0}, {25, 0}}}));

    // Two links, 12 m a pattern, 30 m of line: the third dash fits exactly
    // and the walk ends in its gap.
    draw(chain("", "[CLANEK]\nVELIKOST=1.2\nVZDALENOST=0.4\n[END]\n"
                   "[CLANEK]\nVELIKOST=0.4\nUHEL=90\nVZDALENOST=0.4\n[END]\n"),
         {{0, 0}, {30, 0}});
    EXPECT_TRUE(drew(
        device->drawn,
        {{{0, 0}, {6, 0}}, {{8, 0}, {8, 2}}, {{12, 0}, {18, 0}}, {{20, 0}, {20, 2}}, {{24, 0}, {30, 0}}}));
}

TEST_F(SignatureDrawing, ALinkAtACorner)
{
    // The dash pattern (10 m, gap 5 m) along 18 m east, then 20 m north:
    // the second dash starts 3 m before the corner.
    const std::vector<TDoubleCoord> line{{0, 0}, {18, 0}, {18, 20}};
    struct Case {
        const char *name;
        QByteArray flags;
        Segments expected;
    } cases[] = {
        {"split at the corner, the pattern runs on",
         "",
         {{{0, 0}, {10, 0}}, {{15, 0}, {18, 0}}, {{18, 0}, {18, 7}}, {{18, 12}, {18, 20}}}},
        {"split, the left part at the line's end not drawn",
         "KRESLITZBYTEK=0\n",
         {{{0, 0}, {10, 0}}, {{15, 0}, {18, 0}}, {{18, 0}, {18, 7}}}},
        {"moved whole: the end of the segment stays empty",
         "LAMATZNACKU=0\n",
         {{{0, 0}, {10, 0}}, {{18, 0}, {18, 10}}}},
        {"drawn whole across the corner",
         "LAMATZNACKU=0\nKRESLITPOSLEDNI=1\n",
         {{{0, 0}, {10, 0}}, {{15, 0}, {25, 0}}, {{18, 12}, {18, 22}}}},
    };
    for (const Case &c : cases) {
        draw(chain("", kDash + c.flags + "[END]\n"), line);
        EXPECT_TRUE(drew(device->drawn, c.expected)) << c.name;
    }
    // The corner falls in a gap: the rest of the gap is carried.
    draw(chain("", kDash + "[END]\n"), {{0, 0}, {13, 0}, {13, 20}});
    EXPECT_TRUE(drew(device->drawn, {{{0, 0}, {10, 0}}, {{13, 2}, {13, 12}}, {{13, 17}, {13, 20}}}));
}

TEST_F(SignatureDrawing, ChainsOnOffsetLines)
{
    // Base lines only (chains without links), 1 mm = 5 m beside a line
    // turning left: the left offset meets at one inner point, the right
    // one at the mitre point.
    const std::vector<TDoubleCoord> line{{0, 0}, {100, 0}, {100, 100}};
    draw(chain("VZDALENOST=1\nSTRANA=L\nSILA=0.2\n", ""), line);
    EXPECT_TRUE(drew(device->drawn, {{{0, 5}, {95, 5}}, {{95, 5}, {95, 100}}}));
    EXPECT_EQ(device->drawn[0].width, 4) << "0.2 mm at 1 : 5000 is 1 m, 3.8 pixels";
    draw(chain("VZDALENOST=1\nSTRANA=P\nZAKLADNIZNACKA=5\n", ""), line);
    EXPECT_TRUE(drew(device->drawn, {{{0, -5}, {105, -5}}, {{105, -5}, {105, 100}}}));
    EXPECT_EQ(device->drawn[0].width, 1) << "a base symbol below 1000 draws one pixel wide";

    // A dashed chain on the offset follows it round the corner.
    draw(chain("VZDALENOST=1\nSTRANA=L\n", kDash + "[END]\n"), {{0, 0}, {25, 0}, {25, 30}});
    EXPECT_TRUE(drew(device->drawn,
                     {{{0, 5}, {10, 5}}, {{15, 5}, {20, 5}}, {{20, 5}, {20, 10}}, {{20, 15}, {20, 25}}}));
}

TEST_F(SignatureDrawing, SmallSignaturesAreDrawnAsTheirBaseLine)
{
    // At 1 : 1000 a pixel is 0.26 m: a link shorter than 3 pixels with a
    // gap shorter than 2 is too small to draw.
    const std::vector<TDoubleCoord> line{{0, 0}, {50, 0}, {50, 50}};
    struct Case {
        const char *name;
        QByteArray link;
        bool showAll;
        bool baseLine;
    } cases[] = {
        {"short link, short gap", "VELIKOST=0.1\nVZDALENOST=0.05\n", false, true},
        {"short link, long gap", "VELIKOST=0.1\nVZDALENOST=1\n", false, false},
        {"long link, short gap", "VELIKOST=1\nVZDALENOST=0.05\n", false, false},
        {"short link, short gap, everything shown", "VELIKOST=0.1\nVZDALENOST=0.05\n", true, false},
    };
    for (const Case &c : cases) {
        TLiniovaZnacka *s = chain("", "[CLANEK]\n" + c.link + "[END]\n");
        s->ShowAll = c.showAll;
        draw(s, line);
        if (c.baseLine)
            EXPECT_TRUE(drew(device->drawn, {{{0, 0}, {50, 0}}, {{50, 0}, {50, 50}}})) << c.name;
        else
            EXPECT_GT(device->drawn.size(), 10u) << c.name;
    }
}

TEST_F(SignatureDrawing, ColourOfTheChain)
{
    const std::vector<TDoubleCoord> line{{0, 0}, {10, 0}};
    struct Case {
        const char *name;
        QByteArray keys;
        quint32 lineColour;
        quint32 expected;
    } cases[] = {
        {"the line's colour", "BARVA=-1\n", 0x112233, 0x112233},
        {"the chain's colour code", "BARVA=4\n", 0x112233, ColorCodeToColor(4)},
        {"colour code 0 is a colour", "BARVA=0\n", 0x112233, ColorCodeToColor(0)},
        {"a direct colour", "BARVA=-32760\n", 0x112233, ColorCodeToColor(-32760)},
        {"erasing in the page colour", "BARVA=4\n", 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        draw(chain(c.keys, "[CLANEK]\nVELIKOST=4\n[END]\n"), line, c.lineColour);
        ASSERT_FALSE(device->drawn.empty()) << c.name;
        EXPECT_EQ(device->drawn[0].rgb, c.expected) << c.name;
    }
}

TEST_F(SignatureDrawing, SegmentsOutsideTheViewKeepThePatternsPhase)
{
    // Out of the view along y = 500 and back.
    const std::vector<TDoubleCoord> line{{0, 0}, {47, 0}, {47, 500}, {147, 500}, {147, 0}, {200, 0}};
    TLiniovaZnacka *s = chain("", kDash + "[END]\n");
    draw(s, line);
    const std::vector<DrawnSegment> all = device->drawn;
    draw(s, line, 0, true, {-10, -10, 210, 60});
    const std::vector<DrawnSegment> clipped = device->drawn;
    ASSERT_LT(clipped.size(), all.size());
    for (const DrawnSegment &d : clipped)
        EXPECT_FALSE(d.from.Y > 499 && d.to.Y > 499) << "nothing drawn on the segment outside the view";
    // The last segment is drawn exactly as without the view.
    auto onLast = [](const std::vector<DrawnSegment> &v) {
        std::vector<DrawnSegment> out;
        for (const DrawnSegment &d : v)
            if (d.from.Y == 0 && d.from.X >= 147)
                out.push_back(d);
        return out;
    };
    const auto a = onLast(all), b = onLast(clipped);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(near(a[i].from, b[i].from) && near(a[i].to, b[i].to));
}

TEST_F(SignatureDrawing, HarmonicaChains)
{
    // A tick once at the start, dashes repeated, a tick downwards once at
    // the end, from the last vertex.
    const QByteArray links = "[CLANEK]\nVELIKOST=1\nUHEL=90\n[END]\n" + kDash + "[END]\n" +
                             "[CLANEK]\nVELIKOST=1\nUHEL=270\n[END]\n";
    draw(chain("HARMONIKA=ANO\n", links), {{0, 0}, {40, 0}});
    EXPECT_TRUE(drew(
        device->drawn,
        {{{0, 0}, {0, 5}}, {{0, 0}, {10, 0}}, {{15, 0}, {25, 0}}, {{30, 0}, {40, 0}}, {{40, 0}, {40, -5}}}));
    // With a single link nothing is drawn.
    draw(chain("HARMONIKA=ANO\n", kDash + "[END]\n"), {{0, 0}, {40, 0}});
    EXPECT_TRUE(device->drawn.empty());
}

TEST_F(SignatureDrawing, ChainsAreDrawnLastOfTheFileFirst)
{
    TLiniovaZnacka *s = signature("[LINIOVAZNACKA]\nKOD=1001\n"
                                  "[RETEZ]\nBARVA=1\n[CLANEK]\nVELIKOST=4\n[END]\n[END]\n"
                                  "[RETEZ]\nBARVA=2\n[CLANEK]\nVELIKOST=4\n[END]\n[END]\n[END]\n");
    draw(s, {{0, 0}, {10, 0}});
    ASSERT_EQ(device->drawn.size(), 2u);
    EXPECT_EQ(device->drawn[0].rgb, ColorCodeToColor(2));
    EXPECT_EQ(device->drawn[1].rgb, ColorCodeToColor(1));
}

TEST_F(SignatureDrawing, GlyphsRunOverCorners)
{
    // A glyph of a square outline 10 m long: split at the corner, its two
    // halves drawn on both segments; the pen never leaves the area near
    // the line.
    ASSERT_TRUE(writeFile(
        dir.filePath(QStringLiteral("Z.CHR")),
        makeStrokeFont(
            65, 65, 8,
            {{65,
              {{{0, 0, false}, {0, 2, true}, {4, 2, true}, {4, 0, true}, {0, 0, true}, {4, 0, false}},
               4}}})));
    TLiniovaZnacka *s = chain("", "[PETRKLIC]\nSOUBOR=Z.CHR\nKOD=65\nVELIKOST=2\nVZDALENOST=1\n[END]\n");
    draw(s, {{0, 0}, {18, 0}, {18, 30}});
    ASSERT_FALSE(device->drawn.empty());
    for (const DrawnSegment &d : device->drawn) {
        EXPECT_GE(d.to.X, -0.001);
        EXPECT_LE(d.to.X, 18.001);
        EXPECT_GE(d.to.Y, -0.001);
        EXPECT_LE(d.to.Y, 30.001);
    }
    // Some stroke reaches the corner's bisector from each side.
    int atBisector = 0;
    for (const DrawnSegment &d : device->drawn)
        for (TDoubleCoord p : {d.from, d.to})
            atBisector += std::fabs((18 - p.X) - p.Y) < 1e-6 && p.Y > 0;
    EXPECT_GE(atBisector, 2);
}

TEST_F(SignatureDrawing, RepeatedAndTooFewVertices)
{
    // A dashed chain on the line and a dashed one 5 m to its left.
    TLiniovaZnacka *s = signature("[LINIOVAZNACKA]\nKOD=1001\n[RETEZ]\n" + kDash +
                                  "[END]\n[END]\n"
                                  "[RETEZ]\nVZDALENOST=1\nSTRANA=L\n" +
                                  kDash + "[END]\n[END]\n[END]\n");
    draw(s, {{0, 0}, {18, 0}, {18, 20}});
    const std::vector<DrawnSegment> plain = device->drawn;
    ASSERT_FALSE(plain.empty());
    // Repeated vertices (segments of no length) change nothing: the
    // pattern runs on through them, the offset ignores them.
    for (const std::vector<TDoubleCoord> &line :
         {std::vector<TDoubleCoord>{{0, 0}, {0, 0}, {18, 0}, {18, 20}},
          std::vector<TDoubleCoord>{{0, 0}, {18, 0}, {18, 0}, {18, 20}},
          std::vector<TDoubleCoord>{{0, 0}, {18, 0}, {18, 20}, {18, 20}}}) {
        draw(s, line);
        ASSERT_EQ(device->drawn.size(), plain.size()) << show(device->drawn);
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_TRUE(near(device->drawn[i].from, plain[i].from) && near(device->drawn[i].to, plain[i].to))
                << i << ": " << show(device->drawn);
    }
    for (const std::vector<TDoubleCoord> &line :
         {std::vector<TDoubleCoord>{}, std::vector<TDoubleCoord>{{3, 4}},
          std::vector<TDoubleCoord>{{3, 4}, {3, 4}}}) {
        draw(s, line);
        EXPECT_TRUE(device->drawn.empty()) << show(device->drawn);
    }
}
