// The parcel group of the parcel model: its parcels, owners and forest units.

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

// ---------------------------------------------------------------- parcel group

void Tgis_SkupinaParcel::declareProperties(PropertyTable<Tgis_SkupinaParcel> &t)
{
    t.add("Parcely", &Self::Parcely, &Self::SetParcely).stored(false);
    // The write-only names act as commands: writing an element to one of the Next names adds it to
    // the matching collection, and writing true to Disconnect drops the forest links.
    t.writeOnly("NextParcela", &Self::SetNextParcela);
    t.add("ParCasti", &Self::ParCasti, &Self::SetParCasti).stored(false);
    t.writeOnly("NextParCast", &Self::SetNextParCast);
    t.readOnly("Porosty", &Self::Porosty);
    t.readOnly("Skupiny", &Self::Skupiny);
    t.writeOnly("NextPorost", &Self::SetNextPorost);
    t.writeOnly("NextSkupina", &Self::SetNextSkupina);
    t.writeOnly("Disconnect", &Self::SetDisconnect);
    t.readOnly("ForestConnected", &Self::ForestConnected);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.readOnly("NoParcela", &Self::NoParcela);
    t.readOnly("NoParcast", &Self::NoParcast);
    t.readOnly("NoPorosty", &Self::NoPorosty);
    t.readOnly("NoSkupiny", &Self::NoSkupiny);
    t.readOnly("LV", &Self::LV);
    t.readOnly("LVc", &Self::LVc);
    PublishMethod<Self>("Tgis_SkupinaParcel", "GetParcelaCislo", &Self::GetParcelaCislo);
    PublishMethod<Self>("Tgis_SkupinaParcel", "CreateParcelaCislo", &Self::CreateParcelaCislo);
    PublishMethod<Self>("Tgis_SkupinaParcel", "RemoveParcela", &Self::RemoveParcela);
    PublishMethod<Self>("Tgis_SkupinaParcel", "RemoveParCast", &Self::RemoveParCast);
    PublishMethod<Self>("Tgis_SkupinaParcel", "RemovePorost", &Self::RemovePorost);
    PublishMethod<Self>("Tgis_SkupinaParcel", "RemoveSkupina", &Self::RemoveSkupina);
    PublishMethod<Self>("Tgis_SkupinaParcel", "GetFirstParCast", &Self::GetFirstParCast);
}

// Reaches the area through the area's collection of groups; a group outside such a collection
// gives null.
Tgis_Katastr *Tgis_SkupinaParcel::GetKatastr() const
{
    auto *groups = FindOwnerClass(Tgis_SkupinyParcel::staticClass());
    return groups ? ElementAs<Tgis_Katastr>(groups->FindOwnerClass(Tgis_Katastr::staticClass())) : nullptr;
}

// An owner set for the whole group wins. Only without one does the first part's owner stand for
// the group, and a group without parts then gives null.
Tgis_Majitel *Tgis_SkupinaParcel::GetMajitel() const
{
    if (Tgis_Majitel *whole = KUMajitel())
        return whole;
    const Tgis_ParcelaCast *first = GetFirstParCast();
    return first ? first->GetMajitel() : nullptr;
}

TGis_OLH *Tgis_SkupinaParcel::GetOLH() const
{
    if (TGis_OLH *whole = KUOLH())
        return whole;
    const Tgis_ParcelaCast *first = GetFirstParCast();
    return first ? first->GetOLH() : nullptr;
}

// Can give null when the group has no parcel collection yet, so readers must test for it. Reading
// does not create one; SetNextParcela does.
Tgis_Parcely *Tgis_SkupinaParcel::Parcely() const
{
    return m_parcely.getOrFind(*this);
}

void Tgis_SkupinaParcel::SetNextParcela(Tgis_Parcela *parcel)
{
    if (!parcel)
        return;
    // Looks for a collection the group already has, so that the next line creates one only when
    // there is none.
    Parcely();
    m_parcely.getOrCreate(*this)->AddAndUpdateRect(parcel);
}

// Works like SetNextParcela but skips the walk through the owners that guards against ownership
// loops. Pass only a parcel just made, which owns nothing above the group's list.
void Tgis_SkupinaParcel::SetNextNewParcela(Tgis_Parcela *parcel)
{
    if (!parcel)
        return;
    Parcely();
    Tgis_Parcely *parcels = m_parcely.getOrCreate(*this);
    const KnownNotOwnerScope fresh(parcel, parcels);
    parcels->AddAndUpdateRect(parcel);
}

Tgis_ParCasti *Tgis_SkupinaParcel::ParCasti() const
{
    return m_parCasti.getOrFind(*this);
}

