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

PLUVO_DEFINE_CLASS_NOPROPS(Tgis_SkupinyParcel, TAreaCollection, "e_ParcelModel")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_KParcely, TAreaCollection, "e_ParcelModel")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_Parcely, TAreaCollection, "e_ParcelModel")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_ParCasti, TAreaCollection, "e_ParcelModel")
PLUVO_DEFINE_CLASS(Tgis_KatastralElement, TPropertyGeometryElement, "e_ParcelModel")
PLUVO_DEFINE_CLASS(Tgis_ParcelaElement, Tgis_KatastralElement, "e_ParcelModel")
PLUVO_DEFINE_CLASS(Tgis_Katastr, Tgis_KatastralElement, "e_ParcelModel")
PLUVO_DEFINE_CLASS(Tgis_SkupinaParcel, Tgis_ParcelaElement, "e_ParcelModel")
PLUVO_DEFINE_CLASS(Tgis_Parcela, Tgis_ParcelaElement, "e_ParcelModel")
PLUVO_DEFINE_CLASS(Tgis_ParcelaCast, Tgis_ParcelaElement, "e_ParcelModel")
PLUVO_DEFINE_CLASS(Tgis_ParcelModel, TRectEntity, "e_ParcelModel")

QString Tgis_SkupinyParcel::FixedName()
{
    return QStringLiteral("Skupiny parcel");
}

QString Tgis_KParcely::FixedName()
{
    return QStringLiteral("PARCELY K");
}

// The listed parcels by number and subdivision, and how many children the
// list had when they were all indexed and changed by notes since.
struct Tgis_KParcely::NumberIndex {
    std::unordered_multimap<quint64, Tgis_Parcela *> byNumber;
    int children = 0;

    static quint64 key(int parcis, int parpod) { return quint64(quint32(parcis)) << 32 | quint32(parpod); }
    void add(Tgis_Parcela *parcel) { byNumber.emplace(key(parcel->PARCIS(), parcel->PARPOD()), parcel); }
    void remove(Tgis_Parcela *parcel)
    {
        // An element held twice is listed twice: one entry leaves a time.
        auto [at, end] = byNumber.equal_range(key(parcel->PARCIS(), parcel->PARPOD()));
        for (; at != end; ++at)
            if (at->second == parcel) {
                byNumber.erase(at);
                return;
            }
    }
};

Tgis_KParcely::Tgis_KParcely() = default;

Tgis_KParcely::~Tgis_KParcely() = default;

void Tgis_KParcely::Put(int index, TElement *item)
{
    ParcelChanged(nullptr, ParcelChange::Replaced);
    TAreaCollection::Put(index, item);
}

void Tgis_KParcely::ParcelChanged(Tgis_Parcela *parcel, ParcelChange change)
{
    if (!m_index)
        return;
    switch (change) {
    case ParcelChange::Joined:
        m_index->add(parcel);
        ++m_index->children;
        return;
    case ParcelChange::Left:
        m_index->remove(parcel);
        --m_index->children;
        return;
    case ParcelChange::Renumbered:
    case ParcelChange::Replaced:
        // Made again by the next look-up, from the list as it is then.
        m_index.reset();
        return;
    }
}

void Tgis_KParcely::indexAll() const
{
    auto index = std::make_unique<NumberIndex>();
    const std::vector<TElement *> &children = Children();
    index->children = int(children.size());
    index->byNumber.reserve(children.size());
    for (TElement *e : children)
        if (auto *parcel = ElementAs<Tgis_Parcela>(e))
            index->add(parcel);
    m_index = std::move(index);
}

Tgis_Parcela *Tgis_KParcely::FindNumbered(int parcis, int parpod, int formerArea) const
{
    if (!m_index || m_index->children != GetCount())
        indexAll();
    Tgis_Parcela *first = nullptr;
    int firstAt = -1;
    const auto [from, to] = m_index->byNumber.equal_range(NumberIndex::key(parcis, parpod));
    for (auto at = from; at != to; ++at) {
        Tgis_Parcela *parcel = at->second;
        if (formerArea >= 0 && parcel->KATUZE_KOD_PUV() != formerArea)
            continue;
        if (!first) {
            first = parcel;
            continue;
        }
        // Parcels of one number: the one listed first answers.
        if (firstAt < 0)
            firstAt = IndexOf(first);
        if (const int place = IndexOf(parcel); place < firstAt) {
            first = parcel;
            firstAt = place;
        }
    }
    return first;
}

QString Tgis_Parcely::FixedName()
{
    return QStringLiteral("Parcely");
}

QString Tgis_ParCasti::FixedName()
{
    return QStringLiteral("Parcely_Cast");
}

// ---------------------------------------------------------------- owners

QString OwnerValues::Cislo(const TElement *owner)
{
    return owner ? owner->GetPropertyStringByName(QStringLiteral("Cislo")) : QStringLiteral("0");
}

int OwnerValues::Number(const TElement *owner, const char *name)
{
    return owner ? owner->GetPropertyIntByName(QString::fromLatin1(name)) : 0;
}

QString OwnerValues::Text(const TElement *owner, const char *name, const QString &none)
{
    return owner ? owner->GetPropertyStringByName(QString::fromLatin1(name)) : none;
}

// ---------------------------------------------------------------- base

void Tgis_KatastralElement::declareProperties(PropertyTable<Tgis_KatastralElement> &t)
{
    t.add("aID", &Self::aID, &Self::SetaID);
    t.add("Cislo", &Self::Cislo, &Self::SetCislo);
    t.add("Barva", &Self::Barva, &Self::SetBarva);
    t.add("Znacka", &Self::Znacka, &Self::SetZnacka);
    t.readOnly("Vlastnik", &Self::Vlastnik);
    t.readOnly("SameMajitel", &Self::SameMajitel);
    t.readOnly("MAJ_DRUH", &Self::MAJ_DRUH);
    t.readOnly("MAJ_KOD", &Self::MAJ_KOD);
    t.readOnly("MAJ_Name", &Self::MAJ_Name);
    t.readOnly("MAJ_Adresa", &Self::MAJ_Adresa);
    t.add("Majitel", &Self::Majitel, &Self::SetMajitelProp).stored(false);
    t.add("OLH", &Self::OLH, &Self::SetOLHProp).stored(false);
    t.readOnly("OLH_ID", &Self::OLH_ID);
    t.readOnly("OLH_PR_TIT", &Self::OLH_PR_TIT);
    t.readOnly("OLH_Name", &Self::OLH_Name);
    t.readOnly("OLH_Adresa", &Self::OLH_Adresa);
    t.readOnly("SameOLH", &Self::SameOLH);
}

