// The parcel of the parcel model: its parts, kinds and owners.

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

// ---------------------------------------------------------------- parcel

void Tgis_Parcela::declareProperties(PropertyTable<Tgis_Parcela> &t)
{
    t.add("KATUZE_KOD_PUV", &Self::KATUZE_KOD_PUV, &Self::SetKATUZE_KOD_PUV);
    t.add("PARCIS", &Self::PARCIS, &Self::SetPARCIS).stored(false);
    t.readOnly("PARCISAbs", &Self::PARCISAbs);
    t.add("PARPOD", &Self::PARPOD, &Self::SetPARPOD);
    t.add("LV", &Self::LV, &Self::SetLV);
    // The group is found by walking the owners, so the parcel holds no copy of it that could go
    // out of date.
    t.add("SkupinaParcel", &Self::SkupinaParcel, &Self::SetSkupinaParcel).stored(false);
    t.add("Kultura", &Self::Kultura, &Self::SetKultura);
    // The code is worked out from the sign of the number and m_pk. Setting it changes those two.
    t.add("PAR_SKU_KN", &Self::PAR_SKU_KN, &Self::SetPAR_SKU_KN).stored(false);
    t.add("ParZar", &Self::ParZar, &Self::SetParZar);
    t.add("PUPFL", &Self::PUPFL, &Self::SetPUPFL);
    t.add("ParZar_Text", &Self::ParZar_Text, &Self::SetParZar_Text).stored(false);
    t.add("PUPFL_Text", &Self::PUPFL_Text, &Self::SetPUPFL_Text).stored(false);
    t.add("PK", &Self::PK, &Self::SetPK);
    t.readOnly("NameKN", &Self::Designation);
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

// SetFlagFromText reads both words back: "ANO" starts with A and gives true, "NE" gives false. The
// part properties use these words too.
QString Tgis_Parcela::FlagText(bool flag)
{
    return flag ? QStringLiteral("ANO") : QStringLiteral("NE");
}

// Only the first character counts, in either case, so "ano" and "A" both give true. Any other
// first character, a leading space included, gives false, and empty text leaves the flag as it
// was.
void Tgis_Parcela::SetFlagFromText(bool &flag, const QString &text)
{
    if (!text.isEmpty())
        flag = text.at(0).toUpper() == QLatin1Char('A');
}

// Keeps the sign of the number, so that SetName can read the result back: -12 with sub number 3
// gives "-12/3". A sub number of zero or less is left out.
QString Tgis_Parcela::GetName() const
{
    QString name = QString::number(PARCIS());
    if (m_parpod > 0)
        name += QLatin1Char('/') + QString::number(m_parpod);
    return name;
}

// The sign is shown as a prefix: -12 gives "st. 12" and 12 gives "12". The sub number is not part
// of this text, and SetName does not understand the prefix.
QString Tgis_Parcela::NumberText() const
{
    return PARCIS() < 0 ? QStringLiteral("st. ") + QString::number(PARCISAbs()) : QString::number(PARCIS());
}

QString Tgis_Parcela::Designation() const
{
    return ParcelNumberKind::CadastreText(PARCIS(), m_parpod);
}

// Used as the order for sorting in AsListed, so it must stay a strict order: two parcels with
// equal numbers must not each come before the other.
bool Tgis_Parcela::ListedBefore(const Tgis_Parcela *a, const Tgis_Parcela *b)
{
    return ParcelNumberKind::ListedBefore(a->PARCIS(), a->PARPOD(), b->PARCIS(), b->PARPOD());
}

// Sorts a copy of the pointers and leaves the list itself in its own order. Children that are not
// parcels are skipped, and a null list gives an empty result.
std::vector<Tgis_Parcela *> Tgis_Parcela::AsListed(const TEntity *list)
{
    std::vector<Tgis_Parcela *> parcels;
    if (list)
        for (TElement *e : list->Children())
            if (auto *parcel = ElementAs<Tgis_Parcela>(e))
                parcels.push_back(parcel);
    // The stable sort keeps parcels that compare as equal in their order in the list.
    std::stable_sort(parcels.begin(), parcels.end(), ListedBefore);
    return parcels;
}

// Splits at the first slash and reads both sides as whole numbers, with 0 for a side that is
// missing or not a number. "-12/3" gives -12 and 3, "12" gives 12 and 0, and "12/3/4" gives 12 and
// 0 because "3/4" is not a number.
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

// An unchanged value returns early, so the area lists are not told of a renumbering that did not
// happen.
void Tgis_Parcela::SetPARPOD(int v)
{
    if (m_parpod == v)
        return;
    m_parpod = v;
    NumberChanged();
}

// Call this after the new number is stored, because the lists may read the parcel's number while
// they are being told.
void Tgis_Parcela::NumberChanged()
{
    tellAreaLists(Tgis_KParcely::ParcelChange::Renumbered);
}

void Tgis_Parcela::AddOwner(TElement *owner)
{
    // The base class records the owner first, so the parcel already belongs to the list when the
    // list hears that it joined.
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
    // This comes last: IsMyOwner above can only recognise the list while the ownership still
    // stands.
    Tgis_ParcelaElement::RemoveOwner(owner);
}

// Only owners of class Tgis_KParcely are told; a group's list is passed over. The owners are
// walked in place, so ParcelChanged must not add or remove owners of this parcel.
void Tgis_Parcela::tellAreaLists(Tgis_KParcely::ParcelChange change)
{
    if (const OwnerList *owners = KeptOwners())
        for (TElement *owner : *owners)
            if (auto *list = ElementAs<Tgis_KParcely>(owner))
                list->ParcelChanged(this, change);
}

// Goes up in two steps, first to the area's parcel list and from there to the area, because a
// parcel can also sit in a group's list. A parcel in no area list gives null.
Tgis_Katastr *Tgis_Parcela::GetKatastr() const
{
    auto *parcels = FindOwnerClass(Tgis_KParcely::staticClass());
    return parcels ? ElementAs<Tgis_Katastr>(parcels->FindOwnerClass(Tgis_Katastr::staticClass())) : nullptr;
}

// Takes the parcel out of the old area's list before the new one gets it, so that it is not listed
// in two areas. Null only takes it out.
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

// Gives -1 when the parcel is in no group.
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

// The parcel has no figure of its own here: parts of 100 and 250 give 350, and a parcel without
// parts gives 0.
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

// The first part speaks for the whole parcel, even if other parts have another owner;
// GetSameMajitel tells whether they agree. Without parts the result is null.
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

// Takes the same two steps as GetKatastr, but through the group's list class, Tgis_Parcely, so the
// area's list is not mistaken for a group's.
Tgis_SkupinaParcel *Tgis_Parcela::SkupinaParcel() const
{
    auto *parcels = FindOwnerClass(Tgis_Parcely::staticClass());
    return parcels ? ElementAs<Tgis_SkupinaParcel>(parcels->FindOwnerClass(Tgis_SkupinaParcel::staticClass()))
                   : nullptr;
}

// Leaves the old group before joining the new one, since SkupinaParcel can report only one group.
// Null only leaves.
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

// Child order decides which part is first. The parcel's owner and manager, and the group's first
// part, depend on it.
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
    // The scope above must still be alive during this call, since it is here that the ownership
    // check would run.
    AddElement(part);
    return part;
}

