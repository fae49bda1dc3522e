#pragma once

// A digitising tablet on a serial port. Switching it on reads its
// configuration file (the line, the strings sent to it, the layout of its
// records, see TabletFormat.h), opens the port and sends the init strings;
// each cluster is then cut into records on the main thread, and every
// record that moved beyond the tolerance or changed the button reaches
// onTabletAction once, in order.

#include "platform/exchange/devices/TabletFormat.h"
#include "platform/exchange/devices/e_SerialPort.h"

namespace pluvo {

class TTablet : public TSerialPort {
    PLUVO_CLASS(TTablet, TSerialPort)
public:
    using TabletAction = std::function<void(double aX, double aY, int Button, bool ButtonChanged)>;

    void SetActive(bool on) override;
    void OnDataReceived() override;

    QString ConfigFile() const { return m_configFile; }
    void SetConfigFile(const QString &file) { m_configFile = file; }
    int MoveTolerance() const { return m_moveTolerance; }
    void SetMoveTolerance(int value) { m_moveTolerance = value <= 0 ? 1 : value; }

    // Reads the configuration and sets the port from it; false (with a
    // message to the user) when the file is missing or refused.
    bool ReadConfigFile();
    const TabletConfiguration &Configuration() const { return m_config; }

    void ProcessTextWord();
    void ProcessBinaryWord();

    TabletAction onTabletAction;

private:
    void sendInitStrings();
    void moveTest(const TabletRecord &r);

    QString m_configFile;
    int m_moveTolerance = 0;
    TabletConfiguration m_config;
    QString m_textWord;
    QByteArray m_binaryWord;
    QByteArray m_oldWord;
    bool m_processing = false;
    double m_oldX = 0, m_oldY = 0;
    int m_oldButton = 0;
};

} // namespace pluvo
