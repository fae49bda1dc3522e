/*
 * Runs geometric checks on one map element at a time and records where and how the element failed.
 * A run takes the geometry from its input and passes at once when that is missing or of another
 * type. It then compares a measured number, or the result of a tree search, with its limits. A
 * failure goes through Fail, which stores state and position before the error number and the error
 * element are derived from them. The line overlay and point-to-point checks add the tested
 * geometry to their own tree at the end of a run, so their answers depend on the order of the
 * elements. The point-to-line check instead fills its tree once, from the lines of the map.
 */
#include "gis/forest-editing/checks/t_SpatialChecks.h"

#include "gis/forest-editing/checks/CheckSupport.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/joining/e_LinesAbscEntity.h"
#include "platform/geometry/joining/e_TopLinAbscissa.h"
#include "platform/geometry/joining/e_TopLinQTrees.h"
#include "platform/geometry/joining/t_LinComparator.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <cmath>

namespace pluvo {

namespace {

TDoubleCoord spatialVertex(const TPolyElement *poly, int index)
{
    return {poly->GetX(index), poly->GetY(index)};
}

} // namespace

// --------------------------------------------------------- TCheckSpaceEntity

PLUVO_DEFINE_CLASS(TCheckSpaceEntity, TCheckTool, "t_SpatialChecks")

void TCheckSpaceEntity::declareProperties(PropertyTable<TCheckSpaceEntity> &t)
{
    t.add("X", &Self::X, &Self::SetX);
    t.add("Y", &Self::Y, &Self::SetY);
    t.add("State", &Self::State, &Self::SetState);
}

// Clears just the record of the last failure. The limits, the measured value and the search trees
// of the derived checks are not touched here.
void TCheckSpaceEntity::Reset()
{
    TCheckTool::Reset();
    m_x = 0.0;
    m_y = 0.0;
    m_state = 0;
}

// The position is read from the fields, so X and Y must already describe the failure when an
// element is made; Fail sees to that.
TErrorGeometryElement *TCheckSpaceEntity::CreateErrorElement()
{
    TErrorGeometryElement *element = TCheckTool::CreateErrorElement();
    element->SetErrX(m_x);
    element->SetErrY(m_y);
    return element;
}

// The coordinates are compared exactly, with no tolerance: a repeated run reads the same vertex
// and gets the same doubles, while a vertex moved even slightly counts as a different failure. The
// flag is cleared first, so a null or differently placed element leaves it false, and the base
// decides the rest.
bool TCheckSpaceEntity::CHeckErrorElement(TErrorGeometryElement *element, bool &skipKnown)
{
    skipKnown = false;
    if (!element || element->ErrX() != m_x || element->ErrY() != m_y)
        return false;
    return TCheckTool::CHeckErrorElement(element, skipKnown);
}

QString TCheckSpaceEntity::GetPositionText()
{
    return QStringLiteral("[") + CheckNumberText(m_x) + QStringLiteral(",") + CheckNumberText(m_y) +
           QStringLiteral("]");
}

QString TCheckSpaceEntity::PositionMsg()
{
    if (Error() <= 0)
        return QString();
    return QStringLiteral(" sour:") + GetPositionText();
}

// The order matters. The derived GetErrorNumber adds m_state to a base number, so the state must
// be set before SetError: an angle above its maximum has state 2 and gives 5002. The error element
// comes last because it copies X and Y. The constant false lets a caller end its run with the
// result of this call.
bool TCheckSpaceEntity::Fail(int state, double x, double y)
{
    m_state = state;
    m_x = x;
    m_y = y;
    SetError(GetErrorNumber());
    AddErrorElement();
    return false;
}

// ---------------------------------------------- TCheckSpaceEntitySingleValue

PLUVO_DEFINE_CLASS(TCheckSpaceEntitySingleValue, TCheckSpaceEntity, "t_SpatialChecks")

void TCheckSpaceEntitySingleValue::declareProperties(PropertyTable<TCheckSpaceEntitySingleValue> &t)
{
    t.add("MinValue", &Self::MinValue, &Self::SetMinValue);
    t.add("MaxValue", &Self::MaxValue, &Self::SetMaxValue);
    t.add("Value", &Self::Value, &Self::SetValue);
    t.add("OutSide", &Self::OutSide, &Self::SetOutSide);
}

TErrorGeometryElement *TCheckSpaceEntitySingleValue::CreateErrorElement()
{
    TErrorGeometryElement *element = TCheckSpaceEntity::CreateErrorElement();
    // Named after the measured value to 15 significant digits, as the
    // error lists show it (0.2 m read back from its coordinates is not
    // "0.19999999995343387").
    element->SetName(QString::number(m_value, 'g', 15));
    return element;
}

int TCheckSpaceEntitySingleValue::GetValueState() const
{
    if (!m_outSide) {
        // The comparison is negated so that a NaN value fails with 1; written as value below
        // minimum, it would slip through. In the OutSide branch NaN fails both comparisons and
        // ends as 3, so it is an error in either mode.
        if (!(m_minValue <= m_value))
            return 1;
        return m_value <= m_maxValue ? 0 : 2;
    }
    if (m_minValue > m_value)
        return 0;
    return m_value > m_maxValue ? 0 : 3;
}

// ----------------------------------------------------------- TCheckPolyAngle

PLUVO_DEFINE_CLASS_NOPROPS(TCheckPolyAngle, TCheckSpaceEntitySingleValue, "t_SpatialChecks")

QString TCheckPolyAngle::GetErrorMsg()
{
    if (Error() <= 0)
        return QString();
    return QStringLiteral("Hodnota:") + CheckNumberText(m_value) + QStringLiteral(" sour:") + GetPositionText();
}

// Measures the angle at the vertices of one sequence and raises a failure for those out of range.
// Fewer than three vertices form no angle and count as passed. A ring is read as a list whose last
// vertex joins back to the first.
bool TCheckPolyAngle::checkSequence(const TPolyElement *poly, bool ring)
{
    const int n = poly->GetCoordsCount();
    if (n < 3)
        return false;
    bool failed = false;
    // Answers whether the walk should go on: true after a good vertex, and after a bad one only in
    // a full check. The value must be stored in m_value first, since GetValueState reads it from
    // there and the error element takes its name from it.
    auto test = [&](int before, int at, int after) {
        const TDoubleCoord v = spatialVertex(poly, at);
        m_value = ComputeVertexAngle(spatialVertex(poly, before), v, spatialVertex(poly, after));
        const int state = GetValueState();
        m_state = state;
        if (state == 0)
            return true;
        failed = true;
        Fail(state, v.X, v.Y);
        return m_fullCheck;
    };
    // The two ends of an open line have one neighbour each and so no angle; the walk covers
    // vertices 1 to n - 2.
    if (!ring) {
        for (int i = 1; i <= n - 2; ++i)
            if (!test(i - 1, i, i + 1))
                break;
        return failed;
    }
    // Vertex 0 is left to the end because its predecessor is the last vertex. For a ring of four
    // vertices the triples are 0-1-2, 1-2-3, 2-3-0 and finally 3-0-1.
    for (int i = 1; i <= n - 1; ++i)
        if (!test(i - 1, i, i == n - 1 ? 0 : i + 1))
            return failed;
    test(n - 1, 0, 1);
    return failed;
}

bool TCheckPolyAngle::RunCheck()
{
    TGeometryElement *input = InputElement();
    auto *poly = input ? ElementAs<TPolyElement>(input->Geometry()) : nullptr;
    if (!poly)
        return true;
    bool failed = false;
    int failedState = 0;
    double failedX = 0.0, failedY = 0.0, failedValue = 0.0;
    auto walk = [&](const TPolyElement *sequence, bool ring) {
        if (checkSequence(sequence, ring)) {
            failed = true;
            failedState = m_state;
            failedX = m_x;
            failedY = m_y;
            failedValue = m_value;
        }
    };
    // The rings of an area, outer ones and holes, are walked closed, anything else as an open
    // line. Without a full check a failure ends the ring at hand, and the remaining rings are
    // still walked.
    auto *area = ElementAs<TAreaElement>(poly);
    if (area) {
        for (TAreaElement *part : AreaPartsOf(area)) {
            walk(part, true);
            part->ForEachHole([&](TAreaElement *hole) { walk(hole, true); });
        }
    } else {
        walk(poly, false);
    }
    if (failed) {
        // The run answers with its last failure, not with the last vertex
        // measured after it.
        m_state = failedState;
        m_x = failedX;
        m_y = failedY;
        m_value = failedValue;
    }
    return !failed;
}

// -------------------------------------------------------- TCheckPolyDistance

PLUVO_DEFINE_CLASS_NOPROPS(TCheckPolyDistance, TCheckSpaceEntitySingleValue, "t_SpatialChecks")

QString TCheckPolyDistance::GetErrorMsg()
{
    if (Error() <= 0)
        return QString();
    return QStringLiteral("Hodnota: ") + CheckNumberText(m_value) + QStringLiteral(" sour:") + GetPositionText();
}

// Measures the distance between neighbouring vertices and places a failure at the start of the
// segment. Unlike the angle check, it does not go through the parts and holes of an area one by
// one.
bool TCheckPolyDistance::RunCheck()
{
    TGeometryElement *input = InputElement();
    auto *poly = input ? ElementAs<TPolyElement>(input->Geometry()) : nullptr;
    if (!poly || poly->GetCoordsCount() < 2)
        return true;
    const int n = poly->GetCoordsCount();
    bool failed = false;
    int failedState = 0;
    double failedX = 0.0, failedY = 0.0, failedValue = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const TDoubleCoord a = spatialVertex(poly, i);
        const TDoubleCoord b = spatialVertex(poly, i + 1);
        m_value = GetPointDistance(a.X, a.Y, b.X, b.Y);
        m_state = GetValueState();
        if (m_state == 0)
            continue;
        failed = true;
        Fail(m_state, a.X, a.Y);
        failedState = m_state;
        failedX = a.X;
        failedY = a.Y;
        failedValue = m_value;
        // The early return needs no restoring, as the fields still describe this failure.
        if (!m_fullCheck)
            return false;
    }
    // Later good segments have overwritten value and state, so the last failure is put back. With
    // a range of 1 to 10 and segments of 5, 0.1 and 7, the loop ends with value 7 and state 0; the
    // run must answer with 0.1, state 1 and the position of vertex 1.
    if (failed) {
        m_state = failedState;
        m_x = failedX;
        m_y = failedY;
        m_value = failedValue;
    }
    return !failed;
}

