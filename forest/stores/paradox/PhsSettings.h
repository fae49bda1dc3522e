#pragma once

// The plan settings of a store's plan-level folder, section ObecneParametry
// of phs.ini: the program's versions and the switches of the plan rules.
// A flag is on when its value, upper-cased and without blanks, is "ANO".

#include "forest/model/levels/e_LHC.h"

#include <QString>

namespace pluvo {

struct PhsSettings {
    bool VerzeProPark = false;
    bool VerzeProZURUzezud = false;
    bool VerzeProZiduv = false;
    bool VerzeProVovAzor = false;
    QString Katastr6mist9Mist = QStringLiteral("dleDat");
    bool DlePravalekaASluvarinaUpozadovaniSmrku = false;
    bool ODVOZ_TEZzHS = false;
    bool VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt = false;
    TZpusobVyplneniPovinnehoMZD ZpusobVyplneniPovinnehoMZD = TZpusobVyplneniPovinnehoMZD::dleTramveky2011;
    bool probirky_Z_Tabulky = false;
    bool ZasetrovatHodnotnePrimesy = false;
    bool PocitatHSdleVOROvePostaru = true;
    bool triditKategoriePredHSdleVOROVE = false;
    bool DoplnovatKtgZvlOchrZeSamostTabulek = true;
    bool CelOddZahrn = false;
    bool CiselnikZvlStBezOchrPrir = true;

    // Reads phs.ini of the plan-level folder (a missing file gives the
    // defaults); `codeListFolder` decides CiselnikZvlStBezOchrPrir, which is
    // off when ZVL_STBzOchr.DB is missing there.
    static PhsSettings read(const QString &planFolder, const QString &codeListFolder);

    // Makes these the switches the value rules and the proposals of the
    // whole program follow; they hold until a store opens another source.
    void applyProgramWide() const;
};

// Whether a phs.ini value counts as yes.
bool phsFlag(const QString &value);

} // namespace pluvo
