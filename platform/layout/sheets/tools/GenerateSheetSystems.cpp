// vorem-klady <program folder>: writes the sheet list of the derived state
// map and the two cadastral sheet grids into the program's folder.

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/layout/sheets/SheetSystemFiles.h"
#include "platform/layout/sheets/e_CadastralSheets.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorem-klady <program folder>\n");
        return 2;
    }
    pluvo::RegisterCadastralSheetClasses();
    QString error;
    if (!pluvo::WriteSheetSystemFiles(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
