/*
 * Joins, copies and tidies the unit trees of forest models. One tool hangs the contents of a
 * source model under the units of equal number in a target, one rebuilds selected stands or stand
 * groups in a target, and one merges duplicate siblings inside a single model. The first two work
 * through the target's current units, so the levels have to be made in order from the LHC
 * downwards. The copying tool shares geometry objects with the source, and both it and the tidying
 * tool enter units with geometry in the two area layers.
 */
#include "gis/forest-editing/unit-tools/t_ForestModelJoins.h"

#include "platform/core/tools/PositionalParameters.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TJoinForestModel, TTool, "t_ForestModelJoins")
PLUVO_DEFINE_CLASS(TDuplicateForestModelForSelect, TJoinForestModel, "t_ForestModelJoins")
PLUVO_DEFINE_CLASS(TSolveForestModelMishMash, TTool, "t_ForestModelJoins")

void TJoinForestModel::declareProperties(PropertyTable<TJoinForestModel> &t)
{
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel);
    t.add("ForestModel1", &Self::ForestModel1, &Self::SetForestModel1);
    t.add("CHeckLHCNumber", &Self::CHeckLHCNumber, &Self::SetCHeckLHCNumber);
}

void TDuplicateForestModelForSelect::declareProperties(PropertyTable<TDuplicateForestModelForSelect> &t)
{
    t.add("Select", &Self::Select, &Self::SetSelect);
    t.add("DETAreas", &Self::DETAreas, &Self::SetDETAreas);
    t.add("ZAKAreas", &Self::ZAKAreas, &Self::SetZAKAreas);
    t.add("SelectIsZAK", &Self::SelectIsZAK, &Self::SetSelectIsZAK);
}

void TSolveForestModelMishMash::declareProperties(PropertyTable<TSolveForestModelMishMash> &t)
{
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel);
    t.add("FreeEmptyItems", &Self::FreeEmptyItems, &Self::SetFreeEmptyItems);
    t.add("ZAKAreas", &Self::ZAKAreas, &Self::SetZAKAreas);
    t.add("DETAreas", &Self::DETAreas, &Self::SetDETAreas);
    t.add("SilentMode", &Self::SilentMode, &Self::SetSilentMode);
}

namespace {

// The children of a unit's collection, in order (none without one).
std::vector<TElement *> joinsItemsOf(TElement *unit)
{
    // The result is a copy of the list, so callers can move the children elsewhere while looping
    // over them.
    auto *withItems = ElementAs<Tgis_ItemsForestUnit>(unit);
    TEntity *items = withItems ? withItems->Items() : nullptr;
    return items ? items->Children() : std::vector<TElement *>();
}

int joinsNumber(TElement *unit)
{
    auto *numbered = ElementAs<Tgis_CisloForestUnit>(unit);
    return numbered ? numbered->Cislo() : 0;
}

// Whether the unit holds the geometry already, alone or as a part.
bool joinsHoldsGeometry(const Tgis_ForestUnit &unit, const TGeometry *geometry)
{
    const TGeometry *present = unit.Geometry();
    if (present == geometry)
        return true;
    auto *multi = ElementAs<TMultiAreaElement>(const_cast<TGeometry *>(present));
    return multi && multi->IndexOf(const_cast<TGeometry *>(geometry)) >= 0;
}

void joinsAddOnce(TEntity *layer, TElement *unit)
{
    // A missing layer is allowed, so the tools run without their output layers.
    if (layer && layer->IndexOf(unit) < 0)
        layer->AddElement(unit);
}

void joinsResetRect(TEntity *layer)
{
    if (auto *rect = ElementAs<TRectEntity>(layer))
        rect->ResetAndUpdate();
}

} // namespace

// ------------------------------------------------------------ TJoinForestModel

QString TJoinForestModel::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"ForestModel1", "ForestModel"});
}