// ----------------------------------------------------- TCheckPolyLineOverlay

PLUVO_DEFINE_CLASS(TCheckPolyLineOverlay, TCheckSpaceEntitySingleValue, "t_SpatialChecks")

void TCheckPolyLineOverlay::declareProperties(PropertyTable<TCheckPolyLineOverlay> &t)
{
    t.readOnly("QTree", &Self::QTree);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
}

TCheckPolyLineOverlay::TCheckPolyLineOverlay() = default;
TCheckPolyLineOverlay::~TCheckPolyLineOverlay() = default;

QString TCheckPolyLineOverlay::GetErrorMsg()
{
    return PositionMsg();
}

// Compares the line with the tree of lines from earlier runs. The first line finds no tree and
// passes.
bool TCheckPolyLineOverlay::RunCheck()
{
    SetError(0);
    TGeometryElement *input = InputElement();
    auto *line = input ? ElementAs<TPolyLineElement>(input->Geometry()) : nullptr;
    if (!line)
        return true;
    bool passed = true;
    if (TQTreeTopLin *tree = m_qtree.get()) {
        TLinComparator comparator;
        comparator.SetNoProgress(true);
        comparator.SetInput(line);
        comparator.SetSelfTest(true);
        comparator.SetQTree(tree);
        comparator.SetSnapDistance(m_tolerance);
        comparator.DoIt();
        // The state follows from what the comparator leaves of the line: nothing gives 3, a first
        // piece that belongs to another line gives 2, and an own first piece gives 1 or 0
        // depending on whether the list was changed. The comparator is local to this block, so its
        // list is evaluated here and not kept.
        TLinesAbscEntity *pieces = comparator.List();
        if (!pieces || pieces->GetCount() == 0) {
            m_state = 3;
        } else {
            auto *first = ElementAs<TTopLinAbscissa>(pieces->Get(0));
            if (!first || first->Line() != line)
                m_state = 2;
            else
                m_state = pieces->IsChanged() ? 1 : 0;
        }
        if (m_state >= 1) {
            // The failure leaves an error element at the line's reference
            // point like every other spatial check, so that a layer run
            // shows it.
            passed = Fail(m_state, line->GetX(), line->GetY());
        }
    }
    // The line enters the tree after its own comparison, so it is not measured against itself
    // through this step. It is added after a failure too, and later lines are compared with it as
    // well.
    if (!m_qtree)
        m_qtree.getOrCreate(*this);
    m_qtree->Extend(line);
    return passed;
}

