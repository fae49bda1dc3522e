/*
 * Splits source lines into tokens for the compilers, one per call of GiveNextWord. A call first
 * skips blanks, comments and divider directives, notes where the token starts, and then picks a
 * reader by the first character. The current line, its text and the column are shared by all
 * readers, lines counting from 0 and columns from 1. The last token is remembered, so a caller can
 * put back one token and get it again. The two dividers can change in mid-source, and a table of
 * possible start characters is kept in step with them.
 */
#include "platform/script/program/t_PreCompiler.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/script/program/QexErrors.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TPreCompiler, TTool, "QexPreCompiler")

void TPreCompiler::declareProperties(PropertyTable<TPreCompiler> &t)
{
    t.add("Line", &Self::Line, &Self::SetLine).stored(false);
    t.add("Pos", &Self::Pos, &Self::SetPos).stored(false);
    t.readOnly("RealLine", &Self::RealLine);
    t.readOnly("RealPos", &Self::RealPos);
    t.add("ElementDivider", &Self::ElementDivider, &Self::SetElementDivider);
    t.add("OwnerDivider", &Self::OwnerDivider, &Self::SetOwnerDivider);
}

namespace {

// The index is the token code, so the order must match the tc_ constants. Keywords have to come
// first, because keywordCode searches only the first kKeywordCount entries.
const char *const kTokenTexts[kTokenCount] = {
    "PROGRAM", "FUNCTION", "PROCEDURE", "BEGIN", "IF",     "CASE", "WHILE", "REPEAT",  "FOR",
    "TRY",     "END",      "THEN",      "ELSE",  "OF",     "DO",   "TO",    "DOWNTO",  "UNTIL",
    "OR",      "VAR",      "AND",       "NOT",   "MOD",    "DIV",  "NIL",   "INTEGER", "FLOAT",
    "CHAR",    "BOOLEAN",  "TRUE",      "FALSE", "STRING", ".",    ",",     ";",       "=",
    "+",       "-",        "*",         "/",     "[",      "]",    "(",     ")",       ":",
    "<",       ">",        "\"",        "'",     "<=",     ">=",   "<>",    ":=",      "\\",
    "\\\\",    "[",        "[",         " ",     "",       "",     "",      "",        "",
};

const QString kDefaultElementDivider = QStringLiteral("\\");
const QString kDefaultOwnerDivider = QStringLiteral("\\\\");
const QString kExpectedInteger = QStringLiteral("celé číslo");
const QString kExpectedIdentifier = QStringLiteral("identifikátor");

// How long the lexer reads before it lets messages run again.
constexpr qint64 kYieldMilliseconds = 5;
// Tokens between two looks at the clock.
constexpr int kTokensPerClockCheck = 32;

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isIdentifierStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || isDigit(c);
}

// The keyword code of an identifier, or -1: the upper-cased text is
// compared with the keyword texts in code order.
int keywordCode(const QString &text)
{
    // Keywords have 2 to 9 characters, from IF to PROCEDURE, so other lengths need no search. A
    // longer keyword would need a wider limit.
    if (text.size() < 2 || text.size() > 9)
        return -1;
    QString upper = text;
    // Changes ASCII letters only, which is enough since identifiers contain no others.
    for (QChar &c : upper)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - 32));
    for (int code = 0; code < kKeywordCount; ++code)
        if (upper == QLatin1String(kTokenTexts[code]))
            return code;
    return -1;
}

} // namespace

QString TokenText(int code)
{
    if (code < 0 || code >= kTokenCount)
        return QString();
    return QString::fromLatin1(kTokenTexts[code]);
}

bool IsDividerCharacter(QChar c)
{
    // Apart from the backslash of the default dividers, none of these characters starts another
    // token, so a divider cannot hide an operator, a comment or a name.
    switch (c.unicode()) {
    case u'!':
    case u'#':
    case u'$':
    case u'%':
    case u'&':
    case u'?':
    case u'@':
    case u'\\':
    case u'^':
    case u'|':
    case u'~':
        return true;
    default:
        return false;
    }
}

TPreCompiler::TPreCompiler()
{
    // Marks the first character of each symbol. readSymbol refuses a character that is not marked,
    // so a symbol outside this range of codes needs its own entry, as the backslash has below.
    for (int code = tc_Point; code <= tc_Apostrophe; ++code)
        m_tokenStart[uchar(kTokenTexts[code][0])] = true;
    m_tokenStart[uchar('\\')] = true;
    m_elementDivider = kDefaultElementDivider;
    m_ownerDivider = kDefaultOwnerDivider;
    m_sinceYield.start();
}

void TPreCompiler::SetSource(const QStringList &lines)
{
    m_source = lines;
    m_line = 0;
    m_pos = 1;
    m_hold = false;
    loadLine();
}

