/*
 * Builds a second project on disk by writing the sample project, renaming the layers in its data
 * and saving the result under another project name. The table of layer names is the single source
 * for the renaming, for the layer roles and for tests that look a layer up. Write has to succeed
 * before Open, which loads the project file it made and opens its map.
 */
#include "app/shell/map/testing/SecondProjectFixture.h"

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace pluvo::test {

namespace {
const QString kName = QStringLiteral("Druhy");
}

const QMap<QString, QString> &SecondProjectFixture::LayerNames()
{
    static const QMap<QString, QString> names{
        {QStringLiteral("Porosty"), QStringLiteral("PorostyLHP")},
        {QStringLiteral("Linie"), QStringLiteral("LinieMapy")},
        {QStringLiteral("Body"), QStringLiteral("BodyMapy")},
        {QStringLiteral("Popisy"), QStringLiteral("PopisyMapy")},
        {QStringLiteral("SkupinyLinie"), QStringLiteral("HraniceSKP")},
        {QStringLiteral("SkupinyPlochy"), QStringLiteral("PlochySKP")},
        {QStringLiteral("Poznamky"), QStringLiteral("PoznamkyLesnika")},
        {QStringLiteral("ParcelyCasti"), QStringLiteral("CastiPozemku")},
        {QStringLiteral("ParcelyCastiLinie"), QStringLiteral("HraniceCastiPozemku")},
        {QStringLiteral("Rastry"), QStringLiteral("Podklady")},
        {QStringLiteral("Tezby"), QStringLiteral("TezebniPlochy")},
        {QStringLiteral("Konstrukce"), QStringLiteral("KonstrukcniLinie")},
        {QStringLiteral("SLU"), QStringLiteral("VrstvaSlucek")},
        {QStringLiteral("Anotace"), QStringLiteral("AnotaceTextu")},
    };
    return names;
}

QString SecondProjectFixture::SecondLayerName(const QString &sampleLayer)
{
    // The default of the lookup is the name asked for: "Porosty" gives "PorostyLHP", while a name
    // absent from the table comes back unchanged.
    return LayerNames().value(sampleLayer, sampleLayer);
}

QMap<QString, QString> SecondProjectFixture::LayerRoles()
{
    const QString data = QStringLiteral("ObjectModel.DATA.");
    QMap<QString, QString> roles = vorem::sample::SampleLayerRoles();
    // The prefix is cut off by its length alone, so each sample role must begin with it:
    // "ObjectModel.DATA.Linie" is cut to "Linie" and becomes "ObjectModel.DATA.LinieMapy".
    for (auto it = roles.begin(); it != roles.end(); ++it)
        it.value() = data + SecondLayerName(it.value().mid(data.size()));
    return roles;
}

QString SecondProjectFixture::ProjectFile(const QString &folder)
{
    return QDir(folder).filePath(kName + QStringLiteral(".ZPR"));
}

bool SecondProjectFixture::Write(const QString &folder, const QString &programFolder, QString *reason)
{
    vorem::sample::RegisterSampleMapModelClasses();
    // The first part that fails stops the rest; when the folder itself cannot be made, the reason
    // is left untouched.
    if (!QDir().mkpath(folder) || !vorem::sample::WriteSampleProject(folder, reason) ||
        !vorem::sample::WriteSampleBlocks(folder, programFolder, reason) ||
        !vorem::sample::WriteSampleMapModels(folder, reason))
        return false;
    // The sample's data under the second project's layer names, in the
    // second project's data file; the sample's own data file goes.
    const QString sampleData = vorem::sample::DataFileName(folder);
    // Errors thrown while loading or saving end here as a reason and false, so callers need no
    // handler of their own.
    try {
        std::unique_ptr<TElement> data(LoadModelFile(sampleData));
        auto *entity = dynamic_cast<TEntity *>(data.get());
        // The cast also gives null when nothing was loaded, so both cases end with the same
        // reason.
        if (!entity) {
            if (reason)
                *reason = QStringLiteral("data vzoru nelze přečíst");
            return false;
        }
        // Only the direct children are renamed, in the loaded copy; the sample's file is not
        // written again.
        for (TElement *layer : entity->Children())
            layer->SetName(SecondLayerName(layer->GetName()));
        SaveModelFile(entity, QDir(folder).filePath(kName + QStringLiteral(".zuk")));
        TVOZIRUVEProject project;
        project.SetName(kName);
        project.Comment = QStringLiteral("Druhý projekt testů: data vzoru pod jinými jmény vrstev");
        SaveModelFile(&project, ProjectFile(folder));
    } catch (const std::exception &e) {
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return false;
    }
    // Removed only once both new files are saved, so a failure before this leaves the sample's
    // data in place.
    QFile::remove(sampleData);
    return true;
}

TGraphicForm *SecondProjectFixture::Open(TMainTool &mainTool, const QString &folder)
{
    if (!mainTool.LoadProjectFromFile(ProjectFile(folder)))
        return nullptr;
    return vorem::shell::OpenProjectMap(mainTool, vorem::sample::kSampleVirtualScale);
}

} // namespace pluvo::test
