#pragma once

// What the device tests share: a pseudo-terminal pair whose line side a
// port opens by its path while the test plays the device on the master
// side, a writer thread that sends bytes at the pace of a baud rate, and a
// world whose messages the test delivers until a condition holds.

#include "platform/core/testing/WorldFixture.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <thread>

namespace pluvo::test {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    QString linePath() const { return m_path; }
    int master() const { return m_master; }
    // Hands the master to a writer that closes it.
    int releaseMaster()
    {
        const int fd = m_master;
        m_master = -1;
        return fd;
    }
    // Everything the port sent that arrives within the time.
    QByteArray readMaster(int bytes, int timeoutMs = 3000);
    void closeMaster();

private:
    int m_master = -1;
    QString m_path;
};

// Sends bytes into the master side as a device at the baud rate would
// (ten bits a character), from its own thread.
class PacedWriter {
public:
    // With closeAtEnd the writer closes the descriptor after the last
    // byte (the device unplugged while it sends).
    PacedWriter(int fd, QByteArray data, quint32 baudRate, bool closeAtEnd = false);
    ~PacedWriter() { join(); }
    void join();
    qint64 written() const { return m_written.load(); }
    // The longest time between two writes, in milliseconds: a writer the
    // machine held back leaves a gap on the line that a device would not.
    qint64 longestGapMs() const { return m_longestGapMs.load(); }

private:
    std::atomic<qint64> m_written{0};
    std::atomic<qint64> m_longestGapMs{0};
    std::thread m_thread;
};

class DeviceTest : public WorldTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Delivers messages until the condition holds; false when it does not
    // within the time (a generous bound, only against a hang).
    bool pumpUntil(const std::function<bool()> &condition, int timeoutMs = 10000);
    // Writes a fixture file into the test's folder and answers its path.
    QString writeFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir folder;
};

QByteArray ReadFixture(const QString &name);

} // namespace pluvo::test
