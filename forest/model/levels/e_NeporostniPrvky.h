#pragma once

// The areal rows of a stand beside its stand groups: non-stocked forest
// land (TBezlesi), other land (TJinyPozemek), other areal rows (TOstatni);
// and the parts of land parcels (TCastParcely).

#include "forest/model/levels/e_LesniPrvek.h"

namespace pluvo {

class TKategorie1MN;
class TOrg_UrovenMN;
class TZvlStMN;

class TBezlesi : public TLesniPlosnyNeporostniPrvek {
    PLUVO_CLASS(TBezlesi, TLesniPlosnyNeporostniPrvek)
public:
    // ---- names of its codes from the code lists (NazvyZCiselniku.cpp)
    static void declareCodeListNames(PropertyTable<Self> &t);
    QString BZL_DRUH_nazev() const;
    // Whether the kind is empty or in its code list.
    bool BZL_DRUHVPoradku() const;

    int BZL() const { return FBZL; }
    void SetBZL(int number);
    // The area-quality code with the area it selects (UpravaEtazi.cpp).
    void SetBZL_KVAL_Vypocet(int code);

    QString CeleOznaceni() const;
    // The short designation: the row's number.
    QString Ozn() const;
    QString CeleOznaceniKratce() const;
    void VlastnostiMNCreate() override;

    int FBZL = 0;
    // A second name of the use of the land: reads it and stores what is
    // written.
    QString BZL_VYUZ1() const { return FBZL_VYUZ; }
    void SetBZL_VYUZ1(const QString &text) { FBZL_VYUZ = text; }

    QString FBZL_VYUZ;
};

class TJinyPozemek : public TLesniPlosnyNeporostniPrvek {
    PLUVO_CLASS(TJinyPozemek, TLesniPlosnyNeporostniPrvek)
public:
    // ---- names of its codes from the code lists (NazvyZCiselniku.cpp)
    static void declareCodeListNames(PropertyTable<Self> &t);
    QString JP_DRUH_nazev() const;
    bool JP_DRUHVPoradku() const;
    QString DRUH_POZ_JP_nazev() const;

    int JP() const { return FJP; }
    void SetJP(int number);
    void SetJP_KVAL_Vypocet(int code);

    QString CeleOznaceni() const;
    // The short designation: the row's number.
    QString Ozn() const;
    QString CeleOznaceniKratce() const;
    void VlastnostiMNCreate() override;

    // The category, special-status and organisational-level rows of other
    // land (the sets every inventory element may hold).
    TKategorie1MN *KategorieMN() { return Kategorie1Mn(); }
    TZvlStMN *ZvlStMN() { return ZvlStMn(); }
    TOrg_UrovenMN *Org_UrovenMN() { return Org_UrovenMn(); }

    int FJP = 0;
    QString FJP_PUPFL;
    QString FDRUH_POZ;
    QString FJP_VYUZ;
};

class TOstatni : public TLesniPlosnyNeporostniPrvek {
    PLUVO_CLASS(TOstatni, TLesniPlosnyNeporostniPrvek)
public:
    // ---- names of its codes from the code lists (NazvyZCiselniku.cpp)
    static void declareCodeListNames(PropertyTable<Self> &t);
    QString OP_DRUH_nazev() const;
    bool OP_DRUHVPoradku() const;

    TOstatni();

    int OST() const { return FOST; }
    void SetOST(int number);
    void SetOST_KVAL_Vypocet(int code);

    QString CeleOznaceni() const;
    // The short designation: the row's number.
    QString Ozn() const;
    QString CeleOznaceniKratce() const;
    void VlastnostiMNCreate() override;

    int FOST = 0;
    QString FDRUH_POZ;
    QString FOST_VYUZ;
};

class TCastParcely : public TLesniPlosnyPrvek {
    PLUVO_CLASS(TCastParcely, TLesniPlosnyPrvek)
public:
    // The part's areas in square metres (TextoveHodnoty.cpp).
    int CP_P0() const;
    int PAR_P0() const;
    int PAR_V() const;
    QString FPAR_SKU_KN;
    QString FPAR_CIS;
    QString FPAR_POD;
    QString FPAR_DIL;
    double FCP_P0 = 0.0;
    QString FCP_CAST;
    QString FDRUH_POZ;
};

} // namespace pluvo
