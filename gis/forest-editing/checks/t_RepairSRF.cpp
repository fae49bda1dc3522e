#include "gis/forest-editing/checks/t_RepairSRF.h"

#include "gis/forest-editing/checks/CheckSupport.h"
#include "gis/forest-editing/checks/t_SolveErrors.h"
#include "gis/forest-editing/unit-tools/t_ForestLineTests.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/geometry/layertools/t_JoinLayerLines.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace pluvo {

PLUVO_DEFINE_CLASS(TRepairSRF, TTool, "t_RepairSRF")

void TRepairSRF::declareProperties(PropertyTable<TRepairSRF> &t)
{
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.add("DETLines", &Self::DETLines, &Self::SetDETLines);
    t.add("RefAreas", &Self::RefAreas, &Self::SetRefAreas);
    t.add("SRFAre", &Self::SRFAre, &Self::SetSRFAre).stored(false);
    t.add("TEZ", &Self::TEZ, &Self::SetTEZ).stored(false);
    t.readOnly("Errors", &Self::Errors);
    t.readOnly("Lines", &Self::Lines);
    t.readOnly("RefLines", &Self::RefLines);
    t.readOnly("NewAreas1", &Self::NewAreas1);
}

namespace {

// The old areas of the layer in a quadtree, and the one holding a built
// area's label point. A label point lying on a border between old areas
// (a merged area's centre often does) is in none of them exactly: it is
// then looked up again within the tolerance.
class RepairSrfOldAreas {
public:
    RepairSrfOldAreas(TEntity &layer, double tolerance)
        : m_tree(BuildLayerQTree(&layer, QStringLiteral("REQT"))), m_tolerance(tolerance)
    {
        m_finder.SetInput(m_tree.get());
        m_finder.SetTolerance(0);
    }
    TGeometryElement *at(const TAreaElement &area) { return at(area.GetX(), area.GetY()); }
    TGeometryElement *at(double x, double y)
    {
        m_finder.SetX(x);
        m_finder.SetY(y);
        m_finder.SetTolerance(0);
        m_finder.DoIt();
        if (!m_finder.Output() && m_tolerance > 0) {
            m_finder.SetTolerance(m_tolerance);
            m_finder.DoIt();
        }
        return ElementAs<TGeometryElement>(m_finder.Output());
    }

private:
    std::unique_ptr<TRectEntityQTree> m_tree;
    TFindRectEntityInQTreeByXY m_finder;
    double m_tolerance;
};

// A copy of the old area element (its stored values) carrying the built
// area; a felling copy joins the stand group of the old one.
TGeometryElement *repairSrfCopy(const TGeometryElement &old, TAreaElement *area)
{
    auto *copy = ElementAs<TGeometryElement>(CopyElement(&old));
    if (!copy)
        return nullptr;
    copy->SetGeometry(area);
    if (auto *felling = ElementAs<Tgis_UserAreaElement>(copy))
        if (Tgis_PorostniSkupina *group = static_cast<const Tgis_UserAreaElement &>(old).Get_Skupina())
            felling->Set_Skupina(group);
    return copy;
}

// The start of a border part in walk orientation.
TDoubleCoord repairSrfPartStart(const TPolyLineElement &line, bool begin)
{
    const T2DCoordinate *v = line.GetOrientedCoordElement(0, begin);
    return v ? TDoubleCoord{v->GetX(), v->GetY()} : TDoubleCoord{};
}

struct RepairSrfPart {
    TPolyLineElement *line;
    bool begin;
};

// Twice the signed area of a loop of border parts.
double repairSrfLoopArea(const std::vector<RepairSrfPart> &loop)
{
    double twice = 0;
    bool first = true;
    TDoubleCoord o{}, prev{};
    for (const RepairSrfPart &part : loop) {
        const int n = part.line->GetCoordsCount();
        for (int k = 0; k < n; ++k) {
            const T2DCoordinate *v = part.line->GetOrientedCoordElement(k, part.begin);
            if (!v)
                continue;
            const TDoubleCoord p{v->GetX(), v->GetY()};
            if (first) {
                o = prev = p;
                first = false;
                continue;
            }
            twice += (prev.X - o.X) * (p.Y - o.Y) - (p.X - o.X) * (prev.Y - o.Y);
            prev = p;
        }
    }
    return twice;
}

// A face whose border walk passes one node twice (a border that crossed
// itself, cut at the crossing, leaves a loop hanging on the area's own
// border) is a ring touching itself, which no polygon may be. The walk is
// cut at every node it meets again: the loop turning the area's way stays
// its border, the loops turning the other way become its holes, and a
// loop enclosing nothing (a line walked there and back) is dropped.
void repairSrfSplitTouchingRing(TPolyLineAreaElement &area)
{
    std::vector<RepairSrfPart> walk;
    const auto &children = area.Children();
    for (size_t i = 0; i < children.size(); ++i)
        if (auto *line = ElementAs<TPolyLineElement>(children[i]))
            walk.push_back({line, area.GetOrigin(int(i))});
    if (walk.size() < 2)
        return;
    std::vector<std::vector<RepairSrfPart>> loops;
    std::vector<RepairSrfPart> open;
    std::vector<TDoubleCoord> starts;
    for (const RepairSrfPart &part : walk) {
        const TDoubleCoord at = repairSrfPartStart(*part.line, part.begin);
        const auto seen = std::find_if(starts.begin(), starts.end(),
                                       [&](const TDoubleCoord &s) { return s.X == at.X && s.Y == at.Y; });
        if (seen != starts.end()) {
            const auto from = seen - starts.begin();
            loops.emplace_back(open.begin() + from, open.end());
            open.resize(size_t(from));
            starts.resize(size_t(from));
        }
        open.push_back(part);
        starts.push_back(at);
    }
    if (loops.empty())
        return;
    loops.push_back(std::move(open));
    const double whole = repairSrfLoopArea(walk);
    std::vector<double> sizes;
    size_t shell = loops.size();
    for (size_t i = 0; i < loops.size(); ++i) {
        sizes.push_back(repairSrfLoopArea(loops[i]));
        if ((sizes[i] > 0) == (whole > 0) &&
            (shell == loops.size() || std::abs(sizes[i]) > std::abs(sizes[shell])))
            shell = i;
    }
    if (shell == loops.size())
        return;
    const double negligible = 1e-12 * std::abs(sizes[shell]);
    // Two loops turning the area's way would be two areas touching at a
    // point; the walk of a face never gives that, and it is left as it is.
    for (size_t i = 0; i < loops.size(); ++i)
        if (i != shell && (sizes[i] > 0) == (whole > 0) && std::abs(sizes[i]) > negligible)
            return;

    // The lines stay held while the area's border is laid anew.
    TOwnerEntity held;
    for (const RepairSrfPart &part : walk)
        if (!part.line->IsMyOwner(&held))
            held.AddElement(part.line);
    for (int i = area.GetCount() - 1; i >= 0; --i)
        if (ElementAs<TPolyLineElement>(area.Get(i)))
            area.RemoveElementIndex(i);
    for (const RepairSrfPart &part : loops[shell])
        area.AddPolyLine(part.line, part.begin);
    for (size_t i = 0; i < loops.size(); ++i) {
        if (i == shell || std::abs(sizes[i]) <= negligible)
            continue;
        auto *hole = new TPolyLineAreaElement;
        hole->SetIsHole(true);
        for (const RepairSrfPart &part : loops[i])
            hole->AddPolyLine(part.line, part.begin);
        hole->RecalculateRect();
        area.AddHole(hole);
    }
    area.RecalculateRect();
    PlaceAreaLabelPoint(&area);
    for (const RepairSrfPart &part : walk)
        if (part.line->IsMyOwner(&held))
            held.RemoveElement(part.line);
}

// A point well inside the area, at least `margin` from its border where
// the area allows: the label point when it lies inside, away from every
// vertex height and in the middle of a stretch wider than twice the
// margin; else the middle of the widest inside stretch on a line halfway
// between two neighbouring vertex heights, the line of the tallest such
// bands or of the label's band that gives the roomiest point. The label
// point of an area two cells high lies on the line of the cells' common
// border, on the borders of the old areas there: a lookup by it would
// find one of them at random.
TDoubleCoord repairSrfInsidePoint(const TAreaElement &area, double margin)
{
    const double lx = area.GetX(), ly = area.GetY();
    std::vector<double> heights;
    const auto collect = [&](const TAreaElement &ring) {
        ring.WalkVertices([&](double, double y) {
            heights.push_back(y);
            return true;
        });
    };
    collect(area);
    area.ForEachHole([&](TAreaElement *hole) { collect(*hole); });
    if (heights.size() < 3)
        return {lx, ly};
    double below = -std::numeric_limits<double>::infinity(), above = std::numeric_limits<double>::infinity();
    for (double y : heights) {
        if (y <= ly)
            below = std::max(below, y);
        if (y >= ly)
            above = std::min(above, y);
    }
    if (area.XYIsInside(lx, ly) && below < ly && ly < above) {
        double x = lx;
        const double width = WidestInsideStretch(area, ly, x);
        if (std::min({width / 2 - std::abs(x - lx), ly - below, above - ly}) > margin)
            return {lx, ly};
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    // The bands: the label's (both beside it when it lies at a vertex
    // height) and the tallest few.
    std::vector<size_t> bands;
    for (size_t k = 0; k + 1 < heights.size(); ++k)
        if (heights[k + 1] >= below && heights[k] <= above)
            bands.push_back(k);
    std::vector<size_t> tallest(heights.size() - 1);
    for (size_t k = 0; k < tallest.size(); ++k)
        tallest[k] = k;
    const size_t kept = std::min<size_t>(8, tallest.size());
    std::partial_sort(tallest.begin(), tallest.begin() + std::ptrdiff_t(kept), tallest.end(), [&](size_t a, size_t b) {
        return heights[a + 1] - heights[a] > heights[b + 1] - heights[b];
    });
    bands.insert(bands.end(), tallest.begin(), tallest.begin() + std::ptrdiff_t(kept));
    // A point's room: how far from the border it is, as far as the band
    // and the stretch tell (half the stretch, half the band's height).
    TDoubleCoord best{lx, ly};
    double bestRoom = 0;
    for (size_t k : bands) {
        const double y = (heights[k] + heights[k + 1]) / 2;
        double x = lx;
        const double room = std::min(WidestInsideStretch(area, y, x) / 2, (heights[k + 1] - heights[k]) / 2);
        if (room > bestRoom) {
            bestRoom = room;
            best = {x, y};
        }
    }
    return best;
}

// The areas built from the lines, each with its label point well inside
// it (at least the tolerance from its border where it can be): the label
// point finds the old area whose values the built one takes.
std::vector<TAreaElement *> repairSrfBuilt(TAreasFromClearLines &builder, TEntity &lines, double tolerance)
{
    builder.SetNoProgress(true);
    builder.SetInput(&lines);
    builder.DoIt();
    std::vector<TAreaElement *> built;
    if (auto *areas = ElementAs<TEntity>(builder.Output()))
        for (TElement *e : areas->Children())
            if (auto *area = ElementAs<TAreaElement>(e)) {
                if (auto *bordered = ElementAs<TPolyLineAreaElement>(area))
                    repairSrfSplitTouchingRing(*bordered);
                const TDoubleCoord inside = repairSrfInsidePoint(*area, tolerance);
                if (inside.X != area->GetX() || inside.Y != area->GetY()) {
                    area->SetAbsRefX(inside.X);
                    area->SetAbsRefY(inside.Y);
                }
                built.push_back(area);
            }
    return built;
}

} // namespace

TAreaCollection *TRepairSRF::newAreaCollection(ChildField<TAreaCollection> &field, TEntity &owner,
                                               const QString &name)
{
    auto *collection = new TAreaCollection;
    collection->SetName(name);
    field.select(owner, collection);
    return collection;
}

template <typename Test> void TRepairSRF::freeLines(TEntity &lines, Test &&test)
{
    const WeakRef<TEntity> held = &lines;
    for (int i = lines.GetCount() - 1; i >= 0; --i) {
        if (!held || i >= held->GetCount())
            continue;
        auto *line = ElementAs<TPolyLineElement>(held->Get(i));
        if (!line || !test(*line))
            continue;
        held->FreeElementIndex(i);
        ProcessPendingMessages();
    }
}

void TRepairSRF::DoIt()
{
    if (m_tolerance == 0)
        m_tolerance = 0.001;
    TEntity *areas = layer();
    if (!areas || areas->NoElements())
        return;
    // Each run judges by the layer it repairs: a run on hatched areas after
    // one on felling areas compares hatch symbols again.
    TElement *first = areas->Get(0);
    if (ElementAs<TTEZPlocha>(first))
        m_tez = true;
    else if (ElementAs<TSRFPlocha>(first))
        m_tez = false;
    else
        return;

    StartProgress(QStringLiteral("Oprava ") + areas->GetName(), 0, 0);
    auto step = [this](const QString &text, void (TRepairSRF::*run)()) {
        SetProgressText(text);
        ProcessPendingMessages();
        if (layer())
            (this->*run)();
    };
    step(QStringLiteral("Hledání ref. linií"), &TRepairSRF::FindRefLinesCopy);
    step(QStringLiteral("Hledání hranic ploch..."), &TRepairSRF::FindLinesCopy);
    step(QStringLiteral("přerovnání linií..."), &TRepairSRF::ClearLines);
    step(QStringLiteral("první přeplochování z kapsy vyhání..."), &TRepairSRF::MakeNewAreas);
    step(QStringLiteral("Odstranění pseudohranic..."), &TRepairSRF::RemovePseudoBorders);
    step(QStringLiteral("Konečná tvorba ploch..."), &TRepairSRF::MakeClearAreas);
    ConnectTEZ();
    EndProgress();
}

void TRepairSRF::FindRefLinesCopy()
{
    auto *refLines = new TPolyLineCollection;
    refLines->SetName(QStringLiteral("RefLines"));
    m_refLines.select(*this, refLines);
    if (TEntity *det = m_detLines.get(); det && !det->NoElements()) {
        TLineExtractor extractor;
        extractor.SetNoProgress(true);
        extractor.SetInput(det);
        extractor.SetOutput(refLines);
        extractor.SetCopyLines(true);
        extractor.SetNoDuplicates(true);
        extractor.DoIt();
    }
    refLines->ResetAndUpdate();
}

void TRepairSRF::FindLinesCopy()
{
    auto *lines = new TPolyLineCollection;
    lines->SetName(QStringLiteral("Lines"));
    m_lines.select(*this, lines);
    TLineExtractor extractor;
    extractor.SetNoProgress(true);
    extractor.SetInput(layer());
    extractor.SetOutput(lines);
    extractor.SetCopyLines(true);
    extractor.SetNoDuplicates(true);
    extractor.DoIt();
    lines->ResetAndUpdate();
}

void TRepairSRF::ClearLines()
{
    TPolyLineCollection *lines = m_lines.get();
    TPolyLineCollection *refLines = m_refLines.get();
    if (!lines || !refLines)
        return;
    // Lines joined on or cut into pieces leave the two long lists in
    // sweeps, not each with a search and a shift of the list.
    const DeferredRemovals linesBatch(lines);
    const DeferredRemovals refLinesBatch(refLines);
    {
        TSolveCriticalLinePointDistances close;
        close.SetTolerance(m_tolerance);
        for (TElement *e : std::vector<TElement *>(lines->Children())) {
            close.SetInput(e);
            close.DoIt();
        }
        close.SetInput(nullptr);
    }
    freeLines(*refLines, [](const TPolyLineElement &line) {
        return line.GetCoordsCount() < 2 || !(line.GetLength() > 0);
    });
    TJoinSimpleLines join;
    join.SetNoProgress(true);
    join.SetInput(refLines);
    join.DoIt();
    join.SetInput(lines);
    join.DoIt();
    lines->ResetAndUpdate();
    {
        TClearLines clean;
        clean.SetNoProgress(true);
        clean.SetInput(lines);
        clean.SetFixedLines(refLines);
        clean.SetSelfTest(true);
        clean.SetSnapDistance(m_tolerance);
        clean.DoIt();
    }
    {
        TClearLines ends;
        ends.SetNoProgress(true);
        ends.SetInput(lines);
        ends.SetOnlyEnds(true);
        ends.SetSelfTest(false);
        ends.SetSnapDistance(m_tolerance);
        ends.DoIt();
    }
    // Repeated entries leave the list; each line keeps its first place.
    {
        std::unordered_set<TElement *> seen;
        for (int i = 0; i < lines->GetCount();) {
            TElement *e = lines->Get(i);
            if (!seen.insert(e).second)
                lines->RemoveElementIndex(i);
            else
                ++i;
        }
    }
    const double shortest = m_tolerance / 2;
    freeLines(*lines, [shortest](const TPolyLineElement &line) {
        const int n = line.GetCoordsCount();
        const double length = line.GetLength();
        return n < 2 || !(length > 0) || (n == 2 && length < shortest);
    });
    join.SetInput(lines);
    join.DoIt();
    join.SetInput(nullptr);
}

void TRepairSRF::MakeNewAreas()
{
    auto *errors = new TOwnerEntity;
    errors->SetName(QStringLiteral("Chyby"));
    m_errors.select(*this, errors);
    newAreaCollection(m_err1, *errors, QStringLiteral("Malé plochy"));
    newAreaCollection(m_err3, *errors, QStringLiteral("Malé neplochy"));
    TAreaCollection *lost = newAreaCollection(m_err2, *errors, QStringLiteral("Ztracené plochy"));
    newAreaCollection(m_err4, *errors, QStringLiteral("Velké neplochy"));

    TPolyLineCollection *lines = m_lines.get();
    if (!lines)
        return;
    TAreasFromClearLines builder;
    const std::vector<TAreaElement *> built = repairSrfBuilt(builder, *lines, m_tolerance);
    TAreaCollection *withAttributes = newAreaCollection(m_newAreas1, *this, QStringLiteral("NewAreas1"));

    TEntity *areas = layer();
    RepairSrfOldAreas old(*areas, m_tolerance);
    std::unordered_set<TElement *> matched;
    SetProgress(0);
    SetMaxProgress(int(built.size()) - 1);
    for (size_t i = 0; i < built.size(); ++i) {
        TGeometryElement *source = old.at(*built[i]);
        if (!source)
            continue;
        SetProgress(int(i));
        ProcessPendingMessages();
        matched.insert(source);
        if (TGeometryElement *copy = repairSrfCopy(*source, built[i]))
            withAttributes->AddElement(copy);
    }
    if ((areas = layer()))
        for (TElement *e : areas->Children())
            if (!matched.count(e))
                lost->AddElement(e);
    SetProgress(0);
}

void TRepairSRF::RemovePseudoBorders()
{
    TPolyLineCollection *lines = m_lines.get();
    TPolyLineCollection *refLines = m_refLines.get();
    if (!lines)
        return;
    std::unordered_set<TElement *> fixed;
    if (refLines)
        fixed.insert(refLines->Children().begin(), refLines->Children().end());
    TSRFBorderTestTool test;
    test.SetTEZ(m_tez);
    freeLines(*lines, [&](TPolyLineElement &line) {
        if (fixed.count(&line))
            return false;
        test.SetInput(&line);
        test.DoIt();
        return test.Result();
    });
    test.SetInput(nullptr);
    // The copies of the first building were members of their stand groups
    // only for the test: they leave them, so that the groups hold the
    // final areas alone.
    if (TAreaCollection *firstAreas = m_newAreas1.get())
        for (TElement *e : firstAreas->Children())
            if (auto *felling = ElementAs<Tgis_UserAreaElement>(e))
                felling->Set_Skupina(nullptr);
}

void TRepairSRF::MakeClearAreas()
{
    TPolyLineCollection *lines = m_lines.get();
    if (!lines)
        return;
    TAreasFromClearLines builder;
    const std::vector<TAreaElement *> built = repairSrfBuilt(builder, *lines, m_tolerance);
    TEntity *areas = layer();
    auto result = std::make_unique<TAreaCollection>();
    {
        RepairSrfOldAreas old(*areas, m_tolerance);
        SetProgress(0);
        SetMaxProgress(int(built.size()) - 1);
        for (size_t i = 0; i < built.size(); ++i) {
            TAreaElement *area = built[i];
            const bool small = std::abs(area->GetArea()) < kSmallArea;
            TGeometryElement *source = old.at(*area);
            if (!source) {
                // A large piece without attributes is not dropped silently.
                TAreaCollection *into = small ? m_err3.get() : m_err4.get();
                if (into)
                    into->AddElement(area);
                continue;
            }
            SetProgress(int(i));
            ProcessPendingMessages();
            TGeometryElement *copy = repairSrfCopy(*source, area);
            if (!copy)
                continue;
            result->AddElement(copy);
            if (small && m_err1)
                m_err1->AddElement(copy);
        }
    }
    if (!(areas = layer()))
        return;
    listLostAreas(*areas, *result);
    // The old felling areas leave their stand groups with the layer: the
    // groups hold the rebuilt ones instead.
    for (TElement *e : std::vector<TElement *>(areas->Children()))
        if (auto *felling = ElementAs<Tgis_UserAreaElement>(e))
            felling->Set_Skupina(nullptr);
    areas->FreeAll();
    for (TElement *e : result->Children())
        areas->AddElement(e);
    if (auto *rect = ElementAs<TRectEntity>(areas))
        rect->ResetAndUpdate();
    SetProgress(0);
}

// "Ztracené plochy" after the final building: the old areas that did not
// come back, judged by the result alone: a point well inside the old area
// (of its largest part) lies in no rebuilt area of its own hatch. The
// first building's list is only a guess, and which old area gave a
// rebuilt one its values says nothing of where the old area went: an area
// whose border is open wider than the tolerance merges with its
// neighbour, and the merged area takes the values of the one its label
// point lies in; an area unmatched in the first building can come back.
void TRepairSRF::listLostAreas(TEntity &areas, TAreaCollection &result)
{
    TAreaCollection *lost = m_err2.get();
    if (!lost)
        return;
    RepairSrfOldAreas rebuilt(result, m_tolerance);
    const auto cameBack = [&](TElement *e) {
        auto *unit = ElementAs<Tgis_ForestUnit>(e);
        if (!unit)
            return false;
        const TAreaElement *largest = nullptr;
        for (TAreaElement *part : AreaPartsOf(unit->Geometry()))
            if (!largest || std::abs(part->GetArea()) > std::abs(largest->GetArea()))
                largest = part;
        if (!largest)
            return false;
        const TDoubleCoord inside = repairSrfInsidePoint(*largest, m_tolerance);
        auto *into = ElementAs<Tgis_ForestUnit>(rebuilt.at(inside.X, inside.Y));
        return into && SameHatchUnit(*unit, *into, m_tez);
    };
    for (int i = lost->GetCount() - 1; i >= 0; --i)
        lost->RemoveElementIndex(i);
    for (TElement *e : areas.Children())
        if (!cameBack(e))
            lost->AddElement(e);
}

} // namespace pluvo
