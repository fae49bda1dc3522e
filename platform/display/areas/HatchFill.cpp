/*
 * Paints an area symbol on a device: a solid background first, then the hatch layers in order on
 * top of it. A layer's millimetre sizes become pixels, and the polygon sides become a table that
 * is walked from the largest scan coordinate down. At each step the sides crossing the scan line
 * pair up into spans, and the hatch pattern decides which parts of a span become runs. Pattern and
 * dashes are measured from the reference point held in the symbol, which must be set before a
 * layer is drawn and which moves on while lines with a dash shift are drawn.
 */
#include "platform/display/areas/HatchFill.h"

#include "platform/display/Canvas.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pluvo {

namespace {

constexpr qint64 kLargestSize = 536870911; // 2^29 − 1

// Follows the current rounding mode, by default to the nearest with halves going to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
qint64 roundEven(double v)
{
    return qint64(std::nearbyint(v));
}

} // namespace

// ------------------------------------------------------------ edge table

void ScanEdgeTable::Build(const QPoint *points, const int *lengths, int rings, bool swap, bool singleStep)
{
    // The rings lie one after the other in points, so offset grows by the length of each ring. The
    // sides are kept in m_built, and the walk works on a copy, so one Build serves several walks.
    m_built.clear();
    m_bottom = 0;
    bool anyPoint = false;
    const auto scanOf = [swap](const QPoint &p) { return qint64(swap ? p.x() : p.y()); };
    const auto posOf = [swap](const QPoint &p) { return qint64(swap ? p.y() : p.x()); };
    int offset = 0;
    for (int r = 0; r < rings; ++r) {
        const int n = lengths[r];
        const QPoint *ring = points + offset;
        offset += n;
        for (int j = 0; j < n; ++j) {
            const qint64 s = scanOf(ring[j]);
            if (!anyPoint || s < m_bottom)
                m_bottom = s;
            anyPoint = true;
        }
        // A single point has counted for the bottom above but has no sides.
        if (n < 2)
            continue;
        // Each vertex closes the side coming from its predecessor. For j = 0 that is the last
        // vertex, so a ring need not repeat its first point.
        for (int j = 0; j < n; ++j) {
            const QPoint &prev = ring[(j + n - 1) % n];
            const QPoint &cur = ring[j];
            const qint64 y1 = scanOf(prev), x1 = posOf(prev);
            qint64 y2 = scanOf(cur);
            const qint64 x2 = posOf(cur);
            // A side along the scan line would divide by zero below and is not needed, because the
            // sides next to it bound the span.
            if (y1 == y2)
                continue;
            double slope = double(x2 - x1) / double(y2 - y1);
            if (singleStep)
                slope = double(float(x2 - x1) / float(y2 - y1));
            double xs = double(x2);
            // The scan coordinate of the next vertex after this one that
            // lies on another scan line.
            qint64 yn = y2;
            // Vertices on the same scan line are passed over, so a flat stretch is judged by where
            // the boundary goes after it. With scan coordinates 0, 10, 10, 20 the side from 0 to
            // 10 finds 20.
            for (int k = 1; k < n; ++k) {
                const qint64 y = scanOf(ring[(j + k) % n]);
                if (y != y2) {
                    yn = y;
                    break;
                }
            }
            // A vertex the boundary passes through monotonically is counted
            // by one edge only: this edge stops a line short of it.
            if (y1 < y2 && y2 < yn) {
                y2 -= 1;
                xs -= slope;
            } else if (y1 > y2 && y2 > yn) {
                y2 += 1;
                xs += slope;
            }
            ScanEdge e;
            e.top = std::max(y1, y2);
            e.remaining = std::llabs(y2 - y1) + 1;
            // The walk starts at the top of the side, so x must be the position there: the start
            // vertex of a descending side, else xs, already moved by one slope if the side was
            // shortened. A side from (0, 0) up to a peak at (5, 10) gets x = 5000 and slope 500,
            // and stands at 4500 one line lower.
            e.x = y2 < y1 ? x1 * 1000 : roundEven(xs * 1000.0);
            e.slope = roundEven(slope * 1000.0);
            m_built.push_back(e);
        }
    }
    if (!anyPoint)
        m_bottom = 0;
    // Activate stops at the first side whose top lies below the scan line, and Top reads the first
    // entry, so both depend on this descending order.
    std::stable_sort(m_built.begin(), m_built.end(), [](const ScanEdge &a, const ScanEdge &b) { return a.top > b.top; });
    Rewind();
}

