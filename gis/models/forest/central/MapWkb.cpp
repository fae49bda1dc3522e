/*
 * Turns areas and lines into hexadecimal text of the spatial binary form and back into map
 * elements. For writing, the usable parts are gathered first, because each count stands in the
 * bytes before what it counts, and one Writer then appends them to a single buffer. For reading,
 * one Reader moves a cursor through the bytes and keeps the first failure, which the functions
 * above it test before they go on. Single and multiple geometries, areas and lines alike, pass
 * through the same template, which gives either a complete geometry or none with the reason.
 */
#include "gis/models/forest/central/MapWkb.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

namespace pluvo::mapwkb {

namespace {

// The three high values are flag bits added to a geometry code, so the base must be unsigned
// 32-bit: 0x80000000 does not fit a signed int. A multipolygon with a system number is 6 |
// 0x20000000 = 0x20000006.
enum : quint32 {
    kLineString = 2,
    kPolygon = 3,
    kMultiLineString = 5,
    kMultiPolygon = 6,
    kHasSrid = 0x20000000,
    kHasZ = 0x80000000,
    kHasM = 0x40000000,
};

// ---- writing (little-endian, the machine's order on every platform we build)

class Writer {
public:
    void byte(quint8 b) { m_out.append(char(b)); }
    void u32(quint32 v)
    {
        const quint32 le = qToLittleEndian(v);
        m_out.append(reinterpret_cast<const char *>(&le), 4);
    }
    void f64(double v)
    {
        // The bits go through an integer and never through text or arithmetic, so a negative zero
        // or a NaN is written with its exact bits.
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        bits = qToLittleEndian(bits);
        m_out.append(reinterpret_cast<const char *>(&bits), 8);
    }
    // The leading 1 declares little-endian and must agree with the order u32 and f64 write in.
    // Every nested part needs such a header of its own.
    void header(quint32 type) { byte(1), u32(type); }
    // A ring of the polygon's vertices closed by its first vertex again
    // (also where the map repeats it: the reader takes one closing vertex
    // off, so the map's vertices come back as they were).
    void ring(const TPolyElement &poly)
    {
        // At least one vertex is required, since vertex 0 is read again at the end; areaHex passes
        // only rings that isRing accepted. A square of 4 vertices is announced and written as 5
        // points.
        const int n = poly.CoordsCount();
        u32(quint32(n + 1));
        for (int i = 0; i < n; ++i)
            f64(poly.GetX(i)), f64(poly.GetY(i));
        f64(poly.GetX(0)), f64(poly.GetY(0));
    }
    QByteArray hex() const { return m_out.toHex(); }

private:
    QByteArray m_out;
};

bool isRing(const TPolyElement &poly)
{
    return poly.CoordsCount() >= 3;
}

// ---- reading

class Reader {
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}
    // The message itself is the failure mark, so a reason given to fail must not be empty.
    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    bool atEnd() const { return m_pos == m_data.size(); }

