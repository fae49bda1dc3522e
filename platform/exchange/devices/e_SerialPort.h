#pragma once

// A serial port of the machine as an element. The port owns its tty line
// and one reader thread; what arrives is handed to the main thread in
// clusters (one burst of the device each: read when enough bytes wait or
// when the line has been quiet for a pause that grows with the waiting
// bytes). Everything the port reports goes through OnProcessError with a
// place number, the system's error code and a text, filtered by ErrorNoise.
//
// Threads: the reader thread never touches this element. It shares only a
// small state block with it (the descriptor, the settings it needs as
// atomic values, an inbox of reports, clusters and line events) and posts
// a message naming the port by its reference number whenever the inbox
// gets something; the port empties the inbox when the message is
// delivered, so every event, report and cluster reaches its handler on the
// main thread, in the order the reader found them. When the reader cannot
// go on (a failed wait, the far side gone) it asks the main thread to close
// the port instead of closing it itself.
//
// "COMn" names a line through the section "Ports" of "serial.ini" in the
// user's configuration folder (COM3=/dev/ttyUSB0); without an entry COMn is
// /dev/ttyS(n-1). A name with a "/" is a path and is used as it is; any
// other name is taken from /dev.

#include "platform/core/elements/e_Entity.h"

#include <QByteArray>

#include <deque>
#include <functional>
#include <memory>
#include <thread>

namespace pluvo {

class TSerialPort;

// One burst of received bytes with the line's error flags at the time it
// was read (0 when clean).
class TSerialCluster {
public:
    TSerialCluster(QByteArray data, quint32 ccError) : ClusterData(std::move(data)), ClusterCCError(ccError) {}
    int GetSize() const { return int(ClusterData.size()); }
    quint32 GetCCError() const { return ClusterCCError; }
    // Copies the bytes when the destination is given.
    void GetData(char *destination) const;
    // One character per byte.
    QString GetDataAsString() const { return QString::fromLatin1(ClusterData); }
    // The bytes followed by a zero byte; the destination is answered.
    char *GetDataAsPChar(char *destination) const;

    QByteArray ClusterData;
    quint32 ClusterCCError = 0;
};

namespace serialport {
struct SharedState;
}

class TSerialPort : public TOwnerEntity {
    PLUVO_CLASS(TSerialPort, TOwnerEntity)
public:
    using NotifyEvent = std::function<void(TSerialPort *sender)>;
    using ProcessErrorEvent = std::function<void(TSerialPort *sender, int place, quint32 code, const QString &msg)>;

    // Noise levels of the reports.
    enum Noise : int { kError = 0, kWarning = 1, kMessage = 2 };

    TSerialPort();
    ~TSerialPort() override;

    bool Active() const { return m_active; }
    virtual void SetActive(bool on);
    int ComHandle() const;
    QString CommPort() const { return m_commPort; }
    void SetCommPort(const QString &name);
    quint32 BaudRate() const { return m_baudRate; }
    void SetBaudRate(quint32 value);
    quint8 ParityType() const { return m_parityType; }
    void SetParityType(quint8 value);
    char ParityErrorChar() const { return m_parityErrorChar; }
    void SetParityErrorChar(char value);
    bool ParityErrorReplacement() const { return m_parityErrorReplacement; }
    void SetParityErrorReplacement(bool on);
    quint8 StopBits() const { return m_stopBits; }
    void SetStopBits(quint8 value);
    quint8 DataBits() const { return m_dataBits; }
    void SetDataBits(quint8 value);
    char XONChar() const { return m_xonChar; }
    void SetXONChar(char value);
    char XOFFChar() const { return m_xoffChar; }
    void SetXOFFChar(char value);
    quint8 XONLimDiv() const { return m_xonLimDiv; }
    void SetXONLimDiv(quint8 value);
    quint8 XOFFLimDiv() const { return m_xoffLimDiv; }
    void SetXOFFLimDiv(quint8 value);
    int FlowControl() const { return m_flowControl; }
    void SetFlowControl(int value);
    bool StripNullChars() const;
    void SetStripNullChars(bool on);
    char EventChar() const;
    void SetEventChar(char value);
    quint32 RTOCharDelayTime() const;
    void SetRTOCharDelayTime(quint32 value);
    quint16 RTOExtraDelayTime() const;
    void SetRTOExtraDelayTime(quint16 value);
    quint32 WTOCharDelayTime() const;
    void SetWTOCharDelayTime(quint32 value);
    quint16 WTOExtraDelayTime() const;
    void SetWTOExtraDelayTime(quint16 value);
    bool XTOAuto() const { return m_xtoAuto; }
    void SetXTOAuto(bool on);
    quint16 ClusterSize() const;
    void SetClusterSize(quint16 value);
    quint16 RxQueueSize() const { return m_rxQueueSize; }
    void SetRxQueueSize(quint16 value) { m_rxQueueSize = value; }
    quint16 TxQueueSize() const { return m_txQueueSize; }
    void SetTxQueueSize(quint16 value) { m_txQueueSize = value; }
    bool RTSState() const { return m_rtsState; }
    void SetRTSState(bool on);
    bool DTRState() const { return m_dtrState; }
    void SetDTRState(bool on);
    bool BREAKState() const { return m_breakState; }
    void SetBREAKState(bool on);
    bool CTSState() const { return m_ctsState; }
    bool DSRState() const { return m_dsrState; }
    bool RLSDState() const { return m_rlsdState; }
    bool RingState() const { return m_ringState; }
    quint8 ErrorNoise() const { return m_errorNoise; }
    void SetErrorNoise(quint8 value) { m_errorNoise = value; }
    bool ReadRequest() const;
    void SetReadRequest(bool on);
    bool SendInProgress() const;
    // The line's state at the reader's last status check.
    quint32 CommError() const;
    quint32 CommStateFlags() const { return 0; } // the tty reports no hold states
    quint32 CommStateInQueue() const;
    quint32 CommStateOutQueue() const;
    quint32 ModemState() const { return m_modemState; }
    quint32 CommEvent() const { return m_commEvent; }
    quint32 WrittenBytes() const { return m_writtenBytes; }
    int ScanTime() const { return m_scanTime; }
    void SetScanTime(int value) { m_scanTime = value; }
    bool WorkThreadIsRunning() const;

