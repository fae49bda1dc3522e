/*
 * Splits each line of a text document into tokens and colours them by kind. QexScanner walks one
 * line and keeps, besides its position, a range that tells which construct is open: a comment, an
 * asm block or a property declaration. TQEXHighlighter restores that range from the state of the
 * previous block, runs the scanner to the end of the line and stores the range again, which is how
 * constructs spanning several lines keep their colour. The colours come from a table of attributes
 * that is turned into one ready format per token kind whenever an attribute changes.
 */
#include "platform/script/ui/QexHighlighter.h"

#include <QSet>

namespace pluvo {

namespace {

// The structured-language keywords and the script language's commands
// (DoIt, Create, Free, FreeAll, CreateTool, CreateElement, call, exit).
const char *const kKeywords[] = {
    "Absolute", "Abstract", "And", "Array", "As", "Asm", "Assembler", "Automated", "Begin", "call", "Cdecl",
    "Class", "Const", "Constructor", "Create", "CreateElement", "CreateTool", "Default", "Destructor", "Dispid",
    "Dispinterface", "Div", "Do", "DoIt", "Downto", "Dynamic", "Else", "End", "Except", "exit", "Export",
    "Exports", "External", "Far", "File", "Finalization", "Finally", "For", "Forward", "Free", "FreeAll",
    "Function", "Goto", "If", "Implementation", "In", "Index", "Inherited", "Initialization", "Inline",
    "Interface", "Label", "Library", "Message", "Mod", "Near", "Nil", "Nodefault", "Not", "Object", "Of", "Or",
    "Out", "overload", "Override", "Packed", "Private", "Procedure", "Program", "Property", "Protected",
    "Public", "Published", "Readonly", "Record", "Register", "Reintroduce", "Repeat", "Resourcestring", "Set",
    "Shl", "Shr", "Stdcall", "Stored", "String", "Stringresource", "Then", "Threadvar", "To", "Try", "Type",
    "Unit", "Until", "Uses", "Var", "Virtual", "While", "With", "Write", "Writeonly", "Xor"};

// The set is built on the first call and kept. It holds upper-case words, so lookups must convert
// to upper case first: "DoIt" is stored as "DOIT".
const QSet<QString> &keywordSet()
{
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (const char *word : kKeywords)
            s.insert(QString::fromLatin1(word).toUpper());
        return s;
    }();
    return set;
}

// Accented letters don't count, so they end a word: "kůň" is scanned as the identifier "k" and two
// unknown characters.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Blanks and control characters other than the line ends.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 1 && u <= 32 && u != 10 && u != 13;
}

} // namespace

// This also answers true for words such as Index, which scanWord() treats as keywords just inside
// a property declaration.
bool QexScanner::IsKeyword(const QString &word)
{
    return keywordSet().contains(word.toUpper());
}

int QexScanner::KeywordCount()
{
    return int(std::size(kKeywords));
}

// The range is deliberately not reset, as it carries an open comment or asm block over from the
// line before; SetRange() therefore has to come before this call. The first token is already
// scanned on return, so a loop must look at it before calling Next().
void QexScanner::SetLine(const QString &line)
{
    m_line = line;
    m_runPos = 0;
    m_lineStart = true;
    m_roundCount = 0;
    m_squareCount = 0;
    Next();
}

void QexScanner::Next()
{
    // The flag holds for one token, the word "asm" itself.
    m_asmStart = false;
    m_tokenPos = m_runPos;
    switch (m_range) {
    case QexRange::BracketComment:
    case QexRange::BracketCommentAsm:
        scanBracketComment();
        break;
    case QexRange::StarBlock:
    case QexRange::StarBlockAsm:
        scanStarBlock();
        break;
    default:
        scan();
        break;
    }
    // Leading blanks keep the line start alive, so "  ; text" is still a comment line. The flag is
    // cleared after the scan because the scan functions ask whether their own token is the first
    // one.
    if (m_kind != QexTokenKind::Space && m_kind != QexTokenKind::Null)
        m_lineStart = false;
}

// Inside an asm block words, numbers and symbols all take the assembler kind. The opening "asm" is
// exempt through m_asmStart, and the closing "end" because scanWord() has already set the range
// back to normal.
QexTokenKind QexScanner::GetTokenID() const
{
    if (m_range == QexRange::Asm && !m_asmStart && m_kind != QexTokenKind::Comment &&
        m_kind != QexTokenKind::Null && m_kind != QexTokenKind::Space)
        return QexTokenKind::Asm;
    return m_kind;
}

