/*
 * Backs the root of the forest model: it finds, creates, sorts, measures and counts units, and
 * publishes this as properties and script methods. The shared state is the cursor. A look-up first
 * tries the current unit of its level, then searches inside the current unit above it and stores
 * the result, which clears the levels below. A creator runs the matching look-up first and builds
 * a unit only on a miss. Callers therefore work from the top level down, and the property writers
 * pick look-up or creation by AutoCreate.
 */
#include "gis/models/forest/e_ForestModel.h"

#include "platform/core/elements/PublishedMethods.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/geometry/shapes/t_SortElements.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(Tgis_ForestModel, TRectEntity, "e_ForestModel")

void Tgis_ForestModel::declareProperties(PropertyTable<Tgis_ForestModel> &t)
{
    // These rows take and give the units themselves. The number and name rows further down address
    // the same cursor, so a write through either form is seen through the other.
    t.add("ActualLHC", &Self::ActualLHC, &Self::SetActualLHC).stored(false);
    t.add("ActualLS", &Self::ActualLS, &Self::SetActualLS).stored(false);
    t.add("ActualOddeleni", &Self::ActualOddeleni, &Self::SetActualOddeleni).stored(false);
    t.add("ActualDilec", &Self::ActualDilec, &Self::SetActualDilec).stored(false);
    t.add("ActualPorost", &Self::ActualPorost, &Self::SetActualPorost).stored(false);
    t.add("ActualSkupina", &Self::ActualSkupina, &Self::SetActualSkupina).stored(false);
    t.add("LHC_Cislo", &Self::LHC_Cislo, &Self::SetLHC_Cislo).stored(false);
    t.readOnly("LHC_ROK", &Self::LHC_ROK);
    t.add("LS_Cislo", &Self::LS_Cislo, &Self::SetLS_Cislo).stored(false);
    t.add("Oddeleni_Cislo", &Self::Oddeleni_Cislo, &Self::SetOddeleni_Cislo).stored(false);
    t.add("Dilec_Name", &Self::Dilec_Name, &Self::SetDilec_Name).stored(false);
    t.add("Porost_Name", &Self::Porost_Name, &Self::SetPorost_Name).stored(false);
    t.add("Skupina_Name", &Self::Skupina_Name, &Self::SetSkupina_Name).stored(false);
    t.writeOnly("UpdateAll", &Self::SetUpdateAll);
    t.writeOnly("Sort", &Self::SetSort);
    t.add("AutoCreate", &Self::AutoCreate, &Self::SetAutoCreate).stored(false);
    // Scripts walk and fill the model by designation with the same calls.
    // FindOdds stays with program code: it hands its caller a new entity
    // to free, which a script cannot do.
    PublishMethod<Self>("Tgis_ForestModel", "GetLHCCislo", &Self::GetLHCCislo);
    PublishMethod<Self>("Tgis_ForestModel", "GetLSCislo", &Self::GetLSCislo);
    PublishMethod<Self>("Tgis_ForestModel", "GetOddeleniCislo", &Self::GetOddeleniCislo);
    PublishMethod<Self>("Tgis_ForestModel", "GetDilecName", &Self::GetDilecName);
    PublishMethod<Self>("Tgis_ForestModel", "GetPorostName", &Self::GetPorostName);
    PublishMethod<Self>("Tgis_ForestModel", "GetSkupinaName", &Self::GetSkupinaName);
    PublishMethod<Self>("Tgis_ForestModel", "CreateLHCCislo", &Self::CreateLHCCislo);
    PublishMethod<Self>("Tgis_ForestModel", "CreateLSCislo", &Self::CreateLSCislo);
    PublishMethod<Self>("Tgis_ForestModel", "CreateOddeleniCislo", &Self::CreateOddeleniCislo);
    PublishMethod<Self>("Tgis_ForestModel", "CreateDilecName", &Self::CreateDilecName);
    PublishMethod<Self>("Tgis_ForestModel", "CreatePorostName", &Self::CreatePorostName);
    PublishMethod<Self>("Tgis_ForestModel", "CreateSkupinaName", &Self::CreateSkupinaName);
    PublishMethod<Self>("Tgis_ForestModel", "CreatePorost", &Self::CreatePorost);
    PublishMethod<Self>("Tgis_ForestModel", "CreateSkupina", &Self::CreateSkupina);
    PublishMethod<Self>("Tgis_ForestModel", "GetOddCount", &Self::GetOddCount);
}

