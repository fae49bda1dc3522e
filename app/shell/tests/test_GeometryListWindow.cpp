/*
 * Runs the geometry list tool against real Qt windows: a layer is set as its input, DoIt shows the
 * form, and the installed window class becomes the form's view. One test follows a whole session,
 * in which a selected row moves the map and a button runs a cleaner over the layer; the other
 * checks the bare window of a tool without buttons. The fixture installs the window class after
 * the forms module and takes it out again before the base fixture goes. Both tests watch the
 * window through a QPointer, since closing it or deleting the tool destroys it.
 */
#include "platform/geometry/cleaning/tests/CleaningTestSupport.h"
#include "platform/script/ui/tests/EditorTestApplication.h"

#include "app/shell/GeometryListWindow.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/cleaning/t_ClearNoValidLines.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class GeometryListWindowTest : public CleaningTest {
protected:
    static void SetUpTestSuite() { EnsureEditorTestApplication(); }
    void SetUp() override
    {
        CleaningTest::SetUp();
        InitFormsModule();
        vorem::shell::GeometryListWindow::Install(true);
    }
    void TearDown() override
    {
        vorem::shell::GeometryListWindow::Install(false);
        // Deferred deletions wait for an event loop that no test here runs, so they are delivered
        // now, before the base fixture goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CleaningTest::TearDown();
    }
    static QStringList rows(const QListWidget &list)
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->text();
        return out;
    }
};

TEST_F(GeometryListWindowTest, ShowsTheRowsAndActsOnASelection)
{
    auto *layer = makeLayer(QStringLiteral("FOUND"));
    addSquare(*layer, QStringLiteral("a"), 100, 200, 10);
    // An element without geometry, the one the cleaner takes out when its button is clicked.
    addObject(*layer, QStringLiteral("empty"), nullptr);
    addSquare(*layer, QStringLiteral("b"), 500, 600, 20);
    auto *map = new TMapViewTarget;
    world->AddElement(map);
    auto *cleaner = new TClearNoValidLines;
    cleaner->SetName(QStringLiteral("Vyčistit"));
    cleaner->SetInput(layer);
    cleaner->SetWithoutPrompt(true);

    auto *tool = new TGeometryListForm;
    world->AddElement(tool);
    // A row is its number, a full stop and this text, so the leading space gives "1. chyba";
    // without a text the row is "1.".
    tool->SetText(QStringLiteral(" chyba"));
    tool->SetGraphicForm(map);
    tool->SetInput(layer);
    tool->SetB2Tool(cleaner);
    tool->DoIt();

    TGeometryList_Form *form = tool->ListForm();
    ASSERT_NE(form, nullptr);
    auto *window = dynamic_cast<vorem::shell::GeometryListWindow *>(form->View());
    ASSERT_NE(window, nullptr) << "showing the form made its window";
    QPointer<QWidget> guard = window;
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("GeometryList_Form"));
    EXPECT_EQ(window->size(), QSize(212, 332));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(rows(*window->List()), (QStringList{"1. chyba", "2. chyba", "3. chyba"}));
    EXPECT_TRUE(window->Panel()->isVisibleTo(window));
    EXPECT_FALSE(window->Button(1)->isVisibleTo(window));
    EXPECT_TRUE(window->Button(2)->isVisibleTo(window));
    EXPECT_EQ(window->Button(2)->text(), QStringLiteral("Vyčistit"));

    // Selecting a row shows its element, grown by 10 m, in the map window.
    window->List()->setCurrentRow(2);
    // Row 2 is the square b, from (500, 600) to (520, 620); 10 more on each side gives 490, 590,
    // 530, 630.
    EXPECT_EQ(map->ProjectedRectangle(), (TDoubleRect{490, 590, 530, 630}));

    // The button runs its tool, and the window shows the list filled anew.
    window->Button(2)->click();
    EXPECT_EQ(rows(*window->List()), (QStringList{"1. chyba", "2. chyba"}));

    // Closing asks the tool to quit; the window goes.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(form->View(), nullptr);
    // The quit request still sits in the queue, which this test does not run, so the tool is alive
    // and is deleted by hand.
    ASSERT_GT(world->Queue().PendingCount(), 0);
    delete tool;
}

TEST_F(GeometryListWindowTest, WithoutButtonsNoPanelAndTheWindowGoesWithItsTool)
{
    auto *layer = makeLayer(QStringLiteral("FOUND"));
    addSquare(*layer, QStringLiteral("a"), 0, 0, 1);
    auto *tool = new TGeometryListForm;
    world->AddElement(tool);
    tool->SetInput(layer);
    tool->DoIt();
    auto *window = dynamic_cast<vorem::shell::GeometryListWindow *>(tool->ListForm()->View());
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> guard = window;
    EXPECT_FALSE(window->Panel()->isVisibleTo(window));
    EXPECT_EQ(rows(*window->List()), QStringList{"1."});

    delete tool;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "a freed form closes its window";
}

} // namespace
