#pragma once

// The cadastral parcel model: cadastral areas, the parcel groups (SKP) the
// planner gathers parcels into, the parcels and their parts. Every object is
// an area map element with a property list. The model lives under the
// project's "DATA" element; the forest model's stands and stand groups
// attach to parcel groups through the two connection containers.
//
//   Tgis_ParcelModel            the cadastral areas, directly
//   Tgis_Katastr                "Skupiny parcel" (groups), "PARCELY K" (parcels)
//   Tgis_SkupinaParcel          "Parcely", "Parcely_Cast", "SKP_Porosty", "SKP_Skupiny"
//   Tgis_Parcela                its parts, directly
//
// Owners and forest managers attach as further holders of the elements:
// cadastral areas and parts hold the record, groups and parcels derive it.

#include "gis/models/parcels/e_ForestParcelConnection.h"
#include "gis/models/parcels/e_Owners.h"
#include "platform/core/elements/ChildField.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/t_SortElements.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pluvo {

class Tgis_Katastr;
class Tgis_SkupinaParcel;
class Tgis_Parcela;
class Tgis_ParcelaCast;

// The four collections: area collections with a fixed name.
#define VOREM_FIXED_NAME_AREA_COLLECTION(Name)                                                                         \
    class Name : public TAreaCollection {                                                                              \
        PLUVO_CLASS(Name, TAreaCollection)                                                                             \
    public:                                                                                                            \
        static QString FixedName();                                                                                    \
        QString GetName() const override { return FixedName(); }                                                       \
        void SetName(const QString &) override {}                                                                      \
        bool StoreName() const override { return false; }                                                              \
    };

VOREM_FIXED_NAME_AREA_COLLECTION(Tgis_SkupinyParcel)
VOREM_FIXED_NAME_AREA_COLLECTION(Tgis_Parcely)
VOREM_FIXED_NAME_AREA_COLLECTION(Tgis_ParCasti)

#undef VOREM_FIXED_NAME_AREA_COLLECTION

// The parcels of a cadastral area ("PARCELY K"), found by number and
// subdivision through an index made on the first look-up. Whatever changes
// what the index answers reaches it through ParcelChanged, the one place
// that keeps it up to date or lets it go: a parcel joining or leaving the
// list by any road (added, inserted, removed, freed, the list emptied or
// freed: the parcel hears of each as an owner gained or lost), a listed
// parcel given another number or subdivision, a place overwritten. A list
// changed past its owners' bookkeeping (cleared) no longer counts as many
// children as the index holds and is indexed again before it answers.
class Tgis_KParcely : public TAreaCollection {
    PLUVO_CLASS(Tgis_KParcely, TAreaCollection)
public:
    Tgis_KParcely();
    ~Tgis_KParcely() override;
    static QString FixedName();
    QString GetName() const override { return FixedName(); }
    void SetName(const QString &) override {}
    bool StoreName() const override { return false; }
    void Put(int index, TElement *item) override;

    enum class ParcelChange { Joined, Left, Renumbered, Replaced };
    void ParcelChanged(Tgis_Parcela *parcel, ParcelChange change);
    // The first listed parcel with that number and subdivision whose
    // former area code is formerArea (any when that is negative).
    Tgis_Parcela *FindNumbered(int parcis, int parpod, int formerArea) const;
    // Whether the index is kept now (it is made by a look-up).
    bool NumberIndexKept() const { return m_index != nullptr; }

private:
    struct NumberIndex;
    void indexAll() const;
    mutable std::unique_ptr<NumberIndex> m_index;
};

// An owner's or forest manager's values read by name, as a linked element
// offers them; none reads 0, "0" or an empty text.
struct OwnerValues {
    static QString Cislo(const TElement *owner);
    static int Number(const TElement *owner, const char *name);
    static QString Text(const TElement *owner, const char *name, const QString &none = QString());
};

// Base of every cadastral element. Its name is the decimal text of Cislo.
class Tgis_KatastralElement : public TPropertyGeometryElement {
    PLUVO_CLASS(Tgis_KatastralElement, TPropertyGeometryElement)
public:
    // Owner and forest manager: the first holder of the owner-record
    // (forest-manager) class. Setting another moves the element from the
    // old record's children to the new one's.
    virtual Tgis_Majitel *GetMajitel() const;
    virtual void SetMajitel(Tgis_Majitel *owner);
    virtual bool GetSameMajitel() const { return true; }
    virtual TGis_OLH *GetOLH() const;
    virtual void SetOLH(TGis_OLH *manager);
    virtual bool GetSameOLH() const { return true; }

