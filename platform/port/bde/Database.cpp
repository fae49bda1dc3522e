/*
 * Carries out operations on whole tables in a database folder: looking them up, creating,
 * deleting, copying, restructuring and emptying them. A name is turned into a path, the path
 * decides the table format, and the format's driver creates and opens the files. Operations that
 * replace or remove files first make sure the table isn't open through SharedTable. Copying and
 * restructuring write the new files under a working name and let TableReplacement swap them in at
 * the end. Index changes edit the schema and go through the same restructuring. Failures are
 * reported as BdeError.
 */
#include "platform/port/bde/Database.h"

#include "platform/port/bde/SharedTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace bde {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A table may consist of several files. A driver with its own file list decides which they are;
// otherwise the companion files of the format are taken.
QStringList filesOf(const QString &path)
{
    const TableFormat format = formatOfPath(path);
    const FormatDriver &driver = formatDriver(format);
    return driver.files ? driver.files(path) : companionFiles(path, format);
}

// Throws at the first rule the schema breaks. Field names are compared in upper case, so "Ulice"
// and "ULICE" count as the same field.
void validateSchema(const QString &path, const TableSchema &schema)
{
    auto bad = [&](const QString &what) {
        throw BdeError(BdeError::Kind::InvalidSchema,
                       QStringLiteral("Tabulku %1 nelze vytvořit: %2").arg(native(path), what), path);
    };
    if (schema.fields.isEmpty())
        bad(QStringLiteral("nemá žádné pole."));
    QSet<QString> names;
    for (const FieldDef &f : schema.fields) {
        if (f.name.trimmed().isEmpty())
            bad(QStringLiteral("pole bez jména."));
        if (names.contains(f.name.toUpper()))
            bad(QStringLiteral("pole %1 je uvedeno dvakrát.").arg(f.name));
        names.insert(f.name.toUpper());
        if (f.type == FieldType::String && f.size <= 0)
            bad(QStringLiteral("textové pole %1 nemá délku.").arg(f.name));
    }
    // Zero key fields are accepted, as is a key made of all the fields.
    if (schema.primaryKeyFields < 0 || schema.primaryKeyFields > schema.fields.size())
        bad(QStringLiteral("primární klíč má více polí, než má tabulka."));
    // Runs after the loop over the fields, because an index may name any of them and `names` must
    // be complete.
    for (const IndexDef &index : schema.indexes)
        for (const QString &field : index.fields)
            if (!names.contains(field.toUpper()))
                bad(QStringLiteral("index %1 uvádí neexistující pole %2.").arg(index.name, field));
}

void removeFiles(const QStringList &files)
{
    // A file that couldn't be removed is an error only if it still exists; one that was already
    // gone is passed over.
    for (const QString &f : files)
        if (!QFile::remove(f) && QFileInfo::exists(f))
            throw BdeError(BdeError::Kind::IoFailure,
                           QStringLiteral("Soubor %1 nelze smazat.").arg(native(f)), f);
}

} // namespace

QString Database::tablePath(const QString &name) const
{
    return bde::tablePath(folder_, name);
}

bool Database::tableExists(const QString &name) const
{
    // A table a killed replacement left aside exists: it is put back first.
    const QString path = tablePath(name);
    recoverReplacedTable(path);
    // The name is resolved again after the recovery, and a file at either path counts as the
    // table.
    return QFileInfo::exists(path) || QFileInfo::exists(tablePath(name));
}

// Gives an empty list when the table's main file is missing; deleteTable and copyTable take that
// as "no such table".
QStringList Database::tableFiles(const QString &name) const
{
    const QString path = tablePath(name);
    if (!QFileInfo::exists(path))
        return {};
    return filesOf(path);
}

void Database::checkNotOpen(const QString &path) const
{
    if (SharedTable::isOpen(path))
        throw BdeError(
            BdeError::Kind::Locked,
            QStringLiteral("Tabulka %1 je otevřena, nelze ji nahradit ani smazat.").arg(native(path)), path);
}

// All checks come before the driver is called, so a refused request creates no file. A missing
// folder is an error and is not created.
void Database::createTable(const QString &name, const TableSchema &schema, const CreateOptions &options) const
{
    const QString path = tablePath(name);
    checkNotOpen(path);
    validateSchema(path, schema);
    const QDir dir = QFileInfo(path).dir();
    if (!dir.exists())
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Složka %1 pro tabulku neexistuje.").arg(native(dir.path())), path);
    formatDriver(formatOfPath(path)).create(path, schema, options);
}

void Database::deleteTable(const QString &name) const
{
    const QString path = tablePath(name);
    checkNotOpen(path);
    const QStringList files = tableFiles(name);
    if (files.isEmpty())
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Tabulka %1 neexistuje.").arg(native(path)), path);
    removeFiles(files);
}

