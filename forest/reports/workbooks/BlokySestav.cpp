/*
 * Holds the run's table: one row for each of the 61 template blocks, tying a template and an
 * output name to the unit's statistic set, the set's gate, the moment the header is filled, the
 * way of saving and the function that writes the cells. The code here opens no workbook and
 * computes no values; it takes the addresses of the filling functions from the included headers,
 * and a caller reads the rows and calls through them. The failure message of the closing steps
 * depends on the same block numbers, so renumbering a row can also change its message.
 */
#include "forest/reports/workbooks/BlokySestav.h"

#include "forest/reports/workbooks/BlokyKategorii.h"
#include "forest/reports/workbooks/BlokyOchranyPrirody.h"
#include "forest/reports/workbooks/BlokyEtazi.h"
#include "forest/reports/workbooks/BlokyPevnychRadku.h"
#include "forest/reports/workbooks/BlokyPoskozeniAUradu.h"
#include "forest/reports/workbooks/BlokyTezebAUkolu.h"
#include "forest/reports/workbooks/BlokyStanovist.h"
#include "forest/reports/workbooks/BlokyVekovychStupnu.h"

namespace pluvo {

namespace {

// The gate property shared by 59 of the 61 rows. Rows 5 and 6 name gates of their own: both read
// the slot LEtazeDleKtgHSMN, and one common gate could not switch the two outputs separately.
constexpr const char *kPriznak = "ProvadetVypocet";
// Rows 3, 4 and 39 to 61 have no header step, so whatever their heads need has to come from the
// template or from the block's own code.
constexpr HlavickaBloku kBez = HlavickaBloku::Zadna;
constexpr HlavickaBloku kPo = HlavickaBloku::PoVyplneni;
// Used by rows 33 to 38. The filling then finds the header cells already written, and whatever it
// writes to the same cells wins.
constexpr HlavickaBloku kHned = HlavickaBloku::PoOtevreni;
// Rows 1 to 32 save through the closing steps, rows 33 to 61 are marked for the standard closing;
// for 47 and 56 their own steps take its place.
constexpr ZaverBloku kC = ZaverBloku::Kroky;
constexpr ZaverBloku kS = ZaverBloku::Standardni;

} // namespace

// The table is built on the first call and kept for the life of the program, so the returned
// reference stays valid. Values are given by position and must follow the field order of
// BlokSestavy; a row that ends after the filling gets a null vlastniKroky. Rows 47 and 56 pass a
// null filling and name their own steps instead. One filling can serve several rows: 8 and 9 share
// the template HS_LT and VyplnBlok8 but take different slots and write HS_LT and CIL_HS_LT. Output
// names must stay unique, or two blocks would save to the same path.
const std::vector<BlokSestavy> &BlokySestavLCR()
{
    // Blocks without a filling come with the families of their sets; until
    // then the run passes them by (their sets are mostly not built yet).
    static const std::vector<BlokSestavy> bloky = {
        {1, "porPoKtg", "PorostyPoKategoriichMN", kPriznak, "porPoKtg", kPo, kC, &VyplnBlok1},
        {2, "porPoKtgBzlJp", "PorostyPoKategoriichBzlJpMN", kPriznak, "porPoKtgBzlJp", kPo, kC, &VyplnBlok2},
        {3, "SkOchrPrir", "SkupinyOchrPrirMN", kPriznak, "SkOchrPrir", kBez, kC, &VyplnBlok3},
        {4, "OchrPrSum", "PlochyOchrPrirMN", kPriznak, "OchrPrSum", kBez, kC, &VyplnBlok4},
        {5, "SoubPoKtg", "LEtazeDleKtgHSMN", "ProvadetVypocetSum", "SoubPoKtg", kPo, kC, &VyplnBlok5},
        {6, "EtKtgHS", "LEtazeDleKtgHSMN", "ProvadetVypocetEt", "EtKtgHS", kPo, kC, &VyplnBlok6},
        {7, "SoubPoRevirech", "LEtazeDleReviruHSMN", kPriznak, "SoubPoRevirech", kPo, kC, &VyplnBlok7},
        {8, "HS_LT", "PlochyLesnichTypu1MN", kPriznak, "HS_LT", kPo, kC, &VyplnBlok8},
        {9, "HS_LT", "PlochyLesnichTypuCil_HSMN", kPriznak, "CIL_HS_LT", kPo, kC, &VyplnBlok8},
        {10, "OddOrgUr", "OddeleniPoOrgUrovnichMN", kPriznak, "OddOrgUr", kPo, kC, &VyplnBlok10},
        {11, "Pror", "LPlanovaneProrezavky", kPriznak, "Pror", kPo, kC, &VyplnBlokProbirek},
        {12, "ProrNal", "LPlanovaneProrezavkyNal1", kPriznak, "ProrNal", kPo, kC, &VyplnBlokProbirek},
        {13, "Do40", "LProbirkaDo40", kPriznak, "Do40", kPo, kC, &VyplnBlokProbirek},
        {14, "Do40Nal", "LProbirkaDo40Nal1", kPriznak, "Do40Nal", kPo, kC, &VyplnBlokProbirek},
        {15, "Nad40", "LProbirkaNad40", kPriznak, "Nad40", kPo, kC, &VyplnBlokProbirek},
        {16, "Nad40Nal", "LProbirkaNad40Nal1", kPriznak, "Nad40Nal", kPo, kC, &VyplnBlokProbirek},
        {17, "VEL_TEZB", "LVelkeTezbyMN", kPriznak, "VEL_TEZB", kPo, kC, &VyplnBlok17},
        {18, "DUV_TEZBVse", "LDuvodyTezbyVsechnyMN", kPriznak, "DUV_TEZBVse", kPo, kC, &VyplnBlok18},
        {19, "DUV_TEZBPod80", "LDuvodyTezbyPod80letMN", kPriznak, "DUV_TEZBPod80", kPo, kC, &VyplnBlok18},
        {20, "DUV_TEZB1ha", "LDuvodyTezbyVetsi1HaMN", kPriznak, "DUV_TEZB1ha", kPo, kC, &VyplnBlok18},
        {21, "MytZakm6", "LMytEtZakm6MN", kPriznak, "MytZakm6", kPo, kC, &VyplnBlok21},
        {22, "Hol_vxyz", "LHoliny_vxyzMN", kPriznak, "Hol_vxyz", kPo, kC, &VyplnBlok22},
        {23, "ZpZZasob", "LZpusobZjZasobMN", kPriznak, "ZpZZasob", kPo, kC, &VyplnBlok23},
        {24, "EtSt1Dr", "LEtazStup1DrevMN", kPriznak, "EtSt1Dr", kPo, kC, &VyplnBlok24},
        {25, "EtSt1", "LEtazStup1MN", kPriznak, "EtSt1", kPo, kC, &VyplnBlok25},
        {26, "VicEtSt1", "LViceEtazStup1aMN", kPriznak, "VicEtSt1a", kPo, kC, &VyplnBlokViceEtazi},
        {27, "VicEtSt1", "LViceEtazStup2aMN", kPriznak, "VicEtSt2a", kPo, kC, &VyplnBlokViceEtazi},
        {28, "VicEtSt1", "LViceEtazStup3aMN", kPriznak, "VicEtSt3a", kPo, kC, &VyplnBlokViceEtazi},
        {29, "VicEtSt1", "LViceEtazStup4aMN", kPriznak, "VicEtSt4a", kPo, kC, &VyplnBlokViceEtazi},
        {30, "VicEtSt1", "LViceEtazStupVseMN", kPriznak, "VicEtStVse", kPo, kC, &VyplnBlokViceEtazi},
        {31, "DrevHmot", "LSeznDrevinHmotnMN", kPriznak, "DrevHmot", kPo, kC, &VyplnBlok31},
        {32, "Prirusty", "PrirustyPoHS_ZvlSt_KtgMN", kPriznak, "Prirusty", kPo, kC, &VyplnBlok32},
        {33, "SKubTezDr", "LKubikyTezbyDleDrevin", kPriznak, "SKubTezDr", kHned, kS, &VyplnBlok33},
        {34, "ukTV", "LUkolyTV", kPriznak, "ukTV", kHned, kS, &VyplnBlok34},
        {35, "ukolyTez", "LUkolyTezby", kPriznak, "ukolyTez", kHned, kS, &VyplnBlok35},
        {36, "ukTVdo40", "LUkolyTVDo40", kPriznak, "ukTVdo40", kHned, kS, &VyplnBlok36},
        {37, "ukTVnad40", "LUkolyTVNad40", kPriznak, "ukTVnad40", kHned, kS, &VyplnBlok36},
        {38, "ukPror", "LUkolyProrez", kPriznak, "ukPror", kHned, kS, &VyplnBlok36},
        {39, "PLO", "PlochyPloMN", kPriznak, "PLO", kBez, kS, &VyplnBlok39},
        {40, "ZALES", "LUkolyZalesneni", kPriznak, "ZALES", kBez, kS, &VyplnBlok40},
        {41, "LVS", "PlochyLvsMN", kPriznak, "LVS", kBez, kS, &VyplnBlok41},
        {42, "Trof", "PlochyTrofickychRadMN", kPriznak, "Trof", kBez, kS, &VyplnBlok42},
        {43, "LT_LT", "PlochyLesnichTypuDobrevanMN", kPriznak, "LT_LT", kBez, kS, &VyplnBlok43},
        {44, "CilHS", "PlochyCilHSzLTMN", kPriznak, "CilHSzLT", kBez, kS, &VyplnBlok44},
        {45, "CilHS", "PlochyCilHSzHSMN", kPriznak, "CilHSzHS", kBez, kS, &VyplnBlok45},
        {46, "CilHSDrev", "PlochyCilHSDrevMN", kPriznak, "CilHSDrev", kBez, kS, &VyplnBlok46},
        // Block 47 opens its template into a workbook of its own and keeps
        // scratch copies of it.
        {47, "VekVyska", "PlochyVEK_VyskaMN", kPriznak, "VekVyska", kBez, kS, nullptr, &VlastniKrokyBlok47},
        {48, "plVek", "PlochyVEK_STMN", kPriznak, "plVek", kBez, kS, &VyplnBlok48},
        {49, "KubVekDR", "KubikyVEK_STdrevMN", kPriznak, "KubVekDR", kBez, kS, &VyplnBlok49},
        {50, "KubSouse", "KubikySousiMN", kPriznak, "KubSouse", kBez, kS, &VyplnBlok50},
        {51, "PocJPRL", "PlochyAPocetJPRLMN", kPriznak, "PocJPRL", kBez, kS, &VyplnBlok51},
        {52, "plZAL_DR", "PlochyZAl_DRUHMN", kPriznak, "plZAL_DR", kBez, kS, &VyplnBlok52},
        {53, "PlVychZAs", "PlochyVychZasahMN", kPriznak, "PlVychZAs", kBez, kS, &VyplnBlok53},
        // Blocks 54 to 61: the damage, owner, office and extract sets; block
        // 56 writes one workbook per zone with its own steps.
        {54, "SkBzlJpOst", "PlochyORP_SK_BzlJpOstMN", kPriznak, "SkBzlJpOst", kBez, kS, &VyplnBlok54},
        {55, "KatParKod", "PlochyORP_KatParKodMN", kPriznak, "KatParKod", kBez, kS, &VyplnBlok55},
        {56, "PlDrImise", "PlochyDR_ImiseMN", kPriznak, "PlDrImise", kBez, kS, nullptr, &VlastniKrokyBlok56},
        {57, "SumOLH", "PlochyOLHMN", kPriznak, "SumOLH", kBez, kS, &VyplnBlok57},
        {58, "Loupani", "PlochyDR_LoupaniMN", kPriznak, "Loupani", kBez, kS, &VyplnBlok58},
        {59, "VybLHPZrk", "VybLHPZurnakMN", kPriznak, "VybLHPZrk", kBez, kS, &VyplnBlok59},
        {60, "VybLHPZrkDreviny", "VybLHPZurnakDrevinyMN", kPriznak, "VybLHPZrkDreviny", kBez, kS, &VyplnBlok60},
        {61, "OrpFenKl", "PlochyORP_FenKlasMN", kPriznak, "OrpFenKl", kBez, kS, &VyplnBlok61},
    };
    // Callers get the shared table itself, not a copy; it is const, so one run cannot alter the
    // rows for the next.
    return bloky;
}

QString ZpravaNeulozeniBloku(int cislo)
{
    // Block 4 still gets the wording with the two asterisks, block 5 the plain one. Both texts end
    // in a space because the path is put straight after them.
    return cislo <= 4 ? QStringLiteral("Nepodařilo se uložení do souboru ** ")
                      : QStringLiteral("Nepodařilo se uložení do souboru ");
}

} // namespace pluvo