    QString GetName() const override { return QString::number(m_cislo); }
    void SetName(const QString &) override {}
    bool StoreName() const override { return false; }
    bool GetMultiElement() const override { return true; }
    const ClassInfo *GetMultiElementClass() const override;

    QString aID() const { return m_aID; }
    void SetaID(const QString &v) { m_aID = v; }
    int Cislo() const { return m_cislo; }
    void SetCislo(int v)
    {
        if (m_cislo == v)
            return;
        m_cislo = v;
        NumberChanged();
    }
    int Barva() const { return m_barva; }
    void SetBarva(int v) { m_barva = v; }
    int Znacka() const { return m_znacka; }
    void SetZnacka(int v) { m_znacka = v; }

    Tgis_Majitel *Majitel() const { return GetMajitel(); }
    void SetMajitelProp(Tgis_Majitel *owner) { SetMajitel(owner); }
    TGis_OLH *OLH() const { return GetOLH(); }
    void SetOLHProp(TGis_OLH *manager) { SetOLH(manager); }
    QString Vlastnik() const { return OwnerValues::Cislo(GetMajitel()); }
    bool SameMajitel() const { return GetSameMajitel(); }
    bool SameOLH() const { return GetSameOLH(); }
    int MAJ_DRUH() const { return OwnerValues::Number(GetMajitel(), "MAJ_DRUH"); }
    QString MAJ_KOD() const { return OwnerValues::Text(GetMajitel(), "MAJ_KOD", QStringLiteral("0")); }
    QString MAJ_Name() const { return OwnerValues::Text(GetMajitel(), "FullName"); }
    QString MAJ_Adresa() const { return OwnerValues::Text(GetMajitel(), "Adresa"); }
    QString OLH_ID() const { return OwnerValues::Text(GetOLH(), "OLH_ID"); }
    QString OLH_PR_TIT() const { return OwnerValues::Text(GetOLH(), "OLH_PR_TIT"); }
    QString OLH_Name() const { return OwnerValues::Text(GetOLH(), "FullName"); }
    QString OLH_Adresa() const { return OwnerValues::Text(GetOLH(), "Adresa"); }

protected:
    // Moves this element from its holder of the class to `to`.
    void switchHolder(const ClassInfo &c, TEntity *to);
    // Cislo (or another number that names the element) changed.
    virtual void NumberChanged() {}

private:
    QString m_aID;
    int m_cislo = 0;
    int m_barva = 0;
    int m_znacka = 0;
};

// Base of parcel groups, parcels and parts.
class Tgis_ParcelaElement : public Tgis_KatastralElement {
    PLUVO_CLASS(Tgis_ParcelaElement, Tgis_KatastralElement)
public:
    // The area of the own geometry in square metres when it is an area.
    virtual double GetPlocha() const;
    virtual Tgis_Katastr *GetKatastr() const = 0;
    virtual int GetSKUPAR_CIS() const = 0;
    virtual void SetKatastr(Tgis_Katastr *) {}
    virtual QString GetSKUPAR_Comment() const { return QString(); }
    virtual void SetSKUPAR_Comment(const QString &) {}
    virtual void SetSKUPAR_CIS(int) = 0;
    virtual double GetVymera() const { return m_vymera; }
    virtual bool GetMultiparcela() const { return false; }
    virtual double GetMultiVymera() const { return 0; }

    double Plocha() const { return GetPlocha(); }
    double Plocha_ha() const { return GetPlocha() / 10000.0; }
    double Vymera() const { return GetVymera(); }
    void SetVymera(double v) { m_vymera = v; }
    void SetAddVymera(double v) { m_vymera += v; }
    int KU_KOD() const;
    int KU_KOD_() const;
    QString KU_Nazev() const;
    int ORP() const;
    QString ORP_Nazev() const;
    QString Kraj() const;
    QString Kraj_Nazev() const;
    QString KU_Poznamka() const;
    int KATPAR_KOD() const { return m_katparKod; }
    void SetKATPAR_KOD(int v) { m_katparKod = v; }
    int SKUPAR_CIS() const { return GetSKUPAR_CIS(); }
    void SetSKUPAR_CISProp(int v) { SetSKUPAR_CIS(v); }
    QString SKUPAR_Comment() const { return GetSKUPAR_Comment(); }
    void SetSKUPAR_CommentProp(const QString &v) { SetSKUPAR_Comment(v); }
    quint8 KVAL_P() const { return m_kvalP; }
    void SetKVAL_P(quint8 v) { m_kvalP = v; }
    Tgis_Katastr *Katastr() const { return GetKatastr(); }
    void SetKatastrProp(Tgis_Katastr *k) { SetKatastr(k); }
    bool Multiparcela() const { return GetMultiparcela(); }
    double MultiVymera() const { return GetMultiVymera(); }
    Tgis_Majitel *KUMajitel() const;
    bool IsKUMajitel() const { return KUMajitel() != nullptr; }
    TGis_OLH *KUOLH() const;
    bool IsKUOLH() const { return KUOLH() != nullptr; }
    QString TEL_ID() const { return m_telId; }
    void SetTEL_ID(const QString &v) { m_telId = v; }

private:
    double m_vymera = 0;
    int m_katparKod = 0;
    quint8 m_kvalP = 0;
    QString m_telId;
};

