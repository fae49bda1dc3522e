// The tick element that paces drawing and the stopwatch element.

#include "../../tests/DisplayTestSupport.h"

#include "platform/display/drawing/e_Timers.h"

using namespace pluvo;

namespace {

class Timers : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTickSourceForTests([this] { return now; });
    }
    void TearDown() override { SetTickSourceForTests(nullptr); }
    qint64 now = 1'000'000;
};

} // namespace

TEST_F(Timers, TickAlarmsOnceAfterItsInterval)
{
    TTickElement tick;
    tick.SetInterval(200);
    tick.Reset();
    now += 100;
    EXPECT_FALSE(tick.Alarm());
    now += 100; // exactly 200: not more
    EXPECT_FALSE(tick.Alarm());
    now += 50;
    EXPECT_TRUE(tick.Alarm());
    EXPECT_FALSE(tick.Alarm()); // the last tick moved on
    now += 500;
    tick.SetPause(true);
    EXPECT_FALSE(tick.Alarm());
    tick.Reset();
    EXPECT_FALSE(tick.Pause());
    EXPECT_FALSE(tick.Alarm());
}

TEST_F(Timers, StopwatchIntervalTexts)
{
    struct Case {
        const char *written;
        const char *read;
    } cases[] = {
        {"1:02:03.4", "1:2:3.4"},      // ".4" is 4 ms
        {"45", "0:0:45.0"},            // seconds alone
        {"5:30", "0:5:30.0"},          // minutes and seconds
        {"9:1:2:3.250", "1:2:3.250"},  // surplus parts on the left ignored
        {"1:xx:3", "1:0:0.0"},         // a part that is no number ends the reading
        {"24:0:0", "0:0:0.0"},         // no time of day
        {"0:60:0", "0:0:0.0"},
        {"0:0:1.1000", "0:0:0.0"},
    };
    TTimeElement t;
    for (const Case &c : cases) {
        t.SetInterval(QString::fromLatin1(c.written));
        EXPECT_EQ(t.Interval(), QString::fromLatin1(c.read)) << c.written;
    }
}

TEST_F(Timers, StopwatchAlarmsAndCountsMissedIntervals)
{
    TTimeElement t;
    t.SetInterval(QStringLiteral("0:0:1"));
    t.Reset();
    now += 500;
    EXPECT_FALSE(t.Alarm());
    now += 1500;
    EXPECT_TRUE(t.Alarm());
    EXPECT_EQ(t.AlarmCount(), 0); // without MultiAlarm nothing is counted
    t.SetMultiAlarm(true);
    now += 3400; // 3.4 intervals: 3 more, less this one
    EXPECT_TRUE(t.Alarm());
    EXPECT_EQ(t.AlarmCount(), 2);
    t.SetStop(true);
    EXPECT_EQ(t.TimeStr(), QStringLiteral("0:0:5.400"));
}
