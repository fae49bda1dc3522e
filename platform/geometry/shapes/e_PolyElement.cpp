#include "platform/geometry/shapes/e_PolyElement.h"

#include "platform/core/elements/ElementSlots.h"

#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/plane/VertexPool.h"
#include "platform/geometry/shapes/RingRoutines.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pluvo {

namespace {

// The trapezoid sum S = Σ (x[i] - x[i-1]) · (y[i] + y[i-1]) / 2 of walked
// vertices, kept apart from its closing term (x[0] - x[n]) · (y[n] + y[0]) / 2.
// The halving is done once at the end, which changes no bit of the result.
struct TrapezoidSum {
    double open = 0.0;
    double closing = 0.0;
    int count = 0;
};

template <typename Walk> TrapezoidSum trapezoidSum(const Walk &walk)
{
    TrapezoidSum s;
    double x0 = 0, y0 = 0, xp = 0, yp = 0;
    double sum = 0.0;
    walk([&](double x, double y) {
        if (s.count == 0) {
            x0 = x;
            y0 = y;
        } else {
            sum += (x - xp) * (y + yp);
        }
        xp = x;
        yp = y;
        ++s.count;
        return true;
    });
    s.open = sum * 0.5;
    if (s.count > 0)
        s.closing = (x0 - xp) * (yp + y0) * 0.5;
    return s;
}

// The closed sum again, term by term, stopping before the first term that
// leaves the finite numbers: the sum reached so far.
template <typename Walk> double partialClosedSum(const Walk &walk)
{
    double sum = 0.0;
    double x0 = 0, y0 = 0, xp = 0, yp = 0;
    int n = 0;
    bool failed = false;
    walk([&](double x, double y) {
        if (n == 0) {
            x0 = x;
            y0 = y;
        } else {
            const double next = sum + (x - xp) * (y + yp) * 0.5;
            if (!std::isfinite(next)) {
                failed = true;
                return false;
            }
            sum = next;
        }
        xp = x;
        yp = y;
        ++n;
        return true;
    });
    if (!failed && n > 0) {
        const double next = sum + (x0 - xp) * (yp + y0) * 0.5;
        if (std::isfinite(next))
            sum = next;
    }
    return sum;
}

// The closed sum; a sum that leaves the finite numbers is reported and the
// sum reached before that is answered.
template <typename Walk> double closedSum(const Walk &walk)
{
    const TrapezoidSum s = trapezoidSum(walk);
    const double total = s.open + s.closing;
    if (std::isfinite(total))
        return total;
    port::showMessage(QStringLiteral("GetCalculatedArea Error"));
    return partialClosedSum(walk);
}

// The walks of plain vertex lists, the common case, straight over the
// children or over the coordinates a line keeps as values: the sum of a
// term of every two neighbouring vertices, kept in two running sums
// (segments 1, 3, 5 ... and 2, 4, 6 ...), so that the additions of
// neighbouring segments do not wait for each other; the two are added at
// the end.

// The pool puts the vertices of a line, and of lines made one after
// another, side by side in its slabs (VertexPool.h), so a walk of a layer
// reads the pool in order. The memory a few kilobytes past the vertex being
// read (this line's later vertices, the lines after it) is asked for ahead,
// two slots a step, so that it is on its way long before the walk comes
// there. It is only a hint: where the vertices lie elsewhere, nothing is
// read from it and only the hint is wasted.
constexpr std::uintptr_t kPrefetchAhead = 4096;

// The vertices of a vertex list.
struct ElementPoints {
    const std::vector<TElement *> &v;
    size_t size() const { return v.size(); }
    const T2DCoordinate *at(size_t i) const { return static_cast<const T2DCoordinate *>(v[i]); }
    double x(size_t i) const { return at(i)->x(); }
    double y(size_t i) const { return at(i)->y(); }
    void prefetch(size_t i) const
    {
        const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(at(i)) + kPrefetchAhead;
        __builtin_prefetch(reinterpret_cast<const void *>(ahead));
        __builtin_prefetch(reinterpret_cast<const void *>(ahead + VertexPool::kSlotSize));
    }
#if defined(__SSE2__)
    // A vertex's x and y as the two lanes of one register.
    __m128d point(size_t i) const
    {
        return _mm_set_pd(at(i)->y(), at(i)->x());
    }
#endif
};

// The coordinates kept as values: read in order, they need no hint.
struct HeldPoints {
    const double *xy;
    size_t n;
    size_t size() const { return n; }
    double x(size_t i) const { return xy[2 * i]; }
    double y(size_t i) const { return xy[2 * i + 1]; }
    void prefetch(size_t) const {}
#if defined(__SSE2__)
    __m128d point(size_t i) const
    {
        return _mm_loadu_pd(xy + 2 * i);
    }
#endif
};

// The terms of the sums: of one segment a-b, and (where the two running
// sums are the two lanes of one register) of the two segments a-b and b-c
// at once, each lane with the same operations in the same order as the
// term of its segment alone, so that the sums are the same to the last bit.

// The segment's length, sqrt(dx*dx + dy*dy); the square roots of two
// segments are taken in one step.
struct SegmentLengths {
    static double one(double ax, double ay, double bx, double by) { return GetPointDistance(ax, ay, bx, by); }
#if defined(__SSE2__)
    static __m128d two(__m128d a, __m128d b, __m128d c)
    {
        const __m128d d1 = _mm_sub_pd(b, a);
        const __m128d d2 = _mm_sub_pd(c, b);
        const __m128d s1 = _mm_mul_pd(d1, d1);
        const __m128d s2 = _mm_mul_pd(d2, d2);
        return _mm_sqrt_pd(_mm_add_pd(_mm_unpacklo_pd(s1, s2), _mm_unpackhi_pd(s1, s2)));
    }
#endif
};

// The trapezoid term (x2 - x1) * (y2 + y1).
struct TrapezoidTerms {
    static double one(double ax, double ay, double bx, double by) { return (bx - ax) * (by + ay); }
#if defined(__SSE2__)
    static __m128d two(__m128d a, __m128d b, __m128d c)
    {
        const __m128d dx = _mm_sub_pd(_mm_unpacklo_pd(b, c), _mm_unpacklo_pd(a, b));
        const __m128d sy = _mm_add_pd(_mm_unpackhi_pd(b, c), _mm_unpackhi_pd(a, b));
        return _mm_mul_pd(dx, sy);
    }
#endif
};

template <typename Terms, typename Points> double termOf(const Points &p, size_t a, size_t b)
{
    return Terms::one(p.x(a), p.y(a), p.x(b), p.y(b));
}

template <typename Terms, typename Points> double sumOverSegments(const Points &p)
{
    const size_t n = p.size();
    if (n < 2)
        return 0.0;
    size_t i = 1;
#if defined(__SSE2__)
    __m128d sums = _mm_setzero_pd();
    __m128d a = p.point(0);
    for (; i + 1 < n; i += 2) {
        p.prefetch(i);
        const __m128d b = p.point(i);
        const __m128d c = p.point(i + 1);
        sums = _mm_add_pd(sums, Terms::two(a, b, c));
        a = c;
    }
    double even = _mm_cvtsd_f64(sums);
    const double odd = _mm_cvtsd_f64(_mm_unpackhi_pd(sums, sums));
#else
    double even = 0.0, odd = 0.0;
    for (; i + 1 < n; i += 2) {
        p.prefetch(i);
        even += termOf<Terms>(p, i - 1, i);
        odd += termOf<Terms>(p, i, i + 1);
    }
#endif
    if (i < n)
        even += termOf<Terms>(p, i - 1, i);
    return even + odd;
}

template <typename Points> TrapezoidSum trapezoidSumOfPoints(const Points &p)
{
    TrapezoidSum s;
    s.count = int(p.size());
    if (p.size() == 0)
        return s;
    s.open = sumOverSegments<TrapezoidTerms>(p) * 0.5;
    s.closing = termOf<TrapezoidTerms>(p, p.size() - 1, 0) * 0.5;
    return s;
}

} // namespace

