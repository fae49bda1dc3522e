// vorem-prazddata FOLDER: writes the templates of new Paradox sources into
// FOLDER/PRAZDDATA: ZDROJ with every data table of a generation-98 store
// and PHS with its plan-level tables, all empty, from the store's own
// table definitions. Run when VOREM is built, into the program's folder.

#include "forest/stores/paradox/Ovr98.h"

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
    const QString templates = QDir(args[1]).filePath(QStringLiteral("PRAZDDATA"));
    try {
        QDir(templates).removeRecursively();
        pluvo::TOvr98::createStore(QDir(templates).filePath(QStringLiteral("ZDROJ")));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vorem-prazddata: %s\n", e.what());
        return 1;
    }
    return 0;
}
