#pragma once

// The typed set of forest elements. A set holds elements of one class, names
// each of them by its prefix, a blank and its designation (ODD 12 for
// compartment 12), keeps a current element through which the program walks
// the hierarchy, and searches, counts, sums, joins and sorts its elements by
// property name. A set is a forest element itself, so searches upwards pass
// through it, and it may live in a file of its own with a write lock.
//
// Names are found through an index kept up to date as elements come, go and
// are renamed. The current element is a weak reference: it is cleared when
// the element leaves the set by any road and reads as none once the element
// is gone.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include "platform/core/elements/RememberedRef.h"

#include <QHash>
#include <QMultiHash>

#include <memory>

namespace pluvo {

class TLesniMnozina : public TObecnyLesniPrvek {
    PLUVO_CLASS(TLesniMnozina, TObecnyLesniPrvek)
public:
    TLesniMnozina();
    ~TLesniMnozina() override;

    // ---- class and prefix of the elements (set by each concrete set)
    const ClassInfo *ElementClass() const { return m_elementClass; }
    void SetElementClass(const ClassInfo *c);
    QString PredponaName() const { return m_predpona; }
    void SetPredponaName(const QString &prefix) { m_predpona = prefix; }
    // Whether an element may be added: of the element class or derived (a
    // set without an element class takes any element).
    bool JeTypemProMnozinu(const TElement *element) const;
    bool PredavaZapisyVys() const override { return true; }
    // The colour list of an element's properties answers true: a set
    // keeps it beside its elements whatever its element class.
    virtual bool JeSeznamemBarev() const { return false; }
    // The same list through the interface its element reaches it by.
    virtual ColourList *SeznamBarev() { return nullptr; }

    // ---- published fields
    TElement *AktualniPrvek() const
    {
        if (TElement *written = nullptr; (flags() & FlagHeldChildren) && writtenCurrent(written))
            return written;
        makeHeldChildren();
        return m_aktualni.get();
    }
    void SetAktualniPrvek(TElement *element);
    // A count that moves whenever any set's current element is set or
    // dropped. With OwnershipEpoch() it tells whether a chain of current
    // elements found earlier (unit, compartment, ... species row) still
    // holds, so a reader asking the chain often need not walk it each time.
    static quint64 ZmenyAktualnich();
    QString AdresaZuku() const { return m_adresaZuku; }
    void SetAdresaZuku(const QString &path) { m_adresaZuku = path; }
    bool KontrolovatSdileni() const { return m_kontrolovatSdileni; }
    void SetKontrolovatSdileni(bool on) { m_kontrolovatSdileni = on; }
    bool PouzeCteni() const { return m_pouzeCteni; }
    // True releases the write lock and makes the set read-only; false takes
    // the lock (asking when another computer holds it).
    void SetPouzeCteni(bool readOnly);
    QString JmenoStarehoPrvku() const
    {
        if (QString written; (flags() & FlagHeldChildren) && writtenOldName(written))
            return written;
        makeHeldChildren();
        return jmenoStarehoPrvku();
    }
    void SetJmenoStarehoPrvku(const QString &name)
    {
        makeHeldChildren();
        jmenoStarehoPrvku() = name;
    }
    bool NechavatJenJedenPrvek() const { return m_jenJeden; }
    void SetNechavatJenJedenPrvek(bool on) { m_jenJeden = on; }
    QString Historie() const { return m_historie; }
    void SetHistorie(const QString &text) { m_historie = text; }

    // ---- the container
    void AddElement(TElement *element) override;
    void InsertElement(int index, TElement *element) override;
    void Put(int index, TElement *item) override;
    void RemoveElement(TElement *element) override;
    void RemoveElementIndex(int index) override;
    void FreeElementIndex(int index) override;
    void FreeAll() override;
    // Found through the name index; the first child of that name.
    TElement *FindElementName(const QString &name) const override;
    // The last child of the class (the elements themselves are looked at
    // only when the class could be theirs).
    TElement *LastChildOfClass(const ClassInfo &c) const;

