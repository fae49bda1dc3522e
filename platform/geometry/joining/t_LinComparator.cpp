#include "platform/geometry/joining/t_LinComparator.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/joining/AbscGrid.h"
#include "platform/geometry/joining/e_LinesAbscEntity.h"
#include "platform/geometry/joining/e_RegisteredGeometryElement.h"
#include "platform/geometry/joining/e_TopLinQTrees.h"
#include "platform/geometry/joining/t_AbscJoiners.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace pluvo {

namespace {

// The box of the segments of the list's first run.
TDoubleRect firstRunBox(const TLinesAbscEntity &list)
{
    TDoubleRect box{1e300, 1e300, -1e300, -1e300};
    const int n = list.FirstRunLength();
    for (int i = 0; i < n; ++i) {
        const TDoubleRect a = list.GetAbsc(i)->Box();
        box.MinX = std::min(box.MinX, a.MinX);
        box.MinY = std::min(box.MinY, a.MinY);
        box.MaxX = std::max(box.MaxX, a.MaxX);
        box.MaxY = std::max(box.MaxY, a.MaxY);
    }
    return box;
}

// Appends the line's segments to the list, in order.
void addSegmentsOfLine(TLinesAbscEntity &list, TPolyLineElement &line)
{
    const int segments = line.GetCoordsCount() - 1;
    const WeakRef<TPolyLineElement> ref(&line);
    for (int i = 0; i < segments; ++i)
        list.AddElement(new TTopLinAbscissa(&line, ref, i));
}

// A new segment list of the line's segments, in order.
TLinesAbscEntity *segmentsOfLine(TPolyLineElement &line)
{
    auto *list = new TLinesAbscEntity;
    addSegmentsOfLine(*list, line);
    return list;
}

// A new segment index placed on the box of the list's first run, holding
// all its segments; none for an empty list.
TQTreeTopLinAbsc *segmentIndexOf(const TLinesAbscEntity &list)
{
    if (list.GetCount() == 0)
        return nullptr;
    const TDoubleRect box = firstRunBox(list);
    auto *tree = new TQTreeTopLinAbsc;
    tree->SetForRectangle(box.MinX, box.MinY, box.MaxX, box.MaxY);
    for (int i = 0; i < list.GetCount(); ++i)
        tree->Add(list.GetAbsc(i));
    return tree;
}

// The line's "Cislo" as the protocol writes it.
QString lineNumberText(const TElement *line)
{
    return line && line->HasPropertyByName(QStringLiteral("Cislo"))
               ? line->GetPropertyStringByName(QStringLiteral("Cislo"))
               : QStringLiteral("0");
}

template <typename NearNewSegment>
void AddNearOldSegments(TQTreeTopLin &lineTree, TLinesAbscEntity &list, double tol, bool onlyDifferentSource,
                        TElement *reference, NearNewSegment &&nearNewSegment)
{
    const TDoubleRect box = firstRunBox(list);

    // The lines near the new line, each once, gathered before any of them
    // is read: the message loop runs between the lines.
    std::vector<WeakRef<TPolyLineElement>> nearLines;
    {
        std::unordered_set<const TElement *> seen;
        TQTreeWalker walker;
        for (TElement *e =
                 walker.GetFirstElementForRectangle(&lineTree, box.MinX, box.MinY, box.MaxX, box.MaxY, tol);
             e; e = walker.GetNextElement()) {
            auto *line = dynamic_cast<TPolyLineElement *>(e);
            if (line && seen.insert(line).second && !list.ContainLine(line))
                nearLines.emplace_back(line);
        }
    }
    for (const WeakRef<TPolyLineElement> &ref : nearLines) {
        ProcessPendingMessages();
        TPolyLineElement *line = ref.get();
        if (!line)
            continue;
        if (onlyDifferentSource && ObjectRegisterOfLine(line) == reference)
            continue;
        const int segments = line->GetCoordsCount() - 1;
        for (int j = 0; j < segments; ++j) {
            const T2DCoordinate *a = line->GetCoord(j);
            const T2DCoordinate *b = line->GetCoord(j + 1);
            if (!a || !b)
                continue;
            const TDoubleRect near{std::min(a->x(), b->x()) - tol, std::min(a->y(), b->y()) - tol,
                                   std::max(a->x(), b->x()) + tol, std::max(a->y(), b->y()) + tol};
            if (near.MinX > box.MaxX || near.MaxX < box.MinX || near.MinY > box.MaxY || near.MaxY < box.MinY)
                continue;
            if (nearNewSegment(near))
                list.AddElement(new TTopLinAbscissa(line, ref, j));
        }
    }
}

// The first run holds this many segments at most when a walk over them
// answers as the segment index would: the index keeps that many in one
// leaf, where it walks them too, and making it costs more than the walk.
constexpr int kLinComparatorWalkedRun = 32;

// Some segment of the list's first run touches the rectangle (closed
// bounds, as the segment index tests them).
bool firstRunTouches(const TLinesAbscEntity &list, int n, const TDoubleRect &r)
{
    for (int i = 0; i < n; ++i)
        if (list.GetAbsc(i)->IsOverRectangle(0.0, r.MinX, r.MinY, r.MaxX, r.MaxY))
            return true;
    return false;
}

} // namespace

