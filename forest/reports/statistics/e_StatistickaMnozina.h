#pragma once

// The statistic set: a typed set whose elements are aggregated result rows
// of one management unit (areas, volumes, counts by a key) instead of plan
// data. The statistics run hands it one compartment at a time; the set adds
// what it counts when its gate is on and writes itself as a summary table.
//
// Rows are named by the set's prefix, a blank and the row's key, and are
// found through a hash of the upper-cased name: a per-storey set grows with
// the plan, and a search through it for every storey would be quadratic.
// A run asks for the same few keys once per stand group or storey: the row
// found for a key text is kept by that text as well, and is answered
// without building and upper-casing its name while it is still the set's
// row and still named so.

#include "forest/model/sets/e_LesniMnozina.h"
#include "platform/core/elements/RememberedRef.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/TableBackend.h"

#include <QHash>

#include <functional>

namespace pluvo {

class TOddeleni;
class TDilec;
class TPorost;
class TPorostniSkupina;
class TEtaz;
class TDrevina;
class TLesniPlosnyPrvek;

// The kinds of areal element of a stand, in the order the sets visit them.
enum class DruhPlochy { Skupina, Bezlesi, JinyPozemek, Ostatni };

// What a set's summary table holds: its label in the info lines, its fields
// and, for Paradox tables, how many leading fields form the primary key
// (whose index the tables call by a name, "AAA" for most).
struct PopisTabulky {
    QString stitek;
    QList<bde::FieldDef> pole;
    int klicovaPole = 0;
    QString jmenoIndexu;
};

class TStatistickaMnozina : public TLesniMnozina {
    PLUVO_CLASS(TStatistickaMnozina, TLesniMnozina)
public:
    TStatistickaMnozina() = default;

    // The gate: the set accumulates and writes its table only when on. A
    // set with gates of its own for each of its tables turns them all with
    // this one.
    bool ProvadetVypocet() const { return m_provadetVypocet; }
    virtual void SetProvadetVypocet(bool on) { m_provadetVypocet = on; }

    // The compartment the next PripoctiOddeleni adds; borrowed.
    TOddeleni *inputOddeleni() const { return m_input.get(); }
    void SetinputOddeleni(TOddeleni *odd) { m_input = odd; }

    // Adds inputOddeleni when the gate is on.
    void PripoctiOddeleni();
    // Frees every row and makes the preset rows anew: the set as created,
    // its gate kept.
    void vyprazdni();

    // Whether the set has a summary table at all.
    virtual bool MaTabulku() const { return true; }
    // Writes the set as a summary table at `path` (".db": Paradox with its
    // primary key, ".dbf": dBASE) when the gate is on; false with the gate
    // off, the file untouched. The table is written beside the target under
    // a working name and renamed over it only when whole: a failure throws
    // the table engine's error and leaves an older file as it was. A text
    // longer than its field is cut to the field (dBASE holds at most 254
    // characters, so wider text fields become 254), and one protocol line
    // per table says how many texts were cut.
    bool DoTabulky(const QString &path);
    // The second table of a set that writes two; false when it has none.
    virtual bool DoTabulkyJenHS(const QString &path)
    {
        (void)path;
        return false;
    }
    // What the run adds for a set that counts a compartment in a second way;
    // nothing when it has none.
    virtual void PripoctiOddeleniCIL_HS() {}

    // The row of that key, made (named prefix + blank + key, appended) when
    // the set has none; it becomes the current element.
    TElement *radek(const QString &key);
    template <typename R> R *radekTypu(const QString &key) { return static_cast<R *>(radek(key)); }
    // The row of that key when the set has one (it becomes the current
    // element); none otherwise, and nothing is made.
    TElement *existujiciRadek(const QString &key);

