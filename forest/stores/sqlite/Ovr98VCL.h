#pragma once

// The data module of a plan kept in SQLite files: the source file with the
// stand hierarchy (one table per level, every child row pointing at its
// parent row through VAZBA), the plan-level database PHS.s3db and the
// category database KategPor.s3db in the sibling folder PHS, and the
// program's code-list database CiselLITE/ciselniky.s3db.
//
// Unlike the store's original form the module opens all or nothing: a file
// that cannot be opened or a table that is missing is a LiteStoreError
// naming the file and the table, and no module exists afterwards, so a unit
// never walks a half-opened store. The plan options of phs.ini are kept by
// the module of their source, not shared program-wide.

#include "forest/model/levels/e_LHC.h"
#include "forest/stores/paradox/PhsSettings.h"
#include "forest/stores/sqlite/LiteRowMaps.h"

#include "platform/port/sql/SqliteConnection.h"

#include <QSet>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pluvo {

class CodeListDatabase;
class TBezlesi;
class TDilec;
class TDrevina;
class TEtaz;
class TJinyPozemek;
class TKategorie1;
class TObecnyLesniPrvek;
class TOddeleni;
class TOstatni;
class TPorost;
class TPorostniSkupina;
class TPoskozeni;
class TZalesneni;
class TZvlSt;
class tciselnikVCL;

// A Czech error of the store: the message names the file and what is wrong.
class LiteStoreError : public std::runtime_error {
public:
    explicit LiteStoreError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// That the file (open for reading only) cannot be written into, in words
// that follow a colon: "do souboru … nelze zapisovat".
QString JenProCteniText(const QString &file);

// The program-wide path of the source file, set by whoever opens a source
// of the SQLite kind before its module is made.
QString &CestaZdrojeLite();

// A query of the module: its name and the statement that reads its table.
struct LiteQuery {
    QString name;
    QString statement;
    enum Connection { Source, Plan, Category, CodeLists } connection = Source;
    QString table() const;
};

// One row of the compartment table, as the compartment cursor holds it.
struct LiteCompartmentRow {
    qint64 rowid = -1;
    qint64 id = -1;
    qint64 vazba = -1;
    QVariant odd;
};

class TFOVR98VCL {
public:
    // Opens the source file (an existing file, never a new one), the
    // plan-level and category databases and the code-list database
    // (`codeLists` empty: the program's), reads phs.ini, fills the
    // program-wide lite code-list store and the required-species table, and
    // opens the hierarchy. Throws LiteStoreError. `readOnly` opens every
    // file for reading only (a statistics run); a file whose journal cannot
    // be switched to write-ahead logging (a full disk, a file the system
    // will not let us write) is opened for reading only too, with one
    // protocol line.
    explicit TFOVR98VCL(const QString &sourcePath, const QString &codeLists = QString(), bool readOnly = false);
    ~TFOVR98VCL();
    TFOVR98VCL(const TFOVR98VCL &) = delete;
    TFOVR98VCL &operator=(const TFOVR98VCL &) = delete;

    // ---- an empty store
    // Writes a new source file with every hierarchy table and the counter
    // table, and beside it PHS/PHS.s3db and PHS/KategPor.s3db with the
    // plan-level tables, and an empty lhc row with the unit's code. An
    // existing file is an error.
    static void createStore(const QString &sourcePath, int lhcKod = 0);
    // Writes a code-list database with every table the module reads.
    static void createCodeLists(const QString &path);

    // ---- files, settings and connections
    QString sourcePath() const { return m_sourcePath; }
    // Why the store cannot be saved into, naming its files that were to be
    // opened for writing but are open for reading only (a file this program
    // may not write, or one whose journal could not be switched): "do
    // souboru … nelze zapisovat", to follow a colon. Empty when nothing
    // stands in the way, and for a module opened for reading.
    QString procNelzeZapsat() const;
    QString AdresarPHS() const { return m_phsFolder; }
    const PhsSettings &settings() const { return m_settings; }
    // The source file's path as the connection's parameters hold it;
    // "params divný" without them.
    QString adresarLHPzparams() const;
    QString adresarPHSzparams() const;
    const QStringList &FDConLHPParams() const { return m_paramsLHP; }
    const QStringList &FDConPHSParams() const { return m_paramsPHS; }
    sql::SqliteConnection &FDConLHP() { return *m_lhp; }
    sql::SqliteConnection &FDConPHS() { return *m_phs; }
    sql::SqliteConnection &FDConKategpor() { return *m_kategpor; }
    CodeListDatabase &codeLists() { return *m_codeLists; }

