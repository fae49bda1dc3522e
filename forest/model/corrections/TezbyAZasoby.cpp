// Felling-area, felling-volume and stock corrections of a compartment:
// felling areas snapped to the storey area, felling volumes from stocks,
// tending fellings filled or scaled down, felling reasons, storeys without
// fellings removed, afforestation areas from felling areas, every stand
// group set to one hectare, and stocks recomputed from share and stocking
// or checked against their control values with and without bark.

#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <cmath>

namespace pluvo {

using forest::StripBlanks;

namespace {

// The property is looked up by its name at run time, so a misspelt name still compiles. The
// corrections below ask a storey for its felling totals this way: Etaz_TV, Etaz_TO and
// EtazN_ObjemHaTV.
int soucet(const TElement &e, const char *property)
{
    return e.GetPropertyIntByName(QString::fromLatin1(property));
}

// The afforestation area of a storey through its setter, which spreads it
// over the storey's afforestation rows; undone row by row.
void plochaZalesneni(ZurnalOprav &z, TEtaz &etaz, double area)
{
    // An area that already agrees leaves no step in the journal and does not spread the rows
    // again.
    if (std::abs(etaz.ZAL_P() - area) < 1e-9)
        return;
    // The storey's own value and the share of each row are taken before the setter runs, because
    // afterwards the old split could not be worked out from the total.
    const double qob = etaz.FZAL_P_QOB;
    std::vector<std::pair<TZalesneni *, double>> rows;
    for (TZalesneni *row : ChildrenOf<TZalesneni>(etaz.ExistujiciZalesneniMN()))
        rows.emplace_back(row, row->FZAL_P);
    TEtaz *e = &etaz;
    z.setterem(
        etaz, "ZAL_P", [e, area] { e->SetZAL_P(area); },
        [e, qob, rows] {
            // The undo writes the fields directly. Going through SetZAL_P again would spread the
            // old total anew instead of giving each row its former share.
            e->FZAL_P_QOB = qob;
            for (auto [row, value] : rows)
                row->FZAL_P = value;
        });
    // The setter has already changed these rows, so their steps have nothing to do or undo; they
    // only enter each changed row in the journal under its own element.
    for (auto [row, value] : rows)
        if (row->FZAL_P != value)
            z.krok(*row, [] {}, [] {});
}

// ---- felling areas and volumes

void opravTezbyCele(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        const double ps = etaz.FETAZ_PS;
        // An area that falls short of the storey by about 0.01 is raised to it. With a storey of
        // 1.25, an area of 1.24 becomes 1.25, while 1.23 stays, and so does an area larger than
        // the storey.
        for (auto [field, name] : {std::pair{&TEtaz::FTV_P, "TV_P"}, std::pair{&TEtaz::FPRO_P, "PRO_P"}}) {
            const double area = etaz.*field;
            if (area > 0.001 && ps - area > 0.001 && ps - area < 0.011)
                z.pole(etaz, name, field, ps);
        }
        // Whether the afforestation follows the felling must be decided before TO_P changes. With
        // both at 0.97 and a storey of 1.00, the felling becomes 1.00; compared only then, the gap
        // of 0.03 would exceed 0.011 and the afforestation would be left behind.
        const double zal = etaz.ZAL_P();
        const bool zalesneniSleduje = etaz.FTO_P > 0.001 && zal > 0.001 && std::abs(etaz.FTO_P - zal) < 0.011;
        const double to = etaz.FTO_P;
        // The two directions differ: a felling area above the storey is cut to it whatever the
        // excess, one below is raised only when at most about 0.03 is missing.
        if (to > 0.001 && std::abs(to - ps) > 0.001 && (to > ps || ps - to < 0.031)) {
            z.pole(etaz, "TO_P", &TEtaz::FTO_P, ps);
            // The whole storey is now felled, so the felling volume of each species is its whole
            // stock.
            for (TDrevina *row : DrevinyEtaze(etaz))
                z.objem(*row, "DR_TO", &TDrevina::FDR_TO2, row->Objem<&TDrevina::FDR_ZAS_CEL2>());
        }
        // This also runs when TO_P was not snapped, and then evens out a difference of up to about
        // 0.01 between the two areas.
        if (zalesneniSleduje)
            plochaZalesneni(z, etaz, etaz.FTO_P);
    });
}