class Tgis_Katastr : public Tgis_KatastralElement {
    PLUVO_CLASS(Tgis_Katastr, Tgis_KatastralElement)
public:
    int KU_KOD() const { return Cislo(); }
    int Cislo_() const { return m_cislo2; }
    void SetCislo_(int v) { m_cislo2 = v; }
    // Either value exchanges the code and the second code.
    void SetSwapCislo(bool);
    QString Nazev() const { return m_nazev; }
    void SetNazev(const QString &v) { m_nazev = v; }
    int ORP() const { return m_orp; }
    void SetORP(int v) { m_orp = v; }
    QString ORP_Nazev() const { return m_orpNazev; }
    void SetORP_Nazev(const QString &v) { m_orpNazev = v; }
    QString Kraj() const { return m_kraj; }
    void SetKraj(const QString &v) { m_kraj = v; }
    QString Kraj_Nazev() const { return m_krajNazev; }
    void SetKraj_Nazev(const QString &v) { m_krajNazev = v; }
    QString Poznamka() const { return m_poznamka; }
    void SetPoznamka(const QString &v) { m_poznamka = v; }

    // The collections: found among the children on first use; the setters
    // free the old one and adopt the new one.
    Tgis_SkupinyParcel *SkupinyParcel() const;
    void SetSkupinyParcel(Tgis_SkupinyParcel *c) { m_skupiny.replace(*this, c); }
    Tgis_KParcely *Parcely() const;
    void SetParcely(Tgis_KParcely *c) { m_parcely.replace(*this, c); }
    void SetNextSkupinaParcel(Tgis_SkupinaParcel *group);
    void SetNextParcela(Tgis_Parcela *parcel);
    bool NoSkupinaParcel() const;
    bool NoParcela() const;

    Tgis_SkupinaParcel *GetSkupinaParcelCislo(int cislo) const;
    Tgis_SkupinaParcel *CreateSkupinaParcelCislo(int cislo);
    // An empty comment or "0" means the group numbered 0; any other text
    // the first group of that comment in any letter case.
    Tgis_SkupinaParcel *GetSkupinaParcelComment(const QString &comment) const;
    // The group found, else a new one numbered by its place in the area's
    // group collection and holding the comment.
    Tgis_SkupinaParcel *CreateSkupinaParcelComment(const QString &comment);
    // The first parcel of the area with that number and subdivision whose
    // former area code is formerArea, any former area when that is
    // negative; none when there is no such parcel.
    Tgis_Parcela *GetParcelaCislo(int parcis, int parpod, int formerArea) const;
    // The parcel found, else a new one (a negative former area stored as
    // 0) appended to the area's parcels; it joins the group when one is
    // given and lies in this area.
    Tgis_Parcela *CreateParcelaCislo(int parcis, int parpod, int formerArea, Tgis_SkupinaParcel *group);
    // Always a new parcel of the area (and of the group when it is the
    // area's): for importers that keep their own index of the parcels made.
    Tgis_Parcela *AddNewParcela(int parcis, int parpod, int formerArea, Tgis_SkupinaParcel *group);

private:
    mutable ChildField<Tgis_SkupinyParcel> m_skupiny;
    mutable ChildField<Tgis_KParcely> m_parcely;
    int m_cislo2 = 0;
    int m_orp = 0;
    QString m_nazev;
    QString m_orpNazev;
    QString m_kraj;
    QString m_krajNazev;
    QString m_poznamka;
};

