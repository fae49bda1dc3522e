#pragma once

// Owners' properties of a plan: per owner kind and code a property record
// (Tmajetky) with its stand rows, parcels and up to three forest managers,
// each with a stand list of his own that shares the property's stand rows;
// the professional forest managers; owner-based stand transformations; and
// the check of a stand or stand-group designation typed into a manager's
// stand list.

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <array>

namespace pluvo {

class TMajPoPorostechMN;
class TParcelyMN;

// One stand of a property.
class TMajPoPorostech : public TObecnyLesniPrvek {
    PLUVO_CLASS(TMajPoPorostech, TObecnyLesniPrvek)
public:
    QString ODD_DIL_POR() const;
    QString ODD_DIL_PORtr() const;
    bool JeTentoPorost(int odd, const QString &dil, const QString &por) const
    {
        return FODD == odd && FDIL == dil && FPOR == por;
    }

    int FMAJ_DRUH = 0;
    QString FMAJ_KOD;
    int FODD = 0;
    QString FDIL;
    QString FPOR;
    int FJP1 = 0;
    int FKU_KOD = 0;
    QString FOLH;
    bool FJeCely = false;
};

class TMajPoPorostechMN : public TypedSet<TMajPoPorostech> {
    PLUVO_CLASS(TMajPoPorostechMN, TLesniMnozina)
public:
    TMajPoPorostechMN();
    // The last row with all values equal; vJP and vKU_KOD -1 match any.
    TMajPoPorostech *NajdiMAJ_DRUH_MAJ_KOD_ODD_DIL_POR_JP_KU_KOD(int majDruh, const QString &majKod, int odd,
                                                               const QString &dil, const QString &por, int jp,
                                                               int kuKod) const;
};

// The last row of the list with the designation; none without a list.
TMajPoPorostech *FindStandRowByDesignation(int odd, const QString &dil, const QString &por,
                                           const TMajPoPorostechMN *list);

// One land parcel.
class TParcely : public TObecnyLesniPrvek {
    PLUVO_CLASS(TParcely, TObecnyLesniPrvek)
public:
    QString FParCis;
    QString FParPodl;
    QString FLV;
    int FKultura = 0;
    double FPlocha = 0.0;
    int FPar_SKU_KN = 0;
    QString FPkParCis;
    QString FPkParPodl;
};

class TParcelyMN : public TypedSet<TParcely> {
    PLUVO_CLASS(TParcelyMN, TLesniMnozina)
public:
    TParcelyMN();
    // The last parcel with the five values, else a new one with area 0.
    TParcely *NajdiNeboVytvorParcelu(const QString &parCis, const QString &parPodl, int parSkuKn,
                                     const QString &pkParCis, const QString &pkParPodl);
};

// An owner's property.
class Tmajetky : public TObecnyLesniPrvek {
    PLUVO_CLASS(Tmajetky, TObecnyLesniPrvek)
public:
    // The plain texts of the property, by their field names.
    enum TextField {
        CISJEDN_C,
        DATVYDANI_C,
        UZIVATEL_C,
        ZADATEL_C,
        CISORG_C,
        NAJDATE_C,
        NAJPLAT_C,
        CJ_ROZHOD_C,
        NAHRADA_C,
        POZN_C,
        UZIV_C,
        DOHODA_C,
        CjOU_C,
        LES_URAD_nazev_C1,
        ZastOU_C,
        JmePrijmZpln_C,
        PSCZpln_C,
        EMailZpln_C,
        ObecZpln_C,
        TelefonZpln_C,
        UliceZpln_C,
        CDomuZpln_C,
        FaxZpln_C,
        VPred_C,
        DnePred_C,
        PrilohyPred_C,
        PoznamkaDoMapy_C,
        RodneCis_C,
        JmePrijm_C,
        ICO_C,
        ObchodJm_C,
        Zastupce_C,
        AdrObec_C,
        AdrUlice_C,
        AdrCDomu_C,
        Obec_C,
        OSTATNI_C,
        LV_C,
        PARCIS_C,
        PARPOD_C,
        PARDIL_C,
        PARVYM_C,
        DRUH_POZ_C,
        PUPFL_C,
        KU_KOD_C,
        MAJ_DRUH_C,
        OLH1_C,
        OLH2_C,
        OLH3_C,
        TextCount
    };
    // The whole numbers.
    enum NumberField { TEZB_VYP_C, TEZB_MAX_C, TEZB_VYCH_C, ZAS_CEL_C, KOD_C, DOPLKOD_C, PSC_C, NumberCount };

    Tmajetky();

    QString TextValue(TextField t) const { return FTexts[size_t(t)]; }
    void SetTextValue(TextField t, const QString &value) { FTexts[size_t(t)] = value; }
    int NumberValue(NumberField n) const { return FNumbers[size_t(n)]; }

    QString MAJ_KOD_C() const { return FMAJ_KOD_C; }
    void SetMAJ_KOD_C(const QString &code) { FMAJ_KOD_C = code; }
    QString MAJ_KOD_C0() const;
    void SetMAJ_KOD_C0(const QString &code) { FMAJ_KOD_C0 = code; }
    QString MAJ_NAZ_C1() const;
    void SetMAJ_NAZ_C1(const QString &name) { FMAJ_NAZ_C = name; }
    QString MAJ_NAZ_C2() const;
    void SetMAJ_NAZ_C2(const QString &rest) { FMAJ_NAZ_C += rest; }
    QString MAJ_NAZ_C_DBF() const { return FMAJ_NAZ_C; }
    void SetMAJ_NAZ_C_DBF(const QString &name);
    QString OLH_C() const { return FOLH_C; }
    void SetOLH_C(const QString &manager) { FOLH_C = manager; }
    double LesniPoz_C() const;
    void SetLesniPoz_C(double area) { FLesniPoz_C = area; }
    double JinePoz_C() const;
    void SetJinePoz_C(double area) { FJinePoz_C = area; }
    QString PSC_txt_C() const;
    void SetPSC_txt_C(const QString &text);

