/*
 * Pins the exact results of the functions that normalise and check forest codes and of the text
 * helpers for filtering, splitting, lists, accents and SQL. The functions are called directly and
 * the tests share no state, mostly running over small tables of input and expected output. Blanks
 * in the expected codes are significant: normal forms are padded to fixed columns, and the checks
 * accept only padded storey codes. The letter conversions rest on four parallel strings matched by
 * index.
 */
#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/codepage/CodePage.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::forest;

namespace {

struct Norm {
    const char *in;
    const char *out;
};

} // namespace

TEST(ForestCodes, NormalForms)
{
    // The number is right-aligned in two columns and the letter, in lower case, takes the third:
    // "1" gives " 1 " and "1 A" gives " 1a". An empty code stays empty, and a text too long for
    // the form is only lowered, its blanks kept.
    const Norm storey[] = {{"1", " 1 "},   {"12", "12 "},    {"1a", " 1a"}, {"1 A", " 1a"},
                           {"12a", "12a"}, {" 12a", " 12a"}, {"", ""},      {"A B C D", "a b c d"}};
    for (const Norm &n : storey)
        EXPECT_EQ(NormalizedStoreyCode(QString::fromUtf8(n.in)), QString::fromUtf8(n.out)) << n.in;

    // A region code has no padding on the right, so "5" gives " 5". XXX keeps its capitals while
    // ABC is lowered.
    const Norm region[] = {{"5", " 5"},    {"5A", " 5a"},    {"12", "12"},   {"XXX", "XXX"},
                           {"xxx", "xxx"}, {" 5 a ", " 5a"}, {"1 2", "1 2"}, {"ABC", "abc"}};
    for (const Norm &n : region) {
        QString code = QString::fromUtf8(n.in);
        // The code is changed in place, so each row works on its own copy.
        NormalizeRegionCode(code);
        EXPECT_EQ(code, QString::fromUtf8(n.out)) << n.in;
    }
    QString region3 = "5";
    NormalizeRegionCode3(region3);
    EXPECT_EQ(region3, " 5 ");

    // Blanks are dropped before padding to three on the right. Longer codes are not cut: "bo x y"
    // becomes "BOXY".
    const Norm species[] = {{"", "   "}, {"sm", "SM "}, {"d b", "DB "}, {"BOX", "BOX"}, {"bo x y", "BOXY"}};
    for (const Norm &n : species)
        EXPECT_EQ(NormalizedSpeciesCode(QString::fromUtf8(n.in)), QString::fromUtf8(n.out)) << n.in;

    // A backslash counts as a slash, and each part is normalised as a storey code: "1a" and "2"
    // become " 1a" and " 2 ".
    EXPECT_EQ(NormalizeDesignation("1a\\2"), " 1a/ 2 ");
    EXPECT_EQ(NormalizeDesignation("12/3B/1"), "12 / 3b/ 1 ");
    // The result is limited to 255 characters.
    EXPECT_EQ(NormalizeDesignation(QString(300, QLatin1Char('/'))).size(), 255);
    // A leading zero is dropped, but a lone zero stays. The empty code gives one blank, not three.
    EXPECT_EQ(NormalizeCodeDropZero("01"), " 1 ");
    EXPECT_EQ(NormalizeCodeDropZero("0"), " 0 ");
    EXPECT_EQ(NormalizeCodeDropZero(""), " ");
}

TEST(ForestCodes, CodeChecks)
{
    // Digit, capital letter, digit, with blanks ignored; a tail is accepted when it begins with
    // "e", so "1A2ex" passes and "1A2x" does not.
    for (const char *yes : {"1A2", "1A2e", "1 A 2", "0X9", "1A2ex"})
        EXPECT_TRUE(IsForestTypeCode(yes)) << yes;
    for (const char *no : {"1a2", "1A2x", "1A", "", "A12"})
        EXPECT_FALSE(IsForestTypeCode(no)) << no;
    // The check expects the normal form: " 1 " passes and a bare "1" fails.
    for (const char *yes : {" 1 ", "12a", " 1a", "99 "})
        EXPECT_TRUE(IsStoreyDesignation(yes)) << yes;
    for (const char *no : {"1", "a1 ", "1A ", " 1a ", ""})
        EXPECT_FALSE(IsStoreyDesignation(no)) << no;
    EXPECT_TRUE(IsStoreyDesignationList(" 1a/12 "));
    EXPECT_TRUE(IsStoreyDesignationList(" 1a/")); // a trailing "/" adds no part
    EXPECT_FALSE(IsStoreyDesignationList(""));
    EXPECT_FALSE(IsStoreyDesignationList("/ 1a")); // an empty first part fails
}

