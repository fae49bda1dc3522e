// The areal rows of a stand beside its stand groups (non-stocked land,
// other land, other areas) tidied, categories, forest managers and parcel
// parts completed, and a compartment prepared for the exchange XML
// (cancelled protection statuses, a default category, empty afforestation
// rows). Removed elements go to the deleted sets, so that the store deletes
// their rows.

#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_RadkyPorostu.h"

#include <array>
#include <functional>

namespace pluvo {

using forest::DigitsToInt;
using forest::StripBlanks;

namespace {

// One of the three areal sets of a stand with its deleted set.
struct PlosnaMnozina {
    // Null when the stand has no such set, so it is tested before use.
    TLesniMnozina *live = nullptr;
    // A function and not a pointer, so that listing the sets does not yet ask the stand for its
    // deleted ones.
    std::function<TLesniMnozina *()> deleted;
};

// Non-stocked land, other land and other areas of the stand, in this order.
std::array<PlosnaMnozina, 3> plosneMnoziny(TPorost &por)
{
    // The functions copy this pointer and stay usable after the return, but only as long as the
    // stand itself lives.
    TPorost *p = &por;
    // The order is relied on: smazDilceAPorostySOstatnimi takes the other areas by index 2.
    return {{{por.ExistujiciBezlesiMN(), [p]() -> TLesniMnozina * { return p->SmazanyBezlesiMN(); }},
             {por.ExistujiciJinyPozemekMN(), [p]() -> TLesniMnozina * { return p->SmazanyJinyPozemekMN(); }},
             {por.ExistujiciOstatniMN(), [p]() -> TLesniMnozina * { return p->SmazanyOstatniMN(); }}}};
}

// A set that does not exist counts as empty, which spares the callers a null test.
int pocetVMnozine(const TLesniMnozina *set)
{
    return set ? set->GetCount() : 0;
}

// Moves every row of the set the test selects to the deleted set.
template <typename Vyber> void odstranPlosne(ZurnalOprav &z, TPorost &por, const PlosnaMnozina &set, Vyber &&vyber)
{
    if (!set.live)
        return;
    // The rows are gathered in a list before the loop, so moving one out of the live set does not
    // disturb the walk.
    for (TLesniPlosnyNeporostniPrvek *row : ChildrenOf<TLesniPlosnyNeporostniPrvek>(set.live))
        if (vyber(*row))
            z.doSmazanych(por, *set.live, set.deleted, *row);
}

// The number of a row within its stand (BZL, JP or OST).
int cisloPlochy(const TLesniPlosnyPrvek &row)
{
    // Each kind of row keeps its number in a field of its own, so the dynamic type decides which
    // one is read; a row of another kind gives 0.
    if (auto *bzl = dynamic_cast<const TBezlesi *>(&row))
        return bzl->FBZL;
    if (auto *jp = dynamic_cast<const TJinyPozemek *>(&row))
        return jp->FJP;
    if (auto *ost = dynamic_cast<const TOstatni *>(&row))
        return ost->FOST;
    return 0;
}

void smazprazdneZalesneni(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        TZalesneniMN *rows = etaz.ExistujiciZalesneniMN();
        // A row counts as empty by its species code alone: one with nothing left after StripBlanks
        // goes, whatever else it holds.
        for (TZalesneni *row : ChildrenOf<TZalesneni>(rows))
            if (StripBlanks(row->FZAL_DR).isEmpty())
                ctx.zurnal.doSmazanych(
                    etaz, *rows, [&etaz]() -> TLesniMnozina * { return etaz.SmazanyZalesneniMN(); }, *row);
    });
}

