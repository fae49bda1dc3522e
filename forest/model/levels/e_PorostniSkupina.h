#pragma once

// Stand groups (TPorostniSkupina) and their storeys (TEtaz).

#include "forest/model/levels/e_LesniPrvek.h"

#include <memory>

namespace pluvo {

class TCastParcely;
class TCastParcelyMN;
class TDrevina;
class TDrevinaMN;
class TEtaz;
class TEtazMN;
class TZalesneni;
class TZalesneniMN;

class TPorostniSkupina : public TLesniPlosnyPrvek {
    PLUVO_CLASS(TPorostniSkupina, TLesniPlosnyPrvek)
public:
    // ---- texts and sums of its storeys (computations/SoucetyZasob.cpp)
    static void declareAggregates(PropertyTable<Self> &t);
    QString PSKzEtaziProKont1() const;
    QString PSKzEtazi3() const;
    double PSK_PzEtaz_PP() const;
    // The letter of the ecological series (the second of SLT as read).
    QString STAN_RADAProp() const;

    // ---- intervention areas over its storeys and from the felling map
    // (computations/Prirusty.cpp)
    static void declareIncrements(PropertyTable<Self> &t);
    double Skup_TO_P() const;
    void SetSkup_TO_P(double area);
    double Skup_TV_P() const;
    void SetSkup_TV_P(double area);
    double Skup_PRO_P() const;
    void SetSkup_PRO_P(double area);
    double Skup_TV_PRO_P() const;
    void SetSkup_TV_PRO_P(double area);
    double Skup_PomRek_DomVyst() const { return 0.0; }
    void SetSkup_PomRek_DomVyst(double area);
    // The felling-map accumulator the hatch code SRAFA chooses; none reads
    // 0 and takes no write.
    double Pl_Zasahu_P0135() const;
    void SetPl_Zasahu_P0135(double area);
    void SetPripocti_Pl_P0135(double area);
    // ---- care-plan values (derived/PlanPece.cpp)
    static void declareCarePlan(PropertyTable<Self> &t);
    QString DAN_Vypoctena() const;
    // ---- names of its codes from the code lists (NazvyZCiselniku.cpp)
    static void declareCodeListNames(PropertyTable<Self> &t);
    QString HOSP_ZP_Nazev() const;
    QString TER_TYP_Nazev() const;
    QString DAN_Nazev() const;
    QString POT_VLAST_Nazev() const;
    QString TypManag_Nazev() const;

    TPorostniSkupina();

    // The designation in its normal form; a designation a sibling already
    // carries is refused with a warning.
    QString PSK() const { return FPSK; }
    void SetPSK(const QString &designation);
    // The stored designation as given: no normal form, no renaming.
    void SetPSKnatvrdo(const QString &designation) { FPSK = designation; }
    // The area of the group (rounded as Plocha); a value not above
    // 0.001 ha is not taken.
    double PSK_P() const { return Plocha(); }
    void SetPSK_P(double area);
    // The area-quality code with the area it selects, then the storeys with
    // or without their stocks (UpravaEtazi.cpp).
    void SetPSK_KVAL_Vypocet(int code);
    void SetPSK_KVAL_BezVypoctu(int code);
    // The stocking of the group: the storeys' stockings summed, and
    // weighted by their areas over the group area (UpravaEtazi.cpp).
    int CelZakmZEtazi() const;
    int Zakm_PSK() const;
    // The area written with the storeys brought in line (HodnotyZTabulek.cpp).
    void SetPSK_P_QOB(double area);
    QString DAN() const { return FDAN; }
    // The fiscal class is stored in upper case.
    void SetDAN(const QString &text) { FDAN = text.toUpper(); }

    // The short designation: the stored designation as it is.
    QString Ozn() const { return FPSK; }
    QString CeleOznaceni() const;
    QString CeleOznaceniKratce() const;

