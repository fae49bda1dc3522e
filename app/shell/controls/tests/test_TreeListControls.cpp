// The element tree and the element list scripts build, on the offscreen
// platform: lazy nodes, stop classes, the tree brought in line with the
// model, column definitions, check boxes and the scripts their events run;
// as control tools they are placed on forms and reach their control by "@".

#include "app/shell/controls/t_TreeListControls.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "platform/core/world/e_World.h"
#include "platform/script/testing/ScriptFixture.h"

#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

// Shared ground for the tree and list tests. DATA starts with A, B and C, and SetUp hangs x and y
// under A, so there is one branch two levels deep while B stays a leaf. The tests tell whether a
// script ran by the value it leaves in DATA.C.
class TreeListControlsTest : public ScriptTest {
protected:
    static void SetUpTestSuite() { EnsureControlsTestApplication(); }
    void SetUp() override
    {
        ScriptTest::SetUp();
        RegisterScriptControlClasses();
        // The event scripts are written into this directory. A fatal failure here makes gtest skip
        // the test body, so no test goes on with script paths that cannot be opened.
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"x", "y"}) {
            auto *child = new TStringEntity;
            child->SetName(QString::fromLatin1(name));
            a()->AddElement(child);
        }
    }
    // Yields null if A is missing or is not a TEntity. SetUp and the tests use the result
    // unchecked, so DATA must keep an entity named A.
    TEntity *a() const { return dynamic_cast<TEntity *>(data->FindElementName(QStringLiteral("A"))); }
    TElement *child(const char *name) const { return data->FindElementName(QString::fromLatin1(name)); }
    // A script that writes its mark into DATA.C, run when a control posts it.
    QString markScript(const char *mark)
    {
        // The mark serves both as file name and as quoted script text, so it must be valid in both
        // places: "klik" gives klik.qex holding DATA.C.Value = 'klik'.
        const QString path = dir.filePath(QString::fromLatin1(mark) + QStringLiteral(".qex"));
        // The local QFile closes when the method returns, which flushes the text to disk before a
        // control gets to run the script.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("DATA.C.Value = '") + mark + "'\n");
        return path;
    }
    QString mark() { return value(QStringLiteral("DATA.C.Value")); }
    // Reads the first column of the direct children and does not descend, so a placeholder appears
    // here like an ordinary child.
    static QStringList texts(const QTreeWidgetItem *node)
    {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }
    QTemporaryDir dir;
};

// ------------------------------------------------------------------ tree

TEST_F(TreeListControlsTest, TreeFillsChildrenOnlyWhenExpanded)
{
    TPluvo_TreeView tree;
    tree.SetInput(data);
    QTreeWidget *view = tree.TreeView();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    QTreeWidgetItem *top = view->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("DATA"));
    // DATA has three children, but while it is closed one item is enough: Qt draws the expand
    // arrow for an item that has a child. The full list is built on expanding.
    EXPECT_EQ(texts(top), QStringList{"A"}) << "one placeholder, the first child";
    EXPECT_EQ(top->child(0)->childCount(), 0) << "the placeholder has none of its own yet";

    top->setExpanded(true);
    EXPECT_EQ(texts(top), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(texts(top->child(0)), QStringList{"x"}) << "A, now shown, holds its own placeholder";
    EXPECT_EQ(top->child(1)->childCount(), 0) << "B has no children";

    // Closing cuts the node back from three items to the placeholder. Items are fetched again
    // through top->child() after such a change, since a pointer kept from before may no longer be
    // valid.
    top->setExpanded(false);
    EXPECT_EQ(texts(top), QStringList{"A"});
    top->setExpanded(true);
    EXPECT_EQ(texts(top), (QStringList{"A", "B", "C"}));
    top->child(0)->setExpanded(true);
    EXPECT_EQ(texts(top->child(0)), (QStringList{"x", "y"}));

    // Selection: status text, selected element and path.
    view->setCurrentItem(top->child(0)->child(1));
    // A was filled as x, y, so item 1 below it is y. The view's current item has to lead back to
    // the very element in the model, not just to its caption.
    EXPECT_EQ(tree.SelectedElement(), a()->FindElementName(QStringLiteral("y")));
    EXPECT_EQ(tree.StatusText(), QStringLiteral("y (TStringEntity) R+"));
    EXPECT_EQ(tree.SelectedPath(), QStringLiteral("DATA.A.y"));

    // A null input is allowed and empties the view.
    tree.SetInput(nullptr);
    EXPECT_EQ(view->topLevelItemCount(), 0);
}

