/*
 * Carries out one parsed SQL statement on bde tables. open() and execute() parse the text and hand
 * the result to runSelect, runUpdate, runAlter or Database::createTable. SELECT and UPDATE scan
 * their table through a RowContext, which resolves columns and parameters and decides whether a
 * row matches; its check() has to run before the scan, so that a wrong name fails even when the
 * table is empty. A SELECT copies its rows into a MemoryBackend, so the answer does not depend on
 * the source table, which closes with runSelect.
 */
#include "platform/port/bde/LocalSql.h"

#include "platform/port/bde/MemoryBackend.h"
#include "platform/port/bde/SqlStatement.h"

#include <QDir>

#include <map>
#include <set>

namespace bde {

namespace {

[[noreturn]] void sqlError(const QString &message, const QString &file = {})
{
    throw BdeError(BdeError::Kind::SqlError, message, file);
}

// Evaluates conditions and operands on the rows of one table.
class RowContext {
public:
    RowContext(const TableSchema &schema, const QVariantMap &params, QString file)
        : schema_(schema), file_(std::move(file))
    {
        // Names are kept in upper case, so :Id and :ID mean the same parameter. Of two names that
        // differ only in case, the one later in the map's order wins.
        for (auto it = params.begin(); it != params.end(); ++it)
            params_.insert(it.key().toUpper(), it.value());
    }

    int column(const QString &name) const
    {
        const int i = schema_.fieldIndex(name);
        if (i < 0)
            sqlError(QStringLiteral("Sloupec %1 v tabulce %2 neexistuje.")
                         .arg(name, QDir::toNativeSeparators(file_)),
                     file_);
        return i;
    }

    // Checks every column and parameter once before rows are read.
    void check(const sql::Condition *c) const
    {
        if (!c)
            return;
        check(c->left);
        // The null tests read the left operand alone, so the right one matters just for a
        // comparison.
        if (c->kind == sql::Condition::Kind::Compare)
            check(c->right);
        for (const auto &child : c->children)
            check(child.get());
    }
    void check(const sql::Operand &o) const
    {
        if (o.kind == sql::Operand::Kind::Column)
            column(o.name);
        else if (o.kind == sql::Operand::Kind::Parameter && !params_.contains(o.name.toUpper()))
            sqlError(QStringLiteral("Parametr :%1 nemá hodnotu.").arg(o.name), file_);
    }

    // The value of an operand; a literal or parameter compared with a column
    // takes that column's type. Columns are found, and literals and
    // parameters converted, once per statement: every row compares with the
    // same values.
    QVariant value(const sql::Operand &o, const Row &row, const FieldDef *as) const
    {
        if (o.kind == sql::Operand::Kind::Column)
            return row.value(columnOf(o));
        // The key is the operand's address with the target field's address, so the parsed
        // statement and the schema's field list must stay in place while the context is in use.
        // Conversion waits for the first row that needs it: a literal that does not fit its column
        // raises no error if no row gets that far.
        auto found = constants_.find({&o, as});
        if (found == constants_.end())
            found = constants_.emplace(std::pair{&o, as}, constant(o, as)).first;
        return found->second;
    }

    const FieldDef *fieldOf(const sql::Operand &o) const
    {
        return o.kind == sql::Operand::Kind::Column ? &schema_.fields[columnOf(o)] : nullptr;
    }

    // Walks the condition tree; a missing condition accepts the row. And and Or stop at the left
    // child when it settles the answer, so the right child's constants may stay unconverted.
    bool matches(const sql::Condition *c, const Row &row) const
    {
        if (!c)
            return true;
        switch (c->kind) {
        case sql::Condition::Kind::And:
            return matches(c->children[0].get(), row) && matches(c->children[1].get(), row);
        case sql::Condition::Kind::Or:
            return matches(c->children[0].get(), row) || matches(c->children[1].get(), row);
        case sql::Condition::Kind::Not:
            return !matches(c->children[0].get(), row);
        case sql::Condition::Kind::IsNull:
            return isBlank(value(c->left, row, nullptr));
        case sql::Condition::Kind::IsNotNull:
            return !isBlank(value(c->left, row, nullptr));
        case sql::Condition::Kind::Compare:
            break;
        }
        const FieldDef *leftField = fieldOf(c->left);
        const FieldDef *rightField = fieldOf(c->right);
        // A constant takes the type of the column on the other side: in A > '5' the left operand
        // has a field, so '5' is converted to the type of A. Two columns, or two constants, are
        // compared as they are.
        const QVariant a = value(c->left, row, leftField ? nullptr : rightField);
        const QVariant b = value(c->right, row, rightField ? nullptr : leftField);
        const bool blankA = isBlank(a), blankB = isBlank(b);
        if (blankA || blankB) {
            // A blank equals only a blank and is neither smaller nor greater.
            if (c->op == u"=")
                return blankA && blankB;
            if (c->op == u"<>")
                return blankA != blankB;
            // The ordering operators are false here even for two blanks, <= and >= included. The
            // result is a plain false, not an unknown, so with a blank A the condition A < 5 fails
            // but NOT (A < 5) holds.
            return false;
        }
        const int cmp = compareValues(a, b);
        if (c->op == u"=")
            return cmp == 0;
        if (c->op == u"<>")
            return cmp != 0;
        if (c->op == u"<")
            return cmp < 0;
        if (c->op == u"<=")
            return cmp <= 0;
        if (c->op == u">")
            return cmp > 0;
        return cmp >= 0;
    }

private:
    int columnOf(const sql::Operand &o) const
    {
        auto found = columns_.find(&o);
        if (found == columns_.end())
            found = columns_.emplace(&o, column(o.name)).first;
        return found->second;
    }

