#pragma once

// What a module keeps prepared for its readers and writers: one INSERT per
// level and set of written columns, and the compartment reader's
// statements with the rows of the last compartment read, kept so that the
// next compartment reuses their memory.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include <QHash>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace pluvo {

// One level of the compartment reader: the statement that fetches the
// level's rows under a compartment, the columns it answers and the rows of
// the last fetch, grouped by their parent row.
struct LiteLevelRows {
    std::optional<sql::PreparedStatement> statement;
    int lead = 0;           // cells before the table's own: rowid, then the sort columns
    lite::ColumnIndex cols; // the table's own columns
    lite::RowBuffer rows;
    std::vector<qint64> parent; // per row: the parent ID it is found under
    std::vector<int> order;     // the rows by parent, then in the level's order
    // The level's read plans (the second for the categories' own
    // context), with the context each was made for.
    std::array<lite::ReadPlan, 2> plans;
    std::array<std::optional<lite::MapContext>, 2> planContexts;
    // The cells a fetch takes from the statement (the others stay NULL):
    // the leading ones, the columns the reader looks at and those of the
    // plans, for the context they were worked out for.
    std::vector<char> wanted;
    std::optional<lite::MapContext> wantedFor;
    // The statement that fetches only those cells (the leading ones, then
    // the wanted columns of the table), made with `wanted`, and for each
    // cell of a row the column of that statement it comes from (-1: NULL).
    std::optional<sql::PreparedStatement> narrow;
    std::vector<int> sourceOf;
    // The statement of the same cells that finds the rows by a range of
    // their parents' IDs (VAZBA BETWEEN ? AND ?) rather than through the
    // chain of parents from the compartment down: below the
    // sub-compartments, where the parents' rows are fetched already. None
    // where the table's VAZBA keeps texts (no numeric affinity), which a
    // range of numbers cannot find.
    std::optional<sql::PreparedStatement> byParents;
    std::vector<char> parentIds; // scratch: which IDs of the range are parents
};

namespace lite {

// SQLite's type affinity of a declared column type: what the file makes
// of a value bound into the column.
enum class Affinity : unsigned char { Blob, Text, Numeric, Integer, Real };

// Where a cell a read of a level takes comes from in a row just written:
// none (NULL: a column the insert leaves empty or the read does not
// take), the row's ID or VAZBA, or a cell of the written row.
struct StoredCell {
    enum class From : unsigned char { None, Id, Vazba, Written };
    From from = From::None;
    Affinity affinity = Affinity::Blob;
    int cell = -1; // From::Written: the cell of the rendered row
};

// How a row's cell of a write column is rendered: by the column's rules
// (writeCell), as an owner's designation, straight through the property's
// quick reader of a whole number, of a real number or of a text (a plain
// value column of such a property), or as the empty text of a column
// always written empty.
struct QuickCell {
    enum class Way : unsigned char { Rules, Owner, Whole, Real, Text, Empty };
    Way way = Way::Rules;
    const std::function<qint64(const TElement *)> *whole = nullptr;
    const std::function<PropValue(const TElement *)> *real = nullptr;
    const std::function<QString(const TElement *)> *text = nullptr;
};

// Where a cell of a row's digest comes from: the cell of the bound row
// (the row's written cells, then its ID and its VAZBA), and the affinity
// under which the file keeps it, for the digest's place.
struct DigestSource {
    int place = 0;
    int cell = 0;
    Affinity affinity = Affinity::Blob;
};

// The UTF-8 of a row's texts, kept until the next row: ASCII texts one
// after another in blocks that stay where they are (so a text bound
// earlier in the row keeps its bytes when a later one needs a new block),
// others converted apart. Reset for each row, it keeps its blocks, so that
// writing row after row allocates nothing for ASCII texts.
class RowTexts {
public:
    void reset()
    {
        m_block = 0;
        m_used = 0;
        m_wide.clear();
    }
    // The text's UTF-8, valid until the next reset.
    QByteArrayView put(const QString &text);

private:
    static constexpr qsizetype kBlock = 16384;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_block = 0;
    qsizetype m_used = 0;
    std::vector<QByteArray> m_wide;
};

} // namespace lite