// Recomputes the felling volume of each species as stock per hectare times felling area, except
// where DR_TO is coloured blue. With 250 per hectare on 0.40 ha the result is 100: a stored 99 to
// 101 stays, anything else becomes 100, or the total stock of the species if that is smaller.
void opravTezbyDrBile(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiDreviny(odd, [&](TEtaz &etaz, TDrevina &row) {
        if (JeModraBarva(row.GetBarva(QStringLiteral("DR_TO"))))
            return;
        const int x = ZaokrouhliOpravu(row.Objem<&TDrevina::FDR_ZAS_HA2>() * etaz.FTO_P);
        if (std::abs(x - row.Objem<&TDrevina::FDR_TO2>()) <= 1)
            return;
        ctx.zurnal.objem(row, "DR_TO", &TDrevina::FDR_TO2, std::min(x, row.Objem<&TDrevina::FDR_ZAS_CEL2>()));
    });
}

// Only storeys that already carry a tending volume are touched. Their tending area becomes what
// the regeneration felling leaves of the storey area, overwriting any area entered before.
void dopTVvsude(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (soucet(etaz, "Etaz_TV") <= 0)
            return;
        ctx.zurnal.pole(etaz, "TV_P", &TEtaz::FTV_P, etaz.FETAZ_PS - etaz.FTO_P);
        ctx.zurnal.pole(etaz, "TV_NAL", &TEtaz::FTV_NAL, QStringLiteral("1"));
        ctx.zurnal.pole(etaz, "TV_POC", &TEtaz::FTV_POC, 1);
    });
}

// Takes a fifth off the tending volumes and the tending percentage, each rounded on its own. The
// cut starts from the stored values, so a second run cuts again: 50 becomes 40, then 32.
void uberProbirky(TOddeleni &odd, KontextOpravy &ctx)
{
    constexpr double k = 0.8;
    ProjdiDreviny(odd, [&](TEtaz &, TDrevina &row) {
        ctx.zurnal.objem(row, "DR_TV", &TDrevina::FDR_TV2, ZaokrouhliOpravu(row.Objem<&TDrevina::FDR_TV2>() * k));
        ctx.zurnal.objem(row, "N_ObjemHaTV", &TDrevina::FN_ObjemHaTV2,
                         ZaokrouhliOpravu(row.Objem<&TDrevina::FN_ObjemHaTV2>() * k));
        ctx.zurnal.pole(row, "N_ProcentoTV", &TDrevina::FN_ProcentoTV, ZaokrouhliOpravu(row.FN_ProcentoTV * k));
    });
}

// Fills a missing reason (blank or "0") for storeys under 80 years that have a felling area or a
// felling volume; a reason already entered stays. The age is compared with FPOC_OBNOVY: at 60
// years, a value of 71 gives "4" and a value of 51 gives "6"; equal values give "6".
void opravDuvodTezby(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        const bool tezba = etaz.FTO_P > 0.001 || soucet(etaz, "Etaz_TO") > 0;
        const QString duvod = StripBlanks(etaz.FTO_DUVOD);
        if (etaz.FVEK >= 80 || !tezba || !(duvod.isEmpty() || duvod == QLatin1String("0")))
            return;
        ctx.zurnal.pole(etaz, "TO_DUVOD", &TEtaz::FTO_DUVOD,
                        etaz.FVEK < etaz.FPOC_OBNOVY ? QStringLiteral("4") : QStringLiteral("6"));
    });
}

