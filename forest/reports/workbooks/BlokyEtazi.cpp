/*
 * Writes the storey lists into a workbook cell by cell, at offsets from the named cell "Zacatek".
 * Each block function gets its typed set through SadaBloku, sorts it where the list needs an
 * order, then walks the rows from RadkySady with its own row counter; small helpers turn that
 * counter and a column into a cell. Column -1 is the one left of the named cell. The first-degree
 * and multi-storey lists share SeznamEtaziStupne and differ in title and in column 5. No block
 * here reads `celek`.
 */
#include "forest/reports/workbooks/BlokyEtazi.h"

#include "forest/model/sets/ForestText.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/e_EtazeDleStupnu.h"
#include "forest/reports/statistics/e_ProbirkyVEtazich.h"
#include "forest/reports/statistics/e_SeznamyEtazi.h"
#include "forest/reports/workbooks/SestavyLCR.h"

namespace pluvo {

namespace {

const QString &ZacatekEtazi()
{
    static const QString jmeno = QStringLiteral("Zacatek");
    return jmeno;
}

void TextEtazi(int r, int c, const QString &text)
{
    ZapisTextOdPojmenovaneBunky(ZacatekEtazi(), r, c, text);
}

// Whole numbers go out as text made by QString::number, while CisloEtazi hands over a double;
// moving a column from one helper to the other changes what the cell receives.
void CeleEtazi(int r, int c, int cislo)
{
    ZapisTextOdPojmenovaneBunky(ZacatekEtazi(), r, c, QString::number(cislo));
}

void CisloEtazi(int r, int c, double cislo)
{
    ZapisCisloOdPojmenovaneBunky(ZacatekEtazi(), r, c, cislo);
}

// A continuous bottom edge under row r of `pocet` cells from column c.
void CaraEtazi(int r, int c, int tloustka, int pocet)
{
    OramujBunkyOdPojmenovane(ZacatekEtazi(), r, c, tloustka, pocet);
}

constexpr int kSilna = 4;
constexpr int kVlasova = 1;

// Columns 0 to 4: compartment (as text), sub-compartment, stand, group and
// storey.
void OznaceniEtazi(int r, int odd, const QString &dil, const QString &por, const QString &psk, const QString &etaz)
{
    CeleEtazi(r, 0, odd);
    TextEtazi(r, 1, dil);
    TextEtazi(r, 2, por);
    TextEtazi(r, 3, psk);
    TextEtazi(r, 4, etaz);
}

// Serves the rows that can be taken as TSeznEtazi. Block 31 passes the five fields one by one, and
// block 23 writes its own designation because the method takes column 0 there.
void OznaceniEtazi(int r, const TSeznEtazi &e)
{
    OznaceniEtazi(r, e.NOdd, e.NDil, e.NPor, e.NPSK, e.NEtaz);
}

// The closing lines of a storey list: thick lines under rows r - 1 and r,
// "Celkem : " in row r and the two sums in their columns.
void CelkemEtazi(int r, int pocetBunek, int sloupecS1, double s1, double s2)
{
    // r is the row after the last storey. Five storeys fill rows 0 to 4, so the total goes to row
    // 5, with lines under rows 4 and 5. An empty list gives r = 0: the first line then falls under
    // the row above "Zacatek" and both sums are 0.
    CaraEtazi(r - 1, -1, kSilna, pocetBunek);
    CaraEtazi(r, -1, kSilna, pocetBunek);
    TextEtazi(r, 0, QStringLiteral("Celkem : "));
    CisloEtazi(r, sloupecS1, s1);
    CisloEtazi(r, sloupecS1 + 1, s2);
}

// The list of a first-degree or multi-storey set: column 5 the age or the
// old designation, 6 and 7 the group's and the storey's areas.
void SeznamEtaziStupne(TStatistickaMnozina &mnozina, const QString &nadpis, bool sVekem)
{
    // The title has a fixed place on the sheet and does not depend on where "Zacatek" lies.
    ZapisTextDoBunkyListu1(3, 5, nadpis);
    int r = 0;
    double s1 = 0.0, s2 = 0.0;
    for (const TViceEtazStup1 *e : RadkySady<TViceEtazStup1>(mnozina)) {
        OznaceniEtazi(r, *e);
        if (sVekem)
            CeleEtazi(r, 5, e->NVek);
        else
            TextEtazi(r, 5, e->NStareOzn);
        CisloEtazi(r, 6, e->NPSK_P);
        CisloEtazi(r, 7, e->NEtaz_PS1);
        s1 += e->NPSK_P;
        s2 += e->NEtaz_PS1;
        ++r;
    }
    // Passing 6 puts the sums under the columns they add up, 6 and 7.
    CelkemEtazi(r, 14, 6, s1, s2);
}

} // namespace

void VyplnBlokProbirek(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    auto &sada = SadaBloku<TProbirkyVEtazichMN>(mnozina, "Pror");
    double s1 = 0.0, s2 = 0.0;
    int n = 0;
    for (const TProbirkyVEtazich *e : RadkySady<TProbirkyVEtazich>(sada)) {
        VlozRadekPredPojmenovanouBunku(QStringLiteral("konec"));
        OznaceniEtazi(n, *e);
        CisloEtazi(n, 5, e->NPlochaProb);
        CisloEtazi(n, 6, e->NPSK_P);
        s1 += e->NPlochaProb;
        s2 += e->NPSK_P;
        ++n;
    }
    // n is one past the last storey, and that row gets the line but no values. Three storeys take
    // rows 0 to 2, the line runs under row 3 and the total stands in row 4.
    CaraEtazi(n, -1, kSilna, 14);
    VlozRadekPredPojmenovanouBunku(QStringLiteral("konec"));
    TextEtazi(n + 1, -1, QStringLiteral("Celkem :"));
    CisloEtazi(n + 1, 5, s1);
    CisloEtazi(n + 1, 6, s2);
}

void VyplnBlok21(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    auto &sada = SadaBloku<TMytEtZakm6MN>(mnozina, "MytZakm6");
    // The sort has to come before RadkySady is called, so that the loop meets the rows in this
    // order.
    sada.setridPodlePropertyString(QStringLiteral("HSODDDILPOR"), true);
    int r = 0;
    for (const TMytEtZakm6 *e : RadkySady<TMytEtZakm6>(sada)) {
        // The management set goes to column -1, which leaves columns 0 to 4 to the designation as
        // in the other lists.
        TextEtazi(r, -1, e->NHS);
        OznaceniEtazi(r, *e);
        CeleEtazi(r, 5, e->NZAKM);
        CisloEtazi(r, 6, e->NPSK_P);
        CeleEtazi(r, 7, e->NZas_Celk);
        CisloEtazi(r, 8, e->NPlochaTezby);
        CeleEtazi(r, 9, e->NObjemTezby);
        ++r;
    }
}

void VyplnBlok22(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    auto &sada = SadaBloku<THoliny_vxyzMN>(mnozina, "Hol_vxyz");
    int r = 0;
    // Without a sort here, the lines follow the order in which the set hands over its rows.
    for (const THoliny_vxyz *e : RadkySady<THoliny_vxyz>(sada)) {
        OznaceniEtazi(r, *e);
        CisloEtazi(r, 5, e->NEtaz_PP1);
        ++r;
    }
}

void VyplnBlok23(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    auto &sada = SadaBloku<TZpusobZjZasobMN>(mnozina, "ZpZZasob");
    sada.setridPodlePropertyString(QStringLiteral("M_Z_ZASOBYOddDilPorPSK"), true);
    // The vector is taken after the sort because subtotals compare neighbouring rows only: a
    // method whose rows did not stand together would get several subtotals.
    const std::vector<TZpusobZjZasob *> radky = RadkySady<TZpusobZjZasob>(sada);
    int r = 0;
    double s = 0.0;
    for (size_t i = 0; i < radky.size(); ++i) {
        const TZpusobZjZasob &e = *radky[i];
        CeleEtazi(r, 0, e.NM_Z_ZASOBY);
        TextEtazi(r, 1, QString::number(e.NOdd));
        TextEtazi(r, 2, e.NDil);
        TextEtazi(r, 3, e.NPor);
        TextEtazi(r, 4, e.NPSK);
        TextEtazi(r, 5, e.NEtaz);
        CisloEtazi(r, 6, e.NPSK_P);
        s += e.NPSK_P;
        ++r;
        const bool posledni = i + 1 == radky.size();
        // Testing `posledni` first keeps radky[i + 1] inside the vector, and makes the last row
        // close its method.
        if (!posledni && radky[i + 1]->NM_Z_ZASOBY == e.NM_Z_ZASOBY)
            continue;
        // r already points at the subtotal's row. With methods 1, 1, 2 the storeys take rows 0 and
        // 1 and the subtotal row 2; r += 2 then skips row 3, the next storey goes to row 4 and its
        // subtotal to row 5.
        CaraEtazi(r - 1, -1, kSilna, 14);
        CaraEtazi(r, -1, kSilna, 14);
        TextEtazi(r, -1, QStringLiteral("Součet za způsob zj.zás. ") + QString::number(e.NM_Z_ZASOBY));
        CisloEtazi(r, 6, s);
        s = 0.0;
        if (!posledni)
            r += 2;
    }
}

void VyplnBlok24(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    auto &sada = SadaBloku<TEtazStup1DrevMN>(mnozina, "EtSt1Dr");
    ZapisTextDoBunkyListu1(3, 5, QStringLiteral("První věkový stupeň dle dřevin"));
    const std::vector<TEtazStup1Drev *> radky = RadkySady<TEtazStup1Drev>(sada);
    int r = 0;
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < radky.size(); ++i) {
        const TEtazStup1Drev &e = *radky[i];
        // A storey has a row for each species, but only a row with tisknoutVse writes the
        // designation and areas. The sums are taken under the same flag, so a storey of 0.8 with
        // three species adds 0.8 and not 2.4.
        if (e.tisknoutVse) {
            if (i > 0)
                CaraEtazi(r - 1, 0, kVlasova, 12);
            OznaceniEtazi(r, e);
            CeleEtazi(r, 5, e.NVek);
            CeleEtazi(r, 6, e.StZakm);
            CisloEtazi(r, 7, e.NPSK_P);
            CisloEtazi(r, 8, e.NEtaz_PS1);
            s1 += e.NPSK_P;
            s2 += e.NEtaz_PS1;
        }
        TextEtazi(r, 9, e.StDrev);
        CeleEtazi(r, 10, e.StZast);
        CeleEtazi(r, 11, e.StVyska);
        ++r;
    }
    CelkemEtazi(r, 13, 7, s1, s2);

