/*
 * Turns the bytes of a digitising tablet into position and button events. Activation reads the
 * configuration, opens the line it names and then sends the init strings, so nothing is opened
 * when the configuration is refused. Each call for received data takes one cluster, cuts it into
 * text or binary words, skips a word equal to the last one processed and passes the decoded record
 * to a movement test, which decides whether onTabletAction is called. The last word and the last
 * reported position and button are kept between calls for these comparisons.
 */
#include "platform/exchange/devices/e_Tablet.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

#include <cmath>
#include <thread>

namespace pluvo {

PLUVO_DEFINE_CLASS(TTablet, TSerialPort, "e_Tablet")

void TTablet::declareProperties(PropertyTable<TTablet> &t)
{
    t.add("ConfigFile", &Self::ConfigFile, &Self::SetConfigFile);
    t.add("MoveTolerance", &Self::MoveTolerance, &Self::SetMoveTolerance);
}

void TTablet::SetActive(bool on)
{
    if (!on) {
        TSerialPort::SetActive(false);
        return;
    }
    m_textWord.clear();
    m_binaryWord.clear();
    // Passing the stored value through its own setter lifts a zero or negative tolerance, such as
    // the initial 0, to 1.
    SetMoveTolerance(m_moveTolerance);
    if (!ReadConfigFile())
        return;
    TSerialPort::SetActive(true);
    sendInitStrings();
}

bool TTablet::ReadConfigFile()
{
    m_config.BinarniFormat = false;
    const QString path = DiskPath(m_configFile);
    if (m_configFile.isEmpty() || !QFileInfo(path).isFile()) {
        port::showError(QStringLiteral("konfigurační soubor tabletu není: ") + m_configFile);
        return false;
    }
    DecodedText text;
    if (!ReadTextFile(path, text)) {
        port::showError(QStringLiteral("konfigurační soubor tabletu nelze číst: ") + m_configFile);
        return false;
    }
    QString error;
    std::optional<TabletConfiguration> c = ParseTabletConfiguration(SplitTextLines(text.text), m_configFile, &error);
    if (!c) {
        port::showError(error);
        return false;
    }
    // Replaced only after a successful parse, so a refused file never reaches the port setters
    // below.
    m_config = *c;
    SetCommPort(m_config.KanalStr);
    SetBaudRate(quint32(m_config.baudRate));
    // Parity and stop bits are optional in the configuration; without them the port keeps the
    // value it already has.
    if (m_config.parityType)
        SetParityType(quint8(*m_config.parityType));
    SetDataBits(quint8(m_config.dataBits));
    if (m_config.stopBits)
        SetStopBits(quint8(*m_config.stopBits));
    return true;
}

void TTablet::sendInitStrings()
{
    if (!Active())
        return;
    // Tablets want a moment between their commands.
    for (const QString &part : m_config.InitStr.split(QLatin1Char(';'))) {
        // The pause blocks the calling thread once per part, empty parts included: "A; B;;C" waits
        // at least 400 ms in all and sends A, B and C.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Only blanks are trimmed: a carriage return ends a command.
        qsizetype first = 0, last = part.size();
        while (first < last && part[first] == u' ')
            ++first;
        while (last > first && part[last - 1] == u' ')
            --last;
        const QString command = part.mid(first, last - first);
        if (!command.isEmpty() && Active())
            SendString(command);
    }
}

void TTablet::OnDataReceived()
{
    if (m_processing) {
        // The callback let the message loop run: the records being
        // collected are given up, the cluster waits for the next call.
        m_textWord.clear();
        m_binaryWord.clear();
        return;
    }
    m_processing = true;
    // The destructor lowers the flag on every way out, early returns and exceptions included; a
    // flag left up would make each later call give up at once.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_processing};
    if (NextClusterSize() < 0)
        return;
    if (NextClusterCCError() != 0) {
        int size;
        qint64 flags;
        ReadNextCluster(size, flags); // a damaged burst is dropped
        return;
    }
    int size;
    qint64 flags;
    const QByteArray cluster = ReadNextCluster(size, flags);
    if (m_config.BinarniFormat) {
        const quint8 sync = m_config.OdlisovaciBit;
        m_binaryWord.clear();
        for (char ch : cluster) {
            const bool starts = quint8(ch) & sync;
            if (starts && !m_binaryWord.isEmpty()) {
                if (m_binaryWord != m_oldWord) {
                    ProcessBinaryWord();
                    m_oldWord = m_binaryWord;
                }
                m_binaryWord.clear();
            }
            if (starts || !m_binaryWord.isEmpty())
                m_binaryWord.append(ch);
        }
        return;
    }
    // Unlike the binary word, the text word is not cleared here, so a line split over two clusters
    // is joined again.
    for (char ch : cluster) {
        if (ch == '\r' || ch == '\n') {
            // Only a line of exactly the configured length counts. With a length of 10, a line of
            // 14 characters stops growing at 11 and so fails this test.
            if (m_textWord.size() == m_config.DelkaVystupnihoRetezce) {
                // Copied before the callback runs, because a nested call clears m_textWord and the
                // comparison word would be lost.
                const QByteArray word = m_textWord.toLatin1();
                if (word != m_oldWord) {
                    ProcessTextWord();
                    m_oldWord = word;
                }
            }
            m_textWord.clear();
            continue;
        }
        // A line that never ends is no record: it is not kept past the
        // longest record the layout allows.
        if (m_textWord.size() <= m_config.DelkaVystupnihoRetezce)
            m_textWord.append(QChar(uchar(ch)));
    }
}

void TTablet::ProcessTextWord()
{
    if (std::optional<TabletRecord> r = DecodeTextRecord(m_config, m_textWord))
        moveTest(*r);
}

void TTablet::ProcessBinaryWord()
{
    if (std::optional<TabletRecord> r = DecodeBinaryRecord(m_config, m_binaryWord))
        moveTest(*r);
}

void TTablet::moveTest(const TabletRecord &r)
{
    // The distance is measured from the last reported position, not the last received one, so slow
    // drift still gets through: with tolerance 2 and 10 reported, 11 and 12 are swallowed and 13
    // is reported. A button change passes without any movement.
    if (std::abs(r.x - m_oldX) <= m_moveTolerance && std::abs(r.y - m_oldY) <= m_moveTolerance &&
        r.button == m_oldButton)
        return;
    const bool changed = r.button != m_oldButton;
    m_oldX = r.x;
    m_oldY = r.y;
    m_oldButton = r.button;
    if (onTabletAction)
        onTabletAction(r.x, r.y, r.button, changed);
}

} // namespace pluvo
