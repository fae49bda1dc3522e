// The map-spaces frame: its window filled from the tool's properties and
// writing them back, the grids read from the program's folder (a file that
// cannot be read named once in a message), and on the sample's map window:
// the sheets named under the mouse, the grids drawn over the finished map,
// the view fitted to sheets found by name.

#include "app/sample/SampleProject.h"
#include "app/shell/MenuBar.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/MapInputDriver.h"
#include "app/shell/mapspaces/t_MapSpacesFrame.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/layout/render/LayoutRenderRegistration.h"
#include "platform/layout/sheets/e_CadastralSheets.h"
#include "platform/layout/sheets/SheetSystemFiles.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

// The sample's unit lies in x -745000 .. -743800, y -1046000 .. -1045100.
// The test grids: Gusterberg 2 x 2 sheets of 500 x 400 m from (-744900,
// -1045900), so the sample's west strip is outside it; St. Stephen 3 x 2
// sheets of 400 x 450 m over the whole unit.
struct MsGridLayout {
    const char *quadrant;
    const char *columns[3];
    int rows[2];
    double west, north, width, height;
    int columnCount;
};
constexpr MsGridLayout kMsGusterberg{"ZJ", {"XII", "XIII", nullptr}, {5, 6}, -744900, -1045100, 500, 400, 2};
constexpr MsGridLayout kMsStepan{"VS", {"I", "II", "III"}, {1, 2}, -745000, -1045100, 400, 450, 3};

TMaps_SK *msMakeGrid(const MsGridLayout &layout, int code)
{
    auto *grid = new TMaps_SK;
    grid->SetKlad_Code(code);
    for (int c = 0; c < layout.columnCount; ++c)
        for (int r = 0; r < 2; ++r) {
            auto *sheet = new TMap_SK;
            sheet->SetName(QStringLiteral("%1-%2-%3")
                               .arg(QLatin1String(layout.quadrant), QLatin1String(layout.columns[c]))
                               .arg(layout.rows[r]));
            const double minX = layout.west + c * layout.width, maxY = layout.north - r * layout.height;
            const double maxX = minX + layout.width, minY = maxY - layout.height;
            sheet->X1 = minX, sheet->Y1 = maxY, sheet->X2 = maxX, sheet->Y2 = maxY;
            sheet->X3 = maxX, sheet->Y3 = minY, sheet->X4 = minX, sheet->Y4 = minY;
            grid->SetNextMap(sheet);
        }
    grid->SortGrid();
    grid->UpdateAllSheets();
    return grid;
}

class MapSpacesFrameTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitLayoutRenderModule();
        RegisterMapSpacesFrameClasses();
    }
    void TearDown() override
    {
        TMapSpacesFrame::SetColorChooser(nullptr);
        ControlsTest::TearDown();
    }
    // The sheet list and both grid files in the program's folder.
    void writeSheetSystems()
    {
        writeProgramFile(QStringLiteral("MAPLSMO.TXT"), QStringLiteral("SL RA ZKR  NAZEV\r\n"
                                                                       "  30 52 DALS Dalsi\r\n"
                                                                       "  29 52 VZOR Vzorovy list\r\n"));
        ASSERT_TRUE(QDir(programFolder()).mkpath(QStringLiteral("KYR/Klady")));
        std::unique_ptr<TMaps_SK> gusterberg(msMakeGrid(kMsGusterberg, 1));
        SaveModelFile(gusterberg.get(), programFolder() + QStringLiteral("KYR/Klady/Gusterberg.zuk"));
        std::unique_ptr<TMaps_SK> stepan(msMakeGrid(kMsStepan, 2));
        SaveModelFile(stepan.get(), programFolder() + QStringLiteral("KYR/Klady/Stepan.zuk"));
    }
    static QStringList items(QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

TEST_F(MapSpacesFrameTest, TheWindowShowsThePropertiesAndWritesThemBack)
{
    writeSheetSystems();
    auto *frame = new TMapSpacesFrame;
    mainTool->AddTool(frame);
    ASSERT_TRUE(frame->Frame());
    ASSERT_TRUE(frame->But());
    EXPECT_EQ(frame->But()->toolTip(), QStringLiteral("Klady mapových listů"));
    // Published: nothing set, numbers 0 and flags false.
    EXPECT_EQ(frame->GetPropertyStringByName(QStringLiteral("ShowSMOScale")), QStringLiteral("0"));
    frame->SetPropertyStringByName(QStringLiteral("ShowSMOScale"), QStringLiteral("10000"));
    frame->SetPropertyStringByName(QStringLiteral("ShowSMOOverlayH"), QStringLiteral("100"));
    frame->SetPropertyStringByName(QStringLiteral("ShowGusterbergSections"), QStringLiteral("True"));
    frame->SetPropertyStringByName(QStringLiteral("ShowStepanColor"), QStringLiteral("255"));
    EXPECT_TRUE(frame->Gusterberg()->Sections()) << "the grid's sections follow";
    frame->SetFormLeft(40);
    frame->SetFormTop(30);

    frame->SetPropertyStringByName(QStringLiteral("Active"), QStringLiteral("True"));
    EXPECT_EQ(frame->GetPropertyStringByName(QStringLiteral("Active")), QStringLiteral("True"));
    TMapSpaces_Form *form = frame->Form();
    ASSERT_TRUE(form);
    EXPECT_TRUE(frame->But()->isChecked());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Klady mapových listů"));
    ASSERT_EQ(form->PageControl->count(), 3);
    EXPECT_EQ(form->PageControl->tabText(0), QStringLiteral("SMO"));
    EXPECT_EQ(form->PageControl->tabText(1), QStringLiteral("Gusterberg"));
    EXPECT_EQ(form->PageControl->tabText(2), QStringLiteral("Sv.Štěpán"));
    EXPECT_EQ(form->SMOPages->tabText(0), QStringLiteral("Názvy"));
    EXPECT_EQ(form->SMOPages->tabText(1), QStringLiteral("Zobrazit klad SMO"));
    EXPECT_EQ(form->cb_ShowSMO->text(), QStringLiteral("Zobrazit klad SMO"));
    EXPECT_EQ(form->cb_ShowOverlay->text(), QStringLiteral("Zobrazit překryv"));
    EXPECT_EQ(form->Gusterberg.cb_Show->text(), QStringLiteral("Zobrazit klad"));
    EXPECT_EQ(form->Gusterberg.cb_Sections->text(), QStringLiteral("Zobrazit Sekce"));
    EXPECT_EQ(form->Gusterberg.b_Find->text(), QStringLiteral("Najít"));
    EXPECT_EQ(form->Stepan.l_Name->text(), QStringLiteral("Mimo klad"));
    EXPECT_EQ(items(form->cb_Scale), (QStringList{"50000", "25000", "10000", "5000"}));
    EXPECT_EQ(items(form->Gusterberg.cb_Section).size(), 20);

    // Filled from the tool: abbreviations sorted, the series, the overlap,
    // the sections, the colours; the first quadrant, column and sheet.
    EXPECT_EQ(items(form->cb_Abbrev), (QStringList{"DALS", "VZOR"}));
    EXPECT_EQ(form->cb_Scale->currentText(), QStringLiteral("10000"));
    EXPECT_EQ(form->ed_dX->text(), QStringLiteral("100"));
    EXPECT_EQ(form->ed_dY->text(), QStringLiteral("0"));
    EXPECT_TRUE(form->Gusterberg.cb_Sections->isChecked());
    EXPECT_FALSE(form->Gusterberg.cb_Section->isHidden());
    EXPECT_TRUE(form->Stepan.cb_Section->isHidden());
    EXPECT_EQ(form->Stepan.p_Color->Color(), 255u);
    EXPECT_EQ(items(form->Gusterberg.cb_Quadrant), QStringList{"ZJ"});
    EXPECT_EQ(items(form->Gusterberg.cb_Column), (QStringList{"XII", "XIII"}));
    EXPECT_EQ(items(form->Gusterberg.cb_Sheet), (QStringList{"ZJ-XII-5", "ZJ-XII-6"}));
    EXPECT_EQ(items(form->Stepan.cb_Column), (QStringList{"I", "II", "III"}));
    // Choosing another column lists its sheets.
    form->Stepan.cb_Column->setCurrentIndex(2);
    form->ColumnClick(form->Stepan, frame->Stepan());
    EXPECT_EQ(items(form->Stepan.cb_Sheet), (QStringList{"VS-III-1", "VS-III-2"}));

    // The grid box: the series panel shows with it, the overlap panel only
    // with the overlap box too.
    EXPECT_TRUE(form->p_Scale->isHidden());
    EXPECT_FALSE(form->cb_ShowOverlay->isEnabled());
    form->cb_ShowSMO->setChecked(true);
    EXPECT_TRUE(frame->ShowSMO());
    EXPECT_FALSE(form->p_Scale->isHidden());
    EXPECT_TRUE(form->p_Overlay->isHidden());
    form->cb_ShowOverlay->setChecked(true);
    EXPECT_TRUE(frame->ShowSMOOverlay());
    EXPECT_FALSE(form->p_Overlay->isHidden());
    // Edits and the series box write through the property system; a text
    // that is no number keeps the value.
    form->ed_dY->setText(QStringLiteral("50"));
    EXPECT_EQ(frame->ShowSMOOverlayV(), 50.0);
    form->ed_dY->setText(QStringLiteral("x"));
    EXPECT_EQ(frame->ShowSMOOverlayV(), 50.0);
    form->cb_Scale->setCurrentIndex(0);
    EXPECT_EQ(frame->ShowSMOScale(), 50000);
    // The section check box hides its box and writes the grid's flag.
    form->Gusterberg.cb_Sections->setChecked(false);
    EXPECT_TRUE(form->Gusterberg.cb_Section->isHidden());
    EXPECT_FALSE(frame->ShowGusterbergSections());
    EXPECT_FALSE(frame->Gusterberg()->Sections());
    form->Stepan.cb_Show->setChecked(true);
    EXPECT_TRUE(frame->ShowStepan());
    // A colour panel: the chooser's colour on OK, nothing on cancel.
    bool ok = true;
    TMapSpacesFrame::SetColorChooser([&ok](QColor &c) {
        c = QColor(0, 128, 0);
        return ok;
    });
    form->p_OverlayColor->Click();
    EXPECT_EQ(frame->ShowSMOOverlayColor(), 0x008000);
    ok = false;
    form->Gusterberg.p_SectionsColor->Click();
    EXPECT_EQ(frame->ShowGusterbergSectionsColor(), 0);

    // Opening again keeps the one window; closing by its close box, the
    // tool forgets it, remembers its place and releases the button.
    frame->SetPropertyStringByName(QStringLiteral("Active"), QStringLiteral("True"));
    EXPECT_EQ(frame->Form(), form);
    form->move(120, 90);
    form->close();
    pump();
    EXPECT_FALSE(frame->Form());
    EXPECT_FALSE(frame->But()->isChecked());
    EXPECT_EQ(frame->FormLeft(), 120);
    EXPECT_EQ(frame->FormTop(), 90);
    frame->But()->click();
    ASSERT_TRUE(frame->Form());
    EXPECT_EQ(frame->Form()->pos(), QPoint(120, 90));
    frame->But()->click();
    EXPECT_FALSE(frame->Form());
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MapSpacesFrameTest, FilesThatCannotBeReadAreNamedOnceAndTheToolGoesOn)
{
    // No sheet list, no St. Stephen grid, a Gusterberg file holding a sheet.
    ASSERT_TRUE(QDir(programFolder()).mkpath(QStringLiteral("KYR/Klady")));
    TMap_SK sheet;
    sheet.SetName(QStringLiteral("ZS-I-1"));
    SaveModelFile(&sheet, programFolder() + QStringLiteral("KYR/Klady/Gusterberg.zuk"));
    auto *frame = new TMapSpacesFrame;
    mainTool->AddTool(frame);
    frame->SetActiveProperty(true);
    ASSERT_TRUE(frame->Form());
    EXPECT_FALSE(frame->Loading()) << "reading is over, the names follow the mouse again";
    EXPECT_TRUE(frame->SMO()) << "an empty system";
    EXPECT_FALSE(frame->Gusterberg());
    EXPECT_FALSE(frame->Stepan());
    const QStringList messages = host.messages();
    ASSERT_EQ(messages.size(), 3) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("MAPLSMO.TXT"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Gusterberg.zuk"))) << messages[1].toStdString();
    EXPECT_TRUE(messages[2].contains(QStringLiteral("Stepan.zuk"))) << messages[2].toStdString();
    // Each grid's label reads "Error"; a second look asks nothing again.
    frame->Form()->PageControl->setCurrentIndex(1);
    frame->ShowNamesAt(0, 0);
    EXPECT_EQ(frame->Form()->Gusterberg.l_Name->text(), QStringLiteral("Error"));
    frame->Form()->PageControl->setCurrentIndex(0);
    frame->ShowNamesAt(0, 0);
    EXPECT_EQ(frame->Form()->l_50->text(), QStringLiteral(" "));
    EXPECT_EQ(host.messages().size(), 3);
    // Names that find nothing do nothing.
    frame->SetFindGusterbergName(QStringLiteral("ZS-I-1"));
    frame->SetFindSMOName(QStringLiteral("NIC"));
}

// ---------------------------------------------------------- on the sample

class MapSpacesOnSample : public MapSpacesFrameTest {
protected:
    void SetUp() override
    {
        MapSpacesFrameTest::SetUp();
        vorem::sample::RegisterSampleClasses();
        InitShellMapModule();
        palette = GlobalPaletteEntries();
        service = ServiceDirectory();
        ASSERT_TRUE(vorem::sample::WriteSampleProject(sample.path()));
        TVOZIRUVEProject project;
        project.SetName(QStringLiteral("Vzor"));
        SaveModelFile(&project, QDir(sample.path()).filePath(QStringLiteral("Vzor.ZPR")));
        writeSystems();
    }
    virtual void writeSystems() { writeSheetSystems(); }
    void TearDown() override
    {
        SetGlobalPaletteEntries(palette);
        SetServiceDirectory(service);
        MapSpacesFrameTest::TearDown();
    }
    void settle(TGraphicForm *window)
    {
        for (int i = 0; i < 50 && (window->Drawing() || i < 3); ++i)
            pump();
    }
    TMapSpacesFrame *frameOf(TGraphicForm *window)
    {
        TTechnology *monitors = window->Monitors();
        for (int i = 0; monitors && i < monitors->ToolCount(); ++i)
            if (auto *found = dynamic_cast<TMapSpacesFrame *>(monitors->GetTool(i)))
                return found;
        return nullptr;
    }
    static QRgb pixel(TGraphicForm *window, QPoint at)
    {
        auto *device = dynamic_cast<TBitmapDevice *>(window->Device());
        return device->Bitmap()->pixel(at) & 0xFFFFFF;
    }

    QTemporaryDir sample;
    std::vector<PaletteEntry> palette;
    QString service;
};

TEST_F(MapSpacesOnSample, TheFrameNamesTheSheetsUnderTheMouseAndDrawsBothGrids)
{
    TGraphicForm *window = OpenSampleProject(*mainTool, sample.path());
    ASSERT_TRUE(window);
    settle(window);
    TMapSpacesFrame *frame = frameOf(window);
    ASSERT_TRUE(frame) << "the frame is among the window's monitors";
    auto *bar = window->GraphicForm()->ExtendedWindow()->findChild<QToolBar *>(QStringLiteral("tb_Monitors"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->findChild<QToolButton *>(QStringLiteral("But"))) << "its button in the monitor bar";

    frame->But()->click();
    TMapSpaces_Form *form = frame->Form();
    ASSERT_TRUE(form);
    MapInputDriver mouse(window);
    // A point in the middle of the unit: the SMO names of the system.
    const double x = -744350, y = -1045250;
    mouse.move(mouse.pixelOf(x, y));
    double mx = 0, my = 0;
    mouse.modelOf(mouse.pixelOf(x, y), mx, my);
    QString n50, n25, n10, n5, n2;
    frame->SMO()->GetSMONamesByCoord(mx, my, n50, n25, n10, n5, n2);
    EXPECT_EQ(form->l_50->text(), n50);
    EXPECT_EQ(form->l_5->text(), n5);
    EXPECT_EQ(form->l_2->text(), n2);
    EXPECT_FALSE(n5.trimmed().isEmpty());
    EXPECT_TRUE(n50.contains(QStringLiteral("Vzorovy"))) << n50.toStdString();

    // The cadastral tabs: the sheet, with its section once sections show;
    // the unit's west strip lies outside the Gusterberg grid.
    form->PageControl->setCurrentIndex(1);
    mouse.move(mouse.pixelOf(x, y));
    EXPECT_EQ(form->Gusterberg.l_Name->text(), QStringLiteral("ZJ-XIII-5"));
    form->Gusterberg.cb_Sections->setChecked(true);
    mouse.move(mouse.pixelOf(x + 1, y));
    EXPECT_TRUE(form->Gusterberg.l_Name->text().startsWith(QStringLiteral("ZJ-XIII-5-")))
        << form->Gusterberg.l_Name->text().toStdString();
    mouse.move(mouse.pixelOf(-744960, y));
    EXPECT_EQ(form->Gusterberg.l_Name->text(), QStringLiteral("Mimo klad"));
    form->PageControl->setCurrentIndex(2);
    mouse.move(mouse.pixelOf(-744960, y));
    EXPECT_EQ(form->Stepan.l_Name->text(), QStringLiteral("VS-I-1"));
    mouse.move(mouse.pixelOf(-743900, -1045900));
    EXPECT_EQ(form->Stepan.l_Name->text(), QStringLiteral("VS-III-2"));

    // Both grids and the state map grid with its overlap lines over the
    // finished map after the next review.
    frame->SetShowGusterberg(true);
    frame->SetShowGusterbergColor(0x0000FF);         // red
    frame->SetShowGusterbergSectionsColor(0xFF8000); // light blue
    frame->SetShowStepan(true);
    frame->SetShowStepanColor(0x00C000); // green
    frame->SetShowSMO(true);
    frame->SetShowSMOScale(0);
    frame->SetShowSMOColor(0xFF00FF); // magenta
    frame->SetShowSMOOverlay(true);
    frame->SetShowSMOOverlayH(100);
    frame->SetShowSMOOverlayV(100);
    frame->SetShowSMOOverlayColor(0x00FFFF); // yellow
    // A little more than the unit, so that the 1:5000 lines on its west and
    // south edges are in view.
    window->Projection()->SetScale(window->Projection()->Scale() * 1.15);
    window->PostMsg(tm_Review, window, nullptr, false);
    settle(window);
    EXPECT_FALSE(frame->WaitForDone()) << "drawn at the end of the drawing";
    auto *device = dynamic_cast<TBitmapDevice *>(window->Device());
    ASSERT_TRUE(device && device->Bitmap());
    const QImage picture = device->Bitmap()->convertToFormat(QImage::Format_RGB32);
    if (const char *keep = std::getenv("VOREM_KEEP_PNG"))
        picture.save(QString::fromLocal8Bit(keep));
    const auto colourNear = [&](double ax, double ay, QRgb wanted) {
        const QPoint p = mouse.pixelOf(ax, ay);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if ((picture.pixel(p + QPoint(dx, dy)) & 0xFFFFFF) == wanted)
                    return true;
        return false;
    };
    // The Gusterberg column edge at x -744400 (red), its inner section lines
    // (light blue), the St. Stephen column edge at -744200 (green), the
    // 1:5000 grid line at x -745000 (magenta) and its companion 100 m east.
    EXPECT_TRUE(colourNear(-744400, -1045500, 0xFF0000));
    EXPECT_TRUE(colourNear(-744900 + 125, -1045300, 0x0080FF));
    EXPECT_TRUE(colourNear(-744200, -1045580, 0x00C000));
    EXPECT_TRUE(colourNear(-745000, -1045450, 0xFF00FF));
    EXPECT_TRUE(colourNear(-744400, -1046000, 0xFF00FF));
    EXPECT_TRUE(colourNear(-744900, -1045990, 0xFFFF00));

    // Found by name: the view fits the sheet, or its section.
    form->Gusterberg.cb_Section->setCurrentIndex(6);
    frame->SetFindGusterbergName(QStringLiteral("ZJ-XII-6"));
    settle(window);
    TPageProjection *p = window->Projection();
    std::unique_ptr<TMap_SK> section(frame->Gusterberg()->GetMapByName(QStringLiteral("ZJ-XII-6"))->CreateSection(7));
    EXPECT_NEAR(p->Center_X(), (section->X1 + section->X3) / 2, 1e-6);
    EXPECT_NEAR(p->Center_Y(), (section->Y1 + section->Y3) / 2, 1e-6);
    frame->SetShowStepanSections(false);
    frame->SetFindStepanName(QStringLiteral("VS-II-2"));
    settle(window);
    EXPECT_NEAR(p->Center_X(), -744400, 1e-6);
    EXPECT_NEAR(p->Center_Y(), -1045100 - 450 - 225, 1e-6);
    // The 1:5000 sheet at column 9, row 9 of a 1:50000 sheet is its
    // south-west one.
    form->cb_Col->setCurrentIndex(9);
    form->cb_Row->setCurrentIndex(9);
    frame->SetFindSMOName(QStringLiteral("VZOR"));
    settle(window);
    TSMO_50 *vzor = frame->SMO()->Get_SMO_50_ByAbbrev(QStringLiteral("VZOR"));
    EXPECT_NEAR(p->Center_X(), vzor->MinX() + 1250, 1e-6);
    EXPECT_NEAR(p->Center_Y(), vzor->MinY() + 1000, 1e-6);
    for (const QString &m : host.messages())
        EXPECT_FALSE(m.contains(QStringLiteral("Klad")) || m.contains(QStringLiteral("MAPLSMO"))) << m.toStdString();
}

// A fresh install: the program's folder holds the sheet systems the build
// writes beside the program, nothing else.
class MapSpacesOnFreshInstall : public MapSpacesOnSample {
protected:
    void writeSystems() override
    {
        QString error;
        ASSERT_TRUE(WriteSheetSystemFiles(programFolder(), &error)) << error.toStdString();
    }
};

TEST_F(MapSpacesOnFreshInstall, TheFirstClickShowsNoMessageAndNamesTheSheetsUnderTheMouse)
{
    TGraphicForm *window = OpenSampleProject(*mainTool, sample.path());
    ASSERT_TRUE(window);
    settle(window);
    TMapSpacesFrame *frame = frameOf(window);
    ASSERT_TRUE(frame);
    // What the sample said while it opened is not the frame's.
    host.clear();
    frame->But()->click();
    TMapSpaces_Form *form = frame->Form();
    ASSERT_TRUE(form);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(form->cb_Abbrev->count(), 300) << "every 1:50000 sheet of the country";
    EXPECT_GT(form->Gusterberg.cb_Quadrant->count(), 0);
    EXPECT_GT(form->Stepan.cb_Quadrant->count(), 0);

    MapInputDriver mouse(window);
    const double x = -744350, y = -1045250;
    mouse.move(mouse.pixelOf(x, y));
    // The 1:50000 sheet of column 29 and row 52, and its 1:5000 sheet.
    EXPECT_EQ(form->l_50->text().trimmed(), QStringLiteral("List 29-52"));
    EXPECT_TRUE(form->l_5->text().startsWith(QStringLiteral("2952 "))) << form->l_5->text().toStdString();
    const QRegularExpression sheetName(QStringLiteral("^(VS|ZS)-[IVXLC]+-\\d+$"));
    for (int tab : {1, 2}) {
        form->PageControl->setCurrentIndex(tab);
        mouse.move(mouse.pixelOf(x, y));
        QLabel *label = tab == 1 ? form->Gusterberg.l_Name : form->Stepan.l_Name;
        TMaps_SK *grid = tab == 1 ? frame->Gusterberg() : frame->Stepan();
        ASSERT_TRUE(grid);
        EXPECT_TRUE(sheetName.match(label->text()).hasMatch()) << label->text().toStdString();
        double mx = 0, my = 0;
        mouse.modelOf(mouse.pixelOf(x, y), mx, my);
        TMap_SK *sheet = grid->GetMapByXY(mx, my);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(label->text(), sheet->GetName());
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
}

// The map window with both grids and the tool window beside it, as a
// person sees them, under a virtual X screen.
TEST_F(MapSpacesOnSample, ScreenPicture)
{
    const QString file = qEnvironmentVariable("VOREM_MAPSPACES_PICTURE");
    if (file.isEmpty())
        GTEST_SKIP() << "only under the virtual X screen";
    TGraphicForm *window = OpenSampleProject(*mainTool, sample.path());
    ASSERT_TRUE(window);
    settle(window);
    TMapSpacesFrame *frame = frameOf(window);
    ASSERT_TRUE(frame);
    frame->SetShowGusterberg(true);
    frame->SetShowGusterbergColor(0x0000FF);
    frame->SetShowGusterbergSections(true);
    frame->SetShowGusterbergSectionsColor(0xFF8000);
    frame->SetShowStepan(true);
    frame->SetShowStepanColor(0x00C000);
    frame->SetShowSMO(true);
    frame->SetShowSMOColor(0xFF00FF);
    frame->But()->click();
    ASSERT_TRUE(frame->Form());
    frame->Form()->PageControl->setCurrentIndex(1);
    MapInputDriver mouse(window);
    mouse.move(mouse.pixelOf(-744350, -1045250));
    window->PostMsg(tm_Review, window, nullptr, false);
    settle(window);
    for (int i = 0; i < 20; ++i)
        pump();
    const QPixmap map = window->GraphicForm()->ExtendedWindow()->window()->grab();
    const QPixmap tool = frame->Form()->grab();
    QImage both(map.width() + tool.width() + 10, std::max(map.height(), tool.height()), QImage::Format_RGB32);
    both.fill(Qt::darkGray);
    {
        QPainter painter(&both);
        painter.drawPixmap(0, 0, map);
        painter.drawPixmap(map.width() + 10, 0, tool);
    }
    ASSERT_TRUE(both.save(file));
}

} // namespace
} // namespace pluvo::test
