#pragma once

// The data module of a generation-97 plan store: three databases (the
// source folder, the plan-level folder PHS beside it, the code-list folder
// CISELNIK of the program), a table component per view of each table with
// the master-detail links of the stand hierarchy, the proposal views kept on
// the current storey, the plan-level tables and the code lists.
//
// Plan data of this generation are only read. The module writes only when
// it opens a source: three old tables get the columns they lack (on a
// working copy that replaces the table only when the change succeeded), and
// a missing ORGUR1.DB or ORGUR2.DB is created empty for the user to fill.

#include "forest/stores/paradox/Gen97Schema.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <functional>
#include <memory>
#include <vector>

namespace pluvo {

class TMujTFDQueryTTable;

class TOvr {
public:
    // `programFolder` holds joq.ini and the code-list folder CISELNIK.
    explicit TOvr(QString programFolder);
    ~TOvr();
    TOvr(const TOvr &) = delete;
    TOvr &operator=(const TOvr &) = delete;

    // The module's creation: the entry DATA of joq.ini, the folder question
    // unless MANAGER is exactly "NE" (the choice is written back), then
    // openSource. False, after "Neuspěšné otevření souboru s údaji.", when
    // the person left the question without a folder; joq.ini stays as it was.
    bool FormCreate();
    // Points the databases at the source folder, opens its tables with the
    // repairs, the organisation levels (created when they do not exist;
    // one that exists and does not open is the opening's error, never made
    // anew), the code lists and the plan-level tables. A table that cannot
    // be opened throws the engine's error naming it.
    void openSource(const QString &sourceFolder);
    // A module for reading only (a statistics run), set before openSource:
    // every table is opened for reading; nothing is repaired or created,
    // and an organisation level that is missing stays closed.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Opens the data tables, repairing BEZLESI.DB, JINE_POZ.DB and
    // OST_POZ.DB when they lack their newer columns.
    void OtevriSoubory1();
    // Limits the four proposal views to the current storey and their kinds
    // of work.
    void nastavSetrange();
    // The range procedure as the module hands it to its readers.
    std::function<void()> nastavSetrange1;

    QString AdresarTabulek() const { return DB_zr.folder(); }
    QString AdresarPHS() const;
    QString programFolder() const { return m_programFolder; }

    // ---- components ----------------------------------------------------
    bde::Database DB_zr, DB_ph, Db_cisel;
    bde::Table TB_ODD, TB_DL, TB_Porost, TB_SK, TB_ETAZ, TB_DR, Tb_Poskoz;
    bde::Table TB_TEZOB, TB_NAVRH, TB_Pror, TB_ZAL, Tb_navrh1;
    bde::Table TB_POR_POZN, TB_PS_POZN, TB_PREKRYV, Tb_BZL, Tb_jine, Tb_ost, Tb_LHC, TB_ID;
    bde::Table TB_Majetky, Tb_katastry, TB_HS, TB_OLH, TB_OrgUr1, TB_OrgUr2, TB_MEL_DREV, TB_porKTG;

    // A code list by its component name ("Tb_Nal", "tb_DrevCis"); nullptr
    // for a name the module does not know.
    bde::Table *codeList(const QString &component);
    // A plan-level table or code list by component name (either kind).
    bde::Table *component(const QString &name);

    // Keeps a handle the code-list store reads (see PriradCiselnik_DB).
    TMujTFDQueryTTable *keepFacadeTable(std::unique_ptr<TMujTFDQueryTTable> table);

private:
    struct Bound {
        bde::Table *table;
        const gen97::TableDef *def;
        QStringList undeclared; // columns of the file this view does not declare
    };
    void bind(bde::Table &table, const bde::Database &db, const char *file, const char *name,
              QStringList undeclared = {});
    const Bound *boundOf(const bde::Table &table) const;
    // Opens the component and checks its declared columns; throws naming the
    // table and the first missing column.
    void openDeclared(bde::Table &table);
    bool tryOpen(bde::Table &table);
    // Runs the statement against a copy of the table's files in a temporary
    // folder; the copy replaces the table only when the statement succeeded.
    void repair(bde::Table &table, const QString &statement);
    void openOrganisationLevel(bde::Table &table, const char *label);

    QString m_programFolder;
    bool m_readOnly = false;
    std::vector<Bound> m_bound;
    std::vector<std::pair<QString, bde::Table *>> m_names;
    std::vector<std::unique_ptr<bde::Table>> m_codeLists;
    std::vector<std::unique_ptr<TMujTFDQueryTTable>> m_facadeTables;
};

} // namespace pluvo
