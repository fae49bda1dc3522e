/*
 * Fills the workbooks of categories, management sets, organisation units and increments from
 * statistical sets. Most blocks insert a sheet row before the named cell "konec" and write at
 * offsets from "Zacatek"; block 2 counts from "kk", and block 32 inserts nothing. Blocks 5 and 7
 * print group totals only, through souctyEtazi, while blocks 6, 10 and 32 print the rows too and
 * close a group when its key changes. Totals therefore depend on rows of one group standing
 * together.
 */
#include "forest/reports/workbooks/BlokyKategorii.h"

#include "forest/model/sets/ForestText.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/e_KategorieAHS.h"
#include "forest/reports/workbooks/SestavyLCR.h"

#include <array>
#include <functional>

namespace pluvo {

namespace {

const QString kZacatek = QStringLiteral("Zacatek");
const QString kKonec = QStringLiteral("konec");
// Excel's thick line under the totals.
constexpr int kSilnaCara = 4;

void textOdZacatku(int radek, int sloupec, const QString &text)
{
    ZapisTextOdPojmenovaneBunky(kZacatek, radek, sloupec, text);
}
void cisloOdZacatku(int radek, int sloupec, double cislo)
{
    ZapisCisloOdPojmenovaneBunky(kZacatek, radek, sloupec, cislo);
}
// Lines start one column left of "Zacatek": a count of 14 covers columns -1 to 12, and 11 covers
// -1 to 9.
void caraOdZacatku(int radek, int pocet)
{
    OramujBunkyOdPojmenovane(kZacatek, radek, -1, kSilnaCara, pocet);
}

// The totals of the storey lists' workbooks: the set sorted, a line per
// group of consecutive rows (`stejnaSkupina`) with the sum of the storeys'
// areas, each at row offset n + 7 from "Zacatek" in a row inserted before
// "konec", numbered from 0 except the last one.
template <typename R>
void souctyEtazi(TStatistickaMnozina &mnozina, const QString &razeni,
                 const std::function<bool(const R &, const R &)> &stejnaSkupina,
                 const std::function<void(int radek, const R &)> &popisSkupiny)
{
    // Groups are found by comparing neighbours, so the order named by `razeni` must bring together
    // the rows that `stejnaSkupina` calls equal; otherwise a group splits into several lines.
    mnozina.setridPodlePropertyString(razeni, true);
    const std::vector<R *> radky = RadkySady<R>(mnozina);
    double suma = 0.0;
    int n = 0;
    for (size_t i = 0; i < radky.size(); ++i) {
        const R &r = *radky[i];
        suma += r.NEtaz_PP1;
        const bool posledni = i + 1 == radky.size();
        // Rows inside a group only add to the sum. Areas 1.5 and 2.0 in one group and 3.0 in the
        // next give 3.5 at offset 7, numbered 0, and 3.0 at offset 8 without a number. An empty
        // set inserts nothing.
        if (!posledni && stejnaSkupina(r, *radky[i + 1]))
            continue;
        VlozRadekPredPojmenovanouBunku(kKonec);
        const int radek = n + 7;
        if (!posledni)
            textOdZacatku(radek, 0, QString::number(n));
        // The row passed on is the group's last; its key fields equal those of the whole group.
        // The callback must stay clear of column 0, the number, and column 6, the sum.
        popisSkupiny(radek, r);
        cisloOdZacatku(radek, 6, suma);
        suma = 0.0;
        ++n;
    }
}

} // namespace

void VyplnBlok1(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    int i = 0;
    // The index passed on starts at 0 and rises by one per row; the set is listed in its own
    // order.
    for (const TPorostyPoKategoriich *r : RadkySady<TPorostyPoKategoriich>(mnozina))
        VlozRadekPredKonec(i++, {r->NKategorie, QString::number(r->NOdd), r->NDil, r->NPor, r->NPlocha, r->NPrekryv});
}

void VyplnBlok2(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    const QString kk = QStringLiteral("kk");
    int i = 0;
    for (const TPorostyPoKategoriichBzlJP *r : RadkySady<TPorostyPoKategoriichBzlJP>(mnozina)) {
        VlozRadekPredPojmenovanouBunku(kKonec);
        // Raised before use, so the first line goes one row below "kk" and the cell itself is not
        // overwritten.
        const int radek = ++i;
        const QString texty[] = {r->NKategorie, QString::number(r->NOdd), r->NDil, r->NPor};
        for (int c = 0; c < 4; ++c)
            ZapisTextOdPojmenovaneBunky(kk, radek, c, texty[c]);
        // Column 8 stays as the template has it: it parts the areas from
        // the overlaps.
        const std::pair<int, double> cisla[] = {
            {4, r->NPlochaPorostni}, {5, r->NPlochaBZL}, {6, r->NPlochaJP},  {7, r->NPlochaPUPFL},
            {9, r->NPrekryvPorostni}, {10, r->NPrekryvBZL}, {11, r->NPrekryvJP}, {12, r->NPrekryvPUPFL}};
        for (const auto &[c, v] : cisla)
            ZapisCisloOdPojmenovaneBunky(kk, radek, c, v);
    }
}

void VyplnBlok5(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    using R = TEtazeDleKtgHS;
    // The key is the pair of category and management set: the same set in two categories gives two
    // lines.
    souctyEtazi<R>(
        mnozina, QStringLiteral("NhsNktg"), [](const R &a, const R &b) { return a.NKtg == b.NKtg && a.NHS == b.NHS; },
        [](int radek, const R &r) {
            textOdZacatku(radek, 1, QStringLiteral("Za kategorii"));
            textOdZacatku(radek, 2, r.NKtg);
            textOdZacatku(radek, 3, QStringLiteral("Hosp.soubor"));
            textOdZacatku(radek, 4, r.NHS);
        });
}

void VyplnBlok6(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    const std::vector<TEtazeDleKtgHS *> radky = RadkySady<TEtazeDleKtgHS>(mnozina);
    // An empty set has no storey and no group to close.
    if (radky.empty())
        return;
    // Starting from the first row's key keeps the loop from closing a group before one has been
    // listed.
    QString kategorie = radky[0]->NKtg;
    QString hs = radky[0]->NHS;
    double suma = 0.0;
    int p = 0;
    // Prints the key and sum held in the captured variables, so it must run before they move on to
    // the next group. p is the last written row: on entry the last storey, on exit the subtotal.
    // After two storeys p is 2, the subtotal goes to row 3 and the next storey to row 4.
    auto mezisoucet = [&] {
        caraOdZacatku(p, 14);
        VlozRadekPredPojmenovanouBunku(kKonec);
        textOdZacatku(p + 1, 0, QStringLiteral("Za kategorii:"));
        textOdZacatku(p + 1, 1, kategorie);
        textOdZacatku(p + 1, 2, QStringLiteral("Hosp.soub.:"));
        textOdZacatku(p + 1, 3, hs);
        cisloOdZacatku(p + 1, 9, suma);
        suma = 0.0;
        ++p;
        caraOdZacatku(p, 14);
    };
    size_t i = 0;
    while (i < radky.size()) {
        const TEtazeDleKtgHS &r = *radky[i];
        // Runs on every pass, including the one that only closes a group. With the insertion after
        // each storey, a storey takes two sheet rows while p moves by one, so "konec" moves down
        // faster than the lines do.
        VlozRadekPredPojmenovanouBunku(kKonec);
        if (r.NHS != hs || r.NKtg != kategorie) {
            mezisoucet();
            hs = r.NHS;
            kategorie = r.NKtg;
            // i stays where it is: the same row comes round again, now matches the new key and is
            // written. Advancing here would drop the first storey of each new group.
            continue;
        }
        // Text c goes to column c + 1, so the category lands in 1 and the storey in 8, next to the
        // area in 9. The empty second entry only holds its place; the loop skips it and column 2
        // is left untouched.
        const QString texty[] = {r.NKtg, {}, r.NHS, QString::number(r.NOdd), r.NDil, r.NPor, r.NPSK, r.NEtaz};
        for (int c = 0; c < 8; ++c)
            if (c != 1)
                textOdZacatku(p + 1, c + 1, texty[c]);
        cisloOdZacatku(p + 1, 9, r.NEtaz_PP1);
        suma += r.NEtaz_PP1;
        ++i;
        VlozRadekPredPojmenovanouBunku(kKonec);
        ++p;
    }
    // The last group has no following row to trigger its subtotal, so it is closed here.
    mezisoucet();
}

void VyplnBlok7(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    using R = TEtazeDleReviruHS;
    // The administration is part of the key, so districts of the same name under two
    // administrations are not added together.
    souctyEtazi<R>(
        mnozina, QStringLiteral("NhsNRevir"),
        [](const R &a, const R &b) { return a.NSprava == b.NSprava && a.NRevir == b.NRevir && a.NHS == b.NHS; },
        [](int radek, const R &r) {
            textOdZacatku(radek, 1, QStringLiteral("Správa: ") + r.NSprava);
            textOdZacatku(radek, 2, QStringLiteral("Revír: ") + r.NRevir);
            textOdZacatku(radek, 3, QStringLiteral("Hosp.soubor"));
            textOdZacatku(radek, 4, r.NHS);
        });
}

void VyplnBlok10(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    using R = TOddeleniPoOrgUrovnich;
    using Banka = std::array<double, 7>;
    mnozina.setridPodlePropertyString(QStringLiteral("ORG1ORG2ODD"), true);
    const std::vector<R *> radky = RadkySady<R>(mnozina);
    // The braces set all sums to zero; each compartment is added to all three banks, and `soucet`
    // clears only the one it has printed.
    Banka revir{}, sprava{}, lhc{};
    int p = 0;
    // The zeros for an empty set only avoid reading radky[0]; no line prints them, since the
    // district and administration totals are skipped then.
    int a = radky.empty() ? 0 : radky[0]->NORG_UROVEN1;
    int d = radky.empty() ? 0 : radky[0]->NORG_UROVEN2;
    // The order here is the column order: the first area goes to column 3 and the total area to
    // column 9. The bank's size and the loops up to 7 must change with it.
    auto plochy = [](const R &r) {
        return Banka{r.NPorostniPuda, r.NPlBezlesi, r.NLesniPuda, r.NPlJinePoz, r.NPlPUPFL, r.NPlOstatni, r.NPlCelk};
    };
    auto zapisPlochy = [&](const Banka &b) {
        for (int k = 0; k < 7; ++k)
            cisloOdZacatku(p, 3 + k, b[size_t(k)]);
    };
    // A total line between two borders; `popis` writes its texts.
    auto soucet = [&](Banka &banka, const std::function<void()> &popis) {
        // p is the last written row and is raised before `popis` runs; the callbacks capture it by
        // reference and so write into the new row.
        caraOdZacatku(p, 11);
        VlozRadekPredPojmenovanouBunku(kKonec);
        ++p;
        popis();
        zapisPlochy(banka);
        banka = Banka{};
        caraOdZacatku(p, 11);
    };
    auto zaRevir = [&] {
        soucet(revir, [&] {
            textOdZacatku(p, -1, QStringLiteral("Za revír:"));
            textOdZacatku(p, 0, QString::number(a));
            textOdZacatku(p, 1, QString::number(d));
        });
    };
    auto zaSpravu = [&] {
        soucet(sprava, [&] {
            textOdZacatku(p, -1, QStringLiteral("Za správu:"));
            textOdZacatku(p, 0, QString::number(a));
        });
    };
    size_t i = 0;
    while (i < radky.size()) {
        const R &r = *radky[i];
        // Both numbers are compared, so district 1 of administration 2 does not continue district
        // 1 of administration 1. Compartments in (1,1), (1,2) and (2,1), one each, take rows 1, 3
        // and 6; district totals take 2, 4 and 7, administration totals 5 and 8, and the unit's
        // total 9.
        if (r.NORG_UROVEN1 == a && r.NORG_UROVEN2 == d) {
            VlozRadekPredPojmenovanouBunku(kKonec);
            ++p;
            textOdZacatku(p, 0, QString::number(r.NORG_UROVEN1));
            textOdZacatku(p, 1, QString::number(r.NORG_UROVEN2));
            textOdZacatku(p, 2, QString::number(r.NOdd));
            const Banka b = plochy(r);
            zapisPlochy(b);
            for (size_t k = 0; k < 7; ++k) {
                revir[k] += b[k];
                sprava[k] += b[k];
                lhc[k] += b[k];
            }
            ++i;
            continue;
        }
        // The district is closed before its administration, and `a` changes only after both totals
        // have printed it. i is not advanced, so the row is read again under the new key.
        zaRevir();
        d = r.NORG_UROVEN2;
        if (r.NORG_UROVEN1 != a) {
            zaSpravu();
            a = r.NORG_UROVEN1;
        }
    }
    // A set without rows has no district or administration: the unit's
    // total stands alone, with zeros.
    if (!radky.empty()) {
        zaRevir();
        zaSpravu();
    }
    soucet(lhc, [&] { textOdZacatku(p, -1, QStringLiteral("Za LHC:")); });
}

void VyplnBlok32(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    using R = TPrirustyPoHS_ZvlSt_Ktg;
    using Soucty = std::array<qint64, 3>;
    // The rows are fetched after this sort, since the group test below looks only at the next row.
    mnozina.setridPodlePropertyString(QStringLiteral("KtgZvlStHs"), true);
    const std::vector<R *> radky = RadkySady<R>(mnozina);
    Soucty kategorie{}, lhc{};
    int p = 0;
    auto zapisSoucty = [&](const Soucty &s) {
        for (int k = 0; k < 3; ++k)
            textOdZacatku(p, 3 + k, QString::number(s[size_t(k)]));
    };
    for (size_t i = 0; i < radky.size(); ++i) {
        const R &r = *radky[i];
        // The totals add the rounded values the lines show.
        const Soucty zaokrouhlene{RoundHalfEvenToInt(r.NCBP), RoundHalfEvenToInt(r.NPMP), RoundHalfEvenToInt(r.NCPP)};
        textOdZacatku(p, 0, r.NKtg);
        textOdZacatku(p, 1, r.NZvlSt);
        textOdZacatku(p, 2, r.NHS);
        zapisSoucty(zaokrouhlene);
        // A mean age over no reduced area is none: the cell stays empty.
        if (r.maPrumVek())
            textOdZacatku(p, 6, QString::number(RoundHalfEvenToInt(r.NPrumVek())));
        ++p;
        for (size_t k = 0; k < 3; ++k) {
            // Two rows of 1.4 show 1 and 1 and give a total of 2, although their exact sum of 2.8
            // would round to 3.
            kategorie[k] += zaokrouhlene[k];
            lhc[k] += zaokrouhlene[k];
        }
        const bool posledni = i + 1 == radky.size();
        // A change of category or of NZvlSt closes the group; a change of NHS alone does not.
        if (!posledni && radky[i + 1]->NKtg == r.NKtg && radky[i + 1]->NZvlSt == r.NZvlSt)
            continue;
        // p has moved past the last line and is the subtotal's row. Groups of two rows and one row
        // take rows 0 and 1, subtotal 2, row 3, subtotal 4 and the overall total in 5.
        caraOdZacatku(p - 1, 14);
        caraOdZacatku(p, 14);
        textOdZacatku(p, 0, QStringLiteral("celkem za kategorii: ") + r.NKtg);
        zapisSoucty(kategorie);
        kategorie = Soucty{};
        // The overall total is written inside the loop, so an empty set leaves the sheet
        // untouched, unlike block 10, which still prints a line of zeros.
        if (posledni) {
            ++p;
            caraOdZacatku(p - 1, 14);
            caraOdZacatku(p, 14);
            textOdZacatku(p, 0, QStringLiteral("celkem za LHC: "));
            zapisSoucty(lhc);
        }
        ++p;
    }
}

} // namespace pluvo
