/*
 * Copies rows of central plan tables to another management unit, in the same database or a second
 * one, rewriting LHC_KOD, LHC_KOD_ID and, on request, ODD_ID on the way. A whole-unit copy runs
 * table by table through one bulk routine, which first tries all rows in one go and falls back to
 * single inserts when the target refuses them. Each try stands under its own savepoint, so a
 * refusal undoes that try alone. The table and row routines open a transaction when none runs but
 * do not commit it; ButCopyLHCClick wraps its calls in one.
 */
#include "forest/stores/central/CentralCopy.h"
#include "forest/stores/central/CentralMapRows.h"

#include "forest/stores/central/CentralRead.h"

#include "platform/port/sql/SqlError.h"

#include "platform/port/ui/Host.h"

namespace pluvo::central {

namespace {

// Whole numbers are bound as integers, other text as trimmed text: " -1 " gives the number -1,
// "12a" stays "12a".
QVariant overrideValue(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(text.trimmed());
}

// The row as the target gets it: the unit's pair and ODD_ID replaced.
sql::Row targetRow(const QStringList &columns, const sql::Row &row, const CopyTarget &to)
{
    sql::Row out = row;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QString &name = columns[c];
        if (name == QLatin1String("LHC_KOD"))
            out[c] = to.kod;
        else if (name == QLatin1String("LHC_KOD_ID"))
            out[c] = to.kodId;
        else if (name == QLatin1String("ODD_ID") && !to.oddIdOverride.trimmed().isEmpty())
            out[c] = overrideValue(to.oddIdOverride);
    }
    return out;
}

// Placeholders are numbered by column position and zkopirujRadekQuery fills the same names:
// columns LHC_KOD and ODD_ID give VALUES (:v0, :v1). Table and column names go in unbound, so they
// must come from the schema, not from typed input.
QString insertText(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (qsizetype c = 0; c < columns.size(); ++c)
        marks << QStringLiteral(":v%1").arg(c);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString valuesText(const sql::Row &row)
{
    QStringList parts;
    for (const QVariant &v : row)
        parts << (!v.isValid() || v.isNull() ? QStringLiteral("null") : v.toString());
    return parts.join(QStringLiteral(", "));
}

// Shared by all copies in the process and not reset, so successive savepoints get different names:
// kopie_1, kopie_2 and so on.
int savepointNumber = 0;

QString nextSavepoint()
{
    return QStringLiteral("kopie_%1").arg(++savepointNumber);
}

void addLog(QStringList *log, const QString &line)
{
    if (log)
        log->append(line);
}

} // namespace

bool lhcExistuje(sql::Connection &db, qint64 kod, qint64 kodId)
{
    return db.select(QStringLiteral("SELECT count(*) FROM LHC WHERE ") + unitCondition(), unitParams(kod, kodId))
               .rows.value(0)
               .value(0)
               .toLongLong() > 0;
}

// Makes at most two tries. In mode 1 with an empty override, a refusal sets the override to -1 and
// the loop runs again; a second refusal finds -1 and ends with false. In bulk mode the first
// refusal is final. Only the local copy of `to` changes.
bool zkopirujRadekQuery(CopyMode mode, QStringList *log, sql::Connection &target, const QString &table,
                        const CopyTarget &to, const QStringList &columns, const sql::Row &row)
{
    beginIfNone(target);
    CopyTarget attempt = to;
    const QString statement = insertText(table, columns);
    for (;;) {
        const sql::Row values = targetRow(columns, row, attempt);
        QVariantMap params;
        for (qsizetype c = 0; c < columns.size(); ++c)
            params.insert(QStringLiteral("v%1").arg(c), values.value(c));
        // A fresh savepoint for each try: after an error PostgreSQL refuses further statements
        // until a rollback, so without it the retry and the later rows would fail too.
        Savepoint sp(target, nextSavepoint());
        try {
            target.execute(statement, params);
            sp.release();
            return true;
        } catch (const sql::SqlError &e) {
            sp.rollback();
            // One arg call fills all three places in a single pass, so a value that itself holds
            // %1 is logged as it stands.
            addLog(log, QStringLiteral("Nelze provést '%1' (%2): %3").arg(statement, valuesText(values), e.message()));
            port::host().beep();
        }
        if (mode != CopyInTransaction || attempt.oddIdOverride.trimmed() == QLatin1String("-1"))
            return false;
        attempt.oddIdOverride = QStringLiteral("-1");
        addLog(log, QStringLiteral("Zkusím to nahrát s ODD_ID=-1"));
    }
}

CopyCount zkopirujCeleQuery(const QString &table, CopyMode mode, QStringList *log, const CopyTarget &to,
                            sql::Connection &source, const QString &condition, const QVariantMap &params,
                            sql::Connection &target)
{
    const QString name = QLatin1String(centralTable(table).name);
    if (mode == CopyBulk)
        addLog(log, QStringLiteral("V tabulce %1 začínám kopírovat.").arg(name));
    port::host().progressText(QStringLiteral("Kopíruju tabulku ") + name);
    beginIfNone(target);
    CopyCount count;
    const QStringList columns = tableColumns(source, name);
    // Compares the connection objects, not the databases: two connections to one database take the
    // block path below.
    if (&source == &target) {
        // Within one database the server copies the rows itself; only when
        // it refuses them are they copied row by row to find the bad ones.
        QStringList select;
        QVariantMap all = params;
        for (const QString &c : columns) {
            // The cast gives the parameter a type, which the server cannot take from the target
            // column when it stands in a SELECT list.
            if (c == QLatin1String("LHC_KOD"))
                select << QStringLiteral("CAST(:NOVY_LHC_KOD AS INTEGER)");
            else if (c == QLatin1String("LHC_KOD_ID"))
                select << QStringLiteral("CAST(:NOVY_LHC_KOD_ID AS INTEGER)");
            else if (c == QLatin1String("ODD_ID") && !to.oddIdOverride.trimmed().isEmpty())
                select << QStringLiteral("CAST(:NOVY_ODD_ID AS INTEGER)");
            else
                select << c;
        }
        // These three names are taken here, so a caller's condition must not use them for its own
        // parameters.
        all.insert(QStringLiteral("NOVY_LHC_KOD"), to.kod);
        all.insert(QStringLiteral("NOVY_LHC_KOD_ID"), to.kodId);
        all.insert(QStringLiteral("NOVY_ODD_ID"), overrideValue(to.oddIdOverride));
        Savepoint sp(target, nextSavepoint());
        try {
            count.copied = target.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4")
                                              .arg(name, columns.join(QStringLiteral(", ")),
                                                   select.join(QStringLiteral(", ")), condition),
                                          all);
            sp.release();
            if (mode == CopyBulk)
                addLog(log, QStringLiteral("V tabulce %1 jsem všechno zkopíroval.").arg(name));
            return count;
        } catch (const sql::SqlError &) {
            sp.rollback();
        }
    }
    const sql::ResultSet rows =
        source.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(QStringLiteral(", ")), name, condition),
                      params);
    bool rowByRow = &source == &target;
    if (!rowByRow) {
        QList<sql::Row> converted;
        converted.reserve(rows.rows.size());
        for (const sql::Row &r : rows.rows)
            converted << targetRow(columns, r, to);
        // The whole block is one try. In bulk mode, with 500 rows and one bad, the rollback takes
        // out all 500, then the loop below copies 499 and counts 1 as failed. count.copied is set
        // only after the release, so nothing is counted twice.
        Savepoint sp(target, nextSavepoint());
        try {
            vlozRadky(target, name, columns, converted);
            sp.release();
            count.copied = int(converted.size());
        } catch (const sql::SqlError &) {
            sp.rollback();
            rowByRow = true;
        }
    }
    if (rowByRow) {
        for (const sql::Row &r : rows.rows) {
            // In mode 1 a row that went in only with ODD_ID -1 counts as copied.
            if (zkopirujRadekQuery(mode, log, target, name, to, columns, r))
                ++count.copied;
            else
                ++count.failed;
            port::host().progressText(QStringLiteral("Kopiruju tabulku %1 %2").arg(name).arg(count.copied + count.failed));
        }
    }
    if (mode == CopyBulk)
        addLog(log, QStringLiteral("V tabulce %1 jsem všechno zkopíroval.").arg(name));
    return count;
}

