// The cadastral area of the parcel model: its parcel groups and parcels, and its groups found by comment.

#include "gis/models/parcels/e_ParcelModel.h"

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

// ---------------------------------------------------------------- cadastral area

void Tgis_Katastr::declareProperties(PropertyTable<Tgis_Katastr> &t)
{
    t.readOnly("KU_KOD", &Self::KU_KOD);
    // Both names reach the same value, and only Cislo_ is stored, so it is written once.
    t.add("KU_KOD_", &Self::Cislo_, &Self::SetCislo_).stored(false);
    t.add("Cislo_", &Self::Cislo_, &Self::SetCislo_);
    t.writeOnly("SwapCislo", &Self::SetSwapCislo);
    t.add("Nazev", &Self::Nazev, &Self::SetNazev);
    t.add("ORP", &Self::ORP, &Self::SetORP);
    t.add("ORP_Nazev", &Self::ORP_Nazev, &Self::SetORP_Nazev);
    t.add("Kraj", &Self::Kraj, &Self::SetKraj);
    t.add("Kraj_Nazev", &Self::Kraj_Nazev, &Self::SetKraj_Nazev);
    t.add("SkupinyParcel", &Self::SkupinyParcel, &Self::SetSkupinyParcel).stored(false);
    t.writeOnly("NextSkupinaParcel", &Self::SetNextSkupinaParcel);
    t.add("Parcely", &Self::Parcely, &Self::SetParcely).stored(false);
    t.writeOnly("NextParcela", &Self::SetNextParcela);
    t.add("Poznamka", &Self::Poznamka, &Self::SetPoznamka);
    t.readOnly("NoSkupinaParcel", &Self::NoSkupinaParcel);
    t.readOnly("NoParcela", &Self::NoParcela);
    PublishMethod<Self>("Tgis_Katastr", "GetParcelaCislo", &Self::GetParcelaCislo);
    PublishMethod<Self>("Tgis_Katastr", "CreateParcelaCislo", &Self::CreateParcelaCislo);
    PublishMethod<Self>("Tgis_Katastr", "GetSkupinaParcelCislo", &Self::GetSkupinaParcelCislo);
    PublishMethod<Self>("Tgis_Katastr", "CreateSkupinaParcelCislo", &Self::CreateSkupinaParcelCislo);
    PublishMethod<Self>("Tgis_Katastr", "GetSkupinaParcelComment", &Self::GetSkupinaParcelComment);
    PublishMethod<Self>("Tgis_Katastr", "CreateSkupinaParcelComment", &Self::CreateSkupinaParcelComment);
}

// The argument is ignored: writing either true or false swaps the two numbers, and a second write
// swaps them back.
void Tgis_Katastr::SetSwapCislo(bool)
{
    const int code = Cislo();
    SetCislo(m_cislo2);
    m_cislo2 = code;
}

// Can give null when the area has no group list yet. Reading does not call for one to be made;
// SetNextSkupinaParcel does that when the first group arrives.
Tgis_SkupinyParcel *Tgis_Katastr::SkupinyParcel() const
{
    return m_skupiny.getOrFind(*this);
}

Tgis_KParcely *Tgis_Katastr::Parcely() const
{
    return m_parcely.getOrFind(*this);
}

void Tgis_Katastr::SetNextSkupinaParcel(Tgis_SkupinaParcel *group)
{
    if (!group)
        return;
    // Called for its look-up alone, so that a list the area already holds is found before
    // getOrCreate is asked for one.
    SkupinyParcel();
    m_skupiny.getOrCreate(*this)->AddAndUpdateRect(group);
}

void Tgis_Katastr::SetNextParcela(Tgis_Parcela *parcel)
{
    if (!parcel)
        return;
    Parcely();
    m_parcely.getOrCreate(*this)->AddAndUpdateRect(parcel);
}

// A missing list and an empty one both count as having no groups.
bool Tgis_Katastr::NoSkupinaParcel() const
{
    const Tgis_SkupinyParcel *c = SkupinyParcel();
    return !c || c->GetCount() == 0;
}

bool Tgis_Katastr::NoParcela() const
{
    const Tgis_KParcely *c = Parcely();
    return !c || c->GetCount() == 0;
}

