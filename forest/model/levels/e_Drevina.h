#pragma once

// Tree-species rows of a storey (TDrevina), their damage rows (TPoskozeni)
// and the afforestation rows of a storey (TZalesneni).

#include "forest/model/levels/e_LesniPrvek.h"

#include <memory>

namespace pluvo {

class TEtaz;
class TPoskozeni;
class TPoskozeniMN;

// Module switch: stock and felling volumes of species are given without
// bark. Off at start; computations that need volumes over bark turn it off
// for their duration and restore it.
extern bool BezKury;

// Whether a species code names a conifer (the conversion factors between
// volumes with and without bark differ): the model species of the code from
// the start; a test may put another test in its place, none puts the model
// species' back.
using ConiferTest = bool (*)(const QString &speciesCode);
void NastavTestJehlicnanu(ConiferTest test);
// Volume over bark to volume without bark and back, rounded (halves to
// even).
int ObjemBezKury(int volume, const QString &speciesCode);
int ObjemSKurou(int volume, const QString &speciesCode);

// How the tending-felling volume was given: as a percentage, per hectare
// or as a total (stored in ZpZadTV as the ordinal plus one).
PLUVO_ENUM(TZpZadTV, TVDleProc, TVDleHA, TVDleCEL)
// How the stock of a row was given (ordinals as stored in ZPZADZAS): by
// share, per hectare, as a total, by stems, by basal area, by share free to
// take corrections, as a selection forest (nothing derived), unknown.
PLUVO_ENUM(TZpZadZas, dleZast, dleVsHA, dleVsCel, DleKmenu, DleKrZak, dleZastVolne, dleVyb_LesDezodo, dleNevim)

class TDrevina : public TLesniPrvek {
    PLUVO_CLASS(TDrevina, TLesniPrvek)
public:
    // ---- values derived from the storey and the tables
    // (computations/SoucetyZasob.cpp)
    static void declareAggregates(PropertyTable<Self> &t);
    double RedukovanaPlochaDrDleZasoby() const;
    double RedukovanaPlochaDrevT0() const;
    int ZastoupenizRedukPl() const;
    double StihlKoef() const;
    int DR_ZAS_CELzeZASTaZAKM() const;
    int SpocteneDR_TO() const;
    bool Jehlicnaty() const;
    bool DR_ZKRvPoradku() const;
    bool BON_AvPoradku() const;
    // The site index from the height and age, whether the height fits a
    // growth curve at that age, whether a stock value was typed (blue).
    int BON_AVypoctenaProp() const;
    bool VyskaAVekVPoradkuProp() const;
    bool MamodrouBarvuVZasobachProp() const;
    // Thinning values never carry a typed colour.
    bool MamodrouBarvuVProbirkach() const { return false; }
    // The imission zone: "01" reads "0/1", empty reads "0".
    QString IMISE() const;
    void SetIMISE(const QString &zone);
    // Values of the stand tables at the row's height and diameter: the mean
    // stem volume, the tree volume, the net stock per hectare at full
    // stocking by the older tables and by the newer stock equations.
    double HMOT() const;
    double HMOT_vratTab1() const;
    int VypoctenaTabulkovaZasoba() const;
    int VypoctenaTabulkovaZasobaPoNovu() const;

    // ---- names of its codes from the code lists (NazvyZCiselniku.cpp)
    static void declareCodeListNames(PropertyTable<Self> &t);
    // The numeric species code; -1 when the list does not give one.
    int DR_KOD() const;
    // DR_KOD: the look-up's marker when the list gives no number.
    QString CodeListMarker(const QString &property) const override;
    QString DR_PUVOD_nazev() const;
    QString DR_NAZ() const;
    QString Nazev_nemecky() const;
    QString Zkratka_nebo_Nazev_nemecky() const;
    int Cislo_SLHP96() const;
    int Cislo_SLHP186() const;
    QString IMISE_nazev() const;
    QString GEN_KLAS_nazev() const;
    int DR_TObarva() const;

    // The species code in its normal form; names the row in its set. Stocks
    // typed while the code was missing and values were given without bark
    // are re-based on the new species.
    QString DR_ZKR() const { return FDR_ZKR; }
    void SetDR_ZKR(const QString &code);

