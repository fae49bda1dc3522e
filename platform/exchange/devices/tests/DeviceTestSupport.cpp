/*
 * Gives the device tests a raw pseudo-terminal, a paced writer thread and a message pump. A test
 * hands the line path to a port, then reads from the master or lets a writer feed it. The writer
 * borrows the descriptor unless closeAtEnd is set, so the master must stay open until the writer
 * is joined. Its counters are atomic because the test reads them from another thread, while
 * pumpUntil delivers the world's messages on the calling thread.
 */
#include "DeviceTestSupport.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/devices/DevicesRegistration.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace pluvo::test {

PtyPair::PtyPair()
{
    int slave = -1;
    char name[128] = {};
    termios raw{};
    // Raw mode switches off echo, line editing and CR/LF translation; with echo on, readMaster
    // would return the test's own bytes.
    cfmakeraw(&raw);
    EXPECT_EQ(openpty(&m_master, &slave, name, &raw, nullptr), 0);
    m_path = QString::fromLocal8Bit(name);
    // The test plays the device and must never hang on a full line.
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // The port opens the line by its path; the master keeps the pair.
    ::close(slave);
}

PtyPair::~PtyPair()
{
    closeMaster();
}

void PtyPair::closeMaster()
{
    // The -1 makes a second call do nothing, as when the destructor follows closeMaster or
    // releaseMaster.
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

QByteArray PtyPair::readMaster(int bytes, int timeoutMs)
{
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Polling in 20 ms slices keeps the deadline checked. The result is shorter than asked on a
    // timeout and may be longer, since one read takes up to 4096 bytes.
    while (out.size() < bytes && clock.elapsed() < timeoutMs) {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, n);
    }
    return out;
}

PacedWriter::PacedWriter(int fd, QByteArray data, quint32 baudRate, bool closeAtEnd)
{
    m_thread = std::thread([this, fd, data = std::move(data), baudRate, closeAtEnd] {
        // Closes the descriptor on the early returns too, not just after the last byte.
        struct Closer {
            int fd;
            bool on;
            ~Closer()
            {
                if (on)
                    ::close(fd);
            }
        } closer{fd, closeAtEnd};
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const double bytesPerSecond = baudRate / 10.0;
        qint64 done = 0;
        auto lastProgress = Clock::now();
        while (done < data.size()) {
            if (Clock::now() - lastProgress > std::chrono::seconds(3))
                return; // nobody reads the line any more
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            // The amount due counts from the start, so a late wake-up is made good by a larger
            // write. At 9600 baud, 960 bytes a second, 10 ms give 9 + 1 = 10 bytes due; the 1
            // sends the first byte at once.
            const qint64 due = qMin<qint64>(data.size(), qint64(elapsed * bytesPerSecond) + 1);
            if (due > done) {
                const ssize_t n = ::write(fd, data.constData() + done, size_t(due - done));
                if (n < 0 && errno != EAGAIN && errno != EINTR)
                    return; // the master was closed under us
                if (n > 0) {
                    const auto now = Clock::now();
                    // The wait before the first write is no gap on the line, so it is left out.
                    if (done > 0) {
                        const qint64 gap =
                            std::chrono::duration_cast<std::chrono::milliseconds>(now - lastProgress).count();
                        if (gap > m_longestGapMs.load())
                            m_longestGapMs.store(gap);
                    }
                    lastProgress = now;
                    done += n;
                    m_written.store(done);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

void PacedWriter::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void DeviceTest::SetUp()
{
    WorldTest::SetUp();
    InitDevicesModule();
    ASSERT_TRUE(folder.isValid());
    SetUserConfigFolder(folder.path() + QStringLiteral("/config/"));
}

void DeviceTest::TearDown()
{
    SetUserConfigFolder(QString());
    WorldTest::TearDown();
}

bool DeviceTest::pumpUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that the last delivery made true still
    // counts. A condition that stays false turns this into a timed wait that keeps delivering.
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        world->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

QString DeviceTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = folder.path() + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray ReadFixture(const QString &name)
{
    QFile f(name.startsWith(QLatin1Char('/')) ? name : QStringLiteral(VOREM_DEVICE_DATA "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

} // namespace pluvo::test
