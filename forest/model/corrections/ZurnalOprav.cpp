/*
 * Carries out changes to a tree of forest elements so that they can be reported afterwards or
 * taken back. A change first passes the predZapisem hook, then stores its undo step, then runs,
 * and a std::exception thrown while it runs comes out as ChybaZapisu. Single writes bring their
 * own undo, while a recomputation records the state of a whole subtree and restores from that. The
 * protocol entries hold only the text from before the first change, and protokol() compares it
 * with the live value when asked. A run ends with either dokonci(), which gives up the undo steps,
 * or vratZpet(), which plays them backwards.
 */
#include "forest/model/corrections/ZurnalOprav.h"

#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/model/sets/UlozeneHodnoty.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/StoredValues.h"

#include <algorithm>
#include <memory>

namespace pluvo {

QString OznaceniVProtokolu(const TElement &element)
{
    static const QString full = QStringLiteral("CeleOznaceni");
    if (element.HasPropertyByName(full))
        return element.GetPropertyStringByName(full).trimmed();
    return element.GetName();
}

// Only the first call for an element records its mark, because by the second call the mark is
// already true and would hide the state from before the run.
void ZurnalOprav::oznacEditovany(TObecnyLesniPrvek &element)
{
    if (!m_editovan.contains(&element))
        m_editovan.insert(&element, element.BylEditovan());
    element.SetBylEditovan(true);
}

// The hook runs before anything is recorded or changed for the step, so an exception from it
// leaves no half-made step behind.
void ZurnalOprav::predKrokem(TObecnyLesniPrvek &element)
{
    if (predZapisem)
        predZapisem(element);
}

// The number is the index of the name in m_nazvy, so the two containers must grow together: the
// first name gets 0, the next new one 1, and a repeated name gets its old number back.
int ZurnalOprav::cisloNazvu(const QByteArray &property)
{
    const auto it = m_cislaNazvu.constFind(property);
    if (it != m_cislaNazvu.constEnd())
        return *it;
    const int cislo = int(m_nazvy.size());
    // The journal keeps its own copy: a name may live in a temporary of the
    // caller.
    const QByteArray name(property.constData(), property.size());
    m_nazvy.push_back(name);
    m_cislaNazvu.insert(name, cislo);
    return cislo;
}

int ZurnalOprav::cisloNazvu(const char *property)
{
    // The look-up borrows the caller's name.
    return cisloNazvu(QByteArray::fromRawData(property, qstrlen(property)));
}

// A name the class does not publish is cached as null as well, so callers must test the result.
// The cache key holds the class, since one name can lead to different properties in different
// classes.
const PropInfo *ZurnalOprav::vlastnost(const TElement &element, int cislo)
{
    const ClassInfo *trida = &element.classInfo();
    const auto it = m_vlastnosti.constFind({trida, cislo});
    if (it != m_vlastnosti.constEnd())
        return *it;
    const PropInfo *info = trida->property(QString::fromLatin1(m_nazvy[size_t(cislo)]));
    m_vlastnosti.insert({trida, cislo}, info);
    return info;
}

// The shared path of direct field writes and setters. Three writes 5 → 7 → 9 to one property leave
// two undo steps but a single protocol entry holding 5.
void ZurnalOprav::zapis(TObecnyLesniPrvek &element, const char *property, const std::function<void()> &apply,
                        std::function<void()> undo)
{
    predKrokem(element);
    // The value before the run is kept at the first change of the property;
    // the protocol compares it with the value after the run.
    const int cislo = cisloNazvu(property);
    if (!m_zmenene.contains({&element, cislo})) {
        const PropInfo *info = vlastnost(element, cislo);
        // The index is taken before the push, so it is the position the new entry is about to get.
        m_zmenene.insert({&element, cislo}, m_zaznamy.size());
        m_zaznamy.push_back(
            {&element, m_nazvy[size_t(cislo)], info, info ? GetStoredPropertyText(&element, *info) : QString()});
    }
    // The undo step goes in first: a setter that refuses the value may have
    // changed part of the element already.
    m_kroky.push_back(std::move(undo));
    try {
        apply();
    } catch (const std::exception &e) {
        // The undo step stored above stays in place, so vratZpet() also repairs what the failed
        // write had begun.
        throw ChybaZapisu(
            QStringLiteral("%1: hodnotu %2 nelze zapsat (%3)")
                .arg(OznaceniVProtokolu(element), QLatin1String(property), QString::fromStdString(e.what())));
    }
    oznacEditovany(element);
}

namespace {

// Designations of the elements of one protocol, each made once. A species
// row is designated by its storey (TDrevina::CeleOznaceni): the storey's
// designation is made once for all its rows.
class OznaceniProtokolu {
public:
    // The returned reference is good only until the next call, since a later insertion may move
    // the stored strings.
    const QString &operator()(const TElement &element)
    {
        auto it = m_hotova.constFind(&element);
        if (it != m_hotova.constEnd())
            return *it;
        const auto *row = dynamic_cast<const TDrevina *>(&element);
        const TEtaz *storey = row ? row->OwnerEtaz() : nullptr;
        // Elements other than species rows, and species rows without a storey, take the general
        // designation.
        if (!storey)
            return *m_hotova.insert(&element, OznaceniVProtokolu(element));
        auto st = m_etaze.constFind(storey);
        if (st == m_etaze.constEnd())
            st = m_etaze.insert(storey, storey->CeleOznaceni());
        return *m_hotova.insert(&element, (*st + QStringLiteral(" Drev: ") + row->FDR_ZKR).trimmed());
    }

private:
    QHash<const TElement *, QString> m_hotova;
    QHash<const TEtaz *, QString> m_etaze; // as the storey gives it, untrimmed
};

} // namespace

QStringList ZurnalOprav::protokol() const
{
    QStringList out = m_hotovyProtokol;
    OznaceniProtokolu oznaceni;
    for (const Zaznam &z : m_zaznamy) {
        if (!z.element) {
            out << z.text;
            continue;
        }
        // Without property information both texts are empty, so such a change is undone and marks
        // its element but yields no line.
        const QString after = z.info ? GetStoredPropertyText(z.element, *z.info) : QString();
        if (after == z.text)
            continue;
        out << QStringLiteral("%1: %2 %3 → %4")
                   .arg(oznaceni(*z.element), QString::fromLatin1(z.property), z.text, after);
    }
    return out;
}

// The conversion depends on the row's species code, so that code must be set before its volumes
// are written. pole() then compares the converted value with the stored one and skips equal
// values.
void ZurnalOprav::objem(TDrevina &row, const char *property, int TDrevina::*field, int volume)
{
    pole(row, property, field, BezKury ? ObjemSKurou(volume, row.FDR_ZKR) : volume);
}

void ZurnalOprav::setterem(TObecnyLesniPrvek &element, const char *property, std::function<void()> apply,
                           std::function<void()> undo)
{
    zapis(element, property, apply, std::move(undo));
}

// Unlike zapis(), this adds no protocol entry. Callers that want the step reported add a message
// themselves, as doSmazanych() and uvolni() do, while colour changes stay out of the protocol.
void ZurnalOprav::krok(TObecnyLesniPrvek &element, std::function<void()> apply, std::function<void()> undo)
{
    predKrokem(element);
    m_kroky.push_back(std::move(undo));
    try {
        apply();
    } catch (const std::exception &e) {
        throw ChybaZapisu(QStringLiteral("%1: změnu nelze provést (%2)")
                              .arg(OznaceniVProtokolu(element), QString::fromStdString(e.what())));
    }
    oznacEditovany(element);
}

namespace {

// The values of one element before a recomputation.
struct ZurnalStavPrvku {
    TObecnyLesniPrvek *prvek = nullptr;
    bool editovan = false;
    // Tells an element without a colour list from one whose list was empty, since barvy is empty
    // in both cases.
    bool meloBarvy = false;
    std::vector<TColor> barvy;
    std::vector<std::pair<const PropInfo *, PropValue>> hodnoty;
    // Runs parallel to hodnoty: the text at index i belongs to the value at index i.
    QStringList texty; // the values as the protocol writes them
    // The afforestation area a storey was given, which its published read
    // replaces by the rows' sum while none was given.
    double zalPQob = 0.0;
};

// Collects parents before their rows, an order the restoring passes rely on. Colour lists are left
// out because their contents are kept with the element that owns them.
void zurnalSeberPrvky(TObecnyLesniPrvek &element, std::vector<TObecnyLesniPrvek *> &out)
{
    out.push_back(&element);
    const std::vector<TElement *> children = element.Children();
    for (TElement *child : children) {
        auto *set = dynamic_cast<TLesniMnozina *>(child);
        if (!set || set->JeSeznamemBarev())
            continue;
        for (int i = 0; i < set->GetCount(); ++i)
            if (auto *row = dynamic_cast<TObecnyLesniPrvek *>(set->Get(i)))
                zurnalSeberPrvky(*row, out);
    }
}

std::vector<TColor> zurnalBarvy(const TObecnyLesniPrvek &element)
{
    const TVlastnostiMN *colours = element.GetVlastnostiMN();
    return colours ? colours->VsechnyBarvy() : std::vector<TColor>();
}

ZurnalStavPrvku zurnalStav(TObecnyLesniPrvek &element)
{
    ZurnalStavPrvku s;
    s.prvek = &element;
    s.editovan = element.BylEditovan();
    s.meloBarvy = element.GetVlastnostiMN() != nullptr;
    s.barvy = zurnalBarvy(element);
    const std::vector<const PropInfo *> props = ZaznamenaneVlastnosti(element);
    // The texts are read before the bark switch is turned off, so that they follow the same
    // setting as the protocol's later reading, while the values below are raw.
    for (const PropInfo *p : props)
        s.texty << GetStoredPropertyText(&element, *p);
    // Volumes as stored, over bark: a conversion there and back may round.
    ScopedSwitch<bool> overBark(BezKury, false);
    for (const PropInfo *p : props)
        s.hodnoty.emplace_back(p, ReadStoredValue(*p, &element));
    if (const auto *storey = dynamic_cast<const TEtaz *>(&element))
        s.zalPQob = storey->FZAL_P_QOB;
    return s;
}

// Puts the values back. A setter may change other values of its element
// or of the rows below: the rows come later and are put back after it, and
// the whole part is gone through again until nothing differs.
void zurnalVratStavy(const std::vector<ZurnalStavPrvku> &stavy)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    constexpr int kMaxPruchodu = 4;
    for (int pass = 0; pass < kMaxPruchodu; ++pass) {
        bool changed = false;
        for (const ZurnalStavPrvku &s : stavy)
            for (const auto &[p, value] : s.hodnoty)
                if (!StejnaHodnota(*p, ReadStoredValue(*p, s.prvek), value)) {
                    // Only differing values are written, since a needless setter call could
                    // disturb values already put back.
                    WriteStoredValue(*p, s.prvek, value);
                    changed = true;
                }
        if (!changed)
            break;
    }
    // Runs after the values are settled, because the setters used above may touch this field, the
    // colours or the edit marks. A colour list that did not exist before is removed again.
    for (const ZurnalStavPrvku &s : stavy) {
        if (auto *storey = dynamic_cast<TEtaz *>(s.prvek))
            storey->FZAL_P_QOB = s.zalPQob;
        TVlastnostiMN *colours = s.prvek->GetVlastnostiMN();
        if (s.meloBarvy && colours)
            colours->NastavVsechnyBarvy(s.barvy);
        else if (!s.meloBarvy && colours)
            s.prvek->FreeElement(colours);
        s.prvek->SetBylEditovan(s.editovan);
    }
}

} // namespace