// ---------------------------------------------------------------- cursor

namespace {

// A unit really numbered -1 would read the same as no unit at all.
template <typename Unit> int cursorNumber(const Unit *u)
{
    return u ? u->Cislo() : -1;
}

// Without a unit the text is empty, which is also what a unit with an empty name gives.
QString cursorName(const TElement *u)
{
    return u ? u->GetName() : QString();
}

// A current unit answers a look-up by name when the names are equal in
// any letter case (Czech order).
bool sameDesignation(const TElement *current, const QString &name)
{
    return current && CompareTextCI(current->GetName(), name) == 0;
}

} // namespace

int Tgis_ForestModel::LHC_Cislo() const
{
    return cursorNumber(ActualLHC());
}

// Unlike the other numbers of the cursor, this one falls back to 0 and not to -1 when no
// management unit is current.
int Tgis_ForestModel::LHC_ROK() const
{
    const Tgis_LHC *u = ActualLHC();
    return u ? u->ROK() : 0;
}

int Tgis_ForestModel::LS_Cislo() const
{
    return cursorNumber(ActualLS());
}

int Tgis_ForestModel::Oddeleni_Cislo() const
{
    return cursorNumber(ActualOddeleni());
}

QString Tgis_ForestModel::Dilec_Name() const
{
    return cursorName(ActualDilec());
}

QString Tgis_ForestModel::Porost_Name() const
{
    return cursorName(ActualPorost());
}

QString Tgis_ForestModel::Skupina_Name() const
{
    return cursorName(ActualSkupina());
}

void Tgis_ForestModel::SetLHC_Cislo(int v)
{
    // The casts give both branches the type void, since the unit found or made is not needed here:
    // the outcome is read from the cursor. With AutoCreate off, an unknown number leaves the model
    // without a current management unit.
    m_autoCreate ? (void)CreateLHCCislo(v) : (void)GetLHCCislo(v);
}

void Tgis_ForestModel::SetLS_Cislo(int v)
{
    m_autoCreate ? (void)CreateLSCislo(v) : (void)GetLSCislo(v);
}

void Tgis_ForestModel::SetOddeleni_Cislo(int v)
{
    m_autoCreate ? (void)CreateOddeleniCislo(v) : (void)GetOddeleniCislo(v);
}

void Tgis_ForestModel::SetDilec_Name(const QString &v)
{
    // With no current compartment neither branch reaches the cursor, so the write changes nothing.
    // The other levels below the top depend on the level above in the same way.
    m_autoCreate ? (void)CreateDilecName(v) : (void)GetDilecName(v);
}

void Tgis_ForestModel::SetPorost_Name(const QString &v)
{
    m_autoCreate ? (void)CreatePorostName(v) : (void)GetPorostName(v);
}

void Tgis_ForestModel::SetSkupina_Name(const QString &v)
{
    m_autoCreate ? (void)CreateSkupinaName(v) : (void)GetSkupinaName(v);
}

// ---------------------------------------------------------------- look-ups

Tgis_LHC *Tgis_ForestModel::GetLHCCislo(int cislo)
{
    // A hit returns before the cursor is written, so the lower levels keep their units. With unit
    // 5 and one of its districts current, asking for 5 keeps that district, while asking for 6
    // clears it.
    if (Tgis_LHC *current = ActualLHC(); current && current->Cislo() == cislo)
        return current;
    Tgis_LHC *found = nullptr;
    // The model may hold children of other classes, which the cast skips. With two units of the
    // same number the first one wins.
    for (TElement *child : Children())
        if (auto *u = ElementAs<Tgis_LHC>(child); u && u->Cislo() == cislo) {
            found = u;
            break;
        }
    // A miss is stored too. The old unit must not stay current, or the next district look-up would
    // search in a unit the caller did not ask for.
    SetActualLHC(found);
    return found;
}

