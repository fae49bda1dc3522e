// The statistics of the sample plan as a new user runs them: every table
// written, each read back by pxlib; and the same sums formed by SQL from
// the store's own tables (read by pxlib into an SQLite database) agree with
// the tables to 1e-9.

#include "app/sample/SamplePlan.h"
#include "app/sample/tests/SamplePlanOnce.h"
#include "app/sample/SampleProject.h"

#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
#include "forest/reports/statistics/tests/SqlReference.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(vorem::sample::test::WriteSamplePlanCopy(sample, dir.path(), &reason)) << reason.toStdString();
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
    // Every table of the run, in the order the unit's slots write them.
    const QString expected = QStringLiteral(
        "EtSt1.db EtSt1Dr.db VicEtSt1a.db VicEtSt2a.db VicEtSt3a.db VicEtSt4a.db VicEtStVse.db DrevHmot.db "
        "ZpZZasob.db Hol_vxyz.db MytZakm6.db VEL_TEZB.db DUV_TEZBVse.db DUV_TEZBPod80.db DUV_TEZB1ha.db "
        "EtKtgHS.db KtgHS.db EtRevirHS.db Pror.db ProrNal.db Do40.db Do40Nal.db Nad40.db Nad40Nal.db "
        "UkolyTez.db UkTV.db UkDo40.db UkNad40.db UkPror.db KubTezDr.db CHS_LT.db Cil_HS_LT.db Loupani.db "
        "PlochyOLH.db VybLHPZrk.db PlDrImise.db ORPFenKl.db KatParKod.db SkBzlJpOst.db PlVychZas.db "
        "PocJPRL.db plVek.db KubVekDr.db KubSOUSI.db ObmObnD.db plZAl_DR.db LT_LT.db TROF.db CilHSzLT.db "
        "CilHSzHS.db CilHSDr.db Lvs.db PLO.db OddOrgUr.db PorKtgBzJ.db PorPoKtg.db KategPor.db Prirusty.db "
        "PlOchrPrir.db SkOchrPrir.db");
    EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(), expected.toStdString());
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
    ASSERT_TRUE(sql.load(store("ETAZ.DB"), "etaz", {"ID", "VEK", "ETAZ_PP", "OBMYTI", "OBN_DOBA"}))
        << sql.chyba().toStdString();
    ASSERT_TRUE(sql.load(store("DREVINA.DB"), "drevina", {"VAZBA", "DR_ZKR", "DR_ZAS_CELK"}))
        << sql.chyba().toStdString();
    for (const char *level : {"ODDELENI.DB", "DILEC.DB", "POROST.DB", "PS.DB"})
        ASSERT_TRUE(sql.load(store(level), QString::fromLatin1(level).section('.', 0, 0).toLower(), {"ID"}))
            << sql.chyba().toStdString();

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

// The storey extract carries the felling percentage as the plan reads it.
// The store keeps no percentage of its own for a storey (it reads -1, the
// share left to the regeneration table); the extract gives the old stands'
// storeys (rotation 110 years, regeneration period 30) the table's share
// for their age, and every storey without a regeneration period 0, never -1.
TEST_F(SamplePlanStatistics, StoreyExtractCarriesTheFellingPercentageByTheRegenerationTable)
{
    SqlReference sql;
    ASSERT_TRUE(sql.load(bde::tablePath(data, QStringLiteral("ETAZ.DB")), "etaz", {"ID", "OBN_DOBA"}))
        << sql.chyba().toStdString();
    const int regenerating = sql.rows("SELECT COUNT(*) FROM etaz WHERE OBN_DOBA = 30")[0][0].toInt();
    EXPECT_GT(regenerating, 0);

    const auto vypis = readWithPxlib(QDir(data).filePath(QStringLiteral("vypocty/VybLHPZrk.db")));
    const auto column = [&](const char *name) {
        const int i = int(vypis.fieldNames.indexOf(QString::fromLatin1(name)));
        EXPECT_GE(i, 0) << name;
        return i;
    };
    const int vek = column("Vek"), obmyti = column("OBMYTI"), obnova = column("OBN_DOBA"),
              procento = column("TEZ_PROC");
    ASSERT_TRUE(vek >= 0 && obmyti >= 0 && obnova >= 0 && procento >= 0);
    // The regeneration table's column of a 30-year period, by age, for a
    // rotation of 110 years.
    const struct {
        int fromAge, toAge, percent;
    } shares[] = {{81, 90, 4}, {91, 100, 30}, {101, 110, 50}, {111, 120, 88}, {121, 999, 100}};
    std::map<int, int> byShare;
    for (const auto &row : vypis.rows) {
        const int age = row[vek].toInt(), period = row[obnova].toInt(), percent = row[procento].toInt();
        SCOPED_TRACE(testing::Message() << "age " << age << ", period " << period);
        if (period == 0) {
            EXPECT_EQ(percent, 0);
            continue;
        }
        EXPECT_EQ(period, 30);
        EXPECT_EQ(row[obmyti].toInt(), 110);
        int expected = -1;
        for (const auto &band : shares)
            if (age >= band.fromAge && age <= band.toAge)
                expected = band.percent;
        EXPECT_EQ(percent, expected);
        ++byShare[percent];
    }
    int extracted = 0;
    for (const auto &[share, rows] : byShare)
        extracted += rows;
    EXPECT_EQ(extracted, regenerating);
    // The sample's old stands reach three bands of the table.
    EXPECT_GE(byShare.size(), 3u);
    EXPECT_EQ(byShare.count(-1), 0u);
}

