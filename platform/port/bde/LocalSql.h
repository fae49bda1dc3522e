#pragma once

// The local SQL of the stores, as calls of the table API: SELECT [DISTINCT]
// with WHERE and ORDER BY (a filtered or distinct scan), UPDATE ... SET,
// ALTER TABLE ADD/DROP (a restructure) and CREATE TABLE. Tables are named
// within the database's folder or by a path in apostrophes. Values come as
// bound parameters (":name"); literals in the text are read, never executed.
// Any other statement is refused with a SqlError.

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <QVariantMap>

namespace bde {

class LocalSql {
public:
    explicit LocalSql(const Database *database = nullptr) : database_(database) {}

    // Runs a SELECT and answers a read-only Table over its rows, positioned on
    // the first one.
    std::unique_ptr<Table> open(const QString &statement, const QVariantMap &params = {}) const;
    // Runs UPDATE, ALTER TABLE or CREATE TABLE; answers the number of rows
    // updated (0 for the structure statements).
    int execute(const QString &statement, const QVariantMap &params = {}) const;

private:
    Database database() const;
    const Database *database_;
};

} // namespace bde
