#pragma once

// TDGNImport: reads a design file in the DGN format of version 7 into one
// entity per level. Cells become TopoL points, lines, line strings, shapes
// and curves and arcs TopoL lines, texts TopoL texts or, with AsTMPText,
// imported texts (TtmpText) that text nodes gather. Everything else is
// passed over.
//
// Coordinates are units of resolution: divided by the scale of the
// design-file header (units of resolution per master unit) and measured from
// its global origin (the stored origin is subtracted, as the files of other
// writers place the design's zero). Elements before that header have no scale and are refused
// with a protocol line; a point beyond 100,000,000 in X or Y is left out
// and reported, never moved to the origin. Every length is checked against
// the element and the data, so a file cut anywhere ends the reading at the
// data's end, and an arc has at most 3600 segments.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QByteArray>

namespace pluvo {

// An imported text with its font, style, colour, height, size and angle;
// its box is the text's extent and its reference point the text's origin.
class TtmpText : public TRectEntity {
    PLUVO_CLASS(TtmpText, TRectEntity)
public:
    QString Text() const { return m_text; }
    void SetText(const QString &v) { m_text = v; }
    int FontCode() const { return m_fontCode; }
    void SetFontCode(int v) { m_fontCode = v; }
    QString FontName() const { return m_fontName; }
    void SetFontName(const QString &v) { m_fontName = v; }
    quint8 FontStyle() const { return m_fontStyle; }
    void SetFontStyle(quint8 v) { m_fontStyle = v; }
    int TextColor() const { return m_textColor; }
    void SetTextColor(int v) { m_textColor = v; }
    double TextHeight() const { return m_textHeight; }
    void SetTextHeight(double v) { m_textHeight = v; }
    double TextSize() const { return m_textSize; }
    void SetTextSize(double v) { m_textSize = v; }
    double TextAngle() const { return m_textAngle; }
    void SetTextAngle(double v) { m_textAngle = v; }

private:
    QString m_text;
    int m_fontCode = 0;
    QString m_fontName;
    quint8 m_fontStyle = 0;
    int m_textColor = 0;
    double m_textHeight = 0;
    double m_textSize = 0;
    double m_textAngle = 0;
};

class TDGNImport : public TTool {
    PLUVO_CLASS(TDGNImport, TTool)
public:
    TDGNImport();
    ~TDGNImport() override;
    void CreateAll(const QString &fileName, TWCS *wcs);

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    // The level entities ("Level 0" … "Level 63"): the tool's Output, made
    // when there is none.
    TRectEntity *Levels();
    TRectEntity *GetLevel(int level);
    TEntity *TextStyles() const { return m_textStyles.get(); }
    void SetTextStyles(TEntity *v) { m_textStyles = v; }
    bool AsTMPText() const { return m_asTmpText; }
    void SetAsTMPText(bool v) { m_asTmpText = v; }
    int TMPTextColor() const { return m_tmpTextColor; }
    void SetTMPTextColor(int v) { m_tmpTextColor = v; }
    bool Ignor3d() const { return m_ignore3d; }
    void SetIgnor3d(bool v) { m_ignore3d = v; }
    virtual TWCS *GetWCS() const { return m_wcs.get(); }
    TWCS *WCS() const { return GetWCS(); }
    void SetWCS(TWCS *wcs) { m_wcs = wcs; }
    // Posted as a protocol line.
    void SetProtocol(const QString &text);

    void DoIt() override;
    // Reads the drawing from its content (the fuzz harness and tests).
    void ReadContent(const QByteArray &content);
    double Scale() const { return m_scale; }
    bool Is3D() const { return m_is3d; }

private:
    struct Element;
    void handle(const Element &e);
    void readHeader(const Element &e);
    void readCell(const Element &e);
    void readLine(const Element &e);
    void readLineString(const Element &e);
    void readArc(const Element &e);
    void readTextNode(const Element &e);
    void readText(const Element &e);
    void fillTextStyle(int code);
    // An integer point at the offset, converted; false when it is left out.
    bool pointAt(const Element &e, int offset, double &x, double &y);
    bool convert(double ux, double uy, double &x, double &y, const Element &e);
    void addToLevel(const Element &e, TElement *made);
    void report(const Element &e, const QString &what);
    // The message that the file cannot be read, and why.
    void refuse(const QString &why);

    QString m_fileName;
    WeakRef<TEntity> m_textStyles;
    WeakRef<TWCS> m_wcs;
    bool m_asTmpText = false;
    int m_tmpTextColor = 0;
    bool m_ignore3d = false;

    QByteArray m_data;
    bool m_is3d = false;
    bool m_headerRead = false;
    double m_scale = 0;
    double m_originX = 0, m_originY = 0, m_originZ = 0;
    bool m_scaleReported = false;
    WeakRef<TtmpText> m_currentText;
};

} // namespace pluvo
