// The parcel model: its cursor, designations, sorting and part look-ups.

#include "gis/models/parcels/e_ParcelModel.h"

#include "gis/models/parcels/ParcelModelHelpers.h"

#include "platform/core/elements/PublishedMethods.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/t_SortElements.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pluvo {

using namespace parcel_model;

// ---------------------------------------------------------------- model

void Tgis_ParcelModel::declareProperties(PropertyTable<Tgis_ParcelModel> &t)
{
    // The four current elements are a working position and are not stored with the model. The
    // number and text properties after them read that position or move it.
    t.add("ActualKatastr", &Self::ActualKatastr, &Self::SetActualKatastr).stored(false);
    t.add("ActualSkupinaParcel", &Self::ActualSkupinaParcel, &Self::SetActualSkupinaParcel).stored(false);
    t.add("ActualParcela", &Self::ActualParcela, &Self::SetActualParcela).stored(false);
    t.add("ActualParCast", &Self::ActualParCast, &Self::SetActualParCast).stored(false);
    t.add("Katastr_Cislo", &Self::Katastr_Cislo, &Self::SetKatastr_Cislo).stored(false);
    t.add("SkupinaParcel_Cislo", &Self::SkupinaParcel_Cislo, &Self::SetSkupinaParcel_Cislo).stored(false);
    t.add("SkupinaParcel_Comment", &Self::SkupinaParcel_Comment, &Self::SetSkupinaParcel_Comment).stored(false);
    t.add("Parcela_CisloPodlomeni", &Self::Parcela_CisloPodlomeni, &Self::SetParcela_CisloPodlomeni).stored(false);
    t.add("ParCastPK_CisloPodlomeni", &Self::ParCastPK_CisloPodlomeni, &Self::SetParCastPK_CisloPodlomeni)
        .stored(false);
    // Written to start an action. UpdateAll and Sort ignore the value, while Disconnect acts only
    // on true.
    t.writeOnly("UpdateAll", &Self::SetUpdateAll);
    t.writeOnly("Sort", &Self::SetSort);
    t.add("FullTest", &Self::FullTest, &Self::SetFullTest).stored(false);
    t.writeOnly("Disconnect", &Self::SetDisconnect);
    t.add("Version", &Self::Version, &Self::SetVersion);
    t.add("AutoCreate", &Self::AutoCreate, &Self::SetAutoCreate);
    PublishMethod<Self>("Tgis_ParcelModel", "GetKatastrCislo", &Self::GetKatastrCislo);
    PublishMethod<Self>("Tgis_ParcelModel", "CreateKatastrCislo", &Self::CreateKatastrCislo);
    PublishMethod<Self>("Tgis_ParcelModel", "GetSkupinaParcelCislo", &Self::GetSkupinaParcelCislo);
    PublishMethod<Self>("Tgis_ParcelModel", "CreateSkupinaParcelCislo", &Self::CreateSkupinaParcelCislo);
    PublishMethod<Self>("Tgis_ParcelModel", "GetSkupinaParcelComment", &Self::GetSkupinaParcelComment);
    PublishMethod<Self>("Tgis_ParcelModel", "CreateSkupinaParcelComment", &Self::CreateSkupinaParcelComment);
    PublishMethod<Self>("Tgis_ParcelModel", "GetParcelaCislo", &Self::GetParcelaCislo);
    PublishMethod<Self>("Tgis_ParcelModel", "CreateParcelaCislo", &Self::CreateParcelaCislo);
    PublishMethod<Self>("Tgis_ParcelModel", "CreateParCast", &Self::CreateParCast);
    PublishMethod<Self>("Tgis_ParcelModel", "GetParCastPKCislo", &Self::GetParCastPKCislo);
    PublishMethod<Self>("Tgis_ParcelModel", "GetParCastPKCisloDil", &Self::GetParCastPKCisloDil);
    PublishMethod<Self>("Tgis_ParcelModel", "GetParCastDil", &Self::GetParCastDil);
    PublishMethod<Self>("Tgis_ParcelModel", "CreateParCastPKCislo", &Self::CreateParCastPKCislo);
    PublishMethod<Self>("Tgis_ParcelModel", "CreateParCastPKCisloDil", &Self::CreateParCastPKCisloDil);
    PublishMethod<Self>("Tgis_ParcelModel", "CreateParCastDil", &Self::CreateParCastDil);
    PublishMethod<Self>("Tgis_ParcelModel", "FreeAll", &Self::FreeAll);
}

