// Ageing a compartment's description to a later year: every storey grows
// older by n years, and the heights, diameters and stocks of its species
// rows move along the site-index curves.

#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/mensuration/SiteIndexCurves.h"
#include "platform/core/elements/PluvoErrors.h"

#include <optional>

namespace pluvo {

using forest::drevina;

namespace {

// Young storeys take their height from the site index; old ones (the
// statistical variant only) from the inverse of the site-index curve.
constexpr int kMladyPorostDo = 25;
constexpr int kStaryPorostOd = 80;
constexpr int kVariantaKrivky = 1;
constexpr double kPricitanaTloustka = 0.5;
constexpr int kNejmensiTloustka = 7;

// The species whose four-variant curve a model species follows; none for
// shrubs and species outside the model.
std::optional<drevina> krivkovaDrevina(drevina m)
{
    switch (m) {
    case drevina::sm:
    case drevina::jd:
        return drevina::sm;
    case drevina::bo:
    case drevina::md:
    case drevina::dbz:
        return drevina::bo;
    case drevina::bk:
    case drevina::js:
    case drevina::br:
    case drevina::ol:
    case drevina::tp:
    case drevina::hb:
    case drevina::ak:
    case drevina::dg:
        return drevina::bk;
    case drevina::ker:
    case drevina::neni:
        break;
    }
    return std::nullopt;
}

struct NastaveniStarnuti {
    int oKolik = 0;
    bool statisticke = false;      // the variant with the inverse curve for old storeys
    bool menitOznaceni = false;    // storey and group designations follow the age
    bool redukovanePlochy = false; // total stocks follow the reduced area taken before ageing
};

// The new height of a row of the storey age `vek` before ageing.
double novaVyska(const TDrevina &row, drevina m, drevina v, int vek, const NastaveniStarnuti &how)
{
    const int n = how.oKolik;
    if (vek <= kMladyPorostDo)
        return forest::HeightAtAge(m, row.FBON_A, vek + n);
    if (how.statisticke && vek >= kStaryPorostOd) {
        double difference = 0.0;
        const double s = forest::SiteIndexForHeightAtAge(m, row.FVYSKA, vek, difference);
        return forest::HeightAtAge(m, s, vek + n);
    }
    const double s = forest::SiteValueForHeight(vek, kVariantaKrivky, v, row.FVYSKA);
    return forest::HeightOfSiteIndexModel(vek + n, kVariantaKrivky, v, s);
}

void zestarniDrevinu(ZurnalOprav &z, TPorostniSkupina &psk, TEtaz &etaz, TDrevina &row, const NastaveniStarnuti &how)
{
    const QString code = row.DR_ZKR().remove(QLatin1Char(' '));
    const drevina m = forest::ModelSpeciesOfCode(code);
    const std::optional<drevina> v = krivkovaDrevina(m);
    if (!v)
        return;
    // Young storeys (and old ones of the statistical variant) grow on the
    // species' own site-index curve; a species whose curve the coefficient
    // file lacks keeps its values, and the coefficients name it once in the
    // protocol. The others grow on the built-in four-variant curves.
    const bool vlastniKrivka = etaz.FVEK <= kMladyPorostDo || (how.statisticke && etaz.FVEK >= kStaryPorostOd);
    if (vlastniKrivka && !forest::SiteCurveForStoredValues(code))
        return;
    int tabulkovaPred = 0;
    double redukovana = 0.0;
    if (how.redukovanePlochy) {
        tabulkovaPred = row.VypoctenaTabulkovaZasoba();
        z.objem(row, "ZAS_TAB_HA", &TDrevina::FZAS_TAB_HA2, tabulkovaPred);
        redukovana = row.RedukovanaPlochaDrDleZasoby();
    }
    const double h = novaVyska(row, m, *v, etaz.FVEK, how);
    double d = 0.0;
    bool tloustkaSpoctena = true;
    if (row.FTLOUSTKA == 0)
        d = h + kPricitanaTloustka;
    else if (row.FVYSKA > 0)
        d = row.FTLOUSTKA * (h / row.FVYSKA);
    else
        tloustkaSpoctena = false; // no height to scale by: the diameter stays
    z.pole(row, "VYSKA", &TDrevina::FVYSKA, ZaokrouhliOpravu(h));
    if (tloustkaSpoctena) {
        int tloustka = ZaokrouhliOpravu(d);
        if (how.statisticke && tloustka < kNejmensiTloustka)
            tloustka = 0;
        z.pole(row, "TLOUSTKA", &TDrevina::FTLOUSTKA, tloustka);
    }
    z.objem(row, "ZAS_TAB_HA", &TDrevina::FZAS_TAB_HA2, row.VypoctenaTabulkovaZasoba());
    const double tabulkova = row.Objem<&TDrevina::FZAS_TAB_HA2>();
    const double plocha = psk.Plocha();
    if (how.redukovanePlochy) {
        if (plocha <= 0.0)
            throw EPluvoError(QStringLiteral("nulová plocha porostní skupiny"));
        const int celkem = ZaokrouhliOpravu(tabulkova * redukovana);
        z.objem(row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2, celkem);
        z.objem(row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2, ZaokrouhliOpravu(celkem / plocha));
        return;
    }
    const double naHektar = tabulkova * row.FZAST / 100.0 * etaz.FZAKM / 10.0;
    z.objem(row, "DR_ZAS_HA", &TDrevina::FDR_ZAS_HA2, ZaokrouhliOpravu(naHektar));
    z.objem(row, "DR_ZAS_CEL", &TDrevina::FDR_ZAS_CEL2, ZaokrouhliOpravu(naHektar * plocha));
}

void zestarni(TOddeleni &odd, ZurnalOprav &z, const NastaveniStarnuti &how)
{
    ProjdiSkupiny(
        odd,
        [&](TPorost &, TPorostniSkupina &psk) {
            for (TEtaz *etaz : EtazeSkupiny(psk)) {
                for (TDrevina *row : DrevinyEtaze(*etaz)) {
                    try {
                        zestarniDrevinu(z, psk, *etaz, *row, how);
                    } catch (const ChybaZapisu &) {
                        throw;
                    } catch (const std::exception &) {
                        // The species keeps what was written before the
                        // failure; the walk goes on.
                        z.zprava(QStringLiteral("  Chyba : ") + row->CeleOznaceni());
                    }
                    z.barvyBile(*row);
                }
                z.pole(*etaz, "VEK", &TEtaz::FVEK, etaz->FVEK + how.oKolik);
                if (how.menitOznaceni) {
                    const QString old = etaz->ETAZ();
                    const QString byAge = etaz->EtazPodleVeku();
                    if (byAge != old)
                        z.setterem(
                            *etaz, "ETAZ", [etaz, byAge] { etaz->SetETAZ(byAge); },
                            [etaz, old] { etaz->SetETAZ(old); });
                }
                z.barvyBile(*etaz);
            }
            if (how.menitOznaceni)
                z.pole(psk, "PSK", &TPorostniSkupina::FPSK, psk.PSKzEtazi3());
            z.barvyBile(psk);
        },
        [&](TPorost &por) { z.barvyBile(por); });
}

void postarsiDyn(TOddeleni &odd, KontextOpravy &ctx)
{
    NastaveniStarnuti how;
    how.oKolik = int(ctx.argumenty.cele(0));
    zestarni(odd, ctx.zurnal, how);
}

void postarsiDynStat(TOddeleni &odd, KontextOpravy &ctx)
{
    NastaveniStarnuti how;
    how.oKolik = int(ctx.argumenty.cele(0));
    how.statisticke = true;
    how.menitOznaceni = ctx.argumenty.logicka(1);
    how.redukovanePlochy = ctx.argumenty.logicka(2);
    zestarni(odd, ctx.zurnal, how);
}

} // namespace

void PridejStarnuti(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("PostarsiDyn"), {{QStringLiteral("OKolikPostarsitVEK"), TypParametru::Cele}},
                 &postarsiDyn});
    t.push_back({QStringLiteral("PostarsiDynStat"),
                 {{QStringLiteral("OKolikPostarsitVEK"), TypParametru::Cele},
                  {QStringLiteral("menitOznSkupin"), TypParametru::Logicka},
                  {QStringLiteral("pocitatZredPlochy"), TypParametru::Logicka}},
                 &postarsiDynStat});
}

} // namespace pluvo
