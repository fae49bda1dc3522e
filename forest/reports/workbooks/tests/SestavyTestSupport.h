#pragma once

// What the workbook-run tests share: the templates written into a program
// folder of the test, and a workbook read back by openpyxl with its cells
// looked up by address.

#include "forest/reports/excel/SablonySestav.h"
#include "platform/port/excel/tests/ExcelTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

namespace pluvo::sestavytest {

// Writes every template of the summary workbooks into <program>/sablony.
inline void zapisSablony(const QString &program)
{
    ZapisSablonySestav(QDir(program).filePath(QStringLiteral("sablony")));
}

// One sheet of a workbook as openpyxl read it.
struct ListZpet {
    QJsonObject list;
    QJsonValue bunka(const QString &adresa) const { return list.value(QStringLiteral("cells")).toObject().value(adresa); }
    bool prazdna(const QString &adresa) const { return bunka(adresa).isUndefined(); }
    QString okraj(const QString &adresa) const
    {
        return list.value(QStringLiteral("borders")).toObject().value(adresa).toString();
    }
    QStringList slouceni() const
    {
        QStringList out;
        for (const QJsonValue &v : list.value(QStringLiteral("merges")).toArray())
            out << v.toString();
        return out;
    }
    // The cells of column `sloupec` ("A") from row `od` down to the first
    // empty one.
    QList<QJsonValue> sloupec(const QString &sloupec, int od) const
    {
        QList<QJsonValue> out;
        for (int r = od; !prazdna(sloupec + QString::number(r)); ++r)
            out << bunka(sloupec + QString::number(r));
        return out;
    }
};

inline ListZpet listZpet(const QJsonObject &sesit, const QString &list = QStringLiteral("List1"))
{
    return {sesit.value(QStringLiteral("sheets")).toObject().value(list).toObject()};
}

} // namespace pluvo::sestavytest
