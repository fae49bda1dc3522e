/*
 * Keeps a box's four values and grows, moves, sorts, measures and streams them. Reads go through
 * MinX to MaxY and writes through setAll or the single setters, which pick, corner by corner,
 * between m_box and a corner object; once a corner has its object, the m_box values for it are
 * stale. The objects sit in a block found through one table keyed by the box's address and shared
 * by the boxes of all threads. FlagHasCorners and the table entry must agree, because minCorner
 * and maxCorner use the block found without a null check.
 */
#include "platform/geometry/plane/e_Rectangle.h"

#include "platform/core/elements/OldStream.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace pluvo {

PLUVO_DEFINE_CLASS(TRectangle, TElement, "e_Rectangle")

void TRectangle::declareProperties(PropertyTable<TRectangle> &t)
{
    t.add("MinX", &Self::MinX, &Self::SetMinX);
    t.add("MinY", &Self::MinY, &Self::SetMinY);
    t.add("MaxX", &Self::MaxX, &Self::SetMaxX);
    t.add("MaxY", &Self::MaxY, &Self::SetMaxY);
    // Height and Width move Max from the Min in force, so they stand after the corner values:
    // applied in this order they confirm the box, while a width set before MinX would be measured
    // from the old Min.
    t.add("Height", &Self::Height, &Self::SetHeight);
    t.add("Width", &Self::Width, &Self::SetWidth);
    t.readOnly("DoubleRect", &Self::DoubleRectValue).kind(tkRecord);
}

// A new box has no corner objects: its values are its own.
TRectangle::TRectangle() : m_box{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMax, kEmptyBoxMax} {}

TRectangle::TRectangle(const TDoubleRect &r) : m_box(r) {}

namespace {

// The corner blocks of the boxes that have one (TRectangle::Corners).
struct CornerTable {
    std::mutex lock;
    // Held as void * because Corners is a private type of TRectangle, which this table cannot
    // name.
    std::unordered_map<const TRectangle *, void *> blocks;
};

CornerTable &cornerTable()
{
    static CornerTable *table = new CornerTable; // boxes may go after static objects
    return *table;
}

} // namespace

// The lock covers the lookup alone. The block found outlives it, since the table holds just a
// pointer and the entry goes in the box's destructor.
TRectangle::Corners *TRectangle::keptCorners() const
{
    CornerTable &t = cornerTable();
    const std::lock_guard<std::mutex> hold(t.lock);
    const auto found = t.blocks.find(this);
    return found == t.blocks.end() ? nullptr : static_cast<Corners *>(found->second);
}

double TRectangle::cornerValue(Value which) const
{
    const bool min = which == kMinX || which == kMinY;
    const bool x = which == kMinX || which == kMaxX;
    // A block may hold one corner and not the other: after GetMax alone, MaxX comes from the
    // object and MinX still from m_box.
    if (const T2DCoordinate *corner = min ? minCorner() : maxCorner())
        return x ? corner->x() : corner->y();
    const TDoubleCoord own = min ? m_box.Min() : m_box.Max();
    return x ? own.X : own.Y;
}

void TRectangle::setCornerValue(Value which, double v)
{
    const bool min = which == kMinX || which == kMinY;
    const bool x = which == kMinX || which == kMaxX;
    if (T2DCoordinate *corner = min ? minCorner() : maxCorner())
        x ? corner->cornerX(v) : corner->cornerY(v);
    else if (min)
        x ? void(m_box.MinX = v) : void(m_box.MinY = v);
    else
        x ? void(m_box.MaxX = v) : void(m_box.MaxY = v);
}

TRectangle::Corners &TRectangle::corners() const
{
    if (Corners *kept = hasCorners() ? keptCorners() : nullptr)
        return *kept;
    auto made = std::make_unique<Corners>();
    {
        CornerTable &t = cornerTable();
        const std::lock_guard<std::mutex> hold(t.lock);
        // Entered while made still owns the block, so a throwing insert frees it. The mark follows
        // the entry, since a marked box without one would give minCorner a null block.
        t.blocks.emplace(this, made.get());
    }
    const_cast<TRectangle *>(this)->setFlag(FlagHasCorners, true);
    return *made.release();
}

