// Stroke fonts made by the tests: where the pen goes (scale, spacing,
// direction, slant), metrics, loading by family and code page with its
// error box once, damaged files, text styles, and a text drawn in a small
// stroke font against its golden picture.

#include "../../tests/DisplayTestSupport.h"

#include "StrokeFontMaker.h"

#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/symbology/SymbologyRegistration.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <cmath>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Records the pen's moves ("M x y") and draws ("L x y") in model metres.
class StrokePenLog : public TDevice {
public:
    // Steps pile up across draw calls until a test clears them, and whole tuples compare in one
    // EXPECT_EQ, kind and both coordinates together.
    std::vector<std::tuple<char, double, double>> steps;
    void MoveTo(double x, double y) override { steps.emplace_back('M', x, y); }
    void LineTo(double x, double y) override { steps.emplace_back('L', x, y); }
};

QByteArray cp1250(const char *text)
{
    return bde::codepage::encode(QString::fromUtf8(text), bde::codepage::kWindows1250);
}

// Gives each test its own temporary folder, which serves as both program folder and service
// directory, so fonts and style files come from what the test wrote. The members are built before
// SetUp runs.
class StrokeFonts : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        RegisterDisplaySymbologyClasses();
        // The program folder outlives a single test, so the former value is kept here and put back
        // in TearDown.
        oldProgramFolder = ProgramFolder();
        SetProgramFolder(dir.path());
        SetServiceDirectory(dir.path());
        // The scripted host records message boxes in calls, which lets tests count them. It is a
        // member of the fixture, so TearDown has to unhook it before it goes away.
        port::setHost(&host);
        // Font 8 with code page cpLatin2, the pair that setText chooses, is read from this file.
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Simp.LVF")), makeLetterFont()));
    }
    void TearDown() override
    {
        port::setHost(nullptr);
        SetProgramFolder(oldProgramFolder);
        SetServiceDirectory(QString());
    }
    // A text of mode 1 with T30: Vyska metres of cap height.
    void setText(const QByteArray &bytes, double vyska, double rozestupy = 0)
    {
        // Smer and Sklon are not touched here, so a direction or slant set by a test stays in
        // force through a later call.
        text.Font = 8;
        text.SetCodePage(TCodePage::cpLatin2);
        text.SetVetaBytes(bytes);
        text.Vyska = vyska;
        text.KoefSirky = 1;
        text.Rozestupy = rozestupy;
        text.RezimTextu = 1;
        // Assigns the whole word, so T30 is the one flag left on.
        text.Atributy = 1u << T30;
        text.SetVychoziBod(new T2DCoordinate(100, 200));
    }

    QTemporaryDir dir;
    QString oldProgramFolder;
    port::ScriptedHost host;
    TBGIText text;
};

} // namespace

TEST_F(StrokeFonts, GlyphsScaleAndSpaceInMetres)
{
    TBGIFont font;
    StrokePenLog pen;
    font.SetDevice(&pen);
    // The font keeps the pointer and not a copy, so the fields that setText fills afterwards still
    // count.
    font.SetTextInfo(&text);
    setText("LE", 10, 2); // cap height 10 of 10 units: a metre per unit
    font.ZobrazText();
    ASSERT_TRUE(font.OuKej());
    // Stops the test here if steps are missing, as the lines below index up to 5.
    ASSERT_GE(pen.steps.size(), 6u);
    // The origin, then L's first stroke: a move to (0, 10).
    EXPECT_EQ(pen.steps[0], std::make_tuple('M', 100.0, 200.0));
    EXPECT_EQ(pen.steps[1], std::make_tuple('M', 100.0, 210.0));
    EXPECT_EQ(pen.steps[2], std::make_tuple('L', 100.0, 200.0));
    EXPECT_EQ(pen.steps[3], std::make_tuple('L', 106.0, 200.0));
    // L ends with its advance move to 8; E starts 2 m further on.
    EXPECT_EQ(pen.steps[4], std::make_tuple('M', 108.0, 200.0));
    // E starts at 100 + 8 + 2 = 110, and its first move is to (6, 10) in font units, which gives
    // (116, 210).
    EXPECT_EQ(pen.steps[5], std::make_tuple('M', 116.0, 210.0));
    // Two advances of 8 and one gap of 2: spacing counts between letters and not after the last
    // one.
    EXPECT_DOUBLE_EQ(font.SirkaTextu("LE"), 16 + 2);
    EXPECT_DOUBLE_EQ(font.VyskaTextuVMetrech(), 10);
}