struct TFOVR98VCL::Cache {
    struct Insert {
        std::vector<lite::WriteColumn> columns;
        int designation = -1; // the column of the element's designation; -1: none
        std::optional<sql::PreparedStatement> statement;
        // The columns' properties looked up in the class of the elements
        // last written, so that a row is rendered with no lookup by name.
        const void *resolvedFor = nullptr;
        quint64 resolvedForms = 0; // the stored forms' generation they were looked up under
        std::vector<gen98::ResolvedProperty> resolved;
        std::vector<lite::QuickCell> quick; // by column, worked out with `resolved`
        // The row rendered as typed values (for a batch or a comparison),
        // kept between rows so that its memory is reused.
        std::vector<lite::WriteCell> row;
        // The row being appended, rendered straight into the cells it is
        // bound with (texts as the UTF-8 bound, in `texts`), then its ID and
        // VAZBA for its digest; and its designation's cell.
        std::vector<lite::Cell> bound;
        lite::RowTexts texts;
        lite::WriteCell designationCell;
        // How each cell a read of the level takes follows from a row this
        // insert wrote, so that the row's digest is known without reading
        // the row back: worked out for a read context and the schema of
        // the file then. Not known (the rows are read back) when the
        // table's layout leaves a cell unsure.
        std::vector<lite::StoredCell> stored;
        // The cells of `stored` that are not always NULL, each with the
        // cell of `bound` it comes from, and the texts of numbers a text
        // column keeps, by cell.
        std::vector<lite::DigestSource> digestPlan;
        std::vector<QByteArray> digestTexts;
        bool storedKnown = false;
        std::optional<lite::MapContext> storedFor;
        qint64 storedSchema = -1;
    };
    QHash<QPair<const void *, int>, std::shared_ptr<Insert>> inserts;
    // The compartment reader's levels, from the compartments down.
    std::array<LiteLevelRows, 13> levels;
    // Each level's rows in a range of rowids (the digests of rows just
    // written).
    std::array<std::optional<sql::PreparedStatement>, 13> rowRanges;
    // A save's statements beside the rows: the counters of table id and
    // the file's data version.
    std::optional<sql::PreparedStatement> counterUpdate, counterInsert, dataVersion, schemaVersion;
    // The read transaction around one compartment's statements.
    std::optional<sql::PreparedStatement> savepoint, release;
    // The unit's row and the compartment cursor's rows, read again after
    // every full save of a compartment.
    std::optional<sql::PreparedStatement> unitRow, compartmentRows;
    // The next IDs the last save of this module left, with the file's
    // data version read inside that save's transaction: while no other
    // connection has written the file since (the version is the same), the
    // next save takes them instead of looking for the highest ID of every
    // table again. Any other numbering of the module forgets them.
    QHash<QString, qint64> nextIds;
    qint64 idsVersion = -1;
    // A save run is open on the module (LiteSaveRun), and a save of it
    // left the compartment cursor's rows to be read again at its end.
    bool inSaveRun = false;
    bool rowsToRead = false;
    void clear()
    {
        nextIds.clear();
        idsVersion = -1;
        inserts.clear();
        savepoint.reset();
        release.reset();
        unitRow.reset();
        compartmentRows.reset();
        counterUpdate.reset();
        counterInsert.reset();
        dataVersion.reset();
        schemaVersion.reset();
        for (auto &st : rowRanges)
            st.reset();
        for (LiteLevelRows &l : levels) {
            l.statement.reset();
            l.narrow.reset();
            l.planContexts = {};
            l.wantedFor.reset();
        }
    }
};

