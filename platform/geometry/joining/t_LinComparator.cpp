#include "platform/geometry/joining/t_LinComparator.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/geometry/spatial/QTreeWalker.h"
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

// A new segment list of the line's segments, in order.
TLinesAbscEntity *segmentsOfLine(TPolyLineElement &line)
{
    auto *list = new TLinesAbscEntity;
    const int segments = line.GetCoordsCount() - 1;
    const WeakRef<TPolyLineElement> ref(&line);
    for (int i = 0; i < segments; ++i)
        list->AddElement(new TTopLinAbscissa(&line, ref, i));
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
    const double tol = m_tolerance;
    const TDoubleRect box = firstRunBox(*list);

    // The lines near the new line, each once, gathered before any of them
    // is read: the message loop runs between the lines.
    std::vector<WeakRef<TPolyLineElement>> nearLines;
    {
        std::unordered_set<const TElement *> seen;
        TQTreeWalker walker;
        for (TElement *e =
                 walker.GetFirstElementForRectangle(lineTree, box.MinX, box.MinY, box.MaxX, box.MaxY, tol);
             e; e = walker.GetNextElement()) {
            auto *line = dynamic_cast<TPolyLineElement *>(e);
            if (line && seen.insert(line).second && !list->ContainLine(line))
                nearLines.emplace_back(line);
        }
    }
    TElement *reference = m_refContainer.get();
    for (const WeakRef<TPolyLineElement> &ref : nearLines) {
        ProcessPendingMessages();
        TPolyLineElement *line = ref.get();
        if (!line)
            continue;
        if (m_onlyDifferentSource && ObjectRegisterOfLine(line) == reference)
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
            if (segmentTree->HasElementOverRectangle(near))
                list->AddElement(new TTopLinAbscissa(line, ref, j));
        }
    }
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

template <typename Joiner, typename Setup> void TLinComparator::runJoiner(Setup &&setup)
{
    TLinesAbscEntity *list = m_list.get();
    if (!list || list->GetCount() == 0)
        return;
    Joiner joiner;
    joiner.TakeProtocolFrom(*this);
    joiner.SetNoProgress(NoProgress());
    setup(joiner);
    joiner.SetInput(list);
    joiner.DoIt();
}

void TLinComparator::compare(TPolyLineElement *line)
{
    // The list and its index are made straight, as the two tools make them.
    m_list.replace(*this, segmentsOfLine(*line));
    TLinesAbscEntity *list = m_list.get();
    if (!list)
        return;

    {
        std::unique_ptr<TQTreeTopLinAbsc> segmentTree(segmentIndexOf(*list));
        if (segmentTree) {
            TAddLinesIntoLinesAbscEntity add;
            add.SetInput(m_qtree.get());
            add.SetLinesAbsc(list);
            add.SetQTreeAbsc(segmentTree.get());
            add.SetTolerance(m_snapDistance);
            add.SetCompareOnlyDifferentSource(m_onlyDifferentSource);
            add.SetRefContainer(m_refContainer.get());
            add.DoIt();
        }
    }

    const auto deleteZero = [&](double distance) {
        runJoiner<TDeleteZeroAbscInFirstLine>(
            [&](TDeleteZeroAbscInFirstLine &j) { j.SetSnapDistance(distance); });
    };
    if (!m_onlyEnds)
        deleteZero(m_snapDistance);
    runJoiner<TPoinPointJoiner>([&](TPoinPointJoiner &j) {
        j.SetSnapDistance(m_snapDistance);
        j.SetOnlyEnds(m_onlyEnds);
        j.SetSelfTest(m_selfTest);
    });
    deleteZero(0.0);
    runJoiner<TNewPointOldAbscJoiner>([&](TNewPointOldAbscJoiner &j) {
        j.SetSnapDistance(m_snapDistance);
        j.SetOnlyEnds(m_onlyEnds);
        j.SetSelfTest(m_selfTest);
        j.SetDivideOldLine(true);
    });
    deleteZero(0.0);
    runJoiner<TNewAbscOldPointJoiner>([&](TNewAbscOldPointJoiner &j) {
        j.SetSnapDistance(m_snapDistance);
        j.SetSelfTest(m_selfTest);
    });
    deleteZero(0.0);
    runJoiner<TAbscAbscJoiner>([&](TAbscAbscJoiner &j) { j.SetSelfTest(m_selfTest); });
}

void TLinComparator::FreeList()
{
    SetOutput(nullptr);
    m_list.replace(*this, nullptr);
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