// Works from the inside out: the other areas of a stand, then the stand, then the part that held
// it. Each level is judged after the one below has been emptied.
void smazDilceAPorostySOstatnimi(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    TDilecMN *dilce = odd.ExistujiciDilecMN();
    for (TDilec *dil : ChildrenOf<TDilec>(dilce)) {
        TPorostMN *porosty = dil->ExistujiciPorostMN();
        for (TPorost *por : ChildrenOf<TPorost>(porosty)) {
            // One stand group, one row of non-stocked land or one of other land is enough to keep
            // the stand, and its other areas with it.
            if (pocetVMnozine(por->ExistujiciPorostniSkupinaMN()) > 0 || pocetVMnozine(por->ExistujiciBezlesiMN()) > 0 ||
                pocetVMnozine(por->ExistujiciJinyPozemekMN()) > 0)
                continue;
            // The other areas are moved before their stand, while it still belongs to the live
            // set.
            odstranPlosne(z, *por, plosneMnoziny(*por)[2], [](const TLesniPlosnyNeporostniPrvek &) { return true; });
            z.doSmazanych(
                *dil, *porosty, [dil]() -> TLesniMnozina * { return dil->SmazanyPorostMN(); }, *por);
        }
        // The count is read after the loop, so it reflects the stands just moved. A part that had
        // no stands to begin with, or no stand set at all, goes as well.
        if (pocetVMnozine(porosty) == 0)
            z.doSmazanych(
                odd, *dilce, [&odd]() -> TLesniMnozina * { return odd.SmazanyDilecMN(); }, *dil);
    }
}

// Protection statuses no longer in force: from the last row to the first, a
// row whose code (its digits as a number) is 1-13, 28-31, 44, 45 or 55-57.
bool jeZrusenyStatut(const TZvlSt &row)
{
    const int n = DigitsToInt(row.FZVL_STATUT);
    return (n >= 1 && n <= 13) || (n >= 28 && n <= 31) || n == 44 || n == 45 || (n >= 55 && n <= 57);
}

void smazZruseneStatuty(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        TZvlStMN *rows = por.ExistujiciZvlStMn();
        const std::vector<TZvlSt *> all = ChildrenOf<TZvlSt>(rows);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (jeZrusenyStatut(**it))
                ctx.zurnal.doSmazanych(
                    por, *rows, [&por]() -> TLesniMnozina * { return por.SmazanyZvlStMn(); }, **it);
    });
}

void dopln10kdeNeniKategorie(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        // Any existing category row keeps the stand out, and the undo below depends on it.
        if (pocetVMnozine(por.ExistujiciKategorie1Mn()) > 0)
            return;
        TPorost *p = &por;
        // The journal gets the step together with its reverse, because the setter builds rows that
        // a plain field change could not take back.
        ctx.zurnal.krok(
            por, [p] { p->Kategorie1Mn()->SetNovaKategorieVcetnePrekryvu(QStringLiteral("10")); },
            [p] {
                // The set had no rows before the step, so the undo may remove every row it finds.
                // Each is taken out of the set before it is deleted, so the set does not keep a
                // dangling pointer.
                TKategorie1MN *set = p->ExistujiciKategorie1Mn();
                for (TKategorie1 *row : ChildrenOf<TKategorie1>(set)) {
                    set->RemoveElement(row);
                    delete row;
                }
            });
        ctx.zurnal.zprava(QStringLiteral("%1: kategorie → 10").arg(OznaceniVProtokolu(por)));
    });
}

void doplnOlhDleMajetku(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        const QString manager = por.OlH_DleTb_Majetky();
        // Stands whose manager already agrees are passed over, so the journal records real changes
        // only.
        if (manager == por.OLH_XML())
            return;
        TPorost *p = &por;
        // The old value is copied while the arguments are built, before the setter can run. The
        // undo writes the field FOLH_98 directly and does not go through the setter again.
        ctx.zurnal.setterem(
            por, "OLH_XML", [p, manager] { p->SetOLH_XML(manager); }, [p, old = por.FOLH_98] { p->FOLH_98 = old; });
    });
}

