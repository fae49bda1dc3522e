// The SQLite data module: its files, connections, queries and plan options,
// the compartment cursor, and the empty store the program writes itself.

#include "forest/stores/sqlite/Ovr98VCL.h"

#include "forest/codelists/CiselnikVCL.h"
#include "forest/codelists/CodeListDatabase.h"
#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/sets/ForestText.h"
#include "forest/stores/paradox/MelDrVyhl.h"
#include "forest/stores/sqlite/LiteStoreCache.h"

#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace pluvo {

using lite::ColumnIndex;

namespace {

// The plan-level tables of PHS.s3db with their columns; the protection
// tables of the stands share one layout.
struct PlanTable {
    // Its prefix also decides the layout, see isProtectionTable, and the compare there heeds
    // letter case.
    const char *name;
    // Null means that no table is created for the entry: KategPor differs from kategpor in letter
    // case alone, and SQLite would refuse it as a second table of the same name. For a protection
    // table this holds just its own code columns.
    const char *columns;
};

// %1 takes the table's own code columns. For PorNP the middle becomes "ID INTEGER, NP_KOD INTEGER,
// NP_Z_KOD INTEGER, NAZEV TEXT".
constexpr const char *kProtection = "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, PSKBzlJp TEXT, ID INTEGER, %1, NAZEV TEXT";

constexpr PlanTable kPlanTables[] = {
    {"orgur1", "KOD TEXT, POPIS TEXT"},
    {"orgur2", "KOD TEXT, POPIS TEXT"},
    {"orgur3", "KOD TEXT, POPIS TEXT"},
    {"MAJETKY", "MAJ_KOD TEXT, MAJ_DRUH INTEGER, MAJ_NAZ TEXT"},
    {"OLH", "Kod TEXT, POPIS TEXT, ICO_RC TEXT, OKR_URAD TEXT, CIS_LIC TEXT"},
    {"TAB_HS", "CISLO_HS INTEGER, NAZEV_HS TEXT, OBMYTI INTEGER, OBN_DOBA INTEGER, POD_MEL_DR INTEGER, "
               "ODVOZ_TEZ TEXT, SEST_DTO TEXT"},
    {"HospSoubPHS", "Kod TEXT, POPIS TEXT"},
    {"DrKtgPhs", "Kod TEXT, POPIS TEXT"},
    {"LesTypPhs", "Kod TEXT, POPIS TEXT"},
    {"SpecPodHsPHS", "Kod TEXT, POPIS TEXT"},
    {"Probir", "DREVINA TEXT, PODMINKA TEXT, ProcTV1 INTEGER, ProcTV2 INTEGER, ProcTV3 INTEGER, ProcTV4 INTEGER, "
               "ProcTV5 INTEGER, ProcTV6 INTEGER, ProcTV7 INTEGER, ProcTV8 INTEGER, ProcTV9 INTEGER, "
               "ProcTV10 INTEGER, ProcTV11 INTEGER, ProcTV12 INTEGER, ProcTV13 INTEGER, ProcTV14 INTEGER, "
               "ProcTV15 INTEGER, ProcTV16 INTEGER, ProcTV17 INTEGER, ProcTV18 INTEGER, ProcTV19 INTEGER"},
    {"MelDrVyhl", "oHS INTEGER, LT TEXT, hDR TEXT, p INTEGER, DR TEXT"},
    {"PorKtg", "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, KTG TEXT, TEXT TEXT"},
    {"PorZvl", "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, ZVL_KOD INTEGER, TEXT TEXT"},
    {"PorPO", "PO_KOD INTEGER"},
    {"PorPP", "PP_KOD INTEGER"},
    {"PorPR", "PR_KOD INTEGER"},
    {"PorNPR", "NPR_KOD TEXT"},
    {"PorNPP", "NPP_KOD TEXT"},
    {"PorEVL", "EVL_KOD TEXT"},
    {"PorNP", "NP_KOD INTEGER, NP_Z_KOD INTEGER"},
    {"PorSCHU", "SCHU_KOD INTEGER"},
    {"PorCHKO", "CHKO_KOD INTEGER, CHKO_Z_KOD INTEGER"},
    {"kategpor", "ODD INTEGER, DIL TEXT, POR TEXT, ID INTEGER, KATEGORIE TEXT"},
    {"KategPor", nullptr},
    {"ZvlStPor", "ODD INTEGER, DIL TEXT, POR TEXT, ID INTEGER, ZVL_STATUT TEXT"},
    {"cisschu", "SCHU_KOD INTEGER, SCHU_NAZEV TEXT, SCHU_SML TEXT, SCHU_POPIS TEXT"},
};

bool isProtectionTable(const char *name)
{
    // PorKtg and PorZvl share the prefix but spell out their full column lists, so they must not
    // be put into the shared layout. Another table added under "Por" gets that layout unless it is
    // excluded here too.
    return qstrncmp(name, "Por", 3) == 0 && qstrcmp(name, "PorKtg") != 0 && qstrcmp(name, "PorZvl") != 0;
}

QString planTableSql(const PlanTable &t)
{
    // Callers skip entries whose columns are null before coming here. createCodeLists takes the
    // column list back out of this text by cutting at the first parenthesis and dropping the last
    // character, so the statement must keep ending in the closing parenthesis, with nothing such
    // as a table option after it.
    const QString columns = isProtectionTable(t.name) ? QString::fromLatin1(kProtection).arg(QLatin1String(t.columns))
                                                      : QString::fromLatin1(t.columns);
    return QStringLiteral("CREATE TABLE ") + sql::SqliteConnection::quoteIdentifier(QLatin1String(t.name)) +
           QStringLiteral(" (") + columns + QStringLiteral(")");
}

// The queries of the plan-level and category databases, in the order of
// the module's lists.
struct PlanQuery {
    const char *name;
    // Used both in the query's text and, in the constructor, in the list of tables the file must
    // contain.
    const char *table;
    // Decides which file is checked for the table: Plan entries against PHS.s3db, Category entries
    // against the category file.
    LiteQuery::Connection connection;
};
// These entries go into the module's list first, and fillQueries leaves out a code list whose
// table is already there. FD_PorKtg1 is the one entry on the category connection, so kategpor is
// the one table demanded of that file.
constexpr PlanQuery kPlanQueries[] = {
    {"FD_OrgUr1", "orgur1", LiteQuery::Plan},         {"FD_orgUr2", "orgur2", LiteQuery::Plan},
    {"FD_orgUr3", "orgur3", LiteQuery::Plan},         {"FD_Majetky", "MAJETKY", LiteQuery::Plan},
    {"FD_OLH", "OLH", LiteQuery::Plan},               {"FD_HS", "TAB_HS", LiteQuery::Plan},
    {"FD_HospSoubPHS", "HospSoubPHS", LiteQuery::Plan}, {"fd_DrKtgPhs", "DrKtgPhs", LiteQuery::Plan},
    {"fd_LesTypPhs", "LesTypPhs", LiteQuery::Plan},   {"FD_SpecPodHsPHS", "SpecPodHsPHS", LiteQuery::Plan},
    {"FD_Probir", "Probir", LiteQuery::Plan},         {"FD_MelDrVyhl", "MelDrVyhl", LiteQuery::Plan},
    {"FD_PorKtg", "PorKtg", LiteQuery::Plan},         {"FD_PorZvl", "PorZvl", LiteQuery::Plan},
    {"FD_PorPO", "PorPO", LiteQuery::Plan},           {"FD_PorPP", "PorPP", LiteQuery::Plan},
    {"FD_PorPr", "PorPR", LiteQuery::Plan},           {"FD_PorNPR", "PorNPR", LiteQuery::Plan},
    {"FD_PorNPP", "PorNPP", LiteQuery::Plan},         {"FD_PorEVL", "PorEVL", LiteQuery::Plan},
    {"FD_PorNP", "PorNP", LiteQuery::Plan},           {"FD_PorSCHU", "PorSCHU", LiteQuery::Plan},
    {"FD_PorCHKO", "PorCHKO", LiteQuery::Plan},       {"FD_PorKtg1", "kategpor", LiteQuery::Category},
};

// The hierarchy queries: FD_LHC, the fourteen levels, FD_ID.
constexpr const char *kLevelQueries[] = {"FD_Odd", "FD_DL",   "FD_POROST", "FD_Prekryv", "FD_zvlSt",
                                         "FD_BZL", "FD_JINE", "FD_OST",    "FD_SK",      "FD_ETAZ",
                                         "FD_Zalesneni", "FD_DR", "FD_Poskoz"};

QString sqlType(lite::Val v)
{
    // By SQLite's affinity rules INTEGER columns turn number-like text into numbers, DOUBLE
    // columns keep reals and VARCHAR columns keep text, so a designation such as "01" in a VARCHAR
    // column does not lose its zero.
    switch (v) {
    case lite::Val::Int:
        return QStringLiteral("INTEGER");
    case lite::Val::Real:
        return QStringLiteral("DOUBLE");
    case lite::Val::Text:
        return QStringLiteral("VARCHAR");
    }
    return {};
}

// Every column of a level as the empty store declares it: ID and VAZBA,
// the level's own and shared columns, the owners' designations, colours.
QStringList levelColumns(const lite::LevelMap &map)
{
    QStringList out;
    // SQLite compares column names without letter case and refuses a table that declares one
    // twice. The first declaration wins, so the order of the add calls below decides the type of a
    // column named by several sources.
    QSet<QString> seen;
    auto add = [&](const QString &name, const QString &type) {
        if (seen.contains(name.toLower()))
            return;
        seen.insert(name.toLower());
        out << sql::SqliteConnection::quoteIdentifier(name) + QLatin1Char(' ') + type;
    };
    // Besides the levels numbered by a counter, poskoz and lhc get an ID as well.
    if (map.counter || qstrcmp(map.table, "poskoz") == 0 || qstrcmp(map.table, "lhc") == 0)
        add(QStringLiteral("ID"), QStringLiteral("INTEGER"));
    // The unit is the top of the hierarchy and has no parent row to point at.
    if (qstrcmp(map.table, "lhc") != 0)
        add(QStringLiteral("VAZBA"), QStringLiteral("INTEGER"));
    for (const lite::ColumnMap &m : map.columns)
        add(QLatin1String(m.column), sqlType(m.val));
    if (map.shared)
        for (const lite::ColumnMap &m : map.shared->columns)
            add(QLatin1String(m.column), sqlType(m.val));
    // map.parents says how many of these names, from the left, the level repeats: 3 gives ODD
    // INTEGER, DIL VARCHAR, POR VARCHAR. It must not exceed the six names listed.
    constexpr const char *parents[] = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"};
    for (int i = 0; i < int(map.parents); ++i)
        add(QLatin1String(parents[i]), i == 0 ? QStringLiteral("INTEGER") : QStringLiteral("VARCHAR"));
    if (map.shared)
        for (const lite::ColourMap &c : map.shared->colours)
            add(QLatin1String(c.column), QStringLiteral("INTEGER"));
    for (const lite::ColourMap &c : map.colours)
        add(QLatin1String(c.column), QStringLiteral("INTEGER"));
    return out;
}

QString folderOf(const QString &path)
{
    // Looks for forward slashes alone, so a native path has to be converted first. "/d/LHP/a.s3db"
    // gives "/d/LHP", and a second call gives "/d". A path with no slash gives an empty text.
    const int cut = int(path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : path.left(cut);
}

QString paramPath(const QStringList &params)
{
    // The path is expected in the second entry, where the constructor puts "Database=...". A
    // shorter list yields this text in place of a path.
    if (params.size() < 2)
        return QStringLiteral("params divný");
    const QString entry = params.at(1);
    // Cut at the first equals sign, so a path that contains one itself stays whole. An entry with
    // no equals sign is returned unchanged, since -1 + 1 is 0.
    return entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
}

// The fifteen tables of the hierarchy: lhc, the fourteen levels, id.
QStringList hierarchyTables()
{
    // lhc is put first by hand and skipped in the loop, because the maps contain it as well; id
    // has no map and is added at the end.
    QStringList tables{QStringLiteral("lhc")};
    for (const lite::LevelMap *map : lite::hierarchyMaps())
        if (qstrcmp(map->table, "lhc") != 0)
            tables << QString::fromLatin1(map->table);
    tables << QStringLiteral("id");
    return tables;
}

// Writes a new database file: made beside under another name in one
// transaction and renamed when whole, so that an interrupted run leaves no
// half-made file where the store looks.
void writeNewDatabase(const QString &file, const std::function<void(sql::SqliteConnection &)> &fill)
{
    const QString partial = file + QStringLiteral(".part");
    // A partial file left by an interrupted run would otherwise be opened again with tables
    // already in it.
    QFile::remove(partial);
    try {
        {
            // The inner block closes the connection before the rename; an open database file
            // cannot be renamed on every system. fill runs inside the transaction begun here, so
            // it must not begin or commit one itself.
            sql::SqliteConnection db(partial, sql::SqliteConnection::Mode::Create);
            db.begin();
            fill(db);
            db.commit();
        }
        // QFile::rename does not overwrite, so a file that appeared under the final name meanwhile
        // is kept and the call fails. The failure is thrown as SqlError to share the clean-up and
        // the message below.
        if (!QFile::rename(partial, file))
            throw sql::SqlError(QStringLiteral("soubor nelze přejmenovat"));
    } catch (const sql::SqlError &e) {
        QFile::remove(partial);
        throw LiteStoreError(QStringLiteral("Soubor %1 nelze založit: %2").arg(file, e.message()));
    }
}

} // namespace

namespace {
std::function<void()> &liteWalSetupHook()
{
    // A static inside the function is made at the first call, so the hook can be set whatever the
    // order in which other static objects are built.
    static std::function<void()> hook;
    return hook;
}
} // namespace

void lite::setWalSetupHook(std::function<void()> hook)
{
    liteWalSetupHook() = std::move(hook);
}

void lite::callWalSetupHook()
{
    // Calling an empty std::function would throw, hence the test.
    if (liteWalSetupHook())
        liteWalSetupHook()();
}

// what() carries the message as UTF-8, while m_message keeps the QString so that it can be shown
// without converting back.
LiteStoreError::LiteStoreError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString &CestaZdrojeLite()
{
    // One value for the whole program, empty until set; callers read and change it through the
    // returned reference.
    static QString path;
    return path;
}

QString LiteQuery::table() const
{
    // Takes the last word of the first line: "Select * from lhc" gives "lhc". Further lines are
    // ignored, so conditions may follow on them, but the first line must end with the table's
    // name. A line of a single word is returned whole.
    const QString first = statement.section(QLatin1Char('\n'), 0, 0).trimmed();
    const int blank = int(first.lastIndexOf(QLatin1Char(' ')));
    return blank < 0 ? first : first.mid(blank + 1);
}

// Works in a fixed order: paths, connection parameters, connections, plan options, query list,
// table checks, code lists, and last the data read at the start. Each stage uses what the earlier
// ones set, and a LiteStoreError at any of them ends the construction. The plan folder is found
// beside the source's folder: for "/d/LHP/a.s3db" it is "/d/PHS".
TFOVR98VCL::TFOVR98VCL(const QString &sourcePath, const QString &codeLists, bool readOnly)
    : m_cache(std::make_unique<Cache>())
{
    // Separators are converted first because folderOf splits at forward slashes.
    m_sourcePath = DiskPath(QDir::fromNativeSeparators(sourcePath));
    const QString sourceFolder = folderOf(m_sourcePath);
    m_phsFolder = DiskPath(folderOf(sourceFolder) + QStringLiteral("/PHS"));
    const QString planPath = DiskPath(m_phsFolder + QStringLiteral("/PHS.s3db"));
    m_categoryPath = DiskPath(m_phsFolder + QStringLiteral("/KategPor.s3db"));
    // Without a category file of its own, the plan file serves as one, and the equal paths later
    // make both share a connection.
    if (!QFileInfo::exists(m_categoryPath))
        m_categoryPath = planPath;
    m_codeListPath = codeLists.isEmpty() ? CodeListDatabase::DefaultPath() : DiskPath(codeLists);

    // In each of these lists the Database entry must stay second: paramPath reads it by position.
    m_paramsCisel = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + m_codeListPath,
                     QStringLiteral("LockingMode=Normal"), QStringLiteral("Synchronous=Normal")};
    m_paramsLHP = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + m_sourcePath,
                   QStringLiteral("DateTimeFormat=Binary"), QStringLiteral("LockingMode=Normal"),
                   QStringLiteral("Synchronous=Normal")};
    m_paramsPHS = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + planPath,
                   QStringLiteral("DateTimeFormat=Binary"), QStringLiteral("LockingMode=Normal"),
                   QStringLiteral("Synchronous=Normal")};
    m_paramsKategpor = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + m_categoryPath,
                        QStringLiteral("DateTimeFormat=Binary")};

    // The module's connections are its own (never handed out) and used by
    // the thread that uses the module: SQLite keeps no lock for them, so
    // the values of thousands of rows are read and bound without a lock turn
    // each.
    constexpr auto threads = sql::SqliteConnection::Threads::OneThreadAtATime;
    // Opens one file and answers its connection, falling back to reading when the file cannot be
    // written. It throws LiteStoreError when the file is missing or is no readable database.
    auto open = [this, readOnly, threads](const QString &path) {
        if (!QFileInfo(path).isFile())
            throw LiteStoreError(QStringLiteral("Soubor %1 neexistuje.").arg(path));
        auto c = std::make_shared<sql::SqliteConnection>();
        // A file this program may not write (another user's, one whose
        // write bits are off) is read, and named among those that cannot
        // be written.
        const bool writes = !readOnly && sql::SqliteConnection::takesWrites(path);
        // Recorded just where writing was wanted: a module opened read-only on purpose does not
        // list its files as unwritable, and procNelzeZapsat stays empty for it.
        if (!readOnly && !writes)
            m_jenProCteni << path;
        try {
            c->open(path, writes ? sql::SqliteConnection::Mode::ReadWrite : sql::SqliteConnection::Mode::ReadOnly,
                    threads);
            // A file that is no database says so at its first statement.
            c->select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const sql::SqlError &e) {
            throw LiteStoreError(QStringLiteral("Soubor %1 nelze otevřít jako databázi SQLite: %2").arg(path, e.message()));
        }
        // Ends before the journal switch, which would have to write into the file.
        if (c->readOnly())
            return c;
        try {
            // Readers never wait for a writer and a save killed half way
            // leaves the last committed state; synchronous NORMAL is safe
            // in this mode (a commit is never half there).
            lite::callWalSetupHook();
            c->select(QStringLiteral("PRAGMA journal_mode = WAL"));
            c->execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
        } catch (const sql::SqlError &e) {
            // Switching the journal writes into the file: on a full disk
            // (or a file the system will not let us write) the store is
            // still read, but nothing is written into it.
            try {
                // The same connection object is opened again, now for reading, and probed again,
                // since the first probe was made through the other mode.
                c->open(path, sql::SqliteConnection::Mode::ReadOnly, threads);
                c->select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            } catch (const sql::SqlError &again) {
                throw LiteStoreError(
                    QStringLiteral("Soubor %1 nelze otevřít jako databázi SQLite: %2").arg(path, again.message()));
            }
            ProtokolRadek(QStringLiteral("Soubor %1 je otevřen jen pro čtení, do souboru nelze zapisovat: %2")
                              .arg(path, e.message()));
            m_jenProCteni << path;
        }
        return c;
    };
    m_lhp = open(m_sourcePath);
    // Checked before the plan files are opened, so a source of the wrong kind is reported first.
    requireTables(*m_lhp, m_sourcePath, hierarchyTables());
    m_phs = open(planPath);
    // When both paths are equal the connection is shared, so the file is opened once and would be
    // named once among the unwritable ones.
    m_kategpor = m_categoryPath == planPath ? m_phs : open(m_categoryPath);

    // Has to come before fillQueries and the code lists, which both depend on
    // CiselnikZvlStBezOchrPrir, and after m_phsFolder is set, where the options are read from.
    spolecnesSP_Ovr98();

    fillQueries();

    // The plan-level and category tables, then the code lists.
    QStringList plan, category;
    // Splits the required tables by file. When the category table is kept in the plan file, the
    // second check simply looks into that file again.
    for (const PlanQuery &q : kPlanQueries)
        (q.connection == LiteQuery::Plan ? plan : category) << QString::fromLatin1(q.table);
    requireTables(*m_phs, planPath, plan);
    requireTables(*m_kategpor, m_categoryPath, category);
    m_codeLists = std::make_unique<CodeListDatabase>(m_codeListPath, m_settings.CiselnikZvlStBezOchrPrir);
    if (!m_codeLists->IsOpen())
        throw LiteStoreError(QStringLiteral("Číselníky %1 nelze otevřít: %2").arg(m_codeListPath, m_codeLists->OpenError()));
    QStringList codeTables;
    // Taken from the finished query list, so a table already served by a plan query is not
    // demanded of the code-list file.
    for (const LiteQuery &q : m_queries)
        if (q.connection == LiteQuery::CodeLists)
            codeTables << q.table();
    requireTables(*m_codeLists->Connection(), m_codeListPath, codeTables);

    naplnCiselnikVCL();
    OtevriSouboryLHP();
    NactiMelDRVyhlDBKdyzJe();
}

