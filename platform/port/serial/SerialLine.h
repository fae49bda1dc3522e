#pragma once

// A serial line of the machine through its tty device: opening it
// exclusively and without blocking, the line settings (any baud rate,
// parity with mark and space, data and stop bits, hardware and software
// flow control), the modem lines, break, the queue fills and the error
// counters of the driver. Every call answers 0 or the errno of the failure;
// nothing here keeps state, so the reader thread and the main thread may
// call it on the same descriptor.

#include <QByteArray>
#include <QtGlobal>

namespace pluvo::serial {

struct LineSettings {
    quint32 baudRate = 9600;
    // 0 none, 1 odd, 2 even, 3 mark, 4 space.
    int parity = 0;
    // 0 one stop bit, 2 two; 1 (one and a half) has no tty counterpart.
    int stopBits = 0;
    int dataBits = 8;
    bool checkParity = false;
    // With parity checked, a byte with a parity or framing error reads as
    // 0xFF 0x00 and the byte, a real 0xFF as 0xFF 0xFF (ParityMarkDecoder
    // undoes it); without, such a byte reads as NUL.
    bool markErrors = false;
    bool hardwareFlow = false; // RTS/CTS
    bool softwareFlowOut = false; // XON/XOFF the other side sends
    bool softwareFlowIn = false;  // XON/XOFF we send
    char xonChar = 17;
    char xoffChar = 19;
};

// Why ApplyLineSettings refused settings before touching the line.
enum class LineSettingsFault { None, StopBits, DataBits, Parity };
LineSettingsFault CheckLineSettings(const LineSettings &s);

// The descriptor, or -1 with *error set.
int OpenLine(const QByteArray &path, int *error);
int CloseLine(int fd);
int ApplyLineSettings(int fd, const LineSettings &s);

// Modem line bits as the Windows modem status word has them.
enum ModemBits : quint32 { kModemCts = 0x10, kModemDsr = 0x20, kModemRing = 0x40, kModemRlsd = 0x80 };
int ReadModemStatus(int fd, quint32 *status);
int SetRts(int fd, bool on);
int SetDtr(int fd, bool on);
int SetBreak(int fd, bool on);

int InputWaiting(int fd, int *count);
int OutputWaiting(int fd, int *count);
int FlushInput(int fd);
int FlushOutput(int fd);

// The driver's error counters; a line without them (a pseudo-terminal)
// answers an error and the caller keeps no flags.
struct ErrorCounts {
    quint32 frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
};
int ReadErrorCounts(int fd, ErrorCounts *counts);
// The communication-error flags (CE_ bits) for the counts that grew.
quint32 ErrorFlagsBetween(const ErrorCounts &before, const ErrorCounts &now);

} // namespace pluvo::serial
