/*
 * Sets up a world with the DATA model and one interpreter, and feeds scripts to that interpreter.
 * run() and line() both load text into cmd, execute it and read its result lines; value() builds
 * on line(). Errors go through a process-wide sink into the errors list, which grows until the
 * test ends.
 */
#include "ScriptFixture.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

namespace pluvo::test {

void registerScriptTestClasses()
{
    RegisterCoreClasses();
    RegisterScriptClasses();
}

TOwnerEntity *addTestData(TEntity &parent)
{
    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("DATA"));
    parent.AddElement(data);
    for (const char *name : {"A", "B", "C"}) {
        auto *child = new TStringEntity;
        child->SetName(QString::fromLatin1(name));
        // Child "A" gets the value "va".
        child->SetValue(QStringLiteral("v") + QString::fromLatin1(name).toLower());
        data->AddElement(child);
    }
    return data;
}

void ScriptTest::SetUp()
{
    registerScriptTestClasses();
    mainTool = TOldMainTool::NewWithWorld();
    world = World();
    data = addTestData(*world);
    cmd = new TCommandLine;
    SetScriptErrorSink([this](const TCommandLine &reporter, int code, const QString &text) {
        // SourceLine() counts from 0, the stored line from 1.
        errors.push_back({code, text, reporter.SourceLine() + 1, reporter.SourceFile()});
    });
}

void ScriptTest::TearDown()
{
    // The sink's lambda refers to this fixture and must not outlive it.
    SetScriptErrorSink({});
    delete cmd;
    delete world; // the main tool, DATA and every waiting message
    SetWorld(nullptr);
}

QStringList ScriptTest::run(const QString &script)
{
    cmd->SetLines(script.split(QLatin1Char('\n')));
    cmd->DoIt();
    return cmd->ResultLines();
}

QStringList ScriptTest::line(const QString &text)
{
    cmd->SetLine(text);
    cmd->DoIt();
    // The results are fetched before the line is cleared for the next call.
    const QStringList out = cmd->ResultLines();
    cmd->SetLine(QString());
    return out;
}

QString ScriptTest::value(const QString &text)
{
    const QStringList out = line(text);
    // Any count but one becomes a text such as "<0 lines>", so a comparison fails with the count
    // visible.
    return out.size() == 1 ? out.first() : QStringLiteral("<%1 lines>").arg(out.size());
}

void ScriptTest::pump()
{
    // The limit of 100 rounds ends the loop even when handling a message keeps posting new ones.
    for (int i = 0; i < 100 && world->Queue().PendingCount() > 0; ++i)
        ProcessPendingMessages();
}

std::vector<int> ScriptTest::errorCodes() const
{
    std::vector<int> codes;
    for (const ReportedError &e : errors)
        codes.push_back(e.code);
    return codes;
}

} // namespace pluvo::test
