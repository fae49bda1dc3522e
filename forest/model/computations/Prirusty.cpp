// Increments of species rows from the growth table of the code lists, the
// intervention codes of storeys, the intervention areas of stand groups
// (set over their storeys, or from the felling map's accumulators) and the
// compartment operations over interventions.

#include "forest/model/computations/Prirusty.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/GrowthAndForestTypes.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/CodeListAccess.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"

#include <exception>
#include <stdexcept>
#include <vector>

namespace pluvo {

bool ODVOZ_TEZzHS = false;

namespace {

int roundedIncrement(double value)
{
    return int(RoundHalfEvenToInt(value));
}

// The growth table's values for the row: none without code lists; a table
// that cannot be opened is one protocol line per run.
forest::GrowthIncrements growthOf(const TDrevina &row)
{
    // Tested first because the table is reached through the code lists; without them the
    // increments stay empty and no protocol line is written.
    if (!FacadeOfElement(row))
        return {};
    const TEtaz *storey = row.OwnerEtaz();
    TMujTFDQueryTTable *table = nullptr;
    try {
        table = ListOfElement(row, CodeList::TB_RustTab);
        if (!OpenInKeyOrder(table, QStringLiteral("DR_ZKR;BONITA;VEK;VEK_PRED")))
            table = nullptr;
    } catch (const std::exception &) {
        // A failed opening by exception and one by return value both end as a null table, so the
        // single branch below handles them and a getter does not throw for a missing table.
        table = nullptr;
    }
    if (!table) {
        ProtokolJednou(QStringLiteral("Růstové tabulky (RustTab) nelze otevřít: přírůstky dřevin se čtou jako 0."));
        return {};
    }
    // A row without a storey is looked up with age 0 and FOBMYTI 0. BezKury is passed on as it
    // stands at the time of the call, so the result can change with that switch.
    return forest::LookupGrowthTable(table, row.FDR_ZKR, storey ? storey->FVEK : 0, row.FBON_A,
                                     storey ? storey->FOBMYTI : 0, BezKury);
}

// A report of the felling-map loading: a protocol line, as a batch over a
// compartment must not stop at a box per group.
void reportIntervention(const TPorostniSkupina &group, const char *text)
{
    // The group's designation is joined directly to the text, which is why the texts passed in
    // start with a blank.
    TPluvoTextMessage::CreateText(tm_AddToProtocol, nullptr, nullptr,
                                  QStringLiteral(" Ve skupině ") + group.CeleOznaceni() + QString::fromUtf8(text))
        ->Post();
}

std::vector<TEtaz *> storeysOf(const TPorostniSkupina &group)
{
    return ChildrenOf<TEtaz>(group.ExistujiciEtazMN());
}

// Collects the groups first, in the order of subcompartments, stands and groups. The list holds
// pointers into the tree and owns nothing, so an operation using it must not remove groups on the
// way.
std::vector<TPorostniSkupina *> groupsOf(const TOddeleni &compartment)
{
    std::vector<TPorostniSkupina *> groups;
    for (TDilec *sub : ChildrenOf<TDilec>(compartment.ExistujiciDilecMN()))
        for (TPorost *stand : ChildrenOf<TPorost>(sub->ExistujiciPorostMN()))
            for (TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(stand->ExistujiciPorostniSkupinaMN()))
                groups.push_back(group);
    return groups;
}

template <typename Visit> void forEachStorey(const TOddeleni &compartment, Visit visit)
{
    for (TPorostniSkupina *group : groupsOf(compartment))
        for (TEtaz *storey : storeysOf(*group))
            visit(*storey);
}

// The felling-map accumulator of a hatch code; none for a code that names
// no intervention.
double *accumulatorOf(TPorostniSkupina &group)
{
    // The one place that links a code to its accumulator; reading, setting and adding go through
    // it and so agree. FSRAFA must be set before any of them. Code 31052 falls into the range
    // 31050 to 31054 and leads to FTO_P_P0135, and 31046 leads to FTV_PRO_P_P0135.
    const int code = group.FSRAFA;
    const auto in = [code](std::initializer_list<int> codes) {
        for (int c : codes)
            if (c == code)
                return true;
        return false;
    };
    if (in({1, 31002, 31003, 31005, 31020, 31030, 31102, 31103, 31105, 31107, 31202, 31203, 31205}) ||
        (code >= 31050 && code <= 31054) || (code >= 31112 && code <= 31115))
        return &group.FTO_P_P0135;
    if (in({31006, 31106, 31109}))
        return &group.FTV_P_P0135;
    if (in({31004, 31014, 31041, 31104, 31110}))
        return &group.FPRO_P_P0135;
    if (code == 31046)
        return &group.FTV_PRO_P_P0135;
    if (in({31108, 31320, 31330, 31350}))
        return &group.FPomRek_DomVyst_P0135;
    return nullptr;
}

// Sets one storey's area of a kind when exactly one storey has it; the
// group sum none or several storeys are reported and change nothing.
void setSingleStoreyArea(TPorostniSkupina &group, double area, double TEtaz::*field, const char *noneText,
                         const char *severalText, bool recompute)
{
    double sum = 0.0;
    std::vector<TEtaz *> having;
    for (TEtaz *storey : storeysOf(group)) {
        sum += storey->*field;
        if (storey->*field > 0.001)
            having.push_back(storey);
    }
    if (sum <= 0.001) {
        reportIntervention(group, noneText);
        return;
    }
    // Tests for other than one, not for more than one: several areas of 0.001 or less can together
    // pass the sum test while the list stays empty, and front() needs an element.
    if (having.size() != 1) {
        reportIntervention(group, severalText);
        return;
    }
    // The new area replaces the old one. With storeys of 0 and 0.35 and an area of 0.42, the
    // second storey ends with 0.42 and the first is not touched.
    having.front()->*field = area;
    if (recompute)
        DR_TVPodlePlochy(*having.front());
}

// Takes the field by reference and writes 100 back into the group, so a percentage left at 0 reads
// as 100 after the first loading.
double percentOrFull(double &percent)
{
    if (percent < 0.001)
        percent = 100.0;
    return percent;
}

// Expects the value already in hundredths and returns it in units. An area of 0.4567 times 50
// percent arrives as 22.835, is rounded to 23 and comes back as 0.23, half the area on two
// decimals.
double centiRounded(double value)
{
    return RoundHalfEvenToInt(value) / 100.0;
}

// The management set's row of the plan's list for the storey; none when
// the plan has no list or does not list the set.
TElement *managementSetRow(const TEtaz &storey)
{
    // Callers must be ready for null and choose their own default: ODVOZ_TEZzHS falls back to "D",
    // PovolenaTezbaDleObmytiHS to allowed.
    TLesniMnozina *sets = PlanListOf(PlanListsOf(storey), "cisHsMN");
    if (!sets)
        return nullptr;
    return sets->PrvekPodleHodnotyProperty(QStringLiteral("CISLO_HS"), storey.FHS);
}

bool hasNonZeroDigit(const QString &text)
{
    // Empty text and text of zeros such as "00" both count as no code, while "010" counts as one.
    for (QChar c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return true;
    return false;
}

// The transport code from the stand's categories and the group's nature
// protection: "I" (restricted) or "D".
QString transportByCategories(const TEtaz &storey)
{
    const TPorostniSkupina *group = storey.OwnerPorostniSkupina();
    const TPorost *stand = storey.OwnerTypu<TPorost>();
    if (stand) {
        // The first restriction found decides, in the order of categories, statuses and the
        // group's protection. A storey without a stand or a group skips the tests that need it and
        // can still end as "D".
        for (const TKategorie1 *row : ChildrenOf<TKategorie1>(stand->ExistujiciKategorie1Mn()))
            if (forest::StripBlanks(row->FKATEGORIE).startsWith(QStringLiteral("21")))
                return QStringLiteral("I");
        const TLHC *header = storey.OwnerTypu<TLHC>();
        const bool vovAzor = header && header->FVerzeProVovAzor;
        for (const TZvlSt *row : ChildrenOf<TZvlSt>(stand->ExistujiciZvlStMn())) {
            const int status = forest::DigitsToInt(row->FZVL_STATUT);
            // Status 2 restricts transport only while FVerzeProVovAzor is off; 6, 10 and 11
            // restrict it either way. Without a plan header the flag counts as off.
            if (status == 6 || status == 10 || status == 11 || (status == 2 && !vovAzor))
                return QStringLiteral("I");
        }
    }
    if (group) {
        const QString zone = forest::StripBlanks(group->NP_ZONA_2020()).toUpper();
        // All these conditions must hold together; a single protection code above 0, a zone code
        // of 1, or zone A or B is enough for "I".
        const bool unprotected = !hasNonZeroDigit(group->NPP_KOD()) && group->FPP_KOD <= 0 &&
                                 !hasNonZeroDigit(group->NPR_KOD()) && group->FPR_KOD <= 0 &&
                                 group->FCHKO_Z_KOD != 1 && group->FNP_Z_KOD1 != 1 && zone != QStringLiteral("A") &&
                                 zone != QStringLiteral("B");
        if (!unprotected)
            return QStringLiteral("I");
    }
    return QStringLiteral("D");
}

// Empty or blank text gives 0. Anything else that is not a whole number throws, so the properties
// PRO_NALi and TV_NALi can throw when they are read.
int urgencyAsInteger(const QString &text)
{
    const QString digits = forest::StripBlanks(text);
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok)
        throw std::runtime_error(("'" + text + "' není platné celé číslo.").toStdString());
    return value;
}

} // namespace

// ------------------------------------------------------------ species

void TDrevina::declareIncrements(PropertyTable<Self> &t)
{
    t.readOnly("BeznyPrirTab", &Self::BeznyPrirTab);
    t.readOnly("CPPTab", &Self::CPPTab);
    t.readOnly("PMPTab", &Self::PMPTab);
    t.readOnly("BeznyPrirSkut", &Self::BeznyPrirSkut);
    t.readOnly("CPPSkut", &Self::CPPSkut);
    t.readOnly("PMPSkut", &Self::PMPSkut);
    // Second names for the same getters, so DR_CPP and CPPSkut cannot differ, nor can DR_PMP and
    // PMPSkut.
    t.readOnly("DR_CPP", &Self::CPPSkut);
    t.readOnly("DR_PMP", &Self::PMPSkut);
    t.readOnly("RedukovanaPlocha", &Self::RedukovanaPlocha);
}

// Each of the three table getters makes its own lookup and keeps nothing, so a changed age or
// species shows at the next read, at the price of opening the table again.
int TDrevina::BeznyPrirTab() const
{
    return growthOf(*this).current;
}

int TDrevina::CPPTab() const
{
    return growthOf(*this).production;
}

int TDrevina::PMPTab() const
{
    return growthOf(*this).stock;
}

double TDrevina::RedukovanaPlocha() const
{
    const TEtaz *storey = OwnerEtaz();
    // FZAKM counts in tenths and FZAST in percent. With FZAKM 8, an area of 1.5 and a share of 60
    // the result is 0.8 * 1.5 * 0.6 = 0.72. A row without a storey gives 0.
    return storey ? storey->FZAKM / 10.0 * storey->FETAZ_PP * FZAST / 100.0 : 0.0;
}

int TDrevina::BeznyPrirSkut() const
{
    // A row without stock has no current increment even where the table gives one; CPPSkut and
    // PMPSkut have no such condition.
    if (FDR_ZAS_CEL2 <= 0)
        return 0;
    // The table value times the reduced area: 10 over 0.72 gives 7.2, rounded to 7.
    return roundedIncrement(BeznyPrirTab() * RedukovanaPlocha());
}

int TDrevina::CPPSkut() const
{
    return roundedIncrement(CPPTab() * RedukovanaPlocha());
}

int TDrevina::PMPSkut() const
{
    return roundedIncrement(PMPTab() * RedukovanaPlocha());
}

int TDrevina::DR_CBP() const
{
    const int increment = BeznyPrirSkut();
    // The result is held to three digits: 999 passes unchanged, while 1000 and more are reported
    // and returned as 999.
    if (increment < 1000)
        return increment;
    ProtokolJednou(QStringLiteral("Ve dřevině ") + CeleOznaceni() + QStringLiteral(" příliš velký CBP."));
    return 999;
}

// ------------------------------------------------------------ storeys

void TEtaz::declareIncrements(PropertyTable<Self> &t)
{
    t.readOnly("PRO_NALi", &Self::PRO_NALi);
    t.readOnly("TV_NALi", &Self::TV_NALi);
    t.readOnly("ODVOZ_TEZzHS", &Self::ODVOZ_TEZzHS);
}

int TEtaz::PRO_NALi() const
{
    return urgencyAsInteger(FPRO_NAL);
}

int TEtaz::TV_NALi() const
{
    return urgencyAsInteger(FTV_NAL);
}

QString TEtaz::TO_NALBezMezer() const
{
    return forest::StripBlanks(FTO_NAL);
}

QString TEtaz::TO_DUVODBezMezer() const
{
    return forest::StripBlanks(FTO_DUVOD);
}

int TEtaz::M_TEZ_PROCPlatne() const
{
    // Only -1 stands for not entered and takes the management set's percentage; an entered 0 stays
    // 0.
    return FM_TEZ_PROC == -1 ? PROC_HS() : FM_TEZ_PROC;
}

QString TEtaz::ODVOZ_TEZzHS() const
{
    const TElement *row = managementSetRow(*this);
    return row ? row->GetPropertyStringByName(QStringLiteral("ODVOZ_TEZ")) : QStringLiteral("D");
}

bool TEtaz::PovolenaTezbaDleObmytiHS() const
{
    const TElement *row = managementSetRow(*this);
    // Only the exact value "N" forbids the felling. An empty value, another letter or a set
    // missing from the list leaves it allowed.
    return !row || row->GetPropertyStringByName(QStringLiteral("PovTezPod80")) != QStringLiteral("N");
}

QString TEtaz::ODVOZ_TEZ() const
{
    // The qualifier is needed: inside the class the plain name means the member function, not the
    // planning parameter.
    return pluvo::ODVOZ_TEZzHS ? ODVOZ_TEZzHS() : transportByCategories(*this);
}

// ------------------------------------------------------------ stand groups

void TPorostniSkupina::declareIncrements(PropertyTable<Self> &t)
{
    // The group keeps no areas of its own for these names. Reading sums the storeys and writing
    // passes the area on to them or only reports, hence they are marked as not stored.
    t.add("Skup_TO_P", &Self::Skup_TO_P, &Self::SetSkup_TO_P).stored(false);
    t.add("Skup_TV_P", &Self::Skup_TV_P, &Self::SetSkup_TV_P).stored(false);
    t.add("Skup_PRO_P", &Self::Skup_PRO_P, &Self::SetSkup_PRO_P).stored(false);
    t.add("Skup_TV_PRO_P", &Self::Skup_TV_PRO_P, &Self::SetSkup_TV_PRO_P).stored(false);
    t.add("Skup_PomRek_DomVyst", &Self::Skup_PomRek_DomVyst, &Self::SetSkup_PomRek_DomVyst).stored(false);
    t.add("Pl_Zasahu_P0135", &Self::Pl_Zasahu_P0135, &Self::SetPl_Zasahu_P0135).stored(false);
    // Reads the same accumulator as Pl_Zasahu_P0135, but writing adds to it instead of replacing
    // it.
    t.add("Pripocti_Pl_P0135", &Self::Pl_Zasahu_P0135, &Self::SetPripocti_Pl_P0135).stored(false);
}

double TPorostniSkupina::Skup_TO_P() const
{
    double sum = 0.0;
    for (const TEtaz *storey : storeysOf(*this))
        sum += storey->FTO_P;
    return sum;
}

double TPorostniSkupina::Skup_TV_P() const
{
    double sum = 0.0;
    for (const TEtaz *storey : storeysOf(*this))
        sum += storey->FTV_P;
    return sum;
}

double TPorostniSkupina::Skup_PRO_P() const
{
    double sum = 0.0;
    for (const TEtaz *storey : storeysOf(*this))
        sum += storey->FPRO_P;
    return sum;
}

double TPorostniSkupina::Skup_TV_PRO_P() const
{
    return Skup_TV_P() + Skup_PRO_P();
}

// Several storeys with regeneration felling share the area in proportion
// to the areas they had, so that the group's area is the one written; the
// first of them takes what the rounding to hundredths leaves. Without any
// (also when the group sum is only rounding dust) the oldest storey takes
// the whole area.
void TPorostniSkupina::SetSkup_TO_P(double area)
{
    const std::vector<TEtaz *> storeys = storeysOf(*this);
    std::vector<TEtaz *> felled;
    double sum = 0.0;
    for (TEtaz *storey : storeys) {
        if (storey->FTO_P > 0.001) {
            felled.push_back(storey);
            sum += storey->FTO_P;
        }
    }
    if (felled.empty()) {
        TEtaz *oldest = nullptr;
        for (TEtaz *storey : storeys)
            if (!oldest || storey->FVEK > oldest->FVEK)
                oldest = storey;
        if (!oldest)
            return;
        oldest->FTO_P = area;
        oldest->SetTO_P_ZAL(area);
        DR_TOPodlePlochy(*oldest);
        return;
    }
    if (felled.size() > 1)
        reportIntervention(*this, " je mytní těžba ve více etážích. Bude načtena do všech etáží, kde je nenulová "
                                  "plocha TO.");
    // The parts are worked out completely before any storey is written, because the ratios need
    // the old areas.
    std::vector<double> parts(felled.size());
    double rest = area;
    for (size_t i = 1; i < felled.size(); ++i) {
        // An area of 1.00 over three storeys of 0.20 each gives 33.33, so 0.33, to the second and
        // the third; the first takes the remaining 0.34 and the total is again 1.00.
        parts[i] = centiRounded(area * felled[i]->FTO_P / sum * 100.0);
        rest -= parts[i];
    }
    parts[0] = rest;
    for (size_t i = 1; i < felled.size(); ++i) {
        felled[i]->FTO_P = parts[i];
        DR_TOPodlePlochy(*felled[i]);
    }
    // Of the felled storeys only the first gets SetTO_P_ZAL. Its FTO_P is assigned after that
    // call, so the volumes below are computed from parts[0] in any case.
    felled[0]->SetTO_P_ZAL(parts[0]);
    felled[0]->FTO_P = parts[0];
    DR_TOPodlePlochy(*felled[0]);
}

void TPorostniSkupina::SetSkup_TV_P(double area)
{
    // The last argument asks for DR_TVPodlePlochy on the storey that was written; cleaning in
    // SetSkup_PRO_P passes false and changes the area alone.
    setSingleStoreyArea(*this, area, &TEtaz::FTV_P, " neni v Qobu předmýtní těžba. Ale v těžební mapě je.",
                        " je předmýtní těžba ve více etážích. To neumím načíst.", true);
}

void TPorostniSkupina::SetSkup_PRO_P(double area)
{
    setSingleStoreyArea(*this, area, &TEtaz::FPRO_P, " neni v Qobu prořezávka. Ale v těžební mapě je.",
                        " je prořezávka ve více etážích. To neumím načíst.", false);
}

void TPorostniSkupina::SetSkup_TV_PRO_P(double)
{
    // The area is not used: a combined intervention cannot be split between tending and cleaning
    // here, so the storeys stay as they are and a protocol line says so.
    reportIntervention(*this, " je kombinovaný zásah prořezávka - probírka. To neumím načíst.");
}

void TPorostniSkupina::SetSkup_PomRek_DomVyst(double)
{
    reportIntervention(*this, " je pomístná rekonstrukce nebo domýcení výstavků. To neumím načíst.");
}

double TPorostniSkupina::Pl_Zasahu_P0135() const
{
    // The const is cast away only because accumulatorOf returns a writable pointer; this getter
    // just reads through it. A code without an accumulator reads as 0.
    const double *accumulator = accumulatorOf(const_cast<TPorostniSkupina &>(*this));
    return accumulator ? *accumulator : 0.0;
}

void TPorostniSkupina::SetPl_Zasahu_P0135(double area)
{
    // For a code that names no intervention the area is dropped without a report.
    if (double *accumulator = accumulatorOf(*this))
        *accumulator = area;
}

void TPorostniSkupina::SetPripocti_Pl_P0135(double area)
{
    // Adds to whatever is there, so Nuluj_P0135 has to run before a new loading, otherwise the
    // areas of the previous one are counted again.
    if (double *accumulator = accumulatorOf(*this))
        *accumulator += area;
}

// ------------------------------------------------------------ felling map

void VlozPlochyZasahu_P0135(TPorostniSkupina &group)
{
    // Converts the gathered map areas into storey areas. The percentage multiplies directly
    // because centiRounded expects hundredths: 0.80 at 50 percent is 40, so 0.40. The accumulators
    // keep their values afterwards.
    const double percent = percentOrFull(group.FProc_P0135);
    if (group.FTO_P_P0135 > 0.001)
        group.SetSkup_TO_P(centiRounded(group.FTO_P_P0135 * percent));
    // Tending is left alone when the storeys already add up to the map's area on three decimals,
    // which spares a rewrite and its protocol lines. Cleaning and the combined kind follow the
    // same pattern; regeneration felling is written without this test.
    if (group.FTV_P_P0135 > 0.001 && !forest::SameToDecimals(3, group.Skup_TV_P(), group.FTV_P_P0135))
        group.SetSkup_TV_P(centiRounded(group.FTV_P_P0135 * percent));
    if (group.FPRO_P_P0135 > 0.001 && !forest::SameToDecimals(3, group.Skup_PRO_P(), group.FPRO_P_P0135))
        group.SetSkup_PRO_P(centiRounded(group.FPRO_P_P0135 * percent));
    if (group.FTV_PRO_P_P0135 > 0.001 && !forest::SameToDecimals(3, group.Skup_TV_PRO_P(), group.FTV_PRO_P_P0135))
        group.SetSkup_TV_PRO_P(centiRounded(group.FTV_PRO_P_P0135 * percent));
    if (group.FPomRek_DomVyst_P0135 > 0.001)
        group.SetSkup_PomRek_DomVyst(centiRounded(group.FPomRek_DomVyst_P0135 * percent));
}

void vlozKubikyTO_P0135(TPorostniSkupina &group)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    const double percent = percentOrFull(group.FProcTO_P0135);
    // Scales the volume in place, so it should run once per loading: at 50 percent 120 becomes 60,
    // and another run would make it 30.
    for (TEtaz *storey : storeysOf(group))
        for (TDrevina *row : ChildrenOf<TDrevina>(storey->ExistujiciDrevinaMN()))
            row->FDR_TO2 = roundedIncrement(row->FDR_TO2 * percent / 100.0);
}