    // The per-character times of the baud rate.
    void XTODefault();
    static quint32 CharTimeForBaudRate(quint32 baud);
    void ClearRxDQueue();
    void ClearTxDQueue();
    void SendData(const char *data, int size);
    void SendString(const QString &text);

    int NextClusterSize();
    qint64 NextClusterCCError();
    // The oldest cluster's bytes (empty and size -1, flags -1 without one).
    QByteArray ReadNextCluster(int &size, qint64 &ccError);
    QString ReadNextClusterAsString();
    char *ReadNextClusterAsPChar(char *destination);
    int ClusterCount() const { return int(m_clusters.size()); }

    // The settings as an INI file in the user's configuration folder, named
    // after the key, in the section named by the subkey.
    void WriteSettings(const QString &key, const QString &subkey);
    void ReadSettings(const QString &key, const QString &subkey);
    static QString SettingsFileFor(const QString &key);
    // The tty path a port name stands for.
    static QString DevicePathFor(const QString &commPort);

    // The default cluster handler: each waiting cluster as a protocol line.
    virtual void OnDataReceived();

    NotifyEvent OnCommEvent, OnCommStat, OnTxQueueEmptyEvent, OnWriteDone, OnBreakEvent, OnCTSEvent, OnDSREvent,
        OnLineErrorEvent, OnRingEvent, OnRLSDEvent, OnRxClusterEvent, OnRxCharEvent, OnRxEventCharEvent;
    ProcessErrorEvent OnProcessError;

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;

protected:
    void ProcessError(int place, quint32 code, int noise, const QString &text);
    // Closes and, for `open`, opens the line again.
    void Reopen(bool open);

private:
    void applySettings();
    void applyIfActive();
    void closeLine();
    void openLine();
    void deliverInbox();
    void packClusters();

    bool m_active = false;
    QString m_commPort = QStringLiteral("COM2");
    quint32 m_baudRate = 9600;
    quint8 m_parityType = 0;
    char m_parityErrorChar = 0;
    bool m_parityErrorReplacement = false;
    quint8 m_stopBits = 0;
    quint8 m_dataBits = 8;
    char m_xonChar = 17;
    char m_xoffChar = 19;
    quint8 m_xonLimDiv = 33;
    quint8 m_xoffLimDiv = 33;
    int m_flowControl = 0;
    bool m_xtoAuto = true;
    quint16 m_rxQueueSize = 4096;
    quint16 m_txQueueSize = 4096;
    bool m_rtsState = true;
    bool m_dtrState = true;
    bool m_breakState = false;
    bool m_ctsState = false, m_dsrState = false, m_rlsdState = false, m_ringState = false;
    quint8 m_errorNoise = 255;
    quint32 m_modemState = 0, m_commEvent = 0;
    quint32 m_writtenBytes = 0;
    int m_scanTime = 0;
    int m_lastErr = 0;
    bool m_shutdownInProgress = false;
    // Owned clusters, oldest first; a taken one leaves an empty slot that
    // the next read packs away.
    std::deque<std::unique_ptr<TSerialCluster>> m_clusters;
    std::shared_ptr<serialport::SharedState> m_state;
    std::thread m_reader;
};

} // namespace pluvo
