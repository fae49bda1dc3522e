/*
 * Checks how lines and areas of a map fit together: lines inside or outside areas, area borders
 * with no line object, borders with wrong owners, and borders that do not close. The first check
 * walks the line layer and searches a quadtree of the areas. The next three share one run that
 * extracts the border lines of the areas into a list held by the check and passes them to
 * ProcessLine, which the derived checks replace with their own rule. The last walks the areas and
 * follows the border lines round their rings. Work lists and trees are built before the walk, and
 * layers are read anew after messages are handled.
 */
#include "gis/forest-editing/checks/t_LineAreaChecks.h"

#include "gis/forest-editing/checks/CheckSupport.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <unordered_set>

namespace pluvo {

namespace {

// A vertex of the line or the midpoint of one of its segments lies in the
// area (in no hole).
bool lineAreaInside(const TPolyElement *line, const TAreaElement *area)
{
    // Only vertices and segment midpoints are sampled. A segment from (0,0) to (10,0) over an area
    // that spans x from 4 to 6 has both ends outside, but its midpoint (5,0) is inside and gives
    // true.
    const int n = line->GetCoordsCount();
    for (int i = 0; i < n; ++i) {
        const double x = line->GetX(i);
        const double y = line->GetY(i);
        if (area->XYIsInside(x, y))
            return true;
        if (i + 1 < n && area->XYIsInside((x + line->GetX(i + 1)) / 2, (y + line->GetY(i + 1)) / 2))
            return true;
    }
    return false;
}

} // namespace

// ------------------------------------------------------------ TCheck_LIN_ARE

PLUVO_DEFINE_CLASS(TCheck_LIN_ARE, TCheckTool, "t_LineAreaChecks")

void TCheck_LIN_ARE::declareProperties(PropertyTable<TCheck_LIN_ARE> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
    t.add("Areas", &Self::Areas, &Self::SetAreas).stored(false);
    t.add("Inside", &Self::Inside, &Self::SetInside);
}

void TCheck_LIN_ARE::PrepareQTree()
{
    // ProcessLine searches this tree, so it has to be built before the first line is taken.
    SetLevelQT(BuildLayerQTree(m_areas.get(), QStringLiteral("LEVEL QT")));
}

void TCheck_LIN_ARE::DoIt()
{
    if (!LinesAndAreasGiven(m_lines.get(), m_areas.get()))
        return;
    auto *lines = ElementAs<TEntity>(m_lines.get());
    StartProgress(GetName(), 0, lines->GetLastIndex());
    SetProgressText(QStringLiteral("Pracovní struktura ploch"));
    ProcessPendingMessages();
    PrepareQTree();
    SetProgressText(QStringLiteral("Line Checking..."));
    ProcessPendingMessages();
    for (int i = 0;; ++i) {
        // StepProgress at the end of the preceding turn may have handled messages, so the layer
        // and its count are read again.
        lines = ElementAs<TEntity>(m_lines.get());
        if (!lines || i >= lines->GetCount())
            break;
        // ProcessLine has no parameter and takes its line from this input.
        SetInput(lines->Get(i));
        ProcessLine();
        StepProgress(i);
    }
}

void TCheck_LIN_ARE::ProcessLine()
{
    TGeometryElement *input = InputElement();
    auto *line = input ? ElementAs<TPolyElement>(input->Geometry()) : nullptr;
    if (!line)
        return;
    // A border line of an area of the layer passes whatever Inside says.
    for (int i = 0; i < line->GetOwnersCount(); ++i)
        if (auto *area = ElementAs<TAreaElement>(line->GetOwnerEntity(i)))
            if (MapObjectIn(OwnerAreaOf(area), m_areas.get()))
                return;
    // Stays false when there is no tree or no area nearby, so such a line counts as lying outside.
    bool contained = false;
    if (TRectEntityQTree *tree = m_levelQT.get()) {
        std::unordered_set<const TElement *> seen;
        TQTreeWalker walker;
        for (TElement *e = walker.GetFirstElementForRectangle(tree, line->MinX(), line->MinY(), line->MaxX(),
                                                              line->MaxY(), 1.0);
             e && !contained; e = walker.GetNextElement()) {
            // An element the walker returns a second time is not tested again.
            if (!seen.insert(e).second)
                continue;
            auto *object = ElementAs<TGeometryElement>(e);
            auto *area = object ? ElementAs<TAreaElement>(object->Geometry()) : nullptr;
            if (!area)
                continue;
            // One part that holds a sampled point is enough, and the outer loop then stops as
            // well.
            for (TAreaElement *part : AreaPartsOf(area))
                if (lineAreaInside(line, part)) {
                    contained = true;
                    break;
                }
        }
    }
    // Inside names the situation that is an error: when true, a line found in an area is reported;
    // when false, a line found in none.
    if (contained == m_inside) {
        SetError(GetErrorNumber());
        AddErrorElement();
    }
}

// -------------------------------------------------- TCheck_ARE_LIN_LostLines

PLUVO_DEFINE_CLASS(TCheck_ARE_LIN_LostLines, TCheckTool, "t_LineAreaChecks")

void TCheck_ARE_LIN_LostLines::declareProperties(PropertyTable<TCheck_ARE_LIN_LostLines> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
    t.add("Areas", &Self::Areas, &Self::SetAreas).stored(false);
}

void TCheck_ARE_LIN_LostLines::DoIt()
{
    if (!LinesAndAreasGiven(m_lines.get(), m_areas.get()))
        return;
    // Border lines are plain geometry, not map objects. failLine hands them to the carrier, so it
    // is made before the walk.
    MakeCarrier();
    StartProgress(GetName(), 0, 0);
    SetProgressText(QStringLiteral("hledání hranic ploch..."));
    ProcessPendingMessages();
    auto *borders = new TOwnerEntity;
    borders->SetName(QStringLiteral("Border lines"));
    // The check owns the list from here on, and the list of an earlier run is replaced. The
    // extractor below only fills it and may go out of scope before the walk.
    m_borderLines.replace(*this, borders);
    {
        TLineExtractor extractor;
        extractor.SetNoProgress(true);
        extractor.SetNoDuplicates(true);
        extractor.SetMaxLevel(5);
        extractor.SetInput(m_areas.get());
        extractor.SetOutput(borders);
        extractor.DoIt();
    }
    const std::vector<TElement *> found = borders->Children();
    SetMaxProgress(int(found.size()) - 1);
    SetProgressText(QStringLiteral("Line Checking..."));
    ProcessPendingMessages();
    // The border lines are held by the check's own list: a turn of the
    // message loop cannot free them under the walk.
    for (int i = 0; i < int(found.size()); ++i) {
        // The walk runs over a copy of the list, so a line that has since left the list is passed
        // over.
        if (!m_borderLines || m_borderLines->IndexOf(found[size_t(i)]) < 0)
            continue;
        if (auto *line = ElementAs<TPolyLineElement>(found[size_t(i)]))
            ProcessLine(line);
        StepProgress(i);
    }
}

std::vector<TAreaElement *> TCheck_ARE_LIN_LostLines::layerAreasAround(TPolyLineElement *line,
                                                                       bool holesAsOwners) const
{
    // Owners that are not areas, or whose area has no map object in Areas, are left out. Repeated
    // entries are kept on purpose, as the same-area check looks for them.
    std::vector<TAreaElement *> areas;
    for (int i = 0; i < line->GetOwnersCount(); ++i) {
        auto *area = ElementAs<TAreaElement>(line->GetOwnerEntity(i));
        if (!area)
            continue;
        // Membership in the layer is decided by the owning area even for a hole; holesAsOwners
        // only chooses which of the two is returned.
        TAreaElement *owner = OwnerAreaOf(area);
        if (!MapObjectIn(owner, m_areas.get()))
            continue;
        areas.push_back(holesAsOwners ? owner : area);
    }
    return areas;
}

void TCheck_ARE_LIN_LostLines::failLine(TPolyLineElement *line)
{
    // The line is carried first, so that the error raised next refers to it.
    Carry(line);
    SetError(GetErrorNumber());
    AddErrorElement();
}

void TCheck_ARE_LIN_LostLines::ProcessLine(TPolyLineElement *line)
{
    // A border line fails when no map object of Lines stands for it.
    if (!MapObjectIn(line, m_lines.get()))
        failLine(line);
}

// ---------------------------------------------------- TCheck_ARE_LIN_SameAre

PLUVO_DEFINE_CLASS_NOPROPS(TCheck_ARE_LIN_SameAre, TCheck_ARE_LIN_LostLines, "t_LineAreaChecks")

void TCheck_ARE_LIN_SameAre::ProcessLine(TPolyLineElement *line)
{
    if (line->GetOwnersCount() < 2)
        return;
    // Holes are replaced by their owning area, so a line between area A and a hole of A gives A
    // twice and fails, while a line between A and a neighbour B passes.
    const std::vector<TAreaElement *> areas = layerAreasAround(line, true);
    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t k = i + 1; k < areas.size(); ++k)
            if (areas[i] == areas[k]) {
                // One repeated area is enough; returning here keeps a line from being reported
                // more than once.
                failLine(line);
                return;
            }
}