// --------------------------------------------------- TCreateLinesAbscEntity

PLUVO_DEFINE_CLASS_NOPROPS(TCreateLinesAbscEntity, TTool, "t_LinComparator")

void TCreateLinesAbscEntity::DoIt()
{
    if (auto *line = dynamic_cast<TPolyLineElement *>(Input()))
        SetOutput(segmentsOfLine(*line));
}

// ------------------------------------------------------ TCreateLinQTreeAbsc

PLUVO_DEFINE_CLASS_NOPROPS(TCreateLinQTreeAbsc, TTool, "t_LinComparator")

void TCreateLinQTreeAbsc::DoIt()
{
    if (auto *list = dynamic_cast<TLinesAbscEntity *>(Input()); list && list->GetCount() > 0)
        SetOutput(segmentIndexOf(*list));
}

// --------------------------------------------- TAddLinesIntoLinesAbscEntity

PLUVO_DEFINE_CLASS(TAddLinesIntoLinesAbscEntity, TTool, "t_LinComparator")

void TAddLinesIntoLinesAbscEntity::declareProperties(PropertyTable<TAddLinesIntoLinesAbscEntity> &t)
{
    t.add("LinesAbsc", &Self::LinesAbsc, &Self::SetLinesAbsc);
    t.add("QTreeAbsc", &Self::QTreeAbsc, &Self::SetQTreeAbsc);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.add("CompareOnlyDifferentSource", &Self::CompareOnlyDifferentSource,
          &Self::SetCompareOnlyDifferentSource);
    t.add("RefContainer", &Self::RefContainer, &Self::SetRefContainer);
}

void TAddLinesIntoLinesAbscEntity::DoIt()
{
    auto *lineTree = dynamic_cast<TQTreeTopLin *>(Input());
    TLinesAbscEntity *list = m_linesAbsc.get();
    TQTreeTopLinAbsc *segmentTree = m_qtreeAbsc.get();
    if (!lineTree || !list || !segmentTree || list->GetCount() == 0)
        return;
    AddNearOldSegments(*lineTree, *list, m_tolerance, m_onlyDifferentSource, m_refContainer.get(),
                       [segmentTree](const TDoubleRect &near) { return segmentTree->HasElementOverRectangle(near); });
}

// ----------------------------------------------------------- TLinComparator

PLUVO_DEFINE_CLASS(TLinComparator, TProtocolTool, "t_LinComparator")

void TLinComparator::declareProperties(PropertyTable<TLinComparator> &t)
{
    t.add("QTree", &Self::QTree, &Self::SetQTree);
    t.add("SnapDistance", &Self::SnapDistance, &Self::SetSnapDistance);
    t.add("OnlyEnds", &Self::OnlyEnds, &Self::SetOnlyEnds);
    t.add("SelfTest", &Self::SelfTest, &Self::SetSelfTest);
    t.add("CompareOnlyDifferentSource", &Self::CompareOnlyDifferentSource,
          &Self::SetCompareOnlyDifferentSource);
    t.add("RefContainer", &Self::RefContainer, &Self::SetRefContainer);
}

