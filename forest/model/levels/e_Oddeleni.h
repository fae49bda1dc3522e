#pragma once

// Compartments (TOddeleni), sub-compartments (TDilec) and stands
// (TPorost): the composite levels between the unit header and the stand
// groups.

#include "forest/model/levels/e_LesniPrvek.h"

#include <array>
#include <memory>

namespace pluvo {

class TBezlesi;
class TBezlesiMN;
class TDilec;
class TDilecMN;
class TEtaz;
class TJinyPozemek;
class TJinyPozemekMN;
class TKategorie1;
class TLHC;
class TOrg_Uroven;
class TOstatni;
class TOstatniMN;
class TOwPopisTextMN;
class TPorostMN;
class TPorostniSkupina;
class TPorostniSkupinaMN;
class TZvlSt;

class TOddeleni : public TLesniSlozenyPrvek {
    PLUVO_CLASS(TOddeleni, TLesniSlozenyPrvek)
public:
    TOddeleni();

    // The compartment number; names the compartment in its set.
    int ODD() const { return FODD; }
    void SetODD(int number);

    TLHC *OwnerLHC() const;
    int OwnerLHC_KOD() const;
    // The SLT, LT and LVS prevailing by area among the stand groups below
    // (HodnotyPrvku.cpp); empty, or 0, without a counted group.
    QString Prevladajici_SLT() const;
    QString Prevladajici_LT() const;
    int Prevladajici_LVS() const;
    QString OwnerLHC_NAZ() const;
    int pocetSkupBzlJpOst() const;
    // The organisational identifier of the compartment from its first
    // stand: level 1 x 1,000,000 + level 2 x 1,000 + level 3, or the first
    // level alone in a unit from "LHP 160"; 0 without a stand.
    int Id_z_Orgur() const;
    // Every sub-compartment gets a current stand and every stand with
    // groups its first group current; placeholders "-" are made where a
    // sub-compartment or a stand is missing.
    void NastavNeboVytvorPrvniPorost();
    // The same for the current (first) sub-compartment only.
    void NastavNeboVytvorPrvniPorost1();

    // The sub-compartments (none after a failure while making the set, which
    // is reported) and those removed for the store.
    TDilecMN *DilecMN();
    TDilecMN *SmazanyDilecMN();
    TDilecMN *ExistujiciDilecMN() const;
    TDilec *Dilec();
    TDilec *GetIDilec(int index);
    // The sub-compartment of that designation, the current one left as it was.
    TDilec *DilecJmenem(const QString &designation);
    TPorost *PosledniPorostVOddeleni();
    // Completes the compartment with what a designation from the map names
    // and it lacks (derived/DoplneniRadku.cpp): the sub-compartment DIL
    // (the first when empty), its stand POR (the first when empty; a copy
    // of a stand of the compartment, or a new one) and, for a non-stocked,
    // other-land or other-area number, the row of that number. The first
    // form does nothing for a stand-group number; the second adds a stand
    // group of that number too, its new stand copied from the
    // sub-compartment's first stand and bound to the sub-compartment.
    void DoplnBezlJinOSTKdyzNeni(const QString &DIL, const QString &POR, const QString &vPskBzlJpO);
    void DoplnPorSkupBezlJinOSTKdyzNeni(const QString &DIL, const QString &POR, const QString &vPskBzlJpO);
    // Appends to every stand the description of the older plan's record of
    // its compartment and sub-compartment (the first of several; the others
    // named by a protocol line per stand) (computations/SlouceniSkupin.cpp).
    void doplnTLHPopisyPorostu(const TOwPopisTextMN &records);
    void PresunDoSmazDilec(TDilec *child);
    bool GetMaSmazany() const override;
    // A deep copy down to the damage rows (e_Kopie.cpp); the caller owns it.
    std::unique_ptr<TOddeleni> KopieOddeleni() const;
    // Frees the multiple-owner rows of every areal element of every stand.
    void smazCisloTel();