TEST_F(StrokeFonts, WidthFactorSetterWidensTheTextAndLeavesItsHeight)
{
    TBGIFont font;
    StrokePenLog pen;
    font.SetDevice(&pen);
    font.SetTextInfo(&text);
    EXPECT_TRUE(font.VratVektory().isEmpty()); // no font loaded yet
    setText("LE", 10, 2);
    // setText puts KoefSirky back to 1, so the factor has to be set after it.
    font.NastavKoefSirkyZnaku(2);
    // The factor stretches the glyphs but not the gap: 2 * 16 + 2 = 34, where stretching both
    // would give 36.
    EXPECT_DOUBLE_EQ(font.SirkaTextu("LE"), 2 * 16 + 2);
    EXPECT_DOUBLE_EQ(font.VyskaTextuVMetrech(), 10);
    EXPECT_EQ(font.VratNastaveniTextu(), &text);
    // The stroke area begins with the first glyph's strokes.
    ASSERT_FALSE(font.VratVektory().isEmpty());
    EXPECT_FALSE(font.NovyFontProBody(8, nullptr));
}

TEST_F(StrokeFonts, DirectionTurnsAndSlantShearsTheStrokes)
{
    TBGIFont font;
    StrokePenLog pen;
    font.SetDevice(&pen);
    font.SetTextInfo(&text);
    setText("L", 10);
    text.Smer = M_PI / 2; // upwards
    // PisTextFinal is called directly in this test, so the font is loaded by hand first.
    ASSERT_TRUE(font.NovyFont(8, TCodePage::cpLatin2));
    font.PisTextFinal("L");
    // Five steps: the origin, the move to the top of L, its two strokes and the advance move.
    ASSERT_EQ(pen.steps.size(), 5u);
    // (0, 10) turned a quarter: (-10, 0).
    EXPECT_NEAR(std::get<1>(pen.steps[1]), 90, 1e-9);
    EXPECT_NEAR(std::get<2>(pen.steps[1]), 200, 1e-9);
    // The end of L's foot, (6, 0), turns to (0, 6) and so lies at y = 206.
    EXPECT_NEAR(std::get<2>(pen.steps[3]), 206, 1e-9);
    // Emptied so that the indexes below count from the start of the second text.
    pen.steps.clear();
    text.Smer = 0;
    text.Sklon = 0.2;
    font.PisTextFinal("L");
    // Slant moves a point sideways by its height times tan(Sklon): the top of L at height 10 goes
    // about 2.03 m to the right, while the point on the baseline in the next step stays at 100.
    EXPECT_NEAR(std::get<1>(pen.steps[1]), 100 + 10 * std::tan(0.2), 1e-9);
    EXPECT_NEAR(std::get<1>(pen.steps[2]), 100, 1e-9);
    // The rectangle around the slanted text.
    font.CalculateOpsanyObdelnik();
    // The right edge is the advance of 8 plus the shear at full height, about 110.03, so it
    // reaches beyond the strokes themselves.
    EXPECT_NEAR(text.GetRect()->MaxX(), 108 + 10 * std::tan(0.2), 1e-9);
    EXPECT_NEAR(text.GetRect()->MaxY(), 210, 1e-9);
}