// Without a closing "*)" the range stays as it is, and the next line goes on as a comment. Closing
// returns to asm code if the comment was opened there.
void QexScanner::scanBracketComment()
{
    if (m_runPos >= m_line.size()) {
        m_kind = QexTokenKind::Null;
        return;
    }
    m_kind = QexTokenKind::Comment;
    while (m_runPos < m_line.size()) {
        if (at(m_runPos) == QLatin1Char('*') && at(m_runPos + 1) == QLatin1Char(')')) {
            m_runPos += 2;
            m_range = m_range == QexRange::BracketCommentAsm ? QexRange::Asm : QexRange::Normal;
            return;
        }
        ++m_runPos;
    }
}

// The block ends at a later line whose first character after blanks is a star. For "  * x" the
// comment token is "  *", and " x" is scanned as ordinary text; a star further along the line
// closes nothing.
void QexScanner::scanStarBlock()
{
    if (m_runPos >= m_line.size()) {
        m_kind = QexTokenKind::Null;
        return;
    }
    m_kind = QexTokenKind::Comment;
    while (m_runPos < m_line.size()) {
        const QChar c = at(m_runPos);
        if (c == QLatin1Char('*') && m_lineStart) {
            // The block's closing star belongs to the comment.
            ++m_runPos;
            m_range = m_range == QexRange::StarBlockAsm ? QexRange::Asm : QexRange::Normal;
            return;
        }
        if (!isBlank(c))
            m_lineStart = false;
        ++m_runPos;
    }
}

// scan() calls this with a letter or underscore at the current position; digits are accepted from
// the second character on.
void QexScanner::scanWord()
{
    while (m_runPos < m_line.size()) {
        const QChar c = at(m_runPos);
        if (!isAsciiLetter(c) && !isDigit(c) && c != QLatin1Char('_'))
            break;
        ++m_runPos;
    }
    const QString word = GetToken().toUpper();
    m_kind = QexTokenKind::Identifier;
    if (!keywordSet().contains(word))
        return;
    static const QSet<QString> propertyOnly = {QStringLiteral("INDEX"),    QStringLiteral("WRITE"),
                                               QStringLiteral("STORED"),   QStringLiteral("READONLY"),
                                               QStringLiteral("NODEFAULT"), QStringLiteral("WRITEONLY"),
                                               QStringLiteral("AUTOMATED")};
    // Outside a property declaration these words remain plain identifiers, so a variable called
    // Index isn't coloured as a keyword.
    if (propertyOnly.contains(word)) {
        if (m_range != QexRange::Property)
            return;
        m_kind = QexTokenKind::Key;
        if (word == QLatin1String("AUTOMATED"))
            m_range = QexRange::Normal;
        return;
    }
    m_kind = QexTokenKind::Key;
    if (word == QLatin1String("ASM")) {
        m_range = QexRange::Asm;
        m_asmStart = true;
    } else if (word == QLatin1String("END") || word == QLatin1String("FUNCTION") ||
               word == QLatin1String("PROCEDURE")) {
        m_range = QexRange::Normal;
    } else if (word == QLatin1String("PROPERTY")) {
        // The declaration stays open across semicolons and line ends, which lets "read" and
        // "write" parts stand on lines of their own; words such as "end" or "function" close it.
        m_range = QexRange::Property;
    } else if (word == QLatin1String("PUBLIC") || word == QLatin1String("PRIVATE") ||
               word == QLatin1String("PROTECTED") || word == QLatin1String("PUBLISHED")) {
        // m_lineStart still describes the position before this word, since Next() clears it
        // afterwards.
        if (m_lineStart)
            m_range = QexRange::Normal;
    }
}

