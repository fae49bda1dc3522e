#pragma once

// The smaller plan-level lists of the container of plan code lists: codes
// with a description or an area (cadastral areas, organisational levels,
// shares), contract-protected areas, decision types, the species rules by
// category and special status, selectable note texts; and the rows of the
// lists whose behaviour lives with their own readers (MZD requirements,
// national-park rules, forest managers, owners' properties, their stands and
// parcels, owner transformations).

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/plan/NavrhHS.h"

namespace pluvo {

// ---------------------------------------------------------------- codes

class TKodPopis : public TObecnyLesniPrvek {
    PLUVO_CLASS(TKodPopis, TObecnyLesniPrvek)
public:
    QString FKod;
    QString FPopis;
};

// An organisational level: a code with a description of the unit.
class TOrgUr : public TKodPopis {
    PLUVO_CLASS(TOrgUr, TKodPopis)
};

class TKodPlocha : public TObecnyLesniPrvek {
    PLUVO_CLASS(TKodPlocha, TObecnyLesniPrvek)
public:
    QString FKod;
    double FPlocha = 0.0;
};

class TKodPlochaZAST : public TKodPlocha {
    PLUVO_CLASS(TKodPlochaZAST, TKodPlocha)
public:
    double FZastPl = 0.0;
};

// A contract-protected area.
class TCisSCHU : public TObecnyLesniPrvek {
    PLUVO_CLASS(TCisSCHU, TObecnyLesniPrvek)
public:
    int FSCHU_KOD = 0;
    QString FSCHU_NAZEV;
    QString FSCHU_SML;
    QString FSCHU_POPIS;
};

// A decision type; JedinecnyTyp is the type and the code without blanks.
class TTypRozhodnuti : public TObecnyLesniPrvek {
    PLUVO_CLASS(TTypRozhodnuti, TObecnyLesniPrvek)
public:
    QString JedinecnyTyp() const;

    QString FTyp_Dokum;
    QString FKod;
    QString FPopis;
};

// A selectable note text.
class TVybText : public TObecnyLesniPrvek {
    PLUVO_CLASS(TVybText, TObecnyLesniPrvek)
public:
    QString FVybTxt;
};

// ---------------------------------------------------------------- species rules

// A species rule by category and special status: which species, categories
// and protected areas it covers and the grid row it gives.
class TDrKtgPhs : public TObecnyLesniPrvek {
    PLUVO_CLASS(TDrKtgPhs, TObecnyLesniPrvek)
public:
    // The species is in ZkrDrev, or in DrevPodpur for a supporting species.
    bool obsahujeDrevinu(const QString &species, bool supporting) const;
    bool obsahujeKategorii(const QString &code) const;
    // The stored value; 50 while it is 0.
    int MinProcento() const { return FMinProcento == 0 ? 50 : FMinProcento; }
    void SetMinProcento(int percent) { FMinProcento = percent; }

    // The protected-area columns: a setter checks and normalises the value
    // and keeps the old one (after a message) when the check fails.
    enum Column { EVL, PO, CHKO, CHKO_Z, NP, NP_Z, NPP, NPR, PP, PR, SCHU, ColumnCount };
    QString Oblast(Column c) const { return FOblasti[size_t(c)]; }
    bool SetOblast(Column c, const QString &value);

    int FCisRadku = 0;
    QString FKtg_ZvlSt;
    QString FKtgPhs;
    QString FZvlStPHS;
    std::array<QString, ColumnCount> FOblasti;
    QString FSpecPodminka;
    // SpecPodminka compiled, for the proposals.
    PrelozenaPodminka FSpecPodminkaPrelozena;
    QString FZkrDrev;
    QString FDrevPodpur;
    int FPriorita = 0;
    int FMinProcento = 0;

private:
    template <Column C> QString oblast() const { return FOblasti[C]; }
    template <Column C> void setOblast(const QString &value) { SetOblast(C, value); }
};

// ---------------------------------------------------------------- rows of other lists

// An MZD requirement row: management set, forest type, species, share.
class TMZDHospSoub : public TObecnyLesniPrvek {
    PLUVO_CLASS(TMZDHospSoub, TObecnyLesniPrvek)
public:
    // CISLO_HS padded left with "0" to 8, LT_SLT padded right to 5.
    QString CISLOHS_LTSLT() const;

    QString FCISLO_HS;
    int FMZD = 0;
    QString FDR_ZKR;
    QString FLT_SLT;
};

// ---------------------------------------------------------------- the lists

#define PLUVO_PLAN_LIST(Set, Element)                                                                        \
    class Set : public TypedSet<Element> {                                                                   \
        PLUVO_CLASS(Set, TLesniMnozina)                                                                      \
    public:                                                                                                  \
        Set();                                                                                               \
    };

PLUVO_PLAN_LIST(TKodPopisMN, TKodPopis)
PLUVO_PLAN_LIST(TCisSCHUMN, TCisSCHU)
PLUVO_PLAN_LIST(TTypRozhodnutiMN, TTypRozhodnuti)
PLUVO_PLAN_LIST(TKodPlochaMN, TKodPlocha)
PLUVO_PLAN_LIST(TKodPlochaZASTMN, TKodPlochaZAST)
PLUVO_PLAN_LIST(TVybTextMN, TVybText)

#undef PLUVO_PLAN_LIST

// The MZD requirement rows of a plan.
class TMZDHospSoubMN : public TypedSet<TMZDHospSoub> {
    PLUVO_CLASS(TMZDHospSoubMN, TLesniMnozina)
public:
    TMZDHospSoubMN();
    // Splits every compact row (species and forest types separated by "$")
    // into one row per species and forest type, named after the compact row
    // with "_" + species + "_" + forest type; the compact row goes.
    void TransformujSe1();
    // Appends a row; answers it.
    TMZDHospSoub *PridejRadek(const QString &name, const QString &managementSet, int share,
                              const QString &species, const QString &forestType);
};

// The species group of a management set for the decree rows: "BO", "DB" or
// "BK" by the code without its last digit (3, 5, 6), else empty.
QString MzdSpeciesGroupOfSet(const QString &managementSet);

// The organisational levels: a list of codes with descriptions whose
// elements are levels.
class TOrgUrMN : public TKodPopisMN {
    PLUVO_CLASS(TOrgUrMN, TKodPopisMN)
public:
    TOrgUrMN();
};

class TDrKtgPhsMN : public TypedSet<TDrKtgPhs> {
    PLUVO_CLASS(TDrKtgPhsMN, TLesniMnozina)
public:
    TDrKtgPhsMN();
    // True unless the stored value is 2; writing stores 3 or 2.
    bool KTGaZvlStDohromady() const { return FiKTGaZvlStDohromady != 2; }
    void SetKTGaZvlStDohromady(bool together) { FiKTGaZvlStDohromady = together ? 3 : 2; }

    int FiKTGaZvlStDohromady = 0;
};

} // namespace pluvo
