/*
 * Finds the first element of a tree that is hit at a point, with one walker for each kind of
 * element. The inherited walk asks QGoInside where to descend and QProcessBefore what to test, and
 * Process runs the hit test. A hit sets m_found and the Output; from then on the questions answer
 * no and nothing more is tested. The derived walkers mainly narrow the two questions, while those
 * for areas and map objects also test in their own way. A miss leaves the earlier Output in place,
 * so callers must read Found before they use it.
 */
#include "platform/geometry/spatial/t_PickUpGeometry.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

namespace pluvo {

namespace {

// A rect entity of none of the classes.
template <typename... Excluded> bool rectEntityOtherThan(const TElement *element)
{
    // The fold joins one class test for each excluded class, and one match is enough to refuse the
    // element. Null is refused before the tests are made.
    return element && element->Is<TRectEntity>() && !(element->Is<Excluded>() || ...);
}

} // namespace

// ----------------------------------------------------------- TPickUpGeometry

PLUVO_DEFINE_CLASS(TPickUpGeometry, TRecursor, "t_PickUpGeometry")

void TPickUpGeometry::declareProperties(PropertyTable<TPickUpGeometry> &t)
{
    t.add("X", &TPickUpGeometry::X, &TPickUpGeometry::SetX);
    t.add("Y", &TPickUpGeometry::Y, &TPickUpGeometry::SetY);
    t.add("Tolerance", &TPickUpGeometry::Tolerance, &TPickUpGeometry::SetTolerance);
    t.add("Found", &TPickUpGeometry::Found, &TPickUpGeometry::SetFound);
    t.add("Multi", &TPickUpGeometry::Multi, &TPickUpGeometry::SetMulti);
    t.add("MultiElement", &TPickUpGeometry::MultiElement, &TPickUpGeometry::SetMultiElement);
}

void TPickUpGeometry::DoIt()
{
    // A Found left over from the last run would make each question answer no, and the new walk
    // would find nothing.
    m_found = false;
    m_multi = false;
    m_multiElement.reset();
    TRecursor::DoIt();
}

bool TPickUpGeometry::QGoInside(TElement *element)
{
    return !m_found && TRecursor::QGoInside(element);
}

bool TPickUpGeometry::QProcessBefore(TElement *element)
{
    return !m_found && TRecursor::QProcessBefore(element);
}

bool TPickUpGeometry::QProcessAfter(TElement *element)
{
    return !m_found && TRecursor::QProcessAfter(element);
}

void TPickUpGeometry::TakeWhenHit(TElement *element, const TRectEntity *hitTest)
{
    // Writes the result of a miss too, so calling this after a hit could clear Found; the Process
    // methods check Found first for that reason.
    m_found = hitTest->IsHitByXY(m_x, m_y, m_tolerance);
    if (m_found)
        SetOutput(element);
}

void TPickUpGeometry::Process(TElement *element)
{
    if (!m_found)
        if (auto *geometry = ElementAs<TGeometry>(element))
            TakeWhenHit(geometry, geometry);
}

// ------------------------------------------------------- TPickUpPointElement

PLUVO_DEFINE_CLASS_NOPROPS(TPickUpPointElement, TPickUpGeometry, "t_PickUpGeometry")

bool TPickUpPointElement::QGoInside(TElement *element)
{
    // Point strings are not in the list, so the walk can reach the points inside them.
    return !Found() &&
           rectEntityOtherThan<TAreaString, TPolyLineString, TPolyLineElement, TAreaElement>(element);
}

bool TPickUpPointElement::QProcessBefore(TElement *element)
{
    return !Found() && element->Is<TPointElement>();
}

// ---------------------------------------------------- TPickUpPolyLineElement

PLUVO_DEFINE_CLASS_NOPROPS(TPickUpPolyLineElement, TPickUpGeometry, "t_PickUpGeometry")

bool TPickUpPolyLineElement::QGoInside(TElement *element)
{
    // Line strings stay open to the walk here, while areas are closed, so lines held inside an
    // area are not picked.
    return !Found() &&
           rectEntityOtherThan<TPolyLineElement, TAreaElement, TAreaString, TPointString>(element);
}

bool TPickUpPolyLineElement::QProcessBefore(TElement *element)
{
    return !Found() && element->Is<TPolyLineElement>();
}

// -------------------------------------------------------- TPickUpAreaElement

PLUVO_DEFINE_CLASS_NOPROPS(TPickUpAreaElement, TPickUpGeometry, "t_PickUpGeometry")

bool TPickUpAreaElement::QGoInside(TElement *element)
{
    return !Found() &&
           rectEntityOtherThan<TAreaElement, TPolyLineElement, TPolyLineString, TPointString>(element);
}

bool TPickUpAreaElement::QProcessBefore(TElement *element)
{
    return !Found() && element->Is<TAreaElement>();
}

void TPickUpAreaElement::Process(TElement *element)
{
    if (Found())
        return;
    // The walk does not enter areas, so the parts of a multi-area have to be tested here.
    auto *multi = ElementAs<TMultiAreaElement>(element);
    if (!multi) {
        TPickUpGeometry::Process(element);
        return;
    }
    // The parts one by one; the multi-area itself is not tested as a whole.
    for (TElement *child : std::vector<TElement *>(multi->Children())) {
        auto *part = ElementAs<TGeometry>(child);
        if (!part || !part->IsHitByXY(X(), Y(), Tolerance()))
            continue;
        // The first part hit in child order wins, even when a later part covers the point as well.
        // When no part is hit, Found stays false and the walk goes on.
        SetFound(true);
        SetMulti(true);
        SetMultiElement(multi);
        SetOutput(part);
        return;
    }
}

// ---------------------------------------------------- TPickUpGeometryElement

PLUVO_DEFINE_CLASS(TPickUpGeometryElement, TPickUpGeometry, "t_PickUpGeometry")

void TPickUpGeometryElement::declareProperties(PropertyTable<TPickUpGeometryElement> &t)
{
    // Both properties go through the same getter and setter, so setting one changes the other.
    t.add("ElementClassName", &TPickUpGeometryElement::ElementClassName,
          &TPickUpGeometryElement::SetElementClassName);
    // The class reference published by name: its value travels as the
    // class's name.
    t.add("ElementClass", &TPickUpGeometryElement::ElementClassName, &TPickUpGeometryElement::SetElementClassName)
        .kind(tkClassRef)
        .stored(false);
}

QString TPickUpGeometryElement::ElementClassName() const
{
    return m_elementClass ? m_elementClass->name : QString();
}

void TPickUpGeometryElement::SetElementClassName(const QString &name)
{
    // An unknown name does not stop the search: without a class, QProcessBefore accepts any
    // TGeometryElement.
    m_elementClass = GetRegisteredClass(name);
}

bool TPickUpGeometryElement::QGoInside(TElement *element)
{
    // Entities that are not rect entities are entered too, unlike in the point, line and area
    // walkers; geometries are left closed.
    return !Found() && ElementAs<TEntity>(element) && !element->Is<TGeometry>();
}

bool TPickUpGeometryElement::QProcessBefore(TElement *element)
{
    if (Found())
        return false;
    if (!m_elementClass)
        return element->Is<TGeometryElement>();
    // Compares the addresses of the class records, which is why an element of a subclass does not
    // match.
    return &element->classInfo() == m_elementClass;
}

void TPickUpGeometryElement::Process(TElement *element)
{
    // An element of the wanted class that is no rect entity has no hit test to run and is passed
    // over.
    if (!Found())
        if (auto *object = ElementAs<TRectEntity>(element))
            TakeWhenHit(element, object);
}

} // namespace pluvo
