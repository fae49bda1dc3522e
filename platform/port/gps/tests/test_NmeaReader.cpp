/*
 * Runs the NMEA reader over a recorded receiver log and over damaged input made by hand. Each
 * reader test hooks a Seen to the callbacks through watch, feeds bytes, then compares what was
 * reported with the reader's counters. The last test replays the log and its mutations through the
 * fuzz entry point, which therefore has to be linked into this test program.
 */
#include "platform/port/gps/NmeaReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

using pluvo::gps::NmeaReader;
using pluvo::gps::Satellite;

namespace {

QByteArray recordedLog()
{
    // The directory comes from the build as a string macro. If the file cannot be opened the test
    // is marked failed but goes on with an empty log.
    QFile f(QStringLiteral(VOREM_NMEA_SEEDS "/receiver.nmea"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct Seen {
    int statuses = 0;
    std::vector<std::vector<Satellite>> groups;
};

// The callbacks keep a reference to seen, so it must live as long as bytes are fed to r.
void watch(NmeaReader &r, Seen &seen)
{
    r.onComStatus = [&](bool valid) { seen.statuses += valid ? 1 : 0; };
    r.onSatellites = [&](const std::vector<Satellite> &s) { seen.groups.push_back(s); };
}

} // namespace

TEST(NmeaReader, ChecksumCases)
{
    struct Case {
        const char *sentence;
        bool ok;
    } cases[] = {
        {"$GPGSV,3,3,09,03,12,270,22*45", true},
        {"$GPGSV,3,3,09,03,12,270,22*45", true},
        {"$GPGSV,3,3,09,03,12,270,22*46", false},  // one bit off
        {"$GPGSV,3,3,09,03,12,270,22*4", false},   // a digit missing
        {"$GPGSV,3,3,09,03,12,270,22", false},     // no checksum at all
        {"$GPGSV,3,3,09,03,12,270,22*4G", false},  // not hexadecimal
        {"$GPGSV,3,3,09,03,12,270,22*45x", false}, // something after it
        {"GPGSV,3,3,09,03,12,270,22*45", false},   // no "$"
        {"$*00", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NmeaReader::ChecksumOk(QByteArray(c.sentence)), c.ok) << c.sentence;
}

TEST(NmeaReader, RecordedLogGivesStateOnceAndOneSatelliteGroupInAnySplit)
{
    const QByteArray log = recordedLog();
    // From one byte at a time, which splits every sentence everywhere, up to the whole log in one
    // call; the results must not depend on it.
    for (int piece : {1, 2, 7, 64, int(log.size())}) {
        NmeaReader r;
        Seen seen;
        watch(r, seen);
        for (qsizetype at = 0; at < log.size(); at += piece)
            r.Feed(log.mid(at, piece));
        EXPECT_EQ(seen.statuses, 1) << piece;
        EXPECT_TRUE(r.ValidNmea());
        EXPECT_EQ(r.BadChecksumCount(), 1) << piece;
        EXPECT_EQ(r.SentenceCount(), 9) << piece;
        EXPECT_EQ(r.FixQuality(), 1);
        EXPECT_EQ(r.RmcStatus(), 'A');
        ASSERT_EQ(seen.groups.size(), 1u) << piece;
        const std::vector<Satellite> &g = seen.groups[0];
        ASSERT_EQ(g.size(), 9u);
        const int prn[] = {12, 14, 22, 25, 29, 31, 32, 1, 3};
        const int snr[] = {38, 31, 44, 0, 40, 27, 0, 35, 22};
        for (size_t i = 0; i < g.size(); ++i) {
            EXPECT_EQ(g[i].prn, prn[i]) << i;
            EXPECT_EQ(g[i].snr, snr[i]) << i;
        }
    }
}

TEST(NmeaReader, GroupWithALostSentenceIsDroppedWhole)
{
    QByteArray log = recordedLog();
    const qsizetype second = log.indexOf("$GPGSV,3,2");
    // Cuts from the "$" up to and including the line feed, so the sentences around it stay whole.
    log.remove(second, log.indexOf('\n', second) + 1 - second);
    NmeaReader r;
    Seen seen;
    watch(r, seen);
    r.Feed(log);
    EXPECT_TRUE(seen.groups.empty());
    // The next complete group comes through.
    r.Feed("$GPGSV,1,1,01,07,10,100,33*4F\r\n");
    ASSERT_EQ(seen.groups.size(), 1u) << r.BadChecksumCount();
    EXPECT_EQ(seen.groups[0][0].prn, 7);
}

TEST(NmeaReader, NoiseOverlongAndCutSentencesAreCountedNotReported)
{
    NmeaReader r;
    Seen seen;
    watch(r, seen);
    // The length is given because the zero byte would otherwise end the string after one
    // character.
    r.Feed(QByteArray("\xff\x00garbage\r\n", 11));
    r.Feed("$GPGGA," + QByteArray(500, '1') + "*00\r\n");
    r.Feed("$GPRMC,cut"); // its end never comes: a new sentence starts
    r.Feed("$GPGSV,0,1,00*00\r\n");
    EXPECT_EQ(seen.statuses, 0);
    EXPECT_FALSE(r.ValidNmea());
    EXPECT_EQ(r.SentenceCount(), 0);
    // The three are the noise line, the overlong GGA and the RMC cut off by the next "$". The GSV
    // sentence fails on its checksum before its total of 0 is looked at.
    EXPECT_EQ(r.MalformedCount(), 3);
    EXPECT_EQ(r.BadChecksumCount(), 1);
    r.Reset();
    r.Feed(recordedLog());
    EXPECT_EQ(seen.statuses, 1);
}

TEST(NmeaReader, FuzzSeedsAndMutationsReplay)
{
    const QByteArray log = recordedLog();
    QList<QByteArray> inputs{log, QByteArray(), QByteArray("$"), QByteArray("*\r\n$GPGSV,9,9,99*")};
    // Every 37th byte gives two inputs: the log with one bit flipped there, and the log cut off
    // there.
    for (qsizetype at = 0; at < log.size(); at += 37) {
        QByteArray flipped = log;
        flipped[at] = char(flipped[at] ^ 0x20);
        inputs << flipped << log.left(at);
    }
    // A failed check in the fuzz entry aborts the whole program, so reaching the end is the pass.
    for (const QByteArray &in : inputs)
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(in.constData()), size_t(in.size()));
    SUCCEED();
}