TEST_F(StrokeFonts, ModesConvertHeightsAtTheScales)
{
    auto device = makeBitmapDevice(100, 100, {0, 0}, 2000);
    // The reference scale differs from the map scale of 2000, so a mode that used the wrong one
    // would give a wrong height.
    device->Projection()->SetVirtualScale(5000);
    TBGIFont font;
    font.SetDevice(device.get());
    font.SetTextInfo(&text);
    setText("L", 10);
    // The expected heights come to 7.52, 50, 10, 100 and 7.52 metres. The same mode means
    // something else without T30: mode 2 then takes the map scale and not the reference scale.
    struct Case {
        quint8 mode;
        bool t30;
        double metres;
    } cases[] = {
        {0, true, 10 * 0.000376 * 2000}, // points on the map at its scale
        {2, true, 10.0 / 1000 * 5000},   // millimetres at the reference scale
        {1, true, 10},                   // metres
        {1, false, 10 * 10},             // metres per font unit
        {2, false, 10 * 0.000376 * 2000},
    };
    for (const Case &c : cases) {
        text.RezimTextu = c.mode;
        text.Atributy = c.t30 ? 1u << T30 : 0;
        EXPECT_NEAR(font.VyskaTextuVMetrech(), c.metres, 1e-9) << int(c.mode) << c.t30;
    }
    EXPECT_EQ(TBGIFont::FontSouborNaTyp(QStringLiteral("FONT7")), 99);
    // Case matters in these names: "Trip" gives 9 and "trip" gives 8.
    EXPECT_EQ(TBGIFont::FontSouborNaTyp(QStringLiteral("Trip")), 9);
    EXPECT_EQ(TBGIFont::FontSouborNaTyp(QStringLiteral("trip")), 8);
    EXPECT_EQ(TBGIFont::FontTypNaSoubor(11), QStringLiteral("Simp"));
    // The code page decides the extension: cpWindows gives .KVF, while the cpLatin2 fonts of the
    // other tests are .LVF files.
    EXPECT_EQ(TBGIFont::VratKoncovkuDleKodu(TCodePage::cpWindows), QStringLiteral(".KVF"));
}

TEST_F(StrokeFonts, MissingFontFileShowsItsBoxOnce)
{
    TBGIFont font;
    StrokePenLog pen;
    font.SetDevice(&pen);
    font.SetTextInfo(&text);
    setText("LE", 10);
    // Has to follow setText, which sets font 8.
    text.Font = 3; // Goth.LVF is not there
    font.ZobrazText();
    // The second draw meets the same missing file and must stay quiet, so one call is expected
    // below.
    font.ZobrazText();
    EXPECT_TRUE(font.ChybaFontu());
    EXPECT_FALSE(font.OuKej());
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_TRUE(host.calls[0].text.startsWith(QStringLiteral("Nelze otevřít soubor vektorového fontu: ")));
    EXPECT_TRUE(pen.steps.empty());
    // The font of another family loads, once for all its texts.
    text.Font = 8;
    font.ZobrazText();
    font.ZobrazText();
    EXPECT_TRUE(font.OuKej());
    // The failed draws of font 3 add nothing to this count.
    EXPECT_EQ(font.LoadCount(), 1);
}

TEST_F(StrokeFonts, DamagedFontIsRefusedWithoutReadingOutside)
{
    QByteArray good = makeLetterFont();
    // Each case spoils one place in a fresh copy. The offsets count from byte 128, where the data
    // after the header text begins; for instance 128 + 16 + 2 * 10 + 1 = 165 is the second byte of
    // entry 10, counted from 0, in the table of two-byte glyph offsets.
    struct Case {
        const char *what;
        std::function<void(QByteArray &)> damage;
    } cases[] = {
        {"cut in the strokes", [](QByteArray &b) { b.chop(9); }},
        {"glyph offset beyond the end", [](QByteArray &b) { b[128 + 16 + 2 * 10 + 1] = char(0x7F); }},
        {"stroke area beyond the end", [](QByteArray &b) { b[128 + 6] = char(0xFF); }},
        {"more glyphs than the table", [](QByteArray &b) { b = b.left(128 + 20); }},
        {"no data", [](QByteArray &b) { b = b.left(100); }},
    };
    for (const Case &c : cases) {
        QByteArray bytes = good;
        c.damage(bytes);
        // Replaces the good font that SetUp wrote under the same name.
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Simp.LVF")), bytes));
        // A new object for each case, because a font loads its file once and shows its error box
        // once.
        TBGIFont font;
        StrokePenLog pen;
        font.SetDevice(&pen);
        font.SetTextInfo(&text);
        setText("LESOVR", 10);
        // Cleared so that the single box expected below belongs to this case.
        host.calls.clear();
        font.ZobrazText();
        EXPECT_FALSE(font.OuKej()) << c.what;
        EXPECT_TRUE(pen.steps.empty()) << c.what;
        ASSERT_EQ(host.calls.size(), 1u) << c.what;
        EXPECT_TRUE(host.calls[0].text.startsWith(QStringLiteral("Poškozený soubor vektorového fontu"))) << c.what;
    }
}

