#pragma once

// A connection to a PostgreSQL server through libpq: the central plan
// database and the state enterprise's database. Statements take their
// values as bound parameters (":NAME" in the text, as on SQLite); the text
// is sent with "$n" in their places and the values travel apart from it.
//
// The password is handed to libpq and forgotten: the connection keeps the
// host, port, database and user for its messages, never the password.

#include "platform/port/sql/Connection.h"
#include "platform/port/sql/SqlError.h"

#include <QString>

#include <functional>
#include <memory>

struct pg_conn;

namespace sql {

// Where the server is and who logs in. `host` is a name, an address or a
// folder holding the server's Unix socket (a text beginning with "/").
struct PgAddress {
    QString host;
    int port = 5432;
    QString database;
    QString user;
};

class PgConnection final : public Connection {
public:
    PgConnection() = default;
    ~PgConnection() override;
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Connects; throws SqlError with the server's answer when it cannot.
    void open(const PgAddress &address, const QString &password = QString());
    void close();
    bool isOpen() const { return conn_ != nullptr; }
    // A second connection to the same database with the same login (the
    // password is taken from the open connection, not kept here). Throws
    // SqlError when this one is closed or the server refuses.
    std::unique_ptr<PgConnection> another() const;
    const PgAddress &address() const { return address_; }

    QString displayName() const override;
    ResultSet select(const QString &statement, const QVariantMap &params = {}) override;
    int execute(const QString &statement, const QVariantMap &params = {}) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    // Runs a SELECT and hands each row to the sink without keeping the
    // whole answer; `header` receives the column names and types first.
    void forEachRow(const QString &statement, const QVariantMap &params,
                    const std::function<void(const ResultSet &columns)> &header,
                    const std::function<void(Row &&row)> &sink);

    // Inserts the rows (values in the order of `columns`) into the table in
    // one stream of the server's bulk load (COPY ... FROM STDIN): the
    // values read as the same bound parameters of an INSERT would. All of
    // them go in or, after a refused value, none; throws SqlError then.
    void copyRows(const QString &table, const QStringList &columns, const QList<Row> &rows);

    // A session lock of the server on a pair of numbers (an advisory lock):
    // true when this connection holds it now, false when another session
    // holds it. Released by unlock() or when the connection closes.
    bool tryLock(int key1, int key2);
    void unlock(int key1, int key2);

    // The statement with ":NAME" parameters turned into "$n" and the names
    // in their order (a name used twice keeps its first number). Quoted
    // texts, quoted names and "::" casts are left as they are.
    static QString numberParameters(const QString &statement, QStringList &names);

private:
    struct Result;
    Result run(const QString &statement, const QVariantMap &params) const;
    [[noreturn]] void fail(const QString &statement, const QString &reason) const;

    pg_conn *conn_ = nullptr;
    // A lock was taken in this session: closing gives the session's locks
    // back before it ends.
    bool tookLocks_ = false;
    PgAddress address_;
};

} // namespace sql
