#pragma once

// The units of the forest map model: management unit (LHC), district (LS),
// compartment, sub-compartment, stand and stand group. Every unit is an area
// map element with a property list; as a rule only stand groups carry a
// geometry of their own. A unit with children keeps them in one fixed-name
// collection among its own children:
//
//   Tgis_LHC        "LS"         its districts
//   Tgis_LS         "Oddeleni"   its compartments
//   Tgis_Oddeleni   "Dilce"      its sub-compartments
//   Tgis_Dilec      "Porosty"    its stands
//   Tgis_Porost     "Skupiny"    its stand groups
//   Tgis_PorostniSkupina  "TEZ" felling areas, "USER" user areas
//
// A unit finds the units above it through its collection's first holder.
// A unit may have further holders: its surveyor, a parcel group's
// connection container, a layer. Nothing derived is cached: enclosing
// units, parcel links and owners are read at the time of the read.

#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/e_Persons.h"
#include "platform/core/elements/ChildField.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

namespace pluvo {

class Tgis_LHC;
class Tgis_LS;
class Tgis_Oddeleni;
class Tgis_Dilec;
class Tgis_Porost;
class Tgis_PorostniSkupina;
class Tgis_Taxator;

// ---------------------------------------------------------------- collections

// A collection of units with a fixed name (its class's).
class Tgis_ForestModelCollection : public TOwnerEntity {
    PLUVO_CLASS(Tgis_ForestModelCollection, TOwnerEntity)
public:
    virtual QString FixedName() const { return QString(); }
    QString GetName() const override { return FixedName(); }
    void SetName(const QString &) override {}
    bool StoreName() const override { return false; }
    class Tgis_ForestUnit *GetForestUnit(int index);
};

#define VOREM_FOREST_COLLECTION(Name, Fixed)                                                                           \
    class Name : public Tgis_ForestModelCollection {                                                                   \
        PLUVO_CLASS(Name, Tgis_ForestModelCollection)                                                                  \
    public:                                                                                                            \
        QString FixedName() const override { return QStringLiteral(Fixed); }                                           \
    };

VOREM_FOREST_COLLECTION(Tgis_LSCollection, "LS")
VOREM_FOREST_COLLECTION(Tgis_OddeleniCollection, "Oddeleni")
VOREM_FOREST_COLLECTION(Tgis_DilecCollection, "Dilce")
VOREM_FOREST_COLLECTION(Tgis_PorostCollection, "Porosty")
VOREM_FOREST_COLLECTION(Tgis_PorostniSkupinaCollection, "Skupiny")
VOREM_FOREST_COLLECTION(Tgis_TezbaCollection, "TEZ")

#undef VOREM_FOREST_COLLECTION

class Tgis_UserCollection : public Tgis_ForestModelCollection {
    PLUVO_CLASS(Tgis_UserCollection, Tgis_ForestModelCollection)
public:
    QString FixedName() const override { return QStringLiteral("USER"); }
    // The smallest whole number from 1 whose text names no child.
    int FindUserID() const;
};

// ---------------------------------------------------------------- surveyors

class Tgis_Taxator : public TPersonElement {
    PLUVO_CLASS(Tgis_Taxator, TPersonElement)
public:
    // Adds a forest unit as a child unless it holds it already; when the
    // unit's effective surveyor is then another one (assigned higher up),
    // that one gives the level in between back (ResetFU).
    void AddElement(TElement *element) override;
    // Takes this surveyor off the unit at the level the unit's TaxPro names
    // and hands it to that unit's other children of the unit's class.
    void ResetFU(class Tgis_ForestUnit *unit);
};

class Tgis_Taxator_Collection : public TPerson_Collection {
    PLUVO_CLASS(Tgis_Taxator_Collection, TPerson_Collection)
};

// ---------------------------------------------------------------- units

class Tgis_ForestUnit : public TPropertyGeometryElement {
    PLUVO_CLASS(Tgis_ForestUnit, TPropertyGeometryElement)
public:
    // The designation as given: an empty one (a stand without a letter)
    // stays empty instead of reading as the class name.
    QString GetName() const override { return StoredName(); }
    bool GetMultiElement() const override { return true; }
    const ClassInfo *GetMultiElementClass() const override;

