#pragma once

// Areas: the geometry of stands, parcels and every other closed map object.
//
// TAreaElement is a ring of its own vertices (its children; the closing
// edge is implicit). TMultiAreaElement takes several areas together (its
// children are the part areas). Any area may have holes, which are areas
// themselves, kept in a holes container that the area owns without listing
// it among its children; model files write the container inside the
// area's record.
//
// Signs: the trapezoid sum of a ring is positive when the ring runs
// clockwise (X to the right, Y up). RealWholeArea keeps that sign;
// WholeArea and Area never go below 0 for an area without holes; every
// hole counts with its absolute value whatever its direction.

#include "platform/geometry/shapes/OwnedElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <vector>

namespace pluvo {

class TAreaElement;

// The container of an area's holes; its children are the hole areas.
class THolesEntity : public TRectEntity {
    PLUVO_CLASS(THolesEntity, TRectEntity)
public:
    // The area the holes belong to; none once that area is gone.
    TAreaElement *OwnerArea() const { return m_ownerArea; }
    void SetOwnerArea(TAreaElement *area) { m_ownerArea = area; }

private:
    // The area owns this container, not the other way round.
    WeakRef<TAreaElement> m_ownerArea;
};

class TAreaElement : public TPolyElement {
    PLUVO_CLASS(TAreaElement, TPolyElement)
public:
    TAreaElement() = default;
    // Lets go of the holes container; it is freed unless another holder
    // keeps it.
    ~TAreaElement() override;

    // Virtual operations.
    virtual double GetFixedArea() const { return m_fixedArea; }
    virtual quint8 GetFixedAreaIndex() const { return m_fixedAreaIndex; }
    // Whether the parts share one fixed-area index (true for a single area).
    virtual bool GetSameFAI() const { return true; }
    // Reverses the ring's direction; the area value changes its sign.
    virtual void SetSwapBorder(bool);
    // The point lies strictly inside the ring (a point on it is not).
    virtual bool XYIsInsideNoHoles(double x, double y) const;

    // Published values.
    // The holes container, none until the first hole. Setting takes the
    // given container (a holes entity then names this area as its owner);
    // a container that holds this area itself is refused.
    TRectEntity *Holes() const { return m_holes.get(); }
    void SetHoles(TRectEntity *holes);
    void SetNextHole(TAreaElement *hole) { AddHole(hole); }
    bool IsHole() const { return m_isHole; }
    void SetIsHole(bool v) { m_isHole = v; }
    // For a hole: the area whose holes container holds it; none otherwise.
    TAreaElement *HoleOwnerArea() const;
    // The closed trapezoid sum of the ring, signed.
    double RealWholeArea() const;
    // Its absolute value; each read is remembered as SavedArea.
    double WholeArea() const;
    // RealWholeArea less the absolute RealWholeArea of every hole.
    double RealArea() const;
    // WholeArea less the WholeArea of every hole.
    double GetArea() const override;
    double SavedArea() const { return m_savedArea; }
    double FixedArea() const { return GetFixedArea(); }
    void SetFixedArea(double v) { m_fixedArea = v; }
    quint8 FixedAreaIndex() const { return GetFixedAreaIndex(); }
    void SetFixedAreaIndex(quint8 v) { m_fixedAreaIndex = v; }
    bool SameFAI() const { return GetSameFAI(); }

    // Operations.
    // Adds the hole to the holes container (made on first use) and marks it
    // as a hole. The area itself, or an area holding this one among its
    // holes, is refused.
    void AddHole(TAreaElement *hole);
    // The first hole (in container order) whose box holds the point, bounds
    // included, and whose ring holds it; none when there is none.
    TAreaElement *GetHoleByXY(double x, double y) const;
    // Inside the ring and in no hole.
    bool XYIsInside(double x, double y) const;
    // Inside the area, or within the tolerance of its border (the outer
    // ring or the ring of a hole).
    bool IsHitByXY(double x, double y, double tolerance) const override;
    // Calls visit(hole) for every hole that is an area, in container order.
    template <typename Visit> void ForEachHole(Visit &&visit) const;

    // Marks the vertices, then the holes container's subtree; the container
    // itself gets the ID that makes a model file write it inline.
    void ResetIDs() override;
    // Forgets the holes container when it leaves (freed by someone else).
    void RemoveElement(TElement *element) override;

protected:
    // The outer ring or the ring of a hole passes within the tolerance.
    bool BorderIsNear(double x, double y, double tolerance) const;
    // Lets go of the holes container while the area is whole.
    void beforeFree() override;

private:
    // Lets go of the holes container (see m_holes).
    void releaseHoles();

    // The two one-byte fields first: they fill the bytes the polyline base
    // leaves after its last field.
    bool m_isHole = false;
    quint8 m_fixedAreaIndex = 0;
    // Owned, but not a child: the area is listed among the container's
    // owners so that it is freed only when no holder is left.
    OwnedElement<TRectEntity> m_holes;
    mutable double m_savedArea = 0.0;
    double m_fixedArea = 0.0;
};

// Several areas taken together; the children are the part areas.
class TMultiAreaElement : public TAreaElement {
    PLUVO_CLASS(TMultiAreaElement, TAreaElement)
public:
    // The sum of the parts' areas (parts that are vertex lists).
    double GetArea() const override;
    TElement *GetAreaElement(int index) { return Get(index); }
    // The sum of the parts' fixed areas.
    double GetFixedArea() const override;
    // The first part's index; 0 without parts.
    quint8 GetFixedAreaIndex() const override;
    // Every part has the first part's index (true without parts).
    bool GetSameFAI() const override;
    // Inside some part (its holes left out).
    bool XYIsInsideNoHoles(double x, double y) const override;
    // The first part's answer.
    TGeometry *GetSimpleGeometryByXY(double x, double y, double tolerance) override;
    // Some part is hit.
    bool IsHitByXY(double x, double y, double tolerance) const override;
    // A multi-area has no ring of its own to reverse.
    void SetSwapBorder(bool) override {}

private:
    template <typename Visit> void forEachPart(Visit &&visit) const;
};

// -------------------------------------------------------------- templates

template <typename Visit> void TAreaElement::ForEachHole(Visit &&visit) const
{
    const TRectEntity *holes = m_holes.get();
    if (!holes)
        return;
    for (TElement *child : holes->Children())
        if (child && child->Is<TAreaElement>())
            visit(static_cast<TAreaElement *>(child));
}

// The widest stretch of the horizontal line at y that lies inside the area
// and outside its holes: its width (0 when the line misses the area) and,
// when there is one, its middle in middleX.
double WidestInsideStretch(const TAreaElement &area, double y, double &middleX);

// The areas of a geometry: the parts of a multi-area, the area itself, or
// none.
std::vector<TAreaElement *> AreaPartsOf(TGeometry *geometry);

} // namespace pluvo