    // Published read-only sets.
    TDilecMN *DilecMNProp() const { return const_cast<TOddeleni *>(this)->DilecMN(); }
    TDilecMN *SmazanyDilecMNProp() const { return const_cast<TOddeleni *>(this)->SmazanyDilecMN(); }
    TDilec *DilecProp() const { return const_cast<TOddeleni *>(this)->Dilec(); }

    bool FchybaVTransformaci = false;
    bool FUlozeno = false;
    int FODD = 0;
    int FODD_ID = 0;

private:
    mutable ChildElement<TDilecMN> FDilecMN;
    mutable ChildElement<TDilecMN> FSmazanyDilecMN;
};

class TDilec : public TLesniSlozenyPrvek {
    PLUVO_CLASS(TDilec, TLesniSlozenyPrvek)
public:
    QString DIL() const { return FDIL; }
    void SetDIL(const QString &designation);

    TOddeleni *OwnerOddeleni() const;
    QString CeleOznaceni() const;
    QString CeleOznaceniKratce() const;

    TPorostMN *PorostMN();
    TPorostMN *SmazanyPorostMN();
    TPorostMN *ExistujiciPorostMN() const;
    TPorost *Porost();
    TPorost *GetIPorost(int index);
    TPorost *PorostJmenem(const QString &designation);
    void PresunDoSmazPorost(TPorost *child);
    bool GetMaSmazany() const override;
    void VlastnostiMNCreate() override;
    std::unique_ptr<TDilec> KopieDilce() const;
    int pocetSkupBzlJpOst() const;

    QString FDIL;

private:
    mutable ChildElement<TPorostMN> FPorostMN;
    mutable ChildElement<TPorostMN> FSmazanyPorostMN;
};

class TPorost : public TLesniSlozenyPrvek {
    PLUVO_CLASS(TPorost, TLesniSlozenyPrvek)
public:
    // ---- names of its codes from the code lists (NazvyZCiselniku.cpp)
    static void declareCodeListNames(PropertyTable<Self> &t);
    // Owner, status and category texts (NazvyAOdvozeneKody.cpp).
    QString MAJ_NAZ() const;
    void SetMAJ_NAZ_xml(const QString &name);
    QString MAJ_DR_NAZ() const;
    QString OlH_DleTb_Majetky() const;
    QString SDR_POR_nazev() const;
    QString PAS_OHR_nazev() const;
    QString ZVL_STATUT_nazev() const;
    QString KategorieVcetnePrekryvu_zTabulkyPorostu() const;
    QString Texty_Z_KategPor() const;
    QString ZvlStVcetnePrekryvu_zTabulkyPorostu() const;
    // Appends the notes of the stand-category table to POR_TEXT, each once.
    void Texty_Z_KategPor_do_Poznamky();
    // The owner kind of the owner code by the owners' table; 0 (said in the
    // protocol) when the table does not give one.
    int GetMAJ_DRUHdleTab() const;
    // The natural forest region and subregion in their normal form.
    QString LES_OBL() const { return FLES_OBL; }
    void SetLES_OBL(const QString &code);
    QString LES_PODOBL() const { return FLES_PODOBL; }
    void SetLES_PODOBL(const QString &code);
    QString DRUH_POZ_nazev() const;
    QString LES_OBL_nazev() const;
    QString LES_PODOBL_nazev() const;
    QString ORG_UROVEN1_nazev() const { return OrgUrovenNazev(1); }
    QString ORG_UROVEN2_nazev() const { return OrgUrovenNazev(2); }
    QString ORG_UROVEN3_nazev() const { return OrgUrovenNazev(3); }
    QString OrgUrovenNazev(int level) const;
    QString OLH_nazev() const;
    QString OLH_LIC() const;
    QString OLH_PRAV_TIT() const;
    QString OLH_ID() const;
    // The manager's official number when the code list knows it, else the
    // stored code; writing stores the code and makes or updates its row of
    // the plan's manager list.
    QString OLH_XML() const;
    void SetOLH_XML(const QString &code);