    // The byte order and the type of a geometry; its coordinate count in
    // `dims` (2 to 4) and the system's number skipped.
    quint32 header(int &dims)
    {
        const quint8 order = byte();
        if (failed())
            return 0;
        if (order > 1) {
            fail(QStringLiteral("neznámé pořadí bajtů %1").arg(order));
            return 0;
        }
        // The order holds until the next header, so a part may use another byte order than the
        // collection around it. It must be set before the type is read, the first number that
        // depends on it.
        m_little = order == 1;
        quint32 type = u32();
        dims = 2;
        if (type & kHasZ)
            ++dims;
        if (type & kHasM)
            ++dims;
        // The system's number stands between the type and the first count; left unread, it would
        // be taken for that count.
        if (type & kHasSrid)
            u32();
        type &= 0x0fffffff;
        // The ISO codes: 1000s with Z, 2000s with M, 3000s with both.
        if (type >= 1000 && type < 4000) {
            // Type 1003 gives a polygon with 3 coordinates, 3006 a multipolygon with 4.
            dims = 2 + (type / 1000 == 3 ? 2 : 1);
            type %= 1000;
        }
        return type;
    }
    quint32 count(qsizetype minBytesEach)
    {
        const quint32 n = u32();
        // A count the remaining bytes cannot hold ends the read before any
        // memory is taken for it.
        if (!failed() && minBytesEach > 0 && qsizetype(n) > (m_data.size() - m_pos) / minBytesEach) {
            fail(QStringLiteral("počet %1 přesahuje data").arg(n));
            return 0;
        }
        return n;
    }
    double f64()
    {
        if (!need(8))
            return 0;
        quint64 bits;
        std::memcpy(&bits, m_data.data() + m_pos, 8);
        m_pos += 8;
        bits = m_little ? qFromLittleEndian(bits) : qFromBigEndian(bits);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // The points of a line or ring, the third and fourth coordinates
    // skipped.
    bool points(int dims, std::vector<double> &xy)
    {
        const quint32 n = count(qsizetype(dims) * 8);
        xy.clear();
        xy.reserve(std::size_t(n) * 2);
        for (quint32 i = 0; i < n && !failed(); ++i) {
            xy.push_back(f64());
            xy.push_back(f64());
            for (int d = 2; d < dims; ++d)
                f64();
        }
        return !failed();
    }
    void fail(const QString &why)
    {
        // The first reason wins, so a caller may report its own failure on the way out without
        // hiding the cause: a part header cut short returns type 0, and the "není" message that
        // follows is dropped.
        if (m_error.isEmpty())
            m_error = why;
    }

private:
    bool need(qsizetype n)
    {
        if (m_data.size() - m_pos < n) {
            fail(QStringLiteral("data končí uprostřed geometrie (bajt %1)").arg(m_pos));
            return false;
        }
        return true;
    }
    quint8 byte()
    {
        if (!need(1))
            return 0;
        return quint8(m_data[m_pos++]);
    }
    quint32 u32()
    {
        if (!need(4))
            return 0;
        quint32 v;
        std::memcpy(&v, m_data.data() + m_pos, 4);
        m_pos += 4;
        return m_little ? qFromLittleEndian(v) : qFromBigEndian(v);
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_little = true;
    QString m_error;
};

// The vertices of a ring, its closing vertex (the first one's bits
// again) left out.
std::size_t ringVertices(const std::vector<double> &xy)
{
    std::size_t n = xy.size() / 2;
    // Five points of a closed square are ten numbers; numbers 0 and 1 are compared with 8 and 9,
    // and 4 vertices remain. Only one closing vertex is taken off, and a ring that comes unclosed
    // keeps all its points.
    if (n > 1 && std::memcmp(&xy[0], &xy[2 * n - 2], 2 * sizeof(double)) == 0)
        --n;
    return n;
}

void fillRing(TPolyElement &poly, const std::vector<double> &xy)
{
    poly.AddXYs(xy.data(), int(ringVertices(xy)));
    poly.RecalculateRect();
}

// One polygon after its header: the outer ring and its holes.
TAreaElement *readPolygon(Reader &in, int dims)
{
    // The smallest ring is its own 4-byte point count, which bounds the number of rings by the
    // bytes left.
    const quint32 rings = in.count(4);
    if (in.failed())
        return nullptr;
    if (rings == 0) {
        in.fail(QStringLiteral("plocha bez hranice"));
        return nullptr;
    }
    auto area = std::make_unique<TAreaElement>();
    std::vector<double> xy;
    for (quint32 r = 0; r < rings; ++r) {
        if (!in.points(dims, xy))
            return nullptr;
        // Tested after the closing vertex is off and before a hole is allocated, so a refused ring
        // leaves nothing to free; the area begun so far goes with its unique_ptr.
        if (ringVertices(xy) < 3) {
            in.fail(QStringLiteral("hranice plochy o méně než třech bodech"));
            return nullptr;
        }
        if (r == 0) {
            fillRing(*area, xy);
        } else {
            auto *hole = new TAreaElement;
            fillRing(*hole, xy);
            area->AddHole(hole);
        }
    }
    return area.release();
}

TPolyLineElement *readLine(Reader &in, int dims)
{
    std::vector<double> xy;
    if (!in.points(dims, xy))
        return nullptr;
    // Two numbers make a vertex, so 4 is the least for a line. Unlike a ring, a closed line keeps
    // its last vertex.
    if (xy.size() < 4) {
        in.fail(QStringLiteral("linie o méně než dvou bodech"));
        return nullptr;
    }
    auto *line = new TPolyLineElement;
    line->AddXYs(xy.data(), int(xy.size() / 2));
    line->RecalculateRect();
    return line;
}

// The two multi-geometries take their parts their own way.
void addPart(TMultiAreaElement &multi, TAreaElement *part)
{
    multi.AddAndUpdateRect(part);
}
void addPart(TMultiPolyLineElement &multi, TPolyLineElement *part)
{
    multi.AddPolyLine(part, true);
}

template <typename Part, typename Multi>
TGeometry *readCollection(QByteArrayView wkb, QString *error, quint32 single, quint32 multiType,
                          Part *(*readPart)(Reader &, int), const char *what)
{
    Reader in(wkb);
    int dims = 2;
    const quint32 type = in.header(dims);
    std::vector<std::unique_ptr<Part>> parts;
    if (!in.failed()) {
        if (type == single) {
            if (Part *p = readPart(in, dims))
                parts.emplace_back(p);
        } else if (type == multiType) {
            // A part takes at least 9 bytes: 1 for the order, 4 for the type and 4 for its count.
            const quint32 n = in.count(9);
            for (quint32 i = 0; i < n && !in.failed(); ++i) {
                // Each part's own header decides how many coordinates its points have, whatever
                // the collection's header said.
                int partDims = 2;
                if (in.header(partDims) != single) {
                    in.fail(QStringLiteral("část %1 není %2").arg(i + 1).arg(QLatin1String(what)));
                    break;
                }
                if (Part *p = readPart(in, partDims))
                    parts.emplace_back(p);
            }
            if (!in.failed() && parts.empty())
                in.fail(QStringLiteral("prázdná geometrie"));
        } else {
            in.fail(QStringLiteral("geometrie typu %1 není %2").arg(type).arg(QLatin1String(what)));
        }
    }
    // Leftover bytes refuse the whole geometry, even when its parts were read well.
    if (!in.failed() && !in.atEnd())
        in.fail(QStringLiteral("za geometrií následují další bajty"));
    if (in.failed()) {
        if (error)
            *error = in.error();
        return nullptr;
    }
    // A multipolygon of one part comes back as a plain area, the same as a bare polygon; the multi
    // element is made only for two or more.
    if (parts.size() == 1)
        return parts.front().release();
    auto *multi = new Multi;
    for (auto &p : parts)
        addPart(*multi, p.release());
    multi->RecalculateRect();
    return multi;
}

} // namespace

QByteArray areaHex(TGeometry *geometry, int srid)
{
    std::vector<TAreaElement *> parts;
    for (TAreaElement *a : AreaPartsOf(geometry))
        if (isRing(*a))
            parts.push_back(a);
    if (parts.empty())
        return {};
    Writer w;
    // The system's number is written once, in the outer header; the parts carry plain headers. One
    // square without holes takes 13 bytes here and 93 for its part, 106 in all or 212 hexadecimal
    // digits.
    w.header(kMultiPolygon | kHasSrid);
    w.u32(quint32(srid));
    w.u32(quint32(parts.size()));
    for (TAreaElement *a : parts) {
        std::vector<TAreaElement *> holes;
        // Holes below three vertices are left out before counting, because the ring count written
        // next must match the rings that follow.
        a->ForEachHole([&](TAreaElement *h) {
            if (isRing(*h))
                holes.push_back(h);
        });
        w.header(kPolygon);
        w.u32(quint32(1 + holes.size()));
        w.ring(*a);
        for (TAreaElement *h : holes)
            w.ring(*h);
    }
    return w.hex();
}

QByteArray lineHex(TGeometry *geometry, int srid)
{
    auto *line = ElementAs<TPolyElement>(geometry);
    if (!line || line->CoordsCount() < 2)
        return {};
    Writer w;
    w.header(kMultiLineString | kHasSrid);
    w.u32(quint32(srid));
    // The whole vertex walk goes out as one line, so the count is fixed.
    w.u32(1);
    w.header(kLineString);
    const int n = line->CoordsCount();
    w.u32(quint32(n));
    for (int i = 0; i < n; ++i)
        w.f64(line->GetX(i)), w.f64(line->GetY(i));
    return w.hex();
}

TGeometry *areaFromWkb(QByteArrayView wkb, QString *error)
{
    return readCollection<TAreaElement, TMultiAreaElement>(wkb, error, kPolygon, kMultiPolygon, &readPolygon,
                                                           "plocha");
}

TGeometry *lineFromWkb(QByteArrayView wkb, QString *error)
{
    return readCollection<TPolyLineElement, TMultiPolyLineElement>(wkb, error, kLineString, kMultiLineString,
                                                                   &readLine, "linie");
}

} // namespace pluvo::mapwkb