TLinComparator::TLinComparator() = default;
TLinComparator::~TLinComparator() = default;

template <typename Joiner, typename Setup>
void TLinComparator::runJoiner(ChildField<Joiner> &field, Setup &&setup)
{
    TLinesAbscEntity *list = m_list.get();
    if (!list || list->GetCount() == 0)
        return;
    Joiner *joiner = field.getOrCreate(*this);
    joiner->TakeProtocolFrom(*this);
    joiner->SetNoProgress(NoProgress());
    setup(*joiner);
    joiner->SetInput(list);
    joiner->DoIt();
    joiner->SetInput(nullptr);
}

void TLinComparator::compare(TPolyLineElement *line)
{
    // The list is made straight, as the tool makes it, on the first line;
    // a later line empties it and takes it over.
    TLinesAbscEntity *list = m_list.get();
    if (list) {
        list->FreeAll();
        addSegmentsOfLine(*list, *line);
    } else {
        m_list.replace(*this, segmentsOfLine(*line));
        list = m_list.get();
    }
    if (!list)
        return;

    // A short new line is walked; a long one is looked up through an
    // index of its segments.
    if (list->GetCount() > 0 && m_qtree) {
        // Old segments join the list after the run: its length holds. The
        // list's grid, made now over the run alone, files them as they
        // come (they are passed over here) and serves the joiners after.
        // Should the grid be dropped meanwhile, the run is walked.
        const int run = list->FirstRunLength();
        const AbscGrid *runGrid = run > kLinComparatorWalkedRun ? list->Grid() : nullptr;
        const size_t runFiled = runGrid ? runGrid->FiledCount() : 0;
        const quint64 generation = list->GridGeneration();
        const auto nearNewSegment = [&](const TDoubleRect &near) {
            const AbscGrid *grid = list->GridGeneration() == generation ? runGrid : nullptr;
            return grid ? grid->AnyTouches(near, runFiled) : firstRunTouches(*list, run, near);
        };
        AddNearOldSegments(*m_qtree.get(), *list, m_snapDistance, m_onlyDifferentSource, m_refContainer.get(),
                           nearNewSegment);
    }

    const auto deleteZero = [&](double distance) {
        runJoiner(m_deleteZero,
            [&](TDeleteZeroAbscInFirstLine &j) { j.SetSnapDistance(distance); });
    };
    if (!m_onlyEnds)
        deleteZero(m_snapDistance);
    runJoiner(m_pointPoint, [&](TPoinPointJoiner &j) {
        j.SetSnapDistance(m_snapDistance);
        j.SetOnlyEnds(m_onlyEnds);
        j.SetSelfTest(m_selfTest);
    });
    deleteZero(0.0);
    runJoiner(m_pointSegment, [&](TNewPointOldAbscJoiner &j) {
        j.SetSnapDistance(m_snapDistance);
        j.SetOnlyEnds(m_onlyEnds);
        j.SetSelfTest(m_selfTest);
        j.SetDivideOldLine(true);
    });
    deleteZero(0.0);
    runJoiner(m_segmentPoint, [&](TNewAbscOldPointJoiner &j) {
        j.SetSnapDistance(m_snapDistance);
        j.SetSelfTest(m_selfTest);
    });
    deleteZero(0.0);
    runJoiner(m_segmentSegment, [&](TAbscAbscJoiner &j) { j.SetSelfTest(m_selfTest); });
}

void TLinComparator::FreeList()
{
    SetOutput(nullptr);
    if (TLinesAbscEntity *list = m_list.get())
        list->FreeAll();
}

void TLinComparator::DoIt()
{
    auto *line = dynamic_cast<TPolyLineElement *>(Input());
    SetOutput(nullptr);
    if (!line || !m_qtree.get())
        return;
    const QString number = lineNumberText(line);
    try {
        compare(line);
        SetOutput(m_list.get());
    } catch (const std::exception &e) {
        m_list.replace(*this, nullptr);
        WriteProtocolLine(QStringLiteral("Chyba při komparaci linie č.") + number + QStringLiteral(": ") +
                          ExceptionText(e));
    }
}

} // namespace pluvo