class Tgis_SkupinaParcel : public Tgis_ParcelaElement {
    PLUVO_CLASS(Tgis_SkupinaParcel, Tgis_ParcelaElement)
public:
    Tgis_Katastr *GetKatastr() const override;
    int GetSKUPAR_CIS() const override { return Cislo(); }
    void SetSKUPAR_CIS(int v) override { SetCislo(v); }
    QString GetSKUPAR_Comment() const override { return m_comment; }
    void SetSKUPAR_Comment(const QString &v) override { m_comment = v; }
    // The cadastral area's owner when it has one, else the first part's.
    Tgis_Majitel *GetMajitel() const override;
    TGis_OLH *GetOLH() const override;
    // Sets every parcel of the group and every part assigned to it.
    void SetMajitel(Tgis_Majitel *owner) override;
    void SetOLH(TGis_OLH *manager) override;
    bool GetSameMajitel() const override;
    bool GetSameOLH() const override;

    // A parcel of the group's own parcels matching all three numbers
    // exactly; created, it joins the group's parcels only.
    Tgis_Parcela *GetParcelaCislo(int parcis, int parpod, int formerArea) const;
    Tgis_Parcela *CreateParcelaCislo(int parcis, int parpod, int formerArea);

    Tgis_Parcely *Parcely() const;
    void SetParcely(Tgis_Parcely *c) { m_parcely.replace(*this, c); }
    void SetNextParcela(Tgis_Parcela *parcel);
    // The same for a parcel made just now that holds nothing yet: the
    // check that it owns none of the group's lists is left out.
    void SetNextNewParcela(Tgis_Parcela *parcel);
    Tgis_ParCasti *ParCasti() const;
    void SetParCasti(Tgis_ParCasti *c) { m_parCasti.replace(*this, c); }
    void SetNextParCast(Tgis_ParcelaCast *part);
    TForest_ParcelConnectionEntity *Porosty() const;
    TForest_ParcelDetailConnectionEntity *Skupiny() const;
    // Each makes its container on first use and adds the unit unless the
    // container holds it already.
    void SetNextPorost(TElement *stand);
    void SetNextSkupina(TElement *group);
    // True drops both connection containers; false does nothing.
    void SetDisconnect(bool on);
    bool ForestConnected() const;
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    bool NoParcela() const;
    bool NoParcast() const;
    bool NoPorosty() const;
    bool NoSkupiny() const;
    int LV() const;
    int LVc() const;

    // Each detaches the element from its container when there is one;
    // nothing is freed.
    void RemoveParcela(TElement *parcel);
    void RemoveParCast(TElement *part);
    void RemovePorost(TElement *stand);
    void RemoveSkupina(TElement *group);
    // The first of the parts assigned one by one, else the first part of
    // the first parcel; none without either.
    Tgis_ParcelaCast *GetFirstParCast() const;

private:
    mutable ChildField<Tgis_Parcely> m_parcely;
    mutable ChildField<Tgis_ParCasti> m_parCasti;
    mutable ChildField<TForest_ParcelConnectionEntity> m_porosty;
    mutable ChildField<TForest_ParcelDetailConnectionEntity> m_skupiny;
    QString m_comment;
};

// The kind of a parcel number (PAR_SKU_KN): 1 and 2 a building and a land
// parcel, 4 and 5 the same in the land-register (PK) evidence, 6 and 7 a
// graphic allotment, 3 a part of the NEP kind.
struct ParcelNumberKind {
    // The part's rule: NEP, then GP, then a PK number, the lower code of
    // each pair for a negative parcel number.
    static quint8 OfPart(bool nep, bool gp, int pkcis, int parcis);
    // "123/4" from a number and a subdivision above 0; ditto form "../4".
    static QString Designation(int number, int subdivision);
    static QString DesignationDitto(int number, int subdivision);
    // The designation as the cadastre writes it: a building parcel (a
    // negative number) "st. 45", "st. 13/1", a land parcel "45", "13/1".
    static QString CadastreText(int number, int subdivision);
    // The order the cadastre lists parcels in: building parcels before
    // land parcels, each kind by its number and then its subdivision,
    // all ascending ("st. 12", "st. 13/1", "st. 13/2", "st. 45", "7",
    // "100/3").
    static bool ListedBefore(int number, int subdivision, int otherNumber, int otherSubdivision);
    // A designation read back as a list shows it or a person types it:
    // "st. 45", "st.13/2" (a building parcel: the number made negative),
    // "-45", "45", "13/2". False, and nothing written, for any other text.
    static bool ReadCadastreText(const QString &text, int &number, int &subdivision);
    // The text with its leading "st." (any letter case) made the minus sign
    // the model's numbers carry ("st. 13/2\456" gives "-13/2\456"); any
    // other text as it is.
    static QString SignedText(const QString &text);
};

