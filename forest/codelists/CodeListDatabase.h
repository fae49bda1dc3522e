#pragma once

// The code-list half of a SQLite source's data form: a query per code list
// over the code-list database "ciselniky.s3db" in the folder "CiselLITE" of
// the program ("Select * from " and the list's table), and the filling of
// the program-wide SQLite store from them. The form owns its queries and
// the stores it filled; the stores only refer to the queries.

#include "forest/codelists/CiselnikVCL.h"

#include <memory>
#include <vector>

namespace pluvo {

class CodeListDatabase {
public:
    // An empty path means the program's code-list database. A database that
    // cannot be opened leaves every query failing with that reason when it
    // is opened (the lookups then raise it, as for a table that cannot be
    // opened). `zvlStBezOchrPrir` is the plan option CiselnikZvlStBezOchrPrir:
    // the special statuses are then read from "ZVL_STBzOchr".
    explicit CodeListDatabase(const QString &path = QString(), bool zvlStBezOchrPrir = false);
    ~CodeListDatabase();
    CodeListDatabase(const CodeListDatabase &) = delete;
    CodeListDatabase &operator=(const CodeListDatabase &) = delete;

    static QString DefaultPath();
    QString Path() const { return m_path; }
    bool IsOpen() const;
    // Why the database could not be opened; empty when it is open.
    QString OpenError() const { return m_openError; }
    const std::shared_ptr<sql::SqliteConnection> &Connection() const { return m_connection; }

    // The form's query for a property; none for the properties it leaves empty.
    TMujTFDQueryTTable *Query(VclQuery q) const { return m_queries[size_t(q)].get(); }

    // A new SQLite store with every property the form fills, made the
    // program-wide one.
    tciselnikVCL *naplnCiselnikVCL();

private:
    QString m_path;
    QString m_openError;
    std::shared_ptr<sql::SqliteConnection> m_connection;
    std::array<std::unique_ptr<TMujTFDQueryTTable>, kVclQueryCount> m_queries;
    std::vector<std::unique_ptr<tciselnikVCL>> m_stores;
};

} // namespace pluvo
