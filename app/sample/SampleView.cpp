// Shows the sample map over its rasters in a window, from a little farther
// out than the unit's extent so the tiles around it show: the sample folder is
// the first parameter, a WMS address the optional second. Used to take a
// screenshot under xvfb-run; the window closes by itself after a while
// when VOREM_VIEW_SECONDS is set.

#include "app/sample/SampleProject.h"
#include "app/sample/SampleRasters.h"
#include "platform/display/rasters/RastersRegistration.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "použití: vorem_sample_view <složka vzoru> [<adresa WMS>]\n";
        return 2;
    }
    vorem::sample::RegisterSampleClasses();
    pluvo::InitDisplayRastersModule();
    QString reason;
    const QImage map = vorem::sample::RenderSampleMapWithRasters(
        QString::fromLocal8Bit(argv[1]), 1200, 900, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString(), 0.75,
        &reason);
    if (map.isNull()) {
        err << reason << "\n";
        return 1;
    }
    QLabel window;
    window.setWindowTitle(QStringLiteral("Mapa – Vzor"));
    window.setPixmap(QPixmap::fromImage(map));
    window.setFixedSize(map.size());
    window.move(0, 0);
    window.show();
    if (const int seconds = qEnvironmentVariableIntValue("VOREM_VIEW_SECONDS"); seconds > 0)
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
