/*
 * Reads a plan's phs.ini into a settings object and hands part of it to the rest of the program.
 * Yes-or-no keys pass through phsFlag, and a missing key takes the default written beside it. Ten
 * of the values reach program-wide variables, and only when applyProgramWide is called after read;
 * the variant switches, the MZD way and the code list choice stay in the object.
 */
#include "forest/stores/paradox/PhsSettings.h"

#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/computations/PravidlaEtazi.h"
#include "forest/model/computations/Prirusty.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/plan/NavrhHS.h"
#include "platform/core/text/IniFile.h"
#include "platform/port/bde/TableFiles.h"

#include <QFileInfo>

namespace pluvo {

// Case and spaces do not matter, so " a n o " is true. Anything else, including an empty value,
// "1" or "YES", is false.
bool phsFlag(const QString &value)
{
    QString v = value.toUpper();
    v.remove(QLatin1Char(' '));
    return v == QLatin1String("ANO");
}

PhsSettings PhsSettings::read(const QString &planFolder, const QString &codeListFolder)
{
    const IniFile ini(planFolder + QStringLiteral("/phs.ini"));
    const QString section = QStringLiteral("ObecneParametry");
    // The default goes through phsFlag like a stored value, so "CHYB" and "NE" both mean false and
    // "ANO" means true.
    auto flag = [&](const char *key, const char *def) {
        return phsFlag(ini.ReadString(section, QString::fromLatin1(key), QString::fromLatin1(def)));
    };
    PhsSettings s;
    s.VerzeProPark = flag("VerzeProNarodniPark", "CHYB");
    s.VerzeProZURUzezud = flag("VerzeProZURUzezud", "CHYB");
    s.VerzeProZiduv = flag("VerzeProZIDUV", "CHYB");
    s.Katastr6mist9Mist = ini.ReadString(section, QStringLiteral("Katastr6mist9Mist"), QStringLiteral("dleDat"));
    s.VerzeProVovAzor = flag("VerzeProCeskeSvycarsko", "CHYB");
    s.DlePravalekaASluvarinaUpozadovaniSmrku = flag("DlePravalekaASluvarinaUpozadovaniSmrku", "CHYB");
    s.ODVOZ_TEZzHS = flag("ODVOZ_TEZzHS", "CHYB");
    s.VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt =
        flag("VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt", "CHYB");
    // Compared as stored: another spelling leaves the plain way.
    const QString mzd =
        ini.ReadString(section, QStringLiteral("ZpusobVyplneniPovinnehoMZD"), QStringLiteral("dleTramveky2011"));
    // A missing key and an unknown one differ: without the key the default text selects
    // dleTramveky2011, while a misspelt value such as "DleBordimy" matches neither branch and
    // stays normalne.
    s.ZpusobVyplneniPovinnehoMZD = TZpusobVyplneniPovinnehoMZD::normalne;
    if (mzd == QLatin1String("dleBordimy"))
        s.ZpusobVyplneniPovinnehoMZD = TZpusobVyplneniPovinnehoMZD::dleBordimy;
    else if (mzd == QLatin1String("dleTramveky2011"))
        s.ZpusobVyplneniPovinnehoMZD = TZpusobVyplneniPovinnehoMZD::dleTramveky2011;
    s.probirky_Z_Tabulky = flag("probirky_Z_Tabulky", "CHYB");
    s.ZasetrovatHodnotnePrimesy = flag("ZasetrovatHodnotnePrimesy", "CHYB");
    s.PocitatHSdleVOROvePostaru = flag("PocitatHSdleVOROvePostaru", "ANO");
    s.triditKategoriePredHSdleVOROVE = flag("triditKategoriePredHSdleVOROVE", "NE");
    s.DoplnovatKtgZvlOchrZeSamostTabulek = flag("DoplnovatKtgZvlOchrZeSamostTabulek", "ANO");
    s.CelOddZahrn = flag("CelOddZahrn", "NE");
    s.CiselnikZvlStBezOchrPrir = flag("CiselnikZvlStBezOchrPrir", "ANO");
    // The file decides over the setting: without this table in the code list folder the flag is
    // off, even if the plan says ANO.
    if (!QFileInfo::exists(bde::tablePath(codeListFolder, QStringLiteral("ZVL_STBzOchr.DB"))))
        s.CiselnikZvlStBezOchrPrir = false;
    return s;
}

void PhsSettings::applyProgramWide() const
{
    // The pluvo:: prefix is needed because the bare name means the member inside this method.
    pluvo::Katastr6mist9Mist = Katastr6mist9Mist;
    forest::ZasetrovatHodnotnePrimesy = ZasetrovatHodnotnePrimesy;
    forest::probirky_Z_Tabulky = probirky_Z_Tabulky;
    pluvo::ODVOZ_TEZzHS = ODVOZ_TEZzHS;
    pluvo::DoplnovatKtgZvlOchrZeSamostTabulek = DoplnovatKtgZvlOchrZeSamostTabulek;
    pluvo::CelOddZahrn = CelOddZahrn;
    pluvo::VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt = VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt;
    pluvo::PocitatHSdleVOROvePostaru = PocitatHSdleVOROvePostaru;
    pluvo::triditKategoriePredHSdleVOROVE = triditKategoriePredHSdleVOROVE;
    pluvo::DlePravalekaASluvarinaUpozadovaniSmrku = DlePravalekaASluvarinaUpozadovaniSmrku;
}

} // namespace pluvo
