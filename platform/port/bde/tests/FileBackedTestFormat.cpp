/*
 * Serialises whole tables into single files with QDataStream and serves them through a backend
 * that answers reads from memory. Opening loads the file into a MemoryTableData. A change runs on
 * a scratch copy, which is saved before the live data takes it over. Constructing
 * FileBackedTestFormat registers the same driver for both formats, so it must exist before tables
 * are created or opened. The write-failure flag is global to the process, and whichever table
 * saves next uses it up.
 */
#include "FileBackedTestFormat.h"

#include "platform/port/bde/MemoryBackend.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace bde::test {

namespace {

// save() clears this before it throws, so one request fails one save; creating a table goes
// through save() too and can be the one that fails.
bool g_failNextWrite = false;
const quint32 kMagic = 0x54455354; // "TEST"

// The stream carries no field tags, so the order and the widths here must match operator>>
// exactly. Enums and ints pass as qint32 to keep their width fixed.
QDataStream &operator<<(QDataStream &s, const TableSchema &schema)
{
    s << qint32(schema.fields.size());
    for (const FieldDef &f : schema.fields)
        s << f.name << qint32(f.type) << qint32(f.size) << qint32(f.decimals) << f.required;
    s << qint32(schema.primaryKeyFields) << qint32(schema.indexes.size());
    for (const IndexDef &i : schema.indexes)
        s << i.name << i.fields << i.unique << i.descending << i.caseInsensitive << i.expression;
    s << qint32(schema.codePage);
    return s;
}

QDataStream &operator>>(QDataStream &s, TableSchema &schema)
{
    qint32 n = 0;
    s >> n;
    // The status check stops a cut file with a large count at its first failed read; without it
    // the loop would append empty fields up to n. The half-read schema goes no further, because
    // load() checks the status and throws.
    for (qint32 k = 0; k < n && s.status() == QDataStream::Ok; ++k) {
        FieldDef f;
        qint32 type = 0, size = 0, decimals = 0;
        s >> f.name >> type >> size >> decimals >> f.required;
        f.type = FieldType(type);
        f.size = size;
        f.decimals = decimals;
        schema.fields.append(f);
    }
    qint32 pk = 0, indexes = 0, cp = 0;
    s >> pk >> indexes;
    for (qint32 k = 0; k < indexes && s.status() == QDataStream::Ok; ++k) {
        IndexDef i;
        s >> i.name >> i.fields >> i.unique >> i.descending >> i.caseInsensitive >> i.expression;
        schema.indexes.append(i);
    }
    s >> cp;
    schema.primaryKeyFields = pk;
    schema.codePage = cp;
    return s;
}

void save(const QString &path, const MemoryTableData &data)
{
    // Thrown before the file is opened, so the table on disk stays as the last successful save
    // left it.
    if (g_failNextWrite) {
        g_failNextWrite = false;
        throw BdeError(BdeError::Kind::IoFailure, QStringLiteral("Zápis do %1 selhal.").arg(path), path);
    }
    // QSaveFile collects the bytes in a temporary file and puts it in the place of the path at
    // commit(), so the old table is not cut short while the new one is being written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw BdeError(BdeError::Kind::IoFailure, QStringLiteral("Nelze zapsat %1.").arg(path), path);
    QDataStream s(&file);
    s << kMagic << data.schema << data.rows << data.nextAutoInc;
    file.commit();
    // The companion holds the row count as text: PS.DB with a key and two rows gets a PS.PX
    // containing "2". A table without a key stays a single file.
    if (data.schema.primaryKeyFields > 0) {
        QFile px(QFileInfo(path).dir().filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".PX")));
        px.open(QIODevice::WriteOnly);
        px.write(QByteArray::number(data.rows.size()));
    }
}

