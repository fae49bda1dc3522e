#pragma once

// The bases of the forest hierarchy: every inventory element
// (TLesniPrvek), the composite levels (TLesniSlozenyPrvek), the areal
// elements (TLesniPlosnyPrvek) and the areal rows that are not stand groups
// (TLesniPlosnyNeporostniPrvek).
//
// The children of a level are held in typed sets, one set per kind of
// child, each made on first use and kept as one of the level's children.
// Removed children wait in "deleted" twins of those sets until a store
// deletes their rows.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <functional>
#include <vector>

namespace pluvo {

class TCastParcely;
class TCastParcelyMN;
class TKategorie1MN;
class TNasobny_LongIntMN;
class TNasobny_VlastnikMN;
class TOrg_UrovenMN;
class TPorost;
class TZvlStMN;

class TLesniPrvek : public TObecnyLesniPrvek {
    PLUVO_CLASS(TLesniPrvek, TObecnyLesniPrvek)
public:
    // ---- totals over the subtree (computations/SoucetyZasob.cpp)
    static void declareAggregates(PropertyTable<Self> &t);
    template <const char *Property> int CelkemPodle() const
    {
        return const_cast<TLesniPrvek *>(this)->SumaPodleProperty(QString::fromLatin1(Property));
    }
    int TezbyCelkem() const;
    QString Cisla_Tel() const;

    TLesniPrvek();

    int KontrolaP0110() const { return FKontrolaP0110; }
    bool JeNactenCely() const { return FJeNactenCely; }

    // The category, special-status and organisational-level rows of the
    // element (published on stands and on other land) and their deleted
    // twins.
    TKategorie1MN *Kategorie1Mn();
    TZvlStMN *ZvlStMn();
    TOrg_UrovenMN *Org_UrovenMn();
    TKategorie1MN *SmazanyKategorie1Mn();
    TZvlStMN *SmazanyZvlStMn();
    TOrg_UrovenMN *SmazanyOrg_UrovenMn();
    // The sets when they exist, never made (reading must not add levels).
    TKategorie1MN *ExistujiciKategorie1Mn() const;
    TZvlStMN *ExistujiciZvlStMn() const;
    TOrg_UrovenMN *ExistujiciOrg_UrovenMn() const;

    bool GetMaSmazany() const override;

    int FKontrolaP0110 = 0;
    bool FJeNactenCely = true;

protected:
    // The set held in the field: made on first use and added to the
    // children; a set of that name among the children (read back from a
    // model file) is taken over. Deleted twins carry their property name.
    template <typename S> S *childSet(ChildElement<S> &field, const char *name = nullptr);
    // The set when it exists (or can be taken over), never made.
    template <typename S> S *existingSet(ChildElement<S> &field, const char *name = nullptr) const;
    // Whether the set exists and holds an element.
    template <typename S> bool holdsElements(ChildElement<S> &field, const char *name = nullptr) const;
    // Removes a child for the store: freed at once when this element was
    // never stored, else moved from the live set into the deleted one.
    // The deleted set is made only when it is needed.
    void moveToDeleted(TLesniMnozina *live, const std::function<TLesniMnozina *()> &deleted, TElement *child);

private:
    mutable ChildElement<TKategorie1MN> FKategorie1Mn;
    mutable ChildElement<TZvlStMN> FZvlStMn;
    mutable ChildElement<TOrg_UrovenMN> FOrg_UrovenMn;
    mutable ChildElement<TKategorie1MN> FSmazanyKategorie1Mn;
    mutable ChildElement<TZvlStMN> FSmazanyZvlStMn;
    mutable ChildElement<TOrg_UrovenMN> FSmazanyOrg_UrovenMn;
};

// Composite levels: the unit header, owners, compartments, sub-compartments
// and stands.
class TLesniSlozenyPrvek : public TLesniPrvek {
    PLUVO_CLASS(TLesniSlozenyPrvek, TLesniPrvek)
public:
    // The tending and cleaning areas of the storeys of age 40 and less in
    // the subtree (computations/SoucetyZasob.cpp).
    double VychovaDo40let() const;
    // Area sums over every areal element below, in hectares (e_Plochy.cpp).
    // Removed children waiting in the deleted twins of the sets count in
    // none of them.
    // Stand soil: the stand groups' areas, the running sum rounded to 0.01
    // before each addition (and the same walk over their measured areas).
    double PorostniPuda() const;
    double PorostniPuda_V() const;
    double PlochaBEZLESI() const;
    double PlochaOSTATNI() const;
    // Land designated for forest: stand groups, non-stocked and other land.
    double PlochaPUPFL() const;
    double VymeraPUPFL() const;
    double PlochaLesnichPozemku() const;
    double PlochaJinychPozemku() const;