void TPreCompiler::loadLine()
{
    // A line outside the source counts as empty, which lets StopLetter and the readers work
    // without a check of their own.
    m_text = m_line >= 0 && m_line < m_source.size() ? m_source[m_line] : QString();
}

void TPreCompiler::SetLine(int index)
{
    // The column is left as it is, so a caller that moves to another line has to set Pos too.
    m_line = index;
    if (index >= 0 && index < m_source.size())
        loadLine();
}

void TPreCompiler::NextLine()
{
    m_pos = 1;
    ++m_line;
    loadLine();
}

QChar TPreCompiler::StopLetter() const
{
    // The first unread character, or a null character behind the end of the line. The path
    // compiler uses it to see whether something follows a token without a blank.
    return m_pos >= 1 && m_pos <= m_text.size() ? m_text[m_pos - 1] : QChar();
}

bool TPreCompiler::startsAt(QStringView text, int pos) const
{
    // The column counts from 1: a text of length 2 at column 5 needs a line of at least 6
    // characters.
    return pos >= 1 && !text.isEmpty() && pos - 1 + text.size() <= m_text.size() &&
           QStringView(m_text).mid(pos - 1, text.size()) == text;
}

void TPreCompiler::fail(int number, int line, int pos, const QString &added) const
{
    throw TCompilerError(number, line, pos, added);
}

// ---- dividers

void TPreCompiler::SetOwnerDivider(const QString &text)
{
    setDivider(true, text, m_line, m_pos, m_pos);
}

void TPreCompiler::SetElementDivider(const QString &text)
{
    setDivider(false, text, m_line, m_pos, m_pos);
}

void TPreCompiler::setDivider(bool owner, const QString &text, int line, int collisionPos, int characterPos)
{
    // Both checks run before anything is changed, so a refused divider leaves the old one in
    // force. An empty text passes the character check and switches this divider off, unless the
    // other one is empty too.
    const QString &other = owner ? m_elementDivider : m_ownerDivider;
    if (text == other)
        fail(ce_DividerCollision, line, collisionPos);
    for (QChar c : text)
        if (!IsDividerCharacter(c))
            fail(ce_CharNotAllowed, line, characterPos, QString(c));
    // The old divider's start character is unmarked before the new one is marked; in the reverse
    // order a new divider with the same first character would end up unmarked.
    QString &divider = owner ? m_ownerDivider : m_elementDivider;
    if (!divider.isEmpty() && divider[0].unicode() < 256)
        m_tokenStart[divider[0].unicode()] = false;
    divider = text;
    if (!text.isEmpty())
        m_tokenStart[text[0].unicode()] = true;
    // Both dividers may begin alike, as the defaults do. Replacing the owner divider by # unmarks
    // the backslash, which the element divider still needs, so it is marked again.
    if (!other.isEmpty())
        m_tokenStart[other[0].unicode()] = true;
}

// ---- blanks, comments, directives

void TPreCompiler::skipCommentTo(QStringView close)
{
    // Runs across lines. A comment that is not closed swallows the rest of the source, and the
    // lexer then reports the end of the source instead of an error.
    while (m_line < m_source.size()) {
        const qsizetype at = m_pos <= m_text.size() ? m_text.indexOf(close, m_pos - 1) : -1;
        if (at >= 0) {
            // Index from 0 to column from 1: a "*)" found at index 4 ends at column 6, and reading
            // goes on at column 7.
            m_pos = int(at + close.size()) + 1;
            return;
        }
        NextLine();
    }
}

void TPreCompiler::readDirective(int open)
{
    // The brace is at column open and the $ behind it, so the name starts two columns on. Letter
    // case is ignored, and blanks between name and value may be left out.
    const int nameStart = open + 2;
    int nameLength = 0;
    bool owner = false;
    auto nameIs = [&](const char *name) {
        const int length = int(qstrlen(name));
        if (nameStart - 1 + length > m_text.size())
            return false;
        const QString upper = m_text.mid(nameStart - 1, length).toUpper();
        return upper == QLatin1String(name);
    };
    if (nameIs("ELEMENTDIVIDER")) {
        nameLength = 14;
    } else if (nameIs("OWNERDIVIDER")) {
        nameLength = 12;
        owner = true;
    } else {
        fail(ce_Expected, m_line, nameStart, kExpectedIdentifier);
    }
    m_pos = nameStart + nameLength;
    while (m_pos <= m_text.size() && m_text[m_pos - 1] == QLatin1Char(' '))
        ++m_pos;
    if (m_pos > m_text.size())
        fail(ce_Expected, m_line, m_pos, kExpectedIdentifier);
    const QChar first = m_text[m_pos - 1];
    if (!IsDividerCharacter(first))
        fail(ce_CharNotAllowed, m_line, m_pos, QString(first));
    const int valueStart = m_pos;
    // The value ends at a blank, at "}" or at the end of the line. Its first character has been
    // checked; setDivider checks all of them.
    while (m_pos <= m_text.size() && m_text[m_pos - 1] != QLatin1Char(' ') &&
           m_text[m_pos - 1] != QLatin1Char('}'))
        ++m_pos;
    const QString value = m_text.mid(valueStart - 1, m_pos - valueStart);
    const int length = int(value.size());
    // The error columns count back from the value's first column.
    if (owner)
        setDivider(true, value, m_line, valueStart - length, valueStart - length - 1);
    else
        setDivider(false, value, m_line, valueStart, valueStart - length - 1);
    // Text between the value and the closing brace is skipped like a comment.
    skipCommentTo(u"}");
}

