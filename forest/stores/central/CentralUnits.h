#pragma once

// The list of management units of the central plan database ("Seznam
// LHC") and what it does with one unit: log in, list, find, delete,
// renumber, search stand-group texts for apostrophes, copy the whole unit.
//
// Deleting and renumbering a unit are one transaction each and take the
// unit's parcel rows (PARC_PL_JP) with it: another planner sees the unit
// whole or gone, never half of it.

#include "forest/stores/central/CentralCopy.h"
#include "forest/stores/central/CentralDialogs.h"

#include "forest/codelists/LoginForms.h"
#include "platform/port/sql/PgConnection.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <functional>
#include <memory>

namespace pluvo::central {

// Where the aliases "LHP" and "LHP_NOVA" lead: the section of that name in
// the settings file, keys Host (a name or the folder of the server's
// socket), Port, Database and User. A password is never kept there: it
// comes from the login form. Throws CentralDbError naming the file and the
// section when the section has no database.
sql::PgAddress adresaAliasu(const QString &settingsFile, const QString &alias);

// A connection to the central database reached by an alias, for the login
// form (ConnectDatabaseNaAno). The password of a login goes to the server
// and is forgotten.
class CentralConnection : public EnterpriseDatabase {
public:
    explicit CentralConnection(const QString &settingsFile) : m_settings(settingsFile) {}
    bool Connected() const override { return m_db.isOpen(); }
    // Params: "USER NAME=…" and "PASSWORD=…" lines (others ignored).
    void Connect(const QString &alias, const QStringList &params) override;
    void Disconnect() { m_db.close(); }
    sql::PgConnection &db() { return m_db; }
    const QString &settingsFile() const { return m_settings; }

private:
    QString m_settings;
    sql::PgConnection m_db;
};

// Logs in under the alias with the user of its section (else "LHP"); the
// login form asks again after each failure. True at once when already connected.
bool prihlasCentralniDatabazi(CentralConnection &connection, const QString &alias = QStringLiteral("LHP"));

// How the hidden table grids of the unit list follow each other.
enum class RezimVazeb {
    Hierarchie, // each table below its parent's current row
    ProLHC,     // every table shows all rows of the current unit
    ProDreviny, // as ProLHC, but species, damage and afforestation below their storey
    Zadne       // no links: every table shows all rows of the database
};

// The link of one table's grid: the table whose current row it follows
// ("LHC" is the unit list; empty: none), the columns that must equal that
// row's, and the columns its rows are ordered by.
struct VazbaTabulky {
    QString master;
    QStringList masterFields;
    QStringList indexFieldNames;
};

class TFU_DTB_LES {
public:
    explicit TFU_DTB_LES(sql::Connection &db);
    sql::Connection &connection() { return m_db; }

    // "Zobraz jen LHC": the list in the order of LHC_KOD and LHC_KOD_ID,
    // staying on the unit it was on.
    void OtevriLHC();
    const QList<LhcRow> &QuLHC() const { return m_list; }
    // The current row; none in an empty list.
    const LhcRow *aktualni() const;
    int radek() const { return m_row; }
    void setRadek(int row) { m_row = m_list.isEmpty() ? -1 : std::clamp(row, 0, int(m_list.size()) - 1); }

    // Reopens the list and moves to the unit (or the last one before it).
    void nastavQuLHC(qint64 kod, qint64 kodId);

    // Deletes every row of the current unit but its LHC row, in one
    // transaction.
    void VyprazdniTabulkyProLHC();
    // "Zrus LHC": asks, then deletes the unit with its LHC row in one
    // transaction. Answers whether it was deleted.
    bool Button5Click();
    // "Přečísluj  LHC ": asks for the new pair ("Zadej LHC"), refuses one
    // that exists and asks again, renumbers every table in one
    // transaction. Answers whether it was renumbered.
    bool Button3Click();
    // "VybČárka": the stand groups whose text holds an apostrophe (units of
    // LHC_KOD_ID 0 and codes 100000 to 1000099), one condition line each.
    QStringList Button4Click();
    // "Kopíruj LHC": the current unit into the target database under a
    // pair asked for ("Zadej LHC"; a pair that exists is refused and asked
    // again). Answers the copy (not done after "Storno").
    WholeUnitCopy ButCopyLHCClick(sql::Connection &target, QStringList *log);

    // The species rows of the current unit into a new Paradox table at
    // `path` (ODD, DIL, POR, PSK, ETAZ, DR_ZKR, ID; a storey without species
    // as one row with an empty DR_ZKR), replacing the file. Answers how many
    // rows it wrote.
    int TabulkaDrevinychRad1(const QString &path);

    // ---- the tables of the database beside the list
    // Logs in (see `prihlaseni`), starts a transaction and opens the list
    // and the tables; refused with "V datbázi LHC nebudou tabulky
    // otevřeny." when the login fails.
    bool OtevriTabulky();
    // Closes the tables and commits an open transaction.
    void ZavriTabulky();
    bool tabulkyOtevreny() const { return m_tablesOpen; }

    // The four link modes: each closes the tables, sets the links, opens
    // the tables again and stays on the unit of the list.
    void NastavVazbyVTabulkach();
    void NastavVazbyVTabulkachProLHC();
    void NastavVazbyVTabulkachProDreviny();
    void ZrusVazbyVTabulkach();
    RezimVazeb rezimVazeb() const { return m_mode; }
    VazbaTabulky vazba(const QString &table) const;

    // The rows a table's grid shows under its link: those whose master
    // fields equal the current row of its master (none when the master has
    // none), ordered by its index fields; no rows while the tables are
    // closed.
    sql::ResultSet radkyTabulky(const QString &table);
    // The current row of a table's grid (first row when not set).
    int radekTabulky(const QString &table) const { return m_tableRow.value(table, 0); }
    void setRadekTabulky(const QString &table, int row) { m_tableRow.insert(table, std::max(row, 0)); }

    // Empties every table of the whole database but LHC (all units lose
    // their rows, the units stay listed), as one transaction; on a server
    // the tables are locked against the others meanwhile. Refused with
    // "Tabulky nebudou vyprázdněny." when the login fails.
    bool VyprazdniTabulky();

    // Reads the stand groups of the current unit and lets them go:
    // changes neither the data nor the list.
    void Button7Click();

    // The login the tables' operations run first; none: the connection
    // given is open already.
    std::function<bool()> prihlaseni;

    // The info line of the last step.
    QString info() const { return m_info; }

private:
    void setInfo(const QString &text);
    void deleteUnitRows(qint64 kod, qint64 kodId, bool withLhcRow);
    bool login();
    void setLinks(RezimVazeb mode, const QString &before, const QString &after);

    sql::Connection &m_db;
    QList<LhcRow> m_list;
    int m_row = -1;
    QString m_info;
    bool m_tablesOpen = false;
    RezimVazeb m_mode = RezimVazeb::Hierarchie;
    QHash<QString, int> m_tableRow;
};

} // namespace pluvo::central