    // One row of an area breakdown: its key (land-use code, cadastre
    // number) and its area.
    struct RadekPole {
        QString Klasifikator;
        double ProPlocha = 0.0;
    };
    // The land-use codes of the use breakdown, rows 1 to 18 in order.
    static const QStringList &KodyVyuziti();
    // The use breakdown recomputed: the non-stocked and other-land rows
    // below by their use code.
    const std::vector<RadekPole> &PrepocitejVyuziti();
    // The area of the row PoradiAktualnihoVyuziti (from 1) after
    // recomputing; 0 outside the rows.
    double PlochaVyuziti();
    int PoradiAktualnihoVyuziti() const { return FAktualniVPoli; }
    void SetPoradiAktualnihoVyuziti(int row) { FAktualniVPoli = row; }
    const std::vector<RadekPole> &Pole() const { return FPole; }

    int FPocetVPoli = 0;
    int FAktualniVPoli = 0;

protected:
    // The row FAktualniVPoli of the breakdown last computed; none outside.
    const RadekPole *aktualniRadek() const;
    std::vector<RadekPole> FPole;
};

// Areal elements: area, cadastre, site and nature-protection values.
class TLesniPlosnyPrvek : public TLesniPrvek {
    PLUVO_CLASS(TLesniPlosnyPrvek, TLesniPrvek)
public:
    // ---- names of its codes from the code lists (NazvyZCiselniku.cpp)
    static void declareCodeListNames(PropertyTable<Self> &t);
    // The stand has status 55 or 56, or the element lies in a habitat site
    // or a bird area (derived/DoplneniRadku.cpp).
    bool MaEVL_PO_Zvlst55_56() const;
    // Cadastral area, forest office and region names (NazvyAOdvozeneKody.cpp).
    QString NazevKatastru() const;
    QString LES_URAD_Nazev() const;
    QString LES_URAD_NazevBezCisla() const;
    QString KRAJ() const;
    QString KRAJ_nazev() const;
    // The 2020 national-park zone, shared with the owning stand's ZONACE.
    QString NP_ZONA_2020() const;
    void SetNP_ZONA_2020(const QString &zone);
    QString NP_ZONA_2020_XML() const;
    QString KVAL_P_nazev() const;
    QString PLT_nazev() const;
    QString LT_nazev() const;
    QString SLT_nazev() const;
    QString PO_Nazev() const;
    QString CHKO_Nazev() const;
    QString CHKO_Z_Nazev() const;
    QString NP_Nazev() const;
    QString NP_Z_Nazev1() const;
    QString NP_Z_Nazev_2020() const;
    // The 2020 national-park zone as read: the stored letter without blanks,
    // "0" for none. The stored text stays in FNP_Z_KOD_2020.
    QString NP_Z_KOD_2020() const;
    void SetNP_Z_KOD_2020(const QString &zone) { FNP_Z_KOD_2020 = zone; }
    QString PP_Nazev() const;
    QString PR_Nazev() const;
    QString SCHU_Nazev() const;
    QString LVS_Nazev() const;
    // The names of the index-th code (from 0, below the set's count) of the
    // multi-value nature-protection sets.
    QString GetINPP_Nazev(int index);
    QString GetINPR_Nazev(int index);
    QString GetIEVL_Nazev(int index);

    TPorost *OwnerPorost() const;

    // The area (e_Plochy.cpp): the measured area when it is to be used as
    // the area, else the stored area, rounded to 0.01 ha.
    double Plocha() const;
    void SetPlocha(double area) { FPlocha = area; }
    // The exchange texts of the area, the measured area and the original
    // area: two or four decimals with a full stop, empty below 0.00005.
    // Their setters read either decimal separator (0 for no number).
    QString Plocha_XML() const;
    QString Vymera_XML() const;
    QString Plocha0_XML() const;
    void SetPlocha_XML(const QString &text);
    void SetVymera_XML(const QString &text);
    void SetPlocha0_XML(const QString &text);
    // The area texts of the non-stand rows (TextoveHodnoty.cpp): width 6
    // with 2 decimals; written with every blank removed, either decimal
    // separator, 0 for no number.
    QString Plocha_st() const;
    void SetPlocha_st(const QString &text);
    QString Vymera_st() const;
    void SetVymera_st(const QString &text);
    // LES_URAD from a cadastral code: its part above the five lower digits,
    // or the ORP of the six-digit code through the code lists.
    void SetLES_URAD_Z_KU_KOD(int code);
    void SetNactiORPzKU6(int code);

