// The tablet on a pseudo-terminal: the configuration switches it on and
// sends the init strings, recorded record streams come in at the line's
// pace and reach onTabletAction once each, in order, past the tolerance.

#include "DeviceTestSupport.h"

#include "platform/exchange/devices/e_Tablet.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pluvo;
using namespace pluvo::test;

namespace {

struct Action {
    double x, y;
    int button;
    bool changed;
    bool operator==(const Action &) const = default;
};

class TabletTest : public DeviceTest {
protected:
    // The fixture configuration with the pair's line as its port.
    QString configFor(const char *fixture, const PtyPair &pty)
    {
        QByteArray text = ReadFixture(QLatin1String(fixture));
        text.replace("@PORT@", pty.linePath().toLocal8Bit());
        return writeFile(QLatin1String(fixture), text);
    }
    void watch(TTablet &tablet)
    {
        tablet.onTabletAction = [this](double x, double y, int button, bool changed) {
            actions.push_back({x, y, button, changed});
        };
    }
    std::vector<Action> actions;
};

QByteArray textRecord(int x, int y, int button)
{
    return QByteArray::number(x).rightJustified(5, '0') + ',' + QByteArray::number(y).rightJustified(5, '0') + ',' +
           QByteArray::number(button) + "\r\n";
}

} // namespace

TEST_F(TabletTest, MoveToleranceIsAtLeastOne)
{
    TTablet tablet;
    for (int v : {0, -5, 1}) {
        tablet.SetMoveTolerance(v);
        EXPECT_EQ(tablet.MoveTolerance(), 1) << v;
    }
    tablet.SetMoveTolerance(7);
    EXPECT_EQ(tablet.MoveTolerance(), 7);
}

TEST_F(TabletTest, MissingOrRefusedConfigurationKeepsTheTabletOff)
{
    TTablet tablet;
    tablet.SetConfigFile(folder.path() + QStringLiteral("/none.tot"));
    tablet.SetActive(true);
    EXPECT_FALSE(tablet.Active());
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_EQ(host.messages()[0],
              QStringLiteral("konfigurační soubor tabletu není: ") + folder.path() + QStringLiteral("/none.tot"));
    const QString broken = writeFile(QStringLiteral("broken.tot"), "'COM1'\r\n9600\r\n");
    tablet.SetConfigFile(broken);
    tablet.SetActive(true);
    EXPECT_FALSE(tablet.Active());
    ASSERT_EQ(host.messages().size(), 2);
    EXPECT_TRUE(host.messages()[1].contains(broken));
    EXPECT_TRUE(host.messages()[1].contains(QStringLiteral("řádek 3")));
}

TEST_F(TabletTest, SwitchingOnSetsTheLineAndSendsTheInitStrings)
{
    PtyPair pty;
    TTablet tablet;
    tablet.SetParityType(4);
    tablet.SetConfigFile(configFor("text.tot", pty));
    tablet.SetActive(true);
    ASSERT_TRUE(tablet.Active());
    EXPECT_EQ(tablet.CommPort(), pty.linePath());
    EXPECT_EQ(tablet.BaudRate(), 38400u);
    EXPECT_EQ(tablet.RTOCharDelayTime(), 290u);
    EXPECT_EQ(tablet.ParityType(), 4); // "N" left it
    EXPECT_EQ(tablet.MoveTolerance(), 1);
    EXPECT_EQ(pty.readMaster(6), QByteArray("\x1b" "AT\rAB"));
    tablet.SetActive(false);
    EXPECT_FALSE(tablet.Active());
}

TEST_F(TabletTest, TwoHundredRecordsReachTheCallbackOnceEachInOrder)
{
    PtyPair pty;
    TTablet tablet;
    tablet.SetConfigFile(configFor("text.tot", pty));
    tablet.SetMoveTolerance(2);
    tablet.SetRTOExtraDelayTime(5);
    watch(tablet);
    tablet.SetActive(true);
    ASSERT_TRUE(tablet.Active());
    ASSERT_EQ(pty.readMaster(6).size(), 6);
    // The stream: each record moves or changes the button, every fifth is
    // sent twice, every seventh moves within the tolerance, and a few
    // damaged lines come in between.
    QByteArray stream;
    std::vector<Action> expected;
    double lastX = 0, lastY = 0;
    int lastButton = 0;
    int x = 100, y = 200;
    for (int i = 0; i < 200; ++i) {
        const int button = (i / 10) % 2 ? (i % 4) + 1 : 0;
        if (i % 7 == 3)
            x += 1, y += 2; // within the tolerance
        else
            x += 5 + i % 3, y += 3;
        const QByteArray record = textRecord(x, y, button);
        stream += record;
        if (i % 5 == 0)
            stream += record; // the same record twice is decoded once
        if (i % 50 == 25)
            stream += "01234,05\r\n" "garbage line that is far too long\r\n";
        if (std::abs(x - lastX) <= 2 && std::abs(y - lastY) <= 2 && button == lastButton)
            continue;
        expected.push_back({double(x), double(y), button, button != lastButton});
        lastX = x, lastY = y, lastButton = button;
    }
    PacedWriter writer(pty.master(), stream, tablet.BaudRate());
    ASSERT_TRUE(pumpUntil([&] { return actions.size() >= expected.size() && writer.written() == stream.size(); }));
    writer.join();
    pumpUntil([] { return false; }, 100); // nothing more may come
    ASSERT_EQ(actions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(actions[i], expected[i]) << i;
}

TEST_F(TabletTest, BinaryRecordsSplitAcrossClustersAtTheSyncBit)
{
    PtyPair pty;
    TTablet tablet;
    tablet.SetConfigFile(configFor("binary.tot", pty));
    tablet.SetRTOExtraDelayTime(1);
    watch(tablet);
    tablet.SetActive(true);
    ASSERT_TRUE(tablet.Active());
    EXPECT_EQ(tablet.ParityType(), 2);
    EXPECT_EQ(tablet.DataBits(), 7);
    EXPECT_EQ(tablet.StopBits(), 2);
    auto record = [](int x, int y, int button) {
        QByteArray b(5, '\0');
        b[0] = char(0x80 | button << 4);
        b[1] = char(x & 0x7F);
        b[2] = char(x >> 7 & 0x7F);
        b[3] = char(y & 0x7F);
        b[4] = char(y >> 7 & 0x7F);
        return b;
    };
    // A record is complete when the next sync byte comes: the stream ends
    // with one more sync byte.
    QByteArray stream = QByteArray("\x05\x06", 2) // noise before the first sync byte
                        + record(6674, 100, 0) + record(6674, 100, 0) + record(6680, 120, 1) + record(1, 2, 3) +
                        QByteArray("\x80", 1);
    // One burst of the device: one cluster.
    ASSERT_EQ(::write(pty.master(), stream.constData(), size_t(stream.size())), stream.size());
    const std::vector<Action> expected{{6674, 100, 0, false}, {6680, 120, 1, true}, {1, 2, 3, true}};
    ASSERT_TRUE(pumpUntil([&] { return actions.size() >= expected.size(); }));
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(actions, expected);
}
