// The parcel part of the parcel model and what it reads through its parcel.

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

// ---------------------------------------------------------------- part

void Tgis_ParcelaCast::declareProperties(PropertyTable<Tgis_ParcelaCast> &t)
{
    // The parcel is found through the owner chain and not kept in a field, so there is nothing to
    // store. Setting it moves the part from one parcel to another.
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
    t.readOnly("NameKN", &Self::NameKN);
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

// The part holds no LV of its own. It reads the parcel's, or 0 when it lies in no parcel, and
// SetLV writes to the parcel, so the change shows in all of that parcel's parts.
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
    // Without a parcel the text is that of a false flag, which agrees with PUPFL() giving false in
    // the same case.
    return parcel ? parcel->PUPFL_Text() : Tgis_Parcela::FlagText(false);
}

void Tgis_ParcelaCast::SetPUPFL_Text(const QString &text)
{
    if (Tgis_Parcela *parcel = Parcela())
        parcel->SetPUPFL_Text(text);
}

// Looked up afresh at each call, so a part moved to another parcel answers for the new one at
// once. The result is null for a part outside a parcel, which is why the methods here test it
// before use.
Tgis_Parcela *Tgis_ParcelaCast::Parcela() const
{
    return ElementAs<Tgis_Parcela>(FindOwnerClass(Tgis_Parcela::staticClass()));
}

// GetName and NameKN differ only in which parcel method supplies the text, so that method is
// passed in and the rule for the part number is kept in one place. For a parcel text of 12/3 with
// two parts, the second part gives 12/3.2; a sole part gives plain 12/3.
QString Tgis_ParcelaCast::partName(QString (Tgis_Parcela::*parcelName)() const) const
{
    const Tgis_Parcela *parcel = Parcela();
    if (!parcel)
        return QStringLiteral("?");
    if (parcel->PartCount() > 1)
        return (parcel->*parcelName)() + QLatin1Char('.') + QString::number(PARCAST());
    return (parcel->*parcelName)();
}

QString Tgis_ParcelaCast::GetName() const
{
    return partName(&Tgis_Parcela::GetName);
}

Tgis_Katastr *Tgis_ParcelaCast::GetKatastr() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->GetKatastr() : nullptr;
}