void Tgis_SkupinaParcel::SetNextParCast(Tgis_ParcelaCast *part)
{
    if (!part)
        return;
    ParCasti();
    m_parCasti.getOrCreate(*this)->AddAndUpdateRect(part);
}

TForest_ParcelConnectionEntity *Tgis_SkupinaParcel::Porosty() const
{
    return m_porosty.getOrFind(*this);
}

TForest_ParcelDetailConnectionEntity *Tgis_SkupinaParcel::Skupiny() const
{
    return m_skupiny.getOrFind(*this);
}

// Adding a stand that is already linked changes nothing, so the collection holds it once.
void Tgis_SkupinaParcel::SetNextPorost(TElement *stand)
{
    if (!stand)
        return;
    Porosty();
    TEntity *connection = m_porosty.getOrCreate(*this);
    if (connection->IndexOf(stand) < 0)
        connection->AddElement(stand);
}

void Tgis_SkupinaParcel::SetNextSkupina(TElement *group)
{
    if (!group)
        return;
    Skupiny();
    TEntity *connection = m_skupiny.getOrCreate(*this);
    if (connection->IndexOf(group) < 0)
        connection->AddElement(group);
}

// Writing false does nothing; there is no way to connect through this property.
void Tgis_SkupinaParcel::SetDisconnect(bool on)
{
    if (!on)
        return;
    // Both collections are looked up first, so that the replace calls below also drop ones not
    // fetched before.
    Porosty();
    Skupiny();
    // Freed as children: the units they hold keep their own collections
    // and are only let go.
    m_porosty.replace(*this, nullptr);
    m_skupiny.replace(*this, nullptr);
}

// An empty collection counts as no connection, so a group whose last unit was removed is not
// connected even though its collection remains.
bool Tgis_SkupinaParcel::ForestConnected() const
{
    return !NoPorosty() || !NoSkupiny();
}

// A missing collection and an empty one mean the same here and in the three checks below.
bool Tgis_SkupinaParcel::NoParcela() const
{
    const TEntity *c = Parcely();
    return !c || c->GetCount() == 0;
}

bool Tgis_SkupinaParcel::NoParcast() const
{
    const TEntity *c = ParCasti();
    return !c || c->GetCount() == 0;
}

bool Tgis_SkupinaParcel::NoPorosty() const
{
    const TEntity *c = Porosty();
    return !c || c->GetCount() == 0;
}

bool Tgis_SkupinaParcel::NoSkupiny() const
{
    const TEntity *c = Skupiny();
    return !c || c->GetCount() == 0;
}

// Taken from the parcel of the group's first part, and 0 if there is no such part. A group whose
// first parcel has no parts therefore gives 0, whatever LV that parcel has.
int Tgis_SkupinaParcel::LV() const
{
    const Tgis_ParcelaCast *first = GetFirstParCast();
    const Tgis_Parcela *parcel = first ? first->Parcela() : nullptr;
    return parcel ? parcel->LV() : 0;
}

int Tgis_SkupinaParcel::LVc() const
{
    const Tgis_ParcelaCast *first = GetFirstParCast();
    return first ? first->LVC() : 0;
}

void Tgis_SkupinaParcel::RemoveParcela(TElement *parcel)
{
    removeFromHeld(Parcely(), parcel);
}

void Tgis_SkupinaParcel::RemoveParCast(TElement *part)
{
    removeFromHeld(ParCasti(), part);
}

void Tgis_SkupinaParcel::RemovePorost(TElement *stand)
{
    removeFromHeld(Porosty(), stand);
}

void Tgis_SkupinaParcel::RemoveSkupina(TElement *group)
{
    removeFromHeld(Skupiny(), group);
}

// Parts assigned one by one come before the parts of whole parcels. The owner, the manager and
// both LV numbers of the group rest on this choice.
Tgis_ParcelaCast *Tgis_SkupinaParcel::GetFirstParCast() const
{
    if (Tgis_ParCasti *parts = ParCasti(); parts && parts->GetCount() > 0)
        return ElementAs<Tgis_ParcelaCast>(parts->Children().front());
    Tgis_Parcely *parcels = Parcely();
    // Only the first parcel is tried: if it has no parts the result is null, even when a later
    // parcel has some.
    if (!parcels || parcels->GetCount() == 0)
        return nullptr;
    auto *parcel = ElementAs<Tgis_Parcela>(parcels->Children().front());
    return parcel ? parcel->FirstPart() : nullptr;
}

// ---------------------------------------------------------------- group: parcels and owners