Tgis_LS *Tgis_ForestModel::GetLSCislo(int cislo)
{
    if (Tgis_LS *current = ActualLS(); current && current->Cislo() == cislo)
        return current;
    Tgis_LHC *above = ActualLHC();
    // Without a management unit there is nowhere to search, and the cursor is left as it was.
    if (!above)
        return nullptr;
    auto *found = ElementAs<Tgis_LS>(above->GetItemCislo(cislo));
    SetActualLS(found);
    return found;
}

// This look-up is the one that can work across a missing level: given only a management unit, it
// can find the district by itself.
Tgis_Oddeleni *Tgis_ForestModel::GetOddeleniCislo(int cislo)
{
    if (Tgis_Oddeleni *current = ActualOddeleni(); current && current->Cislo() == cislo)
        return current;
    if (!ActualLS()) {
        Tgis_LHC *lhc = ActualLHC();
        if (!lhc || lhc->NoItems())
            return nullptr;
        // Without a current district the compartment is looked for in
        // every district; the one holding it becomes current.
        for (Tgis_ForestUnit *u : lhc->Units())
            if (auto *ls = ElementAs<Tgis_LS>(u); ls && ls->GetItemCislo(cislo)) {
                // Example: district 1 holds compartments 10 and 11, district 2 holds 20. Asking
                // for 20 with no current district makes 2 current, and the search below then finds
                // 20 in it. If two districts hold the number, the earlier one is taken. This must
                // run before the compartment is set, because setting a district clears the
                // compartment.
                SetActualLS(ls);
                break;
            }
    }
    // Read again because the loop may have just set it. It is still none when no district holds
    // the number.
    Tgis_LS *ls = ActualLS();
    if (!ls)
        return nullptr;
    auto *found = ElementAs<Tgis_Oddeleni>(ls->GetItemCislo(cislo));
    SetActualOddeleni(found);
    return found;
}

Tgis_Dilec *Tgis_ForestModel::GetDilecName(const QString &name)
{
    // The comparison ignores letter case, so asking for "b" while "B" is current returns "B" and
    // keeps the stand and stand group below it.
    if (Tgis_Dilec *current = ActualDilec(); sameDesignation(current, name))
        return current;
    Tgis_Oddeleni *above = ActualOddeleni();
    if (!above)
        return nullptr;
    auto *found = ElementAs<Tgis_Dilec>(above->GetItemName(name));
    // Storing a miss here clears the stand and stand group as well, so a following stand look-up
    // returns none.
    SetActualDilec(found);
    return found;
}

Tgis_Porost *Tgis_ForestModel::GetPorostName(const QString &name)
{
    if (Tgis_Porost *current = ActualPorost(); sameDesignation(current, name))
        return current;
    Tgis_Dilec *above = ActualDilec();
    if (!above)
        return nullptr;
    auto *found = ElementAs<Tgis_Porost>(above->GetItemName(name));
    SetActualPorost(found);
    return found;
}

Tgis_PorostniSkupina *Tgis_ForestModel::GetSkupinaName(const QString &name)
{
    if (Tgis_PorostniSkupina *current = ActualSkupina(); sameDesignation(current, name))
        return current;
    Tgis_Porost *above = ActualPorost();
    if (!above)
        return nullptr;
    auto *found = ElementAs<Tgis_PorostniSkupina>(above->GetItemName(name));
    SetActualSkupina(found);
    return found;
}

// ---------------------------------------------------------------- creation

Tgis_LHC *Tgis_ForestModel::CreateLHCCislo(int cislo)
{
    if (Tgis_LHC *found = GetLHCCislo(cislo))
        return found;
    auto *u = new Tgis_LHC;
    u->SetCislo(cislo);
    // The top level has no collection between it and its holder: the unit becomes a direct child
    // of the model, which is where GetLHCCislo searches.
    AddElement(u);
    SetActualLHC(u);
    return u;
}