TEST(ForestTexts, FiltersAndDigits)
{
    EXPECT_EQ(TrimmedNonZeroDigits("0"), "");
    EXPECT_EQ(TrimmedNonZeroDigits("00"), "");
    // Every zero goes, not only leading ones: 105 becomes 15.
    EXPECT_EQ(TrimmedNonZeroDigits(" 105 "), "15");
    EXPECT_EQ(TrimmedDigitsOrZero("  "), "0");
    EXPECT_EQ(TrimmedDigits("a1b2"), "12");
    EXPECT_EQ(DigitsOrZero("abc"), "0");
    // Digits are gathered across other characters, so "12/3" reads as 123.
    EXPECT_EQ(DigitsToInt("č. 12/3"), 123);
    EXPECT_EQ(DigitsToInt("99999999999"), 0); // does not fit: 0, no failure
    EXPECT_EQ(StripBlanksOrZero("  "), "0");
    EXPECT_EQ(StripLastChar("1//", '/'), "1/");
    EXPECT_EQ(StripTrailingChars("1//", '/'), "1");
    EXPECT_EQ(LettersOnly("1a-B č"), "aB");
    EXPECT_TRUE(IsLettersText(" Nový-Dvůr ") == false); // "ý" and "ů" are no A-Z letters
    EXPECT_TRUE(IsLettersText(" Novy-Dvur "));
    // A blank text passes as letters but fails as digits below.
    EXPECT_TRUE(IsLettersText("  "));
    EXPECT_TRUE(IsDigitsOnly(" 12\t"));
    EXPECT_FALSE(IsDigitsOnly(" "));
    EXPECT_TRUE(IsDigitsOrSlashText("12/3"));
    EXPECT_FALSE(IsDigitsOrSlashText("12-3"));
    EXPECT_EQ(TrimText("\t a \r\n"), "a");
}