// ------------------------------------------------- TCheck_ARE_LIN_TooManyAres

PLUVO_DEFINE_CLASS_NOPROPS(TCheck_ARE_LIN_TooManyAres, TCheck_ARE_LIN_LostLines, "t_LineAreaChecks")

void TCheck_ARE_LIN_TooManyAres::ProcessLine(TPolyLineElement *line)
{
    // Two owners, one on either side, are the normal case, so a line with fewer than three needs
    // no further look.
    if (line->GetOwnersCount() < 3)
        return;
    // Holes count as themselves here. The number is taken after filtering, so three owners of
    // which one belongs to another layer make two and pass.
    if (layerAreasAround(line, false).size() >= 3)
        failLine(line);
}

// -------------------------------------------------- TCheck_ARE_LIN_OpenShape

PLUVO_DEFINE_CLASS(TCheck_ARE_LIN_OpenShape, TCheckSpaceEntity, "t_LineAreaChecks")

void TCheck_ARE_LIN_OpenShape::declareProperties(PropertyTable<TCheck_ARE_LIN_OpenShape> &t)
{
    t.add("Areas", &Self::Areas, &Self::SetAreas).stored(false);
}

void TCheck_ARE_LIN_OpenShape::DoIt()
{
    auto *areas = ElementAs<TEntity>(m_areas.get());
    if (!areas) {
        ShowCheckMessage(GetName() + QStringLiteral(": Areas není definováno!"));
        return;
    }
    MakeCarrier();
    StartProgress(GetName(), 0, areas->GetLastIndex());
    SetProgressText(QStringLiteral("hledání neuzavřených hranic ploch..."));
    ProcessPendingMessages();
    for (int i = 0;; ++i) {
        areas = ElementAs<TEntity>(m_areas.get());
        if (!areas || i >= areas->GetCount())
            break;
        SetProgress(i);
        ProcessPendingMessages();
        // The messages just handled may have changed the layer, so it is fetched and the index
        // tested once more.
        areas = ElementAs<TEntity>(m_areas.get());
        if (!areas || i >= areas->GetCount())
            break;
        auto *object = ElementAs<TGeometryElement>(areas->Get(i));
        auto *area = object ? ElementAs<TAreaElement>(object->Geometry()) : nullptr;
        if (!area)
            continue;
        try {
            for (TAreaElement *part : AreaPartsOf(area))
                ProcessArea(part);
        } catch (const std::exception &) {
            // An exception ends the work on this area alone; its index is shown and the walk goes
            // on with the next.
            ShowCheckMessage(QStringLiteral("Exception at index ") + QString::number(i));
        }
    }
}

