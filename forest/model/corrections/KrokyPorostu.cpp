/*
 * Changes sets of rows and groups of values on forest elements as steps of a journal that can be
 * undone. ZmenaMnoziny and OchranaPorostuOperaci hand the journal an action together with its
 * reversal, built from a copy of the state taken beforehand: member pointers for a set, values for
 * a stand and its areal elements. Replacing rows first compares the listed texts, then moves the
 * old rows out and adds the new ones through PridejChybejiciRadky, which itself runs inside
 * ZmenaMnoziny. Sets and elements must outlive the journal, because the reversals refer to them
 * directly.
 */
#include "forest/model/corrections/KrokyPorostu.h"

#include "forest/model/corrections/OperaceOddeleni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/stored/HodnotyPrvku.h"

#include <array>
#include <memory>
#include <vector>

namespace pluvo {

namespace {

// Copies the pointers, not the rows, so a caller can take members out of the set while walking the
// list, and can compare two lists to see whether rows came, went or moved.
std::vector<TElement *> clenoveMnoziny(TLesniMnozina &set)
{
    std::vector<TElement *> out;
    for (int i = 0; i < set.GetCount(); ++i)
        out.push_back(set.Get(i));
    return out;
}

} // namespace

// The test for a change compares pointers and their order: a reordered set counts as changed, a
// new value inside a kept row does not. `apply` must not free an earlier row, because the undo
// puts those same objects back.
void ZmenaMnoziny(ZurnalOprav &z, TObecnyLesniPrvek &owner, TLesniMnozina &set, const std::function<void()> &apply)
{
    const std::vector<TElement *> before = clenoveMnoziny(set);
    const bool edited = owner.BylEditovan();
    z.krok(owner, apply, [&set, before] {
        // Emptying the set and refilling it restores the order as well as the membership. With A,
        // B before and C, A, B now, the undo frees C, then adds A and B.
        for (TElement *member : clenoveMnoziny(set)) {
            set.RemoveElement(member);
            if (std::find(before.begin(), before.end(), member) == before.end())
                delete member;
        }
        for (TElement *member : before)
            set.AddElement(member);
    });
    // A step that changed nothing leaves the owner's mark as it was.
    if (clenoveMnoziny(set) == before)
        owner.SetBylEditovan(edited);
}

void VsechnyDoSmazanych(ZurnalOprav &z, TObecnyLesniPrvek &owner, TLesniMnozina &set,
                        const std::function<TLesniMnozina *()> &deleted)
{
    // Copied first, because the walk below takes rows out of the set. A member that is not a
    // TObecnyLesniPrvek is passed over and stays where it is.
    const std::vector<TElement *> rows = clenoveMnoziny(set);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (auto *row = dynamic_cast<TObecnyLesniPrvek *>(*it))
            z.doSmazanych(owner, set, deleted, *row);
}

QString RadkyMnoziny(const TLesniMnozina *set, const char *property)
{
    return set ? set->ZaSebouStr(QString::fromLatin1(property), QStringLiteral("/")) : QString();
}

bool BezRadku(const QString &text)
{
    return text.split(QLatin1Char('/'), Qt::SkipEmptyParts).isEmpty();
}

void PridejChybejiciRadky(ZurnalOprav &z, TObecnyLesniPrvek &owner, TLesniMnozina &set, const char *property,
                          const QString &text, bool sort)
{
    const QString name = QString::fromLatin1(property);
    const QString before = RadkyMnoziny(&set, property);
    ZmenaMnoziny(z, owner, set, [&set, name, text, sort] {
        const int from = set.GetCount();
        QStringList missing;
        // Rows match by trimmed text. With rows 10 and 32 and the text "32/21/21", 32 is found in
        // the set and the second 21 is already in `missing`, so just one 21 is added.
        for (const QString &piece : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            bool found = false;
            for (int i = 0; i < set.GetCount() && !found; ++i)
                found = forest::TrimText(set.Get(i)->GetPropertyStringByName(name)) == forest::TrimText(piece);
            if (!found && !missing.contains(piece))
                missing << piece;
        }
        const QString added = missing.join(QLatin1Char('/'));
        // Nothing to add also means no sorting: a set that already lists every piece keeps its
        // order even with `sort`.
        if (added.isEmpty())
            return;
        // The set's text setters fill from its first row: the kept rows
        // wait aside while the new ones are made, then go back in front.
        std::vector<TElement *> kept;
        for (int i = 0; i < from; ++i)
            kept.push_back(set.Get(i));
        for (TElement *row : kept)
            set.RemoveElement(row);
        set.SetStringNasobnychPrvku(added, QStringLiteral("/"));
        set.SetStringNasobnychHodnot(name, added, QStringLiteral("/"));
        // Rising positions keep the old rows in their order ahead of the new ones: 10, 32 and the
        // new 21 read 10/32/21 before any sort.
        for (int i = 0; i < int(kept.size()); ++i)
            set.InsertElement(i, kept[size_t(i)]);
        if (sort)
            set.setridPodlePropertyString(name, true);
    });
    const QString after = RadkyMnoziny(&set, property);
    if (after != before)
        z.zprava(QStringLiteral("%1: %2 %3 → %4").arg(OznaceniVProtokolu(owner), name, before, after));
}


namespace {

// The form in which two row texts are compared: empty pieces dropped and the first of equal pieces
// kept in its place, so "21//32/21" gives 21, 32.
QStringList kusyRadku(const QString &text)
{
    QStringList out;
    for (const QString &piece : text.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        out << forest::TrimText(piece);
    out.removeDuplicates();
    return out;
}

void nahradRadky(ZurnalOprav &z, TPorost &stand, TLesniMnozina *existing, const std::function<TLesniMnozina *()> &make,
                 const std::function<TLesniMnozina *()> &deleted, const char *property, const QString &text)
{
    const QStringList wanted = kusyRadku(text);
    // Order matters here: rows 21/32 against the text 32/21 are replaced although the values are
    // the same. A text that lists nothing moves every existing row out, and `make` is then not
    // called.
    if (kusyRadku(RadkyMnoziny(existing, property)) == wanted)
        return;
    if (existing)
        VsechnyDoSmazanych(z, stand, *existing, deleted);
    if (!wanted.isEmpty())
        PridejChybejiciRadky(z, stand, *make(), property, text, false);
}

} // namespace

void NahradKategorie(ZurnalOprav &z, TPorost &stand, const QString &text)
{
    nahradRadky(
        z, stand, stand.ExistujiciKategorie1Mn(), [&stand]() -> TLesniMnozina * { return stand.Kategorie1Mn(); },
        [&stand]() -> TLesniMnozina * { return stand.SmazanyKategorie1Mn(); }, "KATEGORIE", text);
}

void NahradZvlStatuty(ZurnalOprav &z, TPorost &stand, const QString &text)
{
    nahradRadky(
        z, stand, stand.ExistujiciZvlStMn(), [&stand]() -> TLesniMnozina * { return stand.ZvlStMn(); },
        [&stand]() -> TLesniMnozina * { return stand.SmazanyZvlStMn(); }, "ZVL_STATUT", text);
}

namespace {

// The values of one areal element (or the note of the stand) that the
// stand-level operations of the model write: nature protection, notes, the
// PLT and the target management set.
struct StavOchrany {
    // These point into the live element, so a snapshot can be written back only while that element
    // exists. `plosny` and `poznamka` stay null where the element has no such values, and
    // restoring and comparing skip them.
    TObecnyLesniPrvek *prvek = nullptr;
    TLesniPlosnyPrvek *plosny = nullptr;
    QString *poznamka = nullptr; // POR_TEXT, PSK_TEXT or VYUZITI
    const char *jmenoPoznamky = nullptr;
    std::array<int, 8> kody{};
    QString zona2020, evl, npp, npr, text, plt;
    int cilHs = 0;
    bool editovan = false;
};

// Paired by index with the fields in kodyPrvku, for example NP_KOD with FNP_KOD at index 3. A
// change in one list needs the same change in the other, or the protocol names the wrong value.
constexpr std::array<const char *, 8> kJmenaKoduOchrany = {"PO_KOD", "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD",
                                                           "NP_Z_KOD1", "PP_KOD", "PR_KOD", "SCHU_KOD"};

std::array<int *, 8> kodyPrvku(TLesniPlosnyPrvek &e)
{
    return {&e.FPO_KOD, &e.FCHKO_KOD, &e.FCHKO_Z_KOD, &e.FNP_KOD, &e.FNP_Z_KOD1, &e.FPP_KOD, &e.FPR_KOD, &e.FSCHU_KOD};
}

StavOchrany zachytOchranu(TObecnyLesniPrvek &prvek)
{
    StavOchrany s;
    s.prvek = &prvek;
    s.editovan = prvek.BylEditovan();
    if (auto *stand = dynamic_cast<TPorost *>(&prvek)) {
        s.poznamka = &stand->FPOR_TEXT;
        s.jmenoPoznamky = "POR_TEXT";
    } else if (auto *group = dynamic_cast<TPorostniSkupina *>(&prvek)) {
        s.poznamka = &group->FPSK_TEXT;
        s.jmenoPoznamky = "PSK_TEXT";
    } else if (auto *land = dynamic_cast<TLesniPlosnyNeporostniPrvek *>(&prvek)) {
        s.poznamka = &land->FVYUZITI;
        s.jmenoPoznamky = "VYUZITI";
    }
    if (s.poznamka)
        s.text = *s.poznamka;
    if (auto *e = dynamic_cast<TLesniPlosnyPrvek *>(&prvek)) {
        s.plosny = e;
        const std::array<int *, 8> codes = kodyPrvku(*e);
        for (size_t i = 0; i < codes.size(); ++i)
            s.kody[i] = *codes[i];
        s.zona2020 = e->FNP_Z_KOD_2020;
        s.plt = e->FPLT;
        s.cilHs = e->FCIL_HS;
        // The code sets are kept as joined text, not as rows, so restoring them rewrites the
        // numbers instead of putting the old row objects back.
        s.evl = NasobneHodnoty(e->ExistujiciEVL_KODmn(), QStringLiteral("/"));
        s.npp = NasobneHodnoty(e->ExistujiciNPP_KODmn(), QStringLiteral("/"));
        s.npr = NasobneHodnoty(e->ExistujiciNPR_KODmn(), QStringLiteral("/"));
    }
    return s;
}

void obnovSadu(TNasobny_LongIntMN *set, const QString &text)
{
    if (set && NasobneHodnoty(set, QStringLiteral("/")) != text)
        NastavNasobnaCisla(*set, text, QStringLiteral("/"));
}

void obnovOchranu(const StavOchrany &s)
{
    if (s.poznamka)
        *s.poznamka = s.text;
    if (TLesniPlosnyPrvek *e = s.plosny) {
        const std::array<int *, 8> codes = kodyPrvku(*e);
        for (size_t i = 0; i < codes.size(); ++i)
            *codes[i] = s.kody[i];
        e->FNP_Z_KOD_2020 = s.zona2020;
        e->FPLT = s.plt;
        e->FCIL_HS = s.cilHs;
        obnovSadu(e->ExistujiciEVL_KODmn(), s.evl);
        obnovSadu(e->ExistujiciNPP_KODmn(), s.npp);
        obnovSadu(e->ExistujiciNPR_KODmn(), s.npr);
    }
    // Set last, so that nothing written above decides the mark.
    s.prvek->SetBylEditovan(s.editovan);
}

// "property old → new" of every value that differs.
QStringList zmenyOchrany(const StavOchrany &a, const StavOchrany &b)
{
    QStringList out;
    const auto add = [&](const char *name, const QString &x, const QString &y) {
        if (x != y)
            out << QStringLiteral("%1 %2 → %3").arg(QString::fromLatin1(name), x, y);
    };
    // Only `a` is asked which values apply, so both snapshots must come from the same element.
    if (a.jmenoPoznamky)
        add(a.jmenoPoznamky, a.text, b.text);
    if (a.plosny) {
        for (size_t i = 0; i < a.kody.size(); ++i)
            add(kJmenaKoduOchrany[i], QString::number(a.kody[i]), QString::number(b.kody[i]));
        add("NP_Z_KOD_2020", a.zona2020, b.zona2020);
        add("EVL_KOD", a.evl, b.evl);
        add("NPP_KOD", a.npp, b.npp);
        add("NPR_KOD", a.npr, b.npr);
        add("PLT", a.plt, b.plt);
        add("CIL_HS", QString::number(a.cilHs), QString::number(b.cilHs));
    }
    return out;
}

// The stand is the first entry, and OchranaPorostuOperaci relies on that when it reads the stand's
// mark from front().
std::vector<StavOchrany> zachytPorost(TPorost &stand)
{
    std::vector<StavOchrany> out{zachytOchranu(stand)};
    for (TLesniPlosnyPrvek *e : PlosnePrvkyPorostu(stand))
        out.push_back(zachytOchranu(*e));
    return out;
}

} // namespace

void OchranaPorostuOperaci(ZurnalOprav &z, TPorost &stand, const std::function<void(TPorost &)> &operation)
{
    auto before = std::make_shared<const std::vector<StavOchrany>>(zachytPorost(stand));
    // The operation is captured by reference because krok runs the action before it returns. The
    // undo may run later, so it holds its own share of the snapshot.
    z.krok(
        stand, [&stand, &operation] { operation(stand); },
        [before] {
            for (const StavOchrany &s : *before)
                obnovOchranu(s);
        });
    // The step marked the stand; each element is marked below by what
    // changed in it.
    stand.SetBylEditovan(before->front().editovan);
    for (const StavOchrany &old : *before) {
        const StavOchrany now = zachytOchranu(*old.prvek);
        const QStringList changes = zmenyOchrany(old, now);
        old.prvek->SetBylEditovan(old.editovan);
        if (changes.isEmpty())
            continue;
        // The values are already written and the first step can restore them, so this step has
        // nothing to do or undo and serves to mark the element through the journal.
        z.krok(*old.prvek, [] {}, [] {});
        const QString name = OznaceniVProtokolu(*old.prvek);
        for (const QString &change : changes)
            z.zprava(name + QStringLiteral(": ") + change);
    }
}

// The order of these calls is the order in the table, where NajdiOperaci takes the first matching
// name.
void PridejDoplneni(std::vector<OperaceOddeleni> &t)
{
    PridejOchranuAKategorie(t);
    PridejStanovisteAUrady(t);
    PridejBarvy(t);
    PridejHospodarskeSouboryPlanu(t);
}

} // namespace pluvo