void TJoinForestModel::DoIt()
{
    Tgis_ForestModel *target = ForestModel(), *source = m_source.get();
    if (!target || !source) {
        port::showMessage(QStringLiteral("Chybí jeden z modelů LHC pro spojení!"));
        return;
    }
    for (TElement *u : std::vector<TElement *>(source->Children())) {
        auto *lhc = ElementAs<Tgis_LHC>(u);
        if (!lhc)
            continue;
        // The number decides only when asked for or while the target is empty; otherwise
        // everything joins the target's first LHC. With the check off, LHC 7 of the source goes
        // into LHC 3 if that one stands first.
        if (m_checkNumber || target->NoElements()) {
            target->CreateLHCCislo(lhc->Cislo());
        } else {
            for (TElement *first : target->Children())
                if (auto *firstUnit = ElementAs<Tgis_LHC>(first)) {
                    target->SetActualLHC(firstUnit);
                    break;
                }
        }
        for (TElement *d : joinsItemsOf(lhc)) {
            target->CreateLSCislo(joinsNumber(d));
            Tgis_LS *district = target->ActualLS();
            for (TElement *c : joinsItemsOf(d)) {
                // Set again for each compartment, so that it is created under this district
                // whatever is current by then.
                target->SetActualLS(district);
                Tgis_Oddeleni *compartment = target->CreateOddeleniCislo(joinsNumber(c));
                if (!compartment)
                    continue;
                TEntity *into = compartment->CheckItems();
                // The units below are added as they are, not copied, and nothing here takes them
                // out of the source.
                for (TElement *dilec : joinsItemsOf(c))
                    into->AddElement(dilec);
            }
        }
    }
    target->SetUpdateAll(true);
    target->SetSort(true);
}

// ---------------------------------------------- TDuplicateForestModelForSelect

QString TDuplicateForestModelForSelect::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"Select", "DETAreas", "ZAKAreas", "SelectIsZAK"});
}

bool TDuplicateForestModelForSelect::refuse(const char *message, int error)
{
    // Only shows the message and records the code: the caller has to return itself, and what was
    // copied before stays in the target.
    port::showMessage(QString::fromUtf8(message));
    SetError(error);
    return false;
}

void TDuplicateForestModelForSelect::duplicateGroup(Tgis_ForestModel &target, Tgis_PorostniSkupina &group)
{
    // The copy goes under the target's current stand, which the caller must set first. It receives
    // the source's own geometry object, so a repeat is recognised below by its pointer.
    Tgis_PorostniSkupina *copy = target.CreateSkupinaName(group.GetName());
    if (!copy)
        return;
    copy->SetVEK_ST(group.VEK_ST());
    copy->SetBarva(group.Barva());
    copy->SetZnacka(group.Znacka());
    copy->SetLVS(group.LVS());
    // A group selected twice doubles no area.
    if (TGeometry *geometry = group.Geometry(); geometry && !joinsHoldsGeometry(*copy, geometry))
        copy->AddGeometry(geometry);
    group.AfterCopy(copy);
    joinsAddOnce(m_detAreas.get(), copy);
}

