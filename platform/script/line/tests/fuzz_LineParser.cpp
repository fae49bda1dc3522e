#include "fuzz_LineParser.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/script/line/t_CommandLine.h"
#include "platform/script/program/t_ProgramCompiler.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

namespace {

constexpr int kMaxLines = 2000;
int g_lines = 0;
constexpr int kMaxProgramSteps = 20000;
int g_programSteps = 0;

// Lets the world's messages run between lines, as the program does, and
// ends the run (at every nesting level) once the budget of lines is spent.
void countingPump()
{
    pluvo::ProcessWorldMessages();
    if (++g_lines > kMaxLines)
        throw pluvo::EPluvoError(QStringLiteral("fuzz: line budget spent"));
}

// Ends a program's run once its budget of loop passes and calls is spent.
void countingStep()
{
    if (++g_programSteps > kMaxProgramSteps)
        throw pluvo::EPluvoError(QStringLiteral("fuzz: step budget spent"));
}

// Compiles and runs a program; its errors, compile and run time alike, end
// the input.
void runProgram(const QStringList &lines)
{
    g_programSteps = 0;
    pluvo::SetQexRunHook(&countingStep);
    try {
        std::unique_ptr<pluvo::TQexProgram> program(pluvo::CompileProgram(lines));
        program->Run();
    } catch (const std::exception &) {
    }
    pluvo::SetQexRunHook(nullptr);
}

pluvo::TOwnerEntity *addEntity(pluvo::TEntity *parent, const char *name)
{
    auto *e = new pluvo::TOwnerEntity;
    e->SetName(QString::fromLatin1(name));
    parent->AddElement(e);
    return e;
}

// A script may put an entity inside itself (x.NextElement = x, or the world
// into DATA). The program never frees its world; here it is freed after
// every input, so such links are taken out first.
void breakCycles(pluvo::TEntity *root)
{
    struct Frame {
        pluvo::TEntity *entity;
        int next;
    };
    std::vector<std::pair<pluvo::TEntity *, pluvo::TElement *>> links;
    QSet<const pluvo::TElement *> onPath{root};
    QSet<const pluvo::TElement *> done;
    std::vector<Frame> stack{{root, 0}};
    while (!stack.empty()) {
        Frame &top = stack.back();
        const auto &children = top.entity->Children();
        if (top.next >= int(children.size())) {
            onPath.remove(top.entity);
            done.insert(top.entity);
            stack.pop_back();
            continue;
        }
        pluvo::TElement *child = children[size_t(top.next++)];
        if (onPath.contains(child)) {
            links.emplace_back(top.entity, child);
        } else if (auto *sub = dynamic_cast<pluvo::TEntity *>(child); sub && !done.contains(sub)) {
            onPath.insert(sub);
            stack.push_back({sub, 0});
        }
    }
    for (auto &[holder, child] : links)
        while (holder->IndexOf(child) >= 0)
            holder->RemoveElement(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        pluvo::RegisterCoreClasses();
        pluvo::RegisterScriptClasses();
        return true;
    }();
    (void)ready;
    // Relative file names of scripts (CALL, INCLUDE, INI tools) stay in a
    // scratch folder.
    static QTemporaryDir scratch;
    pluvo::SetProgramFolder(scratch.path());
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(scratch.path());

    pluvo::TOldMainTool::NewWithWorld();
    pluvo::TWorld *world = pluvo::World();
    pluvo::SetMessagePump(&countingPump);
    g_lines = 0;
    pluvo::TOwnerEntity *model = addEntity(world, "DATA");
    addEntity(addEntity(model, "Vrstvy"), "Lesy");
    auto *list = new pluvo::TStringListElement;
    list->SetName(QStringLiteral("SEZNAM"));
    list->AddNameString(QStringLiteral("klic"), QStringLiteral("hodnota"));
    model->AddElement(list);

    const pluvo::DecodedText text =
        pluvo::DecodeTextBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QStringList lines = pluvo::SplitTextLines(text.text);
    if (pluvo::IsProgramText(lines)) {
        runProgram(lines);
    } else {
        pluvo::TCommandLine interpreter;
        interpreter.SetByDDE(true);
        interpreter.SetLines(lines);
        interpreter.DoIt();
    }
    breakCycles(world);
    delete world;
    pluvo::SetProgramFolder(QString());
    QDir::setCurrent(previousDir);
    return 0;
}