// ----------------------------------------------------- TCheckAreaPointInside

PLUVO_DEFINE_CLASS_NOPROPS(TCheckAreaPointInside, TCheckSpaceEntity, "t_SpatialChecks")

QString TCheckAreaPointInside::GetErrorMsg()
{
    if (Error() <= 0)
        return QString();
    return QStringLiteral(" X: ") + CheckNumberText(m_x) + QStringLiteral(" Y: ") + CheckNumberText(m_y);
}

// The state is cleared first because a passing run returns without setting it. X and Y keep the
// tested label point even when the area passes.
bool TCheckAreaPointInside::RunCheck()
{
    m_state = 0;
    TGeometryElement *input = InputElement();
    auto *area = input ? ElementAs<TAreaElement>(input->Geometry()) : nullptr;
    if (!area)
        return true;
    m_x = area->GetX();
    m_y = area->GetY();
    if (area->XYIsInside(m_x, m_y))
        return true;
    return Fail(1, m_x, m_y);
}

// -------------------------------------------------- TCheckPointPointDistance

PLUVO_DEFINE_CLASS(TCheckPointPointDistance, TCheckSpaceEntitySingleValue, "t_SpatialChecks")

void TCheckPointPointDistance::declareProperties(PropertyTable<TCheckPointPointDistance> &t)
{
    t.readOnly("QTree", &Self::QTree);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
}

