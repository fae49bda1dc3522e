#pragma once

// What the program needs of a database it talks SQL to: run a SELECT and get
// its rows, run any other statement. Values always travel as bound
// parameters (":NAME" in the statement, NAME in the map); they are never
// pasted into the statement's text.

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace sql {

using Row = QList<QVariant>;

// The answer of a SELECT: column names, their declared types (empty where
// the database does not know one) and the rows in the order the database
// gave them. A NULL is an invalid QVariant.
struct ResultSet {
    QStringList columns;
    QStringList declaredTypes;
    QList<Row> rows;
    int columnIndex(const QString &name) const; // case ignored; -1 when none
};

class Connection {
public:
    virtual ~Connection() = default;
    // For messages: the database's file or name.
    virtual QString displayName() const = 0;
    virtual ResultSet select(const QString &statement, const QVariantMap &params = {}) = 0;
    // Answers the number of rows the statement changed.
    virtual int execute(const QString &statement, const QVariantMap &params = {}) = 0;

    // Explicit transactions: what runs between begin() and commit() is seen
    // by other connections all at once, and rollback() undoes all of it.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
};

} // namespace sql
