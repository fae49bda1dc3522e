/*
 * Runs a serial line on a POSIX tty with one reader thread per port, while settings, sending and
 * event handlers stay with the port object. The reader loops over status, pending output and
 * input, gathers received bytes into clusters that end at a pause, and puts its findings as work
 * items into an inbox in a block both sides share. One posted message makes the port empty that
 * inbox in order and call its handlers. A write goes directly to the line; what the line does not
 * take at once is left to the reader. Opening hands over the descriptor and settles the line
 * before the reader is let in, and closing waits for the reader to step out before the descriptor
 * is closed.
 */
#include "platform/exchange/devices/e_SerialPort.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/devices/DeviceMessages.h"
#include "platform/port/serial/ParityMarks.h"
#include "platform/port/serial/SerialLine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace pluvo {

namespace serialport {

using Clock = std::chrono::steady_clock;

// What the reader thread found, in the order it found it.
struct WorkItem {
    // Report uses place, code, noise and text; Cluster uses data and ccError; Events uses mask and
    // modem; CommStat uses ccError and both queue fills; WriteDone uses written; CloseRequest
    // needs no field.
    enum Kind { Report, Cluster, Events, CommStat, WriteDone, CloseRequest } kind = Report;
    int place = 0;
    quint32 code = 0;
    int noise = 0;
    QString text;
    QByteArray data;
    quint32 ccError = 0;
    quint32 mask = 0;
    quint32 modem = 0;
    quint32 inQueue = 0, outQueue = 0;
    quint32 written = 0;
};

// The block the port and its reader share. The reader holds it by a shared
// pointer, so it stays valid until the reader has ended even when the port
// had to leave it behind.
struct SharedState {
    // Set once before the reader starts and only read afterwards. Messages carry this reference
    // instead of a pointer to the port.
    qint32 portRef = 0;
    // -1 while the line is closed. Only the port opens, replaces and closes the descriptor; the
    // reader just uses it.
    std::atomic<int> fd{-1};
    std::atomic<bool> active{false};
    // terminate ends the reader's loop, while shutdown only stops push from queueing anything
    // more.
    std::atomic<bool> terminate{false};
    std::atomic<bool> shutdown{false};
    std::atomic<bool> running{false}; // the reader is in its active loop
    // Set by the reader after its loop has ended; the destructor waits for it to choose between
    // join and detach.
    std::atomic<bool> terminated{false};
    // Makes the next input check read without regard to cluster size or pause; that check clears
    // it again.
    std::atomic<bool> readRequest{false};
    // This many waiting bytes are read at once, even though the burst has not paused yet.
    std::atomic<quint16> clusterSize{3072};
    // The per-character times are in microseconds and the extra times in milliseconds. With 1100
    // and 250, a burst of 10 bytes gets 11 ms + 250 ms = 261 ms.
    std::atomic<quint32> rtoChar{1100};
    std::atomic<quint16> rtoExtra{250};
    std::atomic<quint32> wtoChar{1100};
    std::atomic<quint16> wtoExtra{250};
    std::atomic<bool> stripNulls{false};
    std::atomic<int> eventChar{0};
    // The line marks bytes with errors (set with the line's settings) and
    // the character that replaces them.
    std::atomic<bool> markErrors{false};
    std::atomic<int> errorChar{0};
    // True while the reader owns the rest of a write. SendData refuses new data until it is
    // cleared.
    std::atomic<bool> sendInProgress{false};
    // Set by SendData and taken by the next status check that needs it, so that a short write also
    // gets its output queue looked at.
    std::atomic<bool> sentSinceCheck{false};

    // The rest of a write the line did not take at once.
    std::mutex writeMutex;
    // This and the next three fields are guarded by writeMutex.
    QByteArray pendingWrite;
    // Size of the whole write, including the part the line took at once, because the timeout is
    // reckoned for all of it.
    quint32 bytesToWrite = 0;
    quint32 writtenSoFar = 0;
    Clock::time_point writeStart;

    std::mutex inboxMutex;
    std::deque<WorkItem> inbox;
    // True while a work message is on its way; guarded by inboxMutex. deliverInbox clears it only
    // when it finds the inbox empty.
    bool postPending = false;

    // Used in both directions: the port wakes the reader with it, and the reader tells the port
    // that it left its active loop or ended.
    std::mutex wakeMutex;
    std::condition_variable wake;

    // The line's state of the last status check, read by the port's
    // properties; a change is handed on as an item only while the port has
    // a status handler, so that the queue fill changing with every byte
    // does not wake the main thread for nothing.
    std::atomic<quint32> commError{0}, inQueue{0}, outQueue{0};
    std::atomic<bool> commStatWanted{false};

    // Queues an item and posts a message only if none is on its way: three items pushed before the
    // port gets its turn cost one message. After shutdown the item is dropped.
    void push(WorkItem item)
    {
        if (shutdown.load())
            return;
        bool post = false;
        {
            std::lock_guard lock(inboxMutex);
            inbox.push_back(std::move(item));
            if (!postPending)
                post = postPending = true;
        }
        // inboxMutex is released by now, so the port can take items while the message is being
        // posted.
        if (post)
            PostMessageByRefs(tm_SerialPortWork, 0, portRef, 0);
    }
    void report(int place, quint32 code, int noise, const char *text)
    {
        WorkItem item;
        item.place = place;
        item.code = code;
        item.noise = noise;
        item.text = QString::fromLatin1(text);
        push(std::move(item));
    }
    // The flags are changed without the mutex, so it is taken here: a waiter that tested an old
    // flag is then surely asleep and gets the signal, instead of missing it between test and
    // sleep.
    void poke()
    {
        std::lock_guard lock(wakeMutex);
        wake.notify_all();
    }
};

namespace {

// The reader thread: one per port, for the port's whole life.
class Reader {
public:
    explicit Reader(std::shared_ptr<SharedState> s) : m_s(std::move(s)) {}
    void run();

private:
    void activeRound(int fd);
    void statusCheck(int fd);
    void writeCheck(int fd);
    bool inputCheck(int fd, Clock::time_point &deadline);
    void lineLost(int fd, int error);

