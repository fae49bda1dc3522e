// The enterprise's export panel on the offscreen platform: the district
// number and target folders its fields give, the captions of the unit
// switch, the marked button, and which block scripts each button runs with
// which district number. Each script leaves a child named after itself in
// DATA, with the district number it read.

#include "xml/export/ui/t_ExportLCRDialog.h"

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/testing/GeometryTestSupport.h"
#include "platform/script/files/e_FileElements.h"
#include "platform/script/testing/ScriptFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

namespace pluvo::test {
namespace {

// The widget application of the whole run, freed at its end so that the
// font libraries let go of what they hold.
class PanelApplication : public ::testing::Environment {
public:
    // googletest calls this once, before the first test. An application that already exists is
    // kept and stays the property of whoever made it.
    void SetUp() override
    {
        // QApplication keeps a reference to argc and the argv pointer for its whole life, so all
        // three must be static; locals would be gone once SetUp returns.
        static int argc = 1;
        static char name[] = "test_xml_export_ui";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            m_application = std::make_unique<QApplication>(argc, argv);
    }
    // Destroys the application while main is still running, not during the destruction of statics.
    // The pointer is empty when SetUp found an existing application, and then this does nothing.
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

// The variable exists only so that its initialiser registers the environment before main starts
// the tests. googletest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment *const panelApplication =
    ::testing::AddGlobalTestEnvironment(new PanelApplication);

// The endings follow how a block is run: the plain name for a single district, "1" once for the
// whole unit, "2" for each of its districts. The button REV runs the scripts named REG.
const char *const kPanelScripts[] = {"CtiRevir", "CtiLHC",    "REG",         "REG1",         "REG2",        "ODD",
                                     "ODD1",     "ODD2",      "DIL",         "DIL1",         "DIL2",        "ZRO2",
                                     "PSK",      "PSK1",      "PSK2",        "BZL",          "BZL1",        "BZL2",
                                     "JP",       "JP1",       "JP2",         "OP",           "OP1",         "OP2",
                                     "HOP",      "HOP1",      "HOP2",        "CelejRevir",   "LHC2",        "ZRO_START",
                                     "ZRO_WORK", "ZRO_Finish", "VODKOM2",    "VODKOM_START", "VODKOM_WORK", "VODKOM_Finish"};

class ExportLCRDialogTest : public ScriptTest {
protected:
    // Runs once for the whole suite. The tests only run these script files, so one set on disk
    // serves them all.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        ASSERT_TRUE(folder->isValid());
        QDir(folder->path()).mkpath(QStringLiteral("KYR/LCR"));
        for (const char *script : kPanelScripts) {
            QFile file(folder->filePath(QStringLiteral("KYR/LCR/%1.qex").arg(QLatin1String(script))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The number is read through the script's sender at the moment of the run, so the
            // child records which district the panel had set just then. For "ODD" with district 5
            // the child is named ODD and holds "5".
            file.write(QStringLiteral("x:TEntity = DATA.TCreateElement('TStringEntity', '%1')\r\n"
                                      "x.Value = WORLD.MainTool.ScriptSender.CisloReviru\r\n")
                           .arg(QLatin1String(script))
                           .toUtf8());
        }
    }
    // Deleting the QTemporaryDir also removes the folder and its scripts from disk.
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        // The base comes first because the steps below use the world and the host that the fixture
        // inherits.
        ScriptTest::SetUp();
        // SetUp runs before each test, but the classes are to be registered once per process,
        // hence the static flag.
        static bool registered = false;
        if (!registered) {
            registered = true;
            registerGeometryClasses();
            InitFormsModule();
            InitGisParcelsModule();
            InitGisForestModule();
            InitXmlExportUiModule();
        }
        // The panel looks for its scripts under "KYR\LCR" in the program folder, so this must
        // point at the temporary folder before a button is clicked.
        SetProgramFolder(folder->path());
        tool = new TExportLCRDialog;
        world->AddElement(tool);
        // LCRForm answers none while the tool has no panel form, so GetForm is asked for one and
        // the lookup is repeated. If there is still none, the fatal check keeps the test body from
        // running with a null form.
        form = tool->LCRForm();
        if (!form) {
            tool->GetForm();
            form = tool->LCRForm();
        }
        ASSERT_NE(form, nullptr);
        // Drops whatever the setup recorded, so that a test can count calls and messages from
        // zero.
        host.clear();
    }
    void TearDown() override
    {
        // The program folder is a process-wide setting and would otherwise carry over to the next
        // test.
        SetProgramFolder(QString());
        ScriptTest::TearDown();
    }

