// The filters of the government regulation's report: they keep the stand
// groups whose young storeys hold a given share of reinforcing species
// (MZD) or of non-reinforcing ones, or the groups of protected areas whose
// storeys are due for regeneration. Each ends every stand without its
// non-stocked land, other land and other areas.

#include "forest/model/corrections/Protrideni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Drevina.h"

namespace pluvo {

namespace {

// Young storeys only: the regulation judges stands of 6 to 30 years, aged
// by the years the plan will have run.
constexpr int kVladNarizOdVeku = 6;
constexpr int kVladNarizDoVeku = 30;
constexpr int kVladNarizZakmeneni = 7;

bool mzdVRozsahuPodminky(qint64 condition, int p)
{
    switch (condition) {
    case 1:
        return p >= 5 && p <= 15;
    case 2:
        return p >= 16 && p <= 25;
    case 3:
        return p >= 26 && p <= 35;
    case 4:
        return p >= 36;
    default:
        return true;
    }
}

void smazPodleMzdDleVladNariz(TOddeleni &odd, KontextOpravy &ctx)
{
    const qint64 condition = ctx.argumenty.cele(0);
    const qint64 years = ctx.argumenty.cele(1);
    protridSkupiny(odd, ctx, true, [&](const TPorostniSkupina &g) {
        if (g.CelZakmZEtazi() < kVladNarizZakmeneni)
            return false;
        for (const TEtaz *etaz : EtazeSkupiny(g)) {
            const qint64 age = etaz->FVEK + years;
            if (age >= kVladNarizOdVeku && age <= kVladNarizDoVeku &&
                mzdVRozsahuPodminky(condition, etaz->procentoMZDProVladNariz()))
                return true;
        }
        return false;
    });
}

// The share of the storey's species that reinforce nothing: conifers,
// black locust ("AK") and the "DBC" oak.
int podilNemeliorujicich(const TEtaz &etaz)
{
    int sum = 0;
    for (const TDrevina *row : DrevinyEtaze(etaz))
        if (row->Jehlicnaty() || row->FDR_ZKR == QLatin1String("DBC") ||
            forest::StripBlanks(row->FDR_ZKR) == QLatin1String("AK"))
            sum += row->FZAST;
    return sum;
}

void smazPodleMzdDleDrevin(TOddeleni &odd, KontextOpravy &ctx)
{
    const qint64 condition = ctx.argumenty.cele(0);
    protridSkupiny(odd, ctx, true, [&](const TPorostniSkupina &g) {
        for (const TEtaz *etaz : EtazeSkupiny(g)) {
            const int s = podilNemeliorujicich(*etaz);
            if (condition == 1 ? s <= 9 : condition == 2 ? s >= 51 : true)
                return true;
        }
        return false;
    });
}

// A storey due for regeneration in a protected area: a management set of
// regeneration (last digit 2, 5 to 9), at least half of the group's area,
// and the age at which regeneration starts reached.
bool etazKObnove(const TEtaz &etaz, double plochaSkupiny, qint64 years)
{
    static const QList<int> kObnovniSoubory = {2, 5, 6, 7, 8, 9};
    if (!kObnovniSoubory.contains(forest::LastDigitOfCode(etaz.FHS)))
        return false;
    // An undefined area compares false and fails the test.
    if (!(etaz.FETAZ_PP >= plochaSkupiny / 2 - 0.001))
        return false;
    return etaz.FVEK + years >= etaz.FPOC_OBNOVY;
}

void ponechJenEvlPoZvlst55a56(TOddeleni &odd, KontextOpravy &ctx)
{
    const qint64 years = ctx.argumenty.cele(0);
    protridSkupiny(odd, ctx, true, [&](TPorostniSkupina &g) {
        if (!g.MaEVL_PO_Zvlst55_56())
            return false;
        const double plocha = g.Plocha();
        protrid<TEtaz>(ctx.zurnal, g, g.ExistujiciEtazMN(),
                       [&](const TEtaz &etaz) { return etazKObnove(etaz, plocha, years); });
        return !EtazeSkupiny(g).empty();
    });
}

ParametrOperace celeVladNariz(const char *name)
{
    return {QString::fromLatin1(name), TypParametru::Cele};
}

} // namespace

void PridejVladNarizeni(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("SmazPodleMZDDleVladNariz"),
                 {celeVladNariz("CisloPodminky"), celeVladNariz("stariPlanu")},
                 &smazPodleMzdDleVladNariz,
                 true});
    t.push_back({QStringLiteral("SmazPodleMZDDleDrevin"),
                 {celeVladNariz("CisloPodminky")},
                 &smazPodleMzdDleDrevin,
                 true});
    t.push_back({QStringLiteral("Smaz_PonechJenEVL_PO_Zvlst55_56"),
                 {celeVladNariz("stariPlanu")},
                 &ponechJenEvlPoZvlst55a56,
                 true});
}

} // namespace pluvo