TRectangle::~TRectangle()
{
    if (!hasCorners())
        return;
    Corners *kept = nullptr;
    {
        CornerTable &t = cornerTable();
        const std::lock_guard<std::mutex> hold(t.lock);
        const auto found = t.blocks.find(this);
        if (found != t.blocks.end()) {
            kept = static_cast<Corners *>(found->second);
            // The entry must go with the box: a later box at the same address would find its
            // emplace refused and read a freed block.
            t.blocks.erase(found);
        }
    }
    setFlag(FlagHasCorners, false);
    // Deleted after the lock is released, so the corners' destructors run without holding up other
    // boxes.
    delete kept;
}

QVariant TRectangle::DoubleRectValue() const
{
    return QVariantList{MinX(), MinY(), MaxX(), MaxY()};
}

T2DCoordinate *TRectangle::makeMin() const
{
    T2DCoordinate *made = new T2DCoordinate(T2DCoordinate::Corner{});
    corners().min.reset(made);
    // Read from m_box directly: the block already holds the new object, so MinX() would answer
    // from it.
    made->cornerXY(m_box.MinX, m_box.MinY);
    return made;
}

T2DCoordinate *TRectangle::makeMax() const
{
    T2DCoordinate *made = new T2DCoordinate(T2DCoordinate::Corner{});
    corners().max.reset(made);
    made->cornerXY(m_box.MaxX, m_box.MaxY);
    return made;
}

// Returns early for the corner already held, since reset with the same pointer would free it. A
// given vertex may be rewritten by the sort: (20, 5) given to the box 0, 0, 10, 10 stays the Min
// object but becomes (10, 5), and Max X becomes 20.
void TRectangle::SetMin(T2DCoordinate *corner)
{
    // Without a corner object nil still puts the corner at (0, 0).
    if (corner && corner == minCorner())
        return;
    if (corner || hasCorners())
        corners().min.reset(corner);
    // m_box may still hold values from before the freed corner was made, so they are overwritten
    // here.
    if (!corner)
        m_box.SetMin({0.0, 0.0});
    Sort();
}

void TRectangle::SetMax(T2DCoordinate *corner)
{
    if (corner && corner == maxCorner())
        return;
    if (corner || hasCorners())
        corners().max.reset(corner);
    if (!corner)
        m_box.SetMax({0.0, 0.0});
    Sort();
}

void TRectangle::setMinXY(double x, double y)
{
    if (T2DCoordinate *corner = minCorner())
        corner->cornerXY(x, y);
    else
        m_box.SetMin({x, y});
}

void TRectangle::setMaxXY(double x, double y)
{
    if (T2DCoordinate *corner = maxCorner())
        corner->cornerXY(x, y);
    else
        m_box.SetMax({x, y});
}

void TRectangle::setAll(double minX, double minY, double maxX, double maxY)
{
    // Nearly every box (that of every line and area) has no corner object.
    if (!hasCorners()) {
        m_box = {minX, minY, maxX, maxY};
        return;
    }
    setMinXY(minX, minY);
    setMaxXY(maxX, maxY);
}

TDoubleCoord TRectangle::CenterCoord() const
{
    // For the empty box this gives (-2e30) / 2 + 1e30 = 0 on both axes.
    return {(MaxX() - MinX()) / 2 + MinX(), (MaxY() - MinY()) / 2 + MinY()};
}

void TRectangle::Reset()
{
    setAll(kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMax, kEmptyBoxMax);
}

namespace {

// The test of TRectangle::IsValid on the corners' values.
bool rectangleCornersValid(double minX, double minY, double maxX, double maxY)
{
    return TRectangle::IsValidBox({minX, minY, maxX, maxY});
}

// TRectangle::UpdateByXY, for the members here that grow a box over
// several points: written out where it is used, not called.
template <typename Rectangle> void rectangleTakeXY(Rectangle &r, double x, double y)
{
    // Min and Max are tested apart, with no else: the first point of an empty box has to set both,
    // as 5 is below 1e30 and above -1e30. A NaN fails every test and changes nothing.
    if (r.MinX() > x)
        r.SetMinX(x);
    if (x > r.MaxX())
        r.SetMaxX(x);
    if (r.MinY() > y)
        r.SetMinY(y);
    if (y > r.MaxY())
        r.SetMaxY(y);
}

} // namespace

bool TRectangle::IsValid() const
{
    return rectangleCornersValid(MinX(), MinY(), MaxX(), MaxY());
}

// An empty box sorts to -1e30..1e30, which is still invalid but no longer grows from its first
// point.
void TRectangle::Sort()
{
    double minX = MinX(), minY = MinY(), maxX = MaxX(), maxY = MaxY();
    if (minX > maxX)
        std::swap(minX, maxX);
    if (minY > maxY)
        std::swap(minY, maxY);
    setAll(minX, minY, maxX, maxY);
}

