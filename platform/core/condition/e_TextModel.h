#pragma once

// The text model: styled texts built mostly from scripts by property
// assignment. A plain block holds lines read from a file; a formatted text
// block is made of paragraphs whose pieces are fixed texts or variable
// texts that show a property of the element being drawn. The text block
// renderer writes a formatted block on a device.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/e_Entity.h"

#include <QStringList>

namespace pluvo {

// The lines of a text file as the platform reads texts: a UTF-16 or UTF-8
// byte-order mark selects that encoding, otherwise UTF-8 when the bytes are
// valid UTF-8, else Windows-1250. The name is a path text of the program
// (either separator, letter case resolved). False when the file cannot be
// read.
bool ReadTextLines(const QString &fileName, QStringList &lines);

// The styles of the text model live in a namespace of their own: the
// stroke-font module has a style class of the same name, and the two are
// separate classes. Neither is created by name.
namespace textmodel {

PLUVO_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)

// The style of a text: colour, height in model units or size in pixels,
// font name and style. Not created by name.
class TTextStyle : public TOwnerElement {
    PLUVO_CLASS(TTextStyle, TOwnerElement)
public:
    int TextColor() const { return m_textColor; }
    void SetTextColor(int v) { m_textColor = v; }
    double TextHeight() const { return m_textHeight; }
    void SetTextHeight(double v) { m_textHeight = v; }
    int TextSize() const { return m_textSize; }
    void SetTextSize(int v) { m_textSize = v; }
    QString FontName() const { return m_fontName; }
    void SetFontName(const QString &v) { m_fontName = v; }
    TFontStyle FontStyle() const { return m_fontStyle; }
    void SetFontStyle(TFontStyle v) { m_fontStyle = v; }

private:
    int m_textColor = 0;
    double m_textHeight = 0;
    int m_textSize = 0;
    QString m_fontName;
    TFontStyle m_fontStyle = TFontStyle::fsBold;
};

// A text style with the line step in model units and in pixels.
class TParagraphStyle : public TTextStyle {
    PLUVO_CLASS(TParagraphStyle, TTextStyle)
public:
    double LineHeight() const { return m_lineHeight; }
    void SetLineHeight(double v) { m_lineHeight = v; }
    int LineSize() const { return m_lineSize; }
    void SetLineSize(int v) { m_lineSize = v; }

private:
    double m_lineHeight = 0;
    int m_lineSize = 0;
};

} // namespace textmodel

using textmodel::TParagraphStyle;

// A block of plain lines bound to a file. Writing FileName loads the file:
// Error is then 0, or 11 for an empty name, 12 for a missing file, 13 when
// loading failed.
class TPlainTextBlock : public TOwnerEntity {
    PLUVO_CLASS(TPlainTextBlock, TOwnerEntity)
public:
    enum : int { errNone = 0, errNoFileName = 11, errNoFile = 12, errLoad = 13 };

    QString GetFileName() const { return m_fileName; }
    virtual void SetFileName(const QString &name);
    int Error() const { return m_error; }
    void SetError(int e) { m_error = e; }

    const QStringList &Lines() const { return m_lines; }
    void SetLines(const QStringList &lines) { m_lines = lines; }
    // The lines as one text, a line break between lines (published form).
    QString LinesText() const { return m_lines.join(QStringLiteral("\r\n")); }
    void SetLinesText(const QString &text);
    // Clears the lines and reads them from the file; false when it cannot
    // be read.
    virtual bool LoadFromFile(const QString &fileName);

private:
    QString m_fileName;
    int m_error = errNone;
    QStringList m_lines;
};

// A piece of text. The plain text has no style: TextStyle reads as none
// and writes and NewStyle are ignored.
class TPlainText : public TOwnerEntity {
    PLUVO_CLASS(TPlainText, TOwnerEntity)
public:
    QString Text() const { return m_text; }
    void SetText(const QString &v) { m_text = v; }
    virtual textmodel::TTextStyle *GetTextStyle() const { return nullptr; }
    virtual void SetTextStyle(textmodel::TTextStyle *) {}
    virtual void SetNewStyle(bool) {}

private:
    QString m_text;
};

// A text with its own style, kept as a child.
class TFormatedText : public TPlainText {
    PLUVO_CLASS(TFormatedText, TPlainText)
public:
    textmodel::TTextStyle *GetTextStyle() const override;
    // The previous style is freed, the new one becomes a child.
    void SetTextStyle(textmodel::TTextStyle *style) override;
    // True replaces the style by a new default one; false does nothing.
    void SetNewStyle(bool on) override;

protected:
    virtual textmodel::TTextStyle *CreateDefaultStyle() const;

private:
    ChildField<textmodel::TTextStyle> m_style;
};

// A text showing a property of the element being drawn: its name is the
// name of the property.
class TVariableText : public TFormatedText {
    PLUVO_CLASS(TVariableText, TFormatedText)
};

// A line of a formatted block: its own text followed by its pieces.
class TParagraph : public TFormatedText {
    PLUVO_CLASS(TParagraph, TFormatedText)
public:
    // The stored style read as a paragraph style (none when it is not one).
    virtual TParagraphStyle *GetParagraphStyle() const;
    virtual void SetParagraphStyle(TParagraphStyle *style);
    void SetNextText(TFormatedText *text);
    void SetNextTextName(const QString &name);

protected:
    textmodel::TTextStyle *CreateDefaultStyle() const override;
};

// A formatted block of paragraphs; its own ParagraphStyle is the style the
// renderer uses for the whole block.
class TFormatedTextBlock : public TParagraph {
    PLUVO_CLASS(TFormatedTextBlock, TParagraph)
public:
    void SetNextParagraphName(const QString &name);
    void SetNextParagraph(TParagraph *paragraph);
    void SetFindParagraphName(const QString &name);
    // The paragraph last added or found; none when it is no longer a child.
    TParagraph *ActualParagraph() const;

private:
    ChildField<TParagraph> m_actual; // one of the block's paragraphs
};

// Registers TPlainTextBlock, TFormatedText, TVariableText, TParagraph and
// TFormatedTextBlock; the style classes are not created by name.
void RegisterTextModelClasses();

} // namespace pluvo
