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
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <cmath>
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
    TGeometryElement *at(const TAreaElement &area)
    {
        m_finder.SetX(area.GetX());
        m_finder.SetY(area.GetY());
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

std::vector<TAreaElement *> repairSrfBuilt(TAreasFromClearLines &builder, TEntity &lines)
{
    builder.SetNoProgress(true);
    builder.SetInput(&lines);
    builder.DoIt();
    std::vector<TAreaElement *> built;
    if (auto *areas = ElementAs<TEntity>(builder.Output()))
        for (TElement *e : areas->Children())
            if (auto *area = ElementAs<TAreaElement>(e))
                built.push_back(area);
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
    const std::vector<TAreaElement *> built = repairSrfBuilt(builder, *lines);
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
    const std::vector<TAreaElement *> built = repairSrfBuilt(builder, *lines);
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

} // namespace pluvo
