// The property editor on the offscreen platform: the three pages, a value
// typed into the first row of each page and confirmed with Enter written
// back, an object-valued property opening a second editor.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/explore/ExploreRegistration.h"
#include "app/shell/explore/t_PropertyEditor.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/testing/TestClasses.h"
#include "platform/core/world/e_World.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace pluvo::test {
namespace {

// Each test starts from one named TTestElement with Count 7 in the world's object model. edit()
// posts the message that asks for an editor, lets it run with pump() and takes the editor from the
// main tool's list; the tests then compare what the form's grids show with what the object itself
// holds.
class PropertyEditorTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitShellExploreModule();
        element = new TTestElement;
        element->SetName(QStringLiteral("vzorek"));
        element->SetCount(7);
        // The fixture keeps a plain pointer to the element and does not delete it itself.
        World()->ObjectModel()->AddElement(element);
    }
    TObjectPropertyEditor *lastEditor() const
    {
        // Searched from the end, so that with several editors open the one that comes last in the
        // list is returned; the test of the second editor relies on this.
        for (int i = mainTool->ToolCount() - 1; i >= 0; --i)
            if (auto *editor = dynamic_cast<TObjectPropertyEditor *>(mainTool->GetTool(i)))
                return editor;
        return nullptr;
    }
    int editorCount() const
    {
        int count = 0;
        // The comparison gives true or false, which adds 1 or 0.
        for (int i = 0; i < mainTool->ToolCount(); ++i)
            count += dynamic_cast<TObjectPropertyEditor *>(mainTool->GetTool(i)) != nullptr;
        return count;
    }
    TObjectPropertyEditor *edit(TElement *object)
    {
        // The message is only posted, so pump() has to come before the look-up, or there would be
        // no editor to find yet.
        mainTool->PostMsg(tm_EditElement, mainTool, object, false);
        pump();
        return lastEditor();
    }
    static QString cell(QTableWidget *grid, int row, int column)
    {
        // A cell never filled has no item and reads as an empty text, so a missing cell shows up
        // as a failed comparison and not as a crash.
        QTableWidgetItem *item = grid->item(row, column);
        return item ? item->text() : QString();
    }
    // Types the text into the value cell of the row and presses Enter, as
    // a person does.
    void typeInto(TFProp *form, int page, int row, const QString &text)
    {
        // The page comes to the front first: a line edit on a hidden page is not visible, and the
        // search below takes only visible ones.
        form->Pages()->setCurrentIndex(page);
        QTableWidget *grid = form->Grid(page);
        grid->setCurrentCell(row, 1);
        grid->editItem(grid->item(row, 1));
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        // A fatal assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(editor) << "no cell editor opened";
        // Selects the old text, so that what is typed replaces it: "7" becomes "31", not "731" or
        // "317".
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell takes the text from the event loop.
        QApplication::processEvents();
        pump();
    }

    // Set anew for each test, as the test library builds a fresh fixture object for each one.
    TTestElement *element = nullptr;
};

TEST_F(PropertyEditorTest, PagesSplitBaseClassOwnAndEventProperties)
{
    TObjectPropertyEditor *editor = edit(element);
    ASSERT_TRUE(editor);
    TFProp *form = editor->FormIfAny();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Label()->text(), QStringLiteral("vzorek : TTestElement"));
    // The tab bears the name of the base class, while the label above names the object's own
    // class.
    EXPECT_EQ(form->Pages()->tabText(TFProp::ElementPage), QStringLiteral("TOwnerElement"));
    EXPECT_EQ(cell(form->Grid(TFProp::ElementPage), 0, 0), QStringLiteral("ID"));
    EXPECT_EQ(cell(form->Grid(TFProp::ElementPage), 1, 0), QStringLiteral("Name"));
    EXPECT_EQ(cell(form->Grid(TFProp::ElementPage), 1, 1), QStringLiteral("vzorek"));
    EXPECT_EQ(cell(form->Grid(TFProp::PropertiesPage), 0, 0), QStringLiteral("Count"));
    EXPECT_EQ(cell(form->Grid(TFProp::PropertiesPage), 0, 1), QStringLiteral("7"));
    EXPECT_EQ(cell(form->Grid(TFProp::MethodsPage), 0, 0), QStringLiteral("OnChange"));
    EXPECT_EQ(form->Grid(TFProp::MethodsPage)->rowCount(), 1) << "one event property";
    // An object-valued property without object reads "nil".
    const QList<QTableWidgetItem *> link =
        form->Grid(TFProp::PropertiesPage)->findItems(QStringLiteral("Link"), Qt::MatchExactly);
    // Asserted, not only expected, because front() below must not be called on an empty list.
    ASSERT_EQ(link.size(), 1);
    EXPECT_EQ(cell(form->Grid(TFProp::PropertiesPage), link.front()->row(), 1), QStringLiteral("nil"));
}