    // The map's unit 1 with districts 3 and 7 in the object model's DATA.
    Tgis_ForestModel *addModel(bool withDistricts)
    {
        // The panel searches the object model for a child with exactly this name. It is a
        // different element from the inherited data, where the scripts leave their results.
        auto *objectData = new TOwnerEntity;
        objectData->SetName(QStringLiteral("DATA"));
        world->ObjectModel()->AddElement(objectData);
        auto *model = new Tgis_ForestModel;
        objectData->AddElement(model);
        model->CreateLHCCislo(1);
        if (withDistricts) {
            model->CreateLSCislo(3);
            // Unit 1 is asked for a second time after the current one is cleared. The tests rely
            // on districts 3 and 7 ending up in the same unit.
            model->SetActualLHC(nullptr);
            model->CreateLHCCislo(1);
            model->CreateLSCislo(7);
        }
        // No unit is left current, so a current unit found after a click was set by the panel
        // itself.
        model->SetActualLHC(nullptr);
        return model;
    }

    // The scripts run so far, each with the district number it read.
    QStringList scriptsRun() const
    {
        QStringList runs;
        // The first three children are there before any script runs, so results start at index 3.
        // The cast below is unchecked: everything from there on must be a TStringEntity.
        for (int i = 3; i < data->GetCount(); ++i)
            runs << data->Get(i)->GetName() + QLatin1Char(':') + static_cast<TStringEntity *>(data->Get(i))->Value();
        return runs;
    }

    static QTemporaryDir *folder;
    TExportLCRDialog *tool = nullptr;
    TExportLCRDialog_Form *form = nullptr;
};

QTemporaryDir *ExportLCRDialogTest::folder = nullptr;

TEST_F(ExportLCRDialogTest, FoldersAndNumbersGiveTheBlockNames)
{
    // Setting the text is enough to trigger the update: the leading "05" of the last folder part
    // goes into the number field as 5, and comes back as two digits.
    form->ed_Revir->setText(QStringLiteral("D:\\LCR\\05 Revir"));
    form->ed_LCR->setText(QStringLiteral("D:\\GIS"));
    EXPECT_EQ(form->DistrictDigits(), QStringLiteral("05"));
    EXPECT_EQ(form->l_LCRRevirPath->text(), QStringLiteral("D:\\GIS\\05\\"));
    tool->SetBlockName(QStringLiteral("ODD"));
    // The district appears twice, as folder and as prefix of the block name. The unit's block name
    // on the next line has neither.
    EXPECT_EQ(tool->FullBlockName(), QStringLiteral("D:\\GIS\\05\\05ODD"));
    EXPECT_EQ(tool->LHCBlockName(), QStringLiteral("D:\\GIS\\ODD"));
    EXPECT_EQ(tool->SourceDataDirectory(), QStringLiteral("D:\\LCR\\05 Revir"));
    EXPECT_EQ(tool->CisloReviru(), 5);
    // The condition takes the plain number, without the zero in front that the folder names carry.
    EXPECT_EQ(tool->GetPropertyStringByName(QStringLiteral("Condition")), QStringLiteral("LS_KOD=5"));

    // Both separators, a separator at the end, numbers of one to three
    // digits; a folder without leading digits leaves the number.
    const struct {
        const char *revir;
        const char *gis;
        const char *digits;
        const char *revirPath;
    } cases[] = {
        {"/data/lcr/7 Revir/", "/data/gis/", "07", "/data/gis/07\\"},
        {"D:\\LCR\\12", "D:\\GIS\\", "12", "D:\\GIS\\12\\"},
        {"D:/LCR/123abc", "D:/GIS", "123", "D:/GIS\\123\\"},
        {"D:\\LCR\\Revir 9", "D:\\GIS", "123", "D:\\GIS\\123\\"},
        {"", "", "123", "\\123\\"},
    };
    // The rows share one form and their order matters: "Revir 9" has no leading digits, so it and
    // the empty row still show the 123 left by the row before them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.revir);
        form->ed_Revir->setText(QString::fromUtf8(c.revir));
        form->ed_LCR->setText(QString::fromUtf8(c.gis));
        EXPECT_EQ(form->DistrictDigits(), QString::fromUtf8(c.digits));
        EXPECT_EQ(form->l_LCRRevirPath->text(), QString::fromUtf8(c.revirPath));
    }

