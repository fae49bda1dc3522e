// The desktop's windows under a window manager, as a forester sees them on
// a screen of 1600 × 1000: the script editor at its default place (the
// screen's top left corner), the layer import dialog on a folder, a dialog
// in the middle of the screen with its "Přezobrazit" button and the
// protocol window its first line opened. Each window's frame, title bar
// included, must lie on the screen, and the dialog's button must not be
// covered by the protocol window; then the host's file dialog in its
// detail view, opened where a person once left its columns narrow: the
// size, kind and date of each file whole, the names keeping room. Prints
// a line per window, writes a picture of the screen and one of the file
// dialog, answers 0 when every check held.
//
//     vorem_window_frames_picture out.png
//
// Run under xvfb-run; the window manager (openbox) is started here when
// the machine has one, so that the windows get their frames.

#include "app/shell/Desktop.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/QtHost.h"
#include "app/shell/map/LayerImportDialog.h"
#include "platform/script/ui/ScriptEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    if (argc != 2) {
        err << "použití: vorem_window_frames_picture <obrázek.png>\n";
        return 2;
    }
    QTemporaryDir folder;
    QProcess manager;
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!openbox.isEmpty()) {
        // openbox runs its startup command once it manages the screen: the
        // windows open after that, framed as on a desktop.
        const QString ready = folder.filePath(QStringLiteral("openbox-ready"));
        manager.start(openbox, {QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        manager.waitForStarted();
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(ready) && manager.state() == QProcess::Running && waited.elapsed() < 60000)
            settle(20);
        if (!QFile::exists(ready)) {
            err << "openbox nepřevzal obrazovku\n";
            return 1;
        }
    }
    out << "správce oken: " << (openbox.isEmpty() ? QStringLiteral("žádný") : openbox) << "\n";

    // A settings folder of its own, where Qt's file dialog finds the narrow
    // columns a person once left it with.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    {
        QFileSystemModel model;
        QTreeView columns;
        columns.setModel(&model);
        for (int column = 1; column <= 3; ++column)
            columns.header()->resizeSection(column, 40);
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.beginGroup(QStringLiteral("FileDialog"));
        qt.setValue(QStringLiteral("treeViewHeader"), columns.header()->saveState());
        qt.setValue(QStringLiteral("viewMode"), QStringLiteral("Detail"));
    }
    // A folder of map data for the import dialog.
    QDir(folder.path()).mkpath(QStringLiteral("MAPA/POROSTY.BLK"));
    for (const char *name : {"MAPA/POROSTY.BLK/TN.ARE", "MAPA/POROSTY.BLK/TN.LIN", "MAPA/les.shp", "MAPA/les.dbf"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(1536, 'x'));
    }
    vorem::shell::Desktop desktop(true);
    // The script editor with no place saved yet.
    pluvo::TCommandLineDlg::SetSettingsFile(folder.filePath(QStringLiteral("vorem.ini")));
    auto *editor = new pluvo::TCommandLineDlg;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();

    vorem::shell::TF_layimpForm import;
    import.move(700, 40);
    import.SetFolder(folder.filePath(QStringLiteral("MAPA")));
    import.InFilter->setCurrentIndex(import.InFilter->count() - 1);
    import.InFile->setCurrentRow(0);
    import.show();

    // A dialog in the middle of the screen, then the first protocol line.
    QDialog thematic;
    thematic.setWindowTitle(QStringLiteral("Tematické mapy"));
    auto *layout = new QVBoxLayout(&thematic);
    layout->addWidget(new QLabel(QStringLiteral("Porosty, cesty, vodní toky"), &thematic), 1);
    auto *redraw = new QPushButton(QStringLiteral("&Přezobrazit"), &thematic);
    layout->addWidget(redraw);
    thematic.resize(560, 380);
    const QRect screen = app.primaryScreen()->availableGeometry();
    thematic.move(screen.center() - QPoint(280, 190));
    thematic.show();
    settle(800);
    desktop.AddProtocolLine(QStringLiteral("Přezobrazení mapy Porosty ..."));
    desktop.AddProtocolLine(QStringLiteral("Hotovo."));
    settle(1500);

    bool ok = true;
    // The import's folder in sight in its tree.
    const QRect folderRow = import.InDir->visualRect(import.InDir->currentIndex());
    const bool folderShown = import.InDir->viewport()->rect().contains(folderRow.center());
    out << (folderShown ? "v pořádku" : "CHYBA") << "  složka " << import.InDir->currentIndex().data().toString()
        << (folderShown ? " je vidět" : " není vidět") << " ve stromu importu\n";
    ok = ok && folderShown;
    out << "obrazovka: " << screen.width() << "x" << screen.height() << "\n";
    const QList<QWidget *> windows{editor, &import, &thematic, desktop.Protocol()};
    for (QWidget *window : windows) {
        if (!window) {
            out << "okno chybí\n";
            ok = false;
            continue;
        }
        const QRect frame = window->frameGeometry();
        const bool onScreen = screen.contains(frame);
        const bool framed = openbox.isEmpty() || frame.top() < window->geometry().top();
        out << (onScreen && framed ? "v pořádku" : "CHYBA") << "  \"" << window->windowTitle() << "\" rám " << frame.x()
            << "," << frame.y() << " " << frame.width() << "x" << frame.height() << ", vnitřek od " << window->geometry().y()
            << "\n";
        ok = ok && onScreen && framed;
    }
    const QPoint button = redraw->mapToGlobal(redraw->rect().center());
    QWindow *atButton = QGuiApplication::topLevelAt(button);
    const bool visible = atButton == thematic.windowHandle();
    out << (visible ? "v pořádku" : "CHYBA") << "  tlačítko Přezobrazit je " << (visible ? "vidět" : "zakryté") << "\n";
    ok = ok && visible;

    const QString picture = QString::fromLocal8Bit(argv[1]);
    QString base = picture;
    base.chop(4);
    // The whole import dialog in a picture of its own (…_import.png).
    bool saved = app.primaryScreen()->grabWindow(0).save(picture) &&
                 import.grab().save(base + QStringLiteral("_import.png"));
    editor->close();
    import.close();
    thematic.close();
    settle(100);

    // The file dialog of the desktop's host in its detail view, in a picture
    // of its own (…_file_dialog.png).
    QTimer::singleShot(300, [&] {
        auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!files) {
            saved = false;
            return;
        }
        files->setViewMode(QFileDialog::Detail);
        settle(1500);
        saved = app.primaryScreen()->grabWindow(0).save(base + QStringLiteral("_file_dialog.png")) && saved;
        const QRect frame = files->frameGeometry();
        const bool onScreen = screen.contains(frame);
        out << (onScreen ? "v pořádku" : "CHYBA") << "  \"" << files->windowTitle() << "\" rám " << frame.x() << ","
            << frame.y() << " " << frame.width() << "x" << frame.height() << "\n";
        ok = ok && onScreen;
        // The size, kind and date of each file whole in their columns
        // ("Soubor SHP", not "So…HP").
        if (auto *view = files->findChild<QTreeView *>(QStringLiteral("treeView"))) {
            const QModelIndex root = view->rootIndex();
            const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                for (int column = 1; column <= 3; ++column) {
                    const QString text = view->model()->index(row, column, root).data().toString();
                    const bool whole =
                        view->fontMetrics().horizontalAdvance(text) + margins <= view->header()->sectionSize(column);
                    if (!whole)
                        out << "CHYBA  sloupec " << column << " neukáže celé \"" << text << "\"\n";
                    ok = ok && whole;
                }
            const bool names = view->header()->sectionSize(0) >= 150;
            out << (names ? "v pořádku" : "CHYBA") << "  sloupec názvů široký " << view->header()->sectionSize(0)
                << ", sloupec druhu " << view->header()->sectionSize(2) << ", souborů " << view->model()->rowCount(root)
                << "\n";
            ok = ok && names && view->model()->rowCount(root) > 0;
        } else {
            out << "CHYBA  dialog nemá seznam souborů\n";
            ok = false;
        }
        files->reject();
    });
    QString chosen;
    desktop.Host().chooseFile(QStringLiteral("Otevřít vrstvu"), folder.filePath(QStringLiteral("MAPA")),
                              QStringLiteral("Všechny soubory (*.*)|*.*"), false, chosen);
    if (!saved)
        err << "Obrázek nelze zapsat\n";
    if (manager.state() != QProcess::NotRunning) {
        manager.terminate();
        manager.waitForFinished(2000);
    }
    return ok && saved ? 0 : 1;
}