    // The unit directly above, through the collection this one sits in;
    // none at the top or outside a collection. The levels from the
    // management unit to the stand read it from one table of the levels.
    virtual Tgis_ForestUnit *parentUnit() const;
    // The enclosing units, read up through the units above: the first of
    // the class above this one, none without.
    Tgis_Dilec *Get_Dilec() const;
    Tgis_LHC *Get_LHC() const;
    Tgis_LS *Get_LS() const;
    Tgis_Oddeleni *Get_Oddeleni() const;
    virtual Tgis_Porost *Get_Porost() const;
    // Virtual operations: the areas, the surveyor.
    virtual double GetPlocha() const { return 0; }
    virtual double GetVymera() const { return 0; }
    virtual void Set_Porost(Tgis_Porost *) {}
    virtual void SetPlocha(double) {}
    virtual void SetVymera(double) {}
    // The unit's own surveyor: its first holder that is a surveyor. A
    // level that takes its surveyor from above (inheritedTaxLevel) answers
    // the one of the unit above when that has one.
    Tgis_Taxator *Get_Taxator() const;
    virtual void Set_Taxator(Tgis_Taxator *surveyor);
    // The level of the effective surveyor: "?" without one; for a level
    // that takes it from above, the level above's when that has one, else
    // its own.
    virtual QString GetTaxPro() const;
    // Gives the surveyor to this unit when it is exactly of the class and
    // has no effective surveyor.
    virtual void AssignTaxatorByClass(Tgis_Taxator *surveyor, const ClassInfo &c);

    // The surveyor the unit is assigned to at any level (see Get_Taxator
    // of the classes) and its own, held as a holder.
    Tgis_Taxator *OwnTaxator() const;
    int Barva() const { return m_barva; }
    void SetBarva(int v) { m_barva = v; }
    int Znacka() const { return m_znacka; }
    void SetZnacka(int v) { m_znacka = v; }
    double Plocha() const { return GetPlocha(); }
    double Vymera() const { return GetVymera(); }
    void SetPlochaProp(double v) { SetPlocha(v); }
    void SetVymeraProp(double v) { SetVymera(v); }
    Tgis_LHC *_LHC() const { return Get_LHC(); }
    Tgis_LS *_LS() const { return Get_LS(); }
    Tgis_Oddeleni *_Oddeleni() const { return Get_Oddeleni(); }
    Tgis_Dilec *_Dilec() const { return Get_Dilec(); }
    Tgis_Porost *_Porost() const { return Get_Porost(); }
    void Set_PorostProp(Tgis_Porost *p) { Set_Porost(p); }
    Tgis_Taxator *_Taxator() const { return Get_Taxator(); }
    void Set_TaxatorProp(Tgis_Taxator *t) { Set_Taxator(t); }
    // The effective surveyor's full name, "-" without one; its PIN, 0.
    QString Taxator() const;
    int TaxatorPIN() const;
    QString TaxPro() const { return GetTaxPro(); }

    // The numbers and names of the enclosing units; 0 (a blank) without.
    int LHCNumber() const;
    int LHC_LCRNumber() const;
    int LSNumber() const;
    qint16 OddeleniNumber() const;
    QChar DilecLetter() const;
    QChar PorostLetter() const;
    // Accept a write of a derived value and change nothing.
    void IgnoreInt(int) {}
    void IgnoreShort(qint16) {}
    void IgnoreChar(QChar) {}
    void IgnoreText(const QString &) {}

protected:
    // The unit of the class above this one: the first holder of the
    // collection class, then that collection's first holder of the class.
    template <typename Unit, typename Collection> Unit *parentThrough() const
    {
        TElement *collection = FindOwnerClass(Collection::staticClass());
        return collection ? ElementAs<Unit>(collection->FindOwnerClass(Unit::staticClass())) : nullptr;
    }
    // Drops the own surveyor of every unit below, in collection order.
    virtual void clearBranchTaxators() {}
    // The level name ("DIL", "POR", "PSK") of a level whose surveyor is
    // the one above when that has one; none for the levels with their own.
    virtual const char *inheritedTaxLevel() const { return nullptr; }

private:
    int m_barva = 0;
    int m_znacka = 0;
};

// A storey: a unit with nothing of its own.
class Tgis_Etaz : public Tgis_ForestUnit {
    PLUVO_CLASS(Tgis_Etaz, Tgis_ForestUnit)
};

// A unit with children in one collection.
class Tgis_ItemsForestUnit : public Tgis_ForestUnit {
    PLUVO_CLASS(Tgis_ItemsForestUnit, Tgis_ForestUnit)
public:
    // The collection class of the children and their class, by the unit's
    // level (none for a class of no level).
    virtual const ClassInfo *GetItemsClass() const;
    virtual const ClassInfo *GetItemClass() const;

    // The sums over the children, in collection order.
    double GetPlocha() const override;
    double GetVymera() const override;
    void AssignTaxatorByClass(Tgis_Taxator *surveyor, const ClassInfo &c) override;