    // A QSpinBox clamps to its range, whose default maximum is 99, so this holds only while the
    // form sets a wider one.
    form->ed_LHC->setValue(4711);
    EXPECT_EQ(tool->CisloLHCLCR(), 4711);
    tool->SetPropertyStringByName(QStringLiteral("Text"), QStringLiteral("Export ODD hotov"));
    EXPECT_EQ(tool->Text(), QStringLiteral("Export ODD hotov"));
}

TEST_F(ExportLCRDialogTest, FolderButtonsStartAtTheEditsFolderAndReplaceIt)
{
    // An existing folder is where the chooser starts; the chosen one
    // replaces the text and gives the district number.
    form->ed_Revir->setText(folder->path());
    // One answer is queued for two clicks. The first click takes it, and the second finds none,
    // which counts as cancelling.
    host.chosenFiles.push_back(QStringLiteral("/data/lcr/08 Revir"));
    form->SpeedButton1->click();
    EXPECT_EQ(form->ed_Revir->text(), QStringLiteral("/data/lcr/08 Revir"));
    EXPECT_EQ(form->DistrictDigits(), QStringLiteral("08"));
    // A folder that is not there is not offered; cancelling keeps the text.
    form->ed_LCR->setText(QStringLiteral("D:\\GIS"));
    form->SpeedButton2->click();
    EXPECT_EQ(form->ed_LCR->text(), QStringLiteral("D:\\GIS"));
    // Fatal, because the lines below index into the calls. The second call's start folder is empty
    // since "D:\GIS" does not exist.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(host.calls[0].text, folder->path());
    EXPECT_EQ(host.calls[1].text, QString());
}

TEST_F(ExportLCRDialogTest, TheUnitSwitchChangesTheCaptions)
{
    const auto captions = [this] {
        return QStringList{form->Label1->text(), form->b_CtiRevir->text(), form->b_DIL->text(), form->b_ZRO->text()};
    };
    // The starting captions differ in case and punctuation from those set on switching back, so
    // the last check needs its own list.
    EXPECT_EQ(captions(), QStringList({"Zdroj - Adresář revíru:", "Načti Revír", "DIL", "ZRO"}));
    form->cb_AllInOne->setChecked(true);
    EXPECT_TRUE(tool->AllInOne());
    EXPECT_EQ(captions(), QStringList({"Zdroj - adresář LHC", "Načti LHC", "DIL + ZRO", "LHC"}));
    form->cb_AllInOne->setChecked(false);
    EXPECT_FALSE(tool->AllInOne());
    EXPECT_EQ(captions(), QStringList({"Zdroj - adresář Revíru", "Načti revír", "DIL", "ZRO"}));
}

TEST_F(ExportLCRDialogTest, ActiveButtonPaintsOneCaptionRed)
{
    const QStringList keys = {"CTIREVIR", "REV", "ODD", "DIL", "PSK", "BZL", "JP", "OP", "HOP", "ZRO", "VODKOM"};
    const auto colours = [&] {
        QStringList painted;
        for (const QString &key : keys)
            painted << key + QLatin1Char('=') + QString::number(form->CaptionColor(key));
        return painted;
    };
    // ODD is marked first so that the second call must also clear an earlier mark.
    tool->SetPropertyStringByName(QStringLiteral("ActiveButton"), QStringLiteral("ODD"));
    tool->SetPropertyStringByName(QStringLiteral("ActiveButton"), QStringLiteral("VODKOM"));
    QStringList expected;
    for (const QString &key : keys)
        expected << key + (key == QLatin1String("VODKOM") ? QStringLiteral("=255") : QStringLiteral("=0"));
    EXPECT_EQ(colours(), expected);

    // The window shows it: red pixels in the marked caption only.
    QDialog *window = form->Window();
    window->show();
    const QImage shot = window->grab().toImage();
    // Counts the reddish pixels within a button's rectangle, first mapped to window coordinates.
    const auto redPixels = [&](QWidget *button) {
        const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                // The grabbed image is in device pixels, the button in logical ones. With a window
                // 400 wide and an image 800 wide, x = 10 reads pixel 20.
                const QColor c = shot.pixelColor(x * shot.width() / window->width(), y * shot.height() / window->height());
                // The limits leave room for smoothed glyph edges, while black or grey text never
                // passes. Each match adds 1.
                red += c.red() > 150 && c.green() < 80 && c.blue() < 80;
            }
        return red;
    };
    EXPECT_GT(redPixels(form->b_VODKOM), 0);
    EXPECT_EQ(redPixels(form->b_ZRO), 0);
    EXPECT_EQ(redPixels(form->b_ODD), 0);
    if (const QByteArray keep = qgetenv("VOREM_SCREENSHOT_DIR"); !keep.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(keep)).filePath(QStringLiteral("ExportLCRDialog.png")));
    window->hide();

