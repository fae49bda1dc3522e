#pragma once

// Growing stock of the species rows of a storey: the stock values derived
// from the one the user gave, the write forms that mark a row edited only on
// a change, the recomputation that keeps planned fellings in proportion, the
// distribution of a storey total over the rows, the volumes read and written
// through the bark switch, the shares recomputed from the stocks, the storey
// proposals and cancellations, and the short composition texts.

#include "forest/model/levels/e_Drevina.h"

#include <QString>

namespace pluvo {

class TDilec;
class TEtaz;
class TOddeleni;
class TPorost;
class TPorostniSkupina;

// The yield-table values of one species row, older or newer tables.
struct HodnotyTabulek {
    int tabulkovaZasoba = 0; // table stock per hectare
    int zasobaHa = 0;        // stock per hectare
    int zasobaCelkem = 0;    // total over the storey area
    double vzt = 0.0;        // table basal area per hectare at full stocking
    int pocetKmenu = 0;      // number of stems
    double hmot = 0.0;       // mean stem volume (see stredniObjemKmene)
    double objemStromu = 0.0; // tree volume of the tables, which the stems divide
    // False for a species code the stand tables do not know: every value
    // above is 0 then, and no recomputation takes it for a stock.
    bool known = true;
};

// Source of the yield-table values. The program computes with the stand
// tables (StandTabulkyZasob); a test may put another source in their place.
class TabulkyZasob {
public:
    virtual ~TabulkyZasob() = default;
    virtual HodnotyTabulek hodnoty(const TDrevina &row, bool ponovu) const = 0;
    // The mean stem volume, asked apart: only stocks given by stems need it.
    virtual double stredniObjemKmene(const TDrevina &row) const { return hodnoty(row, false).hmot; }
};
// The values of the stand tables for the row's species code, mean height and
// diameter: the net stock per hectare at full stocking (for ponovu the newer
// stock of spruce, pine, oak and beech, rounded) as the table stock, scaled
// by the share and the storey's stocking for the stock per hectare and by
// the storey area for the total; the table basal area; the stems from the
// row's total stock and the tree volume; the mean stem volume.
class StandTabulkyZasob final : public TabulkyZasob {
public:
    HodnotyTabulek hodnoty(const TDrevina &row, bool ponovu) const override;
    double stredniObjemKmene(const TDrevina &row) const override;
};
// Installs the source of the yield-table values; none puts the stand tables
// back (they are in place from the start).
void NastavTabulkyZasob(const TabulkyZasob *tables);
HodnotyTabulek HodnotyTabulekDreviny(const TDrevina &row, bool ponovu);
// The same for a caller that has the row's storey (row.OwnerEtaz()) at hand
// and saves the walk up to it.
HodnotyTabulek HodnotyTabulekDreviny(const TDrevina &row, const TEtaz *storey, bool ponovu);
double StredniObjemKmene(const TDrevina &row);
// The stock per hectare and the total of HodnotyTabulekDreviny alone, for
// the reads of a row's computed and control stocks: the stand tables answer
// them from what they remember of the row without the other values.
struct ZasobyZTabulek {
    int zasobaHa = 0;
    int zasobaCelkem = 0;
};
ZasobyZTabulek ZasobyDrevinyZTabulek(const TDrevina &row, bool ponovu);

// ---- volumes through the bark switch
int CtiObjem(const TDrevina &row, int stored);
int ObjemKUlozeni(const TDrevina &row, int written);

// ---- how the stock was given
TZpZadZas ZpZadZasT(const TDrevina &row);

// ---- edit-marking writes: store and mark edited only when the value read
// differs from the value written.
void SetDR_ZAS_TABed(TDrevina &row, int value);
void SetDR_ZAS_HAed(TDrevina &row, int value);
void SetDR_ZAS_CELed(TDrevina &row, int value);
void SetPOCET_KMENUed(TDrevina &row, int value);
void SetVYCETNI_ZAKLADNAed(TDrevina &row, double value);

// ---- derivations
void vypoctiZasoby(TDrevina &row);
void vypoctiZasobyPonovu(TDrevina &row);
void Zasoba_z_TL_ST(TDrevina &row);
// Completes a row read from the exchange XML; a failure shows a message
// naming the row and answers false.
bool VypocetPoImportu_z_XML(TDrevina &row);
void vypoctiZasobyEtaze(TEtaz &storey);
void vypoctiZasoby_A_UberTezbuProZamot(TEtaz &storey);

// ---- storey sums and distribution of a storey total
// The sums are kept wide: a storey's rows may together hold more than an
// int; a row's share of a total is limited to what a row can hold.
qint64 Etaz_ZAS_CELK(const TEtaz &storey);
qint64 Etaz_ZAS_HA(const TEtaz &storey);
void Etaz_ZAS_CELKRozpocit(TEtaz &storey, qint64 total);
void Etaz_ZAS_HARozpocit(TEtaz &storey, qint64 perHectare);

// ---- shares
int ZastoupeniDrevin(const TEtaz &storey);
// Recomputes the shares from the stocks and corrects their sum to 100,
// asking through the host when the correction touches a typed share or
// goes wrong; answers false when the person refused (shares restored).
bool VypoctiZastoupeni(TEtaz &storey);
bool MaNejvyssiZastZEtaze(const TDrevina &row);
// Offer a new empty species row the share that completes its storey to 100
// (switched on by the flat view); off at start.
extern bool NabizetZast100;
// Adds an empty species row to the storey, or shows the one there is.
void pridejDrevinuProKolDotAMaly(TEtaz &storey);

// ---- species areas
// Each row's area is its share of the storey's real area (ZAST x ETAZ_PP
// rounded, divided by 100); the row with the largest area takes the
// difference to ETAZ_PP.
void VypocitejPlochyDrevin(TEtaz &storey);
// While it lives, the species areas of one storey count as computed: it
// computes them once, and a species' `PLOCHA_DREVINY` read by name does not
// compute its whole storey again. A store that writes or compares every
// species row of a storey holds one around the storey's rows, so the work
// grows with the rows and not with their square. Nothing may change the
// storey's shares or area while it lives.
class PlochyDrevinSpocteny {
public:
    explicit PlochyDrevinSpocteny(TEtaz &storey);
    ~PlochyDrevinSpocteny();
    PlochyDrevinSpocteny(const PlochyDrevinSpocteny &) = delete;
    PlochyDrevinSpocteny &operator=(const PlochyDrevinSpocteny &) = delete;
    // The storey whose areas are held computed now, or null.
    static const TEtaz *storey();

private:
    const TEtaz *m_previous;
};

// ---- site index and storey adjustments
// The absolute site index from the species, the storey's age and the height.
int BON_AVypoctena(const TDrevina &row);
// The height lies within 2 m of the nearest growth curve at the storey's age.
bool VyskaAVekVPoradku(const TDrevina &row);
void UpravVysky1(TEtaz &storey);
void UpravVek1(TEtaz &storey);
void UpravZakm(TEtaz &storey);

// ---- summaries
int PrumerTloustTV(const TDrevina &row);
bool MamodrouBarvuVZasobach(const TDrevina &row);
int PocetPoskozeniVEtazi(const TEtaz &storey);
int PocetRadkuDrevVcetnePoskozeni(const TEtaz &storey);
QString DrevinaSMaxZast(const TEtaz &storey);
QString PopisZast(const TEtaz &storey);
QString PopisBonVekZakmZast(TEtaz &storey);

// ---- proposals and cancellations
void navrhniProrezavku1(TEtaz &storey);
void navrhniProbirku1(TEtaz &storey);
void ZrusProrezavku(TEtaz &storey);
void ZrusProbirku(TEtaz &storey);
void SmazKubikyVProbirce(TEtaz &storey);
void SmazKubikyVTezbe(TEtaz &storey);
void ZrusTezbu(TEtaz &storey);
void ZrusZalesneni(TEtaz &storey);
void DoplnDR_TOPoTBH(TEtaz &storey);

// ---- stocks following a changed storey area
// How the species of a storey were given: all by share, all directly, or both.
enum TZpZadZasEt { jenZast, JenPrimo, ZastIPrimo };
TZpZadZasEt ZpZadZasEt(const TEtaz &storey);
// Every species' entry mode from the storey's method of stock survey.
void upravZpZadZasDleM_Z_ZASOBY(TEtaz &storey);
// The species whose share takes a correction of the sum; none without species.
TDrevina *drevinaVeKtereSeMuzeOpravovatZastoupeni(const TEtaz &storey);
// The tending values of a species from the one the user gave.
void vypoctiTVDleZpZadTV(TDrevina &row);
void DR_TVPodlePlochy(TEtaz &storey);
// The regeneration volumes of the storey from its areas; asks once per
// felling method "4", "5", "6" whether to compute them.
void DR_TOPodlePlochy(TEtaz &storey);
void dopoctiTO(TDrevina &row);
// Stocks, stocking and shares of a storey whose ETAZ_PS changed (nothing
// below 0.001 ha), then its tending and regeneration volumes.
void upravZasobyZakmZastDleetaz_PS(TEtaz &storey);
// The answers of the regeneration-volume question per felling method "4",
// "5", "6": 0 ask (last yes), 1 ask (last no), 2 yes to all, 3 no to all.
extern int TOVolumeQuestionState[3];

// ---- edit marks: the element and everything below it that a store writes
// (special statuses and categories are not marked).
void NastavBylEditovan(TOddeleni &compartment);
void NastavBylEditovan(TDilec &sub);
void NastavBylEditovan(TPorost &stand);
void NastavBylEditovan(TPorostniSkupina &group);

} // namespace pluvo