TEST(ForestTexts, SplittingAndLists)
{
    EXPECT_EQ(SplitAtFirst("a=b=c", "="), std::make_pair(QString("a"), QString("b=c")));
    EXPECT_EQ(SplitAtFirst("abc", "="), std::make_pair(QString("abc"), QString()));
    EXPECT_EQ(TextAfterFirst("PATH=C:\\data", "PATH="), "C:\\data");
    // When the marker is missing the whole text comes back, not an empty one.
    EXPECT_EQ(TextAfterFirst("C:\\data", "PATH="), "C:\\data");
    EXPECT_EQ(TextAfterFirstChar("abc", 'c'), "");
    EXPECT_EQ(TextAfterFirstChar("abc", 'x'), "abc");
    EXPECT_EQ(TextBeforeFirstChar("a.b.c", '.'), "a");
    EXPECT_EQ(TextBeforeLast("C:\\lhp\\data", '\\'), "C:\\lhp");
    EXPECT_EQ(TextAfterLast("C:\\lhp\\data", '\\'), "data");
    EXPECT_EQ(InsertBeforeFirst("a;b", ";", "x"), "ax;b");
    // Without the separator the text and the separator are both appended; InsertBeforeLastChar
    // appends the text alone.
    EXPECT_EQ(InsertBeforeFirst("ab", ";", "x"), "abx;");
    EXPECT_EQ(InsertBeforeLastChar("plan.zuk", '.', "1"), "plan1.zuk");
    EXPECT_EQ(InsertBeforeLastChar("plan", '.', "1"), "plan1");
    // The NMD: marker wins over DTO:, and without either the text goes to the end.
    EXPECT_EQ(InsertBeforeNoteMarker("text DTO: x NMD: y", "+"), "text DTO: x +NMD: y");
    EXPECT_EQ(InsertBeforeNoteMarker("text DTO: x", "+"), "text +DTO: x");
    EXPECT_EQ(InsertBeforeNoteMarker("text", "+"), "text+");
    EXPECT_EQ(ReplaceAllText("aaa", "a", "aa"), "aaaaaa"); // inserted text is not scanned again
    EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
    EXPECT_TRUE(IsInSeparatedList(",", "12", "1,12,3"));
    EXPECT_FALSE(IsInSeparatedList(",", "1", "12,3"));
    EXPECT_EQ(AppendToListOnce("12, 3", "2", ","), "12, 3"); // a substring counts as present
    EXPECT_EQ(AppendToListOnce("  ", "5", ","), "5");
    // A comma already at the end is not doubled.
    EXPECT_EQ(AppendToListOnce("1,", "5", ","), "1, 5");
    EXPECT_EQ(AppendToListOnce("1", "5", ","), "1, 5");
    // Items are trimmed, empty ones skipped, and the first occurrence keeps its place.
    EXPECT_EQ(DistinctSeparatedList(",", "a, b,a,,c,"), "a,b,c");
    EXPECT_EQ(DistinctSeparatedList(",", ""), "");
    EXPECT_EQ(DistinctSeparatedList("/", "A/a/A"), "A/a"); // repeats by exact case
    EXPECT_EQ(PadLeft("7", 3, ' '), "  7");
    EXPECT_EQ(PadLeft("1234", 3, '0'), "1234");
    EXPECT_EQ(PadRight("7", 3, '-'), "7--");

    struct Above {
        const char *a, *b;
        bool expected;
    };
    // The expected order is that of text, not of numbers: "9" is above "10". Blanks are dropped
    // first, so " 1 2" is compared as 12.
    const Above above[] = {{"9", "10", true}, {"0", "", true},    {"", "5", false},    {"0", "5", false},
                           {"5", "0", true},  {"10", "9", false}, {" 1 2", "11", true}};
    for (const Above &c : above)
        EXPECT_EQ(NumberIsAboveOrZero(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(ForestTexts, LetterTables)
{
    // An index found in one string is used in the others, so unequal lengths must stop the test
    // here.
    ASSERT_EQ(AccentedLetters.size(), 38);
    ASSERT_EQ(PlainLetters.size(), 38);
    ASSERT_EQ(Cp852LetterForms.size(), 38);
    ASSERT_EQ(DbfLetterForms.size(), 38);
    EXPECT_EQ(RemoveDiacritics(QString::fromUtf8("Žluťoučký kůň úpěl ďábelské ódy")),
              "Zlutoucky kun upel dabelske ody");

    // The code-852 row is what our code-page tables make of each letter's
    // byte read as Windows-1250, except Ö and ö, read from the bytes of Ô and ô.
    for (qsizetype i = 0; i < AccentedLetters.size(); ++i) {
        const QChar letter = AccentedLetters[i];
        QString expected = bde::codepage::decode(bde::codepage::encode(QString(letter), 852), 1250);
        // Ô is byte E2 in code page 852, which Windows-1250 reads as U+00E2; ô is byte 93, read as
        // U+201C.
        if (letter == QChar(0x00D6))
            expected = QString(QChar(0x00E2));
        if (letter == QChar(0x00F6))
            expected = QString(QChar(0x201C));
        EXPECT_EQ(QString(Cp852LetterForms[i]), expected) << i;
    }
    const QString word = QString::fromUtf8("Příšerně žluťoučký kůň Ödön");
    // Builds the misread text letter by letter; characters outside the table pass unchanged.
    QString asRead;
    for (QChar c : word) {
        const qsizetype i = AccentedLetters.indexOf(c);
        asRead.append(i >= 0 ? Cp852LetterForms[i] : c);
    }
    EXPECT_EQ(ConvertFromCp852(asRead), word);

    // dBASE owner names: every Czech letter comes back, Ď and Ť included,
    // whose forms the files share with ŕ and ĺ.
    const QString owner = QString::fromUtf8("ĎÁBELSKÝ Ťápal Šťovíček Růžena");
    QString dbf;
    for (QChar c : owner) {
        const qsizetype i = AccentedLetters.indexOf(c);
        dbf.append(i >= 0 ? DbfLetterForms[i] : c);
    }
    EXPECT_EQ(ConvertFromDbfLetters(dbf), owner);
    // Each letter is also tried alone, so a form claimed by two letters shows which one is lost.
    // All of them must occur in AccentedLetters, or the index would be -1.
    for (const QChar czech : QString::fromUtf8("ÁÉÍÓÚÝáéíóúýČĎĚŇŘŠŤŮŽčďěňřšťůž")) {
        const QChar form = DbfLetterForms[AccentedLetters.indexOf(czech)];
        EXPECT_EQ(ConvertFromDbfLetters(QString(form)), QString(czech)) << QString(czech).toStdString();
    }

    // E7, A0 and 9F are the code 852 bytes of š, á and č. A single E at the end is no pair and
    // stays.
    EXPECT_EQ(DecodeHexLetters("pE7kA0cek 9Fist"), QString::fromUtf8("pškácek čist"));
    EXPECT_EQ(DecodeHexLetters("E"), "E");
    EXPECT_EQ(DecodeHexLetters("e7"), "e7"); // codes in exact case only
}

TEST(ForestTexts, SqlTexts)
{
    EXPECT_EQ(EscapeSqlQuotes("O'Neil's"), "O''Neil''s");
    EXPECT_EQ(EscapeSqlQuotes("bez"), "bez");
    EXPECT_EQ(CommaToDot("1,5;2,5"), "1.5;2.5");
    EXPECT_EQ(CommaToDotOrNull(""), "null");
    EXPECT_EQ(CommaToDotOrNull("1,5"), "1.5");
    struct Date {
        const char *in;
        const char *out;
    };
    // The day is padded to two digits, the month number becomes a Czech abbreviation, and blanks
    // around the parts are ignored. A month outside 1 to 12 or a missing part gives an unquoted
    // null.
    const Date dates[] = {{"5.7.2001", "'05-ČVC-2001'"},
                          {"17.1.1999", "'17-LED-1999'"},
                          {"1.13.2000", "null"},
                          {"1.0.2000", "null"},
                          {"2001", "null"},
                          {"1.5", "null"},
                          {" 3 . 12 .1998", "'03-PRO-1998'"}};
    for (const Date &d : dates)
        EXPECT_EQ(DateToSqlLiteral(QString::fromUtf8(d.in)), QString::fromUtf8(d.out)) << d.in;
    // A part that is not a number throws, unlike a month out of range.
    EXPECT_THROW(DateToSqlLiteral("1.x.2000"), EPluvoError);
}