const ClassInfo *Tgis_KatastralElement::GetMultiElementClass() const
{
    return &TMultiAreaElement::staticClass();
}

void Tgis_KatastralElement::switchHolder(const ClassInfo &c, TEntity *to)
{
    TElement *from = FindOwnerClass(c);
    if (from == to)
        return;
    // Taken by the new holder first, so the element is never without one.
    if (to)
        to->AddElement(this);
    if (auto *old = dynamic_cast<TEntity *>(from))
        old->RemoveElement(this);
}

Tgis_Majitel *Tgis_KatastralElement::GetMajitel() const
{
    return ElementAs<Tgis_Majitel>(FindOwnerClass(Tgis_Majitel::staticClass()));
}

void Tgis_KatastralElement::SetMajitel(Tgis_Majitel *owner)
{
    switchHolder(Tgis_Majitel::staticClass(), owner);
}

TGis_OLH *Tgis_KatastralElement::GetOLH() const
{
    return ElementAs<TGis_OLH>(FindOwnerClass(TGis_OLH::staticClass()));
}

void Tgis_KatastralElement::SetOLH(TGis_OLH *manager)
{
    switchHolder(TGis_OLH::staticClass(), manager);
}

void Tgis_ParcelaElement::declareProperties(PropertyTable<Tgis_ParcelaElement> &t)
{
    t.readOnly("Plocha", &Self::Plocha);
    t.readOnly("Plocha_ha", &Self::Plocha_ha);
    t.add("Vymera", &Self::Vymera, &Self::SetVymera);
    t.writeOnly("AddVymera", &Self::SetAddVymera);
    t.readOnly("KU_KOD", &Self::KU_KOD);
    t.readOnly("KU_KOD_", &Self::KU_KOD_);
    t.readOnly("KU_Nazev", &Self::KU_Nazev);
    t.readOnly("ORP", &Self::ORP);
    t.readOnly("ORP_Nazev", &Self::ORP_Nazev);
    t.readOnly("Kraj", &Self::Kraj);
    t.readOnly("Kraj_Nazev", &Self::Kraj_Nazev);
    t.add("KATPAR_KOD", &Self::KATPAR_KOD, &Self::SetKATPAR_KOD);
    t.add("SKUPAR_CIS", &Self::SKUPAR_CIS, &Self::SetSKUPAR_CISProp).stored(false);
    t.add("SKUPAR_Comment", &Self::SKUPAR_Comment, &Self::SetSKUPAR_CommentProp).stored(false);
    t.add("KVAL_P", &Self::KVAL_P, &Self::SetKVAL_P);
    t.add("Katastr", &Self::Katastr, &Self::SetKatastrProp).stored(false);
    t.readOnly("Multiparcela", &Self::Multiparcela);
    t.readOnly("MultiVymera", &Self::MultiVymera);
    t.readOnly("KUOLH", &Self::KUOLH);
    t.readOnly("IsKUOLH", &Self::IsKUOLH);
    t.readOnly("KUMajitel", &Self::KUMajitel);
    t.readOnly("IsKUMajitel", &Self::IsKUMajitel);
    t.readOnly("KU_Poznamka", &Self::KU_Poznamka);
    t.add("TEL_ID", &Self::TEL_ID, &Self::SetTEL_ID);
}

double Tgis_ParcelaElement::GetPlocha() const
{
    auto *area = dynamic_cast<TAreaElement *>(Geometry());
    return area ? area->Area() : 0.0;
}

int Tgis_ParcelaElement::KU_KOD() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->Cislo() : -1;
}

int Tgis_ParcelaElement::KU_KOD_() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->Cislo_() : -1;
}

QString Tgis_ParcelaElement::KU_Nazev() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->Nazev() : QString();
}

int Tgis_ParcelaElement::ORP() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->ORP() : 0;
}

QString Tgis_ParcelaElement::ORP_Nazev() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->ORP_Nazev() : QString();
}

QString Tgis_ParcelaElement::Kraj() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->Kraj() : QString();
}

QString Tgis_ParcelaElement::Kraj_Nazev() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->Kraj_Nazev() : QString();
}

QString Tgis_ParcelaElement::KU_Poznamka() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->Poznamka() : QString();
}

Tgis_Majitel *Tgis_ParcelaElement::KUMajitel() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->GetMajitel() : nullptr;
}

TGis_OLH *Tgis_ParcelaElement::KUOLH() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->GetOLH() : nullptr;
}

// ---------------------------------------------------------------- cadastral area

void Tgis_Katastr::declareProperties(PropertyTable<Tgis_Katastr> &t)
{
    t.readOnly("KU_KOD", &Self::KU_KOD);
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

void Tgis_Katastr::SetSwapCislo(bool)
{
    const int code = Cislo();
    SetCislo(m_cislo2);
    m_cislo2 = code;
}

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
    group->SetCislo(cislo);
    SetNextSkupinaParcel(group);
    return group;
}

Tgis_Parcela *Tgis_Katastr::GetParcelaCislo(int parcis, int parpod, int formerArea) const
{
    const Tgis_KParcely *parcels = Parcely();
    return parcels ? parcels->FindNumbered(parcis, parpod, formerArea) : nullptr;
}

Tgis_Parcela *Tgis_Katastr::CreateParcelaCislo(int parcis, int parpod, int formerArea, Tgis_SkupinaParcel *group)
{
    if (Tgis_Parcela *found = GetParcelaCislo(parcis, parpod, formerArea))
        return found;
    return AddNewParcela(parcis, parpod, formerArea, group);
}

Tgis_Parcela *Tgis_Katastr::AddNewParcela(int parcis, int parpod, int formerArea, Tgis_SkupinaParcel *group)
{
    auto *parcel = new Tgis_Parcela;
    parcel->SetCislo(parcis);
    parcel->SetPARPOD(parpod);
    parcel->SetKATUZE_KOD_PUV(formerArea < 0 ? 0 : formerArea);
    // Made just now and holding nothing: it owns none of the lists it
    // joins, whose owners the check would walk.
    Parcely();
    {
        const KnownNotOwnerScope fresh(parcel, m_parcely.getOrCreate(*this));
        SetNextParcela(parcel);
    }
    if (group && group->GetKatastr() == this)
        group->SetNextNewParcela(parcel);
    return parcel;
}