    bool VerzeProParkV = false;
    bool VerzeProZezuzi = false;
    bool VerzeProZURUzezud = false;
    bool VerzeProZiduv = false;
    bool VerzeProVovAzor = false;
    TZpusobVyplneniPovinnehoMZD ZpusobVyplneniPovinnehoMZD = TZpusobVyplneniPovinnehoMZD::normalne;

    // Reads the plan options of the source's phs.ini into this module: the
    // settings, the five version flags and the MZD filling mode. They stay
    // the module's own (two sources open side by side keep theirs), and the
    // process's current folder is left alone: every file is named by its
    // full path.
    void spolecnesSP_Ovr98();

    lite::MapContext mapContext(TVcetneBarev colours) const;

    // ---- queries
    const std::vector<LiteQuery> &queries() const { return m_queries; }
    // The query whose statement reads the table (letter case aside); the
    // last one when two do; none when none does.
    const LiteQuery *najdiTabulku(const QString &name) const;
    // A new lite code-list store over the module's code-list queries, made
    // the program-wide one.
    tciselnikVCL *naplnCiselnikVCL();
    // Reads MelDrVyhl of the plan-level database into the program-wide
    // table: 116 rows at most, a message per extra row, "PRAZDNY" when empty.
    void NactiMelDRVyhlDBKdyzJe();

    // ---- the hierarchy
    // Checks the fifteen hierarchy tables and reads the compartment rows
    // (VAZBA, ODD, ID order) and the header's ID. Throws LiteStoreError.
    void OtevriSouboryLHP();
    void zavriSouboryLHP();
    // Reads the compartment rows again (after a save added or renumbered
    // one); the cursor stays on its row, at the end when that row is gone.
    void obnovRadkyOddeleni();
    bool souboryOtevreny() const { return m_open; }
    // The columns of a table of the source (letter case aside), read once
    // while the hierarchy is open.
    const lite::ColumnIndex &columnsOf(const QString &table);
    // The ID of the lhc row; none when the table has no row.
    std::optional<qint64> lhcId() const { return m_lhcId; }

    // The compartment cursor: FD_Odd of the original form.
    void FD_Odd_First() { m_oddAt = 0; }
    void FD_Odd_Next();
    bool FD_Odd_Eof() const { return m_oddAt >= int(m_odd.size()); }
    const LiteCompartmentRow *FD_Odd_Current() const;
    const std::vector<LiteCompartmentRow> &compartmentRows() const { return m_odd; }
    // Puts the cursor on the first row under the lhc row whose ODD, blanks
    // removed, equals the number; false (cursor at the end) when none does.
    bool nastavOddeleni_dleCislaVCL(const QString &cislo);
    // Puts the cursor on the compartment's own row (VAZBA, ODD and ID).
    bool nastavOddeleniObjVCL(const TOddeleni &odd);

    // ---- rows: positioning, insertion and numbering
    // Positioning: whether the element's row is in its table (VAZBA, the
    // designation as the level compares it, and ID); the level's current
    // row is then that row. An element never stored gives false at once; a
    // row not found gives false after a message naming the row the key
    // search reached and the element. Rows are looked up by their key, so a
    // row is found wherever it lies in the table.
    bool nastavDilecObjVCL(const TDilec &e);
    bool nastavPorostObjVCL(const TPorost &e);
    bool nastavSkupinuObjVCL(const TPorostniSkupina &e);
    bool nastavEtazObjVCL(const TEtaz &e);
    bool nastavDrevinuObjVCL(const TDrevina &e);
    bool nastavZalesneniObjVCL(const TZalesneni &e);
    bool nastavPoskozeniObjVCL(const TPoskozeni &e);
    bool nastavBezlesiObjVCL(const TBezlesi &e);
    bool nastavJinyPozemekObjVCL(const TJinyPozemek &e);
    bool nastavOstatniObjVCL(const TOstatni &e);
    bool nastavKategorieObjVCL(const TKategorie1 &e);
    // False at once, without a message, while the hierarchy is closed.
    bool nastavZvlStObjVCL(const TZvlSt &e);
    // The ID of the row a level stands on (the lhc row for the header, the
    // compartment cursor's row for compartments); -1 when none.
    qint64 aktualniRadek(const lite::LevelMap &level) const;