// Each level of the cursor clears the ones below it: area, then group, then parcel, then part.
// Code that sets several must go from the outside in, and setting even the same area again drops
// the group, parcel and part.
void Tgis_ParcelModel::SetActualKatastr(Tgis_Katastr *k)
{
    m_katastr = k;
    SetActualSkupinaParcel(nullptr);
}

void Tgis_ParcelModel::SetActualSkupinaParcel(Tgis_SkupinaParcel *g)
{
    m_skupina = g;
    SetActualParcela(nullptr);
}

// The parcel can be set without touching the group above it, so a caller that wants the two to
// agree sets the group first, as GetParcelaCislo does.
void Tgis_ParcelModel::SetActualParcela(Tgis_Parcela *p)
{
    m_parcela = p;
    m_parCast = nullptr;
}

// Gives -1 when no area is current.
int Tgis_ParcelModel::Katastr_Cislo() const
{
    const Tgis_Katastr *k = ActualKatastr();
    return k ? k->Cislo() : -1;
}

// The returned area is not needed, because both calls also move the cursor. With AutoCreate off,
// an unknown number leaves no current area.
void Tgis_ParcelModel::SetKatastr_Cislo(int cislo)
{
    if (m_autoCreate)
        CreateKatastrCislo(cislo);
    else
        GetKatastrCislo(cislo);
}

int Tgis_ParcelModel::SkupinaParcel_Cislo() const
{
    const Tgis_SkupinaParcel *g = ActualSkupinaParcel();
    return g ? g->Cislo() : -1;
}

// Works within the current area. Without one, neither call finds or makes a group, and the current
// group becomes null.
void Tgis_ParcelModel::SetSkupinaParcel_Cislo(int cislo)
{
    if (m_autoCreate)
        CreateSkupinaParcelCislo(cislo);
    else
        GetSkupinaParcelCislo(cislo);
}

// Works from the inside out: parcels, then the list that holds them, then the group, the group
// list and last the area. Each container is thus updated after its contents. A parcel listed both
// in a group and in the area's own list is updated in both passes.
void Tgis_ParcelModel::SetUpdateAll(bool)
{
    // Takes null, as ElementAs gives null for a child of another class and a group may have no
    // part list.
    auto update = [](TRectEntity *e) {
        if (e)
            e->Update();
    };
    for (TElement *child : std::vector<TElement *>(Children())) {
        auto *area = ElementAs<Tgis_Katastr>(child);
        if (!area)
            continue;
        if (Tgis_SkupinyParcel *groups = area->SkupinyParcel()) {
            for (TElement *g : groups->Children()) {
                auto *group = ElementAs<Tgis_SkupinaParcel>(g);
                if (!group)
                    continue;
                if (Tgis_Parcely *parcels = group->Parcely()) {
                    for (TElement *p : parcels->Children())
                        update(ElementAs<Tgis_Parcela>(p));
                    update(parcels);
                }
                // The part list is updated as a whole, without a walk over its parts.
                update(group->ParCasti());
                update(group);
            }
            update(groups);
        }
        if (Tgis_KParcely *parcels = area->Parcely()) {
            for (TElement *p : parcels->Children())
                update(ElementAs<Tgis_Parcela>(p));
            update(parcels);
        }
        update(area);
    }
}

void Tgis_ParcelModel::SetDisconnect(bool on)
{
    // Writing false does nothing; it does not undo an earlier true. True is passed on to every
    // group of every area.
    if (!on)
        return;
    for (TElement *child : Children())
        if (auto *area = ElementAs<Tgis_Katastr>(child))
            if (Tgis_SkupinyParcel *groups = area->SkupinyParcel())
                for (TElement *g : groups->Children())
                    if (auto *group = ElementAs<Tgis_SkupinaParcel>(g))
                        group->SetDisconnect(true);
}