int Tgis_ParcelaCast::GetSKUPAR_CIS() const
{
    // No group reads as -1 and not 0, because 0 is a number a group can have: the cadastral area
    // looks up group 0 for an empty comment.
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
    // The result of KUMajitel comes first; the inherited look-up is used only when that gives
    // null. GetOLH follows the same order.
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

// The part number is the part's place among the parcel's parts, counted from 1 and worked out at
// each call. Removing or reordering parts therefore renumbers the rest, and the names built by
// partName change with it.
int Tgis_ParcelaCast::PARCAST() const
{
    const Tgis_Parcela *parcel = Parcela();
    if (!parcel)
        return 0;
    int n = 0;
    for (TElement *e : parcel->Children()) {
        // Counted before the comparison, so the first part gets 1. Children of other classes add
        // nothing: in the order part, other, part, the last one is number 2.
        n += ElementAs<Tgis_ParcelaCast>(e) != nullptr;
        if (e == this)
            return n;
    }
    return 0;
}

// Gives the group that holds this part by itself, reached through the part list the part is in.
// Null means only that the part has no membership of its own; it may still belong to a group
// through its parcel, which SkupinaParcel covers.
Tgis_SkupinaParcel *Tgis_ParcelaCast::PCSkupinaParcel() const
{
    auto *parts = FindOwnerClass(Tgis_ParCasti::staticClass());
    return parts ? ElementAs<Tgis_SkupinaParcel>(parts->FindOwnerClass(Tgis_SkupinaParcel::staticClass())) : nullptr;
}

Tgis_SkupinaParcel *Tgis_ParcelaCast::SkupinaParcel() const
{
    // The part's own group takes precedence over the parcel's. SetSkupinaParcel relies on this
    // when it splits a parcel between groups.
    if (Tgis_SkupinaParcel *own = PCSkupinaParcel())
        return own;
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->SkupinaParcel() : nullptr;
}

// ---------------------------------------------------------------- part: through the parcel

void Tgis_ParcelaCast::SetName(const QString &name)
{
    // Cuts off the part number that partName adds, so a name read from GetName can be written
    // back: 12/3.2 names the parcel 12/3.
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
    // Read before the part is added elsewhere, since afterwards it has two owning parcels and the
    // look-up could answer with either.
    Tgis_Parcela *old = Parcela();
    // Without this return, setting the same parcel again would end by removing the part from it.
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

// Building parcels are kept by a negative number, so -5 is given here as 5.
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

// The code is derived and not kept: it comes from the part's own flags and PK number together with
// the parcel's number, which counts as 0 without a parcel.
quint8 Tgis_ParcelaCast::PAR_SKU_KN() const
{
    return ParcelNumberKind::OfPart(m_nep, m_gp, m_pkcis, PARCIS());
}

void Tgis_ParcelaCast::SetPAR_SKU_KN(quint8 code)
{
    // Codes above 5 set the flag and the others clear it. The part's own flags are set even when
    // there is no parcel to pass the code on to.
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
    // Only the first letter counts, in either case: "Ano" and "a" give true, other text gives
    // false, and an empty text leaves the value as it was.
    if (!text.isEmpty())
        SetPK(text.at(0).toUpper() == QLatin1Char('A'));
}

QString Tgis_ParcelaCast::ParName() const
{
    const Tgis_Parcela *parcel = Parcela();
    return parcel ? parcel->GetName() : QStringLiteral("?");
}

QString Tgis_ParcelaCast::NameKN() const
{
    return partName(&Tgis_Parcela::Designation);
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
    // "123/4" gives 123 and 4. A side that cannot be read as a number becomes 0 and does not keep
    // its earlier value.
    const auto [left, right] = pmSplitAt(text, QLatin1Char('/'));
    m_pkpod = pmWholeNumber(right).value_or(0);
    m_pkcis = pmWholeNumber(left).value_or(0);
}

void Tgis_ParcelaCast::SetPCSkupinaParcel(Tgis_SkupinaParcel *group)
{
    Tgis_SkupinaParcel *old = PCSkupinaParcel();
    if (old == group)
        return;
    // The new group takes the part before the old one lets it go, the same order as in SetParcela.
    // A null group only ends the present membership.
    if (group)
        group->SetNextParCast(this);
    if (old)
        old->RemoveParCast(this);
}

// Keeps group membership in one of two forms: either the parcel is in the group and its parts have
// no membership of their own, or the parcel is in none and the parts carry their own. With parts 1
// and 2 of a parcel in group A, moving part 1 to B puts part 1 in B, part 2 in A and the parcel in
// none. Moving part 2 to B as well puts the parcel in B and clears both parts.
void Tgis_ParcelaCast::SetSkupinaParcel(Tgis_SkupinaParcel *group)
{
    Tgis_Parcela *parcel = Parcela();
    if (!parcel || group == SkupinaParcel())
        return;
    if (parcel->PartCount() <= 1) {
        // A sole part stands for the whole parcel, so the parcel moves. The part's own membership
        // has to go, as it would hide the parcel's group in SkupinaParcel.
        SetPCSkupinaParcel(nullptr);
        parcel->SetSkupinaParcel(group);
        return;
    }
    SetPCSkupinaParcel(group);
    Tgis_SkupinaParcel *present = parcel->SkupinaParcel();
    bool allThere = true;
    std::vector<Tgis_ParcelaCast *> parts;
    // Walks a copy of the children, so the loop does not depend on the list staying unchanged
    // while parts change group.
    for (TElement *e : std::vector<TElement *>(parcel->Children()))
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e)) {
            // A part that had its group only through the parcel gets it as its own here, before
            // the parcel may leave that group below.
            if (!part->PCSkupinaParcel() && present)
                part->SetPCSkupinaParcel(present);
            allThere = allThere && part->PCSkupinaParcel() == group;
            parts.push_back(part);
        }
    if (allThere) {
        // The parcel joins first and the parts let go afterwards, so the parts are not without a
        // group in between.
        parcel->SetSkupinaParcel(group);
        for (Tgis_ParcelaCast *part : parts)
            part->SetPCSkupinaParcel(nullptr);
    } else {
        parcel->SetSkupinaParcel(nullptr);
    }
}

} // namespace pluvo
