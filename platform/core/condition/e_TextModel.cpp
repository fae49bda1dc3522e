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
    DecodedText decoded;
    if (!ReadTextFile(DiskPath(fileName), decoded))
        return false;
    lines = SplitTextLines(decoded.text);
    return true;
}

// ------------------------------------------------------------------- styles

namespace textmodel {

const EnumInfo &fontStyleEnum()
{
    static const EnumInfo info{QStringLiteral("TFontStyle"),
                               {QStringLiteral("fsBold"), QStringLiteral("fsItalic"),
                                QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")}};
    return info;
}

PLUVO_DEFINE_CLASS(TTextStyle, TOwnerElement, "e_TextModel")

void TTextStyle::declareProperties(PropertyTable<TTextStyle> &t)
{
    t.add("TextColor", &TTextStyle::TextColor, &TTextStyle::SetTextColor);
    t.add("TextHeight", &TTextStyle::TextHeight, &TTextStyle::SetTextHeight);
    t.add("TextSize", &TTextStyle::TextSize, &TTextStyle::SetTextSize);
    t.add("FontName", &TTextStyle::FontName, &TTextStyle::SetFontName);
    t.add("FontStyle", &TTextStyle::FontStyle, &TTextStyle::SetFontStyle,
          {tkEnumeration, StoredMode::Always, &fontStyleEnum()});
}

PLUVO_DEFINE_CLASS(TParagraphStyle, TTextStyle, "e_TextModel")

void TParagraphStyle::declareProperties(PropertyTable<TParagraphStyle> &t)
{
    t.add("LineHeight", &TParagraphStyle::LineHeight, &TParagraphStyle::SetLineHeight);
    t.add("LineSize", &TParagraphStyle::LineSize, &TParagraphStyle::SetLineSize);
}

} // namespace textmodel

// ---------------------------------------------------------- TPlainTextBlock

PLUVO_DEFINE_CLASS(TPlainTextBlock, TOwnerEntity, "e_TextModel")

void TPlainTextBlock::declareProperties(PropertyTable<TPlainTextBlock> &t)
{
    t.add("FileName", &TPlainTextBlock::GetFileName, &TPlainTextBlock::SetFileName);
    t.add("Error", &TPlainTextBlock::Error, &TPlainTextBlock::SetError, {tkInteger, StoredMode::Never});
    t.add("Lines", &TPlainTextBlock::LinesText, &TPlainTextBlock::SetLinesText);
}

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
    t.add("Text", &TPlainText::Text, &TPlainText::SetText);
    t.add("TextStyle", &TPlainText::GetTextStyle, &TPlainText::SetTextStyle);
    t.addWriteOnly("NewStyle", &TPlainText::SetNewStyle);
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
    t.add("ParagraphStyle", &TParagraph::GetParagraphStyle, &TParagraph::SetParagraphStyle);
    t.addWriteOnly("NextText", &TParagraph::SetNextText);
    t.addWriteOnly("NextTextName", &TParagraph::SetNextTextName);
}

TParagraphStyle *TParagraph::GetParagraphStyle() const
{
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
    t.addWriteOnly("NextParagraphName", &TFormatedTextBlock::SetNextParagraphName);
    t.addWriteOnly("NextParagraph", &TFormatedTextBlock::SetNextParagraph);
    t.addWriteOnly("FindParagraphName", &TFormatedTextBlock::SetFindParagraphName);
    t.addReadOnly("ActualParagraph", &TFormatedTextBlock::ActualParagraph);
}

void TFormatedTextBlock::SetNextParagraphName(const QString &name)
{
    auto *paragraph = new TParagraph;
    paragraph->SetName(name);
    SetNextParagraph(paragraph);
}

void TFormatedTextBlock::SetNextParagraph(TParagraph *paragraph)
{
    if (!paragraph)
        return;
    AddElement(paragraph);
    m_actual.hold(*this, paragraph);
}

void TFormatedTextBlock::SetFindParagraphName(const QString &name)
{
    m_actual.hold(*this, dynamic_cast<TParagraph *>(FindElementName(name)));
}

TParagraph *TFormatedTextBlock::ActualParagraph() const
{
    // A paragraph freed or removed since it was made actual reads as none.
    return m_actual;
}

void RegisterTextModelClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterElementClass<TPlainTextBlock>();
    RegisterElementClass<TFormatedText>();
    RegisterElementClass<TVariableText>();
    RegisterElementClass<TParagraph>();
    RegisterElementClass<TFormatedTextBlock>();
}

} // namespace pluvo