    std::shared_ptr<SharedState> m_s;
    // Per activation.
    bool m_modemKnown = false;
    // Set when the modem status cannot be read; the reader does not ask again until the next
    // activation.
    bool m_modemFailed = false;
    bool m_countsWork = true;
    // The line is lost. The reader then only idles until the port has closed the line.
    bool m_failed = false;
    quint32 m_modem = 0;
    serial::ErrorCounts m_counts;
    // Error flags found by this round's status check. inputCheck attaches them to the cluster, and
    // they also make it read at once.
    quint32 m_errorFlags = 0;
    quint32 m_lastFlags = 0, m_lastIn = 0, m_lastOut = 0;
    bool m_statKnown = false;
    // Bytes waiting as counted by statusCheck; inputCheck decides by it and sizes its read with
    // it.
    int m_waiting = 0;
    // The round left no byte waiting: the line is quiet until the wait
    // ends with new bytes.
    bool m_drained = false;
    // The point the pause is measured from: the last read, the last quiet round, or the first byte
    // after a quiet wait.
    Clock::time_point m_lastRead;
    // Keeps the start of a mark that was cut at the end of a read until the next read brings the
    // rest.
    serial::ParityMarkDecoder m_marks;
};

// Alternates between idling and active rounds. The exchanges on running catch each change exactly
// once: the first idle round wakes a closing port, the first active round resets what belongs to
// the last activation.
void Reader::run()
{
    while (!m_s->terminate.load()) {
        const int fd = m_s->fd.load();
        if (!m_s->active.load() || fd < 0) {
            if (m_s->running.exchange(false))
                m_s->poke();
            // Inactive: wait for an activation or the end.
            std::unique_lock lock(m_s->wakeMutex);
            // The condition covers both active and the descriptor, so a wake-up for anything else
            // just goes back to sleep. The 200 ms limit has the loop look again in any case.
            m_s->wake.wait_for(lock, std::chrono::milliseconds(200),
                               [&] { return m_s->terminate.load() || (m_s->active.load() && m_s->fd.load() >= 0); });
            continue;
        }
        if (!m_s->running.exchange(true)) {
            m_modemKnown = m_modemFailed = m_failed = m_statKnown = false;
            m_countsWork = true;
            m_counts = {};
            // Without a fresh start, the first burst would be measured from the previous
            // activation and be read without waiting for its pause.
            m_lastRead = Clock::now();
            m_marks.TakePending(); // a sequence cut by the last close is gone

        }
        activeRound(fd);
    }
    // running must be false before terminated and the signal, since a closing port and the
    // destructor each wait for one of the two.
    m_s->running.store(false);
    m_s->terminated.store(true);
    m_s->poke();
}

// One round: status, pending write, input, then a wait for the line. The status check has to come
// first, because inputCheck relies on the byte count and error flags it leaves behind.
void Reader::activeRound(int fd)
{
    if (m_failed) {
        // The line is gone; the main thread closes the port.
        std::unique_lock lock(m_s->wakeMutex);
        // Waiting on the condition instead of the line matters here: ppoll returns at once for a
        // line that hung up, and the loop would spin.
        m_s->wake.wait_for(lock, std::chrono::milliseconds(75),
                           [&] { return m_s->terminate.load() || !m_s->active.load(); });
        return;
    }
    statusCheck(fd);
    writeCheck(fd);
    Clock::time_point deadline;
    const bool pausing = inputCheck(fd, deadline);
    // inputCheck already reported the loss and asked for the close.
    if (m_failed)
        return;
    // Wait at most 75 ms, so that a closed port, a new write or the end is
    // seen soon. While a burst is pausing only the line's hang-up wakes us,
    // at the end of the pause to the microsecond.
    auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::milliseconds(75));
    // The extra 50 microseconds put the wake-up past the deadline, which inputCheck still counts
    // as pausing. A deadline 10 ms ahead waits 10.05 ms, one already past waits 50 microseconds,
    // and one 261 ms ahead waits 75 ms and is looked at again.
    if (pausing)
        wait = std::clamp(std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()) +
                              std::chrono::microseconds(50),
                          std::chrono::nanoseconds(std::chrono::microseconds(50)), wait);
    // Splits nanoseconds into whole seconds and the rest: 75 ms becomes 0 s and 75000000 ns.
    const timespec timeout{time_t(wait.count() / 1000000000), long(wait.count() % 1000000000)};
    // During a pause the burst's bytes are already waiting, so asking for POLLIN would end the
    // wait at once. A hang-up is reported even with no events asked for.
    pollfd p{fd, short(pausing ? 0 : POLLIN), 0};
    // Asked for only while a write is pending; an idle line can nearly always take bytes and would
    // keep the loop spinning.
    if (m_s->sendInProgress.load())
        p.events |= POLLOUT;
    const int r = ::ppoll(&p, 1, &timeout, nullptr);
    // A burst on a quiet line starts its pause at its first byte, not at
    // the round before the wait.
    if (r > 0 && m_drained && (p.revents & POLLIN))
        m_lastRead = Clock::now();
    if (r < 0) {
        // A signal only cut the wait short; the next round starts afresh.
        if (errno == EINTR)
            return;
        m_s->report(9907, quint32(errno), 0, "Error calling WaitCommEvent");
        m_failed = true;
        // Queued behind the report, so the handler hears the reason before the port closes.
        WorkItem close;
        close.kind = WorkItem::CloseRequest;
        m_s->push(std::move(close));
        return;
    }
    if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        // Whatever is still waiting goes out before the loss is told.
        int waiting = 0;
        if (serial::InputWaiting(fd, &waiting) == 0 && waiting > 0) {
            // The request makes inputCheck read now, although the burst may be too small or not
            // have paused yet.
            m_s->readRequest.store(true);
            inputCheck(fd, deadline);
        }
        // If the read itself failed, it has already told the loss; a second report and close
        // request would be one too many.
        if (!m_failed)
            lineLost(fd, EIO);
    }
}

// Reports the loss and asks the port to close, without touching the descriptor, which belongs to
// the port. Clusters queued earlier are delivered before the close, because the inbox keeps its
// order.
void Reader::lineLost(int, int error)
{
    m_s->report(9804, quint32(error), 0, "Error reading Data");
    m_failed = true;
    WorkItem close;
    close.kind = WorkItem::CloseRequest;
    m_s->push(std::move(close));
}

// Compares modem lines, error counts and queue fills with the last round and queues only changes.
// It also leaves the waiting byte count and this round's error flags for inputCheck.
void Reader::statusCheck(int fd)
{
    quint32 modem = 0;
    if (m_modemFailed) {
        // A line without modem lines is not asked again until it reopens.
    } else if (serial::ReadModemStatus(fd, &modem) == 0) {
        // The first reading after an activation only sets the base for comparison and raises no
        // event.
        if (m_modemKnown && modem != m_modem) {
            // The exclusive or leaves just the lines that changed. If CTS and DSR both changed,
            // the mask becomes 0x08 | 0x10 = 0x18; deliverInbox tests the same bits.
            const quint32 changed = modem ^ m_modem;
            quint32 mask = 0;
            if (changed & serial::kModemCts)
                mask |= 0x08;
            if (changed & serial::kModemDsr)
                mask |= 0x10;
            if (changed & serial::kModemRlsd)
                mask |= 0x20;
            if (changed & serial::kModemRing)
                mask |= 0x100;
            WorkItem ev;
            ev.kind = WorkItem::Events;
            ev.mask = mask;
            ev.modem = modem;
            m_s->push(std::move(ev));
        }
        m_modem = modem;
        m_modemKnown = true;
    } else {
        // A line without modem lines (a pseudo-terminal) says so once, as
        // a message: the port works without them.
        m_modemFailed = true;
        // Noise 2 means the message is passed on only if the port's error noise is at least 2.
        m_s->report(9905, 0, 2, "Error getting ModemStatus");
    }
    quint32 flags = 0;
    serial::ErrorCounts counts;
    if (m_countsWork) {
        if (serial::ReadErrorCounts(fd, &counts) == 0) {
            flags = serial::ErrorFlagsBetween(m_counts, counts);
            // A break is told as a line error as well, so both handlers run for it.
            if (flags && (flags & 0x10)) {
                WorkItem ev;
                ev.kind = WorkItem::Events;
                ev.mask = 0x40 | 0x80; // break, line error
                ev.modem = m_modem;
                m_s->push(std::move(ev));
            } else if (flags) {
                WorkItem ev;
                ev.kind = WorkItem::Events;
                ev.mask = 0x80;
                ev.modem = m_modem;
                m_s->push(std::move(ev));
            }
            // Taking over the new counts makes each error show up in one round only.
            m_counts = counts;
        } else {
            // The line keeps no error counts; it is not asked again until the next activation.
            m_countsWork = false;
        }
    }
    m_errorFlags = flags;
    int in = 0, out = 0;
    if (int e = serial::InputWaiting(fd, &in)) {
        m_s->report(9803, quint32(e), 0, "Error ClearCommError");
        // With no count to go by, inputCheck must not act on the number from an earlier round.
        m_waiting = 0;
        return;
    }
    // The output queue is only asked while something was sent and has
    // not yet left.
    if ((m_lastOut > 0 || m_s->sentSinceCheck.exchange(false)) && serial::OutputWaiting(fd, &out) != 0)
        out = 0;
    m_waiting = in;
    // Nothing changed since the last check, so the published values still hold and no item is due.
    if (m_statKnown && flags == m_lastFlags && quint32(in) == m_lastIn && quint32(out) == m_lastOut)
        return;
    // Only the step from a filled output queue to an empty one counts. While the reader still
    // holds part of a write, the queue is merely between two portions.
    if (m_statKnown && m_lastOut > 0 && out == 0 && !m_s->sendInProgress.load()) {
        WorkItem ev;
        ev.kind = WorkItem::Events;
        ev.mask = 0x04; // transmit queue empty
        ev.modem = m_modem;
        m_s->push(std::move(ev));
    }
    m_statKnown = true;
    m_lastFlags = flags;
    m_lastIn = quint32(in);
    m_lastOut = quint32(out);
    // Stored even when nobody wants CommStat items, because the port's properties read these
    // values directly.
    m_s->commError.store(flags);
    m_s->inQueue.store(quint32(in));
    m_s->outQueue.store(quint32(out));
    if (!m_s->commStatWanted.load())
        return;
    WorkItem stat;
    stat.kind = WorkItem::CommStat;
    stat.ccError = flags;
    stat.inQueue = quint32(in);
    stat.outQueue = quint32(out);
    m_s->push(std::move(stat));
}