    // Stored volumes over bark.
    int ZAS_TAB_HA() const { return FZAS_TAB_HA2; }
    void SetZAS_TAB_HA(int v) { FZAS_TAB_HA2 = v; }
    int DR_ZAS_HA() const { return FDR_ZAS_HA2; }
    void SetDR_ZAS_HA(int v) { FDR_ZAS_HA2 = v; }
    int DR_ZAS_CEL() const { return FDR_ZAS_CEL2; }
    void SetDR_ZAS_CEL(int v) { FDR_ZAS_CEL2 = v; }

    // A volume read and written by name passes the bark switch: while it is
    // on, reads give the stored volume under bark and writes store the
    // written volume over bark.
    template <int TDrevina::*Field> int Objem() const
    {
        return BezKury ? ObjemBezKury(this->*Field, FDR_ZKR) : this->*Field;
    }
    template <int TDrevina::*Field> void SetObjem(int volume)
    {
        this->*Field = BezKury ? ObjemSKurou(volume, FDR_ZKR) : volume;
    }
    int POCET_KMENU() const { return FPOCET_KMENU; }
    double VYCETNI_ZAKLADNA() const { return FVYCETNI_ZAKLADNA; }

    // The species code as read: trimmed, and "SOJ" (a conifer) or "SOL"
    // (another species) for a row of dead standing trees only (PROC_SOUS
    // 100). The stored code stays in FDR_ZKR.
    QString DR_ZKRVystup() const;
    // The absolute site index; a value 1 to 9 written is a relative site
    // class and stores the absolute index of that class.
    int BON_A() const { return FBON_A; }
    void SetBON_A(int index);
    // The relative site class by the decree curves: read from BON_A, written
    // as the absolute index of the class; 0 where the species has none.
    int BON_RVyhl() const;
    void SetBON_RVyhl(int relativeClass);
    // The relative site class of the species at the storey's age and BON_A
    // (table of relative classes); the stored value stays in FBON_R.
    int BON_R() const;
    void SetBON_R(int relativeClass) { FBON_R = relativeClass; }

    // Write forms of the stocks (ZasobyDrevin.cpp): the "ed" forms store and
    // mark the row edited only on a change; the "_QOB" forms store without
    // the mark.
    void SetDR_ZAS_TABed(int value);
    void SetDR_ZAS_HAed(int value);
    void SetDR_ZAS_CELed(int value);
    void SetPOCET_KMENUed(int value);
    void SetVYCETNI_ZAKLADNAed(double value);
    void SetDR_ZAS_HA_QOB(int value);
    void SetDR_ZAS_CEL_QOB(int value);
    void SetPOCET_KMENU_QOB(int value);
    void SetVYCETNI_ZAKLADNA_QOB(double value);
    int PrumerTloustTV() const;
    // ---- stocks from the stand tables and the control stocks
    // (computations/ZasobyDrevinVlastnosti.cpp)
    static void declareStocks(PropertyTable<Self> &t);
    int VypoctenaDR_ZAS_HAzTabulek() const;
    int VypoctenaDR_ZAS_HAzTabulekPoNovu() const;
    int VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS() const;
    int VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu() const;
    // The stock per hectare and the total the checks compare with: by the
    // stored entry code, the table values for a code they do not know.
    int KontrolniDR_ZAS_HADleETAZ_PS() const;
    int KontrolniDR_ZAS_CEL() const;
    int SpocteneN_ObjemHaTV() const;
    int SpocteneDR_TV() const;
    int KontrolniN_ObjemHaTV() const;
    int POCET_KMENUVypocteny() const;
    double VYCETNI_ZAKLADNATabul() const;
    double VYCETNI_ZAKLADNATabulPoNovu() const;
    TZpZadZas ZpZadZasTProp() const;
    void SetZpZadZasT(TZpZadZas mode);
    // ---- increments from the growth table (computations/Prirusty.cpp)
    static void declareIncrements(PropertyTable<Self> &t);
    int BeznyPrirTab() const;
    int CPPTab() const;
    int PMPTab() const;
    int BeznyPrirSkut() const;
    int CPPSkut() const;
    int PMPSkut() const;
    // The current increment of the row; one above 999 reads 999, said once
    // per row in the protocol.
    int DR_CBP() const;
    void SetDR_CBP(int value) { FDR_CBP = value; }
    // Stocking x real storey area x share, unrounded.
    double RedukovanaPlocha() const;
    // ---- care-plan and exchange values (derived/PlanPece.cpp)
    static void declareCarePlan(PropertyTable<Self> &t);
    // The genetic class GEN_KLAS reads: the stored one when it is A, B, S
    // or D, else "C" for a row older than its species' age limit. Written,
    // GEN_KLAS stores the class given, and the stores move the stored one.
    QString GEN_KLASVypoctena() const;
    void SetGEN_KLAS(const QString &value) { FGEN_KLAS = value; }
    int VYB_STRInt() const;
    void SetVYB_STRInt(int value);
    int OBJ_SOUS() const;
    void SetOBJ_SOUS(int volume);
    // The computed tending percentage and the mean diameter at it
    // (HodnotyZTabulek.cpp).
    int SpocteneN_ProcentoTV() const;
    int PrumerTloustTVzeSpoctenehoProcentaTV() const;
    // "2" reads TVDleHA, "3" TVDleCEL, anything else TVDleProc.
    TZpZadTV ZpZadTVT() const;
    void SetZpZadTVT(TZpZadTV mode);
    // Reading recomputes the species areas of the storey first.
    double PLOCHA_DREVINY();
    double PLOCHA_DREVINYProp() const { return const_cast<TDrevina *>(this)->PLOCHA_DREVINY(); }
    void SetPLOCHA_DREVINY(double area) { FPLOCHA_DREVINY = area; }

