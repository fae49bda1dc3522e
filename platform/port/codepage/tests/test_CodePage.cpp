/*
 * Checks the code page functions from three sides: whole pages, known letters, and the numbers
 * that name a page in table files. Round trips over all 256 bytes show that a page loses nothing,
 * but a page with two letters swapped would pass them too, so a list of known bytes pins single
 * letters. Further tests cover characters a page lacks, pages that are not supported, and the
 * header marks of dBASE and Paradox.
 */
#include "platform/port/codepage/CodePage.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace bde::codepage;

namespace {

// The round-trip and language driver tests loop over this list, so a page missing here is not
// checked by them.
const int kAllPages[] = {kWindows1250, kWindows1252, kCp852, kCp850, kCp437, kIso8859_2, kKamenicky};

const QString kCzech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ĚŠČŘŽÝÁÍÉÚŮŇŤĎ");

} // namespace

TEST(CodePage, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    for (int cp : kAllPages) {
        const QString text = decode(all, cp);
        // One character per byte is needed before the comparisons below mean anything, hence the
        // assertion that stops the test.
        ASSERT_EQ(text.size(), 256) << cp;
        EXPECT_EQ(encode(text, cp), all) << cp;
        EXPECT_TRUE(canEncode(text, cp)) << cp;
        // No two bytes may share a character, or encoding would be ambiguous.
        EXPECT_EQ(QSet<QChar>(text.begin(), text.end()).size(), 256) << cp;
    }
}

TEST(CodePage, CzechLettersHaveTheirKnownBytes)
{
    struct Case {
        int codePage;
        QString letter;
        // Unsigned, because values such as 0xE8 do not fit a signed char and could not be written
        // in the braces below.
        unsigned char byte;
    };
    // The same letter is listed under several pages, "č" as 0xE8, 0x9F and 0x87, so mixed-up
    // tables show.
    const Case cases[] = {
        {kWindows1250, "č", 0xE8}, {kWindows1250, "Š", 0x8A}, {kWindows1250, "ů", 0xF9},
        {kCp852, "č", 0x9F},       {kCp852, "š", 0xE7},       {kCp852, "ř", 0xFD},
        {kCp852, "ě", 0xD8},       {kCp852, "ů", 0x85},       {kCp852, "Ž", 0xA6},
        {kIso8859_2, "š", 0xB9},   {kIso8859_2, "Ž", 0xAE},   {kIso8859_2, "ť", 0xBB},
        {kKamenicky, "Č", 0x80},   {kKamenicky, "č", 0x87},   {kKamenicky, "ř", 0xA9},
        {kKamenicky, "Š", 0x9B},   {kKamenicky, "ů", 0x96},   {kKamenicky, "ý", 0x98},
        {kCp437, "é", 0x82},       {kCp850, "Ø", 0x9D},       {kWindows1252, "€", 0x80},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(encode(c.letter, c.codePage), QByteArray(1, char(c.byte)))
            << c.codePage << " " << c.letter.toStdString();
        EXPECT_EQ(decode(QByteArray(1, char(c.byte)), c.codePage), c.letter) << c.codePage;
    }
}

TEST(CodePage, CzechTextRoundTripsInCzechPages)
{
    for (int cp : {kWindows1250, kCp852, kIso8859_2, kKamenicky}) {
        const QByteArray bytes = encode(kCzech, cp);
        // Equal sizes mean one byte per character; the decoded text then shows that no letter lost
        // its accent or became "?".
        EXPECT_EQ(bytes.size(), kCzech.size());
        EXPECT_EQ(decode(bytes, cp), kCzech) << cp;
        EXPECT_TRUE(canEncode(kCzech, cp)) << cp;
    }
}

TEST(CodePage, MissingCharactersLoseAccentOrBecomeQuestionMark)
{
    EXPECT_FALSE(canEncode(u"č", kCp437));
    EXPECT_EQ(encode(u"čáp Řím", kCp437), QByteArray("c\xa0p R\xa1m")); // á and í exist in 437
    // Neither character has a base letter to fall back on, so each gives one "?" and the space
    // stays.
    EXPECT_EQ(encode(u"€ 日", kCp852), QByteArray("? ?"));
}

TEST(CodePage, UnsupportedPageIsLatin1)
{
    EXPECT_FALSE(isSupported(0));
    EXPECT_FALSE(isSupported(866));
    EXPECT_EQ(decode("\xe8", 0), QString(QChar(0xE8)));
    // The expected literal is split because "c" is a hex digit and would otherwise join the escape
    // \xe8.
    EXPECT_EQ(encode(u"\u00e8\u010d\u20ac", 0), QByteArray("\xe8"
                                                           "c?"));
}

TEST(CodePage, LanguageDriversMapBothWays)
{
    EXPECT_EQ(codePageFromLanguageDriver(0x64), kCp852);
    EXPECT_EQ(codePageFromLanguageDriver(0xC8), kWindows1250);
    EXPECT_EQ(codePageFromLanguageDriver(0x68), kKamenicky);
    EXPECT_EQ(codePageFromLanguageDriver(0x57), kWindows1252);
    EXPECT_EQ(codePageFromLanguageDriver(0x00), 0);
    EXPECT_EQ(codePageFromLanguageDriver(0x26), 0); // CP866, not supported
    for (int cp : kAllPages) {
        const quint8 driver = languageDriverForCodePage(cp);
        // ISO-8859-2 has no driver, and its 0 reads back as "no mark" rather than as the page, so
        // the round trip below is skipped.
        if (cp == kIso8859_2) {
            EXPECT_EQ(driver, 0);
            continue;
        }
        EXPECT_NE(driver, 0) << cp;
        EXPECT_EQ(codePageFromLanguageDriver(driver), cp);
    }
}

TEST(CodePage, ParadoxNumbersAreTheCodePageNumbers)
{
    EXPECT_EQ(codePageFromParadox(852), kCp852);
    EXPECT_EQ(codePageFromParadox(1250), kWindows1250);
    EXPECT_EQ(codePageFromParadox(895), kKamenicky);
    // An unsupported number answers 0 instead of being passed through.
    EXPECT_EQ(codePageFromParadox(866), 0);
    EXPECT_EQ(paradoxCodePageFor(kCp852), 852);
    EXPECT_EQ(codePageName(kKamenicky), QStringLiteral("Kamenický"));
}
