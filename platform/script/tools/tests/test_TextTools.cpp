// Texts of the tool library: joining, parts, replacing, numbers in texts,
// code pages and digests.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/values/e_ListElements.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/codepage/CzechLetters.h"
#include "platform/script/tools/t_TextTools.h"

#include <QCryptographicHash>

namespace pluvo::test {
namespace {

using TextToolsTest = ScriptTest;

TEST_F(TextToolsTest, CatAppendsToAStringElementOrStandsAlone)
{
    auto *s = new TStringElement;
    s->SetName(QStringLiteral("S"));
    s->SetValue(QStringLiteral("Porost "));
    data->AddElement(s);
    EXPECT_EQ(value(QStringLiteral("DATA.S.TCat('1A', \" \", 'smrk')")), QStringLiteral("Porost 1A smrk"));
    EXPECT_EQ(s->Value(), QStringLiteral("Porost 1A smrk"));
    EXPECT_EQ(value(QStringLiteral("TCat('a', 'b', 'c')")), QStringLiteral("abc"));
    EXPECT_EQ(value(QStringLiteral("TCat()")), QString());
}

TEST_F(TextToolsTest, PartsCaseAndReplacing)
{
    const char *cases[][2] = {
        {"TUpperCase('žluťoučký kůň')", "ŽLUŤOUČKÝ KŮŇ"},
        {"TUpperCase('')", ""},
        {"TStringCopy('Porostní skupina', '10', '7')", "skupina"},
        {"TStringCopy('abc', '2', '100')", "bc"},
        {"TStringCopy('abc', '0', '2')", ""},
        {"TStringCopy('abc', '4', '1')", ""},
        {"TStringCopy('abc', '1', '-1')", ""},
        {"TStringToDelimiter(' klíč = hodnota ', '', '0')", "klíč"},
        {"TStringToDelimiter(' klíč = hodnota ', '', '1')", "hodnota"},
        {"TStringToDelimiter('a;b;c', ';x', '1')", "b;c"},
        {"TStringToDelimiter('a;b', ';', '2')", ""},
        {"TStringToDelimiter('bez oddělovače', ';', '1')", ""},
        {"TStringReplace('Smrk, SMRK a smrk', 'smrk', 'buk')", "buk, buk a buk"},
        {"TStringReplace('beze změny', '', 'x')", "beze změny"},
        {"TStringToInteger('ab12c34')", "12"},
        {"TStringToInteger('bez čísel')", "0"},
        {"TStringToInteger('-15 ks')", "15"},
        {"TStringToInteger('x99999999999')", "0"},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(value(QString::fromUtf8(line)), QString::fromUtf8(expected)) << line;
}

TEST_F(TextToolsTest, TranslateReplacesItemByItemInOrder)
{
    TStringTranslate tool;
    auto *table = new TStringListElement;
    table->AddNameString(QStringLiteral("SM"), QStringLiteral("smrk"));
    table->AddNameString(QStringLiteral("smrk"), QStringLiteral("smrk ztepilý"));
    table->AddNameString(QStringLiteral("BK"), QStringLiteral("buk"));
    tool.SetTranslateTable(table);
    EXPECT_EQ(tool.TranslateTable(), table);
    tool.SetaString(QStringLiteral("sm, bk, dB"));
    tool.DoIt();
    // The second item works on what the first left.
    EXPECT_EQ(tool.Result(), QStringLiteral("smrk ztepilý, buk, dB"));
    // The tool refers to the table: it is neither its child nor freed with it.
    EXPECT_FALSE(table->IsMyOwner(&tool));
    EXPECT_EQ(tool.GetCount(), 0);
    // A table freed by its maker leaves the tool with its own empty one.
    delete table;
    tool.DoIt();
    EXPECT_EQ(tool.Result(), QStringLiteral("sm, bk, dB"));
    EXPECT_EQ(tool.GetCount(), 1);
}

// A table made with CREATE serves every call; the first call used to adopt
// and free it.
TEST_F(TextToolsTest, TranslateLeavesACreatedTableToItsMaker)
{
    run(QStringLiteral("t:TStringListElement = CREATE(TStringListElement, t)\n"
                       "t.NextName = 'SM'\n"
                       "t.SM.Value = 'smrk'"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(value(QStringLiteral("TStringTranslate('sm 1', t)")), QStringLiteral("smrk 1"));
    EXPECT_EQ(value(QStringLiteral("TStringTranslate('sm 2', t)")), QStringLiteral("smrk 2"));
    EXPECT_EQ(value(QStringLiteral("t.SM.Value")), QStringLiteral("smrk"));
    EXPECT_TRUE(errors.empty());
}

TEST(CodePageLetters, LettersMoveAndOtherBytesStay)
{
    namespace cp = bde::codepage;
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy; ĽAĽO ŔÁÄÔ 25");
    // Written out in the system's code page, the result gives the other
    // code page's bytes for every letter.
    const QString in852 = Convert1250To852(czech);
    EXPECT_EQ(cp::decode(ToAnsi(in852), cp::kCp852), czech);
    EXPECT_EQ(Convert852To1250(in852), czech);
    const QString iso = Convert1250ToIso88592(czech);
    EXPECT_EQ(cp::decode(ToAnsi(iso), cp::kIso8859_2), czech);
    EXPECT_EQ(RemoveDiacritics1250(czech),
              QStringLiteral("Prilis zlutoucky kun upel dabelske ody; LALO RAAO 25"));
    // Bytes that are no letter keep their value: "€" stays byte 0x80, "§"
    // byte 0xA7 (which 852 reads as "ž").
    EXPECT_EQ(ToAnsi(Convert1250To852(QStringLiteral("€ §"))), QByteArray("\x80 \xA7"));
    EXPECT_EQ(Convert852To1250(QStringLiteral("€ §")), QStringLiteral("€ ž"));
}

TEST_F(TextToolsTest, ConvertCodePageByTheNamesTable)
{
    const QString text = QStringLiteral("Žluťoučký kůň");
    const QString in852 = Convert1250To852(text);
    const QString utf8 = FromAnsi(text.toUtf8());
    struct Case {
        QString text;
        const char *from, *to;
        QString expected;
    };
    const std::vector<Case> cases = {
        {text, "win1250", "852", in852},
        {text, "1250", "LATIN2", in852},
        {in852, "852", "win", text},
        {in852, "852", "ansi", QStringLiteral("Zlutoucky kun")},
        {in852, "latin2", "8859-2", Convert1250ToIso88592(text)},
        {in852, "852", "utf8", utf8},
        {text, "1250", "ibm", QStringLiteral("Zlutoucky kun")},
        {text, "win", "utf-8", utf8},
        {utf8, "utf8", "win1250", text},
        {utf8, "utf8", "852", in852},
        {utf8, "utf8", "ansi", QStringLiteral("Zlutoucky kun")},
        {utf8, "utf8", "8859-2", Convert1250ToIso88592(text)},
        {utf8, "utf8", "iso8859-2", utf8},
        // Never converted: Kamenický, ISO 8859-2 and plain letters as
        // sources, Kamenický as a target, same or unknown names.
        {text, "kamenicky", "1250", text},
        {text, "8859-2", "1250", text},
        {text, "ansi", "852", text},
        {text, "1250", "kam", text},
        {in852, "852", "kamenicky", in852},
        {text, "win", "1250", text},
        {text, "win1250", "win1250", text},
        {text, "cp", "852", text},
        {text, "1250", "ebcdic", text},
        // Bytes that are no UTF-8 are left as they are.
        {text, "utf8", "1250", text},
    };
    for (const Case &c : cases) {
        TConvertCodePage tool;
        tool.SetText(c.text);
        tool.SetCP1(QString::fromLatin1(c.from));
        tool.SetCP2(QString::fromLatin1(c.to));
        tool.DoIt();
        EXPECT_EQ(tool.Result(), c.expected) << c.from << " -> " << c.to;
    }
    TConvertCodePage named;
    named.SetCP1(QStringLiteral("WIN1250"));
    EXPECT_EQ(named.CP1(), QStringLiteral("win1250"));
}

TEST_F(TextToolsTest, HashesOfTheSystemCodePageBytes)
{
    const auto hex = [](const QByteArray &bytes, QCryptographicHash::Algorithm a) {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, a).toHex());
    };
    const char *cases[][2] = {
        {"THashString('', 'MD5')", "d41d8cd98f00b204e9800998ecf8427e"},
        {"THashString('abc', 'md5')", "900150983cd24fb0d6963f7d28e17f72"},
        {"THashString('abc')", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"THashString('abc', 'SHA1')", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"THashString('abc', 'SHA256')", "0"},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(value(QString::fromLatin1(line)), QString::fromLatin1(expected)) << line;
    // Czech letters are hashed as their Windows-1250 bytes.
    const QByteArray bytes("\x8Elu\x9Do\x75\xE8k\xFD", 9);
    EXPECT_EQ(value(QStringLiteral("THashString('Žluťoučký', 'MD5')")), hex(bytes, QCryptographicHash::Md5));
}

} // namespace
} // namespace pluvo::test
