#pragma once

// The forest map's elements besides the unit tree: user areas and felling
// areas that belong to a stand group (each in that group's "USER" or "TEZ"
// collection, reading compartment, parcel link and owner through the
// group's stand), hatched (SRF) areas and points, felling points, and the
// forest-type areas of the typology map. The group numbers are fixed
// whatever an area was read with: user areas 110, felling areas 135,
// hatched areas 144.

#include "gis/models/forest/e_ForestUnits.h"
#include "platform/exchange/e_TopoLElement.h"

namespace pluvo {

class Tgis_UserAreaElement : public Tgis_PorostniSkupina {
    PLUVO_CLASS(Tgis_UserAreaElement, Tgis_PorostniSkupina)
public:
    // The stand group whose collection (of the area's kind) holds it; none
    // without.
    virtual Tgis_PorostniSkupina *Get_Skupina() const;
    // Leaves the collection it sits in (unless that is the group's
    // already) and joins the group's, made when missing; none only leaves.
    virtual void Set_Skupina(Tgis_PorostniSkupina *group);
    virtual void SetUserID(int id) { m_userId = id; }
    int UserID() const { return m_userId; }

    // The name is the decimal text of UserID; a name that is a number sets
    // it.
    QString GetName() const override;
    void SetName(const QString &name) override;
    // A further geometry replaces the present one.
    bool GetMultiElement() const override { return false; }
    // The stand of the owning stand group: every derived value reads
    // through it.
    Tgis_Porost *Get_Porost() const override;
    void Set_Porost(Tgis_Porost *) override {}
    // The owning stand group's name; writing changes nothing.
    QString GetSkupina() const override;
    void SetSkupina(const QString &) override {}

    Tgis_PorostniSkupina *_Skupina() const { return Get_Skupina(); }
    void Set_SkupinaProp(Tgis_PorostniSkupina *group) { Set_Skupina(group); }

protected:
    // The collection class of the area's kind, and the group's collection
    // of it (made when missing).
    virtual const ClassInfo &collectionClass() const;
    virtual TEntity *collectionOf(Tgis_PorostniSkupina &group) const;

private:
    int m_userId = 0;
};

// A felling area, in its stand group's "TEZ" collection.
class TTEZPlocha : public Tgis_UserAreaElement {
    PLUVO_CLASS(TTEZPlocha, Tgis_UserAreaElement)
public:
    int GetGroup() const override { return 135; }
    // "TEZ 2:1": the method and the urgency.
    QString GetName() const override;
    void SetName(const QString &) override {}
    int Zpusob() const { return m_zpusob; }
    void SetZpusob(int v) { m_zpusob = v; }
    int Nalehavost() const { return m_nalehavost; }
    void SetNalehavost(int v) { m_nalehavost = v; }

protected:
    const ClassInfo &collectionClass() const override;
    TEntity *collectionOf(Tgis_PorostniSkupina &group) const override;

private:
    int m_zpusob = 0;
    int m_nalehavost = 0;
};

// A hatched area: a forest unit with nothing of its own.
class TSRFPlocha : public Tgis_ForestUnit {
    PLUVO_CLASS(TSRFPlocha, Tgis_ForestUnit)
public:
    int GetGroup() const override { return 144; }
};

// A forest-type area of the typology map.
class Tgis_LT : public Tgis_ForestUnit {
    PLUVO_CLASS(Tgis_LT, Tgis_ForestUnit)
public:
    // The geometry's area in square metres, 0 without one.
    double GetPlocha() const override;
    double GetVymera() const override { return m_vymera; }
    void SetVymera(double v) override { m_vymera = v; }
    void IgnorePlocha(double) {}
    // PLT up to its first "-" (all of it without one).
    QString PLT_() const;

    QString m_lt, m_slt, m_loCast, m_tvl, m_plt, m_pltNazev, m_pchs, m_zmena;
    int m_lesObl = 0, m_chs = 0, m_udrzba = 0;

private:
    double m_vymera = 0;
};

// A felling point: a TopoL point with its urgency.
class TTEZBod : public TTopolPointElement {
    PLUVO_CLASS(TTEZBod, TTopolPointElement)
public:
    int Nalehavost() const { return m_nalehavost; }
    void SetNalehavost(int v) { m_nalehavost = v; }

private:
    int m_nalehavost = 0;
};

// A hatched-area point: a TopoL point with its age value.
class TSRFBod : public TTopolPointElement {
    PLUVO_CLASS(TSRFBod, TTopolPointElement)
public:
    int VEK_ST() const { return m_vekSt; }
    void SetVEK_ST(int v) { m_vekSt = v; }

private:
    int m_vekSt = 0;
};

} // namespace pluvo
