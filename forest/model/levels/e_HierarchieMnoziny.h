#pragma once

// The sets of the hierarchy levels: each holds one level's elements under
// its prefix and answers its current element typed.

#include "forest/model/sets/e_LesniMnozina.h"

namespace pluvo {

class TBezlesi;
class TCastParcely;
class TDilec;
class TDrevina;
class TEtaz;
class TJinyPozemek;
class TKategorie1;
class TMajitel;
class TNasobny_LongInt;
class TNasobny_Vlastnik;
class TOddeleni;
class TOrg_Uroven;
class TOstatni;
class TPorost;
class TPorostniSkupina;
class TPoskozeni;
class TZalesneni;
class TZvlSt;

// A set of elements of class E under a fixed prefix.
template <typename E> class TypedSet : public TLesniMnozina {
public:
    E *Aktualni() const { return dynamic_cast<E *>(AktualniPrvek()); }

protected:
    explicit TypedSet(const char *prefix)
    {
        SetElementClass(&E::staticClass());
        SetPredponaName(QString::fromLatin1(prefix));
    }
};

class TOddeleniMN : public TypedSet<TOddeleni> {
    PLUVO_CLASS(TOddeleniMN, TLesniMnozina)
public:
    TOddeleniMN();
    TOddeleni *Oddeleni() const;
};

class TMajitelMN : public TypedSet<TMajitel> {
    PLUVO_CLASS(TMajitelMN, TLesniMnozina)
public:
    TMajitelMN();
    TMajitel *Majitel() const;
};

class TDilecMN : public TypedSet<TDilec> {
    PLUVO_CLASS(TDilecMN, TLesniMnozina)
public:
    TDilecMN();
    TDilec *Dilec() const;
};

class TPorostMN : public TypedSet<TPorost> {
    PLUVO_CLASS(TPorostMN, TLesniMnozina)
public:
    TPorostMN();
    TPorost *Porost() const;
    // Moves the stand designated "-" before `previous` and shifts the
    // designations from there on by one stand, the last taking the next
    // letter (asked whether to skip "i" after "h" and "l" after "k"); the
    // moved stand becomes current. False, with a protocol line and nothing
    // changed, without a stand "-" or when it is `previous` itself
    // (computations/SlouceniSkupin.cpp).
    bool VsunPorMinusZaPorostPosunOznaceni(TPorost *previous);
    // The first lower-case letter from "a" on that no stand of the set
    // carries as its designation.
    QString PrvniVolneOznPorostu() const;

    // Searches over the stands of the set (e_Kopie.cpp); designations are
    // compared with every blank removed, the last match wins and onlyOne
    // turns false when more than one matched.
    TPorostniSkupina *HledanaPSK(const QString &designation, bool &onlyOne);
    TEtaz *HledanaEtaz(const QString &designation, bool &onlyOne);
    // The stand group whose text names the designation after "také::" (or
    // "take::") as one it is the model for; error turns true when a text
    // is malformed (each such text is reported).
    TPorostniSkupina *VzorovaPSK(const QString &designation, bool &onlyOne, bool &error);
};

// Stand-group designations are brought to their normal form before a
// group is found or made by it.
class TPorostniSkupinaMN : public TypedSet<TPorostniSkupina> {
    PLUVO_CLASS(TPorostniSkupinaMN, TLesniMnozina)
public:
    TPorostniSkupinaMN();
    TPorostniSkupina *PorostniSkupina() const;
    void SetNovyPrvek(const QString &designation) override;
    void SetJmenoAktualnihoPrvku(const QString &designation) override;
};

// Storey codes are brought to their normal form before a storey is found
// or made by one.
class TEtazMN : public TypedSet<TEtaz> {
    PLUVO_CLASS(TEtazMN, TLesniMnozina)
public:
    TEtazMN();
    TEtaz *Etaz() const;
    void SetNovyPrvek(const QString &designation) override;
    void SetJmenoAktualnihoPrvku(const QString &designation) override;
};

class TDrevinaMN : public TypedSet<TDrevina> {
    PLUVO_CLASS(TDrevinaMN, TLesniMnozina)
public:
    // Fellings of conifers and broadleaves (computations/SoucetyZasob.cpp).
    static void declareAggregates(PropertyTable<Self> &t);
    int TV_jehlicnata() const;
    int TO_jehlicnata() const;
    int TV_listnata() const;
    int TO_listnata() const;

