#pragma once

// The management unit's header (TLHC), root of the compartment tree, and
// the owners of a unit (TMajitel).
//
// The header holds one compartment and one owner at a time (its sets keep a
// single element), and walks the chain of current elements from the
// compartment down to any level:
//  - the ...Vzdy getters make every missing level on the way (placeholders
//    named "Vzdy" that become real elements only when something is written
//    to them), so the chain never ends in none;
//  - the ...VzdyN getters do the same but take an existing first element at
//    the last level;
//  - the ...KdyzJe getters never make anything and answer none as soon as a
//    level is missing.

#include "forest/model/levels/e_LesniPrvek.h"

namespace pluvo {

class TBezlesi;
class TDilec;
class TDrevina;
class TEtaz;
class TJinyPozemek;
class TKategorie1;
class TMajitelMN;
class TOddeleni;
class TOddeleniMN;
class TOstatni;
class TPorost;
class TPorostniSkupina;
class TPoskozeni;
class TZalesneni;
class TZvlSt;

enum TZpusobVyplneniPovinnehoMZD { normalne, dleBordimy, dleTramveky2011 };

class TLHC : public TLesniSlozenyPrvek {
    PLUVO_CLASS(TLHC, TLesniSlozenyPrvek)
public:
    TLHC();

    // The yes/no flag of the unit's kind, stored as "A" or "N" once written
    // (HodnotyPrvku.cpp).
    QString LHO() const { return FLHO; }
    void SetLHO(const QString &text);

    // ---- exchange forms (VymenneTvary.cpp)
    // The unit code for the receiver of the exchange file, through the
    // installation's mapping tables; writing stores LHC_KOD.
    int LHC_KOD_XML() const;
    void SetLHC_KOD_XML(int code) { FLHC_KOD = code; }
    // The felling quotas, less the index parts while an export corrects
    // them; writing stores the quota.
    int ETAT_TO_XML() const;
    void SetETAT_TO_XML(int volume) { FETAT_TO = volume; }
    int ETAT_TV_XML() const;
    void SetETAT_TV_XML(int volume) { FETAT_TV = volume; }
    QString MVYCH_DO40_XML() const;
    void SetMVYCH_DO40_XML(const QString &text);
    QString VYCH_DO40_XML() const;
    void SetVYCH_DO40_XML(const QString &text);

    // ---- child sets (one element at a time) and their current elements
    TOddeleniMN *OddeleniMN();
    TMajitelMN *MajitelMN();
    TOddeleni *Oddeleni();
    class TMajitel *Majitel();

    // ---- the chain of current elements, made to exist
    TOddeleni *OddeleniVzdy();
    TOddeleni *OddeleniVzdyN();
    TDilec *DilecVzdy();
    TDilec *DilecVzdyN();
    TPorost *PorostVzdy();
    TPorost *PorostVzdyN();
    TPorostniSkupina *PorostniSkupinaVzdy();
    TPorostniSkupina *PorostniSkupinaVzdyN();
    TEtaz *EtazVzdy();
    TDrevina *DrevinaVzdy();
    TDrevina *DrevinaVzdyN();
    TPoskozeni *PoskozeniVzdy();
    TZalesneni *ZalesneniVzdy();
    TZalesneni *ZalesneniVzdyN();
    TBezlesi *BezlesiVzdy();
    TJinyPozemek *JinyPozemekVzdy();
    TOstatni *OstatniVzdy();
    TZvlSt *ZvlStVzdy();
    TZvlSt *ZvlStVzdyN();
    TKategorie1 *KategorieVzdy();
    TKategorie1 *KategorieVzdyN();

    // ---- the chain of current elements when they exist
    TOddeleni *OddeleniKdyzJe();
    TDilec *DileckdyzJe();
    TPorost *PorostkdyzJe();
    TPorostniSkupina *PorostniSkupinakdyzJe();
    TEtaz *EtazkdyzJe();
    TDrevina *DrevinakdyzJe();
    TPoskozeni *PoskozenikdyzJe();
    TZalesneni *ZalesnenikdyzJe();
    TBezlesi *BezlesikdyzJe();
    TJinyPozemek *JinyPozemekkdyzJe();
    TOstatni *OstatnikdyzJe();
    TZvlSt *ZvlStkdyzJe();
    TKategorie1 *KategorieKdyzJe();
    TLesniPlosnyPrvek *PorostniSkupinakdyzJeNeboPrvniLesniPrvek();
    TPorost *posledniPorost();
    TPorostniSkupina *PosledniPorostniSkupina1();