// Handles the ranges in which no comment is open. Each branch moves m_runPos forward by at least
// one character unless the line is used up; a branch that didn't would make the loop in
// highlightBlock() endless.
void QexScanner::scan()
{
    if (m_runPos >= m_line.size()) {
        m_kind = QexTokenKind::Null;
        return;
    }
    const QChar c = at(m_runPos);
    const QChar next = at(m_runPos + 1);
    const char16_t u = c.unicode();
    auto symbol = [this](int length) {
        m_runPos += length;
        m_kind = QexTokenKind::Symbol;
    };
    auto restIsComment = [this] {
        m_runPos = int(m_line.size());
        m_kind = QexTokenKind::Comment;
    };
    if (u == 10) {
        ++m_runPos;
        m_kind = QexTokenKind::Space;
        return;
    }
    if (u == 13) {
        // A carriage return followed by a line feed is a single token.
        m_runPos += next.unicode() == 10 ? 2 : 1;
        m_kind = QexTokenKind::Space;
        return;
    }
    // Character 0 is tested separately because isBlank() starts at 1.
    if (isBlank(c) || u == 0) {
        while (m_runPos < m_line.size() && (isBlank(at(m_runPos)) || at(m_runPos).unicode() == 0))
            ++m_runPos;
        m_kind = QexTokenKind::Space;
        return;
    }
    if (isAsciiLetter(c) || c == QLatin1Char('_')) {
        scanWord();
        return;
    }
    if (isDigit(c)) {
        while (m_runPos < m_line.size()) {
            const QChar d = at(m_runPos);
            // Two dots are a range operator and not part of the number: "1..5" gives "1", ".." and
            // "5". A sign ends the number as well, so "1e-3" becomes "1e", "-" and "3".
            if (d == QLatin1Char('.') && at(m_runPos + 1) == QLatin1Char('.'))
                break;
            if (!isDigit(d) && d != QLatin1Char('.') && d != QLatin1Char('e') && d != QLatin1Char('E'))
                break;
            ++m_runPos;
        }
        m_kind = QexTokenKind::Number;
        return;
    }
    switch (u) {
    case '\'':
    case '"': {
        ++m_runPos;
        // Just the quote that opened the string closes it, so an apostrophe may stand between
        // double quotes. An unclosed string runs to the end of the line and doesn't reach into the
        // next, as the range isn't touched.
        while (m_runPos < m_line.size() && at(m_runPos) != c)
            ++m_runPos;
        if (m_runPos < m_line.size())
            ++m_runPos;
        m_kind = QexTokenKind::String;
        return;
    }
    case '(':
        if (next == QLatin1Char('*')) {
            // Both characters are skipped before looking for the end, otherwise the star in "(*)"
            // would close the comment at once.
            m_runPos += 2;
            m_range = inAsm() ? QexRange::BracketCommentAsm : QexRange::BracketComment;
            scanBracketComment();
            // When "(*" ends the line, scanBracketComment() reports Null; this puts the kind right
            // so the two characters are still coloured.
            m_kind = QexTokenKind::Comment;
            return;
        }
        ++m_roundCount;
        symbol(next == QLatin1Char('.') ? 2 : 1);
        return;
    case '*':
        if (m_lineStart) {
            // The opening line is a comment to its end, and further stars in it don't close the
            // block. The search for the closing star begins with the next line.
            m_range = inAsm() ? QexRange::StarBlockAsm : QexRange::StarBlock;
            restIsComment();
            return;
        }
        symbol(1);
        return;
    case ';':
        // A semicolon opens a comment as the first thing on a line; after other text it is a
        // separator.
        if (m_lineStart) {
            restIsComment();
            return;
        }
        symbol(1);
        return;
    case '/':
        if (next == QLatin1Char('/')) {
            restIsComment();
            return;
        }
        symbol(1);
        return;
    case '{':
    // Braces are coloured like reserved words and open no comment.
    case '}':
        ++m_runPos;
        m_kind = QexTokenKind::Key;
        return;
    case ':':
        symbol(next == QLatin1Char('=') ? 2 : 1);
        return;
    case '<':
        symbol(next == QLatin1Char('=') || next == QLatin1Char('>') ? 2 : 1);
        return;
    case '>':
        symbol(next == QLatin1Char('=') ? 2 : 1);
        return;
    case '.':
        symbol(next == QLatin1Char('.') || next == QLatin1Char(')') ? 2 : 1);
        return;
    case '@':
        symbol(next == QLatin1Char('@') ? 2 : 1);
        return;
    case ')':
        // A surplus closing bracket leaves the count at zero: after "())(" it is 1.
        if (m_roundCount > 0)
            --m_roundCount;
        symbol(1);
        return;
    case '[':
        ++m_squareCount;
        symbol(1);
        return;
    case ']':
        if (m_squareCount > 0)
            --m_squareCount;
        symbol(1);
        return;
    case '=':
    case ',':
    case '+':
    case '-':
    case '^':
    case '!':
    case '%':
    case '&':
    case '?':
    case '\\':
    case '`':
    case '~':
        symbol(1);
        return;
    default:
        ++m_runPos;
        m_kind = QexTokenKind::Unknown;
        return;
    }
}

// ------------------------------------------------------------- attributes

QTextCharFormat QexHighlighterAttribute::format() const
{
    QTextCharFormat f;
    // An invalid colour is left out of the format, so the text keeps the editor's own colour. The
    // space attribute relies on this.
    if (foreground.isValid())
        f.setForeground(foreground);
    if (background.isValid())
        f.setBackground(background);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    return f;
}

