// The lexer of programs: tokens and their texts, numbers, strings,
// comments, divider directives, error positions, push-back, and how often
// it lets messages run.

#include "platform/core/elements/MessagePump.h"
#include "platform/core/testing/CaseName.h"
#include "platform/script/program/QexErrors.h"
#include "platform/script/program/t_PreCompiler.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace pluvo {
namespace {

// Checks the lexer on its own by feeding it source text and comparing what comes out. The helper
// lex collects tokens up to the end of the source, and lexError runs the same loop to catch the
// error it raises; the two tables of cases rest on these helpers. The later tests drive a
// TPreCompiler directly, because they look at state between tokens: places, push-back, dividers
// and calls of the message pump.
struct Token {
    int code;
    QString text;
    bool operator==(const Token &) const = default;
};

// GoogleTest finds this function by its name and uses it to print tokens when a comparison fails.
void PrintTo(const Token &t, std::ostream *os)
{
    *os << t.code << " \"" << t.text.toStdString() << '"';
}

std::vector<Token> lex(const QString &source)
{
    TPreCompiler lexer;
    // The lexer takes a list of lines, so a line break in a case's source becomes a step to the
    // next line, with line numbers from 0.
    lexer.SetSource(source.split(QLatin1Char('\n')));
    std::vector<Token> tokens;
    for (;;) {
        QString text;
        const int code = lexer.GiveNextWord(text);
        // The end token is not stored, so a source that holds only comments gives an empty list.
        if (code == tc_EndOfSource)
            return tokens;
        tokens.push_back({code, text});
    }
}

// The defaults stand for "no error". A case that expects an error but raises none therefore fails
// on the number 0 and on the place -1, -1.
struct LexError {
    int number = 0;
    int line = -1;
    int pos = -1;
    QString text;
};

LexError lexError(const QString &source)
{
    try {
        lex(source);
    } catch (const TCompilerError &e) {
        return {e.ErrorNumber(), e.Line(), e.Position(), e.message()};
    }
    return {};
}

// Decodes UTF-8 because some expected texts, such as 'článek', hold letters outside ASCII.
Token tok(int code, const char *text)
{
    return {code, QString::fromUtf8(text)};
}

TEST(PreCompiler, TokenTableHasItsTexts)
{
    EXPECT_EQ(TokenText(tc_PROGRAM), QStringLiteral("PROGRAM"));
    EXPECT_EQ(TokenText(tc_STRING), QStringLiteral("STRING"));
    EXPECT_EQ(TokenText(tc_Assign), QStringLiteral(":="));
    EXPECT_EQ(TokenText(tc_ElementDivider), QStringLiteral("\\"));
    EXPECT_EQ(TokenText(tc_OwnerDivider), QStringLiteral("\\\\"));
    EXPECT_EQ(TokenText(tc_OwnerBracket), QStringLiteral("["));
    // Every keyword is found whatever its letter case, as its code.
    for (int code = 0; code < kKeywordCount; ++code) {
        const QString word = TokenText(code);
        // Each keyword is read twice from one line, once in lower case and once as the table has
        // it, so both spellings must give the same code.
        const std::vector<Token> tokens = lex(word.toLower() + QLatin1Char(' ') + word);
        // An assertion that stops the test, because the lines below index both tokens.
        ASSERT_EQ(tokens.size(), 2u) << word.toStdString();
        EXPECT_EQ(tokens[0].code, code) << word.toStdString();
        EXPECT_EQ(tokens[1].code, code) << word.toStdString();
    }
}

struct TokenCase {
    const char *source;
    std::vector<Token> tokens;
};

class PreCompilerTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(PreCompilerTokens, ReadsTheTokens)
{
    EXPECT_EQ(lex(QString::fromUtf8(GetParam().source)), GetParam().tokens) << GetParam().source;
}

// The codes are written as plain numbers, so renumbering the tokens makes these cases fail.
// Dividers are the subtle part: a double divider directly followed by "[" is one token, a single
// one followed by "[" is two. After a directive sets the owner divider to "##", two backslashes
// are read as two element dividers. A doubled quote does not escape: 'it''s' gives two strings. An
// unclosed comment simply runs to the end of the source, with no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreCompilerTokens,
    ::testing::Values(
        TokenCase{"begin Begin BEGIN", {tok(3, "begin"), tok(3, "Begin"), tok(3, "BEGIN")}},
        TokenCase{"12 12.5 12e3 12E-3 0.5e+2",
                  {tok(60, "12"), tok(59, "12.5"), tok(59, "12e3"), tok(59, "12E-3"), tok(59, "0.5e+2")}},
        TokenCase{"'abc' \"abc\" 'it''s'",
                  {tok(61, "'abc'"), tok(61, "\"abc\""), tok(61, "'it'"), tok(61, "'s'")}},
        TokenCase{"'článek'", {tok(61, "'článek'")}},
        TokenCase{"a:=b", {tok(58, "a"), tok(52, ":="), tok(58, "b")}},
        TokenCase{"a: =b", {tok(58, "a"), tok(44, ":"), tok(35, "="), tok(58, "b")}},
        TokenCase{"<= >= <> < > = + - * / [ ] ( ) ; , .",
                  {tok(49, "<="), tok(50, ">="), tok(51, "<>"), tok(45, "<"), tok(46, ">"), tok(35, "="),
                   tok(36, "+"), tok(37, "-"), tok(38, "*"), tok(39, "/"), tok(40, "["), tok(41, "]"),
                   tok(42, "("), tok(43, ")"), tok(34, ";"), tok(33, ","), tok(32, ".")}},
        TokenCase{"x_1.Name", {tok(58, "x_1"), tok(32, "."), tok(58, "Name")}},
        TokenCase{"\\\\[", {tok(56, "\\\\[")}}, TokenCase{"\\[", {tok(53, "\\"), tok(40, "[")}},
        TokenCase{"WORLD\\DATA\\\\Owner",
                  {tok(58, "WORLD"), tok(53, "\\"), tok(58, "DATA"), tok(54, "\\\\"), tok(58, "Owner")}},
        TokenCase{"{$OWNERDIVIDER ##}x##y\\\\z",
                  {tok(58, "x"), tok(54, "##"), tok(58, "y"), tok(53, "\\"), tok(53, "\\"), tok(58, "z")}},
        TokenCase{"{$elementdivider !}a!b", {tok(58, "a"), tok(53, "!"), tok(58, "b")}},
        TokenCase{"a (* comment\n over lines *) b", {tok(58, "a"), tok(58, "b")}},
        TokenCase{"a // to the end\nb { brace\n comment } c", {tok(58, "a"), tok(58, "b"), tok(58, "c")}},
        TokenCase{"a (* never closed", {tok(58, "a")}}, TokenCase{"a { never closed", {tok(58, "a")}},
        TokenCase{"\n\n   \nx", {tok(58, "x")}}),
    pluvo::test::NamedBy<&TokenCase::source>{});