    // ---- print and exchange forms (TiskoveHodnoty.cpp, VymenneTvary.cpp)
    QString GEN_PUVOD_NAZEV() const;
    QString GEN_PUVOD_OBLAST_ZKR() const;
    QString PLOCHA_DREVINY_XML() const;
    void SetPLOCHA_DREVINY_XML(const QString &text);
    QString BON_A_XML() const;
    void SetBON_A_XML(const QString &text);
    QString BON_R_XML() const;
    void SetBON_R_XML(const QString &text);
    // The mean stem volume with two decimals and a full stop.
    QString HMOT_XML() const;
    // The texts of the damage rows joined (print line marker or a blank).
    QString Poskozeni_Slovne_Prelamane() const;
    QString Poskozeni_Ciselne_Prelamane() const;
    QString Poskozeni_Ciselne_sMezerou() const;

    TEtaz *OwnerEtaz() const;
    QString CeleOznaceni() const;

    TPoskozeniMN *PoskozeniMN();
    TPoskozeniMN *SmazanyPoskozeniMN();
    TPoskozeniMN *ExistujiciPoskozeniMN() const;
    TPoskozeni *Poskozeni();
    TPoskozeni *GetIPoskozeni(int index);
    void PresunDoSmazPoskozeni(TPoskozeni *child);
    bool GetMaSmazany() const override;
    void VlastnostiMNCreate() override;
    // The species row with its damage rows (e_Kopie.cpp).
    std::unique_ptr<TDrevina> KopieDreviny() const;

    // Published read-only sets.
    TPoskozeniMN *PoskozeniMNProp() const { return const_cast<TDrevina *>(this)->PoskozeniMN(); }
    TPoskozeniMN *SmazanyPoskozeniMNProp() const
    {
        return const_cast<TDrevina *>(this)->SmazanyPoskozeniMN();
    }
    TPoskozeni *PoskozeniProp() const { return const_cast<TDrevina *>(this)->Poskozeni(); }