// Continues the write that SendData could not finish. It ends when all bytes are taken, on an
// error, or at the timeout, and each of these ends queues WriteDone with the count of bytes the
// line really took.
void Reader::writeCheck(int fd)
{
    if (!m_s->sendInProgress.load())
        return;
    std::unique_lock lock(m_s->writeMutex);
    WorkItem done;
    done.kind = WorkItem::WriteDone;
    bool finished = false;
    while (!m_s->pendingWrite.isEmpty()) {
        // May take only part of the bytes; the loop offers the rest until the line refuses.
        const ssize_t n = ::write(fd, m_s->pendingWrite.constData(), size_t(m_s->pendingWrite.size()));
        if (n > 0) {
            m_s->pendingWrite.remove(0, n);
            m_s->writtenSoFar += quint32(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN is no error: the bytes stay pending and the wait at the end of the round listens
        // for room on the line.
        if (n < 0 && errno != EAGAIN) {
            m_s->report(9702, quint32(errno), 0, "Error getting Overlapped Result");
            finished = true;
        }
        break;
    }
    if (!finished && m_s->pendingWrite.isEmpty()) {
        finished = true;
    } else if (!finished) {
        // The time runs from when SendData handed over the rest. 1000 bytes at 1100 microseconds
        // with 250 ms extra are allowed 1100 + 250 = 1350 ms. The 64-bit product cannot overflow
        // with these 32-bit factors.
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_s->writeStart).count();
        const quint64 allowed =
            quint64(m_s->bytesToWrite) * m_s->wtoChar.load() / 1000 + m_s->wtoExtra.load();
        if (quint64(ms) > allowed) {
            m_s->report(9701, 0, 0, "Error write TimeOut");
            finished = true;
        }
    }
    if (!finished)
        return;
    // After an error or timeout the rest is given up, so nothing of it can slip into the next
    // write.
    m_s->pendingWrite.clear();
    done.written = m_s->writtenSoFar;
    lock.unlock();
    // Cleared before WriteDone is queued, so that an OnWriteDone handler can send the next data
    // straight away.
    m_s->sendInProgress.store(false);
    m_s->push(std::move(done));
    WorkItem ev;
    ev.kind = WorkItem::Events;
    ev.mask = 0x04;
    ev.modem = m_modem;
    m_s->push(std::move(ev));
}

// Reads when the burst is complete; answers true while a burst waits for
// its pause (deadline set).
bool Reader::inputCheck(int fd, Clock::time_point &deadline)
{
    const auto now = Clock::now();
    const int waiting = m_waiting;
    m_drained = false;
    // An idle line keeps moving the start of the pause forward, so that a later burst is not
    // measured from long ago.
    if (waiting <= 0 && !m_s->readRequest.load()) {
        m_lastRead = now;
        m_drained = true;
        return false;
    }
    // A burst is held back only while it is smaller than a cluster, no error flag is set and
    // nobody asked for the data.
    if (!m_s->readRequest.load() && waiting < int(m_s->clusterSize.load()) && (m_errorFlags & 0x1F) == 0) {
        // The time grows with the burst while its start stays put: 20 waiting bytes at 1100
        // microseconds with 250 ms extra set the deadline 272 ms after m_lastRead, and each
        // further byte moves it by 1.1 ms.
        const auto pause = std::chrono::microseconds(qint64(waiting) * m_s->rtoChar.load()) +
                           std::chrono::milliseconds(m_s->rtoExtra.load());
        deadline = m_lastRead + std::chrono::duration_cast<Clock::duration>(pause);
        if (now <= deadline)
            return true;
    }
    // Cleared before the read, so a request that arrives during it still counts for the next
    // round.
    m_s->readRequest.store(false);
    // At least one byte, since a read request may come while nothing is waiting and a read of zero
    // bytes would tell nothing.
    QByteArray buffer(qMax(waiting, 1), Qt::Uninitialized);
    ssize_t n;
    do
        n = ::read(fd, buffer.data(), size_t(buffer.size()));
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno == EAGAIN)
            return false;
        lineLost(fd, errno);
        return false;
    }
    buffer.truncate(n);
    m_lastRead = Clock::now();
    m_drained = true;
    if (m_s->markErrors.load()) {
        // Set before each decoding, so a changed replacement character counts from the next read
        // on.
        m_marks.SetReplacement(char(m_s->errorChar.load()));
        buffer = m_marks.Decode(std::move(buffer));
        // Only the start of a cut mark arrived: the rest comes with the
        // next read.
        if (n > 0 && buffer.isEmpty())
            return false;
    } else if (m_marks.HasPending()) {
        // Marking was switched off while a cut mark was held; its bytes go out in front as
        // ordinary data, so none are lost.
        buffer.prepend(m_marks.TakePending());
    }
    // Done after the decoding, so that the decoder sees the bytes just as the line gave them.
    if (m_s->stripNulls.load())
        buffer.replace(QByteArray(1, '\0'), QByteArray());
    if (n == 0 && waiting > 0) {
        lineLost(fd, EIO); // the tty said bytes were waiting, yet the line is at its end
        return false;
    }
    // Counts the bytes read, not those left: a read of nothing but nulls that were stripped still
    // raises the received event. The event character, however, is looked for in the decoded and
    // stripped data.
    quint32 mask = n > 0 ? 0x01 : 0;
    if (n > 0 && buffer.contains(char(m_s->eventChar.load())))
        mask |= 0x02;
    WorkItem cluster;
    cluster.kind = WorkItem::Cluster;
    cluster.data = std::move(buffer);
    cluster.ccError = m_errorFlags;
    // Queued ahead of its event, so the data is already in m_clusters when the handlers for
    // received bytes run.
    m_s->push(std::move(cluster));
    if (mask) {
        WorkItem ev;
        ev.kind = WorkItem::Events;
        ev.mask = mask;
        ev.modem = m_modem;
        m_s->push(std::move(ev));
    }
    return false;
}

} // namespace
} // namespace serialport

