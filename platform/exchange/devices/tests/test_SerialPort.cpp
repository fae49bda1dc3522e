// The serial port element on pseudo-terminals: its settings, the reports
// with their places, sending, clusters and their pause, the settings file,
// and the line lost or the port destroyed while data flows.

#include "DeviceTestSupport.h"

#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/devices/e_SerialPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <termios.h>
#include <thread>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// One call of OnProcessError. The meaning of code depends on place: at 112 it is an errno value,
// at 100 in the noise test it is the refused setting.
struct Report {
    int place;
    quint32 code;
    QString text;
};

// Collects the reports of ports made by makePort. The handler holds a pointer to the fixture, so a
// port must not outlive the test body; the tests keep it in a local unique_ptr.
class SerialPortTest : public DeviceTest {
protected:
    // A port on the pair's line, owned by the world's object model like
    // any element the test makes.
    std::unique_ptr<TSerialPort> makePort(const PtyPair &pty)
    {
        auto port = std::make_unique<TSerialPort>();
        port->SetCommPort(pty.linePath());
        // Set before the caller activates the port, so that reports made while opening are caught
        // too.
        port->OnProcessError = [this](TSerialPort *, int place, quint32 code, const QString &text) {
            reports.push_back({place, code, text});
        };
        return port;
    }
    // Searches all reports since the test began, so it tells that a place was reported but not
    // when or how often.
    bool reported(int place) const
    {
        for (const Report &r : reports)
            if (r.place == place)
                return true;
        return false;
    }
    std::vector<Report> reports;
};

} // namespace

