#pragma once

// The print settings of a plan's management book, read once from section
// Hosp_Kniha of PHS.ini in the plan-level folder. Scripts and report
// definitions read them by property name.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"

namespace pluvo {

class TObsahPhsIni : public TObecnyLesniPrvek {
    PLUVO_CLASS(TObsahPhsIni, TObecnyLesniPrvek)
public:
    // Reads PHS.ini of the plan-level folder; a missing file or key gives
    // the defaults. Conflicting page-layout keys show a message per extra
    // "yes", the last one wins.
    void NactiZPhsIni(const QString &planFolder);

    int Strana1 = 0;
    int Strana_Pozadovana_k_tisku = 0;
    int PenWidth3 = 0;
    bool TisknoutMajitele = true;
    bool TisknoutNasobnost = true;
    bool mistoDilcePorost = false;
    bool dilecIPorost = true;
    bool tiskniEvidenciLCR = false;
    bool tiskniEvidenciObce = false;
    int levaPrava = 0;
    bool tisknoutDruh_maj = true;
    bool tisknoutOdb_hosp = true;
    bool tisknoutPlDrZal = true;
    bool Zhustene = true;
    bool mistoRelSchw = true;
    bool vymeru = false;
    bool nasobneZasahy = true;
    bool t0vimisich = true;
    bool AniDilecAniPorost = true;
    TJazyk jazyk = cesky;

    int JazykCislo() const { return int(jazyk); }
    void SetJazykCislo(int value);
};

} // namespace pluvo