// ---------------------------------------------------------------- parcel group

void Tgis_SkupinaParcel::declareProperties(PropertyTable<Tgis_SkupinaParcel> &t)
{
    t.add("Parcely", &Self::Parcely, &Self::SetParcely).stored(false);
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

Tgis_Katastr *Tgis_SkupinaParcel::GetKatastr() const
{
    auto *groups = FindOwnerClass(Tgis_SkupinyParcel::staticClass());
    return groups ? ElementAs<Tgis_Katastr>(groups->FindOwnerClass(Tgis_Katastr::staticClass())) : nullptr;
}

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

Tgis_Parcely *Tgis_SkupinaParcel::Parcely() const
{
    return m_parcely.getOrFind(*this);
}

void Tgis_SkupinaParcel::SetNextParcela(Tgis_Parcela *parcel)
{
    if (!parcel)
        return;
    Parcely();
    m_parcely.getOrCreate(*this)->AddAndUpdateRect(parcel);
}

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

void Tgis_SkupinaParcel::SetDisconnect(bool on)
{
    if (!on)
        return;
    Porosty();
    Skupiny();
    // Freed as children: the units they hold keep their own collections
    // and are only let go.
    m_porosty.replace(*this, nullptr);
    m_skupiny.replace(*this, nullptr);
}

bool Tgis_SkupinaParcel::ForestConnected() const
{
    return !NoPorosty() || !NoSkupiny();
}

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

namespace {

void removeFromHeld(TEntity *container, TElement *element)
{
    if (container && element && container->IndexOf(element) >= 0)
        container->RemoveElement(element);
}

} // namespace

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

Tgis_ParcelaCast *Tgis_SkupinaParcel::GetFirstParCast() const
{
    if (Tgis_ParCasti *parts = ParCasti(); parts && parts->GetCount() > 0)
        return ElementAs<Tgis_ParcelaCast>(parts->Children().front());
    Tgis_Parcely *parcels = Parcely();
    if (!parcels || parcels->GetCount() == 0)
        return nullptr;
    auto *parcel = ElementAs<Tgis_Parcela>(parcels->Children().front());
    return parcel ? parcel->FirstPart() : nullptr;
}

// ---------------------------------------------------------------- parcel

void Tgis_Parcela::declareProperties(PropertyTable<Tgis_Parcela> &t)
{
    t.add("KATUZE_KOD_PUV", &Self::KATUZE_KOD_PUV, &Self::SetKATUZE_KOD_PUV);
    t.add("PARCIS", &Self::PARCIS, &Self::SetPARCIS).stored(false);
    t.readOnly("PARCISAbs", &Self::PARCISAbs);
    t.add("PARPOD", &Self::PARPOD, &Self::SetPARPOD);
    t.add("LV", &Self::LV, &Self::SetLV);
    t.add("SkupinaParcel", &Self::SkupinaParcel, &Self::SetSkupinaParcel).stored(false);
    t.add("Kultura", &Self::Kultura, &Self::SetKultura);
    t.add("PAR_SKU_KN", &Self::PAR_SKU_KN, &Self::SetPAR_SKU_KN).stored(false);
    t.add("ParZar", &Self::ParZar, &Self::SetParZar);
    t.add("PUPFL", &Self::PUPFL, &Self::SetPUPFL);
    t.add("ParZar_Text", &Self::ParZar_Text, &Self::SetParZar_Text).stored(false);
    t.add("PUPFL_Text", &Self::PUPFL_Text, &Self::SetPUPFL_Text).stored(false);
    t.add("PK", &Self::PK, &Self::SetPK);
    PublishMethod<Self>("Tgis_Parcela", "CreateParCast", &Self::CreateParCast);
    PublishMethod<Self>("Tgis_Parcela", "GetParCastByXY", &Self::GetParCastByXY);
    PublishMethod<Self>("Tgis_Parcela", "GetParcastPKCislo", &Self::GetParcastPKCislo);
    PublishMethod<Self>("Tgis_Parcela", "GetParcastPKCisloDil", &Self::GetParcastPKCisloDil);
    PublishMethod<Self>("Tgis_Parcela", "GetParcastDil", &Self::GetParcastDil);
    PublishMethod<Self>("Tgis_Parcela", "GetNextParcastPKCislo", &Self::GetNextParcastPKCislo);
    PublishMethod<Self>("Tgis_Parcela", "GetNextParcastPKCisloDil", &Self::GetNextParcastPKCisloDil);
    PublishMethod<Self>("Tgis_Parcela", "GetNextParcastDil", &Self::GetNextParcastDil);
    PublishMethod<Self>("Tgis_Parcela", "CreateParcastPKCislo", &Self::CreateParcastPKCislo);
    PublishMethod<Self>("Tgis_Parcela", "CreateParcastPKCisloDil", &Self::CreateParcastPKCisloDil);
    PublishMethod<Self>("Tgis_Parcela", "CreateParcastDil", &Self::CreateParcastDil);
}

QString Tgis_Parcela::FlagText(bool flag)
{
    return flag ? QStringLiteral("ANO") : QStringLiteral("NE");
}

void Tgis_Parcela::SetFlagFromText(bool &flag, const QString &text)
{
    if (!text.isEmpty())
        flag = text.at(0).toUpper() == QLatin1Char('A');
}

QString Tgis_Parcela::GetName() const
{
    QString name = QString::number(PARCIS());
    if (m_parpod > 0)
        name += QLatin1Char('/') + QString::number(m_parpod);
    return name;
}

void Tgis_Parcela::SetName(const QString &name)
{
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    const QString left = (slash < 0 ? name : name.left(slash)).trimmed();
    const QString right = slash < 0 ? QString() : name.mid(slash + 1).trimmed();
    bool ok = false;
    const int number = left.toInt(&ok);
    SetCislo(ok ? number : 0);
    const int sub = right.toInt(&ok);
    SetPARPOD(ok ? sub : 0);
}

void Tgis_Parcela::SetPARPOD(int v)
{
    if (m_parpod == v)
        return;
    m_parpod = v;
    NumberChanged();
}

void Tgis_Parcela::NumberChanged()
{
    tellAreaLists(Tgis_KParcely::ParcelChange::Renumbered);
}

void Tgis_Parcela::AddOwner(TElement *owner)
{
    Tgis_ParcelaElement::AddOwner(owner);
    if (auto *list = ElementAs<Tgis_KParcely>(owner))
        list->ParcelChanged(this, Tgis_KParcely::ParcelChange::Joined);
}

void Tgis_Parcela::RemoveOwner(TElement *owner)
{
    // Told only when the owner really was one: a list that lets go of a
    // parcel it does not hold changes nothing.
    if (auto *list = ElementAs<Tgis_KParcely>(owner); list && IsMyOwner(owner))
        list->ParcelChanged(this, Tgis_KParcely::ParcelChange::Left);
    Tgis_ParcelaElement::RemoveOwner(owner);
}

void Tgis_Parcela::tellAreaLists(Tgis_KParcely::ParcelChange change)
{
    if (const OwnerList *owners = KeptOwners())
        for (TElement *owner : *owners)
            if (auto *list = ElementAs<Tgis_KParcely>(owner))
                list->ParcelChanged(this, change);
}

Tgis_Katastr *Tgis_Parcela::GetKatastr() const
{
    auto *parcels = FindOwnerClass(Tgis_KParcely::staticClass());
    return parcels ? ElementAs<Tgis_Katastr>(parcels->FindOwnerClass(Tgis_Katastr::staticClass())) : nullptr;
}

void Tgis_Parcela::SetKatastr(Tgis_Katastr *k)
{
    Tgis_Katastr *old = GetKatastr();
    if (old == k)
        return;
    if (old)
        removeFromHeld(old->Parcely(), this);
    if (k)
        k->SetNextParcela(this);
}

int Tgis_Parcela::GetSKUPAR_CIS() const
{
    const Tgis_SkupinaParcel *g = SkupinaParcel();
    return g ? g->Cislo() : -1;
}

QString Tgis_Parcela::GetSKUPAR_Comment() const
{
    const Tgis_SkupinaParcel *g = SkupinaParcel();
    return g ? g->Comment() : QString();
}

double Tgis_Parcela::GetPlocha() const
{
    double sum = 0;
    for (TElement *e : Children())
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            sum += part->Plocha();
    return sum;
}

double Tgis_Parcela::GetMultiVymera() const
{
    double sum = 0;
    for (TElement *e : Children())
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            sum += part->Vymera();
    return sum;
}

Tgis_Majitel *Tgis_Parcela::GetMajitel() const
{
    const Tgis_ParcelaCast *first = FirstPart();
    return first ? first->GetMajitel() : nullptr;
}

TGis_OLH *Tgis_Parcela::GetOLH() const
{
    const Tgis_ParcelaCast *first = FirstPart();
    return first ? first->GetOLH() : nullptr;
}

Tgis_SkupinaParcel *Tgis_Parcela::SkupinaParcel() const
{
    auto *parcels = FindOwnerClass(Tgis_Parcely::staticClass());
    return parcels ? ElementAs<Tgis_SkupinaParcel>(parcels->FindOwnerClass(Tgis_SkupinaParcel::staticClass()))
                   : nullptr;
}

void Tgis_Parcela::SetSkupinaParcel(Tgis_SkupinaParcel *group)
{
    Tgis_SkupinaParcel *old = SkupinaParcel();
    if (old == group)
        return;
    if (old)
        old->RemoveParcela(this);
    if (group)
        group->SetNextParcela(this);
}

int Tgis_Parcela::PartCount() const
{
    int n = 0;
    for (TElement *e : Children())
        n += ElementAs<Tgis_ParcelaCast>(e) != nullptr;
    return n;
}

Tgis_ParcelaCast *Tgis_Parcela::FirstPart() const
{
    for (TElement *e : Children())
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            return part;
    return nullptr;
}

Tgis_ParcelaCast *Tgis_Parcela::CreateParCast()
{
    auto *part = new Tgis_ParcelaCast;
    // Made just now and held by nothing: it owns nothing above the parcel,
    // whose owners (the area's list and a group's) the check would walk.
    const KnownNotOwnerScope fresh(part, this);
    AddElement(part);
    return part;
}

// ---------------------------------------------------------------- part

void Tgis_ParcelaCast::declareProperties(PropertyTable<Tgis_ParcelaCast> &t)
{
    t.add("Parcela", &Self::Parcela, &Self::SetParcela).stored(false);
    t.readOnly("KATUZE_KOD_PUV", &Self::KATUZE_KOD_PUV);
    t.add("PARCIS", &Self::PARCIS, &Self::SetPARCIS).stored(false);
    t.add("PARPOD", &Self::PARPOD, &Self::SetPARPOD).stored(false);
    t.readOnly("PARCISAbs", &Self::PARCISAbs);
    t.add("PAR_SKU_KN", &Self::PAR_SKU_KN, &Self::SetPAR_SKU_KN).stored(false);
    t.readOnly("PARCAST", &Self::PARCAST);
    t.add("LVC", &Self::LVC, &Self::SetLVC);
    t.add("SkupinaParcel", &Self::SkupinaParcel, &Self::SetSkupinaParcel).stored(false);
    t.add("PCSkupinaParcel", &Self::PCSkupinaParcel, &Self::SetPCSkupinaParcel).stored(false);
    // The parcel's values are stored with the parcel.
    t.add("LV", &Self::LV, &Self::SetLV).stored(false);
    t.add("Kultura", &Self::Kultura, &Self::SetKultura).stored(false);
    t.readOnly("PAR_Vymera", &Self::PAR_Vymera);
    t.readOnly("PUPFL", &Self::PUPFL);
    t.add("PUPFL_Text", &Self::PUPFL_Text, &Self::SetPUPFL_Text).stored(false);
    t.add("KulturaC", &Self::KulturaC, &Self::SetKulturaC);
    t.add("ParZar", &Self::ParZar, &Self::SetParZar);
    t.add("ParZar_Text", &Self::ParZar_Text, &Self::SetParZar_Text).stored(false);
    t.add("PUPFLc", &Self::PUPFLc, &Self::SetPUPFLc);
    t.add("PUPFLc_Text", &Self::PUPFLc_Text, &Self::SetPUPFLc_Text).stored(false);
    t.add("PKCIS", &Self::PKCIS, &Self::SetPKCIS);
    t.add("PKPOD", &Self::PKPOD, &Self::SetPKPOD);
    t.add("PK_Dil", &Self::PK_Dil, &Self::SetPK_Dil);
    t.readOnly("ParName", &Self::ParName);
    t.readOnly("ParNameAbs", &Self::ParNameAbs);
    t.readOnly("ParNameAbsDTTO", &Self::ParNameAbsDTTO);
    t.add("PKName", &Self::PKName, &Self::SetPKName).stored(false);
    t.readOnly("PKNameDtto", &Self::PKNameDtto);
    t.add("PK", &Self::PK, &Self::SetPK).stored(false);
    t.add("PK_Text", &Self::PK_Text, &Self::SetPK_Text).stored(false);
    t.add("GP", &Self::GP, &Self::SetGP);
    t.add("GP_Text", &Self::GP_Text, &Self::SetGP_Text).stored(false);
    t.add("NEP", &Self::NEP, &Self::SetNEP);
    t.add("NEP_TEXT", &Self::NEP_TEXT, &Self::SetNEP_TEXT).stored(false);
    t.add("SuperID", &Self::SuperID, &Self::SetSuperID);
    t.add("Zmena", &Self::Zmena, &Self::SetZmena);
    t.add("Poznamka", &Self::Poznamka, &Self::SetPoznamka);
    t.add("ATR_PUV", &Self::ATR_PUV, &Self::SetATR_PUV);
}

int Tgis_ParcelaCast::LV() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->LV() : 0;
}

