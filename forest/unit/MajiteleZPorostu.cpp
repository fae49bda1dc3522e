/*
 * Keeps owner lists and stands in agreement. One walker collects owners with their stand rows and
 * sums as it visits stands; another gives a stand the owner of its first ExistujiciBezlesiMN row.
 * A free function cuts a compartment down to one owner's rows, and two more thin out ownership
 * transformations and apply them to the owner lists. These last two find a stand's present owner
 * through OwnerStandIndex, where the last matching row counts. The indexes hold bare pointers to
 * elements that belong to their sets.
 */
#include "forest/unit/MajiteleZPorostu.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/CodeListAccess.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/plan/Owners.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/Host.h"

#include <algorithm>

namespace pluvo {

namespace {

constexpr const char *kOwnerWalkersUnit = "MajiteleZPorostu";

// The sets a store empties later (removed children waiting for their rows
// to be deleted) carry the prefix in their name; what they hold is no
// longer part of the plan.
bool isDeletedTwin(const TElement *element)
{
    return element->GetName().startsWith(QStringLiteral("Smazany"));
}

QString ownerKey(const QString &kind, const QString &code)
{
    // The separator keeps kind 1 with code 23 apart from kind 12 with code 3. Both parts are
    // trimmed, so blanks at the ends do not make another owner.
    return kind.trimmed() + QLatin1Char('\x1f') + code.trimmed();
}

QString designationKey(int odd, const QString &dil, const QString &por)
{
    return QString::number(odd) + QLatin1Char('\x1f') + dil + QLatin1Char('\x1f') + por;
}

int standTotal(const TPorost &stand, const char *property)
{
    return stand.GetPropertyIntByName(QString::fromLatin1(property));
}

// Every stand row of every owner by its designation, in list order, so
// that the last entry is the row a scan from the front would find last.
class OwnerStandIndex {
public:
    // Bare pointers: the owner's set owns the row, so remove has to run before the row is freed.
    struct Entry {
        Tmajetky *owner;
        TMajPoPorostech *row;
    };

    explicit OwnerStandIndex(const TmajetkyMN *owners)
    {
        if (!owners)
            return;
        for (TElement *e : owners->Children())
            if (auto *p = ElementAs<Tmajetky>(e))
                for (TElement *r : p->MajPoPorostechMN()->Children())
                    if (auto *row = ElementAs<TMajPoPorostech>(r))
                        add(p, row);
    }