    // Every storey of a compartment in set order, sub-compartment by
    // sub-compartment down through stands and stand groups.
    static void proKazdouEtaz(TOddeleni &odd, const std::function<void(TEtaz &)> &visit);
    // Every stand of a compartment in set order, with its sub-compartment.
    static void proKazdyPorost(TOddeleni &odd, const std::function<void(TDilec &, TPorost &)> &visit);
    // Every storey of a stand in set order, with its stand group.
    static void proKazdouEtazPorostu(TPorost &por, const std::function<void(TPorostniSkupina &, TEtaz &)> &visit);
    // Every areal element of a stand with its kind: stand groups, then
    // non-stocked land, other land and (when `vcetneOstatnich`) other
    // areas, each in set order.
    static void proKazdyPlosnyPrvek(TPorost &por, bool vcetneOstatnich,
                                    const std::function<void(TLesniPlosnyPrvek &, DruhPlochy)> &visit);
    // Every species row of a storey in set order.
    static void proKazdouDrevinu(TEtaz &etaz, const std::function<void(TDrevina &)> &visit);
    // Every damage row of a species in set order: its kind (POSKOZ_D) and
    // extent in percent (POSKOZ_R).
    static void proKazdePoskozeni(TDrevina &dr, const std::function<void(int druh, int rozsah)> &visit);
    // An info line of the work in progress. Lines of single storeys and
    // species come by the hundred thousand in a run: `infoPrubehu` shows
    // one at most every 100 ms (the text is made only then), which keeps
    // the window answering at a fraction of the cost.
    static void info(const QString &text);
    template <typename Text> static void infoPrubehu(Text &&text)
    {
        if (infoNaRade())
            info(text());
    }
    static bool infoNaRade();

protected:
    // The rows a new set starts with; each constructor calls its own.
    virtual void pripravRadky() {}
    // What one compartment adds; called only with the gate on.
    virtual void pripocti(TOddeleni &odd) { (void)odd; }
    virtual PopisTabulky popisTabulky() const { return {}; }
    // One record of the table, values in the order of the fields.
    virtual bde::Row zaznam(TElement &row) const
    {
        (void)row;
        return {};
    }
    // The records of one row: one (`zaznam`) unless a set writes a row as
    // several records or none.
    virtual std::vector<bde::Row> zaznamy(TElement &row) const { return {zaznam(row)}; }
    // Called before the records are written (a sort).
    virtual void predZaznamy() {}
    // Whether DoTabulky writes: the gate, unless the table has its own.
    virtual bool tabulkaZapnuta() const { return m_provadetVypocet; }

    // The rows in set order, of the set's element class.
    std::vector<TElement *> radky() const;


private:
    bool m_provadetVypocet = false;
    WeakRef<TOddeleni> m_input;
    QHash<QString, WeakRef<TElement>> m_radkyDleJmena;
    // The rows by the key text they were last asked for, as asked.
    QHash<QString, RememberedRef<TElement>> m_radkyDleKlice;
    // The row kept for that key text, when it is still this set's row named
    // by the prefix, a blank and the key; none otherwise.
    TElement *znamyRadek(const QString &key) const;
    // existujiciRadek, giving back the row name and its upper-cased form
    // it made on the way (both empty when the kept row answered).
    TElement *existujiciRadek(const QString &key, QString &name, QString &folded);
};

// Writes a whole table at `path` (".db": Paradox, ".dbf": dBASE): made
// beside it under a working name, filled by `vypln`, and renamed over it
// only when whole. A failure throws the table engine's error, removes the
// working files and leaves an older table as it was.
void ZapisCelouTabulku(const QString &path, const bde::TableSchema &schema,
                       const std::function<void(bde::TableBackend &)> &vypln);

// The row base of the sets that list storeys: the storey's designation,
// areas, old designation and age.
class TSeznEtazi : public TOwnerEntity {
    PLUVO_CLASS(TSeznEtazi, TOwnerEntity)
public:
    int NOdd = 0;
    QString NDil;
    QString NPor;
    QString NPSK;
    QString NEtaz;
    double NPSK_P = 0.0;
    double NEtaz_PS1 = 0.0;
    double NEtaz_PP1 = 0.0;
    QString NStareOzn;
    int NVek = 0;
};

// Reads of published values by name, looked up once per class: the sets
// read the plan's values as every other reader does, through the property
// table, without a search per read.
class CteniHodnoty {
public:
    CteniHodnoty(const ClassInfo &c, const char *property);
    qint64 cele(const TElement &e) const;
    double realne(const TElement &e) const;
    QString text(const TElement &e) const;

private:
    const PropInfo *m_prop = nullptr;
};

// The reader of a published value of a class, made on first use and kept.
const CteniHodnoty &cteni(const ClassInfo &c, const char *property);

} // namespace pluvo
