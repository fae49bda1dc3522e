/*
 * Holds texts in two forms: plain lines loaded from a file, and a tree of styled paragraphs built
 * up through property writes. Writing FileName drives the loading and leaves its outcome in Error.
 * In the formatted form a style is a child of its text, pieces are children of a paragraph, and
 * paragraphs are children of the block. A block also remembers its actual paragraph, which changes
 * with the writes that add or find one, so their order matters to a script that reads
 * ActualParagraph.
 */
#include "platform/core/condition/e_TextModel.h"

#include "platform/core/condition/ConditionNameIndex.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace pluvo {

bool ReadTextLines(const QString &fileName, QStringList &lines)
{
    // On failure lines is left untouched; a caller that wants it empty clears it first, as
    // LoadFromFile does.
    DecodedText decoded;
    if (!ReadTextFile(DiskPath(fileName), decoded))
        return false;
    lines = SplitTextLines(decoded.text);
    return true;
}

// ------------------------------------------------------------------- styles

namespace textmodel {

PLUVO_DEFINE_CLASS(TTextStyle, TOwnerElement, "e_TextModel")

void TTextStyle::declareProperties(PropertyTable<TTextStyle> &t)
{
    t.add("TextColor", &Self::TextColor, &Self::SetTextColor);
    t.add("TextHeight", &Self::TextHeight, &Self::SetTextHeight);
    t.add("TextSize", &Self::TextSize, &Self::SetTextSize);
    t.add("FontName", &Self::FontName, &Self::SetFontName);
    t.add("FontStyle", &Self::FontStyle, &Self::SetFontStyle);
}

PLUVO_DEFINE_CLASS(TParagraphStyle, TTextStyle, "e_TextModel")

void TParagraphStyle::declareProperties(PropertyTable<TParagraphStyle> &t)
{
    t.add("LineHeight", &Self::LineHeight, &Self::SetLineHeight);
    t.add("LineSize", &Self::LineSize, &Self::SetLineSize);
}

} // namespace textmodel

// ---------------------------------------------------------- TPlainTextBlock

PLUVO_DEFINE_CLASS(TPlainTextBlock, TOwnerEntity, "e_TextModel")

void TPlainTextBlock::declareProperties(PropertyTable<TPlainTextBlock> &t)
{
    t.add("FileName", &Self::GetFileName, &Self::SetFileName);
    // Not stored, because writing FileName sets it afresh.
    t.add("Error", &Self::Error, &Self::SetError).stored(false);
    t.add("Lines", &Self::LinesText, &Self::SetLinesText);
}

// The checks run in order: an empty name gives 11, a path that is not a file, such as a folder,
// gives 12, and a failed read gives 13. The first two return before LoadFromFile, so lines already
// held stay; 13 leaves them empty.
void TPlainTextBlock::SetFileName(const QString &name)
{
    m_fileName = name;
    m_error = errNone;
    if (name.isEmpty()) {
        m_error = errNoFileName;
        return;
    }
    if (!QFileInfo(DiskPath(name)).isFile()) {
        m_error = errNoFile;
        return;
    }
    if (!LoadFromFile(name))
        m_error = errLoad;
}

void TPlainTextBlock::SetLinesText(const QString &text)
{
    m_lines = SplitTextLines(text);
}

bool TPlainTextBlock::LoadFromFile(const QString &fileName)
{
    m_lines.clear();
    return ReadTextLines(fileName, m_lines);
}

// ------------------------------------------------------------ text pieces

PLUVO_DEFINE_CLASS(TPlainText, TOwnerEntity, "e_TextModel")

void TPlainText::declareProperties(PropertyTable<TPlainText> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("TextStyle", &Self::GetTextStyle, &Self::SetTextStyle);
    t.writeOnly("NewStyle", &Self::SetNewStyle);
}

PLUVO_DEFINE_CLASS_NOPROPS(TFormatedText, TPlainText, "e_TextModel")