// A parcel: its name is the parcel number, "/" and the subdivision when
// there is one. It sits in its area's "PARCELY K" and its group's
// "Parcely"; its parts are its children.
class Tgis_Parcela : public Tgis_ParcelaElement {
    PLUVO_CLASS(Tgis_Parcela, Tgis_ParcelaElement)
public:
    QString GetName() const override;
    void SetName(const QString &name) override;
    Tgis_Katastr *GetKatastr() const override;
    void SetKatastr(Tgis_Katastr *k) override;
    int GetSKUPAR_CIS() const override;
    void SetSKUPAR_CIS(int) override {}
    QString GetSKUPAR_Comment() const override;
    // The sum of the parts' areas.
    double GetPlocha() const override;
    bool GetMultiparcela() const override { return PartCount() > 1; }
    double GetMultiVymera() const override;
    // The first part's owner; setting sets every part.
    Tgis_Majitel *GetMajitel() const override;
    TGis_OLH *GetOLH() const override;
    void SetMajitel(Tgis_Majitel *owner) override;
    void SetOLH(TGis_OLH *manager) override;
    // Every part that has an owner has the first owned part's owner.
    bool GetSameMajitel() const override;
    bool GetSameOLH() const override;

    int KATUZE_KOD_PUV() const { return m_katuzeKodPuv; }
    void SetKATUZE_KOD_PUV(int v) { m_katuzeKodPuv = v; }
    int PARCIS() const { return Cislo(); }
    void SetPARCIS(int v) { SetCislo(v); }
    int PARCISAbs() const { return Cislo() < 0 ? -Cislo() : Cislo(); }
    // The number as the cadastre writes it: a building parcel (stored
    // negative) as "st. 45", a land parcel as "45".
    QString NumberText() const;
    // ... with the subdivision after "/" when there is one ("st. 13/1");
    // published as NameKN.
    QString Designation() const;
    // The cadastre's order of parcels (ParcelNumberKind::ListedBefore).
    static bool ListedBefore(const Tgis_Parcela *a, const Tgis_Parcela *b);
    // The parcels of a list (an area's or a group's) in the cadastre's
    // order, parcels of one number in their order; none without a list.
    static std::vector<Tgis_Parcela *> AsListed(const TEntity *list);
    int PARPOD() const { return m_parpod; }
    void SetPARPOD(int v);
    quint8 PAR_SKU_KN() const;
    // The number's sign from codes 1, 4 and 6, PK from codes above 2.
    void SetPAR_SKU_KN(quint8 code);
    int LV() const { return m_lv; }
    void SetLV(int v) { m_lv = v; }
    int Kultura() const { return m_kultura; }
    void SetKultura(int v) { m_kultura = v; }
    bool ParZar() const { return m_parZar; }
    void SetParZar(bool v) { m_parZar = v; }
    QString ParZar_Text() const { return FlagText(m_parZar); }
    void SetParZar_Text(const QString &text) { SetFlagFromText(m_parZar, text); }
    bool PUPFL() const { return m_pupfl; }
    void SetPUPFL(bool v) { m_pupfl = v; }
    QString PUPFL_Text() const { return FlagText(m_pupfl); }
    void SetPUPFL_Text(const QString &text) { SetFlagFromText(m_pupfl, text); }
    bool PK() const { return m_pk; }
    void SetPK(bool v) { m_pk = v; }
    Tgis_SkupinaParcel *SkupinaParcel() const;
    // Detaches from the old group's parcels and joins the new group's.
    void SetSkupinaParcel(Tgis_SkupinaParcel *group);

    int PartCount() const;
    Tgis_ParcelaCast *FirstPart() const;
    // Always a new part, added as a child.
    Tgis_ParcelaCast *CreateParCast();
    // The first part whose area holds the point.
    Tgis_ParcelaCast *GetParCastByXY(double x, double y) const;