    void add(Tmajetky *owner, TMajPoPorostech *row)
    {
        // The key is read from the row, so its designation must be filled in before add and stay
        // the same until remove.
        m_rows[designationKey(row->FODD, row->FDIL, row->FPOR)].push_back({owner, row});
    }
    void remove(const TMajPoPorostech *row)
    {
        auto it = m_rows.find(designationKey(row->FODD, row->FDIL, row->FPOR));
        if (it == m_rows.end())
            return;
        auto &list = it.value();
        // A list emptied here stays in the hash, which is why find tests for an empty one.
        list.erase(std::remove_if(list.begin(), list.end(), [row](const Entry &e) { return e.row == row; }),
                   list.end());
    }
    // The last row of the designation over all owners, or none.
    const Entry *find(int odd, const QString &dil, const QString &por) const
    {
        auto it = m_rows.constFind(designationKey(odd, dil, por));
        return it == m_rows.cend() || it->empty() ? nullptr : &it->back();
    }

private:
    QHash<QString, std::vector<Entry>> m_rows;
};

// Owners are compared by kind and code, not by address, so of two owner objects with the same key
// the first one entered stays.
void addOnce(std::vector<Tmajetky *> &affected, Tmajetky *owner)
{
    const QString key = ownerKey(owner->TextValue(Tmajetky::MAJ_DRUH_C), owner->MAJ_KOD_C());
    for (const Tmajetky *p : affected)
        if (ownerKey(p->TextValue(Tmajetky::MAJ_DRUH_C), p->MAJ_KOD_C()) == key)
            return;
    affected.push_back(owner);
}

// Whether an areal row of the compartment belongs to the owner: its
// transformed code compared without any blank, and its transformed kind.
bool belongsTo(const TLesniPlosnyPrvek &row, int majDruh, const QString &code)
{
    return forest::StripBlanks(row.FMAJ_KODtransf) == code && row.FMAJ_DRUHtransf == majDruh;
}

template <typename T> void freeOthers(TLesniMnozina *set, int majDruh, const QString &code)
{
    if (!set)
        return;
    // Backwards, because freeing an element shifts those behind it. Elements that are not a T are
    // left in place.
    for (int i = set->GetCount() - 1; i >= 0; --i)
        if (auto *row = ElementAs<T>(set->Get(i)); row && !belongsTo(*row, majDruh, code))
            set->FreeElementIndex(i);
}

bool holdsAny(const TLesniMnozina *set)
{
    return set && set->GetCount() > 0;
}

// Sorts the rows by stand designation; rows of one stand keep the order
// they were entered in, so that "the later row" means the later entry.
void sortTransformationsStably(TTransforDleMajiteleMN &set)
{
    std::vector<std::pair<QString, TElement *>> order;
    for (TElement *e : set.Children())
        if (auto *t = ElementAs<TTransforDleMajitele>(e))
            order.emplace_back(t->OddDilPor(), e);
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QHash<const TElement *, int> at;
    for (int i = 0; i < set.GetCount(); ++i)
        at.insert(set.Get(i), i);
    // Brings the row for place i there by one exchange and records where the displaced element
    // went, so that later look-ups hold. From C, A, B the first exchange gives A, C, B with C
    // noted at 1, the second A, B, C.
    for (int i = 0; i < int(order.size()); ++i) {
        const int j = at.value(order[size_t(i)].second);
        if (j == i)
            continue;
        TElement *displaced = set.Get(i);
        set.ExchangeElementsIndex(i, j);
        at.insert(displaced, j);
        at.insert(order[size_t(i)].second, i);
    }
}

} // namespace

// ------------------------------------------------------------ TVyberMajitelePl

PLUVO_DEFINE_CLASS(TVyberMajitelePl, TRecursor, kOwnerWalkersUnit)

void TVyberMajitelePl::declareProperties(PropertyTable<TVyberMajitelePl> &t)
{
    t.add("MajetkyMN", &Self::MajetkyMN, &Self::SetMajetkyMN);
}

void TVyberMajitelePl::SetMajetkyMN(TmajetkyMN *list)
{
    m_majetky = list;
    // A count is not negative, so -1 makes the next syncIndex rebuild, even for a new list of the
    // same length.
    m_indexedCount = -1;
}

bool TVyberMajitelePl::QGoInside(TElement *element)
{
    return !isDeletedTwin(element);
}

bool TVyberMajitelePl::QProcessBefore(TElement *)
{
    return true;
}

QString TVyberMajitelePl::standKey(const Tmajetky *owner, const QString &kind, const QString &code, int odd,
                                   const QString &dil, const QString &por) const
{
    return QString::number(quintptr(owner), 16) + QLatin1Char('\x1f') + kind + QLatin1Char('\x1f') + code +
           QLatin1Char('\x1f') + designationKey(odd, dil, por);
}

void TVyberMajitelePl::syncIndex()
{
    TmajetkyMN *list = m_majetky;
    const int count = list ? list->GetCount() : 0;
    // The owner count decides whether the index still fits. It is recorded before the null return
    // below, so a missing list counts as indexed with 0.
    if (count == m_indexedCount)
        return;
    // The list changed behind the walker (or this is its first stand):
    // index it again. Entering owners keeps the index in step itself.
    m_owners.clear();
    m_standRows.clear();
    m_indexedCount = count;
    if (!list)
        return;
    for (TElement *e : list->Children()) {
        auto *p = ElementAs<Tmajetky>(e);
        if (!p)
            continue;
        // A later owner with the same kind and code replaces the earlier one, so stands go to the
        // last of them.
        m_owners.insert(ownerKey(p->TextValue(Tmajetky::MAJ_DRUH_C), p->MAJ_KOD_C()), p);
        for (TElement *r : p->MajPoPorostechMN()->Children())
            if (auto *row = ElementAs<TMajPoPorostech>(r))
                m_standRows.insert(standKey(p, QString::number(row->FMAJ_DRUH), row->FMAJ_KOD, row->FODD, row->FDIL,
                                            row->FPOR));
    }
}

Tmajetky *TVyberMajitelePl::owner(const QString &kind, const QString &code)
{
    syncIndex();
    return m_owners.value(ownerKey(kind, code), nullptr);
}

// Finds or enters the stand's owner, gives it a row for the stand and adds the stand's figures to
// the owner's sums; row and sums go together.
void TVyberMajitelePl::Process(TElement *element)
{
    auto *stand = ElementAs<TPorost>(element);
    TmajetkyMN *list = m_majetky;
    if (!stand || !list)
        return;
    const QString kind = QString::number(stand->FMAJ_DRUH);
    const QString code = stand->FMAJ_KOD.trimmed();
    Tmajetky *p = owner(kind, code);
    if (!p) {
        p = new Tmajetky;
        p->SetName(kind + QLatin1Char('-') + code);
        list->AddElement(p);
        list->SetAktualniPrvek(p);
        p->SetTextValue(Tmajetky::MAJ_DRUH_C, kind);
        p->SetMAJ_KOD_C(code);
        p->SetOLH_C(stand->OLH_XML());
        // The owner's name comes from the code list; for a stand without a facade the look-up is
        // skipped and the name stays as created.
        if (FacadeOfElement(*stand))
            p->FMAJ_NAZ_C = LookupForElement(*stand, CodeList::TB_Majetky, QStringLiteral("MAJ_KOD"), code,
                                             QStringLiteral("MAJ_NAZ"));
        m_owners.insert(ownerKey(kind, code), p);
        // Recording the new count keeps syncIndex from rebuilding the whole index at the next
        // stand.
        m_indexedCount = list->GetCount();
    }
    const QString dil = stand->OwnerDilec() ? stand->OwnerDilec()->DIL() : QString();
    const int odd = stand->OwnerDilec() && stand->OwnerDilec()->OwnerOddeleni()
                        ? stand->OwnerDilec()->OwnerOddeleni()->ODD()
                        : 0;
    const QString key = standKey(p, kind, code, odd, dil, stand->POR());
    // Guards the sums: a stand met twice, or one the list already had a row for, is not added
    // again. For compartment 12, part A, stand 3, a first visit makes the row 12-A-3.
    if (m_standRows.contains(key))
        return;
    m_standRows.insert(key);
    auto *row = new TMajPoPorostech;
    row->SetName(QString::number(odd) + QLatin1Char('-') + dil + QLatin1Char('-') + stand->POR());
    p->MajPoPorostechMN()->AddElement(row);
    row->FMAJ_DRUH = stand->FMAJ_DRUH;
    row->FMAJ_KOD = code;
    row->FODD = odd;
    row->FDIL = dil;
    row->FPOR = stand->POR();
    p->SetLesniPoz_C(stand->PlochaLesnichPozemku() + p->LesniPoz_C());
    p->SetJinePoz_C(stand->PlochaJinychPozemku() + p->JinePoz_C());
    const int fellings = stand->TezbyCelkem();
    p->FNumbers[Tmajetky::TEZB_VYP_C] += fellings;
    p->FNumbers[Tmajetky::TEZB_VYCH_C] += standTotal(*stand, "TezbyVychovne");
    p->FNumbers[Tmajetky::ZAS_CEL_C] += standTotal(*stand, "ZasobaCelkem");
    p->FNumbers[Tmajetky::TEZB_MAX_C] += fellings;
}

// ------------------------------------------------------------ TPresunMajiteleZBezlesiDoPorostu

PLUVO_DEFINE_CLASS(TPresunMajiteleZBezlesiDoPorostu, TRecursor, kOwnerWalkersUnit)

void TPresunMajiteleZBezlesiDoPorostu::declareProperties(PropertyTable<TPresunMajiteleZBezlesiDoPorostu> &t)
{
    t.add("BylaProvedenaZmenaMajitele", &Self::BylaProvedenaZmenaMajitele, &Self::SetBylaProvedenaZmenaMajitele);
}

bool TPresunMajiteleZBezlesiDoPorostu::QGoInside(TElement *element)
{
    return !isDeletedTwin(element);
}

bool TPresunMajiteleZBezlesiDoPorostu::QProcessBefore(TElement *)
{
    return true;
}

void TPresunMajiteleZBezlesiDoPorostu::Process(TElement *element)
{
    auto *stand = ElementAs<TPorost>(element);
    // Goes on for stands with no ExistujiciPorostniSkupinaMN row and at least one in
    // ExistujiciBezlesiMN, which also makes Get(0) below valid.
    if (!stand || holdsAny(stand->ExistujiciPorostniSkupinaMN()) || !holdsAny(stand->ExistujiciBezlesiMN()))
        return;
    const TElement *first = stand->ExistujiciBezlesiMN()->Get(0);
    const QString code = first->GetPropertyStringByName(QStringLiteral("MAJ_KOD"));
    const int kind = first->GetPropertyIntByName(QStringLiteral("MAJ_DRUH"));
    if (code == stand->FMAJ_KOD && kind == stand->FMAJ_DRUH)
        return;
    stand->FMAJ_KOD = code;
    stand->FMAJ_DRUH = kind;
    // Process raises the flag and does not lower it, so after a walk it tells of a change at one
    // stand or more; a stand that already had that owner does not count.
    m_zmena = true;
}

// ------------------------------------------------------------ one owner's part of a compartment

void PonechVOddeleniJenMajitele(int majDruh, const QString &majKod, TOddeleni &compartment)
{
    // belongsTo strips the blanks from the row's code alone, so the wanted code has to be stripped
    // here: "12 3" then matches "123".
    const QString code = forest::StripBlanks(majKod);
    // Freed outright, not moved to the deleted sets: the rows stay in the
    // store, and the compartment is never written back.
    compartment.FJeNactenCely = false;
    TDilecMN *subs = compartment.ExistujiciDilecMN();
    if (!subs)
        return;
    // Works from the bottom up: rows first, then stands left empty, then subs left without stands.
    // If the one stand of a sub has no row of the owner, both go; the compartment itself stays.
    // The backward loops keep the remaining indexes valid.
    for (int d = subs->GetCount() - 1; d >= 0; --d) {
        auto *sub = ElementAs<TDilec>(subs->Get(d));
        if (!sub)
            continue;
        if (TPorostMN *stands = sub->ExistujiciPorostMN())
            for (int s = stands->GetCount() - 1; s >= 0; --s) {
                auto *stand = ElementAs<TPorost>(stands->Get(s));
                if (!stand)
                    continue;
                freeOthers<TPorostniSkupina>(stand->ExistujiciPorostniSkupinaMN(), majDruh, code);
                freeOthers<TBezlesi>(stand->ExistujiciBezlesiMN(), majDruh, code);
                freeOthers<TJinyPozemek>(stand->ExistujiciJinyPozemekMN(), majDruh, code);
                if (!holdsAny(stand->ExistujiciPorostniSkupinaMN()) && !holdsAny(stand->ExistujiciBezlesiMN()) &&
                    !holdsAny(stand->ExistujiciJinyPozemekMN()))
                    stands->FreeElementIndex(s);
            }
        if (!holdsAny(sub->ExistujiciPorostMN()))
            subs->FreeElementIndex(d);
    }
}

// ------------------------------------------------------------ transformations

void VyhodTransformaceStejne(TTransforDleMajiteleMN &transformations, const TmajetkyMN *owners)
{
    // The loop below compares neighbours, so the rows of one stand must lie together, in the order
    // they were entered.
    sortTransformationsStably(transformations);
    const OwnerStandIndex index(owners);
    int i = 0;
    // Of several rows for one stand, the first that names its present owner survives, else the
    // last. With present owner 100, the rows 200, 100, 300 lose 200, then 300; with 200 and 300
    // alone, 300 stays. A pass either moves i on or shortens the list, so the loop ends.
    while (i + 1 < transformations.GetCount()) {
        auto *a = ElementAs<TTransforDleMajitele>(transformations.Get(i));
        auto *b = ElementAs<TTransforDleMajitele>(transformations.Get(i + 1));
        if (!a || !b || a->FODD != b->FODD || a->FDIL != b->FDIL || a->FPOR != b->FPOR) {
            ++i;
            continue;
        }
        const OwnerStandIndex::Entry *found = index.find(a->FODD, a->FDIL, a->FPOR);
        const bool firstNamesOwner = found &&
                                     a->FMAJ_DRUH == forest::DigitsToInt(found->owner->TextValue(Tmajetky::MAJ_DRUH_C)) &&
                                     a->FMAJ_KOD == found->owner->MAJ_KOD_C();
        // The survivor stays at i and meets the next row.
        transformations.FreeElementIndex(firstNamesOwner ? i + 1 : i);
    }
}

// Works in three passes: find the new owners, move the stands, then delete the stand rows marked
// BudeSmazan1. False from the first pass means that nothing was changed; false at the end means
// that a deletion found no owner while the rest was carried out.
bool OpravPorostyMajiteluDleTransformaci(TmajetkyMN &owners, const TTransforDleMajiteleMN &transformations,
                                         std::vector<Tmajetky *> &affected, QStringList *memo)
{
    std::vector<TTransforDleMajitele *> rows;
    for (TElement *e : transformations.Children())
        if (auto *t = ElementAs<TTransforDleMajitele>(e))
            rows.push_back(t);

    // Owners by their exact code: the last for a new stand's target, the
    // first for a stand to be deleted.
    QHash<QString, Tmajetky *> lastByCode, firstByCode;
    for (TElement *e : owners.Children())
        if (auto *p = ElementAs<Tmajetky>(e)) {
            lastByCode.insert(p->MAJ_KOD_C(), p);
            if (!firstByCode.contains(p->MAJ_KOD_C()))
                firstByCode.insert(p->MAJ_KOD_C(), p);
        }

    // Every target first: a transformation naming an owner the list does
    // not hold stops the repair before any stand has moved.
    std::vector<std::pair<TTransforDleMajitele *, Tmajetky *>> moves;
    for (TTransforDleMajitele *t : rows) {
        if (t->FZmena != bylNoveZaveden)
            continue;
        Tmajetky *target = lastByCode.value(t->FMAJ_KOD, nullptr);
        if (!target) {
            port::showMessage(QStringLiteral("Pozor majetek ") + t->FMAJ_KOD +
                              QStringLiteral(" se nepodařilo nalézt v seznamu majitelů ani na podruhé."));
            return false;
        }
        // The look-up was exact, so this stops a transformation whose own code has blanks at its
        // ends: " 100" finds an owner " 100" but differs from the trimmed "100".
        if (target->MAJ_KOD_C().trimmed() != t->FMAJ_KOD) {
            port::showMessage(QStringLiteral("Pozor majetek ") + t->FMAJ_KOD +
                              QStringLiteral(" se nepodařilo nalézt v seznamu majitelů 2."));
            return false;
        }
        moves.push_back({t, target});
    }

    OwnerStandIndex index(&owners);
    for (const auto &[t, target] : moves) {
        // Moving 12,A,3 from owner 100 to 200 frees the row at 100, enters a new one at 200 and
        // puts both owners in affected.
        if (const OwnerStandIndex::Entry *old = index.find(t->FODD, t->FDIL, t->FPOR)) {
            // The stand leaves its old owner.
            Tmajetky *from = old->owner;
            // Owner and row are copied out first, since index.remove erases the entry that old
            // points to; it also reads the row's fields, so FreeElement comes last.
            TMajPoPorostech *row = old->row;
            addOnce(affected, from);
            index.remove(row);
            from->MajPoPorostechMN()->FreeElement(row);
        } else if (!t->FPOR.isEmpty()) {
            // A stand that no owner lists is reported, unless its FPOR is empty, and is still
            // entered for the target below.
            port::showMessage(QStringLiteral("Porost ") + QString::number(t->FODD) + QLatin1Char(',') + t->FDIL +
                              QLatin1Char(',') + t->FPOR + QStringLiteral(" v seznamu majitelů."));
        }
        auto *row = new TMajPoPorostech;
        row->SetName(QStringLiteral("ZPR ") + QString::number(t->FODD) + QLatin1Char(',') + t->FDIL +
                     QLatin1Char(',') + t->FPOR + QLatin1Char('.'));
        TMajPoPorostechMN *list = target->MajPoPorostechMN();
        list->AddElement(row);
        list->SetAktualniPrvek(row);
        row->FMAJ_DRUH = t->FMAJ_DRUH;
        row->FMAJ_KOD = t->FMAJ_KOD;
        row->FODD = t->FODD;
        row->FDIL = t->FDIL;
        row->FPOR = t->FPOR;
        // Comes after the designation is set, as add builds its key from it; a second
        // transformation of the same stand then finds this row.
        index.add(target, row);
        addOnce(affected, target);
    }

    // Deletions come after the moves and go on past a missing owner; moves already made stay.
    bool ok = true;
    for (TTransforDleMajitele *t : rows) {
        if (t->FZmena != BudeSmazan1)
            continue;
        // Noted before the owner is looked up, so the memo also names rows whose owner is not
        // found.
        if (memo)
            memo->append(t->celeOzn() + QStringLiteral(" bude smazan v opravPorMajitelePodlePorTrans"));
        Tmajetky *p = firstByCode.value(t->FMAJ_KOD, nullptr);
        if (!p) {
            port::showMessage(QStringLiteral("Pozor majetek ") + t->FMAJ_KOD +
                              QStringLiteral(" se nepodařilo nalézt v seznamu majitelů 1."));
            ok = false;
            continue;
        }
        addOnce(affected, p);
        TMajPoPorostechMN *list = p->MajPoPorostechMN();
        // Searches this owner's list alone. The index is not updated, since nothing below uses it.
        if (TMajPoPorostech *row = FindStandRowByDesignation(t->FODD, t->FDIL, t->FPOR, list))
            list->FreeElement(row);
    }
    return ok;
}

void RegisterOwnerWalkerClasses()
{
    RegisterElementClasses<TVyberMajitelePl, TPresunMajiteleZBezlesiDoPorostu>();
}

} // namespace pluvo
