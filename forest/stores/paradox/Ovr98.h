#pragma once

// The data module of a generation-98 plan store: the three databases (data
// folder, plan-level folder PHS, code-list folder), a table component per
// view of each table with the master-detail links of the stand hierarchy,
// the handlers that keep the proposal views on the current storey, the
// identifier counters, and the row operations the readers and writers use.
//
// Every posted row is written to its file at once by the table engine, but
// in a batch (a compartment written whole, see beginBatch), where each
// table's new rows reach its files together; the store has no
// transactions. A write the engine refuses (a key violation, a locked or
// read-only file, a row another program changed) reaches the
// caller as a bde::BdeError: nothing reports a failed write as done, and
// no handler swallows an error of the engine except where noted.

#include "forest/stores/paradox/Gen98Schema.h"
#include "forest/stores/paradox/PhsSettings.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/LocalSql.h"
#include "platform/port/bde/Table.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace pluvo {

class TLesniMnozina;
class TObecnyLesniPrvek;
class TOddeleni;
class TDilec;
class TPorost;
class TPorostniSkupina;
class TEtaz;
class TDrevina;
class TPoskozeni;
class TZalesneni;
class TBezlesi;
class TJinyPozemek;
class TOstatni;
class TKategorie1;
class TZvlSt;
class TMujTFDQueryTTable;

class TOvr98 {
public:
    // `programFolder` holds the working copies of in-place upgrades and the
    // code-list folder CISELNIK.
    explicit TOvr98(QString programFolder);
    ~TOvr98();
    TOvr98(const TOvr98 &) = delete;
    TOvr98 &operator=(const TOvr98 &) = delete;

    // ---- creating a store --------------------------------------------------
    // Writes every table of a new store: the data folder and the plan-level
    // folder (made when missing). OldTemplate writes the columns of the
    // oldest templates, for the upgrades to bring up to date. `encrypted`
    // protects the tables with the store's password.
    static void createStore(const QString &sourceFolder, gen98::Age age = gen98::Age::Current,
                            const gen98::Versions &versions = {}, bool encrypted = false);

    // ---- opening and closing ---------------------------------------------
    // The module's creation: the source entry of joq.ini (DATA, or DataNacist
    // while PouzitDataNacist is on), the folder chooser of the host unless
    // MANAGER is "NE" or BezDotazuNaZdroj is on (the choice is written back),
    // then openSource. False when the person left the chooser without a
    // folder ("Neúspěšné otevření souboru s údaji." was shown).
    bool FormCreate(bool newFolderButton = false);
    // Points the databases at the source folder (the plan-level folder is
    // its sibling PHS), reads phs.ini, opens the plan-level tables (creating
    // the organisation levels and protection tables that do not exist) and
    // the data tables, upgrading old tables in place. Throws the engine's
    // error of a table that neither opens nor can be repaired, and of a
    // plan-level table that exists but does not open (one that cannot be
    // written, a damaged one): such a table is never made anew.
    void openSource(const QString &sourceFolder);
    // A module for reading only (a statistics run), set before openSource:
    // every table is opened for reading, and nothing of the store is
    // created, upgraded, emptied or put aside; a plan-level table that is
    // missing stays closed and reads as empty.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }
    // Every table of the store refuses a text longer than its column
    // instead of cutting it (a copy from a store of wider columns), and
    // with `unencodable` one with a character the table's code page lacks
    // instead of writing "?" (a copy from a store of Unicode texts).
    void setRefuseCutTexts(bool refuse, bool unencodable = false);
    // Opens the data tables in their fixed order with their upgrades.
    void OtevriSoubory1();
    // The compartment reader a walk keeps between compartments: its cursors
    // keep the data files open, so the module drops it whenever it closes
    // its data tables or changes a table file.
    std::shared_ptr<void> &keptCompartmentReader() { return m_keptReader; }
    // Posts pending edits of the data components and closes them.
    void ZavriSoubory1();
    // Closes the plan-level tables.
    void zavriCiselniky();

    QString AdresarTabulek() const;
    // The journal a save keeps beside the data tables while it runs; one
    // left by a killed program is rolled back when the source is opened.
    QString DenikUkladani() const;
    QString AdresarPHS() const;
    QString programFolder() const { return m_programFolder; }
    const PhsSettings &settings() const { return m_settings; }