    // The property's stand rows and parcels, made on first use.
    TMajPoPorostechMN *MajPoPorostechMN();
    TParcelyMN *ParcelyMN();
    // Manager k's (1..3) stand list: made on first use, or none when missing.
    TMajPoPorostechMN *MajPoPorostechOLHMN(int k);
    TMajPoPorostechMN *ExistujiciMajPoPorostechOLHMN(int k) const;
    // " " + the designations of the stand rows; "příliš mnoho" beyond 100.
    QString NamePorostu() const;
    // " " + the designations of manager k's stand list; empty without one.
    QString NamePorostuOLH(int k) const;
    // Writes manager k's stand list from designations separated by blanks;
    // a stand a manager held cannot be left out. Answers whether it was written.
    bool SetNamePorostuOLH(int k, const QString &text);

    QString FMAJ_KOD_C = QStringLiteral("99999");
    QString FMAJ_KOD_C0;
    QString FMAJ_NAZ_C;
    QString FOLH_C;
    double FLesniPoz_C = 0.0;
    double FJinePoz_C = 0.0;
    QString FPSC_txt_C;
    std::array<QString, TextCount> FTexts;
    std::array<int, NumberCount> FNumbers{};

private:
    template <int N> QString text() const { return FTexts[N]; }
    template <int N> void setText(const QString &v) { FTexts[N] = v; }
    template <int N> int number() const { return FNumbers[N]; }
    template <int N> void setNumber(int v) { FNumbers[N] = v; }
    template <int K> QString namePorostuOLH() const { return NamePorostuOLH(K); }
    template <int K> void setNamePorostuOLH(const QString &text) { SetNamePorostuOLH(K, text); }
    template <int K> TMajPoPorostechMN *olhList() { return MajPoPorostechOLHMN(K); }
    template <int K> TMajPoPorostechMN *existingOlhList() const { return ExistujiciMajPoPorostechOLHMN(K); }
    template <int... N> static void declareTexts(PropertyTable<Tmajetky> &table, std::integer_sequence<int, N...>);
    template <int... N> static void declareNumbers(PropertyTable<Tmajetky> &table, std::integer_sequence<int, N...>);
    TMajPoPorostechMN *childList(const QString &name, bool create);
};

class TmajetkyMN : public TypedSet<Tmajetky> {
    PLUVO_CLASS(TmajetkyMN, TLesniMnozina)
public:
    TmajetkyMN();
    // The last property of that owner kind and code (all trimmed).
    Tmajetky *NajdiMAJ_DRUH_MAJ_KOD(const QString &majDruh, const QString &majKod) const;
    // Adds the property unless one of its owner kind and code exists; then
    // an empty manager of that one takes the new one's, two different
    // managers become "Více OLH". Answers whether it was added.
    bool kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(Tmajetky *property);
    // The manager of a stand: the property's, or that of the last of the
    // managers 1..3 whose stand list holds the stand.
    QString OLH_DLE_MAJ(const QString &majDruh, const QString &majKod, int odd, const QString &dil,
                        const QString &por) const;

    QString FTridenoPodle;
};

// The stand row with the designation among the rows of every property (the
// last match), with its property; none when no property has it.
TMajPoPorostech *FindOwnerStandRow(const TmajetkyMN *list, int odd, const QString &dil, const QString &por,
                                   Tmajetky **property);

// A professional forest manager.
class TOLH : public TObecnyLesniPrvek {
    PLUVO_CLASS(TOLH, TObecnyLesniPrvek)
public:
    QString FKOD;
    QString FJMENO;
    QString FOKR_URAD;
    QString FCIS_LIC;
};

class TOLHMN : public TypedSet<TOLH> {
    PLUVO_CLASS(TOLHMN, TLesniMnozina)
public:
    TOLHMN();
};

// An owner-based transformation of a stand designation.
class TTransforDleMajitele : public TObecnyLesniPrvek {
    PLUVO_CLASS(TTransforDleMajitele, TObecnyLesniPrvek)
public:
    QString Zmena_nazev() const;
    void SetZmena_nazev(const QString &text);
    QString celeOzn() const;
    QString OddDilPor() const;

    int FODD = 0;
    QString FDIL;
    QString FPOR;
    int FMAJ_DRUH = 0;
    QString FMAJ_KOD;
    TTypZmeny FZmena = nezmenilse;
};

class TTransforDleMajiteleMN : public TypedSet<TTransforDleMajitele> {
    PLUVO_CLASS(TTransforDleMajiteleMN, TLesniMnozina)
public:
    TTransforDleMajiteleMN();
    // "pocet TTransforDleMajiteleMN =" + count, then index "." celeOzn per row.
    void vypisSeDoMema(QStringList &memo) const;
};

// The parts of a stand designation typed by a person ("12A1", "12A3a/4b")
// and the first rule it breaks (empty when none). A valid group is given in
// its normal form.
struct StandDesignation {
    QString oddDigits;
    QString dil;
    QString stand;
    QString group;
    QString error;
};
StandDesignation CheckStandDesignation(const QString &item);

} // namespace pluvo