TEST_F(TreeListControlsTest, StopClassesKeepExactlyTheirElementsLeaves)
{
    // Expected item counts for one stop list: under DATA right after the input is set, and under A
    // once DATA is expanded. 0 means the node is kept as a leaf, 1 that it has its placeholder.
    struct Case {
        const char *stop;
        int placeholdersUnderA;   // A is a TStringEntity, derived from TOwnerEntity
        int placeholdersUnderTop; // DATA is a TOwnerEntity
    };
    // Names are compared with the element's own class, and a list may hold several separated by
    // commas. With "TStringEntity" DATA keeps its placeholder, while A loses its own although it
    // has x and y.
    const Case cases[] = {
        {"", 1, 1},
        {"TStringEntity", 0, 1},
        {"TOwnerEntity", 1, 0},              // a derived class is not stopped
        {"TNeniTrida, TStringEntity", 0, 1}, // an unknown name stops nothing
        {"TNeniTrida", 1, 1},
    };
    for (const Case &c : cases) {
        TPluvo_TreeView tree;
        // The stop list is set before the input, so it already holds when the first nodes are
        // built.
        tree.SetStopClassList(QString::fromLatin1(c.stop));
        tree.SetInput(data);
        QTreeWidgetItem *top = tree.TreeView()->topLevelItem(0);
        EXPECT_EQ(top->childCount(), c.placeholdersUnderTop) << c.stop;
        // A stopped DATA has no item to look at, and child(0) would be null. This is the
        // TOwnerEntity row, so its count for A is not compared.
        if (top->childCount() == 0)
            continue;
        top->setExpanded(true);
        EXPECT_EQ(top->child(0)->childCount(), c.placeholdersUnderA) << c.stop;
    }
}

TEST_F(TreeListControlsTest, CheckFollowsTheModelAndKeepsWhatIsOpen)
{
    TPluvo_TreeView tree;
    tree.SetInput(data);
    QTreeWidgetItem *top = tree.TreeView()->topLevelItem(0);
    top->setExpanded(true);
    top->child(0)->setExpanded(true); // A open
    // The model is changed behind the tree's back, with D added and B freed; the tree is brought
    // in line by Check below.
    auto *d = new TStringEntity;
    d->SetName(QStringLiteral("D"));
    data->AddElement(d);
    data->FreeElement(child("B"));
    // Check is set here by name and as text, the way a script does it; further down the setter is
    // called directly.
    tree.SetPropertyStringByName(QStringLiteral("Check"), QStringLiteral("TRUE"));
    EXPECT_EQ(texts(top), (QStringList{"A", "C", "D"}));
    EXPECT_TRUE(top->child(0)->isExpanded()) << "A stays open";
    EXPECT_EQ(texts(top->child(0)), (QStringList{"x", "y"}));

    // A closed node goes back to its placeholder.
    a()->FreeElement(a()->FindElementName(QStringLiteral("x")));
    // x was A's first child and so would have been its placeholder. With x freed and A closed, the
    // single item left must be y.
    top->child(0)->setExpanded(false);
    tree.SetCheck(true);
    EXPECT_EQ(texts(top->child(0)), QStringList{"y"});
}

TEST_F(TreeListControlsTest, TreeSelectionRunsItsScriptUnlessUpdating)
{
    TPluvo_TreeView tree;
    // The script is set before the input because setting the input already counts as a selection
    // and posts it.
    tree.SetOnSelectScript(markScript("vybrano"));
    tree.SetInput(data);
    // The script is posted, not run in place, so its mark shows after the pending messages are
    // handled.
    pump();
    EXPECT_EQ(mark(), QStringLiteral("vybrano")) << "the input is handled as selected";
    // Puts a value in C that the script does not write, so a later "vybrano" proves a new run and
    // not a leftover.
    line(QStringLiteral("DATA.C.Value = 'nic'"));

    tree.SetUpdating(true);
    QTreeWidgetItem *top = tree.TreeView()->topLevelItem(0);
    tree.TreeView()->setCurrentItem(top->child(0));
    pump();
    EXPECT_EQ(mark(), QStringLiteral("nic"));
    // The view's current item has moved to the placeholder, but the tool still reports the element
    // selected before updating began.
    EXPECT_EQ(tree.SelectedElement(), data);
    tree.SetUpdating(false);
    // Qt reports a current item only when it changes. The view moved to the child during updating,
    // so going back to the top item is a real change and fires the event.
    tree.TreeView()->setCurrentItem(top);
    pump();
    EXPECT_EQ(mark(), QStringLiteral("vybrano"));
}

