#pragma once

// The base of every forest element: the management unit's header, every
// level of the compartment tree, the typed sets that hold them, the
// statistic sets and the plan-level code lists. It adds to the owner entity
// the kind of data source an element came from, its colour list, the
// designation it was read under, its record ids in the store, the edit and
// selection marks, the services found by asking the owners (code lists, the
// unit header), and the tree operations the module uses everywhere:
// searching by class, freeing by class, sums and value lists by property
// name, copying, and filling values from name=value lines.

#include "forest/codelists/TypDatLHP.h"
#include "forest/model/sets/ElementRefs.h"
#include "forest/model/sets/SetMember.h"

#include <QStringList>

#include <memory>

namespace pluvo {

class tciselnik;
class TIntegerListElement;
class TLesniMnozina;
class TLesniStringListElement;
class TStringListElement;
class TVlastnostiMN;

enum TTypZmeny { nezmenilse, bylNoveZaveden, BudeSmazan1 };
enum TJazyk { cesky, nemecky, anglicky1, Rakousko };
enum TVcetneBarev { VcetneBarvy1, BezBarvy1 };
PLUVO_ENUM(TPoziceTisku, naLevo, naPravo, uprostred)
enum Tcestin { mojeAnsi, mojeUTF8 };

// Colours of property values (the numbers of the old colour type: system
// colours carry the high byte 0xFF and their colour index).
using TColor = qint32;
inline constexpr TColor clInfoBk = qint32(0xFF000018);
inline constexpr TColor cl3DLight = qint32(0xFF000016);
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clAqua = 0x00FFFF00;
inline constexpr TColor clFuchsia = 0x00FF00FF;
inline constexpr TColor clBlack = 0;

// The designation of an element that has no row in its store yet.
inline const QString kNovyPrvek = QStringLiteral("+-=+-=");

// What a store read into an element, kept by the store so that a later
// save can tell which values changed since: the store derives its own
// record from this and hangs it on the element.
// A record is made for every row a store reads: records live in element
// slots (ElementSlots.h), as the elements do.
struct TJakNacteno {
    virtual ~TJakNacteno() = default;
    static void *operator new(std::size_t size);
    static void operator delete(void *memory);
};

// What an element asks of its colour list. The list (TVlastnostiMN,
// e_Vlastnosti.h) is a set and so builds on this base: the base reaches its
// list only through this interface, and makes a new one through the maker
// the list's file installs.
class ColourList {
public:
    virtual TVlastnostiMN *AsVlastnostiMN() = 0;
    virtual TColor Barva(const QString &property) = 0;
    virtual void SetBarva(const QString &property, TColor colour) = 0;
    virtual int Chyba(const QString &property) = 0;
    virtual void SetChyba(const QString &property, int error) = 0;
    virtual bool MaModrou() = 0;
    virtual void dejVsechyBarvyBile() = 0;
    virtual void PridejPolozku(const QString &designation) = 0;

    // A new, empty colour list (a set element: the one who inserts it
    // owns it).
    using Maker = TLesniMnozina *(*)();
    static void InstallMaker(Maker maker);
    static TLesniMnozina *Make();

protected:
    ~ColourList() = default;
};

class TObecnyLesniPrvek : public SetMember<TOwnerEntity> {
    PLUVO_CLASS(TObecnyLesniPrvek, TOwnerEntity)
public:
    TObecnyLesniPrvek();
    ~TObecnyLesniPrvek() override;

    // Forest elements are made by the hundred thousand and freed a
    // compartment at a time: they live in element slots (ElementSlots.h),
    // side by side with the elements read with them, not behind the
    // general allocator's headers. A delete is the element's usual
    // two-phase free, which gives the slot back; the plain delete only
    // gives the memory back when a constructor throws.
    static void *operator new(std::size_t size);
    void operator delete(TObecnyLesniPrvek *element, std::destroying_delete_t);
    static void operator delete(void *memory);

