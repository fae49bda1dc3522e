#pragma once

// Colours and error marks of property values, and the column definitions of
// the element grid.
//
// A value typed by the user is "blue" (clAqua, clFuchsia) and is left alone
// by the recomputations; a computed or read value has the default colour
// (clInfoBk); a typed value the program had to change turns yellow. The
// colours of one element live in its colour list, one entry per property,
// and travel with the data as small integer codes.

#include "forest/model/sets/e_LesniMnozina.h"

#include <algorithm>

namespace pluvo {

// Module switch: colours without a code are stored as 0 instead of -1 (the
// exchange import turns it on when it fills an SQLite store). Off at start.
extern bool NeznamaBarvaJakoNula;

// The stored code of a colour: clInfoBk 0, clWhite 1, clYellow 2, clAqua 5,
// clFuchsia 42, cl3DLight -1; -1 (0 with the switch on) for any other.
int KodZBarvy(TColor colour);
// The colour of a stored code; black for a code of no colour.
TColor BarvaZKodu(int code);
// Blue colours mark typed values. Colours outside the six known ones are
// reported and answer false in both tests.
bool JeModraBarva(TColor colour);
bool JeBarvaKPrepoctu(TColor colour);

// The colour and error mark of one property of one element.
class TVlastnosti : public SetMember<TOwnerEntity> {
    PLUVO_CLASS(TVlastnosti, TOwnerEntity)
public:
    TVlastnosti() { s_nejvice = std::max(s_nejvice, ++s_zivych); }
    ~TVlastnosti() override { --s_zivych; }
    // How many entry elements exist (colour lists keep most entries as
    // values), and the most that existed at once since the count was
    // started again.
    static int Zivych() { return s_zivych; }
    static int NejviceZivych() { return s_nejvice; }
    static void ZacniPocitatNejvice() { s_nejvice = s_zivych; }
    TColor UklBarva() const { return m_barva; }
    void SetUklBarva(TColor colour) { m_barva = colour; }
    int Chyba() const { return m_chyba; }
    void SetChyba(int error) { m_chyba = error; }
    int barva_cis() const { return KodZBarvy(m_barva); }

private:
    static inline int s_zivych = 0;
    static inline int s_nejvice = 0;
    TColor m_barva = clInfoBk;
    int m_chyba = 0;
};

class ColourNames;

// An element's colour list; its entries are named "VLAS " and the property
// name.
//
// A list keeps its entries as plain values (a name shared with every list
// of the same names, a colour and an error mark each) until something asks
// for the entries as elements: its child list read by any road, a search by
// name, a script path, the current entry. Colours and error marks asked for
// by property (the element's GetBarva and its siblings) and the lists made
// by VlastnostiMNCreate or read from a model file never make them. Made,
// the entries are what the list would have held all along: the same names,
// colours, order and current entry. A save, which needs the elements, puts
// them back into values afterwards when nothing else holds them.
class TVlastnostiMN : public TLesniMnozina, public ColourList {
    PLUVO_CLASS(TVlastnostiMN, TLesniMnozina)
public:
    TVlastnostiMN();
    ~TVlastnostiMN() override;
    bool PredavaZapisyVys() const override { return false; }
    bool JeSeznamemBarev() const override { return true; }
    ColourList *SeznamBarev() override { return this; }
    TVlastnostiMN *AsVlastnostiMN() final { return this; }
    void dejVsechyBarvyBile() final;
    // Every entry's colour in list order, and the same colours put back (a
    // list of another length changes nothing): what a correction keeps to
    // restore the colours it reset.
    std::vector<TColor> VsechnyBarvy() const;
    void NastavVsechnyBarvy(const std::vector<TColor> &colours);
    // The entry of a property, made current; none when there is none.
    TVlastnosti *Polozka(const QString &property);
    // An entry per designation as SetNovyPrvek adds it, kept as values
    // while the list keeps its entries so.
    void PridejPolozku(const QString &designation) final;

    // By property, as the element's GetBarva, SetBarva, GetChyba and
    // SetChyba answer (the entry found becomes current; none found, no
    // entry is current).
    TColor Barva(const QString &property) final;
    void SetBarva(const QString &property, TColor colour) final;
    int Chyba(const QString &property) final;
    void SetChyba(const QString &property, int error) final;
    bool MaModrou() final;
    // Whether the entries are kept as values now.
    bool DrziHodnoty() const { return flags() & FlagHeldChildren; }

