// Colour codes, the program palette and palette files.

#include "DisplayTestSupport.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/TextFile.h"
#include "platform/display/Colors.h"
#include "platform/geometry/coords/e_ColorPalette.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Red sits in the lowest byte and blue in the third, so rgb(255, 0, 0) is 0x0000FF, the reverse of
// Qt's QRgb.
quint32 rgb(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}

class Palette : public DisplayTest {
protected:
    // The palette and its file name belong to the whole program, so each test starts from the
    // built-in colours and no name, whatever ran before.
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetGlobalPalette();
        SetGlobalPaletteFileName(QString());
    }
    void TearDown() override { ResetGlobalPalette(); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Palette, ColourCodesGiveDirectColoursOrPaletteEntries)
{
    // A negative code holds five bits a channel in its absolute value, blue lowest, then green,
    // then red, each worth 8 a step: 31 << 5 is green 31, 31 * 8 = 248, raised to 255. Codes from
    // 0 up are palette indexes.
    struct Case {
        int code;
        quint32 expected;
    } cases[] = {
        {-1, rgb(0, 0, 8)},          // v = 1: blue 8
        {-32767, rgb(255, 255, 255)}, // every 248 raised to 255
        {-(1 << 10), rgb(8, 0, 0)},   // red lowest bit
        {-(31 << 5), rgb(0, 255, 0)}, // green full
        {0, rgb(255, 255, 255)},      // palette entry 0
        {8, rgb(0, 0, 255)},
        {13, 0},
        {15, rgb(192, 192, 192)},
        {16, 0}, // above the last index: black
        {25, 0},
        {kDirectBlack, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorCodeToColor(c.code), c.expected) << c.code;
}

TEST_F(Palette, DirectCodesRoundTripAndBlackStaysBlack)
{
    // 255 >> 3 is 31 in each channel, and three of them packed make 32767, negated to mark a
    // direct colour.
    EXPECT_EQ(RGBToColor15(rgb(255, 255, 255)), -32767);
    // Black must not come back as palette index 0 (white).
    EXPECT_EQ(RGBToColor15(0), kDirectBlack);
    EXPECT_EQ(ColorCodeToColor(RGBToColor15(0)), 0u);
    EXPECT_EQ(ColorCodeToColor(RGBToColor15(rgb(7, 7, 7))), 0u); // below one step: black too
    // Only the top five bits of a channel survive. The mask also lets 248 match, which comes back
    // as 255.
    for (quint32 c : {rgb(8, 16, 24), rgb(128, 0, 248), rgb(255, 0, 0)})
        EXPECT_EQ(ColorCodeToColor(RGBToColor15(c)) & 0xF8F8F8, c & 0xF8F8F8) << c;
    // A code that is already direct passes unchanged; a palette index is first looked up, and 99,
    // past the last entry, counts as black.
    EXPECT_EQ(ColorCodeToColor15(-5), -5);
    EXPECT_EQ(ColorCodeToColor15(13), kDirectBlack); // palette black
    EXPECT_EQ(ColorCodeToColor15(99), kDirectBlack);
}

TEST_F(Palette, FileLinesWidenSixBitChannelsAndKeepNames)
{
    // A channel is multiplied by 4, and the larger values here gain 3 more: 63 gives 255 and 33
    // gives 135, but 32 gives 128 and 1 gives 4. The line starting with x yields no entry, and the
    // unnamed second entry is called after its index, counted from 0.
    const auto entries = ReadPaletteText(QStringLiteral("63 0 32 Deep\r\n 33  1 2\nx 1 2 skipped\n1 2\n3 Jedle smrk\n"),
                                         PaletteDefaultName::ByIndex);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (PaletteEntry{rgb(255, 0, 128), QStringLiteral("Deep")}));
    EXPECT_EQ(entries[1], (PaletteEntry{rgb(135, 4, 8), QStringLiteral("Color 1")}));
    // Numbers are read across line ends; the name is the rest of the line.
    EXPECT_EQ(entries[2], (PaletteEntry{rgb(4, 8, 12), QStringLiteral("Jedle smrk")}));
    // By value, the default name is the colour's number in decimal: red 1 widens to 4, and rgb(4,
    // 0, 0) is 4.
    const auto byValue = ReadPaletteText(QStringLiteral("1 0 0\n"), PaletteDefaultName::ByValue);
    ASSERT_EQ(byValue.size(), 1u);
    // 64 * 4 + 3 = 259, of which the low 8 bits are 3.
    EXPECT_EQ(byValue[0].name, QStringLiteral("4"));
    // A channel above 63 wraps within 8 bits.
    EXPECT_EQ(ReadPaletteText(QStringLiteral("64 0 0 a"), PaletteDefaultName::ByIndex)[0].rgb, rgb(3, 0, 0));
}

TEST_F(Palette, WrittenLinesAreRightAlignedAndLoseTheLowBits)
{
    // Writing divides by 4 and drops the remainder: 7, 9 and 200 become 1, 2 and 50. An empty name
    // is written as the default one, by index.
    const QStringList lines = WritePaletteLines({{rgb(255, 0, 128), QStringLiteral("Deep")}, {rgb(7, 9, 200), {}}});
    EXPECT_EQ(lines, (QStringList{QStringLiteral(" 63   0  32 Deep"), QStringLiteral("  1   2  50 Color 1")}));
}