    // Part look-ups by the PK number and subdivision, by the part's number
    // in the PK parcel, or both; with useGP the part's GP must equal gp
    // too. The GetNext forms search from the part after `after` (from the
    // first when it is none or not a part of this parcel).
    Tgis_ParcelaCast *GetParcastPKCislo(int pkcis, int pkpod, bool gp, bool useGP) const;
    Tgis_ParcelaCast *GetParcastPKCisloDil(int pkcis, int pkpod, int dil, bool gp, bool useGP) const;
    Tgis_ParcelaCast *GetParcastDil(int dil, bool gp, bool useGP) const;
    Tgis_ParcelaCast *GetNextParcastPKCislo(Tgis_ParcelaCast *after, int pkcis, int pkpod, bool gp,
                                            bool useGP) const;
    Tgis_ParcelaCast *GetNextParcastPKCisloDil(Tgis_ParcelaCast *after, int pkcis, int pkpod, int dil, bool gp,
                                               bool useGP) const;
    Tgis_ParcelaCast *GetNextParcastDil(Tgis_ParcelaCast *after, int dil, bool gp, bool useGP) const;
    // The part found (GP not compared), else a new part with those numbers.
    Tgis_ParcelaCast *CreateParcastPKCislo(int pkcis, int pkpod);
    Tgis_ParcelaCast *CreateParcastPKCisloDil(int pkcis, int pkpod, int dil);
    Tgis_ParcelaCast *CreateParcastDil(int dil);

    // The "ANO"/"NE" form of a flag; written, an empty text changes
    // nothing and any other sets the flag when it begins with "A".
    static QString FlagText(bool flag);
    static void SetFlagFromText(bool &flag, const QString &text);

    // The area's parcel list hears of the parcel joining and leaving it.
    void AddOwner(TElement *owner) override;
    void RemoveOwner(TElement *owner) override;

protected:
    void NumberChanged() override;

private:
    void tellAreaLists(Tgis_KParcely::ParcelChange change);
    template <typename Match> Tgis_ParcelaCast *findPart(const TElement *after, Match match) const;

    int m_katuzeKodPuv = 0;
    int m_parpod = 0;
    int m_lv = 0;
    int m_kultura = 0;
    bool m_parZar = false;
    bool m_pupfl = false;
    bool m_pk = false;
};

// A part of a parcel: its name is the parcel's, "." and its place among
// the parts when the parcel has several.
class Tgis_ParcelaCast : public Tgis_ParcelaElement {
    PLUVO_CLASS(Tgis_ParcelaCast, Tgis_ParcelaElement)
public:
    QString GetName() const override;
    // The text before the first "." names the parcel.
    void SetName(const QString &name) override;
    Tgis_Katastr *GetKatastr() const override;
    void SetKatastr(Tgis_Katastr *k) override;
    int GetSKUPAR_CIS() const override;
    void SetSKUPAR_CIS(int) override {}
    QString GetSKUPAR_Comment() const override;
    bool GetMultiparcela() const override;
    double GetMultiVymera() const override;
    // The cadastral area's owner when the area has one, else its own.
    Tgis_Majitel *GetMajitel() const override;
    TGis_OLH *GetOLH() const override;

    Tgis_Parcela *Parcela() const;
    // The old parcel lets the part go, the new one takes it.
    void SetParcela(Tgis_Parcela *parcel);
    int PARCIS() const;
    void SetPARCIS(int v);
    int PARPOD() const;
    void SetPARPOD(int v);
    int PARCISAbs() const;
    int KATUZE_KOD_PUV() const;
    int PARCAST() const;
    int LVC() const { return m_lvc; }
    void SetLVC(int v) { m_lvc = v; }
    quint8 PAR_SKU_KN() const;
    // GP from codes above 5, NEP set by code 3; the parcel takes the code.
    void SetPAR_SKU_KN(quint8 code);
    // The group in whose parts-one-by-one list the part sits; setting it
    // moves the part between those lists.
    Tgis_SkupinaParcel *PCSkupinaParcel() const;
    void SetPCSkupinaParcel(Tgis_SkupinaParcel *group);
    // PCSkupinaParcel, else the parcel's group. Setting it moves the whole
    // parcel while it has one part; a part of several leaves its parcel's
    // group and is assigned one by one, until every part is in the same
    // group and the parcel is whole there again.
    Tgis_SkupinaParcel *SkupinaParcel() const;
    void SetSkupinaParcel(Tgis_SkupinaParcel *group);

