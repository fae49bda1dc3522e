// The tool groups "Jednotky" and "Popisy" of the map window, made by the
// program's own group scripts (app/data/Nastroje): every entry opens its
// parameter dialog with the project's layers to pick from, and a run of a
// representative tool changes the map data and draws the window again.

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/t_ToolDialogs.h"
#include "app/shell/map/LayerRoles.h"
#include "app/shell/core/LayerRolesFile.h"
#include "app/shell/map/testing/InstalledTools.h"
#include "app/shell/map/testing/SecondProjectFixture.h"
#include "gis/forest-editing/unit-tools/UnitToolsRegistration.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Colors.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/exchange/e_TopoLElement.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/editing/annotation/AnnotationRegistration.h"
#include "platform/port/ui/Host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QTemporaryDir>

#include <map>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

const QStringList kGroups = {QStringLiteral("Jednotky"), QStringLiteral("Popisy")};

class MapToolGroups : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        vorem::sample::RegisterSampleClasses();
        InitShellMapModule();
        InitForestUnitToolsModule();
        InitAnnotationModule();
        QLocale::setDefault(QLocale::c());
        palette = GlobalPaletteEntries();
        service = ServiceDirectory();
        QString reason;
        ASSERT_TRUE(vorem::sample::WriteSampleProject(sample.path(), &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleBlocks(sample.path(), programFolder(), &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleMapModels(sample.path(), &reason)) << reason.toStdString();
        TVOZIRUVEProject project;
        project.SetName(QStringLiteral("Vzor"));
        const QString projectFile = QDir(sample.path()).filePath(QStringLiteral("Vzor.ZPR"));
        SaveModelFile(&project, projectFile);
        // The sample's layers chosen for the roles, as the generator writes
        // them.
        ASSERT_TRUE(vorem::shell::WriteLayerRoles(projectFile, vorem::sample::SampleLayerRoles()));
        // A role the project has no layer for takes the first layer
        // offered: no test waits on the question.
        vorem::shell::SetLayerRoleQuestion([](const QList<vorem::shell::LayerRole> &roles,
                                              const QList<QPair<QString, QString>> &layers,
                                              QMap<QString, QString> &chosen) {
            for (const vorem::shell::LayerRole &role : roles)
                chosen.insert(role.role, layers.value(0).second);
            return !layers.isEmpty();
        });
    }
    void TearDown() override
    {
        TPLUVOForm::SetModalAnswerer(nullptr);
        vorem::shell::SetLayerRoleQuestion(nullptr);
        vorem::shell::ForgetSessionLayerRoles();
        SetGlobalPaletteEntries(palette);
        SetServiceDirectory(service);
        ControlsTest::TearDown();
    }

    // The sample's map window, its tool groups installed as the program
    // installs them at its start.
    TGraphicForm *open()
    {
        EXPECT_TRUE(InstallProgramTools(programFolder()));
        window = OpenSampleProject(*mainTool, sample.path());
        return findGroups();
    }
    // The second project: the sample's files under other layer names; the
    // roles are chosen in "Volba vrstev" as the sample chooses them.
    TGraphicForm *openSecond()
    {
        QString reason;
        EXPECT_TRUE(SecondProjectFixture::Write(second.path(), programFolder(), &reason)) << reason.toStdString();
        EXPECT_TRUE(InstallProgramTools(programFolder()));
        answerRolesAsTheSample();
        window = SecondProjectFixture::Open(*mainTool, second.path());
        return findGroups();
    }
    // A third project: the sample's TopoL blocks opened through their
    // layer script, with the blocks' texts; the roles as the person picks
    // them by the layers' names.
    TGraphicForm *openBlocks()
    {
        QString reason;
        EXPECT_TRUE(vorem::sample::WriteSampleBlocks(blocks.path(), programFolder(), &reason))
            << reason.toStdString();
        EXPECT_TRUE(InstallProgramTools(programFolder()));
        window = OpenLayerScriptProject(
            *mainTool, QDir(blocks.path()).filePath(QString::fromLatin1(vorem::sample::kLayerScriptName)), 5000);
        return findGroups();
    }
    void answerRolesAsTheSample()
    {
        vorem::shell::SetLayerRoleQuestion([](const QList<vorem::shell::LayerRole> &roles,
                                              const QList<QPair<QString, QString>> &,
                                              QMap<QString, QString> &chosen) {
            const QMap<QString, QString> second = SecondProjectFixture::LayerRoles();
            for (const vorem::shell::LayerRole &role : roles)
                chosen.insert(role.role, second.value(role.role));
            return true;
        });
    }
    // The window's groups of this test.
    TGraphicForm *findGroups()
    {
        if (!window)
            return nullptr;
        settle();
        for (int i = 0; i < window->ToolCount(); ++i)
            if (auto *group = dynamic_cast<TExtendedToolGroup *>(window->GetTool(i)))
                if (kGroups.contains(group->GetName()))
                    groups[group->GetName()] = group;
        return window;
    }
    void settle()
    {
        for (int i = 0; i < 50 && (window->Drawing() || i < 3); ++i)
            pump();
    }
    TEntity *data() const
    {
        return dynamic_cast<TEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    }
    TEntity *layer(const QString &name) const { return dynamic_cast<TEntity *>(data()->FindElementName(name)); }

    // Clicks the entry's button as a person does: the window runs it.
    void click(TExtendedToolGroup *group, TTool *entry)
    {
        TToolAction *action = group->FindActionByTool(entry);
        ASSERT_TRUE(action);
        group->ActionExecute(*action);
        pump();
    }
    TToolWithDialog *entry(const QString &group, const QString &name)
    {
        TExtendedToolGroup *g = groups[group];
        for (int i = 0; g && i < g->ToolCount(); ++i)
            if (g->GetTool(i)->GetName() == name)
                return dynamic_cast<TToolWithDialog *>(g->GetTool(i));
        return nullptr;
    }

    // Runs the entry through its dialog: each layer row named gets the
    // layer (an empty name: none), each other row the text; OK.
    void run(const QString &group, const QString &name, const std::map<QString, QString> &values)
    {
        TToolWithDialog *tool = entry(group, name);
        ASSERT_TRUE(tool) << name.toStdString();
        bool shown = false;
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
            auto *dialog = dynamic_cast<TToolParametersDialog_Form *>(&form);
            if (!dialog)
                return int(mrOk); // the tools' own questions and messages
            shown = true;
            for (const auto &[property, value] : values) {
                QWidget *editor = dialog->Editor(property);
                EXPECT_TRUE(editor) << property.toStdString();
                if (auto *box = qobject_cast<QComboBox *>(editor)) {
                    const int index = value.isEmpty() ? 0 : box->findText(value);
                    EXPECT_GE(index, 0) << value.toStdString();
                    box->setCurrentIndex(index);
                } else if (auto *check = qobject_cast<QCheckBox *>(editor)) {
                    check->setChecked(value == QStringLiteral("True"));
                } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
                    edit->setText(value);
                }
            }
            return int(mrOk);
        });
        click(groups[group], tool);
        TPLUVOForm::SetModalAnswerer(nullptr);
        EXPECT_TRUE(shown) << name.toStdString();
    }

    // Clicks every entry of both groups: each opens its dialog, layers
    // listed from the project's data; Storno runs nothing.
    void expectEveryEntryOpensItsDialog()
    {
        int entries = 0;
        for (const QString &groupName : kGroups) {
            TExtendedToolGroup *group = groups[groupName];
            ASSERT_TRUE(group) << groupName.toStdString();
            ASSERT_GT(group->ToolCount(), 0);
            for (int i = 0; i < group->ToolCount(); ++i) {
                auto *tool = dynamic_cast<TToolWithDialog *>(group->GetTool(i));
                ASSERT_TRUE(tool) << group->GetTool(i)->GetName().toStdString();
                ASSERT_TRUE(tool->BatchTool()) << tool->GetName().toStdString();
                const std::vector<ToolParameterRow> rows = tool->ParameterRows(window);
                EXPECT_FALSE(rows.empty()) << tool->GetName().toStdString();
                bool shown = false;
                TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
                    auto *dialog = dynamic_cast<TToolParametersDialog_Form *>(&form);
                    EXPECT_TRUE(dialog) << tool->GetName().toStdString();
                    if (!dialog)
                        return int(mrCancel);
                    shown = true;
                    EXPECT_EQ(dialog->Caption(), tool->Caption());
                    EXPECT_EQ(dialog->Rows()->rowCount(), int(rows.size())) << tool->GetName().toStdString();
                    for (const ToolParameterRow &row : rows) {
                        QWidget *editor = dialog->Editor(row.property);
                        EXPECT_TRUE(editor) << row.property.toStdString();
                        // A layer is picked from the project's layers, none
                        // first.
                        if (auto *box = qobject_cast<QComboBox *>(editor)) {
                            EXPECT_TRUE(row.layer);
                            EXPECT_EQ(box->count(), int(row.layers.size()) + 1 + int(row.offersNewLayer));
                            EXPECT_EQ(box->itemText(0), QStringLiteral("(žádná)"));
                        }
                    }
                    return int(mrCancel);
                });
                click(group, tool);
                EXPECT_TRUE(shown) << tool->GetName().toStdString();
                ++entries;
            }
        }
        TPLUVOForm::SetModalAnswerer(nullptr);
        EXPECT_EQ(entries, 22);
    }

    QTemporaryDir sample;
    QTemporaryDir blocks;
    QTemporaryDir second;
    std::vector<PaletteEntry> palette;
    QString service;
    TGraphicForm *window = nullptr;
    std::map<QString, TExtendedToolGroup *> groups;
};