// Compares the recorded state with the tree after `apply` instead of following single writes, so
// it also catches values that setters change as a side effect.
void ZurnalOprav::prepocet(TObecnyLesniPrvek &root, const std::function<void()> &apply)
{
    std::vector<TObecnyLesniPrvek *> prvky;
    zurnalSeberPrvky(root, prvky);
    // The hook sees the whole part before any state is taken, so a refusal at the last row still
    // leaves nothing to undo.
    for (TObecnyLesniPrvek *e : prvky)
        predKrokem(*e);
    // Shared, because the undo step needs the states after this method has returned and the
    // comparison below still reads them.
    auto stavy = std::make_shared<std::vector<ZurnalStavPrvku>>();
    for (TObecnyLesniPrvek *e : prvky) {
        stavy->push_back(zurnalStav(*e));
        // The edit mark before the run, for the undo of the whole run.
        if (!m_editovan.contains(e))
            m_editovan.insert(e, e->BylEditovan());
    }
    m_kroky.push_back([stavy] { zurnalVratStavy(*stavy); });
    try {
        apply();
    } catch (const std::exception &e) {
        throw ChybaZapisu(QStringLiteral("%1: změnu nelze provést (%2)")
                              .arg(OznaceniVProtokolu(root), QString::fromStdString(e.what())));
    }
    ScopedSwitch<bool> overBark(BezKury, false);
    for (const ZurnalStavPrvku &s : *stavy) {
        bool changed = zurnalBarvy(*s.prvek) != s.barvy;
        for (size_t i = 0; i < s.hodnoty.size(); ++i) {
            const auto &[p, value] = s.hodnoty[i];
            if (StejnaHodnota(*p, ReadStoredValue(*p, s.prvek), value))
                continue;
            changed = true;
            const int cislo = cisloNazvu(p->name.toLatin1());
            // An earlier write in the same run already holds the older value, which must remain
            // the one the protocol starts from.
            if (m_zmenene.contains({s.prvek, cislo}))
                continue;
            m_zmenene.insert({s.prvek, cislo}, m_zaznamy.size());
            m_zaznamy.push_back({s.prvek, m_nazvy[size_t(cislo)], p, s.texty.at(qsizetype(i))});
        }
        // This field counts towards the edit mark but gets no protocol line of its own.
        if (auto *storey = dynamic_cast<TEtaz *>(s.prvek))
            changed = changed || storey->FZAL_P_QOB != s.zalPQob;
        // Overrides marks that `apply` set on the way: an element that ended up unchanged is
        // marked only if it was marked before the recomputation.
        s.prvek->SetBylEditovan(changed || s.editovan);
    }
}

