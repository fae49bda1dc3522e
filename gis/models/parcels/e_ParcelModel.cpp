/*
 * Finds parcels by number and reads, writes and orders parcel numbers, and works out values that
 * cadastral elements take from the records holding them. The parcel list makes its number index at
 * the first look-up; notes of joining and leaving parcels keep it current, while a renumbering or
 * a replacement drops it. Owner, manager and cadastral area are looked up through the holders at
 * each call, so a change of holder shows at once. The sort and the text functions share one
 * convention: a negative number is a building parcel, written with "st." and listed before the
 * others.
 */
#include "gis/models/parcels/e_ParcelModel.h"

#include "platform/core/elements/PublishedMethods.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/t_SortElements.h"

#include <algorithm>
#include <optional>
#include <tuple>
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
PLUVO_DEFINE_CLASS_NOPROPS(TSortParcelsAsListed, TSortElements, "e_ParcelModel")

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
    // Several parcels may share one number and subdivision, so this is a multimap; its order
    // within one key says nothing about the order in the list.
    std::unordered_multimap<quint64, Tgis_Parcela *> byNumber;
    // Counts all children of the list when indexed, also those that are not parcels, because it is
    // compared with the list's GetCount.
    int children = 0;

    // Number in the upper 32 bits, subdivision in the lower: 1 and 2 give 4294967298. The casts to
    // quint32 keep a negative subdivision from spreading its sign bits over the number's half.
    static quint64 key(int parcis, int parpod) { return quint64(quint32(parcis)) << 32 | quint32(parpod); }
    void add(Tgis_Parcela *parcel) { byNumber.emplace(key(parcel->PARCIS(), parcel->PARPOD()), parcel); }
    // Looks only under the number the parcel has now, so an entry made under an earlier number
    // would be missed; that is why a renumbering drops the whole index instead of moving one
    // entry.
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

// Constructor and destructor are defined here, after NumberIndex, because destroying the index
// through its pointer needs the complete type.
Tgis_KParcely::Tgis_KParcely() = default;

Tgis_KParcely::~Tgis_KParcely() = default;

void Tgis_KParcely::Put(int index, TElement *item)
{
    // A replacement leaves the number of children unchanged, so the count check in FindNumbered
    // could not notice it; the index has to be dropped explicitly. Once it is gone, notes sent
    // while the base class makes the change have nothing to update.
    ParcelChanged(nullptr, ParcelChange::Replaced);
    TAreaCollection::Put(index, item);
}

// Keeps the index in step with the list. Without an index there is nothing to do, since the next
// look-up reads the whole list anyway. The parcel may be null for a replacement, but Joined and
// Left use it. They adjust entries and count together, or the next look-up would index everything
// again.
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

// Replaces any earlier index with one made from the present children. It is const so that
// FindNumbered can call it; only the kept index changes, not the list.
void Tgis_KParcely::indexAll() const
{
    auto index = std::make_unique<NumberIndex>();
    const auto &children = Children();
    index->children = int(children.size());
    index->byNumber.reserve(children.size());
    for (TElement *e : children)
        if (auto *parcel = ElementAs<Tgis_Parcela>(e))
            index->add(parcel);
    m_index = std::move(index);
}