TEST_F(MapToolGroups, EveryEntryOpensItsDialogWithTheProjectsLayers)
{
    ASSERT_TRUE(open());
    expectEveryEntryOpensItsDialog();
    // A layer named by a role is the row's first choice; the forest model,
    // the only one of its class, too.
    std::map<QString, QString> chosen;
    for (const ToolParameterRow &row : entry(QStringLiteral("Jednotky"), QStringLiteral("GeometrieJednotek"))->ParameterRows(window))
        chosen[row.property] = row.chosen ? row.chosen->GetName() : QString();
    EXPECT_EQ(chosen[QStringLiteral("LIN_DET")], QStringLiteral("SkupinyLinie"));
    EXPECT_EQ(chosen[QStringLiteral("ForestModel")], QStringLiteral("LHC"));
    EXPECT_EQ(chosen[QStringLiteral("ARE_Unit")], QString());
}

TEST_F(MapToolGroups, EveryEntryOpensItsDialogOnASecondProject)
{
    ASSERT_TRUE(openSecond());
    expectEveryEntryOpensItsDialog();
    TToolWithDialog *geometry = entry(QStringLiteral("Jednotky"), QStringLiteral("GeometrieJednotek"));
    for (const ToolParameterRow &row : geometry->ParameterRows(window))
        if (row.property == QStringLiteral("LIN_DET")) {
            ASSERT_TRUE(row.chosen);
            EXPECT_EQ(row.chosen->GetName(), SecondProjectFixture::SecondLayerName(QStringLiteral("SkupinyLinie")));
        }
}

