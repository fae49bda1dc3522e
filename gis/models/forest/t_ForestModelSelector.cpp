/*
 * Finds the forest unit of a wanted class under the point X, Y by going down from the model's
 * children, and keeps it as the tool's output. DoIt first asks whether the last frame still holds
 * the point; otherwise it clears the results and lets searchBelow descend through the items. The
 * reference frame is noted on the way down, the path on the way back up. Without a model or a
 * frame class DoIt returns and leaves the results as they were.
 */
#include "gis/models/forest/t_ForestModelSelector.h"

#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TForestModelSelector, TFrameSelector, "t_ForestModelSelector")

void TForestModelSelector::declareProperties(PropertyTable<TForestModelSelector> &t)
{
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel);
    t.add("FrameClassName", &Self::FrameClassName, &Self::SetFrameClassName);
    t.add("ReferenceFrameClassName", &Self::ReferenceFrameClassName, &Self::SetReferenceFrameClassName);
    t.add("ActualFrame", &Self::ActualFrame, &Self::SetActualFrame).stored(false);
    t.add("ActualReferenceFrame", &Self::ActualReferenceFrame, &Self::SetActualReferenceFrame).stored(false);
    t.add("ActualLHC", &Self::ActualLHC, &Self::SetActualLHC).stored(false);
    t.add("ActualLS", &Self::ActualLS, &Self::SetActualLS).stored(false);
    t.add("ActualOddeleni", &Self::ActualOddeleni, &Self::SetActualOddeleni).stored(false);
    t.add("ActualDilec", &Self::ActualDilec, &Self::SetActualDilec).stored(false);
    t.add("ActualPorost", &Self::ActualPorost, &Self::SetActualPorost).stored(false);
    t.add("ActualSkupina", &Self::ActualSkupina, &Self::SetActualSkupina).stored(false);
}

TForestModelSelector::TForestModelSelector()
{
    // In a constructor the virtual call runs this class's own version; a new selector thus looks
    // for its model at once.
    FindInput();
}

void TForestModelSelector::FindInput()
{
    Tgis_ForestModel *old = m_model;
    m_model = ElementAs<Tgis_ForestModel>(FindModelInProjectData(Tgis_ForestModel::staticClass()));
    // The frame belongs to the model it was found in, so a different model, or none, drops it and
    // the next run searches in full.
    if (m_model.get() != old)
        SetActualFrame(nullptr);
}

void TForestModelSelector::SetFrameClassName(const QString &name)
{
    m_frameClassName = name;
    m_frameClass = GetRegisteredClass(name);
}

void TForestModelSelector::SetReferenceFrameClassName(const QString &name)
{
    m_referenceClassName = name;
    m_referenceClass = GetRegisteredClass(name);
}

void TForestModelSelector::DoIt()
{
    Tgis_ForestModel *model = m_model;
    if (Busy() || !model || !m_frameClass)
        return;
    if (Tgis_ForestUnit *frame = ActualFrame();
        frame && frame->PointIsInside(X(), Y()) && frame->IsHitByXY(X(), Y(), 0))
        return;
    ++m_fullSearches;
    SetBusy(true);
    SetActualFrame(nullptr);
    m_referenceFrame = nullptr;
    m_pathLength = 0;
    for (TElement *child : model->Children()) {
        auto *unit = ElementAs<Tgis_ItemsForestUnit>(child);
        if (!unit)
            continue;
        // Only the exact class counts as reference here, not one derived from it.
        const bool reference = m_referenceClass && &unit->classInfo() == m_referenceClass;
        if (!reference && !unit->PointIsInside(X(), Y()))
            continue;
        if (Tgis_ForestUnit *found = searchBelow(unit)) {
            recordPathUnit(unit);
            SetActualFrame(found);
            SetBusy(false);
            return;
        }
    }
    // Branches that led to no frame may have left their reference unit here.
    m_referenceFrame = nullptr;
    SetBusy(false);
}

void TForestModelSelector::SetRecordPath(bool on)
{
    // Switched on, the next run searches afresh, so the frame it keeps has
    // its path.
    if (on && !m_recordPath)
        SetActualFrame(nullptr);
    m_recordPath = on;
    m_pathLength = 0;
}

Tgis_ForestUnit *TForestModelSelector::PathUnit(int index) const
{
    return index >= 0 && index < m_pathLength ? m_path[size_t(index)].get() : nullptr;
}

// Called on the way back up from the frame found, so the frame comes first.
void TForestModelSelector::recordPathUnit(Tgis_ForestUnit *unit)
{
    // From a management unit down to a stand group the path has six entries; beyond eight the
    // uppermost units would be left out.
    if (m_recordPath && m_pathLength < kPathDepth)
        m_path[size_t(m_pathLength++)] = unit;
}

Tgis_ForestUnit *TForestModelSelector::searchBelow(Tgis_ItemsForestUnit *unit)
{
    if (unit->NoItems())
        return nullptr;
    const ClassInfo *itemClass = unit->GetItemClass();
    // The item class holds for the whole level, so whether its children are frames or have to be
    // entered is settled before the loop.
    const bool frameLevel = itemClass == m_frameClass;
    const bool referenceLevel = m_referenceClass && itemClass == m_referenceClass;
    if (m_referenceClass && &unit->classInfo() == m_referenceClass)
        m_referenceFrame = unit;
    for (TElement *e : unit->Items()->Children()) {
        auto *child = ElementAs<Tgis_ForestUnit>(e);
        if (!child || (!referenceLevel && !child->PointIsInside(X(), Y())))
            continue;
        if (frameLevel) {
            // A box may hold the point while the geometry does not, so a miss goes on to the next
            // sibling.
            if (child->IsHitByXY(X(), Y(), 0)) {
                recordPathUnit(child);
                return child;
            }
            continue;
        }
        auto *withItems = ElementAs<Tgis_ItemsForestUnit>(child);
        // A child that cannot hold items ends the search of this level; its siblings are not
        // tried.
        if (!withItems)
            return nullptr;
        if (Tgis_ForestUnit *found = searchBelow(withItems)) {
            recordPathUnit(child);
            return found;
        }
    }
    return nullptr;
}

} // namespace pluvo