TEST_F(SerialPortTest, NewPortHasTheDefaultsWithoutOpeningAnything)
{
    TSerialPort port;
    EXPECT_EQ(port.CommPort(), QStringLiteral("COM2"));
    EXPECT_EQ(port.BaudRate(), 9600u);
    EXPECT_EQ(port.XONLimDiv(), 33);
    EXPECT_EQ(port.ErrorNoise(), 255);
    EXPECT_EQ(port.ClusterSize(), 3072);
    EXPECT_EQ(port.RTOCharDelayTime(), 1100u);
    EXPECT_EQ(port.RTOExtraDelayTime(), 250);
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(port.ComHandle(), -1);
    EXPECT_EQ(port.NextClusterSize(), -1);
    // Both start at 0 so that the -1 expected afterwards shows that the call on an empty queue
    // wrote them.
    int size = 0;
    qint64 flags = 0;
    EXPECT_TRUE(port.ReadNextCluster(size, flags).isNull());
    EXPECT_EQ(size, -1);
    EXPECT_EQ(flags, -1);
    char buffer[4];
    EXPECT_EQ(port.ReadNextClusterAsPChar(buffer), nullptr);
    // Every published setting is in the property table once.
    for (const char *name : {"Active", "CommPort", "BaudRate", "ParityType", "StopBits", "DataBits", "FlowControl",
                             "ClusterSize", "ErrorNoise", "RTSState", "CTSState", "WrittenBytes", "ScanTime"})
        EXPECT_NE(port.classInfo().property(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(SerialPortTest, CharacterTimesFollowTheBaudRate)
{
    struct Case {
        quint32 baud, time;
    } cases[] = {{9600, 1100}, {19200, 570}, {10000, 760}, {300000, 1100}, {110, 100000}, {50, 100000}, {256000, 43}};
    TSerialPort port;
    // The rows run on one port, so each rate must replace the times of the one before. The time is
    // no plain function of the rate: 300000 expects the same 1100 as 9600, and both 110 and 50
    // expect 100000. The row 256000 must stay last, because the check after the loop relies on its
    // 43.
    for (const Case &c : cases) {
        port.SetBaudRate(c.baud);
        EXPECT_EQ(port.RTOCharDelayTime(), c.time) << c.baud;
        EXPECT_EQ(port.WTOCharDelayTime(), c.time) << c.baud;
    }
    // With the automatic times off, a new baud rate leaves them alone: 19200 would otherwise give
    // 570.
    port.SetXTOAuto(false);
    port.SetBaudRate(19200);
    EXPECT_EQ(port.RTOCharDelayTime(), 43u); // kept from 256000
}

TEST_F(SerialPortTest, NoiseLevelFiltersReports)
{
    struct Case {
        quint8 noise;
        bool warningSeen;
    } cases[] = {{0, false}, {1, true}, {255, true}};
    for (const Case &c : cases) {
        TSerialPort port;
        std::vector<Report> seen;
        port.OnProcessError = [&](TSerialPort *, int place, quint32 code, const QString &text) {
            seen.push_back({place, code, text});
        };
        port.SetErrorNoise(c.noise);
        // 150 is above the limit, so the port stores 100 and reports the value it was given as the
        // code. The clamping happens at noise 0 as well; just the report is held back.
        port.SetXONLimDiv(150);
        EXPECT_EQ(port.XONLimDiv(), 100);
        ASSERT_EQ(seen.size(), c.warningSeen ? 1u : 0u) << int(c.noise);
        if (c.warningSeen) {
            EXPECT_EQ(seen[0].place, 100);
            EXPECT_EQ(seen[0].code, 150u);
        }
    }
}

TEST_F(SerialPortTest, OpeningAMissingLineReportsPlace112AndStaysInactive)
{
    TSerialPort port;
    std::vector<Report> seen;
    port.OnProcessError = [&](TSerialPort *, int place, quint32 code, const QString &text) {
        seen.push_back({place, code, text});
    };
    port.SetCommPort(folder.path() + QStringLiteral("/no-such-tty"));
    port.SetActive(true);
    EXPECT_FALSE(port.Active());
    ASSERT_FALSE(seen.empty());
    // Looks at the last report, so others may come before it while the port tries to open.
    EXPECT_EQ(seen.back().place, 112);
    EXPECT_EQ(seen.back().code, quint32(ENOENT));
}

TEST_F(SerialPortTest, PortNamesMapToLines)
{
    IniFile ini(UserConfigFolder() + QStringLiteral("serial.ini"));
    ini.WriteString(QStringLiteral("Ports"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
    // The lookup is static and is given a name alone, so the mapping has to be in the file before
    // the first call. The file lies in the temporary configuration folder set by SetUp.
    ASSERT_TRUE(ini.save());
    struct Case {
        // A mapped name is found in any case, as com3 shows. An unmapped COM number counts from
        // one and the device from zero, so COM12 becomes /dev/ttyS11. A full path stays as it is,
        // and a bare name gets /dev/ in front.
        const char *name, *path;
    } cases[] = {{"COM3", "/dev/ttyUSB0"}, {"com3", "/dev/ttyUSB0"}, {"COM1", "/dev/ttyS0"},
                 {"COM12", "/dev/ttyS11"}, {"/dev/pts/7", "/dev/pts/7"}, {"ttyACM0", "/dev/ttyACM0"}};
    for (const Case &c : cases)
        EXPECT_EQ(TSerialPort::DevicePathFor(QLatin1String(c.name)), QLatin1String(c.path)) << c.name;
}

TEST_F(SerialPortTest, SendStringSendsOneBytePerCharacter)
{
    PtyPair pty;
    auto port = makePort(pty);
    int writesDone = 0;
    port->OnWriteDone = [&](TSerialPort *) { ++writesDone; };
    port->SetActive(true);
    ASSERT_TRUE(port->Active());
    port->SendString(QStringLiteral("AB"));
    port->SendString(QString());
    EXPECT_EQ(pty.readMaster(2), QByteArray("AB"));
    // Two sends but one event: the empty string completes nothing. No messages were pumped up to
    // here, so OnWriteDone for a short send must not depend on their delivery.
    EXPECT_EQ(writesDone, 1);
    EXPECT_EQ(port->WrittenBytes(), 2u);
    // One and a half stop bits has no counterpart on the line.
    port->SetStopBits(1);
    EXPECT_TRUE(reported(802));
}

TEST_F(SerialPortTest, ClusterArrivesAfterThePauseWithItsBytes)
{
    PtyPair pty;
    auto port = makePort(pty);
    port->SetActive(true);
    ASSERT_TRUE(port->Active());
    QByteArray got;
    int clusters = 0;
    port->OnRxClusterEvent = [&](TSerialPort *p) {
        ++clusters;
        // Size and error are asked for before the read, because reading takes the cluster out of
        // the queue; afterwards NextClusterSize answers -1 again.
        EXPECT_EQ(p->NextClusterSize(), 2);
        EXPECT_EQ(p->NextClusterCCError(), 0);
        got = p->ReadNextClusterAsString().toLatin1();
    };
    ASSERT_EQ(::write(pty.master(), "A\r", 2), 2);
    ASSERT_TRUE(pumpUntil([&] { return clusters > 0; }));
    EXPECT_EQ(got, QByteArray("A\r"));
    EXPECT_EQ(port->NextClusterSize(), -1);
}

TEST_F(SerialPortTest, RealFFBytesPassWhileErrorsAreMarked)
{
    // With replacement on the line doubles every real 0xFF byte (a
    // pseudo-terminal does too); the port delivers each once, and the
    // terminal holds the marking exactly while replacement and parity are on.
    struct Case {
        quint8 parity;
        bool replacement;
        bool marked;
    } cases[] = {{2, true, true}, {2, false, false}, {0, true, false}};
    // The literal is split because b is a hex digit, and "\xFFb" would be read as one longer
    // escape. The explicit length 6 counts a, 0xFF, b, 0xFF, 0xFF and the carriage return.
    const QByteArray sent("a\xFF" "b\xFF\xFF\r", 6);
    for (const Case &c : cases) {
        PtyPair pty;
        auto port = makePort(pty);
        port->SetParityType(c.parity);
        port->SetParityErrorChar('?');
        port->SetParityErrorReplacement(c.replacement);
        port->SetActive(true);
        ASSERT_TRUE(port->Active());
        // The flags are read back from the open terminal itself, which shows what the port really
        // set rather than what it remembers.
        termios t{};
        ASSERT_EQ(tcgetattr(port->ComHandle(), &t), 0);
        EXPECT_EQ(bool(t.c_iflag & PARMRK), c.marked) << int(c.parity) << c.replacement;
        QByteArray got;
        // Appends, since the six bytes may come in more than one cluster. Undoubling that failed
        // would give nine bytes for the three 0xFF and break the comparison.
        port->OnRxClusterEvent = [&](TSerialPort *p) { got += p->ReadNextClusterAsString().toLatin1(); };
        ASSERT_EQ(::write(pty.master(), sent.constData(), size_t(sent.size())), sent.size());
        ASSERT_TRUE(pumpUntil([&] { return got.size() >= sent.size(); })) << got.toHex().constData();
        EXPECT_EQ(got, sent) << int(c.parity) << c.replacement;
        // Turning replacement off on the open port takes the marking away.
        port->SetParityErrorReplacement(false);
        ASSERT_EQ(tcgetattr(port->ComHandle(), &t), 0);
        EXPECT_FALSE(t.c_iflag & PARMRK);
    }
}

TEST_F(SerialPortTest, BurstOnAQuietLineArrivesWhole)
{
    // The pause of a burst counts from its first byte, however long the
    // line was quiet before: bursts starting at every point of the reader's
    // 75 ms wait each arrive as one cluster.
    PtyPair pty;
    auto port = makePort(pty);
    // The pause must be well above the time between two bytes, about 1 ms at 9600 baud, yet short
    // enough that a burst cut in two shows up during the 60 ms wait below.
    port->SetRTOExtraDelayTime(40);
    port->SetActive(true);
    ASSERT_TRUE(port->Active());
    std::vector<QByteArray> clusters;
    port->OnRxClusterEvent = [&](TSerialPort *p) { clusters.push_back(p->ReadNextClusterAsString().toLatin1()); };
    for (int burst = 0; burst < 5; ++burst) {
        // A burst the writer could not keep in pace (the machine held its
        // thread back for a pause or longer) may rightly arrive in parts:
        // it is sent again, and only bursts sent in pace count.
        for (int attempt = 0; attempt < 10; ++attempt) {
            // Waits of 50, 65, 80, 95 and 110 ms shift the start of the burst against the reader's
            // own wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(50 + 15 * burst));
            PacedWriter writer(pty.master(), "ABCDEFGH", 9600);
            writer.join();
            ASSERT_TRUE(pumpUntil([&] { return clusters.size() >= size_t(burst + 1); }));
            // A cut-off rest would follow within its pause.
            pumpUntil([&] { return clusters.size() > size_t(burst + 1); }, 60);
            // 30 ms stays below the 40 ms pause, so a burst accepted here was not split by the
            // writer's own delay.
            if (writer.longestGapMs() < 30)
                break;
            pumpUntil([] { return false; }, 200); // the parts still under way
            // Drops whatever this attempt delivered, whole or in parts, so that the counts for the
            // next attempt start again from the bursts already accepted.
            clusters.resize(size_t(burst));
        }
    }
    EXPECT_EQ(clusters, std::vector<QByteArray>(5, "ABCDEFGH"));
}

TEST_F(SerialPortTest, ClusterSizeAndReadRequestCutThePauseShort)
{
    PtyPair pty;
    auto port = makePort(pty);
    port->SetActive(true);
    // The pause is six times the 10 s limit of pumpUntil, so a cluster that arrives in time must
    // have been released by its size or by the read request.
    port->SetRTOExtraDelayTime(60000); // a pause no test waits for
    port->SetClusterSize(10);
    std::vector<int> sizes;
    port->OnRxClusterEvent = [&](TSerialPort *p) { sizes.push_back(int(p->ReadNextClusterAsString().size())); };
    ASSERT_EQ(::write(pty.master(), "0123456789AB", 12), 12);
    ASSERT_TRUE(pumpUntil([&] { return !sizes.empty(); }));
    // The reader may take more than the ten bytes that release a cluster, so 10 to 12 are right. A
    // rest of up to two bytes can stay behind and join the next cluster, which is why the second
    // half checks no size.
    EXPECT_GE(sizes[0], 10);
    sizes.clear();
    // Back to a size that three bytes cannot reach, which leaves the read request as the one thing
    // that can release them.
    port->SetClusterSize(3072);
    ASSERT_EQ(::write(pty.master(), "xyz", 3), 3);
    port->SetReadRequest(true);
    ASSERT_TRUE(pumpUntil([&] { return !sizes.empty(); }));
    // The request is good for one delivery and clears itself.
    EXPECT_FALSE(port->ReadRequest());
}

TEST_F(SerialPortTest, DefaultHandlerWritesClustersToTheProtocol)
{
    PtyPair pty;
    auto port = makePort(pty);
    port->SetRTOExtraDelayTime(5);
    port->SetActive(true);
    ASSERT_EQ(::write(pty.master(), "hello", 5), 5);
    // No OnRxClusterEvent is set here, so the port's own handling writes the text after "Rec:". It
    // also takes the cluster, hence the count of 0 below.
    ASSERT_TRUE(pumpUntil([&] { return protocol().contains(QStringLiteral("Rec:hello")); }));
    EXPECT_EQ(port->ClusterCount(), 0);
}

TEST_F(SerialPortTest, SecondSendWhileTheFirstIsPendingReports901)
{
    PtyPair pty;
    auto port = makePort(pty);
    port->SetActive(true);
    int writesDone = 0;
    port->OnWriteDone = [&](TSerialPort *) { ++writesDone; };
    // More than the pseudo-terminal holds: the line takes the rest later.
    const QByteArray big(256 * 1024, 'z');
    port->SendData(big.constData(), int(big.size()));
    // The rest of the test needs a send still under way; if the line had taken all 262144 bytes at
    // once, the second send would rightly succeed.
    ASSERT_TRUE(port->SendInProgress());
    port->SendString(QStringLiteral("never"));
    EXPECT_TRUE(reported(901));
    EXPECT_EQ(writesDone, 0);
    QByteArray drained;
    // The condition itself drains the master, because the port can go on writing only when the
    // test makes room. Each pass waits at most 5 ms for data, so that messages are delivered in
    // between.
    ASSERT_TRUE(pumpUntil([&] {
        drained += pty.readMaster(1, 5);
        return writesDone > 0 && !port->SendInProgress();
    }));
    // The port is done once the line has taken its last byte, and some bytes may still wait there
    // unread. With none left the call asks for 0 bytes and returns at once.
    drained += pty.readMaster(int(big.size()) - int(drained.size()), 3000);
    EXPECT_EQ(drained.size(), big.size());
    // The refused string is dropped, not queued behind the first send, and WrittenBytes does not
    // count it.
    EXPECT_FALSE(drained.contains("never"));
    EXPECT_EQ(port->WrittenBytes(), quint32(big.size()));
}

TEST_F(SerialPortTest, SettingsFileRoundTripAndDefaults)
{
    PtyPair pty;
    {
        // This port is gone before the settings are read, so the values checked below can come
        // from the file alone.
        TSerialPort port;
        port.SetErrorNoise(2);
        std::vector<Report> seen;
        port.OnProcessError = [&](TSerialPort *, int place, quint32 code, const QString &text) {
            seen.push_back({place, code, text});
        };
        port.SetCommPort(pty.linePath());
        port.SetBaudRate(19200);
        port.SetParityType(3);
        port.SetXONChar('Q');
        port.SetEventChar('\r');
        port.SetClusterSize(77);
        port.SetStripNullChars(true);
        port.WriteSettings(QStringLiteral("Software\\Vorem\\Tablet"), QStringLiteral("Port"));
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().place, 501);
        EXPECT_EQ(seen.back().text, QStringLiteral("Settings saved"));
    }
    TSerialPort back;
    back.ReadSettings(QStringLiteral("Software\\Vorem\\Tablet"), QStringLiteral("Port"));
    EXPECT_EQ(back.CommPort(), pty.linePath());
    EXPECT_EQ(back.BaudRate(), 19200u);
    EXPECT_EQ(back.ParityType(), 3);
    EXPECT_EQ(back.XONChar(), 'Q');
    EXPECT_EQ(back.EventChar(), '\r');
    EXPECT_EQ(back.ClusterSize(), 77);
    EXPECT_TRUE(back.StripNullChars());
    EXPECT_EQ(back.ErrorNoise(), 2);
    EXPECT_FALSE(back.Active());

    TSerialPort empty;
    empty.SetBaudRate(19200);
    empty.SetClusterSize(5);
    // Nothing was saved under this name. Reading must then put the defaults back over the 19200
    // and 5 just set, not leave them standing.
    empty.ReadSettings(QStringLiteral("Software\\Vorem\\Tablet"), QStringLiteral("Nothing here"));
    EXPECT_EQ(empty.CommPort(), QStringLiteral("COM2"));
    EXPECT_EQ(empty.BaudRate(), 9600u);
    EXPECT_EQ(empty.ClusterSize(), 3072);
    EXPECT_EQ(empty.XONChar(), char(17));
    EXPECT_EQ(empty.XOFFChar(), char(19));
    EXPECT_EQ(empty.RTOCharDelayTime(), 1100u);
    EXPECT_TRUE(empty.XTOAuto());
    // Reading missing settings gives noise 2, unlike a newly made port, which starts at 255.
    EXPECT_EQ(empty.ErrorNoise(), 2);
    EXPECT_FALSE(empty.Active());
}

TEST_F(SerialPortTest, LineLostWhileDataFlowsReportsAndLeavesThePortInactive)
{
    PtyPair pty;
    auto port = makePort(pty);
    port->SetBaudRate(38400);
    port->SetRTOExtraDelayTime(5);
    // One endless burst is read in clusters of this size.
    port->SetClusterSize(64);
    port->SetActive(true);
    ASSERT_TRUE(port->Active());
    QByteArray received;
    port->OnRxClusterEvent = [&](TSerialPort *p) { received += p->ReadNextClusterAsString().toLatin1(); };
    QByteArray data;
    for (int i = 0; i < 200; ++i)
        data += QByteArray::number(i).rightJustified(5, '0') + "\r\n";
    // The writer now owns the master and closes it after the last byte, which is what hangs up the
    // line. The 200 rows of 7 bytes make 1400 bytes, about 0.4 s at 3840 bytes a second, so
    // clusters arrive well before the loss.
    PacedWriter writer(pty.releaseMaster(), data, 38400, true);
    // The window stays responsive: messages are delivered all the time.
    ASSERT_TRUE(pumpUntil([&] { return !port->Active(); }));
    writer.join();
    EXPECT_TRUE(reported(9804));
    EXPECT_TRUE(reported(100)); // the port was closed on the main thread
    EXPECT_EQ(port->ComHandle(), -1);
    // Bytes still under way when the line goes may be lost, so a prefix is enough. The numbered
    // rows would reveal a gap, a repeat or a wrong order in what did arrive.
    EXPECT_TRUE(data.startsWith(received));
    EXPECT_GT(received.size(), 0);
}

TEST_F(SerialPortTest, DestroyingABusyPortDeliversNothingAfterwards)
{
    PtyPair pty;
    int clusters = 0;
    {
        auto port = makePort(pty);
        port->SetRTOExtraDelayTime(1);
        port->SetActive(true);
        port->OnRxClusterEvent = [&](TSerialPort *p) {
            ++clusters;
            p->ReadNextClusterAsString();
        };
        // 4000 bytes at 11520 a second last about 0.35 s, so the first cluster comes while most of
        // the data is still to be sent and the port is destroyed in the middle of the flow.
        PacedWriter writer(pty.master(), QByteArray(4000, 'q'), 115200);
        ASSERT_TRUE(pumpUntil([&] { return clusters > 0; }));
        port.reset();
        // Ends even though nobody reads the line any more, since the writer gives up after 3 s
        // without progress.
        writer.join();
    }
    // Counted after the port is gone; the pump then delivers any message left over from it, and
    // none may reach the handler.
    const int before = clusters;
    pump();
    EXPECT_EQ(clusters, before);
}
