// vorem-xml-schemas <folder>: writes the exchange document's DTD and XSD
// ("DATAISLH.dtd", "DATAISLH.xsd") into the folder.

#include "xml/export/ExchangeSchema.h"

#include "platform/core/elements/PluvoErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Returns 0 when both files are written, 1 when writing throws an EPluvoError and 2 when there is
// not exactly one argument.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "použití: vorem-xml-schemas <složka>\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        pluvo::xml::WriteExchangeSchemas(folder.filePath(QStringLiteral("DATAISLH.dtd")),
                                         folder.filePath(QStringLiteral("DATAISLH.xsd")));
    } catch (const pluvo::EPluvoError &e) {
        err << "vorem-xml-schemas: " << e.message() << "\n";
        return 1;
    }
    // The paths reach stdout only after both files are written, and messages go to stderr, so a
    // caller can read stdout as the list of results.
    QTextStream(stdout) << folder.filePath(QStringLiteral("DATAISLH.dtd")) << "\n"
                        << folder.filePath(QStringLiteral("DATAISLH.xsd")) << "\n";
    return 0;
}