// Works from the bottom up: storeys whose two felling totals are both zero go to the deleted set
// first, then the group itself if no storey remains. A group that had no storeys to begin with
// goes too. The loop over the groups runs on a copied list, so moving elements out of the set does
// not disturb it.
void smazEtazeBezTezby(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    ProjdiPorosty(odd, [&](TPorost &por) {
        TPorostniSkupinaMN *skupiny = por.ExistujiciPorostniSkupinaMN();
        for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(skupiny)) {
            TEtazMN *etaze = psk->ExistujiciEtazMN();
            for (TEtaz *etaz : EtazeSkupiny(*psk))
                if (soucet(*etaz, "Etaz_TV") == 0 && soucet(*etaz, "Etaz_TO") == 0)
                    z.doSmazanych(
                        *psk, *etaze, [psk]() -> TLesniMnozina * { return psk->SmazanyEtazMN(); }, *etaz);
            if (!etaze || etaze->GetCount() == 0)
                z.doSmazanych(
                    por, *skupiny, [&por]() -> TLesniMnozina * { return por.SmazanyPorostniSkupinaMN(); }, *psk);
        }
    });
}

// A storey of age 0 without species rows counts as a clearing, and its FETAZ_PP becomes the area
// to afforest.
void plHolinyDoZalesneni(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (etaz.FVEK == 0 && DrevinyEtaze(etaz).empty())
            plochaZalesneni(ctx.zurnal, etaz, etaz.FETAZ_PP);
    });
}

// Only afforestation kinds "3" and "4" take over the felling area. A felling area of zero is taken
// over as well and clears the afforestation area.
void plTezbyDoZalesneni(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (etaz.FZAL_DRUH == QLatin1String("3") || etaz.FZAL_DRUH == QLatin1String("4"))
            plochaZalesneni(ctx.zurnal, etaz, etaz.FTO_P);
    });
}

// The tending area is counted from the area of the group, not of the storey. In a group of 2.00 ha
// with 0.50 ha of regeneration felling, 1.50 ha remain, and 30 per hectare gives a tending volume
// of 45.
void doplnPlochyProbirek(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &psk, TEtaz &etaz) {
        const double a = psk.Plocha();
        // Written as a negation so that an area that is not a number is filled in too, not only a
        // zero or negative one.
        if (!(etaz.FETAZ_PS >= 0.0001))
            z.pole(etaz, "ETAZ_PS", &TEtaz::FETAZ_PS, a);
        // A regeneration felling larger than the group leaves no area for
        // the tending felling: never a negative one.
        const double rest = std::max(0.0, a - etaz.FTO_P);
        // TV_P has to be written before the rows, because their volumes are multiplied by the area
        // just stored in the storey.
        if (soucet(etaz, "EtazN_ObjemHaTV") > 0) {
            z.pole(etaz, "TV_P", &TEtaz::FTV_P, rest);
            for (TDrevina *row : DrevinyEtaze(etaz))
                z.objem(*row, "DR_TV", &TDrevina::FDR_TV2,
                        ZaokrouhliOpravu(row->Objem<&TDrevina::FN_ObjemHaTV2>() * etaz.FTV_P));
        }
        if (etaz.FPRO_POC > 0)
            z.pole(etaz, "PRO_P", &TEtaz::FPRO_P, rest);
    });
}

// ---- stocks

void zasobyZeZastAZakm(TOddeleni &odd, KontextOpravy &ctx)
{
    // Only storeys with FM_Z_ZASOBY equal to 4 are recomputed; the stocks of the others stay.
    ZurnalOprav &z = ctx.zurnal;
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &psk, TEtaz &etaz) {
        if (etaz.FM_Z_ZASOBY != 4)
            return;
        for (TDrevina *row : DrevinyEtaze(etaz)) {
            // A blue table stock is kept as it stands but still enters the calculation below.
            if (!JeModraBarva(row->GetBarva(QStringLiteral("ZAS_TAB_HA"))))
                z.objem(*row, "ZAS_TAB_HA", &TDrevina::FZAS_TAB_HA2, row->VypoctenaTabulkovaZasoba());
            // The share is in percent and the stocking in tenths: a table stock of 400 with share
            // 50 and stocking 8 gives 160 per hectare, and 240 in a group of 1.5 ha. The total is
            // taken from the unrounded value, so the rounding per hectare is not multiplied by the
            // area.
            const double naHa = row->Objem<&TDrevina::FZAS_TAB_HA2>() * (row->FZAST / 100.0) * (etaz.FZAKM / 10.0);
            z.objem(*row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2, ZaokrouhliOpravu(naHa));
            z.objem(*row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2, ZaokrouhliOpravu(naHa * psk.Plocha()));
        }
    });
}