TEST_F(Palette, LoadingReplacesTheProgramPaletteAndAFailedLoadKeepsIt)
{
    QStringList lines;
    // Twenty entries outnumber the sixteen built-in ones, so the count shows that the file
    // replaced them; only row 3 carries a name.
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("%1 %1 %1").arg(i) + (i == 3 ? QStringLiteral(" Buk") : QString());
    const QString path = dir.filePath(QStringLiteral("PALETA.TXT"));
    ASSERT_TRUE(WriteTextLines(path, lines, TextEncoding::Windows1250));
    ASSERT_TRUE(LoadGlobalPalette(path));
    EXPECT_EQ(ProgramPalette()->ColorCount(), 20);
    EXPECT_EQ(ProgramPalette()->ColorName(3), QStringLiteral("Buk"));
    EXPECT_EQ(ProgramPalette()->ColorName(4), QStringLiteral("Color 4"));
    EXPECT_EQ(ColorCodeToColor(25), 0u);
    EXPECT_EQ(GlobalPaletteFileName(), path);

    // A failed load leaves the colours alone but clears the remembered file name.
    EXPECT_FALSE(LoadGlobalPalette(dir.filePath(QStringLiteral("chybi.txt"))));
    EXPECT_EQ(ProgramPalette()->ColorCount(), 20);
    EXPECT_EQ(GlobalPaletteFileName(), QString());

    // Saved and read back: the same entries.
    const auto before = GlobalPaletteEntries();
    // Exact equality holds here because the channels are 0, 4, … 76: all are multiples of 4, so
    // the division on writing loses nothing. Other colours could come back changed.
    ASSERT_TRUE(SaveGlobalPalette(dir.filePath(QStringLiteral("kopie.txt"))));
    // Without this reset the entries would still be in memory, and the comparison could pass even
    // if the load did nothing.
    ResetGlobalPalette();
    ASSERT_TRUE(LoadGlobalPalette(dir.filePath(QStringLiteral("kopie.txt"))));
    EXPECT_EQ(GlobalPaletteEntries(), before);
}

TEST_F(Palette, ResetGivesTheSixteenBuiltInColours)
{
    // A seventeenth entry makes the reset prove that it also removes additions.
    ProgramPalette()->AddColorName(rgb(1, 2, 3), QStringLiteral("navíc"));
    ResetGlobalPalette();
    const auto entries = GlobalPaletteEntries();
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries[6], (PaletteEntry{rgb(128, 64, 64), QStringLiteral("Color 6")}));
    EXPECT_EQ(entries[14].rgb, rgb(255, 255, 0));
}

TEST_F(Palette, ScriptsAppendColoursThroughTheirPublishedCommands)
{
    // Written as a script writes them: by property name on the palette.
    TColorPalette *palette = ProgramPalette();
    // Starting empty makes the counts and indexes below depend on this test's own entries alone.
    palette->ClearColors();
    const struct {
        const char *text;
        quint32 rgb;
        const char *name;
    } cases[] = {
        {"10,20", rgb(10, 20, 0), "Color"},
        {" 1 , 2 ,3, Smrk", rgb(1, 2, 3), "Smrk"},
        {"", 0, "Color"},
        {"257,0,0", 1, "Color"}, // each channel keeps its low 8 bits
    };
    // Each text appends one entry, read back as the last. Missing channels are 0 and a missing
    // name is "Color"; blanks around the parts are dropped, and 257 keeps 257 - 256 = 1.
    for (const auto &c : cases) {
        palette->SetPropertyStringByName(QStringLiteral("NextRGBColor"), QString::fromUtf8(c.text));
        const int last = palette->ColorCount() - 1;
        EXPECT_EQ(palette->GetColor(last), c.rgb) << c.text;
        EXPECT_EQ(palette->ColorName(last), QString::fromUtf8(c.name)) << c.text;
    }
    // A channel that is no integer is the writer's conversion error, shown
    // as every text that does not fit a property is; nothing is appended.
    {
        // The host must exist before the bad value is set, since it collects the message that the
        // test then reads.
        port::ScriptedHost host;
        palette->SetPropertyStringByName(QStringLiteral("NextRGBColor"), QStringLiteral("a,0,0"));
        ASSERT_EQ(host.messages().size(), 1);
        EXPECT_TRUE(host.messages()[0].contains(QStringLiteral("NextRGBColor")));
    }
    // Four entries come from the four cases above; the rejected text added none.
    EXPECT_EQ(palette->ColorCount(), 4);

    // NextColor names the entry after the number of entries before it.
    palette->SetPropertyStringByName(QStringLiteral("NextColor"), QString::number(rgb(9, 9, 9)));
    EXPECT_EQ(palette->ColorName(4), QStringLiteral("Color 4"));
    EXPECT_EQ(palette->GetColor(4), rgb(9, 9, 9));
    // PutColor overwrites the entry in place, and code 4 then gives the new colour, as codes are
    // looked up in this same program palette.
    palette->PutColor(4, rgb(1, 1, 1));
    EXPECT_EQ(ColorCodeToColor(4), rgb(1, 1, 1));
}

TEST_F(Palette, PaletteEntryElementRebuildsItsValueFromChannels)
{
    TRGB_Color c;
    c.SetValue(qint32(rgb(1, 2, 3)));
    // Setting one channel replaces its byte alone: red 1 and blue 3 stay.
    c.SetG(200);
    EXPECT_EQ(quint32(c.Value()), rgb(1, 200, 3));
    // Writing the channel by property name must reach the same value as the setter, so green 200
    // is still there afterwards.
    c.SetPropertyStringByName(QStringLiteral("B"), QStringLiteral("255"));
    EXPECT_EQ(c.GetPropertyStringByName(QStringLiteral("B")), QStringLiteral("255"));
    EXPECT_EQ(quint32(c.Value()), rgb(1, 200, 255));
}
