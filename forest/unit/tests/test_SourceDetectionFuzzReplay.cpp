// Replays the detection's fuzz entry point over a seed of a real store's
// LHC.DB and ETAZ.DB with exchange-file headers, and fixed mutations of it,
// so that every run drives the detection over damaged files.

#include "fuzz_SourceDetection.h"

#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

TEST(SourceDetectionFuzzReplay, SeedAndItsMutationsAreDetected)
{
    pluvo::gen98::testing::StoreFolder store;
    ASSERT_TRUE(store.valid());
    store.create();
    const QByteArray lhc = readFile(store.source() + QStringLiteral("/LHC.DB"));
    const QByteArray etaz = readFile(store.source() + QStringLiteral("/ETAZ.DB"));
    ASSERT_GT(lhc.size(), 2048);
    const QByteArray base = QByteArrayLiteral("LHC;POR;ODD\n") + kDetectionSeparator + QByteArrayLiteral(" 2000 \n") +
                            kDetectionSeparator + lhc + kDetectionSeparator + etaz;
    run(base);
    const qsizetype lhcStart = base.indexOf(lhc);
    for (qsizetype at = lhcStart; at < lhcStart + lhc.size(); at += 53) {
        QByteArray flipped = base;
        flipped[at] = char(flipped[at] ^ (1 << (at % 8)));
        run(flipped);
    }
    for (qsizetype at = lhcStart; at < lhcStart + 0x60; at += 2) {
        QByteArray overwritten = base;
        overwritten[at] = char(0xff);
        overwritten[at + 1] = char(0x7f);
        run(overwritten);
    }
    for (qsizetype len : {qsizetype(0), qsizetype(5), lhcStart, lhcStart + 0x58, lhcStart + 2048, base.size() - 1})
        run(base.left(len));
}

} // namespace