    // The owner of the stand the group belongs to ("" and 0 outside one).
    QString MAJ_KOD() const;
    int MAJ_DRUH() const;
    // The parts of the note PSK_TEXT: free text, then parts tagged "NMD:"
    // and "DTO:" in either order, each found at its tag's first occurrence
    // and returned with its blanks.
    bool JePritomenNMD_DTO() const;
    QString Poznamka_Text() const;
    QString NMD_Text() const;
    QString DTO_Text() const;
    // Adds the text to the free part of the note unless the note holds it;
    // a note that would reach 1024 characters stays as it was, said once in
    // the protocol.
    void PRIDPOZN(const QString &text);

    // ---- print forms (TiskoveHodnoty.cpp)
    // Care-plan lines: per storey its species rows + 1, or 2 without rows.
    int PocetRadkuProPlanPece() const;
    // The number of parts and of felling areas as Czech phrases.
    QString PocetCastiSlovne() const;
    QString PocetCastiSlovneDleDobrevana() const;
    QString PocetCastiTezbySlovne() const;
    // Codes cut from the designation; the stand's designation; the stand
    // type letter of the forest site type ("*" when the table has none).
    QString TYP_POR() const;
    QString STP() const;
    QString TVL() const;
    QString PorostZeSLT() const;
    // The protection columns printed with this group: what differs within
    // its stand (the tests with `groupsOnly` over stand groups alone).
    QString OchrCHKO_NP_Nazvy(bool groupsOnly) const;
    QString OchrMChU_Nazvy(bool groupsOnly) const;
    QString OchrNatura_Nazvy(bool groupsOnly) const;
    using TLesniPlosnyPrvek::OCHR_PRIR_pocet_RadkuProTisk;
    int OCHR_PRIR_pocet_RadkuProTisk(bool groupsOnly) const;

    TEtazMN *EtazMN();
    TEtazMN *SmazanyEtazMN();
    TEtazMN *ExistujiciEtazMN() const;
    TEtaz *Etaz();
    TEtaz *GetIEtaz(int index);
    TCastParcelyMN *CastParcelyMN();
    TCastParcely *CastParcely();
    void PresunDoSmazEtaz(TEtaz *child);
    bool GetMaSmazany() const override;
    void VlastnostiMNCreate() override;
    // The group with its storeys, down to the damage rows (e_Kopie.cpp).
    std::unique_ptr<TPorostniSkupina> KopiePorostniSkupiny() const;
    // Whether the group's text names the designation after "také::" (or
    // "take::"), the list closed by ";"; a malformed text is reported and
    // sets error.
    bool JeVzoremPro(const QString &designation, bool &error) const;

