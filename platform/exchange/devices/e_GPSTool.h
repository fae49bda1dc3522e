#pragma once

// A GPS receiver on a serial port, read by our NMEA reader. The tool
// writes what the receiver reports as protocol lines of the main tool:
// "Trying to connect..." when the port opens, "GPS OK! " with the port and
// the baud rate once valid GGA or RMC sentences arrive, and one
// "PRN: n SNR: m" line per satellite of each complete GSV group. Positions
// are not passed on.

#include "platform/core/elements/ChildField.h"
#include "platform/exchange/devices/e_SerialPort.h"
#include "platform/port/gps/NmeaReader.h"

namespace pluvo {

class TGPSTool : public TOwnerEntity {
    PLUVO_CLASS(TGPSTool, TOwnerEntity)
public:
    TGPSTool();
    ~TGPSTool() override;

    // The port, made on first use (4800 baud, the NMEA rate).
    TSerialPort *Port();
    QString CommPort() { return Port()->CommPort(); }
    void SetCommPort(const QString &name) { Port()->SetCommPort(name); }
    quint32 BaudRate() { return Port()->BaudRate(); }
    void SetBaudRate(quint32 value) { Port()->SetBaudRate(value); }
    bool Active() { return Port()->Active(); }
    void SetActive(bool on);
    int BadChecksumCount() const { return m_reader.BadChecksumCount(); }

    const gps::NmeaReader &Reader() const { return m_reader; }

    // The protocol lines of a connection state and of satellites.
    static QString ComStatusLine(bool validNmea, const QString &port, quint32 baudRate);
    static QString SatelliteLine(const gps::Satellite &s);

private:
    void onCluster();
    void protocolLine(const QString &line);

    ChildField<TSerialPort> m_port;
    gps::NmeaReader m_reader;
};

} // namespace pluvo
