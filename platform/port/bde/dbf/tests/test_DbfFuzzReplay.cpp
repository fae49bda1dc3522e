// Replays the seed files and a fixed set of their mutations through the fuzz
// entry, so that every test run drives the readers over damaged input under
// the sanitizers. Seeds (tests/data/fuzz): plain852.dbf (code page 852, a
// deleted record), memo3.dbf and memo4.dbt (both memo layouts), names.ndx
// and tags.mdx (indexes), currency-wide.dbf (a FoxPro currency field, a
// number 40 wide, a thousands separator), nofields.dbf (records without
// fields), wrapped-page.ndx (a child page 0xFFFFFFFF, which once wrapped
// the reader's bound check), cut-last-record.dbf (plain852.dbf cut seven
// bytes short of its end: read only, with the whole records) and
// short-count.dbf (plain852.dbf whose header counts four records more than
// it holds: read only, with the records it has); znacky.dbf (a TopoL kinds
// table in code page 1250, the sample's kinds) and znacky-zvlastni.dbf (a
// kinds table with type letters other than B, L and P, an empty one, a
// duplicate code, a deleted record and a symbol above 16 bits).

#include "platform/port/bde/dbf/DbfFuzz.h"

#include "platform/port/bde/dbf/tests/DbfTestUtil.h"

#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace bde::dbf;
using namespace bde::dbf::test;

namespace {

void run(const QByteArray &bytes)
{
    fuzzDbfInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}

} // namespace

TEST(DbfFuzzReplay, SeedsAndTheirMutationsNeverCrash)
{
    const QDir seeds(dataPath("fuzz"));
    const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 4) << seeds.path().toStdString();
    QRandomGenerator random(20240229);
    for (const QString &name : names) {
        const QByteArray seed = readFile(seeds.filePath(name));
        ASSERT_FALSE(seed.isEmpty()) << name.toStdString();
        run(seed);
        // Some 64 truncations over the whole file, and the interesting borders.
        const qsizetype step = std::max<qsizetype>(16, seed.size() / 64);
        for (qsizetype cut = 0; cut < seed.size(); cut += step)
            run(seed.left(cut));
        for (qsizetype cut : {31, 32, 33, 512, 513})
            run(seed.left(cut));
        // Single bit flips, concentrated on the headers.
        for (int i = 0; i < 150; ++i) {
            QByteArray m = seed;
            const qsizetype at =
                i < 100 ? random.bounded(std::min<qsizetype>(m.size(), 96)) : random.bounded(m.size());
            m[at] = char(m[at] ^ (1 << random.bounded(8)));
            run(m);
        }
        // Random bytes over whole header words.
        for (int i = 0; i < 50; ++i) {
            QByteArray m = seed;
            const qsizetype at =
                random.bounded(std::max<qsizetype>(1, std::min<qsizetype>(m.size() - 4, 64)));
            for (int k = 0; k < 4 && at + k < m.size(); ++k)
                m[at + k] = char(random.bounded(256));
            run(m);
        }
    }
}