TEST_F(TreeListControlsTest, TreeOfOwners)
{
    // B is held by DATA and by a second list.
    auto *other = new TOwnerEntity;
    other->SetName(QStringLiteral("JINY"));
    world->AddElement(other);
    // B now has two owners, DATA first and JINY second; it is added to the second list without
    // being taken from the first.
    other->AddElement(child("B"));
    TPluvo_TreeView tree;
    // Turns the tree round: the children of a node are the owners of its element. The same lazy
    // filling applies, so closed B shows DATA alone and expanded B shows both.
    tree.SetShowOwners(true);
    tree.SetInput(child("B"));
    QTreeWidgetItem *top = tree.TreeView()->topLevelItem(0);
    EXPECT_EQ(texts(top), QStringList{"DATA"});
    top->setExpanded(true);
    EXPECT_EQ(texts(top), (QStringList{"DATA", "JINY"}));
}

// ------------------------------------------------------------------ list

TEST_F(TreeListControlsTest, ListColumnsFromDefinitions)
{
    // One setting of the name column option with the header and first row it must give. Both cases
    // use the same two definitions.
    struct Case {
        bool noNameColumn;
        QStringList header;
        QStringList firstRow;
    };
    const Case cases[] = {
        {false, {"Name", "Hodnota", "Třída"}, {"A", "va", "TStringEntity"}},
        // Without the name column the first definition gives the caption
        // and the second is the only sub-item.
        {true, {"Hodnota", "Třída"}, {"va", "TStringEntity"}},
    };
    for (const Case &c : cases) {
        TPluvo_ListView list;
        TPluvo_ListColumns *columns = list.Columns();
        EXPECT_EQ(columns->GetName(), QStringLiteral("COLUMNS"));
        // Each call appends a definition, and LastColumn() then returns the one just added, so the
        // property and width must be set before the next call.
        columns->SetNextColumnName(QStringLiteral("Hodnota"));
        columns->LastColumn()->SetPropertyName(QStringLiteral("Value"));
        columns->SetNextColumnName(QStringLiteral("Třída"));
        columns->LastColumn()->SetPropertyName(QStringLiteral("_ClassName"));
        columns->LastColumn()->SetWidth(77);
        list.SetNoAutoNameColumn(c.noNameColumn);
        list.SetInput(data);
        QTreeWidget *view = list.ListView();
        QStringList header;
        for (int i = 0; i < view->columnCount(); ++i)
            header << view->headerItem()->text(i);
        EXPECT_EQ(header, c.header);
        // Fatal on a mismatch, because the lines below index rows 0 and 2.
        ASSERT_EQ(view->topLevelItemCount(), 3);
        QStringList row;
        for (int i = 0; i < view->columnCount(); ++i)
            row << view->topLevelItem(0)->text(i);
        EXPECT_EQ(row, c.firstRow);
        // The width belongs to the definition, not to a fixed view column. The second definition
        // is view column 2 with the name column and 1 without it, in both cases the last.
        EXPECT_EQ(view->columnWidth(view->columnCount() - 1), 77);
        EXPECT_EQ(TPluvo_ListView::ItemElement(view->topLevelItem(2)), child("C"));
    }
    // Without definitions the name column is there whatever the option.
    TPluvo_ListView bare;
    bare.SetNoAutoNameColumn(true);
    bare.SetInput(data);
    EXPECT_EQ(bare.ListView()->columnCount(), 1);
    EXPECT_EQ(bare.ListView()->topLevelItem(1)->text(0), QStringLiteral("B"));
}