void ZurnalOprav::barvyBile(TObecnyLesniPrvek &element)
{
    TVlastnostiMN *list = element.GetVlastnostiMN();
    if (!list)
        return;
    std::vector<TColor> before = list->VsechnyBarvy();
    // An empty list passes this test too, so neither case adds an undo step or marks the element
    // edited.
    if (std::all_of(before.begin(), before.end(), [](TColor c) { return c == clInfoBk; }))
        return;
    krok(
        element, [list] { list->dejVsechyBarvyBile(); },
        [list, before = std::move(before)] { list->NastavVsechnyBarvy(before); });
}

void ZurnalOprav::barva(TObecnyLesniPrvek &element, const QString &property, qint32 colour)
{
    const TColor before = element.GetBarva(property);
    if (before == colour)
        return;
    krok(
        element, [&element, property, colour] { element.SetBarva(property, colour); },
        [&element, property, before] { element.SetBarva(property, before); });
}

// A child that is not in the live set is ignored, without a step or a message. The owner is the
// element marked as edited, not the child.
void ZurnalOprav::doSmazanych(TObecnyLesniPrvek &owner, TLesniMnozina &live,
                              std::function<TLesniMnozina *()> deleted, TObecnyLesniPrvek &child)
{
    const int index = live.IndexOf(&child);
    if (index < 0)
        return;
    const bool novy = child.GetBylNoveVytvoren();
    // Taken while the child still sits in its set, since the message is written after it has left.
    const QString name = OznaceniVProtokolu(child);
    // Tells the undo where the child went. It stays null for a new child, which then only has to
    // be put back in the live set.
    auto target = std::make_shared<TLesniMnozina *>(nullptr);
    krok(
        owner,
        [&live, &child, novy, target, deleted = std::move(deleted)] {
            live.RemoveElement(&child);
            if (!novy) {
                *target = deleted();
                if (*target)
                    (*target)->AddElement(&child);
            }
        },
        [&live, &child, index, target] {
            if (*target)
                (*target)->RemoveElement(&child);
            // The old index is still right here because later changes have already been undone: a
            // child taken from position 2 returns to position 2.
            live.InsertElement(index, &child);
        });
    // Queued only after the step has succeeded, and not deleted yet, because the undo step still
    // points to the child.
    if (novy)
        m_uvolnit.push_back(&child);
    zprava(QStringLiteral("%1: odstraněno").arg(name));
}