void TRectangle::Assign(const TElement *source)
{
    if (auto *r = dynamic_cast<const TRectangle *>(source))
        setAll(r->MinX(), r->MinY(), r->MaxX(), r->MaxY());
}

void TRectangle::UpdateByXY(double x, double y)
{
    rectangleTakeXY(*this, x, y);
}

void TRectangle::UpdateByCoordinate(const TCoordinate *c)
{
    if (c)
        UpdateByXY(c->GetX(), c->GetY());
}

// Takes the record unchecked, as two points: an inverted one is harmless, but the empty one
// stretches the box to -1e30..1e30.
void TRectangle::UpdateByDoubleRect(const TDoubleRect &r)
{
    UpdateByXY(r.MinX, r.MinY);
    UpdateByXY(r.MaxX, r.MaxY);
}

void TRectangle::UpdateByRectangle(const TRectangle *r)
{
    // Layers and units grow their boxes over their members' boxes, a
    // member at a time: the corners are read once.
    if (!r)
        return;
    const double minX = r->MinX(), minY = r->MinY(), maxX = r->MaxX(), maxY = r->MaxY();
    if (!rectangleCornersValid(minX, minY, maxX, maxY))
        return;
    rectangleTakeXY(*this, minX, minY);
    rectangleTakeXY(*this, maxX, maxY);
}

// The empty box stays empty under ordinary moves: doubles near 1e30 lie about 1.4e14 apart, so a
// small dx is rounded away.
void TRectangle::Move(double dx, double dy)
{
    setAll(MinX() + dx, MinY() + dy, MaxX() + dx, MaxY() + dy);
}

void TRectangle::Grow(double dx, double dy)
{
    SetWidth(std::max(0.0, Width() + dx));
    SetHeight(std::max(0.0, Height() + dy));
    // Shifts by half of the dx asked for, even when the width stopped at 0: -4..4 with dx -20
    // shrinks to -4..-4, then moves by 10 to 6..6.
    Move(-dx / 2, -dy / 2);
}

void TRectangle::GrowbyKoef(double koef)
{
    // Half of the growth on each side: the box becomes (1 + koef) / 2 times
    // as large about its centre. Plain arithmetic cannot fail here, so
    // there is nothing to swallow.
    const double w = Width();
    const double h = Height();
    // With koef 3 a width of 4 grows by (12 - 4) / 2 = 4, so -2..2 becomes -4..4; koef 1 changes
    // nothing.
    Grow((w * koef - w) / 2, (h * koef - h) / 2);
}

double TRectangle::Dimension() const
{
    return std::max(Width(), Height());
}

bool TRectangle::IsOverlap(const TRectangle *r) const
{
    return r && MinX() <= r->MaxX() && r->MinX() <= MaxX() && MinY() <= r->MaxY() && r->MinY() <= MaxY();
}

TDoubleRect TRectangle::AsDoubleRect() const
{
    return {MinX() - 10, MinY() - 10, MaxX() + 10, MaxY() + 10};
}

TRectangle *TRectangle::CreateDuplicate() const
{
    auto *copy = static_cast<TRectangle *>(classInfo().create());
    copy->setAll(MinX(), MinY(), MaxX(), MaxY());
    return copy;
}

TElement *TRectangle::CreateEnvelope()
{
    return CreateDuplicate();
}

int TRectangle::GetSize() const
{
    // The corners count as the vertices they are, made or not.
    const int plainCorner = int(T2DCoordinate::staticClass().instanceSize);
    return TElement::GetSize() + (minCorner() ? minCorner()->GetSize() : plainCorner) +
           (maxCorner() ? maxCorner()->GetSize() : plainCorner);
}

void TRectangle::Save(TValueWriter &writer)
{
    TElement::Save(writer);
    writer.WriteFloat(MinX());
    writer.WriteFloat(MinY());
    writer.WriteFloat(MaxX());
    writer.WriteFloat(MaxY());
}

void TRectangle::Load(TValueReader &reader, TEntity *index)
{
    TElement::Load(reader, index);
    // Read into locals one by one, because C++ leaves the evaluation order of call arguments open
    // and the stream order must match Save. The values are taken unsorted, so an empty box loads
    // as empty.
    const double minX = reader.ReadFloat();
    const double minY = reader.ReadFloat();
    const double maxX = reader.ReadFloat();
    const double maxY = reader.ReadFloat();
    setAll(minX, minY, maxX, maxY);
}

} // namespace pluvo