    // The parcel's values, read and written through it: without a parcel
    // they read 0 or "NE" and writes are ignored.
    int LV() const;
    void SetLV(int v);
    int Kultura() const;
    void SetKultura(int v);
    double PAR_Vymera() const;
    bool PUPFL() const;
    QString PUPFL_Text() const;
    void SetPUPFL_Text(const QString &text);
    // The part's own values.
    int KulturaC() const { return m_kulturaC; }
    void SetKulturaC(int v) { m_kulturaC = v; }
    bool ParZar() const { return m_parZar; }
    void SetParZar(bool v) { m_parZar = v; }
    QString ParZar_Text() const { return Tgis_Parcela::FlagText(m_parZar); }
    void SetParZar_Text(const QString &text) { Tgis_Parcela::SetFlagFromText(m_parZar, text); }
    bool PUPFLc() const { return m_pupflc; }
    void SetPUPFLc(bool v) { m_pupflc = v; }
    QString PUPFLc_Text() const { return Tgis_Parcela::FlagText(m_pupflc); }
    void SetPUPFLc_Text(const QString &text) { Tgis_Parcela::SetFlagFromText(m_pupflc, text); }
    int PKCIS() const { return m_pkcis; }
    void SetPKCIS(int v) { m_pkcis = v; }
    int PKPOD() const { return m_pkpod; }
    void SetPKPOD(int v) { m_pkpod = v; }
    int PK_Dil() const { return m_pkDil; }
    void SetPK_Dil(int v) { m_pkDil = v; }
    // True with a PK number; writing sets the parcel's PK flag.
    bool PK() const { return m_pkcis > 0; }
    void SetPK(bool v);
    QString PK_Text() const { return Tgis_Parcela::FlagText(PK()); }
    void SetPK_Text(const QString &text);
    bool GP() const { return m_gp; }
    void SetGP(bool v) { m_gp = v; }
    QString GP_Text() const { return Tgis_Parcela::FlagText(m_gp); }
    void SetGP_Text(const QString &text) { Tgis_Parcela::SetFlagFromText(m_gp, text); }
    bool NEP() const { return m_nep; }
    void SetNEP(bool v) { m_nep = v; }
    QString NEP_TEXT() const { return Tgis_Parcela::FlagText(m_nep); }
    void SetNEP_TEXT(const QString &text) { Tgis_Parcela::SetFlagFromText(m_nep, text); }
    int SuperID() const { return m_superId; }
    void SetSuperID(int v) { m_superId = v; }
    QString Zmena() const { return m_zmena; }
    void SetZmena(const QString &v) { m_zmena = v; }
    QString Poznamka() const { return m_poznamka; }
    void SetPoznamka(const QString &v) { m_poznamka = v; }
    int ATR_PUV() const { return m_atrPuv; }
    void SetATR_PUV(int v) { m_atrPuv = v; }

    // Designations: the parcel's name, its absolute and ditto forms ("?"
    // without a parcel), and the PK number's.
    QString ParName() const;
    QString ParNameAbs() const;
    QString ParNameAbsDTTO() const;
    // The part's name as the cadastre writes the parcel ("st. 45", and
    // "515.2" for the second part of a parcel of several); the map's
    // label of the part. "?" without a parcel.
    QString NameKN() const;
    QString PKName() const { return ParcelNumberKind::Designation(m_pkcis, m_pkpod); }
    // Splits at the first "/": PKCIS from the left, PKPOD from the right.
    void SetPKName(const QString &text);
    QString PKNameDtto() const { return ParcelNumberKind::DesignationDitto(m_pkcis, m_pkpod); }

private:
    // The parcel's name by `parcelName`, and "." and the part's number
    // when the parcel has several parts; "?" without a parcel.
    QString partName(QString (Tgis_Parcela::*parcelName)() const) const;

    int m_lvc = 0;
    int m_kulturaC = 0;
    int m_pkcis = 0;
    int m_pkpod = 0;
    int m_pkDil = 0;
    int m_superId = 0;
    int m_atrPuv = 0;
    bool m_parZar = false;
    bool m_pupflc = false;
    bool m_gp = false;
    bool m_nep = false;
    QString m_zmena;
    QString m_poznamka;
};

// Sorts a list of parcels, or of parts by their parcels' numbers, into the
// cadastre's order (ParcelNumberKind::ListedBefore); elements of one number
// keep their order, and elements that are neither (a part without its
// parcel) follow the others in theirs.
class TSortParcelsAsListed : public TSortElements {
    PLUVO_CLASS(TSortParcelsAsListed, TSortElements)
public:
    int CompareElements(TElement *first, TElement *second) override;

protected:
    bool ReadKeys(const std::vector<TElement *> &elements) override;
    int CompareKeys(int first, int second) const override;

private:
    std::vector<std::optional<std::pair<int, int>>> m_keys;
};

