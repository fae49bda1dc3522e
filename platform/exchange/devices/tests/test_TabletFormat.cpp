// The tablet's configuration file and its records, without a port: the
// decoding cases of the layouts, the init strings, and the configurations
// that are refused with their file and line.

#include "platform/exchange/devices/TabletFormat.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>

// The last test calls this entry point directly, so it is declared here by hand. The C linkage has
// to match the definition, or the test will not link.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

using namespace pluvo;

namespace {

// Splits on CRLF and keeps empty parts, so a file ending in CRLF yields one more, empty, element.
// A fixture that does not open is recorded as a failure and comes back as a single empty line;
// ASSERT cannot be used in a function that returns a value.
QStringList fixtureLines(const char *name)
{
    QFile f(QStringLiteral(VOREM_DEVICE_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
}

// For configurations that must be accepted. A refusal is recorded with the parser's own message,
// and the default configuration is returned so that the caller's comparisons still run instead of
// reading an empty optional.
TabletConfiguration parsed(const QStringList &lines)
{
    QString error;
    std::optional<TabletConfiguration> c = ParseTabletConfiguration(lines, QStringLiteral("t.tot"), &error);
    EXPECT_TRUE(c.has_value()) << error.toStdString();
    return c.value_or(TabletConfiguration{});
}

// A binary layout of a common tablet: X in bytes 2 and 3, seven bits
// each, the lower byte first, no masks.
TabletConfiguration exampleBinary()
{
    // Byte numbers count from 1: X starts at byte 2, the second byte of the record, and Y at byte
    // 4. Byte 1 stays free for the sync, button and sign bits.
    TabletConfiguration c;
    c.BinarniFormat = true;
    c.BinarniSouradnice.PrvniX = 2;
    c.BinarniSouradnice.PrvniY = 4;
    c.BinarniSouradnice.PocetBytuSour = 2;
    c.BinarniSouradnice.PocetBituSour = 7;
    c.BinarniSouradnice.NizsiPakVyssi = true;
    c.BinarniSouradnice.Zaporne1 = true;
    return c;
}

} // namespace

TEST(TabletFormat, TextConfigurationFixture)
{
    const TabletConfiguration c = parsed(fixtureLines("text.tot"));
    EXPECT_EQ(c.KanalStr, QStringLiteral("@PORT@"));
    EXPECT_EQ(c.baudRate, 38400);
    EXPECT_FALSE(c.parityType.has_value()); // "N" leaves the port's parity
    EXPECT_EQ(c.stopBits, 0);
    // The parsed string is already decoded but still holds the semicolon between the two init
    // strings; the device test reads the bytes without it. The literal is split because the A
    // after \x1b would otherwise be taken as another hex digit.
    EXPECT_EQ(c.InitStr, QStringLiteral("\x1b" "AT\r;AB"));
    EXPECT_FALSE(c.BinarniFormat);
    EXPECT_EQ(c.FormatStr, QStringLiteral("XXXXX,YYYYY,B"));
    // Columns count from 1 and each end is one past the last character. X fills columns 1 to 5, so
    // Xza is 6, where the comma stands; Y fills 7 to 11 and B is column 13, which is also the
    // record length.
    EXPECT_EQ(c.Xprvni, 1);
    EXPECT_EQ(c.Xza, 6);
    EXPECT_EQ(c.Yprvni, 7);
    EXPECT_EQ(c.Yza, 12);
    EXPECT_EQ(c.Bprvni, 13);
    EXPECT_TRUE(c.JednoZnakoveTlacitko);
    EXPECT_EQ(c.DelkaVystupnihoRetezce, 13);
    EXPECT_EQ(c.ZnakTl[0], QChar(u'1'));
    EXPECT_EQ(c.OznaceniTl[3], QStringLiteral("Ukončení linie"));
    EXPECT_EQ(c.ZnakTl[4], QChar(27)); // the empty line ends the list
}

TEST(TabletFormat, BinaryConfigurationFixture)
{
    const TabletConfiguration c = parsed(fixtureLines("binary.tot"));
    EXPECT_TRUE(c.BinarniFormat);
    EXPECT_EQ(c.parityType, 2);
    EXPECT_EQ(c.dataBits, 7);
    EXPECT_EQ(c.stopBits, 2);
    // 128 is 0x80, the top bit, which the seven-bit coordinate bytes leave clear; that is how the
    // first byte of a record is told from the rest.
    EXPECT_EQ(c.OdlisovaciBit, 128);
    EXPECT_EQ(c.FiltrTlacitek.CBytu, 1);
    // 48 is 0x30, bits 4 and 5 of byte 1, so this layout can carry the buttons 0 to 3.
    EXPECT_EQ(c.FiltrTlacitek.Filtr, 48);
    EXPECT_EQ(c.BinarniSouradnice.PrvniX, 2);
    EXPECT_EQ(c.BinarniSouradnice.PrvniY, 4);
    EXPECT_EQ(c.BinarniSouradnice.PocetBytuSour, 2);
    EXPECT_EQ(c.BinarniSouradnice.PocetBituSour, 7);
    EXPECT_TRUE(c.BinarniSouradnice.NizsiPakVyssi);
    EXPECT_EQ(c.BinarniSouradnice.Filtr1BytuSouradnice, 127);
    // Byte number 0 means that there is no sign byte. The sign then comes from Zaporne1 alone, and
    // true gives positive coordinates.
    EXPECT_EQ(c.BinarniSouradnice.ZnamenkoX.CBytu, 0);
    EXPECT_TRUE(c.BinarniSouradnice.Zaporne1);
    EXPECT_EQ(c.DelkaVystupnihoRetezce, 10);
}

TEST(TabletFormat, StopBitsAndParityWordsOutsideTheKnownOnesLeaveThePort)
{
    QStringList lines = fixtureLines("text.tot");
    // An empty optional means that the port keeps its own setting, which differs from a stored 0:
    // the stop word 1 parses to 0, the word 2 to 2, and 3 or x to nothing.
    struct Case {
        const char *parity, *stop;
        std::optional<int> parityType, stopBits;
    } cases[] = {{"'N'", "3", std::nullopt, std::nullopt},
                 {"'odd'", "2", 1, 2},
                 {"'even'", "1", 2, 0},
                 {"''", "x", std::nullopt, std::nullopt}};
    for (const Case &k : cases) {
        // Indexes 2 and 4 are the third and fifth lines of the file, parity and stop bits. Both
        // are overwritten in each round, so no case inherits from the one before.
        lines[2] = QLatin1String(k.parity);
        lines[4] = QLatin1String(k.stop);
        const TabletConfiguration c = parsed(lines);
        EXPECT_EQ(c.parityType, k.parityType) << k.parity;
        EXPECT_EQ(c.stopBits, k.stopBits) << k.stop;
    }
}

TEST(TabletFormat, InitStrings)
{
    // An exclamation mark becomes ESC and a backslash CR. A # takes three digits as a character
    // code, so #065B gives A and then B. A bad or cut code empties the whole result, including the
    // ab that stood before it.
    struct Case {
        const char *in;
        QString out;
    } cases[] = {
        {"!AT\\", QStringLiteral("\x1b" "AT\r")},
        {"#065B", QStringLiteral("AB")},
        {"#6X5", QString()},
        {"ab#06", QString()}, // cut short
        {"plain", QStringLiteral("plain")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeTabletString(QLatin1String(c.in)), c.out) << c.in;
}

TEST(TabletFormat, TextRecords)
{
    // Fields may be padded with blanks and may hold a sign or a decimal point. A coordinate that
    // does not convert drops the whole record, while a bad button only becomes 0.
    const TabletConfiguration c = parsed(fixtureLines("text.tot"));
    struct Case {
        const char *record;
        bool decoded;
        double x, y;
        int button;
    } cases[] = {
        {"01234,05678,1", true, 1234, 5678, 1},
        {"  -12,  3.5,4", true, -12, 3.5, 4},
        {"01234,05678,x", true, 1234, 5678, 0}, // a button that does not convert is 0
        {"0x234,05678,1", false, 0, 0, 0},      // X does not convert: dropped
        {"01234,     ,1", false, 0, 0, 0},
    };
    for (const Case &k : cases) {
        const std::optional<TabletRecord> r = DecodeTextRecord(c, QLatin1String(k.record));
        // Has to stop the test on a mismatch, because the lines below dereference the result.
        ASSERT_EQ(r.has_value(), k.decoded) << k.record;
        if (!r)
            continue;
        EXPECT_EQ(r->x, k.x) << k.record;
        EXPECT_EQ(r->y, k.y) << k.record;
        EXPECT_EQ(r->button, k.button) << k.record;
    }
}

TEST(TabletFormat, BinaryRecords)
{
    // The same configuration is changed step by step through this test, so each check also depends
    // on the settings above it. The length 5 is passed with each record because the data ends in a
    // zero byte, at which a plain C string would stop.
    TabletConfiguration c = exampleBinary();
    // b[2] = 0x12, b[3] = 0x34 with the lower byte first: 0x34 * 128 + 0x12.
    std::optional<TabletRecord> r = DecodeBinaryRecord(c, QByteArray("\x80\x12\x34\x01\x00", 5));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x, 6674);
    EXPECT_EQ(r->y, 1);
    // The higher byte first.
    c.BinarniSouradnice.NizsiPakVyssi = false;
    r = DecodeBinaryRecord(c, QByteArray("\x80\x12\x34\x01\x00", 5));
    EXPECT_EQ(r->x, 0x12 * 128 + 0x34);
    // With Zaporne1 false and no sign byte every coordinate is negative.
    c.BinarniSouradnice.Zaporne1 = false;
    r = DecodeBinaryRecord(c, QByteArray("\x80\x12\x34\x01\x00", 5));
    EXPECT_LT(r->x, 0);
    EXPECT_LT(r->y, 0);
    // A sign byte of its own.
    c.BinarniSouradnice.Zaporne1 = true;
    c.BinarniSouradnice.ZnamenkoY = {0x08, 1};
    // The braces hold the mask and then the byte number. 0x88 has the bit 0x08 set, so Y, still
    // read with the higher byte first as 1 * 128 + 0, turns negative. X has no sign byte and stays
    // positive.
    r = DecodeBinaryRecord(c, QByteArray("\x88\x12\x34\x01\x00", 5));
    EXPECT_GT(r->x, 0);
    EXPECT_EQ(r->y, -128);
    // Button mask 0x70 over the button byte 0x35 gives 3.
    c.FiltrTlacitek = {0x70, 1};
    // 0x35 & 0x70 is 0x30, and shifting it down by the four empty low bits of the mask gives 3.
    r = DecodeBinaryRecord(c, QByteArray("\x35\x12\x34\x01\x00", 5));
    EXPECT_EQ(r->button, 3);
    // Masks of the first and the last byte of each coordinate.
    c.BinarniSouradnice.Filtr1BytuSouradnice = 0x0F;
    c.BinarniSouradnice.FiltrPBytuSouradnice = 0x01;
    c.BinarniSouradnice.NizsiPakVyssi = true;
    // The second X byte is 0x35 here because 0x34 & 0x01 would be 0 and hide the higher byte. 0x12
    // & 0x0F leaves 2 and 0x35 & 0x01 leaves 1, so X is 130.
    r = DecodeBinaryRecord(c, QByteArray("\x35\x12\x35\x01\x00", 5));
    EXPECT_EQ(r->x, 1 * 128 + 0x02);
    // A record shorter than the bytes the layout reads is dropped.
    EXPECT_FALSE(DecodeBinaryRecord(c, QByteArray("\x35\x12", 2)));
}

TEST(TabletFormat, UnworkableConfigurationsAreRefusedWithFileAndLine)
{
    const QStringList good = fixtureLines("text.tot");
    const QStringList binary = fixtureLines("binary.tot");
    // The line number counts from 1 and names the line at fault or the first one absent: six lines
    // given means 7, none means 1. A null reason marks a configuration that must be accepted.
    struct Case {
        QStringList lines;
        int line;
        const char *why;
    } cases[] = {
        {good.mid(0, 6), 7, "chybí řádek"},
        {QStringList(), 1, "chybí řádek"},
        {QStringList(good).replaceInStrings(QStringLiteral("'XXXXX,YYYYY,B'"), QStringLiteral("'XXXXX,YYYYY'")), 7,
         "nemá sloupce"},
        {QStringList(good).replaceInStrings(QStringLiteral("'XXXXX,YYYYY,B'"), QStringLiteral("''")), 7,
         "nemá sloupce"},
        {QStringList(binary).replaceInStrings(QStringLiteral("T1048"), QStringLiteral("T1000")), 7, "maska"},
        {QStringList(binary).replaceInStrings(QStringLiteral("S2427"), QStringLiteral("S2997")), 7, "za koncem"},
        {QStringList(binary).replaceInStrings(QStringLiteral("T1048"), QStringLiteral("T0048")), 0, nullptr},
    };
    // S2997 asks for nine Y bytes from byte 9, ending at 17 where the record length is 10. T1000
    // names button byte 1 with an empty mask and is refused, while T0048 names byte 0, no button
    // byte, and passes.
    for (const Case &c : cases) {
        QString error;
        const std::optional<TabletConfiguration> r =
            ParseTabletConfiguration(c.lines, QStringLiteral("/cfg/tab.tot"), &error);
        if (!c.why) {
            EXPECT_TRUE(r.has_value()) << error.toStdString();
            continue;
        }
        EXPECT_FALSE(r.has_value()) << c.why;
        EXPECT_TRUE(error.contains(QStringLiteral("/cfg/tab.tot"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("řádek %1").arg(c.line))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.why))) << error.toStdString();
    }
}

TEST(TabletFormat, FuzzSeedsAndMutationsReplay)
{
    QList<QByteArray> inputs;
    for (const char *name : {"text.tot", "binary.tot"}) {
        QFile f(QStringLiteral(VOREM_DEVICE_DATA "/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray seed = f.readAll();
        inputs << seed + "01234,05678,1\r\n\x80\x12\x34\x01\x00";
        // Each fifth position gives two inputs: the file with that byte altered, and the file cut
        // off just before it. The first cut is empty, so the entry point must also accept input of
        // size 0.
        for (qsizetype at = 0; at < seed.size(); at += 5) {
            QByteArray m = seed;
            m[at] = char(quint8(m[at]) ^ 0x41);
            inputs << m << seed.left(at);
        }
    }
    // The results are not compared. The test passes when each call returns, and a crash or a
    // sanitizer stop ends the run.
    for (const QByteArray &in : inputs)
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(in.constData()), size_t(in.size()));
    SUCCEED();
}
