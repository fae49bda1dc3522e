#include "forest/model/levels/TextoveHodnoty.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/sets/ForestText.h"
#include "platform/core/text/TextHelpers.h"

namespace pluvo {

namespace {

// The area texts of the rows: right-aligned in 6 characters, 2 decimals.
QString rowAreaText(double area)
{
    return FormatFloatWidth(6, 2, area);
}

// A typed area: every blank removed, either decimal separator, 0 for a
// text that is no number.
double rowAreaFromText(const QString &text)
{
    return ParseFloatAnySeparator(forest::StripBlanks(text));
}

// Hectares as whole square metres.
int squareMetres(double hectares)
{
    return int(RoundHalfEvenToInt(hectares * 10000.0));
}

} // namespace

// ------------------------------------------------------------ areal elements

QString TLesniPlosnyPrvek::Plocha_st() const
{
    return rowAreaText(Plocha());
}

void TLesniPlosnyPrvek::SetPlocha_st(const QString &text)
{
    FPlocha = rowAreaFromText(text);
}

QString TLesniPlosnyPrvek::Vymera_st() const
{
    return rowAreaText(FVymera);
}

void TLesniPlosnyPrvek::SetVymera_st(const QString &text)
{
    FVymera = rowAreaFromText(text);
}

void TLesniPlosnyPrvek::SetLES_URAD_Z_KU_KOD(int code)
{
    FLES_URAD = code / 100000;
}

void TLesniPlosnyPrvek::SetNactiORPzKU6(int code)
{
    // Without code lists the office stays as it is.
    if (tciselnik *facade = CodeListFacadeFor(this))
        SetLES_URADDleRezimu(facade->VypORP(code));
}

// ------------------------------------------------------------ rows

QString TZalesneni::ZAL_P_st() const
{
    return rowAreaText(FZAL_P);
}

void TZalesneni::SetZAL_P_st(const QString &text)
{
    FZAL_P = rowAreaFromText(text);
}

int TCastParcely::CP_P0() const
{
    return squareMetres(FCP_P0);
}

int TCastParcely::PAR_P0() const
{
    return squareMetres(FPlocha0);
}

int TCastParcely::PAR_V() const
{
    return squareMetres(FVymera);
}

// ------------------------------------------------------------ stand codes

QString TLesniPlosnyPrvek::NP_Z_KOD_2020() const
{
    const QString zone = forest::StripBlanks(FNP_Z_KOD_2020);
    return zone.isEmpty() ? QStringLiteral("0") : zone;
}

QString TPorost::PAS_OHR() const
{
    return forest::StripBlanks(FPAS_OHR).toUpper();
}

QString TPorost::PAS_OHR_XML() const
{
    const QString belt = PAS_OHR();
    return belt.isEmpty() || belt == QStringLiteral("-") ? QStringLiteral("D") : belt;
}

QString TPorost::LES_OBLVystup() const
{
    // Plans of the 1999 old format keep the region in two characters and a
    // blank, whatever follows them in the stored text.
    if (const_cast<TPorost *>(this)->GetTypDatLHP() == TTypDatLHP::qob99)
        return FLES_OBL.left(2) + QLatin1Char(' ');
    return FLES_OBL;
}

QString TPorost::LES_OBL_XMLVystup() const
{
    return forest::StripBlanks(LES_OBLVystup());
}

QString TPorost::LES_PODOBL_XMLVystup() const
{
    return forest::StripBlanks(FLES_PODOBL);
}

// ------------------------------------------------------------ print choice

TAnoNeRozhodniSeSam TiskovaVolbaZTextu(const QString &text)
{
    const QString lower = text.toLower();
    if (lower == QStringLiteral("netisknout"))
        return TAnoNeRozhodniSeSam::Ne;
    if (lower == QStringLiteral("tisknout"))
        return TAnoNeRozhodniSeSam::Ano;
    return TAnoNeRozhodniSeSam::RozhodniSeSam;
}

QString TextTiskoveVolby(TAnoNeRozhodniSeSam choice)
{
    switch (choice) {
    case TAnoNeRozhodniSeSam::Ano:
        return QStringLiteral("tisknout");
    case TAnoNeRozhodniSeSam::Ne:
        return QStringLiteral("netisknout");
    case TAnoNeRozhodniSeSam::RozhodniSeSam:
        break;
    }
    return QStringLiteral("podle dat");
}

} // namespace pluvo