// A walk uses up the remaining counts and changes positions and order, so a new walk has to start
// from the untouched copy.
void ScanEdgeTable::Rewind()
{
    m_edges = m_built;
    m_first = m_last = 0;
}

// The active sides are the window from m_first up to m_last. Calls must go down from Top one scan
// line at a time, each followed by Advance, or positions and remaining counts no longer fit the
// line. Finished sides leave only at the front of the window; those further in stay and are passed
// over because of their zero count.
void ScanEdgeTable::Activate(qint64 s)
{
    while (m_last < m_edges.size() && m_edges[m_last].top >= s)
        ++m_last;
    while (m_first < m_last && m_edges[m_first].remaining <= 0)
        ++m_first;
}

// An insertion sort, cheap here because the order changes little between neighbouring lines. Only
// the window is touched, so the sides still to come stay sorted by top.
void ScanEdgeTable::SortActive()
{
    for (size_t i = m_first + 1; i < m_last; ++i) {
        const ScanEdge e = m_edges[i];
        size_t j = i;
        while (j > m_first && m_edges[j - 1].x > e.x) {
            m_edges[j] = m_edges[j - 1];
            --j;
        }
        m_edges[j] = e;
    }
}

// Moves the unfinished sides one scan line down. The slope is the change per increasing scan
// coordinate, hence the subtraction.
void ScanEdgeTable::Advance()
{
    for (size_t i = m_first; i < m_last; ++i) {
        ScanEdge &e = m_edges[i];
        if (e.remaining > 0) {
            --e.remaining;
            e.x -= e.slope;
        }
    }
}

// ------------------------------------------------------------ sizes

int MillimetresToPixels(TDevice *device, double mm, bool horizontal)
{
    // Written as !(mm > 0) so that NaN is turned away too. Only these cases give 0, which
    // pixelLines reads as no line or no dash.
    if (!device || !(mm > 0) || !std::isfinite(mm))
        return 0;
    TPageProjection *projection = device->Projection();
    // With a virtual scale of 1000, 0.5 mm is 0.5 model units; if a pixel covers 0.1 units, the
    // result is 5 pixels.
    const double model = mm / 1000.0 * projection->VirtualScale();
    const double perPixel = horizontal ? projection->GetModelLengthHoriz(1.0) : projection->GetModelLengthVert(1.0);
    double q = perPixel != 0 ? std::nearbyint(model / std::fabs(perPixel)) : double(kLargestSize);
    // Caps the quotient before the conversion to int, which could not hold an infinite or very
    // large value.
    if (!std::isfinite(q) || q > double(kLargestSize))
        q = double(kLargestSize);
    return q < 1 ? 1 : int(q);
}