TCheckPointPointDistance::TCheckPointPointDistance() = default;
TCheckPointPointDistance::~TCheckPointPointDistance() = default;

QString TCheckPointPointDistance::GetErrorMsg()
{
    return PositionMsg();
}

// Accepts points and texts; other geometry passes and does not enter the tree.
bool TCheckPointPointDistance::RunCheck()
{
    SetError(0);
    TGeometryElement *input = InputElement();
    TGeometry *point = input ? input->Geometry() : nullptr;
    if (!point || !(point->Is<TPointElement>() || point->Is<TTextElement>()))
        return true;
    const double x = point->GetX();
    const double y = point->GetY();
    bool passed = true;
    if (TRectEntityQTree *tree = m_qtree.get()) {
        m_state = 0;
        TQTreeWalker walker;
        for (TElement *e = walker.GetFirstElementForRectangle(tree, x, y, x, y, m_tolerance); e;
             e = walker.GetNextElement()) {
            auto *other = ElementAs<TRectEntity>(e);
            // The point may already be in the tree from an earlier run; without this test it would
            // be found at distance 0 from itself.
            if (!other || other == point)
                continue;
            m_value = GetPointDistance(x, y, other->GetX(), other->GetY());
            // The tree search yields candidates, and the real distance decides. The limit itself
            // is allowed: with Tolerance 0.5 a distance of 0.49 fails and 0.5 passes. With
            // Tolerance 0 even coinciding points pass. A NaN distance counts as a failure. The
            // loop stops at the first point that is too close, which need not be the nearest, and
            // m_value keeps that distance for the name of the error element.
            if (m_value < m_tolerance || std::isnan(m_value)) {
                m_state = 1;
                break;
            }
        }
        if (m_state == 1)
            passed = Fail(1, x, y);
    }
    if (!m_qtree)
        m_qtree.getOrCreate(*this);
    // Added after the search and whatever the result, so the next points are measured against this
    // one too.
    m_qtree->Extend(point);
    return passed;
}

// --------------------------------------------------- TCheckPointLineDistance

PLUVO_DEFINE_CLASS(TCheckPointLineDistance, TCheckSpaceEntitySingleValue, "t_SpatialChecks")

void TCheckPointLineDistance::declareProperties(PropertyTable<TCheckPointLineDistance> &t)
{
    t.readOnly("QTree", &Self::QTree);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.add("InTolerance", &Self::InTolerance, &Self::SetInTolerance);
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
    t.add("ValuesString", &Self::ValuesString, &Self::SetValuesString);
    t.add("Exclude", &Self::Exclude, &Self::SetExclude);
}

