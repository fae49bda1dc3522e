// The statistics run over an SQLite store: the summary tables are dBASE
// tables without an index, read back by ogrinfo.

#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace pluvo {
namespace {

// The values of one field in every feature of a dBASE table, as ogrinfo
// lists them; empty when ogrinfo is missing.
QStringList poleDleOgrinfo(const QString &dbf, const QString &field)
{
    QProcess ogr;
    ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), dbf});
    if (!ogr.waitForFinished(60000))
        return {};
    QStringList out;
    const QRegularExpression line(QStringLiteral("^\\s+") + field + QStringLiteral(" \\([\\w.()]+\\) = (?<value>.*)$"));
    for (const QString &l : QString::fromUtf8(ogr.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const auto m = line.match(l);
        if (m.hasMatch())
            out << m.captured(QStringLiteral("value")).trimmed();
    }
    return out;
}

class StatisticsLiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { stattest::registruj(); }

    void SetUp() override
    {
        auto m = folder.open();
        ASSERT_TRUE(m);
        for (int n : {2, 1, 3}) {
            auto odd = gen98::testing::makeCompartment(n);
            int k = 0;
            TStatistickaMnozina::proKazdouEtaz(*odd, [&](TEtaz &e) {
                const int vek = 10 * n + 40 * k++;
                stattest::nastav(&e, {{"VEK", QString::number(vek)}, {"ETAZ_PP", "0.75"}});
                plochy[std::min((vek + 9) / 10, 17)] += 0.75;
            });
            ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *m, BezBarvy1));
        }
    }

    std::unique_ptr<TLesniCelek> unit()
    {
        auto u = std::make_unique<TLesniCelek>();
        u->SetProgramovyAdresar(QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."));
        u->NajdiTypDatLHP(false, QFileInfo(folder.source()).path(), true, false, false, true);
        return u;
    }

    port::ScriptedHost host;
    lite::testing::LiteFolder folder;
    double plochy[18] = {}; // storey areas by age degree, older in 17
};

TEST_F(StatisticsLiteTest, AgeClassTableIsADbaseTableWithoutAnIndex)
{
    auto u = unit();
    ASSERT_EQ(u->GetTypDatLHP(), DBlite);
    StatistickaSadaCelku(*u, QStringLiteral("PlochyVEK_STMN"))->SetProvadetVypocet(true);
    ASSERT_TRUE(ProvedVypocty(*u)) << host.messages().join('\n').toStdString();
    const UlozeneVypocty ulozene = UlozVypocty(*u);
    const QString vypocty = QFileInfo(folder.source()).path() + QStringLiteral("/vypocty");
    EXPECT_EQ(ulozene.soubory, QStringList{vypocty + QStringLiteral("/plVek.dbf")});
    QStringList soubory = QDir(vypocty).entryList(QDir::Files);
    soubory.removeAll(QStringLiteral("vypocty.lck"));
    EXPECT_EQ(soubory, QStringList{QStringLiteral("plVek.dbf")});

    const QStringList stupne = poleDleOgrinfo(vypocty + QStringLiteral("/plVek.dbf"), QStringLiteral("VEK_ST"));
    if (stupne.isEmpty())
        GTEST_SKIP() << "ogrinfo is missing";
    ASSERT_EQ(stupne.size(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(stupne[i].toInt(), i + 1);
    const QStringList plochy = poleDleOgrinfo(vypocty + QStringLiteral("/plVek.dbf"), QStringLiteral("PLOCHA"));
    EXPECT_GT(this->plochy[17], 0.0) << "the fixture reaches the last degree";
    ASSERT_EQ(plochy.size(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_NEAR(plochy[i].toDouble(), this->plochy[i + 1], 1e-9) << "degree " << i + 1;
}

} // namespace
} // namespace pluvo
