#pragma once

// The scan-line fill of areas with area symbols: the background as one
// solid poly-polygon, then each hatch layer as horizontal, vertical or
// diagonal runs computed from a sorted edge table in fixed point (x times
// 1000), holes honoured by the even-odd pairing of the edges, the pattern
// anchored at a reference point of the area. Runs go straight into the
// picture of a canvas device that draws opaquely on a picture; any other
// device gets them as pen moves and lines.

#include "platform/display/PageClipping.h"
#include "platform/display/symbology/AreaSymbols.h"

#include <vector>

namespace pluvo {

class TDevice;
class TEntity;

// One non-horizontal side of a polygon ring.
struct ScanEdge {
    qint64 top = 0; // the largest scan coordinate the side covers
    qint64 x = 0; // the position at the current scan coordinate × 1000
    qint64 remaining = 0; // scan lines still covered; 0 = finished
    qint64 slope = 0; // change of the position per scan line × 1000
};

// The edge table of rings in page pixels, sorted by top, largest first.
// With `swap` the scan coordinate is the pixel x and the position the
// pixel y (vertical scanning). `singleStep` computes the slopes in single
// precision (as the label-point search does).
class ScanEdgeTable {
public:
    void Build(const QPoint *points, const int *lengths, int rings, bool swap, bool singleStep = false);
    bool Empty() const { return m_edges.empty(); }
    size_t Size() const { return m_edges.size(); }
    qint64 Top() const { return m_edges.empty() ? 0 : m_edges.front().top; }
    // The smallest scan coordinate of all vertices.
    qint64 Bottom() const { return m_bottom; }

    // The walk: Activate(s) at each scan coordinate, then the spans of the
    // active edges (after SortActive), then Advance.
    void Rewind();
    void Activate(qint64 s);
    void SortActive();
    // Calls f(a, b) for consecutive pairs of unfinished active edges, a and
    // b the pixel positions (x div 1000).
    template <typename F> void ForEachSpan(F &&f) const
    {
        const ScanEdge *left = nullptr;
        for (size_t i = m_first; i < m_last; ++i) {
            const ScanEdge &e = m_edges[i];
            if (e.remaining <= 0)
                continue;
            if (!left) {
                left = &e;
            } else {
                f(left->x / 1000, e.x / 1000);
                left = nullptr;
            }
        }
    }
    void Advance();

private:
    std::vector<ScanEdge> m_edges;
    std::vector<ScanEdge> m_built;
    qint64 m_bottom = 0;
    size_t m_first = 0, m_last = 0;
};

// Fills the rings (outer ring and holes, page pixels one after the other,
// `lengths` vertices each) with the symbol on the device; (aRefX, aRefY) is
// the model point that anchors the pattern. `area`, when given, is drawn
// through the device for the background where the device has no canvas.
void VyplnPlochu(TPlosnaZnacka &znacka, TDevice *device, const PagePoints &coords, const std::vector<int> &lengths,
                 double aRefX, double aRefY, TEntity *area = nullptr);

// A size in millimetres at the reference scale in whole pixels of the
// device, horizontally or vertically: at most 2^29 − 1, and 1 for a
// positive size that rounds to 0.
int MillimetresToPixels(TDevice *device, double mm, bool horizontal);

} // namespace pluvo