namespace {

// One hatch line in pixels of the device being drawn.
struct PixelLine {
    // In diagonal layers width is one less than the pixels in a run, and space one more than the
    // free pixels between two runs.
    qint64 width = 0;
    qint64 space = 0;
    quint32 rgb = 0;
    bool dashed = false;
    // One dash period is the gap d1, the dash, then the gap d2.
    qint64 d1 = 0, dash = 0, d2 = 0, period = 0;
    qint64 x = 0;
    // How far the dash phase moves each time the pattern comes to this line; 0 keeps the dashes
    // aligned.
    qint64 dx = 0;
};

std::vector<PixelLine> pixelLines(const TPlosnaZnacka &z, const TVrstvaSraf &layer, TDevice *device)
{
    const bool diagonal = layer.Uhel == uhStoupajici || layer.Uhel == uhKlesajici;
    const bool horizontalLines = layer.Uhel == uhVodorovne;
    std::vector<PixelLine> lines;
    for (const TSrafa &s : layer.Srafy) {
        PixelLine p;
        // Widths and spaces run across the lines, dashes along them.
        p.width = MillimetresToPixels(device, s.Sirka, !horizontalLines);
        p.space = MillimetresToPixels(device, s.Vzdalenost, !horizontalLines);
        p.d1 = MillimetresToPixels(device, s.Vzd1, horizontalLines);
        p.dash = MillimetresToPixels(device, s.VzDelka, horizontalLines);
        p.d2 = MillimetresToPixels(device, s.Vzd2, horizontalLines);
        p.dx = MillimetresToPixels(device, s.Dx, true);
        p.x = s.X;
        // Lines without width are dropped, so indices into the result need not match those of
        // layer.Srafy, and the result may be empty.
        if (p.width < 1)
            continue;
        // A line without a dash length, or with no gaps between its dashes, is drawn solid.
        p.dashed = p.dash > 0 && !(p.d1 == 0 && p.d2 == 0);
        p.period = p.d1 + p.dash + p.d2;
        p.rgb = s.UseExternalColor ? z.ExternalColor() : s.ByTrueColor ? s.TrueColor : ColorCodeToColor(s.Barva);
        // For width 4 and space 4 both products round to 6, stored as 5 and 7. A run from start to
        // start + 5 has 6 pixels, the next begins 7 after its end, leaving 6 free, and the period
        // stays 12.
        if (diagonal) {
            // Across a 45° line a run of the row is √2 times wider; the runs
            // are drawn with both end pixels.
            p.width = std::max<qint64>(1, roundEven(double(p.width) * M_SQRT2)) - 1;
            p.space = std::max<qint64>(1, roundEven(double(p.space) * M_SQRT2)) + 1;
        }
        lines.push_back(p);
    }
    return lines;
}

// Where the runs go: straight into an opaque canvas picture, otherwise
// through the device's pen.
class RunWriter {
public:
    // Writing straight into the picture replaces pixels without blending, so it needs full opacity
    // and one of the pixel layouts that Run and put can write. In other cases m_image stays null
    // and the runs go through the pen.
    explicit RunWriter(TDevice *device) : m_device(device)
    {
        auto *canvasDevice = dynamic_cast<TCanvasDevice *>(device);
        TCanvas *canvas = canvasDevice ? canvasDevice->Canvas() : nullptr;
        QImage *image = canvas ? canvas->Image() : nullptr;
        if (image && !image->isNull() && canvas->Opacity() >= 1.0 &&
            (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32 ||
             image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB888)) {
            canvas->Finish();
            m_image = image;
            m_rgb888 = image->format() == QImage::Format_RGB888;
            // Only within the canvas's clip, as its painter draws: a redraw
            // of one area's place leaves the picture around it as it is.
            m_bounds = image->rect();
            if (canvas->ClipRect())
                m_bounds &= *canvas->ClipRect();
            // bits() detaches the picture from copies that share its data, so the pointer is
            // fetched once and kept for the life of the writer. Rows are m_stride bytes apart,
            // which can be more than the pixels need.
            m_bits = image->bits();
            m_stride = image->bytesPerLine();
        }
    }

    void SetColour(quint32 rgb)
    {
        // m_hasColour is needed because the first colour may be 0, the initial value of m_rgb, and
        // would otherwise set no pen.
        if (m_hasColour && rgb == m_rgb)
            return;
        m_hasColour = true;
        m_rgb = rgb;
        // The incoming value has red in its lowest byte, while a 32-bit pixel has blue there:
        // 0x000000FF (red) becomes 0xFFFF0000.
        m_r = uchar(rgb & 0xFF);
        m_g = uchar((rgb >> 8) & 0xFF);
        m_b = uchar((rgb >> 16) & 0xFF);
        m_pixel = 0xFF000000u | (quint32(m_r) << 16) | (quint32(m_g) << 8) | m_b;
        // The pen is set only when the colour changes, so nothing else may set the device's pen
        // between runs.
        if (!m_image) {
            QPen pen(RGBToQColor(rgb));
            pen.setWidth(1);
            pen.setStyle(Qt::SolidLine);
            m_device->SetPen(pen);
        }
    }

    // Pixels a to b of row s (of column s when vertical), both included.
    void Run(bool vertical, qint64 s, qint64 a, qint64 b)
    {
        if (a > b)
            std::swap(a, b);
        if (!m_image) {
            m_device->MoveToDevice(int(vertical ? s : a), int(vertical ? a : s));
            m_device->LineToDevice(int(vertical ? s : b), int(vertical ? b : s));
            return;
        }
        // The bounds are inclusive, as QRect's right() and bottom() are. If picture and clip do
        // not meet, the last coordinate lies before the first and every run is dropped here.
        const qint64 acrossFirst = vertical ? m_bounds.left() : m_bounds.top();
        const qint64 acrossLast = vertical ? m_bounds.right() : m_bounds.bottom();
        const qint64 alongFirst = vertical ? m_bounds.top() : m_bounds.left();
        const qint64 alongLast = vertical ? m_bounds.bottom() : m_bounds.right();
        if (s < acrossFirst || s > acrossLast || b < alongFirst || a > alongLast)
            return;
        a = std::max(a, alongFirst);
        b = std::min(b, alongLast);
        // A row of 32-bit pixels can be filled in one go; the + 1 turns the inclusive end into the
        // exclusive one std::fill expects. Columns and three-byte pixels are set one by one.
        if (!vertical && !m_rgb888) {
            auto *line = reinterpret_cast<quint32 *>(m_bits + qsizetype(s) * m_stride);
            std::fill(line + a, line + b + 1, m_pixel);
            return;
        }
        for (qint64 i = a; i <= b; ++i)
            put(vertical ? s : i, vertical ? i : s);
    }

private:
    void put(qint64 x, qint64 y)
    {
        uchar *line = m_bits + qsizetype(y) * m_stride;
        if (m_rgb888) {
            uchar *p = line + x * 3;
            p[0] = m_r;
            p[1] = m_g;
            p[2] = m_b;
        } else {
            reinterpret_cast<quint32 *>(line)[x] = m_pixel;
        }
    }

