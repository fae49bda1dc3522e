// Recomputations of storey shares, stocking and real areas after a change
// of the storey areas, the tending volumes of fully thinned species, the
// stored current increment, and the species and afforestation rows sorted
// by share.

#include "forest/model/corrections/PlochyEtazi.h"

#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

using forest::SameToDecimals;

namespace {

// The real storey areas of the group by the state enterprise's rule,
// written through the journal: the rule computes them in place, so the old
// areas are put back first and each changed area is then written as a
// change of its own.
void realnePlochySkupiny(ZurnalOprav &z, TPorostniSkupina &psk)
{
    const std::vector<TEtaz *> etaze = EtazeSkupiny(psk);
    std::vector<double> old;
    old.reserve(etaze.size());
    for (const TEtaz *etaz : etaze)
        old.push_back(etaz->FETAZ_PP);
    const bool edited = psk.BylEditovan();
    ETAZ_PPzPSK_PdleLCR(psk);
    psk.SetBylEditovan(edited);
    for (size_t i = 0; i < etaze.size(); ++i) {
        const double computed = etaze[i]->FETAZ_PP;
        etaze[i]->FETAZ_PP = old[i];
        z.pole(*etaze[i], "ETAZ_PP", &TEtaz::FETAZ_PP, computed);
    }
}

void podilEtazeZPlochy(ZurnalOprav &z, const TPorostniSkupina &psk, TEtaz &etaz)
{
    z.pole(etaz, "PODIL_ET", &TEtaz::FPODIL_ET, ZaokrouhliOpravu(etaz.FETAZ_PS / psk.Plocha() * 100));
}

// Storey shares, stocking and per-hectare stocks after the storey areas
// were taken from the parcel areas; the real areas follow per group.
void prepoctiPodilZakmNaPsEt(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        for (TEtaz *etaz : EtazeSkupiny(psk)) {
            if (PokryvaSkupinu(*etaz, psk) || etaz->FETAZ_PS <= 0.0)
                continue;
            podilEtazeZPlochy(ctx.zurnal, psk, *etaz);
            ctx.zurnal.pole(*etaz, "ZAKM", &TEtaz::FZAKM,
                            ZaokrouhliOpravu(psk.Plocha() * etaz->FZAKM / etaz->FETAZ_PS));
            for (TDrevina *row : DrevinyEtaze(*etaz))
                ctx.zurnal.objem(*row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2,
                                 ZaokrouhliOpravu(row->Objem<&TDrevina::FDR_ZAS_CEL2>() / etaz->FETAZ_PS));
            // A storey without stock has no stocking to show above full.
            if (etaz->Etaz_ZAS_CELK() == 0 && etaz->FZAKM > 10)
                ctx.zurnal.pole(*etaz, "ZAKM", &TEtaz::FZAKM, 10);
        }
        realnePlochySkupiny(ctx.zurnal, psk);
    });
}

void prepoctiPodilZasCelNaPsEt(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        for (TEtaz *etaz : EtazeSkupiny(psk)) {
            if (PokryvaSkupinu(*etaz, psk) || etaz->FETAZ_PS <= 0.0)
                continue;
            podilEtazeZPlochy(ctx.zurnal, psk, *etaz);
            for (TDrevina *row : DrevinyEtaze(*etaz))
                ctx.zurnal.objem(*row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2,
                                 ZaokrouhliOpravu(row->Objem<&TDrevina::FDR_ZAS_HA2>() * etaz->FETAZ_PS));
        }
        realnePlochySkupiny(ctx.zurnal, psk);
    });
}

void prepoctiRealnePlochy(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) { realnePlochySkupiny(ctx.zurnal, psk); });
}

// A typed tending percentage is the source: the tending volume follows it,
// and a species thinned fully gives all its stock.
void opravProbirky100(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        for (TEtaz *etaz : EtazeSkupiny(psk)) {
            if (SameToDecimals(3, etaz->FTV_P, psk.Plocha()))
                continue;
            for (TDrevina *row : DrevinyEtaze(*etaz)) {
                if (!JeModraBarva(row->GetBarva(QStringLiteral("N_ProcentoTV"))))
                    continue;
                const int total = row->Objem<&TDrevina::FDR_ZAS_CEL2>();
                ctx.zurnal.objem(*row, "DR_TV", &TDrevina::FDR_TV2,
                                 ZaokrouhliOpravu(total * row->FN_ProcentoTV / 100.0));
                if (row->FN_ProcentoTV != 100)
                    continue;
                ctx.zurnal.objem(*row, "N_ObjemHaTV", &TDrevina::FN_ObjemHaTV2,
                                 row->Objem<&TDrevina::FDR_ZAS_HA2>());
                ctx.zurnal.objem(*row, "DR_TV", &TDrevina::FDR_TV2, total);
            }
        }
    });
}

void doplnCbpDoFdrCbp(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiDreviny(odd, [&](TEtaz &, TDrevina &row) {
        ctx.zurnal.pole(row, "ffDR_CBP", &TDrevina::FDR_CBP, row.DR_CBP());
    });
}

