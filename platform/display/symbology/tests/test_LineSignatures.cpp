// Line signatures read from linzn.txt: lengths converted at the reference
// scale, links and chains dropped or kept, the code search over a file read
// once, sides of chains, glyph links built from stroke fonts, and the
// operations of one link (drawing, gap, split at a corner).

#include "../../tests/DisplayTestSupport.h"

#include "StrokeFontMaker.h"

#include "platform/display/symbology/LineSignatures.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/geometry/plane/PlaneGeometry.h"

#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <cmath>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class PenLog : public TDevice {
public:
    std::vector<std::tuple<char, double, double>> steps;
    void MoveTo(double x, double y) override { steps.emplace_back('M', x, y); }
    void LineTo(double x, double y) override { steps.emplace_back('L', x, y); }
};

class Signatures : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        RegisterDisplaySymbologyClasses();
        SetServiceDirectory(dir.path());
        port::setHost(&host);
        device.Projection()->SetVirtualScale(5000);
    }
    void TearDown() override
    {
        port::setHost(nullptr);
        SetServiceDirectory(QString());
    }
    // A library over linzn.txt of the text.
    TLinioveZnacky &library(const QByteArray &text)
    {
        EXPECT_TRUE(writeFile(dir.filePath(QStringLiteral("linzn.txt")), text));
        lib = std::make_unique<TLinioveZnacky>();
        lib->SetDevice(&device);
        lib->CreateAll(dir.filePath(QStringLiteral("linzn.txt")));
        return *lib;
    }
    QTemporaryDir dir;
    port::ScriptedHost host;
    PenLog device;
    std::unique_ptr<TLinioveZnacky> lib;
};

// One signature of code 1001 with one chain holding the given blocks.
QByteArray oneChain(const QByteArray &inner, const QByteArray &chainKeys = QByteArray())
{
    return "[LINIOVAZNACKA]\nKOD=1001\nNAZEV=zkouska\n[RETEZ]\n" + chainKeys + inner + "[END]\n[END]\n";
}

} // namespace

TEST_F(Signatures, StraightLinkLengthsAreMillimetresAtTheReferenceScale)
{
    TLinioveZnacky &lib = library(oneChain("[CLANEK]\nVELIKOST=2\nVZDALENOST=1\n[END]\n"));
    TLiniovaZnacka *sig = lib.VratZnackuDleKodu(1001);
    ASSERT_TRUE(sig);
    EXPECT_EQ(sig->Nazev, QStringLiteral("zkouska"));
    ASSERT_EQ(sig->PocetRetezu(), 1);
    TRetezovaZnacka *chain = sig->Retez(0);
    ASSERT_EQ(chain->PocetZnacek(), 1);
    TLinZnacka *dash = chain->Znacka(0);
    EXPECT_DOUBLE_EQ(dash->Velikost, 10);
    EXPECT_DOUBLE_EQ(dash->Vzdalenost, 5);
    EXPECT_DOUBLE_EQ(chain->VratDelkuCeleZnacky(), 15);
    EXPECT_EQ(dash->Status, 75)
        << "a straight link starts with NATACET, LAMATZNACKU, LAMATMEZERU, KRESLITZBYTEK";
    EXPECT_EQ(chain->Status, lz_KRESLITPRVNI);
    EXPECT_TRUE(chain->Vlevo);

    // A stroke along a segment turned by 30 degrees, then its gap.
    const double t = ConvertDegreesToRadians(30);
    dash->OtocDefinici(t);
    TDoubleCoord end;
    dash->Zobraz(device, {1, 1}, end);
    EXPECT_NEAR(end.X, 1 + 10 * std::cos(t), 1e-9);
    EXPECT_NEAR(end.Y, 1 + 10 * std::sin(t), 1e-9);
    dash->PreskocMezeru(end, end);
    EXPECT_NEAR(end.X, 1 + 15 * std::cos(t), 1e-9);
    ASSERT_EQ(device.steps.size(), 2u);
    EXPECT_EQ(std::get<0>(device.steps[1]), 'L');

    // The same file read by a device at another reference scale.
    device.Projection()->SetVirtualScale(10000);
    TLinioveZnacky &lib2 = library(oneChain("[CLANEK]\nVELIKOST=2\nVZDALENOST=1\n[END]\n"));
    EXPECT_DOUBLE_EQ(lib2.VratZnackuDleKodu(1001)->Retez(0)->Znacka(0)->Velikost, 20);
}

