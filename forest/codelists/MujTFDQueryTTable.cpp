/*
 * Gives code-list tables one table-like interface over different row stores: a Paradox table, an
 * SQLite query or rows in memory. Most operations branch on CodeListsUseSqlite() and on the kind
 * of store held, and then act on the store or on the shared data set. To create a table,
 * SetFieldDefs must come before CreateTable, which reads the definitions kept there. Several
 * operations close and reopen the data set, so callers shouldn't rely on the current row
 * afterwards.
 */
#include "forest/codelists/MujTFDQueryTTable.h"

#include "forest/codelists/TypDatLHP.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TMujTFDQueryTTable, TOwnerElement, "MujTFDQueryTTable")

void TMujTFDQueryTTable::declareProperties(PropertyTable<TMujTFDQueryTTable> &t)
{
    t.add("TableName", &Self::TableName, &Self::SetTableName);
    t.add("Exclusive", &Self::Exclusive, &Self::SetExclusive);
    t.add("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly);
}

TMujTFDQueryTTable::TMujTFDQueryTTable() : m_dataSet(std::make_unique<ParadoxRowStore>()) {}

TMujTFDQueryTTable::~TMujTFDQueryTTable() = default;

TMujTFDQueryTTable *TMujTFDQueryTTable::CreateParadoxTable(const QString &folder, const QString &tableName)
{
    auto *t = new TMujTFDQueryTTable;
    t->m_dataSet.setStore(std::make_unique<ParadoxRowStore>(folder, tableName));
    return t;
}

TMujTFDQueryTTable *TMujTFDQueryTTable::CreateSqliteQuery(std::shared_ptr<sql::SqliteConnection> connection,
                                                          const QString &statement)
{
    auto *t = new TMujTFDQueryTTable;
    t->m_dataSet.setStore(std::make_unique<sql::SqliteQuery>(std::move(connection), QStringList{statement}));
    return t;
}

ParadoxRowStore *TMujTFDQueryTTable::ParadoxTable() const
{
    // Null when the data set holds another kind of store; the methods below use this to choose
    // their branch.
    return dynamic_cast<ParadoxRowStore *>(m_dataSet.store());
}

sql::SqliteQuery *TMujTFDQueryTTable::SqliteQuery() const
{
    return dynamic_cast<sql::SqliteQuery *>(m_dataSet.store());
}

QString TMujTFDQueryTTable::DatabaseName() const
{
    const ParadoxRowStore *p = ParadoxTable();
    return p ? p->folder() : QString();
}

QString TMujTFDQueryTTable::TableName() const
{
    if (CodeListsUseSqlite())
        return m_mujTablename;
    const ParadoxRowStore *p = ParadoxTable();
    return p ? p->tableName() : m_mujTablename;
}

void TMujTFDQueryTTable::SetTableName(const QString &name)
{
    ParadoxRowStore *p = ParadoxTable();
    // Here the name is only remembered; the store and its statement stay as they are.
    if (CodeListsUseSqlite() || !p) {
        m_mujTablename = name;
        return;
    }
    // The Paradox store takes a new name only while the data set is closed.
    if (Active())
        throw EPluvoError(
            QStringLiteral("Tabulce %1 nelze změnit jméno, dokud je otevřená.").arg(p->tableName()));
    p->setTableName(name);
}

bool TMujTFDQueryTTable::Exclusive() const
{
    const ParadoxRowStore *p = ParadoxTable();
    return !CodeListsUseSqlite() && p && p->exclusive();
}

void TMujTFDQueryTTable::SetExclusive(bool on)
{
    if (ParadoxRowStore *p = ParadoxTable(); p && !CodeListsUseSqlite())
        p->setExclusive(on);
}

bool TMujTFDQueryTTable::ReadOnly() const
{
    const ParadoxRowStore *p = ParadoxTable();
    return !CodeListsUseSqlite() && p && p->readOnlyFlag();
}

void TMujTFDQueryTTable::SetReadOnly(bool on)
{
    if (ParadoxRowStore *p = ParadoxTable(); p && !CodeListsUseSqlite())
        p->setReadOnly(on);
}

void TMujTFDQueryTTable::CancelRange()
{
    if (CodeListsUseSqlite()) {
        m_dataSet.cancelRange();
        return;
    }
    // On this branch the range is dropped by closing and reopening, which also opens a data set
    // that was closed.
    m_dataSet.close();
    m_dataSet.open();
}

void TMujTFDQueryTTable::Post()
{
    const sql::DataSetState s = m_dataSet.state();
    // In SQLite mode a Post with nothing being edited is quietly ignored; otherwise the data set
    // itself decides how to treat it.
    if (CodeListsUseSqlite() && s != sql::DataSetState::Edit && s != sql::DataSetState::Insert)
        return;
    m_dataSet.post();
}

void TMujTFDQueryTTable::EmptyTable()
{
    if (CodeListsUseSqlite()) {
        VyprazdniTabulku();
        return;
    }
    // A closed table is opened for the emptying and stays open afterwards.
    if (!Active())
        m_dataSet.open();
    m_dataSet.emptyTable();
}

void TMujTFDQueryTTable::VyprazdniTabulku()
{
    sql::SqliteQuery *q = SqliteQuery();
    // value(0) gives an empty text for an empty list, so without a query the row-by-row way below
    // is taken.
    const QStringList lines = q ? q->sql() : QStringList();
    const QString firstLine = lines.value(0);
    // The match is case-sensitive: "select *" in small letters also leads to the row-by-row way.
    // Only the first line is rewritten; conditions on later lines stay in force for the delete.
    if (q && firstLine.contains(QStringLiteral("Select *"))) {
        // "Select * from T" becomes "Delete from T": every row of the same table.
        QStringList deleting = lines;
        deleting[0] = QString(firstLine).replace(QStringLiteral("Select *"), QStringLiteral("Delete"));
        m_dataSet.close();
        q->setSql(deleting);
        try {
            q->execSql();
        } catch (...) {
            // The reading statement is restored before the error goes on, but the data set stays
            // closed.
            q->setSql(lines);
            throw;
        }
        // Must come before open(), which would otherwise meet the Delete statement.
        q->setSql(lines);
        m_dataSet.open();
        return;
    }
    m_dataSet.close();
    m_dataSet.open();
    m_dataSet.first();
    int row = 0;
    // After a successful remove() there is no next(): the loop relies on the following row having
    // become current. A row that can't be removed is reported and stepped over, so that the loop
    // can end. The number in the message counts attempts, not record numbers.
    while (!m_dataSet.eof()) {
        ++row;
        try {
            m_dataSet.remove();
        } catch (const std::exception &) {
            port::showMessage(QStringLiteral("VyprazdniTabulku chyba na radku ") + QString::number(row));
            m_dataSet.next();
        }
    }
}

void TMujTFDQueryTTable::DeleteTable()
{
    if (CodeListsUseSqlite()) {
        port::showMessage(QStringLiteral("při lite nejde deletetable"));
        return;
    }
    ParadoxRowStore *p = ParadoxTable();
    if (!p)
        return;
    // The data set lets go of the table before its store deletes it.
    m_dataSet.close();
    p->deleteTable();
}

void TMujTFDQueryTTable::AddIndex(const QString &name, const QString &fields, const QString &descendingFields,
                                  int options)
{
    sql::IndexInfo index;
    index.name = name;
    index.fields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    index.descendingFields = descendingFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    ParadoxRowStore *p = ParadoxTable();
    // This branch passes on only the name and the field lists; the options are not applied.
    if (CodeListsUseSqlite() || !p) {
        m_dataSet.addIndex(index);
        return;
    }
    index.unique = (options & ixUnique) != 0;
    index.caseInsensitive = (options & ixCaseInsensitive) != 0;
    // The descending option without a list of its own covers all fields: "A;B" makes both A and B
    // descending.
    if ((options & ixDescending) != 0 && index.descendingFields.isEmpty())
        index.descendingFields = index.fields;
    // The index is added while the data set is closed, and only a table that was open is opened
    // again.
    const bool wasActive = Active();
    m_dataSet.close();
    p->addIndex(index);
    if (wasActive)
        m_dataSet.open();
}

// Only keeps the definitions; nothing is created until CreateTable. The key is made of the first
// primaryKeyFields fields, so their order matters.
void TMujTFDQueryTTable::SetFieldDefs(const QList<sql::FieldInfo> &fields, int primaryKeyFields)
{
    m_fieldDefs = fields;
    m_primaryKeyFields = primaryKeyFields;
}

void TMujTFDQueryTTable::CreateTable()
{
    ParadoxRowStore *p = ParadoxTable();
    if (CodeListsUseSqlite() || !p) {
        QList<sql::IndexInfo> indexes;
        if (m_primaryKeyFields > 0) {
            sql::IndexInfo pk;
            // The second bound keeps a key count larger than the number of fields from reading
            // past the list.
            for (int i = 0; i < m_primaryKeyFields && i < m_fieldDefs.size(); ++i)
                pk.fields.append(m_fieldDefs[i].name);
            indexes.append(pk);
        }
        // The new memory store replaces the one held, so SqliteQuery() answers null from then on.
        // TableName() is read while the old store is still in place.
        m_dataSet.setStore(std::make_unique<sql::MemoryRowStore>(m_fieldDefs, indexes, TableName()));
        m_dataSet.open();
        return;
    }
    m_dataSet.close();
    p->createTable(m_fieldDefs, m_primaryKeyFields);
    m_dataSet.open();
}

} // namespace pluvo
