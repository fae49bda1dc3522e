#include "forest/reports/workbooks/BlokyPoskozeniAUradu.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/e_PlochyUradu.h"
#include "forest/reports/statistics/e_Poskozeni.h"
#include "forest/reports/statistics/e_VypisyLHP.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/unit/e_LesniCelek.h"

#include <QDir>

#include <array>
#include <vector>

namespace pluvo {

namespace {

// The rows of a set in set order, of the row class R.
template <typename R> std::vector<R *> RadkyBlokuUradu(TStatistickaMnozina &mnozina)
{
    std::vector<R *> radky;
    const int n = mnozina.GetCount();
    radky.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        if (auto *r = dynamic_cast<R *>(mnozina.Get(i)))
            radky.push_back(r);
    return radky;
}

// Writers of "List1" as the blocks use them: a text, a number always
// written, a number that leaves the cell as the template row has it when
// it is below 1e-5, and an integer.
void TextUradu(int r, int c, const QString &text)
{
    ZapisTextDoBunkyListu1(r, c, text);
}

void CisloUradu(int r, int c, double cislo)
{
    ZapisCisloDoBunkyListu1(r, c, false, cislo);
}

void CisloNeboSablonaUradu(int r, int c, double cislo)
{
    ZapisCisloDoBunkyListu1(r, c, true, cislo);
}

void CeleUradu(int r, int c, qint64 cislo)
{
    // The decimal text of an integer lands as a number cell; it is written
    // as the number straight away, without a text to make and read again.
    ZapisCisloDoBunkyListu1(r, c, false, double(cislo));
}

// Deletes the template rows once the output is written.
void SmazVzoryUradu(int prvni, int posledni, int &r)
{
    SmazRadkyListu1(prvni, posledni, r);
}

// Columns 1 to 33 of an extract line, shared by the storey and species
// workbooks.
void ZapisRadekVypisu(int r, const TVybLHPZurnak &v)
{
    CeleUradu(r, 1, v.nOddeleni);
    TextUradu(r, 2, v.nDilec);
    TextUradu(r, 3, v.nPorost);
    TextUradu(r, 4, v.nPsk);
    CisloUradu(r, 5, v.nPSK_P);
    TextUradu(r, 6, v.nEtaz);
    CisloUradu(r, 7, v.nEtaz_PP);
    CisloUradu(r, 8, v.nEtaz_PS);
    TextUradu(r, 9, v.nKateg);
    TextUradu(r, 10, v.nZvl_St);
    TextUradu(r, 11, v.nLT);
    CeleUradu(r, 12, v.nKU_KOD);
    TextUradu(r, 13, v.nKU_NAZ);
    TextUradu(r, 14, v.nHS);
    CeleUradu(r, 15, v.nVek);
    CeleUradu(r, 16, v.nZakm);
    CeleUradu(r, 17, v.nZAS_HA);
    CeleUradu(r, 18, v.nZAS_CEL);
    TextUradu(r, 19, v.nTV_NAL);
    CeleUradu(r, 20, v.nTV_POC);
    CeleUradu(r, 21, v.nTV_ZAS);
    CisloUradu(r, 22, v.nTV_P);
    CeleUradu(r, 23, v.nTEZ_PROC);
    CeleUradu(r, 24, v.nOBMYTI);
    CeleUradu(r, 25, v.nOBN_DOBA);
    CisloNeboSablonaUradu(r, 26, v.nTO_P);
    CeleUradu(r, 27, v.nTO_ZAS);
    TextUradu(r, 28, v.nPRO_NAL);
    CeleUradu(r, 29, v.nPRO_POC);
    CisloNeboSablonaUradu(r, 30, v.nPRO_P);
    TextUradu(r, 31, v.nZAL_DRUH);
    CisloNeboSablonaUradu(r, 32, v.nZAL_P);
    TextUradu(r, 33, v.nMZD);
}

// The pollution classes a zone workbook shows, by their index in the row
// (class 0 is shown nowhere): 0/1, 1, 2, 3a, 3b, 4a, 4b.
constexpr std::array<int, 7> kTridyZonyImisi = {1, 2, 3, 4, 5, 6, 7};

// Below this area a pollution class counts as empty in a zone workbook.
constexpr double kPrazdnaTridaImisi = 0.0001;

bool MaTridyImisi(const TPlochyDR_IMISE &radek)
{
    for (int t : kTridyZonyImisi)
        if (radek.plocha[std::size_t(t)] > kPrazdnaTridaImisi)
            return true;
    return false;
}

// One zone's workbook of the pollution classes; false when the zone has no
// rows and nothing was written.
bool ZapisPasmoImisi(TLesniCelek &celek, TPlochyDR_ImiseMN &sada, const QString &sablona, const QString &pasmo)
{
    const std::vector<TPlochyDR_IMISE *> radky = sada.RadkyPasma(pasmo);
    if (radky.empty())
        return false;
    OtevriSablonu(sablona, true);
    UlozSestavuDoVypoctu(celek.ZdrojNazev(), QStringLiteral("zzz"));

    double plochaPasma = 0.0;
    for (const TPlochyDR_IMISE *radek : radky)
        plochaPasma += radek->PlochaZaPasmo;
    TextUradu(3, 1, pasmo.isEmpty() ? QStringLiteral("Pásmo ohrožení nevyplněno")
                                    : QStringLiteral("Pásmo ohrožení: ") + pasmo);
    TextUradu(3, 5, QStringLiteral("Plocha(ha):"));
    CisloUradu(3, 7, plochaPasma);

    int r = 9;
    for (const TPlochyDR_IMISE *radek : radky) {
        // A species of class 0 only adds to the zone's area, not a line.
        if (!MaTridyImisi(*radek))
            continue;
        KopirujRadekListu1(7, r);
        TextUradu(r, 1, radek->nDR_ZKR);
        int c = 2;
        for (int t : kTridyZonyImisi) {
            CisloUradu(r, c, radek->plocha[std::size_t(t)]);
            CeleUradu(r, c + 1, radek->zasoba[std::size_t(t)]);
            c += 2;
        }
        ++r;
    }
    SmazVzoryUradu(7, 8, r);
    UlozSestavuDoVypoctu(celek.ZdrojNazev(), QStringLiteral("PlDrImise") + pasmo);
    return true;
}

} // namespace

void VyplnBlok54(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    int r = 7;
    for (const TPlochyORP_SK_BzlJpOst *radek : RadkyBlokuUradu<TPlochyORP_SK_BzlJpOst>(mnozina)) {
        KopirujRadekListu1(6, r);
        TextUradu(r, 1, radek->nORP_Nazev);
        CisloUradu(r, 2, radek->nPlochaSkup);
        CisloUradu(r, 3, radek->nPlochaBzl);
        CisloUradu(r, 4, radek->nPlochaJP);
        CisloUradu(r, 5, radek->nPlochaSkup + radek->nPlochaBzl + radek->nPlochaJP);
        CisloUradu(r, 6, radek->nPlochaOst);
        ++r;
    }
    SmazVzoryUradu(5, 6, r);
}

void VyplnBlok55(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    int r = 7;
    std::array<double, 5> celkem{};
    for (const TPlochyORP_KatParKod *radek : RadkyBlokuUradu<TPlochyORP_KatParKod>(mnozina)) {
        const std::array<double, 5> plochy = {radek->nPlocha11, radek->nPlocha12, radek->nPlocha13,
                                              radek->nPlocha14, radek->nPlochaJC};
        KopirujRadekListu1(6, r);
        TextUradu(r, 1, radek->nORP_Nazev);
        for (std::size_t i = 0; i < plochy.size(); ++i) {
            CisloUradu(r, int(i) + 2, plochy[i]);
            celkem[i] += plochy[i];
        }
        ++r;
    }
    KopirujRadekListu1(6, r);
    TextUradu(r, 1, QStringLiteral("CELKEM"));
    for (std::size_t i = 0; i < celkem.size(); ++i)
        CisloUradu(r, int(i) + 2, celkem[i]);
    ++r;
    for (int radek : {3, 4, r - 2, r - 1})
        OramujBunkyListu1(radek, 1, 3, 6);
    SmazVzoryUradu(5, 6, r);
}

void VlastniKrokyBlok56(TLesniCelek &celek, TStatistickaMnozina &mnozina, const QString &slozkaProgramu)
{
    auto &sada = SadaBloku<TPlochyDR_ImiseMN>(mnozina, "PlDrImise");
    const QString sablona = QDir(slozkaProgramu).filePath(QStringLiteral("sablony/PlDrImise.xltx"));
    for (const char *pasmo : {"A", "B", "C", "D", ""})
        ZapisPasmoImisi(celek, sada, sablona, QString::fromLatin1(pasmo));
}

void VyplnBlok57(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    auto &sada = SadaBloku<TPlochyOLHMN>(mnozina, "SumOLH");
    TLHC *lhc = celek.LHC();
    const auto hodnota = [lhc](const char *vlastnost) {
        return lhc->GetPropertyStringByName(QLatin1String(vlastnost));
    };
    ZapisVzorecDoBunkyListu1(2, 1, QStringLiteral("LHC: ") + hodnota("LHC_KOD") + QStringLiteral(" - ") +
                                       hodnota("LHC_NAZ"));
    ZapisVzorecDoBunkyListu1(2, 7, QStringLiteral("Platnost: ") + hodnota("LHP_OD") + QStringLiteral(" - ") +
                                       hodnota("LHP_DO"));

    // A share of a zero sum has no meaning: its cell stays empty.
    const double suma = sada.SumaPlochaPUPFL();
    int r = 8;
    for (const TPlochyOLH *radek : RadkyBlokuUradu<TPlochyOLH>(mnozina)) {
        KopirujRadekListu1(5, r);
        TextUradu(r, 1, radek->OLH_LIC);
        TextUradu(r, 6, radek->OLH_ID);
        CisloUradu(r, 7, radek->PlochaPUPFL);
        if (suma != 0.0)
            CisloUradu(r, 10, radek->PlochaPUPFL / suma);
        ++r;
    }
    KopirujRadekListu1(7, r);
    CisloUradu(r, 7, suma);
    SmazVzoryUradu(5, 7, r);
}

void VyplnBlok58(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    // A page block of seven species is 27 rows high: its heading (template
    // rows 4 to 6) at b + 9, the codes in b + 10, the classes from b + 12.
    constexpr int kDrevinNaStranu = 7;
    constexpr int kVyskaStrany = 27;
    const std::vector<TPlochyDR_Loupani *> radky = RadkyBlokuUradu<TPlochyDR_Loupani>(mnozina);
    for (std::size_t i = 0; i < radky.size(); ++i) {
        const int g = int(i % kDrevinNaStranu);
        const int b = kVyskaStrany * int(i / kDrevinNaStranu);
        if (g == 0) {
            kopirujVExceluZem(4, 1, 6, 40, b + 9, 1);
            for (int k = 1; k <= TPlochyDR_Loupani::kTrid; ++k) {
                KopirujRadekListu1(8, b + 11 + k);
                TextUradu(b + 11 + k, 1, QString::number(k) + QLatin1Char('.'));
            }
        }
        const TPlochyDR_Loupani &radek = *radky[i];
        TextUradu(b + 10, 2 * g + 2, radek.nDR_ZKR);
        for (int k = 1; k <= TPlochyDR_Loupani::kTrid; ++k) {
            CisloUradu(b + 11 + k, 2 * g + 2, radek.plocha[std::size_t(k - 1)]);
            CeleUradu(b + 11 + k, 2 * g + 3, radek.zasoba[std::size_t(k - 1)]);
        }
    }
    int r = 0;
    SmazVzoryUradu(4, 8, r);
}

void VyplnBlok59(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    int r = 7;
    for (const TVybLHPZurnak *radek : RadkyBlokuUradu<TVybLHPZurnak>(mnozina)) {
        KopirujRadekListu1(5, r);
        ZapisRadekVypisu(r, *radek);
        ++r;
    }
    SmazVzoryUradu(5, 6, r);
}

void VyplnBlok60(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    // The count goes to the protocol; nothing waits for the user.
    SadaBloku<TVybLHPZurnakDrevinyMN>(mnozina, "VybLHPZrkDreviny").ProtokolujPocet();
    int r = 7;
    for (const TVybLHPZurnakDreviny *radek : RadkyBlokuUradu<TVybLHPZurnakDreviny>(mnozina)) {
        // A row copy spans columns 1 to 40; the species columns 41 to 44
        // take the template row's format as well.
        KopirujRadekListu1(5, r);
        kopirujVExceluZem(5, 41, 5, 44, r, 41);
        ZapisRadekVypisu(r, *radek);
        TextUradu(r, 34, radek->nDR_ZKR);
        CeleUradu(r, 35, radek->nZAST);
        CeleUradu(r, 36, radek->nTLOUSTKA);
        CeleUradu(r, 37, radek->nVYSKA);
        CeleUradu(r, 38, radek->nCIL_HS);
        TextUradu(r, 39, radek->nLES_OBL);
        TextUradu(r, 40, radek->nORG_UROVEN);
        CeleUradu(r, 41, radek->nORP);
        TextUradu(r, 42, radek->nGen_KLAS);
        CeleUradu(r, 43, radek->nBON_A);
        CeleUradu(r, 44, radek->nSkody);
        ++r;
    }
    SmazVzoryUradu(5, 6, r);
}

void VyplnBlok61(TLesniCelek &celek, TStatistickaMnozina &mnozina)
{
    (void)celek;
    // The set stays sorted by office and region afterwards.
    SadaBloku<TPlochyORP_FenKlasMN>(mnozina, "OrpFenKl")
        .setridPodlePropertyString(QStringLiteral("ORP_LES_OBL"), true);
    const std::vector<TPlochyORP_FenKlas *> radky = RadkyBlokuUradu<TPlochyORP_FenKlas>(mnozina);

    // No office is -1 and no region "XXXX": the first row starts both.
    int posledniUrad = -1;
    QString posledniOblast = QStringLiteral("XXXX");
    double sumaA = 0.0, sumaB = 0.0;
    int r = 9;
    for (std::size_t i = 0; i < radky.size(); ++i) {
        const TPlochyORP_FenKlas &radek = *radky[i];
        if (radek.nORP != posledniUrad) {
            // A new office always heads its first region anew.
            KopirujRadekListu1(2, r);
            TextUradu(r, 1, QStringLiteral("ORP ") + radek.nORP_Nazev);
            ++r;
            KopirujRadekListu1(4, r);
            ++r;
            posledniOblast = QStringLiteral("XXXX");
            posledniUrad = radek.nORP;
        }
        if (radek.nLES_OBL != posledniOblast) {
            KopirujRadekListu1(7, r);
            TextUradu(r, 1, QStringLiteral("Přírodní lesní oblast č. ") + radek.nLES_OBL_Nazev);
            ++r;
            posledniOblast = radek.nLES_OBL;
        }
        KopirujRadekListu1(6, r);
        TextUradu(r, 1, radek.nDR_ZKR);
        CisloUradu(r, 6, radek.nPlochaA);
        CisloUradu(r, 7, radek.nPlochaB);
        sumaA += radek.nPlochaA;
        sumaB += radek.nPlochaB;
        ++r;
        const TPlochyORP_FenKlas *dalsi = i + 1 < radky.size() ? radky[i + 1] : nullptr;
        if (!dalsi || dalsi->nLES_OBL != radek.nLES_OBL || dalsi->nORP != radek.nORP) {
            KopirujRadekListu1(5, r);
            CisloUradu(r, 6, sumaA);
            CisloUradu(r, 7, sumaB);
            sumaA = sumaB = 0.0;
            ++r;
        }
    }
    SmazVzoryUradu(2, 8, r);
}

} // namespace pluvo
