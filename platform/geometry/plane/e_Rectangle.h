#pragma once

// TRectangle: an axis-aligned box of two corner vertices. A new box is
// empty (Min at +1e30, Max at -1e30) and takes its first point as a box of
// zero size.
//
// Every geometry has a box, so a box keeps its four values itself: the
// corner vertex objects are made only when asked for (GetMin, GetMax), and
// from then on that corner's values live in its object.

#include "platform/geometry/plane/e_Coordinate.h"

#include <cmath>
#include <memory>

namespace pluvo {

// The corner values of the empty box.
inline constexpr double kEmptyBoxMin = 1e30;
inline constexpr double kEmptyBoxMax = -1e30;

class TRectangle : public TElement {
    PLUVO_CLASS(TRectangle, TElement)
public:
    // The empty box.
    TRectangle();
    // The four values as given: no sorting, no validity check.
    explicit TRectangle(const TDoubleRect &r);
    ~TRectangle() override;

    // The corners, made on first read with the box's values. Owned by the
    // box alone, never children of it.
    T2DCoordinate *GetMin() const { return minCorner() ? minCorner() : makeMin(); }
    T2DCoordinate *GetMax() const { return maxCorner() ? maxCorner() : makeMax(); }
    // Frees the old corner and takes the given one, then sorts. The given
    // vertex must not be held by anything else. Without one (nil) the
    // corner reads (0, 0).
    void SetMin(T2DCoordinate *corner);
    void SetMax(T2DCoordinate *corner);
    // A corner object has been made (by a read or a set).
    bool HasCornerObjects() const { return hasCorners(); }

    // Without corner objects (nearly always) the box's own values, with
    // one look at the mark.
    double MinX() const { return hasCorners() ? cornerValue(kMinX) : m_box.MinX; }
    double MinY() const { return hasCorners() ? cornerValue(kMinY) : m_box.MinY; }
    double MaxX() const { return hasCorners() ? cornerValue(kMaxX) : m_box.MaxX; }
    double MaxY() const { return hasCorners() ? cornerValue(kMaxY) : m_box.MaxY; }
    void SetMinX(double v) { hasCorners() ? setCornerValue(kMinX, v) : void(m_box.MinX = v); }
    void SetMinY(double v) { hasCorners() ? setCornerValue(kMinY, v) : void(m_box.MinY = v); }
    void SetMaxX(double v) { hasCorners() ? setCornerValue(kMaxX, v) : void(m_box.MaxX = v); }
    void SetMaxY(double v) { hasCorners() ? setCornerValue(kMaxY, v) : void(m_box.MaxY = v); }
    double Width() const { return MaxX() - MinX(); }
    double Height() const { return MaxY() - MinY(); }
    // Max moves; Min stays.
    void SetWidth(double w) { SetMaxX(MinX() + w); }
    void SetHeight(double h) { SetMaxY(MinY() + h); }
    TDoubleRect DoubleRect() const
    {
        return hasCorners() ? TDoubleRect{MinX(), MinY(), MaxX(), MaxY()} : m_box;
    }
    // The box as its published record: the list MinX, MinY, MaxX, MaxY.
    QVariant DoubleRectValue() const;
    TDoubleCoord CenterCoord() const;

    void Reset();
    bool IsValid() const;
    // Whether a box of these values is valid, as IsValid of a box holding
    // them: Min not above Max, every value below 1e30 in size.
    static bool IsValidBox(const TDoubleRect &r)
    {
        return r.MaxX >= r.MinX && r.MaxY >= r.MinY && std::abs(r.MinX) < 1e30 && std::abs(r.MinY) < 1e30 &&
               std::abs(r.MaxX) < 1e30 && std::abs(r.MaxY) < 1e30;
    }
    // Per axis, swaps Min and Max when Min > Max.
    void Sort();
    void Assign(const TElement *source);

    void UpdateByXY(double x, double y);
    void UpdateByCoordinate(const TCoordinate *c);
    void UpdateByDoubleRect(const TDoubleRect &r);
    // Only a valid box extends this one.
    void UpdateByRectangle(const TRectangle *r);

    void Move(double dx, double dy);
    // dx, dy: the total growth of width and height, half on each side.
    void Grow(double dx, double dy);
    void GrowbyKoef(double koef);
    double Dimension() const;
    bool IsOverlap(const TRectangle *r) const;
    // The box grown by 10 on every side.
    TDoubleRect AsDoubleRect() const;

    virtual TRectangle *CreateDuplicate() const;
    TElement *CreateEnvelope() override;
    int GetSize() const override;

    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

private:
    T2DCoordinate *makeMin() const;
    T2DCoordinate *makeMax() const;
    void setAll(double minX, double minY, double maxX, double maxY);
    void setMinXY(double x, double y);
    void setMaxXY(double x, double y);

    // The values of the corners that have no object.
    TDoubleRect m_box;
    // Owned corners (not children); made on first read. Both are held in
    // one block, made with the first of them and kept apart, in a table of
    // the boxes that have one: most boxes (one in every line and area)
    // never make a corner, and pay nothing for it. The box is marked while
    // it has its block with the bit an entity marks its children kept as
    // values with (a box is no entity).
    struct Corners {
        std::unique_ptr<T2DCoordinate> min;
        std::unique_ptr<T2DCoordinate> max;
    };
    static constexpr quint32 FlagHasCorners = FlagHeldChildren;
    bool hasCorners() const { return flags() & FlagHasCorners; }
    T2DCoordinate *minCorner() const { return hasCorners() ? keptCorners()->min.get() : nullptr; }
    T2DCoordinate *maxCorner() const { return hasCorners() ? keptCorners()->max.get() : nullptr; }
    // The box's block of corners; only while it has one.
    Corners *keptCorners() const;
    // One value of a box that has a block of corners: its corner's when
    // that corner is made, else the box's own.
    enum Value { kMinX, kMinY, kMaxX, kMaxY };
    double cornerValue(Value which) const;
    void setCornerValue(Value which, double v);
    // The block, made when the box has none.
    Corners &corners() const;
};

} // namespace pluvo
