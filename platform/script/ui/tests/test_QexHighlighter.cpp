#include "platform/script/ui/QexHighlighter.h"
#include "EditorTestApplication.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using K = QexTokenKind;

struct Tok {
    QString text;
    K kind;
    bool operator==(const Tok &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Tok &t)
{
    return os << '"' << t.text.toStdString() << "\":" << int(t.kind);
}

// The tokens of the lines scanned one after another, the range carried on;
// blanks are left out to keep the tables short.
std::vector<std::vector<Tok>> scan(const QStringList &lines, QexRange start = QexRange::Normal)
{
    QexScanner s;
    s.SetRange(start);
    std::vector<std::vector<Tok>> out;
    for (const QString &line : lines) {
        std::vector<Tok> tokens;
        for (s.SetLine(line); !s.EOL(); s.Next())
            if (s.GetTokenID() != K::Space)
                tokens.push_back({s.GetToken(), s.GetTokenID()});
        out.push_back(tokens);
    }
    return out;
}

struct TokenCase {
    const char *name;
    QStringList lines;
    std::vector<std::vector<Tok>> expected;
};

TEST(QexHighlighter, TokenTable)
{
    const TokenCase cases[] = {
        // Line mode: ";" at the start of a line (blanks before it do not
        // count) makes the line a comment; after other text it is a symbol.
        {"semicolon comment", {"  ; poznámka"}, {{{"; poznámka", K::Comment}}}},
        {"semicolon symbol",
         {"x := 1 ; y"},
         {{{"x", K::Identifier}, {":=", K::Symbol}, {"1", K::Number}, {";", K::Symbol}, {"y", K::Identifier}}}},
        // A line "*" opens a comment block, a line whose first non-blank
        // character is "*" closes it.
        {"star block",
         {"*", "porosty.1A.Value = 'x'", "  * konec", "a = 1"},
         {{{"*", K::Comment}},
          {{"porosty.1A.Value = 'x'", K::Comment}},
          {{"  *", K::Comment}, {"konec", K::Identifier}},
          {{"a", K::Identifier}, {"=", K::Symbol}, {"1", K::Number}}}},
        {"star inside a line is a symbol", {"a * b"}, {{{"a", K::Identifier}, {"*", K::Symbol}, {"b", K::Identifier}}}},
        // The commands of both script forms, in any letter case.
        {"commands",
         {"DOIT doit DoIt DoIt2 Do_It CreateElement call EXIT FreeAll"},
         {{{"DOIT", K::Key},
           {"doit", K::Key},
           {"DoIt", K::Key},
           {"DoIt2", K::Identifier},
           {"Do_It", K::Identifier},
           {"CreateElement", K::Key},
           {"call", K::Key},
           {"EXIT", K::Key},
           {"FreeAll", K::Key}}}},
        {"program keywords",
         {"PROGRAM Faktorialy;", "FOR i := 1 TO 5 DO BEGIN", "END."},
         {{{"PROGRAM", K::Key}, {"Faktorialy", K::Identifier}, {";", K::Symbol}},
          {{"FOR", K::Key},
           {"i", K::Identifier},
           {":=", K::Symbol},
           {"1", K::Number},
           {"TO", K::Key},
           {"5", K::Number},
           {"DO", K::Key},
           {"BEGIN", K::Key}},
          {{"END", K::Key}, {".", K::Symbol}}}},
        // Write is a reserved word only inside a property declaration.
        {"property words",
         {"Write Index", "property X: Integer read F write F index 1", "end Write"},
         {{{"Write", K::Identifier}, {"Index", K::Identifier}},
          {{"property", K::Key},
           {"X", K::Identifier},
           {":", K::Symbol},
           {"Integer", K::Identifier},
           {"read", K::Identifier},
           {"F", K::Identifier},
           {"write", K::Key},
           {"F", K::Identifier},
           {"index", K::Key},
           {"1", K::Number}},
          {{"end", K::Key}, {"Write", K::Identifier}}}},
        {"ranges of numbers",
         {"1..5 3.14e2"},
         {{{"1", K::Number}, {"..", K::Symbol}, {"5", K::Number}, {"3.14e2", K::Number}}}},
        {"braces are reserved words",
         {"vypis.NextName = {p.Name + ' x'}"},
         {{{"vypis", K::Identifier},
           {".", K::Symbol},
           {"NextName", K::Identifier},
           {"=", K::Symbol},
           {"{", K::Key},
           {"p", K::Identifier},
           {".", K::Symbol},
           {"Name", K::Identifier},
           {"+", K::Symbol},
           {"' x'", K::String},
           {"}", K::Key}}}},
        {"strings end at their quote or the line",
         {"'a\"b' \"c'd\" 'open"},
         {{{"'a\"b'", K::String}, {"\"c'd\"", K::String}, {"'open", K::String}}}},
        {"line comment", {"a // b ; c"}, {{{"a", K::Identifier}, {"// b ; c", K::Comment}}}},
        {"bracket comment over lines",
         {"a (* b", "c *) d"},
         {{{"a", K::Identifier}, {"(* b", K::Comment}}, {{"c *)", K::Comment}, {"d", K::Identifier}}}},
        {"two-character symbols",
         {"<= <> >= := .. .) (. @@ < > @"},
         {{{"<=", K::Symbol},
           {"<>", K::Symbol},
           {">=", K::Symbol},
           {":=", K::Symbol},
           {"..", K::Symbol},
           {".)", K::Symbol},
           {"(.", K::Symbol},
           {"@@", K::Symbol},
           {"<", K::Symbol},
           {">", K::Symbol},
           {"@", K::Symbol}}}},
        {"unknown characters", {"ř#"}, {{{"ř", K::Unknown}, {"#", K::Unknown}}}},
        // Inside an assembler block everything but comments is assembler;
        // the opening keyword stays a reserved word, End closes the block.
        {"assembler block",
         {"asm", "mov ax, 1 // c", "end"},
         {{{"asm", K::Key}}, {{"mov", K::Asm}, {"ax", K::Asm}, {",", K::Asm}, {"1", K::Asm}, {"// c", K::Comment}}, {{"end", K::Key}}}},
        // Public closes a property declaration only as the line's first word.
        {"public at the line start",
         {"property", "x public", "write", "  public", "write"},
         {{{"property", K::Key}},
          {{"x", K::Identifier}, {"public", K::Key}},
          {{"write", K::Key}},
          {{"public", K::Key}},
          {{"write", K::Identifier}}}},
    };
    for (const TokenCase &c : cases)
        EXPECT_EQ(scan(c.lines), c.expected) << c.name;
}

TEST(QexHighlighter, RangeCarriesOverLinesAndResets)
{
    QexScanner s;
    auto line = [&s](const char *text) {
        for (s.SetLine(QString::fromUtf8(text)); !s.EOL(); s.Next()) {
        }
    };
    line("*");
    EXPECT_EQ(s.GetRange(), QexRange::StarBlock);
    line("asm");
    EXPECT_EQ(s.GetRange(), QexRange::StarBlock) << "a keyword inside a comment block changes nothing";
    s.ReSetRange();
    EXPECT_EQ(s.GetRange(), QexRange::Normal);
    line("asm");
    EXPECT_EQ(s.GetRange(), QexRange::Asm);
    line(" * blok");
    EXPECT_EQ(s.GetRange(), QexRange::StarBlockAsm);
    line("*");
    EXPECT_EQ(s.GetRange(), QexRange::Asm);
}

TEST(QexHighlighter, KeywordListAndAttributes)
{
    EXPECT_EQ(QexScanner::KeywordCount(), 101);
    TQEXHighlighter h;
    EXPECT_EQ(h.GetAttribCount(), 8);
    const char *names[] = {"AsmAttributes",    "CommentAttributes", "IdentifierAttributes", "NumberAttributes",
                           "KeyAttributes",    "SpaceAttributes",   "StringAttributes",     "SymbolAttributes"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(h.GetAttribute(i).name, QString::fromLatin1(names[i])) << i;
    EXPECT_TRUE(h.GetAttribute(TQEXHighlighter::Comment).italic);
    EXPECT_TRUE(h.GetAttribute(TQEXHighlighter::ReservedWord).bold);
    // An unknown character: the symbol's colours with the assembler's style.
    QexHighlighterAttribute style = h.GetAttribute(TQEXHighlighter::Assembler);
    style.underline = true;
    h.SetAttribute(TQEXHighlighter::Assembler, style);
    EXPECT_TRUE(h.FormatOf(K::Unknown).fontUnderline());
    EXPECT_EQ(h.FormatOf(K::Unknown).foreground(), h.FormatOf(K::Symbol).foreground());
    EXPECT_EQ(h.GetAttribute(TQEXHighlighter::Assembler).name, QStringLiteral("AsmAttributes"))
        << "setting copies the colours and style, not the name";
}

// The highlighter on a document: the formats the text gets, block by block,
// with the star block carried from one block to the next.
TEST(QexHighlighter, ColoursADocument)
{
    QPlainTextEdit area;
    QTextDocument &doc = *area.document();
    TQEXHighlighter h(&doc);
    area.setPlainText(QStringLiteral("*\nDoIt\n*\nDoIt"));
    auto formatAt = [&](int block) {
        const QList<QTextLayout::FormatRange> ranges = doc.findBlockByNumber(block).layout()->formats();
        return ranges.isEmpty() ? QTextCharFormat() : ranges.first().format;
    };
    EXPECT_TRUE(formatAt(1).fontItalic()) << "inside the block DoIt is comment";
    EXPECT_EQ(formatAt(3).fontWeight(), QFont::Bold) << "after the block DoIt is a reserved word";
    // Closing the block by editing its first line colours the lines after it
    // anew.
    QTextCursor first(doc.findBlockByNumber(0));
    first.insertText(QStringLiteral("x "));
    EXPECT_EQ(formatAt(1).fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatAt(1).fontItalic());
}

} // namespace
} // namespace pluvo
