// Positioning the data module's components on the rows of in-memory forest
// elements, and deleting the rows of the elements a compartment lists as
// deleted.

#include "forest/stores/paradox/Ovr98.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"

#include "platform/port/ui/Host.h"

#include <optional>
#include <utility>
#include <vector>

namespace pluvo {

using bde::Table;

namespace {

// Finds the table row that belongs to an in-memory forest element and deletes the rows of elements
// a compartment lists as deleted. The finders share two scans, positionOn and scanFor, which leave
// the component's cursor on the row found; the deletions then act on that current row, so finding
// must come directly before deleting. SmazPresunDoSmazOddeleni descends from the compartment to
// the species, making each parent row current before it looks among its children.
// SmazRadkySmazanychOddeleni runs the same descent but, through g_walkedSets, has the walked sets
// collected instead of emptied.
enum class Designation { Text, Trimmed, Number, NumberText, None };

// Reads the column as a float and rounds it, so a stored 11.9999999 gives 12 where plain
// truncation would give 11.
int asInt(Table &t, const QString &column)
{
    return int(std::llround(t.fieldByName(column).asFloat()));
}

// Scans the rows the component shows for the element's row. `column` holds
// the designation compared as `kind` says; the ID is compared when asked.
bool positionOn(Table &t, const TObecnyLesniPrvek &e, const char *column, Designation kind, bool compareId)
{
    if (!t.active())
        return false;
    // A row still being edited is posted before the cursor moves, so the scan compares posted
    // values. A post the engine refuses throws from here, before any row is looked at.
    if (t.state() == bde::DataSetState::Edit || t.state() == bde::DataSetState::Insert)
        t.post();
    const QString col = QString::fromLatin1(column);
    const QString want = e.Puvodni_oznaceni();
    for (t.first(); !t.eof(); t.next()) {
        // VAZBA links a row to its parent's ID, so a row with the same designation under another
        // parent is passed over.
        if (asInt(t, QStringLiteral("VAZBA")) != e.Vazba())
            continue;
        bool same = true;
        // The kinds differ in strictness. With a stored 7 and the designation "07", NumberText
        // compares "7" with "07" and fails, while Number compares integers. Text also counts
        // surrounding blanks, which Trimmed ignores. None leaves `same` true, so the row is judged
        // by VAZBA and, when asked, the ID.
        switch (kind) {
        case Designation::Text:
            same = t.fieldByName(col).asString() == want;
            break;
        case Designation::Trimmed:
            same = t.fieldByName(col).asString().trimmed() == want.trimmed();
            break;
        case Designation::Number:
            same = asInt(t, col) == forest::DigitsToInt(want);
            break;
        case Designation::NumberText:
            same = QString::number(asInt(t, col)) == want;
            break;
        case Designation::None:
            break;
        }
        // The first row that fits wins. Without the ID check, the designation must therefore be
        // unique under its parent for the right row to be hit.
        if (same && (!compareId || asInt(t, QStringLiteral("ID")) == e.RId()))
            return true;
    }
    return false;
}

// Walks a set of deleted elements: each element found is deleted by
// `remove`; one not found makes the answer false when it had a stored row
// (or always, with `strict`). The set is emptied afterwards.
// The deleted sets walked by one deletion run; emptied by the caller once
// the run stands (a save that fails keeps them for the next attempt).
thread_local std::vector<TLesniMnozina *> *g_walkedSets = nullptr;

// `find` must leave the cursor on the element's row, because `remove` deletes whatever row is
// current. T has to be the element type the set really holds. An exception from either one leaves
// the set neither emptied nor listed.
template <typename T, typename Find, typename Remove>
bool deleteListed(TLesniMnozina *set, Find find, Remove remove, bool strict = false)
{
    if (!set)
        return true;
    bool all = true;
    for (int i = 0; i < set->GetCount(); ++i) {
        T *e = ChildAt<T>(set, i);
        if (!e)
            continue;
        if (find(e))
            remove(e);
        else if (strict || e->RId() != -1)
            all = false;
    }
    // While a list is being collected the set keeps its elements, and it is listed even if it was
    // empty. Otherwise it is emptied right away, and a failure in a later set does not bring its
    // elements back.
    if (g_walkedSets)
        g_walkedSets->push_back(set);
    else
        set->SmazVsechnyPrvkyVMnozine();
    return all;
}

// Copies the pointers, leaving out null children; a null set gives an empty list. The elements
// still belong to the set.
template <typename T> std::vector<T *> childrenOf(TLesniMnozina *set)
{
    std::vector<T *> out;
    if (set)
        for (int i = 0; i < set->GetCount(); ++i)
            if (T *e = ChildAt<T>(set, i))
                out.push_back(e);
    return out;
}

// Scans the rows the component shows for the first one `matches` accepts.
template <typename Matches> bool scanFor(Table &t, Matches matches)
{
    if (!t.active())
        return false;
    if (t.state() == bde::DataSetState::Edit || t.state() == bde::DataSetState::Insert)
        t.post();
    for (t.first(); !t.eof(); t.next())
        if (matches())
            return true;
    return false;
}

// A proposal row of `kind` ("10", "11") for the species' code, or with `id`
// when it is given.
bool proposalOf(Table &t, const TDrevina *e, const char *kind, std::optional<int> id)
{
    const QString code = e->DR_ZKR().trimmed();
    return scanFor(t, [&] {
        if (t.fieldByName(QStringLiteral("N_DRUH_VYKONU")).asString().trimmed() != QLatin1String(kind))
            return false;
        if (id)
            return asInt(t, QStringLiteral("ID")) == *id;
        return t.fieldByName(QStringLiteral("N_ZKRATKA_DREVINY")).asString().trimmed() == code;
    });
}

} // namespace

bool TOvr98::nastavOddeleni_dleCisla(const QString &SOdd)
{
    // Only blanks are removed, so a text such as "12a" does not convert and no row can match it.
    QString digits = SOdd;
    digits.remove(QLatin1Char(' '));
    bool number = false;
    const int wanted = digits.toInt(&number);
    // Without a header row nothing can match, yet the scan still runs so that the cursor ends
    // behind the last row, as after any other failed search.
    if (!TB_LHC.active() || TB_LHC.isEmpty())
        return scanFor(TB_ODD, [] { return false; });
    const int header = asInt(TB_LHC, QStringLiteral("ID"));
    return scanFor(TB_ODD, [&] {
        // `number` guards against the 0 that toInt gives for a text it cannot read, which would
        // otherwise find a compartment 0. A null ODD is ruled out before it is converted to a
        // number.
        return number && asInt(TB_ODD, QStringLiteral("VAZBA")) == header &&
               !TB_ODD.fieldByName(QStringLiteral("ODD")).isNull() && asInt(TB_ODD, QStringLiteral("ODD")) == wanted;
    });
}

bool TOvr98::nastavTezVychObj(const TDrevina *e)
{
    return proposalOf(TB_NAVRH, e, "11", std::nullopt);
}

bool TOvr98::nastavTezVychObjID(const TDrevina *e)
{
    return proposalOf(TB_NAVRH, e, "11", e->FId_TV);
}

bool TOvr98::nastavTezObnObj(const TDrevina *e)
{
    return proposalOf(TB_TEZOB, e, "10", std::nullopt);
}

bool TOvr98::nastavTezObnObjID(const TDrevina *e)
{
    return proposalOf(TB_TEZOB, e, "10", e->FId_TO);
}

// The stored number is turned into text and must equal the designation exactly: 12 fits "12" but
// not "012".
bool TOvr98::nastavOddeleniObj(const TOddeleni *e)
{
    return positionOn(TB_ODD, *e, "ODD", Designation::NumberText, true);
}
bool TOvr98::nastavDilecObj(const TDilec *e)
{
    return positionOn(TB_DL, *e, "DIL", Designation::Text, true);
}
bool TOvr98::nastavPorostObj(const TPorost *e)
{
    return positionOn(TB_Porost, *e, "POR", Designation::Text, true);
}
bool TOvr98::nastavSkupinuObj(const TPorostniSkupina *e)
{
    return positionOn(TB_SK, *e, "PSK", Designation::Trimmed, true);
}
bool TOvr98::nastavEtazObj(const TEtaz *e)
{
    return positionOn(TB_ETAZ, *e, "ETAZ", Designation::Trimmed, true);
}
// DR_ZKR is passed but not compared, so a species is found by VAZBA and ID alone.
bool TOvr98::nastavDrevinuObj(const TDrevina *e)
{
    return positionOn(TB_DR, *e, "DR_ZKR", Designation::None, true);
}
// The ID is not compared: a damage row is known by its kind under its species, which relies on a
// species having no two damages of one kind.
bool TOvr98::nastavPoskozeniObj(const TPoskozeni *e)
{
    return positionOn(Tb_Poskoz, *e, "DRUH_POSKOZENI", Designation::Number, false);
}
bool TOvr98::nastavBezlesiObj(const TBezlesi *e)
{
    return positionOn(Tb_BZL, *e, "BZL", Designation::Number, true);
}
bool TOvr98::nastavJinyPozemekObj(const TJinyPozemek *e)
{
    return positionOn(Tb_jine, *e, "JP", Designation::Number, true);
}
bool TOvr98::nastavOstatniObj(const TOstatni *e)
{
    return positionOn(Tb_OST, *e, "OST", Designation::Number, true);
}
bool TOvr98::nastavKategorie1Obj(const TKategorie1 *e)
{
    return positionOn(TB_PREKRYV1, *e, "KTG_STR", Designation::None, true);
}
bool TOvr98::nastavZvlStObj(const TZvlSt *e)
{
    return Tb_ZvlSt.active() && positionOn(Tb_ZvlSt, *e, "ZVL_STATUT", Designation::None, true);
}
bool TOvr98::nastavZalesneniObj1(const TZalesneni *e)
{
    return positionOn(Tb_navrh1, *e, "N_DRUH_VYKONU", Designation::Number, true);
}

bool TOvr98::SmazOddeleniDleObjektu(const TOddeleni *e)
{
    // SmazOddeleni takes no argument and works on the current row, so it may run only after the
    // compartment has been found.
    if (!nastavOddeleniObj(e))
        return false;
    SmazOddeleni();
    return true;
}

bool TOvr98::SmazRadkySmazanychOddeleni(TOddeleni *odd, std::vector<TLesniMnozina *> &deletedSets)
{
    // The previous list is kept and put back, so nested runs each collect into their own.
    // `deletedSets` is appended to, not cleared first.
    std::vector<TLesniMnozina *> *outer = std::exchange(g_walkedSets, &deletedSets);
    try {
        const bool done = SmazPresunDoSmazOddeleni(odd);
        g_walkedSets = outer;
        return done;
    } catch (...) {
        // The pointer must be restored on an error too, or later deletions on this thread would
        // write into a vector that may be gone. The caller then holds only the sets walked before
        // the error.
        g_walkedSets = outer;
        throw;
    }
}

bool TOvr98::SmazPresunDoSmazOddeleni(TOddeleni *odd)
{
    // The flag cuts off branches with nothing deleted: when it is off for the compartment, the
    // answer is true and no table is touched.
    if (!odd->GetMaSmazanyRekurz())
        return true;
    if (!nastavOddeleniObj(odd))
        return false;
    // Deleted children go before the surviving ones are visited, here and at the levels below. A
    // deletion moves the cursor, so each survivor is positioned anew before its own children are
    // handled. Being strict, this call counts even a part without a stored row as a miss.
    bool result = deleteListed<TDilec>(
        odd->SmazanyDilecMN(), [this](TDilec *e) { return nastavDilecObj(e); }, [this](TDilec *) { SmazDilec(); },
        true);
    for (TDilec *dil : childrenOf<TDilec>(odd->ExistujiciDilecMN())) {
        if (!dil->GetMaSmazanyRekurz())
            continue;
        // The tables below show the rows of the current parent, so when the parent cannot be made
        // current its whole branch is skipped.
        if (!nastavDilecObj(dil)) {
            port::showMessage(QStringLiteral("Nemužu nastavit dilec ") + dil->CeleOznaceni());
            continue;
        }
        // The non-shortcutting &= matters: deleteListed runs even when `result` is already false,
        // so one miss does not stop the remaining deletions.
        result &= deleteListed<TPorost>(
            dil->SmazanyPorostMN(), [this](TPorost *e) { return nastavPorostObj(e); },
            [this](TPorost *) { SmazPorost(); });
        for (TPorost *por : childrenOf<TPorost>(dil->ExistujiciPorostMN())) {
            if (!por->GetMaSmazanyRekurz())
                continue;
            if (!nastavPorostObj(por)) {
                port::showMessage(QStringLiteral("Nemužu nastavit porost ") + por->CeleOznaceni());
                continue;
            }
            result &= deleteListed<TBezlesi>(
                por->SmazanyBezlesiMN(), [this](TBezlesi *e) { return nastavBezlesiObj(e); },
                [this](TBezlesi *) { Tb_BZL.remove(); });
            result &= deleteListed<TJinyPozemek>(
                por->SmazanyJinyPozemekMN(), [this](TJinyPozemek *e) { return nastavJinyPozemekObj(e); },
                [this](TJinyPozemek *) { Tb_jine.remove(); });
            result &= deleteListed<TOstatni>(
                por->SmazanyOstatniMN(), [this](TOstatni *e) { return nastavOstatniObj(e); },
                [this](TOstatni *) { Tb_OST.remove(); });
            result &= deleteListed<TKategorie1>(
                por->SmazanyKategorie1Mn(), [this](TKategorie1 *e) { return nastavKategorie1Obj(e); },
                [this](TKategorie1 *) { TB_PREKRYV1.remove(); });
            result &= deleteListed<TZvlSt>(
                por->SmazanyZvlStMn(),
                [this, por](TZvlSt *e) {
                    // The stand is marked as edited before the search, so the mark is set whether
                    // or not the row is found.
                    por->SetBylEditovan(true);
                    return nastavZvlStObj(e);
                },
                [this](TZvlSt *) { Tb_ZvlSt.remove(); });
            result &= deleteListed<TPorostniSkupina>(
                por->SmazanyPorostniSkupinaMN(), [this](TPorostniSkupina *e) { return nastavSkupinuObj(e); },
                [this](TPorostniSkupina *) { SmazSkupinu(); });
            for (TPorostniSkupina *psk : childrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                if (!psk->GetMaSmazanyRekurz())
                    continue;
                if (!nastavSkupinuObj(psk)) {
                    port::showMessage(QStringLiteral("Nemužu nastavit porostní skupinu ") + psk->CeleOznaceni());
                    continue;
                }
                result &= deleteListed<TEtaz>(
                    psk->SmazanyEtazMN(), [this](TEtaz *e) { return nastavEtazObj(e); },
                    [this](TEtaz *) { SmazETAZ(); });
                for (TEtaz *etaz : childrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                    if (!etaz->GetMaSmazanyRekurz() || !nastavEtazObj(etaz))
                        continue; // a storey not found is passed over quietly
                    // Must follow the positioning on the storey and precede the deletions below,
                    // because the proposal views are restricted to the storey that is current at
                    // this moment.
                    nastavSetrange();
                    result &= deleteListed<TDrevina>(
                        etaz->SmazanyDrevinaMN(), [this](TDrevina *e) { return nastavDrevinuObj(e); },
                        [this](TDrevina *e) { SmazDrevina(e->Puvodni_oznaceni(), e->FId_TV, e->FId_TO); });
                    // A surviving species is made current first because its damage rows are looked
                    // up beneath it; one that is not found is skipped without a message.
                    for (TDrevina *dr : childrenOf<TDrevina>(etaz->ExistujiciDrevinaMN())) {
                        if (!dr->GetMaSmazanyRekurz() || !nastavDrevinuObj(dr))
                            continue;
                        // A damage row that cannot be found changes nothing.
                        deleteListed<TPoskozeni>(
                            dr->SmazanyPoskozeniMN(), [this](TPoskozeni *e) { return nastavPoskozeniObj(e); },
                            [this](TPoskozeni *) { SmazJednoPoskozeni(); });
                    }
                    // The answer is dropped, so a missing afforestation row does not make the
                    // result false.
                    deleteListed<TZalesneni>(
                        etaz->SmazanyZalesneniMN(), [this](TZalesneni *e) { return nastavZalesneniObj1(e); },
                        [this](TZalesneni *) { SmazZalesneni(); });
                }
            }
        }
    }
    return result;
}

} // namespace pluvo