void Tgis_ParcelaCast::SetLV(int v)
{
    if (Tgis_Parcela *parcel = Parcela())
        parcel->SetLV(v);
}

int Tgis_ParcelaCast::Kultura() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->Kultura() : 0;
}

void Tgis_ParcelaCast::SetKultura(int v)
{
    if (Tgis_Parcela *parcel = Parcela())
        parcel->SetKultura(v);
}

QString Tgis_ParcelaCast::PUPFL_Text() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->PUPFL_Text() : Tgis_Parcela::FlagText(false);
}

void Tgis_ParcelaCast::SetPUPFL_Text(const QString &text)
{
    if (Tgis_Parcela *parcel = Parcela())
        parcel->SetPUPFL_Text(text);
}

Tgis_Parcela *Tgis_ParcelaCast::Parcela() const
{
    return ElementAs<Tgis_Parcela>(FindOwnerClass(Tgis_Parcela::staticClass()));
}

QString Tgis_ParcelaCast::GetName() const
{
    const Tgis_Parcela *parcel = Parcela();
    if (!parcel)
        return QStringLiteral("?");
    if (parcel->PartCount() > 1)
        return parcel->GetName() + QLatin1Char('.') + QString::number(PARCAST());
    return parcel->GetName();
}

Tgis_Katastr *Tgis_ParcelaCast::GetKatastr() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->GetKatastr() : nullptr;
}

