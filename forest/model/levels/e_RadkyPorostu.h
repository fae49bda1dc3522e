#pragma once

// The small rows of a stand: forest categories (TKategorie1), special
// statuses (TZvlSt), organisational levels (TOrg_Uroven); and the rows of
// the multi-value sets of an areal element: one of several owners
// (TNasobny_Vlastnik) and one of several codes (TNasobny_LongInt).

#include "forest/model/levels/e_LesniPrvek.h"

namespace pluvo {

class TKategorie1 : public TLesniPrvek {
    PLUVO_CLASS(TKategorie1, TLesniPrvek)
public:
    TPorost *OwnerPorost() const;
    QString CeleOznaceni() const;
    void VlastnostiMNCreate() override;
    // The owning stand's code of special categories; 0 without a stand.
    int KAT_SPEC() const;

    QString FKATEGORIE;
    QString FKAT_SPEC;
};

class TZvlSt : public TLesniPrvek {
    PLUVO_CLASS(TZvlSt, TLesniPrvek)
public:
    // The status's short and full names (NazvyAOdvozeneKody.cpp).
    static void declareCodeListNames(PropertyTable<Self> &t);
    QString ZVL_STATUT_nazevZkr() const;
    QString ZVL_STATUT_nazev() const;

    TPorost *OwnerPorost() const;
    QString CeleOznaceni() const;
    void VlastnostiMNCreate() override;

    // The status code; a row in a set is named by its prefix and the code
    // (HodnotyPrvku.cpp, like the derived forms below).
    QString ZVL_STATUT() const { return FZVL_STATUT; }
    void SetZVL_STATUT(const QString &code);
    // The code as printed: 29 reads 53 unless the unit is exported for the
    // state forests.
    QString ZVL_STATUT_P() const;
    // Empty when an earlier row of the stand prints the same code.
    QString ZVL_STATUT_XML() const;
    // The sort key: the statuses 2, 6, 10 and 11 before all others.
    int CisloZvlStInduktDopredu() const;

    QString FZVL_STATUT;
    bool FZ_porostu = false;
};

class TOrg_Uroven : public TLesniPrvek {
    PLUVO_CLASS(TOrg_Uroven, TLesniPrvek)
public:
    TPorost *OwnerPorost() const;
    QString CeleOznaceni() const;

    int FORG_UROVEN = 0;
};

class TNasobny_Vlastnik : public TObecnyLesniPrvek {
    PLUVO_CLASS(TNasobny_Vlastnik, TObecnyLesniPrvek)
public:
    int CISLO_TEL() const { return FCISLO_TEL; }
    void SetCISLO_TEL(int number);

    int FCISLO_TEL = 0;
};

class TNasobny_LongInt : public TObecnyLesniPrvek {
    PLUVO_CLASS(TNasobny_LongInt, TObecnyLesniPrvek)
public:
    int CISLO_LongInt() const { return FCISLO_LongInt; }
    void SetCISLO_LongInt(int code);

    int FCISLO_LongInt = 0;
};

} // namespace pluvo