TCheckPointLineDistance::TCheckPointLineDistance() = default;
TCheckPointLineDistance::~TCheckPointLineDistance() = default;

// Made on first use, and even reading one of the filter properties makes it. That a filter exists
// therefore does not mean that it restricts anything.
TIntegerPropertyFilter *TCheckPointLineDistance::Filter()
{
    return m_filter.getOrCreate(*this);
}

QString TCheckPointLineDistance::GetErrorMsg()
{
    return PositionMsg();
}

// The attempt is made once per check object and its outcome is kept, including a failed one. Lines
// set or added to the map after the first run that gets here are not picked up by this tree.
bool TCheckPointLineDistance::buildTree(TElement *point)
{
    if (m_treeTried)
        return m_qtree.get() != nullptr;
    m_treeTried = true;
    std::vector<TGeometry *> lines;
    auto takeLines = [&lines](const TEntity *from) {
        for (TElement *e : from->Children())
            if (auto *object = ElementAs<TTopolLineElement>(e))
                if (TGeometry *g = object->Geometry())
                    lines.push_back(g);
    };
    // Given lines replace the search in the map completely: if they hold no usable geometry, the
    // map is not tried instead.
    if (auto *given = ElementAs<TEntity>(m_lines.get())) {
        takeLines(given);
    } else {
        // The map around the point: its point layer, the display layer
        // holding it, and the line layer ("LIN") beside that one. Without
        // a line layer the point passes: no other layer is taken instead.
        auto *points = ElementAs<TPointCollection>(point->FindOwnerClass(TPointCollection::staticClass()));
        auto *layer = points ? ElementAs<TInterpretLayer>(points->FindOwnerClass(TInterpretLayer::staticClass()))
                             : nullptr;
        TElement *container = nullptr;
        if (layer && layer->GetOwnersCount() > 0)
            container = layer->GetOwnerEntity(0);
        TInterpretLayer *lineLayer = nullptr;
        if (auto *entity = ElementAs<TEntity>(container))
            for (TElement *e : entity->Children())
                if (auto *l = ElementAs<TInterpretLayer>(e); l && l->LayerType() == QStringLiteral("LIN")) {
                    lineLayer = l;
                    break;
                }
        if (lineLayer)
            for (TElement *e : lineLayer->Children())
                if (auto *collection = ElementAs<TPolyLineCollection>(e))
                    takeLines(collection);
    }
    // No tree is made without lines, so later calls find the null field and answer false again.
    if (lines.empty())
        return false;
    auto *tree = m_qtree.getOrCreate(*this);
    for (TGeometry *g : lines)
        tree->Extend(g);
    return true;
}

// Tests the point against the line tree; points are not added to it.
bool TCheckPointLineDistance::RunCheck()
{
    SetError(0);
    auto *input = ElementAs<TTopolPointElement>(Input());
    TGeometry *point = input ? input->Geometry() : nullptr;
    if (!point)
        return true;
    // A filter without values is passed over, because merely reading its properties creates one. A
    // point that the filter turns down passes unchecked.
    if (m_filter && m_filter->Values()->GetCount() > 0) {
        m_filter->SetInput(input);
        m_filter->DoIt();
        if (!m_filter->Result())
            return true;
    }
    // With no lines to compare, the point passes, even when InTolerance asks for a line nearby.
    if (!buildTree(input))
        return true;
    const double x = point->GetX();
    const double y = point->GetY();
    bool near = false;
    TQTreeWalker walker;
    // The rectangle search only narrows down the candidates; the hit test on the line itself
    // decides, and one hit is enough.
    for (TElement *e = walker.GetFirstElementForRectangle(m_qtree.get(), x, y, x, y, m_tolerance); e;
         e = walker.GetNextElement())
        if (auto *line = ElementAs<TRectEntity>(e); line && line->IsHitByXY(x, y, m_tolerance)) {
            near = true;
            break;
        }
    // One comparison serves both modes. With InTolerance off, a point near a line fails and a
    // distant one passes; with it on, the distant point fails and the near one passes.
    m_state = near != m_inTolerance ? 1 : 0;
    if (m_state == 1)
        return Fail(1, x, y);
    return true;
}

} // namespace pluvo
