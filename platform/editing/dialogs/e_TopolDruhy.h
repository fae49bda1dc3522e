#pragma once

// The catalogue of TopoL object kinds. Every TopoL point, line and area
// carries a kind code (Druh), a colour code (Barva) and a symbol (Znacka);
// the kinds, with the colour and symbol belonging to each, come from the
// TopoL kinds table "znacky.dbf". One TTopolDruhy lives in the world's
// object model (made by a model file or script, which sets DBFPath); the
// TopoL dialogs fill their kind lists from it and the kind checks compare
// elements with it. Users find it as the object model's first child of its
// class (FindTopolDruhy); without one they work without a catalogue.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/port/bde/TableBackend.h"

namespace pluvo {

// One kind: named by the table's NAZEV.
class TTopolDruh : public TOwnerElement {
    PLUVO_CLASS(TTopolDruh, TOwnerElement)
public:
    int KOD() const { return m_kod; }
    void SetKOD(int v) { m_kod = v; }
    int Barva() const { return m_barva; }
    void SetBarva(int v) { m_barva = v; }
    int Znacka() const { return m_znacka; }
    void SetZnacka(int v) { m_znacka = v; }
    // "B" point, "L" line, "P" area; any other letter is kept as it is.
    QChar Typ() const { return m_typ; }
    void SetTyp(QChar v) { m_typ = v; }
    QString Trida() const { return m_trida; }
    void SetTrida(const QString &v) { m_trida = v; }
    int Zaloha() const { return m_zaloha; }
    void SetZaloha(int v) { m_zaloha = v; }
    // The text of the dialogs' kind lists: the name directly followed by
    // the code in square brackets ("Cesta[12]").
    QString ListText() const;

private:
    int m_znacka = 0;
    int m_kod = 0;
    int m_barva = 0;
    QChar m_typ;
    int m_zaloha = 0;
    QString m_trida;
};

// An ordered list of kinds with a current one (ActualDruh).
class TTopolDruhCollection : public TOwnerEntity {
    PLUVO_CLASS(TTopolDruhCollection, TOwnerEntity)
public:
    TTopolDruh *ActualDruh() const { return m_actual.get(); }
    void SetActualDruh(TTopolDruh *kind) { m_actual = kind; }
    // The first kind of the code, or none.
    virtual void SetFindDruhKod(int code);
    // The first kind of the name (letter case ignored), or none.
    virtual void SetFindDruhName(const QString &name);
    // " " (one space) and 0 without a current kind.
    QString ActualDruhName() const;
    int ActualDruhKod() const;
    // The kinds in list order.
    QList<TTopolDruh *> Kinds() const;

private:
    WeakRef<TTopolDruh> m_actual;
};

class TTopolDruhy : public TTopolDruhCollection {
    PLUVO_CLASS(TTopolDruhy, TTopolDruhCollection)
public:
    QString DBFPath() const { return m_dbfPath; }
    // Stores the folder and loads its "znacky.dbf" (see the source).
    void SetDBFPath(const QString &folder);
    // The file name a folder gives: the folder with a trailing "\" and
    // "znacky.dbf"; an empty folder gives "znacky.dbf".
    static QString TableFileName(const QString &folder);

    // The line, area and point kinds: child collections named "L", "P"
    // and "B", made on first use.
    TTopolDruhCollection *L() { return subCollection(QStringLiteral("L")); }
    TTopolDruhCollection *P() { return subCollection(QStringLiteral("P")); }
    TTopolDruhCollection *B() { return subCollection(QStringLiteral("B")); }

    // The catalogue's own children are not all kinds: its own finders do
    // nothing at all, the current kind stays.
    void SetFindDruhKod(int) override {}
    void SetFindDruhName(const QString &) override {}
    // Find among the line or point kinds and take their current kind.
    void SetFindLDruhKod(int code);
    void SetFindLDruhName(const QString &name);
    void SetFindBDruhKod(int code);
    void SetFindBDruhName(const QString &name);

private:
    TTopolDruhCollection *subCollection(const QString &name);
    TTopolDruhCollection *LProp() const { return const_cast<TTopolDruhy *>(this)->L(); }
    TTopolDruhCollection *PProp() const { return const_cast<TTopolDruhy *>(this)->P(); }
    TTopolDruhCollection *BProp() const { return const_cast<TTopolDruhy *>(this)->B(); }

    QString m_dbfPath;
};

// The catalogue of the world's object model, none when there is none.
TTopolDruhy *FindTopolDruhy();

// The fields of the kinds table as TopoL writes it, and a writer of such a
// table (the sample project's and the tests' small tables); the writer
// throws bde::BdeError when the file cannot be made.
bde::TableSchema TopolDruhyTableSchema();
struct TopolDruhRecord {
    QString nazev;
    int kod = 0;
    int barva = 0;
    int znacka = 0;
    QString typ;
    QString trida;
    int rezerva = 0;
};
void WriteTopolDruhyTable(const QString &fileName, const QList<TopolDruhRecord> &records);

} // namespace pluvo
