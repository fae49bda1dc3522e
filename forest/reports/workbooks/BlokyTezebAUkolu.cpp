/*
 * Writes the felling and task sets into the current workbook in two ways. Blocks 17, 18 and 33
 * place values by offsets from the named cell "Zacatek", while blocks 34 to 38 and 40 use fixed
 * rows and columns of List1. The task lists of 34 to 38 run through one paginating routine, which
 * sorts the set, fills the head rows, then copies template rows for records, totals and page
 * heads, and deletes the record and total templates last. Four running sums travel with it and are
 * cleared as their total rows are written.
 */
#include "forest/reports/workbooks/BlokyTezebAUkolu.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/sets/ForestText.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/ManagementSets.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/e_Tezby.h"
#include "forest/reports/statistics/e_Ukoly.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/unit/e_LesniCelek.h"

namespace pluvo {

namespace {

// The text is built once, on the first call, and shared by all the cell writes that start from
// this name.
const QString &ZacatekTezeb()
{
    static const QString jmeno = QStringLiteral("Zacatek");
    return jmeno;
}

// An integer written as its decimal text (a number cell).
void CeleOdZacatku(int radek, int sloupec, qint64 cislo)
{
    ZapisTextOdPojmenovaneBunky(ZacatekTezeb(), radek, sloupec, QString::number(cislo));
}

// The designation of a storey row in columns 0 to 4 from "Zacatek".
void OznaceniOdZacatku(int radek, const TSeznEtazi &r)
{
    CeleOdZacatku(radek, 0, r.NOdd);
    ZapisTextOdPojmenovaneBunky(ZacatekTezeb(), radek, 1, r.NDil);
    ZapisTextOdPojmenovaneBunky(ZacatekTezeb(), radek, 2, r.NPor);
    ZapisTextOdPojmenovaneBunky(ZacatekTezeb(), radek, 3, r.NPSK);
    ZapisTextOdPojmenovaneBunky(ZacatekTezeb(), radek, 4, r.NEtaz);
}

QString HodnotaLHC(TLesniCelek &celek, const char *vlastnost)
{
    // Without an LHC the result is an empty text, so the task lists can still be written with an
    // empty head.
    TLHC *lhc = celek.LHC();
    return lhc ? lhc->GetPropertyStringByName(QString::fromLatin1(vlastnost)) : QString();
}

// The running sums of the task lists: area and volume.
struct SoucetUkolu {
    // Volumes are added as whole numbers and turned into a double only when the total is written,
    // so no rounding builds up over a long list.
    double plocha = 0.0;
    qint64 objem = 0;
    void pridej(const TUkoly &u)
    {
        plocha += u.NPlochaTezby;
        objem += u.NObjemTezby;
    }
};

// Copies the total row 11 onto row r with the text in column 1 (none: the
// template's page-total text), the sums in 6 and 7, clears the sums and
// moves r down.
void RadekSouctuUkolu(int &r, const QString &text, SoucetUkolu &soucet)
{
    // The copy comes before the writes because it brings the template's own text, which stays as
    // the label when no text is given.
    KopirujRadekListu1(11, r);
    if (!text.isEmpty())
        ZapisTextDoBunkyListu1(r, 1, text);
    ZapisCisloDoBunkyListu1(r, 6, false, soucet.plocha);
    ZapisCisloDoBunkyListu1(r, 7, false, double(soucet.objem));
    // The caller's sum is cleared through the reference, so the next page or district starts from
    // 0 while the sums not passed in keep running.
    soucet = {};
    ++r;
}

// The paginated task list of one set.
// `sTextem`: the stand group's note goes under each record; `hlasit`:
// the steps show in the info line.
void VyplnSeznamUkolu(TLesniCelek &celek, TUkolyMN &sada, bool sTextem, bool hlasit)
{
    int krok = 0;
    // Counts the steps even when they are not shown; a full pass makes four of them.
    const auto info = [&] {
        ++krok;
        if (hlasit)
            forest::ShowProgressText(QStringLiteral("do ukTV.xlt %1 ").arg(krok));
    };
    // Sorting must come before the rows are taken: the loop detects the end of a district or
    // administration by comparing neighbours, and unsorted rows would scatter the totals over many
    // pages.
    sada.setridPodlePropertyString(QStringLiteral("NSpravaRevir"), true);
    info();
    const std::vector<TUkoly *> radky = RadkySady<TUkoly>(sada);

    // Everything written to rows 1 to 6 has to be in place before the loop, which copies these
    // rows as the head of each later page.
    ZapisTextDoBunkyListu1(1, 3, HodnotaLHC(celek, "LHC_KOD") + QStringLiteral(" - ") + HodnotaLHC(celek, "LHC_NAZ"));
    const QString od = HodnotaLHC(celek, "LHP_OD");
    ZapisTextDoBunkyListu1(1, 16, od);
    ZapisTextDoBunkyListu1(1, 18, QStringLiteral(" - "));
    ZapisTextDoBunkyListu1(1, 19, HodnotaLHC(celek, "LHP_DO"));
    // The head of the first page names the first row's administration and
    // district, also when the list has a single row.
    if (!radky.empty()) {
        ZapisCisloDoBunkyListu1(3, 3, false, radky.front()->NSprava);
        ZapisCisloDoBunkyListu1(3, 6, false, radky.front()->NRevir);
    }
    // The plan's first year is the part of the start date after the last dot. A start in 2020 puts
    // 2020 to 2029 into columns 10 to 19.
    const int rok = forest::DigitsToInt(forest::TextAfterLast(od, QLatin1Char('.')));
    for (int k = 0; k < 10; ++k)
        ZapisCisloDoBunkyListu1(6, 10 + k, false, rok + k);
    info();

    SoucetUkolu strana, revir, sprava, celkem;
    int n = 0;
    // Rows 1 to 6 are the head and 7 to 12 the templates, so output starts below them. Once the
    // templates are gone, the first record stands in row 7, right under the head.
    int r = 13;
    for (size_t i = 0; i < radky.size(); ++i) {
        const TUkoly &u = *radky[i];
        // A record takes three rows from templates 7, 8 and 9. Values go into the first, the
        // optional note into the second.
        KopirujRadekListu1(7, r);
        KopirujRadekListu1(8, r + 1);
        KopirujRadekListu1(9, r + 2);
        ZapisTextDoBunkyListu1(r, 1, QString::number(u.NOdd) + QLatin1Char(' ') + u.NDil + QLatin1Char(' ') +
                                         u.NPor + QLatin1Char(' ') + u.NEtaz);
        ZapisCisloDoBunkyListu1(r, 3, false, u.NVEK);
        ZapisCisloDoBunkyListu1(r, 4, false, u.NPSK_P);
        ZapisCisloDoBunkyListu1(r, 5, false, u.NZAS_CEL);
        ZapisCisloDoBunkyListu1(r, 6, false, u.NPlochaTezby);
        ZapisCisloDoBunkyListu1(r, 7, false, u.NObjemTezby);
        ZapisCisloDoBunkyListu1(r, 8, false, u.NNalehavost);
        ZapisCisloDoBunkyListu1(r, 9, false, u.NNasobnost);
        if (sTextem)
            ZapisTextDoBunkyListu1(r + 1, 1, u.NText);
        for (SoucetUkolu *s : {&strana, &revir, &sprava, &celkem})
            s->pridej(u);
        r += 3;
        ++n;
        // The last record leaves before its successor is read; its totals are written after the
        // loop.
        if (i + 1 == radky.size())
            break;
        const TUkoly &x = *radky[i + 1];
        // Both numbers are compared, so the same district number under another administration
        // still ends the district.
        if (x.NRevir == u.NRevir && x.NSprava == u.NSprava) {
            if (n < 5)
                continue;
            // Reached after the fifth record of a page when the district goes on. From row 13,
            // five records fill rows 13 to 27; two rows are left out, the page total goes to row
            // 30 and the next page begins at 31.
            r += 2;
            RadekSouctuUkolu(r, {}, strana);
        } else {
            // The order runs from the smallest unit to the largest. The administration's sum is
            // written and cleared only when the administration changes, so it carries on over
            // several districts.
            RadekSouctuUkolu(r, {}, strana);
            RadekSouctuUkolu(r, QStringLiteral("celkem za revír : "), revir);
            if (x.NSprava != u.NSprava)
                RadekSouctuUkolu(r, QStringLiteral("celkem za správu : "), sprava);
        }
        // A new page with the head repeated, naming the next row's
        // administration and district.
        n = 0;
        PridejKonecStrankyListu1(r, 1);
        double vyska = 0.0;
        KopirujBlokRadkuListu1(1, 6, r, vyska, true);
        // The copied head still names the first page's administration and district. Its row 3 is
        // now r + 2, for instance row 33 for a page that begins at 31.
        ZapisCisloDoBunkyListu1(r + 2, 3, false, x.NSprava);
        ZapisCisloDoBunkyListu1(r + 2, 6, false, x.NRevir);
        r += 6;
    }
    info();
    // The last page, district and administration are still open here, and the grand total is
    // written only at this point. An empty list also gets these four rows, with sums of 0.
    RadekSouctuUkolu(r, {}, strana);
    RadekSouctuUkolu(r, QStringLiteral("celkem za revír : "), revir);
    RadekSouctuUkolu(r, QStringLiteral("celkem za správu : "), sprava);
    RadekSouctuUkolu(r, QStringLiteral("celkem za celé LHC : "), celkem);
    // Row 11 is the source of the totals just written, so the templates can go only now.
    SmazRadkyListu1(7, 12, r);
    info();
}

} // namespace

// Writes one line per record from the row of "Zacatek" itself, without copying or deleting rows.
void VyplnBlok17(TLesniCelek &, TStatistickaMnozina &mnozina)
{
    auto &sada = SadaBloku<TVelkeTezbyMN>(mnozina, "VEL_TEZB");
    int i = 0;
    for (TVelkeTezby *r : RadkySady<TVelkeTezby>(sada)) {
        OznaceniOdZacatku(i, *r);
        CeleOdZacatku(i, 5, r->NVEK);
        CeleOdZacatku(i, 6, r->NProcentoTezby);
        ZapisCisloOdPojmenovaneBunky(ZacatekTezeb(), i, 7, r->NPlochaDleProcenta);
        ZapisCisloOdPojmenovaneBunky(ZacatekTezeb(), i, 8, r->NPlochaTezby);
        CeleOdZacatku(i, 9, r->NObjemTezby);
        ++i;
    }
}

void VyplnBlok18(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    // Blocks 18, 19 and 20 all come here and pass the same name; what differs is the set they hand
    // in.
    auto &sada = SadaBloku<TDuvodyTezbyMN>(mnozina, "DUV_TEZB");
    int i = 0;
    for (TDuvodyTezbyVsechny *r : RadkySady<TDuvodyTezbyVsechny>(sada)) {
        // Each record takes two rows, the values and below them the reason text. The third record,
        // i = 2, stands at offsets 4 and 5.
        OznaceniOdZacatku(2 * i, *r);
        CeleOdZacatku(2 * i, 5, r->NVEK);
        ZapisTextOdPojmenovaneBunky(ZacatekTezeb(), 2 * i, 6, r->NHS);
        ZapisTextOdPojmenovaneBunky(ZacatekTezeb(), 2 * i, 7, r->NDUVOD);
        ZapisCisloOdPojmenovaneBunky(ZacatekTezeb(), 2 * i, 8, r->NPlochaTezby);
        CeleOdZacatku(2 * i, 9, r->NObjemTezby);
        ZapisTextOdPojmenovaneBunky(ZacatekTezeb(), 2 * i + 1, 1, QStringLiteral("Důvod:") + r->NDuvTxt);
        ++i;
    }
    TCiselPluvo *ciselniky = celek.CiselPluvo();
    TCisHsMN *hs = ciselniky ? ciselniky->cisHsMN() : nullptr;
    // If the code lists or their HS list are missing, the label is written with nothing after it.
    ZapisTextOdPojmenovaneBunky(QStringLiteral("neuvedene_HS"), 0, 0,
                                QStringLiteral("Neuvedené HS: ") + (hs ? hs->HScoNejdouDoSestavDTO() : QString()));
}

void VyplnBlok33(TLesniCelek &, TStatistickaMnozina &mnozina)
{
    auto &sada = SadaBloku<TKubikyTezbyDleDrevinMN>(mnozina, "SKubTezDr");
    ZapisVzorecDoBunkyListu1(3, 4, QStringLiteral("Těžby dle dřevin a věkových stupňů"));
    int i = 0;
    for (TKubikyTezbyDleDrevin *r : RadkySady<TKubikyTezbyDleDrevin>(sada)) {
        // Raised before the first write, so the data begin one row below "Zacatek" and the row of
        // the named cell stays as it is.
        ++i;
        ZapisTextOdPojmenovaneBunky(ZacatekTezeb(), i, 0, r->Drev);
        CeleOdZacatku(i, 1, r->Vek_st);
        CeleOdZacatku(i, 2, r->Objem_TezSkut);
        // Averages become whole numbers with halves going to the even neighbour: 24.5 gives 24 and
        // 25.5 gives 26.
        CeleOdZacatku(i, 3, RoundHalfEvenToInt(r->PrumTloustka));
        CeleOdZacatku(i, 4, r->ObjemTezDleProc);
        CeleOdZacatku(i, 5, RoundHalfEvenToInt(r->PrumTloustkaSpoc));
    }
}

void VyplnBlok34(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    // Shows its steps in the info line and leaves out the notes; block 35 does the reverse.
    VyplnSeznamUkolu(celek, SadaBloku<TUkolyTVMN>(mnozina, "ukTV"), false, true);
}

void VyplnBlok35(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    VyplnSeznamUkolu(celek, SadaBloku<TUkolyTezbyMN>(mnozina, "ukolyTez"), true, false);
}

void VyplnBlok36(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    // Takes the set by the common base type, which lets blocks 36, 37 and 38 share this filling.
    VyplnSeznamUkolu(celek, SadaBloku<TUkolyMN>(mnozina, "ukTVdo40"), false, false);
}

void VyplnBlok40(TLesniCelek &, TStatistickaMnozina &mnozina)
{
    auto &sada = SadaBloku<TUkolyZalesneniMN>(mnozina, "ZALES");
    // Row 1 is left untouched and the records follow from row 2 in columns 1 to 20. No template
    // row is copied, so an empty set changes nothing here.
    int r = 2;
    for (TUkolyZalesneni *z : RadkySady<TUkolyZalesneni>(sada)) {
        const auto cele = [&](int c, qint64 v) { ZapisTextDoBunkyListu1(r, c, QString::number(v)); };
        cele(1, z->NOrg_Ur1);
        cele(2, z->NOrg_Ur2);
        cele(3, z->NOdd);
        ZapisTextDoBunkyListu1(r, 4, z->NDil);
        ZapisTextDoBunkyListu1(r, 5, z->NPor);
        ZapisTextDoBunkyListu1(r, 6, z->NPSK);
        ZapisTextDoBunkyListu1(r, 7, z->NEtaz);
        ZapisCisloDoBunkyListu1(r, 8, false, z->NPSK_P);
        ZapisTextDoBunkyListu1(r, 9, z->NStareOzn);
        ZapisTextDoBunkyListu1(r, 10, z->NZAL_DRUH);
        ZapisTextDoBunkyListu1(r, 11, z->NZAL_DR);
        cele(12, z->NZAL_DR_P);
        ZapisCisloDoBunkyListu1(r, 13, false, z->NZAL_P);
        ZapisTextDoBunkyListu1(r, 14, z->NHS);
        ZapisTextDoBunkyListu1(r, 15, z->NLES_OBL);
        ZapisTextDoBunkyListu1(r, 16, z->NLES_PODOBL);
        ZapisTextDoBunkyListu1(r, 17, z->NLT);
        ZapisTextDoBunkyListu1(r, 18, z->NCIL_HS);
        cele(19, z->NLVS);
        cele(20, z->NMZD);
        ++r;
    }
}

} // namespace pluvo