struct ErrorCase {
    const char *source;
    int number;
    int line;
    int pos;
    const char *text;
};

class PreCompilerErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PreCompilerErrors, RaisesAtThePlace)
{
    const ErrorCase &c = GetParam();
    const LexError e = lexError(QString::fromUtf8(c.source));
    EXPECT_EQ(e.number, c.number) << c.source;
    EXPECT_EQ(e.line, c.line) << c.source;
    EXPECT_EQ(e.pos, c.pos) << c.source;
    EXPECT_EQ(e.text, QString::fromUtf8(c.text)) << c.source;
}

// Columns count from 1 and a tab takes one column. A number cut short is reported where the next
// digit was expected: "12e" in column 4, just past its end. An unclosed string is also reported
// past the end of its line. Letters outside ASCII are refused in a name, though strings and
// comments may hold them. Once a directive has set the element divider to "!", the backslash is no
// longer known and gives a syntax error.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreCompilerErrors,
    ::testing::Values(
        ErrorCase{"x 12.", 1, 0, 6, "Očekávám celé číslo"}, ErrorCase{"12e", 1, 0, 4, "Očekávám celé číslo"},
        ErrorCase{"12e+", 1, 0, 5, "Očekávám celé číslo"}, ErrorCase{"1..5", 1, 0, 3, "Očekávám celé číslo"},
        ErrorCase{"\tx := 1", 3, 0, 1, "Chyba v syntaxi"},
        ErrorCase{"x := článek", 3, 0, 6, "Chyba v syntaxi"},
        ErrorCase{"a\n  'abc", 16, 1, 7, "Neuzavřený řetězec"}, ErrorCase{"x }", 3, 0, 3, "Chyba v syntaxi"},
        ErrorCase{"x ! y", 3, 0, 3, "Chyba v syntaxi"},
        ErrorCase{"{$ELEMENTDIVIDER !}a\\b", 3, 0, 21, "Chyba v syntaxi"},
        ErrorCase{"{$FOO !}", 1, 0, 3, "Očekávám identifikátor"},
        ErrorCase{"{$OWNERDIVIDER   ", 1, 0, 18, "Očekávám identifikátor"},
        ErrorCase{"{$OWNERDIVIDER A}", 20, 0, 16, "Tento znak není povolen: A"},
        // Errors raised while a directive's value is set count their column
        // back from the value's first column.
        ErrorCase{"{$OWNERDIVIDER \\}", 19, 0, 15, "Kolize mezi NameDivider a OwnerDivider"},
        ErrorCase{"{$ELEMENTDIVIDER \\\\}", 19, 0, 18, "Kolize mezi NameDivider a OwnerDivider"},
        ErrorCase{"{$OWNERDIVIDER #A}", 20, 0, 13, "Tento znak není povolen: A"}),
    pluvo::test::NamedBy<&ErrorCase::source>{});

