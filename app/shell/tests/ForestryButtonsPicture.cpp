// A picture of the main window with its forestry buttons under a virtual X
// screen: ForestryButtonsPicture <picture.png>.

#include "app/shell/ForestryButtons.h"
#include "app/shell/MainWindow.h"

#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"

#include <QApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QThread>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    pluvo::TOldMainTool::NewWithWorld();
    int rc = 0;
    {
        // The window lives in this inner block so that it is destroyed before the world is
        // deleted.
        vorem::shell::MainWindow window(nullptr, QString());
        vorem::shell::InstallForestryButtons(window, vorem::shell::ForestryTransfer());
        window.Memo1()->setPlainText(QStringLiteral(" - Tvorba překryvu \n1 A 1A1 LT: 2A\n prekryv hotov "));
        window.show();
        // Twenty rounds with 25 ms pauses give the window about half a second to be shown and laid
        // out before it is grabbed.
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(25);
        }
        // An unwritable picture is reported only through the exit code 1.
        rc = window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    delete pluvo::World();
    return rc;
}