    QString FDR_ZKR;
    int FZAST = 0;
    int FTLOUSTKA = 0;
    int FVYSKA = 0;
    int FBON_A = 0;
    int FZAS_TAB_HA2 = 0;
    int FDR_ZAS_HA2 = 0;
    int FDR_ZAS_CEL2 = 0;
    int FPOCET_KMENU = 0;
    double FVYCETNI_ZAKLADNA = 0.0;
    QString FGEN_KLAS;
    QString FVYB_STR;
    QString FDR_PUVOD;
    QString FIMISE;
    int FPROC_SOUS = 0;
    QString FDR_KVAL;
    int FBON_R = 0;
    double FVi = 0.0;
    int FMETODA_ZJISTENI_PRIRUSTU = 0;
    int FDR_CBP = 0;
    double FPLOCHA_DREVINY = 0.0;
    int FPOC_JEHL = 0;
    QString FZPZADZAS;
    QString FDR_STAV_ZPRAC;
    int FDR_TV2 = 0;
    int FN_ProcentoTV = 0;
    int FN_ObjemHaTV2 = 0;
    QString FZpZadTV;
    QString FTV_STAV_ZPRAC;
    int FDR_TO2 = 0;
    QString FZpZadTO;
    QString FTO_STAV_ZPRAC;
    int FDR_TVYB = 0;
    QString FZDR_REP;
    int FTVyb = 0;
    int FTL8_16 = 0;
    int FTL16_24 = 0;
    int FTL24_36 = 0;
    int FTL36_52 = 0;
    int FTL52_72 = 0;
    int FTL72_plus = 0;
    int FGEN_PUVOD = 0;
    QString FGEN_PUVOD_OBLAST;
    int FRS_KLON = 0;
    int FHK = 0;
    int FVolny = 0;
    bool FJedinaProTO_P = false;
    bool FJedinaProTV_P = false;
    int FId_TV = 0;
    int FId_TO = 0;
    // The computed tending-felling percentage; -99 while not computed.
    int FSpocteneN_ProcentoTVVyhled = -99;

private:
    mutable ChildElement<TPoskozeniMN> FPoskozeniMN;
    mutable ChildElement<TPoskozeniMN> FSmazanyPoskozeniMN;
};

class TPoskozeni : public TLesniPrvek {
    PLUVO_CLASS(TPoskozeni, TLesniPrvek)
public:
    // The damage share in tens of percent (computations/SoucetyZasob.cpp).
    static void declareAggregates(PropertyTable<Self> &t);
    int POSKOZ_R10() const;
    void SetPOSKOZ_R10(int tens);

    // ---- texts of its damage code (NazvyZCiselniku.cpp)
    static void declareCodeListNames(PropertyTable<Self> &t);
    QString POSKOZ_D_nazev() const;
    QString POSKOZ_Slovne() const;
    QString POSKOZ_ciselne() const;

    int POSKOZ_D() const { return FPOSKOZ_D; }
    void SetPOSKOZ_D(int code);
    // Exchange forms (VymenneTvary.cpp): the kind empty for 0; the extent
    // in tens of percent, empty for 0 and at least 1 otherwise.
    QString POSKOZ_D_xml() const;
    void SetPOSKOZ_D_xml(const QString &text);
    QString POSKOZ_R_xml() const;
    void SetPOSKOZ_R_xml(const QString &text);

    TDrevina *OwnerDrevina() const;
    QString CeleOznaceni() const;
    void VlastnostiMNCreate() override;
    std::unique_ptr<TPoskozeni> KopiePoskozeni() const;

    int FPOSKOZ_D = 0;
    int FPOSKOZ_R = 0;
    int FPOSKOZ_ST = 0;
};

class TZalesneni : public TLesniPrvek {
    PLUVO_CLASS(TZalesneni, TLesniPrvek)
public:
    // The row's species as a conifer and in the species list
    // (computations/SoucetyZasob.cpp).
    static void declareAggregates(PropertyTable<Self> &t);
    bool Jehlicnaty() const;
    bool ZAL_DRvPoradku() const;

    // ---- names of its codes from the code lists (NazvyZCiselniku.cpp)
    static void declareCodeListNames(PropertyTable<Self> &t);
    QString ZAL_DR_zkratka_nebo_nazev_nemecky() const;

    // The code as read is trimmed; the stored code stays in FZAL_DR.
    QString ZAL_DR() const { return FZAL_DR; }
    QString ZAL_DRVystup() const;
    // The row's species counts as soil-improving under the decree table for
    // the stand group's forest type and zone and the storey's main species.
    bool ZAL_DRjeMelioracni() const;
    // The area as a text of width 6 (TextoveHodnoty.cpp).
    QString ZAL_P_st() const;
    void SetZAL_P_st(const QString &text);
    void SetZAL_DR(const QString &code);

    TEtaz *OwnerEtaz() const;
    QString CeleOznaceni() const;
    void VlastnostiMNCreate() override;
    std::unique_ptr<TZalesneni> KopieZalesneni() const;

    double FZAL_P = 0.0;
    QString FZAL_DR;
    int FZAL_DR_P = 0;
    int FZpZadZal = 0;
};

} // namespace pluvo