// The storey lists by age degree counted by SQL over the store's storeys:
// every storey of degree 1, and the storeys of groups with more than one
// storey by degree and all together.
TEST_F(SamplePlanStatistics, StoreyListCountsByAgeDegreeAgreeWithSql)
{
    SqlReference sql;
    const auto store = [&](const char *table) { return bde::tablePath(data, QString::fromLatin1(table)); };
    sql.load(store("ETAZ.DB"), "etaz", {"ID", "VAZBA", "VEK", "ETAZ_PS"});
    sql.load(store("DREVINA.DB"), "drevina", {"VAZBA"});
    const auto readBack = [&](const char *file) {
        return readWithPxlib(QDir(data).filePath(QStringLiteral("vypocty/") + QLatin1String(file))).rows;
    };
    const auto pocet = [&](const QString &where) {
        return size_t(sql.rows(QStringLiteral("SELECT COUNT(*) FROM etaz e WHERE ") + where)[0][0].toInt());
    };
    const QString viceEtazi = QStringLiteral("(SELECT COUNT(*) FROM etaz x WHERE x.VAZBA = e.VAZBA) > 1");

    const auto etSt1 = readBack("EtSt1.db");
    EXPECT_EQ(etSt1.size(), pocet(QStringLiteral("(e.VEK + 9) / 10 = 1")));
    double plocha = 0;
    for (const auto &row : etSt1)
        plocha += row[7].toDouble();
    EXPECT_NEAR(plocha, sql.rows("SELECT SUM(ETAZ_PS) FROM etaz WHERE (VEK + 9) / 10 = 1")[0][0].toDouble(), 1e-9);
    EXPECT_EQ(readBack("EtSt1Dr.db").size(),
              size_t(sql.rows("SELECT COUNT(*) FROM drevina d JOIN etaz e ON d.VAZBA = e.ID "
                              "WHERE (e.VEK + 9) / 10 = 1")[0][0]
                         .toInt()));
    size_t viceCelkem = 0;
    for (int stupen = 1; stupen <= 4; ++stupen) {
        const QByteArray tabulka = QStringLiteral("VicEtSt%1a.db").arg(stupen).toLatin1();
        const size_t ocekavano = pocet(QStringLiteral("(e.VEK + 9) / 10 = %1 AND ").arg(stupen) + viceEtazi);
        EXPECT_EQ(readBack(tabulka.constData()).size(), ocekavano) << tabulka.constData();
        viceCelkem += ocekavano;
    }
    const size_t vse = pocet(viceEtazi);
    EXPECT_EQ(readBack("VicEtStVse.db").size(), vse);
    EXPECT_GT(viceCelkem, 0u) << "the sample has groups of several young storeys";
    EXPECT_GT(vse, viceCelkem) << "and older storeys in them";
}

} // namespace
} // namespace pluvo
