#pragma once

// The compartment's table of operations by name: every bulk correction and
// every subset filter of a compartment, with its parameter names and types,
// so that a runner (a script tool, a command of the flat view) finds one by
// name, types its arguments and runs it on a compartment.
//
// A run is all or nothing: the operation writes through a change journal;
// when it raises an error or a value is refused half-way, the journal puts
// the compartment back as it was and the run reports the failure. Messages
// of an operation become protocol lines; questions go through the Host.

#include "forest/model/corrections/ZurnalOprav.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace bde {
class Table;
}

namespace pluvo {

class TOddeleni;

enum class TypParametru {
    Cele,          // integer
    Text,          // text
    Logicka,       // Boolean
    LogickaVystup, // Boolean, output
    CeleVystup,    // integer, output (a total the run reports)
    Tabulka,       // a table opened from its path
    Dotaz,         // a query: a table opened from its path, read row by row
    KodPlochaMN,   // a set of selected codes and their areas (a list of codes)
};

// Outputs take no text: the run sets them and reports them.
inline bool JeVystup(TypParametru typ)
{
    return typ == TypParametru::LogickaVystup || typ == TypParametru::CeleVystup;
}

struct ParametrOperace {
    QString jmeno;
    TypParametru typ;
};

// The typed arguments of one run, in the order of the parameters.
class ArgumentyOperace {
public:
    struct Hodnota {
        qint64 cele = 0;
        QString text;
        bool logicka = false;
        bde::Table *tabulka = nullptr;
        QStringList kody;
    };
    std::vector<Hodnota> hodnoty;

    qint64 cele(int i) const { return hodnoty.at(size_t(i)).cele; }
    const QString &text(int i) const { return hodnoty.at(size_t(i)).text; }
    bool logicka(int i) const { return hodnoty.at(size_t(i)).logicka; }
    bde::Table &tabulka(int i) const;
    const QStringList &kody(int i) const { return hodnoty.at(size_t(i)).kody; }
    void vystup(int i, bool value) { hodnoty.at(size_t(i)).logicka = value; }
};

// What an operation works with: the journal its writes go through and its
// arguments.
struct KontextOpravy {
    ZurnalOprav &zurnal;
    ArgumentyOperace &argumenty;
    // Set by a filter: the compartment lost elements for a report only and
    // must never be written back to its store.
    bool filtrovano = false;
};

using FunkceOperace = void (*)(TOddeleni &, KontextOpravy &);

struct OperaceOddeleni {
    QString jmeno;
    std::vector<ParametrOperace> parametry;
    FunkceOperace funkce = nullptr;
    bool filtr = false; // a subset filter, not a correction
};

// Every operation, in the order they were entered.
const std::vector<OperaceOddeleni> &TabulkaOperaci();
// The operation of that name (letter case ignored); none when unknown.
const OperaceOddeleni *NajdiOperaci(const QString &jmeno);

// The arguments of a run typed from their texts: integers, Booleans ("TRUE",
// "FALSE", "ANO", "NE", "1", "0", letter case ignored; an output Boolean
// takes no text), texts as given, tables and queries opened read-only from
// their paths through the table engine, code sets as texts separated by
// commas; outputs take no text. Raises EPluvoError with a Czech text for a missing or unreadable
// argument.
class OtevreneArgumenty {
public:
    OtevreneArgumenty(const OperaceOddeleni &operace, const QStringList &texty);
    ~OtevreneArgumenty();
    ArgumentyOperace &argumenty() { return m_argumenty; }

private:
    ArgumentyOperace m_argumenty;
    std::vector<std::unique_ptr<bde::Table>> m_tabulky;
};

// The outcome of one run on one compartment.
struct VysledekOperace {
    bool uspech = false;
    bool filtrovano = false;
    QString chyba;        // why the run failed; the compartment is as before
    QStringList protokol; // changes and messages, in their order
    int pocetZmen = 0;
};

// Runs the operation on the compartment, all or nothing. `predZapisem` is
// handed to the journal (see ZurnalOprav).
VysledekOperace SpustOperaci(TOddeleni &odd, const OperaceOddeleni &operace, ArgumentyOperace &argumenty,
                             const std::function<void(TObecnyLesniPrvek &)> &predZapisem = {});

} // namespace pluvo