// Counts the elements of the layer that are of the class.
template <typename T> int countOf(const TEntity *layer)
{
    int n = 0;
    for (TElement *e : layer ? layer->Children() : std::vector<TElement *>())
        n += dynamic_cast<T *>(e) != nullptr;
    return n;
}

TEST_F(MapToolGroups, UnitGeometryFromTheGroupLinesGivesTheStandsAreasInANewLayer)
{
    ASSERT_TRUE(open());
    const int drawings = window->Drawings();
    run(QStringLiteral("Jednotky"), QStringLiteral("GeometrieJednotek"),
        {{QStringLiteral("LIN_DET"), QStringLiteral("SkupinyLinie")},
         {QStringLiteral("ARE_Unit"), QStringLiteral("(nová vrstva)")},
         {QStringLiteral("ForestModel"), QStringLiteral("LHC")}});
    settle();
    TEntity *units = layer(QStringLiteral("Vrstva ploch jednotek"));
    ASSERT_TRUE(units);
    // Every stand of the model is in the layer, and the stands got areas.
    int withArea = 0;
    for (TElement *e : units->Children())
        if (auto *stand = dynamic_cast<Tgis_Porost *>(e))
            withArea += stand->Geometry() != nullptr;
    EXPECT_GT(countOf<Tgis_Porost>(units), 50);
    EXPECT_GT(withArea, 50);
    EXPECT_GT(window->Drawings(), drawings);
}

