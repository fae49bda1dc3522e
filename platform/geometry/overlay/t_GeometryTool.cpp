/*
 * Combines two area geometries into one result held in Output, with the outcome told in Error. A
 * union run clears Output, lets CHeckParameters judge the inputs and set Error, then branches on
 * the exact class of Geometry1. Only areas of border lines are really united: their lines are
 * counted by object, those met once go to an area-building stage tool, and the built area lying at
 * Geometry1's reference point becomes the result. Plain areas, difference and intersection end in
 * gte_NotAvailable.
 */
#include "platform/geometry/overlay/t_GeometryTool.h"

#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/overlay/StageTool.h"

#include <unordered_set>
#include <vector>

namespace pluvo {

namespace {

// Compares the address of the class record, so a derived class does not match, whereas Is also
// accepts derived classes.
bool isExactly(const TElement *element, const ClassInfo &c)
{
    return &element->classInfo() == &c;
}

// Calls visit(line) for every border line of the area, then for those of
// each of its holes, in order.
template <typename Visit> void forEachBorderLine(const TPolyLineAreaElement &area, Visit &&visit)
{
    const auto visitLines = [&](const TAreaElement &ring) {
        for (TElement *child : ring.Children())
            if (child && child->Is<TPolyLineElement>())
                visit(static_cast<TPolyLineElement *>(child));
    };
    visitLines(area);
    area.ForEachHole([&](TAreaElement *hole) {
        if (hole->Is<TPolyLineAreaElement>())
            visitLines(*hole);
    });
}

} // namespace

// ------------------------------------------------------------- TGeometryTool

PLUVO_DEFINE_CLASS(TGeometryTool, TTool, "t_GeometryTool")

void TGeometryTool::declareProperties(PropertyTable<TGeometryTool> &t)
{
    // NumberToPropertyName returns these same two strings, so a rename has to be made in both
    // places.
    t.add("Geometry1", &Self::Geometry1, &Self::SetGeometry1);
    t.add("Geometry2", &Self::Geometry2, &Self::SetGeometry2);
}

QString TGeometryTool::NumberToPropertyName(int number)
{
    switch (number) {
    case 1:
        return QStringLiteral("Geometry1");
    case 2:
        return QStringLiteral("Geometry2");
    default:
        return QString();
    }
}

bool TGeometryTool::CHeckParameters()
{
    SetError(gte_BadParameters);
    return false;
}

void TGeometryTool::SetOutput(TElement *output)
{
    // A null output empties the field, which is how each DoIt here drops the result of the run
    // before.
    m_result.replace(*this, output);
    TTool::SetOutput(output);
}

// ------------------------------------------------------------ TGeometryUnion

PLUVO_DEFINE_CLASS_NOPROPS(TGeometryUnion, TGeometryTool, "t_GeometryTool")

bool TGeometryUnion::CHeckParameters()
{
    const TGeometry *g1 = Geometry1();
    const TGeometry *g2 = Geometry2();
    if (!g1 || !g2) {
        SetError(gte_MissingGeometry);
        return false;
    }
    const bool areas = g1->Is<TAreaElement>() && g2->Is<TAreaElement>();
    // Only g1 is held against the two usable classes; comparing the class records then carries the
    // answer over to g2. A plain area with an area of border lines gives gte_DifferentClasses,
    // while two areas of some further derived class fall through to gte_BadParameters.
    if (areas &&
        (isExactly(g1, TAreaElement::staticClass()) || isExactly(g1, TPolyLineAreaElement::staticClass()))) {
        const bool same = &g1->classInfo() == &g2->classInfo();
        SetError(same ? gte_Done : gte_DifferentClasses);
        return same;
    }
    SetError(gte_BadParameters);
    return false;
}

void TGeometryUnion::DoIt()
{
    SetOutput(nullptr);
    if (!CHeckParameters())
        return;
    // The check has left just two classes for Geometry1, so the else branch needs no test of its
    // own.
    if (isExactly(Geometry1(), TAreaElement::staticClass()))
        AreaUnion();
    else
        PolyLineAreaUnion();
}

void TGeometryUnion::AreaUnion()
{
    SetOutput(nullptr);
    SetError(gte_NotAvailable);
}

void TGeometryUnion::PolyLineAreaUnion()
{
    // The method is public and may be called without CHeckParameters, so the classes are tested
    // again here.
    auto *g1 = dynamic_cast<TPolyLineAreaElement *>(Geometry1());
    auto *g2 = dynamic_cast<TPolyLineAreaElement *>(Geometry2());
    if (!g1 || !g2) {
        SetError(gte_BadParameters);
        return;
    }
    // A line met once lies on the border of the union; a line met again
    // (shared by the two areas, or a slit within one) drops out.
    std::vector<TPolyLineElement *> order;
    std::unordered_set<const TElement *> once;
    std::unordered_set<const TElement *> twice;
    const auto meet = [&](TPolyLineElement *line) {
        if (twice.count(line))
            return;
        if (once.erase(line)) {
            twice.insert(line);
            return;
        }
        once.insert(line);
        order.push_back(line);
    };
    forEachBorderLine(*g1, meet);
    forEachBorderLine(*g2, meet);
    if (twice.empty()) {
        SetError(gte_NoSharedLine);
        return;
    }

    Owned<TTool> builder = MakeStageTool(QStringLiteral("TAreasFromClearLines"));
    if (!builder) {
        SetError(gte_NoAreaBuilder);
        return;
    }
    Owned<TPolyLineString> lines(new TPolyLineString);
    for (TPolyLineElement *line : order)
        if (once.count(line))
            lines->AddAndUpdateRect(line);

    const double x = g1->AbsRefX();
    const double y = g1->AbsRefY();
    TPolyLineAreaElement *united = nullptr;
    // A stage that returns nothing, or something other than an entity, leaves made null and the
    // run ends in gte_NoResult.
    auto *made = dynamic_cast<TEntity *>(RunStageTool(*builder, lines.get()));
    if (made)
        for (TElement *child : made->Children())
            if (auto *area = dynamic_cast<TPolyLineAreaElement *>(child);
                area && area->IsHitByXY(x, y, 0.0)) {
                united = area;
                break;
            }
    // The chosen area becomes the tool's child before the builder and its
    // output go, so that it outlives them.
    SetOutput(united);
    SetError(united ? gte_Done : gte_NoResult);
    FreeStageOutput(std::move(builder), made);
}

// ------------------------------------------------ difference and intersection

PLUVO_DEFINE_CLASS_NOPROPS(TGeometryDifference, TGeometryTool, "t_GeometryTool")

void TGeometryDifference::DoIt()
{
    SetOutput(nullptr);
    SetError(gte_NotAvailable);
}

PLUVO_DEFINE_CLASS_NOPROPS(TGeometryIntersection, TGeometryTool, "t_GeometryTool")

void TGeometryIntersection::DoIt()
{
    SetOutput(nullptr);
    SetError(gte_NotAvailable);
}

} // namespace pluvo