// Defined here, where Cache is a complete type, as destroying the unique_ptr to it requires.
TFOVR98VCL::~TFOVR98VCL() = default;

void TFOVR98VCL::fillQueries()
{
    m_queries.clear();
    const QString select = QStringLiteral("Select * from ");
    // The plan queries must be in the list before the loop over code lists, which asks
    // najdiTabulku what is already there.
    for (const PlanQuery &q : kPlanQueries)
        m_queries.push_back({QString::fromLatin1(q.name), select + QLatin1String(q.table), q.connection});
    for (int i = 0; i < kVclQueryCount; ++i) {
        const VclQuery q = VclQuery(i);
        QString table = tciselnikVCL::TableOf(q);
        // Lists with no table are left out, and so are those whose table an earlier query already
        // reads, whether a plan query or another code list.
        if (table.isEmpty() || najdiTabulku(table))
            continue;
        // Swapped after the test above, which therefore looks for the ordinary table name.
        if (q == VclQuery::fd_ZVL_Stat && m_settings.CiselnikZvlStBezOchrPrir)
            table = QStringLiteral("ZVL_STBzOchr");
        m_queries.push_back({tciselnikVCL::QueryName(q), select + table, LiteQuery::CodeLists});
    }
    m_queries.push_back({QStringLiteral("FD_LHC"), select + QStringLiteral("lhc"), LiteQuery::Source});
    const auto maps = lite::hierarchyMaps();
    // Names and maps are paired by position, so kLevelQueries must follow the order of
    // hierarchyMaps(). The loop leaves out the last map; the unit's query is added separately
    // above.
    for (std::size_t i = 0; i + 1 < maps.size(); ++i)
        m_queries.push_back({QString::fromLatin1(kLevelQueries[i]), select + QLatin1String(maps[i]->table),
                             LiteQuery::Source});
    m_queries.push_back({QStringLiteral("FD_ID"), select + QStringLiteral("id"), LiteQuery::Source});
}

