// The statistics of the sample plan as a new user runs them: every table
// written, each read back by pxlib; and the same sums formed by SQL from
// the store's own tables (read by pxlib into an SQLite database) agree with
// the tables to 1e-9.

#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"

#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
#include "forest/reports/statistics/tests/SqlReference.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <tuple>

namespace pluvo {
namespace {

using bde::paradox::testing::readWithPxlib;
using stattest::SqlReference;

class SamplePlanStatistics : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vorem::sample::RegisterSampleClasses();
        stattest::registruj();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString sample = dir.filePath(QStringLiteral("vzor"));
        QString reason;
        ASSERT_TRUE(vorem::sample::WriteSamplePlan(sample, dir.path(), &reason)) << reason.toStdString();
        plan = vorem::sample::SamplePlanFolder(sample);
        QString chyba;
        ASSERT_TRUE(VypoctyZeSlozky(plan, {}, true, soubory, chyba, dir.path())) << chyba.toStdString();
        data = QFileInfo(soubory.value(0)).path() + QStringLiteral("/..");
    }

    port::ScriptedHost host;
    QTemporaryDir dir;
    QString plan, data;
    QStringList soubory;
};

TEST_F(SamplePlanStatistics, EveryTableIsWrittenAndReadByPxlib)
{
    QStringList names;
    std::map<QString, QString> cesta;
    for (const QString &f : soubory) {
        names << QFileInfo(f).fileName();
        cesta[names.last()] = f;
    }
    EXPECT_EQ(names, (QStringList{"CHS_LT.db", "Cil_HS_LT.db", "Loupani.db", "PlochyOLH.db", "VybLHPZrk.db",
                                  "PlDrImise.db", "ORPFenKl.db", "KatParKod.db", "SkBzlJpOst.db", "PlVychZas.db",
                                  "PocJPRL.db", "plVek.db", "KubVekDr.db", "KubSOUSI.db", "ObmObnD.db", "plZAl_DR.db",
                                  "LT_LT.db", "TROF.db", "CilHSzLT.db", "CilHSzHS.db", "CilHSDr.db", "Lvs.db",
                                  "PLO.db"}));
    for (const QString &f : soubory)
        EXPECT_FALSE(readWithPxlib(f).fieldNames.isEmpty()) << f.toStdString();
    EXPECT_EQ(readWithPxlib(cesta["plVek.db"]).rows.size(), 17u);
    // The sample plan: 12 compartments, 108 stands.
    const auto pocty = readWithPxlib(cesta["PocJPRL.db"]).rows;
    std::map<QString, int> pocet;
    for (const auto &row : pocty)
        pocet[row.value(0).toString()] = row.value(1).toInt();
    EXPECT_EQ(pocet["ODDELENI"], 12);
    EXPECT_EQ(pocet["POROST"], 108);
}