    // ---- stored marks
    QString Puvodni_oznaceni() const { return m_puvodniOznaceni; }
    void SetPuvodni_oznaceni(const QString &text) { m_puvodniOznaceni = text; }
    int RId() const { return m_rid; }
    void SetRId(int id) { m_rid = id; }
    int Vazba() const { return m_vazba; }
    void SetVazba(int id) { m_vazba = id; }
    bool BylEditovan() const { return m_bylEditovan; }
    void SetBylEditovan(bool edited);
    // The store's record of the values read (or last saved); none for an
    // element that never came from a store.
    TJakNacteno *JakNacteno() const { return m_jakNacteno.get(); }
    void SetJakNacteno(std::unique_ptr<TJakNacteno> record) { m_jakNacteno = std::move(record); }
    bool Selekt() const { return m_selekt; }
    void SetSelekt(bool on) { m_selekt = on; }
    QString jmenoLite() const { return m_jmenoLite; }
    void SetjmenoLite(const QString &name) { m_jmenoLite = name; }

    // ---- kind of data source
    TTypDatLHP FFTypDatLHP() const { return m_typDatLHP; }
    void SetTypDatLHP(TTypDatLHP kind) { m_typDatLHP = kind; }
    // The own kind; else the kind an owner stores, then the kind an owner
    // finds; remembered once found.
    virtual TTypDatLHP GetTypDatLHP();
    TTypDatLHP TypDatLHPukl() const { return m_typDatLHPukl; }
    void SetTypDatLHPukl(TTypDatLHP kind) { m_typDatLHPukl = kind; }
    TTypDatLHP TypDatLHPnact() const { return m_typDatLHPnact; }
    void SetTypDatLHPnact(TTypDatLHP kind) { m_typDatLHPnact = kind; }

    // ---- new, edited, waiting for deletion
    bool GetBylNoveVytvoren() const { return m_puvodniOznaceni == kNovyPrvek; }
    // What a store asks before writing a subtree: the element or anything
    // below it is edited or new. A placeholder level nobody wrote to is
    // neither. A failure while asking is reported and answers true, so that
    // nothing is skipped.
    bool GetBylEditovanNeboNoveVytvorenRekurz() const;
    void NastavNebylEditovanVytvorRekurz();
    virtual bool GetMaSmazany() const { return false; }
    bool GetMaSmazanyRekurz() const;

    // ---- placeholders of the chain of current elements
    // A level made only so that a chain of current elements reaches down
    // (the "Vzdy" elements) is a placeholder, which a store does not insert,
    // while nothing was written to it: its stored values are those it was
    // made with, and no element below it is real. One rule for values
    // written by name and from C++ alike, decided when a store asks.
    bool JeZastupny() const;
    void OznacJakoZastupny();
    // Whether the elements it holds are levels of the plan, so that a real
    // one makes the placeholder above it real (the sets of the hierarchy;
    // colour lists are not).
    virtual bool PredavaZapisyVys() const { return false; }

    // ---- services found through the owners
    virtual tciselnik *GetCiselnik();
    virtual TOwnerEntity *GetciselPluvoOwnEnt();
    virtual TOwnerEntity *GetLHCOwnEnt();
    // The list of items an export to the exchange standard writes: the
    // element's own child "SeznamExportStandard", else its nearest owner's.
    virtual TLesniStringListElement *GetSeznamExportStandard();
    int GetLHC_KOD();
    // For a published code read from a code list whose getter answers a
    // stand-in number when the lists cannot give it (the species' DR_KOD
    // -1): the look-up's marker ("*zz2*SM") in that case, else empty. A
    // file written for other programs carries such a code empty.
    virtual QString CodeListMarker(const QString &property) const;

    // ---- searching by class
    // The nearest owner of the class: the direct owners first, then the
    // owners' own search for each owner that is a forest element.
    TElement *OwnerTypu(const ClassInfo &c) const;
    template <typename T> T *OwnerTypu() const { return static_cast<T *>(OwnerTypu(T::staticClass())); }
    TLesniMnozina *OwnerLesniMnozina() const;
    TElement *prvniPrvekTypu(const ClassInfo &c) const;