Tgis_Katastr *Tgis_ParcelModel::GetKatastrCislo(int cislo)
{
    // When the area is already current, this returns without touching the cursor, so the current
    // group, parcel and part survive. Any other outcome goes through SetActualKatastr and clears
    // them.
    if (Tgis_Katastr *current = ActualKatastr(); current && current->Cislo() == cislo)
        return current;
    Tgis_Katastr *found = nullptr;
    for (TElement *child : Children())
        if (auto *area = ElementAs<Tgis_Katastr>(child); area && area->Cislo() == cislo) {
            found = area;
            break;
        }
    // Set even when nothing was found: a failed search leaves no current area instead of the
    // earlier one.
    SetActualKatastr(found);
    return found;
}

Tgis_Katastr *Tgis_ParcelModel::CreateKatastrCislo(int cislo)
{
    // The search has already made a found area current, so only a new one needs the steps below.
    if (Tgis_Katastr *found = GetKatastrCislo(cislo))
        return found;
    auto *area = new Tgis_Katastr;
    area->SetCislo(cislo);
    AddElement(area);
    // The failed search above cleared the cursor, so the new area has to be made current here.
    SetActualKatastr(area);
    return area;
}

Tgis_SkupinaParcel *Tgis_ParcelModel::GetSkupinaParcelCislo(int cislo)
{
    // As with areas, asking for the current group again keeps the current parcel and part.
    if (Tgis_SkupinaParcel *current = ActualSkupinaParcel(); current && current->Cislo() == cislo)
        return current;
    Tgis_Katastr *area = ActualKatastr();
    Tgis_SkupinaParcel *found = area ? area->GetSkupinaParcelCislo(cislo) : nullptr;
    SetActualSkupinaParcel(found);
    return found;
}

Tgis_SkupinaParcel *Tgis_ParcelModel::CreateSkupinaParcelCislo(int cislo)
{
    Tgis_Katastr *area = ActualKatastr();
    Tgis_SkupinaParcel *group = area ? area->CreateSkupinaParcelCislo(cislo) : nullptr;
    // There is no shortcut for the current group here, so the current parcel and part are cleared
    // even when the same group comes back.
    SetActualSkupinaParcel(group);
    return group;
}

// A new parcel goes into the current group, if there is one. Without a current area nothing is
// made and the cursor stays as it was.
Tgis_Parcela *Tgis_ParcelModel::CreateParcelaCislo(int parcis, int parpod, int formerArea)
{
    Tgis_Katastr *area = ActualKatastr();
    if (!area)
        return nullptr;
    Tgis_Parcela *parcel = area->CreateParcelaCislo(parcis, parpod, formerArea, ActualSkupinaParcel());
    SetActualParcela(parcel);
    return parcel;
}

Tgis_ParcelaCast *Tgis_ParcelModel::CreateParCast()
{
    Tgis_Parcela *parcel = ActualParcela();
    Tgis_ParcelaCast *part = parcel ? parcel->CreateParCast() : nullptr;
    // Without a current parcel no part is made, and the current part becomes null.
    SetActualParCast(part);
    return part;
}

void Tgis_ParcelModel::FreeAll()
{
    // Done before the elements are freed, so the cursor does not point at them afterwards.
    // Clearing the area clears the group, parcel and part too.
    SetActualKatastr(nullptr);
    TRectEntity::FreeAll();
}

// ---------------------------------------------------------------- model: designations, sort, part look-ups

QString Tgis_ParcelModel::SkupinaParcel_Comment() const
{
    const Tgis_SkupinaParcel *g = ActualSkupinaParcel();
    return g ? g->Comment() : QString();
}

// Only looks up: AutoCreate is not consulted here, and an unknown comment leaves no current group.
// CreateSkupinaParcelComment is the call that makes one.
void Tgis_ParcelModel::SetSkupinaParcel_Comment(const QString &comment)
{
    GetSkupinaParcelComment(comment);
}

// The sub-number is written even when it is 0, so parcel 123 reads as "123/0". The former area is
// not part of the text, though the setter accepts one.
QString Tgis_ParcelModel::Parcela_CisloPodlomeni() const
{
    const Tgis_Parcela *p = ActualParcela();
    return p ? QString::number(p->PARCIS()) + QLatin1Char('/') + QString::number(p->PARPOD()) : QString();
}