int Tgis_ParcelaCast::GetSKUPAR_CIS() const
{
    const Tgis_SkupinaParcel *g = SkupinaParcel();
    return g ? g->Cislo() : -1;
}

QString Tgis_ParcelaCast::GetSKUPAR_Comment() const
{
    const Tgis_SkupinaParcel *g = SkupinaParcel();
    return g ? g->Comment() : QString();
}

Tgis_Majitel *Tgis_ParcelaCast::GetMajitel() const
{
    if (Tgis_Majitel *whole = KUMajitel())
        return whole;
    return Tgis_KatastralElement::GetMajitel();
}

TGis_OLH *Tgis_ParcelaCast::GetOLH() const
{
    if (TGis_OLH *whole = KUOLH())
        return whole;
    return Tgis_KatastralElement::GetOLH();
}

int Tgis_ParcelaCast::PARCIS() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->PARCIS() : 0;
}

int Tgis_ParcelaCast::PARCAST() const
{
    const Tgis_Parcela *parcel = Parcela();
    if (!parcel)
        return 0;
    int n = 0;
    for (TElement *e : parcel->Children()) {
        n += ElementAs<Tgis_ParcelaCast>(e) != nullptr;
        if (e == this)
            return n;
    }
    return 0;
}

Tgis_SkupinaParcel *Tgis_ParcelaCast::PCSkupinaParcel() const
{
    auto *parts = FindOwnerClass(Tgis_ParCasti::staticClass());
    return parts ? ElementAs<Tgis_SkupinaParcel>(parts->FindOwnerClass(Tgis_SkupinaParcel::staticClass())) : nullptr;
}

Tgis_SkupinaParcel *Tgis_ParcelaCast::SkupinaParcel() const
{
    if (Tgis_SkupinaParcel *own = PCSkupinaParcel())
        return own;
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->SkupinaParcel() : nullptr;
}

// ---------------------------------------------------------------- model

void Tgis_ParcelModel::declareProperties(PropertyTable<Tgis_ParcelModel> &t)
{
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

void Tgis_ParcelModel::SetActualParcela(Tgis_Parcela *p)
{
    m_parcela = p;
    m_parCast = nullptr;
}

int Tgis_ParcelModel::Katastr_Cislo() const
{
    const Tgis_Katastr *k = ActualKatastr();
    return k ? k->Cislo() : -1;
}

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

void Tgis_ParcelModel::SetSkupinaParcel_Cislo(int cislo)
{
    if (m_autoCreate)
        CreateSkupinaParcelCislo(cislo);
    else
        GetSkupinaParcelCislo(cislo);
}

void Tgis_ParcelModel::SetUpdateAll(bool)
{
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
    if (Tgis_Katastr *current = ActualKatastr(); current && current->Cislo() == cislo)
        return current;
    Tgis_Katastr *found = nullptr;
    for (TElement *child : Children())
        if (auto *area = ElementAs<Tgis_Katastr>(child); area && area->Cislo() == cislo) {
            found = area;
            break;
        }
    SetActualKatastr(found);
    return found;
}

Tgis_Katastr *Tgis_ParcelModel::CreateKatastrCislo(int cislo)
{
    if (Tgis_Katastr *found = GetKatastrCislo(cislo))
        return found;
    auto *area = new Tgis_Katastr;
    area->SetCislo(cislo);
    AddElement(area);
    SetActualKatastr(area);
    return area;
}

Tgis_SkupinaParcel *Tgis_ParcelModel::GetSkupinaParcelCislo(int cislo)
{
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
    SetActualSkupinaParcel(group);
    return group;
}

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
    SetActualParCast(part);
    return part;
}

void Tgis_ParcelModel::FreeAll()
{
    SetActualKatastr(nullptr);
    TRectEntity::FreeAll();
}

// ---------------------------------------------------------------- designations and kinds

namespace {

// A whole number from a trimmed text; none when it is not one.
std::optional<int> pmWholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The pieces of a text before and after its first separator.
std::pair<QString, QString> pmSplitAt(const QString &text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? std::pair{text, QString()} : std::pair{text.left(at), text.mid(at + 1)};
}

bool pmIsGroupZeroKey(const QString &comment)
{
    return comment.isEmpty() || comment == QLatin1String("0");
}

} // namespace

