#pragma once

// What the workbook-run tests share: the templates written into a program
// folder of the test, and a workbook read back by openpyxl with its cells
// looked up by address.

#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/unit/tests/Gen98UnitFixture.h"
#include "platform/port/excel/tests/ExcelTestSupport.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

namespace pluvo::sestavytest {

// Writes every template of the summary workbooks into <program>/sablony.
inline void zapisSablony(const QString &program)
{
    ZapisSablonySestav(QDir(program).filePath(QStringLiteral("sablony")));
}

// The unit opened on the store after the statistics of the named slots.
inline std::unique_ptr<TLesniCelek> celekPoVypoctech(const gen98::testing::StoreFolder &store, const QStringList &sady,
                                                     const port::ScriptedHost &host)
{
    auto unit = gen98::testing::openUnitOn(store);
    for (const QString &s : sady)
        StatistickaSadaCelku(*unit, s)->SetProvadetVypocet(true);
    EXPECT_TRUE(ProvedVypocty(*unit)) << host.messages().join('\n').toStdString();
    return unit;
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
