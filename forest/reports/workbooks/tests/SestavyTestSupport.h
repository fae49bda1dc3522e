#pragma once

// What the workbook-run tests share: the templates written into a program
// folder of the test, and a workbook read back by openpyxl with its cells
// looked up by address.

#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/tests/HotoveSablony.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/unit/tests/Gen98UnitFixture.h"
#include "platform/port/excel/tests/ExcelTestSupport.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::sestavytest {

// Writes every template of the summary workbooks into <program>/sablony,
// copied from the templates made once for the run (HotoveSablony.h).
inline void zapisSablony(const QString &program)
{
    const QString chybi = test::ZkopirujSablonySestav(QDir(program).filePath(QStringLiteral("sablony")));
    ASSERT_TRUE(chybi.isEmpty()) << chybi.toStdString();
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

// A block test on a store of its own: the templates are written once per
// suite into a program folder, the store is made anew for each case and its
// unit bound to it as the run binds it, so that the outputs go to the
// store's "vypocty" and parallel runs never share a folder.
class BlokyNaUlozistiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        stattest::registruj();
        s_program = std::make_unique<QTemporaryDir>();
        zapisSablony(s_program->path());
    }
    static void TearDownTestSuite() { s_program.reset(); }
    void SetUp() override
    {
        ZavriVsechnySesity();
        ASSERT_TRUE(store.valid());
        store.create();
        unit = gen98::testing::openUnitOn(store);
        ASSERT_TRUE(unit->NactiSe_DB98());
    }
    void TearDown() override { ZavriVsechnySesity(); }

    static QString program() { return s_program->path(); }
    // A template of the program folder.
    static QString sablona(const QString &nazev) { return CestaSablony(program(), nazev); }
    QString vystup(const QString &nazev) const { return CestaSestavy(unit->ZdrojNazev(), nazev); }

    static inline std::unique_ptr<QTemporaryDir> s_program;
    port::ScriptedHost host;
    gen98::testing::StoreFolder store;
    std::unique_ptr<TLesniCelek> unit;
};

} // namespace pluvo::sestavytest
