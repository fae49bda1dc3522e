/*
 * Turns statistics sets of a forest unit into rows of age-structure workbooks. Blocks 48 to 50
 * only fill cells through the helpers for sheet 1, so their template must already be open, while
 * block 47 opens and saves its own workbooks. Blocks 49 and 50 share the heading, the descending
 * sort and the species row writer. The last function works the other way: it reads a workbook and
 * replaces the rows of the spruce set that block 47 writes out.
 */
#include "forest/reports/workbooks/BlokyVekovychStupnu.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/RustNormalnihoLesa.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_VekoveStupne.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <memory>

namespace pluvo {

namespace {

// The unit and the plan's validity above the stock tables.
void zapisCelekAPlatnost(TLesniCelek &celek)
{
    TLHC *lhc = celek.LHC();
    ZapisTextDoBunkyListu1(2, 4,
                           QStringLiteral("LHC:  ") + QString::number(lhc->FLHC_KOD) + QStringLiteral(" - ") +
                               lhc->FLHC_NAZ);
    ZapisTextDoBunkyListu1(2, 17, QStringLiteral("Platnost: ") + lhc->FLHP_OD + QLatin1Char('-') + lhc->FLHP_DO);
}

// One species row of a stock table from row r: the code in column 2, the
// 17 volumes from column 3, their sum in column 20.
void zapisObjemyDreviny(int r, const QString &drevina, const ObjemyVekovychStupnu &stupne)
{
    ZapisTextDoBunkyListu1(r, 2, drevina);
    // Volumes are stored from index 0 but k counts from 1, so k = 1 puts objem[0] in column 3 and
    // k = 17 puts objem[16] in column 19, just before the sum.
    for (int k = 1; k <= ObjemyVekovychStupnu::kStupnu; ++k)
        ZapisTextDoBunkyListu1(r, k + 2, QString::number(stupne.objem[size_t(k - 1)]));
    ZapisTextDoBunkyListu1(r, 20, QString::number(stupne.soucet()));
}

// The rows sorted by their total, the largest first; equal totals keep
// their set order.
template <typename R, typename Celkem> std::vector<R *> serazeneDleCelku(TStatistickaMnozina &sada, Celkem celkem)
{
    // Only this list of pointers is reordered; the rows still belong to the set, which must
    // outlive the returned vector.
    std::vector<R *> radky = RadkySady<R>(sada);
    std::stable_sort(radky.begin(), radky.end(), [&](const R *a, const R *b) { return celkem(*a) > celkem(*b); });
    return radky;
}

} // namespace

void VlastniKrokyBlok47(TLesniCelek &celek, TStatistickaMnozina &mnozina, const QString &slozkaProgramu)
{
    // The cast to a reference throws std::bad_cast when the block is given a set of another type.
    auto &sada = dynamic_cast<TPlochyVEK_VyskaMN &>(mnozina);
    sada.doplnProcRedPlochy();
    const QString zdroj = celek.ZdrojNazev();
    const QString zzz = CestaSestavy(zdroj, QStringLiteral("zzz"));

    excel::Workbook *matice = nullptr;
    // The matrix is addressed through its own handle and sheet name, unlike the sheet 1 helpers
    // further down, which take no workbook.
    OtevriSablonuDo(CestaSablony(slozkaProgramu, QStringLiteral("VekVyska")), true, matice);
    if (!UlozSesitDoSouboru(matice, zzz))
        throw SestavaPreskocena(zzz);
    const QString list = QStringLiteral("Zast.bonit ve věk. stupních");
    ZapisDoBunkySesitu(1, 1, matice, list, QStringLiteral("Věk.stupeň"));
    // The headings run in steps of two from "bon 16": k = 1 gives 2 * 1 + 14 = 16, k = 2 gives 18.
    for (int k = 1; k <= TPlochyVEK_VyskaMN::kSloupcuMatice; ++k)
        ZapisDoBunkySesitu(1, k + 1, matice, list, QStringLiteral("bon ") + QString::number(2 * k + 14));
    // Sheet row and age degree are the same number i; row 1 holds the headings, so the matrix
    // starts with degree 2.
    for (int i = 2; i <= TPlochyVEK_VyskaMN::kRadkuMatice; ++i) {
        ZapisDoBunkySesitu(i, 1, matice, list, QString::number(i) + QStringLiteral(". st."));
        for (int k = 1; k <= TPlochyVEK_VyskaMN::kSloupcuMatice; ++k)
            ZapisDoBunkySesitu(i, k + 1, matice, list, QString::number(sada.zastoupBonit(i, k), 'f', 2));
    }
    // The filled matrix is the scratch workbook the heights are written
    // into; a scratch file that cannot be saved ends the block.
    if (!UlozSesitDoSouboru(matice, zzz))
        throw SestavaPreskocena(zzz);
    UlozSesitDoSouboru(matice, CestaSestavy(zdroj, QStringLiteral("zzz1")));
    // The saved scratch file is opened again so that the sheet 1 writes below go into the workbook
    // that already holds the matrix.
    OtevriSablonu(zzz, true);
    UlozSestavuDoVypoctu(zdroj, QStringLiteral("zzz"));

    // r runs on through both loops, so the growth-table block starts right under the last set row:
    // with 50 set rows in rows 2 to 51, age 10 lands in row 52.
    int r = 2;
    for (const TPlochyVEK_Vyska *radek : RadkySady<TPlochyVEK_Vyska>(sada)) {
        ZapisTextDoBunkyListu1(r, 1, QString::number(radek->nVEK));
        // Share class 1 in column 12 ... class 11 in column 2.
        ZapisTextDoBunkyListu1(r, 13 - radek->StRedPlochy, QString::number(radek->nVyska));
        ++r;
    }
    for (int vek = 10; vek <= 140; ++vek) {
        ZapisTextDoBunkyListu1(r, 1, QString::number(vek));
        // Six site indexes, 16 to 36 in steps of 4, fill columns 13 to 18; j = 2 writes index 24
        // to column 15. Column 19 takes the median, from age 30 on.
        for (int j = 0; j < 6; ++j)
            ZapisCisloDoBunkyListu1(r, 13 + j, false, VyskaDleBonity(vek, 16 + 4 * j));
        if (vek >= 30)
            ZapisTextDoBunkyListu1(r, 19, QString::number(sada.VyskaMedianu(vek)));
        ++r;
    }
    UlozSestavuDoVypoctu(zdroj, QStringLiteral("VekVyska"));
}

void VyplnBlok48(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    auto &sada = dynamic_cast<TPlochyVEK_STMN &>(mnozina);
    // Owns the completed copy for the whole function, because the reference chosen below may point
    // into it.
    std::unique_ptr<TPlochyVEK_STMN> doplnena;
    // When the rotation set is absent or of another type the cast gives null, and the degrees are
    // written from the set as it was passed in.
    if (auto *obmyti = dynamic_cast<TPlochyObmytObnDobaMN *>(
            StatistickaSadaCelku(celek, QStringLiteral("PlochyObmytObnDobaMN"))))
        doplnena = sada.sNormalitou(*obmyti);
    const TPlochyVEK_STMN &stupne = doplnena ? *doplnena : sada;
    int r = 7;
    for (const TPlochyVEK_ST *radek : RadkySady<TPlochyVEK_ST>(stupne)) {
        KopirujRadekListu1(6, r);
        ZapisTextDoBunkyListu1(r, 1, QString::number(radek->nVEK_ST) + QLatin1Char('.'));
        ZapisCisloDoBunkyListu1(r, 2, false, radek->nPlocha1);
        ZapisCisloDoBunkyListu1(r, 3, false, radek->NormalniPlocha);
        // The share is a fraction, so 0.85 is written as 85; a fraction of 100 or more, that is
        // 10000 percent, is shown as "--".
        if (radek->PodilKNormalite >= 100)
            ZapisTextDoBunkyListu1(r, 4, QStringLiteral("--"));
        else
            ZapisCisloDoBunkyListu1(r, 4, false, radek->PodilKNormalite * 100);
        ++r;
    }
    // Row 6 is the pattern copied for each degree, so the template rows may go only after the
    // loop.
    SmazRadkyListu1(5, 6, r);
}

void VyplnBlok49(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    zapisCelekAPlatnost(celek);
    int r = 7;
    for (const TKubikyVEK_STdrev *radek :
         serazeneDleCelku<TKubikyVEK_STdrev>(mnozina, [](const TKubikyVEK_STdrev &x) { return x.celkem(); }))
        zapisObjemyDreviny(r++, radek->nDrevina, radek->stupne);
}

void VyplnBlok50(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    zapisCelekAPlatnost(celek);
    int r = 7;
    ObjemyVekovychStupnu soucty;
    for (const TKubikySousi *radek :
         serazeneDleCelku<TKubikySousi>(mnozina, [](const TKubikySousi &x) { return x.nCelkem(); })) {
        // Row 8 is the pattern for the species rows and the total; columns 2 to 20 of the copy are
        // then overwritten.
        KopirujRadekListu1(8, r);
        zapisObjemyDreviny(r++, radek->nDrevina, radek->stupne);
        for (size_t k = 0; k < soucty.objem.size(); ++k)
            soucty.objem[k] += radek->stupne.objem[k];
    }
    // r already stands one past the last species, so the total follows directly; for an empty set
    // it lands in row 7.
    KopirujRadekListu1(8, r);
    zapisObjemyDreviny(r, QStringLiteral("celkem"), soucty);
}

bool PripoctiZXLXodROVELTY(TPlochyVEK_VyskaMN &sada, const QString &cesta)
{
    // With the gate off there is nothing to read, which counts as success and leaves the set
    // alone.
    if (!sada.ProvadetVypocet())
        return true;
    excel::Workbook *tabulka = nullptr;
    try {
        OtevriSablonuDo(cesta, true, tabulka);
    } catch (const SestavaPreskocena &) {
        // No workbook was opened here, so there is none to close.
        return false;
    }
    const QString list = QStringLiteral("TABULKA0");
    bool precteno = true;
    try {
        // Every cell is read before the set changes: a sheet that is
        // missing leaves the set as the run made it.
        struct Radek {
            QString vek, vyska, plocha;
        };
        std::vector<Radek> radky;
        for (int r = 2;; ++r) {
            QString c3, c5, c8, c9;
            CtiBunkuSesitu(r, 3, tabulka, list, c3);
            CtiBunkuSesitu(r, 8, tabulka, list, c8);
            CtiBunkuSesitu(r, 9, tabulka, list, c9);
            CtiBunkuSesitu(r, 5, tabulka, list, c5);
            forest::ShowProgressText(QString::number(r + 1) + QStringLiteral("  ") + c3 + QStringLiteral("  ") + c8 +
                                     QStringLiteral("  ") + c9 + QStringLiteral("  ") + c5);
            // The first empty age cell is the only end of the table, so rows after a gap are not
            // read.
            if (c3.isEmpty())
                break;
            radky.push_back({c3, c8, c9});
        }
        // Reached only after the whole sheet was read. A table with no rows therefore empties the
        // set and still returns true.
        sada.vyprazdni();
        for (const Radek &radek : radky) {
            const double plocha = ParseFloatAnySeparator(forest::StripBlanksOrZero(radek.plocha));
            const int vek = forest::DigitsToInt(radek.vek);
            const int vyska = forest::DigitsToInt(radek.vyska);
            // Rows with an age under 20 or a height under 2 are dropped, and their area is not
            // added anywhere.
            if (vek < 20 || vyska < 2)
                continue;
            // Zero padding gives keys of even width: age 35 and height 22 make "035_022".
            const QString klic = forest::PadLeft(QString::number(vek), 3, QLatin1Char('0')) + QLatin1Char('_') +
                                 forest::PadLeft(QString::number(vyska), 3, QLatin1Char('0'));
            auto *r = sada.radekTypu<TPlochyVEK_Vyska>(klic);
            r->nVEK = vek;
            r->nVyska = vyska;
            // Lines of equal age and height share one key, so their areas add up: 1.5 and 0.5 give
            // one row with 2.0.
            r->nRedPlocha += plocha;
        }
    } catch (const excel::ExcelError &e) {
        port::showError(e.message());
        precteno = false;
    }
    // Reached after success and after a reported Excel error alike, so the workbook is closed on
    // both paths.
    ZavriSesit(tabulka);
    return precteno;
}

} // namespace pluvo
