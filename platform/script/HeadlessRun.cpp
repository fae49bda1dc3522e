#include "platform/script/HeadlessRun.h"

#include "platform/core/MessagePump.h"
#include "platform/core/e_World.h"
#include "platform/core/t_OldMainTool.h"
#include "platform/port/ui/Host.h"
#include "platform/script/t_CommandLine.h"

#include <QTextStream>

namespace pluvo {

namespace {

// Texts of message boxes and errors use CR LF; the terminal gets plain line
// ends.
QString terminalText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.remove(QLatin1Char('\r'));
    return text;
}

// What a person would see in a window goes to standard error; questions get
// their first offered button and choosers are cancelled, so a headless run
// never waits.
class ConsoleHost final : public port::Host {
public:
    explicit ConsoleHost(QTextStream &err) : m_err(err) {}

    void showMessage(const QString &text, const QString &caption, port::MsgIcon) override
    {
        m_err << (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) << terminalText(text)
              << '\n';
        m_err.flush();
    }
    port::MsgButton ask(const QString &text, const QString &caption, int buttons, port::MsgIcon icon) override
    {
        showMessage(text, caption, icon);
        for (int b = 1; b <= int(port::MsgButton::Ignore); b <<= 1)
            if (buttons & b)
                return port::MsgButton(b);
        return port::MsgButton::Ok;
    }
    void progressText(const QString &) override {}
    bool chooseFile(const QString &, const QString &, const QString &, bool, QString &) override
    {
        return false;
    }
    bool chooseFolder(const QString &, QString &) override { return false; }
    void setBusy(bool) override {}
    void beep() override {}

private:
    QTextStream &m_err;
};

// Delivers every waiting message, including what the handlers post.
void pumpUntilIdle()
{
    TWorld *world = World();
    if (!world)
        return;
    do
        ProcessPendingMessages();
    while (world->Queue().PendingCount() > 0);
}

} // namespace

int RunScriptHeadless(const QString &scriptPath, QTextStream &out, QTextStream &err)
{
    pumpUntilIdle();
    ElementRef<TOldMainTool> mainTool =
        World() ? dynamic_cast<TOldMainTool *>(World()->MainToolIfAny()) : nullptr;
    if (TOldMainTool *tool = mainTool.get()) {
        for (const QString &line : tool->Protocol())
            err << terminalText(line) << '\n';
        err.flush();
        tool->ClearProtocol();
        tool->SetProtocolListener([&out](const QString &line) {
            out << terminalText(line) << '\n';
            out.flush();
        });
    }

    ConsoleHost host(err);
    port::Host *previousHost = &port::host();
    port::setHost(&host);

    auto *script = new TCommandLine;
    ElementRef<TCommandLine> running = script;
    bool failed = false;
    SetScriptErrorSink([&](const TCommandLine &reporter, int code, const QString &text) {
        failed = true;
        err << scriptPath;
        TCommandLine *top = running.get();
        // A script that could not be read has no line to name.
        if (top && !(code == 1 && &reporter == top))
            err << ':' << top->LineNumber() + 1;
        err << ": ERROR " << code << ": " << terminalText(text) << '\n';
        err.flush();
    });

    script->SetFileName(scriptPath);
    script->DoIt();
    pumpUntilIdle();
    delete running.get();

    SetScriptErrorSink({});
    port::setHost(previousHost);
    if (TOldMainTool *tool = mainTool.get())
        tool->SetProtocolListener({});
    return failed ? 1 : 0;
}

} // namespace pluvo