    // The collection: found among the own children by class on first use
    // and remembered; the setter frees the old one and adopts the new one.
    Tgis_ForestModelCollection *Items() const;
    void SetItems(Tgis_ForestModelCollection *items);
    bool NoItems() const;
    // Only without an own geometry: the box becomes the union of the
    // children's boxes, bottom-up. False does nothing.
    void SetUpdateAll(bool on);
    QString ItemClass() const;
    // The children, in order (none without a collection).
    std::vector<Tgis_ForestUnit *> Units() const;

    // The child named so (any letter case), none without.
    Tgis_ForestUnit *GetItemName(const QString &name) const;
    // Always a new child of the item class with that name, appended.
    Tgis_ForestUnit *CreateItemName(const QString &name);
    // Makes the collection when it is missing.
    Tgis_ForestModelCollection *CheckItems();
    // Appends a unit to the collection (made when missing).
    void AddItem(Tgis_ForestUnit *unit);

protected:
    void clearBranchTaxators() override;

private:
    mutable ChildField<Tgis_ForestModelCollection> m_items;
};

// A numbered unit: its name is the decimal text of Cislo.
class Tgis_CisloForestUnit : public Tgis_ItemsForestUnit {
    PLUVO_CLASS(Tgis_CisloForestUnit, Tgis_ItemsForestUnit)
public:
    QString GetName() const override { return QString::number(m_cislo); }
    // A text that is no whole number leaves the number as it is.
    void SetName(const QString &name) override;
    bool StoreName() const override { return false; }

    int Cislo() const { return m_cislo; }
    void SetCislo(int v) { m_cislo = v; }
    // The first child numbered so, none without.
    Tgis_ForestUnit *GetItemCislo(int cislo) const;
    // Always a new child of the item class with that number, appended.
    Tgis_ForestUnit *CreateItemCislo(int cislo);

private:
    int m_cislo = 0;
};

class Tgis_LHC : public Tgis_CisloForestUnit {
    PLUVO_CLASS(Tgis_LHC, Tgis_CisloForestUnit)
public:
    QString Nazev() const { return m_nazev; }
    void SetNazev(const QString &v) { m_nazev = v; }
    int LHC_LCR() const { return m_lcr; }
    void SetLHC_LCR(int v) { m_lcr = v; }
    int ROK() const { return m_rok; }
    void SetROK(int v) { m_rok = v; }
    QString LHC_TAX() const { return m_tax; }
    void SetLHC_TAX(const QString &v) { m_tax = v; }

private:
    QString m_nazev;
    QString m_tax;
    int m_lcr = 0;
    int m_rok = 0;
};

class Tgis_LS : public Tgis_CisloForestUnit {
    PLUVO_CLASS(Tgis_LS, Tgis_CisloForestUnit)
public:
    QString Nazev() const { return m_nazev; }
    void SetNazev(const QString &v) { m_nazev = v; }
    int LS() const { return m_ls; }
    void SetLS(int v) { m_ls = v; }
    QString LS_NAZ() const { return m_lsNaz; }
    void SetLS_NAZ(const QString &v) { m_lsNaz = v; }

private:
    QString m_nazev;
    QString m_lsNaz;
    int m_ls = 0;
};

class Tgis_Oddeleni : public Tgis_CisloForestUnit {
    PLUVO_CLASS(Tgis_Oddeleni, Tgis_CisloForestUnit)
public:
    QString GetTaxPro() const override { return QStringLiteral("ODD"); }
};

class Tgis_Dilec : public Tgis_ItemsForestUnit {
    PLUVO_CLASS(Tgis_Dilec, Tgis_ItemsForestUnit)
public:
    QChar Dilec() const;

protected:
    // The compartment's surveyor when it has one, else the own one.
    const char *inheritedTaxLevel() const override { return "DIL"; }
};

// The parcel link, owners and forest managers read through a linked parcel
// group; shared by stands and stand groups.
class ParcelLinkValues {
public:
    explicit ParcelLinkValues(const Tgis_SkupinaParcel *group) : m_group(group) {}
    int SK_PARC() const;
    int KU_KOD() const;
    int KATPAR_KOD() const;
    TElement *Majitel() const;
    TElement *OLH() const;

private:
    const Tgis_SkupinaParcel *m_group;
};

class Tgis_Porost : public Tgis_ItemsForestUnit {
    PLUVO_CLASS(Tgis_Porost, Tgis_ItemsForestUnit)
public:
    // Without an own geometry the sum of the stand groups' areas (hectares);
    // with one, the geometry's area in hectares as well, so that a stand
    // reads one unit whichever way it was built.
    double GetPlocha() const override;
    // The official area of an own area geometry (of a multi-area: the sum
    // of its parts'); 0 otherwise.
    double GetVymera() const override;

