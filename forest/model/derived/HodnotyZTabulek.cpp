/*
 * Derives values of areal elements, storeys and species rows from the code lists and from
 * operations installed at start-up. Code-list work starts at an element, which leads to the facade
 * and from there to a table; without a facade the PLT and CIL_HS derivations answer a fixed text
 * or number. The stand walks share PlosnePrvkyPorostu and differ in the kinds they pick and the
 * operation they apply. Three file-level hooks must be installed before the parts that use them
 * have their effect. The members at the end, except PLOCHA_DREVINY, forward to free functions of
 * the same name.
 */
#include "forest/model/derived/HodnotyZTabulek.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/GrowthAndForestTypes.h"
#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <cmath>
#include <utility>

namespace pluvo {

// Read anew at each call, so a change takes effect with the next element; changing it in the
// middle of a walk would fill one stand from two sources.
bool DoplnovatKtgZvlOchrZeSamostTabulek = true;

namespace {

using forest::StripBlanks;

// Held without ownership and never deleted here: the installed object has to live as long as the
// walks are used.
OchranaPrirodyZTabulek *g_ochrana = nullptr;
ZasahDlePHSFn g_zasahDlePHS;
UpravaEtaziDlePlochyFn g_upravaEtazi;

const QString kKod = QStringLiteral("Kod");
const QString kPopis = QStringLiteral("POPIS");

// The code-list facade an element reaches; none before the code lists are
// initialised.
tciselnik *facadeOf(const TLesniPlosnyPrvek &element)
{
    // The const is cast away only because the facade lookup takes a changeable element; nothing is
    // written to it here.
    return CodeListFacadeFor(const_cast<TLesniPlosnyPrvek *>(&element));
}

TMujTFDQueryTTable *tableOf(const TLesniPlosnyPrvek &element, CodeList list)
{
    tciselnik *facade = facadeOf(element);
    // The answer may be null, and callers hand it on to the lookup functions without a test of
    // their own.
    return facade ? facade->Table(list) : nullptr;
}

// The code list of a nature-protection kind, by its label.
struct DruhOchrany {
    const char *kind;
    CodeList list;
};
// The older zones of both kinds share one list, while the 2020 zones have their own. The labels
// must equal those ChybaVOchrPrir passes: a label not found here makes NazevOchrPrir answer "*"
// and the code, which counts as unknown.
constexpr DruhOchrany kDruhy[] = {
    {"PO", CodeList::TB_PO},       {"CHKO", CodeList::TB_CHKO}, {"NP", CodeList::TB_NP},
    {"PP", CodeList::TB_PP},       {"PR", CodeList::TB_PR},     {"SCHU", CodeList::TB_Schu},
    {"EVL", CodeList::TB_EVL},     {"NPP", CodeList::TB_NPP},   {"NPR", CodeList::TB_NPR},
    {"CHKO_Z", CodeList::TB_ZONA1}, {"NP_Z", CodeList::TB_ZONA1}, {"NP_Z2020", CodeList::TB_ZONA_2020},
};

// The codes of a multi-value set in set order.
QStringList codesOf(const TLesniMnozina *set)
{
    // Empty parts are skipped so that an empty joined text gives no codes instead of one empty
    // code, which the check would then look up.
    return NasobneHodnoty(set, QStringLiteral("$")).split(QLatin1Char('$'), Qt::SkipEmptyParts);
}

QString regionOf(const TLesniPlosnyPrvek &element, bool subregion)
{
    const TPorost *stand = element.OwnerPorost();
    if (!stand)
        return {};
    return subregion ? stand->FLES_PODOBL : stand->FLES_OBL;
}

// The PLT of a forest type for the element's region, made to fit the PLT
// code list.
QString fittingPLT(const TLesniPlosnyPrvek &element, const QString &forestType)
{
    if (!facadeOf(element))
        return kNeniCisel;
    QString plt = forest::PLTForForestType(forestType, regionOf(element, false), regionOf(element, true),
                                           tableOf(element, CodeList::TB_PLT_LT));
    // A name starting with "*" means the PLT is not in the list. The third character is then
    // replaced, so "12a4" becomes "12-4", and the result is not looked up again. A PLT of fewer
    // than three characters stays as it is, having no character at that index.
    const QString name = LookupCodeText(tableOf(element, CodeList::TB_PLT), kKod, plt, kPopis);
    if (name.startsWith(QLatin1Char('*')) && plt.size() >= 3)
        plt[2] = QLatin1Char('-');
    return plt;
}

// The elements whose PLT and CIL_HS follow their forest type.
std::vector<TLesniPlosnyPrvek *> typedElements(TPorost &stand)
{
    // The last flag leaves out the other areal rows.
    return PlosnePrvkyPorostu(stand, {true, true, true, false});
}

int rounded(double value)
{
    // Rounds by the current floating-point mode, by default halves to the even neighbour: 12.5
    // gives 12 and 13.5 gives 14, where std::round would give 13 and 14.
    return int(std::nearbyint(value));
}

} // namespace

std::vector<TLesniPlosnyPrvek *> PlosnePrvkyPorostu(const TPorost &stand, DruhyPlosnychPrvku druhy)
{
    std::vector<TLesniPlosnyPrvek *> out;
    // The order of this list is the order of the result. The vector is a snapshot of pointers into
    // the tree: elements added later are missing from it, and a pointer is good only while its
    // element lives.
    const std::pair<bool, TLesniMnozina *> sets[] = {
        {druhy.skupiny, stand.ExistujiciPorostniSkupinaMN()},
        {druhy.bezlesi, stand.ExistujiciBezlesiMN()},
        {druhy.jinePozemky, stand.ExistujiciJinyPozemekMN()},
        {druhy.ostatni, stand.ExistujiciOstatniMN()},
    };
    for (const auto &[wanted, set] : sets) {
        if (!wanted)
            continue;
        for (TLesniPlosnyPrvek *element : ChildrenOf<TLesniPlosnyPrvek>(set))
            out.push_back(element);
    }
    return out;
}

// ------------------------------------------------------------ codes against their lists

QString NazevOchrPrir(const TLesniPlosnyPrvek &element, const char *kind, const QString &code)
{
    // The kinds are C strings, so they are compared by content; comparing the pointers would
    // depend on where the literals are stored.
    for (const DruhOchrany &d : kDruhy)
        if (qstrcmp(d.kind, kind) == 0)
            return LookupCodeText(tableOf(element, d.list), kKod, code, kPopis);
    return QStringLiteral("*") + code;
}

QString ChybaVOchrPrir(const TLesniPlosnyPrvek &element)
{
    QString text;
    const auto report = [&text](const char *label, const QString &code) {
        text += QStringLiteral("  ") + QLatin1String(label) + QLatin1Char('=') + code +
                QStringLiteral(" ,kod není v poradku.");
    };
    const auto unknown = [&element](const char *kind, const QString &code) {
        return NazevOchrPrir(element, kind, code).startsWith(QLatin1Char('*'));
    };
    // 0 means that no code is set and is passed over. A PO code 12 missing from its list adds "
    // PO=12 ,kod není v poradku." to the text.
    const auto codeCheck = [&](const char *kind, int code) {
        if (code != 0 && unknown(kind, QString::number(code)))
            report(kind, QString::number(code));
    };
    // The zones of the older numbering are checked also when 0.
    const auto zoneCheck = [&](const char *label, int zone) {
        // Zone 0 is looked up like any other number, so it is reported when the zone list has no
        // entry for it.
        const QString name = NazevOchrPrir(element, label, QString::number(zone));
        if (!name.isEmpty() && name.startsWith(QLatin1Char('*')))
            report(label, QString::number(zone));
    };
    const auto listCheck = [&](const char *kind, const TLesniMnozina *set) {
        for (const QString &code : codesOf(set))
            if (unknown(kind, code))
                report(kind, code);
    };
    codeCheck("PO", element.FPO_KOD);
    codeCheck("CHKO", element.FCHKO_KOD);
    zoneCheck("CHKO_Z", element.FCHKO_Z_KOD);
    codeCheck("NP", element.FNP_KOD);
    zoneCheck("NP_Z", element.FNP_Z_KOD1);
    // This zone is a text, so both the empty text and "0" stand for none. It is checked against
    // the 2020 list but reported under the same label as the older zone.
    const QString zone2020 = NP_Z_KOD_2020Cteni(element);
    if (!zone2020.isEmpty() && zone2020 != QStringLiteral("0") && unknown("NP_Z2020", zone2020))
        report("NP_Z", zone2020);
    codeCheck("PP", element.FPP_KOD);
    codeCheck("PR", element.FPR_KOD);
    codeCheck("SCHU", element.FSCHU_KOD);
    listCheck("EVL", element.ExistujiciEVL_KODmn());
    listCheck("NPP", element.ExistujiciNPP_KODmn());
    listCheck("NPR", element.ExistujiciNPR_KODmn());
    return text;
}

// ------------------------------------------------------------ forest type derivations

QString GetPLTdleLT_z_tabulky(const TLesniPlosnyPrvek &element)
{
    if (!facadeOf(element))
        return kNeniCisel;
    return forest::FindPLTForForestType(element.FLT, regionOf(element, false), regionOf(element, true),
                                        tableOf(element, CodeList::TB_PLT_LT));
}

QString GetPLTdleLT_z_tabulkyAbyVyhovelMursaki(const TLesniPlosnyPrvek &element)
{
    return fittingPLT(element, element.FLT);
}

QString GetPLTdleLT_z_tabulkyAbyVyhovelMursaki_xml(const TLesniPlosnyPrvek &element)
{
    return fittingPLT(element, LT_XML(element));
}

int GetCIL_HSdleLT_z_tabulky(const TLesniPlosnyPrvek &element)
{
    // The facade is required although the derivation itself takes just LT and LVS, so that the
    // answer without code lists is -11 for any forest type.
    if (!facadeOf(element))
        return -11;
    return forest::TargetSetByDecree(element.FLT, element.FLVS);
}

QString PLT_XML(const TLesniPlosnyPrvek &element)
{
    // "***" marks a PLT left out on purpose: it reads "0" and is not derived.
    if (element.FPLT == QStringLiteral("***"))
        return QStringLiteral("0");
    // Blanks are removed for the test alone: a PLT of blanks or " 0 " is derived, while a filled
    // one is returned exactly as stored.
    const QString bare = StripBlanks(element.FPLT);
    if (bare.isEmpty() || bare == QStringLiteral("0"))
        return GetPLTdleLT_z_tabulkyAbyVyhovelMursaki_xml(element);
    return element.FPLT;
}

void DoplnPLTzLT(TPorost &stand)
{
    // The stored PLT is overwritten in each case, a hand-entered one too, and with the text
    // kNeniCisel when no code lists are reached.
    for (TLesniPlosnyPrvek *element : typedElements(stand))
        element->FPLT = GetPLTdleLT_z_tabulky(*element);
}

void DoplnPLTzLTAbyVyhovelMursaki(TPorost &stand)
{
    for (TLesniPlosnyPrvek *element : typedElements(stand))
        element->FPLT = GetPLTdleLT_z_tabulkyAbyVyhovelMursaki(*element);
}

void DoplnCIL_HSzLT(TPorost &stand)
{
    for (TLesniPlosnyPrvek *element : typedElements(stand))
        element->FCIL_HS = GetCIL_HSdleLT_z_tabulky(*element);
}

// ------------------------------------------------------------ attribute-table walks

void NastavOchranuPrirodyZTabulek(OchranaPrirodyZTabulek *operations)
{
    g_ochrana = operations;
}

void DoplnOchrPrirText(TPorost &stand)
{
    if (!g_ochrana)
        return;
    for (TLesniPlosnyPrvek *element : PlosnePrvkyPorostu(stand))
        g_ochrana->DoplnOchrPrirText(*element);
}

void DoplnOchrPrir(TPorost &stand)
{
    if (!g_ochrana)
        return;
    // The flag allows a question to the user when a computed value differs from the stored one. It
    // matters for the combined table; filling from the separate tables does not ask.
    for (TLesniPlosnyPrvek *element : PlosnePrvkyPorostu(stand))
        g_ochrana->DoplnOchrPrirDleKategPor(*element, true);
}

void DoplnOchrPrirJenBzlJineOst(TPorost &stand)
{
    if (!g_ochrana)
        return;
    for (TLesniPlosnyPrvek *element : PlosnePrvkyPorostu(stand, {false, true, true, true}))
        g_ochrana->DoplnOchrPrirDleKategPor(*element, true);
}

// Clearing needs no attribute table, so this walk works without installed operations, unlike its
// neighbours.
void VynulujOchrprir(TPorost &stand)
{
    for (TLesniPlosnyPrvek *element : PlosnePrvkyPorostu(stand))
        VynulujOchrPrirDleKategPor(*element);
}

void DoplnPoznamkuDleKategPor(TPorost &stand)
{
    if (!g_ochrana)
        return;
    // The calls append to the stand's text, so their order is the order in which the texts appear:
    // statuses, categories, then those of the elements.
    if (DoplnovatKtgZvlOchrZeSamostTabulek) {
        g_ochrana->DoplnZVLDlePorText(stand, false);
        g_ochrana->DoplnKTGDlePorText(stand, false);
    }
    for (TLesniPlosnyPrvek *element : PlosnePrvkyPorostu(stand))
        g_ochrana->DoplnPoznamkuDleKategPor(*element);
}

// ------------------------------------------------------------ PHS tables

void NastavZasahDlePHS(ZasahDlePHSFn fn)
{
    g_zasahDlePHS = std::move(fn);
}

QString zasahDlePHS(TEtaz &storey)
{
    TOwnerEntity *plan = storey.GetciselPluvoOwnEnt();
    // A storey without plan code lists and a missing hook give the same text. As it is not "p1",
    // navrhniProrezavkuDlePHS1 then proposes nothing.
    if (!plan || !g_zasahDlePHS)
        return QStringLiteral("neni CiselPluvo");
    return g_zasahDlePHS(plan, storey.FHS, storey.FVEK);
}

void navrhniProrezavkuDlePHS1(TEtaz &storey)
{
    if (zasahDlePHS(storey) == QStringLiteral("p1"))
        navrhniProrezavku1(storey);
}

// ------------------------------------------------------------ tending felling

int SpocteneN_ProcentoTV(const TDrevina &row)
{
    const TEtaz *storey = row.OwnerEtaz();
    const TPorostniSkupina *group = storey ? storey->OwnerPorostniSkupina() : nullptr;
    const QString lt = group ? group->FLT : QString();
    // The second character of the forest type, "K" for "4K3"; a blank stands in for a type shorter
    // than two characters or a row outside a group. A row without a storey is still computed, with
    // 0 for FZAKM and FVEK.
    const QChar typeChar = lt.size() >= 2 ? lt.at(1) : QLatin1Char(' ');
    return forest::SpoctiN_ProcentoTV(row.FDR_ZKR, storey ? storey->FZAKM : 0, storey ? storey->FVEK : 0,
                                      row.FZAST, row.FBON_A, typeChar, forest::ZasetrovatHodnotnePrimesy);
}

int PrumerTloustTVzeSpoctenehoProcentaTV(const TDrevina &row)
{
    const int percent = SpocteneN_ProcentoTV(row);
    if (CtiObjem(row, row.FDR_ZAS_CEL2) == 0 || percent == 0)
        return 0;
    // The factor grows evenly from 0.7 towards 1.0 at 100 percent: a diameter of 20 at 50 percent
    // gives 20 * (0.15 + 0.7) = 17.
    return rounded(row.FTLOUSTKA * (0.3 * percent / 100.0 + 0.7));
}

// ------------------------------------------------------------ group area with its storeys

void NastavUpravuEtaziDlePlochy(UpravaEtaziDlePlochyFn fn)
{
    g_upravaEtazi = std::move(fn);
}

void SetPSK_P_QOB(TPorostniSkupina &group, double area)
{
    if (area <= 0.001)
        return;
    // The old area has to be saved before SetPlocha replaces it, and both have to be in place
    // before the hook runs, which gets nothing but the group.
    group.FStaraPlocha = group.Plocha();
    group.SetPlocha(area);
    NastavZdaMenitPodleBarev(group);
    if (g_upravaEtazi)
        g_upravaEtazi(group);
}

// ------------------------------------------------------------ members

QString TLesniPlosnyPrvek::LT_XML() const
{
    return pluvo::LT_XML(*this);
}

QString TLesniPlosnyPrvek::SLT_XML() const
{
    return pluvo::SLT_XML(*this);
}

int TLesniPlosnyPrvek::LVS_XML() const
{
    return pluvo::LVS_XML(*this);
}

QString TLesniPlosnyPrvek::PLT_XML() const
{
    return pluvo::PLT_XML(*this);
}

QString TLesniPlosnyPrvek::ChybaVOchrPrir() const
{
    return pluvo::ChybaVOchrPrir(*this);
}

QString TEtaz::zasahDlePHS() const
{
    return pluvo::zasahDlePHS(*const_cast<TEtaz *>(this));
}

void TPorostniSkupina::SetPSK_P_QOB(double area)
{
    pluvo::SetPSK_P_QOB(*this, area);
}

int TDrevina::SpocteneN_ProcentoTV() const
{
    return pluvo::SpocteneN_ProcentoTV(*this);
}

int TDrevina::PrumerTloustTVzeSpoctenehoProcentaTV() const
{
    return pluvo::PrumerTloustTVzeSpoctenehoProcentaTV(*this);
}

double TDrevina::PLOCHA_DREVINY()
{
    // Reading the area recomputes the whole storey first, unless PlochyDrevinSpocteny names this
    // storey; that spares a walk over the rows one computation per row. A row outside a storey
    // returns its stored value.
    if (TEtaz *storey = OwnerEtaz(); storey && storey != PlochyDrevinSpocteny::storey())
        VypocitejPlochyDrevin(*storey);
    return FPLOCHA_DREVINY;
}

} // namespace pluvo