using serialport::WorkItem;

// ------------------------------------------------------------ TSerialCluster

void TSerialCluster::GetData(char *destination) const
{
    // Copies without a closing zero; the destination needs room for all of ClusterData.
    if (destination && !ClusterData.isEmpty())
        std::memcpy(destination, ClusterData.constData(), size_t(ClusterData.size()));
}

// Needs room for one byte more than GetData because of the closing zero. The data may hold zeros
// itself, so a C string function can see a shorter text.
char *TSerialCluster::GetDataAsPChar(char *destination) const
{
    if (!destination)
        return nullptr;
    GetData(destination);
    destination[ClusterData.size()] = '\0';
    return destination;
}

// --------------------------------------------------------------- TSerialPort

PLUVO_DEFINE_CLASS(TSerialPort, TOwnerEntity, "e_SerialPort")

void TSerialPort::declareProperties(PropertyTable<TSerialPort> &t)
{
    // Entries with a setter go through it, so a change by name has the same effects as a direct
    // call. The read-only ones are values that the line or the reader determines.
    t.add("Active", &Self::Active, &Self::SetActive);
    t.readOnly("ComHandle", &Self::ComHandle);
    t.add("CommPort", &Self::CommPort, &Self::SetCommPort);
    t.add("BaudRate", &Self::BaudRate, &Self::SetBaudRate);
    t.add("ParityType", &Self::ParityType, &Self::SetParityType);
    t.add("ParityErrorChar", &Self::ParityErrorChar, &Self::SetParityErrorChar);
    t.add("ParityErrorReplacement", &Self::ParityErrorReplacement, &Self::SetParityErrorReplacement);
    t.add("StopBits", &Self::StopBits, &Self::SetStopBits);
    t.add("DataBits", &Self::DataBits, &Self::SetDataBits);
    t.add("XONChar", &Self::XONChar, &Self::SetXONChar);
    t.add("XOFFChar", &Self::XOFFChar, &Self::SetXOFFChar);
    t.add("XONLimDiv", &Self::XONLimDiv, &Self::SetXONLimDiv);
    t.add("XOFFLimDiv", &Self::XOFFLimDiv, &Self::SetXOFFLimDiv);
    t.add("FlowControl", &Self::FlowControl, &Self::SetFlowControl);
    t.add("StripNullChars", &Self::StripNullChars, &Self::SetStripNullChars);
    t.add("EventChar", &Self::EventChar, &Self::SetEventChar);
    t.add("RTOCharDelayTime", &Self::RTOCharDelayTime, &Self::SetRTOCharDelayTime);
    t.add("RTOExtraDelayTime", &Self::RTOExtraDelayTime, &Self::SetRTOExtraDelayTime);
    t.add("WTOCharDelayTime", &Self::WTOCharDelayTime, &Self::SetWTOCharDelayTime);
    t.add("WTOExtraDelayTime", &Self::WTOExtraDelayTime, &Self::SetWTOExtraDelayTime);
    t.add("XTOAuto", &Self::XTOAuto, &Self::SetXTOAuto);
    t.add("ClusterSize", &Self::ClusterSize, &Self::SetClusterSize);
    t.add("RxQueueSize", &Self::RxQueueSize, &Self::SetRxQueueSize);
    t.add("TxQueueSize", &Self::TxQueueSize, &Self::SetTxQueueSize);
    t.add("RTSState", &Self::RTSState, &Self::SetRTSState);
    t.add("DTRState", &Self::DTRState, &Self::SetDTRState);
    t.add("BREAKState", &Self::BREAKState, &Self::SetBREAKState);
    t.readOnly("CTSState", &Self::CTSState);
    t.readOnly("DSRState", &Self::DSRState);
    t.readOnly("RLSDState", &Self::RLSDState);
    t.readOnly("RingState", &Self::RingState);
    t.add("ErrorNoise", &Self::ErrorNoise, &Self::SetErrorNoise);
    // The reader clears the request once it is served, so there is no lasting value to store.
    t.add("ReadRequest", &Self::ReadRequest, &Self::SetReadRequest).stored(false);
    t.readOnly("SendInProgress", &Self::SendInProgress);
    t.readOnly("CommError", &Self::CommError);
    t.readOnly("CommStateFlags", &Self::CommStateFlags);
    t.readOnly("CommStateInQueue", &Self::CommStateInQueue);
    t.readOnly("CommStateOutQueue", &Self::CommStateOutQueue);
    t.readOnly("ModemState", &Self::ModemState);
    t.readOnly("CommEvent", &Self::CommEvent);
    t.readOnly("WrittenBytes", &Self::WrittenBytes);
    t.add("ScanTime", &Self::ScanTime, &Self::SetScanTime);
}

TSerialPort::TSerialPort() : m_state(std::make_shared<serialport::SharedState>())
{
    // Must come before the thread starts, which uses the reference for its messages without a
    // lock.
    m_state->portRef = ElementHandles::refOf(this);
    // The thread captures its own share of the block rather than this. It starts idle and waits
    // for openLine.
    m_reader = std::thread([s = m_state] { serialport::Reader(s).run(); });
}

TSerialPort::~TSerialPort()
{
    // No more reports, clusters or events from here on.
    m_shutdownInProgress = true;
    // Set before closeLine, so that the reader queues nothing while the port waits for it to step
    // out.
    m_state->shutdown.store(true);
    closeLine();
    m_state->terminate.store(true);
    m_state->poke();
    // The reader ends within one of its waits (75 ms); it holds the shared
    // block itself, so a reader that is late cannot reach a freed port.
    bool ended;
    {
        std::unique_lock lock(m_state->wakeMutex);
        // A thread that ended in time is joined. Otherwise it has to be detached, because
        // destroying a thread object that is still joinable ends the program.
        ended = m_state->wake.wait_for(lock, std::chrono::milliseconds(1250),
                                       [&] { return m_state->terminated.load(); });
    }
    if (ended)
        m_reader.join();
    else
        m_reader.detach();
}

// The last status check's value. This and the two queue fills are separate atomics, so values read
// one after another can come from different checks.
quint32 TSerialPort::CommError() const
{
    return m_state->commError.load();
}

quint32 TSerialPort::CommStateInQueue() const
{
    return m_state->inQueue.load();
}

quint32 TSerialPort::CommStateOutQueue() const
{
    return m_state->outQueue.load();
}

int TSerialPort::ComHandle() const
{
    return m_state->fd.load();
}

// Follows the reader, not m_active: just after opening it is still false until the reader has
// begun its first round.
bool TSerialPort::WorkThreadIsRunning() const
{
    return m_state->running.load();
}

// Passes a report on if its noise does not exceed the port's error noise. Noise 0 gets through at
// any setting; noise 2 needs a setting of 2 or more.
void TSerialPort::ProcessError(int place, quint32 code, int noise, const QString &text)
{
    if (m_shutdownInProgress)
        return;
    if (int(m_errorNoise) >= noise && OnProcessError)
        OnProcessError(this, place, code, text);
}

// ----------------------------------------------------------- open and close