TEST_F(TreeListControlsTest, ListColumnClickRecordsTheSortColumn)
{
    TPluvo_ListView list;
    list.Columns()->SetNextColumnName(QStringLiteral("Hodnota"));
    list.SetAutoSort(true);
    list.SetOnColumnClickScript(markScript("sloupec"));
    // The header is clickable because a click script is set. Clearing that script at the end makes
    // it unclickable again, although AutoSort is still on.
    EXPECT_TRUE(list.ListView()->header()->sectionsClickable());
    list.SetInput(data);
    // View column 0 is the automatic name column, so definition index is view column minus one: a
    // click on 0 gives -1 and no definition, a click on 1 gives definition 0.
    list.ColumnClicked(0);
    EXPECT_EQ(list.ActualColumn(), nullptr) << "the name column";
    EXPECT_EQ(list.SortByIndex(), -1);
    EXPECT_TRUE(list.SortOrder());
    EXPECT_EQ(mark(), QStringLiteral("sloupec")) << "posted, and pending messages handled";
    list.ColumnClicked(1);
    EXPECT_EQ(list.ActualColumn(), list.Columns()->Column(0));
    EXPECT_EQ(list.SortByIndex(), 0);
    // The order turned from true to false on the second click, although that click hit a different
    // column.
    EXPECT_FALSE(list.SortOrder());
    list.SetOnColumnClickScript(QString());
    EXPECT_FALSE(list.ListView()->header()->sectionsClickable());
}

TEST_F(TreeListControlsTest, ListCheckBoxesFollowAPropertyAndReportChanges)
{
    for (bool reverse : {false, true}) {
        TPluvo_ListView list;
        list.SetCheckBoxes(true);
        list.SetCheckByProperty(true);
        // Reverse flips how the property is shown: a false value gives an unchecked box normally
        // and a checked one when reversed.
        list.SetCheckByPropertyReverse(reverse);
        list.SetCheckPropertyName(QStringLiteral("Simple")); // none of them: false
        list.SetOnChangeScript(markScript("zmena"));
        list.SetInput(data);
        QTreeWidget *view = list.ListView();
        const Qt::CheckState initial = reverse ? Qt::Checked : Qt::Unchecked;
        EXPECT_EQ(view->topLevelItem(0)->checkState(0), initial) << reverse;
        // "vc" is C's starting value. Setting the boxes while filling must not count as a change
        // by the user, or the change script would run for each row.
        EXPECT_EQ(mark(), QStringLiteral("vc")) << "filling the list posts nothing";

        // Moves B's box away from its initial state, whichever that is, so there is a real change
        // to report in both passes.
        view->topLevelItem(1)->setCheckState(0, reverse ? Qt::Unchecked : Qt::Checked);
        // The changed element and its new state are recorded at once, before the script runs, so
        // the script can ask for them.
        EXPECT_EQ(list.ChangedElement(), child("B"));
        EXPECT_EQ(list.ChangedIsChecked(), !reverse);
        pump();
        EXPECT_EQ(mark(), QStringLiteral("zmena"));
        // Restores the starting value, on which the "vc" check of the second pass depends.
        line(QStringLiteral("DATA.C.Value = 'vc'"));

        // Sets the boxes themselves and ignores reverse: the three rows end up checked in both
        // passes.
        list.SetCheckAll(true);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view->topLevelItem(i)->checkState(0), Qt::Checked);
    }
}

