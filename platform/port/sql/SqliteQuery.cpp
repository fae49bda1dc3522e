/*
 * Reads the answer of one SQL statement into memory and, when the statement names a whole table,
 * writes single rows back to it by rowid. load() decides which case applies and leaves the result
 * in table_ and fields_; the writing methods build their SQL from these two, so they refuse until
 * load() has read a table. Updates and deletes run in a savepoint in which the stored row is first
 * compared with the caller's original. Inserts and updates then fetch the row again, so the caller
 * ends up with what SQLite really stored.
 */
#include "platform/port/sql/SqliteQuery.h"

#include "platform/port/sql/FieldValues.h"

#include <QDir>
#include <QRegularExpression>

namespace sql {

namespace {

// Loaded values take the type of their field; a value the field cannot take
// (SQLite lets a column hold any value) stays as stored.
QVariant loadedValue(const QVariant &v, const FieldInfo &field)
{
    // The failed conversion is swallowed on purpose: one odd value must not make the whole table
    // unreadable.
    try {
        return coerceValue(v, field);
    } catch (const SqlError &) {
        return v;
    }
}

// Gives a column without a declared type its kind from a stored value: a 64-bit integer makes it
// Integer, a double Float, bytes Blob, and anything else Text.
FieldKind kindOfValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return FieldKind::Integer;
    case QMetaType::Double:
        return FieldKind::Float;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    default:
        return FieldKind::Text;
    }
}

// Whether a field holds the same value (blanks are all the same).
bool sameValue(const QVariant &a, const QVariant &b)
{
    return compareValues(a, b) == 0;
}

} // namespace

SqliteQuery::SqliteQuery(std::shared_ptr<SqliteConnection> connection, QStringList sql)
    : connection_(std::move(connection)), sql_(std::move(sql))
{}