    // ---- identifiers -----------------------------------------------------
    // Gives the data table's row being inserted (or edited) a new ID from
    // the counter (its first 8 characters), posts it and puts it back into
    // edit for the caller to fill.
    // In a batch the counter is read once and kept in memory; the row is
    // left in insert (or edit) with its ID for the caller to fill and post.
    void PridelNoveID(bde::Table &idTable, bde::Table &data, const QString &counter);

    // ---- writing a whole compartment in one batch ---------------------------
    // A compartment written whole (an import) goes in one batch by default:
    // each data table holds its new rows and writes them together, and each
    // counter is read once and written once. Off, every row is written as
    // it is posted; both give the same tables.
    void setBatchedWrites(bool on) { m_batchedWrites = on; }
    bool batchedWrites() const { return m_batchedWrites; }
    // The tables are a working copy that its owner puts in place of the
    // store only when every write went well (an import): a save then keeps
    // no write journal and forces nothing to the disk, since a failed or
    // killed run leaves the store untouched anyway; the owner puts the copy
    // on the disk once before it swaps it in.
    void setWorkingCopy(bool on) { m_workingCopy = on; }
    bool workingCopy() const { return m_workingCopy; }
    // A writer that fills an emptied store compartment by compartment (an
    // import) needs none of the rows it wrote before: with this on, a
    // compartment written whole lets go of the data tables' rows in memory
    // once it stands, so that memory holds one compartment, not the plan.
    // The components then show no rows of the compartments written.
    void setForgetWrittenRows(bool on) { m_forgetWrittenRows = on; }
    bool forgetWrittenRows() const { return m_forgetWrittenRows; }
    // Lets go of the rows in memory of every data table a batch writes.
    void releaseWrittenRows();
    // Starts a batch on the open data tables.
    void beginBatch();
    // Writes the counters and the rows held; throws the engine's error.
    void writeBatch();
    // Gives up what a failed batch held: the rows held go, the counters
    // are read from ID.DB again. Ends the batch.
    void dropBatch() noexcept;
    // Ends a batch whose rows were written.
    void endBatch();

    // ---- adding rows under the current parent row --------------------------
    void PridejRadekOdd();
    void PridejRadekDil();
    void PridejRadekPor();
    void PridejRadekPS();
    void PridejRadekPOR_POZN();
    void PridejRadekPS_POZN();
    void PridejRadekEtaz();
    void PridejRadekDrev();
    void PridejNavrh();
    void PridejNavrhTV();
    void PridejNavrhTO();
    void PridejRadekPrekryv1();
    void PridejRadekZvlSt();
    // In a batch the damage row is left in insert for the caller to fill
    // and post whole (postNewDamage).
    void PridejRadekPosk();
    // Posts the damage row of a batch; a second damage of the same kind of
    // a species is refused with the handler's message (false).
    bool postNewDamage();
    bool inBatch() const { return m_inBatch; }
    void PridejRadekJinyPozemek();
    void PridejRadekOstatni();
    void PridejRadekBezlesi();

    // ---- deleting rows with what hangs below them -------------------------
    void SmazOddeleni();
    void SmazDilec();
    void SmazPorost();
    void SmazSkupinu();
    void SmazETAZ();
    void SmazDreviny();
    void SmazPoskoz();
    void SmazJednoPoskozeni();
    void SmazZalesneni();
    void SmazTV();
    void SmazTO();
    void SmazPror();
    void SmazZal();
    void SmazDrevina(const QString &drZkr, int idTV, int idTO);
    // Deletes every row the component shows, from the last one.
    static void SmazVsechnyRadky(bde::Table &table);
    // Empties every data table (ID.DB stays), after a question when asked.
    void SmazVse(bool dotazatSe);

    // ---- plan-level tables -------------------------------------------------
    // Creates a protection table (or ZvlSt.DB of the data folder) through its
    // component and opens it; a failure shows "nemuzu vytvorit tabulku ..."
    // and leaves the component closed.
    bool VytvorTabulku(bde::Table &component);
    void VytvorTbZvlStZdroj();
    // Empties the plan-level tables that are filled again from another store.
    void SmazTabulkyPHS();

    // ---- the proposal views ------------------------------------------------
    // Restricts the four proposal views to the current storey and their kinds.
    void nastavSetrange();