Tgis_LS *Tgis_ForestModel::CreateLSCislo(int cislo)
{
    // A miss has already cleared the current district, but the management unit above is untouched
    // and is still the right place for the new one.
    if (Tgis_LS *found = GetLSCislo(cislo))
        return found;
    Tgis_LHC *above = ActualLHC();
    if (!above)
        return nullptr;
    auto *u = ElementAs<Tgis_LS>(above->CreateItemCislo(cislo));
    SetActualLS(u);
    return u;
}

Tgis_Oddeleni *Tgis_ForestModel::CreateOddeleniCislo(int cislo)
{
    if (Tgis_Oddeleni *found = GetOddeleniCislo(cislo))
        return found;
    // There is no district when none was current and the look-up found the number in none of them.
    // A compartment is not created then, since nothing tells which district should hold it.
    Tgis_LS *above = ActualLS();
    if (!above)
        return nullptr;
    auto *u = ElementAs<Tgis_Oddeleni>(above->CreateItemCislo(cislo));
    SetActualOddeleni(u);
    return u;
}

Tgis_Dilec *Tgis_ForestModel::CreateDilecName(const QString &name)
{
    if (Tgis_Dilec *found = GetDilecName(name))
        return found;
    Tgis_Oddeleni *above = ActualOddeleni();
    if (!above)
        return nullptr;
    // The class above decides what is made. If it can make nothing, the null result is stored and
    // the cursor stays empty at this level.
    auto *u = ElementAs<Tgis_Dilec>(above->CreateItemName(name));
    SetActualDilec(u);
    return u;
}

Tgis_Porost *Tgis_ForestModel::CreatePorostName(const QString &name)
{
    if (Tgis_Porost *found = GetPorostName(name))
        return found;
    Tgis_Dilec *above = ActualDilec();
    if (!above)
        return nullptr;
    auto *u = ElementAs<Tgis_Porost>(above->CreateItemName(name));
    SetActualPorost(u);
    return u;
}

Tgis_PorostniSkupina *Tgis_ForestModel::CreateSkupinaName(const QString &name)
{
    if (Tgis_PorostniSkupina *found = GetSkupinaName(name))
        return found;
    Tgis_Porost *above = ActualPorost();
    if (!above)
        return nullptr;
    auto *u = ElementAs<Tgis_PorostniSkupina>(above->CreateItemName(name));
    SetActualSkupina(u);
    return u;
}

// The steps pass their results through the cursor, so their order matters and the returned units
// can be dropped. After a call for 5, 2, 14, "B", "a", a call for 5, 2, 14, "B", "c" matches the
// first four levels without a search and looks up or makes only the last. AutoCreate plays no part
// here.
Tgis_Porost *Tgis_ForestModel::CreatePorost(int lhc, int ls, int oddeleni, const QString &dilec,
                                            const QString &porost)
{
    CreateLHCCislo(lhc);
    CreateLSCislo(ls);
    CreateOddeleniCislo(oddeleni);
    CreateDilecName(dilec);
    return CreatePorostName(porost);
}

Tgis_PorostniSkupina *Tgis_ForestModel::CreateSkupina(int lhc, int ls, int oddeleni, const QString &dilec,
                                                      const QString &porost, const QString &skupina)
{
    // The stand is not used directly: it is now the current one, and CreateSkupinaName works
    // inside it.
    CreatePorost(lhc, ls, oddeleni, dilec, porost);
    return CreateSkupinaName(skupina);
}

// ---------------------------------------------------------------- whole model

void Tgis_ForestModel::SetUpdateAll(bool)
{
    if (NoElements())
        return;
    // The loop runs over a copy of the child list, so a change to the list during the updates
    // cannot invalidate the iteration.
    for (TElement *child : std::vector<TElement *>(Children()))
        if (auto *u = ElementAs<Tgis_ItemsForestUnit>(child))
            u->SetUpdateAll(true);
    // This comes last because the model's box has to be built from unit boxes that are already up
    // to date.
    ResetAndUpdate();
}

