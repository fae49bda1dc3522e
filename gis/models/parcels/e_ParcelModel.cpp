#include "gis/models/parcels/e_ParcelModel.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_AreaElement.h"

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
    t.add("Majitel", &Self::Majitel, &Self::SetMajitel).stored(false);
    t.add("OLH", &Self::OLH, &Self::SetOLH).stored(false);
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

TElement *Tgis_KatastralElement::holderOfClassNamed(const QString &className) const
{
    const ClassInfo *c = GetRegisteredClass(className);
    return c ? FindOwnerClass(*c) : nullptr;
}

void Tgis_KatastralElement::switchHolder(const QString &className, TElement *to)
{
    const ClassInfo *c = GetRegisteredClass(className);
    if (!c || (to && !to->InheritsFrom(*c)))
        return;
    TElement *from = FindOwnerClass(*c);
    if (from == to)
        return;
    if (auto *old = dynamic_cast<TEntity *>(from))
        old->RemoveElement(this);
    if (auto *added = dynamic_cast<TEntity *>(to))
        added->AddElement(this);
}

TElement *Tgis_KatastralElement::GetMajitel() const
{
    return holderOfClassNamed(QStringLiteral("Tgis_Majitel"));
}

void Tgis_KatastralElement::SetMajitel(TElement *owner)
{
    switchHolder(QStringLiteral("Tgis_Majitel"), owner);
}

TElement *Tgis_KatastralElement::GetOLH() const
{
    return holderOfClassNamed(QStringLiteral("TGis_OLH"));
}

void Tgis_KatastralElement::SetOLH(TElement *manager)
{
    switchHolder(QStringLiteral("TGis_OLH"), manager);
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

TElement *Tgis_ParcelaElement::KUMajitel() const
{
    const Tgis_Katastr *k = GetKatastr();
    return k ? k->GetMajitel() : nullptr;
}

TElement *Tgis_ParcelaElement::KUOLH() const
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
    Tgis_KParcely *parcels = Parcely();
    if (!parcels)
        return nullptr;
    for (TElement *e : parcels->Children())
        if (auto *p = ElementAs<Tgis_Parcela>(e);
            p && p->PARCIS() == parcis && p->PARPOD() == parpod && (formerArea < 0 || p->KATUZE_KOD_PUV() == formerArea))
            return p;
    return nullptr;
}

Tgis_Parcela *Tgis_Katastr::CreateParcelaCislo(int parcis, int parpod, int formerArea, Tgis_SkupinaParcel *group)
{
    if (Tgis_Parcela *found = GetParcelaCislo(parcis, parpod, formerArea))
        return found;
    auto *parcel = new Tgis_Parcela;
    parcel->SetCislo(parcis);
    parcel->SetPARPOD(parpod);
    parcel->SetKATUZE_KOD_PUV(formerArea < 0 ? 0 : formerArea);
    SetNextParcela(parcel);
    if (group && group->GetKatastr() == this)
        group->SetNextParcela(parcel);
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
}

Tgis_Katastr *Tgis_SkupinaParcel::GetKatastr() const
{
    auto *groups = FindOwnerClass(Tgis_SkupinyParcel::staticClass());
    return groups ? ElementAs<Tgis_Katastr>(groups->FindOwnerClass(Tgis_Katastr::staticClass())) : nullptr;
}

TElement *Tgis_SkupinaParcel::GetMajitel() const
{
    if (TElement *whole = KUMajitel())
        return whole;
    const Tgis_ParcelaCast *first = GetFirstParCast();
    return first ? first->GetMajitel() : nullptr;
}

TElement *Tgis_SkupinaParcel::GetOLH() const
{
    if (TElement *whole = KUOLH())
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
    t.add("PUPFL", &Self::PUPFL, &Self::SetPUPFL);
    t.add("PUPFL_Text", &Self::PUPFL_Text, &Self::SetPUPFL_Text).stored(false);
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
    m_parpod = ok ? sub : 0;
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

TElement *Tgis_Parcela::GetMajitel() const
{
    const Tgis_ParcelaCast *first = FirstPart();
    return first ? first->GetMajitel() : nullptr;
}

TElement *Tgis_Parcela::GetOLH() const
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
    AddElement(part);
    return part;
}

// ---------------------------------------------------------------- part

void Tgis_ParcelaCast::declareProperties(PropertyTable<Tgis_ParcelaCast> &t)
{
    t.readOnly("Parcela", &Self::Parcela);
    t.readOnly("PARCIS", &Self::PARCIS);
    t.readOnly("PARCAST", &Self::PARCAST);
    t.add("LVC", &Self::LVC, &Self::SetLVC);
    t.readOnly("SkupinaParcel", &Self::SkupinaParcel);
    t.readOnly("PCSkupinaParcel", &Self::PCSkupinaParcel);
    // The parcel's values are stored with the parcel.
    t.add("LV", &Self::LV, &Self::SetLV).stored(false);
    t.add("Kultura", &Self::Kultura, &Self::SetKultura).stored(false);
    t.add("PUPFL_Text", &Self::PUPFL_Text, &Self::SetPUPFL_Text).stored(false);
    t.add("KulturaC", &Self::KulturaC, &Self::SetKulturaC);
    t.add("PUPFLc", &Self::PUPFLc, &Self::SetPUPFLc);
    t.add("PUPFLc_Text", &Self::PUPFLc_Text, &Self::SetPUPFLc_Text).stored(false);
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

TElement *Tgis_ParcelaCast::GetMajitel() const
{
    if (TElement *whole = KUMajitel())
        return whole;
    return Tgis_KatastralElement::GetMajitel();
}

TElement *Tgis_ParcelaCast::GetOLH() const
{
    if (TElement *whole = KUOLH())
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
    t.writeOnly("UpdateAll", &Self::SetUpdateAll);
    t.add("FullTest", &Self::FullTest, &Self::SetFullTest).stored(false);
    t.writeOnly("Disconnect", &Self::SetDisconnect);
    t.add("Version", &Self::Version, &Self::SetVersion);
    t.add("AutoCreate", &Self::AutoCreate, &Self::SetAutoCreate);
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

} // namespace pluvo
