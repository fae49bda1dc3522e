// Writes the sample project into the folder given as the first parameter;
// run when VOREM is built, so the sample comes from our own code. A second
// parameter names the program's species symbol table ("KYR/Zn.zuk"): when
// no such file is there, an empty table is written, so that opening the
// sample in a fresh build does not stop at the missing table's message.
// The sample plan (a generation-98 store of the same unit and the script
// that walks it) goes into the folder too; the program's folder, where the
// store's code lists are kept, is the one above the sample folder. The
// project file and its maps file ("Vzor.ZMP", one thematic map of the
// layers of the sample's data file, WriteSampleMaps) come last.

#include "app/sample/SampleLayout.h"
#include "app/sample/SampleMapModels.h"
#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"
#include "app/sample/SampleRasters.h"
#include "app/shell/core/LayerRolesFile.h"
#include "app/shell/core/ShellRegistration.h"
#include "app/shell/core/e_Project.h"
#include "platform/core/modelfile/ModelFileWriter.h"

#include <QDir>
#include <QFileInfo>

#include <QGuiApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2 && argc != 3) {
        err << "použití: vorem_sample <složka> [<tabulka druhů>]\n";
        return 2;
    }
    vorem::sample::RegisterSampleClasses();
    QString reason;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!vorem::sample::WriteSampleProject(folder, &reason)) {
        err << "Vzorový projekt nelze zapsat: " << reason << "\n";
        return 1;
    }
    const QString programFolder = QFileInfo(QDir(folder).absolutePath()).absolutePath();
    if (!vorem::sample::WriteSampleBlocks(folder, programFolder, &reason)) {
        err << "Bloky vzorové mapy nelze zapsat: " << reason << "\n";
        return 1;
    }
    if (!vorem::sample::WriteSampleMapModels(folder, &reason)) {
        err << "Mapové modely vzoru nelze zapsat: " << reason << "\n";
        return 1;
    }
    if (!vorem::sample::WriteSampleLayout(folder, &reason)) {
        err << "Rozvržení vzorové mapy nelze zapsat: " << reason << "\n";
        return 1;
    }
    if (!vorem::sample::WriteSampleOverlayScripts(programFolder, &reason)) {
        err << "Skripty překryvů nelze zapsat: " << reason << "\n";
        return 1;
    }
    if (!vorem::sample::WriteSampleRasters(folder, &reason)) {
        err << "Rastry vzorové mapy nelze zapsat: " << reason << "\n";
        return 1;
    }
    if (!vorem::sample::WriteSamplePlan(folder, programFolder, &reason)) {
        err << "Vzorový plán nelze zapsat: " << reason << "\n";
        return 1;
    }
    if (!vorem::sample::WriteSampleCursorRules(folder, &reason)) {
        err << "Pravidla pohybu kurzoru nelze zapsat: " << reason << "\n";
        return 1;
    }
    // The project file beside the data, so the sample opens as a project.
    pluvo::InitShellModule();
    pluvo::TVOZIRUVEProject project;
    project.SetName(QString::fromLatin1(vorem::sample::kProjectName));
    project.Author = QStringLiteral("VOREM");
    project.Comment = QStringLiteral("Vzorový lesní celek: 12 oddělení, 108 porostů");
    project.Year = 2026;
    try {
        pluvo::SaveModelFile(&project, QDir(folder).filePath(project.GetName() + QStringLiteral(".ZPR")));
    } catch (const std::exception &e) {
        err << "Projektový soubor nelze zapsat: " << e.what() << "\n";
        return 1;
    }
    // The layers the installed tools work on, chosen for the sample.
    if (!vorem::shell::WriteLayerRoles(QDir(folder).filePath(project.GetName() + QStringLiteral(".ZPR")),
                                       vorem::sample::SampleLayerRoles(), &reason)) {
        err << "Volbu vrstev vzoru nelze zapsat: " << reason << "\n";
        return 1;
    }
    // The project's maps file: one thematic map of the layers of the
    // sample's data file, in its order (the map window shows the map),
    // bound to the project data when the project is opened.
    if (!vorem::sample::WriteSampleMaps(folder, QDir(folder).filePath(project.GetName() + QStringLiteral(".ZMP")),
                                        &reason)) {
        err << "Soubor map projektu nelze zapsat: " << reason << "\n";
        return 1;
    }
    const QString species = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!species.isEmpty() && !QFileInfo::exists(species)) {
        pluvo::TOwnerEntity table;
        table.SetName(QStringLiteral("Znacky_DBF"));
        try {
            QDir().mkpath(QFileInfo(species).absolutePath());
            pluvo::SaveModelFile(&table, species);
        } catch (const std::exception &e) {
            err << "Tabulku druhů nelze zapsat: " << e.what() << "\n";
            return 1;
        }
    }
    return 0;
}

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the map's texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}
