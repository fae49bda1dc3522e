/*
 * Finds a point inside an area where its label can stand and stores it as the area's reference
 * point. The area is projected on a square raster page and the middle of the widest span on its
 * middle row is tried, on ever finer rasters until the point lies inside. If none fits, the
 * crossings of a horizontal line with the rings give the point, and if an error breaks this off,
 * the centre of the rectangle is used. A recursive walk applies the same search to the areas below
 * an entity.
 */
#include "platform/display/areas/LabelPoints.h"

#include "platform/display/areas/HatchFill.h"
#include "platform/display/e_Page.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/geometry/shapes/RingRoutines.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/port/ui/Host.h"

#include <QLoggingCategory>

#include <algorithm>
#include <memory>

namespace pluvo {

namespace {
Q_LOGGING_CATEGORY(lcLabels, "vorem.display.labels")

// 200 pixels per inch.
constexpr double kAnalResolution = 7874.0157480314965;

// A ring of shared polylines as a temporary plain area.
std::unique_ptr<TAreaElement> plainCopy(TAreaElement *area)
{
    // Returns null for an area that is not bordered by shared polylines; callers then use the
    // original. The caller owns the copy.
    if (auto *bordered = dynamic_cast<TPolyLineAreaElement *>(area))
        return std::unique_ptr<TAreaElement>(bordered->CreateAreaElement());
    return nullptr;
}

// The crossings of the horizontal line at y with the area's rings (the
// outer ring and its holes) right of `from`, in order.
std::vector<double> crossingsRightOf(TAreaElement *shape, double y, double from)
{
    // Crossings of holes and outer ring go into one list, so that after sorting, neighbours can be
    // paired whichever ring they come from.
    std::vector<double> all;
    AppendLineCrossings(*shape, y, all);
    shape->ForEachHole([&](TAreaElement *hole) {
        std::unique_ptr<TAreaElement> copy = plainCopy(hole);
        AppendLineCrossings(copy ? *copy : *hole, y, all);
    });
    std::vector<double> right;
    for (double x : all)
        if (x > from)
            right.push_back(x);
    std::sort(right.begin(), right.end());
    return right;
}

// The reference point relative to the area's rectangle; the area stays
// where it is.
void setRelativeReference(TAreaElement *area, double x, double y)
{
    area->GetRefCoordinate()->setXY(x, y);
}

} // namespace

PLUVO_DEFINE_CLASS(TAnalDevice, TCanvasDevice, "LabelPoints")
PLUVO_DEFINE_CLASS(TIntegerPolygon, TElement, "LabelPoints")
PLUVO_DEFINE_CLASS(TPolygonList, TEntity, "LabelPoints")
PLUVO_DEFINE_CLASS_NOPROPS(TAnalArea, TPlosnaZnacka, "LabelPoints")
PLUVO_DEFINE_CLASS(TAreaPointPlacer, TTool, "LabelPoints")
PLUVO_DEFINE_CLASS(TMultiAreaPointPlacer, TRecursor, "LabelPoints")

void TAnalDevice::declareProperties(PropertyTable<TAnalDevice> &t)
{
    t.add("_PageSize", &Self::PageSize, &Self::SetPageSize);
}

void TIntegerPolygon::declareProperties(PropertyTable<TIntegerPolygon> &t)
{
    t.readOnly("Count", &Self::Count);
    t.readOnly("Size", &Self::Size);
}

void TPolygonList::declareProperties(PropertyTable<TPolygonList> &t)
{
    t.readOnly("PointsCount", &Self::PointsCount);
}

void TAreaPointPlacer::declareProperties(PropertyTable<TAreaPointPlacer> &t)
{
    t.add("NotRectify", &Self::NotRectify, &Self::SetNotRectify);
}

void TMultiAreaPointPlacer::declareProperties(PropertyTable<TMultiAreaPointPlacer> &t)
{
    t.add("PointPlacer", &Self::PointPlacer, &Self::SetPointPlacer);
    t.readOnly("ProcessAreaCount", &Self::ProcessAreaCount);
}

// ------------------------------------------------------------ device

void TAnalDevice::SetupPage(TElement *)
{
    T_Page *page = Page();
    // The raised value is stored, so the page size reads 500 afterwards.
    if (m_pageSize < 500)
        m_pageSize = 500;
    page->SetRect(0, 0, m_pageSize, m_pageSize);
    page->SetClipRegion({0, 0, m_pageSize, m_pageSize});
    page->SetResolution(kAnalResolution, kAnalResolution);
    TPageProjection *projection = Projection();
    // An existing projection is fitted to the resized page, keeping its centre and scale. One
    // without a scale is left alone.
    if (projection->Scale() > 0)
        projection->ChangeProjection(projection->CenterPoint(), page, projection->Scale());
}

// ------------------------------------------------------------ polygons

int TPolygonList::PointsCount() const
{
    int n = 0;
    for (TElement *e : Children())
        if (auto *p = dynamic_cast<TIntegerPolygon *>(e))
            n += p->Count();
    return n;
}

void TPolygonList::AddPolygon(PagePoints points)
{
    auto *polygon = new TIntegerPolygon;
    polygon->Points = std::move(points);
    AddElement(polygon);
}

// Appends to both vectors without clearing them. Empty polygons are left out of both, so lengths
// stays in step with points.
void TPolygonList::Collect(PagePoints &points, std::vector<int> &lengths) const
{
    for (TElement *e : Children())
        if (auto *p = dynamic_cast<TIntegerPolygon *>(e); p && p->Count() > 0) {
            points.insert(points.end(), p->Points.begin(), p->Points.end());
            lengths.push_back(p->Count());
        }
}

// Takes the middle of the widest span on the middle row, not the centre of gravity, which can fall
// outside a bent area or into a hole.
QPoint TAnalArea::FindCentroid(const TPolygonList &list)
{
    PagePoints points;
    std::vector<int> lengths;
    list.Collect(points, lengths);
    ScanEdgeTable table;
    table.Build(points.data(), lengths.data(), int(lengths.size()), false, true);
    // No sides: the list is empty or all its points lie on flat rows.
    if (table.Empty())
        return {0, 0};
    const qint64 smallest = std::min<qint64>(10000, table.Bottom());
    const qint64 top = table.Top();
    const qint64 mid = smallest + (top - smallest) / 2;
    // The sides know their position only by walking down from the top, so the rows above the
    // middle are stepped through without drawing spans. For rows 100 to 300 the middle is 200, and
    // rows 300 to 201 are passed first.
    for (qint64 row = top; row >= mid + 1; --row) {
        table.Activate(row);
        table.Advance();
    }
    table.Activate(mid);
    table.SortActive();
    qint64 bestLeft = 0, bestRight = 0, bestWidth = -1;
    table.ForEachSpan([&](qint64 left, qint64 right) {
        // Starting from -1 lets a span of width 0 count, and the strict comparison keeps the
        // leftmost of equally wide ones. Of spans 10 to 50 and 60 to 180 the second wins, and the
        // point gets x = 60 + 60 = 120.
        if (right - left > bestWidth) {
            bestWidth = right - left;
            bestLeft = left;
            bestRight = right;
        }
    });
    if (bestWidth < 0)
        return {0, int(mid)};
    return {int(bestLeft + (bestRight - bestLeft) / 2), int(mid)};
}

// ------------------------------------------------------------ one area

void TAreaPointPlacer::DoIt()
{
    // Set first, so the input is passed on even when it is no area or the placing fails.
    SetOutput(Input());
    auto *area = dynamic_cast<TAreaElement *>(Input());
    if (!area)
        return;
    try {
        // The calculation uses the plain copy where there is one, but the point is written to the
        // original area. The copy has to live until place returns.
        std::unique_ptr<TAreaElement> copy = plainCopy(area);
        place(area, copy ? copy.get() : area);
    } catch (const std::exception &e) {
        qCDebug(lcLabels) << "label point at the centre:" << e.what();
        try {
            // Reached when placing broke off with an exception. The centre of the rectangle is
            // taken without testing whether it lies inside the area.
            const TDoubleRect box = area->GetRect()->DoubleRect();
            area->SetAbsRefX((box.MinX + box.MaxX) / 2);
            area->SetAbsRefY((box.MinY + box.MaxY) / 2);
        } catch (const std::exception &) {
            // An area without a rectangle keeps its point.
        }
    }
}

void TAreaPointPlacer::place(TAreaElement *area, TAreaElement *shape)
{
    setRelativeReference(area, 0, 0.5);
    bool inside = false;
    // Coarse rasters are cheap and enough for most shapes; a finer one is tried only when the
    // point found lies outside, as can happen with narrow areas. Each attempt overwrites the
    // reference point, which lineScan therefore sets again.
    for (int size : {500, 1000, 5000, 10000})
        if ((inside = rasterAttempt(area, shape, size)))
            break;
    if (!inside)
        lineScan(area, shape);
    PolygonList()->FreeAll();
}

void TAreaPointPlacer::fillPolygons(TAreaElement *shape)
{
    TAnalDevice *device = Device();
    TPolygonList *list = PolygonList();
    // Clears what an earlier attempt left, so that rings of two rasters are never mixed.
    list->FreeAll();
    list->AddPolygon(device->PagePointsOf(shape, 1));
    // Holes join the list as further polygons. The even-odd pairing of sides keeps them out of the
    // spans, so their order and direction do not matter.
    shape->ForEachHole([&](TAreaElement *hole) {
        std::unique_ptr<TAreaElement> copy = plainCopy(hole);
        PagePoints ring = device->PagePointsOf(copy ? copy.get() : hole, 1);
        if (!ring.empty())
            list->AddPolygon(std::move(ring));
    });
}

bool TAreaPointPlacer::rasterAttempt(TAreaElement *area, TAreaElement *shape, int size)
{
    TAnalDevice *device = Device();
    // The page must have its new size before the projection is fitted to it, and the projection
    // must be fitted before the points are computed.
    device->SetPageSize(size);
    device->SetupPage(this);
    try {
        device->Projection()->ChangeProjectionByRectangle(shape->GetRect(), device->Page());
    } catch (const std::exception &e) {
        // The attempt goes on with the projection as it stands; the inside test at the end decides
        // whether its point is of use.
        qCDebug(lcLabels) << "raster not fitted:" << e.what();
    }
    fillPolygons(shape);
    const QPoint pixel = AnalArea()->FindCentroid(*PolygonList());
    const TPageProjection *projection = device->Projection();
    const double x = projection->GetModelX(pixel.x()), y = projection->GetModelY(pixel.y());
    // The point is stored whether or not it lies inside; the return value tells place if it can
    // stop. The test uses model coordinates, because rounding to pixels can move a point over a
    // thin border.
    area->SetAbsRefX(x);
    area->SetAbsRefY(y);
    return shape->XYIsInside(x, y);
}

void TAreaPointPlacer::lineScan(TAreaElement *area, TAreaElement *shape)
{
    setRelativeReference(area, 0, 0.5);
    double x = area->AbsRefX(), y = area->AbsRefY();
    std::vector<double> crossings = crossingsRightOf(shape, y, x - 1);
    // Crossings can be paired as entry and exit only if their number is even. Otherwise a second
    // line at relative height 0.3 is tried, with a margin of 1e10 to the left in place of 1. If
    // that fails too, the reference stays at relative (0, 0.3).
    if (crossings.size() < 2 || crossings.size() % 2 != 0) {
        setRelativeReference(area, 0, 0.3);
        y = area->AbsRefY();
        crossings = crossingsRightOf(shape, y, x - 1e10);
        if (crossings.size() < 2 || crossings.size() % 2 != 0)
            return;
    }
    // The line enters the area at the first crossing and leaves at the second, so the middle lies
    // between them: crossings at 10, 14, 20 and 30 give 12.
    x = (crossings[0] + crossings[1]) / 2;
    area->SetAbsRefX(x);
    area->SetAbsRefY(y);
    // The point is kept even then; the message only reports its coordinates.
    if (!shape->XYIsInside(x, y))
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Chyba umístění pop.bodu u plochy \n") + QString::number(x, 'f', 2) +
                                          QStringLiteral(" ; ") + QString::number(y, 'f', 2));
}