    TDevice *m_device;
    QImage *m_image = nullptr;
    bool m_rgb888 = false;
    QRect m_bounds;
    uchar *m_bits = nullptr;
    qsizetype m_stride = 0;
    bool m_hasColour = false;
    quint32 m_rgb = 0, m_pixel = 0;
    uchar m_r = 0, m_g = 0, m_b = 0;
};

// The pattern's period: every width and space of the layer's lines.
qint64 periodOf(const std::vector<PixelLine> &lines)
{
    qint64 period = 0;
    for (const PixelLine &l : lines)
        period += l.width + l.space;
    return period;
}

// The remainder of the distance, whatever its direction: 23 and -23 both give 3 for m = 10. m must
// not be 0, so callers check their period first.
qint64 modAbs(qint64 v, qint64 m)
{
    return std::llabs(v) % m;
}

// The fill of one area with one symbol.
class HatchFill {
public:
    // Symbol, points and lengths are held by reference and must outlive this object.
    HatchFill(TPlosnaZnacka &z, TDevice *device, const PagePoints &coords, const std::vector<int> &lengths)
        : m_z(z), m_device(device), m_coords(coords), m_lengths(lengths), m_out(device)
    {
    }

    void Layer(const TVrstvaSraf &layer)
    {
        const std::vector<PixelLine> lines = pixelLines(m_z, layer, m_device);
        if (lines.empty())
            return;
        if (layer.Uhel == uhStoupajici || layer.Uhel == uhKlesajici)
            diagonal(lines, layer.Uhel == uhStoupajici);
        else
            straight(lines, layer.Uhel == uhSvisle);
    }

private:
    // Horizontal and diagonal layers share the table of rows, vertical ones use that of columns.
    // Each is built on first use and only rewound for later layers, which spares sorting the sides
    // again.
    ScanEdgeTable &table(bool swap)
    {
        ScanEdgeTable &t = swap ? m_columns : m_rows;
        bool &built = swap ? m_columnsBuilt : m_rowsBuilt;
        if (!built) {
            t.Build(m_coords.data(), m_lengths.data(), int(m_lengths.size()), swap);
            built = true;
        } else {
            t.Rewind();
        }
        return t;
    }

    // Moving on to the next line of the ring shifts the dash phase.
    void shift(const PixelLine &line, bool vertical)
    {
        // The shift is written into the symbol's own reference, so it adds up from line to line
        // until VyplnPlochu sets the reference anew.
        if (line.dx <= 0)
            return;
        if (vertical)
            m_z.SetRefY(qint32(m_z.RefY() - line.dx));
        else
            m_z.SetRefX(qint32(m_z.RefX() - line.dx));
    }