void TDuplicateForestModelForSelect::DoIt()
{
    SetError(0);
    Tgis_ForestModel *target = ForestModel();
    if (!target) {
        refuse("Chybí Forest Model!", 1);
        return;
    }
    TEntity *select = m_select.get();
    if (!select || select->NoElements())
        return;
    // Each element's type is checked when its turn comes, so a wrong one late in the selection
    // stops the run with the earlier ones already copied.
    for (TElement *e : std::vector<TElement *>(select->Children())) {
        auto *unit = ElementAs<Tgis_ForestUnit>(e);
        if (!unit) {
            refuse("ForestModel neznámý typ výběru!", 2);
            return;
        }
        Tgis_Porost *stand = nullptr;
        if (m_selectIsZak) {
            stand = ElementAs<Tgis_Porost>(unit);
            if (!stand) {
                refuse("FM por Chybný typ výběru!", 3);
                return;
            }
        } else {
            if (!unit->Is<Tgis_PorostniSkupina>()) {
                refuse("FM psk Chybný typ výběru!", 3);
                return;
            }
            stand = unit->Get_Porost();
        }
        if (!stand)
            continue;
        Tgis_LHC *sourceLhc = unit->Get_LHC();
        const int number = sourceLhc ? sourceLhc->Cislo() : 0;
        // Cleared so that the comparison with the source below sees the LHC found or made for this
        // unit, not one left from the previous unit.
        target->SetActualLHC(nullptr);
        if (!target->GetLHCCislo(number)) {
            Tgis_LHC *made = target->CreateLHCCislo(number);
            if (made && sourceLhc) {
                made->SetNazev(sourceLhc->Nazev());
                made->SetLHC_LCR(sourceLhc->LHC_LCR());
            }
        }
        // Equal pointers mean that the target is the model the unit comes from. The test precedes
        // the creation of the lower levels, so none are added to the source.
        if (target->ActualLHC() == sourceLhc) {
            refuse("Pokoušíte se duplikovat model LHC do sebe sama!", 4);
            return;
        }
        target->CreateLSCislo(unit->LSNumber());
        target->CreateOddeleniCislo(unit->OddeleniNumber());
        Tgis_Dilec *sourceDilec = unit->Get_Dilec();
        Tgis_Dilec *dilec = target->CreateDilecName(sourceDilec ? sourceDilec->GetName() : QString());
        if (!dilec)
            continue;
        // A stand already there keeps its own attributes and geometry and only becomes current, so
        // several selected groups of one stand share one copy.
        if (auto *present = ElementAs<Tgis_Porost>(dilec->GetItemName(stand->GetName()))) {
            target->SetActualPorost(present);
        } else if (Tgis_Porost *copy = target->CreatePorostName(stand->GetName())) {
            copy->SetKVAL_P(stand->KVAL_P());
            copy->SetBarva(stand->Barva());
            copy->SetZnacka(stand->Znacka());
            copy->SetKATS(stand->KATS());
            copy->SetZVL_STATUT(stand->ZVL_STATUT());
            copy->SetKAT_Poznamka(stand->KAT_Poznamka());
            stand->AfterCopy(copy);
            if (TGeometry *geometry = stand->Geometry()) {
                copy->SetGeometry(geometry);
                joinsAddOnce(m_zakAreas.get(), copy);
            }
        }
        // Remembered because creating a group may change what is current; it is set again before
        // each group.
        Tgis_Porost *targetStand = target->ActualPorost();
        if (m_selectIsZak) {
            for (TElement *g : joinsItemsOf(stand))
                if (auto *group = ElementAs<Tgis_PorostniSkupina>(g)) {
                    target->SetActualPorost(targetStand);
                    duplicateGroup(*target, *group);
                }
        } else {
            duplicateGroup(*target, *static_cast<Tgis_PorostniSkupina *>(unit));
        }
    }
    target->SetUpdateAll(true);
    joinsResetRect(m_detAreas.get());
    joinsResetRect(m_zakAreas.get());
}

// ------------------------------------------------- TSolveForestModelMishMash

QString TSolveForestModelMishMash::NormalName(const QString &name, bool upper)
{
    // One letter is kept: " b2" becomes B with upper, b without. An empty name yields a null
    // character, which lies below the range and so becomes A or a, as does a digit. Names that end
    // up equal make their units duplicates in clean.
    QString text = name;
    text.remove(QLatin1Char(' '));
    QChar c = text.isEmpty() ? QChar() : (upper ? text[0].toUpper() : text[0].toLower());
    const QChar from = upper ? QLatin1Char('A') : QLatin1Char('a'), to = upper ? QLatin1Char('Z') : QLatin1Char('z');
    if (c < from || c > to)
        c = from;
    return QString(c);
}