    QString FPSK;
    int FPRIB_VZD = 0;
    QString FHOSP_TVAR;
    QString FTER_TYP;
    QString FTerenni_skupina;
    int FUzivatel = 0;
    int FHOSP_ZP = 0;
    QString FDAN;
    QString FPSK_TEXT;
    int FSRAFA = 0;
    int FZPUSOB_P0135 = 0;
    double FTO_P_P0135 = 0.0;
    double FTV_P_P0135 = 0.0;
    double FPRO_P_P0135 = 0.0;
    double FTV_PRO_P_P0135 = 0.0;
    double FPomRek_DomVyst_P0135 = 0.0;
    double FProc_P0135 = 0.0;
    double FProcTO_P0135 = 0.0;
    QString FPSK_Nactene;
    QString FStareOzn;
    QString FFace;
    QString FBotanLok;
    QString FZoolLok;
    QString FStupPrir;
    QString FTypManag;
    QString FTxtNepis;
    QString FSTR_VRS;
    QString FKodLokDruh;
    QString fDIL_PLO;
    QString fST_PR;
    QString fSP_MNG;
    QString fNPS_Z_CIS;
    int FPocetCasti = 0;
    int FPocetCastiTezby = 0;

private:
    mutable ChildElement<TEtazMN> FEtazMN;
    mutable ChildElement<TEtazMN> FSmazanyEtazMN;
    mutable ChildElement<TCastParcelyMN> FCastParcelyMN;
};

class TEtaz : public TLesniPrvek {
    PLUVO_CLASS(TEtaz, TLesniPrvek)
public:
    // ---- totals over the species and values derived from them
    // (computations/SoucetyZasob.cpp)
    static void declareAggregates(PropertyTable<Self> &t);
    template <const char *Property> int EtazSoucet() const { return SoucetDrevin(Property); }
    int SoucetDrevin(const char *property) const;
    int ZastoupeniDrevinProp() const;
    int ZastoupeniDrevinZal() const;
    double RedukovanaPlochaT0() const;
    double RedukovanaPlochaEtDleZasoby() const;
    double PocitaneZakmeneniFlo() const;
    int PocitaneZakmeneniInt() const;
    int ZAST_SOUSI_VETAZI() const;
    int VekovyStupen() const;
    QString EtazPodleVeku() const;
    int NejmensiTabulkovaZasoba() const;
    int PROC_HS() const;
    int DruhVykonu() const;
    QString VsechnyMZDr1() const { return {}; }
    // The share of soil-improving species the decree table requires for the
    // stand group's forest type and zone and the storey's main species (-1
    // where no row matches; 0 for a storey of no species without a
    // management set), and the share the afforestation rows give them (100
    // without rows).
    int MZDDleHS() const;
    int MZDzeZales() const;
    // The basic MZD percentage of the storey's management-set family, and
    // the MZD percentage the government regulation counts above it
    // (computations/MzdVladNariz.cpp).
    int ZakladniMZDDleCilHS() const;
    int procentoMZDProVladNariz() const;
    // The afforestation shares and areas brought to their totals: the row
    // of the largest share takes what the shares miss of 100 when the
    // storey's afforestation area is the rows' area; the row of the largest
    // area takes what the rows miss of that area when the shares make 100.
    void upravProcentoZalesneni();
    void upravPlochuZalesneni();
    // The storey's place among its group's storeys (-1 without a group),
    // its species described, its damage rows counted.
    int IEtazeProp() const;
    QString PopisZastProp() const;
    QString PopisBonVekZakmZastProp();
    QString DrevinaSMaxZastProp() const;
    int PocetRadkuDrevVcetnePoskozeniProp() const;
    int PocetPoskozeniVEtaziProp() const;

    // ---- intervention codes (computations/Prirusty.cpp)
    static void declareIncrements(PropertyTable<Self> &t);
    // The urgency texts as integers (0 for a text of blanks); a text that is
    // no integer raises a conversion error.
    int PRO_NALi() const;
    int TV_NALi() const;
    // TO_NAL and TO_DUVOD read without blanks, M_TEZ_PROC as the regeneration
    // percentage of the storey (PROC_HS) while none is entered (-1); the
    // stores and journals move the values as entered.
    QString TO_NALBezMezer() const;
    QString TO_DUVODBezMezer() const;
    int M_TEZ_PROCPlatne() const;
    void SetM_TEZ_PROC(int percent) { FM_TEZ_PROC = percent; }
    void SetTO_NAL(const QString &code) { FTO_NAL = code; }
    void SetTO_DUVOD(const QString &code) { FTO_DUVOD = code; }
    // The transport code: by the management set or by the stand's
    // categories and protection (ODVOZ_TEZzHS); written, it is stored.
    QString ODVOZ_TEZ() const;
    void SetODVOZ_TEZ(const QString &code) { FODVOZ_TEZ = code; }
    // From the management set's row of the plan's list: its transport code
    // ("D" when the set is not listed), and whether it allows regeneration
    // felling below 80 % of the rotation.
    QString ODVOZ_TEZzHS() const;
    bool PovolenaTezbaDleObmytiHS() const;
    // ---- care-plan and exchange values (derived/PlanPece.cpp)
    static void declareCarePlan(PropertyTable<Self> &t);
    int PrumernaVyskaProPlanPece() const;
    QString NalehavostProPlanPece() const;
    QString PlanovanyZasah() const;
    QString ZalesneniDoPece() const;
    QString PRO_NAL_XML() const;
    QString TV_NAL_XML() const;
    QString TO_NAL_XML() const;
    QString TVYB_NAL_XML() const;
    void SetPRO_NAL_XML(const QString &code) { FPRO_NAL = code; }
    void SetTV_NAL_XML(const QString &code) { FTV_NAL = code; }
    void SetTO_NAL_XML(const QString &code) { FTO_NAL = code; }
    void SetTVYB_NAL_XML(const QString &code) { FTVYB_NAL = code; }
    QString PRO_NAL_HOSP() const;
    QString TV_NAL_HOSP() const;
    QString TO_NAL_HOSP() const;
    QString TVYB_NAL_HOSP() const;
    QString ZAL_DRUH_Sumav() const;
    QString ZAL_DRUH_xml() const;
    void SetZAL_DRUH_xml(const QString &kind);
    double PL_VYCH_DO_40() const;
    // ---- names of its codes from the code lists (NazvyZCiselniku.cpp)
    static void declareCodeListNames(PropertyTable<Self> &t);
    // The management set's name and whether it goes to the DTO reports.
    QString HS_nazev() const;
    bool HS_JdeDoSestavDTO() const;
    QString HOSP_TV_nazev() const;
    QString M_Z_ZASOBY_nazev() const;
    QString PRO_NAL_nazev() const;
    QString TV_NAL_nazev() const;
    QString TO_NAL_nazev() const;
    QString TVYB_NAL_nazev() const;
    QString TO_DUVOD_nazev() const;
    QString TO_ZPUSOB_nazev() const;
    QString ZAL_DRUH_nazev() const;
    // The name alone of a list text made of the code, "-" and the name.
    QString TO_ZPUSOB_JenomNazev() const;
    QString ZAL_DRUH_JenomNazev() const;

