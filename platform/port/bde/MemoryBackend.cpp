/*
 * Keeps a table's rows in a list and applies the rules of a keyed table to changes. Inserts and
 * updates first convert the row to the field types, then look up its place by binary search, which
 * relies on the rows being in primary key order. Checks and conversions come before the first
 * change, so a refused row leaves the data as it was. The data sits behind a shared pointer, so
 * backends given the same pointer see each other's changes.
 */
#include "platform/port/bde/MemoryBackend.h"

#include "platform/port/bde/Value.h"
#include "platform/port/codepage/CodePage.h"

namespace bde {

namespace {

// Key order as a Paradox file keeps it: texts by their code-page bytes.
KeySpec primaryKey(const TableSchema &schema)
{
    // The key is the first primaryKeyFields fields; a schema without a code page is ordered as
    // Windows-1250.
    KeySpec keySpec;
    const int codePage = schema.codePage != 0 ? schema.codePage : codepage::kWindows1250;
    for (int i = 0; i < schema.primaryKeyFields; ++i)
        keySpec.append(KeyPart{i, false, false, codePage});
    return keySpec;
}

} // namespace

MemoryBackend::MemoryBackend(std::shared_ptr<MemoryTableData> data, QString name, bool readOnly)
    : data_(std::move(data)), name_(std::move(name)), readOnly_(readOnly)
{}

MemoryBackend::MemoryBackend(const TableSchema &schema, QString name)
    : data_(std::make_shared<MemoryTableData>()), name_(std::move(name))
{
    data_->schema = schema;
}

void MemoryBackend::checkWritable() const
{
    if (readOnly_)
        throw BdeError(BdeError::Kind::ReadOnly,
                       QStringLiteral("Tabulka %1 je otevřena jen pro čtení.").arg(name_), name_);
}

void MemoryBackend::checkPosition(int position) const
{
    if (position < 0 || position >= data_->rows.size())
        throw BdeError(BdeError::Kind::InvalidRequest,
                       QStringLiteral("Řádek %1 tabulky %2 neexistuje.").arg(position + 1).arg(name_), name_);
}

Row MemoryBackend::readRow(int position) const
{
    checkPosition(position);
    return data_->rows[position];
}

Row MemoryBackend::normalized(const Row &row) const
{
    const auto &fields = data_->schema.fields;
    Row out;
    out.reserve(fields.size());
    // A row shorter than the schema is filled with empty values, and surplus values are dropped.
    for (qsizetype i = 0; i < fields.size(); ++i)
        out.append(coerceToField(row.value(i), fields[i], name_));
    return out;
}

// Where a row belongs in key order; a duplicate key (other than the row at
// `skip`) is a key violation.
int MemoryBackend::keyedPosition(const Row &row, int skip) const
{
    const KeySpec key = primaryKey(data_->schema);
    const auto &rows = data_->rows;
    int lo = 0, hi = int(rows.size());
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compareRows(rows[mid], row, key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo is the first row whose key is not smaller, so an equal key shows up here. During an
    // update the row's own old version is passed over through skip.
    for (int p : {lo - 1, lo, lo + 1})
        if (p >= 0 && p < rows.size() && p != skip && compareRows(rows[p], row, key) == 0)
            throw BdeError(BdeError::Kind::KeyViolation,
                           QStringLiteral("Porušení klíče: v tabulce %1 už je řádek se stejným "
                                          "primárním klíčem.")
                               .arg(name_),
                           name_);
    return lo;
}

int MemoryBackend::insertRow(const Row &row)
{
    checkWritable();
    Row r = normalized(row);
    const auto &fields = data_->schema.fields;
    qlonglong autoInc = data_->nextAutoInc;
    bool usedAutoInc = false;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].type == FieldType::AutoInc) {
            // Any value the caller gave for this field is overwritten.
            r[i] = int(autoInc);
            usedAutoInc = true;
        }
    int pos = int(data_->rows.size());
    if (data_->schema.primaryKeyFields > 0)
        pos = keyedPosition(r, -1);
    data_->rows.insert(pos, r);
    // The counter moves after the insert, so a key violation uses up no number.
    if (usedAutoInc)
        data_->nextAutoInc = autoInc + 1;
    return pos;
}

int MemoryBackend::updateRow(int position, const Row &row)
{
    checkWritable();
    checkPosition(position);
    Row r = normalized(row);
    const auto &fields = data_->schema.fields;
    // An update cannot change an automatic number; the stored one is put back.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].type == FieldType::AutoInc)
            r[i] = data_->rows[position][i];
    if (data_->schema.primaryKeyFields == 0) {
        data_->rows[position] = r;
        return position;
    }
    int pos = keyedPosition(r, position);
    data_->rows.removeAt(position);
    // The position was found with the old row still in the list. With keys 10, 20, 30, changing 10
    // to 25 finds 2; once the old row is gone, the right place is 1.
    if (pos > position)
        --pos;
    data_->rows.insert(pos, r);
    return pos;
}

void MemoryBackend::deleteRow(int position)
{
    checkWritable();
    checkPosition(position);
    data_->rows.removeAt(position);
}

void MemoryBackend::emptyTable()
{
    checkWritable();
    // The automatic number counter is kept, so new rows go on from the old numbers.
    data_->rows.clear();
}

} // namespace bde
