#pragma once

// The lexer of script programs. It turns the text lines of a program into
// numbered tokens, skips blanks and the three kinds of comments, obeys the
// two directives that redefine the path dividers, remembers where each
// token began (for error positions) and offers a one-token push-back.
//
// Lines count from 0, columns from 1. Only the space is a blank: a tab
// cannot begin a token. While it reads, the lexer lets the program's
// pending messages run and reports the line it has reached as progress,
// at most every few milliseconds.

#include "platform/core/tools/t_Tool.h"

#include <QElapsedTimer>
#include <QStringList>

#include <array>

namespace pluvo {

// The token codes. 0 to 31 are the keywords; the parser knows keywords and
// symbols by these codes.
enum TokenCode : int {
    tc_PROGRAM = 0,
    tc_FUNCTION,
    tc_PROCEDURE,
    tc_BEGIN,
    tc_IF,
    tc_CASE,
    tc_WHILE,
    tc_REPEAT,
    tc_FOR,
    tc_TRY,
    tc_END,
    tc_THEN,
    tc_ELSE,
    tc_OF,
    tc_DO,
    tc_TO,
    tc_DOWNTO,
    tc_UNTIL,
    tc_OR,
    tc_VAR,
    tc_AND,
    tc_NOT,
    tc_MOD,
    tc_DIV,
    tc_NIL,
    tc_INTEGER,
    tc_FLOAT,
    tc_CHAR,
    tc_BOOLEAN,
    tc_TRUE,
    tc_FALSE,
    tc_STRING,
    tc_Point = 32,
    tc_Comma,
    tc_Semicolon,
    tc_Equal,
    tc_Plus,
    tc_Minus,
    tc_Times,
    tc_Slash,
    tc_LeftBracket,
    tc_RightBracket,
    tc_LeftParen,
    tc_RightParen,
    tc_Colon,
    tc_Less,
    tc_Greater,
    tc_DoubleQuote, // never returned: a quote begins a string literal
    tc_Apostrophe,  // never returned
    tc_LessEqual,
    tc_GreaterEqual,
    tc_NotEqual,
    tc_Assign,
    tc_ElementDivider,
    tc_OwnerDivider,
    tc_Bracket55, // never produced
    tc_OwnerBracket,
    tc_Blank, // never produced
    tc_Identifier,
    tc_FloatNumber,
    tc_IntegerNumber,
    tc_StringLiteral,
    tc_EndOfSource,
};
constexpr int kTokenCount = 63;
constexpr int kKeywordCount = 32;

// The text that recognises a token (the keyword, the symbol; for the
// dividers their default texts).
QString TokenText(int code);

// Characters that may make up a path divider.
bool IsDividerCharacter(QChar c);

class TPreCompiler : public TTool {
    PLUVO_CLASS(TPreCompiler, TTool)
public:
    TPreCompiler();

    // Copies the lines; Line 0, Pos 1, the first line loaded.
    virtual void SetSource(const QStringList &lines);
    virtual QStringList GetSource() const { return m_source; }
    // The dividers; a collision or a character that may not make up a
    // divider raises compile error 19 or 20 at the current position.
    virtual void SetOwnerDivider(const QString &text);
    virtual void SetElementDivider(const QString &text);
    QString OwnerDivider() const { return m_ownerDivider; }
    QString ElementDivider() const { return m_elementDivider; }
    // Sets Line and loads that line when it exists; Pos stays.
    virtual void SetLine(int index);
    // Pos 1, the next line loaded.
    virtual void NextLine();
    // The next GiveNextWord answers the last token again.
    virtual void Hold() { m_hold = true; }
    virtual void CancelHold() { m_hold = false; }
    bool Holding() const { return m_hold; }

    // The next token's code; its text in `text`.
    int GiveNextWord(QString &text);
    // The character at Pos of the current line; character 0 past its end.
    QChar StopLetter() const;

    int Line() const { return m_line; }
    int Pos() const { return m_pos; }
    void SetPos(int pos) { m_pos = pos; }
    int RealLine() const { return m_realLine; }
    int RealPos() const { return m_realPos; }
    int LineCount() const { return int(m_source.size()); }

    // Goes back to a remembered token start, to read that token again.
    void GoBackTo(int line, int pos)
    {
        SetLine(line);
        m_pos = pos;
        CancelHold();
    }

private:
    // Skips blanks and comments; false at the end of the source.
    bool skipBlanksAndComments();
    // A brace comment from `open` (the column of "{"), with its directive.
    void skipBraceComment(int open);
    void readDirective(int open);
    // Skips to the end of a comment whose closing text is `close`, from
    // Pos on, across lines.
    void skipCommentTo(QStringView close);
    int readNumber(QString &text);
    int readString(QString &text);
    int readIdentifier(QString &text);
    int readSymbol(QString &text);
    // Lets pending messages run and reports progress when enough time has
    // passed since the last time.
    void yieldNow();
    void setDivider(bool owner, const QString &text, int line, int collisionPos, int characterPos);
    void loadLine();
    bool startsAt(QStringView text, int pos) const;
    [[noreturn]] void fail(int number, int line, int pos, const QString &added = QString()) const;

    QStringList m_source;
    QString m_text; // the current line
    int m_line = 0;
    int m_pos = 1;
    int m_realLine = 0;
    int m_realPos = 1;
    QString m_elementDivider;
    QString m_ownerDivider;
    std::array<bool, 256> m_tokenStart{};
    bool m_hold = false;
    QString m_lastText;
    int m_lastCode = tc_EndOfSource;
    QElapsedTimer m_sinceYield;
    int m_tokensSinceCheck = 0;
};

} // namespace pluvo