    // ---- print and exchange forms (TiskoveHodnoty.cpp, VymenneTvary.cpp)
    // The protection values for the other forestry data system: empty for
    // a zero code, else the code's name (or the zone number); the code-set
    // names joined by the print line marker.
    QString PO_Nazev_DUN() const;
    QString CHKO_Nazev_DUN() const;
    QString CHKO_Z_KOD_DUN() const;
    QString NP_Nazev_DUN() const;
    QString NP_Z_KOD1_DUN() const;
    QString NP_Z_KOD2020_DUN() const;
    QString PP_Nazev_DUN() const;
    QString PR_Nazev_DUN() const;
    QString SCHU_Nazev_DUN() const;
    QString EVL_NazevMN_DUN() const;
    QString NPP_NazevMN_DUN() const;
    QString NPR_NazevMN_DUN() const;
    // The protection names of the element, one print line each, and their
    // line count.
    QString OCHR_PRIR_Nazvy() const;
    int OCHR_PRIR_pocet_RadkuProTisk() const;
    // The cadastral code and the small protected area as exchange texts.
    QString KU_KOD_xml() const;
    void SetKU_KOD_xml(const QString &text);
    QString SCHU_KOD_XML() const;
    void SetSCHU_KOD_XML(const QString &text);

    // The forest-office code, stored by its setter; a stored value above
    // 199999 reads less 200000.
    int LES_URAD() const { return FLES_URAD > 199999 ? FLES_URAD - 200000 : FLES_URAD; }
    void SetLES_URAD(int code) { FLES_URAD = code; }

    // ---- value rules by name (HodnotyPrvku.cpp)
    // LES_URAD written by the cadastre-code mode; ORP written with the marker.
    void SetLES_URADDleRezimu(int code);
    void SetORP(int code);
    QString LT() const { return FLT; }
    void SetLT(const QString &text);
    QString SLT() const;
    void SetSLT(const QString &text) { FSLT = text; }
    QString CHS() const;
    void SetCHS(const QString &text);
    QString OCHR_PRIR() const;
    void SetOCHR_PRIR(const QString &text);
    QString OCHR_PRIR_sumava() const;
    // Exchange forms with their fallbacks and the code-list checks
    // (HodnotyZTabulek.cpp): the own value, else the value prevailing in the
    // stand, else in the compartment; a PLT derived from the forest type
    // when none is stored.
    QString LT_XML() const;
    QString SLT_XML() const;
    int LVS_XML() const;
    void SetLVS(int zone) { FLVS = zone; }
    QString PLT_XML() const;
    void SetPLT(const QString &text) { FPLT = text; }
    QString ChybaVOchrPrir() const;
    QString CHKO_KOD_Z_KOD() const;
    QString NP_KOD_Z_KOD() const;
    QString EVL_KOD() const;
    void SetEVL_KOD(const QString &text);
    QString EVL_KODLom() const;
    void SetEVL_KODLom(const QString &text);
    QString EVL_KOD_XML() const;
    void SetEVL_KOD_XML(const QString &text);
    QString NPP_KOD() const;
    void SetNPP_KOD(const QString &text);
    QString NPP_KODLom() const;
    void SetNPP_KODLom(const QString &text);
    QString NPP_KOD_XML() const;
    void SetNPP_KOD_XML(const QString &text);
    QString NPR_KOD() const;
    void SetNPR_KOD(const QString &text);
    QString NPR_KODLom() const;
    void SetNPR_KODLom(const QString &text);
    QString NPR_KOD_XML() const;
    void SetNPR_KOD_XML(const QString &text);
    QString CISLO_TEL_Lom() const;
    void SetCISLO_TEL_Lom(const QString &text);
    QString CISLO_TEL_XML() const;
    void SetCISLO_TEL_XML(const QString &text);
    void PridejCislo_TEL(const QString &text);