void TFOVR98VCL::requireTables(sql::SqliteConnection &c, const QString &file, const QStringList &tables)
{
    // The file's tables in one statement (names compare without letter case).
    QSet<QString> present;
    try {
        for (const sql::Row &row :
             c.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')")).rows)
            present.insert(row.value(0).toString().toLower());
    } catch (const sql::SqlError &e) {
        throw LiteStoreError(QStringLiteral("Soubor %1 nelze číst: %2").arg(file, e.message()));
    }
    for (const QString &t : tables)
        if (!present.contains(t.toLower()))
            throw LiteStoreError(QStringLiteral("V souboru %1 chybí tabulka %2.").arg(file, t));
}

const LiteQuery *TFOVR98VCL::najdiTabulku(const QString &name) const
{
    // The search runs to the end, so of several queries on one table the last is answered; null
    // means none. The pointer leads into m_queries and does not outlive a refill of that list.
    const LiteQuery *found = nullptr;
    for (const LiteQuery &q : m_queries)
        if (q.table().compare(name, Qt::CaseInsensitive) == 0)
            found = &q;
    return found;
}

tciselnikVCL *TFOVR98VCL::naplnCiselnikVCL()
{
    // Needs m_codeLists, so the constructor calls it after the code-list file has been opened and
    // checked.
    return m_codeLists->naplnCiselnikVCL();
}

QString JenProCteniText(const QString &file)
{
    return QStringLiteral("do souboru %1 nelze zapisovat").arg(file);
}

QString TFOVR98VCL::procNelzeZapsat() const
{
    // An empty answer means that no file was found unwritable, so callers can use it as the test
    // itself.
    if (m_jenProCteni.isEmpty())
        return QString();
    if (m_jenProCteni.size() == 1)
        return JenProCteniText(m_jenProCteni.first());
    return QStringLiteral("do souborů %1 nelze zapisovat").arg(m_jenProCteni.join(QStringLiteral(", ")));
}

QString TFOVR98VCL::adresarLHPzparams() const
{
    // Gives the full path of the source file, unlike adresarPHSzparams, which gives a folder.
    return paramPath(m_paramsLHP);
}

QString TFOVR98VCL::adresarPHSzparams() const
{
    const QString path = paramPath(m_paramsPHS);
    // The substitute text for a short list contains no slash, and folderOf would turn it into an
    // empty text, so it is passed on as it is.
    return m_paramsPHS.size() < 2 ? path : folderOf(path);
}

void TFOVR98VCL::spolecnesSP_Ovr98()
{
    // Plan options of this source: the Paradox store's reader, with the key
    // of the Zezuzi version that only this store keeps.
    m_settings = PhsSettings::read(m_phsFolder, QString());
    {
        // Read after PhsSettings::read, whose result replaces m_settings as a whole and would wipe
        // a value set earlier. A missing CiselnikZvlStBezOchrPrir is read as ANO, a missing
        // VerzeProZezuzi as NE.
        IniFile ini(m_phsFolder + QStringLiteral("/phs.ini"));
        const QString section = QStringLiteral("ObecneParametry");
        m_settings.CiselnikZvlStBezOchrPrir =
            phsFlag(ini.ReadString(section, QStringLiteral("CiselnikZvlStBezOchrPrir"), QStringLiteral("ANO")));
        VerzeProZezuzi = phsFlag(ini.ReadString(section, QStringLiteral("VerzeProZezuzi"), QStringLiteral("NE")));
        const QString mzd = ini.ReadString(section, QStringLiteral("ZpusobVyplneniPovinnehoMZD"),
                                           QStringLiteral("dleTramveky2011"));
        // The words are compared exactly, letter case included. A missing key selects
        // dleTramveky2011, while an unknown word matches no branch and leaves the member's value
        // unchanged.
        if (mzd == QLatin1String("normalne"))
            ZpusobVyplneniPovinnehoMZD = TZpusobVyplneniPovinnehoMZD::normalne;
        else if (mzd == QLatin1String("dleBordimy"))
            ZpusobVyplneniPovinnehoMZD = TZpusobVyplneniPovinnehoMZD::dleBordimy;
        else if (mzd == QLatin1String("dleTramveky2011"))
            ZpusobVyplneniPovinnehoMZD = TZpusobVyplneniPovinnehoMZD::dleTramveky2011;
    }
    // Copied into members because mapContext builds the row maps' context from them; later changes
    // to m_settings do not reach that context.
    VerzeProParkV = m_settings.VerzeProPark;
    VerzeProZURUzezud = m_settings.VerzeProZURUzezud;
    VerzeProZiduv = m_settings.VerzeProZiduv;
    VerzeProVovAzor = m_settings.VerzeProVovAzor;
    // The switches of the value rules and the proposals hold for the whole
    // program, as with a Paradox store.
    m_settings.applyProgramWide();
}

lite::MapContext TFOVR98VCL::mapContext(TVcetneBarev colours) const
{
    // The colours come from the caller, the rest from the options spolecnesSP_Ovr98 stored, so
    // contexts made for the same module differ in their colours alone as long as those options
    // stay unchanged.
    lite::MapContext c;
    c.colours = colours;
    c.np = VerzeProParkV;
    c.pod = VerzeProZezuzi;
    c.slp = VerzeProZURUzezud;
    c.ziduv = VerzeProZiduv;
    c.cs = VerzeProVovAzor;
    return c;
}

void TFOVR98VCL::NactiMelDRVyhlDBKdyzJe()
{
    auto &table = PozadovaneMZD();
    sql::ResultSet rs;
    try {
        rs = m_phs->select(QStringLiteral("SELECT * FROM MelDrVyhl"));
    } catch (const sql::SqlError &e) {
        throw LiteStoreError(QStringLiteral("Tabulku MelDrVyhl souboru %1 nelze číst: %2").arg(paramPath(m_paramsPHS), e.message()));
    }
    // An empty table is marked in the first entry's LT; the other entries are not touched.
    if (rs.rows.isEmpty()) {
        table[0].LT = QStringLiteral("PRAZDNY");
        return;
    }
    const ColumnIndex cols(rs.columns);
    // A column the table lacks gives an invalid QVariant instead of an error here; the conversions
    // below decide what becomes of it.
    auto value = [&](const sql::Row &row, const char *column) {
        const int at = cols.of(column);
        return at >= 0 ? row.at(at) : QVariant();
    };
    auto codes = [](QString s) {
        s.remove(QLatin1Char(' '));
        return s.toUpper();
    };
    int k = 0;
    for (const sql::Row &row : rs.rows) {
        // Rows beyond the fixed size of the table are left out, each with its own message, and k
        // stays at kPocetMZD from then on.
        if (k >= kPocetMZD) {
            port::showMessage(QStringLiteral("V LiteTabulce MelDrVyhl nesmí být více než ") + QString::number(kPocetMZD) +
                              QStringLiteral(" řádků."));
            continue;
        }
        try {
            // Filled as a copy and stored after the last column has been converted, so a row that
            // fails half way leaves its entry as it was.
            strlt_MZD e = table[size_t(k)];
            e.oHS = int(lite::intValue(value(row, "oHS"), "oHS"));
            e.LT = codes(lite::textValue(value(row, "LT"), "LT"));
            e.hdr = lite::textValue(value(row, "hDR"), "hDR");
            e.p = int(lite::intValue(value(row, "p"), "p"));
            e.Dr = codes(lite::textValue(value(row, "DR"), "DR"));
            // With a comma in front, every code in the list is preceded by one: "sm, bk" becomes
            // "SM,BK" and then ",SM,BK". An empty list stays empty.
            if (!e.Dr.isEmpty() && !e.Dr.startsWith(QLatin1Char(',')))
                e.Dr.prepend(QLatin1Char(','));
            table[size_t(k)] = e;
        } catch (const lite::LiteValueError &error) {
            port::showMessage(QStringLiteral("Soubor %1, tabulka MelDrVyhl, řádek %2, sloupec %3: %4")
                                  .arg(paramPath(m_paramsPHS))
                                  .arg(k + 1)
                                  .arg(error.column(), error.detail()));
        }
        // Counted for a failed row too, so entries keep the positions of their rows: if the second
        // row fails, entry 1 keeps its former content and the third row still goes into entry 2.
        ++k;
    }
}

void TFOVR98VCL::OtevriSouboryLHP()
{
    // A second call while the files are open changes nothing, the cursor's position included.
    if (m_open)
        return;
    requireTables(*m_lhp, m_sourcePath, hierarchyTables());
    // The column lists are dropped because tables may have changed while the files were closed;
    // columnsOf reads them again when asked.
    m_columns.clear();
    readCompartmentRows();
    m_oddAt = 0;
    // Set last, so that a failed check or read leaves the module closed and the next call tries
    // again.
    m_open = true;
}

void TFOVR98VCL::obnovRadkyOddeleni()
{
    // The place is remembered by rowid because an index may shift: a compartment added earlier in
    // the order moves the current row from index 2 to 3. If the cursor was at the end, or its row
    // is gone, it ends up behind the last row.
    const qint64 at = FD_Odd_Eof() ? -1 : m_odd[std::size_t(m_oddAt)].rowid;
    readCompartmentRows();
    m_oddAt = int(m_odd.size());
    for (std::size_t i = 0; i < m_odd.size(); ++i)
        if (m_odd[i].rowid == at)
            m_oddAt = int(i);
}

void TFOVR98VCL::readCompartmentRows()
{
    try {
        // Prepared once while the files are open: a save of every
        // compartment reads these rows again after each one.
        if (!m_cache->unitRow) {
            m_cache->unitRow.emplace(m_lhp->prepare(QStringLiteral("SELECT ID FROM lhc ORDER BY rowid LIMIT 1")));
            m_cache->compartmentRows.emplace(
                m_lhp->prepare(QStringLiteral("SELECT ID, VAZBA, ODD, rowid FROM Oddeleni ORDER BY VAZBA, ODD, ID")));
        }
        // The first row of lhc names the unit. With none, m_lhcId stays unset and
        // nastavOddeleni_dleCislaVCL does not filter by unit.
        const sql::ResultSet lhc = m_cache->unitRow->select({});
        m_lhcId.reset();
        if (!lhc.rows.isEmpty())
            m_lhcId = lite::intValue(lhc.rows.first().value(0), "ID");
        // Read in place, row by row: after each save of a run of them.
        sql::PreparedStatement &odd = *m_cache->compartmentRows;
        m_odd.clear();
        odd.start({});
        try {
            // Positions in the SELECT above: ID, VAZBA, ODD, rowid. The two must be changed
            // together.
            static constexpr int kColumns[] = {0, 1, 2, 3};
            lite::Cell cells[4];
            while (odd.next()) {
                odd.values(kColumns, 4, cells);
                LiteCompartmentRow r;
                r.id = lite::intValue(cells[0], "ID");
                r.vazba = lite::intValue(cells[1], "VAZBA");
                // Kept as a variant rather than a number, because the searches compare the
                // designation as text.
                r.odd = lite::variantOf(cells[2]);
                // Read directly, without intValue, as SQLite's rowid is an integer in every row.
                r.rowid = cells[3].integer;
                m_odd.push_back(r);
            }
        } catch (...) {
            // Ended, so that it keeps no snapshot of the file open.
            odd.reset();
            throw;
        }
    } catch (const sql::SqlError &e) {
        throw LiteStoreError(QStringLiteral("Soubor %1 nelze číst: %2").arg(m_sourcePath, e.message()));
    } catch (const lite::LiteValueError &e) {
        throw LiteStoreError(QStringLiteral("Soubor %1, tabulka Oddeleni: %2 v sloupci %3.")
                                 .arg(m_sourcePath, e.detail(), e.column()));
    }
}

void TFOVR98VCL::zavriSouboryLHP()
{
    m_open = false;
    m_odd.clear();
    m_oddAt = 0;
    m_columns.clear();
    // Drops the prepared statements and remembered IDs along with the rows. The connections stay
    // open, so OtevriSouboryLHP can read everything again.
    m_cache->clear();
}

const ColumnIndex &TFOVR98VCL::columnsOf(const QString &table)
{
    // Kept under the lowered name, so different spellings of a table share one entry. The returned
    // reference leads into m_columns, which opening and closing the source files empty.
    auto it = m_columns.find(table.toLower());
    if (it != m_columns.end())
        return *it;
    QStringList names;
    for (const sql::SqliteColumn &c : m_lhp->columns(table))
        names << c.name;
    return *m_columns.insert(table.toLower(), ColumnIndex(names));
}

void TFOVR98VCL::FD_Odd_Next()
{
    // Stops one past the last row; further calls stay there.
    if (m_oddAt < int(m_odd.size()))
        ++m_oddAt;
}

const LiteCompartmentRow *TFOVR98VCL::FD_Odd_Current() const
{
    // Null at the end. The pointer leads into m_odd and is invalid once the rows are read again.
    return FD_Odd_Eof() ? nullptr : &m_odd[std::size_t(m_oddAt)];
}

bool TFOVR98VCL::nastavOddeleni_dleCislaVCL(const QString &cislo)
{
    // Called ahead of the search, so it takes effect even when no compartment is found.
    zapomenRadkyPod(lite::compartmentMap());
    QString want = cislo;
    // Spaces are removed from both sides, so "1 2" finds "12". The first match in the order VAZBA,
    // ODD, ID wins, and a miss leaves the cursor at the end.
    want.remove(QLatin1Char(' '));
    for (m_oddAt = 0; m_oddAt < int(m_odd.size()); ++m_oddAt) {
        const LiteCompartmentRow &r = m_odd[std::size_t(m_oddAt)];
        // Compartments of another unit in the same file are passed over.
        if (m_lhcId && r.vazba != *m_lhcId)
            continue;
        QString have = r.odd.toString();
        have.remove(QLatin1Char(' '));
        if (have == want)
            return true;
    }
    return false;
}

bool TFOVR98VCL::nastavOddeleniObjVCL(const TOddeleni &odd)
{
    zapomenRadkyPod(lite::compartmentMap());
    // An ID of -1 cannot be looked up; this exit leaves the cursor where it was, whereas a search
    // without a match moves it to the end.
    if (odd.RId() == -1)
        return false;
    for (m_oddAt = 0; m_oddAt < int(m_odd.size()); ++m_oddAt) {
        const LiteCompartmentRow &r = m_odd[std::size_t(m_oddAt)];
        // The ID alone does not suffice: the parent and the original designation must agree too,
        // so a row that has since been renumbered is not taken for this compartment. Unlike the
        // search by number, spaces count here.
        if (r.id == odd.RId() && r.vazba == odd.Vazba() && r.odd.toString() == odd.Puvodni_oznaceni())
            return true;
    }
    return false;
}

bool TFOVR98VCL::JeCastecneNacteno(const TOddeleni &odd) const
{
    return m_halfRead.contains(odd.RId());
}

void TFOVR98VCL::createStore(const QString &sourcePath, int lhcKod)
{
    const QString path = QDir::fromNativeSeparators(sourcePath);
    // An existing source is refused before any folder or file is made.
    if (QFileInfo::exists(path))
        throw LiteStoreError(QStringLiteral("Soubor %1 už existuje.").arg(path));
    const QString sourceFolder = folderOf(path);
    const QString phs = folderOf(sourceFolder) + QStringLiteral("/PHS");
    if (!QDir().mkpath(sourceFolder) || !QDir().mkpath(phs))
        throw LiteStoreError(QStringLiteral("Složku %1 nelze založit.").arg(sourceFolder));
    writeNewDatabase(path, [lhcKod](sql::SqliteConnection &db) {
        for (const lite::LevelMap *map : lite::hierarchyMaps()) {
            const QString table = sql::SqliteConnection::quoteIdentifier(QLatin1String(map->table));
            db.execute(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") +
                       levelColumns(*map).join(QStringLiteral(", ")) + QStringLiteral(")"));
            // lhc has no VAZBA column, so an index on it would fail.
            if (qstrcmp(map->table, "lhc") == 0)
                continue;
            // Children are found through VAZBA; numbers are unique per table.
            db.execute(QStringLiteral("CREATE INDEX ") +
                       sql::SqliteConnection::quoteIdentifier(QLatin1String(map->table) + QStringLiteral("_VAZBA")) +
                       QStringLiteral(" ON ") + table + QStringLiteral(" (VAZBA)"));
            if (map->counter)
                db.execute(QStringLiteral("CREATE UNIQUE INDEX ") +
                           sql::SqliteConnection::quoteIdentifier(QLatin1String(map->table) + QStringLiteral("_ID")) +
                           QStringLiteral(" ON ") + table + QStringLiteral(" (ID)"));
        }
        // Starts empty: no counter rows are written for a new store.
        db.execute(QStringLiteral("CREATE TABLE id (TABULKA VARCHAR, ID INTEGER)"));
        // The single unit row gets ID 1, the value readCompartmentRows takes as m_lhcId and which
        // the VAZBA of its compartments has to carry.
        db.execute(QStringLiteral("INSERT INTO lhc (ID, LHC_KOD, Puv_Dat) VALUES (1, :K, 'LITE')"),
                   {{QStringLiteral("K"), lhcKod}});
    });
    // The plan-level database holds the category table too; the category
    // database only that one.
    for (const bool categoryOnly : {false, true}) {
        const QString file = phs + (categoryOnly ? QStringLiteral("/KategPor.s3db") : QStringLiteral("/PHS.s3db"));
        // Sources in one folder lead to the same PHS folder, so plan files already there are kept
        // as they are and only the missing ones are made.
        if (QFileInfo::exists(file))
            continue;
        writeNewDatabase(file, [categoryOnly](sql::SqliteConnection &db) {
            for (const PlanTable &t : kPlanTables)
                if (t.columns && (!categoryOnly || qstrcmp(t.name, "kategpor") == 0))
                    db.execute(planTableSql(t));
        });
    }
}

void TFOVR98VCL::createCodeLists(const QString &path)
{
    const QString file = QDir::fromNativeSeparators(path);
    if (QFileInfo::exists(file))
        throw LiteStoreError(QStringLiteral("Soubor %1 už existuje.").arg(file));
    // The result is not tested: if the folder cannot be made, creating the database in it fails
    // and is reported from writeNewDatabase.
    QDir().mkpath(folderOf(file));
    writeNewDatabase(file, [](sql::SqliteConnection &db) {
        QSet<QString> made;
        auto table = [&](const QString &name, const QString &columns) {
            // Several lists may name the same table, and some name none. The first layout given
            // for a name stands, which is why the plan tables are made ahead of the plain lists.
            if (name.isEmpty() || made.contains(name.toLower()))
                return;
            made.insert(name.toLower());
            db.execute(QStringLiteral("CREATE TABLE ") + sql::SqliteConnection::quoteIdentifier(name) +
                       QStringLiteral(" (") + columns + QStringLiteral(")"));
        };
        // The plan-level tables the code-list store also names keep their
        // layout; every other list is a code with its description.
        for (const PlanTable &t : kPlanTables)
            if (t.columns)
                table(QString::fromLatin1(t.name), planTableSql(t).section(QLatin1Char('('), 1).chopped(1));
        for (int i = 0; i < kVclQueryCount; ++i)
            table(tciselnikVCL::TableOf(VclQuery(i)), QStringLiteral("Kod VARCHAR, POPIS VARCHAR"));
        // fillQueries puts this table in place of the usual one when CiselnikZvlStBezOchrPrir is
        // set, and the constructor then demands it of the file.
        table(QStringLiteral("ZVL_STBzOchr"), QStringLiteral("Kod VARCHAR, POPIS VARCHAR"));
    });
}

} // namespace pluvo