// ------------------------------------------------------------ every area

void TMultiAreaPointPlacer::DoIt()
{
    port::host().setBusy(true);
    auto *entity = dynamic_cast<TEntity *>(Input());
    if (entity) {
        // walk takes the placer from m_placer, so it must be in place before the walk and is
        // removed afterwards. If the input is no entity, m_count keeps its former value.
        auto *placer = new TAreaPointPlacer;
        m_placer.replace(*this, placer);
        m_count = 0;
        QSet<const TElement *> path;
        try {
            walk(entity, path);
        } catch (const std::exception &e) {
            // Catching the exception here lets the placer be removed and the busy state be ended
            // below.
            qCDebug(lcLabels) << "walk ended:" << e.what();
        }
        m_placer.replace(*this, nullptr);
    }
    port::host().setBusy(false);
}

// path holds the entities from the start down to the current one, which stops endless recursion
// when an entity contains itself through others. Entries are removed on the way back, so an entity
// reached by two separate ways is walked twice.
void TMultiAreaPointPlacer::walk(TElement *element, QSet<const TElement *> &path)
{
    auto *entity = dynamic_cast<TEntity *>(element);
    if (!entity || path.contains(entity))
        return;
    path.insert(entity);
    // Loops over a copy of the child list, so changes to the list during placing do not disturb
    // the loop.
    for (TElement *child : std::vector<TElement *>(entity->Children())) {
        auto *area = dynamic_cast<TAreaElement *>(child);
        // A multi-area gets no point of its own; the walk goes down into it instead.
        if (area && !dynamic_cast<TMultiAreaElement *>(area)) {
            try {
                TAreaPointPlacer *placer = m_placer.get();
                placer->SetNotRectify(true);
                placer->SetInput(area);
                placer->DoIt();
                // Counts areas processed without an exception reaching this level, including those
                // that ended with the centre of their rectangle.
                ++m_count;
            } catch (const std::exception &e) {
                qCDebug(lcLabels) << "area skipped:" << e.what();
            }
            continue; // the vertices of an area hold no areas
        }
        walk(child, path);
    }
    path.remove(entity);
}

} // namespace pluvo