void TSerialPort::SetActive(bool on)
{
    // Switching on puts the port's own protocol handler in place of whatever was set, and
    // switching off clears it. A handler of one's own must therefore be set after activation.
    if (on)
        OnRxClusterEvent = [this](TSerialPort *) { OnDataReceived(); };
    else
        OnRxClusterEvent = nullptr;
    // When opening fails, m_active stays false, so a later call with true tries again.
    if (on != m_active)
        Reopen(on);
}

void TSerialPort::Reopen(bool open)
{
    closeLine();
    if (open)
        openLine();
}

// The order matters: first the reader is told to leave, then it is waited for, and only then is
// the descriptor closed. A descriptor closed under a working reader could be given to another file
// while the reader still uses its number.
void TSerialPort::closeLine()
{
    if (!m_active)
        return;
    ProcessError(100, 0, kMessage, QStringLiteral("Msg start deactivating Port"));
    m_active = false;
    m_state->active.store(false);
    m_state->poke();
    {
        // Up to 20 steps of 75 ms for the reader to leave its active loop.
        std::unique_lock lock(m_state->wakeMutex);
        if (!m_state->wake.wait_for(lock, std::chrono::milliseconds(20 * 75),
                                    [&] { return !m_state->running.load(); })) {
            // The handler called by ProcessError may use methods that poke the reader, which would
            // need this same mutex. After the warning the close goes on.
            lock.unlock();
            ProcessError(104, 0, kWarning, QStringLiteral("Warning ThreadIsRunning"));
        }
    }
    // Taken out of the shared block before it is closed, so ComHandle and the reader find -1
    // instead of a dead number.
    const int fd = m_state->fd.exchange(-1);
    serial::FlushInput(fd);
    serial::FlushOutput(fd);
    {
        std::lock_guard lock(m_state->writeMutex);
        m_state->pendingWrite.clear();
    }
    // A write cut off by the close ends here without a WriteDone item.
    m_state->sendInProgress.store(false);
    if (int e = serial::CloseLine(fd))
        ProcessError(103, quint32(e), kError, QStringLiteral("Error closing Port"));
}

// The descriptor is stored first because applySettings takes it from the shared block, and active
// comes last so that the reader starts on a line that is already set up. A settings fault is
// reported but leaves the port open.
void TSerialPort::openLine()
{
    ProcessError(110, 0, kMessage, QStringLiteral("Msg start reactivating Port"));
    int error = 0;
    const int fd = serial::OpenLine(QFile::encodeName(DevicePathFor(m_commPort)), &error);
    if (fd < 0) {
        // m_active is still false here, so the port simply stays closed.
        ProcessError(112, quint32(error), kError, QStringLiteral("Error reopening Port"));
        return;
    }
    m_state->fd.store(fd);
    m_state->commStatWanted.store(bool(OnCommStat));
    m_active = true;
    applySettings();
    // Modem lines a pseudo-terminal lacks are no fault here.
    serial::SetDtr(fd, true);
    serial::SetRts(fd, true);
    m_rtsState = m_dtrState = true;
    m_state->active.store(true);
    m_state->poke();
}