// The editor opens on the object's own properties; an object with none
// beyond its base class's (a plain entity) opens on the base class's page.
TEST_F(PropertyEditorTest, OpensOnTheObjectsOwnPropertiesWhenItHasAny)
{
    auto *plain = new TOwnerEntity;
    plain->SetName(QStringLiteral("prazdny"));
    World()->ObjectModel()->AddElement(plain);
    const struct {
        TElement *object;
        int page;
        const char *firstRow;
    } cases[] = {{element, TFProp::PropertiesPage, "Count"}, {plain, TFProp::ElementPage, "ID"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firstRow);
        TObjectPropertyEditor *editor = edit(c.object);
        ASSERT_TRUE(editor);
        TFProp *form = editor->FormIfAny();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->Pages()->currentIndex(), c.page);
        // The grid is reached through the tab widget, not through Grid(), so the rows checked are
        // those of the page in front.
        auto *shown = qobject_cast<QTableWidget *>(form->Pages()->currentWidget());
        ASSERT_TRUE(shown);
        EXPECT_EQ(cell(shown, 0, 0), QString::fromLatin1(c.firstRow));
    }
}

TEST_F(PropertyEditorTest, TheFirstRowOfEachPageCanBeEdited)
{
    TObjectPropertyEditor *editor = edit(element);
    ASSERT_TRUE(editor);
    TFProp *form = editor->FormIfAny();

    // The property names are those expected in row 0 of each page; the typed texts differ from the
    // values set before, so an edit that does nothing is noticed.
    const struct {
        int page;
        QString text;
        QString property;
    } cases[] = {
        {TFProp::ElementPage, QStringLiteral("4242"), QStringLiteral("ID")},
        {TFProp::PropertiesPage, QStringLiteral("31"), QStringLiteral("Count")},
        {TFProp::MethodsPage, QStringLiteral("12;34"), QStringLiteral("OnChange")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.property.toStdString());
        typeInto(form, c.page, 0, c.text);
        // Read from the object, which shows that the value was written back; the next check reads
        // the grid.
        EXPECT_EQ(GetPropertyTextByName(element, c.property), c.text);
        EXPECT_EQ(cell(form->Grid(c.page), 0, 1), c.text) << "the page is filled anew";
        EXPECT_EQ(form->PropName(), c.property);
    }
    EXPECT_EQ(element->Count(), 31);
}

TEST_F(PropertyEditorTest, AnEditLaterInThePageRefillsAllPages)
{
    TObjectPropertyEditor *editor = edit(element);
    ASSERT_TRUE(editor);
    TFProp *form = editor->FormIfAny();
    // Row 1 of this page is the name, row 0 the ID.
    typeInto(form, TFProp::ElementPage, 1, QStringLiteral("jiny"));
    EXPECT_EQ(element->GetName(), QStringLiteral("jiny"));
    EXPECT_EQ(cell(form->Grid(TFProp::ElementPage), 1, 1), QStringLiteral("jiny"));
    // Counted after one refill and compared after the next: a refill that appended its rows would
    // raise the number.
    const int rows = form->Grid(TFProp::PropertiesPage)->rowCount();
    typeInto(form, TFProp::PropertiesPage, 0, QStringLiteral("8"));
    EXPECT_EQ(form->Grid(TFProp::PropertiesPage)->rowCount(), rows) << "refills write the same rows in place";
}

TEST_F(PropertyEditorTest, AnObjectValuedPropertyOpensASecondEditor)
{
    auto *other = new TTestElement;
    other->SetName(QStringLiteral("druhy"));
    World()->ObjectModel()->AddElement(other);
    element->SetLink(other);
    TObjectPropertyEditor *editor = edit(element);
    ASSERT_TRUE(editor);
    TFProp *form = editor->FormIfAny();
    QTableWidget *grid = form->Grid(TFProp::PropertiesPage);
    const QList<QTableWidgetItem *> link = grid->findItems(QStringLiteral("Link"), Qt::MatchExactly);
    ASSERT_EQ(link.size(), 1);
    EXPECT_EQ(cell(grid, link.front()->row(), 1), QStringLiteral("druhy"));
    form->Pages()->setCurrentIndex(TFProp::PropertiesPage);
    // The column goes first here, unlike in cell(), which takes the row first. The cell is
    // confirmed directly, with nothing typed.
    form->ConfirmCell(1, link.front()->row());
    pump();
    EXPECT_EQ(editorCount(), 2);
    // The later editor holds the linked object, so the first one is left open beside it.
    EXPECT_EQ(lastEditor()->Input(), other);
    EXPECT_EQ(element->Link(), other) << "the reference itself is not changed";
}

TEST_F(PropertyEditorTest, ClosingTheFormEndsTheEditor)
{
    TObjectPropertyEditor *editor = edit(element);
    ASSERT_TRUE(editor);
    editor->FormIfAny()->close();
    pump();
    // Counted through the main tool, since the editor pointer may no longer be valid once the form
    // is closed.
    EXPECT_EQ(editorCount(), 0);
}

} // namespace
} // namespace pluvo::test