void TSolveForestModelMishMash::clean(Tgis_ForestUnit &unit)
{
    // Merges duplicates among the unit's children and goes down into those that remain. The unit
    // itself is not removed, so the direct children of the model are neither merged nor freed.
    auto *parent = ElementAs<Tgis_ItemsForestUnit>(&unit);
    TEntity *items = parent ? parent->Items() : nullptr;
    if (!items)
        return;
    // The designations first, so that a duplicate is known by its
    // normalised name whichever of the two comes first.
    for (TElement *e : items->Children()) {
        if (e->Is<Tgis_Dilec>())
            e->SetName(NormalName(e->GetName(), true));
        else if (e->Is<Tgis_Porost>())
            e->SetName(NormalName(e->GetName(), false));
    }
    // Backwards, so that a deletion leaves the lower indexes in place and the first of equal units
    // comes last. For numbers 3, 5, 3 the last 3 is merged into the first before that one is
    // cleaned, so duplicates among the children it took over are resolved too.
    for (int i = items->GetLastIndex(); i >= 0; --i) {
        if (i >= items->GetCount())
            continue;
        auto *child = ElementAs<Tgis_ForestUnit>(items->Get(i));
        if (!child)
            continue;
        Tgis_ForestUnit *canonical = nullptr;
        // Numbered units are matched by number, the others by name; the first match in order is
        // the one that stays.
        const bool numbered = child->Is<Tgis_CisloForestUnit>();
        for (TElement *e : items->Children())
            if (auto *candidate = ElementAs<Tgis_ForestUnit>(e);
                candidate && (numbered ? joinsNumber(candidate) == joinsNumber(child)
                                       : candidate->GetName() == child->GetName())) {
                canonical = candidate;
                break;
            }
        if (!canonical || canonical == child) {
            // Cleaned before the test for emptiness, so that emptiness climbs: freeing a group
            // without geometry can leave its stand empty, and then the level above.
            clean(*child);
            auto *withItems = ElementAs<Tgis_ItemsForestUnit>(child);
            const bool levelWithChildren = withItems != nullptr;
            if (m_freeEmpty && !child->Geometry() &&
                ((levelWithChildren && withItems->NoItems()) || child->Is<Tgis_PorostniSkupina>())) {
                delete child;
                ++m_emptyUnits;
                continue;
            }
            // Only units that stay reach this point, with the geometry of their duplicates already
            // added.
            if (child->Geometry()) {
                if (child->Is<Tgis_Porost>())
                    joinsAddOnce(m_zakAreas.get(), child);
                else if (child->Is<Tgis_PorostniSkupina>())
                    joinsAddOnce(m_detAreas.get(), child);
            }
            continue;
        }
        // A later duplicate: its children and geometry go to the first.
        auto *target = ElementAs<Tgis_ItemsForestUnit>(canonical);
        if (target) {
            TEntity *into = target->CheckItems();
            for (TElement *grandChild : joinsItemsOf(child)) {
                // Groups change their stand through Set_Porost instead of the remove and add used
                // for the other units.
                if (auto *group = ElementAs<Tgis_PorostniSkupina>(grandChild); group && canonical->Is<Tgis_Porost>()) {
                    group->Set_Porost(static_cast<Tgis_Porost *>(canonical));
                    continue;
                }
                // Taken out before the duplicate is deleted, so that it goes without them.
                ElementAs<Tgis_ItemsForestUnit>(child)->Items()->RemoveElement(grandChild);
                into->AddElement(grandChild);
            }
        }
        if (TGeometry *geometry = child->Geometry())
            canonical->AddGeometry(geometry);
        delete child;
        // Error counts merged duplicates in this tool, so 3 means three merged units, not a
        // failure code.
        SetError(Error() + 1);
    }
}

void TSolveForestModelMishMash::DoIt()
{
    SetError(0);
    m_emptyUnits = 0;
    Tgis_ForestModel *model = ForestModel();
    if (!model) {
        port::showMessage(QStringLiteral("Model LHC chybí nebo není modelem LHC!"));
        return;
    }
    for (TElement *e : std::vector<TElement *>(model->Children()))
        if (auto *unit = ElementAs<Tgis_ForestUnit>(e))
            clean(*unit);
    // SilentMode holds back only this summary; the number of merged units can still be read from
    // Error.
    if (!m_silent)
        port::showMessage(QStringLiteral("V modelu LHC bylo odstraněno ") + QString::number(Error()) +
                          QStringLiteral(" duplicit a myšmašů a ") + QString::number(m_emptyUnits) +
                          QStringLiteral(" prázdných jednotek"));
}

} // namespace pluvo
