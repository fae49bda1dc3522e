// Controls that scripts build dialogs from, on the offscreen platform: a
// form built by a script with a list bound to an entity, the lists'
// filling and read-back of selected and ticked elements, the memo, the
// radio group, the grid, and pages.

#include "app/shell/controls/t_PageControls.h"
#include "app/shell/controls/t_ScriptControls.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

namespace pluvo::test {
namespace {

// Each test builds controls on the heap, drives them through their setters, through properties
// written by name or through simulated Qt clicks, and compares what the control reports with the
// Qt widget under it. The helpers record what they create as weak references, which TearDown uses
// to free the objects that are still alive. A control's script is posted to the world's queue
// rather than run on the spot, so tests either count the pending messages or call pump() before
// they look for the script's effect.
class ScriptControlsTest : public ControlsTest {
protected:
    void TearDown() override
    {
        // Objects are deleted in the order they were recorded. Several tests make the entity
        // before the list bound to it, so a control must survive its input being deleted first. A
        // reference whose object is already gone gives null, and deleting null does nothing.
        for (const WeakRef<TElement> &e : made)
            delete e.get();
        ControlsTest::TearDown();
    }

    // An entity with children of the names, each a Boolean element whose
    // Value is true when its name is in `on`.
    TOwnerEntity *entityWith(const QStringList &names, const QStringList &on = {})
    {
        auto *entity = new TOwnerEntity;
        entity->SetName(QStringLiteral("Porosty"));
        for (const QString &name : names) {
            auto *child = new TBooleanElement;
            child->SetName(name);
            // With names 1A, 2B, 3C and on = {2B} the children get the values false, true, false.
            // Without a second argument all of them are false.
            child->SetValue(on.contains(name));
            entity->AddElement(child);
        }
        // Only the entity is recorded. The children belong to it, so recording them as well would
        // give them a second owner in TearDown.
        made.push_back(entity);
        return entity;
    }
    // Makes a tool of type T, records it for TearDown and returns it; the caller does not own the
    // pointer. The call of Control() is compiled only for types derived from TControlTool, so T
    // may also be a tool without that method.
    template <typename T> T *control()
    {
        auto *tool = new T;
        made.push_back(tool);
        // The control is made on first use; a script's first property
        // write makes it.
        if constexpr (std::is_base_of_v<vorem::shell::TControlTool, T>)
            tool->Control();
        return tool;
    }
    static QStringList itemTexts(QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // A person's click on the item of a shown list.
    static void clickItem(QListWidget *list, int row)
    {
        // visualItemRect answers in the coordinates of the viewport, so the events below go to the
        // viewport and not to the list itself. The list has to be laid out for the rectangle to be
        // of use.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Both halves of the click are needed, as Qt reports a click only on the release. The
            // last button argument is the state after the event: the left button is held after the
            // press and none after the release.
            QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &event);
        }
    }

    std::vector<WeakRef<TElement>> made;
};

TEST_F(ScriptControlsTest, ScriptBuiltFormShowsTheEntitysChildrenAndRunsTheClickScript)
{
    // The script uses okno and porosty without creating them, so the helper has to supply both.
    // Input is written last, when the list already sits on the form and has its size and click
    // script.
    TFormTool *form =
        runFormScript({"1A", "2B", "3C"}, "okno.Caption = 'Porosty'\n"
                                          "seznam:TPluvo_ListBox = CREATE(TPluvo_ListBox, Seznam)\n"
                                          "okno.ToolToAdd = seznam\n"
                                          "seznam.Width = '120'\n"
                                          "seznam.Height = '90'\n"
                                          "seznam.OnClickScript = 'klik.qex'\n"
                                          "seznam.Input = porosty\n");
    ASSERT_NE(form, nullptr) << desktop.protocol.join('\n').toStdString();
    auto *list = dynamic_cast<TPluvo_ListBox *>(form->GetToolByName(QStringLiteral("Seznam")));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->ListBox(), nullptr);
    EXPECT_TRUE(list->ListBox()->isVisible());
    EXPECT_EQ(itemTexts(list->ListBox()), (QStringList{"1A", "2B", "3C"}));
    // The first item is selected after filling; each item carries its
    // element.
    auto *stands = dynamic_cast<TEntity *>(World()->FindElementName(QStringLiteral("Porosty")));
    ASSERT_NE(stands, nullptr);
    EXPECT_EQ(list->SelectedElement(), stands->Get(0));

