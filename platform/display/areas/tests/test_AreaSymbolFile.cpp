// Reading Srafy.txt: the grammar's blocks and keys, the angle codes, dashed
// and solid lines, the symbols and lines dropped while reading, symbols
// filled with their background only, the order layers and lines are
// filled in, and the file read once however many libraries ask.

#include "AreasTestSupport.h"

#include "platform/display/symbology/AreaSymbols.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The code line comes straight after the section line, because a code further down is not found by
// IndexOfCode.
QString symbol(int kod, const QString &body)
{
    return QStringLiteral("[PLOSNAZNACKA]\nKOD = %1\n%2\n[END]\n").arg(kod).arg(body);
}

QString layer(const QString &uhel, const QString &lines)
{
    // No line break stands before the closing [END]: each text from line() brings its own, and an
    // empty text gives a layer without lines.
    return QStringLiteral("[VRSTVASRAF]\nUHEL = %1\n%2[END]\n").arg(uhel, lines);
}

QString line(const QString &keys)
{
    return QStringLiteral("[SRAFA]\n%1\n[END]\n").arg(keys);
}

AreaSymbolFile parse(const QString &text)
{
    // The folder lasts until the file has been read; the parsed symbols are returned by value and
    // stay usable after it is gone.
    ServiceFolder folder(text);
    return ParseAreaSymbolFile(folder.srafy());
}

} // namespace

TEST(AreaSymbolFile, AngleCodesAreTheNearestEighthTurnModuloFour)
{
    // The angle is divided by 45, rounded and taken modulo 4: 225 gives 5 and so code 1, 22 gives
    // 0.49 and so 0, 23 gives 0.51 and so 1. The sign does not count: -45 gives 1 like 45, and
    // -135 gives 3 like 135.
    const struct {
        const char *uhel;
        int code;
    } cases[] = {{"0", 0}, {"45", 1}, {"90", 2}, {"135", 3}, {"180", 0}, {"225", 1},
                 {"-45", 1}, {"270", 2}, {"22", 0}, {"23", 1}, {"-135", 3}, {"44.9", 1}};
    for (const auto &c : cases) {
        const AreaSymbolFile f = parse(symbol(1001, layer(QLatin1String(c.uhel), line(QStringLiteral("SIRKA = 1")))));
        ASSERT_EQ(f.Symbols.size(), 1u) << c.uhel;
        EXPECT_EQ(f.Symbols[0].Znacky.at(0).Uhel, c.code) << "UHEL " << c.uhel;
    }
}

