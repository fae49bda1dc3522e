#pragma once

// Our NMEA 0183 reader: bytes from a GPS receiver go in as they arrive (any
// split), whole sentences come out. GGA and RMC sentences tell that the
// receiver sends valid data; a complete group of GSV sentences gives the
// satellites in view with their signal strength. A sentence whose checksum
// is wrong or missing, or that is longer than any receiver sends, is
// dropped and counted, never reported one by one.

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace pluvo::gps {

struct Satellite {
    int prn = 0;
    int elevation = 0;
    int azimuth = 0;
    int snr = 0; // dB-Hz; 0 when the receiver does not track it
};

class NmeaReader {
public:
    // The longest sentence taken, with its "$" and without the line end
    // (the standard allows 82 characters with both).
    static constexpr int kMaxSentence = 120;

    // Called when the first valid GGA or RMC sentence arrives after a
    // start or a Reset (valid true).
    std::function<void(bool validNmea)> onComStatus;
    // Called with the satellites of each complete GSV group, in the order
    // the receiver listed them.
    std::function<void(const std::vector<Satellite> &)> onSatellites;

    void Feed(const char *data, qsizetype size);
    void Feed(const QByteArray &bytes) { Feed(bytes.constData(), bytes.size()); }
    // Forgets a partial sentence and the validity (a new connection).
    void Reset();

    bool ValidNmea() const { return m_valid; }
    int SentenceCount() const { return m_sentences; }
    int BadChecksumCount() const { return m_badChecksums; }
    int MalformedCount() const { return m_malformed; }
    // The fix quality of the last GGA (0 no fix) and the status of the
    // last RMC ('A' valid, 'V' warning).
    int FixQuality() const { return m_fixQuality; }
    char RmcStatus() const { return m_rmcStatus; }

    // The checksum test of one sentence ("$...*hh", without the line end).
    static bool ChecksumOk(const QByteArray &sentence);

private:
    void sentence(const QByteArray &line);
    void gsv(const QList<QByteArray> &fields);
    void valid();

    QByteArray m_line;
    bool m_overlong = false;
    bool m_valid = false;
    int m_sentences = 0;
    int m_badChecksums = 0;
    int m_malformed = 0;
    int m_fixQuality = 0;
    char m_rmcStatus = 0;
    // The GSV group being collected.
    QByteArray m_gsvTalker;
    int m_gsvTotal = 0;
    int m_gsvNext = 0;
    std::vector<Satellite> m_gsvSatellites;
};

} // namespace pluvo::gps
