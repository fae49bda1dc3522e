// The local time of platform messages: the zone's offset is kept between
// calls, so it must be renewed exactly where the zone changes it.

#include "platform/core/elements/LocalClock.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WindowEvents.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace pluvo;

namespace {

double daysOf(QDate date, QTime time)
{
    return double(QDate(1899, 12, 30).daysTo(date)) + double(time.msecsSinceStartOfDay()) / 86400000.0;
}

qint64 utcMsecs(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

TEST(LocalClock, FollowsTheZoneAcrossItsTransitionsOnOneClock)
{
    // Prague: summer time from 31 March 2024 01:00 UTC, winter time again
    // from 27 October 2024 01:00 UTC. One clock is asked in this order, so
    // each answer after the first comes from a kept offset or a renewed one.
    LocalClock clock(QTimeZone("Europe/Prague"));
    struct Case {
        QDate utcDate;
        QTime utcTime;
        QDate localDate;
        QTime localTime;
    } cases[] = {
        {{2024, 3, 30}, {12, 0}, {2024, 3, 30}, {13, 0}},
        {{2024, 3, 31}, {0, 59, 59, 999}, {2024, 3, 31}, {1, 59, 59, 999}},
        {{2024, 3, 31}, {1, 0}, {2024, 3, 31}, {3, 0}},
        {{2024, 3, 31}, {1, 0, 30}, {2024, 3, 31}, {3, 0, 30}},
        {{2024, 10, 27}, {0, 59, 59}, {2024, 10, 27}, {2, 59, 59}},
        {{2024, 10, 27}, {1, 0}, {2024, 10, 27}, {2, 0}},
        {{2024, 12, 31}, {23, 30}, {2025, 1, 1}, {0, 30}},
        // The system clock set back: the kept offset must not be used for
        // a time before it was taken.
        {{2024, 3, 31}, {0, 30}, {2024, 3, 31}, {1, 30}},
        {{2024, 7, 1}, {10, 0}, {2024, 7, 1}, {12, 0}},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(clock.at(utcMsecs(c.utcDate, c.utcTime)), daysOf(c.localDate, c.localTime), 1e-9)
            << c.utcDate.toString(Qt::ISODate).toStdString() << ' '
            << c.utcTime.toString(Qt::ISODateWithMs).toStdString();
}

TEST(LocalClock, SystemClockAgreesWithTheLocalTimeOfQt)
{
    LocalClock clock;
    const QDateTime before = QDateTime::currentDateTime();
    const double now = clock.now();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_GE(now, daysOf(before.date(), before.time()) - 1e-9);
    EXPECT_LE(now, daysOf(after.date(), after.time()) + 1e-9);
}

} // namespace

// A long read that takes the messages' turns gives the windows theirs only
// inside the scope, at most once in its interval, and the scope restores
// what was before it (an inner one ends, the outer holds on).
TEST(WindowTurns, AtMessageTurnsOnlyInTheScopeAndAtMostOnceInItsInterval)
{
    static int windowTurns = 0;
    windowTurns = 0;
    SetWindowEventPump([] { ++windowTurns; });
    const auto turnsNow = [](int times) {
        for (int i = 0; i < times; ++i)
            ProcessPendingMessages();
    };
    turnsNow(5);
    EXPECT_EQ(windowTurns, 0) << "outside a scope";
    {
        const WindowTurnsAtMessageTurns outer(20);
        turnsNow(5);
        EXPECT_EQ(windowTurns, 0) << "the interval has not passed";
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        turnsNow(5);
        EXPECT_EQ(windowTurns, 1) << "once for the interval passed";
        {
            const WindowTurnsAtMessageTurns inner(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            turnsNow(1);
            EXPECT_EQ(windowTurns, 2);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        turnsNow(2);
        EXPECT_EQ(windowTurns, 3) << "the outer scope holds on";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    turnsNow(5);
    EXPECT_EQ(windowTurns, 3) << "after the scope";
    SetWindowEventPump(nullptr);
}
