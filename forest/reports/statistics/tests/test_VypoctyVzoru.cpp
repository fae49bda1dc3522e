// The statistics of the sample plan as a new user runs them: every table
// written, each read back by pxlib; and the same sums formed by SQL from
// the store's own tables (read by pxlib into an SQLite database) agree with
// the tables to 1e-9.

#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"

#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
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

// An in-memory SQLite database filled from store tables read by pxlib.
class SqlReference {
public:
    SqlReference() { sqlite3_open(":memory:", &m_db); }
    ~SqlReference() { sqlite3_close(m_db); }
    SqlReference(const SqlReference &) = delete;
    SqlReference &operator=(const SqlReference &) = delete;

    // The table's named columns, every row, as a table of the same name.
    void load(const QString &dbPath, const QString &name, const QStringList &columns)
    {
        const auto t = readWithPxlib(dbPath);
        QList<int> at;
        for (const QString &c : columns)
            at << t.fieldNames.indexOf(c);
        ASSERT_FALSE(at.contains(-1)) << dbPath.toStdString() << ": " << t.fieldNames.join(',').toStdString();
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
                if (!v.isValid() || v.isNull())
                    sqlite3_bind_null(st, i + 1);
                else if (v.typeId() == QMetaType::QString) {
                    const QByteArray text = v.toString().toUtf8();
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
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QList<QVariant> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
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

TEST_F(SamplePlanStatistics, SiteAreasAgreeWithTheSameSumsBySql)
{
    SqlReference sql;
    auto store = [&](const char *table) { return bde::tablePath(data, QString::fromLatin1(table)); };
    sql.load(store("PS.DB"), "ps", {"ID", "VAZBA", "PSK_P", "LT", "CIL_HS", "LVS"});
    sql.load(store("POROST.DB"), "porost", {"ID", "LES_OBL"});
    sql.load(store("ETAZ.DB"), "etaz", {"VAZBA"});
    auto readBack = [&](const QString &file) {
        return readWithPxlib(QDir(data).filePath(QStringLiteral("vypocty/") + file)).rows;
    };
    // Areas by key, of the SQL and of a table (key columns joined by "|").
    using Plochy = std::map<QString, double>;
    auto zSql = [&](const QString &dotaz) {
        Plochy out;
        for (const auto &r : sql.rows(dotaz)) {
            QStringList klic;
            for (qsizetype i = 0; i + 1 < r.size(); ++i)
                klic << r[i].toString().trimmed();
            out[klic.join('|')] += r.last().toDouble();
        }
        return out;
    };
    auto zTabulky = [&](const char *soubor, QList<int> klice, int plocha) {
        Plochy out;
        for (const auto &r : readBack(QString::fromLatin1(soubor))) {
            QStringList klic;
            for (int k : klice)
                klic << r[k].toString().trimmed();
            if (r[plocha].toDouble() != 0)
                out[klic.join('|')] += r[plocha].toDouble();
        }
        return out;
    };
    auto porovnej = [](const Plochy &ocekavano, const Plochy &tabulka, const char *co) {
        Plochy nenulove;
        for (const auto &[k, v] : ocekavano)
            if (v != 0)
                nenulove[k] = v;
        EXPECT_GT(nenulove.size(), 1u) << co << ": the sample plan spreads its values";
        ASSERT_EQ(tabulka.size(), nenulove.size()) << co;
        for (const auto &[k, v] : nenulove) {
            ASSERT_EQ(tabulka.count(k), 1u) << co << ' ' << k.toStdString();
            EXPECT_NEAR(tabulka.at(k), v, 1e-9) << co << ' ' << k.toStdString();
        }
    };
    const char *plocha = "ROUND(p.PSK_P, 2)";
    // By target management set and forest type: stand groups with storeys.
    porovnej(zSql(QStringLiteral("SELECT COALESCE(p.CIL_HS, 0), TRIM(COALESCE(p.LT, '')), SUM(%1) FROM ps p WHERE EXISTS "
                                 "(SELECT 1 FROM etaz e WHERE e.VAZBA = p.ID) GROUP BY 1, 2")
                      .arg(QLatin1String(plocha))),
             zTabulky("Cil_HS_LT.db", {0, 1}, 2), "target set and forest type");
    // By target management set, zone and region: every stand group.
    porovnej(zSql(QStringLiteral("SELECT COALESCE(p.CIL_HS, 0), SUM(%1) FROM ps p GROUP BY 1").arg(QLatin1String(plocha))),
             zTabulky("CilHSzLT.db", {0}, 1), "target set");
    porovnej(zSql(QStringLiteral("SELECT COALESCE(p.LVS, 0), SUM(%1) FROM ps p GROUP BY 1").arg(QLatin1String(plocha))),
             zTabulky("Lvs.db", {0}, 1), "zone");
    porovnej(zSql(QStringLiteral("SELECT TRIM(COALESCE(po.LES_OBL, '')), SUM(%1) FROM ps p JOIN porost po ON p.VAZBA = po.ID "
                                 "GROUP BY 1")
                      .arg(QLatin1String(plocha))),
             zTabulky("PLO.db", {0}, 2), "region");
    // The forest types lose none of the area.
    const double celkem = sql.rows(QStringLiteral("SELECT SUM(%1) FROM ps p").arg(QLatin1String(plocha)))[0][0].toDouble();
    double lt = 0;
    for (const auto &r : readBack(QStringLiteral("LT_LT.db")))
        lt += r[3].toDouble();
    EXPECT_NEAR(lt, celkem, 1e-9);
}

} // namespace
} // namespace pluvo
