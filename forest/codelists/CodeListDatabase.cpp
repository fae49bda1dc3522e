/*
 * Opens the SQLite code-list file, builds a query for each list that has a table, and hands the
 * queries to a new program-wide store on request. Queries share one connection, and stores only
 * refer to queries, so both work only while this object lives.
 */
#include "forest/codelists/CodeListDatabase.h"

#include "platform/core/text/ProgramPaths.h"

#include <QFileInfo>

namespace pluvo {

QString CodeListDatabase::DefaultPath()
{
    return DiskPath(ProgramFolder() + QStringLiteral("CiselLITE/ciselniky.s3db"));
}

CodeListDatabase::CodeListDatabase(const QString &path, bool zvlStBezOchrPrir)
    : m_path(path.isEmpty() ? DefaultPath() : DiskPath(path)),
      m_connection(std::make_shared<sql::SqliteConnection>())
{
    try {
        // Code lists are edited in place where the file may be written.
        const bool writable = QFileInfo(m_path).isWritable();
        // A missing file also counts as not writable, so it is opened read-only.
        m_connection->open(m_path, writable ? sql::SqliteConnection::Mode::ReadWrite
                                            : sql::SqliteConnection::Mode::ReadOnly);
    } catch (const sql::SqlError &e) {
        // Construction goes on after a failure: the queries are still made, over a connection that
        // is not open.
        m_openError = e.message();
    }
    for (int i = 0; i < kVclQueryCount; ++i) {
        const VclQuery q = VclQuery(i);
        QString table = tciselnikVCL::TableOf(q);
        // The entry stays null, and naplnCiselnikVCL passes over it.
        if (table.isEmpty())
            continue;
        if (q == VclQuery::fd_ZVL_Stat && zvlStBezOchrPrir)
            table = QStringLiteral("ZVL_STBzOchr");
        m_queries[size_t(i)].reset(
            TMujTFDQueryTTable::CreateSqliteQuery(m_connection, QStringLiteral("Select * from ") + table));
    }
}

CodeListDatabase::~CodeListDatabase()
{
    // The queries first: they read through the connection.
    for (auto &q : m_queries)
        q.reset();
}

bool CodeListDatabase::IsOpen() const
{
    return m_connection->isOpen();
}

tciselnikVCL *CodeListDatabase::naplnCiselnikVCL()
{
    auto store = std::make_unique<tciselnikVCL>();
    for (int i = 0; i < kVclQueryCount; ++i)
        if (TMujTFDQueryTTable *q = m_queries[size_t(i)].get())
            store->SetQuery(VclQuery(i), q);
    tciselnikVCL *filled = store.get();
    // Earlier stores are kept too, so pointers returned by previous calls stay valid until this
    // object is destroyed.
    m_stores.push_back(std::move(store));
    SetGlobalCiselnikVCL(filled);
    return filled;
}

} // namespace pluvo
