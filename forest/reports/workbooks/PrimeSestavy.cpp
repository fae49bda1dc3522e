/*
 * Runs the reports a parameter set asks for, one group after another, and gathers the workbook
 * paths into one list. ProvedPrimeSestavy works on a unit that is already open, and a group whose
 * parameter is unset is skipped. VypoctyAPrimeSestavyZeSlozky starts from a folder: it hands
 * VypoctyZeSlozky a callback that calls ProvedPrimeSestavy, so both ways share the same report
 * order.
 */
#include "forest/reports/workbooks/PrimeSestavy.h"

#include "forest/reports/statistics/e_UznanePorosty.h"
#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
#include "forest/reports/workbooks/PlanPece.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/reports/workbooks/UznanePorostySestavy.h"
#include "forest/reports/workbooks/VladniNarizeni.h"
#include "forest/unit/e_LesniCelek.h"

namespace pluvo {

QStringList ProvedPrimeSestavy(TLesniCelek &celek, const ParametryPrimychSestav &parametry,
                               const QString &slozkaProgramu)
{
    QStringList zapsane;
    if (parametry.stariPlanu)
        zapsane << VystupDoExceluProVladniNarizeni(celek, *parametry.stariPlanu, parametry.tabulkaParcel,
                                                   slozkaProgramu);
    if (parametry.planyPece)
        for (RozvrzeniPlanuPece r :
             {RozvrzeniPlanuPece::ProbirkyTezbyZalesneni, RozvrzeniPlanuPece::JenProbirky,
              RozvrzeniPlanuPece::DleVyhl, RozvrzeniPlanuPece::DleVyhl11}) {
            // The first two share their output: the later one replaces it.
            const QString plan = VystupDoExceluProPlanPece(celek, r, slozkaProgramu);
            // An empty path is a plan that was not made. The contains test keeps a path shared by
            // two layouts from being listed twice.
            if (!plan.isEmpty() && !zapsane.contains(plan))
                zapsane << plan;
        }
    if (parametry.tiskAB) {
        TUznanePorostyMN *sada = UznanePorostyCelku(celek);
        if (sada) {
            // The set's gate goes on before the calculation is started, and the forms are written
            // only when that calculation succeeds.
            sada->SetProvadetVypocet(true);
            if (provedVypoctyProUznanePorosty(celek, *parametry.tiskAB)) {
                // The narrowing works on the calculated rows, so it has to stand between the
                // calculation and the forms, which all read the same set.
                VyberKrajZUznPor(celek, parametry.kraj);
                VyberDrevinuZUznPor(celek, parametry.drevina);
                zapsane << VystupDoExceluProUznanePorosty_29_2004sb(celek, slozkaProgramu)
                        << VystupDoExceluProUznanePorosty_29_2004sbPlZn2014(celek, slozkaProgramu)
                        << VystupDoExceluProUznanePorosty_44_2010sb(celek, slozkaProgramu);
            }
        }
    }
    return zapsane;
}

bool VypoctyAPrimeSestavyZeSlozky(const QString &slozka, const QStringList &sady, bool sesity,
                                  const ParametryPrimychSestav &parametry, QStringList &soubory,
                                  QString &chyba, const QString &programovyAdresar)
{
    return VypoctyZeSlozky(slozka, sady, true, soubory, chyba, programovyAdresar,
                           [&](TLesniCelek &celek, QStringList &zapsane) {
                               // The summary workbooks come first in the list, ahead of the direct
                               // reports.
                               if (sesity)
                                   zapsane << VystupDoExceluProSestavyLCR(celek);
                               zapsane << ProvedPrimeSestavy(celek, parametry, programovyAdresar);
                           });
}

} // namespace pluvo
