#pragma once

// Tgis_ForestModel: the root of the forest map model, holding the
// management units. It keeps a cursor, one current unit per level, through
// which every look-up and creation by designation goes: each level works
// inside the current unit of the level above, so a caller walks the model
// from the top (unit number, district number, compartment number, then the
// sub-compartment, stand and stand-group texts) and, with AutoCreate on,
// fills it as it goes. A current unit that matches is answered without a
// search, so consecutive areas of one stand cost one comparison per level.
//
// The cursor refers to units it does not own: once a unit is freed its
// level reads none, and so do the levels below it.

#include "gis/models/forest/e_ForestUnits.h"
#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

// One current unit per level, from the management unit down to the stand
// group; setting a level clears every level below it. The units are
// referred to, not owned: a freed one reads none.
class ForestCursor {
public:
    Tgis_LHC *LHC() const { return m_lhc; }
    Tgis_LS *LS() const { return m_ls; }
    Tgis_Oddeleni *Oddeleni() const { return m_oddeleni; }
    Tgis_Dilec *Dilec() const { return m_dilec; }
    Tgis_Porost *Porost() const { return m_porost; }
    Tgis_PorostniSkupina *Skupina() const { return m_skupina; }
    void SetLHC(Tgis_LHC *u)
    {
        m_lhc = u;
        SetLS(nullptr);
    }
    void SetLS(Tgis_LS *u)
    {
        m_ls = u;
        SetOddeleni(nullptr);
    }
    void SetOddeleni(Tgis_Oddeleni *u)
    {
        m_oddeleni = u;
        SetDilec(nullptr);
    }
    void SetDilec(Tgis_Dilec *u)
    {
        m_dilec = u;
        SetPorost(nullptr);
    }
    void SetPorost(Tgis_Porost *u)
    {
        m_porost = u;
        m_skupina = nullptr;
    }
    void SetSkupina(Tgis_PorostniSkupina *u) { m_skupina = u; }

private:
    WeakRef<Tgis_LHC> m_lhc;
    WeakRef<Tgis_LS> m_ls;
    WeakRef<Tgis_Oddeleni> m_oddeleni;
    WeakRef<Tgis_Dilec> m_dilec;
    WeakRef<Tgis_Porost> m_porost;
    WeakRef<Tgis_PorostniSkupina> m_skupina;
};

class Tgis_ForestModel : public TRectEntity {
    PLUVO_CLASS(Tgis_ForestModel, TRectEntity)
public:
    // The cursor. Setting a level clears every level below it.
    Tgis_LHC *ActualLHC() const { return m_cursor.LHC(); }
    void SetActualLHC(Tgis_LHC *u) { m_cursor.SetLHC(u); }
    Tgis_LS *ActualLS() const { return m_cursor.LS(); }
    void SetActualLS(Tgis_LS *u) { m_cursor.SetLS(u); }
    Tgis_Oddeleni *ActualOddeleni() const { return m_cursor.Oddeleni(); }
    void SetActualOddeleni(Tgis_Oddeleni *u) { m_cursor.SetOddeleni(u); }
    Tgis_Dilec *ActualDilec() const { return m_cursor.Dilec(); }
    void SetActualDilec(Tgis_Dilec *u) { m_cursor.SetDilec(u); }
    Tgis_Porost *ActualPorost() const { return m_cursor.Porost(); }
    void SetActualPorost(Tgis_Porost *u) { m_cursor.SetPorost(u); }
    Tgis_PorostniSkupina *ActualSkupina() const { return m_cursor.Skupina(); }
    void SetActualSkupina(Tgis_PorostniSkupina *u) { m_cursor.SetSkupina(u); }

    // The cursor as numbers and names (-1 or empty without a current
    // unit); writing looks up, or with AutoCreate creates, at that level.
    int LHC_Cislo() const;
    void SetLHC_Cislo(int v);
    int LHC_ROK() const;
    int LS_Cislo() const;
    void SetLS_Cislo(int v);
    int Oddeleni_Cislo() const;
    void SetOddeleni_Cislo(int v);
    QString Dilec_Name() const;
    void SetDilec_Name(const QString &v);
    QString Porost_Name() const;
    void SetPorost_Name(const QString &v);
    QString Skupina_Name() const;
    void SetSkupina_Name(const QString &v);
    bool AutoCreate() const { return m_autoCreate; }
    void SetAutoCreate(bool v) { m_autoCreate = v; }
    // Any value: the boxes of units without geometry from their children,
    // then the model's own box.
    void SetUpdateAll(bool);
    // Any value: every level sorted (numbers, names, stand groups by age).
    void SetSort(bool);

    Tgis_LHC *GetLHCCislo(int cislo);
    Tgis_LS *GetLSCislo(int cislo);
    Tgis_Oddeleni *GetOddeleniCislo(int cislo);
    Tgis_Dilec *GetDilecName(const QString &name);
    Tgis_Porost *GetPorostName(const QString &name);
    Tgis_PorostniSkupina *GetSkupinaName(const QString &name);
    Tgis_LHC *CreateLHCCislo(int cislo);
    Tgis_LS *CreateLSCislo(int cislo);
    Tgis_Oddeleni *CreateOddeleniCislo(int cislo);
    Tgis_Dilec *CreateDilecName(const QString &name);
    Tgis_Porost *CreatePorostName(const QString &name);
    Tgis_PorostniSkupina *CreateSkupinaName(const QString &name);
    Tgis_Porost *CreatePorost(int lhc, int ls, int oddeleni, const QString &dilec, const QString &porost);
    Tgis_PorostniSkupina *CreateSkupina(int lhc, int ls, int oddeleni, const QString &dilec, const QString &porost,
                                        const QString &skupina);
    // The number of compartments of the current (else the first)
    // management unit.
    int GetOddCount();
    // A new entity "ODDS" holding every compartment of the current (else
    // the first) management unit, district by district; the caller owns it.
    TOwnerEntity *FindOdds();

private:
    ForestCursor m_cursor;
    bool m_autoCreate = false;
};

} // namespace pluvo
