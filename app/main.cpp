// The VOREM program: module initialisations, the main tool with its world,
// then (until the desktop shell exists) a report of what started.
// Given --classes, the class registry is listed.

#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "platform/core/Startup.h"
#include "platform/core/e_PluvoClasses.h"
#include "platform/core/e_World.h"
#include "platform/core/t_OldMainTool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace {

void printRegistry(QTextStream &out)
{
    pluvo::TPluvoClasses *registry = pluvo::PluvoClasses();
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("Class"), -36)
               .arg(QStringLiteral("ID"), 5)
               .arg(QStringLiteral("Ancestor"), -32)
               .arg(QStringLiteral("Properties"));
    for (int i = 0; i < registry->GetCount(); ++i) {
        pluvo::TPluvoClass *entry = registry->Entry(i);
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(entry->GetName(), -36)
                   .arg(entry->GetID(), 5)
                   .arg(entry->AncestorClassName(), -32)
                   .arg(entry->PropCount());
    }
    out << registry->GetCount() << " classes\n";
}

// What start-up wrote into the main tool's protocol.
void printProtocol(QTextStream &out)
{
    pluvo::TWorld *world = pluvo::World();
    auto *mainTool = world ? dynamic_cast<pluvo::TOldMainTool *>(world->MainToolIfAny()) : nullptr;
    if (!mainTool)
        return;
    for (const QString &line : mainTool->Protocol())
        out << "protokol: " << line << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    std::unique_ptr<QCoreApplication> app;
    const bool listClasses = [&] {
        for (int i = 1; i < argc; ++i)
            if (QByteArray(argv[i]) == "--classes")
                return true;
        return false;
    }();

    // The layers above the object model, in the program's module order.
    pluvo::AddModuleInitialisation("code lists", &pluvo::InitCodeListsModule);
    pluvo::AddModuleInitialisation("forest model", &pluvo::InitForestModelModule);

    pluvo::StartupHooks hooks;
    hooks.initApplication = [&] { app = std::make_unique<QCoreApplication>(argc, argv); };
    hooks.runMessageLoop = [&] {
        QTextStream out(stdout);
        printProtocol(out);
        if (listClasses)
            printRegistry(out);
        else
            out << "VOREM: platform started, " << pluvo::PluvoClasses()->GetCount()
                << " classes registered (vorem --classes lists them)\n";
        return 0;
    };
    return pluvo::RunProgram(argc, argv, hooks);
}
