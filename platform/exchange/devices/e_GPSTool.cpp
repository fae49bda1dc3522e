/*
 * Passes the bytes a serial port receives to the NMEA reader and posts protocol lines for what the
 * reader reports back. The constructor sets the reader's callbacks; SetActive opens the port and
 * hooks onCluster to it, which then feeds the reader.
 */
#include "platform/exchange/devices/e_GPSTool.h"

#include "platform/core/elements/MessagePump.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TGPSTool, TOwnerEntity, "e_GPSTool")

void TGPSTool::declareProperties(PropertyTable<TGPSTool> &t)
{
    t.add("CommPort", &Self::CommPort, &Self::SetCommPort);
    t.add("BaudRate", &Self::BaudRate, &Self::SetBaudRate);
    t.add("Active", &Self::Active, &Self::SetActive).stored(false);
    t.readOnly("Port", &Self::Port);
    t.readOnly("BadChecksumCount", &Self::BadChecksumCount);
}

TGPSTool::TGPSTool()
{
    m_reader.onComStatus = [this](bool valid) {
        protocolLine(ComStatusLine(valid, Port()->CommPort(), Port()->BaudRate()));
    };
    m_reader.onSatellites = [this](const std::vector<gps::Satellite> &satellites) {
        for (const gps::Satellite &s : satellites)
            PostTextMsg(tm_AddToProtocol, SatelliteLine(s));
        // Pumps messages once for the whole group, after its last line is posted.
        if (!satellites.empty())
            ProcessPendingMessages();
    };
}

TGPSTool::~TGPSTool()
{
    // The handler captures this tool, so it must not stay on the port. Asking m_port directly
    // avoids making a port just to destroy it.
    if (TSerialPort *port = m_port.get())
        port->OnRxClusterEvent = nullptr;
}

TSerialPort *TGPSTool::Port()
{
    if (!m_port.get()) {
        TSerialPort *port = m_port.getOrCreate(*this, QStringLiteral("Port"));
        // Set only when the port is made, so a rate chosen later is kept.
        port->SetBaudRate(4800);
    }
    return m_port.get();
}

void TGPSTool::SetActive(bool on)
{
    TSerialPort *port = Port();
    port->SetActive(on);
    // A port that did not open gets no handler and no protocol line.
    if (!on || !port->Active())
        return;
    // The port's own handler would write every burst to the protocol.
    port->OnRxClusterEvent = [this](TSerialPort *) { onCluster(); };
    m_reader.Reset();
    protocolLine(ComStatusLine(false, port->CommPort(), port->BaudRate()));
}

void TGPSTool::onCluster()
{
    TSerialPort *port = Port();
    // Empties the port's queue, since several clusters may be waiting; a negative size means none
    // is left.
    while (port->NextClusterSize() >= 0) {
        int size;
        qint64 flags;
        const QByteArray bytes = port->ReadNextCluster(size, flags);
        m_reader.Feed(bytes);
    }
}

void TGPSTool::protocolLine(const QString &line)
{
    PostTextMsg(tm_AddToProtocol, line);
    ProcessPendingMessages();
}

QString TGPSTool::ComStatusLine(bool validNmea, const QString &port, quint32 baudRate)
{
    if (!validNmea)
        return QStringLiteral("Trying to connect...");
    return QStringLiteral("GPS OK! ") + port + QStringLiteral(", ") + QString::number(baudRate);
}

QString TGPSTool::SatelliteLine(const gps::Satellite &s)
{
    return QStringLiteral("PRN: ") + QString::number(s.prn) + QStringLiteral(" SNR: ") + QString::number(s.snr);
}

} // namespace pluvo
