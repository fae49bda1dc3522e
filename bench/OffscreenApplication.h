#pragma once

// The Qt application that the benchmarks of drawing and windows need, made
// once on Qt's offscreen platform. The caller includes the header of the
// application class it asks for (QGuiApplication, or QApplication for
// widgets).

#include <QByteArray>
#include <QCoreApplication>

namespace bench {

// Makes an application of class App named `name` unless one exists. With
// VOREM_BENCH_ON_DISPLAY set, on the display the environment names (a
// benchmark of windows timed as a window manager shows them).
template <typename App> void StartOffscreenApplication(const char *name)
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static QByteArray program(name);
    static char *argv[] = {program.data(), nullptr};
    if (qEnvironmentVariableIsEmpty("VOREM_BENCH_ON_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new App(argc, argv);
}

} // namespace bench
