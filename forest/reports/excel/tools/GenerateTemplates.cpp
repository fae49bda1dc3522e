// vorem-sablony <folder>: writes the templates of the summary workbooks
// into the folder ("sablony" beside the program when VOREM is built).

#include "forest/reports/excel/SablonySestav.h"

#include "platform/port/excel/ExcelError.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "použití: vorem-sablony <složka>\n");
        return 2;
    }
    try {
        for (const QString &file : pluvo::ZapisSablonySestav(args[1]))
            std::printf("%s\n", qPrintable(file));
    } catch (const excel::ExcelError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