quint8 ParcelNumberKind::OfPart(bool nep, bool gp, int pkcis, int parcis)
{
    const quint8 building = parcis < 0 ? 1 : 0;
    if (nep)
        return 3;
    if (gp)
        return quint8(7 - building);
    if (pkcis > 0)
        return quint8(5 - building);
    return quint8(2 - building);
}

QString ParcelNumberKind::Designation(int number, int subdivision)
{
    QString text = QString::number(number);
    if (subdivision > 0)
        text += QLatin1Char('/') + QString::number(subdivision);
    return text;
}

QString ParcelNumberKind::DesignationDitto(int number, int subdivision)
{
    return subdivision > 0 ? QStringLiteral("../") + QString::number(subdivision) : QString::number(number);
}

// ---------------------------------------------------------------- groups by comment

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
    group->SetCislo(SkupinyParcel()->IndexOf(group) + 1);
    return group;
}

// ---------------------------------------------------------------- group: parcels and owners

Tgis_Parcela *Tgis_SkupinaParcel::GetParcelaCislo(int parcis, int parpod, int formerArea) const
{
    Tgis_Parcely *parcels = Parcely();
    if (!parcels)
        return nullptr;
    for (TElement *e : parcels->Children())
        if (auto *p = ElementAs<Tgis_Parcela>(e);
            p && p->PARCIS() == parcis && p->PARPOD() == parpod && p->KATUZE_KOD_PUV() == formerArea)
            return p;
    return nullptr;
}

Tgis_Parcela *Tgis_SkupinaParcel::CreateParcelaCislo(int parcis, int parpod, int formerArea)
{
    if (Tgis_Parcela *found = GetParcelaCislo(parcis, parpod, formerArea))
        return found;
    auto *parcel = new Tgis_Parcela;
    parcel->SetCislo(parcis);
    parcel->SetPARPOD(parpod);
    parcel->SetKATUZE_KOD_PUV(formerArea);
    SetNextParcela(parcel);
    return parcel;
}

namespace {

template <typename T> using PmHolderOf = T *(Tgis_KatastralElement::*)() const;

// Every part that has a holder has the first held part's; parts before
// the first held one are passed over.
template <typename T> bool pmPartsShareHolder(const Tgis_Parcela &parcel, PmHolderOf<T> holderOf)
{
    const T *reference = nullptr;
    bool seen = false;
    for (TElement *e : parcel.Children()) {
        auto *part = ElementAs<Tgis_ParcelaCast>(e);
        if (!part)
            continue;
        const T *holder = (part->*holderOf)();
        if (!seen) {
            reference = holder;
            seen = holder != nullptr;
        } else if (holder != reference) {
            return false;
        }
    }
    return true;
}

// Every parcel of the group shares the group's holder, and so does every
// part assigned to it one by one.
template <typename T>
bool pmGroupSharesHolder(const Tgis_SkupinaParcel &group, PmHolderOf<T> holderOf, bool (Tgis_Parcela::*same)() const)
{
    const T *own = (group.*holderOf)();
    if (Tgis_Parcely *parcels = group.Parcely())
        for (TElement *e : parcels->Children())
            if (auto *parcel = ElementAs<Tgis_Parcela>(e); parcel && (!(parcel->*same)() || (parcel->*holderOf)() != own))
                return false;
    if (Tgis_ParCasti *parts = group.ParCasti())
        for (TElement *e : parts->Children())
            if (auto *part = ElementAs<Tgis_ParcelaCast>(e); part && (part->*holderOf)() != own)
                return false;
    return true;
}

template <typename Each> void pmEachPartOfGroup(const Tgis_SkupinaParcel &group, Each each)
{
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

void Tgis_SkupinaParcel::SetMajitel(Tgis_Majitel *owner)
{
    pmEachPartOfGroup(*this, [owner](Tgis_ParcelaCast *part) { part->SetMajitel(owner); });
}

void Tgis_SkupinaParcel::SetOLH(TGis_OLH *manager)
{
    pmEachPartOfGroup(*this, [manager](Tgis_ParcelaCast *part) { part->SetOLH(manager); });
}

bool Tgis_SkupinaParcel::GetSameMajitel() const
{
    return pmGroupSharesHolder<Tgis_Majitel>(*this, &Tgis_KatastralElement::GetMajitel,
                                             &Tgis_Parcela::GetSameMajitel);
}

bool Tgis_SkupinaParcel::GetSameOLH() const
{
    return pmGroupSharesHolder<TGis_OLH>(*this, &Tgis_KatastralElement::GetOLH, &Tgis_Parcela::GetSameOLH);
}

// ---------------------------------------------------------------- parcel: kinds, owners, parts

quint8 Tgis_Parcela::PAR_SKU_KN() const
{
    if (PARCIS() < 0)
        return m_pk ? 4 : 1;
    return m_pk ? 5 : 2;
}

void Tgis_Parcela::SetPAR_SKU_KN(quint8 code)
{
    m_pk = false;
    const int absolute = PARCISAbs();
    SetCislo(code == 1 || code == 4 || code == 6 ? -absolute : absolute);
    m_pk = code > 2;
}

void Tgis_Parcela::SetMajitel(Tgis_Majitel *owner)
{
    for (TElement *e : std::vector<TElement *>(Children()))
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            part->SetMajitel(owner);
}

void Tgis_Parcela::SetOLH(TGis_OLH *manager)
{
    for (TElement *e : std::vector<TElement *>(Children()))
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            part->SetOLH(manager);
}

bool Tgis_Parcela::GetSameMajitel() const
{
    return pmPartsShareHolder<Tgis_Majitel>(*this, &Tgis_KatastralElement::GetMajitel);
}

bool Tgis_Parcela::GetSameOLH() const
{
    return pmPartsShareHolder<TGis_OLH>(*this, &Tgis_KatastralElement::GetOLH);
}

Tgis_ParcelaCast *Tgis_Parcela::GetParCastByXY(double x, double y) const
{
    for (TElement *e : Children())
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            if (auto *area = dynamic_cast<TAreaElement *>(part->Geometry()); area && area->XYIsInside(x, y))
                return part;
    return nullptr;
}

template <typename Match> Tgis_ParcelaCast *Tgis_Parcela::findPart(const TElement *after, Match match) const
{
    const auto &children = Children();
    size_t from = 0;
    if (after) {
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] == after) {
                from = i + 1;
                break;
            }
    }
    for (size_t i = from; i < children.size(); ++i)
        if (auto *part = ElementAs<Tgis_ParcelaCast>(children[i]); part && match(*part))
            return part;
    return nullptr;
}

