#pragma once

// Colours script text in the script editor. The scanner cuts one line into
// tokens and keeps a range (open comment blocks, assembler blocks, property
// declarations) from one line to the next; the highlighter gives each token
// kind its display attribute. Both script forms are known: the structured
// keywords of programs with the script language's own commands, and the
// line-mode comments (a line beginning with ";", a block between lines
// beginning with "*").

#include <QColor>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

namespace pluvo {

// The kind of a token.
enum class QexTokenKind { Asm, Comment, Identifier, Key, Null, Number, Space, String, Symbol, Unknown };

// The state kept between lines.
enum class QexRange {
    Normal,        // ordinary text
    BracketComment,    // inside "(*"
    BracketCommentAsm, // the same inside an assembler block
    Asm,           // inside a block opened by Asm
    StarBlock,     // inside a block opened by a line beginning with "*"
    StarBlockAsm,  // the same inside an assembler block
    Property,      // after the keyword Property
};

// Cuts one line into tokens. SetLine takes the line and scans its first
// token; Next moves on; EOL tells the end of the line.
class QexScanner {
public:
    void SetLine(const QString &line);
    void Next();
    bool EOL() const { return m_kind == QexTokenKind::Null; }
    QString GetToken() const { return m_line.mid(m_tokenPos, m_runPos - m_tokenPos); }
    // The kind as shown: inside an assembler block every token but
    // comments, blanks and the block's opening keyword is assembler.
    QexTokenKind GetTokenID() const;
    int GetTokenPos() const { return m_tokenPos; }
    int GetTokenLength() const { return m_runPos - m_tokenPos; }
    QexRange GetRange() const { return m_range; }
    void SetRange(QexRange range) { m_range = range; }
    void ReSetRange() { m_range = QexRange::Normal; }

    // Whether the word is one of the keywords (any letter case).
    static bool IsKeyword(const QString &word);
    // The number of keywords.
    static int KeywordCount();

private:
    QChar at(int pos) const { return pos < m_line.size() ? m_line.at(pos) : QChar(); }
    void scan();
    void scanBracketComment();
    void scanStarBlock();
    void scanWord();
    bool inAsm() const
    {
        return m_range == QexRange::Asm || m_range == QexRange::BracketCommentAsm ||
               m_range == QexRange::StarBlockAsm;
    }

    QString m_line;
    int m_tokenPos = 0;
    int m_runPos = 0;
    QexTokenKind m_kind = QexTokenKind::Null;
    QexRange m_range = QexRange::Normal;
    bool m_lineStart = true;
    bool m_asmStart = false;
    int m_roundCount = 0;
    int m_squareCount = 0;
};

// One display attribute: its name, foreground and background colour and
// font style.
struct QexHighlighterAttribute {
    QString name;        // the published name, e.g. "CommentAttributes"
    QString displayName; // e.g. "comment"
    QColor foreground;
    QColor background;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    QTextCharFormat format() const;
};

class TQEXHighlighter : public QSyntaxHighlighter {
public:
    // The attributes by index.
    enum AttributeIndex { Assembler = 0, Comment, Identifier, Number, ReservedWord, Space, String, Symbol };
    static constexpr int kAttributeCount = 8;

    // Colours the document (and is freed with it).
    explicit TQEXHighlighter(QTextDocument *document = nullptr);

    int GetAttribCount() const { return kAttributeCount; }
    const QexHighlighterAttribute &GetAttribute(int index) const { return m_attributes.at(size_t(index)); }
    // Copies the attribute's colours and style into the one at the index;
    // every document using the highlighter is coloured again.
    void SetAttribute(int index, const QexHighlighterAttribute &attribute);
    // The attribute a token kind is shown with (the unknown kind: symbol
    // colours with the assembler's font style).
    QTextCharFormat FormatOf(QexTokenKind kind) const;

    static QString LanguageName() { return QStringLiteral("PLUVO"); }
    static QString DefaultFilter() { return QStringLiteral("PLUVO script files (*.qex)|*.qex"); }
    static bool IsIdentChar(QChar c);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat makeFormat(QexTokenKind kind) const;
    void updateFormats();

    std::array<QexHighlighterAttribute, kAttributeCount> m_attributes;
    // The format of each token kind, made again when an attribute changes.
    std::array<QTextCharFormat, size_t(QexTokenKind::Unknown) + 1> m_formats;
};

} // namespace pluvo
