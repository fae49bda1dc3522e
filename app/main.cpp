// The VOREM program: starts the platform and, given --classes, lists the
// class registry.

#include "platform/core/CoreRegistration.h"
#include "platform/core/ProgramPaths.h"
#include "platform/core/e_PluvoClasses.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

void printRegistry(QTextStream &out)
{
    pluvo::TPluvoClasses *registry = pluvo::PluvoClasses();
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("Class"), -32)
               .arg(QStringLiteral("ID"), 5)
               .arg(QStringLiteral("Ancestor"), -28)
               .arg(QStringLiteral("Properties"));
    for (int i = 0; i < registry->GetCount(); ++i) {
        pluvo::TPluvoClass *entry = registry->Entry(i);
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(entry->GetName(), -32)
                   .arg(entry->GetID(), 5)
                   .arg(entry->AncestorClassName(), -28)
                   .arg(entry->PropCount());
    }
    out << registry->GetCount() << " classes\n";
}

} // namespace

int main(int argc, char **argv)
{
    pluvo::InitProgramFolder(argv[0]);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VOREM"));
    pluvo::RegisterCoreClasses();

    QTextStream out(stdout);
    if (app.arguments().contains(QStringLiteral("--classes"))) {
        printRegistry(out);
        return 0;
    }
    out << "VOREM: platform started, " << pluvo::PluvoClasses()->GetCount()
        << " classes registered (vorem --classes lists them)\n";
    return 0;
}