    TDrevinaMN();
    TDrevina *Drevina() const;
    // The storey holding the set when that is its only owner, else none: a
    // species row asks it for every stock it reads, so it reads the owner
    // list directly instead of walking up.
    TEtaz *SoleOwnerEtaz() const;
    // Every row of share 0 gets 1 taken from the row of the largest share
    // (the last of equal ones); refused, and false, when that row would
    // fall below 1 (computations/PravidlaEtazi.cpp).
    bool Dopln1procentoDoRadkuBezZastoupeni();
};

class TPoskozeniMN : public TypedSet<TPoskozeni> {
    PLUVO_CLASS(TPoskozeniMN, TLesniMnozina)
public:
    TPoskozeniMN();
    TPoskozeni *Poskozeni() const;
    // Frees every row whose damage code an earlier row has
    // (computations/PravidlaEtazi.cpp).
    void ZrusDuplicitniPoskozeni();
};

class TZalesneniMN : public TypedSet<TZalesneni> {
    PLUVO_CLASS(TZalesneniMN, TLesniMnozina)
public:
    // Shares and areas of the rows (computations/SoucetyZasob.cpp).
    static void declareAggregates(PropertyTable<Self> &t);
    int ProcentoZalesneni() const;
    double Pl_Jehlicnata() const;
    double Pl_Listnata() const;
    double PlochaZalesneniProp() const;
    void SetPlochaZalesneniProp(double area);
    // Each row's share from its part of the rows' area, the row of the
    // largest new share taking what the shares miss of 100; nothing when the
    // rows have no area (computations/UpravaEtazi.cpp).
    void ProcentaZalesneniDlePlochyZalesneni();

    TZalesneniMN();
    TZalesneni *Zalesneni() const;
    // As for the species rows, by ZAL_DR_P.
    bool Dopln1procentoDoRadkuBezZastoupeni();
};

class TBezlesiMN : public TypedSet<TBezlesi> {
    PLUVO_CLASS(TBezlesiMN, TLesniMnozina)
public:
    TBezlesiMN();
    TBezlesi *Bezlesi() const;
};

class TJinyPozemekMN : public TypedSet<TJinyPozemek> {
    PLUVO_CLASS(TJinyPozemekMN, TLesniMnozina)
public:
    TJinyPozemekMN();
    TJinyPozemek *JinyPozemek() const;
};

class TOstatniMN : public TypedSet<TOstatni> {
    PLUVO_CLASS(TOstatniMN, TLesniMnozina)
public:
    TOstatniMN();
    TOstatni *Ostatni() const;
};

class TKategorie1MN : public TypedSet<TKategorie1> {
    PLUVO_CLASS(TKategorie1MN, TLesniMnozina)
public:
    // The rows read and written as one separated text (NazvyAOdvozeneKody.cpp):
    // the replacing writes move the old rows to the owner's deleted rows.
    static void declareOverlapTexts(PropertyTable<Self> &t);
    QString KategorieVcetnePrekryvu() const;
    QString KategorieVcetnePrekryvuSMezerama() const;
    void SetNovaKategorieVcetnePrekryvu(const QString &text);
    void SetNovaKategorieVcetnePrekryvuSCarkama(const QString &text);
    int KATEGORIEint() const;

    TKategorie1MN();
    // Whether some row holds the category (the set's value search).
    bool ObsahujeKategorii(const QString &code) const;
    TKategorie1 *Kategorie1() const;
};

class TZvlStMN : public TypedSet<TZvlSt> {
    PLUVO_CLASS(TZvlStMN, TLesniMnozina)
public:
    // The rows read and written as one separated text (NazvyAOdvozeneKody.cpp).
    static void declareOverlapTexts(PropertyTable<Self> &t);
    QString ZvlStVcetnePrekryvu() const;
    void SetNovaZvlStVcetnePrekryvu(const QString &text);
    void SetNovaZvlStVcetnePrekryvuSCarkama(const QString &text);
    // Adds the listed statuses, keeping the rows there are.
    void SetZvlStVcetnePrekryvuBezMazani(const QString &text);

    TZvlStMN();
    // Whether some row holds the status (the set's value search).
    bool ObsahujeZvlSt(const QString &code) const;
    TZvlSt *ZvlSt() const;
};

// A stand may have several organisational-level rows of one value: a new
// row is always made.
class TOrg_UrovenMN : public TypedSet<TOrg_Uroven> {
    PLUVO_CLASS(TOrg_UrovenMN, TLesniMnozina)
public:
    TOrg_UrovenMN();
    TOrg_Uroven *Org_Uroven() const;
    void SetNovyPrvek(const QString &designation) override;
};

class TCastParcelyMN : public TypedSet<TCastParcely> {
    PLUVO_CLASS(TCastParcelyMN, TLesniMnozina)
public:
    TCastParcelyMN();
    // The current part, else the first one, else a new one.
    TCastParcely *CastParcely();
};

class TNasobny_VlastnikMN : public TypedSet<TNasobny_Vlastnik> {
    PLUVO_CLASS(TNasobny_VlastnikMN, TLesniMnozina)
public:
    TNasobny_VlastnikMN();
};

class TNasobny_LongIntMN : public TypedSet<TNasobny_LongInt> {
    PLUVO_CLASS(TNasobny_LongIntMN, TLesniMnozina)
public:
    TNasobny_LongIntMN();
    // Whether some element holds the code (the set's value search).
    bool jeVSeznamu(const QString &code) const;
};

} // namespace pluvo
