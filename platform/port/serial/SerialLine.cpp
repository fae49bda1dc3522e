#include "platform/port/serial/SerialLine.h"

// The kernel's own termios (termios2) takes any baud rate (BOTHER); it
// cannot share a translation unit with the C library's <termios.h>, so the
// tty calls of the program live in this file only.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <asm/termios.h>
#include <linux/serial.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept;

namespace pluvo::serial {

namespace {

int callIoctl(int fd, unsigned long request, void *arg)
{
    for (;;) {
        if (ioctl(fd, request, arg) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

int setModemBit(int fd, int bit, bool on)
{
    int bits = bit;
    return callIoctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits);
}

} // namespace

LineSettingsFault CheckLineSettings(const LineSettings &s)
{
    if (s.stopBits != 0 && s.stopBits != 2)
        return LineSettingsFault::StopBits;
    if (s.dataBits < 5 || s.dataBits > 8)
        return LineSettingsFault::DataBits;
    if (s.parity < 0 || s.parity > 4)
        return LineSettingsFault::Parity;
    return LineSettingsFault::None;
}

int OpenLine(const QByteArray &path, int *error)
{
    int fd;
    do
        fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // Not shared: a second open of the line by another program fails. A
    // descriptor that is no tty at all is refused here.
    if (int e = callIoctl(fd, TIOCEXCL, nullptr)) {
        ::close(fd);
        *error = e;
        return -1;
    }
    *error = 0;
    return fd;
}

int CloseLine(int fd)
{
    if (fd < 0)
        return EBADF;
    return ::close(fd) == 0 ? 0 : errno;
}

int ApplyLineSettings(int fd, const LineSettings &s)
{
    if (CheckLineSettings(s) != LineSettingsFault::None)
        return EINVAL;
    struct termios2 t {};
    if (int e = callIoctl(fd, TCGETS2, &t))
        return e;
    // Raw bytes both ways: no line editing, no translation, no echo.
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY |
                           INPCK | IGNPAR);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = s.baudRate;
    t.c_ospeed = s.baudRate;
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[s.dataBits - 5];
    switch (s.parity) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 4: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (s.parity != 0 && s.checkParity) {
        t.c_iflag |= INPCK; // a byte with a parity error reads as NUL
        if (s.markErrors)
            t.c_iflag |= PARMRK; // ... or marked, for a replacement
    }
    if (s.stopBits == 2)
        t.c_cflag |= CSTOPB;
    if (s.hardwareFlow)
        t.c_cflag |= CRTSCTS;
    if (s.softwareFlowOut)
        t.c_iflag |= IXON;
    if (s.softwareFlowIn)
        t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = cc_t(s.xonChar);
    t.c_cc[VSTOP] = cc_t(s.xoffChar);
    // A read answers at once with what has arrived.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return callIoctl(fd, TCSETS2, &t);
}

int ReadModemStatus(int fd, quint32 *status)
{
    int bits = 0;
    if (int e = callIoctl(fd, TIOCMGET, &bits))
        return e;
    quint32 out = 0;
    if (bits & TIOCM_CTS)
        out |= kModemCts;
    if (bits & TIOCM_DSR)
        out |= kModemDsr;
    if (bits & TIOCM_RI)
        out |= kModemRing;
    if (bits & TIOCM_CD)
        out |= kModemRlsd;
    *status = out;
    return 0;
}

int SetRts(int fd, bool on)
{
    return setModemBit(fd, TIOCM_RTS, on);
}

int SetDtr(int fd, bool on)
{
    return setModemBit(fd, TIOCM_DTR, on);
}

int SetBreak(int fd, bool on)
{
    return callIoctl(fd, on ? TIOCSBRK : TIOCCBRK, nullptr);
}

int InputWaiting(int fd, int *count)
{
    return callIoctl(fd, FIONREAD, count);
}

int OutputWaiting(int fd, int *count)
{
    return callIoctl(fd, TIOCOUTQ, count);
}

int FlushInput(int fd)
{
    return callIoctl(fd, TCFLSH, reinterpret_cast<void *>(TCIFLUSH));
}

int FlushOutput(int fd)
{
    return callIoctl(fd, TCFLSH, reinterpret_cast<void *>(TCOFLUSH));
}

int ReadErrorCounts(int fd, ErrorCounts *counts)
{
    struct serial_icounter_struct c {};
    if (int e = callIoctl(fd, TIOCGICOUNT, &c))
        return e;
    counts->frame = quint32(c.frame);
    counts->overrun = quint32(c.overrun);
    counts->parity = quint32(c.parity);
    counts->brk = quint32(c.brk);
    counts->bufOverrun = quint32(c.buf_overrun);
    return 0;
}

quint32 ErrorFlagsBetween(const ErrorCounts &before, const ErrorCounts &now)
{
    quint32 flags = 0;
    if (now.bufOverrun != before.bufOverrun)
        flags |= 0x01; // input buffer overflow
    if (now.overrun != before.overrun)
        flags |= 0x02; // character overrun
    if (now.parity != before.parity)
        flags |= 0x04;
    if (now.frame != before.frame)
        flags |= 0x08;
    if (now.brk != before.brk)
        flags |= 0x10;
    return flags;
}

} // namespace pluvo::serial