TEST_F(Signatures, TickAndInvisibleLinks)
{
    TLinioveZnacky &lib = library(oneChain("[CLANEK]\nVELIKOST=2\nUHEL=90\nVZDALENOST=1\n[END]\n"
                                           "[CLANEK]\nVELIKOST=0.0001\nVZDALENOST=1\nLOMBOD1=ANO\n[END]\n"));
    TRetezovaZnacka *chain = lib.VratZnackuDleKodu(1001)->Retez(0);
    ASSERT_EQ(chain->PocetZnacek(), 2);
    TLinZnacka *tick = chain->Znacka(0), *dot = chain->Znacka(1);
    chain->OtocDefinici(0);
    TDoubleCoord next;
    tick->Zobraz(device, {0, 0}, next);
    // Drawn across the line, yet it advances by its length along it.
    ASSERT_EQ(device.steps.size(), 2u);
    EXPECT_NEAR(std::get<1>(device.steps[1]), 0, 1e-9);
    EXPECT_NEAR(std::get<2>(device.steps[1]), 10, 1e-9);
    EXPECT_NEAR(next.X, 10, 1e-9);
    EXPECT_NEAR(next.Y, 0, 1e-9);

    // 0.0005 m: nothing drawn, the pen stays, the length still counts.
    EXPECT_TRUE(dot->Invisible);
    device.steps.clear();
    dot->Zobraz(device, {3, 4}, next);
    EXPECT_TRUE(device.steps.empty());
    EXPECT_EQ(next, (TDoubleCoord{3, 4}));
    EXPECT_DOUBLE_EQ(chain->VratDelkuCeleZnacky(), 10 + 5 + 0.0005 + 5);
    // LOMBOD1 lays the gap backwards.
    dot->PreskocMezeru({3, 4}, next);
    EXPECT_NEAR(next.X, -2, 1e-9);
}

TEST_F(Signatures, LinksAndChainsThatAreDroppedOrKept)
{
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("SYMB.CHR")), makeSymbolFont()));
    TLinioveZnacky &lib =
        library("[LINIOVAZNACKA]\nKOD=1001\n"
                "[RETEZ]\nZAKLADNIZNACKA=-1\n[END]\n" // no links, negative base: dropped
                "[RETEZ]\nZAKLADNIZNACKA=-1\n"
                "[CLANEK]\nVELIKOST=0\nVZDALENOST=0\n[END]\n"                 // dropped
                "[PETRKLIC]\nSOUBOR=SYMB.CHR\nKOD=300\nVELIKOST=2\n[END]\n"   // code outside 1 … 255
                "[PETRKLIC]\nSOUBOR=SYMB.CHR\nKOD=65\nVELIKOST=0\n[END]\n"    // no size
                "[CLANEK]\nVELIKOST=0\nVZDALENOST=1\n[END]\n"                 // a gap alone is kept
                "[NEZNAMY]\nVELIKOST=9\n[CLANEK]\nVELIKOST=9\n[END]\n[END]\n" // unknown block skipped whole
                "[END]\n"
                "[RETEZ]\nBARVA=12\n[END]\n" // base 0: kept without links
                "[END]\n");
    TLiniovaZnacka *sig = lib.VratZnackuDleKodu(1001);
    ASSERT_TRUE(sig);
    ASSERT_EQ(sig->PocetRetezu(), 2);
    // The last chain of the file comes first.
    EXPECT_EQ(sig->Retez(0)->Barva, 12);
    EXPECT_EQ(sig->Retez(0)->PocetZnacek(), 0);
    ASSERT_EQ(sig->Retez(1)->PocetZnacek(), 1);
    EXPECT_DOUBLE_EQ(sig->Retez(1)->Znacka(0)->Vzdalenost, 5);
    EXPECT_EQ(sig->Retez(1)->Barva, -1);
}

