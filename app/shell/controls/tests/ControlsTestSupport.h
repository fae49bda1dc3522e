#pragma once

// The shell's test world with an application object that shows widgets
// (on the offscreen platform in the tests) and the classes of the desktop's
// tool windows registered.

#include "app/shell/core/tests/ShellTestSupport.h"
#include "platform/forms/t_FormTool.h"

namespace pluvo::test {

// The application object of the controls' tests (it shows widgets), made
// once and kept to the end of the process.
void EnsureControlsTestApplication();

class ControlsTest : public ShellTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Runs a script that makes the entity "Porosty" (variable porosty) with
    // string entities of the names as its children, the entity "Vysledek"
    // that "klik.qex" sets to the name of the element its sender has
    // selected, and the form tool "Okno" (variable okno) shown after the
    // lines of the controls. Answers the form, none when the script failed.
    TFormTool *runFormScript(const QStringList &children, const QString &controls);
    // What "klik.qex" wrote last.
    QString clickResult() const;
};

} // namespace pluvo::test