TEST_F(MapToolGroups, BorderLinesAreAddedToTheChosenLayer)
{
    ASSERT_TRUE(open());
    const int drawings = window->Drawings();
    run(QStringLiteral("Jednotky"), QStringLiteral("HraniceHRK"),
        {{QStringLiteral("Lines_Source"), QStringLiteral("SkupinyLinie")},
         {QStringLiteral("Lines_HRK"), QStringLiteral("(nová vrstva)")}});
    settle();
    TEntity *borders = layer(QStringLiteral("Vrstva hranic (HRK)"));
    ASSERT_TRUE(borders);
    std::map<int, int> kinds;
    for (TElement *e : borders->Children())
        if (auto *line = dynamic_cast<TTopolLineElement *>(e))
            ++kinds[line->Druh()];
    // Sub-compartment, compartment and forest borders, each of its kind.
    EXPECT_GT(kinds[10602] + kinds[10592], 0);
    EXPECT_GT(kinds[0], 0);
    EXPECT_GT(window->Drawings(), drawings);
}

TEST_F(MapToolGroups, PointSymbolsBecomeLinesOfANewLayer)
{
    ASSERT_TRUE(open());
    const int before = data()->GetCount();
    run(QStringLiteral("Popisy"), QStringLiteral("ZnackyNaLinie"),
        {{QStringLiteral("Input"), QStringLiteral("Body")}, {QStringLiteral("Output"), QString()}});
    settle();
    // The tool's own new layer joins the map's layers.
    ASSERT_EQ(data()->GetCount(), before + 1);
    auto *lines = dynamic_cast<TEntity *>(data()->Get(before));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->GetName(), QStringLiteral("Značky na linie"));
    EXPECT_GT(countOf<TTopolLineElement>(lines), 10);
}

TEST_F(MapToolGroups, AnnotationsOfTheStandGroupsAreBuiltAndGoBackToTexts)
{
    ASSERT_TRUE(open());
    const int before = data()->GetCount();
    run(QStringLiteral("Popisy"), QStringLiteral("TvorbaPopisu"),
        {{QStringLiteral("Input"), QStringLiteral("SkupinyPlochy")}, {QStringLiteral("Output"), QString()}});
    settle();
    ASSERT_EQ(data()->GetCount(), before + 1);
    auto *annotations = dynamic_cast<TEntity *>(data()->Get(before));
    ASSERT_TRUE(annotations);
    EXPECT_GT(annotations->GetCount(), 50);
    // The reverse: the annotations' texts as TopoL texts, drawn as a layer.
    run(QStringLiteral("Popisy"), QStringLiteral("PopisyNaTexty"),
        {{QStringLiteral("Input"), annotations->GetName()}});
    settle();
    ASSERT_GE(data()->GetCount(), before + 2);
    auto *texts = dynamic_cast<TEntity *>(data()->Get(before + 1));
    ASSERT_TRUE(texts);
    EXPECT_EQ(countOf<TTopolTextElement>(texts), annotations->GetCount());
}

TEST_F(MapToolGroups, TextsOfTheBlocksBecomeLinesOfANewLayer)
{
    ASSERT_TRUE(openBlocks());
    // The layer script names its layers by their block files' paths, which
    // a role's path cannot name: they get plain names first.
    for (int i = 0; i < data()->GetCount(); ++i)
        data()->Get(i)->SetName(QStringLiteral("Vrstva%1").arg(i + 1));
    TEntity *texts = nullptr;
    for (TElement *e : data()->Children())
        if (auto *candidate = dynamic_cast<TEntity *>(e); candidate && countOf<TTopolTextElement>(candidate) > 0)
            texts = candidate;
    ASSERT_TRUE(texts);
    const int before = data()->GetCount();
    const int drawings = window->Drawings();
    run(QStringLiteral("Popisy"), QStringLiteral("TextyNaLinie"),
        {{QStringLiteral("Input"), texts->GetName()}, {QStringLiteral("Output"), QStringLiteral("(nová vrstva)")}});
    settle();
    ASSERT_EQ(data()->GetCount(), before + 1);
    auto *lines = dynamic_cast<TEntity *>(data()->Get(before));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->GetName(), QStringLiteral("Vrstva nových linií"));
    // Every stroke of the digits a line of kind 1, colour 13.
    EXPECT_GT(countOf<TTopolLineElement>(lines), countOf<TTopolTextElement>(texts));
    EXPECT_EQ(static_cast<TTopolLineElement *>(lines->Get(0))->Barva(), 13);
    EXPECT_GT(window->Drawings(), drawings);
}

