// Point symbols: the list of Fonty.txt, symbol codes drawn from their
// fonts (each file read once), fonts that cannot be used, and the symbols
// of Fonty.txt at two scales against golden pictures.

#include "../../tests/DisplayTestSupport.h"

#include "StrokeFontMaker.h"

#include "platform/display/symbology/PointSymbols.h"
#include "platform/display/symbology/SymbologyRegistration.h"

#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class SymbolPenLog : public TDevice {
public:
    std::vector<std::tuple<char, double, double>> steps;
    void MoveTo(double x, double y) override { steps.emplace_back('M', x, y); }
    void LineTo(double x, double y) override { steps.emplace_back('L', x, y); }
};

class Symbols : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        RegisterDisplaySymbologyClasses();
        SetServiceDirectory(dir.path());
        port::setHost(&host);
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("SYMB1.CHR")), makeSymbolFont()));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("SYMB2.CHR")), makeSymbolFont()));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("BEZPK.CHR")), makeLetterFont()));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Fonty.txt")),
                              "1 SYMB1.CHR S 8 0.25\n"
                              "2  SYMB2.CHR   m 3,5 0.3\n"
                              "\n"
                              "3 NULA.CHR M 0 0.2\n"       // height 0: dropped
                              "-4 SYMB1.CHR M 2 0.2\n"     // no number above 0
                              "5 CHYBI.CHR D 2 0.2\n"      // a file that is not there
                              "6 BEZPK.CHR X 2 0.2\n"));   // no signature; unit X reads as S
    }
    void TearDown() override
    {
        port::setHost(nullptr);
        SetServiceDirectory(QString());
    }
    QTemporaryDir dir;
    port::ScriptedHost host;
};

TPointElement *pointAt(double x, double y, double angle = 0)
{
    auto *p = new TPointElement;
    p->SetByDoubleRect({x, y, x, y});
    p->SetAngle(angle);
    return p;
}

} // namespace

TEST_F(Symbols, FontListKeepsLinesWithNumberAndHeight)
{
    TTopoLSymbols symbols;
    symbols.CreateAll(dir.filePath(QStringLiteral("Fonty.txt")));
    ASSERT_TRUE(symbols.BGIS());
    EXPECT_EQ(symbols.BGIS()->TextInfo(), symbols.TopText());
    TBGIFontFile *second = symbols.GetFileCode(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetName(), QStringLiteral("SYMB2.CHR"));
    EXPECT_EQ(second->Mode, 2);
    EXPECT_DOUBLE_EQ(second->Heigth, 3.5);
    EXPECT_DOUBLE_EQ(second->PenWidth, 0.3);
    EXPECT_EQ(symbols.GetFileCode(3), nullptr);
    EXPECT_EQ(symbols.GetFileCode(-4), nullptr);
    EXPECT_EQ(symbols.GetFileCode(6)->Mode, 0);

    TTopoLSymbols none;
    none.CreateAll(dir.filePath(QStringLiteral("Chybi.txt")));
    EXPECT_EQ(none.BGIS(), nullptr);
    none.PaintSymbol(0, 0, 0, 0, 1065); // draws nothing, fails nothing
}

TEST_F(Symbols, CodeNamesFontAndCharacterAndFontsAreReadOnce)
{
    TTopoLSymbols symbols;
    SymbolPenLog pen;
    pen.Projection()->SetVirtualScale(1000);
    symbols.CreateAll(dir.filePath(QStringLiteral("Fonty.txt")));
    symbols.SetDevice(&pen);
    // 2065: character 65 (the triangle) of font 2, 3.5 mm at 1 : 1000.
    symbols.PaintSymbol(50, 60, 0, 0x0000FF, 2065);
    ASSERT_EQ(pen.steps.size(), 5u);
    EXPECT_EQ(std::get<0>(pen.steps[1]), 'M');
    const double unit = 3.5 / 10; // metres per font unit
    EXPECT_NEAR(std::get<1>(pen.steps[1]), 50 - 5 * unit, 1e-9);
    EXPECT_NEAR(std::get<2>(pen.steps[3]), 60 + 6 * unit, 1e-9);
    EXPECT_EQ(pen.GetPen(), nullptr); // a plain device keeps no pen
    // Alternating fonts: each file is read once.
    for (int i = 0; i < 5; ++i) {
        symbols.PaintSymbol(0, 0, 0, 0, 1066);
        symbols.PaintSymbol(0, 0, 0, 0, 2065);
    }
    EXPECT_EQ(symbols.BGIS()->LoadCount(), 2);
    // A character the font lacks, a font not in the list.
    pen.steps.clear();
    symbols.PaintSymbol(0, 0, 0, 0, 1090);
    symbols.PaintSymbol(0, 0, 0, 0, 7065);
    EXPECT_LE(pen.steps.size(), 1u);
    TDoubleRect box;
    std::unique_ptr<TPointElement> p(pointAt(10, 20));
    ASSERT_TRUE(symbols.OpsanyObdelnik(p.get(), 2065, box));
    EXPECT_NEAR(box.MinX, 10, 1e-9);
    EXPECT_NEAR(box.MaxY, 20 + 3.5, 1e-9);
}

TEST_F(Symbols, UnusableFontsDrawNothing)
{
    TTopoLSymbols symbols;
    SymbolPenLog pen;
    symbols.CreateAll(dir.filePath(QStringLiteral("Fonty.txt")));
    symbols.SetDevice(&pen);
    symbols.PaintSymbol(0, 0, 0, 0, 5065);
    symbols.PaintSymbol(0, 0, 0, 0, 5066);
    EXPECT_EQ(host.calls.size(), 1u); // the box once
    host.calls.clear();
    symbols.PaintSymbol(0, 0, 0, 0, 6065); // no "PK": silently nothing
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(symbols.BGIS()->OuKej());
    // A usable font after them draws again.
    const size_t before = pen.steps.size();
    symbols.PaintSymbol(0, 0, 0, 0, 1066);
    EXPECT_GT(pen.steps.size(), before);
}

TEST_F(Symbols, SymbolsOfFontyTxtAtTwoScales)
{
    for (double scale : {1000.0, 2500.0}) {
        auto device = makeBitmapDevice(120, 60, {0, 0}, scale);
        device->Clear();
        device->Projection()->SetVirtualScale(1000);
        TTopoLSymbols symbols;
        symbols.CreateAll(dir.filePath(QStringLiteral("Fonty.txt")));
        symbols.SetDevice(device.get());
        const double step = scale / 1000 * 6; // 6 mm of paper apart
        // Font 1 is sized in points (the same on paper at every scale),
        // font 2 in millimetres at the reference scale 1 : 1000 (smaller on
        // paper at 1 : 2500).
        symbols.PaintSymbol(-2.5 * step, 0, 0, 0x000000, 1065);
        symbols.PaintSymbol(-1.2 * step, 0, 0, 0xA00000, 1066);
        symbols.PaintSymbol(0.3 * step, 0, 0.3, 0x0000C0, 2065);
        std::unique_ptr<TPointElement> p(pointAt(1.8 * step, 0, -0.4));
        device->SetPen(QPen(QColor(0, 128, 0)));
        symbols.InterpretSymbol(p.get(), 2066);
        device->Close();
        EXPECT_TRUE(matchesGolden(*device->Bitmap(), QStringLiteral("symbols_%1").arg(int(scale)), 10)) << scale;
    }
}
