// Values of the care plan for small owners, the exchange and economic
// encodings of the urgency codes, the short afforestation forms, the
// genetic class of a species row and the computed fiscal class of a stand
// group. None of them is stored; the setters store into the plain values.

#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"

namespace pluvo {

namespace {

// The computed whole numbers of the care plan go through this one rounding; a value halfway
// between two integers goes to the even one, so 82.5 gives 82.
int carePlanRounded(double value)
{
    return int(RoundHalfEvenToInt(value));
}

// The exchange form of an urgency code: "1" for the urgent codes 1 and 4,
// "0" for the others; empty for an empty or unknown code.
QString urgencyXml(const QString &code)
{
    // The digit itself is the index, so the table needs exactly one entry for each of the codes 0
    // to 5: " 4 " is trimmed to "4" and reads forms[4], "1".
    static const char *const forms[] = {"0", "1", "0", "0", "1", "0"};
    const QString c = code.trimmed();
    // The length is tested before the character is read, and both tests come before the table is
    // indexed; "14" and "7" therefore end here as empty text.
    if (c.size() != 1 || c[0] < QLatin1Char('0') || c[0] > QLatin1Char('5'))
        return {};
    return QString::fromLatin1(forms[c[0].unicode() - '0']);
}

// The economic-records form of an urgency number; empty outside 0..5.
QString urgencyHospOf(int urgency)
{
    // Several codes share a form: 0 and 3 give "3", 2 and 4 give "2", 1 and 5 give "1". The form
    // cannot be turned back into the code.
    static const char *const forms[] = {"3", "1", "2", "3", "2", "1"};
    return urgency >= 0 && urgency <= 5 ? QString::fromLatin1(forms[urgency]) : QString();
}

// Takes the code as text and is strict about it: one digit from 0 to 5 after trimming, otherwise
// empty. The digit then goes through the same table as the numeric form.
QString urgencyHosp(const QString &code)
{
    const QString c = code.trimmed();
    if (c.size() != 1 || c[0] < QLatin1Char('0') || c[0] > QLatin1Char('5'))
        return {};
    return urgencyHospOf(c[0].unicode() - '0');
}

bool hasFellingMethod(const TEtaz &storey)
{
    // A storey without felling may hold blanks or "0" here; both must count as no method, or the
    // plan would list a felling that is not there.
    const QString method = forest::StripBlanks(storey.FTO_ZPUSOB);
    return !method.isEmpty() && method != QStringLiteral("0");
}

std::vector<TDrevina *> speciesRowsOf(const TEtaz &storey)
{
    return ChildrenOf<TDrevina>(storey.ExistujiciDrevinaMN());
}

} // namespace

// ------------------------------------------------------------ storeys

void TEtaz::declareCarePlan(PropertyTable<Self> &t)
{
    t.readOnly("PrumernaVyskaProPlanPece", &Self::PrumernaVyskaProPlanPece);
    t.readOnly("NalehavostProPlanPece", &Self::NalehavostProPlanPece);
    t.readOnly("PlanovanyZasah", &Self::PlanovanyZasah);
    t.readOnly("ZalesneniDoPece", &Self::ZalesneniDoPece);
    // The XML forms can be written as well as read, but are marked as not stored, since the plain
    // urgency fields hold the value.
    t.add("PRO_NAL_XML", &Self::PRO_NAL_XML, &Self::SetPRO_NAL_XML).stored(false);
    t.add("TV_NAL_XML", &Self::TV_NAL_XML, &Self::SetTV_NAL_XML).stored(false);
    t.add("TO_NAL_XML", &Self::TO_NAL_XML, &Self::SetTO_NAL_XML).stored(false);
    t.add("TVYB_NAL_XML", &Self::TVYB_NAL_XML, &Self::SetTVYB_NAL_XML).stored(false);
    t.readOnly("PRO_NAL_HOSP", &Self::PRO_NAL_HOSP);
    t.readOnly("TV_NAL_HOSP", &Self::TV_NAL_HOSP);
    t.readOnly("TO_NAL_HOSP", &Self::TO_NAL_HOSP);
    t.readOnly("TVYB_NAL_HOSP", &Self::TVYB_NAL_HOSP);
    t.readOnly("ZAL_DRUH_Sumav", &Self::ZAL_DRUH_Sumav);
    t.add("ZAL_DRUH_xml", &Self::ZAL_DRUH_xml, &Self::SetZAL_DRUH_xml).stored(false);
    t.readOnly("PL_VYCH_DO_40", &Self::PL_VYCH_DO_40);
}

// Mean height weighted by the species' shares: 20 at 70 % and 10 at 30 % give (1400 + 300) / 100 =
// 17. The divisor is the fixed 100, so the shares are taken as percents that add up to 100. No
// species rows give 0.
int TEtaz::PrumernaVyskaProPlanPece() const
{
    int sum = 0;
    for (const TDrevina *row : speciesRowsOf(*this))
        sum += row->FVYSKA * row->FZAST;
    return carePlanRounded(sum / 100.0);
}

// A later intervention's urgency overrides an earlier one, except that
// urgency 1 is never overridden.
QString TEtaz::NalehavostProPlanPece() const
{
    // -1 stands for no urgency found and comes out as empty text, because urgencyHospOf accepts
    // only 0 to 5.
    int urgency = -1;
    // A storey of age 0 without species rows starts at urgency 1, which none of the steps below
    // can replace.
    if (FVEK == 0 && speciesRowsOf(*this).empty())
        urgency = 1;
    // The steps run in a fixed order, with the last one that applies winning. Urgency 2 here and 3
    // for the next step end as 3; urgency 1 here stays 1.
    if (FPRO_P > 0.001 && urgency != 1)
        urgency = forest::DigitsToInt(FPRO_NAL);
    if (FTV_P > 0.001 && urgency != 1)
        urgency = forest::DigitsToInt(FTV_NAL);
    if (hasFellingMethod(*this) && urgency != 1)
        urgency = forest::DigitsToInt(FTO_NAL);
    // Only the plain code 1 is kept against later steps. Code 5 also prints as "1", but a later
    // code 2 replaces it and the result is then "2".
    return urgencyHospOf(urgency);
}

QString TEtaz::PlanovanyZasah() const
{
    // Each piece ends with its own comma, so the pieces need not know whether another follows; the
    // last comma is cut at the end. A clearing with a thinning of 35 gives "prořezávka,probírka 35
    // m3".
    QString text;
    if (FPRO_P > 0.001)
        text += QStringLiteral("prořezávka,");
    if (FTV_P > 0.001)
        text += QStringLiteral("probírka ") + QString::number(SoucetDrevin("DR_TV")) + QStringLiteral(" m3,");
    if (hasFellingMethod(*this))
        text += TO_ZPUSOB_JenomNazev() + QLatin1Char(' ') + QString::number(SoucetDrevin("DR_TO")) +
                QStringLiteral(" m3,");
    // Blanks, "0" and "-" all mean that no afforestation kind is set, so no name is looked up for
    // them.
    const QString kind = forest::StripBlanks(FZAL_DRUH);
    if (!kind.isEmpty() && kind != QStringLiteral("0") && kind != QStringLiteral("-"))
        text += QStringLiteral("zalesnění ") + ZAL_DRUH_JenomNazev() + QLatin1Char(',');
    text.chop(text.isEmpty() ? 0 : 1);
    return text;
}

QString TEtaz::ZalesneniDoPece() const
{
    // The separator is two characters long, which is why two are cut at the end: "SM 60%, BK 40%,
    // " becomes "SM 60%, BK 40%".
    QString text;
    for (const TZalesneni *row : ChildrenOf<TZalesneni>(ExistujiciZalesneniMN()))
        text += row->FZAL_DR + QLatin1Char(' ') + QString::number(row->FZAL_DR_P) + QStringLiteral("%, ");
    text.chop(text.isEmpty() ? 0 : 2);
    return text;
}

QString TEtaz::PRO_NAL_XML() const
{
    return urgencyXml(FPRO_NAL);
}

QString TEtaz::TV_NAL_XML() const
{
    return urgencyXml(FTV_NAL);
}

QString TEtaz::TO_NAL_XML() const
{
    return urgencyXml(FTO_NAL);
}

QString TEtaz::TVYB_NAL_XML() const
{
    return urgencyXml(FTVYB_NAL);
}

QString TEtaz::PRO_NAL_HOSP() const
{
    return urgencyHosp(FPRO_NAL);
}

QString TEtaz::TV_NAL_HOSP() const
{
    return urgencyHosp(FTV_NAL);
}

QString TEtaz::TO_NAL_HOSP() const
{
    return urgencyHosp(FTO_NAL);
}

QString TEtaz::TVYB_NAL_HOSP() const
{
    return urgencyHosp(FTVYB_NAL);
}

QString TEtaz::ZAL_DRUH_Sumav() const
{
    // Blanks are removed before the comparison. A kind without a letter here, such as "4", gives
    // empty text.
    const QString kind = forest::StripBlanks(FZAL_DRUH);
    if (kind == QStringLiteral("1"))
        return QStringLiteral("H");
    if (kind == QStringLiteral("2"))
        return QStringLiteral("V");
    if (kind == QStringLiteral("3"))
        return QStringLiteral("HP");
    if (kind == QStringLiteral("5"))
        return QStringLiteral("P");
    return {};
}

QString TEtaz::ZAL_DRUH_xml() const
{
    // Only the exact text "-" is hidden; other values pass unchanged, blanks included.
    return FZAL_DRUH == QStringLiteral("-") ? QString() : FZAL_DRUH;
}

void TEtaz::SetZAL_DRUH_xml(const QString &kind)
{
    // Blank input leaves the stored kind alone. A stored "-" is read as empty, so writing that
    // empty text back does not lose it.
    if (!forest::StripBlanks(kind).isEmpty())
        FZAL_DRUH = kind;
}

double TEtaz::PL_VYCH_DO_40() const
{
    // The limit is exclusive: age 39 can still give a value, age 40 gives 0. Beyond that the
    // storey must be the only one in its group, so a group with two storeys gives 0 for both.
    if (FVEK >= 40)
        return 0.0;
    const TPorostniSkupina *group = OwnerPorostniSkupina();
    return group && ChildrenOf<TEtaz>(group->ExistujiciEtazMN()).size() == 1 ? FETAZ_PS : 0.0;
}

// ------------------------------------------------------------ species rows

void TDrevina::declareCarePlan(PropertyTable<Self> &t)
{
    t.add("VYB_STRInt", &Self::VYB_STRInt, &Self::SetVYB_STRInt).stored(false);
    // Both property names share one getter and one setter, so a write through either changes the
    // same stored FVYB_STR.
    t.add("VYB_STR_XML", &Self::VYB_STRInt, &Self::SetVYB_STRInt).stored(false);
    t.add("OBJ_SOUS", &Self::OBJ_SOUS, &Self::SetOBJ_SOUS).stored(false);
    t.readOnly("SpocteneN_ObjemHaTV", &Self::SpocteneN_ObjemHaTV);
    t.readOnly("SpocteneDR_TV", &Self::SpocteneDR_TV);
}

// A stored class A, B, S or D stands; otherwise a row older than its
// species' age limit is of class C.
QString TDrevina::GEN_KLASVypoctena() const
{
    // Case is ignored but blanks are not removed. A stored "C" is not among the classes kept
    // below, so it is decided by age again.
    const QString stored = FGEN_KLAS.toUpper();
    if (stored == QStringLiteral("A") || stored == QStringLiteral("B") || stored == QStringLiteral("S") ||
        stored == QStringLiteral("D"))
        return stored;
    static const QStringList limit30 = {QStringLiteral("OL"),  QStringLiteral("OLZ"), QStringLiteral("OLS"),
                                        QStringLiteral("BR"),  QStringLiteral("BRX"), QStringLiteral("BRP"),
                                        QStringLiteral("TP"),  QStringLiteral("TPC"), QStringLiteral("TPS"),
                                        QStringLiteral("TPX"), QStringLiteral("OS")};
    static const QStringList limit40 = {QStringLiteral("DG"), QStringLiteral("JDO"), QStringLiteral("VJ")};
    const QString code = forest::StripBlanks(FDR_ZKR);
    // Species in neither list get the limit 60. The age must exceed the limit: OL aged 30 gives
    // empty text, aged 31 gives "C". A row without a storey has no age to compare and gives empty
    // text.
    const int limit = limit30.contains(code) ? 30 : limit40.contains(code) ? 40 : 60;
    const TEtaz *storey = OwnerEtaz();
    return storey && storey->FVEK > limit ? QStringLiteral("C") : QString();
}

int TDrevina::VYB_STRInt() const
{
    // "V" has to match exactly, while a number may have blanks around it. Empty or unreadable text
    // reads as 0.
    if (FVYB_STR == QStringLiteral("V"))
        return 99;
    bool ok = false;
    const int value = FVYB_STR.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// 99 is how "V" reads: written back, it stays "V".
void TDrevina::SetVYB_STRInt(int value)
{
    FVYB_STR = value == 99 ? QStringLiteral("V") : QString::number(value);
}

int TDrevina::OBJ_SOUS() const
{
    // The volume is derived from the stored whole percent, so it may differ from the one last set:
    // 10 of 300 is stored as 3 % and reads back as 9.
    return carePlanRounded(FDR_ZAS_CEL2 * FPROC_SOUS / 100.0);
}

void TDrevina::SetOBJ_SOUS(int volume)
{
    // Without a total volume no percentage can be formed; 0 is stored instead of dividing by zero.
    FPROC_SOUS = FDR_ZAS_CEL2 == 0 ? 0 : carePlanRounded(volume / double(FDR_ZAS_CEL2) * 100.0);
}

int TDrevina::SpocteneN_ObjemHaTV() const
{
    // The same percentage as in SpocteneDR_TV is applied to another volume field. The two results
    // are rounded separately, so neither should be computed from the other.
    return carePlanRounded(SpocteneN_ProcentoTV() * Objem<&TDrevina::FDR_ZAS_HA2>() / 100.0);
}

int TDrevina::SpocteneDR_TV() const
{
    return carePlanRounded(SpocteneN_ProcentoTV() * Objem<&TDrevina::FDR_ZAS_CEL2>() / 100.0);
}

// ------------------------------------------------------------ stand groups

void TPorostniSkupina::declareCarePlan(PropertyTable<Self> &t)
{
    t.readOnly("DAN_Vypoctena", &Self::DAN_Vypoctena);
}

// "A" for a stand in a protection belt or with categories other than the
// commercial forest "10"; "N" otherwise.
QString TPorostniSkupina::DAN_Vypoctena() const
{
    const TPorost *stand = OwnerTypu<TPorost>();
    if (!stand)
        return QStringLiteral("N");
    if (stand->FPAS_OHR == QStringLiteral("A") || stand->FPAS_OHR == QStringLiteral("B"))
        return QStringLiteral("A");
    // The joined categories are compared as one text, so only a lone "10" counts as commercial
    // forest: "10/31" gives "A". A stand without categories falls through to "N".
    const QString categories = forest::StripBlanks(KategorieVcetnePrekryvu(*stand));
    if (!categories.isEmpty() && categories != QStringLiteral("10"))
        return QStringLiteral("A");
    return QStringLiteral("N");
}

} // namespace pluvo