    // ---- components --------------------------------------------------------
    bde::Database DB_zr98, DB_ph98, Db_cisel98;
    bde::Table TB_LHC, TB_ODD, TB_DL, TB_Porost, TB_SK, TB_ETAZ, TB_DR;
    bde::Table TB_TEZOB, TB_NAVRH, TB_Pror, TB_ZAL, Tb_navrh1, Tb_Poskoz;
    bde::Table Tb_BZL, Tb_jine, Tb_OST, TB_PREKRYV1, TB_POR_POZN, TB_PS_POZN, Tb_ZvlSt, TB_ID;
    bde::Table TB_HS, TB_Majetky, TB_OLH, TB_OrgUr1, TB_OrgUr2, Tb_OrgUr3, TB_KATAStry, TB_porKTG1;
    bde::Table Tb_porZvlSt, Tb_probir, Tb_MelDrVyhl;
    bde::Table Tb_PorPO, Tb_PorPP, Tb_PorPR, Tb_PorNPR, Tb_PorNPP, Tb_PorEVL, Tb_PorSCHU, Tb_PorCHKO, Tb_PorNP,
        Tb_PorZvl, TB_PorKtg;

    // A code list of the program's folder by its component name; nullptr
    // for a name the module does not know.
    bde::Table *codeList(const QString &component);
    // Opens the code lists the module needs (a missing one, or one without
    // a declared column, ends the opening with the engine's error) and,
    // in one step that stops quietly at its first failure, the cadastral
    // and municipal lists.
    void otevriCiselniky();

    // Keeps a handle that the code-list store reads in place of its own
    // table (the binding of a source): the handle lives as long as the
    // module, and the store's slot empties itself when it goes.
    TMujTFDQueryTTable *keepFacadeTable(std::unique_ptr<TMujTFDQueryTTable> table);
    // Closes the kept handles over the component's file while `work` runs
    // (an exclusive use, emptying the file) and opens them again afterwards,
    // also when `work` fails, so that they show the rows written.
    void withFacadeTablesClosed(const bde::Table &component, const std::function<void()> &work);

    // The components that show a table file (NAVRH.DB has five).
    std::vector<bde::Table *> componentsOf(const QString &file);

    // ---- positioning on the row of an element (Ovr98Elements.cpp) ---------
    // Each moves its component to the row with the element's VAZBA,
    // designation and ID among the rows the component shows, and answers
    // whether it found one.
    bool nastavOddeleniObj(const TOddeleni *e);
    bool nastavDilecObj(const TDilec *e);
    bool nastavPorostObj(const TPorost *e);
    bool nastavSkupinuObj(const TPorostniSkupina *e);
    bool nastavEtazObj(const TEtaz *e);
    bool nastavDrevinuObj(const TDrevina *e);
    bool nastavPoskozeniObj(const TPoskozeni *e);
    bool nastavBezlesiObj(const TBezlesi *e);
    bool nastavJinyPozemekObj(const TJinyPozemek *e);
    bool nastavOstatniObj(const TOstatni *e);
    bool nastavKategorie1Obj(const TKategorie1 *e);
    bool nastavZvlStObj(const TZvlSt *e);
    bool nastavZalesneniObj1(const TZalesneni *e);
    // Positioning by scanning from the first row the component shows; true
    // leaves the cursor on the row found, false at the end.
    // The compartment under the header row whose number is written in
    // `SOdd` (blanks removed, so " 1 2" finds compartment 12).
    bool nastavOddeleni_dleCisla(const QString &SOdd);
    // The tending (kind 11) and regeneration-felling (kind 10) proposals of
    // a species: by its code, or by the row's ID kept with the species.
    bool nastavTezVychObj(const TDrevina *e);
    bool nastavTezVychObjID(const TDrevina *e);
    bool nastavTezObnObj(const TDrevina *e);
    bool nastavTezObnObjID(const TDrevina *e);
    // Deletes the compartment's row with everything below it when found.
    bool SmazOddeleniDleObjektu(const TOddeleni *e);
    // Deletes the rows of what the compartment holds in its sets of deleted
    // elements and empties those sets; true when every stored element was
    // found.
    bool SmazPresunDoSmazOddeleni(TOddeleni *e);
    // The same deletions, leaving the deleted sets as they are: each set
    // walked is listed, for the caller to empty once its save stands.
    bool SmazRadkySmazanychOddeleni(TOddeleni *e, std::vector<TLesniMnozina *> &deletedSets);