void TPreCompiler::skipBraceComment(int open)
{
    // As an index from 0, open means the character behind the brace. A $ there makes the comment a
    // directive.
    if (open < m_text.size() && m_text[open] == QLatin1Char('$')) {
        readDirective(open);
        return;
    }
    m_pos = open + 1;
    skipCommentTo(u"}");
}

bool TPreCompiler::skipBlanksAndComments()
{
    // One round skips one blank, comment or line end, and the loop goes on until a round finds
    // none, so they may follow each other in any mixture.
    for (;;) {
        if (m_line >= m_source.size())
            break;
        if (m_pos > m_text.size()) {
            NextLine();
            continue;
        }
        const QChar c = m_text[m_pos - 1];
        const QChar next = m_pos < m_text.size() ? m_text[m_pos] : QChar();
        if (c == QLatin1Char(' ')) {
            ++m_pos;
        } else if (c == QLatin1Char('(') && next == QLatin1Char('*')) {
            m_pos += 2;
            skipCommentTo(u"*)");
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            NextLine();
        } else if (c == QLatin1Char('{')) {
            skipBraceComment(m_pos);
        } else {
            break;
        }
    }
    // Set once the skipping is done, so this is the token's first column. A token that is put back
    // and read again does not pass here and keeps its place.
    m_realLine = m_line;
    m_realPos = m_pos;
    // Counting tokens is cheaper than asking the clock, which is therefore read at every 32nd
    // token only.
    if (++m_tokensSinceCheck >= kTokensPerClockCheck) {
        m_tokensSinceCheck = 0;
        if (m_sinceYield.elapsed() >= kYieldMilliseconds)
            yieldNow();
    }
    return m_line < m_source.size();
}

void TPreCompiler::yieldNow()
{
    SetProgressText(QStringLiteral("Line no.") + QString::number(m_realLine));
    SetProgress(m_realLine);
    ProcessPendingMessages();
    // Restarted after the messages have run, so the time they took does not count towards the next
    // interval.
    m_sinceYield.restart();
}

// ---- tokens

int TPreCompiler::readNumber(QString &text)
{
    // The sign is no part of a number; the expression compiler handles it. In 12.5e-3 the parts
    // read are 12, .5 and e-3, and the result is a float. 1e5 is a float too, though it has no
    // point.
    const int start = m_pos;
    int code = tc_IntegerNumber;
    auto digits = [&] {
        while (m_pos <= m_text.size() && isDigit(m_text[m_pos - 1]))
            ++m_pos;
    };
    digits();
    if (StopLetter() == QLatin1Char('.')) {
        code = tc_FloatNumber;
        ++m_pos;
        // A point directly behind digits belongs to the number, so 1.x is an error here and not a
        // number followed by a step.
        if (!isDigit(StopLetter()))
            fail(ce_Expected, m_line, m_pos, kExpectedInteger);
        digits();
    }
    if (StopLetter() == QLatin1Char('e') || StopLetter() == QLatin1Char('E')) {
        code = tc_FloatNumber;
        ++m_pos;
        if (StopLetter() == QLatin1Char('+') || StopLetter() == QLatin1Char('-'))
            ++m_pos;
        if (!isDigit(StopLetter()))
            fail(ce_Expected, m_line, m_pos, kExpectedInteger);
        digits();
    }
    text = m_text.mid(start - 1, m_pos - start);
    return code;
}

int TPreCompiler::readString(QString &text)
{
    const int start = m_pos;
    const QChar quote = m_text[start - 1];
    // The column of the opening quote, used as an index from 0, already means the character behind
    // it. There is no escape, so a string cannot contain its own kind of quote, and it must close
    // on the same line.
    const qsizetype close = m_text.indexOf(quote, start);
    if (close < 0)
        fail(ce_OpenString, m_line, int(m_text.size()) + 1);
    // For 'ab' at column 1 the closing quote has index 3, so reading goes on at column 5 and the
    // text is all four characters, quotes included.
    m_pos = int(close) + 2;
    text = m_text.mid(start - 1, m_pos - start);
    return tc_StringLiteral;
}