TEST(PreCompiler, PositionsOfTokens)
{
    TPreCompiler lexer;
    lexer.SetSource({QStringLiteral("PROGRAM  P;"), QString(), QStringLiteral("  BEGIN END.")});
    QString text;
    struct Place {
        int code, line, pos, nextLine, nextPos;
    };
    // RealLine and RealPos give the start of the token, Line and Pos the place where reading goes
    // on. P starts in column 10 after two spaces, and reading goes on in column 11.
    const std::vector<Place> expected = {
        {tc_PROGRAM, 0, 1, 0, 8}, {tc_Identifier, 0, 10, 0, 11}, {tc_Semicolon, 0, 11, 0, 12},
        {tc_BEGIN, 2, 3, 2, 8},   {tc_END, 2, 9, 2, 12},         {tc_Point, 2, 12, 2, 13},
    };
    for (const Place &p : expected) {
        EXPECT_EQ(lexer.GiveNextWord(text), p.code);
        EXPECT_EQ(lexer.RealLine(), p.line);
        EXPECT_EQ(lexer.RealPos(), p.pos);
        EXPECT_EQ(lexer.Line(), p.nextLine);
        EXPECT_EQ(lexer.Pos(), p.nextPos);
    }
    EXPECT_EQ(lexer.GiveNextWord(text), tc_EndOfSource);
}

