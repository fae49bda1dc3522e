#pragma once

// The independent reference of the statistics: store tables read by pxlib
// into an in-memory SQLite database, where the same sums are formed by SQL
// GROUP BY. Shared by the differential tests and the benchmarks; a failure
// answers false and leaves its reason in `chyba()`.

#include "platform/port/bde/paradox/tests/PxlibReader.h"

#include <sqlite3.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace pluvo::stattest {

class SqlReference {
public:
    SqlReference() { sqlite3_open(":memory:", &m_db); }
    ~SqlReference() { sqlite3_close(m_db); }
    SqlReference(const SqlReference &) = delete;
    SqlReference &operator=(const SqlReference &) = delete;

    const QString &chyba() const { return m_chyba; }

    // The table's named columns, every row, as a table of the given name,
    // in one transaction.
    bool load(const QString &dbPath, const QString &name, const QStringList &columns)
    {
        return loadRows(bde::paradox::testing::readWithPxlib(dbPath), dbPath, name, columns);
    }

    bool loadRows(const bde::paradox::testing::PxTable &t, const QString &dbPath, const QString &name,
                  const QStringList &columns)
    {
        QList<int> at;
        for (const QString &c : columns)
            at << int(t.fieldNames.indexOf(c));
        if (at.contains(-1))
            return selhalo(dbPath + QStringLiteral(": ") + t.fieldNames.join(QLatin1Char(',')));
        if (!exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(QLatin1Char(',')))))
            return false;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(name, marks.join(QLatin1Char(','))).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return selhalo(QString::fromUtf8(sqlite3_errmsg(m_db)));
        exec(QStringLiteral("BEGIN"));
        for (const auto &row : t.rows) {
            for (int i = 0; i < at.size(); ++i) {
                const QVariant v = row.value(at[i]);
                if (!v.isValid() || v.isNull())
                    sqlite3_bind_null(st, i + 1);
                else if (v.typeId() == QMetaType::QString) {
                    const QByteArray text = v.toString().toUtf8();
                    sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                } else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(st, i + 1, v.toDouble());
                else
                    sqlite3_bind_int64(st, i + 1, v.toLongLong());
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        return exec(QStringLiteral("COMMIT"));
    }

    bool exec(const QString &sql)
    {
        char *error = nullptr;
        const bool ok = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
        if (!ok)
            selhalo(QString::fromUtf8(error ? error : "") + QStringLiteral(" in ") + sql);
        sqlite3_free(error);
        return ok;
    }

    // Every row of a query, each value as text or number; none (and the
    // reason in `chyba()`) when it does not compile.
    std::vector<QList<QVariant>> rows(const QString &sql)
    {
        std::vector<QList<QVariant>> out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            selhalo(QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in ") + sql);
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QList<QVariant> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: row << QVariant(qlonglong(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, i)); break;
                case SQLITE_NULL: row << QVariant(); break;
                default:
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
                }
            }
            out.push_back(row);
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    bool selhalo(const QString &proc)
    {
        m_chyba = proc;
        return false;
    }

    sqlite3 *m_db = nullptr;
    QString m_chyba;
};

} // namespace pluvo::stattest
