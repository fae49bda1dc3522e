#pragma once

// The fellings a management unit has to report: the storeys with a large
// renewal felling, the fellings that must carry a reason (all of them,
// those in storeys under 80 years, those larger than 1 ha), one row per
// storey each; and the planned felling volumes by species and age degree
// with the volume-weighted diameter of the felled trees.

#include "forest/reports/statistics/RadkyEtazi.h"

namespace pluvo {

// ---- rows

class TVelkeTezby : public TSeznEtazi {
    PLUVO_CLASS(TVelkeTezby, TSeznEtazi)
public:
    int NVEK = 0;
    double NPlochaTezby = 0.0;
    int NObjemTezby = 0;
    int NProcentoTezby = 0;
    double NPlochaDleProcenta = 0.0;
};

class TDuvodyTezbyVsechny : public TSeznEtazi {
    PLUVO_CLASS(TDuvodyTezbyVsechny, TSeznEtazi)
public:
    int NVEK = 0;
    QString NHS;
    double NPlochaTezby = 0.0;
    int NObjemTezby = 0;
    QString NDUVOD;
    QString NDuvTxt;
    QString NKraj;
};

// The two narrower reason lists keep the layout of the full one.
class TDuvodyTezbyPod80let : public TDuvodyTezbyVsechny {
    PLUVO_CLASS(TDuvodyTezbyPod80let, TDuvodyTezbyVsechny)
};

class TDuvodyTezbyVetsi1Ha : public TDuvodyTezbyVsechny {
    PLUVO_CLASS(TDuvodyTezbyVetsi1Ha, TDuvodyTezbyVsechny)
};

class TKubikyTezbyDleDrevin : public TOwnerEntity {
    PLUVO_CLASS(TKubikyTezbyDleDrevin, TOwnerEntity)
public:
    QString Drev;
    int Vek_st = 0;
    int Objem_TezSkut = 0;
    int ObjemTezDleProc = 0;
    double PrumTloustka = 0.0;
    double PrumTloustkaSpoc = 0.0;
};

// ---- sets

// Storeys of stand groups over 3.999 ha felled by at least half: by the
// felling percentage or by the felling area. A stand group without area
// leaves its storeys out, each named in a protocol line.
class TVelkeTezbyMN : public TStatistickaMnozina {
    PLUVO_CLASS(TVelkeTezbyMN, TStatistickaMnozina)
public:
    TVelkeTezbyMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
    void predZaznamy() override;

private:
    OrezTextuTabulky m_orez;
};

// The base of the three reason lists: a storey row when the list's filter
// takes the storey; the table's ID is the row's place, 0 in every row, or
// not there at all.
class TDuvodyTezbyMN : public TStatistickaMnozina {
    PLUVO_CLASS(TDuvodyTezbyMN, TStatistickaMnozina)
public:
    enum class IdTabulky { Poradi, Nula, Zadne };

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
    void predZaznamy() override;
    virtual bool bereEtaz(const EtazSVlastniky &e) const
    {
        (void)e;
        return false;
    }
    virtual IdTabulky idTabulky() const { return IdTabulky::Poradi; }
    virtual QString stitekTabulky() const { return {}; }

private:
    mutable int m_poradi = 0;
    OrezTextuTabulky m_orez;
};

// Storeys that must carry a felling reason.
class TDuvodyTezbyVsechnyMN : public TDuvodyTezbyMN {
    PLUVO_CLASS(TDuvodyTezbyVsechnyMN, TDuvodyTezbyMN)
public:
    TDuvodyTezbyVsechnyMN();

protected:
    bool bereEtaz(const EtazSVlastniky &e) const override;
    QString stitekTabulky() const override { return QStringLiteral("DUV_TEZBVse.db"); }
};

// Renewal fellings in storeys under 80 years.
class TDuvodyTezbyPod80letMN : public TDuvodyTezbyMN {
    PLUVO_CLASS(TDuvodyTezbyPod80letMN, TDuvodyTezbyMN)
public:
    TDuvodyTezbyPod80letMN();

protected:
    bool bereEtaz(const EtazSVlastniky &e) const override;
    IdTabulky idTabulky() const override { return IdTabulky::Zadne; }
    QString stitekTabulky() const override { return QStringLiteral("DUV_TEZBpod80.db"); }
};

// Renewal fellings of more than 1 ha (the storey's own felling area).
class TDuvodyTezbyVetsi1HaMN : public TDuvodyTezbyMN {
    PLUVO_CLASS(TDuvodyTezbyVetsi1HaMN, TDuvodyTezbyMN)
public:
    TDuvodyTezbyVetsi1HaMN();

protected:
    bool bereEtaz(const EtazSVlastniky &e) const override;
    IdTabulky idTabulky() const override { return IdTabulky::Nula; }
    QString stitekTabulky() const override { return QStringLiteral("DUV_TEZB1ha.db"); }
};

// Planned and computed felling volumes by species and age degree, one row
// per pair in the order of first appearance, found through a hash of the
// pair (codes compared with their letter case).
class TKubikyTezbyDleDrevinMN : public TStatistickaMnozina {
    PLUVO_CLASS(TKubikyTezbyDleDrevinMN, TStatistickaMnozina)
public:
    TKubikyTezbyDleDrevinMN();

    // A species row's felling added to the row of its pair: volumes
    // summed, the mean diameters weighted by volume. A planned mean below
    // -1 or above 100 cm is named in a protocol line and kept.
    void pridejDrevinu(const QString &kod, int vekSt, int drTV, int drTO, int spocTV, int spocTO, int tloustka,
                       int tloustkaTV, int tloustkaTVSpoc);

protected:
    void pripravRadky() override;
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
    void predZaznamy() override;

private:
    QHash<QString, WeakRef<TKubikyTezbyDleDrevin>> m_dvojice;
    OrezTextuTabulky m_orez;
};

} // namespace pluvo