    QString POR() const { return FPOR; }
    // A designation blank after trimming is ignored.
    void SetPOR(const QString &designation);

    TDilec *OwnerDilec() const;
    QString CeleOznaceni() const;
    QString CeleOznaceniKratce() const;
    // ---- values over the stand's rows (derived/DoplneniRadku.cpp)
    // A special-status row carries the status (trimmed, any letter case).
    bool EZvl_st(const QString &status) const;
    // The zone of the protected landscape area common to the stand's areal
    // rows: -1 without rows, 9 where they differ; written to every row.
    int CHKO_Z_POR() const;
    void SetCHKO_Z_POR(int zone);
    // Land-register numbers and the cadastral area written to every areal row.
    void SetCIS_TELpor(const QString &numbers);
    void SetKU_KODpor(const QString &code);

    // ---- checks of the storey designations over all stand groups
    // (computations/PravidlaEtazi.cpp); a storey's number is the first two
    // characters of its designation, the third its index letter or a blank.
    // Storeys of the number without an index letter (one whose designation
    // is too short is named by a protocol line and not counted), with one.
    int PocetEtaziBezIndexu(const QString &designation) const;
    bool ObsahujeEtazBezIndexu(const QString &designation) const { return PocetEtaziBezIndexu(designation) > 0; }
    int PocetEtaziSIndexem(const QString &designation) const;
    bool ObsahujeEtazSIndexem(const QString &designation) const { return PocetEtaziSIndexem(designation) > 0; }
    // Storeys whose designation without blanks is the argument's.
    int PocetEtaziStejnehoOzn(const QString &designation) const;
    // Another storey of the designation exists (the storey itself is
    // counted once); none at all is odd, named by a protocol line, and true.
    bool ObsahujeShodnouEtaz(const QString &designation) const;
    // The storey of the number one lower exists (always true for storeys
    // 0, 1 and beyond 10).
    bool ObsahujeOJednoMensiEtaz(const QString &designation) const;
    // The first storey of the same number with a higher index letter and
    // an age below `age`; its full designation into `found`.
    bool ObsahujeMladsiEtazSVyssimIndexem(const QString &designation, int age, QString &found) const;

    // The SLT, LT and LVS prevailing by area among the stand groups below
    // (HodnotyPrvku.cpp); empty, or 0, without a counted group.
    QString Prevladajici_SLT() const;
    QString Prevladajici_LT() const;
    int Prevladajici_LVS() const;

    // ---- value rules by name (HodnotyPrvku.cpp): the owner code of kind
    // and code, the special statuses by position and as joined texts.
    QString VLASTNIK() const;
    void SetVLASTNIK(const QString &text);
    QString ZVL_STATUT() const;
    void SetZVL_STATUT(const QString &code);
    QString ZVL_STATUT2() const;
    void SetZVL_STATUT2(const QString &code);
    QString ZVL_STATUT3() const;
    void SetZVL_STATUT3(const QString &code);
    QString ZVL_STATUT_XML() const;
    void SetZVL_STATUT_XML(const QString &text);
    QString ZVL_STATUTLom() const;
    QString ZVL_STATUTMezery() const;
    void ZVL_ST_Pridej(const QString &code);

    // ---- print and exchange forms (TiskoveHodnoty.cpp, TextoveHodnoty.cpp)
    // The second and third organisational levels joined by "_".
    QString Revir_usek() const;
    // The belt code upper-cased without blanks; "D" for none in the
    // exchange form.
    QString PAS_OHR() const;
    QString PAS_OHR_XML() const;
    void SetPAS_OHR(const QString &code) { FPAS_OHR = code; }
    // The natural forest region as output (two characters and a blank in a
    // plan of the 1999 old format) and the exchange forms of the region and
    // subregion without blanks: the read forms of LES_OBL, LES_OBL_XML and
    // LES_PODOBL_XML, whose writes store the normal form.
    QString LES_OBLVystup() const;
    QString LES_OBL_XMLVystup() const;
    QString LES_PODOBL_XMLVystup() const;
    // The stand's protection columns: what is alike in all its areal
    // elements (or in its stand groups, with `groupsOnly`), printed once.
    QString OchrCHKO_NP_Nazvy(bool groupsOnly) const;
    QString OchrMChU_Nazvy(bool groupsOnly) const;
    QString OchrNatura_Nazvy(bool groupsOnly) const;
    int OCHR_PRIR_pocet_RadkuProTisk(bool groupsOnly) const;
    // Stand groups, non-stocked, other land and other areal rows.
    int pocetSkupBzlJpOst() const;