// Goes through the groups in list order and gives the first with this number, so with duplicates
// the order decides.
Tgis_SkupinaParcel *Tgis_Katastr::GetSkupinaParcelCislo(int cislo) const
{
    Tgis_SkupinyParcel *groups = SkupinyParcel();
    if (!groups)
        return nullptr;
    for (TElement *e : groups->Children())
        if (auto *g = ElementAs<Tgis_SkupinaParcel>(e); g && g->Cislo() == cislo)
            return g;
    return nullptr;
}

Tgis_SkupinaParcel *Tgis_Katastr::CreateSkupinaParcelCislo(int cislo)
{
    if (Tgis_SkupinaParcel *found = GetSkupinaParcelCislo(cislo))
        return found;
    auto *group = new Tgis_SkupinaParcel;
    // The number is set before the group joins the list. CreateSkupinaParcelComment has to do it
    // the other way round, as it takes the number from the position.
    group->SetCislo(cislo);
    SetNextSkupinaParcel(group);
    return group;
}

Tgis_Parcela *Tgis_Katastr::GetParcelaCislo(int parcis, int parpod, int formerArea) const
{
    const Tgis_KParcely *parcels = Parcely();
    return parcels ? parcels->FindNumbered(parcis, parpod, formerArea) : nullptr;
}

// The group matters only for a parcel made here; one that already exists is returned with its
// group unchanged.
Tgis_Parcela *Tgis_Katastr::CreateParcelaCislo(int parcis, int parpod, int formerArea, Tgis_SkupinaParcel *group)
{
    if (Tgis_Parcela *found = GetParcelaCislo(parcis, parpod, formerArea))
        return found;
    return AddNewParcela(parcis, parpod, formerArea, group);
}

// Makes a parcel without looking for one of the same number. CreateParcelaCislo does that check
// first.
Tgis_Parcela *Tgis_Katastr::AddNewParcela(int parcis, int parpod, int formerArea, Tgis_SkupinaParcel *group)
{
    auto *parcel = new Tgis_Parcela;
    parcel->SetCislo(parcis);
    parcel->SetPARPOD(parpod);
    // A negative former area means "any" in a search. A new parcel needs a definite value, so -1
    // is kept as 0.
    parcel->SetKATUZE_KOD_PUV(formerArea < 0 ? 0 : formerArea);
    // Made just now and holding nothing: it owns none of the lists it
    // joins, whose owners the check would walk.
    Parcely();
    {
        // The block limits this exemption to the one insertion, and the list named must be the one
        // SetNextParcela adds to.
        const KnownNotOwnerScope fresh(parcel, m_parcely.getOrCreate(*this));
        SetNextParcela(parcel);
    }
    // A group of another cadastral area is passed over. The parcel is still made and returned,
    // without a group.
    if (group && group->GetKatastr() == this)
        group->SetNextNewParcela(parcel);
    return parcel;
}

// ---------------------------------------------------------------- groups by comment

namespace {

// An empty comment and "0" both stand for the group numbered 0. The match is exact, so "00" is an
// ordinary comment.
bool pmIsGroupZeroKey(const QString &comment)
{
    return comment.isEmpty() || comment == QLatin1String("0");
}

} // namespace

// Compares the whole comment without regard to case, so "abc" finds "ABC". The first match in list
// order is returned.
Tgis_SkupinaParcel *Tgis_Katastr::GetSkupinaParcelComment(const QString &comment) const
{
    if (pmIsGroupZeroKey(comment))
        return GetSkupinaParcelCislo(0);
    Tgis_SkupinyParcel *groups = SkupinyParcel();
    if (!groups)
        return nullptr;
    for (TElement *e : groups->Children())
        if (auto *g = ElementAs<Tgis_SkupinaParcel>(e); g && g->Comment().compare(comment, Qt::CaseInsensitive) == 0)
            return g;
    return nullptr;
}

Tgis_SkupinaParcel *Tgis_Katastr::CreateSkupinaParcelComment(const QString &comment)
{
    if (pmIsGroupZeroKey(comment))
        return CreateSkupinaParcelCislo(0);
    if (Tgis_SkupinaParcel *found = GetSkupinaParcelComment(comment))
        return found;
    auto *group = new Tgis_SkupinaParcel;
    group->SetComment(comment);
    SetNextSkupinaParcel(group);
    // The group must be in the list by now for its position to be known. At index 3 it gets number
    // 4, and at index 0 it gets 1, so 0 is left for the group of the empty comment.
    group->SetCislo(SkupinyParcel()->IndexOf(group) + 1);
    return group;
}

} // namespace pluvo