    QChar Porost() const;
    void SetPorost(QChar c);
    Tgis_SkupinaParcel *SkupinaParcel() const;
    void SetSkupinaParcel(Tgis_SkupinaParcel *group);
    int SK_PARC() const { return ParcelLinkValues(SkupinaParcel()).SK_PARC(); }
    int KU_KOD() const { return ParcelLinkValues(SkupinaParcel()).KU_KOD(); }
    quint8 KATPAR_KOD() const { return quint8(ParcelLinkValues(SkupinaParcel()).KATPAR_KOD()); }
    void IgnoreByte(quint8) {}
    TElement *Majitel() const { return ParcelLinkValues(SkupinaParcel()).Majitel(); }
    TElement *OLH() const { return ParcelLinkValues(SkupinaParcel()).OLH(); }
    QString VLASTNIK() const { return OwnerValues::Cislo(Majitel()); }
    quint8 KVAL_P() const { return m_kvalP; }
    void SetKVAL_P(quint8 v) { m_kvalP = v; }
    QString KATS() const { return m_kats; }
    void SetKATS(const QString &v) { m_kats = v; }
    // The first code of KATS; writing moves a code to the front.
    QString KAT() const;
    void SetKAT(const QString &code);
    // Appends a code unless the list holds it.
    void SetNextKAT(const QString &code);
    QString ZVL_STATUT() const { return m_zvlStatut; }
    void SetZVL_STATUT(const QString &v) { m_zvlStatut = v; }
    void SetNextZVL_STATUT(const QString &code);
    QString KAT_Poznamka() const { return m_katPoznamka; }
    void SetKAT_Poznamka(const QString &v) { m_katPoznamka = v; }
    bool MultiKatastr() const { return m_multiKatastr; }
    void SetMultiKatastr(bool v) { m_multiKatastr = v; }

protected:
    const char *inheritedTaxLevel() const override { return "POR"; }

private:
    QString m_kats;
    QString m_zvlStatut;
    QString m_katPoznamka;
    quint8 m_kvalP = 0;
    bool m_multiKatastr = false;
};

class Tgis_PorostniSkupina : public Tgis_ForestUnit {
    PLUVO_CLASS(Tgis_PorostniSkupina, Tgis_ForestUnit)
public:
    int GetGroup() const override { return 110; }
    // The stand: the group's parent unit.
    Tgis_Porost *Get_Porost() const override;
    Tgis_ForestUnit *parentUnit() const override;
    // Leaves the old stand's collection and joins the new one's.
    void Set_Porost(Tgis_Porost *stand) override;
    // The geometry's area in hectares.
    double GetPlocha() const override;
    // The geometry's official area.
    double GetVymera() const override;

    // Virtual values the user areas answer their own way.
    virtual QChar GetDilec() const;
    virtual quint8 GetKATPAR_KOD() const;
    virtual int GetKU_KOD() const;
    virtual quint8 GetKVAL_P() const;
    virtual int GetLHC() const;
    virtual int GetLS_Kod() const;
    virtual qint16 GetOddeleni() const;
    virtual QChar GetPorost() const;
    virtual int GetSK_PARC() const;
    virtual QString GetSkupina() const;
    virtual QString GetVLASTNIK() const;
    virtual void SetDilec(QChar) {}
    virtual void SetKATPAR_KOD(quint8) {}
    virtual void SetKU_KOD(int) {}
    virtual void SetKVAL_P(quint8) {}
    virtual void SetLHC(int) {}
    virtual void SetLS_Kod(int) {}
    virtual void SetOddeleni(qint16) {}
    virtual void SetPorost(QChar) {}
    virtual void SetSK_PARC(int) {}
    virtual void SetSkupina(const QString &name) { SetName(name); }
    virtual void SetVEK_ST(quint8 v) { m_vekSt = v; }
    virtual void SetVLASTNIK(const QString &) {}

    // Own published value (or attached list value); when empty, the
    // stand's value of the same name.
    QString GetPropertyStringByName(const QString &name) const override;