class Tgis_ParcelModel : public TRectEntity {
    PLUVO_CLASS(Tgis_ParcelModel, TRectEntity)
public:
    // The cursor: setting a level clears the levels below it. The cursor
    // refers to elements it does not own and reads none once one is freed.
    Tgis_Katastr *ActualKatastr() const { return m_katastr; }
    void SetActualKatastr(Tgis_Katastr *k);
    Tgis_SkupinaParcel *ActualSkupinaParcel() const { return m_skupina; }
    void SetActualSkupinaParcel(Tgis_SkupinaParcel *g);
    Tgis_Parcela *ActualParcela() const { return m_parcela; }
    void SetActualParcela(Tgis_Parcela *p);
    Tgis_ParcelaCast *ActualParCast() const { return m_parCast; }
    void SetActualParCast(Tgis_ParcelaCast *p) { m_parCast = p; }

    int Katastr_Cislo() const;
    void SetKatastr_Cislo(int cislo);
    int SkupinaParcel_Cislo() const;
    void SetSkupinaParcel_Cislo(int cislo);
    QString SkupinaParcel_Comment() const;
    // Looks the group up by comment in the current area; never creates.
    void SetSkupinaParcel_Comment(const QString &comment);
    // "PARCIS/PARPOD" of the current parcel, "/0" included.
    QString Parcela_CisloPodlomeni() const;
    // A designation "number/subdivision\former area": found (created with
    // AutoCreate) and made current. A parcel number that is no whole
    // number finds nothing.
    void SetParcela_CisloPodlomeni(const QString &text);
    QString ParCastPK_CisloPodlomeni() const;
    // "PKCIS/PKPOD": that part of the current parcel becomes current.
    void SetParCastPK_CisloPodlomeni(const QString &text);
    bool AutoCreate() const { return m_autoCreate; }
    void SetAutoCreate(bool v) { m_autoCreate = v; }
    bool FullTest() const { return m_fullTest; }
    void SetFullTest(bool v) { m_fullTest = v; }
    int Version() const { return m_version; }
    void SetVersion(int v) { m_version = v; }
    // Recomputes the boxes bottom-up (any value).
    void SetUpdateAll(bool);
    // Sorts areas by code, parcels by number and subdivision, groups by
    // number (any value).
    void SetSort(bool);
    // True drops the forest connections of every parcel group.
    void SetDisconnect(bool on);

    Tgis_Katastr *GetKatastrCislo(int cislo);
    Tgis_Katastr *CreateKatastrCislo(int cislo);
    Tgis_SkupinaParcel *GetSkupinaParcelCislo(int cislo);
    Tgis_SkupinaParcel *CreateSkupinaParcelCislo(int cislo);
    Tgis_SkupinaParcel *GetSkupinaParcelComment(const QString &comment);
    Tgis_SkupinaParcel *CreateSkupinaParcelComment(const QString &comment);
    // The current parcel when it matches (a negative former area matches
    // any), else the area's; its group and it become current.
    Tgis_Parcela *GetParcelaCislo(int parcis, int parpod, int formerArea);
    // The current area's parcel (found, else created) with the current
    // group as its group; it becomes the current parcel. None without a
    // current area.
    Tgis_Parcela *CreateParcelaCislo(int parcis, int parpod, int formerArea);
    // A new part of the current parcel, made current; none without one.
    Tgis_ParcelaCast *CreateParCast();
    // The current parcel's look-ups; the answer becomes the current part.
    Tgis_ParcelaCast *GetParCastPKCislo(int pkcis, int pkpod, bool gp, bool useGP);
    Tgis_ParcelaCast *GetParCastPKCisloDil(int pkcis, int pkpod, int dil, bool gp, bool useGP);
    Tgis_ParcelaCast *GetParCastDil(int dil, bool gp, bool useGP);
    Tgis_ParcelaCast *CreateParCastPKCislo(int pkcis, int pkpod);
    Tgis_ParcelaCast *CreateParCastPKCisloDil(int pkcis, int pkpod, int dil);
    Tgis_ParcelaCast *CreateParCastDil(int dil);

    void FreeAll() override;

private:
    WeakRef<Tgis_Katastr> m_katastr;
    WeakRef<Tgis_SkupinaParcel> m_skupina;
    WeakRef<Tgis_Parcela> m_parcela;
    WeakRef<Tgis_ParcelaCast> m_parCast;
    bool m_autoCreate = false;
    bool m_fullTest = false;
    int m_version = 0;
};

} // namespace pluvo