TEST_F(TreeListControlsTest, ListSelectionAndClicks)
{
    TPluvo_ListView list;
    list.SetOnSelectScript(markScript("vyber"));
    list.SetInput(data);
    // Unlike the tree, the list does not take its input as selected.
    EXPECT_EQ(list.SelectedElement(), nullptr);
    list.SetSelectedElement(child("B"));
    EXPECT_EQ(list.SelectedElement(), child("B"));
    EXPECT_EQ(mark(), QStringLiteral("vyber")) << "selecting runs the script at once";

    line(QStringLiteral("DATA.C.Value = 'vc'"));
    list.ItemClicked(list.ListView()->topLevelItem(0));
    pump();
    EXPECT_EQ(mark(), QStringLiteral("vc")) << "no click script: nothing posted";
    list.SetOnClickScript(markScript("klik"));
    list.ItemClicked(list.ListView()->topLevelItem(0));
    pump();
    EXPECT_EQ(mark(), QStringLiteral("klik"));

    // The script reaches the control that posted it through the main tool.
    const QString sender = dir.filePath(QStringLiteral("sender.qex"));
    QFile f(sender);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DATA.C.Value = WORLD.MainTool.ScriptSender.SelectedElement.Name\n");
    // This file object lives to the end of the test, so it is closed by hand; otherwise the script
    // could run before its text reaches the disk.
    f.close();
    list.SetOnClickScript(sender);
    // Row 1 is B, the element selected above, so the name read through the sender must be B.
    list.ItemClicked(list.ListView()->topLevelItem(1));
    pump();
    EXPECT_EQ(mark(), QStringLiteral("B"));
    EXPECT_TRUE(errors.empty());

    // Published as scripts reach them.
    EXPECT_EQ(list.GetPropertyStringByName(QStringLiteral("ViewStyle")), QStringLiteral("vsList"));
    list.SetPropertyStringByName(QStringLiteral("ViewStyle"), QStringLiteral("vsReport"));
    EXPECT_FALSE(list.ListView()->isHeaderHidden());
}

// ------------------------------------------------- as control tools

class TreeListOnFormsTest : public ControlsTest {};