TEST(AreaSymbolFile, DashedOnlyWithADashAndSomeSpace)
{
    // A line is dashed when DELKAVZORU is above 0 and at least one of D1 and D2 is too; either
    // alone is enough. Without a pattern length D1 and D2 have no effect, as the last two cases
    // show.
    const struct {
        const char *keys;
        bool dashed;
    } cases[] = {
        {"DELKAVZORU = 2\nD1 = 1\nD2 = 0", true},
        {"DELKAVZORU = 2\nD1 = 0\nD2 = 0.5", true},
        {"DELKAVZORU = 2\nD1 = 0\nD2 = 0", false},
        {"DELKAVZORU = 0\nD1 = 1\nD2 = 1", false},
        {"D1 = 1", false},
    };
    for (const auto &c : cases) {
        const AreaSymbolFile f =
            parse(symbol(1001, layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 1\n") + QLatin1String(c.keys)))));
        ASSERT_EQ(f.Symbols.size(), 1u) << c.keys;
        EXPECT_EQ(f.Symbols[0].Znacky[0].Srafy.at(0).Vzor(), c.dashed) << c.keys;
    }
}

TEST(AreaSymbolFile, SymbolsLinesAndLayersDroppedWhileReading)
{
    // A layer with one line of some width is enough to keep a symbol, so the cases using it turn
    // on the code alone.
    const QString hatched = layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 0.3")));
    const struct {
        const char *what;
        QString text;
        size_t kept;
    } cases[] = {
        {"negative code", symbol(-5, hatched), 0},
        {"no code at all", QStringLiteral("[PLOSNAZNACKA]\nNAZEV = bez kodu\n") + hatched + QStringLiteral("[END]\n"), 0},
        {"no layer and no base symbol", symbol(1001, QStringLiteral("PODKLAD = 3")), 0},
        {"a base symbol without layers", symbol(1001, QStringLiteral("ZAKLADNIZNACKA = 1002")), 1},
        {"a line without width leaves an empty layer",
         symbol(1001, layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 0\nVZDALENOST = 1")))), 0},
        {"a layer without lines", symbol(1001, layer(QStringLiteral("90"), QString())), 0},
        {"code 0 is kept", symbol(0, hatched), 1},
        {"a width that is no number", symbol(1001, layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = široká")))), 0},
        {"a code that is no number reads as 0",
         QStringLiteral("[PLOSNAZNACKA]\nKOD = tisíc\n") + hatched + QStringLiteral("[END]\n"), 1},
    };
    // Dropping works from the inside out: a line of width 0 goes, its layer is then empty and
    // goes, and a symbol left with neither layer nor base symbol goes too. A missing code drops
    // the symbol, while an unreadable one counts as 0 and keeps it.
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.text).Symbols.size(), c.kept) << c.what;
}

TEST(AreaSymbolFile, BackgroundOnlyWhenEveryLineHasTheBackgroundColour)
{
    // A line that names no colour counts as having the background's. Equal numbers are not enough
    // for -1: as a background it means none and as a line the area's colour, so the line still has
    // to be drawn.
    const struct {
        const char *what;
        QString body;
        bool backgroundOnly;
    } cases[] = {
        {"line in the background colour", QStringLiteral("PODKLAD = 5\n") + layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 1\nBARVA = 5"))), true},
        {"line without colour", QStringLiteral("PODKLAD = 5\n") + layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 1"))), true},
        {"line of another colour", QStringLiteral("PODKLAD = 5\n") + layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 1\nBARVA = 6"))), false},
        {"line in the area's colour", QStringLiteral("PODKLAD = -1\n") + layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 1\nBARVA = -1"))), false},
        {"no background, a coloured line", layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 1\nBARVA = 2"))), false},
    };
    for (const auto &c : cases) {
        const AreaSymbolFile f = parse(symbol(1001, c.body));
        ASSERT_EQ(f.Symbols.size(), 1u) << c.what;
        EXPECT_EQ(f.Symbols[0].Status == stJenPodklad, c.backgroundOnly) << c.what;
    }
}

TEST(AreaSymbolFile, LayersAndLinesAreFilledInTheReverseOfTheirFileOrder)
{
    // The line colours 1, 2 and 3 widths let each line be recognised after reading, whatever its
    // place: the line read third has width 3 and must come first.
    const QString body = layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 1\nBARVA = 1")) +
                                                        line(QStringLiteral("SIRKA = 2\nBARVA = 2")) +
                                                        line(QStringLiteral("SIRKA = 3\nBARVA = -1\nX = 4\nDX = 0.5"))) +
                         layer(QStringLiteral("90"), line(QStringLiteral("SIRKA = 4\nBARVA = 4")));
    const AreaSymbolFile f = parse(symbol(1001, QStringLiteral("NAZEV = Smrk\nNAHRADNIZNACKA = 1002\n") + body));
    ASSERT_EQ(f.Symbols.size(), 1u);
    const AreaSymbolDefinition &z = f.Symbols[0];
    EXPECT_EQ(z.Nazev, QStringLiteral("Smrk"));
    EXPECT_EQ(z.NahradniZnacka, 1002);
    ASSERT_EQ(z.Znacky.size(), 2u);
    EXPECT_EQ(z.Znacky[0].Uhel, uhSvisle) << "the layer read last is filled first";
    // The layer read first now stands last, and its own lines are reversed as well, so both levels
    // are turned round.
    const std::vector<TSrafa> &lines = z.Znacky[1].Srafy;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Sirka, 3.0);
    // BARVA = -1 is turned into this flag, which makes the line take the colour of the area being
    // filled.
    EXPECT_TRUE(lines[0].UseExternalColor);
    EXPECT_EQ(lines[0].X, 4);
    EXPECT_EQ(lines[0].Dx, 0.5) << "sizes stay millimetres";
    EXPECT_EQ(lines[1].Barva, 2);
    EXPECT_EQ(lines[2].Barva, 1);
}

TEST(AreaSymbolFile, UnknownKeysAndBlocksAreSkippedAndACodeMustFollowItsSection)
{
    // The unknown block holds another block inside it, so skipping has to match both [END] lines.
    // Stopping at the first would let the second close the symbol before its layer is read.
    const QString text = QStringLiteral("; hlavička\n[HLAVICKA]\nVERZE = 2\n[END]\n") +
                         symbol(1001, QStringLiteral("NEZNAMY = 7\n[POZNAMKA]\n[VNORENA]\nKOD = 1005\n[END]\n[END]\n") +
                                          layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 1\nBARVA = 3")))) +
                         QStringLiteral("[PLOSNAZNACKA]\nNAZEV = kód až druhý\nKOD = 1002\nZAKLADNIZNACKA = 1001\n[END]\n") +
                         symbol(1003, QStringLiteral("ZAKLADNIZNACKA = 1001"));
    const AreaSymbolFile f = parse(text);
    ASSERT_EQ(f.Symbols.size(), 3u);
    EXPECT_EQ(f.Symbols[0].Kod, 1001) << "a key of a skipped block does not reach the symbol";
    EXPECT_EQ(f.IndexOfCode(1001), 0);
    EXPECT_EQ(f.IndexOfCode(1002), -1) << "the code line is not the first after the section line";
    // The symbol whose code comes too late is still kept and takes index 1, which puts 1003 at
    // index 2.
    EXPECT_EQ(f.IndexOfCode(1003), 2);
    EXPECT_EQ(f.IndexOfCode(1005), -1);
}

TEST(AreaSymbolFile, TheEndOfTheFileClosesEveryOpenBlock)
{
    // The text breaks off with a line, a layer and a symbol all open; each must be closed in turn
    // and pass the same checks as if its [END] were there.
    const AreaSymbolFile f =
        parse(QStringLiteral("[PLOSNAZNACKA]\nKOD = 1001\n[VRSTVASRAF]\nUHEL = 90\n[SRAFA]\nSIRKA = 0.5\nBARVA = 3"));
    ASSERT_EQ(f.Symbols.size(), 1u);
    EXPECT_EQ(f.Symbols[0].Znacky.at(0).Srafy.size(), 1u);
}

TEST(AreaSymbolLibrary, FindsByCodeAndTheFileIsReadOnceForEveryLibrary)
{
    ServiceFolder folder(symbol(1001, layer(QStringLiteral("0"), line(QStringLiteral("SIRKA = 1\nBARVA = 3")))) +
                         symbol(1002, QStringLiteral("ZAKLADNIZNACKA = 1001")));
    // Taken before the first library is made, so the single reading allowed for all three rounds
    // is counted as well.
    const int before = TCteniPlosnychZnacek::OpenCount();
    for (int round = 0; round < 3; ++round) {
        TPlosneZnacky library;
        library.CreateAll(folder.srafy());
        TPlosnaZnacka *z = library.VratZnackuDleKodu(1001);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->Kod(), 1001);
        // The same pointer must come back, so callers asking for a code again share one symbol.
        EXPECT_EQ(library.VratZnackuDleKodu(1001), z) << "kept in the library";
        EXPECT_EQ(library.VratZnackuDleKodu(4242), nullptr);
        // Asked twice because a miss must stay a miss and leave no entry behind.
        EXPECT_EQ(library.VratZnackuDleKodu(4242), nullptr);
        EXPECT_EQ(library.VratZnackuDleKodu(1002)->ZakladniZnacka(), 1001);
        library.PridejVsechnyZnacky();
        // 1001 and 1002 were already fetched one by one; adding all symbols must not put them in a
        // second time.
        EXPECT_EQ(library.GetCount(), 2);
    }
    EXPECT_EQ(TCteniPlosnychZnacek::OpenCount() - before, 1);

    // A changed file is read again.
    folder.write(symbol(1007, QStringLiteral("ZAKLADNIZNACKA = 1001")) + QStringLiteral("; delší\n"));
    TPlosneZnacky library;
    library.CreateAll(folder.srafy());
    // The new library must not find a code that only the earlier text had.
    EXPECT_EQ(library.VratZnackuDleKodu(1001), nullptr);
    EXPECT_NE(library.VratZnackuDleKodu(1007), nullptr);
    QStringList codes;
    library.VratListKodu(codes);
    EXPECT_EQ(codes, QStringList{QStringLiteral("1007")});
}

TEST(AreaSymbolLibrary, AMissingFileGivesNoSymbolsAndAnOfferEmptiesTheLibrary)
{
    // Made without a text, the folder holds no Srafy.txt at all.
    ServiceFolder folder;
    TPlosneZnacky library;
    library.CreateAll(folder.srafy());
    EXPECT_EQ(library.VratZnackuDleKodu(1001), nullptr);
    // Only the first question about a code answers true, which is what keeps a missing symbol to
    // one report.
    EXPECT_TRUE(library.FirstReportOf(1001));
    EXPECT_FALSE(library.FirstReportOf(1001));

    folder.write(symbol(1001, QStringLiteral("ZAKLADNIZNACKA = 3")));
    // The path is the one found missing above, so the earlier miss must not hide the file written
    // since.
    TPlosneZnacky other;
    other.CreateAll(folder.srafy());
    ASSERT_NE(other.VratZnackuDleKodu(1001), nullptr);
    other.NastavNabidku();
    EXPECT_TRUE(other.Nabidka());
    EXPECT_EQ(other.GetCount(), 0);
    // The file holds only 1001, so a result for 999 can come only from the offer's rule.
    EXPECT_NE(other.VratZnackuDleKodu(999), nullptr) << "below the symbol codes the first symbol answers";
    other.ZrusNabidku();
    // The symbol handed out for 999 must not remain in the library's count.
    EXPECT_EQ(other.GetCount(), 0);
}
