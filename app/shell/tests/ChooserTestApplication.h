#pragma once

// The widget application of the chooser library's tests, made by the first
// test that needs it and kept to the end of the process: a QApplication
// destroyed among the statics outlives the file system models' threads.

#include <QApplication>

namespace vorem::shell::test {

inline void EnsureChooserTestApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_shell_chooser";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
}

} // namespace vorem::shell::test