    // Insertion: a new row under the current row of the level's parent,
    // numbered from table id under the level's name (damage rows get no
    // ID), becomes the level's current row; its ID is the result. With an
    // element, the row holds the element's values, and the element takes
    // the row's ID, VAZBA and designation. The number and the row are
    // written in one transaction: both or neither. A compartment row gets
    // ODD 0 until its element says otherwise. Throws LiteStoreError when
    // the parent stands on no row or the row cannot be written.
    qint64 PridejRadekOddVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekDilVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekPorVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekPSVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekEtazVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekDrevVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekZalesneniVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekPoskVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekJinyPozemekVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekOstatniVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekBezlesiVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekPrekryvVCL(TObecnyLesniPrvek *e = nullptr);
    qint64 PridejRadekZvlStVCL(TObecnyLesniPrvek *e = nullptr);
    // Numbering: the next ID of the named counter of table id (a name
    // without a row starts at 0), written back at once in its own
    // transaction. Never below the highest ID its table already holds, so a
    // damaged counter cannot hand out a number twice.
    qint64 IDPridejVCL(const QString &tabulka);

    // ---- deleting
    // Deletes, in one transaction, the rows of the elements the compartment
    // lists as removed, each with every row below it (a stand with its
    // categories, special statuses, other land and areas; a species by its
    // own row, never by its code), then empties those sets. True when there
    // was nothing to delete; false after a message when the save was
    // refused (a row changed by another program, a half-read compartment):
    // the file and the sets are then as they were.
    bool SmazPresunDoSmazOddeleniVCL(TOddeleni &odd);
    // Deletes the compartment's row with everything below it, in one
    // transaction; false when its row is not in the file.
    bool SmazOddeleniDleObjektuVCL(const TOddeleni &odd);
    // Deletes one species row (found by its ID under its storey) with its
    // damage rows; false when it is not there.
    bool SmazDrevinaVCL(const TDrevina &dr);
    // Empties one table of the source in one transaction.
    void SmazVsechnyRadkyVCL(const QString &table);
    // Empties the source's data tables (the header and the numbering stay),
    // after the question "Dotaz na úplné vymazání zdroje" when asked and the
    // source holds compartments: "Ne" leaves all, "ukončit" makes the
    // program's quit request. One transaction; true when emptied.
    bool SmazVseVCL(bool dotazatSe);
    // Empties every plan-level table of the plan (the stands' special
    // statuses and categories too, and KategPor of the category database
    // when its file exists) but not the code list cisschu, after the
    // question when asked; each database in one transaction, a missing
    // table skipped with one warning line.
    bool SmazVsePHSvcl(bool dotazatSe);
    // Empties the plan-level tables a conversion fills (cisschu among them,
    // the stands' special statuses and categories of PHS.s3db not), without
    // a question, as the first step of a conversion.
    void SmazTabulkyPHSVCL();

    // Compartments some value of which could not be read: a save must not
    // write them back with defaults where the file held something else.
    void oznacCastecneNactene(qint64 rowId) { m_halfRead.insert(rowId); }
    bool JeCastecneNacteno(const TOddeleni &odd) const;

    // The statements the loader and the writer keep prepared.
    struct Cache;
    Cache &cache() { return *m_cache; }

private:
    void openSource();
    void readCompartmentRows();
    void requireTables(sql::SqliteConnection &c, const QString &file, const QStringList &tables);
    void fillQueries();
    struct RowLevel;
    static const RowLevel &rowLevel(int which);
    bool nastavRadek(const RowLevel &level, const TObecnyLesniPrvek &e);
    qint64 pridejRadek(const lite::LevelMap &level, TObecnyLesniPrvek *e);
    qint64 nextId(const QString &counter);
    // The rows below a level stand nowhere once the level moves.
    void zapomenRadkyPod(const lite::LevelMap &level);

    QString m_sourcePath;
    QString m_phsFolder;
    QString m_categoryPath;
    QString m_codeListPath;
    QStringList m_jenProCteni; // see procNelzeZapsat
    QStringList m_paramsLHP, m_paramsPHS, m_paramsKategpor, m_paramsCisel;
    std::shared_ptr<sql::SqliteConnection> m_lhp, m_phs, m_kategpor;
    std::unique_ptr<CodeListDatabase> m_codeLists;
    PhsSettings m_settings;
    std::vector<LiteQuery> m_queries;
    bool m_open = false;
    std::optional<qint64> m_lhcId;
    std::vector<LiteCompartmentRow> m_odd;
    int m_oddAt = 0;
    QHash<QString, lite::ColumnIndex> m_columns;
    QSet<qint64> m_halfRead;
    QHash<const lite::LevelMap *, qint64> m_current; // rows below the compartments
    std::unique_ptr<Cache> m_cache;
};

} // namespace pluvo