TQEXHighlighter::TQEXHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    auto make = [](const char *name, const char *display, QColor fg, bool bold = false, bool italic = false) {
        QexHighlighterAttribute a;
        a.name = QString::fromLatin1(name);
        a.displayName = QString::fromLatin1(display);
        a.foreground = fg;
        a.bold = bold;
        a.italic = italic;
        return a;
    };
    m_attributes[Assembler] = make("AsmAttributes", "assembler", QColor(Qt::darkMagenta));
    m_attributes[Comment] = make("CommentAttributes", "comment", QColor(Qt::darkGreen), false, true);
    m_attributes[Identifier] = make("IdentifierAttributes", "identifier", QColor(Qt::black));
    m_attributes[Number] = make("NumberAttributes", "number", QColor(Qt::darkRed));
    m_attributes[ReservedWord] = make("KeyAttributes", "reserved word", QColor(Qt::darkBlue), true);
    m_attributes[Space] = make("SpaceAttributes", "space", QColor());
    m_attributes[String] = make("StringAttributes", "String", QColor(Qt::blue));
    m_attributes[Symbol] = make("SymbolAttributes", "symbol", QColor(Qt::darkCyan));
    // The formats are copies made from the attributes, so the whole table has to be filled first.
    updateFormats();
}

// The token kind's numeric value is the index, so the kinds must run from zero without gaps and
// the array must have a place for each.
void TQEXHighlighter::updateFormats()
{
    for (size_t k = 0; k < m_formats.size(); ++k)
        m_formats[k] = makeFormat(QexTokenKind(k));
}

// Takes over colours and font style but keeps the names the constructor gave. An index out of
// range is ignored. The formats must be renewed before the document is coloured again, or the old
// ones would be applied.
void TQEXHighlighter::SetAttribute(int index, const QexHighlighterAttribute &attribute)
{
    if (index < 0 || index >= kAttributeCount)
        return;
    QexHighlighterAttribute &target = m_attributes[size_t(index)];
    target.foreground = attribute.foreground;
    target.background = attribute.background;
    target.bold = attribute.bold;
    target.italic = attribute.italic;
    target.underline = attribute.underline;
    updateFormats();
    rehighlight();
}

QTextCharFormat TQEXHighlighter::FormatOf(QexTokenKind kind) const
{
    return m_formats[size_t(kind)];
}

QTextCharFormat TQEXHighlighter::makeFormat(QexTokenKind kind) const
{
    switch (kind) {
    case QexTokenKind::Asm:
        return m_attributes[Assembler].format();
    case QexTokenKind::Comment:
        return m_attributes[Comment].format();
    case QexTokenKind::Identifier:
        return m_attributes[Identifier].format();
    case QexTokenKind::Key:
        return m_attributes[ReservedWord].format();
    case QexTokenKind::Number:
        return m_attributes[Number].format();
    case QexTokenKind::Space:
        return m_attributes[Space].format();
    case QexTokenKind::String:
        return m_attributes[String].format();
    case QexTokenKind::Symbol:
        return m_attributes[Symbol].format();
    case QexTokenKind::Unknown: {
        // Unknown characters have no attribute of their own: they take the symbol colours and the
        // assembler font style. With the initial table that is dark cyan, neither bold nor italic.
        QexHighlighterAttribute unknown = m_attributes[Symbol];
        const QexHighlighterAttribute &style = m_attributes[Assembler];
        unknown.bold = style.bold;
        unknown.italic = style.italic;
        unknown.underline = style.underline;
        return unknown.format();
    }
    case QexTokenKind::Null:
        break;
    }
    return {};
}

// Accepts the characters that scanWord() accepts, but says nothing of position: a digit passes
// here although a word can't start with one.
bool TQEXHighlighter::IsIdentChar(QChar c)
{
    return isAsciiLetter(c) || isDigit(c) || c == QLatin1Char('_');
}

void TQEXHighlighter::highlightBlock(const QString &text)
{
    QexScanner scanner;
    const int state = previousBlockState();
    // Qt reports -1 for the first block and for blocks without a state, which means that nothing
    // is open.
    scanner.SetRange(state < 0 ? QexRange::Normal : QexRange(state));
    for (scanner.SetLine(text); !scanner.EOL(); scanner.Next())
        setFormat(scanner.GetTokenPos(), scanner.GetTokenLength(), m_formats[size_t(scanner.GetTokenID())]);
    // When this value changes, Qt highlights the following block again, so typing "(*" recolours
    // the lines below it too.
    setCurrentBlockState(int(scanner.GetRange()));
}

} // namespace pluvo
