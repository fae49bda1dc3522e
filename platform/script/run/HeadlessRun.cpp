#include "platform/script/run/HeadlessRun.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/ButtonCaptions.h"
#include "platform/port/ui/Host.h"
#include "platform/script/run/BackgroundThread.h"
#include "platform/script/line/ElementFreeing.h"
#include "platform/script/line/t_CommandLine.h"
#include "platform/script/program/t_ProgramCompiler.h"

#include <QTextStream>

#include <chrono>
#include <thread>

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

// What a person would see in a window goes to standard error; everything
// else (questions, choosers) is answered by the host that was installed
// before, the silent one in a headless run, so that the run never waits.
// A question that would delete or empty data is answered here: "Ne".
class ConsoleHost final : public port::Host {
public:
    ConsoleHost(QTextStream &err, port::Host &fallback) : m_err(err), m_fallback(fallback) {}

    void showMessage(const QString &text, const QString &caption, port::MsgIcon) override
    {
        m_err << (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) << terminalText(text)
              << '\n';
        m_err.flush();
    }
    port::MsgButton ask(const QString &text, const QString &caption, int buttons, port::MsgIcon icon) override
    {
        showMessage(text, caption, icon);
        return m_fallback.ask(text, caption, buttons, icon);
    }
    // Nobody is there to agree that data go: the button that keeps them
    // ("Ne", else "Storno") answers, whatever the host before would take.
    port::MsgButton askDestructive(const QString &text, const QString &caption, int buttons,
                                   port::MsgIcon icon) override
    {
        port::MsgButton answer = port::MsgButton::No;
        if (!(buttons & int(answer)))
            answer = port::MsgButton::Cancel;
        if (!(buttons & int(answer))) {
            showMessage(text, caption, icon);
            return m_fallback.askDestructive(text, caption, buttons, icon);
        }
        showMessage(text + QStringLiteral(" -> ") + port::ButtonCaption(answer), caption, icon);
        return answer;
    }
    void progressText(const QString &text) override { m_fallback.progressText(text); }
    bool chooseFile(const QString &caption, const QString &folder, const QString &filter, bool forSaving,
                    QString &fileName) override
    {
        return m_fallback.chooseFile(caption, folder, filter, forSaving, fileName);
    }
    bool chooseFolder(const QString &caption, QString &folder) override
    {
        return m_fallback.chooseFolder(caption, folder);
    }
    void setBusy(bool busy) override { m_fallback.setBusy(busy); }
    void beep() override { m_fallback.beep(); }

private:
    QTextStream &m_err;
    port::Host &m_fallback;
};

// Delivers every waiting message, including what the handlers post, and
// waits for the background threads the script started: their ends (and the
// scripts they run) are handled here before the program ends.
void pumpUntilIdle()
{
    TWorld *world = World();
    if (!world)
        return;
    for (;;) {
        ProcessPendingMessages();
        if (world->Queue().PendingCount() > 0)
            continue;
        if (BackgroundThread::Pending() == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

namespace {

// The place of the program statement running, ":line:column"; empty when
// none is known.
QString runningStatement()
{
    const StatementPlace place = RunningStatementPlace();
    return place.line < 0 ? QString() : QStringLiteral(":%1:%2").arg(place.line + 1).arg(place.column);
}

// Prints every error a line-mode interpreter of the run reports (the
// script file's own, a script a program runs through a tool, a script run
// in the background) as "file:line: ERROR n: text", and counts it. A script
// that could not be read is named at the line that asked for it; an
// interpreter of a single line, at its caller's line, or at the program
// statement that ran it.
class ScriptErrorReport {
public:
    ScriptErrorReport(const QString &scriptPath, QTextStream &err, bool &failed, bool inProgram)
    {
        SetScriptErrorSink([&scriptPath, &err, &failed, inProgram](const TCommandLine &reporter, int code,
                                                                   const QString &text) {
            failed = true;
            const TCommandLine *where = &reporter;
            if (code == 1 || reporter.SourceFile().isEmpty())
                where = RunningScript::Caller(&reporter);
            if (where)
                err << where->SourceFile() << ':' << where->SourceLine() + 1;
            else if (!reporter.SourceFile().isEmpty())
                err << reporter.SourceFile();
            else
                err << scriptPath << (inProgram ? runningStatement() : QString());
            err << ": ERROR " << code << ": " << terminalText(text) << '\n';
            err.flush();
        });
    }
    ~ScriptErrorReport() { SetScriptErrorSink({}); }
    ScriptErrorReport(const ScriptErrorReport &) = delete;
    ScriptErrorReport &operator=(const ScriptErrorReport &) = delete;
};

// Runs a line-mode script file; true when an error was reported.
bool runLines(const QString &scriptPath, QTextStream &err)
{
    bool failed = false;
    ScriptErrorReport report(scriptPath, err, failed, false);
    auto *script = new TCommandLine;
    WeakRef<TCommandLine> running = script;
    script->SetFileName(scriptPath);
    script->DoIt();
    pumpUntilIdle();
    delete running.get();
    return failed;
}

// Compiles and runs a program; true when an error was reported. A compile
// error names its line and column, a run-time error those of the statement
// it left.
bool runProgram(const QString &scriptPath, const QStringList &lines, QTextStream &err)
{
    bool failed = false;
    ScriptErrorReport scriptErrors(scriptPath, err, failed, true);
    auto report = [&](const QString &where, const QString &error) {
        failed = true;
        err << scriptPath << where << ": ERROR" << error << '\n';
        err.flush();
    };
    std::unique_ptr<TQexProgram> program;
    try {
        program.reset(CompileProgram(lines));
    } catch (const TCompilerError &e) {
        report(QStringLiteral(":%1:%2").arg(e.Line() + 1).arg(e.Position()),
               QStringLiteral(" %1: %2").arg(e.ErrorNumber()).arg(terminalText(e.message())));
        return true;
    }
    program->SetName(QStringLiteral("PROGRAM"));
    // A run-time error names the statement it left, as compile errors do.
    SetProgramErrorSink([&](const TLangError &e) {
        report(runningStatement(),
               QStringLiteral(" %1: %2").arg(e.ErrorNumber()).arg(terminalText(e.message())));
    });
    try {
        program->Run();
    } catch (const TLangError &e) {
        report(runningStatement(),
               QStringLiteral(" %1: %2").arg(e.ErrorNumber()).arg(terminalText(e.message())));
    } catch (const std::exception &e) {
        report(runningStatement(), QStringLiteral(": ") + terminalText(ExceptionText(e)));
    }
    SetProgramErrorSink({});
    pumpUntilIdle();
    return failed;
}

} // namespace

int RunScriptHeadless(const QString &scriptPath, QTextStream &out, QTextStream &err)
{
    pumpUntilIdle();
    WeakRef<TOldMainTool> mainTool =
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

    port::Host *previousHost = &port::host();
    ConsoleHost host(err, *previousHost);
    port::setHost(&host);

    // A text that begins with the program heading is a program; anything
    // else, and a file that cannot be read (which line mode reports), runs
    // line by line, also a line script whose first line holds the word
    // "program" in a path or a comment.
    DecodedText text;
    const bool readable = ReadTextFile(scriptPath, text);
    const QStringList lines = readable ? SplitTextLines(text.text) : QStringList();
    const bool failed =
        readable && BeginsWithProgramHeading(lines) ? runProgram(scriptPath, lines, err) : runLines(scriptPath, err);

    port::setHost(previousHost);
    if (TOldMainTool *tool = mainTool.get())
        tool->SetProtocolListener({});
    return failed ? 1 : 0;
}

} // namespace pluvo