    TEtaz();

    // The storey code in its normal form; names the storey in its set.
    QString ETAZ() const { return FETAZ; }
    void SetETAZ(const QString &code);
    // The stored code as given: no normal form, no renaming.
    void SetETAZNatvrdo(const QString &code) { FETAZ = code; }

    TPorostniSkupina *OwnerPorostniSkupina() const;
    QString CeleOznaceni() const;
    // The storey's rows of the unit's record book: made on first read by
    // the operation the unit's module installs (none without one), kept as
    // the storey's child and the same set on later reads.
    TLesniMnozina *RadekLHEvidenceMN();
    int MZDProp() const { return FMZD; }

    // The storey sums of the species stocks, and their writes that spread a
    // storey total over the species rows (ZasobyDrevin.cpp).
    // Published as integers, as the column lists of model files record
    // them: a sum beyond the integer's range reads at its limit.
    int Etaz_ZAS_CELK() const;
    int Etaz_ZAS_HA() const;
    void SetEtaz_ZAS_CELKRozpocit(int total);
    void SetEtaz_ZAS_HARozpocit(int perHectare);
    // Merging writes of several records into one storey (HodnotyPrvku.cpp).
    void SetTO_NAL_P0135(const QString &text);
    void SetTO_ZPUSOB_P0135(const QString &text);
    // The intervention by the plan's PHS tables (HodnotyZTabulek.cpp).
    QString zasahDlePHS() const;
    // ---- planning proposals (NavrhyEtaze.cpp)
    // The management set proposed by the plan's PHS tables (current and old
    // method), the shares of the species the last tested species rule
    // lists, the single-species marks of the rows.
    QString HSdleVOROveNas() const;
    QString HSdleVOROveNasStary() const;
    int ProcPodpurDrKtgPhs() const;
    int ProcHlavDrKtgPhs() const;
    // Some species row carries the mark; every further one is named by a
    // protocol line.
    bool ExistujeJedinaProTO_P() const;
    bool ExistujeJedinaProTV_P() const;
    // The tending felling proposed by the plan's thinning rules.
    void navrhniNavrhniTVpuvProEtaz();
    // The tending, regeneration and afforestation areas written with their
    // side effects (UpravaEtazi.cpp).
    double TV_P_QOB() const { return FTV_P; }
    void SetTV_P_QOB(double area);
    double TO_P_QOB() const { return FTO_P; }
    void SetTO_P_QOB(double area);
    double ZAL_P_QOB() const;
    void SetZAL_P_QOB(double area);
    double ZAL_P_ETAZ() const;
    // The afforestation area: the rows' areas summed, written spread over
    // the rows by their shares.
    double ZAL_P() const { return ZAL_P_ETAZ(); }
    void SetZAL_P(double area);
    QString ZAL_DRUH_ETAZ() const { return FZAL_DRUH; }
    // The afforestation area follows the regeneration area when they were
    // equal; then the regeneration area is set.
    void SetTO_P_ZAL(double area);
    // Sorts the species rows by share (ZAST), the largest first, equal
    // shares in their order; a single-species mark for renewal or tending
    // felling that any row carried moves to the new first row.
    void SrovnejDrevinyPodleZastoupeni();
    // Sorts the afforestation rows by share (ZAL_DR_P), the largest first.
    void SrovnejZalesneniPodleZastoupeni();
    void SrovnejDrevinyZalesneniPodleZastoupeni() { SrovnejZalesneniPodleZastoupeni(); }
    // Clears the tending single-species mark on every species row but the
    // first.
    void SmazVicenezJednuJedinouProTV_P();

