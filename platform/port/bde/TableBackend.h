#pragma once

// The contract between the table engine (Database, Table, LocalSql) and the
// file codecs (Paradox in paradox/, dBASE in dbf/).
//
// The engine keeps an open table's rows in memory and hands every posted
// change to the codec at once; a codec therefore only answers the schema,
// reads rows by position in the table's natural order and applies single-row
// changes, keeping the data file and every companion file (blob file,
// primary and secondary index files) valid after each call.
//
// Natural order: physical order of the records, except for a keyed Paradox
// table, whose natural order is the order of its primary key. Positions are
// 0-based and count live rows only (a dBASE codec hides records marked as
// deleted and maps positions to record numbers itself).
//
// Values: one QVariant per field, an invalid QVariant is a blank field.
//   String                    QString (decoded from the table's code page)
//   SmallInt, Integer, AutoInc int (qlonglong accepted on write)
//   Float, Money, Bcd         double
//   Date / Time / Timestamp   QDate / QTime / QDateTime
//   Logical                   bool
//   Blob, Graphic, Ole, Bytes QByteArray
//   Memo, FormattedMemo       QString
// A codec accepts any QVariant convertible to the field's type on write
// (the engine may hand it an int for a Float field, a QString for a Date is
// not convertible and is an InvalidValue error).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bde {

enum class FieldType {
    String,        // Paradox A, dBASE C
    Memo,          // Paradox M, dBASE M
    FormattedMemo, // Paradox F
    Blob,          // Paradox B, dBASE 7 B
    Graphic,       // Paradox G
    Ole,           // Paradox O, dBASE G
    Bytes,         // Paradox Y (fixed length, stored in the record)
    SmallInt,      // Paradox S
    Integer,       // Paradox I, dBASE 7 I
    AutoInc,       // Paradox +, dBASE 7 +
    Float,         // Paradox N, dBASE N/F (size = width, decimals), dBASE 7 O
    Money,         // Paradox $
    Bcd,           // Paradox # (decimals = digits after the point)
    Date,          // Paradox D, dBASE D
    Time,          // Paradox T
    Timestamp,     // Paradox @, dBASE 7 @
    Logical,       // Paradox L, dBASE L
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;     // characters for String/Bytes, in-record part for blobs, width for dBASE numbers
    int decimals = 0; // dBASE numbers: digits after the point; Bcd: the same
    bool required = false;
};

struct IndexDef {
    QString name;       // Paradox secondary index name, dBASE tag or .NDX file name
    QStringList fields; // key fields, most significant first
    bool unique = false;
    bool descending = false;
    bool caseInsensitive = false;
    // dBASE: the tag's key expression when it is more than a list of fields
    // (e.g. "UPPER(NAZEV)"); empty for a plain field list.
    QString expression;
};

struct TableSchema {
    QList<FieldDef> fields;
    // Paradox: the first primaryKeyFields fields form the primary key (0: none).
    int primaryKeyFields = 0;
    QList<IndexDef> indexes; // secondary indexes (not the primary key)
    // Windows code page number of the texts (1250, 852, 895, ...; 65001 for
    // UTF-8 dBASE tables); 0 lets the codec choose its default (Windows-1250
    // for new tables).
    int codePage = 0;

    // Position of a field, compared without regard to case; -1 if none.
    int fieldIndex(QStringView name) const
    {
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
};

using Row = QList<QVariant>;

// The code page number of UTF-8 texts.
inline constexpr int kUtf8CodePage = 65001;

// The one error of the table engine. The message is Czech, names the file
// and says what is wrong; the kind lets callers react (key violation, ...).
class BdeError : public std::runtime_error {
public:
    enum class Kind {
        FileNotFound,   // the table (or a companion it needs) does not exist
        Damaged,        // truncated or inconsistent file
        Foreign,        // not a table of this format, or an unsupported version
        WrongPassword,  // encrypted Paradox table, no or wrong password
        KeyViolation,   // duplicate primary key or unique index key
        ReadOnly,       // write to a table opened read-only or a read-only file
        Locked,         // opened exclusively elsewhere
        IoFailure,      // the operating system failed to read or write
        InvalidValue,   // value does not fit its field, required field blank
        InvalidSchema,  // bad field or index definitions on create
        InvalidRequest, // unknown field or index, position out of range, wrong state
        SqlError,       // statement LocalSql does not understand
    };

    BdeError(Kind kind, const QString &message, const QString &fileName = {})
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message), fileName_(fileName)
    {}

    Kind kind() const { return kind_; }
    const QString &message() const { return message_; }
    const QString &fileName() const { return fileName_; }

private:
    Kind kind_;
    QString message_;
    QString fileName_;
};

