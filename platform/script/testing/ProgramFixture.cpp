/*
 * Builds a world in SetUp(), compiles and runs program texts in it, and takes it down again in
 * TearDown(). A program's output arrives as children of the list "out", whose names run() returns
 * as lines. Run-time errors come through a process-wide sink into runTimeErrors, whereas compile
 * errors are exceptions that compileError() turns into a value.
 */
#include "ProgramFixture.h"

#include "ScriptFixture.h"

#include "platform/script/program/e_QexProgram.h"

namespace pluvo::test {

namespace {

// Output routines every test program has.
const char *const kOutputRoutines = R"(
PROCEDURE Pis(t: STRING);
BEGIN
  WORLD\out.NextName := t;
END;
PROCEDURE PisI(n: INTEGER);
BEGIN
  WORLD\h.AsInteger := n;
  WORLD\out.NextName := WORLD\h.Value;
END;
PROCEDURE PisB(b: BOOLEAN);
BEGIN
  IF b THEN Pis('TRUE') ELSE Pis('FALSE');
END;
)";

} // namespace

void ProgramTest::SetUp()
{
    registerScriptTestClasses();
    mainTool = TOldMainTool::NewWithWorld();
    world = World();
    out = new TStringListElement;
    out->SetName(QStringLiteral("out"));
    out->SetSimple(true);
    world->AddElement(out);
    auto *helper = new TStringElement;
    helper->SetName(QStringLiteral("h"));
    world->AddElement(helper);
    data = addTestData(*world);
    SetProgramErrorSink([this](const TLangError &e) { runTimeErrors.push_back(e.ErrorNumber()); });
}

void ProgramTest::TearDown()
{
    // The sink's lambda holds this fixture, so it is removed first; the program is released while
    // its world still exists.
    SetProgramErrorSink({});
    compiled.reset();
    delete world;
    SetWorld(nullptr);
}

QString ProgramTest::program(const QString &body, const QString &routines, const QString &variables)
{
    // The output routines stand ahead of the given ones, which can therefore call Pis.
    return QStringLiteral("PROGRAM T;") + QString::fromUtf8(kOutputRoutines) + routines +
           QStringLiteral("\nBEGIN\n") + variables + QLatin1Char('\n') + body + QStringLiteral("\nEND.");
}

QStringList ProgramTest::run(const QString &text)
{
    // Output and errors of an earlier run are dropped here; the count in ends is not, so it adds
    // up over the runs of a test.
    out->FreeAll();
    runTimeErrors.clear();
    compiled.reset(CompileProgram(text.split(QLatin1Char('\n'))));
    compiled->SetOnEnd([this] { ++ends; });
    compiled->Run();
    QStringList lines;
    for (TElement *e : out->Children())
        lines << e->GetName();
    return lines;
}

QStringList lines(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

CompileFailure ProgramTest::compileError(const QString &text)
{
    try {
        std::unique_ptr<TQexProgram> p(CompileProgram(text.split(QLatin1Char('\n'))));
    } catch (const TCompilerError &e) {
        return {e.ErrorNumber(), e.Line(), e.Position(), e.message()};
    }
    // A text that compiles gives the defaults: number 0, line and position -1.
    return {};
}

} // namespace pluvo::test