TEST_F(Signatures, CodeSearchReadsTheFileOnce)
{
    TLinioveZnacky &lib =
        library("; signatures of the tests\n"
                "[LINIOVAZNACKA]\nKOD=1001\n[RETEZ]\n[CLANEK]\nVELIKOST=1\n[END]\n[END]\n[END]\n"
                "[LINIOVAZNACKA]\nNAZEV=jmeno pred "
                "kodem\nKOD=1002\n[RETEZ]\n[CLANEK]\nVELIKOST=2\n[END]\n[END]\n[END]\n"
                "[LINIOVAZNACKA]\nKOD=1003\n[END]\n" // no chain
                "[LINIOVAZNACKA]\nKOD=-5\n[RETEZ]\n[CLANEK]\nVELIKOST=2\n[END]\n[END]\n[END]\n"
                "[LINIOVAZNACKA]\nKOD=1004\nNAZEV=" +
                QByteArray(40, 'x') +
                "\n[RETEZ]\nSILA=0.35\n"
                "[CLANEK]\nVELIKOST=3\n[END]\n[END]\n"); // the file's end closes the blocks
    const int opens = TCteniLiniovychZnacek::OpenCount();
    TLiniovaZnacka *a = lib.VratZnackuDleKodu(1001);
    ASSERT_TRUE(a);
    EXPECT_EQ(lib.VratZnackuDleKodu(1001), a) << "a loaded signature is kept";
    TLiniovaZnacka *b = lib.VratZnackuDleKodu(1002);
    ASSERT_TRUE(b) << "a name before the code does not hide the block";
    EXPECT_EQ(b->Nazev, QStringLiteral("jmeno pred kodem"));
    EXPECT_DOUBLE_EQ(b->Retez(0)->Znacka(0)->Velikost, 10);
    EXPECT_EQ(lib.VratZnackuDleKodu(1003), nullptr);
    EXPECT_EQ(lib.VratZnackuDleKodu(-5), nullptr);
    EXPECT_EQ(lib.VratZnackuDleKodu(4711), nullptr);
    EXPECT_EQ(lib.VratZnackuDleKodu(4711), nullptr);
    TLiniovaZnacka *d = lib.VratZnackuDleKodu(1004);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Nazev.size(), 30);
    EXPECT_NEAR(d->Retez(0)->Sila, 0.35, 1e-9);
    EXPECT_EQ(TCteniLiniovychZnacek::OpenCount() - opens, 1);
    EXPECT_EQ(lib.GetCount(), 3 + 2) << "three signatures beside the file entry and the glyph font";

    // A reader on a fresh file gives its first signature for code 0.
    bool ok = false;
    TCteniLiniovychZnacek reader(dir.filePath(QStringLiteral("linzn.txt")), ok, &device, nullptr);
    ASSERT_TRUE(ok);
    auto first = reader.CtiLiniovouZnacku(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Kod, 1001);

    // A library without a file has nothing.
    TLinioveZnacky empty;
    EXPECT_EQ(empty.VratZnackuDleKodu(1001), nullptr);
    TLinioveZnacky missing;
    missing.CreateAll(dir.filePath(QStringLiteral("chybi.txt")));
    EXPECT_EQ(missing.VratZnackuDleKodu(1001), nullptr);
}