namespace {

bool pmGPMatches(const Tgis_ParcelaCast &part, bool gp, bool useGP)
{
    return !useGP || part.GP() == gp;
}

} // namespace

Tgis_ParcelaCast *Tgis_Parcela::GetNextParcastPKCislo(Tgis_ParcelaCast *after, int pkcis, int pkpod, bool gp,
                                                      bool useGP) const
{
    return findPart(after, [=](const Tgis_ParcelaCast &c) {
        return c.PKCIS() == pkcis && c.PKPOD() == pkpod && pmGPMatches(c, gp, useGP);
    });
}

Tgis_ParcelaCast *Tgis_Parcela::GetNextParcastPKCisloDil(Tgis_ParcelaCast *after, int pkcis, int pkpod, int dil,
                                                         bool gp, bool useGP) const
{
    return findPart(after, [=](const Tgis_ParcelaCast &c) {
        return c.PKCIS() == pkcis && c.PKPOD() == pkpod && c.PK_Dil() == dil && pmGPMatches(c, gp, useGP);
    });
}

Tgis_ParcelaCast *Tgis_Parcela::GetNextParcastDil(Tgis_ParcelaCast *after, int dil, bool gp, bool useGP) const
{
    return findPart(after, [=](const Tgis_ParcelaCast &c) { return c.PK_Dil() == dil && pmGPMatches(c, gp, useGP); });
}

Tgis_ParcelaCast *Tgis_Parcela::GetParcastPKCislo(int pkcis, int pkpod, bool gp, bool useGP) const
{
    return GetNextParcastPKCislo(nullptr, pkcis, pkpod, gp, useGP);
}

Tgis_ParcelaCast *Tgis_Parcela::GetParcastPKCisloDil(int pkcis, int pkpod, int dil, bool gp, bool useGP) const
{
    return GetNextParcastPKCisloDil(nullptr, pkcis, pkpod, dil, gp, useGP);
}

Tgis_ParcelaCast *Tgis_Parcela::GetParcastDil(int dil, bool gp, bool useGP) const
{
    return GetNextParcastDil(nullptr, dil, gp, useGP);
}

Tgis_ParcelaCast *Tgis_Parcela::CreateParcastPKCislo(int pkcis, int pkpod)
{
    if (Tgis_ParcelaCast *found = GetParcastPKCislo(pkcis, pkpod, false, false))
        return found;
    Tgis_ParcelaCast *part = CreateParCast();
    part->SetPKCIS(pkcis);
    part->SetPKPOD(pkpod);
    return part;
}

Tgis_ParcelaCast *Tgis_Parcela::CreateParcastPKCisloDil(int pkcis, int pkpod, int dil)
{
    if (Tgis_ParcelaCast *found = GetParcastPKCisloDil(pkcis, pkpod, dil, false, false))
        return found;
    Tgis_ParcelaCast *part = CreateParCast();
    part->SetPKCIS(pkcis);
    part->SetPKPOD(pkpod);
    part->SetPK_Dil(dil);
    return part;
}

Tgis_ParcelaCast *Tgis_Parcela::CreateParcastDil(int dil)
{
    if (Tgis_ParcelaCast *found = GetParcastDil(dil, false, false))
        return found;
    Tgis_ParcelaCast *part = CreateParCast();
    part->SetPK_Dil(dil);
    return part;
}

// ---------------------------------------------------------------- part: through the parcel

void Tgis_ParcelaCast::SetName(const QString &name)
{
    if (Tgis_Parcela *parcel = Parcela())
        parcel->SetName(pmSplitAt(name, QLatin1Char('.')).first.trimmed());
}

void Tgis_ParcelaCast::SetKatastr(Tgis_Katastr *k)
{
    if (Tgis_Parcela *parcel = Parcela())
        parcel->SetKatastr(k);
}

bool Tgis_ParcelaCast::GetMultiparcela() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel && parcel->GetMultiparcela();
}

double Tgis_ParcelaCast::GetMultiVymera() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->GetMultiVymera() : 0.0;
}

void Tgis_ParcelaCast::SetParcela(Tgis_Parcela *parcel)
{
    Tgis_Parcela *old = Parcela();
    if (old == parcel)
        return;
    // Taken by the new parcel first, so the part is never without a holder.
    if (parcel)
        parcel->AddElement(this);
    if (old)
        old->RemoveElement(this);
}

int Tgis_ParcelaCast::PARPOD() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->PARPOD() : 0;
}

void Tgis_ParcelaCast::SetPARCIS(int v)
{
    if (Tgis_Parcela *parcel = Parcela())
        parcel->SetPARCIS(v);
}

void Tgis_ParcelaCast::SetPARPOD(int v)
{
    if (Tgis_Parcela *parcel = Parcela())
        parcel->SetPARPOD(v);
}

int Tgis_ParcelaCast::PARCISAbs() const
{
    const int n = PARCIS();
    return n < 0 ? -n : n;
}

int Tgis_ParcelaCast::KATUZE_KOD_PUV() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->KATUZE_KOD_PUV() : 0;
}

double Tgis_ParcelaCast::PAR_Vymera() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->Vymera() : 0.0;
}

bool Tgis_ParcelaCast::PUPFL() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel && parcel->PUPFL();
}

quint8 Tgis_ParcelaCast::PAR_SKU_KN() const
{
    return ParcelNumberKind::OfPart(m_nep, m_gp, m_pkcis, PARCIS());
}

void Tgis_ParcelaCast::SetPAR_SKU_KN(quint8 code)
{
    m_gp = code > 5;
    if (code == 3)
        m_nep = true;
    if (Tgis_Parcela *parcel = Parcela())
        parcel->SetPAR_SKU_KN(code);
}

void Tgis_ParcelaCast::SetPK(bool v)
{
    if (Tgis_Parcela *parcel = Parcela())
        parcel->SetPK(v);
}

void Tgis_ParcelaCast::SetPK_Text(const QString &text)
{
    if (!text.isEmpty())
        SetPK(text.at(0).toUpper() == QLatin1Char('A'));
}

QString Tgis_ParcelaCast::ParName() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->GetName() : QStringLiteral("?");
}

