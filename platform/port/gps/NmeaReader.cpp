/*
 * Cuts a byte stream into sentences, checks each one and turns it into state, counters and
 * callbacks. Feed collects bytes in m_line, which survives between calls, and passes a finished
 * line to sentence; that tests the checksum and goes on by type to valid or gsv. The GSV fields
 * hold a group under collection until its last sentence hands the list over. The callbacks run
 * inside Feed, before it returns.
 */
#include "platform/port/gps/NmeaReader.h"

#include <QList>

namespace pluvo::gps {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A whole number field; empty or not a number gives the fallback.
int nmeaInt(const QByteArray &field, int fallback = 0)
{
    bool ok = false;
    const int v = field.toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

bool NmeaReader::ChecksumOk(const QByteArray &s)
{
    // The star must stand exactly three characters from the end, so nothing may follow the two
    // digits. In "$*00" it is at 1 = 4 - 3, and the empty body sums to 0, which passes.
    const qsizetype star = s.lastIndexOf('*');
    if (s.size() < 4 || s[0] != '$' || star < 1 || star != s.size() - 3)
        return false;
    const int hi = hexDigit(s[star + 1]);
    const int lo = hexDigit(s[star + 2]);
    if (hi < 0 || lo < 0)
        return false;
    unsigned char sum = 0;
    for (qsizetype i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(s[i]);
    return sum == ((hi << 4) | lo);
}

void NmeaReader::Reset()
{
    // The counters run on over a Reset.
    m_line.clear();
    m_overlong = false;
    m_valid = false;
    m_gsvTalker.clear();
    m_gsvTotal = m_gsvNext = 0;
    m_gsvSatellites.clear();
}

void NmeaReader::Feed(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        // A "\r\n" pair comes here twice; the second time m_line is empty and nothing is counted.
        if (c == '\r' || c == '\n') {
            if (m_overlong)
                ++m_malformed;
            else if (!m_line.isEmpty())
                sentence(m_line);
            m_line.clear();
            m_overlong = false;
            continue;
        }
        if (c == '$') {
            // A new sentence begins: what was collected had lost its end.
            if (!m_line.isEmpty() || m_overlong)
                ++m_malformed;
            m_line.clear();
            m_overlong = false;
        }
        if (m_overlong)
            continue;
        // The 121st byte drops the line; it is counted once, at the next line end or "$".
        if (m_line.size() >= kMaxSentence) {
            m_overlong = true;
            m_line.clear();
            continue;
        }
        m_line.append(c);
    }
}

void NmeaReader::sentence(const QByteArray &line)
{
    if (line[0] != '$') {
        ++m_malformed; // noise before the first sentence, or a cut one
        return;
    }
    if (!ChecksumOk(line)) {
        ++m_badChecksums;
        return;
    }
    // Counted before the type is looked at, so skipped types count too.
    ++m_sentences;
    const QList<QByteArray> fields = line.left(line.size() - 3).split(',');
    const QByteArray &address = fields[0]; // "$GPGGA": talker and type
    if (address.size() != 6)
        return; // proprietary ("$P...") and unknown sentences are skipped
    const QByteArray type = address.mid(3);
    if (type == "GGA") {
        // Quality 0 still reaches valid(): the receiver talks, even without a position.
        m_fixQuality = fields.size() > 6 ? nmeaInt(fields[6]) : 0;
        valid();
    } else if (type == "RMC") {
        m_rmcStatus = fields.size() > 2 && fields[2].size() == 1 ? fields[2][0] : 0;
        valid();
    } else if (type == "GSV") {
        gsv(fields);
    }
}

void NmeaReader::valid()
{
    if (m_valid)
        return;
    m_valid = true;
    if (onComStatus)
        onComStatus(true);
}

void NmeaReader::gsv(const QList<QByteArray> &fields)
{
    // $GPGSV,total,number,in view,{PRN,elevation,azimuth,SNR}...
    if (fields.size() < 4) {
        ++m_malformed;
        return;
    }
    const QByteArray talker = fields[0].mid(1, 2);
    const int total = nmeaInt(fields[1], -1);
    const int number = nmeaInt(fields[2], -1);
    if (total < 1 || total > 9 || number < 1 || number > total) {
        ++m_malformed;
        return;
    }
    // Number 1 starts afresh, even over an unfinished group.
    if (number == 1) {
        m_gsvTalker = talker;
        m_gsvTotal = total;
        m_gsvNext = 1;
        m_gsvSatellites.clear();
    } else if (talker != m_gsvTalker || total != m_gsvTotal || number != m_gsvNext) {
        // A sentence of the group was lost: the group is dropped whole.
        m_gsvTotal = m_gsvNext = 0;
        // With m_gsvNext at 0 no number can match, so the rest of the group is dropped too, until
        // a sentence with number 1.
        m_gsvSatellites.clear();
        return;
    }
    for (qsizetype i = 4; i < fields.size(); i += 4) {
        if (fields[i].isEmpty())
            continue;
        Satellite s;
        s.prn = nmeaInt(fields[i]);
        s.elevation = i + 1 < fields.size() ? nmeaInt(fields[i + 1]) : 0;
        s.azimuth = i + 2 < fields.size() ? nmeaInt(fields[i + 2]) : 0;
        s.snr = i + 3 < fields.size() ? nmeaInt(fields[i + 3]) : 0;
        m_gsvSatellites.push_back(s);
    }
    ++m_gsvNext;
    if (number == total) {
        std::vector<Satellite> done;
        // The group state is emptied before the callback, so a handler that calls Reset or Feed
        // meets no half-finished group.
        done.swap(m_gsvSatellites);
        m_gsvTotal = m_gsvNext = 0;
        if (onSatellites)
            onSatellites(done);
    }
}

} // namespace pluvo::gps
