/*
 * Saves a picture of the screen either through Qt or by running an external program named in the
 * environment.
 */
#include "app/shell/map/testing/ScreenPicture.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

namespace pluvo::test {

bool GrabScreenPicture(const QString &file)
{
    const QString grab = qEnvironmentVariable("VOREM_SCREEN_GRAB");
    if (grab.isEmpty())
        return QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    QProcess grabber;
    QEventLoop loop;
    QObject::connect(&grabber, &QProcess::finished, &loop, &QEventLoop::quit);
    grabber.start(grab, {file, QStringLiteral("20")});
    if (!grabber.waitForStarted())
        return false;
    // A grabber that ended during the wait above has already emitted finished, and a loop entered
    // after that would never quit.
    if (grabber.state() != QProcess::NotRunning)
        loop.exec();
    return grabber.exitStatus() == QProcess::NormalExit && grabber.exitCode() == 0;
}

} // namespace pluvo::test
