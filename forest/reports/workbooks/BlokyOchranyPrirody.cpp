/*
 * Fills two workbooks with the protected areas of a unit, one section for each kind of protection
 * that has rows. Both fillings walk the same list of kinds, take the set's selection for the kind
 * and write downwards with a running row number, which the section and total helpers receive by
 * reference and move past what they wrote. SkOchrPrir copies format rows of its template and
 * deletes them last, while OchrPrSum draws its borders and heading font directly. Areas travel as
 * arrays of four numbers, added up level by level until a group closes.
 */
#include "forest/reports/workbooks/BlokyOchranyPrirody.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/e_OchranaPrirody.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/unit/e_LesniCelek.h"

#include <array>

namespace pluvo {

namespace {

// The four areas of a line: stand soil, non-stocked land, other land and
// other areas.
using PlochyOchrany = std::array<double, 4>;

// Works for the rows of both sets because they name their area fields alike. The order of the four
// values is fixed: plochySouhrnu and plochySkupin pick the columns by index.
template <typename R> PlochyOchrany plochyRadkuOchrany(const R &r)
{
    return {r.porPuda, r.Bzl_Pl, r.Jine_Pl, r.Ost_PL};
}

void pridejPlochyOchrany(PlochyOchrany &soucet, const PlochyOchrany &plochy)
{
    for (std::size_t i = 0; i < soucet.size(); ++i)
        soucet[i] += plochy[i];
}

// The texts of a kind's section in one of the two workbooks.
struct TextySekceOchrany {
    // The kind is plain ASCII, compared as Latin-1; the headings carry accents, so the display
    // texts are read as UTF-8.
    const char *druh;
    const char *nadpis;
    const char *mezisoucet; // the area subtotal's prefix; none: no subtotal
    const char *celkem;
};

// A kind missing from the table gets the texts of the first entry, so a new kind needs an entry in
// both tables.
const TextySekceOchrany &textySekce(const TextySekceOchrany (&tabulka)[10], const QString &druh)
{
    for (const TextySekceOchrany &t : tabulka)
        if (druh == QLatin1String(t.druh))
            return t;
    return tabulka[0];
}

// "OchrPrSum": the two blanks after "Celkem" are the workbook's own.
constexpr TextySekceOchrany kSekceSouhrnu[10] = {
    {"CHKO", "Chráněné krajinné oblasti (CHKO)", "Celkem CHKO ", "Celkem  za CHKO:"},
    {"NP", "Národní parky (NP)", "Celkem NP ", "Celkem  za NP:"},
    {"ZvlSt", "Zvláštní statuty", nullptr, "Celkem za zvl.st.:"},
    {"NPR", "Národní přírodní rezervace (NPR)", nullptr, "Celkem  za NPR:"},
    {"PR", "Přírodní rezervace (PR)", nullptr, "Celkem  za PR:"},
    {"PP", "Přírodní památky (PP)", nullptr, "Celkem  za PP:"},
    {"NPP", "Národní přírodní památky (NPP)", nullptr, "Celkem  za NPP:"},
    {"SCHU", "Smluvně chráněná území (SCHU)", nullptr, "Celkem  za SCHU:"},
    {"PO", "NATURA 2000 - Ptačí oblasti (PO)", nullptr, "Celkem  za PO:"},
    {"EVL", "NATURA 2000 - evropsky významné lokality (EVL)", nullptr, "Celkem  za EVL:"},
};

// "SkOchrPrir": the CHKO heading ends in one blank, the NP one in three.
constexpr TextySekceOchrany kSekceSkupin[10] = {
    {"CHKO", "Chráněné krajinné oblasti (CHKO) ", "Celkem za CHKO ", "Celkem CHKO za LHC: "},
    {"NP", "Národní parky   ", "Celkem za NP ", "Celkem NP za LHC: "},
    {"ZvlSt", "Zvláštní statuty", "Celkem za zvl.st. ", "Celkem zvl.st. za LHC: "},
    {"NPR", "Národní přírodní rezervace (NPR)", "Celkem za NPR ", "Celkem NPR za LHC: "},
    {"PR", "Přírodní rezervace (PR)", "Celkem za PR ", "Celkem PR za LHC: "},
    {"PP", "Přírodní památky (PP)", "Celkem za PP ", "Celkem PP za LHC: "},
    {"NPP", "Národní přírodní památky (NPP)", "Celkem za NPP ", "Celkem NPP za LHC: "},
    {"SCHU", "Smluvně chráněná území (SCHU)", "Celkem za SCHU ", "Celkem SCHU za LHC: "},
    {"PO", "NATURA 2000 - Ptačí oblasti (PO)", "Celkem za PO ", "Celkem PO za LHC: "},
    {"EVL", "NATURA 2000 - evropsky významné lokality (EVL)", "Celkem za EVL ", "Celkem EVL za LHC: "},
};

// The kinds whose areas are divided into zones: their lines or headings name the zone, and
// SkOchrPrir adds a total for each zone.
bool maZonyOchrany(const QString &druh)
{
    return druh == QLatin1String("CHKO") || druh == QLatin1String("NP");
}

// The name of a protected area without its leading code ("5-Křivoklátsko"
// gives "Křivoklátsko").
QString nazevOblastiOchrany(const QString &jmeno)
{
    return forest::TextAfterFirstChar(jmeno, QLatin1Char('-'));
}

// "5-Křivoklátsko" with the zone "2" gives "Křivoklátsko  2 zóna", with two blanks before the
// zone.
QString nazevSeZonou(const QString &jmeno, const QString &zona)
{
    return nazevOblastiOchrany(jmeno) + QStringLiteral("  ") + zona + QStringLiteral(" zóna");
}

// Texts of the plan go in as texts: a name is never read as a formula.
void TextOchrany(int r, int c, const QString &text)
{
    ZapisTextDoBunkyListu1(r, c, text);
}

void CisloOchrany(int r, int c, double cislo)
{
    ZapisCisloDoVzorceListu1(r, c, cislo);
}

void hlavickaLHC(TLesniCelek &celek, int sloupecNazvu, const QString &predNazvem)
{
    TLHC *lhc = celek.LHC();
    // Without an LHC each property reads as empty, so the labels are still written: the validity
    // becomes "Platnost:  - ".
    const auto hodnota = [lhc](const char *vlastnost) {
        return lhc ? lhc->GetPropertyStringByName(QLatin1String(vlastnost)) : QString();
    };
    TextOchrany(2, sloupecNazvu, predNazvem + hodnota("LHC_NAZ"));
    TextOchrany(2, 5,
                QStringLiteral("Platnost: ") + hodnota("LHP_OD") + QStringLiteral(" - ") + hodnota("LHP_DO"));
}

// ---- "OchrPrSum"

// The bottom borders of a heading, subtotal or total line: the row above
// and the line's own, 8 cells from column 1.
void oramujRadekSouhrnu(int r)
{
    // The line above closes whatever stands there: for the first heading, in row 5, that is row 4.
    OramujBunkyListu1(r - 1, 1, 3, 8);
    OramujBunkyListu1(r, 1, 3, 8);
}

// Columns 3 to 8 of a line: the areas, their sum and the share of the
// unit in percent to two decimals; the share stays empty in a unit
// without area.
void plochySouhrnu(int r, const PlochyOchrany &p, double plochaLHC)
{
    CisloOchrany(r, 3, p[0]);
    CisloOchrany(r, 4, p[1]);
    CisloOchrany(r, 5, p[2]);
    CisloOchrany(r, 6, p[0] + p[1] + p[2]);
    CisloOchrany(r, 7, p[3]);
    if (plochaLHC > 0.001) {
        // The share counts other areas too, although column 6 leaves them out. Areas of 10, 2, 1
        // and 0.5 in a unit of 410 put 13 in column 6, and 13.5 / 410 * 10000 = 329.27 rounds to
        // 329, so the share is 3.29.
        const double suma = p[0] + p[1] + p[2] + p[3];
        CisloOchrany(r, 8, double(RoundHalfEvenToInt(suma / plochaLHC * 10000.0)) / 100.0);
    }
}

// Leaves the sum as it is, unlike soucetSkupin: a caller that goes on adding to it for the next
// group has to clear it.
void soucetSouhrnu(int &r, const QString &popis, const PlochyOchrany &p, double plochaLHC)
{
    oramujRadekSouhrnu(r);
    TextOchrany(r, 2, popis);
    plochySouhrnu(r, p, plochaLHC);
    ++r;
}

// ---- "SkOchrPrir"

// Columns 5 to 9 of a line: the three areas, their sum and other areas.
void plochySkupin(int r, const PlochyOchrany &p)
{
    CisloOchrany(r, 5, p[0]);
    CisloOchrany(r, 6, p[1]);
    CisloOchrany(r, 7, p[2]);
    CisloOchrany(r, 8, p[0] + p[1] + p[2]);
    CisloOchrany(r, 9, p[3]);
}

// Writes the sum and sets it to zero, so the next group of that level starts afresh. The format
// row is copied first, as a later copy would overwrite the cells just filled.
void soucetSkupin(int &r, int vzor, const QString &popis, PlochyOchrany &p)
{
    KopirujRadekListu1(vzor, r);
    TextOchrany(r, 1, popis);
    plochySkupin(r, p);
    p = {};
    ++r;
}

// The template's format rows of "SkOchrPrir".
constexpr int kVzorNadpisu = 6;
constexpr int kVzorOblasti = 7;
constexpr int kVzorPrvnihoRadku = 11;
constexpr int kVzorDalsihoRadku = 12;
constexpr int kVzorMezisouctu = 14;
constexpr int kVzorSouctuOblasti = 17;
constexpr int kVzorCelku = 18;
// Output has to start below this row, because the range from the heading's format row down to here
// is deleted at the end.
constexpr int kPosledniVzor = 19;

// Writes one section in a single pass over the selection. A change reported at row i opens a group
// before the line, and a change at i + 1 closes it after the line; after the last row that index
// equals the number of rows. The rows must therefore stand grouped by area, zone and
// organisational unit.
void sekceSkupin(TSkupinyOchrPrirMN &vyber, const TextySekceOchrany &texty, int &r)
{
    const QString druh = QString::fromLatin1(texty.druh);
    const bool zony = maZonyOchrany(druh);
    KopirujRadekListu1(kVzorNadpisu, r);
    TextOchrany(r, 2, QString::fromUtf8(texty.nadpis));
    ++r;
    // One running sum per level: organisational unit, zone, area and section. Each line is added
    // to all four, and each is cleared only when its own total is written. Lines of 2, 3 and 5
    // with a new organisational unit at the third give unit totals of 5 and 5 and a section total
    // of 10.
    PlochyOchrany skupina{}, zona{}, oblast{}, sekce{};
    const std::vector<TSkupinyOchrPrir *> radky = RadkySady<TSkupinyOchrPrir>(vyber);
    for (int i = 0; i < int(radky.size()); ++i) {
        const TSkupinyOchrPrir &radek = *radky[std::size_t(i)];
        if (zony ? vyber.ZmenaOchrLokalityCiZony(i) : vyber.ZmenaOchrLokality(i)) {
            KopirujRadekListu1(kVzorOblasti, r);
            // An area without zones keeps its leading code in this heading; its total below is
            // written without the code.
            TextOchrany(r, 1, zony ? nazevSeZonou(radek.OchrJmeno, radek.Zona) : radek.OchrJmeno);
            ++r;
        }
        // Only the first line of an organisational unit carries its name; the following lines use
        // a format row of their own.
        if (vyber.ZmenaOrgUr(i)) {
            KopirujRadekListu1(kVzorPrvnihoRadku, r);
            TextOchrany(r, 2, radek.OrgUROchNazvy());
        } else {
            KopirujRadekListu1(kVzorDalsihoRadku, r);
        }
        CisloOchrany(r, 3, radek.OddOch);
        TextOchrany(r, 4, radek.ZkrDilPorPSK);
        const PlochyOchrany plochy = plochyRadkuOchrany(radek);
        plochySkupin(r, plochy);
        ++r;
        for (PlochyOchrany *soucet : {&skupina, &zona, &oblast, &sekce})
            pridejPlochyOchrany(*soucet, plochy);
        // Totals close from the innermost level outwards, so the unit's total stands above the
        // zone's and the zone's above the area's.
        if (vyber.ZmenaOrgUr(i + 1))
            soucetSkupin(r, kVzorMezisouctu, QStringLiteral("Celkem ") + radek.OrgUROchNazvy(), skupina);
        // For kinds without zones this sum keeps growing but is never written.
        if (zony && vyber.ZmenaOchrLokalityCiZony(i + 1))
            soucetSkupin(r, kVzorMezisouctu,
                         QStringLiteral("Celkem ") + nazevSeZonou(radek.OchrJmeno, radek.Zona), zona);
        if (vyber.ZmenaOchrLokality(i + 1))
            soucetSkupin(r, kVzorSouctuOblasti,
                         QString::fromUtf8(texty.mezisoucet) + nazevOblastiOchrany(radek.OchrJmeno), oblast);
    }
    soucetSkupin(r, kVzorCelku, QString::fromUtf8(texty.celkem), sekce);
}

} // namespace

void VyplnBlok3(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    auto &sada = SadaBloku<TSkupinyOchrPrirMN>(mnozina, "SkOchrPrir");
    hlavickaLHC(celek, 1, QStringLiteral("LHC: "));
    // The first row below the format rows; each section continues where the previous one stopped.
    int r = 20;
    for (const QString &druh : DruhyOchranyVSestavach()) {
        // The selection shares the set's rows and frees none of them.
        const std::unique_ptr<TSkupinyOchrPrirMN> vyber = sada.vyberPodleOchrPrir(druh);
        if (vyber->GetCount() > 0)
            sekceSkupin(*vyber, textySekce(kSekceSkupin, druh), r);
    }
    // Has to come after the last section, since every line is copied from these rows by their
    // fixed numbers.
    SmazRadkyListu1(kVzorNadpisu, kPosledniVzor, r);
}

void VyplnBlok4(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    auto &sada = SadaBloku<TPlochyOchrPrirMN>(mnozina, "OchrPrSum");
    hlavickaLHC(celek, 2, QString());
    // Taken from the whole set and not from a selection, so the shares of all kinds have the same
    // base.
    const double plochaLHC = sada.plochaLHC();
    int r = 5;
    for (const QString &druh : DruhyOchranyVSestavach()) {
        const std::unique_ptr<TPlochyOchrPrirMN> vyber = sada.vyberPodleOchrPrir(druh);
        const std::vector<TPlochyOchrPrir *> radky = RadkySady<TPlochyOchrPrir>(*vyber);
        if (radky.empty())
            continue;
        const TextySekceOchrany &texty = textySekce(kSekceSouhrnu, druh);
        const bool zony = maZonyOchrany(druh);
        oramujRadekSouhrnu(r);
        TextOchrany(r, 2, QString::fromUtf8(texty.nadpis));
        NastavPismoZnakuBunky(r, 2, 1, 200, QStringLiteral("Arial"), 10, QStringLiteral("Tučné"));
        ++r;
        PlochyOchrany oblast{}, sekce{};
        bool mezisoucet = false;
        for (std::size_t i = 0; i < radky.size(); ++i) {
            const TPlochyOchrPrir &radek = *radky[i];
            CisloOchrany(r, 1, radek.SpecOchr);
            TextOchrany(r, 2,
                        zony ? nazevSeZonou(radek.OchrJmeno, radek.Zona)
                             : nazevOblastiOchrany(radek.OchrJmeno));
            const PlochyOchrany plochy = plochyRadkuOchrany(radek);
            plochySouhrnu(r, plochy, plochaLHC);
            pridejPlochyOchrany(oblast, plochy);
            pridejPlochyOchrany(sekce, plochy);
            ++r;
            // Kinds without zones have no subtotal prefix in kSekceSouhrnu, so they must leave
            // before that null text is used.
            if (!zony)
                continue;
            // A subtotal after every area once the section holds more than
            // one, the last area's too.
            const bool posledni = i + 1 == radky.size();
            // Areas 5, 5, 7 give a subtotal after the second line and, because one was written,
            // another after the last; 5, 5 alone gives none, as the section total would repeat it.
            // Lines of one area must be adjacent, or it would be split into several subtotals.
            if ((!posledni && radky[i + 1]->SpecOchr != radek.SpecOchr) || (posledni && mezisoucet)) {
                soucetSouhrnu(r,
                              QString::fromUtf8(texty.mezisoucet) + nazevOblastiOchrany(radek.OchrJmeno) +
                                  QLatin1Char(':'),
                              oblast, plochaLHC);
                oblast = {};
                mezisoucet = true;
            }
        }
        soucetSouhrnu(r, QString::fromUtf8(texty.celkem), sekce, plochaLHC);
    }
}

} // namespace pluvo
