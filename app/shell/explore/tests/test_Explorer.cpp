// The explorer on the offscreen platform: it opens from the main tool on
// "DATA", fills its tree only as nodes open, forgets closed branches, shows
// owners in owners mode, takes its list columns from the class models and
// names classes the registry does not know.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/explore/ExploreRegistration.h"
#include "app/shell/explore/t_Explorer.h"
#include "app/shell/WindowPlacement.h"
#include "app/shell/explore/t_PropertyEditor.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_SystemRegister.h"
#include "platform/core/world/e_World.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTreeWidget>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>

namespace pluvo::test {

// A class the registry does not know: the explorer marks it " R-".
class TUnlistedEntity : public TOwnerEntity {
    PLUVO_CLASS(TUnlistedEntity, TOwnerEntity)
};
PLUVO_DEFINE_CLASS_NOPROPS(TUnlistedEntity, TOwnerEntity, "test_Explorer")

namespace {

// Builds a small model for each test: the owner DATA in the world's object model, with three
// string entities. Most tests open the explorer on it by a message, as the program does, and then
// read the form's tree and list.
class ExplorerTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitShellExploreModule();
        data = new TOwnerEntity;
        data->SetName(QStringLiteral("DATA"));
        World()->ObjectModel()->AddElement(data);
        // The order of the names is the order the tree and list tests expect, and the first one is
        // also the placeholder text of a closed DATA node. The values, such as "smrk 1A1", are
        // read by the test of the list columns.
        for (const char *name : {"1A1", "1A2", "2B1"}) {
            auto *stand = new TStringEntity;
            stand->SetName(QString::fromLatin1(name));
            stand->SetValue(QStringLiteral("smrk ") + QString::fromLatin1(name));
            data->AddElement(stand);
        }
    }