void pocetBezlesiAJP(TOddeleni &odd, KontextOpravy &ctx)
{
    qint64 count = 0;
    ProjdiPorosty(odd, [&](TPorost &por) {
        // The other areas are not counted.
        count += pocetVMnozine(por.ExistujiciBezlesiMN()) + pocetVMnozine(por.ExistujiciJinyPozemekMN());
    });
    // Value 0 is the output "pocet" declared in PridejBezlesiAExport.
    ctx.argumenty.hodnoty.at(0).cele = count;
}

void smazSedaBezlesi(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        for (const PlosnaMnozina &set : plosneMnoziny(por))
            odstranPlosne(ctx.zurnal, por, set, [](const TLesniPlosnyNeporostniPrvek &row) {
                // Both conditions must hold for a row to go: one with FVymera 0.5 and MAJ_DRUH 0
                // stays, and so does one with FVymera of exactly 0.001.
                return row.FVymera > 0.001 && row.MAJ_DRUH() != 0;
            });
    });
}

void smazBezlesiJPaOst(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        // The test accepts every row, so all three sets of the stand end up empty.
        for (const PlosnaMnozina &set : plosneMnoziny(por))
            odstranPlosne(ctx.zurnal, por, set, [](const TLesniPlosnyNeporostniPrvek &) { return true; });
    });
}

// Rows of one set with the same number and cadastral area become one: the
// first takes the sum of the areas, the others go to the deleted set.
void sectiMnozinu(ZurnalOprav &z, TPorost &por, const PlosnaMnozina &set)
{
    if (!set.live)
        return;
    int i = 0;
    // The position moves on only when the current row has no partner left. GetCount falls with
    // each merge, which ends the loop, and an empty set gives -1 and is never entered.
    while (i < set.live->GetCount() - 1) {
        // Read anew on each pass, because the merge before has taken a row out of the set.
        const std::vector<TLesniPlosnyPrvek *> rows = ChildrenOf<TLesniPlosnyPrvek>(set.live);
        TLesniPlosnyPrvek &first = *rows.at(size_t(i));
        TLesniPlosnyPrvek *same = nullptr;
        // The search does not stop at the first hit, so the last partner is merged first. With
        // numbers 1, 1, 2, 1 in one cadastral area, row 0 takes in row 3, then row 1, and only
        // then does the position move to the row numbered 2.
        for (size_t j = size_t(i) + 1; j < rows.size(); ++j)
            if (cisloPlochy(*rows[j]) == cisloPlochy(first) && rows[j]->FKU_KOD1 == first.FKU_KOD1)
                same = rows[j];
        if (!same) {
            ++i;
            continue;
        }
        z.pole(first, "Plocha", &TLesniPlosnyPrvek::FPlocha, first.Plocha() + same->Plocha());
        z.pole(first, "Plocha0", &TLesniPlosnyPrvek::FPlocha0, first.FPlocha0 + same->FPlocha0);
        z.pole(first, "Vymera", &TLesniPlosnyPrvek::FVymera, first.FVymera + same->FVymera);
        // Moved only after its three areas have been added to the first row.
        z.doSmazanych(por, *set.live, set.deleted, *same);
    }
}

void sectiBezlesiAJP(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        for (const PlosnaMnozina &set : plosneMnoziny(por))
            sectiMnozinu(ctx.zurnal, por, set);
    });
}

// Reading an element's parcel part makes one when it has none; the new part
// is taken away again when the run is undone.
void castParcely(ZurnalOprav &z, TLesniPlosnyPrvek &element, const std::function<TCastParcelyMN *()> &set)
{
    TCastParcelyMN *parts = set();
    if (parts->GetCount() > 0)
        return;
    // The return value of CastParcely() is not needed; the call is made for the part it creates in
    // the empty set.
    z.krok(
        element, [parts] { parts->CastParcely(); },
        [parts] {
            // The set was empty before the step, so all the rows found here come from it and can
            // be removed and deleted.
            for (TCastParcely *row : ChildrenOf<TCastParcely>(parts)) {
                parts->RemoveElement(row);
                delete row;
            }
        });
    z.zprava(QStringLiteral("%1: doplněna část parcely").arg(OznaceniVProtokolu(element)));
}