void doplnPocitaneZakmeneni(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        ctx.zurnal.pole(etaz, "ZAKM", &TEtaz::FZAKM, etaz.PocitaneZakmeneniInt());
    });
}

// Tells a stock recorded with bark by its excess over the control value, more than 5 and less than
// 30 percent: 110 against 100 qualifies, 104 and 135 do not. A control value of zero gives false
// and keeps the division from running.
bool zasobaSKurou(double stored, double control)
{
    if (control <= 0.0001)
        return false;
    const double ratio = stored / control;
    return ratio > 1.05 && ratio < 1.3;
}

void opravOdkorneni(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        const std::vector<TDrevina *> rows = DrevinyEtaze(etaz);
        // The shares of the suspect species are added up, and a species counts twice when both its
        // stock per hectare and its total look recorded with bark. A species with share 50 and
        // both stocks suspect gives 100 and passes the limit; one with share 40 gives 80 and does
        // not.
        int s = 0;
        for (TDrevina *row : rows) {
            if (zasobaSKurou(row->Objem<&TDrevina::FDR_ZAS_HA2>(), row->KontrolniDR_ZAS_HADleETAZ_PS()))
                s += row->FZAST;
            if (zasobaSKurou(row->Objem<&TDrevina::FDR_ZAS_CEL2>(), row->KontrolniDR_ZAS_CEL()))
                s += row->FZAST;
        }
        if (s <= 80)
            return;
        // The storey is decided as a whole, so species that did not look suspect are also set to
        // their control values.
        for (TDrevina *row : rows) {
            ctx.zurnal.objem(*row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2, row->KontrolniDR_ZAS_HADleETAZ_PS());
            ctx.zurnal.objem(*row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2, row->KontrolniDR_ZAS_CEL());
        }
    });
}

// Every stand group to one hectare: the storey areas all follow the group
// again (their colours white, the follow flags from them), both areas of
// the group become 1 ha and the group takes its area by the land-register
// quality, which carries it through its storeys, their stocks and
// afforestation. The recomputation changes values all over the group; the
// journal takes the whole group before it and puts it back on an undo.
void nastavPlochyNa1Ha(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        ctx.zurnal.prepocet(psk, [&psk] {
            // The order matters: the follow flags are derived from the colours, and both must be
            // set before the last call carries the new area down to the storeys.
            NastavBarvynaMenitVse(psk);
            NastavZdaMenitPodleBarev(psk);
            psk.FVymera = 1.0;
            psk.FPlocha0 = 1.0;
            psk.SetPSK_KVAL_Vypocet(1);
        });
    });
}

void odkorniPokudJePrikornnene(TOddeleni &, KontextOpravy &) {}

// The ten totals of the bark check, in the order of the parameters.
enum SoucetOdkorneni { chybneNahoru, chybneDolu, odkor, prikor, spravne };

// Adds the stored volume, not a count of rows, to one of five totals starting at `first`. A stock
// below its control counts as debarked when taking the bark off the control gives the stored value
// within 1, and as wrong otherwise; a stock above it is tested the other way round. A stored zero
// adds nothing, whatever its control value.
void pricti(ArgumentyOperace &args, int first, int stored, int control, const QString &code)
{
    auto add = [&](int which) { args.hodnoty.at(size_t(first + which)).cele += stored; };
    if (stored == control)
        add(spravne);
    else if (stored < control)
        add(std::abs(forest::VolumeOverToUnderBark(control, code) - stored) <= 1 ? odkor : chybneDolu);
    else
        add(std::abs(forest::VolumeUnderToOverBark(control, code) - stored) <= 1 ? prikor : chybneNahoru);
}