TEST_F(Signatures, SideOfTheChain)
{
    struct Case {
        const char *value;
        bool left;
    } cases[] = {{"L", true},      {"l", true},   {"P", false},     {"R", false},
                 {"pravá", false}, {"", false},   {"xyz", false},   {"levá", true},
                 {"vLevo", true},  {"PL", false}, {"  r l", false}, {"dole L", true}};
    for (const Case &c : cases)
        EXPECT_EQ(TCteniLiniovychZnacek::DejVlevo(QString::fromUtf8(c.value)), c.left) << c.value;

    TLinioveZnacky &lib =
        library(oneChain("[CLANEK]\nVELIKOST=1\n[END]\n", "STRANA=P\nVZDALENOST=1\nHARMONIKA=1\n"));
    TRetezovaZnacka *chain = lib.VratZnackuDleKodu(1001)->Retez(0);
    EXPECT_FALSE(chain->Vlevo);
    EXPECT_DOUBLE_EQ(chain->Vzdalenost, 5);
    EXPECT_TRUE(chain->Has(lz_HARMONIKA));
}

TEST_F(Signatures, GlyphLinksFromAStrokeFont)
{
    // Glyph 65 of the symbol font, scaled so that it advances VELIKOST.
    ASSERT_TRUE(
        writeFile(dir.filePath(QStringLiteral("ZNACKY.CHR")),
                  makeStrokeFont(65, 66, 8, {{65, {{{0, 0, false}, {2, 4, true}, {4, 0, true}}, 4}}})));
    TLinioveZnacky &lib =
        library(oneChain("[PETRKLIC]\nSOUBOR=ZNACKY.CHR\nKOD=65\nVELIKOST=2\nVZDALENOST=1\n[END]\n"
                         "[PETRKLIC]\nSOUBOR=CHYBI.CHR\nKOD=65\nVELIKOST=2\n[END]\n"
                         "[PETRKLIC]\nSOUBOR=CHYBI.CHR\nKOD=66\nVELIKOST=2\n[END]\n"));
    TRetezovaZnacka *chain = lib.VratZnackuDleKodu(1001)->Retez(0);
    ASSERT_EQ(chain->PocetZnacek(), 3);
    auto *glyph = dynamic_cast<TPetrklicZn *>(chain->Znacka(0));
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->Status, 15);
    ASSERT_TRUE(glyph->Definice);
    const TDefiniceZnacky &d = *glyph->Definice;
    ASSERT_EQ(d.size(), 3u);
    // 10 m over an advance of 4 font units: 2.5 m a unit.
    EXPECT_NEAR(d[1].Sour.X, 5, 1e-9);
    EXPECT_NEAR(d[1].Sour.Y, 10, 1e-9);
    EXPECT_TRUE(d[1].Spoj);
    EXPECT_EQ(d[2].Sour, (TDoubleCoord{10, 0}));

    glyph->OtocDefinici(kPi / 2);
    TDoubleCoord next;
    glyph->Zobraz(device, {0, 0}, next);
    EXPECT_NEAR(next.X, 0, 1e-9);
    EXPECT_NEAR(next.Y, 10, 1e-9);
    ASSERT_EQ(device.steps.size(), 4u); // move, move, draw, draw
    EXPECT_NEAR(std::get<1>(device.steps[2]), -10, 1e-9);

    // A font that cannot be opened: the box once, no definition, nothing drawn.
    EXPECT_FALSE(chain->Znacka(1)->Definice);
    EXPECT_FALSE(chain->Znacka(2)->Definice);
    EXPECT_EQ(host.messages().size(), 1u);
    device.steps.clear();
    chain->Znacka(1)->Zobraz(device, {0, 0}, next);
    EXPECT_TRUE(device.steps.empty());

    // A font file without the "PK" mark is refused silently.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("BEZPK.CHR")),
                          makeStrokeFont(65, 66, 8, {{65, {{{0, 0, false}, {4, 0, true}}, 4}}}, false)));
    TLinioveZnacky &other = library(oneChain("[PETRKLIC]\nSOUBOR=BEZPK.CHR\nKOD=65\nVELIKOST=2\n[END]\n"));
    TRetezovaZnacka *unmarked = other.VratZnackuDleKodu(1001)->Retez(0);
    ASSERT_EQ(unmarked->PocetZnacek(), 1);
    EXPECT_FALSE(unmarked->Znacka(0)->Definice);
    EXPECT_EQ(host.messages().size(), 1u);
}

