#pragma once

// The forest record book of a unit: one row per recorded activity in a
// stand (fellings, afforestation, cleaning, thinning, bark-beetle trees ...),
// with the keys and texts derived from it, and the two summaries made from
// the rows: the annual report per stand (a totals column first) and the
// bark-beetle balance of the thirteen months of a year (the state carried
// over from earlier years, then January to December).

#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "platform/core/elements/WeakRef.h"

#include <memory>

namespace pluvo {

class TRadekLHEvidenceMN;

class TRadekLHEvidence : public TObecnyLesniPrvek {
    PLUVO_CLASS(TRadekLHEvidence, TObecnyLesniPrvek)
public:
    QString PSK() const;
    void SetPSK(const QString &group) { FPSK = group; }
    QString ETAZ() const;
    void SetETAZ(const QString &storey) { FETAZ = storey; }
    QString OddDilPorPskEt() const;
    QString OddDilPorPskEtMinus() const;
    QString VykPodvykDat() const;
    QString RokMesicVykon() const;
    QString CasZadani() const;
    int Kod() const { return FVykon * 1000 + FPodVykon; }
    QString NazevCinnosti() const;
    QString Srafa() const;
    TRadekLHEvidenceMN *OwnerRadekLHEvidenceMN() const;

    int FODD = 0;
    QString FDIL;
    QString FPOR;
    QString FPSK;
    QString FETAZ;
    QString FMAJ_KOD;
    int FMAJ_DRUH = 0;
    int FCisloDokladu = 0;
    QString FDruhUkonu;
    int FDruhPohybu = 0;
    int FVykon = 0;
    int FPodVykon = 0;
    int FRok = 0;
    int FMesic = 0;
    int FDen = 0;
    QString FDrevina;
    QString FJeMZD;
    int FRokZadani = 0;
    int FMesicZadani = 0;
    int FDenZadani = 0;
    int FZadaniHodina = 0;
    int FZadaniMinuta = 0;
    int FZadaniVterina = 0;
    double FPlocha = 0.0;
    double FMnozstvi = 0.0;
    QString FPoznamka;
    int FPrirustekHoliny = 0;
};

// One column of the annual report: a stand, or the totals.
class TSloupecRocniVykaz : public TObecnyLesniPrvek {
    PLUVO_CLASS(TSloupecRocniVykaz, TObecnyLesniPrvek)
public:
    QString Etaz() const;
    void SetEtaz(const QString &storey) { FEtaz = storey; }
    int TezbaCelkem() const { return FMU + FPU + FPN + FMN; }
    QString OddDilPorPskEt() const;
    QString OddDilPorPskEtMinus() const;
    // Adds every value from ZalesneniNelesnichPud to Kurovec of the other.
    void Pricti(const TSloupecRocniVykaz &other);

    int FOdd = 0;
    QString FDIL;
    QString FPOR;
    QString FPSK;
    QString FEtaz;
    double FZalesneniNelesnichPud = 0.0;
    double FVznikHoliny = 0.0;
    double FZalesneni = 0.0;
    double FZalesneniMZD = 0.0;
    double FProrezavky = 0.0;
    double FProbirky40 = 0.0;
    int FPU = 0;
    int FMU = 0;
    int FPN = 0;
    int FMN = 0;
    int FKurovec = 0;
};

class TSloupecRocniVykazMN : public TypedSet<TSloupecRocniVykaz> {
    PLUVO_CLASS(TSloupecRocniVykazMN, TLesniMnozina)
public:
    TSloupecRocniVykazMN();
    TSloupecRocniVykaz *Sloupec(int index) { return ElementAs<TSloupecRocniVykaz>(Get(index)); }

    int FRok = -1;
    QString FMAJ_KOD;
    bool FSpocteno = false;
};

class TMesicKurovce : public TObecnyLesniPrvek {
    PLUVO_CLASS(TMesicKurovce, TObecnyLesniPrvek)
public:
    int FKonecnyStav = 0;
    int FPrirustek = 0;
    int FUbytek = 0;
};

// Thirteen months: index 0 the state carried over, then January to December.
class TMesicKurovceMN : public TypedSet<TMesicKurovce> {
    PLUVO_CLASS(TMesicKurovceMN, TLesniMnozina)
public:
    TMesicKurovceMN();
    TMesicKurovce *getMesicKurovce(int month) { return ElementAs<TMesicKurovce>(Get(month)); }

    int FRok = -1;
};

enum TtrideniEvidence { EvDlePSK, EvDleDatumu, EvDleCasuZadani };

class TRadekLHEvidenceMN : public TypedSet<TRadekLHEvidence> {
    PLUVO_CLASS(TRadekLHEvidenceMN, TLesniMnozina)
public:
    TRadekLHEvidenceMN();
    ~TRadekLHEvidenceMN() override;

    // The activity table ("Kod", "POPIS", "SRAFA"), set by the unit.
    TMujTFDQueryTTable *CiselVykonPodVykon() const { return m_activities; }
    void SetCiselVykonPodVykon(TMujTFDQueryTTable *table) { m_activities = table; }

    // The annual report of the year and owner (every owner for an empty
    // code), computed again only when either differs from the last time.
    TSloupecRocniVykazMN *GetRocniVykaz(int year, const QString &ownerCode);
    void aktualizujRocniVykaz(int year, const QString &ownerCode);
    // The bark-beetle months of the year, computed again for another year.
    TMesicKurovceMN *GetSoucetKurovce(int year);
    void aktualizujKurovce(int year);
    // Makes the row with the key current (the blank element when none has it).
    void nastavAktualDleOddDilPorPskEtMinus(const QString &key);

    int FDruhtrideni = EvDlePSK;

private:
    WeakRef<TMujTFDQueryTTable> m_activities;
    // The two summaries belong to the set but are not rows of it.
    std::unique_ptr<TSloupecRocniVykazMN> m_report;
    std::unique_ptr<TMesicKurovceMN> m_months;
};

// The key of a storey's rows: the compartment padded with "-" to 4, then the
// sub-compartment, stand, stand-group and storey designations.
QString StoreyRecordBookKey(int compartment, const QString &dil, const QString &por, const QString &psk,
                            const QString &etaz);
// A storey's view of the unit's record book: a new set (the caller owns it)
// with the unit's rows of that key, the unit's activity table, and the
// unit's current row when it has the key; empty without a unit set.
TRadekLHEvidenceMN *RecordBookOfStorey(TRadekLHEvidenceMN *unitBook, const QString &storeyKey);

} // namespace pluvo