    DrevinyPlZast &slozeni = DrevinyPlZastJednotky();
    // The composition is calculated from the rows just listed, and must be ready before uvedene()
    // and maPodily() are asked below.
    slozeni.SpocitejDrevinyPlZast(radky);
    // Leaves one row free under the total. Five species rows put the total in row 5, these
    // headings in row 7 and the first species of the composition in row 8.
    r += 2;
    TextEtazi(r, 6, QStringLiteral("Celkem po dřevinách: "));
    TextEtazi(r, 9, QStringLiteral("Dřev: "));
    TextEtazi(r, 10, QStringLiteral("Plocha "));
    TextEtazi(r, 11, QStringLiteral("Zast. %"));
    for (const TDrevinaPlZast *p : slozeni.uvedene()) {
        ++r;
        TextEtazi(r, 9, p->dDR_ZKR);
        CisloEtazi(r, 10, p->plocha);
        // Without a sum of areas there is no share: the cell stays empty.
        if (slozeni.maPodily())
            CisloEtazi(r, 11, p->zastoup);
    }
}

void VyplnBlok25(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    SeznamEtaziStupne(SadaBloku<TEtazStup1MN>(mnozina, "EtSt1"), QStringLiteral("První věkový stupeň"), true);
}

QString NadpisViceEtazi(const TStatistickaMnozina &mnozina)
{
    // A pointer dynamic_cast gives null for another type instead of throwing, so the tests can
    // follow one another. A set matching none of the four gets the title for all degrees.
    if (dynamic_cast<const TViceEtazStup1aMN *>(&mnozina))
        return QStringLiteral("První věkový stupeň v etáži");
    if (dynamic_cast<const TViceEtazStup2aMN *>(&mnozina))
        return QStringLiteral("Druhý věkový stupeň v etáži");
    if (dynamic_cast<const TViceEtazStup3aMN *>(&mnozina))
        return QStringLiteral("Třetí věkový stupeň v etáži");
    if (dynamic_cast<const TViceEtazStup4aMN *>(&mnozina))
        return QStringLiteral("Čvrtý věkový stupeň v etáži");
    return QStringLiteral("Všechny věkové stupně v etáži");
}

void VyplnBlokViceEtazi(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    auto &sada = SadaBloku<TViceEtazStupMN>(mnozina, "VicEtSt1");
    // The reference keeps the set's real type, from which the title is chosen. With false, column
    // 5 shows the old designation instead of the age.
    SeznamEtaziStupne(sada, NadpisViceEtazi(sada), false);
}

void VyplnBlok31(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    auto &sada = SadaBloku<TSeznDrevinHmotnMN>(mnozina, "DrevHmot");
    int r = 0;
    for (const TSeznDrevinHmotn *e : RadkySady<TSeznDrevinHmotn>(sada)) {
        // The designation is repeated on every species row, unlike block 24, and the list has no
        // total.
        OznaceniEtazi(r, e->NOdd, e->NDil, e->NPor, e->NPSK, e->NEtaz);
        TextEtazi(r, 5, e->NDR_ZKR);
        CeleEtazi(r, 6, e->NZAST);
        CisloEtazi(r, 7, e->NHmotnatost);
        ++r;
    }
}

} // namespace pluvo
