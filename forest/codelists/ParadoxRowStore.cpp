/*
 * Keeps a data set's rows in a Paradox table: it translates field and index definitions both ways,
 * reads the whole table into memory and writes single rows back. Creating, deleting, indexing and
 * locating the file go through a temporary database object for the folder, while row work shares
 * one table that openTable() opens on first need and unload() drops. The row ids load() hands out
 * come from the table's bookmarks, and updates and deletes find their row by them.
 */
#include "forest/codelists/ParadoxRowStore.h"

#include <QDir>

namespace pluvo {

namespace {

// The table engine's field types and the data set's kinds; the first row of
// a kind is the type a new field of that kind gets.
const std::pair<bde::FieldType, sql::FieldKind> kKinds[] = {
    {bde::FieldType::String, sql::FieldKind::Text},     {bde::FieldType::Memo, sql::FieldKind::Memo},
    {bde::FieldType::Integer, sql::FieldKind::Integer}, {bde::FieldType::Float, sql::FieldKind::Float},
    {bde::FieldType::Logical, sql::FieldKind::Boolean}, {bde::FieldType::Date, sql::FieldKind::Date},
    {bde::FieldType::Time, sql::FieldKind::Time},       {bde::FieldType::Timestamp, sql::FieldKind::DateTime},
    {bde::FieldType::Blob, sql::FieldKind::Blob},       {bde::FieldType::FormattedMemo, sql::FieldKind::Memo},
    {bde::FieldType::Graphic, sql::FieldKind::Blob},    {bde::FieldType::Ole, sql::FieldKind::Blob},
    {bde::FieldType::Bytes, sql::FieldKind::Blob},      {bde::FieldType::SmallInt, sql::FieldKind::Integer},
    {bde::FieldType::AutoInc, sql::FieldKind::Integer}, {bde::FieldType::Money, sql::FieldKind::Float},
    {bde::FieldType::Bcd, sql::FieldKind::Float},
};

} // namespace

// A type that is not in the list is read as text.
sql::FieldKind FieldKindOf(bde::FieldType type)
{
    for (const auto &[t, k] : kKinds)
        if (t == type)
            return k;
    return sql::FieldKind::Text;
}

// Takes the first row of the kind, so a type may not survive the way there and back: Money is read
// as Float and would be created as Float, AutoInc as Integer.
bde::FieldType FieldTypeOf(sql::FieldKind kind)
{
    for (const auto &[t, k] : kKinds)
        if (k == kind)
            return t;
    return bde::FieldType::String;
}

ParadoxRowStore::ParadoxRowStore(QString folder, QString tableName)
    : m_folder(std::move(folder)), m_tableName(std::move(tableName))
{}

ParadoxRowStore::~ParadoxRowStore() = default;

QString ParadoxRowStore::filePath() const
{
    return bde::Database(m_folder).tablePath(m_tableName);
}

bool ParadoxRowStore::exists() const
{
    return bde::Database(m_folder).tableExists(m_tableName);
}

QString ParadoxRowStore::displayName() const
{
    return QDir::toNativeSeparators(filePath());
}

void ParadoxRowStore::createTable(const QList<sql::FieldInfo> &fields, int primaryKeyFields) const
{
    bde::TableSchema schema;
    // Only text fields carry a size, and it is at least 1: a text of size 0 is created with 1, an
    // integer field of size 4 with 0.
    for (const sql::FieldInfo &f : fields)
        schema.fields.append(bde::FieldDef{f.name, FieldTypeOf(f.kind),
                                           f.kind == sql::FieldKind::Text ? std::max(f.size, 1) : 0, 0,
                                           f.required});
    schema.primaryKeyFields = primaryKeyFields;
    bde::Database(m_folder).createTable(m_tableName, schema);
}

void ParadoxRowStore::deleteTable() const
{
    bde::Database(m_folder).deleteTable(m_tableName);
}

void ParadoxRowStore::addIndex(const sql::IndexInfo &index) const
{
    bde::IndexDef def;
    def.name = index.name;
    def.fields = index.fields;
    def.unique = index.unique;
    // The definition has one direction for the whole index, so a single descending field makes all
    // its fields descending; load() reports them back that way.
    def.descending = !index.descendingFields.isEmpty();
    def.caseInsensitive = index.caseInsensitive;
    bde::Database(m_folder).addIndex(m_tableName, def);
}

// m_table is set only after open() succeeded, so a failed opening leaves it empty and the next
// call tries again.
bde::Table &ParadoxRowStore::openTable()
{
    if (!m_table) {
        m_database.setFolder(m_folder);
        auto table = std::make_unique<bde::Table>(&m_database);
        table->setTableName(m_tableName);
        table->setExclusive(m_exclusive);
        table->setReadOnly(m_readOnly);
        table->open();
        m_table = std::move(table);
    }
    return *m_table;
}

sql::LoadedRows ParadoxRowStore::load()
{
    bde::Table &t = openTable();
    sql::LoadedRows out;
    const bde::TableSchema &schema = t.schema();
    for (const bde::FieldDef &f : schema.fields)
        out.fields.append(sql::FieldInfo{f.name, FieldKindOf(f.type),
                                         f.type == bde::FieldType::String ? f.size : 0, f.required});
    // The primary key comes first in the list, as a unique index without a name.
    if (schema.primaryKeyFields > 0) {
        sql::IndexInfo pk;
        for (int i = 0; i < schema.primaryKeyFields && i < schema.fields.size(); ++i)
            pk.fields.append(schema.fields[i].name);
        pk.unique = true;
        out.indexes.append(pk);
    }
    for (const bde::IndexDef &i : schema.indexes)
        out.indexes.append(sql::IndexInfo{i.name, i.fields, i.descending ? i.fields : QStringList(), i.unique,
                                          i.caseInsensitive});
    out.rows.reserve(size_t(t.recordCount()));
    for (t.first(); !t.eof(); t.next())
        out.rows.emplace_back(t.bookmark().row, t.currentValues());
    return out;
}

void ParadoxRowStore::unload()
{
    m_table.reset();
}

// An open table can report itself read-only though the store did not ask for it; while it is
// closed only the store's own flag counts.
bool ParadoxRowStore::readOnly() const
{
    return m_readOnly || (m_table && m_table->readOnly());
}

void ParadoxRowStore::gotoRow(sql::RowId id)
{
    // openTable() also guarantees that m_table is set for updateRow and deleteRow, which use it
    // directly afterwards.
    openTable().gotoBookmark(bde::Bookmark{id});
}

void ParadoxRowStore::writeFields(const sql::Row &row)
{
    bde::Table &t = *m_table;
    // Fields beyond the end of a shorter row are left alone.
    for (int i = 0; i < t.fieldCount() && i < row.size(); ++i) {
        // Automatic numbers are the file's to give.
        if (t.fieldDef(i).type == bde::FieldType::AutoInc)
            continue;
        t.field(i).setValue(row[i]);
    }
}

// Posts the row being inserted or edited; a refused row leaves the table as
// it was. The row takes what the file made of it (automatic numbers).
void ParadoxRowStore::postRow(sql::Row &row)
{
    bde::Table &t = *m_table;
    try {
        writeFields(row);
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
    row = t.currentValues();
}

sql::RowId ParadoxRowStore::insertRow(sql::Row &row)
{
    openTable().append();
    postRow(row);
    // Asked after the post, so the id is that of the stored row; a refused post throws before this
    // line.
    return m_table->bookmark().row;
}

// The row is found by its id alone; the second argument is not compared with what the file holds.
void ParadoxRowStore::updateRow(sql::RowId id, const sql::Row &, sql::Row &row)
{
    gotoRow(id);
    m_table->edit();
    postRow(row);
}

void ParadoxRowStore::deleteRow(sql::RowId id, const sql::Row &)
{
    gotoRow(id);
    m_table->remove();
}

void ParadoxRowStore::emptyRows()
{
    openTable().emptyTable();
}

} // namespace pluvo
