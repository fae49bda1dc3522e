#pragma once

// Decision rows kept beside a plan: administrative decisions that concern a
// stand group or an owner, with the dates of the procedure and of validity.
// The set is a set file of its own ("Rozhodnu.ZUK") in the folder shared
// beside the plan, saved with backups under the write lock of set files.

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"

namespace pluvo {

class TRadekRozhodnuti : public TObecnyLesniPrvek {
    PLUVO_CLASS(TRadekRozhodnuti, TObecnyLesniPrvek)
public:
    // "S" while nothing is stored.
    QString DruhRozh() const { return FDruhRozh.isEmpty() ? QStringLiteral("S") : FDruhRozh; }
    void SetDruhRozh(const QString &kind) { FDruhRozh = kind; }
    // The description of the type from the plan's list of decision types:
    // "nil" without the plan's lists.
    QString TypRozh_nazev() const;
    QString OddDilPorPsk() const;
    QString OddDilPorPskMinus() const;
    // The kind and type, every blank removed ("S12").
    QString JedinecnyTyp() const;
    // An old row of kind "S" gets the kind and type of the newer numbering.
    void kovnertujZRozhodnutiDoDokumentu();
    // Writing TRUE converts the row.
    void SetKonverzeRadku(bool on);

    int FODD = 0;
    QString FDIL;
    QString FPOR;
    QString FPSK;
    QString FMAJ_KOD;
    int FMAJ_DRUH = 0;
    QString FCisJedn;
    int FTypRozh = 0;
    QString FDruhRozh;
    QString FVec;
    QString FZadatel;
    QString FDatum_Podani;
    QString FDatum_vydani;
    QString FDatum_Doruceni;
    QString FDatum_Odvolani;
    QString FDatum_Vyrizeni_Odvolani;
    QString FDatum_Pravni_moc;
    QString FPlatnost_OD;
    QString FPlatnost_DO;
    QString FPoznamka;
};

class TRadekRozhodnutiMN : public TypedSet<TRadekRozhodnuti> {
    PLUVO_CLASS(TRadekRozhodnutiMN, TLesniMnozina)
public:
    TRadekRozhodnutiMN();
    void kovnertujZRozhodnutiDoDokumentu();
    // Writing TRUE converts every row.
    void SetKonverze(bool on)
    {
        if (on)
            kovnertujZRozhodnutiDoDokumentu();
    }
};

void RegisterDecisionClasses();

} // namespace pluvo
