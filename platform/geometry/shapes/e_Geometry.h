#pragma once

// TGeometry: pure geometry, a rect entity whose children are its vertices
// or its parts, with a direction, identities and a time stamp. A map object
// owns exactly one geometry and forwards its box, reference point and hit
// tests to it. Here: the base, points, texts and the plain collections of
// geometries; lines are in e_PolyElement.h and e_MultiPolyLine.h.

#include "platform/core/elements/ElementSlots.h"
#include "platform/geometry/shapes/ObjectIdentity.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <cmath>
#include <cstddef>
#include <memory>

namespace pluvo {

class TPluvoMessage;

class TGeometry : public TRectEntity, public ObjectIdentity {
    PLUVO_CLASS(TGeometry, TRectEntity)
public:
    // Virtual operations.
    // A piece cut off a geometry is announced to its owners with message
    // 64; this base does nothing with it.
    virtual void on_tm_DivideGeometry(TPluvoMessage *&message, bool &handled);
    // The geometry hit at the point (multi-geometries: the part hit), nil
    // when none.
    virtual TGeometry *GetSimpleGeometryByXY(double x, double y, double tolerance);

    // Published values.
    double Angle() const { return m_placement ? m_placement->angle : 0.0; }
    void SetAngle(double v)
    {
        // A plain 0 on a geometry without values is what it reads already.
        if (m_placement || v != 0.0 || std::signbit(v))
            placement().angle = v;
    }
    int GIndex() const { return m_placement ? m_placement->gIndex : 0; }
    void SetGIndex(int v)
    {
        if (m_placement || v != 0)
            placement().gIndex = v;
    }
    // The done mark of walks shares the element's ID: done when the ID is
    // not -1; marking sets it to 0, clearing to -1.
    bool IsDone() const { return GetID() != -1; }
    void SetIsDone(bool done) { SetID(done ? 0 : -1); }
    // The stored values of a geometry into a copy: those of the box level,
    // the identity, Angle and GIndex.
    void CopyStoredGeometryTo(TGeometry &to) const
    {
        CopyStoredRectTo(to);
        CopyIdentityTo(to);
        to.m_placement = m_placement ? std::make_unique<Placement>(*m_placement) : nullptr;
    }

    // Points: the reference point lies strictly nearer than |tolerance|.
    bool IsHit(const TCoordinate *c, double tolerance) const override;
    bool IsHitByXY(double x, double y, double tolerance) const override;
    // False when a geometry child of this one is also held by the bigger
    // geometry (the two share a part, such as a boundary line).
    bool IsIsolatedFrom(const TElement *biggerGeometry) const;

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;

private:
    // The direction and the index, held apart and only when given: the
    // lines and areas a reader makes, millions of them, have neither. The
    // lines made of texts' strokes each have a direction: the block lives
    // in a slot beside the elements (ElementSlots.h), not behind a header
    // of the general allocator.
    struct Placement {
        double angle = 0.0;
        int gIndex = 0;
        static void *operator new(std::size_t size)
        {
            return kElementsInSlots ? ElementSlots::Allocate(size) : ::operator new(size);
        }
        static void operator delete(void *memory)
        {
            if (kElementsInSlots)
                ElementSlots::Release(memory);
            else
                ::operator delete(memory);
        }
    };
    Placement &placement()
    {
        if (!m_placement)
            m_placement = std::make_unique<Placement>();
        return *m_placement;
    }
    std::unique_ptr<Placement> m_placement;
};

// A point: its box is the point itself.
class TPointElement : public TGeometry {
    PLUVO_CLASS(TPointElement, TGeometry)
public:
    void SetMinX(double v) override;
    void SetMinY(double v) override;
};

// A text placed at its box; hit anywhere inside the box.
class TTextElement : public TGeometry {
    PLUVO_CLASS(TTextElement, TGeometry)
public:
    QString Text() const { return m_text; }
    void SetText(const QString &v) { m_text = v; }
    bool IsHitByXY(double x, double y, double tolerance) const override;

private:
    QString m_text;
};

// A plain collection of geometries; a piece cut off one of them joins it.
class TGeometryString : public TGeometry {
    PLUVO_CLASS(TGeometryString, TGeometry)
public:
    void on_tm_DivideGeometry(TPluvoMessage *&message, bool &handled) override;
};

class TPolyLineString : public TGeometryString {
    PLUVO_CLASS(TPolyLineString, TGeometryString)
};

class TPointString : public TGeometryString {
    PLUVO_CLASS(TPointString, TGeometryString)
};

class TTextString : public TGeometryString {
    PLUVO_CLASS(TTextString, TGeometryString)
};

class TAreaString : public TGeometryString {
    PLUVO_CLASS(TAreaString, TGeometryString)
};

} // namespace pluvo