// ---- sorting by share

// The order of a set's rows, put back or set by a journal step.
void poradiRadku(TLesniMnozina &set, const std::vector<TElement *> &order)
{
    for (TElement *e : order)
        set.RemoveElement(e);
    for (TElement *e : order)
        set.AddElement(e);
}

std::vector<TElement *> radkyMnoziny(TLesniMnozina &set)
{
    std::vector<TElement *> out;
    out.reserve(size_t(set.GetCount()));
    for (int i = 0; i < set.GetCount(); ++i)
        out.push_back(set.Get(i));
    return out;
}

// Whether the rows stand by share already, the largest first (rows of
// equal shares in any order), as the storey's sorts find it.
template <typename Row, int Row::*Share> bool seradeno(TLesniMnozina *set)
{
    const std::vector<Row *> rows = ChildrenOf<Row>(set);
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i]->*Share > rows[i - 1]->*Share)
            return false;
    return true;
}

// The storey's sort of one set as a journal step of the storey, when the
// rows are out of order: undone with the run.
template <typename Sort> void seradPresZurnal(ZurnalOprav &z, TEtaz &etaz, TLesniMnozina &set, Sort &&sort)
{
    const std::vector<TElement *> before = radkyMnoziny(set);
    TLesniMnozina *s = &set;
    z.krok(etaz, std::forward<Sort>(sort), [s, before] { poradiRadku(*s, before); });
    z.zprava(
        QStringLiteral("%1: %2 seřazeno podle zastoupení").arg(OznaceniVProtokolu(etaz), set.ClassName()));
}

void seradZalesneni(ZurnalOprav &z, TEtaz &etaz)
{
    TZalesneniMN *set = etaz.ExistujiciZalesneniMN();
    if (set && !seradeno<TZalesneni, &TZalesneni::FZAL_DR_P>(set))
        seradPresZurnal(z, etaz, *set, [&etaz] { etaz.SrovnejDrevinyZalesneniPodleZastoupeni(); });
}

// The species rows by share; the single-species felling marks go with the
// first row.
void seradDreviny(ZurnalOprav &z, TEtaz &etaz, TDrevinaMN &set)
{
    const double toP = etaz.FTO_P;
    // The sort also moves the single-species felling marks to the new
    // first row: those are taken from it and written as changes.
    const std::vector<TDrevina *> rows = DrevinyEtaze(etaz);
    std::vector<std::pair<bool, bool>> marks;
    marks.reserve(rows.size());
    for (const TDrevina *row : rows)
        marks.emplace_back(row->FJedinaProTO_P, row->FJedinaProTV_P);
    if (!seradeno<TDrevina, &TDrevina::FZAST>(&set))
        seradPresZurnal(z, etaz, set, [&etaz] { etaz.SrovnejDrevinyPodleZastoupeni(); });
    else
        etaz.SrovnejDrevinyPodleZastoupeni();
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::pair<bool, bool> now{rows[i]->FJedinaProTO_P, rows[i]->FJedinaProTV_P};
        if (now == marks[i])
            continue;
        rows[i]->FJedinaProTO_P = marks[i].first;
        rows[i]->FJedinaProTV_P = marks[i].second;
        z.pole(*rows[i], "JedinaProTO_P", &TDrevina::FJedinaProTO_P, now.first);
        z.pole(*rows[i], "JedinaProTV_P", &TDrevina::FJedinaProTV_P, now.second);
    }
    if (!SameToDecimals(2, etaz.FTO_P, toP))
        z.zprava(etaz.CeleOznaceni() + QStringLiteral(" fakt se to mění"));
}

void srovnejDrevinyPodleZastoupeni(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        TDrevinaMN *set = etaz.ExistujiciDrevinaMN();
        if (set && set->GetCount() > 0)
            seradDreviny(ctx.zurnal, etaz, *set);
        seradZalesneni(ctx.zurnal, etaz);
    });
}

void srovnejZalesneniPodleZastoupeni(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) { seradZalesneni(ctx.zurnal, etaz); });
}

} // namespace

void PridejPrepoctyEtazi(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("prepoctiPodil_ET_parcPl_ZakmNaPS_ET"), {}, &prepoctiPodilZakmNaPsEt});
    t.push_back({QStringLiteral("prepoctiPodil_ET_parcPl_ZAS_CEL_NaPS_ET"), {}, &prepoctiPodilZasCelNaPsEt});
    t.push_back({QStringLiteral("prepoctiETAZ_PPzPSK_PdleLCR"), {}, &prepoctiRealnePlochy});
    t.push_back({QStringLiteral("OpravProbirky100"), {}, &opravProbirky100});
    t.push_back({QStringLiteral("DoplnCBPdoFDR_CBP"), {}, &doplnCbpDoFdrCbp});
    t.push_back({QStringLiteral("SrovnejDrevinyPodleZastoupeni"), {}, &srovnejDrevinyPodleZastoupeni});
    t.push_back({QStringLiteral("SrovnejZalesneniPodleZastoupeni"), {}, &srovnejZalesneniPodleZastoupeni});
}

} // namespace pluvo