    int TakeChildRecord(const HeldRecord &record) override;
    TElement *ChildOfTakenRecord(int slot) override;
    void KeepChildrenAsValues() override;
    void FreeAll() override;
    const ClassInfo *HeldChildClass() const override;
    void FillHeldChild(int slot, TElement *standIn) const override;
    void BeginHeldWrite(TElement *standIn, int firstIndex) override;
    void EndHeldWrite() override;

protected:
    // At most one entry per property of the element's class.
    bool keepsNameIndex() const override { return false; }
    void MakeHeldChildren() override;
    void DropHeldChildren() override;
    int HeldChildCount() const override;
    bool writtenCurrent(TElement *&current) const override;
    bool writtenOldName(QString &name) const override;
    void beforeFree() override;

private:
    // Starts keeping values in an empty list.
    bool holdValues();
    // The entry of that property kept as values, made current (as
    // SetJmenoAktualnihoPrvku would); -1 when there is none.
    int chooseHeld(const QString &property);
    // Appends an entry kept as values and makes it current, as adding an
    // element to the set does.
    void appendHeld(const ColourNames *names, TColor colour);
    // What GetJmenoAktualnihoPrvku answers of the entry at that slot.
    QString heldDesignation(int slot) const;
    void setHeldCurrent(int slot);

    const ColourNames *m_names = nullptr; // the names of the entries kept as values
    std::vector<TColor> m_colours;
    std::vector<int> m_errors; // empty while every mark is 0
    int m_current = -1;        // the current entry among the values
    // The old name is the current entry's designation (as after adding
    // an entry), made into text only when it is asked for.
    bool m_oldNameIsCurrent = false;
};

// The definition of one column of the element grid.
class TVlastnostiSloupcu : public SetMember<TOwnerEntity> {
    PLUVO_CLASS(TVlastnostiSloupcu, TOwnerEntity)
public:
    QString Nadpis() const { return m_nadpis; }
    void SetNadpis(const QString &v) { m_nadpis = v; }
    QString NazevProperty() const { return m_nazevProperty; }
    void SetNazevProperty(const QString &v) { m_nazevProperty = v; }
    int IndexVGridu() const { return m_indexVGridu; }
    void SetIndexVGridu(int v) { m_indexVGridu = v; }
    int IndexPropertyVElementu() const { return m_indexProperty; }
    void SetIndexPropertyVElementu(int v) { m_indexProperty = v; }
    int Sirka() const { return m_sirka; }
    void SetSirka(int v) { m_sirka = v; }
    bool viditelny() const { return m_viditelny; }
    void Setviditelny(bool v) { m_viditelny = v; }
    TPoziceTisku PoziceTisku() const { return m_poziceTisku; }
    void SetPoziceTisku(TPoziceTisku v) { m_poziceTisku = v; }
    int PocetZnaku() const { return m_pocetZnaku; }
    void SetPocetZnaku(int v) { m_pocetZnaku = v; }
    int DesMista() const { return m_desMista; }
    void SetDesMista(int v) { m_desMista = v; }
    QChar TypPolozky() const { return m_typPolozky; }
    void SetTypPolozky(QChar v) { m_typPolozky = v; }

private:
    QString m_nadpis;
    QString m_nazevProperty;
    int m_indexVGridu = 0;
    int m_indexProperty = 0;
    int m_sirka = 0;
    bool m_viditelny = false;
    TPoziceTisku m_poziceTisku = naLevo;
    int m_pocetZnaku = 0;
    int m_desMista = 0;
    QChar m_typPolozky;
};

// The column definitions of the grid of one element class.
class TVlastnostiSloupcuMN : public TLesniMnozina {
    PLUVO_CLASS(TVlastnostiSloupcuMN, TLesniMnozina)
public:
    TVlastnostiSloupcuMN();
    bool PredavaZapisyVys() const override { return false; }
    // One visible column of width 80 per data property of the class, in
    // declaration order.
    static TVlastnostiSloupcuMN *CreatePodle(const ClassInfo &elementClass);
    // Numbers the visible columns 0, 1, 2 ... in set order; hidden ones -1.
    void IndexujSe();
    int PocetViditelnych() const { return m_pocetViditelnych; }

private:
    int m_pocetViditelnych = 0;
};

} // namespace pluvo
