#pragma once

// Coordinates: the plain point and box records passed by value between
// geometry, display and editors, and the coordinate elements (one vertex or
// point of the map). All values are metres of the one internal coordinate
// system.

#include "platform/core/elements/e_Element.h"

#include <atomic>
#include <cstdint>

namespace pluvo {

// A number that changes whenever some vertex gets new coordinates or a new
// vertex comes to be: what was worked out from vertex positions while it
// kept its value still holds. Elements live on one thread; a plain load and
// store keeps the bump as cheap as a write (relaxed atomics only so that a
// test running elements on another thread is not a data race).
class VertexGeneration {
public:
    static std::uint64_t Current() { return s_value.load(std::memory_order_relaxed); }
    static void Bump() { s_value.store(s_value.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

private:
    static inline std::atomic<std::uint64_t> s_value{0};
};

// A point passed by value.
struct TDoubleCoord {
    double X = 0.0;
    double Y = 0.0;
    bool operator==(const TDoubleCoord &) const = default;
};

// A box passed by value; Min and Max address the same four values as
// corners.
struct TDoubleRect {
    double MinX = 0.0;
    double MinY = 0.0;
    double MaxX = 0.0;
    double MaxY = 0.0;

    TDoubleCoord Min() const { return {MinX, MinY}; }
    TDoubleCoord Max() const { return {MaxX, MaxY}; }
    void SetMin(TDoubleCoord c)
    {
        MinX = c.X;
        MinY = c.Y;
    }
    void SetMax(TDoubleCoord c)
    {
        MaxX = c.X;
        MaxY = c.Y;
    }
    bool operator==(const TDoubleRect &) const = default;
};

// A reference point on the 3 x 3 grid of a box, 1..9; 0 is none of them.
using TRefPosition = quint8;

// The abstract coordinate: X and Y (and Z, not published) go through
// virtual operations; this base answers -1 and ignores every setter.
class TCoordinate : public TElement {
    PLUVO_CLASS(TCoordinate, TElement)
public:
    TCoordinate() = default;

    // The coordinate system number; kept and stored, never interpreted here.
    quint8 CS() const { return m_cs; }
    void SetCS(quint8 cs) { m_cs = cs; }

    virtual double GetX() const { return -1.0; }
    virtual double GetY() const { return -1.0; }
    virtual double GetZ() const { return -1.0; }
    virtual void SetX(double) {}
    virtual void SetY(double) {}
    virtual void SetZ(double) {}
    // A new coordinate of the same class with the same X, Y, Z and CS;
    // owned by the caller.
    virtual TCoordinate *CreateDuplicate() const;
    // The point as a box of zero size.
    virtual TDoubleRect GetRegion() const;

    TElement *CreateEnvelope() override;
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

private:
    quint8 m_cs = 0;
};

// The vertex of every line and area. One vertex object may be held by
// several geometries at once (lines sharing a point); it keeps the list of
// its holders, so that a holder frees it only when no other one still holds
// it, and a vertex freed directly leaves every holder.
//
// X and Y are final here: hot loops over vertices read the two fields
// without a virtual call (x(), y()).
class T2DCoordinate : public WithOwnerList<TCoordinate> {
    PLUVO_CLASS(T2DCoordinate, TCoordinate)
public:
    // A new vertex may take the place of a freed one: it counts as a move.
    T2DCoordinate() { VertexGeneration::Bump(); }
    T2DCoordinate(double x, double y) : m_x(x), m_y(y) { VertexGeneration::Bump(); }

    // Plain vertices live side by side in the vertex pool (VertexPool.h);
    // larger descendants use the general allocator.
    static void *operator new(std::size_t size);
    static void operator delete(void *p, std::size_t size);
    // count new vertices at the points xy (pairs of x and y) into out, made
    // in one run: their slots taken from the pool in one step and side by
    // side, one bump of VertexGeneration for all. Each is the caller's, as
    // one made by new.
    static void MakeRun(const double *xy, int count, T2DCoordinate **out);

    double x() const { return m_x; }
    double y() const { return m_y; }
    void setXY(double x, double y)
    {
        m_x = x;
        m_y = y;
        VertexGeneration::Bump();
    }

    double GetX() const final { return m_x; }
    double GetY() const final { return m_y; }
    void SetX(double v) final
    {
        m_x = v;
        VertexGeneration::Bump();
    }
    void SetY(double v) final
    {
        m_y = v;
        VertexGeneration::Bump();
    }

    // Old stream format: the coordinate's record, then X and Y as 16 raw
    // little-endian bytes without value tags.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

private:
    // The corners of a box are vertices of no line: they are written
    // without a bump of VertexGeneration, so that the boxes every element
    // and every quadtree cell update all the time do not count as moves.
    friend class TRectangle;
    struct Corner {};
    explicit T2DCoordinate(Corner) {}
    // A vertex of a run (MakeRun), which bumps VertexGeneration once for
    // all of its vertices.
    struct InRun {};
    T2DCoordinate(InRun, double x, double y) : m_x(x), m_y(y) {}
    void cornerX(double v) { m_x = v; }
    void cornerY(double v) { m_y = v; }
    void cornerXY(double x, double y)
    {
        m_x = x;
        m_y = y;
    }

    double m_x = 0.0;
    double m_y = 0.0;
};

// A vertex with a height.
class T3DCoordinate : public T2DCoordinate {
    PLUVO_CLASS(T3DCoordinate, T2DCoordinate)
public:
    T3DCoordinate() = default;
    T3DCoordinate(double x, double y, double z) : T2DCoordinate(x, y), m_z(z) {}

    double GetZ() const override { return m_z; }
    void SetZ(double v) override { m_z = v; }

    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

private:
    double m_z = 0.0;
};

} // namespace pluvo