TEST_F(StrokeFonts, TextStylesOfStylyTxt)
{
    // Written before the font is made, since the constructor reads the styles. The file also holds
    // a DRUH line between two sections and a section name in small letters.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Styly.txt")),
                          cp1250("[STYL]\nNAZEV=Popis porostu\nDRUH=12\nREZIM=M\nFONT=8\nVYSKA=2,5\nSIRKA=0.8\n"
                                 "SKLON=-10\nROZESTUPY=0.5\nBARVA=4\nDRUHCARY=2\nSILAPERA=0.35\n[END]\n"
                                 "DRUH=99\n[styl]\nDRUH=13\nREZIM=x\n[END]\n[STYL]\nDRUH=14\n")));
    TBGIFont font;
    TTextStyles *styles = font.TextStyles();
    // Styles 12 and 13 count. The DRUH=99 outside a section makes no style, and [styl] is accepted
    // like [STYL].
    ASSERT_EQ(styles->GetCount(), 2); // the last style has no [END]
    TTextStyle *s = styles->GetStyleOfCode(12);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetName(), QStringLiteral("Popis porostu"));
    EXPECT_EQ(s->RezimTextu, 2);
    // Written as 2,5 in the file, while SIRKA uses a point: both decimal marks are read.
    EXPECT_DOUBLE_EQ(s->Vyska, 2.5);
    EXPECT_DOUBLE_EQ(s->KoefSirky, 0.8);
    // The unknown mode letter x falls back to mode 1.
    EXPECT_EQ(styles->GetStyleOfCode(13)->RezimTextu, 1);
    EXPECT_EQ(styles->GetStyleOfCode(14), nullptr);

    auto device = makeBitmapDevice(100, 100, {0, 0}, 1000);
    device->Projection()->SetVirtualScale(5000);
    font.SetDevice(device.get());
    font.SetTextInfo(&text);
    setText("L", 1);
    text.SetDruh(12);
    // setText left mode 1, height 1 and no slant from the style, so the values checked below can
    // be traced to style 12.
    font.NastavInfoPodleDruhu(12);
    EXPECT_EQ(text.RezimTextu, 2);
    // The file gives degrees and the text holds radians from 0 up to a full turn: -10 degrees
    // becomes about 6.109.
    EXPECT_NEAR(text.Sklon, 2 * M_PI - 10 * M_PI / 180, 1e-12);
    EXPECT_EQ(text.Barva(), 4);
    // 0.35 mm at the reference scale 1 : 5000 is 1.75 m in the model, which the projection then
    // turns into page units at its own scale.
    EXPECT_EQ(font.Sila(), device->Projection()->GetPageLengthHoriz1(0.35 / 1000 * 5000));

    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Styly.txt")), "[STYL]\nDRUH=dvanact\n[END]\n"));
    // A DRUH that is not a number makes the constructor itself throw, so no font object comes into
    // being.
    EXPECT_THROW(TBGIFont(), EPluvoError);
}

TEST_F(StrokeFonts, TextInASmallStrokeFont)
{
    auto device = makeBitmapDevice(200, 90, {13, 4}, 500);
    device->Clear();
    device->Projection()->SetVirtualScale(5000);
    TBGIFont font;
    font.SetDevice(device.get());
    font.SetTextInfo(&text);
    // "LESOVŽ" from Windows-1250 into code page 852, the font's codes.
    setText(bde::codepage::encode(QStringLiteral("LES ROVŽ"), bde::codepage::kCp852), 1.5);
    // Replaces the origin (100, 200) from setText, which suits the pen log tests, with one for
    // this small picture.
    text.SetVychoziBod(new T2DCoordinate(2, 5));
    text.Rozestupy = 0.3;
    device->SetPen(QPen(QColor(0, 90, 0)));
    font.ZobrazText();

    text.SetVychoziBod(new T2DCoordinate(8, -1));
    // The second text keeps the letters, height and spacing of the first; the origin, direction,
    // slant and pen colour change.
    text.Smer = 20 * M_PI / 180;
    text.Sklon = 0.25;
    device->SetPen(QPen(QColor(160, 0, 0)));
    font.ZobrazText();
    // Drawing is ended before the bitmap is compared.
    device->Close();
    EXPECT_TRUE(matchesGolden(*device->Bitmap(), QStringLiteral("stroke_text"), 12));
}
