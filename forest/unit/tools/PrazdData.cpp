// vorem-prazddata FOLDER: writes the templates of new sources into FOLDER:
// PRAZDDATA for Paradox sources and PrazdDatLite for SQLite sources, empty,
// from the stores' own table definitions. Run when VOREM is built, into
// the program's folder.

#include "forest/unit/sources/Zdroje.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "použití: vorem-prazddata ADRESÁŘ\n");
        return 2;
    }
    try {
        pluvo::VytvorSablonyZdroju(args[1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vorem-prazddata: %s\n", e.what());
        return 1;
    }
    return 0;
}
