// Writes a picture of the screen with the main window after the program's
// own start scripts ran, its menu "LHP" dropped down: the items the start
// script SysReg.Qex gives the desktop, with their shortcuts.
//
//     vorem_desktop_menu_picture out.png

#include "app/shell/Desktop.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/core/ShellRegistration.h"
#include "app/shell/core/t_MainTool.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/script/run/ScriptRegistration.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>

#ifndef VOREM_APP_DATA
#error "VOREM_APP_DATA names the program's start scripts"
#endif

// Returns 2 for a wrong number of arguments, 1 when the picture cannot be saved or the menu is too
// short, and 0 otherwise.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "použití: vorem_desktop_menu_picture <obrázek.png>\n";
        return 2;
    }
    // The program folder: the start scripts and the menu's scripts.
    QTemporaryDir program, config;
    const QDir data(QStringLiteral(VOREM_APP_DATA));
    QDirIterator it(data.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The path below the data folder is kept, so a script in a subfolder lands in the same
        // subfolder of the temporary program folder.
        const QString target = QDir(program.path()).filePath(data.relativeFilePath(file));
        // QFile::copy does not create missing folders, so the target's folder is made first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    // QTemporaryDir::path() ends without a slash, so one is added. Both folders are set before the
    // world is made and DoIt runs.
    pluvo::SetProgramFolder(program.path() + QLatin1Char('/'));
    pluvo::SetUserConfigFolder(config.path() + QLatin1Char('/'));
    pluvo::RegisterCoreClasses();
    pluvo::InitScriptModule();
    pluvo::InitShellModule();
    pluvo::TMainTool::SetProgramParameters({});
    auto *tool = new pluvo::TMainTool;
    tool->CreateWorld();
    int rc = 0;
    {
        // The inner block makes the desktop go away before the world is deleted below.
        vorem::shell::Desktop desktop(false);
        // Connected before DoIt, so that messages posted during the start are delivered by the
        // processEvents rounds that follow.
        pluvo::DeliverMessagesFromEventLoop(*pluvo::World());
        tool->DoIt();
        vorem::shell::MainWindow *window = desktop.Window();
        window->move(20, 20);
        // Lets the posted messages and the window's layout settle before the menu's position is
        // read.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        QMenu *menu = window->ScriptMenu();
        const QRect item = window->menuBar()->actionGeometry(menu->menuAction());
        // popup() returns at once, where exec() would wait for a choice and the picture would
        // never be taken.
        menu->popup(window->menuBar()->mapToGlobal(item.bottomLeft()));
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        const QString picture = QString::fromLocal8Bit(argv[1]);
        // A dropped-down menu is a window of its own, so grabbing the main window alone would miss
        // it. The top left 900 by 600 pixels of the screen are taken instead.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 900, 600);
        if (!screen.save(picture)) {
            err << "Obrázek " << picture << " nelze zapsat\n";
            rc = 1;
        } else {
            QTextStream out(stdout);
            out << "hlavní okno s nabídkou LHP: " << picture << "\n";
            for (QAction *action : menu->actions())
                if (!action->isSeparator())
                    out << action->text() << "\t" << action->shortcut().toString() << "\n";
            // Separators count here although they are not printed: three items and one separator
            // make 4, and the program returns 1 even though the picture was written.
            if (menu->actions().size() < 5)
                rc = 1;
        }
        menu->hide();
    }
    delete pluvo::World();
    return rc;
}