// Reads number/sub-number\former area: "123/4\56" gives 123, 4 and 56. With "123/4" the former
// area stays at -1, which matches any, and with "123" the sub-number is 0.
void Tgis_ParcelModel::SetParcela_CisloPodlomeni(const QString &text)
{
    int parcis = 0, parpod = 0, formerArea = -1;
    const auto [left, right] = pmSplitAt(text, QLatin1Char('/'));
    if (!left.isEmpty()) {
        const std::optional<int> number = pmWholeNumber(left);
        if (!number) {
            // "123\456" names no parcel: rather than parcel 0 of any
            // former area, nothing is found and nothing is made.
            SetActualParcela(nullptr);
            return;
        }
        parcis = *number;
    }
    if (!right.isEmpty()) {
        // The former area is split off the right-hand side only, which is why it can be given only
        // after a slash.
        const auto [sub, former] = pmSplitAt(right, QLatin1Char('\\'));
        if (const std::optional<int> s = pmWholeNumber(sub)) {
            parpod = *s;
            // A former area that cannot be read leaves -1 in place, so the search is then not
            // limited by it.
            if (!former.isEmpty())
                formerArea = pmWholeNumber(former).value_or(formerArea);
        }
    }
    if (m_autoCreate)
        CreateParcelaCislo(parcis, parpod, formerArea);
    else
        GetParcelaCislo(parcis, parpod, formerArea);
}

QString Tgis_ParcelModel::ParCastPK_CisloPodlomeni() const
{
    const Tgis_ParcelaCast *c = ActualParCast();
    return c ? QString::number(c->PKCIS()) + QLatin1Char('/') + QString::number(c->PKPOD()) : QString();
}

// Looks only among the parts of the current parcel and makes nothing. "12/3" asks for 12 and 3, a
// side that cannot be read counts as 0, and a failed search leaves no current part.
void Tgis_ParcelModel::SetParCastPK_CisloPodlomeni(const QString &text)
{
    const auto [left, right] = pmSplitAt(text, QLatin1Char('/'));
    GetParCastPKCislo(pmWholeNumber(left).value_or(0), pmWholeNumber(right).value_or(0), false, false);
}

// The argument is ignored. Areas are sorted first, then each area's parcels and groups, then the
// parcels and parts within each group.
void Tgis_ParcelModel::SetSort(bool)
{
    // One tool serves both the areas and the groups, which are compared by their Name property.
    TSortElementsByInteger byNumber;
    byNumber.SetPropertyName(QStringLiteral("Name"));
    // Parcels, and parts by their parcels, as the cadastre lists them:
    // building parcels first, ascending by number as land parcels are
    // (st. 5 before st. 10), not by the negative number they are kept by.
    TSortParcelsAsListed byParcelNumber;
    // The two tools are used again for one container after another, so the input is set before
    // each run. Missing and empty containers are skipped, which lets callers pass a list without
    // testing it.
    auto sort = [](TSortElements &tool, TEntity *entity) {
        if (!entity || entity->GetCount() == 0)
            return;
        tool.SetInput(entity);
        tool.DoIt();
    };
    sort(byNumber, this);
    // The copy is taken after the areas were sorted, and the loop then does not depend on the
    // model's own list.
    for (TElement *child : std::vector<TElement *>(Children())) {
        auto *area = ElementAs<Tgis_Katastr>(child);
        if (!area)
            continue;
        sort(byParcelNumber, area->Parcely());
        Tgis_SkupinyParcel *groups = area->SkupinyParcel();
        sort(byNumber, groups);
        // The sort above accepts null, but the loop below reads the list's children and needs it
        // to exist.
        if (!groups)
            continue;
        for (TElement *g : std::vector<TElement *>(groups->Children()))
            if (auto *group = ElementAs<Tgis_SkupinaParcel>(g)) {
                sort(byParcelNumber, group->Parcely());
                sort(byParcelNumber, group->ParCasti());
            }
    }
}

// Unlike the search by number, this always sets the current group anew, so the current parcel and
// part are cleared even when the group is the same.
Tgis_SkupinaParcel *Tgis_ParcelModel::GetSkupinaParcelComment(const QString &comment)
{
    Tgis_Katastr *area = ActualKatastr();
    Tgis_SkupinaParcel *group = area ? area->GetSkupinaParcelComment(comment) : nullptr;
    SetActualSkupinaParcel(group);
    return group;
}