Tgis_Parcela *Tgis_SkupinaParcel::GetParcelaCislo(int parcis, int parpod, int formerArea) const
{
    Tgis_Parcely *parcels = Parcely();
    if (!parcels)
        return nullptr;
    // All three values must match, and the number is compared with its sign, so -12 and 12 are
    // different parcels. Of several matches, the first in the list is returned.
    for (TElement *e : parcels->Children())
        if (auto *p = ElementAs<Tgis_Parcela>(e);
            p && p->PARCIS() == parcis && p->PARPOD() == parpod && p->KATUZE_KOD_PUV() == formerArea)
            return p;
    return nullptr;
}

// Asking twice for the same three values gives the same parcel, because the group is searched
// before one is made.
Tgis_Parcela *Tgis_SkupinaParcel::CreateParcelaCislo(int parcis, int parpod, int formerArea)
{
    if (Tgis_Parcela *found = GetParcelaCislo(parcis, parpod, formerArea))
        return found;
    auto *parcel = new Tgis_Parcela;
    parcel->SetCislo(parcis);
    parcel->SetPARPOD(parpod);
    parcel->SetKATUZE_KOD_PUV(formerArea);
    // The parcel joins only after its numbers are set, so the group's list receives it with its
    // final number.
    SetNextParcela(parcel);
    return parcel;
}

namespace {

// Every parcel of the group shares the group's holder, and so does every
// part assigned to it one by one.
template <typename T>
bool pmGroupSharesHolder(const Tgis_SkupinaParcel &group, PmHolderOf<T> holderOf, bool (Tgis_Parcela::*same)() const)
{
    // The holder the group reports is the measure, and holders are compared as pointers. It may be
    // null, and then the parcels and parts must have none either. An empty group counts as
    // sharing.
    const T *own = (group.*holderOf)();
    // Two tests per parcel are needed, because a parcel reports only its first part's holder. With
    // parts held by A and B it reports A, and only its own check reveals B.
    if (Tgis_Parcely *parcels = group.Parcely())
        for (TElement *e : parcels->Children())
            if (auto *parcel = ElementAs<Tgis_Parcela>(e); parcel && (!(parcel->*same)() || (parcel->*holderOf)() != own))
                return false;
    // A part has a single holder, so one comparison is enough here.
    if (Tgis_ParCasti *parts = group.ParCasti())
        for (TElement *e : parts->Children())
            if (auto *part = ElementAs<Tgis_ParcelaCast>(e); part && (part->*holderOf)() != own)
                return false;
    return true;
}

// A part that is assigned one by one and also belongs to a parcel of the group is visited twice,
// so the action must be harmless when repeated. Setting the same holder again is.
template <typename Each> void pmEachPartOfGroup(const Tgis_SkupinaParcel &group, Each each)
{
    // Both levels are copied before the walk, so an action that changes these lists does not upset
    // the loops.
    if (Tgis_Parcely *parcels = group.Parcely())
        for (TElement *e : std::vector<TElement *>(parcels->Children()))
            if (auto *parcel = ElementAs<Tgis_Parcela>(e))
                for (TElement *c : std::vector<TElement *>(parcel->Children()))
                    if (auto *part = ElementAs<Tgis_ParcelaCast>(c))
                        each(part);
    if (Tgis_ParCasti *parts = group.ParCasti())
        for (TElement *e : std::vector<TElement *>(parts->Children()))
            if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
                each(part);
}

} // namespace

// Reaches the parts of the group's parcels as well as the parts assigned one by one. Parts that
// join the group later are not touched by this call.
void Tgis_SkupinaParcel::SetMajitel(Tgis_Majitel *owner)
{
    pmEachPartOfGroup(*this, [owner](Tgis_ParcelaCast *part) { part->SetMajitel(owner); });
}

void Tgis_SkupinaParcel::SetOLH(TGis_OLH *manager)
{
    pmEachPartOfGroup(*this, [manager](Tgis_ParcelaCast *part) { part->SetOLH(manager); });
}

// Passes the parcel's own check along with the getter, so that parts which differ inside one
// parcel are noticed too.
bool Tgis_SkupinaParcel::GetSameMajitel() const
{
    return pmGroupSharesHolder<Tgis_Majitel>(*this, &Tgis_KatastralElement::GetMajitel,
                                             &Tgis_Parcela::GetSameMajitel);
}

bool Tgis_SkupinaParcel::GetSameOLH() const
{
    return pmGroupSharesHolder<TGis_OLH>(*this, &Tgis_KatastralElement::GetOLH, &Tgis_Parcela::GetSameOLH);
}

} // namespace pluvo
