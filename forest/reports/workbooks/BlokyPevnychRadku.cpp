/*
 * Fills three workbooks whose rows or columns are largely fixed. Two of the fillings look up rows
 * by name and put their values in set cells, with pevnyRadek supplying zeros for a name the set
 * lacks; the afforestation one lists whatever rows the set holds and adds a total.
 */
#include "forest/reports/workbooks/BlokyPevnychRadku.h"

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/e_PevneRadky.h"
#include "forest/reports/workbooks/SestavyLCR.h"

namespace pluvo {

namespace {

// The named row of a fixed-row set, made with zero values (and its name)
// when the run never used it.
template <typename R> R &pevnyRadek(TStatistickaMnozina &sada, const char *jmeno, QString R::*pole)
{
    // The member pointer tells which field holds the name, as it differs between the row classes:
    // nJPRL in one, nVychZasah in the other.
    R *radek = sada.radekTypu<R>(QString::fromLatin1(jmeno));
    if ((radek->*pole).isEmpty())
        radek->*pole = QString::fromLatin1(jmeno);
    return *radek;
}

// The number, or nothing when the divisor is 0: a mean over no units is
// not defined.
void zapisPodilListu1(int r, int c, double citatel, int jmenovatel)
{
    // The numerator is a double, so the division keeps its fraction: 7 over 4 gives 1.75.
    if (jmenovatel != 0)
        ZapisCisloDoBunkyListu1(r, c, false, citatel / jmenovatel);
}

} // namespace

void VyplnBlok51(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    using R = TPlochyAPocetJPRL;
    int c = 2;
    // The order of the names decides the columns, from ODDELENI in 2 to ETAZ in 6.
    for (const char *uroven : {"ODDELENI", "DILEC", "POROST", "SKUPINA", "ETAZ"}) {
        const R &radek = pevnyRadek<R>(mnozina, uroven, &R::nJPRL);
        ZapisTextDoBunkyListu1(5, c, QString::number(radek.nPocet));
        zapisPodilListu1(6, c, radek.nPlocha, radek.nPocet);
        ++c;
    }
    const R &dreviny = pevnyRadek<R>(mnozina, "DREVINA", &R::nJPRL);
    ZapisTextDoBunkyListu1(8, 3, QString::number(dreviny.nPocet));
    zapisPodilListu1(8, 6, dreviny.nPocet, pevnyRadek<R>(mnozina, "ETAZ", &R::nJPRL).nPocet);
}

void VyplnBlok52(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    double soucet = 0.0;
    int r = 7;
    for (const TPlochyZAl_DRUH *radek : RadkySady<TPlochyZAl_DRUH>(mnozina)) {
        KopirujRadekListu1(5, r);
        ZapisTextDoBunkyListu1(r, 1, radek->nZAl_DRUH);
        ZapisTextDoBunkyListu1(r, 2, radek->nZAl_DRUH_nazev);
        ZapisCisloDoBunkyListu1(r, 4, false, radek->nPlocha);
        soucet += radek->nPlocha;
        ++r;
    }
    // An empty set still gets this line, with a total of 0.
    KopirujRadekListu1(5, r);
    ZapisTextDoBunkyListu1(r, 2, QStringLiteral("ZALESNĚNÍ CELKEM"));
    ZapisCisloDoBunkyListu1(r, 4, false, soucet);
    OramujBunkyListu1(r - 1, 1, 3, 4);
    OramujBunkyListu1(r, 1, 3, 4);
    // Row 5 is the pattern for every line, so it goes only now. Two kinds in rows 7 and 8 with the
    // total in 9 end up in rows 4 to 6.
    SmazRadkyListu1(4, 6, r);
    OramujBunkyListu1(3, 1, 3, 4);
}

void VyplnBlok53(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    using R = TPlochyVychZasah;
    int c = 2;
    // CELKEM is read from the set like the others, not summed here.
    for (const char *zasah : {"PROREZAVKA", "PROBIRKAdo40", "PROBIRKAnad40", "CELKEM"}) {
        const R &radek = pevnyRadek<R>(mnozina, zasah, &R::nVychZasah);
        ZapisCisloDoBunkyListu1(5, c, false, radek.nPlocha);
        ZapisCisloDoBunkyListu1(6, c, false, radek.nPlochaNaleh);
        ++c;
    }
}

} // namespace pluvo
