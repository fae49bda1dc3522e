// Totals of storeys over their species and afforestation rows, totals over
// a subtree, reduced areas and computed stocking, the age degree, the
// regeneration percentage and the kind of intervention of a storey, and
// the small species values (slenderness, conifer, code in the species
// list, site index within the model species' bounds). All are read by
// name and computed on every read; stocks are read through their named
// accessors, so they follow the bark switch.

#include "forest/model/levels/CodeListAccess.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MzdDecree.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/mensuration/ModelDreviny.h"
#include "forest/mensuration/StandTables.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/ForestWalk.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/model/stored/HodnotyPrvku.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

namespace {

// The names summed; each a name of its own so that a template can take it.
constexpr char kSumPocetKmenu[] = "POCET_KMENU";
constexpr char kSumVycetniZakladna[] = "VYCETNI_ZAKLADNA";
constexpr char kSumTVyb[] = "TVyb";
constexpr char kSumTL8_16[] = "TL8_16";
constexpr char kSumTL16_24[] = "TL16_24";
constexpr char kSumTL24_36[] = "TL24_36";
constexpr char kSumTL36_52[] = "TL36_52";
constexpr char kSumTL52_72[] = "TL52_72";
constexpr char kSumTL72_plus[] = "TL72_plus";
constexpr char kSumObjSous[] = "OBJ_SOUS";
constexpr char kSumObjemHaTV[] = "N_ObjemHaTV";
constexpr char kSumDrTV[] = "DR_TV";
constexpr char kSumDrTO[] = "DR_TO";
constexpr char kSumZeZastAZakm[] = "DR_ZAS_CELzeZASTaZAKM";

// Names of storey values, in contrast to the row values above. Etaz_TV, for instance, is
// registered in TEtaz::declareAggregates as the sum of DR_TV, so renaming a property there means
// changing it here too.
constexpr char kCelkemPocetKmenu[] = "Etaz_POCET_KMENU";
constexpr char kCelkemVycetniZakladna[] = "Etaz_VYCETNI_ZAKLADNA";
constexpr char kCelkemTVyb[] = "Etaz_TVyb";
constexpr char kCelkemTL8_16[] = "Etaz_TL8_16";
constexpr char kCelkemTL16_24[] = "Etaz_TL16_24";
constexpr char kCelkemTL24_36[] = "Etaz_TL24_36";
constexpr char kCelkemTL36_52[] = "Etaz_TL36_52";
constexpr char kCelkemTL52_72[] = "Etaz_TL52_72";
constexpr char kCelkemTL72_plus[] = "Etaz_TL72_plus";
constexpr char kCelkemZasoba[] = "Etaz_ZAS_CELK";
constexpr char kCelkemZasobaHa[] = "Etaz_ZAS_HA";
constexpr char kCelkemSouse[] = "Etaz_OBJ_SOUS";
constexpr char kCelkemTV[] = "Etaz_TV";
constexpr char kCelkemTO[] = "Etaz_TO";

int roundedSum(double value)
{
    return int(RoundHalfEvenToInt(value));
}

// The result may be null, so the row calculations below test it and fall back to zero values.
const TEtaz *storeyOf(const TDrevina &row)
{
    return row.OwnerEtaz();
}

// Trimmed first, so that a code padded with blanks is still recognized.
bool isConifer(const QString &code)
{
    return forest::IsConiferSpecies(forest::TrimText(code));
}

// Whether the species list holds the code (letter case told apart); true
// without a code list.
bool inSpeciesList(const TObecnyLesniPrvek &element, const QString &code)
{
    if (!FacadeOfElement(element))
        return true;
    try {
        return CodeExistsInTable(ListOfElement(element, CodeList::TB_DrevCis), QStringLiteral("CKOD"),
                                 forest::TrimText(code), true, false);
    } catch (const std::exception &e) {
        // An unreadable list makes the code count as not found, unlike the case above, where there
        // is no code list to ask at all. The error ends here, so reading the property does not
        // throw.
        ProtokolJednou(QStringLiteral("Číselník dřevin nelze otevřít: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace

// ------------------------------------------------------------ subtree totals

void TLesniPrvek::declareAggregates(PropertyTable<Self> &t)
{
    // Each name gets its own instance of CelkemPodle, with the storey property to total fixed as
    // the template argument. Nothing is cached in this table, and a total cannot be assigned.
    t.readOnly("POCET_KMENUCelkem", &Self::CelkemPodle<kCelkemPocetKmenu>);
    t.readOnly("VYCETNI_ZAKLADNACelkem", &Self::CelkemPodle<kCelkemVycetniZakladna>);
    t.readOnly("TVybCelkem", &Self::CelkemPodle<kCelkemTVyb>);
    t.readOnly("TL8_16Celkem", &Self::CelkemPodle<kCelkemTL8_16>);
    t.readOnly("TL16_24Celkem", &Self::CelkemPodle<kCelkemTL16_24>);
    t.readOnly("TL24_36Celkem", &Self::CelkemPodle<kCelkemTL24_36>);
    t.readOnly("TL36_52Celkem", &Self::CelkemPodle<kCelkemTL36_52>);
    t.readOnly("TL52_72Celkem", &Self::CelkemPodle<kCelkemTL52_72>);
    t.readOnly("TL72_plusCelkem", &Self::CelkemPodle<kCelkemTL72_plus>);
    t.readOnly("ZasobaCelkem", &Self::CelkemPodle<kCelkemZasoba>);
    t.readOnly("HektarovaZasobaCelkem", &Self::CelkemPodle<kCelkemZasobaHa>);
    t.readOnly("SouseCelkem", &Self::CelkemPodle<kCelkemSouse>);
    t.readOnly("TezbyVychovne", &Self::CelkemPodle<kCelkemTV>);
    t.readOnly("TezbyCelkem", &Self::TezbyCelkem);
    t.readOnly("Cisla_Tel", &Self::Cisla_Tel);
}

// Adds the two subtree totals instead of totalling a combined property, so it agrees with the sum
// of both values read separately.
int TLesniPrvek::TezbyCelkem() const
{
    return CelkemPodle<kCelkemTO>() + CelkemPodle<kCelkemTV>();
}

QString TLesniPrvek::Cisla_Tel() const
{
    return const_cast<TLesniPrvek *>(this)->SumRetezecPodleProperty(QStringLiteral("CISLO_TEL"),
                                                                    QStringLiteral(", "));
}

// Visits the whole subtree and takes storeys aged 40 or less, with 40 itself included. Elements of
// other levels fail the cast and add nothing. FTV_P and FPRO_P are both added, so a storey with
// 1.5 and 0.5 contributes 2.0.
double TLesniSlozenyPrvek::VychovaDo40let() const
{
    double area = 0.0;
    WalkPreOrder(const_cast<TLesniSlozenyPrvek *>(this), [&area](TElement *e) {
        if (const auto *storey = dynamic_cast<const TEtaz *>(e); storey && storey->FVEK <= 40)
            area += storey->FTV_P + storey->FPRO_P;
    });
    return area;
}

// ------------------------------------------------------------ storeys

void TEtaz::declareAggregates(PropertyTable<Self> &t)
{
    // The name on the left belongs to the storey, the template argument to its species rows. The
    // subtree totals refer to these names in turn, so a value climbs from row to storey to any
    // higher element.
    t.readOnly("Etaz_POCET_KMENU", &Self::EtazSoucet<kSumPocetKmenu>);
    t.readOnly("Etaz_VYCETNI_ZAKLADNA", &Self::EtazSoucet<kSumVycetniZakladna>);
    t.readOnly("Etaz_TVyb", &Self::EtazSoucet<kSumTVyb>);
    t.readOnly("Etaz_TL8_16", &Self::EtazSoucet<kSumTL8_16>);
    t.readOnly("Etaz_TL16_24", &Self::EtazSoucet<kSumTL16_24>);
    t.readOnly("Etaz_TL24_36", &Self::EtazSoucet<kSumTL24_36>);
    t.readOnly("Etaz_TL36_52", &Self::EtazSoucet<kSumTL36_52>);
    t.readOnly("Etaz_TL52_72", &Self::EtazSoucet<kSumTL52_72>);
    t.readOnly("Etaz_TL72_plus", &Self::EtazSoucet<kSumTL72_plus>);
    t.readOnly("Etaz_OBJ_SOUS", &Self::EtazSoucet<kSumObjSous>);
    t.readOnly("EtazN_ObjemHaTV", &Self::EtazSoucet<kSumObjemHaTV>);
    t.readOnly("Etaz_TV", &Self::EtazSoucet<kSumDrTV>);
    t.readOnly("Etaz_TO", &Self::EtazSoucet<kSumDrTO>);
    t.readOnly("EtazZAS_CELzeZASTaZAKM", &Self::EtazSoucet<kSumZeZastAZakm>);
    t.readOnly("ZastoupeniDrevin", &Self::ZastoupeniDrevinProp);
    t.readOnly("ZastoupeniDrevinZal", &Self::ZastoupeniDrevinZal);
    t.readOnly("RedukovanaPlochaT0", &Self::RedukovanaPlochaT0);
    t.readOnly("RedukovanaPlochaEtDleZasoby", &Self::RedukovanaPlochaEtDleZasoby);
    t.readOnly("PocitaneZakmeneniFlo", &Self::PocitaneZakmeneniFlo);
    t.readOnly("PocitaneZakmeneniInt", &Self::PocitaneZakmeneniInt);
    t.readOnly("ZAST_SOUSI_VETAZI", &Self::ZAST_SOUSI_VETAZI);
    t.readOnly("VekovyStupen", &Self::VekovyStupen);
    t.readOnly("EtazPodleVeku", &Self::EtazPodleVeku);
    t.readOnly("NejmensiTabulkovaZasoba", &Self::NejmensiTabulkovaZasoba);
    t.readOnly("PROC_HS", &Self::PROC_HS);
    // A second name for the same calculation as PROC_HS, so both always give the same number.
    t.readOnly("ProcentoTODleObmObn", &Self::PROC_HS);
    t.readOnly("DruhVykonu", &Self::DruhVykonu);
    t.readOnly("VsechnyMZDr1", &Self::VsechnyMZDr1);
    t.readOnly("MZDDleHS", &Self::MZDDleHS);
    t.readOnly("MZDzeZales", &Self::MZDzeZales);
    t.readOnly("ZakladniMZDDleCilHS", &Self::ZakladniMZDDleCilHS);
    t.readOnly("procentoMZDProVladNariz", &Self::procentoMZDProVladNariz);
    t.readOnly("IEtaze", &Self::IEtazeProp);
    t.readOnly("PopisZast", &Self::PopisZastProp);
    t.readOnly("PopisBonVekZakmZast", &Self::PopisBonVekZakmZastProp);
    t.readOnly("DrevinaSMaxZast", &Self::DrevinaSMaxZastProp);
    t.readOnly("PocetRadkuDrevVcetnePoskozeni", &Self::PocetRadkuDrevVcetnePoskozeniProp);
    t.readOnly("PocetPoskozeniVEtazi", &Self::PocetPoskozeniVEtaziProp);
}

// This and the following members ending in Prop only forward to free functions, because the
// property table binds members of the class.
int TEtaz::IEtazeProp() const
{
    return IEtaze(*this);
}

QString TEtaz::PopisZastProp() const
{
    return PopisZast(*this);
}

QString TEtaz::PopisBonVekZakmZastProp()
{
    return PopisBonVekZakmZast(*this);
}

QString TEtaz::DrevinaSMaxZastProp() const
{
    return DrevinaSMaxZast(*this);
}

int TEtaz::PocetRadkuDrevVcetnePoskozeniProp() const
{
    return PocetRadkuDrevVcetnePoskozeni(*this);
}

int TEtaz::PocetPoskozeniVEtaziProp() const
{
    return PocetPoskozeniVEtazi(*this);
}

// The rows are added first and the sum is rounded once, so fractions in single rows still count. A
// storey without a set of rows gives 0.
int TEtaz::SoucetDrevin(const char *property) const
{
    const TDrevinaMN *rows = ExistujiciDrevinaMN();
    return rows ? roundedSum(rows->Suma(QString::fromLatin1(property))) : 0;
}

int TEtaz::ZastoupeniDrevinProp() const
{
    return ZastoupeniDrevin(*this);
}

// Sums ZAL_DR_P, the same property as TZalesneniMN::ProcentoZalesneni, but also answers for a
// storey that has no afforestation set yet, with 0.
int TEtaz::ZastoupeniDrevinZal() const
{
    const TZalesneniMN *rows = ExistujiciZalesneniMN();
    return rows ? roundedSum(rows->Suma(QStringLiteral("ZAL_DR_P"))) : 0;
}

double TEtaz::RedukovanaPlochaT0() const
{
    const TDrevinaMN *rows = ExistujiciDrevinaMN();
    return rows ? rows->Suma(QStringLiteral("RedukovanaPlochaDrevT0")) : 0.0;
}

// Adds up the area each row would need at its table stock to hold its real stock. Rows without a
// table stock join in with their share of the storey's area, see RedukovanaPlochaDrDleZasoby.
double TEtaz::RedukovanaPlochaEtDleZasoby() const
{
    const TDrevinaMN *rows = ExistujiciDrevinaMN();
    return rows ? rows->Suma(QStringLiteral("RedukovanaPlochaDrDleZasoby")) : 0.0;
}

double TEtaz::PocitaneZakmeneniFlo() const
{
    // Stocking in tenths: the reduced area over the storey's own area, times 10. A reduced area of
    // 0.75 on an area of 1.0 gives 7.5. Areas below 0.005 count as none, which also keeps the
    // division away from zero.
    return FETAZ_PS >= 0.005 ? RedukovanaPlochaEtDleZasoby() / FETAZ_PS * 10.0 : 0.0;
}

int TEtaz::PocitaneZakmeneniInt() const
{
    // Rounds the value above only at the end, so 7.5 becomes 8 and 6.5 becomes 6.
    return roundedSum(PocitaneZakmeneniFlo());
}

// Weights each row's percentage of dead trees by the share of its species. Rows of 60 % with 10 %
// dead and 40 % with 5 % dead give 0.06 + 0.02, that is 8 %. Rounding happens once, after the sum,
// so small shares are not lost row by row.
int TEtaz::ZAST_SOUSI_VETAZI() const
{
    double share = 0.0;
    for (const TDrevina *row : ChildrenOf<TDrevina>(ExistujiciDrevinaMN()))
        share += row->FZAST / 100.0 * row->FPROC_SOUS / 100.0;
    return roundedSum(100.0 * share);
}

// Rounds the age up to whole decades: ages 1 to 10 give 1, 11 gives 2, and age 0 stays 0.
int TEtaz::VekovyStupen() const
{
    // Summed in 64 bits: the highest age a column holds has its degree too.
    return int((qint64(FVEK) + 9) / 10);
}

// Replaces the number in the storey code by the age degree and keeps the letters. Age 45 with the
// letter b gives "5b", which NormalizeStoreyCode then brings into its usual form in place.
QString TEtaz::EtazPodleVeku() const
{
    QString code = QString::number(VekovyStupen()) + forest::LettersOnly(FETAZ);
    forest::NormalizeStoreyCode(code);
    return code;
}

// The start value 9999 also marks that no smaller stock was found, and then the result is 0. The
// stock is read through Objem, so it follows the bark switch, unlike the reduced areas of the
// rows.
int TEtaz::NejmensiTabulkovaZasoba() const
{
    int smallest = 9999;
    for (const TDrevina *row : ChildrenOf<TDrevina>(ExistujiciDrevinaMN()))
        smallest = std::min(smallest, row->Objem<&TDrevina::FZAS_TAB_HA2>());
    return smallest < 9999 ? smallest : 0;
}

// SpocteneDR_TO of the species rows takes this percentage from the stock of each row.
int TEtaz::PROC_HS() const
{
    // The table takes the regeneration period in years and finds its
    // column in decades itself.
    return forest::RegenerationPercent(FVEK, FOBMYTI, FOBN_DOBA);
}

// The first test that holds decides. 10 needs Etaz_TO strictly greater than Etaz_TV, so equal
// sums, zero included, go on to the areas. There FTV_P of 1.5 against FPRO_P of 0.5 gives 11, and
// 1.2 against 1.2 gives 12. Differences up to 0.005 count as nothing.
int TEtaz::DruhVykonu() const
{
    if (EtazSoucet<kSumDrTO>() > EtazSoucet<kSumDrTV>())
        return 10;
    if (FTV_P - FPRO_P > 0.005)
        return 11;
    if (FPRO_P > 0.005)
        return 12;
    return 0;
}

namespace {

// The forest type and the vegetation zone of the storey's stand group.
struct DecreeSite {
    QString forestType;
    // Stays 0, with an empty forest type, when there is no storey or no group above it.
    int zone = 0;
};

DecreeSite decreeSiteOf(const TEtaz *storey)
{
    const TPorostniSkupina *group = storey ? storey->OwnerPorostniSkupina() : nullptr;
    return group ? DecreeSite{group->LT(), group->FLVS} : DecreeSite{};
}

// The storey's main species as the decree table lists species: without
// blanks ("xxx" for a storey of no rows).
QString decreeMainSpecies(const TEtaz *storey)
{
    return storey ? forest::StripBlanks(DrevinaSMaxZast(*storey)) : QStringLiteral("xxx");
}

} // namespace

// The set in FHS only decides whether there is anything to look up; it is not handed on to the
// decree table. A storey without rows but with a set other than "0" is therefore still looked up,
// with "xxx" as its species.
int TEtaz::MZDDleHS() const
{
    const QString mainSpecies = decreeMainSpecies(this);
    const QString set = forest::StripBlanks(FHS);
    if (mainSpecies == QStringLiteral("xxx") && (set.isEmpty() || set == QStringLiteral("0")))
        return 0;
    const DecreeSite site = decreeSiteOf(this);
    int targetSet = 0;
    return MZDShareByDecree(site.forestType, mainSpecies, site.zone, targetSet).share;
}

int TEtaz::MZDzeZales() const
{
    const std::vector<TZalesneni *> rows = ChildrenOf<TZalesneni>(ExistujiciZalesneniMN());
    // No rows at all counts as 100, whereas rows among which none qualifies give 0.
    if (rows.empty())
        return 100;
    int share = 0;
    // Every row asks the decree on its own account. Of two rows with 60 and 40 per cent where only
    // the second qualifies, 40 is returned.
    for (const TZalesneni *row : rows)
        if (row->ZAL_DRjeMelioracni())
            share += row->FZAL_DR_P;
    return share;
}

// ------------------------------------------------------------ stand groups

void TPorostniSkupina::declareAggregates(PropertyTable<Self> &t)
{
    t.readOnly("PSKzEtaziProKont1", &Self::PSKzEtaziProKont1);
    t.readOnly("PSKzEtazi3", &Self::PSKzEtazi3);
    t.readOnly("PSK_PzEtaz_PP", &Self::PSK_PzEtaz_PP);
    t.readOnly("STAN_RADA", &Self::STAN_RADAProp);
}

QString TPorostniSkupina::STAN_RADAProp() const
{
    return STAN_RADA(*this);
}

// Lists every storey from last to first in set order, repeated codes included, and cuts one
// trailing blank from each. PSKzEtazi3 differs on all three points: it sorts by text, drops
// repetitions and leaves the blanks alone.
QString TPorostniSkupina::PSKzEtaziProKont1() const
{
    QStringList codes;
    const std::vector<TEtaz *> storeys = ChildrenOf<TEtaz>(ExistujiciEtazMN());
    for (auto it = storeys.rbegin(); it != storeys.rend(); ++it) {
        QString code = (*it)->FETAZ;
        if (code.endsWith(QLatin1Char(' ')))
            code.chop(1);
        codes << code;
    }
    return codes.join(QLatin1Char('/'));
}

// Supplies the new designation of a group after a merge, so the result must not depend on the
// order in which storeys were moved in.
QString TPorostniSkupina::PSKzEtazi3() const
{
    // The codes between three blanks and "ZZZ" (ordinal order), greatest
    // first, each once.
    const QString blank = QStringLiteral("   ");
    const QString top = QStringLiteral("ZZZ");
    QStringList codes;
    for (const TEtaz *storey : ChildrenOf<TEtaz>(ExistujiciEtazMN())) {
        const QString &code = storey->FETAZ;
        // Both bounds are exclusive, so a code of exactly three blanks is left out, and so is an
        // empty one, which sorts before it.
        if (code > blank && code < top && !codes.contains(code))
            codes << code;
    }
    // Compares text, not numbers: "9" would stand before "10", because the first characters
    // decide.
    std::sort(codes.begin(), codes.end(), [](const QString &a, const QString &b) { return a > b; });
    return codes.join(QLatin1Char('/'));
}

// Not rounded, unlike most storey sums; a group without a set of storeys gives 0.
double TPorostniSkupina::PSK_PzEtaz_PP() const
{
    const TEtazMN *storeys = ExistujiciEtazMN();
    return storeys ? storeys->Suma(QStringLiteral("ETAZ_PP")) : 0.0;
}

// ------------------------------------------------------------ species rows

void TDrevina::declareAggregates(PropertyTable<Self> &t)
{
    t.readOnly("RedukovanaPlochaDrDleZasoby", &Self::RedukovanaPlochaDrDleZasoby);
    t.readOnly("RedukovanaPlochaDrevT0", &Self::RedukovanaPlochaDrevT0);
    t.readOnly("ZastoupenizRedukPl", &Self::ZastoupenizRedukPl);
    t.readOnly("StihlKoef", &Self::StihlKoef);
    t.readOnly("DR_ZAS_CELzeZASTaZAKM", &Self::DR_ZAS_CELzeZASTaZAKM);
    t.readOnly("SpocteneDR_TO", &Self::SpocteneDR_TO);
    t.readOnly("Jehlicnaty", &Self::Jehlicnaty);
    t.readOnly("DR_ZKRvPoradku", &Self::DR_ZKRvPoradku);
    t.readOnly("HMOT", &Self::HMOT);
    t.readOnly("HMOT_vratTab1", &Self::HMOT_vratTab1);
    t.readOnly("VypoctenaTabulkovaZasoba", &Self::VypoctenaTabulkovaZasoba);
    t.readOnly("VypoctenaTabulkovaZasobaPoNovu", &Self::VypoctenaTabulkovaZasobaPoNovu);
    t.readOnly("BON_AVypoctena", &Self::BON_AVypoctenaProp);
    t.readOnly("VyskaAVekVPoradku", &Self::VyskaAVekVPoradkuProp);
    t.readOnly("MamodrouBarvuVZasobach", &Self::MamodrouBarvuVZasobachProp);
    t.readOnly("MamodrouBarvuVProbirkach", &Self::MamodrouBarvuVProbirkach);
}

// The stand-table values read the row as it is; they compute no stock of
// the row and leave the bark switch alone.
double TDrevina::HMOT() const
{
    return StredniObjemKmene(*this);
}

// Goes straight to the stand table with species code, height and diameter, while HMOT leaves the
// calculation to StredniObjemKmene. The two are separate properties and need not agree.
double TDrevina::HMOT_vratTab1() const
{
    return forest::ComputeStandTableValues(FDR_ZKR, FVYSKA, FTLOUSTKA).treeVolume;
}

// Differs from VypoctenaTabulkovaZasobaPoNovu only in the flag passed to HodnotyTabulekDreviny.
int TDrevina::VypoctenaTabulkovaZasoba() const
{
    return HodnotyTabulekDreviny(*this, false).tabulkovaZasoba;
}

int TDrevina::VypoctenaTabulkovaZasobaPoNovu() const
{
    return HodnotyTabulekDreviny(*this, true).tabulkovaZasoba;
}

int TDrevina::BON_AVypoctenaProp() const
{
    return BON_AVypoctena(*this);
}

bool TDrevina::VyskaAVekVPoradkuProp() const
{
    return VyskaAVekVPoradku(*this);
}

bool TDrevina::MamodrouBarvuVZasobachProp() const
{
    return MamodrouBarvuVZasobach(*this);
}

// The reduced areas use the stored volumes over bark, whatever the switch.
double TDrevina::RedukovanaPlochaDrDleZasoby() const
{
    // Without a usable table stock there is nothing to divide by, so the row's share of the
    // storey's area stands in: 40 % of 2.5 gives 1.0. A row with no storey gives 0.
    if (FZAS_TAB_HA2 <= 0.1) {
        const TEtaz *storey = storeyOf(*this);
        return FZAST * (storey ? storey->FETAZ_PP : 0.0) / 100.0;
    }
    // The cast keeps the fraction: a stock of 300 at a table stock of 400 gives 0.75.
    return double(FDR_ZAS_CEL2) / FZAS_TAB_HA2;
}

double TDrevina::RedukovanaPlochaDrevT0() const
{
    // The same ratio for FDR_TO2, but here a row without a table stock counts as 0 and does not
    // fall back to its share of the area. 100 at a table stock of 400 gives 0.25.
    return FZAS_TAB_HA2 <= 0.1 ? 0.0 : double(FDR_TO2) / FZAS_TAB_HA2;
}

int TDrevina::ZastoupenizRedukPl() const
{
    const TEtaz *storey = storeyOf(*this);
    // The fully stocked area of the storey, with FZAKM in tenths: stocking 8 on 2.5 gives 2.0. A
    // reduced area of 0.75 is then 37.5 % of it, returned as 38. A missing storey or zero stocking
    // ends in the 0 below instead of a division.
    const double stocked = storey ? storey->FZAKM * storey->FETAZ_PS / 10.0 : 0.0;
    if (stocked <= 0.0001)
        return 0;
    return roundedSum(RedukovanaPlochaDrDleZasoby() * 100.0 / stocked);
}

double TDrevina::StihlKoef() const
{
    // Height over diameter, for example 20 over 25 gives 0.8. Without a diameter the ratio is
    // taken as 1.0.
    return FTLOUSTKA > 0 ? double(FVYSKA) / FTLOUSTKA : 1.0;
}

int TDrevina::DR_ZAS_CELzeZASTaZAKM() const
{
    const TEtaz *storey = storeyOf(*this);
    if (!storey)
        return 0;
    // Works from the table stock back to a whole stock: 400 per hectare, times a share of 50 %,
    // times stocking 8 in tenths, times an area of 2.5, gives 400. The table stock comes through
    // Objem, so the result follows the bark switch.
    return roundedSum(Objem<&TDrevina::FZAS_TAB_HA2>() * FZAST / 100.0 * storey->FZAKM / 10.0 * storey->FETAZ_PS);
}

int TDrevina::SpocteneDR_TO() const
{
    const TEtaz *storey = storeyOf(*this);
    // The storey's regeneration percentage of the row's stock: 30 % of 250 gives 75. Without a
    // storey the percentage is 0.
    return roundedSum((storey ? storey->PROC_HS() : 0) * Objem<&TDrevina::FDR_ZAS_CEL2>() / 100.0);
}

bool TDrevina::Jehlicnaty() const
{
    return isConifer(FDR_ZKR);
}

bool TDrevina::DR_ZKRvPoradku() const
{
    return inSpeciesList(*this, FDR_ZKR);
}

bool TDrevina::BON_AvPoradku() const
{
    // Only even indexes are accepted. Testing against 0 and not 1 matters for negative values,
    // whose remainder is -1 in C++.
    if (FBON_A % 2 != 0)
        return false;
    struct Bounds {
        forest::drevina species;
        int low, high;
    };
    // Lowest and highest index per model species, both inclusive: sm takes 14, 16 and so on up to
    // 38. For a species listed here 0 is out of bounds, while a species missing here accepts
    // nothing but 0.
    static constexpr Bounds bounds[] = {
        {forest::drevina::sm, 14, 38}, {forest::drevina::bo, 12, 34}, {forest::drevina::md, 14, 40}, {forest::drevina::jd, 18, 40},
        {forest::drevina::dbz, 12, 34}, {forest::drevina::bk, 16, 38}, {forest::drevina::js, 18, 34}, {forest::drevina::br, 12, 30},
        {forest::drevina::ol, 16, 30}, {forest::drevina::tp, 16, 30}, {forest::drevina::hb, 10, 22}, {forest::drevina::ak, 10, 24},
        {forest::drevina::dg, 26, 40}};
    const forest::drevina model = forest::ModelSpeciesOfCode(FDR_ZKR);
    for (const Bounds &b : bounds)
        if (b.species == model)
            return FBON_A >= b.low && FBON_A <= b.high;
    // Shrubs and species of no model species have no site index.
    return FBON_A == 0;
}

// Translates the stored zone for reading: "01" reads as "0/1" and a blank zone as "0". In plans of
// kind qob99, "4a" and "4b" read as "4" and "hol" as "0"; in other plans they come back unchanged.
// The field itself is not altered.
QString TDrevina::IMISE() const
{
    const QString zone = forest::StripBlanks(FIMISE);
    if (zone == QStringLiteral("01"))
        return QStringLiteral("0/1");
    if (zone.isEmpty())
        return QStringLiteral("0");
    // The older plan records knew zones 4a and 4b and bare land. Only those
    // zones ask for the kind of the plan's records (found through the owners).
    const bool splitZone = zone == QStringLiteral("4a") || zone == QStringLiteral("4b");
    if ((splitZone || zone == QStringLiteral("hol")) && const_cast<TDrevina *>(this)->GetTypDatLHP() == qob99)
        return splitZone ? QStringLiteral("4") : QStringLiteral("0");
    return zone;
}

// Reverses only the "0/1" form. Any other text is stored as given, blanks included, and the getter
// strips them.
void TDrevina::SetIMISE(const QString &zone)
{
    FIMISE = forest::StripBlanks(zone) == QStringLiteral("0/1") ? QStringLiteral("01") : zone;
}

// ------------------------------------------------------------ damage and afforestation rows

void TPoskozeni::declareAggregates(PropertyTable<Self> &t)
{
    // Only a view of FPOSKOZ_R in tens with no field of its own, hence marked as not stored.
    t.add("POSKOZ_R10", &Self::POSKOZ_R10, &Self::SetPOSKOZ_R10).stored(false);
}

// Never returns 0: a damage of 34 gives 3, while 5 or 0 would round to 0 and gives 1.
int TPoskozeni::POSKOZ_R10() const
{
    const int tens = roundedSum(FPOSKOZ_R / 10.0);
    return tens == 0 ? 1 : tens;
}

void TPoskozeni::SetPOSKOZ_R10(int tens)
{
    // Overwrites the exact percentage with whole tens, so writing back the 3 read from 34 leaves
    // 30.
    FPOSKOZ_R = tens * 10;
}

void TZalesneni::declareAggregates(PropertyTable<Self> &t)
{
    t.readOnly("Jehlicnaty", &Self::Jehlicnaty);
    // Registered under a second name with the same getter.
    t.readOnly("Jehlicnaty_ZAL", &Self::Jehlicnaty);
    t.readOnly("ZAL_DRvPoradku", &Self::ZAL_DRvPoradku);
    t.readOnly("ZAL_DRjeMelioracni", &Self::ZAL_DRjeMelioracni);
}

bool TZalesneni::Jehlicnaty() const
{
    return isConifer(FZAL_DR);
}

bool TZalesneni::ZAL_DRvPoradku() const
{
    return inSpeciesList(*this, FZAL_DR);
}

// The decree is asked with the main species of the storey's species rows, not of its afforestation
// rows. So changing the species rows can change the answer for an unchanged afforestation row. A
// row outside a storey is judged with an empty forest type, zone 0 and "xxx".
bool TZalesneni::ZAL_DRjeMelioracni() const
{
    const TEtaz *storey = OwnerEtaz();
    const DecreeSite site = decreeSiteOf(storey);
    return IsMZDSpeciesByDecree(FZAL_DR, site.forestType, decreeMainSpecies(storey), site.zone);
}

// ------------------------------------------------------------ sets of rows

void TDrevinaMN::declareAggregates(PropertyTable<Self> &t)
{
    t.readOnly("TV_jehlicnata", &Self::TV_jehlicnata);
    t.readOnly("TO_jehlicnata", &Self::TO_jehlicnata);
    t.readOnly("TV_listnata", &Self::TV_listnata);
    t.readOnly("TO_listnata", &Self::TO_listnata);
}

namespace {

// The fellings of the conifers or of the other species, read by name.
int fellingsOf(const TDrevinaMN &set, const char *property, bool conifers)
{
    // The values are read as text by property name and converted with toInt, which yields 0 for
    // text that is not a whole number. Comparing with the flag puts each row into exactly one of
    // the two groups, so conifers and other species together cover the set.
    int sum = 0;
    for (TDrevina *row : ChildrenOf<TDrevina>(const_cast<TDrevinaMN *>(&set)))
        if (row->Jehlicnaty() == conifers)
            sum += row->GetPropertyStringByName(QString::fromLatin1(property)).toInt();
    return sum;
}

// Splits the rows the same way as the fellings but reads FZAL_P directly, as a fraction and
// without rounding.
double afforestedArea(const TZalesneniMN &set, bool conifers)
{
    double sum = 0.0;
    for (TZalesneni *row : ChildrenOf<TZalesneni>(const_cast<TZalesneniMN *>(&set)))
        if (row->Jehlicnaty() == conifers)
            sum += row->FZAL_P;
    return sum;
}

} // namespace

// This and the next three members differ only in the property and the group of species. They use
// the same names, DR_TV and DR_TO, as the storey sums Etaz_TV and Etaz_TO.
int TDrevinaMN::TV_jehlicnata() const
{
    return fellingsOf(*this, kSumDrTV, true);
}

int TDrevinaMN::TO_jehlicnata() const
{
    return fellingsOf(*this, kSumDrTO, true);
}

int TDrevinaMN::TV_listnata() const
{
    return fellingsOf(*this, kSumDrTV, false);
}

int TDrevinaMN::TO_listnata() const
{
    return fellingsOf(*this, kSumDrTO, false);
}

void TZalesneniMN::declareAggregates(PropertyTable<Self> &t)
{
    // The one property of this set that can be written: reading sums the rows, writing hands the
    // area to the storey's SetPlochaZalesneni.
    t.add("PlochaZalesneni", &Self::PlochaZalesneniProp, &Self::SetPlochaZalesneniProp).stored(false);
    t.readOnly("ProcentoZalesneni", &Self::ProcentoZalesneni);
    t.readOnly("Pl_Jehlicnata", &Self::Pl_Jehlicnata);
    t.readOnly("Pl_Listnata", &Self::Pl_Listnata);
}

int TZalesneniMN::ProcentoZalesneni() const
{
    return roundedSum(Suma(QStringLiteral("ZAL_DR_P")));
}

double TZalesneniMN::Pl_Jehlicnata() const
{
    return afforestedArea(*this, true);
}

double TZalesneniMN::Pl_Listnata() const
{
    return afforestedArea(*this, false);
}

// Covers conifers and other species alike, so it matches Pl_Jehlicnata plus Pl_Listnata apart from
// floating-point rounding.
double TZalesneniMN::PlochaZalesneniProp() const
{
    double sum = 0.0;
    for (TZalesneni *row : ChildrenOf<TZalesneni>(const_cast<TZalesneniMN *>(this)))
        sum += row->FZAL_P;
    return sum;
}

void TZalesneniMN::SetPlochaZalesneniProp(double area)
{
    // The set needs the storey that owns it to pass the area on; without one the assignment is
    // ignored silently.
    if (TEtaz *storey = OwnerTypu<TEtaz>())
        SetPlochaZalesneni(*storey, area);
}

} // namespace pluvo