// The pattern is anchored at both ends, so a WHERE, a join, a column list or a schema prefix makes
// it fail and the answer is empty. White space may include line breaks, since statement() joins
// its lines with them. For example, "select * from [My Table];" captures "[My Table]", and cutting
// one character off each end gives "My Table".
QString SqliteQuery::baseTable() const
{
    static const QRegularExpression plain(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+("[^"]+"|\[[^\]]+\]|[A-Za-z_][A-Za-z0-9_]*)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = plain.match(statement());
    if (!m.hasMatch())
        return QString();
    QString name = m.captured(1);
    if (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('[')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Gives "path: table" for a plain table query and "path (statement)" for any other, with the
// statement's white space collapsed to fit one line. The error messages of checkWritable() and
// changedMeanwhile() carry this text.
QString SqliteQuery::displayName() const
{
    const QString db = connection_ ? QDir::toNativeSeparators(connection_->path()) : QString();
    const QString table = baseTable();
    return table.isEmpty() ? db + QStringLiteral(" (") + statement().simplified() + QLatin1Char(')')
                           : db + QStringLiteral(": ") + table;
}

int SqliteQuery::execSql()
{
    if (!connection_)
        throw SqlError(QStringLiteral("Dotaz „%1“ nemá databázi.").arg(statement()));
    return connection_->execute(statement(), params_);
}

// Tests for parts of the upper-cased type name, and the first hit wins, so the order matters.
// DATETIME and TIMESTAMP must come before DATE and TIME, which they contain. "varchar(30)" gives
// Text with size 30; "NUMERIC(10,2)" matches no word and falls to Float with size 10. A column
// with no type at all starts as Text, which load() may still refine from its values.
FieldKind SqliteQuery::kindOfDeclaredType(const QString &declaredType, int *size)
{
    const QString t = declaredType.toUpper();
    // The size is the first number after an opening bracket, or 0 when there is none; callers that
    // need just the kind pass no pointer.
    if (size) {
        static const QRegularExpression width(QStringLiteral(R"(\(\s*(\d+))"));
        const QRegularExpressionMatch m = width.match(t);
        *size = m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    if (t.contains(QLatin1String("INT")))
        return FieldKind::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return FieldKind::Text;
    if (t.contains(QLatin1String("BLOB")))
        return FieldKind::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return FieldKind::Float;
    if (t.contains(QLatin1String("BOOL")))
        return FieldKind::Boolean;
    if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP")))
        return FieldKind::DateTime;
    if (t.contains(QLatin1String("DATE")))
        return FieldKind::Date;
    if (t.contains(QLatin1String("TIME")))
        return FieldKind::Time;
    if (t.contains(QLatin1String("MEMO")))
        return FieldKind::Memo;
    return t.isEmpty() ? FieldKind::Text : FieldKind::Float;
}

// Tries the statement as a whole table first and falls back to running it as written. Both paths
// fill fields_, but table_ stays empty on the second, which is what makes that result read only.
LoadedRows SqliteQuery::load()
{
    if (!connection_)
        throw SqlError(QStringLiteral("Dotaz „%1“ nemá databázi.").arg(statement()));
    LoadedRows out;
    // Cleared before anything can throw, so a failed load leaves the query read only instead of
    // tied to the table of an earlier load.
    table_.clear();
    fields_.clear();
    const QString table = baseTable();
    if (!table.isEmpty() && connection_->tableExists(table)) {
        // A whole table: its rows with their rowids, written back by them.
        const QList<SqliteColumn> columns = connection_->columns(table);
        // The columns come in table order, which need not be the key's order. With PRIMARY KEY (b,
        // a) on a table (a, b), the pairs are (2, a) and (1, b), and sorting by the first member
        // puts b before a.
        QList<std::pair<int, QString>> key;
        for (const SqliteColumn &c : columns) {
            FieldInfo f;
            f.name = c.name;
            f.kind = kindOfDeclaredType(c.declaredType, &f.size);
            f.required = c.notNull;
            out.fields.append(f);
            if (c.primaryKeyOrder > 0)
                key.append({c.primaryKeyOrder, c.name});
        }
        std::sort(key.begin(), key.end());
        if (!key.isEmpty()) {
            IndexInfo pk;
            for (const auto &k : key)
                pk.fields.append(k.second);
            pk.unique = true;
            out.indexes.append(pk);
        }
        for (const SqliteIndex &i : connection_->indexes(table))
            out.indexes.append(IndexInfo{i.name, i.columns, {}, i.unique, false});
        bool withRowIds = true;
        try {
            connection_->forEachRow(QStringLiteral("SELECT _rowid_, * FROM ") +
                                        SqliteConnection::quoteIdentifier(table),
                                    {}, {}, [&](Row &&row) {
                                        // The rowid was selected in front of the table's own
                                        // columns. Taking it off the row makes position i of the
                                        // row match out.fields[i] again.
                                        const RowId id = row.value(0).toLongLong();
                                        row.removeFirst();
                                        for (qsizetype i = 0; i < row.size() && i < out.fields.size(); ++i)
                                            row[i] = loadedValue(row[i], out.fields[i]);
                                        out.rows.emplace_back(id, std::move(row));
                                    });
        } catch (const SqlError &) {
            // A table without rowids is read as a plain query.
            withRowIds = false;
            // Drops the fields, indexes and rows gathered so far; the path below appends its own
            // fields and would otherwise list the columns twice.
            out = LoadedRows();
        }
        if (withRowIds) {
            // Set after the last row has arrived, since a filled table_ is what allows writing.
            table_ = table;
            fields_ = out.fields;
            return out;
        }
    }
    // Any other statement: its answer, read only. Columns without a
    // declared type (expressions) take the kind of their first value.
    RowId next = 0;
    // Runs parallel to out.fields and marks the columns still waiting for a value to tell their
    // kind.
    std::vector<bool> untyped;
    connection_->forEachRow(
        statement(), params_,
        [&](const ResultSet &header) {
            for (qsizetype i = 0; i < header.columns.size(); ++i) {
                FieldInfo f;
                f.name = header.columns[i];
                f.kind = kindOfDeclaredType(header.declaredTypes.value(i), &f.size);
                out.fields.append(f);
                untyped.push_back(header.declaredTypes.value(i).isEmpty());
            }
        },
        [&](Row &&row) {
            for (qsizetype i = 0; i < row.size() && i < out.fields.size(); ++i) {
                // NULLs say nothing about the kind, so the first value that is not NULL decides; a
                // column holding nothing but NULLs keeps Text. For "select count(*) from t" the
                // kind starts as Text and the integer in the first row turns it into Integer.
                if (untyped[size_t(i)] && !row[i].isNull()) {
                    out.fields[i].kind = kindOfValue(row[i]);
                    untyped[size_t(i)] = false;
                }
            }
            out.rows.emplace_back(++next, std::move(row));
        });
    // Conversion waits until all rows are in, because a column's kind may be settled late, after
    // rows with NULL in it have passed.
    for (auto &entry : out.rows)
        for (qsizetype i = 0; i < entry.second.size() && i < out.fields.size(); ++i)
            entry.second[i] = loadedValue(entry.second[i], out.fields[i]);
    fields_ = out.fields;
    return out;
}

// Holds before the first load too, as table_ is still empty then.
bool SqliteQuery::readOnly() const
{
    return table_.isEmpty() || !connection_ || connection_->readOnly();
}

void SqliteQuery::checkWritable() const
{
    if (readOnly())
        throw SqlError(QStringLiteral("Dotaz %1 je jen pro čtení.").arg(displayName()));
}

// Fetches the row as stored and converts it just as load() does, so that a later comparison with
// it in checkRowUnchanged() holds. The answer is an empty row when no row has that rowid.
Row SqliteQuery::readBack(RowId id) const
{
    const ResultSet r =
        connection_->select(QStringLiteral("SELECT * FROM ") + SqliteConnection::quoteIdentifier(table_) +
                                QStringLiteral(" WHERE _rowid_ = :ID"),
                            {{QStringLiteral("ID"), id}});
    Row row = r.rows.value(0);
    for (qsizetype i = 0; i < row.size() && i < fields_.size(); ++i)
        row[i] = loadedValue(row[i], fields_[i]);
    return row;
}

// Blank fields are left out of the statement, so they take the column's default instead of an
// explicit NULL. The parameters are numbered by field, not by place in the list: with fields 0 and
// 2 filled, the values read (:P0,:P2).
RowId SqliteQuery::insertRow(Row &row)
{
    checkWritable();
    QStringList names, values;
    QVariantMap params;
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        if (i >= row.size() || isBlankValue(row[i]))
            continue; // left to the column's default
        names.append(SqliteConnection::quoteIdentifier(fields_[i].name));
        values.append(QStringLiteral(":P%1").arg(i));
        params.insert(QStringLiteral("P%1").arg(i), row[i]);
    }
    const QString table = SqliteConnection::quoteIdentifier(table_);
    // SQL has no INSERT with an empty column list, so a row with nothing filled in needs this
    // form.
    if (names.isEmpty())
        connection_->execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES"));
    else
        connection_->execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                 names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                                 values.join(QLatin1Char(',')) + QLatin1Char(')'),
                             params);
    // Must follow the INSERT directly: another insert on the same connection would replace this
    // number. The row read back then shows defaults and any conversion SQLite made.
    const RowId id = connection_->lastInsertRowId();
    row = readBack(id);
    return id;
}

void SqliteQuery::changedMeanwhile() const
{
    // The wording of the table engine's refusal of a table another program
    // changed, so that both engines say the same.
    throw SqlError(QStringLiteral("Tabulku \"%1\" mezitím změnil jiný program; zavřete ji a otevřete znovu.")
                       .arg(displayName()));
}

void SqliteQuery::checkRowUnchanged(RowId id, const Row &original) const
{
    const ResultSet r =
        connection_->select(QStringLiteral("SELECT * FROM ") + SqliteConnection::quoteIdentifier(table_) +
                                QStringLiteral(" WHERE _rowid_ = :ID"),
                            {{QStringLiteral("ID"), id}});
    // A rowid names at most one row, so any other count means the row is gone.
    if (r.rows.size() != 1)
        changedMeanwhile();
    const Row &now = r.rows.first();
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        const QVariant was = original.value(i);
        // The original went through this conversion when it was loaded; without the same step
        // here, a stored date text would be compared with a date value.
        const QVariant is = loadedValue(now.value(i), fields_[i]);
        if (!sameValue(was, is))
            changedMeanwhile();
    }
}

template<typename Change> void SqliteQuery::inSavepoint(Change &&change)
{
    // A savepoint works inside a caller's transaction as well as outside
    // one; the rows read by the check stay as read until the change is made.
    connection_->execute(QStringLiteral("SAVEPOINT vorem_row"));
    // Any exception undoes the change, not just an SqlError. ROLLBACK TO leaves the savepoint
    // itself standing, so RELEASE must follow, or a transaction would stay open when the caller
    // had none.
    try {
        change();
    } catch (...) {
        try {
            connection_->execute(QStringLiteral("ROLLBACK TO vorem_row"));
            connection_->execute(QStringLiteral("RELEASE vorem_row"));
        } catch (const SqlError &) {
            // The first error is the one to report.
        }
        throw;
    }
    // Outside a caller's transaction this release commits the change; inside one, the change still
    // depends on the caller's commit.
    connection_->execute(QStringLiteral("RELEASE vorem_row"));
}

// Collects the changed fields first, then checks and writes in one savepoint. The caller's row is
// replaced at the very end, so it keeps the edited values when anything throws.
void SqliteQuery::updateRow(RowId id, const Row &original, Row &row)
{
    checkWritable();
    QStringList sets;
    QVariantMap params{{QStringLiteral("ROWID_"), id}};
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        const QVariant was = original.value(i), is = row.value(i);
        // Values that compare equal but differ in type count as changed, so a mere change of type
        // is still written.
        if (sameValue(was, is) && was.typeId() == is.typeId())
            continue; // only the fields the edit changed are written
        sets.append(SqliteConnection::quoteIdentifier(fields_[i].name) + QStringLiteral(" = :P%1").arg(i));
        params.insert(QStringLiteral("P%1").arg(i), is);
    }
    inSavepoint([&] {
        // Runs even when no field differs, so saving an unchanged row still reports that another
        // program altered it.
        checkRowUnchanged(id, original);
        if (sets.isEmpty())
            return;
        const int changed = connection_->execute(QStringLiteral("UPDATE ") +
                                                     SqliteConnection::quoteIdentifier(table_) +
                                                     QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
                                                     QStringLiteral(" WHERE _rowid_ = :ROWID_"),
                                                 params);
        if (changed != 1)
            changedMeanwhile();
    });
    row = readBack(id);
}

void SqliteQuery::deleteRow(RowId id, const Row &original)
{
    checkWritable();
    // The check and the DELETE share the savepoint, so they act on the same state of the row.
    inSavepoint([&] {
        checkRowUnchanged(id, original);
        const int changed = connection_->execute(QStringLiteral("DELETE FROM ") +
                                                     SqliteConnection::quoteIdentifier(table_) +
                                                     QStringLiteral(" WHERE _rowid_ = :ID"),
                                                 {{QStringLiteral("ID"), id}});
        if (changed != 1)
            changedMeanwhile();
    });
}

// One statement without a row check: rows that other connections added since the load go as well.
void SqliteQuery::emptyRows()
{
    checkWritable();
    connection_->execute(QStringLiteral("DELETE FROM ") + SqliteConnection::quoteIdentifier(table_));
}

} // namespace sql