namespace lite {

// The levels of the hierarchy in the order of hierarchyMaps(), each with
// the level its rows point at through VAZBA.
enum Level { LOdd, LDil, LPor, LKtg, LZvl, LBzl, LJp, LOst, LPsk, LEtaz, LZal, LDr, LPosk, LevelCount };
inline constexpr Level kParentOf[LevelCount] = {LOdd, LOdd, LDil, LPor, LPor, LPor, LPor,
                                                 LPor, LPor, LPsk, LEtaz, LEtaz, LDr};
inline const LevelMap &mapOf(Level l)
{
    return *hierarchyMaps()[std::size_t(l)];
}
// The level's table as an SQL identifier.
QString tableOf(Level l);

// Which row an element was read from or last written to, hung on the
// element: the row's rowid and a digest of the row's values as read (not
// known for a row this program only wrote). A save compares each element
// with its row as the file holds it then and writes only what differs; a
// row whose digest changed since it was read was changed by another
// program, and the save does not write over it.
struct LiteRecord : TJakNacteno {
    Level level = LOdd;
    qint64 rowid = -1;
    quint64 digest = 0;
    bool digestKnown = false;
};
inline LiteRecord *liteRecordOf(const TObecnyLesniPrvek &e)
{
    return dynamic_cast<LiteRecord *>(e.JakNacteno());
}

// The INSERT of a level for a context, with the columns it writes (made
// once per module).
TFOVR98VCL::Cache::Insert &insertOf(TFOVR98VCL &m, Level l, const MapContext &ctx);
// The text of that INSERT: ID, VAZBA, then the columns, each a parameter.
QString insertTextOf(Level l, const std::vector<WriteColumn> &columns);
// What the writer puts into the level's write columns for the element.
std::vector<WriteCell> renderRow(TFOVR98VCL::Cache::Insert &ins, const TObecnyLesniPrvek &e,
                                 OwnerDesignations *owners = nullptr);
// The same into `out` (its memory reused).
void renderRow(TFOVR98VCL::Cache::Insert &ins, const TObecnyLesniPrvek &e, std::vector<WriteCell> &out,
               OwnerDesignations *owners = nullptr);
// The same straight into the cells the insert binds (ins.bound, its first
// ins.columns.size() cells; texts as UTF-8 kept in ins.texts until the
// next row), with the cell of the designation column in
// ins.designationCell: the values renderRow gives, bound as bindValues
// binds them, with no typed row between.
void renderBound(TFOVR98VCL::Cache::Insert &ins, const TObecnyLesniPrvek &e, OwnerDesignations *owners);

// Deletes every row below the row of that ID at level l, level by level
// through VAZBA; answers how many rows went.
int deleteRowsBelow(sql::SqliteConnection &db, Level l, qint64 id);

// For tests: a function called before every row a save writes (insert,
// update, delete) and before its commit; a test ends the program there to
// see what a killed save leaves. Empty: nothing is called.
void setRowWriteHook(std::function<void()> hook);
void callRowWriteHook();
// For tests: a function called before a file's journal is switched to
// write-ahead logging; a test throws sql::SqlError there to see a disk
// that refuses the switch. Empty: nothing is called.
void setWalSetupHook(std::function<void()> hook);
void callWalSetupHook();

// A write of the module's source as one transaction: BEGIN IMMEDIATE (the
// file's write lock taken at once, so numbers read under it stay unique),
// or a savepoint inside a transaction already open. Rolled back unless
// committed.
class LiteTransaction {
public:
    explicit LiteTransaction(sql::SqliteConnection &db);
    ~LiteTransaction();
    LiteTransaction(const LiteTransaction &) = delete;
    LiteTransaction &operator=(const LiteTransaction &) = delete;
    void commit();

private:
    sql::SqliteConnection &m_db;
    bool m_outer;
    bool m_done = false;
};

} // namespace lite

} // namespace pluvo
