#pragma once

// The highlight of selected geometry that the editors draw over the map:
// lines with their vertices, areas hatched, points and texts with markers,
// all by exclusive or, so that drawing the same highlight again removes
// it.

#include "platform/display/t_Interpret.h"

namespace pluvo {

class TAreaElement;
class TGeometry;
class TPolyElement;

class TSelectedGeometryInterpret : public TRectInterpret {
    PLUVO_CLASS(TSelectedGeometryInterpret, TRectInterpret)
public:
    // 0 means silver.
    qint32 Color() const { return m_color; }
    void SetColor(qint32 v) { m_color = v; }
    // Marker half-sizes in model units: 4 and 6 pixels, set at each reset.
    double SmallR() const { return m_smallR; }
    double BigR() const { return m_bigR; }

    void Reset(TDevice *device) override;
    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    bool CanUniGoInside(TElement *) override { return false; }
    void Process(TElement *element) override;

private:
    void drawPolyline(TPolyElement *line);
    void drawArea(TAreaElement *area);
    void drawPoint(double x, double y);
    void drawText(TGeometry *text);
    void marker(double x, double y, double s);
    void setPen(Qt::PenStyle style, int width);

    qint32 m_color = 0;
    double m_smallR = 0;
    double m_bigR = 0;
};

} // namespace pluvo