void Database::copyTable(const QString &from, const QString &to) const
{
    const QString source = tablePath(from);
    const QStringList files = tableFiles(from);
    if (files.isEmpty())
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Tabulka %1 neexistuje.").arg(native(source)), source);
    QString targetName = normalizeSeparators(to);
    // A target without an extension takes the source's: copying "a.db" to "b" makes "b.db".
    if (QFileInfo(targetName).suffix().isEmpty())
        targetName += QLatin1Char('.') + QFileInfo(source).suffix();
    const QString target = tablePath(targetName);
    const QFileInfo targetInfo(target);
    // Compared as absolute paths and after the extension is added, so that copying "a.db" to "a"
    // is also recognised as a copy onto itself.
    if (QFileInfo(source).absoluteFilePath() == targetInfo.absoluteFilePath())
        throw BdeError(BdeError::Kind::InvalidRequest,
                       QStringLiteral("Tabulku %1 nelze kopírovat sama na sebe.").arg(native(source)),
                       source);
    checkNotOpen(target);
    // The copies go beside the target under a working name first and take
    // the target's name by renames only: an existing target stays whole
    // until every copy is written, and whole when a copy fails.
    TableReplacement replacement(target);
    const QString working = replacement.workingPath(QStringLiteral("C"));
    // Cuts off the extension but keeps the dot, so each file's own extension can be appended: a
    // working path ending in ".db" gives a stem ending in ".".
    const QString stem = working.chopped(QFileInfo(working).suffix().size());
    QStringList written;
    for (const QString &f : files) {
        const QString dest = stem + QFileInfo(f).suffix();
        if (!QFile::copy(f, dest))
            throw BdeError(BdeError::Kind::IoFailure,
                           QStringLiteral("Soubor %1 nelze zkopírovat do %2.").arg(native(f), native(dest)), dest);
        written.append(dest);
    }
    replacement.replaceWith(written);
}

// The shared table is held only within the return statement. addIndex and deleteIndex rely on
// that, as restructureTable refuses a table that is still open.
TableSchema Database::tableSchema(const QString &name) const
{
    OpenOptions options;
    options.readOnly = true;
    return SharedTable::acquire(tablePath(name), options)->schema();
}

// Rebuilds the table under a new schema and copies the rows over. Fields are matched by name: a
// field missing from the new schema loses its data, and a new one starts as null.
void Database::restructureTable(const QString &name, const TableSchema &schema) const
{
    const QString path = tablePath(name);
    checkNotOpen(path);
    // Filled in while the old table is opened and given to the new one, so that the rebuilt table
    // keeps its password.
    QString password;
    OpenOptions readOptions;
    readOptions.readOnly = true;
    std::unique_ptr<TableBackend> old = openTableFile(path, readOptions, &password);
    validateSchema(path, schema);
    const TableFormat format = formatOfPath(path);
    const FormatDriver &driver = formatDriver(format);

    // The new version is written beside the table under a working name.
    TableReplacement replacement(path);
    const QString tempPath = replacement.workingPath(QStringLiteral("R"));
    CreateOptions createOptions;
    createOptions.password = password;
    driver.create(tempPath, schema, createOptions);
    {
        // The inner block closes the new table before its files are listed and renamed.
        OpenOptions writeOptions;
        writeOptions.password = password;
        auto fresh = driver.open(tempPath, writeOptions);
        // For each new field, its position in the old table, or -1 if it wasn't there. Old fields
        // A, B, C and new fields C, X, A give 2, -1, 0.
        QList<int> source;
        for (const FieldDef &f : schema.fields)
            source.append(old->schema().fieldIndex(f.name));
        const int count = old->rowCount();
        for (int p = 0; p < count; ++p) {
            const Row row = old->readRow(p);
            Row out;
            for (int i : source)
                out.append(i < 0 ? QVariant() : row.value(i));
            fresh->insertRow(out);
        }
    }
    // The old table must be closed before its files are replaced.
    old.reset();
    replacement.replaceWith(driver.files ? driver.files(tempPath) : companionFiles(tempPath, format));
}

void Database::addIndex(const QString &name, const IndexDef &index) const
{
    TableSchema schema = tableSchema(name);
    // An index of the same name, in any letter case, is replaced and not doubled. A field the
    // table doesn't have is caught later by validateSchema.
    schema.indexes.removeIf(
        [&](const IndexDef &i) { return i.name.compare(index.name, Qt::CaseInsensitive) == 0; });
    schema.indexes.append(index);
    restructureTable(name, schema);
}

void Database::deleteIndex(const QString &name, const QString &indexName) const
{
    TableSchema schema = tableSchema(name);
    // removeIf returns how many entries it removed; zero means there was no such index, and the
    // error is thrown before the table is touched.
    if (schema.indexes.removeIf(
            [&](const IndexDef &i) { return i.name.compare(indexName, Qt::CaseInsensitive) == 0; }) == 0)
        throw BdeError(BdeError::Kind::InvalidRequest,
                       QStringLiteral("Tabulka %1 nemá index %2.").arg(native(tablePath(name)), indexName),
                       tablePath(name));
    restructureTable(name, schema);
}

void Database::emptyTable(const QString &name) const
{
    // Works on the shared table and replaces no files, so unlike deleteTable it makes no
    // checkNotOpen call.
    auto shared = SharedTable::acquire(tablePath(name), OpenOptions{});
    shared->emptyTable();
}

} // namespace bde