TEST(PreCompiler, HoldGivesTheLastTokenOnceMore)
{
    TPreCompiler lexer;
    lexer.SetSource({QStringLiteral("alpha(beta")});
    QString text;
    EXPECT_EQ(lexer.GiveNextWord(text), tc_Identifier);
    // This is the character right behind the token just read. The statement compiler relies on it
    // to tell a call from a variable.
    EXPECT_EQ(lexer.StopLetter(), QLatin1Char('('));
    lexer.Hold();
    EXPECT_EQ(lexer.GiveNextWord(text), tc_Identifier);
    EXPECT_EQ(text, QStringLiteral("alpha"));
    EXPECT_EQ(lexer.GiveNextWord(text), tc_LeftParen);
    // CancelHold drops the push-back, so the "(" is not given a second time and reading goes on
    // with beta.
    lexer.Hold();
    lexer.CancelHold();
    EXPECT_EQ(lexer.GiveNextWord(text), tc_Identifier);
    EXPECT_EQ(text, QStringLiteral("beta"));
    // At the end of the line there is no such character, and the result is a null QChar.
    EXPECT_EQ(lexer.StopLetter(), QChar());
    // Going back to a remembered token start reads it again.
    lexer.GoBackTo(0, 1);
    EXPECT_EQ(lexer.GiveNextWord(text), tc_Identifier);
    EXPECT_EQ(text, QStringLiteral("alpha"));
}

TEST(PreCompiler, DividersCannotCollideOrHoldOtherCharacters)
{
    TPreCompiler lexer;
    // The owner divider would equal the default element divider here, and in the next line the
    // other way round. The two calls after that fail on characters a divider may not hold: a
    // letter after an allowed sign, and a letter outside ASCII.
    EXPECT_THROW(lexer.SetOwnerDivider(QStringLiteral("\\")), TCompilerError);
    EXPECT_THROW(lexer.SetElementDivider(QStringLiteral("\\\\")), TCompilerError);
    EXPECT_THROW(lexer.SetElementDivider(QStringLiteral("!a")), TCompilerError);
    EXPECT_THROW(lexer.SetElementDivider(QStringLiteral("č")), TCompilerError);
    lexer.SetElementDivider(QStringLiteral("|"));
    lexer.SetOwnerDivider(QStringLiteral("||"));
    lexer.SetSource({QStringLiteral("a|b||c||[1]")});
    QString text;
    std::vector<int> codes;
    for (int code = lexer.GiveNextWord(text); code != tc_EndOfSource; code = lexer.GiveNextWord(text))
        codes.push_back(code);
    // In order: a, |, b, ||, c, ||[, 1, ]. The last double divider merges with its bracket into
    // code 56, as the default dividers do.
    EXPECT_EQ(codes, (std::vector<int>{58, 53, 58, 54, 58, 56, 60, 41}));
}

// The lexer lets messages run while it reads, but by the clock, not once
// per token: a long text is read with a few pumps at most.
int g_pumps = 0;
// The pump is a plain function without any context, hence the counter outside the test.
void countingPump()
{
    ++g_pumps;
}

TEST(PreCompiler, LetsMessagesRunByTheClockNotPerToken)
{
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << QStringLiteral("x := x + %1 * (y - 2); // poznámka").arg(i);
    SetMessagePump(&countingPump);
    g_pumps = 0;
    TPreCompiler lexer;
    lexer.SetSource(lines);
    QElapsedTimer clock;
    clock.start();
    int tokens = 0;
    QString text;
    while (lexer.GiveNextWord(text) != tc_EndOfSource)
        ++tokens;
    const qint64 elapsed = clock.elapsed();
    // Put back before the checks, so that no later test calls the counting pump.
    SetMessagePump(nullptr);
    // Each line gives twelve tokens: x, :=, x, +, the number, *, (, y, -, 2, ) and ;. The comment
    // at its end gives none.
    EXPECT_EQ(tokens, 20000 * 12);
    // One pump per few milliseconds of reading, never one per token.
    EXPECT_LE(g_pumps, elapsed / 4 + 2);
    // A ceiling that does not depend on the clock: 240000 tokens allow fewer than 240 pumps, even
    // on a slow machine where the bound above grows.
    EXPECT_LT(g_pumps, tokens / 1000);
}

} // namespace
} // namespace pluvo