    // ---- organisational levels (e_RadkyPorostu.cpp): the rows' values in
    // set order joined with "$"; the setter replaces every row, the old ones
    // moved to the deleted rows. One level by its position from 1: empty
    // when there are fewer rows; a blank value changes nothing, missing
    // lower levels are made as rows "0".
    QString ORG_UROVEN() const;
    void SetORG_UROVEN(const QString &text);
    QString ORG_UROVEN1() const { return OrgUrovenNa(1); }
    void SetORG_UROVEN1(const QString &text) { SetOrgUrovenNa(1, text); }
    QString ORG_UROVEN2() const { return OrgUrovenNa(2); }
    void SetORG_UROVEN2(const QString &text) { SetOrgUrovenNa(2, text); }
    QString ORG_UROVEN3() const { return OrgUrovenNa(3); }
    void SetORG_UROVEN3(const QString &text) { SetOrgUrovenNa(3, text); }
    QString OrgUrovenNa(int level) const;
    void SetOrgUrovenNa(int level, const QString &text);
    // The values of the first three levels (0 for a missing one).
    std::array<int, 3> OrgUrovne() const;
    // OLH_98 from the manager list TB_OLH: the code of the last row whose
    // id and title (blanks removed) equal the arguments; "-1" without a
    // match or without code lists.
    void dejOLH_98dleTb_OLH(const QString &managerId, const QString &title);

    // ---- main category and status (e_RadkyPorostu.cpp)
    // The first category row's value; a 31a or 31b beside a 31c reads 31c
    // in a unit of the VOV version.
    QString HlavniKATEGORIE() const;
    // Its number: two characters their digits times 10, three characters
    // plus the letter's order (A 1, B 2); empty for any other length.
    QString CisHlKATEG() const;
    QString HlavniZVL_STATUT() const;
    // Appends " " and the text to POR_TEXT unless it occurs there.
    void PRIDPOZN(const QString &text);

    TPorostniSkupinaMN *PorostniSkupinaMN();
    TBezlesiMN *BezlesiMN();
    TJinyPozemekMN *JinyPozemekMN();
    TOstatniMN *OstatniMN();
    TPorostniSkupinaMN *SmazanyPorostniSkupinaMN();
    TBezlesiMN *SmazanyBezlesiMN();
    TJinyPozemekMN *SmazanyJinyPozemekMN();
    TOstatniMN *SmazanyOstatniMN();
    TPorostniSkupinaMN *ExistujiciPorostniSkupinaMN() const;
    TBezlesiMN *ExistujiciBezlesiMN() const;
    TJinyPozemekMN *ExistujiciJinyPozemekMN() const;
    TOstatniMN *ExistujiciOstatniMN() const;
    TPorostniSkupina *PorostniSkupina();
    TBezlesi *Bezlesi();
    TJinyPozemek *JinyPozemek();
    TOstatni *Ostatni();

    TPorostniSkupina *GetIPorostniSkupina(int index);
    TBezlesi *GetIBezlesi(int index);
    TJinyPozemek *GetIJinyPozemek(int index);
    TOstatni *GetIOstatni(int index);
    TKategorie1 *GetIKategorie1(int index);
    TZvlSt *GetIZvlSt(int index);
    // The first areal element: a stand group, else a non-stocked land row,
    // else an other-land row, else an other areal row.
    TLesniPlosnyPrvek *PrvniLesniPrvek();