TEST_F(Signatures, StraightLinkSplitAtACorner)
{
    TLinZnacka dash;
    dash.NastavVelikostVm(10);
    dash.NastavVzdalenost(5);
    dash.VyrobDefinici();
    TLinZnackaPtr left, right;
    dash.PrekrojZnacku(3, left, right, rz_LOM | rz_ZNACKA, {});
    ASSERT_TRUE(left && right);
    EXPECT_DOUBLE_EQ(left->Velikost, 3);
    EXPECT_DOUBLE_EQ(left->Vzdalenost, 0);
    EXPECT_DOUBLE_EQ(right->Velikost, 7);
    EXPECT_DOUBLE_EQ(right->Vzdalenost, 5);
    EXPECT_EQ(right->Status, dash.Status);
    ASSERT_TRUE(right->Definice);
    EXPECT_DOUBLE_EQ((*right->Definice)[0].Sour.X, 7);

    dash.PrekrojZnacku(2, left, right, rz_LOM | rz_MEZERA, {});
    EXPECT_FALSE(left);
    ASSERT_TRUE(right);
    EXPECT_DOUBLE_EQ(right->Velikost, 0);
    EXPECT_DOUBLE_EQ(right->Vzdalenost, 3);
    EXPECT_TRUE(right->Invisible);
    EXPECT_FALSE(right->Definice);
}

TEST_F(Signatures, GlyphHalvesMeetOnTheCornersBisector)
{
    // A glyph: a stroke along y = 2 from x = 0 to x = 10, its last point
    // (10, 0) a move. Split at 4 right at a corner, the two halves' ends
    // at the cut must meet where they are drawn, on either turn.
    TPetrklicZn glyph;
    glyph.NastavVelikostVm(10);
    glyph.Definice = std::make_shared<TDefiniceZnacky>(
        TDefiniceZnacky{{false, {0, 2}, {}}, {true, {10, 2}, {}}, {false, {10, 0}, {}}});
    struct Case {
        const char *name;
        TDoubleCoord next; // the vertex after the corner at (4, 0)
    } cases[] = {{"left turn", {4, 10}},
                 {"right turn", {4, -10}},
                 {"slight left", {14, 3}},
                 {"sharp right", {-5, -2}}};
    for (const Case &c : cases) {
        const std::vector<TDoubleCoord> line{{0, 0}, {4, 0}, c.next};
        TLinZnackaPtr left, right;
        glyph.PrekrojZnacku(4, left, right, rz_LOM | rz_ZNACKA, {line.data(), 3, 0});
        ASSERT_TRUE(left && right && left->Definice && right->Definice) << c.name;
        EXPECT_DOUBLE_EQ(left->Velikost, 4);
        EXPECT_DOUBLE_EQ(right->Velikost, 6);
        // The crossing is drawn to in the left half, moved to in the right.
        const TBodZnacky &cutL = left->Definice->back();
        const TBodZnacky &cutR = (*right->Definice)[0];
        EXPECT_TRUE(cutL.Spoj);
        EXPECT_FALSE(cutR.Spoj);
        left->OtocDefinici(0);
        right->OtocDefinici(GetVectorAngle(c.next.X - 4, c.next.Y));
        const TDoubleCoord a{cutL.OtSour.X, cutL.OtSour.Y};
        const TDoubleCoord b{4 + cutR.OtSour.X, cutR.OtSour.Y};
        EXPECT_NEAR(a.X, b.X, 1e-9) << c.name;
        EXPECT_NEAR(a.Y, b.Y, 1e-9) << c.name;
        // The right half still ends 6 m along its segment.
        EXPECT_DOUBLE_EQ(right->Definice->back().Sour.X, 6);
    }
}