std::shared_ptr<MemoryTableData> load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BdeError(BdeError::Kind::FileNotFound, QStringLiteral("Nelze otevřít %1.").arg(path), path);
    QDataStream s(&file);
    quint32 magic = 0;
    auto data = std::make_shared<MemoryTableData>();
    s >> magic;
    // A failed read leaves magic at 0, so an empty file is reported as Foreign; Damaged is kept
    // for files that start correctly and then break off.
    if (magic != kMagic)
        throw BdeError(BdeError::Kind::Foreign, QStringLiteral("%1 není tabulka.").arg(path), path);
    s >> data->schema >> data->rows >> data->nextAutoInc;
    // QDataStream keeps its first error, so this one check covers all the reads above it.
    if (s.status() != QDataStream::Ok)
        throw BdeError(BdeError::Kind::Damaged, QStringLiteral("%1 je poškozená.").arg(path), path);
    return data;
}

// Applies a change to a copy, writes it, and only then keeps it.
class FileBackend : public TableBackend {
public:
    FileBackend(QString path, std::shared_ptr<MemoryTableData> data, bool readOnly)
        : path_(std::move(path)), data_(std::move(data)), memory_(data_, path_, readOnly)
    {}

    const TableSchema &schema() const override { return data_->schema; }
    QString filePath() const override { return path_; }
    bool isReadOnly() const override { return memory_.isReadOnly(); }
    int rowCount() const override { return memory_.rowCount(); }
    Row readRow(int position) const override { return memory_.readRow(position); }
    int insertRow(const Row &row) override
    {
        return change([&](MemoryBackend &m) { return m.insertRow(row); });
    }
    int updateRow(int position, const Row &row) override
    {
        return change([&](MemoryBackend &m) { return m.updateRow(position, row); });
    }
    void deleteRow(int position) override
    {
        // change() passes on an int, so operations without a result of their own return 0.
        change([&](MemoryBackend &m) {
            m.deleteRow(position);
            return 0;
        });
    }
    void emptyTable() override
    {
        change([&](MemoryBackend &m) {
            m.emptyTable();
            return 0;
        });
    }

private:
    // If f or save() throws, *data_ has not been touched, and memory still agrees with the file.
    // On success the copy is assigned into the existing object instead of swapping the pointer,
    // because memory_ was built on that same object.
    template <typename F> int change(F f)
    {
        auto copy = std::make_shared<MemoryTableData>(*data_);
        MemoryBackend scratch(copy, path_, memory_.isReadOnly());
        const int result = f(scratch);
        save(path_, *copy);
        *data_ = *copy;
        return result;
    }

    // The order of these members matters: memory_ is constructed from data_ and path_, so it has
    // to come last.
    QString path_;
    std::shared_ptr<MemoryTableData> data_;
    MemoryBackend memory_;
};

FormatDriver driver()
{
    FormatDriver d;
    // Each open reads the file anew into its own data, so a backend that is already open does not
    // see what another one writes later.
    d.open = [](const QString &path, const OpenOptions &options) -> std::unique_ptr<TableBackend> {
        return std::make_unique<FileBackend>(path, load(path), options.readOnly);
    };
    d.create = [](const QString &path, const TableSchema &schema, const CreateOptions &) {
        MemoryTableData data;
        data.schema = schema;
        save(path, data);
    };
    return d;
}

} // namespace

FileBackedTestFormat::FileBackedTestFormat()
{
    setFormatDriver(TableFormat::Paradox, driver());
    setFormatDriver(TableFormat::DBase, driver());
}

FileBackedTestFormat::~FileBackedTestFormat()
{
    setFormatDriver(TableFormat::Paradox, {});
    setFormatDriver(TableFormat::DBase, {});
}

void FileBackedTestFormat::failNextWrite()
{
    g_failNextWrite = true;
}

FieldDef field(const char *name, FieldType type, int size, bool required)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    f.required = required;
    return f;
}

void appendRows(Table &table, const QList<Row> &rows)
{
    for (const Row &r : rows) {
        table.append();
        // Runs over the length of the row, not of the table: a shorter row leaves the remaining
        // fields unassigned.
        for (int i = 0; i < r.size(); ++i)
            table.field(i).setValue(r[i]);
        table.post();
    }
}

} // namespace bde::test
