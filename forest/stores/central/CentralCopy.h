#pragma once

// Copying plan rows between management units of the central plan database
// (or into a second database): every column of a row, whatever its name,
// with the unit's pair (and, when asked, ODD_ID) replaced.
//
// Statements name their columns and bind their values, so a target whose
// columns stand in another order still takes the rows, and O'Neil or a
// designation such as "a'); DROP TABLE ETAZ;--" is stored as it is written.
// Every row (or block of rows) is inserted under a savepoint: a row the
// target refuses is undone alone, logged, and the copy goes on; the
// transaction around the copy belongs to the caller.

#include "forest/stores/central/CentralTables.h"

#include <QStringList>

namespace pluvo::central {

// 2: a bulk copy with its log lines; 1: part of a larger transaction, where
// a refused row is tried once more with ODD_ID -1.
enum CopyMode { CopyInTransaction = 1, CopyBulk = 2 };

// Where copied rows go and what they become.
struct CopyTarget {
    qint64 kod = 0;
    qint64 kodId = 0;
    // When not empty, replaces ODD_ID of every row.
    QString oddIdOverride;
};

struct CopyCount {
    int copied = 0;
    int failed = 0;
    CopyCount &operator+=(const CopyCount &o)
    {
        copied += o.copied;
        failed += o.failed;
        return *this;
    }
};

// Inserts one row (the source's columns and values) into the table of the
// target. Answers whether it went in; a refused row is logged with its
// statement and key ("Nelze provést '…'") and, in mode 1, tried again with
// ODD_ID -1 unless the override already is -1.
bool zkopirujRadekQuery(CopyMode mode, QStringList *log, sql::Connection &target, const QString &table,
                        const CopyTarget &to, const QStringList &columns, const sql::Row &row);

// Copies the rows of `table` in the source that meet `condition` (bound
// with `params`). Within one connection the server copies them itself;
// into another database they travel in blocks. A block the target refuses
// is copied again row by row, so only the bad rows stay out.
CopyCount zkopirujCeleQuery(const QString &table, CopyMode mode, QStringList *log, const CopyTarget &to,
                            sql::Connection &source, const QString &condition, const QVariantMap &params,
                            sql::Connection &target);

// All rows of one table that belong to the old unit.
CopyCount zkopirujTabulkuLHC(const QString &table, const CopyTarget &to, sql::Connection &source,
                             sql::Connection &target, QStringList *log, qint64 oldKod, qint64 oldKodId);

// The whole unit (its LHC row and every table, PARC_PL_JP too) into the
// target database under a new pair, as one transaction of the target: all
// of it or, after an error, nothing. Refused with a message when the pair
// exists in the target. Answers the counts; the info line says how many
// rows failed.
struct WholeUnitCopy {
    bool done = false;
    CopyCount count;
    QString message;
};
WholeUnitCopy ButCopyLHCClick(sql::Connection &source, qint64 kod, qint64 kodId, sql::Connection &target,
                              qint64 newKod, qint64 newKodId, QStringList *log);

// Whether the target already holds a unit of that pair.
bool lhcExistuje(sql::Connection &db, qint64 kod, qint64 kodId);

} // namespace pluvo::central