    QString Skupina() const { return GetSkupina(); }
    void SetSkupinaProp(const QString &v) { SetSkupina(v); }
    QString PureSkupina() const;
    QChar Dilec() const { return GetDilec(); }
    void SetDilecProp(QChar c) { SetDilec(c); }
    QChar Porost() const { return GetPorost(); }
    void SetPorostProp(QChar c) { SetPorost(c); }
    qint16 Oddeleni() const { return GetOddeleni(); }
    void SetOddeleniProp(qint16 v) { SetOddeleni(v); }
    int LS_Kod() const { return GetLS_Kod(); }
    void SetLS_KodProp(int v) { SetLS_Kod(v); }
    int LHC() const { return GetLHC(); }
    void SetLHCProp(int v) { SetLHC(v); }
    quint8 KVAL_P() const { return GetKVAL_P(); }
    void SetKVAL_PProp(quint8 v) { SetKVAL_P(v); }
    bool SameKVAL_P() const;
    quint8 VEK_ST() const { return m_vekSt; }
    void SetVEK_STProp(quint8 v) { SetVEK_ST(v); }
    quint8 LVS() const { return m_lvs; }
    void SetLVS(quint8 v) { m_lvs = v; }
    int SK_PARC() const { return GetSK_PARC(); }
    void SetSK_PARCProp(int v) { SetSK_PARC(v); }
    int KU_KOD() const { return GetKU_KOD(); }
    void SetKU_KODProp(int v) { SetKU_KOD(v); }
    quint8 KATPAR_KOD() const { return GetKATPAR_KOD(); }
    void SetKATPAR_KODProp(quint8 v) { SetKATPAR_KOD(v); }
    QString VLASTNIK() const { return GetVLASTNIK(); }
    void SetVLASTNIKProp(const QString &v) { SetVLASTNIK(v); }
    int KU_KOD_() const;
    int ORP() const;
    QString KU_Nazev() const;
    QString ORP_Nazev() const;
    QString Kraj() const;
    QString Kraj_Nazev() const;
    int LV() const;
    int LVc() const;
    TElement *Majitel() const { return ParcelLinkValues(SkupinaParcel()).Majitel(); }
    TElement *OLH() const { return ParcelLinkValues(SkupinaParcel()).OLH(); }
    int MAJ_DRUH() const { return OwnerValues::Number(Majitel(), "MAJ_DRUH"); }
    QString MAJ_KOD() const { return OwnerValues::Text(Majitel(), "MAJ_KOD", QStringLiteral("0")); }
    QString MAJ_Name() const { return OwnerValues::Text(Majitel(), "FullName"); }
    QString MAJ_Adresa() const { return OwnerValues::Text(Majitel(), "Adresa"); }
    QString OLH_ID() const { return OwnerValues::Text(OLH(), "OLH_ID"); }
    QString OLH_PR_TIT() const { return OwnerValues::Text(OLH(), "OLH_PR_TIT"); }
    QString OLH_Name() const { return OwnerValues::Text(OLH(), "FullName"); }
    QString OLH_Adresa() const { return OwnerValues::Text(OLH(), "Adresa"); }

    // The own link when the group has one, else its stand's.
    Tgis_SkupinaParcel *SkupinaParcel() const;
    // The group's own link, none without.
    Tgis_SkupinaParcel *OwnSkupinaParcel() const;
    void SetSkupinaParcel(Tgis_SkupinaParcel *group);

    // The stand's lists, passed through; empty without a stand, whose
    // writes are then ignored.
    QString KATS() const;
    void SetKATS(const QString &v);
    QString ZVL_STATUT() const;
    void SetZVL_STATUT(const QString &v);
    QString KAT_Poznamka() const;
    void SetKAT_Poznamka(const QString &v);
    QString KAT() const;
    void SetKAT(const QString &v);
    void SetNextKAT(const QString &v);
    void SetNextZVL_STATUT(const QString &v);

    int Znacka_KOD_SRF() const { return Znacka(); }

    // The felling and user areas, each in its collection.
    Tgis_TezbaCollection *Tezby() const;
    Tgis_UserCollection *UserAreas() const;
    Tgis_TezbaCollection *CheckTezby();
    Tgis_UserCollection *CheckUserAreas();

    void IgnoreReal(double) {}
    void IgnoreByte(quint8) {}

protected:
    const char *inheritedTaxLevel() const override { return "PSK"; }

private:
    mutable ChildField<Tgis_TezbaCollection> m_tezby;
    mutable ChildField<Tgis_UserCollection> m_users;
    quint8 m_vekSt = 0;
    quint8 m_lvs = 0;
};

// Code lists kept as texts of codes separated by ",": whole codes compared
// exactly, nothing trimmed or added.
namespace CodeList {
// The first code, the whole text without a separator.
QString First(const QString &list);
bool Holds(const QString &list, const QString &code);
// The code moved (or put) to the front.
QString MovedToFront(const QString &list, const QString &code);
// The code appended unless present.
QString Appended(const QString &list, const QString &code);
} // namespace CodeList

} // namespace pluvo
