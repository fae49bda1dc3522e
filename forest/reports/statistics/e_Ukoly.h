#pragma once

// The planned silvicultural tasks of a management unit storey by storey,
// with the administration and district that carry them out: renewal
// fellings, tending fellings up to and over 40 years, all tending
// (cleanings and tending fellings), cleanings, and afforestation rows.

#include "forest/reports/statistics/RadkyEtazi.h"

#include <optional>
#include <vector>

namespace pluvo {

// ---- rows

class TUkoly : public TSeznEtazi {
    PLUVO_CLASS(TUkoly, TSeznEtazi)
public:
    int NSprava = 0;
    int NRevir = 0;
    int NVEK = 0;
    int NPROC_HS = 0;
    int NZAS_CEL = 0;
    double NPlochaTezby = 0.0;
    int NObjemTezby = 0;
    int NNalehavost = 0;
    int NNasobnost = 0;
    QString NTypZasahu;
    QString NText;
    // The sort key of the task lists: administration (5 digits), district
    // (4), compartment (4), sub-compartment, stand and storey.
    QString NSpravaRevir() const;
};

class TUkolyZalesneni : public TOwnerEntity {
    PLUVO_CLASS(TUkolyZalesneni, TOwnerEntity)
public:
    int NOrg_Ur1 = 0;
    int NOrg_Ur2 = 0;
    int NOdd = 0;
    QString NDil;
    QString NPor;
    QString NPSK;
    QString NEtaz;
    double NPSK_P = 0.0;
    QString NStareOzn;
    QString NZAL_DRUH;
    QString NZAL_DR;
    double NZAL_P = 0.0;
    int NZAL_DR_P = 0;
    QString NHS;
    QString NLES_OBL;
    QString NLES_PODOBL;
    QString NLT;
    QString NCIL_HS;
    int NLVS = 0;
    int NMZD = 0;
};

// ---- sets

// One task of a storey: its area (ha), volume (m³), urgency, repetitions
// and kind.
struct UkolEtaze {
    double plocha = 0.0;
    int objem = 0;
    int nalehavost = 0;
    int nasobnost = 0;
    QString typ;
    QString text; // the stand group's note, for renewal fellings
};

// The base of the five task lists of storeys: a row per task the list
// finds in a storey, named by the administration, district and storey;
// the table's ID is the row's place in the set.
class TUkolyMN : public TStatistickaMnozina {
    PLUVO_CLASS(TUkolyMN, TStatistickaMnozina)
public:
    TUkolyMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
    void predZaznamy() override;
    // The storey's tasks of this list, in order.
    virtual std::vector<UkolEtaze> ukolyEtaze(const EtazSVlastniky &e) const
    {
        (void)e;
        return {};
    }
    virtual QString stitekTabulky() const { return {}; }
    // The field the list's table has after the common ones, and its value.
    virtual std::optional<bde::FieldDef> dalsiPole() const { return std::nullopt; }
    virtual QVariant dalsiHodnota(const TUkoly &row) const
    {
        (void)row;
        return {};
    }

private:
    mutable int m_poradi = 0;
    OrezTextuTabulky m_orez;
};

class TUkolyTezbyMN : public TUkolyMN {
    PLUVO_CLASS(TUkolyTezbyMN, TUkolyMN)
public:
    TUkolyTezbyMN();

protected:
    std::vector<UkolEtaze> ukolyEtaze(const EtazSVlastniky &e) const override;
    QString stitekTabulky() const override { return QStringLiteral("UkolyTez.db"); }
    std::optional<bde::FieldDef> dalsiPole() const override;
    QVariant dalsiHodnota(const TUkoly &row) const override { return row.NText; }
};

class TUkolyTVMN : public TUkolyMN {
    PLUVO_CLASS(TUkolyTVMN, TUkolyMN)
public:
    TUkolyTVMN();

protected:
    std::vector<UkolEtaze> ukolyEtaze(const EtazSVlastniky &e) const override;
    QString stitekTabulky() const override { return QStringLiteral("UkTV.db"); }
    std::optional<bde::FieldDef> dalsiPole() const override;
    QVariant dalsiHodnota(const TUkoly &row) const override { return row.NTypZasahu; }
};

class TUkolyTVDo40MN : public TUkolyMN {
    PLUVO_CLASS(TUkolyTVDo40MN, TUkolyMN)
public:
    TUkolyTVDo40MN();

protected:
    std::vector<UkolEtaze> ukolyEtaze(const EtazSVlastniky &e) const override;
    QString stitekTabulky() const override { return QStringLiteral("UkDo40.db"); }
};

class TUkolyTVNad40MN : public TUkolyMN {
    PLUVO_CLASS(TUkolyTVNad40MN, TUkolyMN)
public:
    TUkolyTVNad40MN();

protected:
    std::vector<UkolEtaze> ukolyEtaze(const EtazSVlastniky &e) const override;
    QString stitekTabulky() const override { return QStringLiteral("UkNad40.db"); }
};

class TUkolyProrezMN : public TUkolyMN {
    PLUVO_CLASS(TUkolyProrezMN, TUkolyMN)
public:
    TUkolyProrezMN();

protected:
    std::vector<UkolEtaze> ukolyEtaze(const EtazSVlastniky &e) const override;
    QString stitekTabulky() const override { return QStringLiteral("UkPror.db"); }
};

// One row per afforestation row of every storey; no summary table (the
// afforestation list is a workbook only).
class TUkolyZalesneniMN : public TStatistickaMnozina {
    PLUVO_CLASS(TUkolyZalesneniMN, TStatistickaMnozina)
public:
    TUkolyZalesneniMN();
    bool MaTabulku() const override { return false; }

protected:
    void pripocti(TOddeleni &odd) override;
};

// Registers the classes of the felling and task sets.
void InitTezbyAUkoly();

} // namespace pluvo