    // A key that names no button still clears the mark that was there.
    tool->SetPropertyStringByName(QStringLiteral("ActiveButton"), QStringLiteral("jiné"));
    EXPECT_EQ(form->CaptionColor(QStringLiteral("VODKOM")), 0);
}

TEST_F(ExportLCRDialogTest, BlockButtonsRunTheirScriptsForTheDistrictOrEveryDistrict)
{
    Tgis_ForestModel *model = addModel(true);
    form->ed_Revir->setText(QStringLiteral("D:\\LCR\\05 Revir"));
    form->ed_LHC->setValue(4711);
    form->b_ODD->click();
    // District 5 is not among the model's 3 and 7: a single run takes the number from the field.
    EXPECT_EQ(scriptsRun(), QStringList{"ODD:5"});
    ASSERT_NE(model->ActualLHC(), nullptr);
    EXPECT_EQ(model->ActualLHC()->LHC_LCR(), 4711);

    // The whole unit: the first script, then one run per district with its
    // number; DIL writes the boundaries as district 1 between them.
    form->cb_AllInOne->setChecked(true);
    form->b_DIL->click();
    // The unit's first script still reads the 5 from the field, since the panel changes the number
    // only for the runs after it.
    EXPECT_EQ(scriptsRun(), QStringList({"ODD:5", "DIL1:5", "ZRO2:1", "DIL2:3", "DIL2:7"}));

    // Removing index 3 moves the rest down, so the same index is freed until only the first three
    // children remain.
    while (data->GetCount() > 3)
        data->FreeElement(data->Get(3));
    form->b_CelejRevir->click();
    QStringList expected;
    for (const char *block : {"REG", "ODD", "DIL", "PSK", "BZL", "JP", "OP", "HOP"}) {
        // Each first script reads 7, because the field keeps the number of the last district from
        // the run before, starting with the DIL click above.
        expected << QLatin1String(block) + QStringLiteral("1:7");
        if (QLatin1String(block) == QLatin1String("DIL"))
            expected << QStringLiteral("ZRO2:1");
        expected << QLatin1String(block) + QStringLiteral("2:3") << QLatin1String(block) + QStringLiteral("2:7");
    }
    EXPECT_EQ(scriptsRun(), expected);
    EXPECT_EQ(host.messages(), QStringList());

    // Reading the whole unit names its districts; Button1 does nothing.
    host.clear();
    form->b_CtiRevir->click();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Reviry: 3,7")});
    // Counted after the reading click, so a child left by that click's script does not disturb the
    // comparison.
    const int before = data->GetCount();
    form->Button1->click();
    EXPECT_EQ(data->GetCount(), before);
}

