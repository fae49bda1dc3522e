/*
 * Converts element values to and from the texts of the exchange file through pairs of accessors. A
 * getter formats a field or property with one of the shared formatters, and its setter parses the
 * incoming text and writes the field or calls an ordinary setter. Decimals go out with a full stop
 * and integer codes of 0 as an empty text. The unit code may be replaced through a table on disk,
 * and the stored code goes out when that lookup fails. The felling quotas depend on a global
 * switch at the moment they are read.
 */
#include "forest/model/derived/VymenneTvary.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"

#include <exception>
#include <memory>

namespace pluvo {

// Process-wide state that the quota getters test on each call, so the same unit gives different
// numbers inside and outside an OpravaEtatuBehemExportu scope.
bool OpravaEtatuProXML = false;

namespace {

// Number reading of the exchange texts: every blank removed, empty is 0.
double cisloBezMezer(const QString &text)
{
    return forest::TextToFloat(text);
}

// Number reading with the blanks kept: either decimal separator, 0 for a
// text that is no number.
double cisloSMezerami(const QString &text)
{
    return ParseFloatAnySeparator(text);
}

int cislice(const QString &text)
{
    return forest::DigitsToInt(text);
}

// The unit code looked up in a mapping table of the installation; the
// stored code, and one protocol line per run and table, when the table
// cannot be read, lists the unit without a partner code or (for
// `mustFind`) does not list it.
int kodZMapovaciTabulky(const QString &table, const QString &keyField, const QString &resultField, int code,
                        bool mustFind)
{
    // The common way out of a failed lookup: it leaves a protocol line and answers with the stored
    // code, so the export goes on.
    const auto nelze = [&]() {
        ProtokolJednou(QStringLiteral("V tabulce \"\\ciselnik\\") + table +
                       QStringLiteral("\" není uveden LHC_KOD A LHC_KOD_LCR exportovaného LHC. V XML bude uveden "
                                      "LHC_KOD pro státní správu."));
        return code;
    };
    QString result;
    try {
        std::unique_ptr<TMujTFDQueryTTable> t(
            TMujTFDQueryTTable::CreateParadoxTable(ProgramFolder() + QStringLiteral("ciselnik"), table));
        result = LookupCodeText(t.get(), keyField, QString::number(code), resultField);
    } catch (const std::exception &) {
        return nelze();
    }
    // A lookup can also fail without an exception, by returning a marker text in place of the
    // code.
    const bool marker = result.startsWith(QLatin1Char('*')) || result.contains(QLatin1String(kReadFailureMarker));
    // The strict way wants the whole trimmed text to be an integer, so "12a" counts as a failure;
    // the other way hands its text to the digit reader.
    if (mustFind) {
        bool ok = false;
        const int mapped = result.trimmed().toInt(&ok);
        return marker || !ok ? nelze() : mapped;
    }
    if (result.contains(QLatin1String(kReadFailureMarker)) ||
        result.startsWith(QLatin1String(kMissingTableMarker)))
        return nelze();
    // A unit that is simply not listed is normal in this direction, so its code goes out without a
    // protocol line.
    if (result.size() > 2 && result.startsWith(QStringLiteral("*zz")))
        return code;
    // A listed unit without a partner code would go out as unit 0.
    if (forest::TrimmedDigits(result).isEmpty())
        return nelze();
    return cislice(result);
}

} // namespace

QString DvaDesetinnaMista(double value)
{
    // 1.5 gives "1.50". The format writes no grouping, so a comma could only be the decimal
    // separator.
    return QString::asprintf("%.2f", value).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString DvaDesetinnaMistaZaokrouhlene(double value)
{
    // 0.125 becomes 12.5 hundredths, rounds to 12 and prints "0.12"; 0.375 becomes 37.5, rounds to
    // 38 and prints "0.38".
    return DvaDesetinnaMista(double(RoundHalfEvenToInt(value * 100.0)) / 100.0);
}

QString PrazdneNeboCislo(int value)
{
    // A stored 0 cannot be told from a missing code in the file; a negative value keeps its sign.
    return value == 0 ? QString() : QString::number(value);
}

// ------------------------------------------------------------ unit header

int TLHC::LHC_KOD_XML() const
{
    // The limit 100000 separates the two numberings. Codes from 100000 up are translated when
    // FExportProLCR is on, lower ones when it is off; the other two combinations pass through
    // unchanged.
    if (FExportProLCR && FLHC_KOD >= 100000)
        return kodZMapovaciTabulky(kTabulkaLHC_LCR, QStringLiteral("LHC_KOD"), QStringLiteral("LHC_KOD_LCR"),
                                   FLHC_KOD, true);
    if (!FExportProLCR && FLHC_KOD < 100000)
        return kodZMapovaciTabulky(kTabulkaLHC_SSL_LCR, QStringLiteral("LHC_KOD_LCR"), QStringLiteral("LHC_KOD"),
                                   FLHC_KOD, false);
    return FLHC_KOD;
}

int TLHC::ETAT_TO_XML() const
{
    // With a quota of 1000, FLHC_IND 120 and FLHC_IND_TV 50, the file gets 1000 - (120 - 50) = 930
    // while the switch is on.
    return OpravaEtatuProXML ? FETAT_TO - (FLHC_IND - FLHC_IND_TV) : FETAT_TO;
}

int TLHC::ETAT_TV_XML() const
{
    return OpravaEtatuProXML ? FETAT_TV - FLHC_IND_TV : FETAT_TV;
}

QString TLHC::MVYCH_DO40_XML() const
{
    return DvaDesetinnaMista(FMVYCH_DO40);
}

void TLHC::SetMVYCH_DO40_XML(const QString &text)
{
    FMVYCH_DO40 = cisloBezMezer(text);
}

QString TLHC::VYCH_DO40_XML() const
{
    return DvaDesetinnaMista(FVYCH_DO40);
}

void TLHC::SetVYCH_DO40_XML(const QString &text)
{
    FVYCH_DO40 = cisloBezMezer(text);
}

// ------------------------------------------------------------ areal elements

QString TLesniPlosnyPrvek::KU_KOD_xml() const
{
    return PrazdneNeboCislo(FKU_KOD1);
}

void TLesniPlosnyPrvek::SetKU_KOD_xml(const QString &text)
{
    // The plan's list of cadastral areas learns every area the file names.
    if (TOwnerEntity *plan = GetciselPluvoOwnEnt()) {
        // Without a plan, or without a set of this name and type, the list is left alone and the
        // code is still stored below.
        if (auto *areas = dynamic_cast<TLesniMnozina *>(plan->FindElementName(QStringLiteral("katastryMN")))) {
            // The count tells an added entry from one already listed; only a new entry gets its
            // code, so existing ones keep theirs.
            const int before = areas->GetCount();
            areas->SetNovyPrvek(text);
            if (areas->GetCount() > before && areas->AktualniPrvek())
                areas->AktualniPrvek()->SetPropertyStringByName(QStringLiteral("Kod"), text);
        }
    }
    FKU_KOD1 = cislice(text);
}

QString TLesniPlosnyPrvek::SCHU_KOD_XML() const
{
    return PrazdneNeboCislo(FSCHU_KOD);
}

void TLesniPlosnyPrvek::SetSCHU_KOD_XML(const QString &text)
{
    FSCHU_KOD = cislice(text);
}

// ------------------------------------------------------------ storeys

QString TEtaz::ZAL_P_xml() const
{
    const double area = ZAL_P();
    // Only an exact 0 goes out as an empty text.
    if (area == 0.0)
        return {};
    return forest::StripBlanks(FormatFloatWidth(6, 2, area)).replace(QLatin1Char(','), QLatin1Char('.'));
}

void TEtaz::SetZAL_P_xml(const QString &text)
{
    // Goes through the setter and not the field, so whatever that setter does besides storing
    // happens on import too.
    SetZAL_P_QOB(cisloSMezerami(text));
}

QString TEtaz::ETAZ_XML() const
{
    return forest::StripBlanks(FETAZ);
}

void TEtaz::SetETAZ_XML(const QString &text)
{
    // The normaliser changes its argument in place, hence the copy.
    QString code = text;
    forest::NormalizeRegionCode3(code);
    SetETAZ(code);
}

QString TEtaz::ETAZ_PP_XML() const
{
    return DvaDesetinnaMista(FETAZ_PP);
}

void TEtaz::SetETAZ_PP_XML(const QString &text)
{
    FETAZ_PP = cisloBezMezer(text);
}

QString TEtaz::ETAZ_PS_XML() const
{
    return DvaDesetinnaMista(FETAZ_PS);
}

void TEtaz::SetETAZ_PS_XML(const QString &text)
{
    FETAZ_PS = cisloBezMezer(text);
}

QString TEtaz::PRO_P_XML() const
{
    // PRO_P, TV_P and TO_P are rounded before printing and read with blanks kept, while TVYB_P and
    // the storey areas ETAZ_PP and ETAZ_PS use the plain form and the reader that drops blanks.
    return DvaDesetinnaMistaZaokrouhlene(FPRO_P);
}

void TEtaz::SetPRO_P_XML(const QString &text)
{
    FPRO_P = cisloSMezerami(text);
}

QString TEtaz::TV_P_XML() const
{
    return DvaDesetinnaMistaZaokrouhlene(FTV_P);
}

void TEtaz::SetTV_P_XML(const QString &text)
{
    FTV_P = cisloSMezerami(text);
}

QString TEtaz::TO_P_XML() const
{
    return DvaDesetinnaMistaZaokrouhlene(FTO_P);
}

void TEtaz::SetTO_P_XML(const QString &text)
{
    FTO_P = cisloSMezerami(text);
}

QString TEtaz::TVYB_P_XML() const
{
    return DvaDesetinnaMista(FTVYB_P);
}

void TEtaz::SetTVYB_P_XML(const QString &text)
{
    FTVYB_P = cisloBezMezer(text);
}

// ------------------------------------------------------------ species and damage rows

QString TDrevina::PLOCHA_DREVINY_XML() const
{
    // Read through the property function, whereas the setter below writes the field directly.
    return DvaDesetinnaMistaZaokrouhlene(PLOCHA_DREVINYProp());
}

void TDrevina::SetPLOCHA_DREVINY_XML(const QString &text)
{
    FPLOCHA_DREVINY = cisloBezMezer(text);
}

QString TDrevina::BON_A_XML() const
{
    return PrazdneNeboCislo(FBON_A);
}

void TDrevina::SetBON_A_XML(const QString &text)
{
    // Through the published setter, which takes 1 to 9 as relative classes.
    SetPropertyIntByName(QStringLiteral("BON_A"), cislice(text));
}

QString TDrevina::HMOT_XML() const
{
    return DvaDesetinnaMista(HMOT());
}

QString TDrevina::BON_R_XML() const
{
    // The reverse of BON_A: this class is read through the published property and written straight
    // to its field.
    return PrazdneNeboCislo(GetPropertyIntByName(QStringLiteral("BON_R")));
}

void TDrevina::SetBON_R_XML(const QString &text)
{
    FBON_R = cislice(text);
}

QString TPoskozeni::POSKOZ_D_xml() const
{
    return PrazdneNeboCislo(FPOSKOZ_D);
}

void TPoskozeni::SetPOSKOZ_D_xml(const QString &text)
{
    SetPOSKOZ_D(cislice(text));
}

QString TPoskozeni::POSKOZ_R_xml() const
{
    if (FPOSKOZ_R == 0)
        return {};
    // Tens of percent, at least 1 for any damage.
    const qint64 tens = RoundHalfEvenToInt(FPOSKOZ_R / 10.0);
    // 25 gives 2.5 and so 2, 35 gives 3.5 and so 4, and 3 gives 0, which is raised to 1 so that
    // slight damage does not read as none.
    return QString::number(tens == 0 ? 1 : tens);
}

void TPoskozeni::SetPOSKOZ_R_xml(const QString &text)
{
    // Only whole tens survive a round trip: 25 goes out as 2 and comes back as 20.
    FPOSKOZ_R = cislice(text) * 10;
}

} // namespace pluvo
