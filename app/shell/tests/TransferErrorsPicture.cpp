// A picture of the error window of the map-to-plan transfer under a
// virtual X screen: the error table of three stand groups shown in the
// data-entry grid.
//
//     vorem_transfer_errors_picture out.png

#include "app/shell/ForestryWork.h"

#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/NacteniZKyru.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QWidget>

// Builds three errors in memory, writes them to a table in a temporary folder and lets
// ShowTransferErrors open that table, with a callback that grabs the window. The same path serves
// the writing and the showing, so a failed write ends the run with 1 before any window opens. A
// picture that was not saved also gives 1, a wrong number of arguments 2.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "použití: vorem_transfer_errors_picture <obrázek.png>\n";
        return 2;
    }
    // The error list's classes, as the program registers them at start.
    pluvo::InitForestUnitModule();
    QTemporaryDir dir;
    pluvo::TOznaceniPorSkupinyHlaskaChybyMN errors;
    const struct {
        int odd;
        const char *dil, *por, *psk;
        int cislo;
        const char *text;
    } rows[] = {{1, "A", "1", "1A1a", 1, "Skupina není v mapě"},
                {2, "B", "3", "2B3b", 4, "Plocha skupiny v mapě je nulová"},
                {12, "C", "10", "12C10", 7, "Bezlesí chybí v popisu porostů; doplňte je nebo je v mapě smažte"}};
    for (const auto &r : rows) {
        auto *e = new pluvo::TOznaceniPorSkupinyHlaskaChyby;
        e->FOdd = r.odd;
        e->FDil = QString::fromLatin1(r.dil);
        e->FPor = QString::fromLatin1(r.por);
        e->FPsk = QString::fromLatin1(r.psk);
        e->FcisloChyby = r.cislo;
        // The messages hold letters such as "ě" that Latin-1 lacks, so they are read as UTF-8; the
        // codes above are plain ASCII.
        e->FHlaskaChyby = QString::fromUtf8(r.text);
        errors.AddElement(e);
    }
    const QString table = vorem::shell::TransferErrorTablePath(dir.path());
    if (!errors.ulozSeDoTabulky(table)) {
        err << "Tabulku chyb " << table << " nelze zapsat\n";
        return 1;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    // Stays false if the callback is not run, and is read straight after the call, so the picture
    // has to be taken before ShowTransferErrors returns.
    bool saved = false;
    vorem::shell::ShowTransferErrors(table, nullptr, [&](QWidget &window) {
        window.move(40, 40);
        window.show();
        // Twenty rounds of 25 ms give the window at least half a second, so events that arrive
        // late are handled too.
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(25);
        }
        saved = window.grab().save(picture);
    });
    if (!saved)
        err << "Obrázek " << picture << " nelze zapsat\n";
    return saved ? 0 : 1;
}