TEST_F(ExportLCRDialogTest, AUnitWithoutDistrictsRunsNothing)
{
    addModel(false);
    form->b_REV->click();
    form->b_VODKOM->click();
    // Each click reports the lack of districts and stops before its first script.
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral("Nemohu najít revíry"), QStringLiteral("Nemohu najít revíry")}));
    EXPECT_EQ(scriptsRun(), QStringList());
}

TEST_F(ExportLCRDialogTest, UnitWideButtonsWalkTheDistrictFoldersOfTheUnit)
{
    addModel(true);
    QTemporaryDir unit;
    ASSERT_TRUE(unit.isValid());
    QDir dir(unit.path());
    for (const char *district : {"01 Horni", "02 Bez bloku", "03 Dolni"})
        dir.mkpath(QLatin1String(district));
    // The temporary QFile creates an empty file and closes it at the end of the statement. Only
    // the name matters, not the content.
    QFile(dir.filePath(QStringLiteral("01 Horni/DET.BLK"))).open(QIODevice::WriteOnly);
    // A folder in lower case counts as well, so the search must ignore case and accept both files
    // and folders. "02 Bez bloku" has neither and is skipped.
    dir.mkpath(QStringLiteral("03 Dolni/det.blk"));
    form->ed_Revir->setText(dir.filePath(QStringLiteral("01 Horni")));
    form->b_VODKOM->click();
    EXPECT_EQ(host.messages(), QStringList());
    // The numbers come from the folder names, not from the model's 3 and 7. The finishing script
    // reads 3 because the panel stays on the last folder it worked on.
    EXPECT_EQ(scriptsRun(), QStringList({"VODKOM_START:1", "VODKOM_WORK:1", "VODKOM_WORK:3", "VODKOM_Finish:3"}));
    EXPECT_EQ(form->ed_Revir->text(), unit.path() + QStringLiteral("/03 Dolni"));
    // The scripts find the unit folder's tree in the object model.
    auto *tree = ElementAs<TDirectoryElement>(world->ObjectModel()->FindElementClass(TDirectoryElement::staticClass()));
    ASSERT_NE(tree, nullptr);
    // The tree holds all three district folders, including the one without a block.
    EXPECT_EQ(tree->GetCount(), 3);

    // A source folder whose unit folder is missing.
    host.clear();
    // The unit folder is the parent of the source folder, here "chybi", which was never created.
    // The field still takes 4 from "04 Revir".
    form->ed_Revir->setText(unit.path() + QStringLiteral("/chybi/04 Revir"));
    form->b_ZRO->click();
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("Adresář LHC ") + unit.path() + QStringLiteral("/chybi/ neexistuje")});

    // With the unit as one block only the unit's script runs.
    form->cb_AllInOne->setChecked(true);
    form->b_ZRO->click();
    // The same missing unit folder does not stop this script, and it reads the 4 left in the
    // number field.
    EXPECT_EQ(scriptsRun().last(), QStringLiteral("LHC2:4"));
}

} // namespace
} // namespace pluvo::test