// --------------------------------------------------------------- HeldCoords

HeldCoords &HeldCoords::operator=(HeldCoords &&other) noexcept
{
    if (this != &other) {
        release();
        m_xy = std::exchange(other.m_xy, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void HeldCoords::promise(int count)
{
    if (m_xy)
        reserve(count);
    else if (count > 0)
        m_capacity = count;
}

namespace {

// A block of coordinates: in a slot of the element store while it fits one
// (where elements are kept in slots), else on the heap; ElementSlots::Release
// gives either back.
double *newCoordBlock(int count)
{
    const size_t bytes = 2 * sizeof(double) * size_t(count);
    if constexpr (kElementsInSlots)
        return static_cast<double *>(ElementSlots::Allocate(bytes));
    else
        return static_cast<double *>(::operator new(bytes));
}

} // namespace

void HeldCoords::reserve(int count)
{
    if (count <= (m_xy ? capacity() : 0))
        return;
    double *grown = newCoordBlock(count);
    if (m_xy) {
        std::memcpy(grown, m_xy, 2 * sizeof(double) * size_t(m_count));
        if (m_capacity > 0)
            ElementSlots::Release(m_xy);
    } else {
        m_count = 0;
    }
    m_xy = grown;
    m_capacity = count;
}

void HeldCoords::append(const double *xy, int count)
{
    if (count <= 0)
        return;
    const int have = m_count;
    if (have > std::numeric_limits<qint32>::max() - count)
        throw std::length_error("HeldCoords::append: too many vertices");
    if (capacity() - have < count || !m_xy) {
        // The room promised, at least; else grown by half again at least
        // (room for four at first), so that a line filled point by point or
        // in many runs is copied a few times only.
        const qint64 promised = m_xy ? 0 : qint64(m_capacity);
        const qint64 wanted = promised ? std::max<qint64>(qint64(have) + count, promised)
                                       : std::max<qint64>({qint64(have) + count, qint64(have) + have / 2, 4});
        if (!m_xy)
            m_capacity = 0;
        reserve(int(std::min<qint64>(wanted, std::numeric_limits<qint32>::max())));
    }
    std::memcpy(m_xy + 2 * size_t(have), xy, 2 * sizeof(double) * size_t(count));
    m_count = have + count;
}

void HeldCoords::release()
{
    if (m_capacity > 0)
        ElementSlots::Release(m_xy);
    m_xy = nullptr;
    m_count = 0;
    m_capacity = 0;
}

// ------------------------------------------------------------- TPolyElement

PLUVO_DEFINE_CLASS(TPolyElement, TGeometry, "e_PolyElement")

// The block goes with the line (HeldCoords); the flag is let go first, so
// that the entity's own destructor finds no children kept as values.
TPolyElement::~TPolyElement()
{
    setFlag(FlagHeldChildren, false);
}

void TPolyElement::declareProperties(PropertyTable<TPolyElement> &t)
{
    t.readOnly("CoordsCount", &Self::CoordsCount);
    t.readOnly("Length", &Self::Length);
    t.readOnly("LastLength", &Self::LastLength);
    t.readOnly("Area", &Self::Area);
    t.writeOnly("RecalculateLabelProps", &Self::SetRecalculateLabelProps);
}

int TPolyElement::GetCoordsCount() const
{
    return GetCount();
}

int TPolyElement::GetCount() const
{
    if (holdsCoords())
        return m_held.count();
    return TGeometry::GetCount();
}

bool TPolyElement::mayHoldCoords() const
{
    if (!m_elements.empty() || m_elements.fields() || !VerticesAreChildren() || PartOrigins())
        return false;
    const ClassInfo *only = ChildClass();
    return !only || T2DCoordinate::staticClass().inheritsFrom(only);
}

void HeldCoords::useRoom(double *xy, int count)
{
    release();
    m_xy = xy;
    m_capacity = -count;
}

void TPolyElement::useRoom(double *xy, int count)
{
    if (!mayHoldCoords())
        return;
    m_held.useRoom(xy, count);
    setFlag(FlagHeldChildren, true);
}

bool TPolyElement::AdoptHeldCoords(HeldCoords &&coords)
{
    if (holdsCoords() || !mayHoldCoords())
        return false;
    m_held = std::move(coords);
    setFlag(FlagHeldChildren, true);
    return true;
}

bool TPolyElement::HandOverHeldCoords(HeldCoords &out)
{
    if (!holdsCoords())
        return false;
    if (m_held.ownsBlock()) {
        out = std::move(m_held);
    } else {
        HeldCoords copy;
        copy.append(m_held.xy(), m_held.count());
        out = std::move(copy);
        m_held.release();
    }
    setFlag(FlagHeldChildren, false);
    return true;
}

void TPolyElement::ReserveVertices(int count)
{
    if (holdsCoords() || (count > 0 && mayHoldCoords())) {
        // An empty line made ready for a run keeps its coordinates as
        // values from now on; the block is made with the first of them.
        m_held.promise(count);
        setFlag(FlagHeldChildren, true);
        return;
    }
    list().reserve(size_t(std::max(count, 0)));
}

void TPolyElement::MakeHeldChildren()
{
    setFlag(FlagHeldChildren, false);
    HeldCoords held = std::move(m_held);
    const int count = held.count();
    // The room the block had (ReserveVertices) goes to the list, so that a
    // line made ready for its vertices and then given them one by one
    // (AddXY) grows its list once, as before.
    const int room = std::max(count, held.capacity());
    if (room == 0)
        return;
    TSuperList &l = list();
    l.reserve(l.size() + size_t(room));
    if (count == 0)
        return;
    // Made in runs, each taking the line as its only owner, as AddXYs
    // made them; made within a walk that marked the line (ResetIDs), each
    // carries the line's mark as if it had been marked with it.
    const int mark = GetID() <= -2 ? GetID() : 0;
    constexpr int kRun = 256;
    T2DCoordinate *made[kRun];
    const double *xy = held.xy();
    for (int done = 0; done < count;) {
        const int n = std::min(kRun, count - done);
        T2DCoordinate::MakeRun(xy + 2 * std::ptrdiff_t(done), n, made);
        for (int i = 0; i < n; ++i) {
            made[i]->T2DCoordinate::AddOwner(this);
            if (mark)
                made[i]->SetID(mark);
        }
        l.insert(l.end(), made, made + n);
        done += n;
    }
    RememberWoken(this);
}

void TPolyElement::DropHeldChildren()
{
    setFlag(FlagHeldChildren, false);
    m_held.release();
}

const ClassInfo *TPolyElement::HeldChildClass() const
{
    return &T2DCoordinate::staticClass();
}

int TPolyElement::TakeChildRecord(const HeldRecord &record)
{
    static const PropInfo *const xProp = T2DCoordinate::staticClass().property(QStringLiteral("X"));
    static const PropInfo *const yProp = T2DCoordinate::staticClass().property(QStringLiteral("Y"));
    static const PropInfo *const csProp = T2DCoordinate::staticClass().property(QStringLiteral("CS"));
    if (record.cls != &T2DCoordinate::staticClass() || !(holdsCoords() || mayHoldCoords()))
        return -1;
    double xy[2] = {0.0, 0.0};
    for (int i = 0; i < record.count; ++i) {
        const RecordValue &v = record.values[i];
        if (v.prop == xProp)
            xy[0] = v.real;
        else if (v.prop == yProp)
            xy[1] = v.real;
        else if (v.prop != csProp || v.ordinal != 0)
            return -1; // a value the block has no place for
    }
    m_held.append(xy, 1);
    setFlag(FlagHeldChildren, true);
    VertexGeneration::Bump();
    return m_held.count() - 1;
}

TElement *TPolyElement::ChildOfTakenRecord(int slot)
{
    makeHeldChildren();
    return slot >= 0 && slot < GetCount() ? Get(slot) : nullptr;
}

void TPolyElement::FillHeldChild(int slot, TElement *standIn) const
{
    const double *xy = m_held.xy();
    auto *vertex = static_cast<T2DCoordinate *>(standIn);
    vertex->SetX(xy[2 * slot]);
    vertex->SetY(xy[2 * slot + 1]);
}

void TPolyElement::KeepChildrenAsValues()
{
    if (holdsCoords() || m_elements.empty() || m_elements.fields() || !VerticesAreChildren() || PartOrigins() ||
        (m_elements.held() && !m_elements.held()->pending.empty()))
        return;
    const ClassInfo *only = ChildClass();
    if (only && !T2DCoordinate::staticClass().inheritsFrom(only))
        return;
    // Only plain vertices that nothing else holds or refers to.
    for (const TElement *e : m_elements)
        if (!e || &e->classInfo() != &T2DCoordinate::staticClass() || e->GetOwnersCount() != 1 ||
            (e->flags() & FlagHasHandle))
            return;
    HeldCoords held;
    held.reserve(int(m_elements.size()));
    for (const TElement *e : m_elements) {
        const auto *v = static_cast<const T2DCoordinate *>(e);
        const double xy[2] = {v->x(), v->y()};
        held.append(xy, 1);
    }
    std::vector<TElement *> vertices;
    m_elements.swap(vertices);
    for (TElement *e : vertices) {
        auto *v = static_cast<T2DCoordinate *>(e);
        v->T2DCoordinate::RemoveOwner(this);
        delete v;
    }
    m_held = std::move(held);
    setFlag(FlagHeldChildren, true);
    // What was worked out from the vertex objects (a quadtree's run boxes
    // of the line) no longer reads them: counted as a move.
    VertexGeneration::Bump();
}

void TPolyElement::reverseHeldCoords()
{
    double *xy = m_held.xy();
    for (int i = 0, j = m_held.count() - 1; i < j; ++i, --j) {
        std::swap(xy[2 * i], xy[2 * j]);
        std::swap(xy[2 * i + 1], xy[2 * j + 1]);
    }
    VertexGeneration::Bump();
}

void TPolyElement::Update()
{
    if (holdsCoords()) {
        TRectangle *r = GetRect();
        WalkVertices([r](double x, double y) {
            r->UpdateByXY(x, y);
            return true;
        });
        return;
    }
    TGeometry::Update();
}

T2DCoordinate *TPolyElement::GetCoord(int index) const
{
    const auto &children = Children();
    if (index < 0 || index >= int(children.size()))
        return nullptr;
    return ElementAs<T2DCoordinate>(children[size_t(index)]);
}

double TPolyElement::GetLength() const
{
    if (holdsCoords())
        return sumOverSegments<SegmentLengths>(HeldPoints{m_held.xy(), size_t(m_held.count())});
    if (const TSuperList *vertices = DirectVertices())
        return sumOverSegments<SegmentLengths>(ElementPoints{*vertices});
    double length = 0.0;
    double xp = 0, yp = 0;
    bool first = true;
    WalkVertices([&](double x, double y) {
        if (!first)
            length += GetPointDistance(xp, yp, x, y);
        first = false;
        xp = x;
        yp = y;
        return true;
    });
    return length;
}

double TPolyElement::GetArea() const
{
    if (holdsCoords()) {
        const TrapezoidSum s = trapezoidSumOfPoints(HeldPoints{m_held.xy(), size_t(m_held.count())});
        const double total = s.open + s.closing;
        if (std::isfinite(total))
            return total;
    } else if (const TSuperList *vertices = DirectVertices()) {
        const TrapezoidSum s = trapezoidSumOfPoints(ElementPoints{*vertices});
        const double total = s.open + s.closing;
        if (std::isfinite(total))
            return total;
    } else if (PartOrigins() ? GetCoordsCount() == 0 : !GetCoord(0)) {
        // Parts are counted without making the vertices of parts keeping
        // their coordinates as values.
        return 0.0;
    }
    return closedSum(VertexWalk(*this));
}

void TPolyElement::AddPolyLine(TPolyElement *poly, bool begin)
{
    if (!poly)
        return;
    // The count is taken first: a line given itself doubles its vertices
    // once.
    const int n = poly->GetCoordsCount();
    for (int i = 0; i < n; ++i)
        if (T2DCoordinate *v = poly->GetOrientedCoordElement(i, begin))
            AddElement(v);
}

double TPolyElement::LastLength() const
{
    const int n = GetCoordsCount();
    if (const double *xy = HeldXY())
        return n >= 2 ? GetPointDistance(xy[2 * n - 4], xy[2 * n - 3], xy[2 * n - 2], xy[2 * n - 1]) : 0.0;
    const T2DCoordinate *a = n >= 2 ? GetCoord(n - 2) : nullptr;
    const T2DCoordinate *b = n >= 2 ? GetCoord(n - 1) : nullptr;
    return (a && b) ? GetPointDistance(a->x(), a->y(), b->x(), b->y()) : 0.0;
}

// The values of a line keeping its coordinates are read and written in
// the block; a write there counts as a move of the vertex.

double TPolyElement::GetX(int index) const
{
    if (holdsCoords())
        return index >= 0 && index < m_held.count() ? m_held.xy()[2 * index] : 0.0;
    const T2DCoordinate *v = GetCoord(index);
    return v ? v->x() : 0.0;
}

double TPolyElement::GetY(int index) const
{
    if (holdsCoords())
        return index >= 0 && index < m_held.count() ? m_held.xy()[2 * index + 1] : 0.0;
    const T2DCoordinate *v = GetCoord(index);
    return v ? v->y() : 0.0;
}

void TPolyElement::SetX(int index, double v)
{
    if (holdsCoords()) {
        if (index >= 0 && index < m_held.count()) {
            m_held.xy()[2 * index] = v;
            VertexGeneration::Bump();
        }
        return;
    }
    if (T2DCoordinate *c = GetCoord(index))
        c->SetX(v);
}

void TPolyElement::SetY(int index, double v)
{
    if (holdsCoords()) {
        if (index >= 0 && index < m_held.count()) {
            m_held.xy()[2 * index + 1] = v;
            VertexGeneration::Bump();
        }
        return;
    }
    if (T2DCoordinate *c = GetCoord(index))
        c->SetY(v);
}

T2DCoordinate *TPolyElement::GetOrientedCoordElement(int index, bool begin) const
{
    const int n = GetCoordsCount();
    if (index < 0 || index >= n)
        return nullptr;
    return GetCoord(begin ? index : n - 1 - index);
}

bool TPolyElement::GetOrientedCoord(int index, bool begin, double &x, double &y) const
{
    if (holdsCoords()) {
        const int n = m_held.count();
        const bool in = index >= 0 && index < n;
        const int at = begin ? index : n - 1 - index;
        x = in ? m_held.xy()[2 * at] : 0.0;
        y = in ? m_held.xy()[2 * at + 1] : 0.0;
        return in;
    }
    const T2DCoordinate *v = GetOrientedCoordElement(index, begin);
    x = v ? v->x() : 0.0;
    y = v ? v->y() : 0.0;
    return v != nullptr;
}

T2DCoordinate *TPolyElement::AddXY(double x, double y)
{
    auto *v = new T2DCoordinate(x, y);
    AddElement(v);
    return v;
}

void TPolyElement::AddXYs(const double *xy, int count)
{
    if (count <= 0)
        return;
    // An empty line, or one keeping its coordinates already, takes them
    // into its block: no vertex element is made.
    if (holdsCoords() || mayHoldCoords()) {
        m_held.append(xy, count);
        setFlag(FlagHeldChildren, true);
        VertexGeneration::Bump();
        return;
    }
    ReserveVertices(GetCount() + count);
    // Runs of a bounded size: the run's addresses stay on the stack.
    constexpr int kRun = 256;
    T2DCoordinate *made[kRun];
    for (int done = 0; done < count;) {
        const int n = std::min(kRun, count - done);
        T2DCoordinate::MakeRun(xy + 2 * std::ptrdiff_t(done), n, made);
        try {
            AdoptVertices(made, n);
        } catch (...) {
            for (int i = 0; i < n; ++i)
                delete made[i];
            throw;
        }
        done += n;
    }
}

void TPolyElement::AdoptVertices(T2DCoordinate *const *made, int count)
{
    if (count <= 0)
        return;
    // Vertices of a run are plain vertices held by nothing, all of one
    // class, and hold nothing: none can be the line or an owner of it, so
    // only a line that takes children of one class alone may refuse them
    // (the full check then raises its error), and each takes the line as
    // its first owner without a virtual call. The room is made first, so
    // that after it nothing can fail and the line takes all of them or none.
    if (const ClassInfo *only = ChildClass(); only && !made[0]->InheritsFrom(*only))
        CheckNewChild(made[0]);
    TSuperList &l = list();
    if (l.capacity() < l.size() + size_t(count))
        l.reserve(std::max(l.size() + size_t(count), 2 * l.capacity()));
    for (int i = 0; i < count; ++i)
        made[i]->T2DCoordinate::AddOwner(this);
    l.insert(l.end(), made, made + count);
}

T2DCoordinate *TPolyElement::InsertXY(int index, double x, double y)
{
    if (index < 0 || index > GetCount())
        throw std::out_of_range("TPolyElement::InsertXY: index out of range");
    auto *v = new T2DCoordinate(x, y);
    InsertElement(index, v);
    return v;
}

double TPolyElement::GetSubAreaValue(bool fromBegin) const
{
    const TrapezoidSum s = trapezoidSum([&](auto &&visit) { WalkOrientedVertices(fromBegin, visit); });
    return s.count < 2 ? 0.0 : s.open;
}

void TPolyElement::GivePointPropsForLength(double length, double &x, double &y, double &angle) const
{
    x = y = angle = 0.0;
    int n = 0;
    double xp = 0, yp = 0;
    if (length >= GetLength()) {
        // The last vertex (none: all stay 0).
        WalkVertices([&](double vx, double vy) {
            x = vx;
            y = vy;
            return true;
        });
        return;
    }
    double travelled = 0.0;
    WalkVertices([&](double vx, double vy) {
        if (n++ > 0) {
            const double segment = GetPointDistance(xp, yp, vx, vy);
            if (length >= travelled + segment) {
                travelled += segment;
            } else {
                const TDoubleCoord p = GetPointAtDistance(xp, yp, vx, vy, length - travelled, 0);
                x = p.X;
                y = p.Y;
                angle = GetVectorAngle(vx - xp, vy - yp) + kPi / 2;
                return false;
            }
        }
        xp = vx;
        yp = vy;
        return true;
    });
}

void TPolyElement::GiveLabelProps(double &x, double &y, double &angle) const
{
    GivePointPropsForLength(GetLength() / 2, x, y, angle);
}

void TPolyElement::CalculateLabelProps()
{
    double x, y, angle;
    GiveLabelProps(x, y, angle);
    SetAbsRefX(x);
    SetAbsRefY(y);
    SetAngle(angle);
}

void TPolyElement::RecalculateRect()
{
    SetMinX(kEmptyBoxMin);
    SetMinY(kEmptyBoxMin);
    SetMaxX(kEmptyBoxMax);
    SetMaxY(kEmptyBoxMax);
    TRectangle *r = GetRect();
    WalkVertices([r](double x, double y) {
        r->UpdateByXY(x, y);
        return true;
    });
}

const TSuperList *TPolyElement::DirectVertices() const
{
    // A line keeping its coordinates as values has no vertex elements to
    // answer: its readers read the block (HeldXY, the walks) or ask for the
    // elements (GetCoord), which makes them.
    if (!VerticesAreChildren() || holdsCoords())
        return nullptr;
    const auto &children = Children();
    if (m_maybeForeign) {
        for (const TElement *e : children)
            if (!e || !e->Is<T2DCoordinate>())
                return nullptr;
        m_maybeForeign = false;
    }
    return &children;
}

void TPolyElement::noteChild(const TElement *element)
{
    if (!element || !element->Is<T2DCoordinate>())
        m_maybeForeign = true;
}

void TPolyElement::AddElement(TElement *element)
{
    if (element)
        noteChild(element);
    TGeometry::AddElement(element);
}

void TPolyElement::InsertElement(int index, TElement *element)
{
    if (element)
        noteChild(element);
    TGeometry::InsertElement(index, element);
}

void TPolyElement::Put(int index, TElement *item)
{
    noteChild(item);
    TGeometry::Put(index, item);
}

// --------------------------------------------------------- TPolyLineElement

PLUVO_DEFINE_CLASS(TPolyLineElement, TPolyElement, "e_PolyElement")

namespace {

void polyLineCopyStored(const TPolyLineElement &from, TPolyLineElement &to)
{
    from.CopyStoredGeometryTo(to);
}

} // namespace

void TPolyLineElement::declareProperties(PropertyTable<TPolyLineElement> &t)
{
    t.copiedBy<&polyLineCopyStored>();
}

bool TPolyLineElement::IsHitByXY(double x, double y, double tolerance) const
{
    return IsPathNearWalk(VertexWalk(*this), x, y, tolerance, false);
}

bool TPolyLineElement::IsOverRegionEx(double minX, double minY, double maxX, double maxY) const
{
    bool over = false;
    int n = 0;
    double xp = 0, yp = 0;
    WalkVertices([&](double x, double y) {
        if (n++ > 0)
            over = std::min(xp, x) <= maxX && minX <= std::max(xp, x) && std::min(yp, y) <= maxY &&
                   minY <= std::max(yp, y);
        xp = x;
        yp = y;
        return !over;
    });
    return over;
}

double TPolyLineElement::GetAreaFromBegin(bool begin) const
{
    return closedSum([&](auto &&visit) { WalkOrientedVertices(begin, visit); });
}

} // namespace pluvo