TEST_F(SamplePlanStatistics, TablesAgreeWithTheSameSumsBySql)
{
    SqlReference sql;
    auto store = [&](const char *table) { return bde::tablePath(data, QString::fromLatin1(table)); };
    sql.load(store("ETAZ.DB"), "etaz", {"ID", "VEK", "ETAZ_PP", "OBMYTI", "OBN_DOBA"});
    sql.load(store("DREVINA.DB"), "drevina", {"VAZBA", "DR_ZKR", "DR_ZAS_CELK"});
    for (const char *level : {"ODDELENI.DB", "DILEC.DB", "POROST.DB", "PS.DB"})
        sql.load(store(level), QString::fromLatin1(level).section('.', 0, 0).toLower(), {"ID"});

    auto readBack = [&](const QString &file) {
        return readWithPxlib(QDir(data).filePath(QStringLiteral("vypocty/") + file)).rows;
    };
    // Areas by age degree, the oldest in 17.
    std::map<int, double> podleStupne;
    for (const auto &r : sql.rows("SELECT MIN((VEK + 9) / 10, 17), SUM(ETAZ_PP) FROM etaz WHERE VEK > 0 GROUP BY 1"))
        podleStupne[r[0].toInt()] = r[1].toDouble();
    const auto plVek = readBack("plVek.db");
    ASSERT_EQ(plVek.size(), 17u);
    for (const auto &row : plVek)
        EXPECT_NEAR(row[1].toDouble(), podleStupne[row[0].toInt()], 1e-9) << "degree " << row[0].toInt();

    // Areas by rotation and regeneration period, in that order.
    const auto obmyti = sql.rows(
        "SELECT OBMYTI, OBN_DOBA, SUM(ETAZ_PP) FROM etaz GROUP BY 1, 2 ORDER BY OBMYTI * 1000 + OBN_DOBA");
    const auto obmObnD = readBack("ObmObnD.db");
    ASSERT_EQ(obmObnD.size(), obmyti.size());
    for (size_t i = 0; i < obmyti.size(); ++i) {
        EXPECT_EQ(obmObnD[i][0].toInt(), obmyti[i][0].toInt());
        EXPECT_EQ(obmObnD[i][1].toInt(), obmyti[i][1].toInt());
        EXPECT_NEAR(obmObnD[i][2].toDouble(), obmyti[i][2].toDouble(), 1e-9) << i;
    }

    // Stock by species and age degree.
    std::map<std::pair<QString, int>, double> zasoby;
    for (const auto &r : sql.rows("SELECT TRIM(d.DR_ZKR), MIN((e.VEK + 9) / 10, 17), SUM(d.DR_ZAS_CELK) "
                                  "FROM drevina d JOIN etaz e ON d.VAZBA = e.ID WHERE e.VEK > 0 GROUP BY 1, 2"))
        zasoby[{r[0].toString(), r[1].toInt()}] = r[2].toDouble();
    const auto kubVekDr = readBack("KubVekDr.db");
    ASSERT_FALSE(kubVekDr.empty());
    size_t bunek = 0;
    for (const auto &row : kubVekDr)
        for (int d = 1; d <= 17; ++d) {
            const double ocekavano = zasoby[{row[0].toString().trimmed(), d}];
            bunek += ocekavano != 0;
            EXPECT_NEAR(row[d].toDouble(), ocekavano, 1e-9) << row[0].toString().toStdString() << " degree " << d;
        }
    size_t neprazdnych = 0;
    for (const auto &[key, value] : zasoby)
        neprazdnych += value != 0;
    EXPECT_EQ(bunek, neprazdnych) << "every species and degree of the store is in the table";

    // Counts per level.
    std::map<QString, int> pocty;
    for (const auto &row : readBack("PocJPRL.db"))
        pocty[row[0].toString()] = row[1].toInt();
    const struct {
        const char *uroven;
        const char *tabulka;
    } urovne[] = {{"ODDELENI", "oddeleni"}, {"DILEC", "dilec"}, {"POROST", "porost"}, {"SKUPINA", "ps"},
                  {"ETAZ", "etaz"}};
    for (const auto &u : urovne)
        EXPECT_EQ(pocty[QString::fromLatin1(u.uroven)],
                  sql.rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(u.tabulka)))[0][0].toInt())
            << u.uroven;

    // The storey extract: one line per storey with its area.
    const auto vypis = readBack("VybLHPZrk.db");
    const auto etaze = sql.rows("SELECT COUNT(*), SUM(ETAZ_PP), SUM(VEK) FROM etaz");
    ASSERT_EQ(vypis.size(), size_t(etaze[0][0].toInt()));
    double plocha = 0, veky = 0;
    for (const auto &row : vypis) {
        plocha += row[6].toDouble();
        veky += row[14].toDouble();
    }
    EXPECT_NEAR(plocha, etaze[0][1].toDouble(), 1e-9);
    EXPECT_EQ(veky, etaze[0][2].toDouble());
}

} // namespace
} // namespace pluvo
