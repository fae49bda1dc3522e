// Replays the fuzz entry point of the central compartment reader on every
// run: the seeds of tests/data/fuzz_central (NULL keys, texts in number
// columns, rows of another compartment, lost parents, doubled rows) and
// every single edit of each kind on each table.

#include "forest/stores/central/tests/fuzz_CentralRows.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace pluvo::central::testing;

void run(const QByteArray &input)
{
    fuzzCentralRows(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

TEST(CentralRowsFuzzReplay, SeedsRead)
{
    const QDir dir(QStringLiteral(VOREM_TEST_DATA "/fuzz_central"));
    const QStringList seeds = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString &name : seeds) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        run(f.readAll());
    }
}

TEST(CentralRowsFuzzReplay, EverySingleEditReads)
{
    run(QByteArray());
    for (int table = 0; table < 9; ++table)
        for (int what = 0; what < 8; ++what)
            for (int v : {0, 3, 4, 5, 11, 17, 250}) {
                const char edit[4] = {char(table), char(table * 7 + what), char(what), char(v)};
                run(QByteArray(edit, 4));
            }
}

} // namespace
