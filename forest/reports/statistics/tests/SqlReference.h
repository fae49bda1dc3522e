/*
 * Gives tests a second way to the same sums: `load` copies chosen columns of a store table into
 * SQLite, and `rows` returns the result of a query as variants for comparison. All calls share one
 * in-memory database that lives as long as the object, so tables loaded one after another can be
 * joined. Failures are reported through GoogleTest, not by return values.
 */
#pragma once

// The SQL reference of the statistics tests: store tables read by pxlib
// (an independent reader) into an in-memory SQLite database, summed there
// by GROUP BY and compared with our tables.

#include "platform/port/bde/paradox/tests/PxlibReader.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace pluvo::stattest {

using bde::paradox::testing::readWithPxlib;

// An in-memory SQLite database filled from store tables read by pxlib.
class SqlReference {
public:
    SqlReference() { sqlite3_open(":memory:", &m_db); }
    ~SqlReference() { sqlite3_close(m_db); }
    // A copy would close the same database handle a second time.
    SqlReference(const SqlReference &) = delete;
    SqlReference &operator=(const SqlReference &) = delete;

    // The table's named columns, every row, as a table of the same name.
    void load(const QString &dbPath, const QString &name, const QStringList &columns)
    {
        const auto t = readWithPxlib(dbPath);
        QList<int> at;
        for (const QString &c : columns)
            at << t.fieldNames.indexOf(c);
        // A missing column has index -1. ASSERT leaves only `load`, which must return void for it;
        // the calling test goes on.
        ASSERT_FALSE(at.contains(-1)) << dbPath.toStdString() << ": " << t.fieldNames.join(',').toStdString();
        // Columns get no type, so SQLite keeps each value as bound. For T with A and B the
        // statements are CREATE TABLE T (A,B) and INSERT INTO T VALUES (?,?). Names go in unquoted
        // and must be plain identifiers.
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(',')));
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(name, marks.join(',')).toUtf8();
        ASSERT_EQ(sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr), SQLITE_OK);
        exec(QStringLiteral("BEGIN"));
        for (const auto &row : t.rows) {
            for (int i = 0; i < at.size(); ++i) {
                const QVariant v = row.value(at[i]);
                // Nulls are bound explicitly because sqlite3_reset keeps earlier bindings;
                // otherwise the previous row's value would be inserted again. Parameters count
                // from 1, the list from 0.
                if (!v.isValid() || v.isNull())
                    sqlite3_bind_null(st, i + 1);
                else if (v.typeId() == QMetaType::QString) {
                    const QByteArray text = v.toString().toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the text, as `text` is gone before the
                    // statement is stepped.
                    sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                } else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(st, i + 1, v.toDouble());
                else
                    sqlite3_bind_int64(st, i + 1, v.toLongLong());
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        exec(QStringLiteral("COMMIT"));
        sqlite3_finalize(st);
    }

    void exec(const QString &sql)
    {
        char *error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << " in " << sql.toStdString();
        sqlite3_free(error);
    }

    // Every row of a query, each value as text or number.
    std::vector<QList<QVariant>> rows(const QString &sql)
    {
        std::vector<QList<QVariant>> out;
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_db);
        // If preparing failed, `st` is null: the loop is skipped, finalizing null does nothing,
        // and the result is empty.
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QList<QVariant> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // The type is asked per value, not per column: a SUM over integers comes back as
                // qlonglong, one that includes a real as double.
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    row << QVariant(qlonglong(sqlite3_column_int64(st, i)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(st, i));
                    break;
                case SQLITE_NULL:
                    row << QVariant();
                    break;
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
    sqlite3 *m_db = nullptr;
};

} // namespace pluvo::stattest