// ---------------------------------------------------------------- parcel: kinds, owners, parts

quint8 Tgis_Parcela::PAR_SKU_KN() const
{
    // A negative number gives 1, or 4 with m_pk set; zero and above give 2, or 5 with m_pk set. So
    // -12 without m_pk gives 1.
    if (PARCIS() < 0)
        return m_pk ? 4 : 1;
    return m_pk ? 5 : 2;
}

// Codes 1, 4 and 6 make the number negative, all others make it positive, and codes above 2 set
// m_pk. Code 4 on parcel 12 gives -12 with m_pk set, which reads back as 4. Codes 3 and 6 are
// accepted too but read back as 5 and 4.
void Tgis_Parcela::SetPAR_SKU_KN(quint8 code)
{
    m_pk = false;
    // Starting from the absolute number keeps a repeated call from flipping the sign: -12 with
    // code 1 stays -12.
    const int absolute = PARCISAbs();
    SetCislo(code == 1 || code == 4 || code == 6 ? -absolute : absolute);
    m_pk = code > 2;
}

// The owner is written to the parts, not to the parcel, so a parcel without parts keeps nothing.
// The loop runs over a copy of the children, which stays valid even if setting an owner changes
// the child list.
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

// The group's check calls this for each parcel before it compares the parcel's owner with its own.
bool Tgis_Parcela::GetSameMajitel() const
{
    return pmPartsShareHolder<Tgis_Majitel>(*this, &Tgis_KatastralElement::GetMajitel);
}

bool Tgis_Parcela::GetSameOLH() const
{
    return pmPartsShareHolder<TGis_OLH>(*this, &Tgis_KatastralElement::GetOLH);
}

// Parts whose geometry is not an area are skipped. Where areas overlap, the first matching child
// wins.
Tgis_ParcelaCast *Tgis_Parcela::GetParCastByXY(double x, double y) const
{
    for (TElement *e : Children())
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            if (auto *area = dynamic_cast<TAreaElement *>(part->Geometry()); area && area->XYIsInside(x, y))
                return part;
    return nullptr;
}

// Looks for the first matching part behind the given one. With children a, b, c and after = a, the
// search starts at index 1, which is b.
template <typename Match> Tgis_ParcelaCast *Tgis_Parcela::findPart(const TElement *after, Match match) const
{
    const auto &children = Children();
    size_t from = 0;
    // A null element, or one that is not a child of this parcel, leaves the start at 0, so the
    // search covers all children.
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

// With useGP false the value of gp is ignored and every part passes.
bool pmGPMatches(const Tgis_ParcelaCast &part, bool gp, bool useGP)
{
    return !useGP || part.GP() == gp;
}

} // namespace

// To visit all matches, start with null and pass each result back in until null comes back.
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

// Compares PK_Dil without looking at the PK number, so parts of different PK numbers can match.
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

// Returns an existing part with this number whatever its GP or PK_Dil, and makes a new one only if
// there is none. A part 45/2 with PK_Dil 3 is therefore returned for 45 and 2.
Tgis_ParcelaCast *Tgis_Parcela::CreateParcastPKCislo(int pkcis, int pkpod)
{
    if (Tgis_ParcelaCast *found = GetParcastPKCislo(pkcis, pkpod, false, false))
        return found;
    Tgis_ParcelaCast *part = CreateParCast();
    part->SetPKCIS(pkcis);
    part->SetPKPOD(pkpod);
    return part;
}

// PK_Dil belongs to the search here, so 45/2 with PK_Dil 3 does not stand in for 45/2 with PK_Dil
// 4; a second part is made.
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

// Any part with this PK_Dil is reused, whatever its PK number. A new part gets only the PK_Dil.
Tgis_ParcelaCast *Tgis_Parcela::CreateParcastDil(int dil)
{
    if (Tgis_ParcelaCast *found = GetParcastDil(dil, false, false))
        return found;
    Tgis_ParcelaCast *part = CreateParCast();
    part->SetPK_Dil(dil);
    return part;
}

} // namespace pluvo
