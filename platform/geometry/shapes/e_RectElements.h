#pragma once

// Small drawable rect entities: a framed text, a drawn frame, a selection
// mark and the extent record of a folder of map data. They only keep their
// values; the display draws them. Like every element they start with all
// values zero.

#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

// Font styles, a set published as its bit mask.
PLUVO_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)

PLUVO_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle,
           psAlternate)

PLUVO_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
           bsDiagCross)

// What a text takes from a font object of the display.
struct FontInfo {
    QString name;
    qint32 color = 0;
    int style = 0; // bit mask of TFontStyle
    quint8 charset = 0;
};

// What a frame takes from a pen or a brush of the display.
struct PenInfo {
    qint32 color = 0;
    TPenStyle style = TPenStyle::psSolid;
};
struct BrushInfo {
    qint32 color = 0;
    TBrushStyle style = TBrushStyle::bsSolid;
};

// A framed text; its height is the box's height.
class TText : public TRectEntity {
    PLUVO_CLASS(TText, TRectEntity)
public:
    QString Text() const { return m_text; }
    void SetText(const QString &v) { m_text = v; }
    double Orientation() const { return m_orientation; }
    void SetOrientation(double v) { m_orientation = v; }
    qint32 Color() const { return m_color; }
    void SetColor(qint32 v) { m_color = v; }
    QString FontName() const { return m_fontName; }
    void SetFontName(const QString &v) { m_fontName = v; }
    int FontStyle() const { return m_fontStyle; }
    void SetFontStyle(int v) { m_fontStyle = v & 0x0F; }
    quint8 Charset() const { return m_charset; }
    void SetCharset(quint8 v) { m_charset = v; }
    // Name, colour, style and character set of a font.
    void SetFont(const FontInfo &font);

    // Takes no child boxes: only sets the height anew through the Height
    // setter (which keeps the absolute reference point).
    void Update() override;
    TElement *CreateEnvelope() override;
    // Old stream format: the rect entity's record, then the text, the
    // orientation and the height.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

private:
    QString m_text;
    double m_orientation = 0.0;
    qint32 m_color = 0;
    QString m_fontName;
    int m_fontStyle = 0;
    quint8 m_charset = 0;
};

// A drawn frame.
class TDrawRectangle : public TRectEntity {
    PLUVO_CLASS(TDrawRectangle, TRectEntity)
public:
    double PenWidth() const { return m_penWidth; }
    void SetPenWidth(double v) { m_penWidth = v; }
    qint32 PenColor() const { return m_pen.color; }
    void SetPenColor(qint32 v) { m_pen.color = v; }
    TPenStyle PenStyle() const { return m_pen.style; }
    void SetPenStyle(TPenStyle v);
    qint32 BrushColor() const { return m_brush.color; }
    void SetBrushColor(qint32 v) { m_brush.color = v; }
    TBrushStyle BrushStyle() const { return m_brush.style; }
    void SetBrushStyle(TBrushStyle v);
    // Colour and style of a pen or a brush.
    void SetPen(const PenInfo &pen);
    void SetBrush(const BrushInfo &brush);

    TElement *CreateEnvelope() override;

private:
    double m_penWidth = 0.0;
    PenInfo m_pen;
    BrushInfo m_brush;
};

// Marks another rect entity (set by its users). The mark only refers to
// it: once that element is gone, the mark reads as none.
class TSelectedElement : public TRectEntity {
    PLUVO_CLASS(TSelectedElement, TRectEntity)
public:
    TRectEntity *Selected() const;
    void SetSelected(TRectEntity *element);
    // The selected element's name; empty when there is none.
    QString SelectName() const;

private:
    // Weak: an element reference number, none once the element is freed.
    qint32 m_selected = 0;
};

// The extent of a folder or file of map data, with what kinds of data were
// found there.
class TPathRectInfoElement : public TRectEntity {
    PLUVO_CLASS(TPathRectInfoElement, TRectEntity)
public:
    QString Path() const { return m_path; }
    void SetPath(const QString &v) { m_path = v; }
    double aTime() const { return m_time; }
    void SetaTime(double v) { m_time = v; }
    double CheckSum() const { return m_checkSum; }
    void SetCheckSum(double v) { m_checkSum = v; }
    QString aTimeString() const;
    // Areas, lines, points, texts, raster.
    bool A() const { return m_areas; }
    void SetA(bool v) { m_areas = v; }
    bool L() const { return m_lines; }
    void SetL(bool v) { m_lines = v; }
    bool P() const { return m_points; }
    void SetP(bool v) { m_points = v; }
    bool T() const { return m_texts; }
    void SetT(bool v) { m_texts = v; }
    bool R() const { return m_raster; }
    void SetR(bool v) { m_raster = v; }

    // Empties the box and clears the five flags.
    void Reset();

private:
    QString m_path;
    double m_time = 0.0;
    double m_checkSum = 0.0;
    bool m_areas = false;
    bool m_lines = false;
    bool m_points = false;
    bool m_texts = false;
    bool m_raster = false;
};

} // namespace pluvo