textmodel::TTextStyle *TFormatedText::GetTextStyle() const
{
    return m_style;
}

void TFormatedText::SetTextStyle(textmodel::TTextStyle *style)
{
    m_style.replace(*this, style);
}

void TFormatedText::SetNewStyle(bool on)
{
    // CreateDefaultStyle is virtual, so a paragraph gets a TParagraphStyle here and its
    // ParagraphStyle does not read as none.
    if (on)
        SetTextStyle(CreateDefaultStyle());
}

textmodel::TTextStyle *TFormatedText::CreateDefaultStyle() const
{
    return new textmodel::TTextStyle;
}

PLUVO_DEFINE_CLASS_NOPROPS(TVariableText, TFormatedText, "e_TextModel")

// --------------------------------------------------------------- paragraphs

PLUVO_DEFINE_CLASS(TParagraph, TFormatedText, "e_TextModel")

void TParagraph::declareProperties(PropertyTable<TParagraph> &t)
{
    t.add("ParagraphStyle", &Self::GetParagraphStyle, &Self::SetParagraphStyle);
    t.writeOnly("NextText", &Self::SetNextText);
    t.writeOnly("NextTextName", &Self::SetNextTextName);
}

TParagraphStyle *TParagraph::GetParagraphStyle() const
{
    // TextStyle and ParagraphStyle share one slot: a plain TTextStyle written through TextStyle
    // makes this null, as does having no style.
    return dynamic_cast<TParagraphStyle *>(GetTextStyle());
}

void TParagraph::SetParagraphStyle(TParagraphStyle *style)
{
    SetTextStyle(style);
}

void TParagraph::SetNextText(TFormatedText *text)
{
    if (text)
        AddElement(text);
}

void TParagraph::SetNextTextName(const QString &name)
{
    auto *text = new TFormatedText;
    text->SetName(name);
    AddElement(text);
}

textmodel::TTextStyle *TParagraph::CreateDefaultStyle() const
{
    return new TParagraphStyle;
}

PLUVO_DEFINE_CLASS(TFormatedTextBlock, TParagraph, "e_TextModel")

void TFormatedTextBlock::declareProperties(PropertyTable<TFormatedTextBlock> &t)
{
    t.writeOnly("NextParagraphName", &Self::SetNextParagraphName);
    t.writeOnly("NextParagraph", &Self::SetNextParagraph);
    t.writeOnly("FindParagraphName", &Self::SetFindParagraphName);
    t.readOnly("ActualParagraph", &Self::ActualParagraph);
}

void TFormatedTextBlock::SetNextParagraphName(const QString &name)
{
    auto *paragraph = new TParagraph;
    paragraph->SetName(name);
    SetNextParagraph(paragraph);
}

void TFormatedTextBlock::SetNextParagraph(TParagraph *paragraph)
{
    // A null write changes nothing, not even the actual paragraph. Otherwise the paragraph becomes
    // a child before it is made actual, since m_actual refers to a child of the block.
    if (!paragraph)
        return;
    AddElement(paragraph);
    m_actual.hold(*this, paragraph);
}

void TFormatedTextBlock::SetFindParagraphName(const QString &name)
{
    // A name that is not found, or that belongs to an element other than a TParagraph, leaves no
    // actual paragraph rather than the former one.
    m_actual.hold(*this, dynamic_cast<TParagraph *>(FindElementName(name)));
}

TParagraph *TFormatedTextBlock::ActualParagraph() const
{
    // A paragraph freed or removed since it was made actual reads as none.
    return m_actual;
}

void RegisterTextModelClasses()
{
    RegisterElementClasses<TPlainTextBlock, TFormatedText, TVariableText, TParagraph, TFormatedTextBlock>();
    // Besides the styles, TPlainText is left out too; TFormatedText is the simplest text piece
    // that is registered.
    LeaveUnregistered<textmodel::TTextStyle, textmodel::TParagraphStyle, TPlainText>();
}

} // namespace pluvo
