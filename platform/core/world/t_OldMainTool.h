#pragma once

// The main tool's platform part: a technology that creates the world, is the
// receiver of every message posted without a receiver, keeps the protocol
// lines and follows the progress of tools. The desktop main tool builds on it
// with its windows.

#include "platform/core/tools/t_Technology.h"

#include <QStringList>

#include <functional>

namespace pluvo {

class TWorld;

// What the progress monitor knows of the progress that runs.
struct ProgressState {
    // A process open: its sender's reference number and its name.
    struct Open {
        qint32 sender = 0;
        QString processName;
    };
    bool active = false;
    // The processes open, oldest first; the newest is the one shown.
    QList<Open> open;
    QString processName;
    int minProgress = 0;
    int maxProgress = 0;
    int progress = 0;
    QString text;
    int messages = 0; // progress messages received so far
};

class TOldMainTool : public TTechnology {
    PLUVO_CLASS(TOldMainTool, TTechnology)
public:
    TOldMainTool() = default;
    ~TOldMainTool() override;

    // Creates the world (of worldClass, default TWorld), makes it the
    // program's world, makes this tool its main tool (a child of the world)
    // and installs the world's queue as the message pump. Answers the world.
    TWorld *CreateWorld(const ClassInfo *worldClass = nullptr);
    // A new main tool with its world.
    static TOldMainTool *NewWithWorld();

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void on_tm_QuitTask(TPluvoMessage *&message, bool &handled) override;

    // The protocol: lines of message 8, unless switched off.
    const QStringList &Protocol() const { return m_protocol; }
    void ClearProtocol() { m_protocol.clear(); }
    bool ProtocolOff() const { return m_protocolOff; }
    void SetProtocolOff(bool off) { m_protocolOff = off; }

    // Each protocol line is also handed to the listener the host may
    // install (the headless run of a script prints them).
    using ProtocolListener = std::function<void(const QString &)>;
    void SetProtocolListener(ProtocolListener listener) { m_protocolListener = std::move(listener); }

    // Scripts. CommandLine is the main tool's own line-mode interpreter,
    // named "Hlavní interpret jazyka QEX", made on first use as one of its
    // tools (none while the script language is not registered). Writing
    // ExecuteScript runs a script file through a fresh interpreter, its name
    // made absolute against the program's folder. ScriptSender is the sender
    // of the run-script message whose script is running.
    TTool *CommandLine();
    void SetCommandLine(TTool *interpreter);
    void SetExecuteScript(const QString &fileName);
    TElement *ScriptSender() const;
    void SetScriptSender(TElement *sender);

    const ProgressState &Progress() const { return m_progress; }
    // A progress event handler the host may install: progress messages
    // (10 to 14) then go to it instead of the progress monitor.
    using ProgressHandler = std::function<void(TPluvoMessage *)>;
    void SetProgressHandler(ProgressHandler handler) { m_progressHandler = std::move(handler); }
    bool HasProgressHandler() const { return bool(m_progressHandler); }
    bool QuitRequested() const { return m_quitRequested; }
    int DoneCount() const { return m_doneCount; }

private:
    void handleProgress(TPluvoMessage *message);

    TTool *CommandLineProp() const { return const_cast<TOldMainTool *>(this)->CommandLine(); }

    QStringList m_protocol;
    bool m_protocolOff = false;
    ProtocolListener m_protocolListener;
    qint32 m_commandLine = 0;  // reference number: one of the tools
    qint32 m_scriptSender = 0; // reference number: the sender may be freed
    ProgressState m_progress;
    ProgressHandler m_progressHandler;
    bool m_quitRequested = false;
    int m_doneCount = 0;
};

} // namespace pluvo
