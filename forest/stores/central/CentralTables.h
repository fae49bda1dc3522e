#pragma once

// The central plan database as the program knows it: its thirteen tables,
// each unit's rows keyed by LHC_KOD and LHC_KOD_ID, the key columns of every
// table in the order the program sorts by them, and the columns read into
// the forest model with the published property each one feeds.
//
// The database is reached through sql::Connection, so the same code runs
// on the PostgreSQL server and on an SQLite file made by the schema script.
// Every statement binds its values; names such as O'Neil never touch the
// statement's text.

#include "platform/port/sql/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace pluvo::central {

// A failure the user must read: a Czech message naming the table and the
// key of the row it concerns.
class CentralDbError : public std::runtime_error {
public:
    explicit CentralDbError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// How a column's value is read into its property.
enum class ColumnKind { Integer, Real, Text };

// One column that the readers map: the table's column, the model element's
// published property, and how the value is read.
struct MappedColumn {
    const char *column;
    const char *property;
    ColumnKind kind;
};

struct CentralTable {
    const char *name;
    // The key columns, LHC_KOD and LHC_KOD_ID first.
    QStringList keys;
    // The columns read into the model (the keys that name an element are
    // read by the walk itself).
    std::vector<MappedColumn> mapped;
};

// Every table; LHC first, then in the order of the hierarchy.
const std::vector<CentralTable> &centralTables();
const CentralTable &centralTable(const QString &name);

// The tables in the order rows are deleted (children first) and in the
// order a unit's rows are copied (parents first).
QStringList tablesChildrenFirst();
QStringList tablesParentsFirst();

// The schema script that makes the thirteen tables (PostgreSQL and
// SQLite), and running it on an empty database.
QString schemaScript();
void createSchema(sql::Connection &db);

// The columns of a table as the database has them, in its order.
QStringList tableColumns(sql::Connection &db, const QString &table);

// Starts a transaction when none is open.
void beginIfNone(sql::Connection &db);
// Runs the work as one transaction of its own (an open one is committed
// first): committed when it returns, rolled back when it throws.
void inOneTransaction(sql::Connection &db, const std::function<void()> &work);

// A named savepoint inside the open transaction: what runs after it can be
// undone alone (a failed row of a copy) without losing the rest.
class Savepoint {
public:
    Savepoint(sql::Connection &db, const QString &name);
    ~Savepoint();
    void release();
    void rollback();

private:
    sql::Connection &m_db;
    QString m_name;
    bool m_open = true;
};

// A unit's pair as statement values.
QVariantMap unitParams(qint64 kod, qint64 kodId);
// The condition of a unit's rows: "LHC_KOD = :LHC_KOD AND LHC_KOD_ID = :LHC_KOD_ID".
QString unitCondition();

} // namespace pluvo::central
