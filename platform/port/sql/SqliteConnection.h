#pragma once

// A connection to one SQLite database file through the system's libsqlite3.

#include "platform/port/sql/Connection.h"
#include "platform/port/sql/SqlError.h"

#include <QByteArrayView>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

// A column of a table as SQLite declares it.
struct SqliteColumn {
    QString name;
    QString declaredType;
    bool notNull = false;
    int primaryKeyOrder = 0; // 1-based place in the primary key, 0 when not part of it
};

struct SqliteIndex {
    QString name;
    QStringList columns;
    bool unique = false;
};

class SqliteConnection;

// One value of a statement's current row as SQLite keeps it: its storage
// class, a number in place, a text (UTF-8) or a blob as bytes that stay
// valid until the statement steps on.
struct Value {
    enum class Kind { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0.0;
    QByteArrayView bytes;
};

// A statement prepared once and run many times with new values, for bulk
// work such as inserting the rows of a whole table. Values are bound to the
// "?" parameters by position, from 0; they are never pasted into the text.
// It must not outlive its connection.
class PreparedStatement {
public:
    ~PreparedStatement();
    PreparedStatement(PreparedStatement &&) noexcept;
    PreparedStatement &operator=(PreparedStatement &&) noexcept;

    int parameterCount() const;
    // Runs the statement once with the values (as many as it has
    // parameters); answers the number of rows it changed. Throws SqlError.
    int execute(const QList<QVariant> &values);
    // Runs the statement once with the values and answers its rows, with
    // the names of its columns. Throws SqlError.
    ResultSet select(const QList<QVariant> &values);

    // The same run read row by row in place, for readers of many rows that
    // keep only what they need: start() binds the values, each next()
    // steps to the following row (false after the last), and the column
    // readers below answer the current row's values, valid until the next
    // step. Throws SqlError.
    void start(const QList<QVariant> &values);
    bool next();
    int columnCount() const;
    QString columnName(int i) const;
    // A value of the current row, taken from SQLite in one call.
    Value value(int i) const;
    // Several values of the current row at once: out[k] from the column
    // sources[k], NULL where that is -1.
    void values(const int *sources, int count, Value *out) const;

    // Typed values bound straight, for writers of many rows: clear() ends
    // the last run and sets every parameter to NULL, the binders set one
    // parameter (by position, from 0), then next() runs the statement and
    // steps through any rows it answers. A text's bytes are not copied:
    // the caller keeps them until the statement is cleared again. Throws
    // SqlError.
    void clear();
    // Ends the last run and keeps the values bound: for a writer that binds
    // every parameter of each row anew (bindNull for a NULL), so that no
    // pass sets them all to NULL first.
    void reset();
    void bindNull(int i);
    void bindInt64(int i, qint64 value);
    void bindDouble(int i, double value);
    void bindText(int i, QByteArrayView utf8);
    // The values bound to `count` parameters from `first` on, each as its
    // kind says (texts and blobs not copied, as bindText): one call for a
    // row of many cells.
    void bindValues(int first, const Value *values, int count);
    // The rows the last run changed.
    int changes() const;

private:
    friend class SqliteConnection;
    class Impl;
    explicit PreparedStatement(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class SqliteConnection final : public Connection {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };
    // Who may use the connection. Shared: any thread at any time, each call
    // into SQLite taking the connection's lock (a connection handed to
    // elements that may be freed on another thread). OneThreadAtATime: one
    // owner that uses it from one thread at a time (handing it over whole is
    // fine); SQLite then keeps no lock for it, so that reading or binding a
    // value does not turn one.
    enum class Threads { Shared, OneThreadAtATime };

    SqliteConnection() = default;
    // Opens at once; throws SqlError when the file cannot be opened.
    SqliteConnection(const QString &path, Mode mode, Threads threads = Threads::Shared);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // ReadOnly and ReadWrite never create a missing file (a mistyped path is
    // an error, not a new empty database); Create does. ReadOnly makes
    // nothing beside a file that does not take writes (see takesWrites):
    // a database in write-ahead logging without its log beside it is then
    // read as it lies.
    void open(const QString &path, Mode mode, Threads threads = Threads::Shared);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // Whether SQLite guards the open connection with a lock of its own.
    bool locked() const;
    QString path() const { return path_; }
    bool readOnly() const { return mode_ == Mode::ReadOnly; }
    // Whether the file may be written: the system lets this program write
    // it, and its mode grants writing to someone (a file whose write bits
    // are all off is not written, even by a user the system would let).
    static bool takesWrites(const QString &path);

    QString displayName() const override { return path_; }
    ResultSet select(const QString &statement, const QVariantMap &params = {}) override;
    int execute(const QString &statement, const QVariantMap &params = {}) override;

    // Runs a SELECT and hands each row to the sink (no copy of the whole
    // answer); `columns` receives the column names and declared types first.
    void forEachRow(const QString &statement, const QVariantMap &params,
                    const std::function<void(const ResultSet &columns)> &header,
                    const std::function<void(Row &&row)> &sink);

    qint64 lastInsertRowId() const;
    bool tableExists(const QString &table);
    QList<SqliteColumn> columns(const QString &table);
    QList<SqliteIndex> indexes(const QString &table);

    void begin() override;
    void commit() override;
    void rollback() override;
    // Whether a transaction is open on the connection (BEGIN or SAVEPOINT
    // not yet ended).
    bool inTransaction() const override;

    // One statement prepared for many runs (see PreparedStatement).
    PreparedStatement prepare(const QString &statement);

    // A name as an SQL identifier in double quotes.
    static QString quoteIdentifier(const QString &name);

private:
    class Statement;
    friend class PreparedStatement;
    [[noreturn]] void fail(const QString &what) const;
    void checkOpen() const;

    sqlite3 *db_ = nullptr;
    QString path_;
    Mode mode_ = Mode::ReadOnly;
};

} // namespace sql