    TZpusobVyplneniPovinnehoMZD ZpusobVyplneniPovinnehoMZD() const { return FZpusobVyplneniPovinnehoMZD; }
    void SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD way) { FZpusobVyplneniPovinnehoMZD = way; }

    int FLHC_KOD = 0;
    int FLHC_KOD_ID = 0;
    QString FLHC_NAZ;
    QString FLHP_OD;
    QString FLHP_DO;
    QString FPUVOD_DAT;
    QString FUHUL_KOD;
    int FETAT_TO = 0;
    int FETAT_TV = 0;
    int FETAT = 0;
    QString FLHP_TAX;
    int FETAT_TVYB = 0;
    QString FLHP_Z_OD;
    QString FLHP_Z_DO;
    QString FLHP_Z_TAX;
    int FTEZ_PROC = 0;
    int FNOR_PAS = 0;
    int FLHC_PN_PRO = 0;
    int FLHC_IND = 0;
    int FLHC_IND_TV = 0;
    int FLHC_IND_TO = 0;
    int FLHC_MAX = 0;
    QString FLHP_LIC;
    QString FLHP_Z_LIC;
    double FMVYCH_DO40 = 0.0;
    double FVYCH_DO40 = 0.0;
    int FLHP_NEZDAR = 0;
    QString FKU_DATUM;
    TZpusobVyplneniPovinnehoMZD FZpusobVyplneniPovinnehoMZD = dleTramveky2011;
    bool FVerzeProPark = false;
    bool FVerzeProZezuzi = false;
    bool FVerzeProZURUzezud = false;
    bool FVerzeProZiduv = false;
    bool FVerzeProVovAzor = false;
    QString FLHO;
    bool FExportProLCR = false;
    int fLHC_PIL = 0;
    double fLHC_PIL_HA = 0.0;
    double fLHC_PIL_CHYB = 0.0;
    int fPRIR_CEL = 0;
    double fPRIR_HA = 0.0;
    double fPRIR_CHYB = 0.0;
    int fLHC_INV_ZAS_CEL = 0;
    double fLHC_INV_ZAS_HA = 0.0;
    double fLHC_INV_ZAS_CHYB = 0.0;
    double fPLOCHA_PIL = 0.0;

private:
    // The compartment set without making it (the KdyzJe chain).
    TOddeleniMN *existingOddeleniMN();

    mutable ChildElement<TOddeleniMN> FOddeleniMN;
    mutable ChildElement<TMajitelMN> FMajitelMN;
};

class TMajitel : public TLesniSlozenyPrvek {
    PLUVO_CLASS(TMajitel, TLesniSlozenyPrvek)
public:
    TLHC *OwnerLHC() const;
    // An owner's compartments (several at a time).
    TOddeleniMN *OddeleniMN();
    TOddeleni *Oddeleni();

    int FMAJ_DRUH = 0;
    QString FMAJ_KOD;
    QString FLV;
    int FTEZB_MAX = 0;
    QString FRodneCis;
    QString FJmePrijm;
    QString FICO;
    QString FObchodJm;
    QString FZastupce;
    int FAdrPSC = 0;
    QString FAdrObec;
    QString FAdrUlice;
    QString FAdrCDomu;
    QString FObec;
    QString FOstatni;
    int FKOD = 0;
    int FDOPLKOD = 0;
    QString FCISJEDN;
    QString FDATVYDANI;
    QString FUZIVATEL;
    QString FZADATEL;
    QString FCISORG;
    QString FODB_SPR;
    QString FNAJDATE;
    QString FNAJPLAT;
    QString FCJ_ROZHOD;
    QString FNAHRADA;
    QString FPOZN;
    QString FUZIV;
    QString FDOHODA;

private:
    mutable ChildElement<TOddeleniMN> FOddeleniMN;
};

// The header of the unit an element belongs to: the one its owners hand
// out (a unit keeps it as a child), else a header among its owners; none
// outside a unit.
TLHC *HlavickaCelku(const TObecnyLesniPrvek &element);

// The name under which scripts and model files create a unit header.
class TLHCMoje : public TLHC {
    PLUVO_CLASS(TLHCMoje, TLHC)
};

} // namespace pluvo