TEST_F(MapToolGroups, WithoutARequiredLayerNothingRuns)
{
    ASSERT_TRUE(open());
    const int before = data()->GetCount();
    run(QStringLiteral("Popisy"), QStringLiteral("ZnackyNaLinie"),
        {{QStringLiteral("Input"), QString()}, {QStringLiteral("Output"), QString()}});
    EXPECT_EQ(data()->GetCount(), before);
    const QString messages = host.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("vyberte vrstvu „Vrstva bodů“"))) << messages.toStdString();
}

// The divider's folders are chosen in the folder dialog, opened at the
// project's folder while none is chosen, and reach the tool; a cancelled
// choice keeps the row as it was.
TEST_F(MapToolGroups, TheDividersFoldersAreChosenInTheFolderDialog)
{
    ASSERT_TRUE(open());
    TToolWithDialog *divider = entry(QStringLiteral("Jednotky"), QStringLiteral("DeleniLHC"));
    ASSERT_TRUE(divider);
    const QString chosen = QDir(sample.path()).filePath(QStringLiteral("revir"));
    QStringList shown, startedAt;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        auto *dialog = dynamic_cast<TToolParametersDialog_Form *>(&form);
        if (!dialog)
            return int(mrOk);
        for (const char *property : {"SourceDirectory", "DestinationDirectory"}) {
            auto *button = qobject_cast<QPushButton *>(dialog->Editor(QLatin1String(property)));
            EXPECT_TRUE(button) << property << " is chosen, not typed";
            if (!button)
                continue;
            shown << button->text();
            // The source folder chosen; the destination's choice cancelled.
            host.chosenFiles.clear();
            if (QLatin1String(property) == QLatin1String("SourceDirectory"))
                host.chosenFiles = {chosen};
            host.clear();
            button->click();
            for (const auto &call : host.calls)
                if (call.kind == QLatin1String("folder"))
                    startedAt << call.text;
            shown << button->text();
        }
        return int(mrOk);
    });
    click(groups[QStringLiteral("Jednotky")], divider);
    TPLUVOForm::SetModalAnswerer(nullptr);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("(nezvolena)"), QDir::toNativeSeparators(chosen),
                                  QStringLiteral("(nezvolena)"), QStringLiteral("(nezvolena)")}));
    EXPECT_EQ(startedAt, (QStringList{QDir(sample.path()).absolutePath(), QDir(sample.path()).absolutePath()}));
    TTool *tool = divider->BatchTool();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->GetPropertyStringByName(QStringLiteral("SourceDirectory")), chosen);
    EXPECT_EQ(tool->GetPropertyStringByName(QStringLiteral("DestinationDirectory")), QString());
}

// The dialog of "Geometrie jednotek z linií…" over the sample's map, on the
// screen as a person sees it (under the virtual X screen only).
TEST_F(MapToolGroups, ScreenPicture)
{
    const QString file = qEnvironmentVariable("VOREM_TOOLDIALOG_PICTURE");
    if (file.isEmpty())
        GTEST_SKIP() << "only under the virtual X screen";
    ASSERT_TRUE(open());
    TToolWithDialog *tool = entry(QStringLiteral("Jednotky"), QStringLiteral("GeometrieJednotek"));
    ASSERT_TRUE(tool);
    bool saved = false;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        if (auto *dialog = dynamic_cast<TToolParametersDialog_Form *>(&form))
            if (auto *box = qobject_cast<QComboBox *>(dialog->Editor(QStringLiteral("ARE_Unit"))))
                box->setCurrentIndex(1);
        QCoreApplication::processEvents();
        saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        return int(mrCancel);
    });
    click(groups[QStringLiteral("Jednotky")], tool);
    TPLUVOForm::SetModalAnswerer(nullptr);
    EXPECT_TRUE(saved);
}

} // namespace
} // namespace pluvo::test