    // Draws one span, cut into dashes where needed. With d1 = 2, dash = 5, d2 = 3 and the
    // reference at 0, a span from 0 gets dashes at 2 to 6, 12 to 16 and so on; one from 4 starts
    // inside a dash and draws 4 to 6 first.
    void span(const PixelLine &line, bool vertical, qint64 s, qint64 a, qint64 b)
    {
        if (a > b)
            std::swap(a, b);
        const auto draw = [&](qint64 from, qint64 to) {
            m_out.Run(vertical, s, from, to);
        };
        if (!line.dashed || line.period <= 0) {
            draw(a, b);
            return;
        }
        const qint64 ref = vertical ? m_z.RefY() : m_z.RefX();
        const qint64 period = line.period;
        const auto dash = [&](qint64 from, qint64 to) {
            // Every x-th dash period of a horizontal line is left out.
            if (!vertical && line.x > 0 && (std::llabs(from - m_z.RefX()) / period) % line.x == 0)
                return;
            draw(from, to);
        };
        qint64 e = period - modAbs(a - ref, period);
        qint64 end = 0;
        // e is the distance from a to the end of its dash period, from 1 to the whole period. Less
        // than d2 means a lies in the closing gap, so the first dash belongs to the next period.
        // For a = 8 in the example above e is 2, and the dash starts at 8 + 2 + 2 = 12.
        if (e < line.d2) {
            a = a + e + line.d1;
            end = a + line.dash;
        } else {
            e -= line.d2;
            // Still before the dash, in the gap d1: a moves up to where the dash begins.
            if (e > line.dash) {
                a = a + e - line.dash;
                e = line.dash;
            }
            end = a + e;
        }
        while (end < b) {
            // end is exclusive here. It equals a when the span starts just behind a dash, and then
            // there is nothing to draw.
            if (end > a)
                dash(a, end - 1);
            a = end + line.d2 + line.d1;
            end = a + line.dash;
        }
        // The last dash reaches the end of the span or beyond and is cut at b.
        if (a < b)
            dash(a, b);
    }

    void straight(const std::vector<PixelLine> &lines, bool vertical)
    {
        ScanEdgeTable &t = table(vertical);
        const qint64 period = periodOf(lines);
        // A span needs two sides, and modAbs cannot take a period of 0.
        if (t.Size() < 2 || period <= 0)
            return;
        const qint64 s0 = t.Top();
        const qint64 ref = vertical ? m_z.RefX() : m_z.RefY();
        // Where the first scan line falls in the pattern.
        qint64 e = period - modAbs(s0 - ref, period);
        size_t i = 0;
        bool inLine = true;
        qint64 counter = 0;
        // Steps through widths and spaces until e falls into one; counter is then the number of
        // scan lines left in it. With width 2, space 8, reference 0 and s0 = 25, e is 5, which
        // lies in the space with 5 lines left: 25 to 21 stay empty, 20 and 19 are drawn. When e
        // equals the whole period, the search wraps round to the first line, so the loop allows
        // more turns than there are lines.
        for (size_t guard = 0; guard <= lines.size() + 1; ++guard) {
            const PixelLine &l = lines[i];
            if (e < l.width) {
                inLine = true;
                counter = l.width - e;
                break;
            }
            e -= l.width;
            if (e < l.space) {
                inLine = false;
                counter = l.space - e;
                break;
            }
            e -= l.space;
            i = (i + 1) % lines.size();
            shift(lines[i], vertical);
        }
        if (counter <= 0) {
            inLine = true;
            counter = lines[i].width;
        }
        m_out.SetColour(lines[i].rgb);
        for (qint64 s = s0; s >= t.Bottom(); --s) {
            t.Activate(s);
            // Inside a space only sorting and drawing are skipped. Activate and Advance must still
            // run on each scan line to keep the sides in step.
            if (inLine) {
                t.SortActive();
                t.ForEachSpan([&](qint64 a, qint64 b) { span(lines[i], vertical, s, a, b); });
            }
            t.Advance();
            if (--counter <= 0) {
                // A line without space is followed at once by the next one.
                if (inLine && lines[i].space > 0) {
                    inLine = false;
                    counter = lines[i].space;
                } else {
                    i = (i + 1) % lines.size();
                    shift(lines[i], vertical);
                    inLine = true;
                    counter = lines[i].width;
                    m_out.SetColour(lines[i].rgb);
                }
            }
        }
    }