// The refusal of a change when another program (or another opening) has
// changed the table since this one read it: writing would lose that change.
// `name` is the table as messages show it, `fileName` its file (the name
// when not given).
inline BdeError changedMeanwhile(const QString &name, const QString &fileName = {})
{
    return BdeError(BdeError::Kind::Locked,
                    QStringLiteral("Tabulku \"%1\" mezitím změnil jiný program; zavřete ji a otevřete znovu.")
                        .arg(name),
                    fileName.isEmpty() ? name : fileName);
}

// The refusal of a change to a row another program changed or removed
// since this one read it; the table holds the row as it is now.
inline BdeError rowChangedMeanwhile(const QString &name, const QString &fileName = {})
{
    return BdeError(
        BdeError::Kind::Locked,
        QStringLiteral("Záznam tabulky \"%1\" mezitím změnil jiný program; načtěte jej znovu.").arg(name),
        fileName.isEmpty() ? name : fileName);
}

struct OpenOptions {
    bool readOnly = false;
    bool exclusive = false; // no other program may open the table meanwhile
    QString password;       // encrypted Paradox tables
};

struct CreateOptions {
    QString password; // Paradox: create the table encrypted with this password
};

// One open table file with its companions. Every mutating call writes
// through to disk before it returns; when it throws, the files and the
// backend's state are as they were before the call.
class TableBackend {
public:
    virtual ~TableBackend() = default;

    virtual const TableSchema &schema() const = 0;
    virtual QString filePath() const = 0; // the main file actually opened
    virtual bool isReadOnly() const = 0;

    virtual int rowCount() const = 0;
    virtual Row readRow(int position) const = 0;
    // Every row in natural order, as readRow gives them one by one; a codec
    // that can read its file in large runs answers this faster.
    virtual std::vector<Row> readAllRows() const
    {
        std::vector<Row> rows;
        const int count = rowCount();
        rows.reserve(size_t(count));
        for (int p = 0; p < count; ++p)
            rows.push_back(readRow(p));
        return rows;
    }

    // One field of the row at a position, as readRow would give it: a
    // reader that wants a few fields of a wide row (the keys of a sort)
    // need not decode the others.
    virtual QVariant readValue(int position, int field) const { return readRow(position).value(field); }

    // Whether readRow answers, for as long as nothing is changed through
    // this codec, what it would have answered right after the opening, and
    // never fails: the engine may then decode a row only when it is first
    // read and let go of it again (SharedTable::forgetDecodedRows).
    virtual bool readsRowsOnRequest() const { return false; }

    // Inserts a row (keyed tables at its key's place, others at the end) and
    // answers its position. AutoInc fields are assigned by the codec; the
    // engine re-reads the row at the answered position. A duplicate primary
    // key throws KeyViolation and changes nothing.
    virtual int insertRow(const Row &row) = 0;
    // Replaces the row at a position; a keyed row whose key changed may move:
    // answers its new position.
    virtual int updateRow(int position, const Row &row) = 0;
    virtual void deleteRow(int position) = 0;
    virtual void emptyTable() = 0;

    // Appending many rows (an export): while on, a codec may hold inserted
    // rows back and write them a block at a time, records before the count
    // that makes them part of the table, so that a failed or killed write
    // leaves the table as it was before the block. Rows held back are
    // written before any other change, when the mode is switched off and by
    // writeHeldRows; a block that cannot be written stays held back and the
    // error is raised. Codecs without blocks write through as always.
    virtual void setWriteInBlocks(bool on) { (void)on; }
    virtual void writeHeldRows() {}
    // Gives up the rows held back without writing anything (a save that
    // failed takes its rows back): the files stay as they are, and the
    // opening takes no further change; the table is opened again.
    virtual void dropHeldRows() {}

    // Protocol lines about what was read differently from what the file
    // says of itself (Czech, naming the file); each line is answered once.
    virtual QStringList takeNotices() { return {}; }
    // True when another program wrote the file since this backend read or
    // wrote it last: its rows in memory are no longer those of the file.
    virtual bool changedOnDisk() const { return false; }
};

// Entry points each codec defines (paths are actual file paths; the engine
// resolves letter case of the main file, a codec resolves its companions'
// names without regard to case itself).
//   openTable:   opens an existing table; FileNotFound/Damaged/Foreign/
//                WrongPassword/Locked on failure.
//   createTable: writes a new empty table with its primary index and the
//                secondary indexes of the schema, replacing any table of that
//                name (its companions included).
//   tableFiles:  the existing files of the table at path: the main file first,
//                then its companions (blob, index, validity files); empty if
//                the main file does not exist.
namespace paradox {
std::unique_ptr<TableBackend> openTable(const QString &path, const OpenOptions &options);
void createTable(const QString &path, const TableSchema &schema, const CreateOptions &options);
QStringList tableFiles(const QString &path);
} // namespace paradox

namespace dbf {
std::unique_ptr<TableBackend> openTable(const QString &path, const OpenOptions &options);
void createTable(const QString &path, const TableSchema &schema, const CreateOptions &options);
QStringList tableFiles(const QString &path);
} // namespace dbf

} // namespace bde
