// The tty side of serial lines, on pseudo-terminal pairs: what the line
// settings put into the terminal, the refusals before anything is touched,
// and the queue fill the reader thread lives by.

#include "platform/port/serial/SerialLine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace pluvo::serial;

namespace {

struct Pty {
    int master = -1;
    int line = -1;
    QByteArray path;
    Pty()
    {
        int slave = -1;
        char name[128] = {};
        EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = name;
        ::close(slave); // the port opens the line by its path
        int error = 0;
        line = OpenLine(path, &error);
        EXPECT_GE(line, 0) << error;
    }
    ~Pty()
    {
        CloseLine(line);
        ::close(master);
    }
    termios attributes() const
    {
        termios t{};
        EXPECT_EQ(tcgetattr(line, &t), 0);
        return t;
    }
};

} // namespace

TEST(SerialLine, SettingsReachTheTerminal)
{
    struct Case {
        int parity, stopBits, dataBits;
        tcflag_t expectedParity;
        bool twoStop;
        bool markErrors; // marks only where parity is checked
    } cases[] = {
        {0, 0, 8, 0, false, true},
        {1, 0, 7, PARENB | PARODD, false, false},
        {2, 2, 7, PARENB, true, true},
        {3, 0, 8, PARENB | PARODD | CMSPAR, false, true}, // mark
        {4, 0, 5, PARENB | CMSPAR, false, false},         // space
    };
    Pty pty;
    for (const Case &c : cases) {
        LineSettings s;
        s.parity = c.parity;
        s.stopBits = c.stopBits;
        s.dataBits = c.dataBits;
        s.checkParity = c.parity != 0;
        s.softwareFlowOut = c.parity == 1;
        s.hardwareFlow = c.parity == 2;
        s.markErrors = c.markErrors;
        ASSERT_EQ(ApplyLineSettings(pty.line, s), 0) << c.parity;
        const termios t = pty.attributes();
        // A pseudo-terminal keeps eight bits without parity whatever it is
        // told (it clears CSIZE and PARENB); the kind of parity stays.
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.expectedParity & ~tcflag_t(PARENB)) << c.parity;
        EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStop) << c.parity;
        EXPECT_EQ(bool(t.c_iflag & IXON), c.parity == 1) << c.parity;
        EXPECT_EQ(bool(t.c_cflag & CRTSCTS), c.parity == 2) << c.parity;
        EXPECT_EQ(bool(t.c_iflag & INPCK), c.parity != 0) << c.parity;
        EXPECT_EQ(bool(t.c_iflag & PARMRK), c.markErrors && c.parity != 0) << c.parity;
        EXPECT_EQ(t.c_iflag & (IGNPAR | ISTRIP), 0u); // marked bytes are neither dropped nor cut
        EXPECT_EQ(t.c_lflag & ICANON, 0u);
        EXPECT_EQ(t.c_cc[VMIN], 0);
    }
}

TEST(SerialLine, ImpossibleSettingsAreRefusedBeforeTheLineIsTouched)
{
    struct Case {
        int stopBits, dataBits, parity;
        LineSettingsFault fault;
    } cases[] = {
        {1, 8, 0, LineSettingsFault::StopBits}, // one and a half stop bits
        {3, 8, 0, LineSettingsFault::StopBits},
        {0, 9, 0, LineSettingsFault::DataBits},
        {0, 4, 0, LineSettingsFault::DataBits},
        {0, 8, 5, LineSettingsFault::Parity},
    };
    Pty pty;
    for (const Case &c : cases) {
        LineSettings s;
        s.stopBits = c.stopBits;
        s.dataBits = c.dataBits;
        s.parity = c.parity;
        EXPECT_EQ(CheckLineSettings(s), c.fault);
        EXPECT_EQ(ApplyLineSettings(pty.line, s), EINVAL);
    }
}

TEST(SerialLine, OddBaudRatesAndQueueFill)
{
    Pty pty;
    for (quint32 baud : {110u, 14400u, 56000u, 256000u}) {
        LineSettings s;
        s.baudRate = baud;
        EXPECT_EQ(ApplyLineSettings(pty.line, s), 0) << baud;
    }
    ASSERT_EQ(::write(pty.master, "ABCDE", 5), 5);
    int waiting = 0;
    for (int i = 0; i < 200 && waiting < 5; ++i) {
        usleep(1000);
        ASSERT_EQ(InputWaiting(pty.line, &waiting), 0);
    }
    EXPECT_EQ(waiting, 5);
    EXPECT_EQ(FlushInput(pty.line), 0);
    EXPECT_EQ(InputWaiting(pty.line, &waiting), 0);
    EXPECT_EQ(waiting, 0);
}

TEST(SerialLine, OpeningFailsWithTheSystemsReason)
{
    int error = 0;
    EXPECT_EQ(OpenLine("/nonexistent/ttyS9", &error), -1);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(OpenLine("/dev/null", &error), -1); // no terminal
    EXPECT_EQ(error, ENOTTY);
}

TEST(SerialLine, ErrorFlagsOfGrownCounters)
{
    ErrorCounts before, after;
    after.parity = 2;
    after.brk = 1;
    EXPECT_EQ(ErrorFlagsBetween(before, after), 0x04u | 0x10u);
    EXPECT_EQ(ErrorFlagsBetween(after, after), 0u);
}
