#pragma once

// Exchange-standard files written the way the producing systems write them:
// header lines and rows ended by CR LF.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace pluvo::fst::testing {

// A data file: column separator, separator inside a value, the column count,
// the names, the row count (`rowCount` < 0: the number of rows given), the
// rows as written (each ended by CR LF).
inline QByteArray dataFile(const QList<QByteArray> &columns, const QList<QByteArray> &rows, int rowCount = -1,
                           char sep = ';', char multi = '+')
{
    QByteArray out;
    out += QByteArray(1, sep) + "\r\n" + QByteArray(1, multi) + "\r\n" + QByteArray::number(columns.size()) + "\r\n";
    for (const QByteArray &c : columns)
        out += c + "\r\n";
    out += QByteArray::number(rowCount < 0 ? rows.size() : rowCount) + "\r\n";
    for (const QByteArray &r : rows)
        out += r + "\r\n";
    return out;
}

// A code-list file: name, column count, names, separator, row count, rows.
inline QByteArray codeListFile(const QByteArray &name, const QList<QByteArray> &columns, const QList<QByteArray> &rows,
                               char sep = ';')
{
    QByteArray out = name + "\r\n" + QByteArray::number(columns.size()) + "\r\n";
    for (const QByteArray &c : columns)
        out += c + "\r\n";
    out += QByteArray(1, sep) + "\r\n" + QByteArray::number(rows.size()) + "\r\n";
    for (const QByteArray &r : rows)
        out += r + "\r\n";
    return out;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace pluvo::fst::testing