    // The last species (afforestation) row of the code, codes compared
    // without blanks and in upper case; none without (derived/DoplneniRadku.cpp).
    TDrevina *DrevinaDleDR_ZKR(const QString &code) const;
    TZalesneni *ZalesneniDleDR_ZKR(const QString &code) const;

    // ---- storey rules (computations/PravidlaEtazi.cpp)
    // The required share of soil-improving species: MZD stores -1 for "not
    // given"; MZDi reads that as 0, MZDs as an empty text. Writing MZDs (or
    // MZD_xml) stores -1 for an empty text, else the whole text as an
    // integer (a text that is none raises a conversion error).
    int MZDi() const { return FMZD < 0 ? 0 : FMZD; }
    void SetMZDi(int percent) { FMZD = percent; }
    // The side-storey mark: "A" (any case, blanks aside) sets it, a blank
    // value clears it, anything else leaves it as it was.
    QString EtVedle() const { return FEtVedle; }
    void SetEtVedle(const QString &value);
    QString MZDs() const;
    void SetMZDs(const QString &text);
    // Empty unless MZD is required; then the value, or for none "0" (empty
    // while the plan asks not to export a gap as 0).
    QString MZD_xml() const;
    // Whether the storey must carry MZD under the unit's rule, and a reason
    // of the regeneration felling.
    bool MusiBytMZD() const;
    bool MusiBytDTO() const;
    // Bare land: age 0, no species rows, afforestation kind "1", "4", "-".
    bool JeHolinaProp() const;
    // The designation holds an index letter "v", "x", "y" or "z".
    bool JeIndex_vxyz() const;

    // ---- print forms (TiskoveHodnoty.cpp)
    // "V" age "Z" stocking, then each species row's code, share, diameter
    // and height.
    QString ETAZzkrPopis() const;
    // The storey's key for the national-park tables: unit_designation_storey.
    QString TAG_NPS() const;
    // Numbers of the management set's digits.
    int HSi() const;
    int CIL_HSzHS() const;
    int CIL_HSzHS_TVL() const;

    // ---- exchange forms (VymenneTvary.cpp)
    QString ETAZ_XML() const;
    void SetETAZ_XML(const QString &text);
    QString ETAZ_PP_XML() const;
    void SetETAZ_PP_XML(const QString &text);
    QString ETAZ_PS_XML() const;
    void SetETAZ_PS_XML(const QString &text);
    QString PRO_P_XML() const;
    void SetPRO_P_XML(const QString &text);
    QString TV_P_XML() const;
    void SetTV_P_XML(const QString &text);
    QString TO_P_XML() const;
    void SetTO_P_XML(const QString &text);
    QString TVYB_P_XML() const;
    void SetTVYB_P_XML(const QString &text);
    // The afforestation area with two decimals and a full stop, empty for
    // none; written, it becomes the storey's afforestation area (ZAL_P_QOB).
    QString ZAL_P_xml() const;
    void SetZAL_P_xml(const QString &text);