namespace {

// The tool keeps its sort key between calls, so the caller must have set the right one before
// calling.
void sortItemsOf(Tgis_ItemsForestUnit *unit, TSortElements &tool)
{
    if (Tgis_ForestModelCollection *items = unit->Items(); items && items->GetCount() > 0) {
        tool.SetInput(items);
        tool.DoIt();
    }
}

} // namespace

// Sorting goes level by level from the top, with two tools shared by the whole walk: one compares
// integers, the other texts.
void Tgis_ForestModel::SetSort(bool)
{
    TSortElementsByInteger byNumber;
    TSortElementsByString byName;
    byNumber.SetPropertyName(QStringLiteral("Name"));
    byName.SetPropertyName(QStringLiteral("Name"));
    byNumber.SetInput(this);
    byNumber.DoIt();
    for (TElement *a : std::vector<TElement *>(Children())) {
        auto *lhc = ElementAs<Tgis_LHC>(a);
        if (!lhc)
            continue;
        sortItemsOf(lhc, byNumber);
        for (Tgis_ForestUnit *b : lhc->Units()) {
            auto *ls = ElementAs<Tgis_LS>(b);
            if (!ls)
                continue;
            sortItemsOf(ls, byNumber);
            for (Tgis_ForestUnit *c : ls->Units()) {
                auto *oddeleni = ElementAs<Tgis_Oddeleni>(c);
                if (!oddeleni)
                    continue;
                sortItemsOf(oddeleni, byName);
                for (Tgis_ForestUnit *d : oddeleni->Units()) {
                    auto *dilec = ElementAs<Tgis_Dilec>(d);
                    if (!dilec)
                        continue;
                    sortItemsOf(dilec, byName);
                    for (Tgis_ForestUnit *e : dilec->Units()) {
                        auto *porost = ElementAs<Tgis_Porost>(e);
                        if (!porost)
                            continue;
                        // Stand groups are ordered by another property than the numbered units,
                        // but with the same tool.
                        byNumber.SetPropertyName(QStringLiteral("VEK_ST"));
                        sortItemsOf(porost, byNumber);
                        // The key has to go back at once, or the compartments of the next district
                        // and the districts of the next management unit would be sorted by VEK_ST.
                        byNumber.SetPropertyName(QStringLiteral("Name"));
                    }
                }
            }
        }
    }
}

namespace {

// Asking may move the cursor: with no current management unit the first one becomes current, and
// the levels below are cleared. This is why the counting and collecting methods that use it are
// not const.
Tgis_LHC *currentOrFirstLHC(Tgis_ForestModel &model)
{
    if (!model.ActualLHC())
        model.SetActualLHC(ElementAs<Tgis_LHC>(model.FindElementClass(Tgis_LHC::staticClass())));
    return model.ActualLHC();
}

} // namespace

int Tgis_ForestModel::GetOddCount()
{
    Tgis_LHC *lhc = currentOrFirstLHC(*this);
    if (!lhc || lhc->NoItems())
        return 0;
    int count = 0;
    // Empty districts add nothing: districts with 12, 0 and 8 compartments give 20.
    for (Tgis_ForestUnit *u : lhc->Units())
        if (auto *ls = ElementAs<Tgis_LS>(u); ls && !ls->NoItems())
            count += ls->Items()->GetCount();
    return count;
}

TOwnerEntity *Tgis_ForestModel::FindOdds()
{
    auto *odds = new TOwnerEntity;
    odds->SetName(QStringLiteral("ODDS"));
    Tgis_LHC *lhc = currentOrFirstLHC(*this);
    // An empty entity is returned here and not null, so the caller has something to free in every
    // case.
    if (!lhc || lhc->NoItems())
        return odds;
    for (Tgis_ForestUnit *u : lhc->Units())
        if (auto *ls = ElementAs<Tgis_LS>(u))
            for (Tgis_ForestUnit *o : ls->Units())
                odds->AddElement(o);
    return odds;
}

} // namespace pluvo