// Returns the first listed parcel of the number and subdivision, or null. A formerArea of 0 or
// more also demands that former cadastral area code; a negative one accepts any area.
Tgis_Parcela *Tgis_KParcely::FindNumbered(int parcis, int parpod, int formerArea) const
{
    // A differing count shows that children came or went without a note, so the index can't be
    // relied on and is made again.
    if (!m_index || m_index->children != GetCount())
        indexAll();
    Tgis_Parcela *first = nullptr;
    // Stays -1 until a second match turns up, so a number found once costs no IndexOf search
    // through the list.
    int firstAt = -1;
    const auto [from, to] = m_index->byNumber.equal_range(NumberIndex::key(parcis, parpod));
    for (auto at = from; at != to; ++at) {
        Tgis_Parcela *parcel = at->second;
        // The former area is not part of the key but read from the parcel here, so changing it
        // needs no note to the list.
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
    // Read by property name, so it works for whichever element class publishes "Cislo". Without an
    // owner the answer is the text "0", not an empty one.
    return owner ? owner->GetPropertyStringByName(QStringLiteral("Cislo")) : QStringLiteral("0");
}

int OwnerValues::Number(const TElement *owner, const char *name)
{
    return owner ? owner->GetPropertyIntByName(QString::fromLatin1(name)) : 0;
}

QString OwnerValues::Text(const TElement *owner, const char *name, const QString &none)
{
    // The caller chooses through none what stands for a missing owner; an owner whose text is
    // empty still gives the empty text.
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
    // Not stored as a value: the element is a child of its owner record, and that link is saved
    // with the project. The same holds for the manager below.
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

// Moves the element from its present holder of class c to another one. A null target only releases
// it, and naming the present holder changes nothing.
void Tgis_KatastralElement::switchHolder(const ClassInfo &c, TEntity *to)
{
    // Must be looked up before the new holder takes the element, as afterwards two holders of the
    // class exist and the search could find the new one.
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
    // The cast gives null both for a missing geometry and for one that is not an area, so either
    // case counts as area 0.
    auto *area = dynamic_cast<TAreaElement *>(Geometry());
    return area ? area->Area() : 0.0;
}

// Without a cadastral area the two code getters answer -1, whereas ORP answers 0 and the text
// getters an empty string; callers testing for a missing area must use the matching value.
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

// The owner holding the cadastral area, which may differ from the one GetMajitel finds for the
// parcel itself.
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

// ---------------------------------------------------------------- designations and kinds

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

// Number 12 with subdivision 3 gives "12/3", with 0 just "12". The sign is kept, so -12 and 3 give
// "-12/3"; CadastreText turns the sign into "st." instead.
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

QString ParcelNumberKind::CadastreText(int number, int subdivision)
{
    return number < 0 ? QStringLiteral("st. ") + Designation(-number, subdivision) : Designation(number, subdivision);
}

bool ParcelNumberKind::ListedBefore(int number, int subdivision, int otherNumber, int otherSubdivision)
{
    // False sorts before true, so building parcels come first, then the size of the number without
    // its sign, then the subdivision: -2, -10, 1, 1/1. Widening to qint64 before negating keeps
    // the lowest int from overflowing.
    const auto key = [](int n, int s) { return std::tuple(n >= 0, n < 0 ? -qint64(n) : qint64(n), s); };
    return key(number, subdivision) < key(otherNumber, otherSubdivision);
}

// Turns "st. 12/3" into "-12/3", in any letter case and with or without the blank. Text without
// the prefix comes back as it was, outer blanks included.
QString ParcelNumberKind::SignedText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1String("st."), Qt::CaseInsensitive))
        return text;
    return QLatin1Char('-') + trimmed.mid(3).trimmed();
}

// Reverses CadastreText: "st. 12/3" becomes "-12/3" and yields -12 and 3. A missing slash means
// subdivision 0, while "12/" and "12/-1" are refused. The two results are written only on success,
// so after false the caller's values are unchanged.
bool ParcelNumberKind::ReadCadastreText(const QString &text, int &number, int &subdivision)
{
    const QString designation = SignedText(text).trimmed();
    const qsizetype slash = designation.indexOf(QLatin1Char('/'));
    bool ok = false;
    const int n = (slash < 0 ? designation : designation.left(slash)).trimmed().toInt(&ok);
    if (!ok)
        return false;
    int sub = 0;
    if (slash >= 0) {
        sub = designation.mid(slash + 1).trimmed().toInt(&ok);
        if (!ok || sub < 0)
            return false;
    }
    number = n;
    subdivision = sub;
    return true;
}

// ---------------------------------------------------------------- sort in the cadastre's order

namespace {

// The numbers an element is listed by: a parcel's own, a part's parcel's.
std::optional<std::pair<int, int>> listedNumbers(TElement *e)
{
    if (auto *parcel = ElementAs<Tgis_Parcela>(e))
        return std::pair(parcel->PARCIS(), parcel->PARPOD());
    // A part without a parcel has no numbers to be listed by and is treated like an element of
    // another class.
    if (auto *part = ElementAs<Tgis_ParcelaCast>(e); part && part->Parcela())
        return std::pair(part->PARCIS(), part->PARPOD());
    return std::nullopt;
}

int compareListed(const std::optional<std::pair<int, int>> &a, const std::optional<std::pair<int, int>> &b)
{
    // Elements without numbers go last: if only a lacks them the result is 1, if only b does it is
    // -1, and two such elements are equal.
    if (!a || !b)
        return int(!a) - int(!b);
    if (ParcelNumberKind::ListedBefore(a->first, a->second, b->first, b->second))
        return -1;
    return ParcelNumberKind::ListedBefore(b->first, b->second, a->first, a->second) ? 1 : 0;
}

} // namespace

int TSortParcelsAsListed::CompareElements(TElement *first, TElement *second)
{
    return compareListed(listedNumbers(first), listedNumbers(second));
}

// Reads the numbers once per element, so that comparing needs no further look-ups. Key i belongs
// to elements[i], and CompareKeys takes these positions, so this has to run first and again when
// the elements or their numbers change.
bool TSortParcelsAsListed::ReadKeys(const std::vector<TElement *> &elements)
{
    m_keys.clear();
    m_keys.reserve(elements.size());
    for (TElement *e : elements)
        m_keys.push_back(listedNumbers(e));
    return true;
}

int TSortParcelsAsListed::CompareKeys(int first, int second) const
{
    return compareListed(m_keys[size_t(first)], m_keys[size_t(second)]);
}

} // namespace pluvo