    // ---- names and the current element
    virtual void SetNovyPrvek(const QString &designation);
    virtual void SetNovyPrvekVzdy(const QString &designation);
    virtual void SetJmenoAktualnihoPrvku(const QString &designation);
    virtual void SetNovyNeboAktualniPrvek(const QString &designation);
    QString GetJmenoAktualnihoPrvku() const;
    TElement *prvekDleJmena(const QString &designation) const;
    // The current element, made to exist (a placeholder named "Vzdy").
    TElement *GetAktualniPrvekVzdy();
    // The current element; else the first one; else made to exist.
    TElement *GetAktualniPrvekVzdyN();
    // The current element; else the last one; none in an empty set.
    TElement *GetAktualniPrvekKdyzJe();
    // The three as published read-only values.
    TElement *AktualniPrvekVzdyProp() const
    {
        return const_cast<TLesniMnozina *>(this)->GetAktualniPrvekVzdy();
    }
    TElement *AktualniPrvekVzdyNProp() const
    {
        return const_cast<TLesniMnozina *>(this)->GetAktualniPrvekVzdyN();
    }
    TElement *AktualniPrvekKdyzJeProp() const
    {
        return const_cast<TLesniMnozina *>(this)->GetAktualniPrvekKdyzJe();
    }
    int GetPoradiAktualnihoPrvku() const;
    void IncAktualniPrvek();
    void DecAktualniPrvek();
    bool AktualniPrvekJeVMnozine() const;
    bool PrvekJeVMnozine(const TElement *element) const;

    // ---- counting and bulk changes
    int GetPocetPrvku() const;
    int SelektPocet() const;
    TElement *GetPrazdny();
    void SmazVsechnyPrvkyVMnozine();
    void OdpojVsechnyPrvkyVMnozine();
    void pripojLesniMnozinu(TLesniMnozina *other);
    void VyplnHromadneHodnotu(const QString &property, const QString &text);
    void SetStringNasobnychHodnot(const QString &property, const QString &text, const QString &separator);
    void SetStringNasobnychPrvku(const QString &text, const QString &separator);

    // ---- values by property name
    double Suma(const QString &property) const;
    TElement *MaxPrvek(const QString &property) const;
    QString ZaSebouStr(const QString &property, const QString &separator) const;
    QString ZaSebouStrFlo(const QString &property, const QString &separator, int width, int decimals) const;

    // ---- searching by value (texts compared upper-cased and trimmed)
    TElement *PrvekPodleHodnotyProperty(const QString &property, const QString &value) const;
    TElement *PrvekPodleHodnotyPropertyOdZadu(const QString &property, const QString &value) const;
    TElement *PrvekPodleHodnotyPropertyKontrolneVypisuj(const QString &property, const QString &value) const;
    bool HodnotaPropertyExistuje(const QString &property, const QString &value) const;
    int PocetPrvkuPodleHodnotyProperty(const QString &property, const QString &value) const;
    QString jakoPodleCiselniku(const QString &property, const QString &value, const QString &wanted) const;
    void VsechnyPrvkyPodlePropertyString(const QString &property, const QString &value,
                                         TLesniMnozina *target) const;
    TElement *NajdiSubstrVProperte(const QString &property, const QString &part, TElement *after) const;
    TElement *NajdiSubstrVPropertach(const QString &property1, const QString &part1, const QString &property2,
                                     const QString &part2, TElement *after) const;

    // ---- sets kept sorted by a property (binary searches)
    int GetNejblizsiPoradiIPodleSetridenePropertyString(const QString &property, const QString &value) const;
    TElement *GetNejblizsiPrvekPodleSetridenePropertyString(const QString &property,
                                                            const QString &value) const;
    int GetIndexNejblizsihoPrvkuPodleSetridenePropertyString(const QString &property,
                                                             const QString &value) const;
    int GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt(const QString &property, qint32 value) const;
    TElement *GetNejblizsiPrvekPodleSetridenePropertyLongInt(const QString &property, qint32 value) const;
    void VsechnyPrvkyPodleSetridenePropertyString(const QString &property, const QString &value,
                                                  TLesniMnozina *target) const;
    void PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyLongInt(const QString &property, qint32 value,
                                                                    int &first, int &count) const;
    void PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyString(const QString &property,
                                                                   const QString &value, int &first,
                                                                   int &count) const;
    void nastavNeboVytvorAktualDleProperty(const QString &property, const QString &value);
    int GetNejblizsiPredchazejiciIndexHledaneHodnoty(const QString &property, const QString &value,
                                                     int index) const;
    bool ExistujePredchazejiciIndexHledaneHodnoty(const QString &property, const QString &value,
                                                  int index) const;

    // ---- sorting
    void setridPodlePropertyString(const QString &property, bool ascending);
    void setridPodlePropertyLongInt(const QString &property, bool ascending);
    void setridPodlePropertyStringPuvodni(const QString &property, bool ascending);
    void setridPodlePropertyLongIntPuvodni(const QString &property, bool ascending);

    // ---- its own file (set files)
    static TLesniMnozina *OtevriLesniMnozinuZeSouboru(const QString &path);
    // Saves the set to AdresaZuku honouring the write lock; true when the
    // file was written (false: read only, the user kept another computer's
    // lock, or the save failed and said why).
    bool UlozDoZukuPodleAdresy(int backups);
    void OdhlasSeZeZapisu();