    // The explorer the main tool opened last.
    TExplorer *lastExplorer() const
    {
        // Searches from the highest index down, so of two open explorers the later one in the list
        // is found. The result is null when none is left, which is how a closed explorer is
        // recognised.
        for (int i = mainTool->ToolCount() - 1; i >= 0; --i)
            if (auto *explorer = dynamic_cast<TExplorer *>(mainTool->GetTool(i)))
                return explorer;
        return nullptr;
    }
    TExplorer *explore(TElement *element, int code = tm_Explore)
    {
        // The tools are searched only after pump() has let the message be handled. If the message
        // opened nothing, an explorer opened earlier would be returned, so a test that needs a new
        // one must compare the pointers.
        mainTool->PostMsg(code, mainTool, element, false);
        pump();
        return lastExplorer();
    }
    // Reads the child nodes as the tree widget holds them, so a node that was not opened yet gives
    // its placeholder and not its real children.
    static QStringList childTexts(const QTreeWidgetItem *node)
    {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
    static QStringList column(const ExplorerListModel *model, int c)
    {
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->data(model->index(r, c), Qt::DisplayRole).toString();
        return texts;
    }

    TOwnerEntity *data = nullptr;
};

TEST_F(ExplorerTest, OpensOnDataWithItsChildrenInTheList)
{
    // The explorer is open on DATA, and the list already shows all three children while the tree
    // node is still closed: the list does not wait for the node to be opened.
    TExplorer *explorer = explore(data);
    ASSERT_TRUE(explorer);
    TExplorerForm *form = explorer->FormIfAny();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Prohlížeč modelu"));
    ASSERT_EQ(form->Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem *root = form->Tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("DATA"));
    // Only the placeholder until the node is opened.
    EXPECT_EQ(childTexts(root), QStringList{QStringLiteral("1A1")});
    EXPECT_EQ(form->StatusText(), QStringLiteral("DATA (TOwnerEntity) R+"));
    EXPECT_EQ(column(form->ListModel(), 0), (QStringList{"1A1", "1A2", "2B1"}));

    // Closing the window ends the explorer among the main tool's tools.
    form->close();
    // The explorer leaves the main tool only while the messages are handled, so the search has to
    // come after pump(). The form and explorer pointers are not used from here on.
    pump();
    EXPECT_FALSE(lastExplorer());
}

TEST_F(ExplorerTest, NodesOpenLazilyAndShowTheLiveModelAfterClosing)
{
    auto *empty = new TOwnerEntity;
    empty->SetName(QStringLiteral("prazdny"));
    data->AddElement(empty);
    TExplorer *explorer = explore(data);
    ASSERT_TRUE(explorer);
    TExplorerForm *form = explorer->FormIfAny();
    QTreeWidgetItem *root = form->Tree()->topLevelItem(0);
    // Opening the node replaces the placeholder with the real children before setExpanded returns,
    // so no pump() is needed. The empty owner was added last and therefore stands at index 3.
    root->setExpanded(true);
    EXPECT_EQ(childTexts(root), (QStringList{"1A1", "1A2", "2B1", "prazdny"}));
    // An element without children gets no expand button.
    EXPECT_EQ(root->child(3)->childCount(), 0);

    // Closing brings the node back to its single placeholder. 3C1 is added while the node is
    // closed, so its appearance after the second opening shows that the children are read from the
    // model again and not kept.
    root->setExpanded(false);
    EXPECT_EQ(childTexts(root), QStringList{QStringLiteral("1A1")}) << "a closed node forgets its children";
    auto *added = new TOwnerEntity;
    added->SetName(QStringLiteral("3C1"));
    data->AddElement(added);
    root->setExpanded(true);
    EXPECT_EQ(childTexts(root), (QStringList{"1A1", "1A2", "2B1", "prazdny", "3C1"}));
}

TEST_F(ExplorerTest, OwnersModeShowsEveryOwnerAndNoButtonWithoutOwners)
{
    // The stand 1A2 gets a second owner beside DATA. In owners mode the tree runs the other way,
    // so the two owners are the child nodes of the stand, in the order in which they took it in.
    auto *second = new TOwnerEntity;
    second->SetName(QStringLiteral("VYBER"));
    World()->ObjectModel()->AddElement(second);
    TElement *stand = data->FindElementName(QStringLiteral("1A2"));
    second->AddElement(stand);

    TExplorer *explorer = explore(stand, tm_ExploreOwners);
    ASSERT_TRUE(explorer);
    EXPECT_TRUE(explorer->ShowOwners());
    TExplorerForm *form = explorer->FormIfAny();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Model vlastníků"));
    QTreeWidgetItem *root = form->Tree()->topLevelItem(0);
    root->setExpanded(true);
    EXPECT_EQ(childTexts(root), (QStringList{"DATA", "VYBER"}));
    ExplorerListModel *list = form->ListModel();
    EXPECT_EQ(column(list, 0), (QStringList{"DATA", "VYBER"}));
    EXPECT_EQ(column(list, 1), (QStringList{"3", "1"})) << "the owners' element counts";

    // The world itself has no owners: no expand button, and the list keeps
    // what it showed.
    TExplorer *worldExplorer = explore(World(), tm_ExploreOwners);
    ASSERT_TRUE(worldExplorer);
    EXPECT_EQ(worldExplorer->FormIfAny()->Tree()->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(worldExplorer->FormIfAny()->ListModel()->rowCount(), 0);
}

TEST_F(ExplorerTest, ListColumnsComeFromTheClassModelOfTheChildren)
{
    // The columns are set up before the explorer opens. The children of DATA are of the class
    // TStringEntity, which the model of TOwnerEntity names as its subclass; the model of that
    // class holds one property model, and this gives one column beside the name.
    auto *reg = dynamic_cast<TSystemRegister *>(World()->SystemRegister());
    ASSERT_TRUE(reg);
    TRegisterClassModels *models = reg->ClassModels();
    models->SetElementClassName(QStringLiteral("TElement"));
    auto *entityModel = new TRegisterClassModel;
    entityModel->SetElementClassName(QStringLiteral("TOwnerEntity"));
    entityModel->SetSubClass(QStringLiteral("TStringEntity"));
    models->SetNextItem(entityModel);
    auto *standModel = new TRegisterClassModel;
    standModel->SetElementClassName(QStringLiteral("TStringEntity"));
    models->SetNextItem(standModel);
    auto *value = new TRegisterPropertyModel;
    // The name picks the property whose values fill the column, and the alias is only its heading:
    // the column headed "Dřevina" shows "smrk 1A1" from Value.
    value->SetName(QStringLiteral("Value"));
    value->SetAlias(QStringLiteral("Dřevina"));
    standModel->PropertyModels()->AddElement(value);

    TExplorer *explorer = explore(data);
    ASSERT_TRUE(explorer);
    ExplorerListModel *list = explorer->FormIfAny()->ListModel();
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Dřevina"));
    EXPECT_EQ(column(list, 1), (QStringList{"smrk 1A1", "smrk 1A2", "smrk 2B1"}));
}

TEST_F(ExplorerTest, StatusNamesAClassTheRegistryDoesNotKnow)
{
    auto *odd = new TUnlistedEntity;
    odd->SetName(QStringLiteral("cizi"));
    data->AddElement(odd);
    TExplorer *explorer = explore(data);
    ASSERT_TRUE(explorer);
    TExplorerForm *form = explorer->FormIfAny();
    QTreeWidgetItem *root = form->Tree()->topLevelItem(0);
    // The node must be opened first, since child(3), the element added after the three stands,
    // does not exist while only the placeholder is there. Making it the current item updates the
    // status text at once.
    root->setExpanded(true);
    form->Tree()->setCurrentItem(root->child(3));
    EXPECT_EQ(form->StatusText(), QStringLiteral("cizi (TUnlistedEntity) R-"));
}

TEST_F(ExplorerTest, PopupItemsPostTheirRequestsWithTheNodesElement)
{
    TExplorer *explorer = explore(data);
    ASSERT_TRUE(explorer);
    TExplorerForm *form = explorer->FormIfAny();
    QTreeWidgetItem *root = form->Tree()->topLevelItem(0);
    root->setExpanded(true);
    // The menu items work on the current node, here 1A2 at index 1, and are chosen by their
    // caption. They only post a request, so the tools are looked at after pump().
    form->Tree()->setCurrentItem(root->child(1));
    form->RunMenuItem(QStringLiteral("Vlastnosti"));
    pump();
    TObjectPropertyEditor *editor = nullptr;
    for (int i = 0; i < mainTool->ToolCount(); ++i)
        if (auto *e = dynamic_cast<TObjectPropertyEditor *>(mainTool->GetTool(i)))
            editor = e;
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Input(), data->FindElementName(QStringLiteral("1A2")));

    form->RunMenuItem(QStringLiteral("Prohlížej model odtud"));
    pump();
    TExplorer *second = lastExplorer();
    // Without this check the first explorer could be taken for the new one, as lastExplorer()
    // returns whichever it finds.
    ASSERT_NE(second, explorer);
    EXPECT_EQ(second->FormIfAny()->Tree()->topLevelItem(0)->text(0), QStringLiteral("1A2"));
}

TEST_F(ExplorerTest, HiddenListLeavesTheListAloneUntilShownAgain)
{
    // The explorer is made by hand because the list has to be switched off before DoIt shows the
    // form. Showing it again fills the list at once with the three stands, without another DoIt or
    // message.
    auto *explorer = new TExplorer;
    mainTool->AddTool(explorer);
    explorer->SetDontShowList(true);
    explorer->SetInput(data);
    explorer->DoIt();
    TExplorerForm *form = explorer->FormIfAny();
    EXPECT_EQ(form->ListModel()->rowCount(), 0);
    form->SetDontShowList(false);
    EXPECT_EQ(form->ListModel()->rowCount(), 3);
}

// The world's own children show Czech captions (their names stay what
// paths and scripts use); an element of another owner with the same name
// keeps it.
TEST_F(ExplorerTest, TheWorldsChildrenShowCzechCaptions)
{
    // Called only for their effect, with the results unused, so that both elements are among the
    // world's children when the explorer opens.
    World()->SystemRegister();
    World()->WorkPlace();
    // This element has the same name as the object model but belongs to DATA, so it must keep the
    // English name in the list; it is added last and is read with last() below.
    auto *namesake = new TOwnerEntity;
    namesake->SetName(QStringLiteral("Object model"));
    data->AddElement(namesake);
    TExplorer *explorer = explore(World());
    ASSERT_TRUE(explorer);
    TExplorerForm *form = explorer->FormIfAny();
    QTreeWidgetItem *root = form->Tree()->topLevelItem(0);
    root->setExpanded(true);
    const QStringList tree = childTexts(root), list = column(form->ListModel(), 0);
    for (const char *caption : {"Objektový model", "Systémový registr", "Pracoviště"}) {
        EXPECT_TRUE(tree.contains(QString::fromUtf8(caption))) << caption << " in " << tree.join(',').toStdString();
        EXPECT_TRUE(list.contains(QString::fromUtf8(caption))) << caption << " in " << list.join(',').toStdString();
    }
    for (const char *english : {"Object model", "System register", "Work place"})
        EXPECT_FALSE(tree.contains(QLatin1String(english))) << english;
    // The Czech caption is for display only and must not be written into the element's name.
    EXPECT_EQ(World()->ObjectModel()->GetName(), QStringLiteral("Object model"));
    EXPECT_EQ(column(explore(data)->FormIfAny()->ListModel(), 0).last(), QStringLiteral("Object model"));
}

// The tree pane takes a third of the window (at least 220 pixels) when it
// opens and when the list is shown again.
TEST_F(ExplorerTest, TheTreePaneIsWideEnoughToReadPaths)
{
    TExplorer *explorer = explore(data);
    ASSERT_TRUE(explorer);
    TExplorerForm *form = explorer->FormIfAny();
    // The layout has to settle before the widths are read. The total is the sum of both panes
    // without the splitter handle.
    QApplication::processEvents();
    const int total = form->Tree()->width() + form->Report()->parentWidget()->width();
    // In a narrow window half the total is enough: a total of 400 asks for 200 pixels, one of 800
    // for 220.
    EXPECT_GE(form->Tree()->width(), std::min(220, total / 2)) << "of " << total;
    form->SetDontShowList(true);
    form->SetDontShowList(false);
    QApplication::processEvents();
    EXPECT_GE(form->Tree()->width(), std::min(220, total / 2)) << "of " << total;
    // The list must get its share back too: with a total of 800 it needs at least 390 pixels, so
    // the tree cannot keep the whole width it had while the list was hidden.
    EXPECT_GE(form->Report()->parentWidget()->width(), total / 2 - 10);
}

// Under a window manager (a virtual X screen with openbox), a second and a
// third explorer opened one after the other stay whole on the screen, as
// the desktop's screen keeper fits every window it shows.
TEST_F(ExplorerTest, ExplorersStayWholeOnTheScreenUnderAWindowManager)
{
    // The other platforms, the offscreen one among them, have no X window manager to place and
    // frame the windows, so there is nothing to check there.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "only on an X screen";
    vorem::shell::ScreenKeeper keeper;
    // Installed on the application, the keeper sees the events of all its widgets, so it must be
    // in place before the first explorer is shown. It is removed at the end, before the local
    // object goes out of scope.
    qApp->installEventFilter(&keeper);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // A QPointer turns null when its window is destroyed, so the later ASSERT also shows that each
    // explorer is still open after the others came.
    std::vector<QPointer<QWidget>> forms;
    for (int i = 0; i < 3; ++i) {
        TExplorer *explorer = explore(data);
        ASSERT_TRUE(explorer);
        forms.emplace_back(explorer->Form());
        // The window manager is another process and answers in its own time, so each explorer gets
        // 50 rounds of 20 ms, about a second, to be moved and framed.
        for (int k = 0; k < 50; ++k) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
    }
    for (const QPointer<QWidget> &form : forms) {
        ASSERT_TRUE(form);
        // The frame includes the title bar and borders, so a window whose title bar lies above the
        // screen fails although its contents would fit.
        const QRect frame = form->frameGeometry();
        EXPECT_TRUE(free.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height();
    }
    qApp->removeEventFilter(&keeper);
}

} // namespace
} // namespace pluvo::test