    clickItem(list->ListBox(), 1);
    EXPECT_EQ(list->SelectedElement(), stands->Get(1));
    // The selection changes during the click itself, but the script is only posted, so its result
    // can be read only after the queue is delivered. Row 1 holds 2B, the name expected back.
    pump();
    EXPECT_EQ(clickResult(), QStringLiteral("2B"));
    // The script made this form, not control(), so it is recorded by hand.
    made.push_back(form);
}

TEST_F(ScriptControlsTest, ListsAreFilledFromTheChildrenOfAnEntity)
{
    struct Case {
        const char *name;
        bool entity;
        QStringList children;
    };
    const Case cases[] = {
        {"three children", true, {"1A", "2B", "3C"}},
        {"empty entity", true, {}},
        {"no entity", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *combo = control<TPluvo_ComboBox>();
        auto *list = control<TPluvo_ListBox>();
        auto *checks = control<TPluvo_CheckListBox>();
        TElement *input = nullptr;
        if (c.entity) {
            input = entityWith(c.children);
        } else {
            // The input is not null here but an element that is no entity. It has no children to
            // offer, and the three controls must accept it and stay empty.
            input = new TStringElement;
            made.push_back(input);
        }
        // The element type of the list is spelled out because the three pointers differ in type
        // and the loop could not deduce a common one.
        for (TPluvoListControl *tool : std::initializer_list<TPluvoListControl *>{combo, list, checks})
            tool->SetInput(input);
        EXPECT_EQ(combo->ItemCount(), c.children.size());
        EXPECT_EQ(list->ItemCount(), c.children.size());
        EXPECT_EQ(checks->ItemCount(), c.children.size());
        EXPECT_EQ(itemTexts(list->ListBox()), c.children);
        if (c.children.isEmpty()) {
            EXPECT_EQ(combo->SelectedElement(), nullptr);
            EXPECT_EQ(list->SelectedElement(), nullptr);
            continue;
        }
        // The combo box and the list box select their first item, the
        // check list none.
        auto *entity = static_cast<TEntity *>(input);
        EXPECT_EQ(combo->SelectedElement(), entity->Get(0));
        EXPECT_EQ(combo->Text(), QStringLiteral("1A"));
        EXPECT_EQ(list->SelectedElement(), entity->Get(0));
        EXPECT_EQ(checks->SelectedElement(), nullptr);
        // Writing a selection: an element of the list selects its item, a
        // stranger clears the selection.
        list->SetSelectedElement(entity->Get(2));
        EXPECT_EQ(list->SelectedElement(), entity->Get(2));
        // The stranger is the check list control: a valid element, but no child of the entity.
        // Item 2 was selected just before, so null here shows that the old selection was dropped
        // rather than kept.
        list->SetSelectedElement(input == entity ? static_cast<TElement *>(checks) : nullptr);
        EXPECT_EQ(list->SelectedElement(), nullptr);
    }
}

TEST_F(ScriptControlsTest, SelectedElementsStayWithTheirOwnContainers)
{
    TOwnerEntity *stands = entityWith({"1A", "2B", "3C"});
    auto *list = control<TPluvo_ListBox>();
    // In single selection mode, selecting item 2 would deselect item 0. Multiple selection lets
    // both stand, which gives the two elements expected below.
    list->SetMultiSelect(true);
    list->SetInput(stands);
    list->ListBox()->item(0)->setSelected(true);
    list->ListBox()->item(2)->setSelected(true);
    TEntity *selected = list->SelectedElements();
    ASSERT_EQ(selected->GetCount(), 2);
    EXPECT_EQ(selected->GetName(), QStringLiteral("ListBox_Select"));
    EXPECT_EQ(selected->Get(0), stands->Get(0));
    EXPECT_EQ(selected->Get(1), stands->Get(2));

    // Reading again empties the list first; its members were only passing.
    list->ListBox()->item(0)->setSelected(false);
    // The control hands out the same entity on every read and refills it. A caller that keeps the
    // pointer sees its content change at the next read, here from 1A and 3C to 3C alone.
    EXPECT_EQ(list->SelectedElements(), selected);
    EXPECT_EQ(selected->GetCount(), 1);
    // Emptying the result must neither delete the children nor take them from their entity. They
    // are listed in two containers, but only stands owns them.
    EXPECT_EQ(stands->GetCount(), 3);
    EXPECT_TRUE(stands->Get(0)->IsMyOwner(stands));
    EXPECT_FALSE(stands->Get(0)->IsMyOwner(selected));
}

TEST_F(ScriptControlsTest, CheckListTicksByNamesAndByProperty)
{
    // 2B has the value true, yet it is not ticked in the first check list below: the Boolean
    // property counts only once SetCheckByProperty has been turned on.
    TOwnerEntity *stands = entityWith({"1A", "2B", "3C"}, {"2B"});
    auto *checks = control<TPluvo_CheckListBox>();
    checks->SetInput(stands);
    checks->SetItemChecked(0, true);
    checks->SetItemChecked(2, true);
    EXPECT_EQ(checks->CheckedString(), QStringLiteral("1A,3C"));
    TEntity *ticked = checks->CheckedElements();
    EXPECT_EQ(ticked->GetName(), QStringLiteral("ListBox_Check"));
    ASSERT_EQ(ticked->GetCount(), 2);
    EXPECT_EQ(ticked->Get(1), stands->Get(2));

    // An empty entity changes nothing; names tick exactly their items.
    TOwnerEntity *none = entityWith({});
    checks->SetCheckedElements(none);
    EXPECT_EQ(checks->CheckedString(), QStringLiteral("1A,3C"));
    // The string replaces the whole set of ticks instead of adding to it. 1A and 3C lose theirs,
    // 2B gains one, and 9Z, which matches no item, is passed over.
    checks->SetPropertyStringByName(QStringLiteral("CheckedString"), QStringLiteral("2B,9Z"));
    EXPECT_EQ(checks->CheckedString(), QStringLiteral("2B"));
    checks->SetCheckAll(true);
    EXPECT_EQ(checks->CheckedString(), QStringLiteral("1A,2B,3C"));
    checks->SetPropertyStringByName(QStringLiteral("CheckAll"), QStringLiteral("False"));
    EXPECT_EQ(checks->CheckedString(), QString());

    // Filled by the children's Boolean property, straight and reversed.
    struct Case {
        bool reverse;
        const char *expected;
    };
    for (const Case c : {Case{false, "2B"}, Case{true, "1A,3C"}}) {
        auto *byProperty = control<TPluvo_CheckListBox>();
        // The three settings are in place before SetInput fills the list. The children hold false,
        // true, false, so the straight run ticks 2B and the reversed one 1A and 3C.
        byProperty->SetCheckByProperty(true);
        byProperty->SetCheckPropertyName(QStringLiteral("Value"));
        byProperty->SetCHeckByPropertyReverse(c.reverse);
        byProperty->SetInput(stands);
        EXPECT_EQ(byProperty->CheckedString(), QString::fromLatin1(c.expected)) << c.reverse;
    }
}

TEST_F(ScriptControlsTest, CheckScriptRunsOnlyForAPersonsTick)
{
    // The script leaves a named element in the world, and finding that element is the sign that it
    // ran.
    writeProgramFile("zaskrtnuto.qex", "WORLD.CREATEELEMENT(TStringEntity, Zaskrtnuto)\n");
    TOwnerEntity *stands = entityWith({"1A", "2B"});
    auto *checks = control<TPluvo_CheckListBox>();
    checks->SetOnClickCheckScript(QStringLiteral("zaskrtnuto.qex"));
    checks->SetInput(stands);
    checks->SetCheckAll(true);
    // Without this pump a script posted by mistake would still be waiting, and the check for null
    // would pass all the same.
    pump();
    EXPECT_EQ(World()->FindElementName(QStringLiteral("Zaskrtnuto")), nullptr);
    // The state is changed on the Qt item, past the control's own setters, so the control takes it
    // for a person's tick.
    checks->ListBox()->item(0)->setCheckState(Qt::Unchecked);
    pump();
    EXPECT_NE(World()->FindElementName(QStringLiteral("Zaskrtnuto")), nullptr);
}

TEST_F(ScriptControlsTest, ButtonGivesItsModalResultToTheFormAroundIt)
{
    auto *form = control<TFormTool>();
    // The panel stands between the button and the form, so the modal result has to find its way to
    // the form through an outer tool that is no form itself.
    auto *panel = new TPluvo_Panel;
    form->AddTool(panel);
    auto *button = new TPluvo_Button;
    panel->AddTool(button);
    button->SetPropertyIntByName(QStringLiteral("ModalResult"), 3);
    button->SetOnClickScript(QStringLiteral("tlacitko.qex"));
    button->Button()->click();
    EXPECT_EQ(form->Form()->ModalResult(), 3);
    // The click script goes to the main tool with the button as sender.
    EXPECT_EQ(World()->Queue().PendingCount(), 1);
}

TEST_F(ScriptControlsTest, EmptyScriptPropertiesPostNothing)
{
    auto *button = control<TPluvo_Button>();
    auto *edit = control<TPluvo_Edit>();
    button->Button()->click();
    edit->SetText(QStringLiteral("x"));
    EXPECT_EQ(World()->Queue().PendingCount(), 0);
    edit->SetOnChangeScript(QStringLiteral("zmena.qex"));
    // A text set by code posts the change script too, unlike ticks set through the check list's
    // setters. The text differs from the earlier x because Qt signals no change for an equal one.
    edit->SetText(QStringLiteral("y"));
    EXPECT_EQ(World()->Queue().PendingCount(), 1);
}

TEST_F(ScriptControlsTest, MemoLines)
{
    auto *memo = control<TPluvo_Memo>();
    EXPECT_EQ(memo->LastText(), QString());
    memo->SetLastText(QStringLiteral("první"));
    EXPECT_EQ(memo->Lines(), QStringList{"první"});
    // NextText appends a line and LastText overwrites the last one: the memo goes from první to
    // první, druhý and then to první, třetí. On an empty memo, as above, LastText makes the first
    // line.
    memo->SetNextText(QStringLiteral("druhý"));
    memo->SetLastText(QStringLiteral("třetí"));
    EXPECT_EQ(memo->Lines(), (QStringList{"první", "třetí"}));
    EXPECT_EQ(memo->LastText(), QStringLiteral("třetí"));

    const QString file = programFolder() + "memo.txt";
    // Writing these properties performs an action at once: this one saves the lines, ClearIt
    // empties the memo and LoadFromFile reads the file back.
    memo->SetSaveToFile(file);
    memo->SetPropertyStringByName(QStringLiteral("ClearIt"), QStringLiteral("1"));
    EXPECT_TRUE(memo->Lines().isEmpty());
    memo->SetLoadFromFile(file);
    EXPECT_EQ(memo->Lines(), (QStringList{"první", "třetí"}));

    // An older file: Windows-1250 with DOS line ends.
    QFile old(programFolder() + "stary.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The bytes F8, ED and 9A are ř, í and š in Windows-1250 and do not form valid UTF-8 here. No
    // carriage return may remain in the lines, and the final line end must not add an empty third
    // line.
    old.write("p\xF8\xEDli\x9A\r\nbuk\r\n");
    old.close();
    // Loading replaces the two lines already in the memo; it does not append to them.
    memo->SetLoadFromFile(old.fileName());
    EXPECT_EQ(memo->Lines(), (QStringList{"příliš", "buk"}));
}

TEST_F(ScriptControlsTest, RadioGroupGridAndGauge)
{
    auto *radio = control<TPluvo_RadioGroup>();
    // An index of -1 means that no item is chosen. A new group starts that way, and writing -1
    // further down returns it there.
    EXPECT_EQ(radio->ItemIndex(), -1);
    for (const char *item : {"jedna", "dvě", "tři"})
        radio->SetPropertyStringByName(QStringLiteral("NextItem"), QString::fromUtf8(item));
    EXPECT_EQ(radio->ItemCount(), 3);
    radio->SetItemIndex(2);
    EXPECT_EQ(radio->ItemIndex(), 2);
    radio->SetItemIndex(-1);
    EXPECT_EQ(radio->ItemIndex(), -1);

    auto *grid = control<TPluvo_StringGrid>();
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->RowCount(), 2);
    // ACol and ARow pick the current cell, counted from zero, and AValue reads or writes that
    // cell. Qt's own calls below take the row first and the column second.
    grid->SetACol(1);
    grid->SetARow(1);
    grid->SetAValue(QStringLiteral("buk"));
    EXPECT_EQ(grid->StringGrid()->item(1, 1)->text(), QStringLiteral("buk"));
    // Choosing a cell makes it current.
    grid->StringGrid()->setCurrentCell(0, 1);
    EXPECT_EQ(grid->ARow(), 0);
    EXPECT_EQ(grid->ACol(), 1);
    // Cell (0, 1) was never written, so a cell without a value must read as empty text.
    EXPECT_EQ(grid->AValue(), QString());

    // A control added to a scroll box sits on the area it scrolls.
    auto *box = control<TPluvo_ScrollBox>();
    auto *inside = new TPluvo_Edit;
    box->AddTool(inside);
    inside->SetPropertyIntByName(QStringLiteral("Top"), 500);
    EXPECT_EQ(inside->Edit()->parentWidget(), box->ScrollBox()->widget());
    box->SetPropertyStringByName(QStringLiteral("Vert"), QStringLiteral("False"));
    EXPECT_FALSE(box->Vert());
    EXPECT_TRUE(box->Horiz());

    auto *gauge = control<TPluvo_Gauge>();
    gauge->SetMaxValue(50);
    // Progress is held to the maximum: 80 against 50 reads back as 50. The maximum is written
    // first so that the limit already applies.
    gauge->SetProgress(80);
    EXPECT_EQ(gauge->Progress(), 50);
}

TEST_F(ScriptControlsTest, CaptionColorAndAutoSizeWorkOnlyWhereTheyBelong)
{
    auto *button = control<TPluvo_Button>();
    auto *edit = control<TPluvo_Edit>();
    auto *panel = control<TPluvo_Panel>();
    button->SetPropertyStringByName(QStringLiteral("Caption"), QStringLiteral("&OK"));
    EXPECT_EQ(button->Button()->text(), QStringLiteral("&OK"));
    // A control without a caption ignores the write and reads back empty text. Color on the edit
    // behaves alike further down and reads back 0.
    edit->SetPropertyStringByName(QStringLiteral("Caption"), QStringLiteral("nic"));
    EXPECT_EQ(edit->GetPropertyStringByName(QStringLiteral("Caption")), QString());
    panel->SetPropertyStringByName(QStringLiteral("Caption"), QStringLiteral("Panel"));
    EXPECT_EQ(panel->GetPropertyStringByName(QStringLiteral("Caption")), QStringLiteral("Panel"));
    panel->SetPropertyIntByName(QStringLiteral("Color"), 0x0000FF);
    EXPECT_EQ(panel->GetPropertyIntByName(QStringLiteral("Color")), 0x0000FF);
    edit->SetPropertyIntByName(QStringLiteral("Color"), 0x0000FF);
    EXPECT_EQ(edit->GetPropertyIntByName(QStringLiteral("Color")), 0);
    // The font parts reach every control's own font.
    edit->SetPropertyIntByName(QStringLiteral("Font_Size"), 17);
    EXPECT_EQ(edit->Edit()->font().pointSize(), 17);
    auto *check = control<TPluvo_CheckBox>();
    EXPECT_EQ(check->Allignment(), taRightJustify);
    check->SetAllignment(taLeftJustify);
    EXPECT_EQ(check->Allignment(), taLeftJustify);
}

TEST_F(ScriptControlsTest, PagesOfAPageFormAndAPageFrame)
{
    auto *form = control<TPluvoPageForm>();
    // Each write of NewPageName adds one more page, so three writes give three tabs.
    for (const char *name : {"Obecné", "Porosty", "Dřeviny"})
        form->SetPropertyStringByName(QStringLiteral("NewPageName"), QString::fromUtf8(name));
    QTabWidget *pages = form->PageForm()->PageControl();
    ASSERT_EQ(pages->count(), 3);
    // The sheet's object name comes from its position, counted from zero, and not from the page's
    // name: the third page is Tab2 while its tab shows Dřeviny.
    EXPECT_EQ(pages->widget(2)->objectName(), QStringLiteral("Tab2"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Dřeviny"));
    form->SetActivePageIndex(1);
    EXPECT_EQ(form->ActivePageIndex(), 1);

    // Renaming a page renames its tab; a control added to the page goes
    // onto its tab sheet.
    auto *third = dynamic_cast<TPluvoFormPage *>(form->GetToolByName(QStringLiteral("Dřeviny")));
    ASSERT_NE(third, nullptr);
    third->SetName(QStringLiteral("Druhy"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Druhy"));
    auto *button = new TPluvo_Button;
    third->AddTool(button);
    EXPECT_EQ(button->Button()->parentWidget(), third->TabSheet());

    auto *frame = control<TPluvoPageFrame>();
    frame->SetNewPageName(QStringLiteral("A"));
    frame->SetNewPageName(QStringLiteral("B"));
    QTabWidget *framePages = frame->PageFrame()->PageControl();
    ASSERT_EQ(framePages->count(), 2);
    // The frame counts its own pages from zero, so its second page is Tab1 whatever the page form
    // above holds. These object names are unique only within one control.
    EXPECT_EQ(framePages->widget(1)->objectName(), QStringLiteral("Tab1"));
    EXPECT_EQ(framePages->tabText(0), QStringLiteral("A"));
}

} // namespace
} // namespace pluvo::test