    // ---- what the members report
    void memberRenamed(TElement *member);
    void memberLeaving(TElement *member);

protected:
    // The designation answered when there is no current element.
    static const QString &NoCurrentName();
    // The fields themselves, for a set that keeps its elements as values.
    const QString &predpona() const { return m_predpona; }
    QString &jmenoStarehoPrvku()
    {
        cutOldName();
        return m_jmenoStarehoPrvku;
    }
    const QString &jmenoStarehoPrvku() const
    {
        cutOldName();
        return m_jmenoStarehoPrvku;
    }
    // A new element of the element class, through its virtual constructor;
    // none for a set without a class that can be created.
    TElement *createElement() const;
    // Whether the set makes its name index once it is large enough; a set
    // whose size is bounded by a small number (one entry per property of a
    // class) is searched in order and spares the index's memory.
    virtual bool keepsNameIndex() const { return true; }
    // While a save writes the elements kept as values: what the current
    // element and the old name read as (answered true), from the values.
    virtual bool writtenCurrent(TElement *&) const { return false; }
    virtual bool writtenOldName(QString &) const { return false; }

private:
    struct Entry {
        QString key;
        int entries = 0;      // how often the list holds the element
        bool ofClass = false; // counted among the set's elements (decided when it came)
    };

    static QString keyOf(const QString &name) { return name.toCaseFolded(); }
    void indexMember(TElement *member);
    void ensureIndex() const;
    void rebuildIndex() const;
    // Children that do not report their leaving themselves are reported by
    // the set before they go.
    void reportLeaving(TElement *child);
    // Reorders the set: every child detached, then added back in the order
    // given (elements of the set's class through AddElement).
    void reorder(const std::vector<TElement *> &order);
    // The same for a new order of the set's own elements only, each held by
    // the set alone: the children change places, and the set ends as
    // reorder leaves it. False, with nothing done, for any other order.
    bool reorderInPlace(const std::vector<TElement *> &order);
    void makeVzdyCurrent();
    bool propertyCheckFails(const QString &property) const;

    const ClassInfo *m_elementClass = nullptr;
    // The current element, not owned. Its address is remembered: the chain
    // of current elements from the unit down is read for every value the
    // flat view, the statistics and the reports read.
    void nastavAktualni(TElement *element);
    RememberedRef<TElement> m_aktualni;
    std::unique_ptr<TElement> m_prazdny; // the blank element, owned, no child
    QString m_adresaZuku;
    bool m_kontrolovatSdileni = false;
    bool m_pouzeCteni = false;
    QString m_predpona;
    mutable QString m_jmenoStarehoPrvku;
    // The old name as the current element's whole name and where its
    // designation begins (-1: none waiting): the designation is cut from
    // it when first asked for, not on every change of the current element
    // (a reader changes it for every element it makes).
    mutable QString m_stareCeleJmeno;
    mutable qsizetype m_stareJmenoOd = -1;
    void cutOldName() const
    {
        if (m_stareJmenoOd < 0)
            return;
        m_jmenoStarehoPrvku = m_stareCeleJmeno.mid(m_stareJmenoOd);
        m_stareCeleJmeno = QString();
        m_stareJmenoOd = -1;
    }
    bool m_jenJeden = false;
    QString m_historie = QStringLiteral("h");
    bool m_makingPlaceholder = false;

    // The name index, made once the set is large enough to need one (small
    // sets, most of the hierarchy, are searched in order): folded name ->
    // elements, element -> its entry, the children not of the element class,
    // the number of list entries indexed and of elements of the class.
    mutable bool m_indexed = false;
    mutable QMultiHash<QString, TElement *> m_byName;
    mutable QHash<const TElement *, Entry> m_entryOf;
    mutable std::vector<TElement *> m_foreign;
    mutable int m_indexedEntries = 0;
    mutable int m_classEntries = 0;
};

// The element a store makes in a set while it reads a compartment: only
// when the set has none of that designation (none for a duplicate) ...
template <typename T> T *CreateIfNew(TLesniMnozina *set, const QString &designation)
{
    set->SetNovyPrvek(designation);
    return dynamic_cast<T *>(set->AktualniPrvek());
}

// ... or always, beside one of the same designation.
template <typename T> T *AlwaysCreate(TLesniMnozina *set, const QString &designation)
{
    set->SetNovyPrvekVzdy(designation);
    return dynamic_cast<T *>(set->AktualniPrvek());
}

} // namespace pluvo
