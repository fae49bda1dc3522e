/*
 * Writes the site-classification sets into the current workbook, where rows 5 and 6 of List1 serve
 * as row templates and output starts in row 7. A filling takes its typed set by block name, copies
 * a template row onto the next output row, writes over the copy and moves on. The templates must
 * survive until the last copy, so they are deleted after the loop, and the first output row ends
 * up in row 5. Totals and shares go through two common helpers, apart from the ecological series,
 * whose sums come from the set itself. No state is kept between the fillings except the workbook.
 */
#include "forest/reports/workbooks/BlokyStanovist.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/e_CiloveHS.h"
#include "forest/reports/statistics/e_LesniTypy.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/unit/e_LesniCelek.h"

#include <cmath>
#include <vector>

namespace pluvo {

namespace {

// Works for any row type with an nPlocha field. The pointers must not be null, and an empty list
// gives 0, which in turn makes PodilStanovist leave the share cells alone.
template <typename R> double SoucetPlochStanovist(const std::vector<R *> &radky)
{
    double s = 0.0;
    for (const R *r : radky)
        s += r->nPlocha;
    return s;
}

// The share of a part in percent; a total of 0 leaves the cell empty.
void PodilStanovist(int r, int c, double cast, double celek, bool preskocMale)
{
    // The test guards the division. A part of 12.5 in a total of 50 writes 25; preskocMale is
    // handed on to the cell routine unchanged.
    if (celek != 0.0)
        ZapisCisloDoBunkyListu1(r, c, preskocMale, cast / celek * 100.0);
}

// Row 2: the unit and the plan's validity.
void HlavickaCelkuStanovist(TLesniCelek &celek)
{
    // The unit must have its LHC here, since the pointer is used without a test. The values are
    // looked up by property name at run time, so the compiler does not notice a renamed property.
    TLHC *lhc = celek.LHC();
    auto hodnota = [&](const char *jmeno) { return lhc->GetPropertyStringByName(QString::fromLatin1(jmeno)); };
    ZapisTextDoBunkyListu1(2, 1, hodnota("LHC_KOD") + QStringLiteral(" - ") + hodnota("LHC_NAZ"));
    ZapisTextDoBunkyListu1(2, 8, QStringLiteral("Platnost: ") + hodnota("LHP_OD") + QLatin1Char('-') + hodnota("LHP_DO"));
}

// The bottom edge the blocks draw under a row: columns 1 .. pocet.
void CaraPodRadkemStanovist(int radek, int pocet)
{
    OramujBunkyListu1(radek, 1, 3, pocet);
}

// Below this area a target set is not listed.
constexpr double kPrazdnyCilovyHS = 0.001;

// Shared by blocks 44 and 45, which differ in the set's name and in the note of row 2. The row
// counter moves only for listed sets, so the output has no gaps: areas 2, 0.0005 and 3 fill rows 7
// and 8, and the total goes to row 9.
void VyplnCiloveHS(TStatistickaMnozina &mnozina, const char *blok)
{
    SadaBloku<TPlochyCilHSpMN>(mnozina, blok);
    const auto radky = RadkySady<TPlochyCilHS>(mnozina);
    int r = 7;
    for (const TPlochyCilHS *radek : radky) {
        if (radek->nPlocha <= kPrazdnyCilovyHS)
            continue;
        KopirujRadekListu1(6, r);
        ZapisTextDoBunkyListu1(r, 1, radek->nCilHS);
        ZapisTextDoBunkyListu1(r, 2, radek->nNazevCilHS);
        ZapisCisloDoBunkyListu1(r, 8, false, radek->nPlocha);
        ++r;
    }
    KopirujRadekListu1(5, r);
    // The sum runs over all rows of the set, also those too small to be listed; in the example
    // above it is 5.0005, not 5.
    ZapisCisloDoBunkyListu1(r, 8, false, SoucetPlochStanovist(radky));
    SmazRadkyListu1(5, 6, r);
}

} // namespace

void VyplnBlok8(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    // The order by class and type is a precondition of the loop below: totals are closed by
    // comparing a row with its successor, so a class split into two places would get two totals.
    const auto radky = SadaBloku<TPlochyLesnichTypuMN>(mnozina, "HS_LT").RadkyDleCHS_LT();
    const double celkem = SoucetPlochStanovist(radky);
    // The grand total stands at the head of each of the three column groups (type, group, class),
    // with 100 percent beside it unless the total is 0.
    for (int c : {2, 5, 8}) {
        ZapisCisloDoBunkyListu1(4, c, true, celkem);
        PodilStanovist(4, c + 1, celkem, celkem, true);
    }
    double skupina = 0.0; // the forest-type group so far
    // Set back to 0 when a class ends, so a value near 0 also tells the loop that the next row
    // opens a class and needs a line above it.
    double trida = 0.0;   // the class so far
    int r = 7;
    for (size_t i = 0; i < radky.size(); ++i, ++r) {
        const TPlochyLesnichTypu &radek = *radky[i];
        KopirujRadekListu1(5, r);
        // A class starts under a line.
        if (trida < 0.0001)
            CaraPodRadkemStanovist(r - 1, 9);
        ZapisTextDoBunkyListu1(r, 1, radek.nCHS + QLatin1Char('-') + radek.nLT);
        ZapisCisloDoBunkyListu1(r, 2, true, radek.nPlocha);
        PodilStanovist(r, 3, radek.nPlocha, celkem, true);
        skupina += radek.nPlocha;
        trida += radek.nPlocha;
        // Tested first in both conditions below, so that radky[i + 1] is not read past the end and
        // the last row closes its group and its class.
        const bool posledni = i + 1 == radky.size();
        // The group total stands where the group changes; a change of
        // class alone does not end a group.
        if (posledni || radky[i + 1]->nSLT() != radek.nSLT()) {
            // The label takes the class of the group's last row. Suppose 1 ha in class X and then
            // 2 ha in class Y share one group: the first row closes only class X with 1, the
            // second writes the group total 3 labelled with Y and the class total 2.
            ZapisTextDoBunkyListu1(r, 4, radek.nCHS + QLatin1Char('-') + radek.nSLT());
            ZapisCisloDoBunkyListu1(r, 5, true, skupina);
            PodilStanovist(r, 6, skupina, celkem, true);
            skupina = 0.0;
        }
        if (posledni || radky[i + 1]->nCHS != radek.nCHS) {
            ZapisTextDoBunkyListu1(r, 7, radek.nCHS);
            ZapisCisloDoBunkyListu1(r, 8, true, trida);
            PodilStanovist(r, 9, trida, celkem, true);
            trida = 0.0;
        }
    }
    CaraPodRadkemStanovist(r - 1, 9);
    SmazRadkyListu1(5, 6, r);
    // For the first class the loop drew its line under row 6, which has just been deleted. Row 4
    // now stands directly above the output, so the line is drawn again there.
    CaraPodRadkemStanovist(4, 9);
}

void VyplnBlok39(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    SadaBloku<TPlochyPLOMN>(mnozina, "PLO");
    HlavickaCelkuStanovist(celek);
    const auto radky = RadkySady<TPlochyPLO>(mnozina);
    int r = 7;
    for (const TPlochyPLO *radek : radky) {
        KopirujRadekListu1(6, r);
        ZapisTextDoBunkyListu1(r, 1, radek->nPLO_nazev);
        ZapisTextDoBunkyListu1(r, 6, radek->nPLO);
        ZapisCisloDoBunkyListu1(r, 7, false, radek->nPlocha);
        ++r;
    }
    // Template row 5 is the total row and row 6 the detail row. Only the area is written here;
    // anything else in the total row comes from the template.
    KopirujRadekListu1(5, r);
    ZapisCisloDoBunkyListu1(r, 7, false, SoucetPlochStanovist(radky));
    SmazRadkyListu1(5, 6, r);
}

void VyplnBlok41(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    const auto radky = SadaBloku<TPlochyLvsMN>(mnozina, "LVS").RadkyDleLvs();
    HlavickaCelkuStanovist(celek);
    // Needed before the loop, because each zone's share is written together with its area.
    const double celkem = SoucetPlochStanovist(radky);
    int r = 7;
    for (const TPlochyLvs *radek : radky) {
        KopirujRadekListu1(6, r);
        ZapisTextDoBunkyListu1(r, 1, radek->nLvs);
        ZapisCisloDoBunkyListu1(r, 6, false, radek->nPlocha);
        PodilStanovist(r, 7, radek->nPlocha, celkem, false);
        ++r;
    }
    KopirujRadekListu1(5, r);
    ZapisCisloDoBunkyListu1(r, 6, false, celkem);
    SmazRadkyListu1(5, 6, r);
}

void VyplnBlok42(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    SadaBloku<TPlochyTrofickychRadMN>(mnozina, "Trof");
    HlavickaCelkuStanovist(celek);
    const auto radky = RadkySady<TPlochyTrofickychRad>(mnozina);
    const double celkem = SoucetPlochStanovist(radky);
    int r = 7;
    for (const TPlochyTrofickychRad *radek : radky) {
        KopirujRadekListu1(6, r);
        ZapisTextDoBunkyListu1(r, 1, radek->nTrofickaRada);
        ZapisCisloDoBunkyListu1(r, 8, false, radek->nPlocha);
        PodilStanovist(r, 9, radek->nPlocha, celkem, false);
        ++r;
    }
    KopirujRadekListu1(5, r);
    ZapisTextDoBunkyListu1(r, 1, QStringLiteral("Celkem:"));
    ZapisCisloDoBunkyListu1(r, 8, false, celkem);
    // Drawn before the deletion, while r is still the number of the total row; afterwards that row
    // stands two higher.
    CaraPodRadkemStanovist(r, 9);
    SmazRadkyListu1(5, 6, r);
}

void VyplnBlok43(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    const auto &sada = SadaBloku<TPlochyLesnichTypuDobrevanMN>(mnozina, "LT_LT");
    HlavickaCelkuStanovist(celek);
    const double celkem = sada.SumaPlochy();
    // A start value that is meant to differ from every series, so the first listed row opens a
    // heading even if its series is empty.
    QString rada = QStringLiteral("xxx");
    int r = 7;
    for (const TPlochyLesnichTypuDobrevan *radek : RadkySady<TPlochyLesnichTypuDobrevan>(mnozina)) {
        // Skipping comes before the heading test, so a series made up only of such small rows gets
        // no heading.
        if (radek->nPlocha <= 0.0001)
            continue;
        // The rows must come grouped by series; a series that returned later would get a second
        // heading with its full area again. Here template row 5 is the heading. Two types of one
        // series and one of the next fill rows 7 to 11, with headings in 7 and 10.
        if (radek->nEkologickaRada != rada) {
            rada = radek->nEkologickaRada;
            const double plochaRady = sada.PlochaEkolRady(rada);
            KopirujRadekListu1(5, r);
            ZapisTextDoBunkyListu1(r, 1, QStringLiteral("ekologická řada ") + rada);
            ZapisCisloDoBunkyListu1(r, 8, false, plochaRady);
            PodilStanovist(r, 9, plochaRady, celkem, false);
            ++r;
        }
        KopirujRadekListu1(6, r);
        ZapisTextDoBunkyListu1(r, 1, radek->nLT);
        ZapisTextDoBunkyListu1(r, 2, radek->nNazevLT);
        ZapisCisloDoBunkyListu1(r, 8, false, radek->nPlocha);
        PodilStanovist(r, 9, radek->nPlocha, celkem, false);
        ++r;
    }
    SmazRadkyListu1(5, 6, r);
}

void VyplnBlok44(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    VyplnCiloveHS(mnozina, "CilHSzLT");
}

void VyplnBlok45(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    ZapisTextDoBunkyListu1(2, 1, QStringLiteral("( Cílové HS odvozené z HS )"));
    VyplnCiloveHS(mnozina, "CilHSzHS");
}

void VyplnBlok46(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    SadaBloku<TPlochyCilHSDrevMN>(mnozina, "CilHSDrev");
    int r = 7;
    for (const TPlochyCilHSDrev *radek : RadkySady<TPlochyCilHSDrev>(mnozina)) {
        if (radek->nPlocha <= kPrazdnyCilovyHS)
            continue;
        // Reads r at the time of the call and writes into that row, so the template row must be
        // copied there first or the copy would cover the values. The line goes under the previous
        // row to part the sets.
        auto hlavaSady = [&](const QString &nazev) {
            CaraPodRadkemStanovist(r - 1, 11);
            ZapisTextDoBunkyListu1(r, 1, radek->nCilHS);
            ZapisTextDoBunkyListu1(r, 2, nazev);
            ZapisCisloDoBunkyListu1(r, 8, false, radek->nPlocha);
        };
        if (radek->dreviny.empty()) {
            KopirujRadekListu1(6, r);
            hlavaSady(QStringLiteral("Cil.HS neni uveden v souboru \\PHS\\CilHSDrev.db"));
            ++r;
            continue;
        }
        // A set with three species takes three rows; its code, name and area stand in the first
        // one only.
        for (size_t k = 0; k < radek->dreviny.size(); ++k) {
            const DrevinaCilovehoHS &d = radek->dreviny[k];
            KopirujRadekListu1(6, r);
            if (k == 0)
                hlavaSady(radek->nNazevCilHS);
            ZapisTextDoBunkyListu1(r, 9, d.kod);
            // NaN marks a species without a percentage; its cell keeps what the template row
            // holds.
            if (!std::isnan(d.procento))
                ZapisCisloDoBunkyListu1(r, 10, false, d.procento);
            ZapisCisloDoBunkyListu1(r, 11, false, d.plocha);
            ++r;
        }
    }
    CaraPodRadkemStanovist(r - 1, 11);
    SmazRadkyListu1(5, 6, r);
}

} // namespace pluvo
