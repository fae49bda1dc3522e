#pragma once

// The pick-up walkers: each walks an element tree from its Input and stops
// at the first geometry hit at (X, Y) within Tolerance; editors select the
// point, line or area under the cursor with them. The hit geometry (or map
// object) becomes the Output; Found tells whether there was one. Once
// something is found every question of the walk answers no, so the walk
// ends quickly.

#include "platform/core/tools/t_Recursor.h"
#include "platform/geometry/shapes/e_Geometry.h"

namespace pluvo {

class TPickUpGeometry : public TRecursor {
    PLUVO_CLASS(TPickUpGeometry, TRecursor)
public:
    // Clears Found, Multi and MultiElement, then walks the Input. The
    // Output is written only on a hit.
    void DoIt() override;
    // A geometry hit at the point becomes the Output.
    void Process(TElement *element) override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool QProcessAfter(TElement *element) override;

    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    bool Found() const { return m_found; }
    void SetFound(bool v) { m_found = v; }
    // The hit geometry is a part of the multi-area MultiElement.
    bool Multi() const { return m_multi; }
    void SetMulti(bool v) { m_multi = v; }
    TGeometry *MultiElement() const { return m_multiElement; }
    void SetMultiElement(TGeometry *v) { m_multiElement = v; }

protected:
    // Sets Found and the Output when the element is hit.
    void TakeWhenHit(TElement *element, const TRectEntity *hitTest);

private:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_tolerance = 0.0;
    bool m_found = false;
    bool m_multi = false;
    WeakRef<TGeometry> m_multiElement;
};

// Points: descends through rect entities that hold no lines or areas.
class TPickUpPointElement : public TPickUpGeometry {
    PLUVO_CLASS(TPickUpPointElement, TPickUpGeometry)
public:
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
};

// Lines, multi-lines included: descends through rect entities that are no
// lines, areas or point strings.
class TPickUpPolyLineElement : public TPickUpGeometry {
    PLUVO_CLASS(TPickUpPolyLineElement, TPickUpGeometry)
public:
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
};

// Areas: a multi-area is tested part by part, and the first part hit is
// the Output, with Multi set and the multi-area as MultiElement.
class TPickUpAreaElement : public TPickUpGeometry {
    PLUVO_CLASS(TPickUpAreaElement, TPickUpGeometry)
public:
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;
};

// Map objects: any geometry element, or only those whose class is exactly
// ElementClass (its subclasses do not count).
class TPickUpGeometryElement : public TPickUpGeometry {
    PLUVO_CLASS(TPickUpGeometryElement, TPickUpGeometry)
public:
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;

    // Setting looks the name up in the class registry; an unknown name
    // gives no class. Reading gives the class's name, empty without one.
    QString ElementClassName() const;
    void SetElementClassName(const QString &name);
    const ClassInfo *ElementClass() const { return m_elementClass; }
    void SetElementClass(const ClassInfo *c) { m_elementClass = c; }

private:
    const ClassInfo *m_elementClass = nullptr;
};

} // namespace pluvo