    // Works row by row: the pattern is laid along the row and moves by one pixel per row, which
    // makes the 45° slant. The shift dx and the left-out periods x play no part here.
    void diagonal(const std::vector<PixelLine> &lines, bool rising)
    {
        ScanEdgeTable &t = table(false);
        const qint64 period = periodOf(lines);
        if (t.Size() < 2 || period <= 0)
            return;
        const size_t n = lines.size();
        const qint64 s0 = t.Top();
        // The pattern's offset of the row: constant along x + y for lines
        // rising to the right on the page (rows numbered downwards), along
        // x − y for falling ones.
        qint64 o = rising ? s0 - m_z.RefY() + 15000 : m_z.RefY() - s0 + 15000;
        for (qint64 y = s0; y >= t.Bottom(); --y) {
            t.Activate(y);
            t.SortActive();
            t.ForEachSpan([&](qint64 a, qint64 b) {
                if (a > b)
                    std::swap(a, b);
                // The place of the span's first pixel within the pattern, counted from the start
                // of the first line.
                qint64 tt = modAbs(o + a - m_z.RefX(), period);
                size_t cur = 0;
                qint64 start = a, end = a;
                // With width 5 and space 7, tt = 3 is inside the line, which ends at a + 2. tt = 9
                // is in the space, so the next line starts at a + 3 and ends at a + 8.
                for (size_t k = 0; k < n; ++k) {
                    const PixelLine &l = lines[k];
                    if (tt <= l.width) {
                        cur = k;
                        end = a + (l.width - tt);
                        break;
                    }
                    if (tt - l.width <= l.space) {
                        cur = (k + 1) % n;
                        start = a + (l.space + l.width - tt);
                        end = start + lines[cur].width;
                        break;
                    }
                    tt -= l.width + l.space;
                }
                // Diagonal spaces are at least 2, so start moves on with each turn and the loop
                // ends.
                while (start <= b) {
                    const PixelLine &l = lines[cur];
                    if (dashVisible(l, y)) {
                        m_out.SetColour(l.rgb);
                        m_out.Run(false, y, start, std::min(end, b));
                    }
                    start = end + l.space;
                    cur = (cur + 1) % n;
                    end = start + lines[cur].width;
                }
            });
            t.Advance();
            // Keeps o in step with the row, as the next row is y - 1.
            o += rising ? -1 : 1;
        }
    }

    // Dashes of diagonal lines are measured in rows, so a run is drawn whole or not at all. With
    // d1 = 2, dash = 5 and d2 = 3, rows 4 to 8 from the reference give e from 6 down to 2 and are
    // visible.
    bool dashVisible(const PixelLine &l, qint64 y) const
    {
        if (!l.dashed || l.period <= 0)
            return true;
        const qint64 e = l.period - modAbs(y - m_z.RefY(), l.period);
        return l.d1 <= e && e < l.d1 + l.dash;
    }

    TPlosnaZnacka &m_z;
    TDevice *m_device;
    const PagePoints &m_coords;
    const std::vector<int> &m_lengths;
    RunWriter m_out;
    ScanEdgeTable m_rows, m_columns;
    bool m_rowsBuilt = false, m_columnsBuilt = false;
};

void fillBackground(TPlosnaZnacka &z, TDevice *device, const PagePoints &coords, const std::vector<int> &lengths,
                    TEntity *area)
{
    // -1 means no background and -2 the external colour. Both have low 16 bits that are not zero,
    // so they must be tested before the mask. A value whose low 16 bits are zero is painted only
    // if the symbol asks for a filled background.
    const int podklad = z.Podklad();
    quint32 rgb = 0;
    if (podklad == -1)
        return;
    if (podklad == -2)
        rgb = z.ExternalColor();
    else if ((podklad & 0xFFFF) != 0)
        rgb = z.ByTrueColor() ? z.TrueColor() : ColorCodeToColor(podklad);
    else if (z.FillBackground())
        rgb = ColorCodeToColor(podklad);
    else
        return;
    device->SetBrush(QBrush(RGBToQColor(rgb), Qt::SolidPattern));
    device->SetPen(QPen(Qt::NoPen));
    // A canvas takes the pixel rings directly. Other devices draw from the area itself, and
    // without one they get no background.
    auto *canvasDevice = dynamic_cast<TCanvasDevice *>(device);
    if (TCanvas *canvas = canvasDevice ? canvasDevice->Canvas() : nullptr)
        canvas->PolyPolygon(coords.data(), lengths);
    else if (area)
        device->PolyPolygon(area);
}

} // namespace

void VyplnPlochu(TPlosnaZnacka &znacka, TDevice *device, const PagePoints &coords, const std::vector<int> &lengths,
                 double aRefX, double aRefY, TEntity *area)
{
    if (!device || coords.empty() || lengths.empty())
        return;
    // The background must come before the hatch, which it would otherwise cover.
    fillBackground(znacka, device, coords, lengths, area);
    if (znacka.JeStatus(stJenPodklad))
        return;
    TPageProjection *projection = device->Projection();
    // The reference is stored in the symbol as page pixels, and span and shift read and move it
    // there. Setting it on each call also undoes the shifts left by the previous area.
    znacka.SetRefX(projection->GetPageX(aRefX));
    znacka.SetRefY(projection->GetPageY(aRefY));
    HatchFill fill(znacka, device, coords, lengths);
    for (const TVrstvaSraf &layer : znacka.Znacky())
        fill.Layer(layer);
}

} // namespace pluvo