int TPreCompiler::readIdentifier(QString &text)
{
    const int start = m_pos;
    while (m_pos <= m_text.size() && isIdentifierPart(m_text[m_pos - 1]))
        ++m_pos;
    text = m_text.mid(start - 1, m_pos - start);
    // The whole word is compared, so ENDING is an identifier and not END. The text keeps the
    // spelling of the source even for a keyword.
    const int keyword = keywordCode(text);
    return keyword >= 0 ? keyword : tc_Identifier;
}

int TPreCompiler::readSymbol(QString &text)
{
    const int start = m_pos;
    const QChar c = m_text[start - 1];
    if (c.unicode() >= 256 || !m_tokenStart[c.unicode()])
        fail(ce_Syntax, m_line, start);

    // The dividers first: the owner divider followed by "[", the owner
    // divider, the element divider; the longer of two matching dividers
    // wins, the element divider on equal lengths.
    const bool ownerBracket = !m_ownerDivider.isEmpty() && c == m_ownerDivider[0] &&
                              startsAt(m_ownerDivider, start) &&
                              start + m_ownerDivider.size() <= m_text.size() &&
                              m_text[start - 1 + m_ownerDivider.size()] == QLatin1Char('[');
    // Testing this before the element divider is harmless even if that one is longer: "[" is not
    // allowed in a divider, so a longer divider cannot match at this place.
    if (ownerBracket) {
        m_pos = start + int(m_ownerDivider.size()) + 1;
        text = m_text.mid(start - 1, m_pos - start);
        return tc_OwnerBracket;
    }
    const bool ownerHere =
        !m_ownerDivider.isEmpty() && c == m_ownerDivider[0] && startsAt(m_ownerDivider, start);
    const bool elementHere =
        !m_elementDivider.isEmpty() && c == m_elementDivider[0] && startsAt(m_elementDivider, start);
    if (ownerHere || elementHere) {
        // With the defaults, two backslashes match both dividers, and the longer owner divider
        // wins; a single backslash matches the element divider alone.
        const bool owner = ownerHere && (!elementHere || m_ownerDivider.size() > m_elementDivider.size());
        const QString &divider = owner ? m_ownerDivider : m_elementDivider;
        m_pos = start + int(divider.size());
        text = divider;
        return owner ? tc_OwnerDivider : tc_ElementDivider;
    }
    // Reached when the start character fits but the divider is incomplete, such as a single # when
    // the divider is ##.
    if (IsDividerCharacter(c))
        fail(ce_Syntax, m_line, start);

    // Pairs are tried before single characters, or <= would be read as < and then =.
    const QChar next = m_pos < m_text.size() ? m_text[m_pos] : QChar();
    auto two = [&](int code) {
        m_pos = start + 2;
        text = m_text.mid(start - 1, 2);
        return code;
    };
    switch (c.unicode()) {
    case u':':
        if (next == QLatin1Char('='))
            return two(tc_Assign);
        break;
    case u'>':
        if (next == QLatin1Char('='))
            return two(tc_GreaterEqual);
        break;
    case u'<':
        if (next == QLatin1Char('='))
            return two(tc_LessEqual);
        if (next == QLatin1Char('>'))
            return two(tc_NotEqual);
        break;
    default:
        break;
    }
    m_pos = start + 1;
    text = QString(c);
    // The lowest matching code wins, so "[" gives the plain bracket although later entries have
    // the same text.
    for (int code = tc_Point; code <= tc_Greater; ++code)
        if (c == QLatin1Char(kTokenTexts[code][0]))
            return code;
    fail(ce_Syntax, m_line, start);
}

int TPreCompiler::GiveNextWord(QString &text)
{
    // The remembered token is returned once and the flag cleared. The reading position stays
    // behind that token, because holding did not move it.
    if (m_hold) {
        m_hold = false;
        text = m_lastText;
        return m_lastCode;
    }
    int code = tc_EndOfSource;
    if (!skipBlanksAndComments()) {
        text.clear();
    } else {
        // Digits are tested before letters, so a word cannot start with a digit: 2a gives the
        // number 2 and then the identifier a.
        const QChar c = m_text[m_pos - 1];
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            code = readString(text);
        else if (isDigit(c))
            code = readNumber(text);
        else if (isIdentifierStart(c))
            code = readIdentifier(text);
        else
            code = readSymbol(text);
    }
    // Remembered for the end of the source too, so a caller may put that back like another token.
    m_lastText = text;
    m_lastCode = code;
    return code;
}

} // namespace pluvo