    // Without a target field the value stays as it was given. A failed conversion is rethrown as a
    // SqlError, so callers see one kind of error for a bad statement.
    QVariant constant(const sql::Operand &o, const FieldDef *as) const
    {
        const QVariant v = o.kind == sql::Operand::Kind::Literal ? o.value : params_.value(o.name.toUpper());
        if (!as)
            return v;
        try {
            return coerceToField(v, *as, file_);
        } catch (const BdeError &e) {
            sqlError(e.message(), file_);
        }
    }

    // Held by reference: the table that owns the schema must stay open and unchanged as long as
    // the context lives.
    const TableSchema &schema_;
    QHash<QString, QVariant> params_;
    QString file_;
    // Both caches are filled from const methods, so one context must not serve two threads at
    // once.
    mutable std::map<const sql::Operand *, int> columns_;
    mutable std::map<std::pair<const sql::Operand *, const FieldDef *>, QVariant> constants_;
};

// Works in a fixed order: filter, sort, project, then drop duplicates. Sorting comes before
// projection because ORDER BY is resolved against the source table and may name a column that is
// not selected.
std::unique_ptr<Table> runSelect(const Database &db, const sql::Select &s, const QVariantMap &params)
{
    Table source(&db);
    source.setTableName(s.table);
    source.setReadOnly(true);
    source.open();
    const TableSchema &schema = source.schema();
    const QString file = source.filePath();
    RowContext ctx(schema, params, file);
    ctx.check(s.where.get());

    QList<int> projection;
    TableSchema result;
    // An empty column list selects every field in table order. Otherwise the listed order counts,
    // and a column named twice appears twice.
    if (s.columns.isEmpty()) {
        for (int i = 0; i < schema.fields.size(); ++i)
            projection.append(i);
    } else {
        for (const QString &c : s.columns)
            projection.append(ctx.column(c));
    }
    for (int i : projection)
        result.fields.append(schema.fields[i]);
    KeySpec orderSpec;
    for (const sql::OrderItem &item : s.orderBy)
        orderSpec.append(KeyPart{ctx.column(item.column), item.descending, false});

    std::vector<Row> rows;
    // A row is copied only when it matches; the condition looks at the
    // row in place.
    for (source.first(); !source.eof(); source.next())
        if (ctx.matches(s.where.get(), source.currentRow()))
            rows.push_back(source.currentValues());
    // The stable sort leaves rows with equal ORDER BY values in the order of the scan.
    if (!orderSpec.isEmpty())
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const Row &a, const Row &b) { return compareRows(a, b, orderSpec) < 0; });

    std::vector<Row> projected;
    projected.reserve(rows.size());
    for (const Row &r : rows) {
        Row p;
        for (int i : projection)
            p.append(r.value(i));
        projected.push_back(std::move(p));
    }
    if (s.distinct) {
        KeySpec all;
        for (int i = 0; i < projection.size(); ++i)
            all.append(KeyPart{i, false, false});
        if (orderSpec.isEmpty()) // a distinct answer comes sorted by its columns
            std::stable_sort(projected.begin(), projected.end(),
                             [&](const Row &a, const Row &b) { return compareRows(a, b, all) < 0; });
        auto less = [&](const Row *a, const Row *b) { return compareRows(*a, *b, all) < 0; };
        // The set holds pointers into projected, which must not change until the loop ends. The
        // first of equal rows is kept at its place, so an ORDER BY survives: values 3, 1, 3 become
        // 3, 1.
        std::set<const Row *, decltype(less)> seen(less);
        std::vector<Row> unique;
        for (const Row &r : projected)
            if (seen.insert(&r).second)
                unique.push_back(r);
        projected = std::move(unique);
    }

    // The answer carries the source table's path as its name, so errors raised by the backend
    // point to that table.
    auto backend = std::make_unique<MemoryBackend>(result, file);
    for (Row &r : projected)
        backend->appendUnchecked(std::move(r));
    auto answer = std::make_unique<Table>();
    answer->setReadOnly(true);
    answer->open(std::move(backend));
    return answer;
}