    // The species rows (a species set read back from a model file is taken
    // over), the afforestation rows and those removed for the store.
    TDrevinaMN *DrevinaMN();
    TDrevinaMN *SmazanyDrevinaMN();
    TDrevina *Drevina();
    TZalesneniMN *ZalesneniMN();
    TZalesneniMN *SmazanyZalesneniMN();
    TDrevinaMN *ExistujiciDrevinaMN() const;
    TZalesneniMN *ExistujiciZalesneniMN() const;
    TZalesneni *Zalesneni();
    TDrevina *GetIDrevina(int index);
    TZalesneni *GetIZalesneni(int index);
    // Removing a species row marks the storey edited.
    void PresunDoSmazDrevina(TDrevina *child);
    void PresunDoSmazZalesneni(TZalesneni *child);
    bool GetMaSmazany() const override;
    void VlastnostiMNCreate() override;
    // The storey with its species (and their damage rows), then its
    // afforestation rows (e_Kopie.cpp).
    std::unique_ptr<TEtaz> KopieEtaze() const;

    QString FETAZ;
    QString FETAZ_nactene;
    QString FHS;
    double FETAZ_PP = 0.0;
    double FETAZ_PS = 0.0;
    bool FETAZ_PSMenit = false;
    int FPODIL_ET = 100;
    int FOBMYTI = 0;
    int FOBN_DOBA = 0;
    int FPOC_OBNOVY = 0;
    int FVEK = 0;
    int FZAKM = 0;
    int FKVAL_HS = 0;
    int FM_Z_ZASOBY = 0;
    int FM_TEZ_PROC = -1;
    QString FODVOZ_TEZ;
    int FRok_zjisteni_zasoby = 0;
    int FMZD = 0;
    QString FHOSP_TV;
    QString FEtVedle;
    QString FEKOL_HOD;
    double FPRO_P = 0.0;
    bool FPRO_PMenit = false;
    QString FPRO_NAL;
    int FPRO_POC = 0;
    double FTV_P = 0.0;
    bool FTV_PMenit = false;
    QString FTV_NAL;
    int FTV_POC = 0;
    double FTO_P = 0.0;
    bool FTO_PMenit = false;
    QString FTO_NAL;
    QString FTO_DUVOD;
    QString FTO_ZPUSOB;
    double FTBH_P = 0.0;
    int FProcentoTBH = 0;
    double FTVYB_P = 0.0;
    QString FTVYB_NAL;
    int FZP_TEZ_ST = 0;
    int FTER_TYP_ST = 0;
    int FNALEH_ST = 0;
    double FZAL_P_QOB = 0.0;
    QString FZAL_DRUH = QStringLiteral("-");
    QString FChybaHSDlePhs;
    bool fbylZapocitan = false;
    bool FPlochaZalesneniMenit = false;
    double FPodil_TO_P = 0.0;
    int FOMEZ_TEZ = 0;
    int FcisRadku_DrKtgPhs = -1;

private:
    mutable ChildElement<TDrevinaMN> FDrevinaMN;
    mutable ChildElement<TDrevinaMN> FSmazanyDrevinaMN;
    mutable ChildElement<TZalesneniMN> FZalesneniMN;
    mutable ChildElement<TZalesneniMN> FSmazanyZalesneniMN;
    ChildElement<TLesniMnozina> FRadekLHEvidenceMN;
};

// Makes a storey's view of the unit's record book (the caller owns it);
// installed by the unit's module, which knows the record book.
using KnihaEtazeFn = TLesniMnozina *(*)(TEtaz &storey);
void NastavKnihuEtaze(KnihaEtazeFn make);

// The name under which scripts and model files create a stand group.
class TPorostniSkupinaMoje : public TPorostniSkupina {
    PLUVO_CLASS(TPorostniSkupinaMoje, TPorostniSkupina)
};

} // namespace pluvo