QString Tgis_ParcelaCast::ParNameAbs() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? ParcelNumberKind::Designation(parcel->PARCISAbs(), parcel->PARPOD()) : QStringLiteral("?");
}

QString Tgis_ParcelaCast::ParNameAbsDTTO() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? ParcelNumberKind::DesignationDitto(parcel->PARCISAbs(), parcel->PARPOD()) : QStringLiteral("?");
}

void Tgis_ParcelaCast::SetPKName(const QString &text)
{
    const auto [left, right] = pmSplitAt(text, QLatin1Char('/'));
    m_pkpod = pmWholeNumber(right).value_or(0);
    m_pkcis = pmWholeNumber(left).value_or(0);
}

void Tgis_ParcelaCast::SetPCSkupinaParcel(Tgis_SkupinaParcel *group)
{
    Tgis_SkupinaParcel *old = PCSkupinaParcel();
    if (old == group)
        return;
    if (group)
        group->SetNextParCast(this);
    if (old)
        old->RemoveParCast(this);
}

void Tgis_ParcelaCast::SetSkupinaParcel(Tgis_SkupinaParcel *group)
{
    Tgis_Parcela *parcel = Parcela();
    if (!parcel || group == SkupinaParcel())
        return;
    if (parcel->PartCount() <= 1) {
        SetPCSkupinaParcel(nullptr);
        parcel->SetSkupinaParcel(group);
        return;
    }
    SetPCSkupinaParcel(group);
    Tgis_SkupinaParcel *present = parcel->SkupinaParcel();
    bool allThere = true;
    std::vector<Tgis_ParcelaCast *> parts;
    for (TElement *e : std::vector<TElement *>(parcel->Children()))
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e)) {
            if (!part->PCSkupinaParcel() && present)
                part->SetPCSkupinaParcel(present);
            allThere = allThere && part->PCSkupinaParcel() == group;
            parts.push_back(part);
        }
    if (allThere) {
        parcel->SetSkupinaParcel(group);
        for (Tgis_ParcelaCast *part : parts)
            part->SetPCSkupinaParcel(nullptr);
    } else {
        parcel->SetSkupinaParcel(nullptr);
    }
}

// ---------------------------------------------------------------- model: designations, sort, part look-ups

QString Tgis_ParcelModel::SkupinaParcel_Comment() const
{
    const Tgis_SkupinaParcel *g = ActualSkupinaParcel();
    return g ? g->Comment() : QString();
}

void Tgis_ParcelModel::SetSkupinaParcel_Comment(const QString &comment)
{
    GetSkupinaParcelComment(comment);
}

QString Tgis_ParcelModel::Parcela_CisloPodlomeni() const
{
    const Tgis_Parcela *p = ActualParcela();
    return p ? QString::number(p->PARCIS()) + QLatin1Char('/') + QString::number(p->PARPOD()) : QString();
}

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
        const auto [sub, former] = pmSplitAt(right, QLatin1Char('\\'));
        if (const std::optional<int> s = pmWholeNumber(sub)) {
            parpod = *s;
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

void Tgis_ParcelModel::SetParCastPK_CisloPodlomeni(const QString &text)
{
    const auto [left, right] = pmSplitAt(text, QLatin1Char('/'));
    GetParCastPKCislo(pmWholeNumber(left).value_or(0), pmWholeNumber(right).value_or(0), false, false);
}

void Tgis_ParcelModel::SetSort(bool)
{
    TSortElementsByInteger byNumber;
    byNumber.SetPropertyName(QStringLiteral("Name"));
    TSortElementsBy2Integers byParcelNumber;
    byParcelNumber.SetPropertyName(QStringLiteral("PARCIS"));
    byParcelNumber.SetPropertyName1(QStringLiteral("PARPOD"));
    auto sort = [](TSortElements &tool, TEntity *entity) {
        if (!entity || entity->GetCount() == 0)
            return;
        tool.SetInput(entity);
        tool.DoIt();
    };
    sort(byNumber, this);
    for (TElement *child : std::vector<TElement *>(Children())) {
        auto *area = ElementAs<Tgis_Katastr>(child);
        if (!area)
            continue;
        sort(byParcelNumber, area->Parcely());
        Tgis_SkupinyParcel *groups = area->SkupinyParcel();
        sort(byNumber, groups);
        if (!groups)
            continue;
        for (TElement *g : std::vector<TElement *>(groups->Children()))
            if (auto *group = ElementAs<Tgis_SkupinaParcel>(g)) {
                sort(byParcelNumber, group->Parcely());
                sort(byParcelNumber, group->ParCasti());
            }
    }
}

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

Tgis_Parcela *Tgis_ParcelModel::GetParcelaCislo(int parcis, int parpod, int formerArea)
{
    if (Tgis_Parcela *current = ActualParcela(); current && current->PARCIS() == parcis &&
                                                 current->PARPOD() == parpod &&
                                                 (formerArea < 0 || current->KATUZE_KOD_PUV() == formerArea))
        return current;
    Tgis_Katastr *area = ActualKatastr();
    Tgis_Parcela *found = area ? area->GetParcelaCislo(parcis, parpod, formerArea) : nullptr;
    SetActualSkupinaParcel(found ? found->SkupinaParcel() : nullptr);
    SetActualParcela(found);
    return found;
}

namespace {

template <typename Find> Tgis_ParcelaCast *pmPartOfCurrentParcel(Tgis_ParcelModel &model, Find find)
{
    Tgis_Parcela *parcel = model.ActualParcela();
    Tgis_ParcelaCast *part = parcel ? find(*parcel) : nullptr;
    model.SetActualParCast(part);
    return part;
}

} // namespace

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

Tgis_ParcelaCast *Tgis_ParcelModel::CreateParCastPKCislo(int pkcis, int pkpod)
{
    return pmPartOfCurrentParcel(*this, [&](Tgis_Parcela &p) { return p.CreateParcastPKCislo(pkcis, pkpod); });
}

Tgis_ParcelaCast *Tgis_ParcelModel::CreateParCastPKCisloDil(int pkcis, int pkpod, int dil)
{
    return pmPartOfCurrentParcel(*this,
                                 [&](Tgis_Parcela &p) { return p.CreateParcastPKCisloDil(pkcis, pkpod, dil); });
}

Tgis_ParcelaCast *Tgis_ParcelModel::CreateParCastDil(int dil)
{
    return pmPartOfCurrentParcel(*this, [&](Tgis_Parcela &p) { return p.CreateParcastDil(dil); });
}

} // namespace pluvo