// Here rows that were stored and new ones are treated alike: both are queued for deletion.
void ZurnalOprav::uvolni(TObecnyLesniPrvek &owner, TLesniMnozina &set, TObecnyLesniPrvek &child)
{
    const int index = set.IndexOf(&child);
    if (index < 0)
        return;
    const QString name = OznaceniVProtokolu(child);
    krok(
        owner, [&set, &child] { set.RemoveElement(&child); },
        [&set, &child, index] { set.InsertElement(index, &child); });
    m_uvolnit.push_back(&child);
    zprava(QStringLiteral("%1: vyřazeno").arg(name));
}

// The lines must be written first, since entries point to elements that are deleted below. The
// maps keyed by element are emptied too, so that no key outlives its element. After this call the
// run can no longer be undone.
void ZurnalOprav::dokonci()
{
    m_hotovyProtokol = protokol();
    m_zaznamy.clear();
    m_zmenene.clear();
    for (TObecnyLesniPrvek *child : m_uvolnit)
        delete child;
    m_uvolnit.clear();
    m_kroky.clear();
    m_editovan.clear();
}

void ZurnalOprav::vratZpet()
{
    // Newest first, so that each step meets the state it was made for: after 5 → 7 → 9 the steps
    // write 7 and then 5.
    for (auto it = m_kroky.rbegin(); it != m_kroky.rend(); ++it)
        (*it)();
    m_kroky.clear();
    // Follows the steps, because setters run by them may set the marks again.
    for (auto it = m_editovan.begin(); it != m_editovan.end(); ++it)
        it.key()->SetBylEditovan(it.value());
    m_editovan.clear();
    // Emptied without deleting: the undo steps have put these rows back in their sets.
    m_uvolnit.clear();
}

} // namespace pluvo