void Nuluj_P0135(TPorostniSkupina &group)
{
    // Lists the same five fields that accumulatorOf can return; a new accumulator has to be added
    // in both places, or its old area would flow into the next loading.
    for (double *accumulator : {&group.FTO_P_P0135, &group.FTV_P_P0135, &group.FPRO_P_P0135,
                                &group.FTV_PRO_P_P0135, &group.FPomRek_DomVyst_P0135})
        *accumulator = 0.0;
}

void VlozPlochyZasahu_P0135(TOddeleni &compartment)
{
    for (TPorostniSkupina *group : groupsOf(compartment)) {
        // Areas go first: writing a regeneration area runs DR_TOPodlePlochy on the storeys
        // concerned, and the volume percentage is applied after that.
        VlozPlochyZasahu_P0135(*group);
        vlozKubikyTO_P0135(*group);
    }
}

void Nuluj_P0135(TOddeleni &compartment)
{
    for (TPorostniSkupina *group : groupsOf(compartment))
        Nuluj_P0135(*group);
}

// ------------------------------------------------------------ compartment operations

void EtatDleKoefDoTezbyObnovni(TOddeleni &compartment, double coefficient)
{
    forEachStorey(compartment, [coefficient](TEtaz &storey) {
        const TPorost *stand = storey.OwnerTypu<TPorost>();
        // Blanks and letter case in the zone do not matter. Storeys of other zones, or without a
        // stand, are left before anything is cancelled.
        if (!stand || forest::StripBlanks(stand->FZONACE).toUpper() != QStringLiteral("ZPB"))
            return;
        // The old interventions are cancelled before the stock is tested, so a storey without
        // stock ends with none at all, and the new felling never adds to an old one.
        ZrusProrezavku(storey);
        ZrusProbirku(storey);
        ZrusTezbu(storey);
        ZrusZalesneni(storey);
        if (Etaz_ZAS_CELK(storey) <= 0)
            return;
        const bool colours = storey.GetVlastnostiMN() != nullptr;
        const std::vector<TDrevina *> rows = ChildrenOf<TDrevina>(storey.ExistujiciDrevinaMN());
        storey.SetBylEditovan(true);
        if (storey.FVEK <= 80) {
            storey.FTV_NAL = QStringLiteral("0");
            // The felling covers the whole storey area whatever the coefficient; the coefficient
            // reduces the volumes only.
            storey.FTV_P = storey.FETAZ_PS;
            storey.FTV_POC = 1;
            if (colours) {
                storey.SetBarva(QStringLiteral("TV_P_QOB"), clInfoBk);
                storey.SetBarva(QStringLiteral("TV_POC"), clInfoBk);
            }
            for (TDrevina *row : rows) {
                row->SetBylEditovan(true);
                // With a coefficient of 0.15 a stock of 200 gives a felling of 30, and the
                // percentage below is stored as 15. The volume per hectare is taken from the stock
                // per hectare in the same way.
                row->SetObjem<&TDrevina::FDR_TV2>(roundedIncrement(coefficient * row->Objem<&TDrevina::FDR_ZAS_CEL2>()));
                row->FN_ProcentoTV = roundedIncrement(coefficient * 100.0);
                row->SetObjem<&TDrevina::FN_ObjemHaTV2>(
                    roundedIncrement(coefficient * row->Objem<&TDrevina::FDR_ZAS_HA2>()));
            }
        } else {
            // Ages from 81 on come here. Unlike tending, this branch sets a reason and a method
            // for the storey, and for the species rows just the total volume, without a percentage
            // or a volume per hectare.
            storey.FTO_NAL = QStringLiteral("0");
            storey.FTO_P = storey.FETAZ_PS;
            storey.FTO_DUVOD = QStringLiteral("0");
            storey.FTO_ZPUSOB = QStringLiteral("6");
            if (colours) {
                for (const char *name : {"TO_P_QOB", "TO_ZPUSOB", "TO_NAL"})
                    storey.SetBarva(QString::fromLatin1(name), clInfoBk);
            }
            for (TDrevina *row : rows) {
                row->SetBylEditovan(true);
                row->SetObjem<&TDrevina::FDR_TO2>(roundedIncrement(coefficient * row->Objem<&TDrevina::FDR_ZAS_CEL2>()));
            }
        }
    });
}

void SmazVsechnyZasahy(TOddeleni &compartment)
{
    // Applies to storeys of any zone, unlike EtatDleKoefDoTezbyObnovni, and sets no new felling.
    forEachStorey(compartment, [](TEtaz &storey) {
        ZrusProrezavku(storey);
        ZrusProbirku(storey);
        ZrusTezbu(storey);
        ZrusZalesneni(storey);
    });
}

void ZrusZalesneniATezby(TOddeleni &compartment)
{
    // Cleaning and tending stay because ZrusProrezavku and ZrusProbirku are not called here.
    forEachStorey(compartment, [](TEtaz &storey) {
        ZrusTezbu(storey);
        ZrusZalesneni(storey);
    });
}

} // namespace pluvo