Tgis_SkupinaParcel *Tgis_ParcelModel::CreateSkupinaParcelComment(const QString &comment)
{
    Tgis_Katastr *area = ActualKatastr();
    Tgis_SkupinaParcel *group = area ? area->CreateSkupinaParcelComment(comment) : nullptr;
    SetActualSkupinaParcel(group);
    return group;
}

// The current parcel is tried first and, if it fits, the cursor stays as it is, part included.
// With 123/4 of former area 56 current, asking for 123, 4 and -1 returns it at once, while asking
// for former area 7 goes on to search the area.
Tgis_Parcela *Tgis_ParcelModel::GetParcelaCislo(int parcis, int parpod, int formerArea)
{
    if (Tgis_Parcela *current = ActualParcela(); current && current->PARCIS() == parcis &&
                                                 current->PARPOD() == parpod &&
                                                 (formerArea < 0 || current->KATUZE_KOD_PUV() == formerArea))
        return current;
    Tgis_Katastr *area = ActualKatastr();
    Tgis_Parcela *found = area ? area->GetParcelaCislo(parcis, parpod, formerArea) : nullptr;
    // The group is set before the parcel because setting it clears the parcel. The cursor's group
    // then matches the parcel found, or both are null.
    SetActualSkupinaParcel(found ? found->SkupinaParcel() : nullptr);
    SetActualParcela(found);
    return found;
}

namespace {

// Shared by the part look-ups and the calls that create parts: runs find on the current parcel and
// makes the result the current part, null included. Without a current parcel find is not called,
// so the callbacks can take the parcel by reference.
template <typename Find> Tgis_ParcelaCast *pmPartOfCurrentParcel(Tgis_ParcelModel &model, Find find)
{
    Tgis_Parcela *parcel = model.ActualParcela();
    Tgis_ParcelaCast *part = parcel ? find(*parcel) : nullptr;
    model.SetActualParCast(part);
    return part;
}

} // namespace

// Searches the current parcel only, so the parcel has to be made current first.
Tgis_ParcelaCast *Tgis_ParcelModel::GetParCastPKCislo(int pkcis, int pkpod, bool gp, bool useGP)
{
    return pmPartOfCurrentParcel(*this, [&](Tgis_Parcela &p) { return p.GetParcastPKCislo(pkcis, pkpod, gp, useGP); });
}

Tgis_ParcelaCast *Tgis_ParcelModel::GetParCastPKCisloDil(int pkcis, int pkpod, int dil, bool gp, bool useGP)
{
    return pmPartOfCurrentParcel(*this,
                                 [&](Tgis_Parcela &p) { return p.GetParcastPKCisloDil(pkcis, pkpod, dil, gp, useGP); });
}

Tgis_ParcelaCast *Tgis_ParcelModel::GetParCastDil(int dil, bool gp, bool useGP)
{
    return pmPartOfCurrentParcel(*this, [&](Tgis_Parcela &p) { return p.GetParcastDil(dil, gp, useGP); });
}

// Takes the same path as the look-ups, so the part that comes back also becomes the current one.
// Without a current parcel nothing is made.
Tgis_ParcelaCast *Tgis_ParcelModel::CreateParCastPKCislo(int pkcis, int pkpod)
{
    return pmPartOfCurrentParcel(*this, [&](Tgis_Parcela &p) { return p.CreateParcastPKCislo(pkcis, pkpod); });
}

Tgis_ParcelaCast *Tgis_ParcelModel::CreateParCastPKCisloDil(int pkcis, int pkpod, int dil)
{
    return pmPartOfCurrentParcel(*this,
                                 [&](Tgis_Parcela &p) { return p.CreateParcastPKCisloDil(pkcis, pkpod, dil); });
}

// AutoCreate plays no role in the part calls: whether a part may be made depends on which method
// is called.
Tgis_ParcelaCast *Tgis_ParcelModel::CreateParCastDil(int dil)
{
    return pmPartOfCurrentParcel(*this, [&](Tgis_Parcela &p) { return p.CreateParcastDil(dil); });
}

} // namespace pluvo
