/*
 * Runs script-built controls in tests by way of the main tool: one generated script builds data
 * and a form, another records which element the posting control has selected. The two scripts and
 * the C++ side share only the world, where results are found by element name. The suite makes the
 * application object before any test's setup registers the classes.
 */
#include "app/shell/controls/tests/ControlsTestSupport.h"

#include "app/shell/controls/ControlsRegistration.h"
#include "app/shell/tools/ShellToolsRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/FormsRegistration.h"

#include <QApplication>

namespace pluvo::test {

void EnsureControlsTestApplication()
{
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "test_shell_controls";
    static char *argv[] = {name, nullptr};
    // Made once and kept to the end of the process: Qt's own objects must
    // not outlive it at exit.
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

void ControlsTest::SetUpTestSuite()
{
    EnsureControlsTestApplication();
}

void ControlsTest::SetUp()
{
    ShellTest::SetUp();
    InitFormsModule();
    InitShellToolsModule();
    InitShellControlsModule();
}

TFormTool *ControlsTest::runFormScript(const QStringList &children, const QString &controls)
{
    writeProgramFile(
        QStringLiteral("klik.qex"),
        QStringLiteral("WORLD.Vysledek.Value = WORLD.MainTool.ScriptSender.SelectedElement.Name\n"));
    QString script = QStringLiteral("vysledek:TStringEntity = CREATE(TStringEntity, Vysledek)\n"
                                    "WORLD.NextElement = vysledek\n"
                                    "porosty:TOwnerEntity = CREATE(TOwnerEntity, Porosty)\n"
                                    "WORLD.NextElement = porosty\n");
    // Names go in unquoted: A1 becomes porosty.CREATEELEMENT(TStringEntity, A1).
    for (const QString &child : children)
        script += QStringLiteral("porosty.CREATEELEMENT(TStringEntity, %1)\n").arg(child);
    // The control lines are inserted verbatim, so they must end with a newline or the last one
    // runs into okno.Visible.
    script += QStringLiteral("okno:TFormTool = CREATE(TFormTool, Okno)\n"
                             "WORLD.NextElement = okno\n") +
              controls + QStringLiteral("okno.Visible = 'TRUE'\n");
    writeProgramFile(QStringLiteral("formular.qex"), script);
    mainTool->SetPropertyStringByName(QStringLiteral("ExecuteScript"), QStringLiteral("formular.qex"));
    pump();
    return dynamic_cast<TFormTool *>(World()->FindElementName(QStringLiteral("Okno")));
}

QString ControlsTest::clickResult() const
{
    auto *result = dynamic_cast<TStringEntity *>(World()->FindElementName(QStringLiteral("Vysledek")));
    // A missing entity compares equal to an empty value here.
    return result ? result->Value() : QString();
}

} // namespace pluvo::test

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the windows' texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    // Matches leaks whose allocation stack passes through that library.
    return "leak:libfontconfig.so";
}
