#pragma once

// What the tests of the direct reports share: a generation-98 store
// written by the store's own writer with the compartments a test gives,
// the templates in the store's program folder, the unit opened on it, and
// the sheets read back by openpyxl with cells looked up by row and column.

#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/reports/workbooks/tests/SestavyTestSupport.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace pluvo::primetest {

// "A1" of a row and column.
inline QString adresa(int radek, int sloupec)
{
    QString pismena;
    for (int c = sloupec; c > 0; c = (c - 1) / 26)
        pismena.prepend(QChar(u'A' + (c - 1) % 26));
    return pismena + QString::number(radek);
}

// A sheet as openpyxl read it; values compared as texts (a number cell
// written from "12.50" reads "12.5").
struct List {
    QJsonObject json;

    QJsonValue bunka(int r, int c) const
    {
        return json.value(QStringLiteral("cells")).toObject().value(adresa(r, c));
    }
    bool prazdna(int r, int c) const { return bunka(r, c).isUndefined(); }
    QString text(int r, int c) const { return bunka(r, c).toVariant().toString(); }
    // The texts of a row, columns 1 to `sloupcu`; "" for an empty cell.
    QStringList radek(int r, int sloupcu) const
    {
        QStringList out;
        for (int c = 1; c <= sloupcu; ++c)
            out << text(r, c);
        return out;
    }
    // Rows from `od` on that have a cell in the column.
    int radkuSHodnotou(int od, int sloupec) const
    {
        int n = 0;
        while (!prazdna(od + n, sloupec))
            ++n;
        return n;
    }
    // The cells of the column in rows od .. po that have a value.
    int vSloupci(int od, int po, int sloupec) const
    {
        int n = 0;
        for (int r = od; r <= po; ++r)
            n += prazdna(r, sloupec) ? 0 : 1;
        return n;
    }
    QStringList slouceni() const
    {
        QStringList out;
        for (const QJsonValue &v : json.value(QStringLiteral("merges")).toArray())
            out << v.toString();
        return out;
    }
    QList<int> zlomy() const
    {
        QList<int> out;
        for (const QJsonValue &v : json.value(QStringLiteral("breaks")).toArray())
            out << v.toInt();
        return out;
    }
    QString okraj(int r, int c) const
    {
        return json.value(QStringLiteral("borders")).toObject().value(adresa(r, c)).toString();
    }
};

class PrimeSestavyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { stattest::registruj(); }

    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        store.create();
        sestavytest::zapisSablony(store.program());
    }
    void TearDown() override { ZavriVsechnySesity(); }

    // Writes the compartments into the store.
    void zapis(const std::vector<std::unique_ptr<TOddeleni>> &oddeleni)
    {
        auto m = store.open();
        for (const auto &odd : oddeleni)
            ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
    }
    std::unique_ptr<TLesniCelek> celek() { return gen98::testing::openUnitOn(store); }

    QString vystup(const QString &nazev) const { return CestaSestavy(store.source(), nazev); }
    QStringList vystupy(const QStringList &nazvy) const
    {
        QStringList out;
        for (const QString &n : nazvy)
            out << vystup(n);
        return out;
    }

    port::ScriptedHost host;
    gen98::testing::StoreFolder store;
};

#define VOREM_LIST1(list, soubor)                                                                            \
    VOREM_READ_BACK(json_##list, soubor);                                                                    \
    const ::pluvo::primetest::List list{                                                                     \
        json_##list.value(QStringLiteral("sheets")).toObject().value(QStringLiteral("List1")).toObject()};

} // namespace pluvo::primetest