// Passes on an empty override whatever `to` holds, so the rows keep their ODD_ID.
CopyCount zkopirujTabulkuLHC(const QString &table, const CopyTarget &to, sql::Connection &source,
                             sql::Connection &target, QStringList *log, qint64 oldKod, qint64 oldKodId)
{
    return zkopirujCeleQuery(table, CopyBulk, log, CopyTarget{to.kod, to.kodId, QString()}, source, unitCondition(),
                             unitParams(oldKod, oldKodId), target);
}

WholeUnitCopy ButCopyLHCClick(sql::Connection &source, qint64 kod, qint64 kodId, sql::Connection &target,
                              qint64 newKod, qint64 newKodId, QStringList *log)
{
    WholeUnitCopy out;
    if (lhcExistuje(target, newKod, newKodId)) {
        out.message = QStringLiteral("Nelze zkopírovat. LHC_KOD \"%1\", LHC_KOD_ID \"%2\" již existuje. Zadej znovu.")
                          .arg(newKod)
                          .arg(newKodId);
        return out;
    }
    const CopyTarget to{newKod, newKodId, QString()};
    // One transaction of the target: the other planners see the copied
    // unit whole or not at all.
    inOneTransaction(target, [&] {
        port::host().progressText(QStringLiteral("Kopíruju řádek LHC"));
        // The LHC row goes before the tables, and without log lines.
        out.count += zkopirujTabulkuLHC(QStringLiteral("LHC"), to, source, target, nullptr, kod, kodId);
        for (const QString &table : tablesParentsFirst())
            out.count += zkopirujTabulkuLHC(table, to, source, target, log, kod, kodId);
        // The unit's map goes with it where both databases keep maps.
        if (mapTablesExist(source)) {
            // Map rows are not added to out.count, and a refused one is not skipped: the error
            // leaves the lambda and ends the whole copy.
            if (mapTablesExist(target))
                copyUnitMap(source, kod, kodId, target, newKod, newKodId);
            else if (log)
                log->append(
                    QStringLiteral("Cílová databáze nemá tabulky map LHC: mapa LHC nebyla zkopírována."));
        }
    });
    // Set even when single rows were refused; the failed count tells those cases apart.
    out.done = true;
    out.message = out.count.failed == 0
                      ? QStringLiteral("Hotovo - zkopírováno LHC (%1 řádků).").arg(out.count.copied)
                      : QStringLiteral("Zkopírováno LHC: %1 řádků, %2 řádků se nepodařilo zkopírovat (viz protokol).")
                            .arg(out.count.copied)
                            .arg(out.count.failed);
    port::host().progressText(out.message);
    return out;
}

} // namespace pluvo::central