    void PresunDoSmazPorostniSkupinu(TPorostniSkupina *child);
    void PresunDoSmazBezlesi(TBezlesi *child);
    void PresunDoSmazJinyPozemek(TJinyPozemek *child);
    void PresunDoSmazOstatni(TOstatni *child);
    void PresunDoSmazKategorie1(TKategorie1 *child);
    void PresunDoSmazZvlSt(TZvlSt *child);
    void PresunDoSmazOrg_Uroven(TOrg_Uroven *child);
    bool GetMaSmazany() const override;
    void VlastnostiMNCreate() override;

    // Copies (e_Kopie.cpp): the stand with its special statuses and
    // categories, then its stand groups (down to the damage rows) and its
    // non-stocked, other-land and other areal rows; or only the first two.
    std::unique_ptr<TPorost> KopiePorostu() const;
    std::unique_ptr<TPorost> KopiePorostuBezPskJpBzl() const;
    // The storey of that designation among the stand's groups (blanks
    // removed on both sides); the last match, onlyOne false when several.
    TEtaz *HledanaEtazvPorostu(const QString &designation, bool &onlyOne);
    int PocetSkupinBezlaJPaOst() const;
    int NejvyssiPocetzBzlJPOst() const;
    void smazCisloTel();

    // The stand's groups by cadastral area (e_Plochy.cpp), recomputed on
    // every read: the number of areas, and the number, name and area of the
    // row PoradiAktualnihoVyuziti.
    const std::vector<RadekPole> &PrepocitejKatastryZeSkupin();
    int PocetKatastruZeSkupin();
    QString CisloAktualnihoKatastruZeSkupin();
    QString NazevAktualnihoKatastruZeSkupin();
    double PlochaAktualnihoKatastruZeSkupin();
    int PocetKatastruZeSkupinProp() const { return const_cast<TPorost *>(this)->PocetKatastruZeSkupin(); }

    QString FPOR;
    QString FPAS_OHR;
    QString FLES_OBL;
    QString FLES_PODOBL;
    int FKAT_SPEC = 0;
    QString FMAJ_KOD;
    int FMAJ_DRUH = 0;
    QString FSDR_POR;
    QString FDRUH_POZ;
    QString FOLH_98;
    QString POR_TEXT_Vse_BezZavin() const { return FPOR_TEXT; }
    QString FPOR_TEXT;
    QString FHIST_ROZD;
    int FHIST_LHC = 0;
    QString FHIST_LHPOD;
    QString FKATEG_ST;
    int FDRUH_UZIV_ST = 0;
    QString FTER_SK_POR_St;
    QString FZONACE;
    int FCISLO_ZONY = 0;
    QString FVyb_Les;
    int FBezPrir = 0;
    QString FHOS;

private:
    mutable ChildElement<TPorostniSkupinaMN> FPorostniSkupinaMN;
    mutable ChildElement<TBezlesiMN> FBezlesiMN;
    mutable ChildElement<TJinyPozemekMN> FJinyPozemekMN;
    mutable ChildElement<TOstatniMN> FOstatniMN;
    mutable ChildElement<TPorostniSkupinaMN> FSmazanyPorostniSkupinaMN;
    mutable ChildElement<TBezlesiMN> FSmazanyBezlesiMN;
    mutable ChildElement<TJinyPozemekMN> FSmazanyJinyPozemekMN;
    mutable ChildElement<TOstatniMN> FSmazanyOstatniMN;
};

// The names under which scripts and model files create these levels.
class TOddeleniMoje : public TOddeleni {
    PLUVO_CLASS(TOddeleniMoje, TOddeleni)
};
class TDilecMoje : public TDilec {
    PLUVO_CLASS(TDilecMoje, TDilec)
};
class TPorostMoje : public TPorost {
    PLUVO_CLASS(TPorostMoje, TPorost)
};

} // namespace pluvo
