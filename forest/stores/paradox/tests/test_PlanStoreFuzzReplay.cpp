// Replays the plan store's fuzz entry point over seeds the test makes with
// the table engine (a settings file and a required-species table) and fixed
// mutations of them (bit flips, overwritten bytes, truncations), so that
// every run drives the readers over damaged files under the sanitizers.

#include "fuzz_PlanStore.h"

#include "forest/stores/paradox/Gen98Schema.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray seed()
{
    QTemporaryDir dir;
    bde::Database db(dir.path());
    db.createTable("MelDrVyhl.DB", pluvo::gen98::schemaOf(*pluvo::gen98::findTable("MelDrVyhl.DB")));
    {
        bde::Table t(&db);
        t.setTableName("MelDrVyhl.DB");
        t.open();
        for (int i = 0; i < 40; ++i) {
            t.append();
            t.setValue("oHS", i);
            t.setValue("LT", "1a, 2b");
            t.setValue("hDR", "x");
            t.setValue("DR", "sm jd");
            t.setValue("LVS", i % 9);
            t.post();
        }
    }
    QFile f(db.tablePath("MelDrVyhl.DB"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ini = "[ObecneParametry]\nVerzeProNarodniPark=ANO\n[Hosp_Kniha]\nJen_leve_stranky=ANO\n"
                           "Cislovat_od_strany=12\nJazyk=NEMECKY\n";
    return ini + kFuzzSeparator + f.readAll();
}

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

TEST(PlanStoreFuzzReplay, SeedAndItsMutationsRead)
{
    const QByteArray base = seed();
    ASSERT_GT(base.size(), 2048);
    run(base);
    const qsizetype tableStart = base.indexOf(kFuzzSeparator) + kFuzzSeparator.size();
    // Bit flips across the table's header and first block, bytes overwritten,
    // truncations at block edges.
    for (qsizetype at = tableStart; at < base.size(); at += 37) {
        QByteArray flipped = base;
        flipped[at] = char(flipped[at] ^ (1 << (at % 8)));
        run(flipped);
    }
    for (qsizetype at = tableStart; at < tableStart + 0x80; at += 2) {
        QByteArray overwritten = base;
        overwritten[at] = char(0xff);
        overwritten[at + 1] = char(0x7f);
        run(overwritten);
    }
    for (qsizetype len : {qsizetype(0), qsizetype(20), tableStart + 10, tableStart + 0x58, tableStart + 2048,
                          base.size() - 1})
        run(base.left(len));
}

} // namespace