// A script builds a form with a tree and a list, places them, sets their
// place, font and anchors and reaches the list's own control by "@"; the
// list bound to an entity shows its children and its click script reaches
// the list through the main tool.
TEST_F(TreeListOnFormsTest, ScriptPlacesTreeAndListOnAForm)
{
    // Each tool is created, handed to the form by ToolToAdd, then set up and bound to its input.
    // The list gets no Top or Height, so only its Left is checked below.
    TFormTool *form = runFormScript({"1A", "2B"}, "strom:TPluvo_TreeView = CREATE(TPluvo_TreeView, Strom)\n"
                                                  "okno.ToolToAdd = strom\n"
                                                  "strom.Left = '8'\n"
                                                  "strom.Top = '12'\n"
                                                  "strom.Width = '140'\n"
                                                  "strom.Height = '160'\n"
                                                  "strom.Font_Size = '13'\n"
                                                  "strom.AnchorBottom = 'TRUE'\n"
                                                  "strom.Input = porosty\n"
                                                  "seznam:TPluvo_ListView = CREATE(TPluvo_ListView, Seznam)\n"
                                                  "okno.ToolToAdd = seznam\n"
                                                  "seznam.Left = '156'\n"
                                                  "seznam.Width = '120'\n"
                                                  "seznam.Enabled = 'FALSE'\n"
                                                  "seznam.@indentation = '7'\n"
                                                  "seznam.OnClickScript = 'klik.qex'\n"
                                                  "seznam.Input = porosty\n");
    ASSERT_NE(form, nullptr) << desktop.protocol.join('\n').toStdString();
    // Tools are found by the name given as second argument of CREATE, "Strom", not by the script
    // variable "strom".
    auto *tree = dynamic_cast<TPluvo_TreeView *>(form->GetToolByName(QStringLiteral("Strom")));
    auto *list = dynamic_cast<TPluvo_ListView *>(form->GetToolByName(QStringLiteral("Seznam")));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(tree->TreeView(), nullptr);
    ASSERT_NE(list->ListView(), nullptr);

    // Placed on the form's window, shown with it, where the script put them.
    QWidget *window = tree->TreeView()->window();
    EXPECT_EQ(list->ListView()->window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(tree->TreeView()->isVisible());
    EXPECT_EQ(tree->TreeView()->geometry(), QRect(8, 12, 140, 160));
    EXPECT_EQ(list->GetPropertyIntByName(QStringLiteral("Left")), 156);
    EXPECT_EQ(tree->TreeView()->font().pointSize(), 13);
    EXPECT_TRUE(tree->GetPropertyBooleanByName(QStringLiteral("AnchorBottom")));
    EXPECT_FALSE(list->ListView()->isEnabled());
    EXPECT_EQ(list->ListView()->indentation(), 7);
    // The part after "@" names a property of the Qt control itself, here QTreeView's indentation,
    // and it is read back as text.
    EXPECT_EQ(list->GetPropertyStringByName(QStringLiteral("@indentation")), QStringLiteral("7"));

    EXPECT_EQ(tree->SelectedPath(), QStringLiteral("Porosty"));
    ASSERT_EQ(list->ListView()->topLevelItemCount(), 2);
    list->ListView()->setEnabled(true);
    list->ItemClicked(list->ListView()->topLevelItem(1));
    // The click has only posted its script, so the selection made here is already in place when
    // pump() runs it.
    list->SetSelectedElement(TPluvo_ListView::ItemElement(list->ListView()->topLevelItem(1)));
    pump();
    EXPECT_EQ(clickResult(), QStringLiteral("2B"));
    delete form;
}

// A control the form still holds outlives its tool: its events then reach
// no tool (the tool is never called through a stale address).
TEST_F(TreeListOnFormsTest, ControlOutlivingItsToolRunsNothing)
{
    auto *entity = new TOwnerEntity;
    entity->SetName(QStringLiteral("Porosty"));
    for (const char *name : {"1A", "2B"}) {
        auto *child = new TOwnerEntity;
        child->SetName(QString::fromLatin1(name));
        child->AddElement(new TStringEntity);
        entity->AddElement(child);
    }
    World()->AddElement(entity);
    // Stands in for the form. As Qt parent it owns the controls placed on it and frees those still
    // left at the end of the test.
    QWidget holder;

    auto *tree = new TPluvo_TreeView;
    tree->SetParent(&holder);
    tree->SetInput(entity);
    // A QPointer turns null when its widget is destroyed, so the control's survival can be tested
    // without touching a dead object.
    QPointer<QTreeWidget> treeControl = tree->TreeView();
    auto *list = new TPluvo_ListView;
    list->SetParent(&holder);
    list->SetCheckBoxes(true);
    // Makes the header react to clicks, so there is a column event to send after the tool is gone.
    list->SetOnColumnClickScript(QStringLiteral("sloupec.qex"));
    list->SetInput(entity);
    QPointer<QTreeWidget> listControl = list->ListView();
    delete tree;
    delete list;

    ASSERT_FALSE(treeControl.isNull()) << "the form's control stays with the form";
    ASSERT_FALSE(listControl.isNull());
    QTreeWidgetItem *top = treeControl->topLevelItem(0);
    // From here the events a tool listens to are raised one after another: expand, collapse,
    // selection in both views, a check box and a header click. Any handler still connected would
    // run on a deleted tool.
    top->setExpanded(true);
    top->setExpanded(false);
    treeControl->setCurrentItem(top->child(0));
    listControl->setCurrentItem(listControl->topLevelItem(1));
    listControl->topLevelItem(0)->setCheckState(0, Qt::Checked);
    emit listControl->header()->sectionClicked(0);
    pump();
    // The entity has two children, so the one item is the placeholder left from setting the input.
    EXPECT_EQ(top->childCount(), 1) << "collapsing and expanding did nothing after the tool went";
}

// A tool whose control nobody else holds frees it; with DestroyControl set
// it frees it even from a form.
TEST_F(TreeListOnFormsTest, ToolFreesItsControlWhenNothingElseHoldsIt)
{
    QWidget holder;
    // Whether the control sits on a parent, whether DestroyControl is set, and whether the control
    // must be gone once its tool is deleted.
    struct Case {
        bool placed;
        bool destroy;
        bool controlFreed;
    };
    for (const Case &c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        for (bool isTree : {true, false}) {
            // Both kinds are cast to the common base, since the two branches of ?: need one type;
            // the tool is then deleted through that base.
            TControlTool *tool = isTree ? static_cast<TControlTool *>(new TPluvo_TreeView)
                                        : static_cast<TControlTool *>(new TPluvo_ListView);
            tool->SetDestroyControl(c.destroy);
            if (c.placed)
                tool->SetParent(&holder);
            QPointer<QWidget> control = tool->Control();
            ASSERT_FALSE(control.isNull());
            delete tool;
            EXPECT_EQ(control.isNull(), c.controlFreed) << c.placed << c.destroy << isTree;
            // Frees a control that outlived its tool, so the holder does not gather them from case
            // to case. If it is already gone the pointer is null and delete does nothing.
            delete control.data();
        }
    }
}

} // namespace
} // namespace pluvo::test
