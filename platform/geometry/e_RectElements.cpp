/*
 * Implements elements built on a rectangle: a text, a drawn rectangle, a reference to a selected
 * element, and a path record with flags. Each class publishes its values through a property table,
 * and styles take their names from lists that are built once and shared. The text and the drawn
 * rectangle let the base class create an envelope and then copy their own fields into it. The
 * selection keeps a handle and resolves it at each read, so its user must expect null.
 */
#include "platform/geometry/e_RectElements.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/OldStream.h"
#include "platform/geometry/GeometryKinds.h"

namespace pluvo {

const EnumInfo &fontStyleEnum()
{
    static const EnumInfo info{QStringLiteral("TFontStyle"),
                               {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
    return info;
}

const EnumInfo &penStyleEnum()
{
    // The number of names is also the limit used by SetPenStyle, so a style added to the type
    // needs a name here before it is accepted.
    static const EnumInfo info{QStringLiteral("TPenStyle"),
                               {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                                "psInsideFrame", "psUserStyle", "psAlternate"}};
    return info;
}

const EnumInfo &brushStyleEnum()
{
    static const EnumInfo info{QStringLiteral("TBrushStyle"),
                               {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                "bsBDiagonal", "bsCross", "bsDiagCross"}};
    return info;
}

// -------------------------------------------------------------------- TText

PLUVO_DEFINE_CLASS(TText, TRectEntity, "e_RectElements")

void TText::declareProperties(PropertyTable<TText> &t)
{
    t.add("Text", &TText::Text, &TText::SetText);
    t.add("Orientation", &TText::Orientation, &TText::SetOrientation);
    t.add("Color", &TText::Color, &TText::SetColor);
    t.add("FontName", &TText::FontName, &TText::SetFontName);
    t.add("FontStyle", &TText::FontStyle, &TText::SetFontStyle,
          {tkSet, StoredMode::Always, &fontStyleEnum()});
    t.add("Charset", &TText::Charset, &TText::SetCharset);
}

// The style goes through its setter, so any rule kept there holds here too; the other values are
// written straight to the fields.
void TText::SetFont(const FontInfo &font)
{
    m_fontName = font.name;
    m_color = font.color;
    SetFontStyle(font.style);
    m_charset = font.charset;
}

// Takes the height from the vertical extent: a rectangle from 10 to 14 gives 4.
void TText::Update()
{
    SetHeight(MaxY() - MinY());
}

// The static_cast is valid only if the base class creates an object of this same class. A null
// from the base is passed on to the caller.
TElement *TText::CreateEnvelope()
{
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

// The order is fixed by Load: base data, text, orientation, height. Font name, style, charset and
// colour are not written here.
void TText::Save(TValueWriter &writer)
{
    TRectEntity::Save(writer);
    writer.WriteString(m_text);
    writer.WriteFloat(m_orientation);
    writer.WriteFloat(Height());
}

// Must read exactly what Save writes and in the same order, or every later value in the stream is
// misread. The font fields and the colour keep the values they had.
void TText::Load(TValueReader &reader, TEntity *index)
{
    TRectEntity::Load(reader, index);
    m_text = reader.ReadString();
    m_orientation = reader.ReadFloat();
    SetHeight(reader.ReadFloat());
}

// ----------------------------------------------------------- TDrawRectangle

PLUVO_DEFINE_CLASS(TDrawRectangle, TRectEntity, "e_RectElements")

void TDrawRectangle::declareProperties(PropertyTable<TDrawRectangle> &t)
{
    t.add("PenColor", &TDrawRectangle::PenColor, &TDrawRectangle::SetPenColor);
    t.add("PenStyle", &TDrawRectangle::PenStyle, &TDrawRectangle::SetPenStyle,
          {tkEnumeration, StoredMode::Always, &penStyleEnum()});
    t.add("PenWidth", &TDrawRectangle::PenWidth, &TDrawRectangle::SetPenWidth);
    t.add("BrushColor", &TDrawRectangle::BrushColor, &TDrawRectangle::SetBrushColor);
    t.add("BrushStyle", &TDrawRectangle::BrushStyle, &TDrawRectangle::SetBrushStyle,
          {tkEnumeration, StoredMode::Always, &brushStyleEnum()});
}

// Values outside the enumerations (from a damaged file) are refused.
void TDrawRectangle::SetPenStyle(TPenStyle v)
{
    // A refused value leaves the previous style in place: with nine names, 8 is taken and 9 is
    // not.
    if (int(v) < penStyleEnum().names.size())
        m_pen.style = v;
}

void TDrawRectangle::SetBrushStyle(TBrushStyle v)
{
    if (int(v) < brushStyleEnum().names.size())
        m_brush.style = v;
}

// The two values are set independently, so a refused style still leaves the new colour set. The
// pen width is not touched.
void TDrawRectangle::SetPen(const PenInfo &pen)
{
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
        // The width is copied separately because it is kept in m_penWidth, outside m_pen.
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
    // Read-only because the name is taken from the selected element and not stored here.
    t.addReadOnly("SelectName", &TSelectedElement::SelectName);
}

TRectEntity *TSelectedElement::Selected() const
{
    // The result is null when the handle gives no element or one that is not a TRectEntity.
    return dynamic_cast<TRectEntity *>(ElementHandles::elementOf(m_selected));
}

void TSelectedElement::SetSelected(TRectEntity *element)
{
    m_selected = ElementHandles::refOf(element);
}

QString TSelectedElement::SelectName() const
{
    // An exception while the handle is resolved or the name is read ends as an empty string, the
    // same answer as for no selection.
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
    t.add("Path", &TPathRectInfoElement::Path, &TPathRectInfoElement::SetPath);
    t.add("aTime", &TPathRectInfoElement::aTime, &TPathRectInfoElement::SetaTime);
    t.add("CheckSum", &TPathRectInfoElement::CheckSum, &TPathRectInfoElement::SetCheckSum);
    t.addReadOnly("aTimeString", &TPathRectInfoElement::aTimeString);
    t.add("A", &TPathRectInfoElement::A, &TPathRectInfoElement::SetA);
    t.add("L", &TPathRectInfoElement::L, &TPathRectInfoElement::SetL);
    t.add("P", &TPathRectInfoElement::P, &TPathRectInfoElement::SetP);
    t.add("T", &TPathRectInfoElement::T, &TPathRectInfoElement::SetT);
    t.add("R", &TPathRectInfoElement::R, &TPathRectInfoElement::SetR);
}

QString TPathRectInfoElement::aTimeString() const
{
    return DateTimeText(m_time);
}

// Clears the rectangle and the five flags together; path, time and checksum are not touched here.
void TPathRectInfoElement::Reset()
{
    GetRect()->Reset();
    m_areas = m_lines = m_points = m_texts = m_raster = false;
}

} // namespace pluvo
