#pragma once

// Pieces shared by the line tests: a bitmap device that records its pen
// steps instead of drawing them, the segments drawn, and linzn.txt files
// written from their text.

#include "../../tests/DisplayTestSupport.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QPen>

#include <cmath>
#include <vector>

namespace pluvo::test {

struct DrawnSegment {
    TDoubleCoord from, to;
    quint32 rgb = 0;
    int width = 0;
};

// Records MoveTo/LineTo in model coordinates, with the pen of each draw.
class PenLog : public TBitmapDevice {
public:
    std::vector<DrawnSegment> drawn;
    int moves = 0;
    int polylines = 0;
    int rectangles = 0;
    // The pen (RGB, width) of each polyline and each rectangle.
    std::vector<std::pair<quint32, int>> polylinePens, rectanglePens;

    void MoveTo(double x, double y) override
    {
        m_at = {x, y};
        ++moves;
    }
    void LineTo(double x, double y) override
    {
        drawn.push_back({m_at, {x, y}, rgb(), m_pen.width()});
        m_at = {x, y};
    }
    void SetPen(const QPen &pen) override { m_pen = pen; }
    QPen *GetPen() override { return &m_pen; }
    void Polyline(TEntity *) override
    {
        ++polylines;
        polylinePens.emplace_back(rgb(), m_pen.width());
    }
    void Rectangle(double, double, double, double) override
    {
        ++rectangles;
        rectanglePens.emplace_back(rgb(), m_pen.width());
    }
    void clearLog()
    {
        drawn.clear();
        polylinePens.clear();
        rectanglePens.clear();
        moves = polylines = rectangles = 0;
    }

private:
    quint32 rgb() const
    {
        const QColor c = m_pen.color();
        return quint32(c.red() | (c.green() << 8) | (c.blue() << 16));
    }
    QPen m_pen;
    TDoubleCoord m_at;
};

// A pen log of a white page of the size at 96 dots per inch, centred on the
// point at the scale (1 pixel = 0.2646 m at 1 : 1000).
inline std::unique_ptr<PenLog> makePenLog(int width, int height, TDoubleCoord centre, double scale)
{
    auto device = std::make_unique<PenLog>();
    device->Page()->SetColor(0xFFFFFF);
    device->SetBitmapWidth(width);
    device->SetBitmapHeight(height);
    device->Projection()->ChangeProjection(centre, device->Page(), scale);
    return device;
}

inline bool near(TDoubleCoord a, TDoubleCoord b, double tolerance = 1e-6)
{
    return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance;
}

// A TopoL line object through the vertices with its signature, colour
// and point-symbol codes.
inline TTopolLineElement *topolLine(const std::vector<TDoubleCoord> &v, int code, int colour = 13, int symbol = 0)
{
    auto *l = new TTopolLineElement;
    auto *g = new TPolyLineElement;
    for (const TDoubleCoord &p : v)
        g->AddXY(p.X, p.Y);
    g->RecalculateRect();
    l->SetGeometry(g);
    l->SetZnacka(qint16(code));
    l->SetBarva(qint16(colour));
    l->SetSymbol(qint16(symbol));
    return l;
}

} // namespace pluvo::test