void odkorneni(TOddeleni &odd, KontextOpravy &ctx)
{
    ArgumentyOperace &args = ctx.argumenty;
    // The parameters serve as outputs. They are cleared first, so that the totals cover this
    // compartment alone and nothing left from an earlier call.
    for (int i = 0; i < 10; ++i)
        args.hodnoty.at(size_t(i)).cele = 0;
    ProjdiDreviny(odd, [&](TEtaz &, TDrevina &row) {
        const QString code = row.DR_ZKR();
        // Stocks per hectare fill positions 0 to 4 and total stocks 5 to 9; the parameter names in
        // PridejTezbyAZasoby follow the same order.
        pricti(args, 0, row.Objem<&TDrevina::FDR_ZAS_HA2>(), row.KontrolniDR_ZAS_HADleETAZ_PS(), code);
        pricti(args, 5, row.Objem<&TDrevina::FDR_ZAS_CEL2>(), row.KontrolniDR_ZAS_CEL(), code);
    });
}

// Sets the volumes to their control values with no tolerance and no regard to colours, unlike
// opravOdkorneni, which first looks for signs of bark.
void srovnejKontrolniZasoby(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiDreviny(odd, [&](TEtaz &, TDrevina &row) {
        ctx.zurnal.objem(row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2, row.KontrolniDR_ZAS_HADleETAZ_PS());
        ctx.zurnal.objem(row, "N_ObjemHaTV", &TDrevina::FN_ObjemHaTV2, row.KontrolniN_ObjemHaTV());
        ctx.zurnal.objem(row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2, row.KontrolniDR_ZAS_CEL());
    });
}

// Lowers the stocking by one tenth in storeys older than 80 years with one of the four listed FHS
// codes; a storey of exactly 80 stays. Each further run lowers it again.
void snizZakmProPirmu(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        const QString &hs = etaz.FHS;
        const bool vybrany = hs == QLatin1String("451") || hs == QLatin1String("431") || hs == QLatin1String("471") ||
                             hs == QLatin1String("453");
        if (etaz.FVEK <= 80 || !vybrany)
            return;
        // The stocking goes first, since the basal area below reads the lowered value. Going from
        // 8 to 7, a table value of 40 with share 50 gives 0.7 * 40 * 0.5 = 14.
        z.pole(etaz, "ZAKM", &TEtaz::FZAKM, etaz.FZAKM - 1);
        for (TDrevina *row : DrevinyEtaze(etaz)) {
            z.objem(*row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2, row->VypoctenaDR_ZAS_HAzTabulek());
            z.objem(*row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2, row->VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS());
            z.pole(*row, "POCET_KMENU", &TDrevina::FPOCET_KMENU, row->POCET_KMENUVypocteny());
            z.pole(*row, "VYCETNI_ZAKLADNA", &TDrevina::FVYCETNI_ZAKLADNA,
                   double(ZaokrouhliOpravu((etaz.FZAKM / 10.0) * row->VYCETNI_ZAKLADNATabul() * (row->FZAST / 100.0))));
        }
    });
}

// The stocks of every species by the newer stand tables. The row is
// computed on the side and put back as it was; the values that changed are
// then written through the journal, so that the run's protocol names them
// and a failed run takes them back.
void doplnNoveTabulky(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiDreviny(odd, [&](TEtaz &, TDrevina &row) {
        // These five fields and the edited flag are all that is carried over. A further field
        // changed by vypoctiZasobyPonovu would have to be saved here, put back in putBack and
        // written through the journal at the end.
        const int tab = row.FZAS_TAB_HA2;
        const int ha = row.FDR_ZAS_HA2;
        const int cel = row.FDR_ZAS_CEL2;
        const int stems = row.FPOCET_KMENU;
        const double basal = row.FVYCETNI_ZAKLADNA;
        const bool edited = row.BylEditovan();
        const auto putBack = [&] {
            row.FZAS_TAB_HA2 = tab;
            row.FDR_ZAS_HA2 = ha;
            row.FDR_ZAS_CEL2 = cel;
            row.FPOCET_KMENU = stems;
            row.FVYCETNI_ZAKLADNA = basal;
            row.SetBylEditovan(edited);
        };
        try {
            // This writes straight into the row, past the journal, so a failure halfway must put
            // the row back before the exception goes on; no undo step would cover it.
            vypoctiZasobyPonovu(row);
        } catch (...) {
            putBack();
            throw;
        }
        // The results have to be read before putBack, which overwrites them.
        const int newTab = row.FZAS_TAB_HA2;
        const int newHa = row.FDR_ZAS_HA2;
        const int newCel = row.FDR_ZAS_CEL2;
        const int newStems = row.FPOCET_KMENU;
        const double newBasal = row.FVYCETNI_ZAKLADNA;
        // The old values must be back before the journal writes, otherwise it would find the new
        // ones already in place and have no difference to record.
        putBack();
        ZurnalOprav &z = ctx.zurnal;
        z.pole(row, "ZAS_TAB_HA", &TDrevina::FZAS_TAB_HA2, newTab);
        z.pole(row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2, newHa);
        z.pole(row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2, newCel);
        z.pole(row, "POCET_KMENU", &TDrevina::FPOCET_KMENU, newStems);
        z.pole(row, "VYCETNI_ZAKLADNA", &TDrevina::FVYCETNI_ZAKLADNA, newBasal);
    });
}

} // namespace

