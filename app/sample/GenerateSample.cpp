// Writes the sample project into the folder given as the only parameter;
// run when VOREM is built, so the sample comes from our own code.

#include "app/sample/SampleProject.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "použití: vorem_sample <složka>\n";
        return 2;
    }
    vorem::sample::RegisterSampleClasses();
    QString reason;
    if (!vorem::sample::WriteSampleProject(QString::fromLocal8Bit(argv[1]), &reason)) {
        err << "Vzorový projekt nelze zapsat: " << reason << "\n";
        return 1;
    }
    return 0;
}

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the map's texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}