// Makes two passes: the first collects bookmarks of matching rows, the second edits and posts them
// one by one. The result counts the matching rows, including those whose values stay the same.
int runUpdate(const Database &db, const sql::Update &u, const QVariantMap &params)
{
    Table target(&db);
    target.setTableName(u.table);
    target.open();
    const TableSchema &schema = target.schema();
    RowContext ctx(schema, params, target.filePath());
    ctx.check(u.where.get());
    QList<int> columns;
    for (const sql::Assignment &a : u.assignments) {
        columns.append(ctx.column(a.column));
        ctx.check(a.value);
    }
    // Rows are chosen first, so that a changed key cannot bring a row round twice.
    std::vector<Bookmark> chosen;
    for (target.first(); !target.eof(); target.next())
        if (ctx.matches(u.where.get(), target.currentValues()))
            chosen.push_back(target.bookmark());
    for (const Bookmark &b : chosen) {
        target.gotoBookmark(b);
        // Assignments read from this copy, not from the row being edited, so SET A = B, B = A
        // swaps the two values. Constants are converted to the type of the assigned column.
        const Row before = target.currentValues();
        target.edit();
        for (qsizetype i = 0; i < columns.size(); ++i)
            target.field(columns[i])
                .setValue(ctx.value(u.assignments[size_t(i)].value, before, &schema.fields[columns[i]]));
        target.post();
    }
    return int(chosen.size());
}

// Applies the clauses in order to a copy of the schema and rewrites the table once at the end, so
// an error in a later clause leaves the table untouched. Each clause sees the effect of those
// before it: a column dropped first can be added again.
void runAlter(const Database &db, const sql::Alter &a)
{
    const QString path = db.tablePath(a.table);
    TableSchema schema = db.tableSchema(a.table);
    for (const sql::AlterClause &c : a.clauses) {
        const int existing = schema.fieldIndex(c.field.name);
        if (c.add) {
            if (existing >= 0)
                sqlError(QStringLiteral("Sloupec %1 v tabulce %2 už je.")
                             .arg(c.field.name, QDir::toNativeSeparators(path)),
                         path);
            schema.fields.append(c.field);
            continue;
        }
        if (existing < 0)
            sqlError(QStringLiteral("Sloupec %1 v tabulce %2 neexistuje.")
                         .arg(c.field.name, QDir::toNativeSeparators(path)),
                     path);
        // The primary key is made of the leading fields: with two key fields, positions 0 and 1
        // are refused. A drop behind them leaves the key's positions as they are, and so does an
        // added column, which goes to the end.
        if (existing < schema.primaryKeyFields)
            sqlError(QStringLiteral("Sloupec %1 je součástí primárního klíče tabulky %2 a nelze jej odebrat.")
                         .arg(c.field.name, QDir::toNativeSeparators(path)),
                     path);
        schema.fields.removeAt(existing);
        // Secondary indexes over the dropped column go with it.
        schema.indexes.removeIf([&](const IndexDef &index) {
            // One matching field is enough to remove an index of several fields. Names are
            // compared without regard to case.
            for (const QString &f : index.fields)
                if (f.compare(c.field.name, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        });
    }
    db.restructureTable(a.table, schema);
}

} // namespace

// Without a database the default one has an empty folder, so table names are taken as paths.
Database LocalSql::database() const
{
    return database_ ? *database_ : Database();
}

std::unique_ptr<Table> LocalSql::open(const QString &statement, const QVariantMap &params) const
{
    // The parsed statement must outlive runSelect, which works with pointers into it.
    sql::Statement parsed = sql::parse(statement);
    auto *select = std::get_if<sql::Select>(&parsed);
    if (!select)
        sqlError(QStringLiteral("Příkaz nevrací řádky; použijte jej jako příkaz k provedení."));
    return runSelect(database(), *select, params);
}

int LocalSql::execute(const QString &statement, const QVariantMap &params) const
{
    sql::Statement parsed = sql::parse(statement);
    const Database db = database();
    if (std::holds_alternative<sql::Select>(parsed))
        sqlError(QStringLiteral("Příkaz SELECT vrací řádky; otevřete jej jako dotaz."));
    if (auto *u = std::get_if<sql::Update>(&parsed))
        return runUpdate(db, *u, params);
    if (auto *a = std::get_if<sql::Alter>(&parsed)) {
        runAlter(db, *a);
        return 0;
    }
    // Create is the alternative that remains after the tests above. An existing table of that name
    // is replaced, as Database::createTable does.
    auto &c = std::get<sql::Create>(parsed);
    db.createTable(c.table, c.schema);
    return 0;
}

} // namespace bde