// Operations are registered under text names that often differ from the function names, such as
// SnizZakmProPirmu1 for snizZakmProPirmu. The tending operations of PridejProbirkyDrevin are
// inserted between the area and the stock corrections.
void PridejTezbyAZasoby(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("OpravTezbyCele"), {}, &opravTezbyCele});
    t.push_back({QStringLiteral("OpravTezbyDrBile"), {}, &opravTezbyDrBile});
    t.push_back({QStringLiteral("DopTVvsude"), {}, &dopTVvsude});
    t.push_back({QStringLiteral("UberProbirky"), {}, &uberProbirky});
    t.push_back({QStringLiteral("OpravDuvodTez0Ml80LetNa4a6"), {}, &opravDuvodTezby});
    t.push_back({QStringLiteral("SmazEtazeKdeNejsouKubikyTezby"), {}, &smazEtazeBezTezby});
    t.push_back({QStringLiteral("PlHolinyDoZalesneni"), {}, &plHolinyDoZalesneni});
    t.push_back({QStringLiteral("PlTezbyDoZalesneni"), {}, &plTezbyDoZalesneni});
    t.push_back({QStringLiteral("doplnPlochyProbirek"), {}, &doplnPlochyProbirek});
    PridejProbirkyDrevin(t);
    t.push_back({QStringLiteral("ZasobyZeZastAZakm"), {}, &zasobyZeZastAZakm});
    t.push_back({QStringLiteral("DoplnPocitaneZakmeneniIntVsude"), {}, &doplnPocitaneZakmeneni});
    t.push_back({QStringLiteral("OpravOdkorneni"), {}, &opravOdkorneni});
    t.push_back({QStringLiteral("NastavPlochyNa1Ha"), {}, &nastavPlochyNa1Ha});
    t.push_back({QStringLiteral("OdkorniPokudJePrikornnene"), {}, &odkorniPokudJePrikornnene});
    // The order of the names is binding: pricti finds a total by position, so each group of five
    // must follow the order of SoucetOdkorneni, per hectare first and totals second.
    std::vector<ParametrOperace> totals;
    for (const char *name : {"chybneZAS_HAnahoru", "chybneZAS_HAdolu", "odkorZAS_HA", "prikorZAS_HA", "spravneZAS_HA",
                             "chybneZAS_CELnahoru", "chybneZAS_CELdolu", "odkorZAS_CEL", "prikorZAS_CEL",
                             "spravneZAS_CEL"})
        totals.push_back({QString::fromLatin1(name), TypParametru::CeleVystup});
    t.push_back({QStringLiteral("Odkorneni"), totals, &odkorneni});
    t.push_back({QStringLiteral("SrovnejDR_ZAS_HAaN_ObjemHaTVDreviny"), {}, &srovnejKontrolniZasoby});
    t.push_back({QStringLiteral("SnizZakmProPirmu1"), {}, &snizZakmProPirmu});
    t.push_back({QStringLiteral("DoplnNoveTabulky"), {}, &doplnNoveTabulky});
}

} // namespace pluvo
