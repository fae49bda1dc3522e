#pragma once

// Older plan records made for tests from the record layout: a record of
// 160 characters from the fields given (the others blank), record files,
// description files of 801-byte records and district folders of a unit.

#include "forest/unit/sources/StareLHP.h"
#include "platform/port/codepage/CodePage.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace pluvo::lhp160::testing {

using pluvo::kLhp160Layout;

using Fields = std::map<int, QString>;

// A record of unit 123456 with the fields given, each right-aligned in its
// width (cut to it), in Windows-1250.
inline QByteArray record(const Fields &fields)
{
    QByteArray line(160, ' ');
    Fields all = {{2, QStringLiteral("1")}, {3, QStringLiteral("23")}, {4, QStringLiteral("45")},
                  {5, QStringLiteral("6")}};
    for (const auto &[n, v] : fields)
        all[n] = v;
    for (const auto &[n, v] : all) {
        const auto [from, width] = kLhp160Layout[std::size_t(n - 1)];
        const QByteArray bytes = bde::codepage::encode(v, 1250).right(width).rightJustified(width, ' ');
        line.replace(from - 1, width, bytes);
    }
    return line;
}

// One species line of a stand group: compartment, sub-compartment, owner
// (D10), group, age, species and share, with further fields.
inline QByteArray speciesRecord(int odd, const char *dil, int owner, const char *psk, int age, const char *species,
                                int share, Fields more = {})
{
    Fields f = {{7, QString::number(odd)}, {8, QString::fromLatin1(dil)}, {10, QString::number(owner)},
                {16, QString::fromLatin1(psk)}, {18, QString::number(age)}, {23, QString::fromLatin1(species)},
                {24, QString::number(share)}, {17, QStringLiteral("250")}, {21, QStringLiteral("5S1")}};
    for (const auto &[n, v] : more)
        f[n] = v;
    return record(f);
}

inline bool writeRecords(const QString &path, const std::vector<QByteArray> &records)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &r : records)
        f.write(r + "\r\n");
    return true;
}

// Description records: line 1 names the sub-compartment, lines 2 to 9 the text.
inline bool writeDescriptions(const QString &path, const std::vector<QStringList> &records)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QStringList &lines : records) {
        QByteArray rec;
        for (int i = 0; i < 9; ++i) {
            const QByteArray text = bde::codepage::encode(lines.value(i), 1250).left(88);
            QByteArray line(89, ' ');
            line[0] = char(text.size());
            line.replace(1, text.size(), text);
            rec += line;
        }
        f.write(rec);
    }
    return true;
}

} // namespace pluvo::lhp160::testing
