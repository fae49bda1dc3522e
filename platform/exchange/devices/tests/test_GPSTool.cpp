// The GPS tool on a pseudo-terminal: a recorded NMEA log at the receiver's
// pace gives the connection lines and one line per satellite; sentences
// with a wrong checksum are counted, not reported.

#include "DeviceTestSupport.h"

#include "platform/exchange/devices/e_GPSTool.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace pluvo;
using namespace pluvo::test;

namespace {
class GPSToolTest : public DeviceTest {};
} // namespace

// Both functions are static and build their text from the arguments, so no port or pseudo-terminal
// is needed. The port name goes into the line as given, whether COM3 or a device path.
TEST_F(GPSToolTest, StatusAndSatelliteLines)
{
    struct Case {
        bool valid;
        const char *port;
        quint32 baud;
        const char *line;
    } cases[] = {{true, "COM3", 4800, "GPS OK! COM3, 4800"},
                 {true, "/dev/ttyUSB0", 9600, "GPS OK! /dev/ttyUSB0, 9600"},
                 {false, "COM3", 4800, "Trying to connect..."}};
    for (const Case &c : cases)
        EXPECT_EQ(TGPSTool::ComStatusLine(c.valid, QLatin1String(c.port), c.baud), QLatin1String(c.line));
    gps::Satellite s;
    s.prn = 12;
    s.snr = 38;
    EXPECT_EQ(TGPSTool::SatelliteLine(s), QStringLiteral("PRN: 12 SNR: 38"));
}

TEST_F(GPSToolTest, RecordedLogGivesTheConnectionAndTheSatellites)
{
    PtyPair pty;
    auto *gpsTool = new TGPSTool;
    world->AddElement(gpsTool);
    gpsTool->SetCommPort(pty.linePath());
    // A 20 ms pause ends a cluster soon after the line falls quiet, so the lines appear without a
    // long wait.
    gpsTool->Port()->SetRTOExtraDelayTime(20);
    EXPECT_EQ(gpsTool->BaudRate(), 4800u);
    gpsTool->SetActive(true);
    ASSERT_TRUE(gpsTool->Active());
    QFile log(QStringLiteral(VOREM_NMEA_DATA "/receiver.nmea"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // At 4800 baud the writer sends 480 bytes a second. It borrows the master, which pty closes
    // after the writer is gone.
    PacedWriter writer(pty.master(), log.readAll(), gpsTool->BaudRate());
    const QString ok = QStringLiteral("GPS OK! ") + pty.linePath() + QStringLiteral(", 4800");
    // Waits for the last expected satellite and the OK line together, since neither alone shows
    // that the other has arrived.
    ASSERT_TRUE(pumpUntil([&] { return protocol().contains(QStringLiteral("PRN: 3 SNR: 22")) && protocol().contains(ok); }));
    writer.join();
    // Keeps delivering for 100 ms after the last byte, so that a surplus or repeated line would
    // still turn up in the exact comparison below.
    pumpUntil([] { return false; }, 100);
    const QStringList expected{QStringLiteral("Trying to connect..."),
                               QStringLiteral("PRN: 12 SNR: 38"),
                               QStringLiteral("PRN: 14 SNR: 31"),
                               QStringLiteral("PRN: 22 SNR: 44"),
                               QStringLiteral("PRN: 25 SNR: 0"),
                               QStringLiteral("PRN: 29 SNR: 40"),
                               QStringLiteral("PRN: 31 SNR: 27"),
                               QStringLiteral("PRN: 32 SNR: 0"),
                               QStringLiteral("PRN: 1 SNR: 35"),
                               QStringLiteral("PRN: 3 SNR: 22")};
    QStringList lines = protocol();
    // The first GGA comes before the satellites: the OK line is second.
    ASSERT_GE(lines.size(), 2);
    // takeAt removes the OK line, which leaves the remaining lines to match the expected list in
    // order.
    EXPECT_EQ(lines.takeAt(1), ok);
    EXPECT_EQ(lines, expected);
    // One sentence of the log fails its checksum: it raises the count but adds no line to the
    // protocol.
    EXPECT_EQ(gpsTool->BadChecksumCount(), 1);
    gpsTool->SetActive(false);
    EXPECT_FALSE(gpsTool->Active());
}