    // ---- freeing
    void SmazEntityTridy(const ClassInfo &c);
    void SmazEntityTridyRekursivne(const ClassInfo &c);
    void VsechnoSmaz();

    // ---- walks by property name (the element and everything below it)
    int SumaPodleProperty(const QString &property);
    QString SumRetezecPodleProperty(const QString &property, const QString &separator);
    TIntegerListElement *SeznamHodnotTypu(const QString &property);
    void nastavAktualniNaPrvni();

    // ---- copying and filling
    virtual TObecnyLesniPrvek *KopieElementu() const;
    void NactiProperty(TStringListElement *list, Tcestin encoding);

    // ---- colours and error marks of properties
    TVlastnostiMN *GetVlastnostiMN() const;
    virtual void VlastnostiMNCreate();
    void VlastnostiMNCreateKdyzNejsou();
    TColor GetBarva(const QString &property) const;
    void SetBarva(const QString &property, TColor colour);
    int GetChyba(const QString &property) const;
    void SetChyba(const QString &property, int error);
    bool MaModrouBarvu() const;
    void smazModrouBarvu();

    // Published read-only answers.
    tciselnik *CiselnikProp() const { return const_cast<TObecnyLesniPrvek *>(this)->GetCiselnik(); }
    TOwnerEntity *ciselPluvoProp() const
    {
        return const_cast<TObecnyLesniPrvek *>(this)->GetciselPluvoOwnEnt();
    }
    TOwnerEntity *LHCOwnEntProp() const { return const_cast<TObecnyLesniPrvek *>(this)->GetLHCOwnEnt(); }
    int LHC_KODProp() const { return const_cast<TObecnyLesniPrvek *>(this)->GetLHC_KOD(); }

protected:
    // Creates the colour list with one entry per name, as the levels with
    // a fixed list of coloured values do.
    void createColourList(const QStringList &properties);
    // The twelve nature-protection entries appended to the colour list of
    // the areal rows.
    void appendNatureProtectionColours();

private:
    // The stored values (the published data properties), as texts.
    QStringList ulozeneHodnoty() const;
    // A set of plan elements among the children holds a real element.
    bool drziSkutecnyPrvek() const;
    // The last direct child of the class, else the first non-empty answer
    // of the forest-element owners.
    template <typename Ask> TElement *askOwners(Ask ask) const;
    TElement *ownerOfClass(const ClassInfo &c) const;
    // The colour list among the children, none when there is none.
    ColourList *colourList() const;

    mutable WeakRef<TLesniMnozina> m_vlastnostiMN; // the colour list, a child of this element, not owned by the field
    TTypDatLHP m_typDatLHP = NeniLHP;
    TTypDatLHP m_typDatLHPukl = LHP160;
    TTypDatLHP m_typDatLHPnact = LHP160;
    bool m_selekt = true;
    bool m_bylEditovan = false;
    // The stored values a placeholder was made with; none for an element
    // that was never one.
    std::unique_ptr<const QStringList> m_zastupny;
    std::unique_ptr<TJakNacteno> m_jakNacteno;
    QString m_jmenoLite;
    QString m_puvodniOznaceni;
    int m_rid = 0;
    int m_vazba = 0;
};

// The index of the first published property a forest class declares (its
// data properties; the object model's own properties come before it).
int FirstDataPropertyIndex(const ClassInfo &c);

// Module helpers.
void PridejDoSeznamuKdyzNeni(QStringList &list, const QString &text);
void PridejJmenoAHodnotuKdyzNeni(QStringList &list, const QString &name, const QString &value);
void NazvyNaVelkaPismenaRekurz(TEntity *entity);
TStringListElement *StringListNaElement(const QStringList *list);
QString TypZmenyNaText(TTypZmeny change);
TTypZmeny TextNaTypZmeny(const QString &text);
TJazyk TextNaJazyk(const QString &text);

} // namespace pluvo
