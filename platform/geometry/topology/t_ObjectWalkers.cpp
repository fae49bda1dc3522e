/*
 * Visits the lines, areas or tree leaves below an Input and counts each visit before handing the
 * element to a virtual hook. The gauge walks go over the data twice: a marking walker clears the
 * done marks and yields the total for the progress, then the real walk runs. The finders rely on
 * those cleared marks to collect a geometry once, however often it is met. The marks sit on the
 * geometries themselves, so they are shared by all walkers over the same data. The tree reader
 * gathers its lines into a list first and indexes them in one call.
 */
#include "platform/geometry/topology/t_ObjectWalkers.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/spatial/e_SpaceRect.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <vector>

namespace pluvo {

namespace {

// The hourglass for the time of a walk, put back also after an error.
struct BusyCursor {
    BusyCursor() { port::host().setBusy(true); }
    ~BusyCursor() { port::host().setBusy(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

bool isAllZeros(const TDoubleRect &r)
{
    // Four exact zeros mean no limit; a rectangle such as 0, 0, 0, 5 is still a real one and is
    // tested.
    return r.MinX == 0 && r.MinY == 0 && r.MaxX == 0 && r.MaxY == 0;
}

// The gauge walks: a marking walker clears the done marks below the Input
// and counts; over more than 100 the progress shows, titled with the
// walker's name; then the walk.
template <typename Marks, typename Counted> void markCountAndWalk(TProchazecObjektu &walker, Counted counted)
{
    BusyCursor busy;
    Marks marks;
    marks.SetInput(walker.Input());
    marks.walk();
    const int count = counted(marks);
    if (count > 100)
        walker.StartProgress(walker.GetName(), 0, count);
    // walk() calls TRecursor::DoIt() directly. The walker's own virtual DoIt() is what led here,
    // so calling it would recurse without end.
    walker.walk();
}

// A finder's step: a geometry not yet marked goes into the result when it
// lies over the rectangle (any geometry while the rectangle is all zeros),
// and is marked either way.
void collectOnce(TGeometry *geometry, TElement *output, const TDoubleRect &rect)
{
    // Needs the marks cleared beforehand, as the gauge walks do; a mark left from an earlier run
    // would keep the geometry out of the result.
    if (geometry->IsDone())
        return;
    auto *result = ElementAs<TEntity>(output);
    if (result && (isAllZeros(rect) || geometry->IsOverRegion(rect.MinX, rect.MinY, rect.MaxX, rect.MaxY))) {
        if (auto *rects = ElementAs<TRectEntity>(result))
            rects->AddAndUpdateRect(geometry);
        else
            result->AddElement(geometry);
    }
    // Marked even when it lies outside the rectangle or there is no entity to take it, so a second
    // meeting skips the test.
    geometry->SetIsDone(true);
}

// The polylines below the element, depth first, in the order a line walk
// visits them (TProchazecLinii: a line is not entered, any other entity
// is, one already entered further up the branch is not entered again); a
// line met twice is listed twice.
void readerLinesBelow(TElement *element, std::vector<const TElement *> &path, std::vector<TPolyLineElement *> &met)
{
    // The path holds just the entities open on this branch, not all those seen. If A holds B
    // twice, B is entered twice; if B holds A, the inner A is skipped and the recursion ends.
    if (std::find(path.begin(), path.end(), element) != path.end())
        return;
    if (element->Is<TPolyLineElement>()) {
        met.push_back(static_cast<TPolyLineElement *>(element));
        return;
    }
    if (!element->Is<TEntity>())
        return;
    // The children by position, as the recursor reads them.
    auto *entity = static_cast<TEntity *>(element);
    path.push_back(element);
    const int n = entity->GetCount();
    for (int i = 0; i < n && i < entity->GetCount(); ++i)
        if (TElement *child = entity->Get(i))
            readerLinesBelow(child, path, met);
    path.pop_back();
}

} // namespace

// -------------------------------------------------------- TProchazecObjektu

PLUVO_DEFINE_CLASS(TProchazecObjektu, TRecursor, "t_ObjectWalkers")

void TProchazecObjektu::declareProperties(PropertyTable<TProchazecObjektu> &t)
{
    t.writeOnly("GaugeCaption", &Self::SetGaugeCaption);
    t.writeOnly("Protocol", &Self::SetProtocol);
}

void TProchazecObjektu::DoIt()
{
    BusyCursor busy;
    walk();
}

void TProchazecObjektu::GaugeSet(int value)
{
    // The message loop runs in mid-walk here, which is why TReadLinesIntoQTree makes this call
    // only once its tree is filled.
    SetProgress(value);
    ProcessPendingMessages();
}

void TProchazecObjektu::GaugeMaxValue(int value)
{
    SetMaxProgress(value);
    ProcessPendingMessages();
}

// ---------------------------------------------------------- TProchazecLinii

PLUVO_DEFINE_CLASS_NOPROPS(TProchazecLinii, TProchazecObjektu, "t_ObjectWalkers")

bool TProchazecLinii::QGoInside(TElement *element)
{
    // A polyline is an entity too, so without the last test the walk would go on into the line's
    // own children.
    return element && element->Is<TEntity>() && !element->Is<TPolyLineElement>();
}

bool TProchazecLinii::QProcessBefore(TElement *element)
{
    return element && element->Is<TPolyLineElement>();
}

void TProchazecLinii::Process(TElement *element)
{
    // Counted first, so that ProcessLine can read LinesCount() as the number of the current line,
    // starting at 1. The cast relies on QProcessBefore letting only polylines through.
    ++m_count;
    ProcessLine(static_cast<TPolyLineElement *>(element));
}

// ---------------------------------------------------------- TProchazecPloch

PLUVO_DEFINE_CLASS_NOPROPS(TProchazecPloch, TProchazecObjektu, "t_ObjectWalkers")

bool TProchazecPloch::QGoInside(TElement *element)
{
    return element && element->Is<TEntity>() && !element->Is<TPolyLineElement>();
}

bool TProchazecPloch::QProcessBefore(TElement *element)
{
    return element && element->Is<TAreaElement>();
}

void TProchazecPloch::Process(TElement *element)
{
    ++m_count;
    ProcessArea(static_cast<TAreaElement *>(element));
}

void TProchazecPloch::GoInside(TElement *element)
{
    auto *area = ElementAs<TAreaElement>(element);
    if (!area) {
        TRecursor::GoInside(element);
        return;
    }
    // A multi-area has its parts entered first and then its own holes; a single area goes straight
    // to the holes.
    if (area->Is<TMultiAreaElement>())
        TRecursor::GoInside(element);
    if (TRectEntity *holes = area->Holes())
        Visit(holes);
}

// -------------------------------------------------------- TOznacLinie/Plochy

PLUVO_DEFINE_CLASS_NOPROPS(TOznacLinie, TProchazecLinii, "t_ObjectWalkers")

void TOznacLinie::ProcessLine(TPolyLineElement *line)
{
    // A line met twice is also counted twice here, which matches the real walk, whose progress
    // counts visits and not distinct lines.
    line->SetIsDone(false);
}

PLUVO_DEFINE_CLASS_NOPROPS(TOznacPlochy, TProchazecPloch, "t_ObjectWalkers")

void TOznacPlochy::ProcessArea(TAreaElement *area)
{
    area->SetIsDone(false);
}

// ------------------------------------------------------ gauge walks

PLUVO_DEFINE_CLASS_NOPROPS(TProchazecLiniiGauge, TProchazecLinii, "t_ObjectWalkers")

void TProchazecLiniiGauge::DoIt()
{
    // walk() does not reset the count. Without this a second run over 120 lines would report 121
    // to 240 against a maximum of 120.
    SetLinesCount(0);
    markCountAndWalk<TOznacLinie>(*this, [](const TOznacLinie &marks) { return marks.LinesCount(); });
}

PLUVO_DEFINE_CLASS_NOPROPS(TProchazecPlochGauge, TProchazecPloch, "t_ObjectWalkers")

void TProchazecPlochGauge::DoIt()
{
    SetAreasCount(0);
    markCountAndWalk<TOznacPlochy>(*this, [](const TOznacPlochy &marks) { return marks.AreasCount(); });
}

// ------------------------------------------------------------ THledacLinii

PLUVO_DEFINE_CLASS_NOPROPS(THledacLinii, TProchazecLiniiGauge, "t_ObjectWalkers")

void THledacLinii::DoIt()
{
    // An Output already set is kept and added to; that includes the string made by an earlier run,
    // if it is still set.
    if (!Output()) {
        auto *result = new TPolyLineString;
        m_made.exchange(*this, result);
        SetOutput(result);
    }
    TProchazecLiniiGauge::DoIt();
}

void THledacLinii::ProcessLine(TPolyLineElement *line)
{
    GaugeSet(LinesCount());
    collectOnce(line, Output(), m_rect);
}

// ------------------------------------------------------------ THledacPloch

PLUVO_DEFINE_CLASS(THledacPloch, TProchazecPlochGauge, "t_ObjectWalkers")

void THledacPloch::declareProperties(PropertyTable<THledacPloch> &t)
{
    t.add("IncludeHoles", &Self::IncludeHoles, &Self::SetIncludeHoles);
}

void THledacPloch::DoIt()
{
    // Without an entity as Input no result is made and Output stays as it was, whereas
    // THledacLinii makes its string in any case.
    if (!ElementAs<TEntity>(Input()))
        return;
    if (!Output()) {
        auto *result = new TAreaString;
        m_made.exchange(*this, result);
        SetOutput(result);
    }
    TProchazecPlochGauge::DoIt();
}

void THledacPloch::ProcessArea(TAreaElement *area)
{
    // The hole has already been counted by Process, but it is left unmarked and unreported. If the
    // 10th area is a skipped hole, the first report comes at 20.
    if (area->IsHole() && !m_includeHoles)
        return;
    if (AreasCount() % 10 == 0)
        GaugeSet(AreasCount());
    collectOnce(area, Output(), m_rect);
}

// ----------------------------------------------------- TReadLinesIntoQTree

PLUVO_DEFINE_CLASS_NOPROPS(TReadLinesIntoQTree, TProchazecLiniiGauge, "t_ObjectWalkers")

void TReadLinesIntoQTree::DoIt()
{
    // The parameter replaces only the region; the lines are still read from the Input. Without a
    // valid region the tree and Output of the last run stay.
    TElement *regionElement = NoParameters() ? Input() : GetParameter(0);
    auto *region = ElementAs<TRectEntity>(regionElement);
    if (!region || !region->IsValid())
        return;
    auto *tree = new TSpaceLineBegEndCell;
    tree->SetName(QStringLiteral("QTREE"));
    tree->SetByDoubleRect({region->MinX(), region->MinY(), region->MaxX(), region->MaxY()});
    m_tree.exchange(*this, tree);
    GaugeSetModulo(10);
    try {
        // Declared inside the try block, so after an error the hourglass is put back before the
        // message is shown.
        BusyCursor busy;
        SetLinesCount(0);
        // The lines as the line walk meets them, each taken once; they are
        // indexed together, with no turn of the messages before the tree
        // is whole.
        std::vector<TPolyLineElement *> met;
        std::vector<const TElement *> path;
        if (TElement *input = Input())
            readerLinesBelow(input, path, met);
        // All marks are cleared before the first is set; in a single loop the second entry of a
        // line would clear its own mark. For A, B, A the tree gets A and B, while the count stays
        // 3.
        for (TPolyLineElement *line : met)
            line->SetIsDone(false);
        const int count = int(met.size());
        if (count > 100)
            StartProgress(GetName(), 0, count);
        std::vector<TPolyLineElement *> lines;
        lines.reserve(met.size());
        for (TPolyLineElement *line : met)
            if (!line->IsDone()) {
                line->SetIsDone(true);
                lines.push_back(line);
            }
        tree->AddLines(lines, m_endsByReference);
        SetLinesCount(count);
        GaugeSet(count);
    } catch (...) {
        port::showError(QStringLiteral("Error: Načítač linií do QTree"));
    }
    // Also reached after a caught error; the Output is then the tree as far as it was filled.
    SetOutput(m_tree.get());
}

// ---------------------------------------------------- TProchazecListuQTree

PLUVO_DEFINE_CLASS(TProchazecListuQTree, TProchazecObjektu, "t_ObjectWalkers")

void TProchazecListuQTree::declareProperties(PropertyTable<TProchazecListuQTree> &t)
{
    t.readOnly("LeavesCount", &Self::LeavesCount);
}

void TProchazecListuQTree::DoIt()
{
    BusyCursor busy;
    runWalk();
}

void TProchazecListuQTree::runWalk()
{
    m_leaves = 0;
    walk();
}

bool TProchazecListuQTree::QGoInside(TElement *element)
{
    // Inner cells are entered and last cells processed, never both, so nothing held by a leaf is
    // walked.
    return element && element->Is<TSpaceLineBegEndCell>() &&
           !static_cast<TSpaceLineBegEndCell *>(element)->Last();
}

bool TProchazecListuQTree::QProcessBefore(TElement *element)
{
    return element && element->Is<TSpaceLineBegEndCell>() &&
           static_cast<TSpaceLineBegEndCell *>(element)->Last();
}

void TProchazecListuQTree::Process(TElement *element)
{
    ++m_leaves;
    ProcessLeaf(static_cast<TSpaceLineBegEndCell *>(element));
}

PLUVO_DEFINE_CLASS_NOPROPS(TProchazecListuQTreeGauge, TProchazecListuQTree, "t_ObjectWalkers")

void TProchazecListuQTreeGauge::DoIt()
{
    BusyCursor busy;
    // The plain walker serves for counting, as its ProcessLeaf does nothing and it reports no
    // progress; runWalk() spares it a cursor of its own.
    TProchazecListuQTree leaves;
    leaves.SetInput(Input());
    leaves.runWalk();
    if (leaves.LeavesCount() > 100)
        StartProgress(GetName(), 0, leaves.LeavesCount());
    runWalk();
}

void TProchazecListuQTreeGauge::Process(TElement *element)
{
    // The base call counts the leaf and runs ProcessLeaf, so the progress shows leaves already
    // finished.
    TProchazecListuQTree::Process(element);
    GaugeSet(LeavesCount());
}

} // namespace pluvo