void TCheck_ARE_LIN_OpenShape::ProcessArea(TAreaElement *area)
{
    // Only areas composed of border lines can have a gap between them; other shapes are passed
    // over.
    auto *bordered = ElementAs<TPolyLineAreaElement>(area);
    if (!bordered)
        return;
    // The flag tells whether the line runs round the ring in its own direction (true) or
    // backwards.
    std::vector<std::pair<TPolyLineElement *, bool>> parts;
    for (int i = 0; i < bordered->GetCount(); ++i)
        if (auto *line = ElementAs<TPolyLineElement>(bordered->Get(i)))
            parts.push_back({line, bordered->GetOrigin(i)});
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto &[line, begin] = parts[i];
        // The last line is followed by the first. With a single line this compares its own end
        // with its own start.
        const auto &[next, nextBegin] = parts[(i + 1) % parts.size()];
        const int n = line->GetCoordsCount();
        const int m = next->GetCoordsCount();
        if (n == 0 || m == 0)
            continue;
        // The end of this line and the start of the next, in the ring's
        // direction.
        const int e = begin ? n - 1 : 0;
        // A line of four vertices taken backwards ends at index 0, and a following line of three
        // vertices taken backwards starts at index 2.
        const int s = nextBegin ? 0 : m - 1;
        const double ex = line->GetX(e), ey = line->GetY(e);
        // The comparison is exact, without a tolerance, so the slightest gap is reported.
        if (ex != next->GetX(s) || ey != next->GetY(s)) {
            // The area is carried as the faulty object, while the position is the end of the line
            // before the gap.
            Carry(area);
            Fail(1, ex, ey);
        }
    }
}

} // namespace pluvo