    // The multi-value code sets and the owners' set, made on first read.
    TNasobny_LongIntMN *EVL_KODmn();
    TNasobny_LongIntMN *NPP_KODmn();
    TNasobny_LongIntMN *NPR_KODmn();
    TNasobny_VlastnikMN *Nasobny_VlastnikMN();
    // The owners' set when it exists, never made (e_Kopie.cpp).
    TNasobny_VlastnikMN *ExistujiciNasobny_VlastnikMN() const;
    // The code sets when they exist, never made.
    TNasobny_LongIntMN *ExistujiciEVL_KODmn() const;
    TNasobny_LongIntMN *ExistujiciNPP_KODmn() const;
    TNasobny_LongIntMN *ExistujiciNPR_KODmn() const;

    double FStaraPlocha = 0.0;
    double FPlocha0 = 0.0;
    double FVymera = 0.0;
    double FPlocha = 0.0;
    double FPlochaDleP0110 = 0.0;
    double FVymeraDleP0110 = 0.0;
    int FKVAL_P = 0;
    int FPOT_VLAST = 0;
    QString FSKUPPARC;
    int FLES_URAD = 0;
    int FKU_KOD1 = 0;
    bool FPouzivatPlochuJakoVymeru = false;
    QString FZona;
    QString FNP_ZONA_2020;
    QString FPLT;
    QString FLT;
    QString FSLT;
    int FCIL_HS = 0;
    int FPO_KOD = 0;
    int FCHKO_KOD = 0;
    int FCHKO_Z_KOD = 0;
    int FNP_KOD = 0;
    int FNP_Z_KOD1 = 0;
    QString FNP_Z_KOD_2020;
    int FPP_KOD = 0;
    int FPR_KOD = 0;
    int FSCHU_KOD = 0;
    int FLVS = 0;
    QString FMAJ_KODtransf;
    int FMAJ_DRUHtransf = 0;
    QString FMNG_REZIM;

private:
    mutable ChildElement<TNasobny_LongIntMN> FEVL_KODmn;
    mutable ChildElement<TNasobny_LongIntMN> FNPP_KODmn;
    mutable ChildElement<TNasobny_LongIntMN> FNPR_KODmn;
    mutable ChildElement<TNasobny_VlastnikMN> FNasobny_VlastnikMN;
};

// Areal rows that are not stand groups: non-stocked land, other land,
// other areal rows.
class TLesniPlosnyNeporostniPrvek : public TLesniPlosnyPrvek {
    PLUVO_CLASS(TLesniPlosnyNeporostniPrvek, TLesniPlosnyPrvek)
public:
    // The owner's name by the element's owner code and kind
    // (NazvyAOdvozeneKody.cpp).
    static void declareCodeListNames(PropertyTable<Self> &t);
    QString MAJ_NAZ() const;

    TCastParcelyMN *CastParcelyMN();
    // The current parcel part, made to exist.
    TCastParcely *CastParcely();
    // The owner of the owning stand ("0" and 0 without one).
    QString MAJ_KOD() const;
    int MAJ_DRUH() const;

    QString FVYUZITI;
    QString FINV_CIS;

protected:
    // The colour list of the areal rows: the class's own entries, then the
    // nature-protection ones.
    void createArealColourList(const QStringList &properties);

private:
    mutable ChildElement<TCastParcelyMN> FCastParcelyMN;
};

// ------------------------------------------------------------ templates

template <typename S> S *TLesniPrvek::existingSet(ChildElement<S> &field, const char *name) const
{
    if (S *set = field.get())
        return set;
    // A row without children (most species and storey rows) has no set to
    // take over: no name to make and no children to ask.
    if (GetCount() == 0)
        return nullptr;
    const QString wanted = name ? QString::fromLatin1(name) : S::staticClass().name;
    auto *found = dynamic_cast<S *>(FindElementName(wanted));
    if (found)
        field.adopt(found);
    return found;
}

template <typename S> S *TLesniPrvek::childSet(ChildElement<S> &field, const char *name)
{
    if (S *set = existingSet(field, name))
        return set;
    return field.getOrCreate(*this, [name] {
        auto *set = new S;
        if (name)
            set->SetName(QString::fromLatin1(name));
        return set;
    });
}

template <typename S> bool TLesniPrvek::holdsElements(ChildElement<S> &field, const char *name) const
{
    const S *set = existingSet(field, name);
    return set && set->GetCount() > 0;
}

// Writes the element's name after a designation: in a set, the set's
// prefix, a blank and the designation; outside one, the fallback name when
// there is one, else the name stays.
void NameByDesignation(TObecnyLesniPrvek *element, const QString &designation,
                       const QString &fallbackPrefix = {});

} // namespace pluvo