void doplnCastParcely(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    ProjdiPorosty(odd, [&](TPorost &por) {
        for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN()))
            castParcely(z, *psk, [psk] { return psk->CastParcelyMN(); });
        // The casts give both sets one common type, which the braced list needs. The other areas
        // get no parcel part here.
        for (TLesniMnozina *set : {static_cast<TLesniMnozina *>(por.ExistujiciBezlesiMN()),
                                   static_cast<TLesniMnozina *>(por.ExistujiciJinyPozemekMN())})
            for (TLesniPlosnyNeporostniPrvek *row : ChildrenOf<TLesniPlosnyNeporostniPrvek>(set))
                castParcely(z, *row, [row] { return row->CastParcelyMN(); });
    });
}

void maxRadkuOchranyProTisk(TOddeleni &odd, KontextOpravy &ctx)
{
    const bool groupsOnly = ctx.argumenty.logicka(0);
    // The highest number of rows found on a single element, not a sum: elements with 2, 5 and 3
    // rows give 5.
    int most = 0;
    ProjdiPorosty(odd, [&](TPorost &por) {
        for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN()))
            most = std::max(most, psk->OCHR_PRIR_pocet_RadkuProTisk(groupsOnly));
        // Leaves only the function for this stand; the walk goes on with the next one.
        if (groupsOnly)
            return;
        for (TLesniMnozina *set : {static_cast<TLesniMnozina *>(por.ExistujiciBezlesiMN()),
                                   static_cast<TLesniMnozina *>(por.ExistujiciJinyPozemekMN())})
            for (TLesniPlosnyNeporostniPrvek *row : ChildrenOf<TLesniPlosnyNeporostniPrvek>(set))
                most = std::max(most, row->OCHR_PRIR_pocet_RadkuProTisk());
    });
    // A compartment without such rows writes no message.
    if (most > 0)
        ctx.zurnal.zprava(QStringLiteral("ODD %1   %2").arg(odd.ODD()).arg(most));
}

} // namespace

void PridejBezlesiAExport(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("smazprazdneZalesneni"), {}, &smazprazdneZalesneni});
    t.push_back({QStringLiteral("smazDilceaPorostzKdeJsouJenOstatni"), {}, &smazDilceAPorostySOstatnimi});
    t.push_back({QStringLiteral("SmazZruseneStatutyOchPrir"), {}, &smazZruseneStatuty});
    t.push_back({QStringLiteral("Dopln10kdeNeniKategorie"), {}, &dopln10kdeNeniKategorie});
    t.push_back({QStringLiteral("DoplnOlH_DleTb_Majetky"), {}, &doplnOlhDleMajetku});
    t.push_back({QStringLiteral("pocetBeslesiaJP"), {{QStringLiteral("pocet"), TypParametru::CeleVystup}},
                 &pocetBezlesiAJP});
    t.push_back({QStringLiteral("SmazSedaBezlesiJPaOst"), {}, &smazSedaBezlesi});
    t.push_back({QStringLiteral("SmazBezlesiJPaOst"), {}, &smazBezlesiJPaOst});
    t.push_back({QStringLiteral("SectiBezlesiaJP"), {}, &sectiBezlesiAJP});
    t.push_back({QStringLiteral("DoplnCastParcely"), {}, &doplnCastParcely});
    // The single input is read as argument 0 by maxRadkuOchranyProTisk.
    t.push_back({QStringLiteral("maxOCHR_PRIR_pocet_RadkuProTisk"),
                 {{QStringLiteral("jenVPorostnichskupinach"), TypParametru::Logicka}}, &maxRadkuOchranyProTisk});
}

} // namespace pluvo