// A name with a slash is used as it stands. COMn is looked up under Ports in serial.ini, and
// without an entry there COM3 becomes /dev/ttyS2. Any other name is put under /dev/, so ttyUSB0
// gives /dev/ttyUSB0.
QString TSerialPort::DevicePathFor(const QString &commPort)
{
    if (commPort.contains(QLatin1Char('/')))
        return commPort;
    static const QRegularExpression comN(QStringLiteral("^COM(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = comN.match(commPort.trimmed());
    if (m.hasMatch()) {
        const QString mapped =
            IniFile(UserConfigFolder() + QStringLiteral("serial.ini"))
                .ReadString(QStringLiteral("Ports"), QStringLiteral("COM") + m.captured(1))
                .trimmed();
        if (!mapped.isEmpty())
            return mapped;
        // COM counts from 1 and ttyS from 0; the lower limit turns COM0 into ttyS0 instead of a
        // negative number.
        return QStringLiteral("/dev/ttyS") + QString::number(qMax(0, m.captured(1).toInt() - 1));
    }
    return QStringLiteral("/dev/") + commPort.trimmed();
}

// ----------------------------------------------------------------- settings

void TSerialPort::applySettings()
{
    // Gathers the fields into one set, has it checked and applies it as a whole. On a fault it
    // returns before the reader's marking flags change, so these keep matching the settings the
    // line still has.
    const int fd = m_state->fd.load();
    serial::LineSettings s;
    s.baudRate = m_baudRate;
    s.parity = m_parityType;
    s.stopBits = m_stopBits;
    s.dataBits = m_dataBits;
    s.checkParity = m_parityType != 0;
    s.markErrors = m_parityErrorReplacement;
    // The flow-control bits of the Windows line settings: CTS output flow
    // (0x04) or RTS handshake (0x2000) is RTS/CTS, 0x100 and 0x200 are
    // XON/XOFF for output and input.
    s.hardwareFlow = (m_flowControl & 0x04) || (m_flowControl & 0x3000) == 0x2000;
    s.softwareFlowOut = m_flowControl & 0x100;
    s.softwareFlowIn = m_flowControl & 0x200;
    s.xonChar = m_xonChar;
    s.xoffChar = m_xoffChar;
    switch (serial::CheckLineSettings(s)) {
    case serial::LineSettingsFault::StopBits:
        ProcessError(802, 87, kError,
                     QStringLiteral("Error setting CommState, 1.5 stop bits are not supported by the line"));
        return;
    case serial::LineSettingsFault::DataBits:
    case serial::LineSettingsFault::Parity:
        ProcessError(802, 87, kError,
                     QStringLiteral("Error setting CommState, 87 indicate that Parms are incorrect"));
        return;
    case serial::LineSettingsFault::None: break;
    }
    if (int e = serial::ApplyLineSettings(fd, s)) {
        ProcessError(801, quint32(e), kError, QStringLiteral("Error getting DCB from CommState"));
        return;
    }
    // Stored before markErrors, so the reader does not begin decoding with the old replacement
    // character.
    m_state->errorChar.store(m_parityErrorChar);
    m_state->markErrors.store(s.checkParity && s.markErrors);
}

// On a closed port the new value just waits in its field until openLine applies the settings.
void TSerialPort::applyIfActive()
{
    if (m_active)
        applySettings();
}

namespace {
// Answers true only for a real change, which spares the line from being set again with the same
// values.
template <typename T> bool storeChanged(T &field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void TSerialPort::SetCommPort(const QString &name)
{
    if (name == m_commPort)
        return;
    m_commPort = name;
    // The open line belongs to the old device, so it has to be closed and opened anew.
    if (m_active)
        Reopen(true);
}

void TSerialPort::SetBaudRate(quint32 value)
{
    if (m_xtoAuto) {
        // XTODefault works from m_baudRate, so the field is set early. storeChanged then sees no
        // difference, which is why the condition below also asks for m_xtoAuto.
        m_baudRate = value;
        XTODefault();
    }
    if (storeChanged(m_baudRate, value) || m_xtoAuto)
        applyIfActive();
}

// Setters for values that are part of the line settings: store, and set the line again if the
// value changed and the port is open.
#define VOREM_SERIAL_SETTER(Name, Type, field)                                                               \
    void TSerialPort::Set##Name(Type value)                                                                  \
    {                                                                                                        \
        if (storeChanged(field, value))                                                                      \
            applyIfActive();                                                                                 \
    }
VOREM_SERIAL_SETTER(ParityType, quint8, m_parityType)
VOREM_SERIAL_SETTER(ParityErrorChar, char, m_parityErrorChar)
VOREM_SERIAL_SETTER(ParityErrorReplacement, bool, m_parityErrorReplacement)
VOREM_SERIAL_SETTER(StopBits, quint8, m_stopBits)
VOREM_SERIAL_SETTER(DataBits, quint8, m_dataBits)
VOREM_SERIAL_SETTER(XONChar, char, m_xonChar)
VOREM_SERIAL_SETTER(XOFFChar, char, m_xoffChar)
VOREM_SERIAL_SETTER(FlowControl, int, m_flowControl)
#undef VOREM_SERIAL_SETTER

void TSerialPort::SetXONLimDiv(quint8 value)
{
    // The warning carries the value as given and the stored one is cut: 120 is reported as 120 and
    // kept as 100.
    if (value > 100) {
        ProcessError(100, value, kWarning, QStringLiteral("Warning XONLimDiv above 100"));
        value = 100;
    }
    if (storeChanged(m_xonLimDiv, value))
        applyIfActive();
}

void TSerialPort::SetXOFFLimDiv(quint8 value)
{
    if (value > 100) {
        ProcessError(100, value, kWarning, QStringLiteral("Warning XOFFLimDiv above 100"));
        value = 100;
    }
    if (storeChanged(m_xoffLimDiv, value))
        applyIfActive();
}

// These values live in the shared block because the reader uses them. They take effect in its next
// round and need no new line settings.
bool TSerialPort::StripNullChars() const { return m_state->stripNulls.load(); }
void TSerialPort::SetStripNullChars(bool on) { m_state->stripNulls.store(on); }
char TSerialPort::EventChar() const { return char(m_state->eventChar.load()); }
void TSerialPort::SetEventChar(char value) { m_state->eventChar.store(value); }
quint32 TSerialPort::RTOCharDelayTime() const { return m_state->rtoChar.load(); }
void TSerialPort::SetRTOCharDelayTime(quint32 value) { m_state->rtoChar.store(value); }
quint16 TSerialPort::RTOExtraDelayTime() const { return m_state->rtoExtra.load(); }
void TSerialPort::SetRTOExtraDelayTime(quint16 value) { m_state->rtoExtra.store(value); }
quint32 TSerialPort::WTOCharDelayTime() const { return m_state->wtoChar.load(); }
void TSerialPort::SetWTOCharDelayTime(quint32 value) { m_state->wtoChar.store(value); }
quint16 TSerialPort::WTOExtraDelayTime() const { return m_state->wtoExtra.load(); }
void TSerialPort::SetWTOExtraDelayTime(quint16 value) { m_state->wtoExtra.store(value); }
quint16 TSerialPort::ClusterSize() const { return m_state->clusterSize.load(); }
void TSerialPort::SetClusterSize(quint16 value) { m_state->clusterSize.store(value); }
bool TSerialPort::ReadRequest() const { return m_state->readRequest.load(); }
void TSerialPort::SetReadRequest(bool on) { m_state->readRequest.store(on); }
bool TSerialPort::SendInProgress() const { return m_state->sendInProgress.load(); }

// Switching on replaces both character times at once; switching off leaves them as they are.
void TSerialPort::SetXTOAuto(bool on)
{
    m_xtoAuto = on;
    if (on)
        XTODefault();
}

// Time per character in microseconds, taken from the first table rate that is not below the given
// one: 9600 gives 1100, 10000 gives the 760 of 14400. Above 256000 it falls back to 1100. Both
// tables need equal length and rising rates.
quint32 TSerialPort::CharTimeForBaudRate(quint32 baud)
{
    static const quint32 rates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                    19200, 38400, 56000, 57600, 115200, 128000, 256000};
    static const quint32 times[] = {100000, 37000, 18000, 9000, 4500, 2300, 1100, 760,
                                    570,    290,   200,   190,  95,   85,   43};
    for (size_t i = 0; i < std::size(rates); ++i)
        if (rates[i] >= baud)
            return times[i];
    return 1100;
}

// Sets only the time per character for reading and writing; the extra times keep their values.
void TSerialPort::XTODefault()
{
    const quint32 t = CharTimeForBaudRate(m_baudRate);
    m_state->rtoChar.store(t);
    m_state->wtoChar.store(t);
}

void TSerialPort::SetRTSState(bool on)
{
    if (!m_active)
        return;
    if (int e = serial::SetRts(m_state->fd.load(), on))
        ProcessError(301, quint32(e), kError, QStringLiteral("Error setting RTS"));
    // Holds the state last asked for, which is also what WriteSettings stores.
    m_rtsState = on;
}

void TSerialPort::SetDTRState(bool on)
{
    if (!m_active)
        return;
    if (int e = serial::SetDtr(m_state->fd.load(), on))
        ProcessError(302, quint32(e), kError, QStringLiteral("Error setting DTR"));
    m_dtrState = on;
}

void TSerialPort::SetBREAKState(bool on)
{
    if (!m_active)
        return;
    if (int e = serial::SetBreak(m_state->fd.load(), on))
        ProcessError(303, quint32(e), kError, QStringLiteral("Error setting BREAK"));
    m_breakState = on;
}

// Empties only the line's input queue. Clusters already read stay until they are fetched.
void TSerialPort::ClearRxDQueue()
{
    if (m_active)
        if (int e = serial::FlushInput(m_state->fd.load()))
            ProcessError(102, quint32(e), kError, QStringLiteral("Error clearing Queues"));
}

void TSerialPort::ClearTxDQueue()
{
    if (!m_active)
        return;
    {
        std::lock_guard lock(m_state->writeMutex);
        // If a write was pending, the reader finds the buffer empty in its next round and ends the
        // write with the count the line had taken so far.
        m_state->pendingWrite.clear();
    }
    if (int e = serial::FlushOutput(m_state->fd.load()))
        ProcessError(102, quint32(e), kError, QStringLiteral("Error clearing Queues"));
}

// ------------------------------------------------------------------ sending

void TSerialPort::SendData(const char *data, int size)
{
    // Data given during a pending write is refused, not queued; the caller has to wait for
    // OnWriteDone.
    if (m_state->sendInProgress.load()) {
        ProcessError(901, 0, kMessage, QStringLiteral("Msg, dont enter SendData while SendInProgress is set"));
        return;
    }
    if (size <= 0 || !data)
        return;
    const int fd = m_state->fd.load();
    m_state->sentSinceCheck.store(true);
    qint64 done = 0;
    int error = 0;
    // Writes on the caller's thread for as long as the line takes bytes. A closed port ends the
    // loop with EBADF, and a write that takes nothing counts as a full line.
    while (done < size) {
        const ssize_t n = fd < 0 ? -1 : ::write(fd, data + done, size_t(size - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && fd >= 0 && errno == EINTR)
            continue;
        error = fd < 0 ? EBADF : (n < 0 ? errno : EAGAIN);
        break;
    }
    // The line took everything, so OnWriteDone runs inside this call, before SendData returns.
    if (done == size) {
        m_writtenBytes = quint32(size);
        if (OnWriteDone)
            OnWriteDone(this);
        return;
    }
    if (error == EAGAIN) {
        // The line takes the rest as it can; the reader finishes the write.
        std::lock_guard lock(m_state->writeMutex);
        // Example: of 1000 bytes the line took 600. The last 400 wait here, bytesToWrite is 1000
        // and writtenSoFar starts at 600, so WriteDone reports 1000 in the end.
        m_state->pendingWrite = QByteArray(data + done, size - done);
        m_state->bytesToWrite = quint32(size);
        m_state->writtenSoFar = quint32(done);
        m_state->writeStart = serialport::Clock::now();
        // Set last and still under the lock, so the reader takes up the write only with all its
        // fields in place.
        m_state->sendInProgress.store(true);
        return;
    }
    m_lastErr = error;
    ProcessError(903, quint32(error), kError, QStringLiteral("Error writing Data"));
    m_state->sendInProgress.store(false);
}

void TSerialPort::SendString(const QString &text)
{
    if (text.isEmpty())
        return;
    // One byte per character: the low byte of each.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    // U+00E9 goes out as 0xE9; a character above U+00FF loses its high byte, so U+20AC goes out as
    // 0xAC.
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    SendData(bytes.constData(), int(bytes.size()));
}

// --------------------------------------------------------------- clusters

void TSerialPort::packClusters()
{
    // Drops empty entries at the front, so the methods below can use the first cluster without
    // testing its pointer.
    while (!m_clusters.empty() && !m_clusters.front())
        m_clusters.pop_front();
}

// -1 means no cluster is there; 0 is a cluster without bytes, which can come from stripped nulls.
int TSerialPort::NextClusterSize()
{
    packClusters();
    return m_clusters.empty() ? -1 : m_clusters.front()->GetSize();
}

qint64 TSerialPort::NextClusterCCError()
{
    packClusters();
    // The wider signed type keeps -1 for no cluster apart from every 32-bit flag value.
    return m_clusters.empty() ? -1 : qint64(m_clusters.front()->GetCCError());
}

QByteArray TSerialPort::ReadNextCluster(int &size, qint64 &ccError)
{
    packClusters();
    if (m_clusters.empty()) {
        size = -1;
        ccError = -1;
        return {};
    }
    // Taken off the queue before it is read; the cluster itself is gone when this method returns.
    std::unique_ptr<TSerialCluster> c = std::move(m_clusters.front());
    m_clusters.pop_front();
    size = c->GetSize();
    ccError = c->GetCCError();
    return c->ClusterData;
}

QString TSerialPort::ReadNextClusterAsString()
{
    int size;
    qint64 flags;
    // Each byte becomes the character with the same code, the reverse of what SendString does.
    return QString::fromLatin1(ReadNextCluster(size, flags));
}

// The destination needs NextClusterSize() + 1 bytes. With a null destination the cluster stays in
// the queue.
char *TSerialPort::ReadNextClusterAsPChar(char *destination)
{
    packClusters();
    if (!destination || m_clusters.empty())
        return nullptr;
    m_clusters.front()->GetDataAsPChar(destination);
    m_clusters.pop_front();
    return destination;
}

void TSerialPort::OnDataReceived()
{
    if (NextClusterSize() < 0)
        return;
    // Asked before the text is read, since the reading removes the cluster and its flags with it.
    const bool damaged = NextClusterCCError() != 0;
    const QString text = ReadNextClusterAsString();
    PostTextMsg(tm_AddToProtocol, damaged ? m_commPort + QStringLiteral(": Error") + text
                                          : QStringLiteral("Rec:") + text);
    ProcessPendingMessages();
}

// ------------------------------------------------ what the reader delivers

void TSerialPort::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    // Only the reader's message is handled here; all others go on to the base class.
    if (message->Message() != tm_SerialPortWork) {
        TOwnerEntity::HandleMessage(message, handled);
        return;
    }
    handled = true;
    deliverInbox();
}

void TSerialPort::deliverInbox()
{
    // One item at a time, so that a handler that lets the message loop run
    // finds the rest still in order. A long flood gives the loop a turn
    // every 10 ms through a new post.
    QElapsedTimer clock;
    clock.start();
    serialport::SharedState &s = *m_state;
    for (;;) {
        WorkItem item;
        {
            std::lock_guard lock(s.inboxMutex);
            if (s.inbox.empty()) {
                // Cleared under the same lock that push takes, so an item arriving right after
                // this posts a new message and is not left lying.
                s.postPending = false;
                // Looked up again here because the handler may have been set or removed since the
                // port was opened.
                s.commStatWanted.store(bool(OnCommStat));
                return;
            }
            if (clock.elapsed() >= 10) {
                // postPending stays true, so the reader does not post a second message beside this
                // one.
                PostMessageByRefs(tm_SerialPortWork, 0, s.portRef, 0);
                return;
            }
            item = std::move(s.inbox.front());
            s.inbox.pop_front();
        }
        // The items are still taken out but no longer acted on, so no handler runs during
        // destruction.
        if (m_shutdownInProgress)
            continue;
        switch (item.kind) {
        case WorkItem::Report:
            ProcessError(item.place, item.code, item.noise, item.text);
            break;
        case WorkItem::Cluster:
            // Queued before the handler is called, which fetches it from there. Without a handler
            // the clusters pile up until someone reads them.
            m_clusters.push_back(std::make_unique<TSerialCluster>(std::move(item.data), item.ccError));
            if (OnRxClusterEvent)
                OnRxClusterEvent(this);
            break;
        case WorkItem::CommStat:
            // The handler gets its figures from the properties, which may already be newer than
            // this item.
            if (OnCommStat)
                OnCommStat(this);
            break;
        case WorkItem::WriteDone:
            m_writtenBytes = item.written;
            if (OnWriteDone)
                OnWriteDone(this);
            break;
        case WorkItem::CloseRequest:
            // Closing is done here and not by the reader, since closeLine waits for the reader to
            // leave its loop. The port may have been closed by other means in the meantime.
            if (m_active)
                SetActive(false);
            break;
        case WorkItem::Events: {
            // Both are stored before the first handler runs, so each handler can read them.
            m_modemState = item.modem;
            m_commEvent = item.mask;
            const quint32 mask = item.mask;
            auto fire = [this](const NotifyEvent &e) {
                if (e)
                    e(this);
            };
            if (mask & 0x40)
                fire(OnBreakEvent);
            // The state field follows only when its line changed; the same holds for DSR, ring and
            // RLSD below.
            if (mask & 0x08) {
                m_ctsState = item.modem & serial::kModemCts;
                fire(OnCTSEvent);
            }
            if (mask & 0x10) {
                m_dsrState = item.modem & serial::kModemDsr;
                fire(OnDSREvent);
            }
            if (mask & 0x80)
                fire(OnLineErrorEvent);
            if (mask & 0x100) {
                m_ringState = item.modem & serial::kModemRing;
                fire(OnRingEvent);
            }
            if (mask & 0x20) {
                m_rlsdState = item.modem & serial::kModemRlsd;
                fire(OnRLSDEvent);
            }
            if (mask & 0x01)
                fire(OnRxCharEvent);
            if (mask & 0x02)
                fire(OnRxEventCharEvent);
            if (mask & 0x04)
                fire(OnTxQueueEmptyEvent);
            // Runs last, after the special handlers. A received event character has the mask 0x03
            // and calls OnRxCharEvent, OnRxEventCharEvent and then this one.
            if (mask)
                fire(OnCommEvent);
            break;
        }
        }
    }
}

// ---------------------------------------------------- settings in a file

QString TSerialPort::SettingsFileFor(const QString &key)
{
    // Turns a key that looks like a path into one file name: runs of backslashes, slashes and
    // colons become a single dash, and dashes at the ends are cut. \A/B: becomes A-B.ini.
    QString name = key.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:]+")), QStringLiteral("-"));
    name.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
    if (name.isEmpty())
        name = QStringLiteral("serial");
    return UserConfigFolder() + name + QStringLiteral(".ini");
}

namespace {
// A character setting as a one-character text; a control character (a
// line end would break the file's line) as "#" and its decimal code.
QString charText(char c)
{
    // Taken as unsigned, since bytes from 128 up could otherwise turn out negative and pass for
    // control characters.
    const uchar u = uchar(c);
    if (u == 0)
        return QString();
    // The # itself is written as #35, so that a single text never has two meanings; 17 becomes
    // #17.
    if (u < 32 || u == '#')
        return QLatin1Char('#') + QString::number(u);
    return QString(QChar(u));
}
// The reverse of charText: #17 gives 17. A lone #, or one followed by something that is no number
// from 0 to 255, is taken as the character # itself.
char charOf(const QString &text, char fallback)
{
    if (text.isEmpty())
        return fallback;
    if (text.size() > 1 && text[0] == u'#') {
        bool ok = false;
        const int code = text.mid(1).toInt(&ok);
        if (ok && code >= 0 && code < 256)
            return char(code);
    }
    return char(text[0].unicode() & 0xFF);
}
} // namespace

void TSerialPort::WriteSettings(const QString &key, const QString &subkey)
{
    IniFile ini(SettingsFileFor(key));
    const QString &sec = subkey;
    auto num = [&](const char *ident, qint64 v) { ini.WriteString(sec, QLatin1String(ident), QString::number(v)); };
    ini.WriteString(sec, QStringLiteral("CommPort"), m_commPort);
    num("BaudRate", m_baudRate);
    num("ParityType", m_parityType);
    ini.WriteString(sec, QStringLiteral("ParityErrorChar"), charText(m_parityErrorChar));
    ini.WriteBool(sec, QStringLiteral("ParityErrorReplacement"), m_parityErrorReplacement);
    num("StopBits", m_stopBits);
    num("DataBits", m_dataBits);
    ini.WriteString(sec, QStringLiteral("XONChar"), charText(m_xonChar));
    ini.WriteString(sec, QStringLiteral("XOFFChar"), charText(m_xoffChar));
    num("XONLimDiv", m_xonLimDiv);
    num("XOFFLimDiv", m_xoffLimDiv);
    num("FlowControl", m_flowControl);
    ini.WriteBool(sec, QStringLiteral("StripNullChars"), StripNullChars());
    ini.WriteString(sec, QStringLiteral("EventChar"), charText(EventChar()));
    num("RTOCharDelayTime", RTOCharDelayTime());
    num("RTOExtraDelayTime", RTOExtraDelayTime());
    num("ClusterSize", ClusterSize());
    num("RxQueueSize", m_rxQueueSize);
    num("TxQueueSize", m_txQueueSize);
    num("WTOCharDelayTime", WTOCharDelayTime());
    num("WTOExtraDelayTime", WTOExtraDelayTime());
    ini.WriteBool(sec, QStringLiteral("XTOAuto"), m_xtoAuto);
    ini.WriteBool(sec, QStringLiteral("RTSState"), m_rtsState);
    ini.WriteBool(sec, QStringLiteral("DTRState"), m_dtrState);
    ini.WriteBool(sec, QStringLiteral("BREAKState"), m_breakState);
    num("ErrorNoise", m_errorNoise);
    ini.WriteBool(sec, QStringLiteral("Active"), m_active);
    // Nothing above reports a failure by itself; the result of the whole save is told here once.
    if (ini.save())
        ProcessError(501, 0, kMessage, QStringLiteral("Settings saved"));
    else
        ProcessError(502, quint32(errno), kError, QStringLiteral("Error saving Settings"));
}

void TSerialPort::ReadSettings(const QString &key, const QString &subkey)
{
    const QString path = SettingsFileFor(key);
    // Only a file that exists but cannot be read is an error. Without a file the reading goes on
    // and every setting gets its default.
    if (QFileInfo(path).exists() && !QFileInfo(path).isReadable()) {
        ProcessError(402, EACCES, kError, QStringLiteral("Error reading Settings"));
        return;
    }
    const IniFile ini(path);
    const QString &sec = subkey;
    // A missing entry and one that is no number both give the fallback.
    auto num = [&](const char *ident, qint64 fallback) {
        bool ok = false;
        const qint64 v = ini.ReadString(sec, QLatin1String(ident)).trimmed().toLongLong(&ok);
        return ok ? v : fallback;
    };
    auto chr = [&](const char *ident, char fallback) {
        // An entry that is there but empty means character 0, as charText writes it; only a
        // missing entry gives the fallback.
        return ini.ValueExists(sec, QLatin1String(ident)) ? charOf(ini.ReadString(sec, QLatin1String(ident)), 0)
                                                          : fallback;
    };
    m_commPort = ini.ReadString(sec, QStringLiteral("CommPort"), QStringLiteral("COM2"));
    m_baudRate = quint32(num("BaudRate", 9600));
    m_parityType = quint8(num("ParityType", 0));
    SetParityErrorChar(chr("ParityErrorChar", 0));
    m_parityErrorReplacement = ini.ReadBool(sec, QStringLiteral("ParityErrorReplacement"), false);
    m_stopBits = quint8(num("StopBits", 0));
    m_dataBits = quint8(num("DataBits", 8));
    m_xonChar = chr("XONChar", 17);
    m_xoffChar = chr("XOFFChar", 19);
    m_xonLimDiv = quint8(num("XONLimDiv", 33));
    m_xoffLimDiv = quint8(num("XOFFLimDiv", 33));
    m_flowControl = int(num("FlowControl", 0));
    m_state->stripNulls.store(ini.ReadBool(sec, QStringLiteral("StripNullChars"), false));
    m_state->eventChar.store(chr("EventChar", 0));
    m_state->rtoChar.store(quint32(num("RTOCharDelayTime", 1100)));
    m_state->rtoExtra.store(quint16(num("RTOExtraDelayTime", 250)));
    m_state->clusterSize.store(quint16(num("ClusterSize", 3072)));
    m_rxQueueSize = quint16(num("RxQueueSize", 4096));
    m_txQueueSize = quint16(num("TxQueueSize", 4096));
    m_state->wtoChar.store(quint32(num("WTOCharDelayTime", 1100)));
    m_state->wtoExtra.store(quint16(num("WTOExtraDelayTime", 250)));
    // Set directly and not through SetXTOAuto, which would replace the character times just read
    // from the file.
    m_xtoAuto = ini.ReadBool(sec, QStringLiteral("XTOAuto"), true);
    m_rtsState = ini.ReadBool(sec, QStringLiteral("RTSState"), true);
    m_dtrState = ini.ReadBool(sec, QStringLiteral("DTRState"), true);
    m_breakState = ini.ReadBool(sec, QStringLiteral("BREAKState"), false);
    m_errorNoise = quint8(num("ErrorNoise", 2));
    // Comes after all the other settings, because opening the port applies them to the line.
    SetActive(ini.ReadBool(sec, QStringLiteral("Active"), false));
    ProcessError(401, 0, kMessage, QStringLiteral("Settings readed"));
}

} // namespace pluvo
