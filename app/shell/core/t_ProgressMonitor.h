#pragma once

// The progress monitor: one panel per running process, told apart by the
// element that started the progress. The monitor is a technology whose
// tools are the process monitors; its window (the desktop's) follows it
// through ProgressMonitorView. Without a desktop the state is kept alone.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Technology.h"

#include <functional>
#include <memory>

namespace pluvo {

class TProgressMonitor;

// One running process.
class TProcessMonitor : public TTool {
    PLUVO_CLASS(TProcessMonitor, TTool)
public:
    TElement *Process() const { return m_process; }
    void SetProcess(TElement *process) { m_process = process; }
    qint32 ProcessRef() const { return m_processRef; }
    void SetProcessRef(qint32 ref) { m_processRef = ref; }
    QString ProcessName() const { return m_processName; }
    void SetProcessName(const QString &name);
    QString Text() const { return m_text; }
    void SetText(const QString &text);
    int MinProgress() const { return m_min; }
    void SetMinProgress(int value);
    int MaxProgress() const { return m_max; }
    void SetMaxProgress(int value);
    int Progress() const { return m_progress; }
    void SetProgress(int value);
    // Whether the panel shows its progress bar.
    bool BarVisible() const { return m_barVisible; }
    void SetBarVisible(bool on);

private:
    friend class TProgressMonitor;
    void changed();

    WeakRef<TProgressMonitor> m_monitor;
    WeakRef<TElement> m_process;
    qint32 m_processRef = 0; // the sender's reference number, also once it is gone
    QString m_processName = QStringLiteral("Process");
    QString m_text = QStringLiteral("...");
    int m_min = 0;
    int m_max = 0;
    int m_progress = 0;
    bool m_barVisible = true;
};

// What a window showing the monitor is told. Each call names a process
// monitor that lives for the call only.
class ProgressMonitorView {
public:
    virtual ~ProgressMonitorView() = default;
    virtual void ProcessAdded(TProcessMonitor &process) = 0;
    virtual void ProcessChanged(TProcessMonitor &process) = 0;
    virtual void ProcessRemoved(TProcessMonitor &process) = 0;
    // The client height of the window (105 pixels per process) and whether
    // it is shown.
    virtual void SetLayout(int clientHeight, bool visible) = 0;
};

class TProgressMonitor : public TTechnology {
    PLUVO_CLASS(TProgressMonitor, TTechnology)
public:
    TProgressMonitor();
    ~TProgressMonitor() override;

    static constexpr int kPanelHeight = 105;

    // The desktop's window factory; none: no window.
    using ViewFactory = std::function<std::unique_ptr<ProgressMonitorView>(TProgressMonitor &)>;
    static void SetViewFactory(ViewFactory factory);

    // One progress message (10 to 14) from its sender.
    void Handle(TPluvoMessage *message);
    // The process monitor of the sender, none when it has no panel.
    TProcessMonitor *ProcessOf(qint32 senderRef) const;
    int ClientHeight() const { return kPanelHeight * ToolCount(); }
    bool WindowVisible() const { return m_visible; }
    ProgressMonitorView *View() const { return m_view.get(); }

private:
    friend class TProcessMonitor;
    void layoutChanged();

    std::unique_ptr<ProgressMonitorView> m_view;
    bool m_visible = false;
};

} // namespace pluvo
