/*
 * Publishes the properties of the small rect entities and holds the work their inline accessors
 * leave over: range checks, envelopes, the old stream record of a text and the lookup of a marked
 * element. Envelope and stream methods call TRectEntity first and then handle the fields of their
 * own class. A field added to TText or TDrawRectangle therefore has to be added to CreateEnvelope
 * by hand to be carried over.
 */
#include "platform/geometry/shapes/e_RectElements.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/OldStream.h"
#include "platform/geometry/plane/DateTimeText.h"

namespace pluvo {

// -------------------------------------------------------------------- TText

PLUVO_DEFINE_CLASS(TText, TRectEntity, "e_RectElements")

void TText::declareProperties(PropertyTable<TText> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("Orientation", &Self::Orientation, &Self::SetOrientation);
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("FontName", &Self::FontName, &Self::SetFontName);
    t.add("FontStyle", &Self::FontStyle, &Self::SetFontStyle).enumeration<TFontStyle>().kind(tkSet);
    t.add("Charset", &Self::Charset, &Self::SetCharset);
}

void TText::SetFont(const FontInfo &font)
{
    m_fontName = font.name;
    m_color = font.color;
    // Goes through the setter for its mask, which keeps the four style bits: a style of 0x13 is
    // stored as 0x03.
    SetFontStyle(font.style);
    m_charset = font.charset;
}

void TText::Update()
{
    SetHeight(MaxY() - MinY());
}

TElement *TText::CreateEnvelope()
{
    // The cast relies on the base creating an object of this element's own class; a null result is
    // passed on to the caller.
    auto *env = static_cast<TText *>(TRectEntity::CreateEnvelope());
    if (!env)
        return nullptr;
    env->m_text = m_text;
    env->m_fontName = m_fontName;
    env->m_fontStyle = m_fontStyle;
    env->m_charset = m_charset;
    env->m_color = m_color;
    env->m_orientation = m_orientation;
    env->SetHeight(Height());
    return env;
}

void TText::Save(TValueWriter &writer)
{
    TRectEntity::Save(writer);
    // Load reads these values in exactly this order, so a change here needs the same change there.
    // Font name, style, character set and colour are not part of the record.
    writer.WriteString(m_text);
    writer.WriteFloat(m_orientation);
    writer.WriteFloat(Height());
}

void TText::Load(TValueReader &reader, TEntity *index)
{
    TRectEntity::Load(reader, index);
    m_text = reader.ReadString();
    m_orientation = reader.ReadFloat();
    // Set only after the base record is read, so the stored height is applied to the box already
    // loaded.
    SetHeight(reader.ReadFloat());
}

// ----------------------------------------------------------- TDrawRectangle

PLUVO_DEFINE_CLASS(TDrawRectangle, TRectEntity, "e_RectElements")

void TDrawRectangle::declareProperties(PropertyTable<TDrawRectangle> &t)
{
    t.add("PenColor", &Self::PenColor, &Self::SetPenColor);
    t.add("PenStyle", &Self::PenStyle, &Self::SetPenStyle);
    t.add("PenWidth", &Self::PenWidth, &Self::SetPenWidth);
    t.add("BrushColor", &Self::BrushColor, &Self::SetBrushColor);
    t.add("BrushStyle", &Self::BrushStyle, &Self::SetBrushStyle);
}

// Values outside the enumerations (from a damaged file) are refused.
void TDrawRectangle::SetPenStyle(TPenStyle v)
{
    // The nine pen styles are 0 to 8, so 9 is refused and the previous style stays.
    if (v >= 0 && v < enumInfoOf(v).names.size())
        m_pen.style = v;
}

void TDrawRectangle::SetBrushStyle(TBrushStyle v)
{
    if (v >= 0 && v < enumInfoOf(v).names.size())
        m_brush.style = v;
}

void TDrawRectangle::SetPen(const PenInfo &pen)
{
    // Both parts go through the setters: a style out of range is refused while the new colour is
    // still taken. The pen width is left as it was.
    SetPenColor(pen.color);
    SetPenStyle(pen.style);
}

void TDrawRectangle::SetBrush(const BrushInfo &brush)
{
    SetBrushColor(brush.color);
    SetBrushStyle(brush.style);
}

TElement *TDrawRectangle::CreateEnvelope()
{
    auto *env = static_cast<TDrawRectangle *>(TRectEntity::CreateEnvelope());
    if (env) {
        env->m_penWidth = m_penWidth;
        env->m_pen = m_pen;
        env->m_brush = m_brush;
    }
    return env;
}

// --------------------------------------------------------- TSelectedElement

PLUVO_DEFINE_CLASS(TSelectedElement, TRectEntity, "e_RectElements")

void TSelectedElement::declareProperties(PropertyTable<TSelectedElement> &t)
{
    t.readOnly("SelectName", &Self::SelectName);
}

TRectEntity *TSelectedElement::Selected() const
{
    // The reference is looked up at each call, so the pointer should not be kept. An element that
    // is no rect entity also reads as null.
    return dynamic_cast<TRectEntity *>(ElementHandles::elementOf(m_selected));
}

void TSelectedElement::SetSelected(TRectEntity *element)
{
    m_selected = ElementHandles::refOf(element);
}

QString TSelectedElement::SelectName() const
{
    // An exception while the name is read gives the same empty text as having no selection, so
    // listing the properties does not fail on it.
    try {
        const TRectEntity *e = Selected();
        return e ? e->GetName() : QString();
    } catch (...) {
        return QString();
    }
}

// ----------------------------------------------------- TPathRectInfoElement

PLUVO_DEFINE_CLASS(TPathRectInfoElement, TRectEntity, "e_RectElements")

void TPathRectInfoElement::declareProperties(PropertyTable<TPathRectInfoElement> &t)
{
    t.add("Path", &Self::Path, &Self::SetPath);
    t.add("aTime", &Self::aTime, &Self::SetaTime);
    t.add("CheckSum", &Self::CheckSum, &Self::SetCheckSum);
    t.readOnly("aTimeString", &Self::aTimeString);
    t.add("A", &Self::A, &Self::SetA);
    t.add("L", &Self::L, &Self::SetL);
    t.add("P", &Self::P, &Self::SetP);
    t.add("T", &Self::T, &Self::SetT);
    t.add("R", &Self::R, &Self::SetR);
}

QString TPathRectInfoElement::aTimeString() const
{
    return DateTimeText(m_time);
}

void TPathRectInfoElement::Reset()
{
    // Path, time and checksum stay, so the record still names the same folder while its extent is
    // gathered anew.
    GetRect()->Reset();
    m_areas = m_lines = m_points = m_texts = m_raster = false;
}

} // namespace pluvo
