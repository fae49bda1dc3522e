#pragma once

#include "platform/port/ui/Host.h"

#include <functional>

namespace port {

// The host of a run without a desktop (scripts from the command line,
// batch tools): nobody is there to answer, but nothing the logic tells a
// person may vanish. Every message box and every question becomes one line
// on standard error; a question takes the first button it offers ("Ne" to
// one that would destroy data) and the line says which. Choosers are
// cancelled, saying so. A progress line (a finished step, ProgressLine.h)
// is a line of its own; the passing progress texts, the hourglass and the
// beep stay silent.
class ConsoleHost final : public Host {
public:
    using Sink = std::function<void(const QString &line)>;
    // Writes to standard error.
    ConsoleHost();
    // Writes each line to the sink instead (tests).
    explicit ConsoleHost(Sink sink) : m_sink(std::move(sink)) {}

    void showMessage(const QString &text, const QString &caption, MsgIcon icon) override;
    MsgButton ask(const QString &text, const QString &caption, int buttons,
                  MsgIcon icon = MsgIcon::Question) override;
    // Takes "Ne" (else "Storno", else the first button): nobody is there to
    // agree that data go.
    MsgButton askDestructive(const QString &text, const QString &caption, int buttons,
                             MsgIcon icon = MsgIcon::Question) override;
    void progressText(const QString &) override {}
    void progressLine(const QString &text) override { write(text); }
    bool chooseFile(const QString &caption, const QString &folder, const QString &filter, bool forSaving,
                    QString &fileName) override;
    bool chooseFolder(const QString &caption, QString &folder) override;
    void setBusy(bool) override {}
    void beep() override {}

private:
    MsgButton answerWith(const QString &text, const QString &caption, int buttons, MsgIcon icon, bool keepData);
    void write(const QString &line);
    Sink m_sink;
};

} // namespace port