    // ---- in-place upgrades (Ovr98Upgrade.cpp) --------------------------------
    enum class UpgradeMethod { ByName, ByPath, WorkingCopy };
    // Runs the statements (ALTER/UPDATE clauses after the table's name) on
    // the table file of `component`, closing every component of the file
    // first and opening those that were open afterwards. A working copy is
    // put back only when every statement succeeded, so a failed upgrade
    // leaves the table as it was.
    void upgradeTable(bde::Table &component, UpgradeMethod method, const QStringList &clauses);
    // Adds the columns when `trigger` is missing from the open component.
    bool upgradeWhenMissing(bde::Table &component, const QString &trigger, UpgradeMethod method,
                            const QStringList &clauses);
    // Widens a text column to 70 characters keeping its values.
    void widenTo70(bde::Table &component, const QString &column);
    void PridejTBH();
    // The writers' upgrades: each adds its columns on a working copy when
    // the trigger column is missing; errors go up to the writer.
    void PridejStareOzn();
    void PridejCIL_HS();
    void PridejPolozkySkupinyProSumavu();
    void PridejPolozkyEtazeProSumavu();
    // The colour twins (and the columns of the ZURU version). A block that
    // alters several tables stops at the first table that fails: the tables
    // before it keep their new columns.
    void PridejBarvy();
    void PridejPLTaOchrPrir();
    void doplnPROC_HSdoEtaze();
    void upgradePlanTables();

    // Which change stamp of the table engine a compartment (by its row ID)
    // was read at, so that its save refuses rows another program changed
    // since (bde::Table::setStaleAfter); 0 when not known.
    void rememberCompartmentRead(qint64 id, quint64 stamp) { m_compartmentReadAt[id] = stamp; }
    quint64 compartmentReadAt(qint64 id) const { return m_compartmentReadAt.value(id, 0); }
    // Sets the stamp on every table of the store (0: each row as edited).
    void setStaleAfter(quint64 stamp);

private:
    QHash<qint64, quint64> m_compartmentReadAt;
    // The data tables of a running batch (one component per file) and the
    // counters it took: the last ID given by counter name.
    std::vector<bde::Table *> batchTables();
    bool m_batchedWrites = true;
    bool m_workingCopy = false;
    bool m_forgetWrittenRows = false;
    bool m_inBatch = false;
    std::vector<bde::Table *> m_batchTables;
    QHash<QString, qint64> m_batchIds;
    struct Component {
        bde::Table *table;
        const bde::Database *database;
        QString file;
    };
    void bind(bde::Table &table, const bde::Database &db, const QString &file);
    void attachEvents();
    void addChildRow(bde::Table &table, bde::Table &parent, const QString &counter,
                     const std::function<void(bde::Table &)> &preset = {});
    void openData(bde::Table &table);
    void openOrCreatePlanTable(bde::Table &table);
    void dropEmptyRow(bde::Table &table, const QString &column);
    void addMissingProposals();
    void refuseSecondDamage(bde::Table &table);
    static QString secondDamageText();
    static bool hasField(const bde::Table &table, const QString &name);
    static void postPending(bde::Table &table);
    // Read-only cursors of their own on the open data tables: while they are
    // open, closing and opening the tables again keeps their rows and sorted
    // orders in memory instead of reading the files anew.
    void holdDataTables();
    // The compartment reader kept between compartments (Gen98CompartmentRead.cpp).
    std::shared_ptr<void> m_keptReader;
    void releaseHeldTable(const QString &filePath);

    std::vector<std::unique_ptr<bde::Table>> m_heldTables;

    QString m_programFolder;
    bool m_readOnly = false;
    PhsSettings m_settings;
    std::vector<Component> m_components;
    std::vector<std::pair<QString, std::unique_ptr<bde::Table>>> m_codeLists;
    bool m_damageGuard = false;
    // The handles the code-list store reads (keepFacadeTable).
    std::vector<std::unique_ptr<TMujTFDQueryTTable>> m_facadeTables;
};

// RoundTo2Decimals: hundredths, halves to even.
double RoundTo2Decimals(double x);

} // namespace pluvo
