// The line dialogs' windows: what the person does in the widgets reaches
// the dialog. With VOREM_SCREENSHOT_DIR set (a run under xvfb-run) the
// TopoL line, the text, the annotation and the parallel-line dialogs are
// saved there as pictures while they are shown.

#include "platform/editing/dialogs/tests/DialogsTestSupport.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/editing/dialogs/ui/DialogWindows.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/forms/PopUpMenu.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/geometry/spatial/t_SnapTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace pluvo::test {
namespace {

// Drives the dialogs through their real windows: a test prepares a dialog, installs a modal
// answerer and calls DoIt or, for the pop-up menu, opens it directly. The answerer runs inside the
// modal run, finds widgets by object name and clicks or types as a person would. What it reads
// goes into locals, which the test checks after the run together with the dialog's result and the
// edited element. SetUp gives the tests a TopoL line, its dialog and a snap tool; it installs the
// windows before it makes the first dialog, so that the dialog can get a window as its form.
class DialogWindowsTest : public DialogsWorldTest {
protected:
    // Widgets need a QApplication, and a process may have just one, so it is made once and only
    // when no other suite has made it already. It is left alive for the rest of the process.
    static void SetUpTestSuite()
    {
        // QApplication keeps a reference to argc and uses argv for as long as it lives. As locals
        // on the stack they would be gone when this method returns, hence static.
        static int argc = 1;
        static char name[] = "test_editing_dialogs_ui";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        // The base goes first, because world and mainTool, used below, come from it and not from
        // this class.
        DialogsWorldTest::SetUp();
        // The windows are installed only in an application that shows widgets, so this relies on
        // the QApplication made in SetUpTestSuite.
        InitEditingDialogsUiModule();
        catalogue = loadCatalogue();
        snap = new TPointLineSnapTool;
        // Snapping to the line starts switched on, so the first click on cb_SnapToLine in a test
        // switches it off.
        snap->SetSnapToLine(true);
        mainTool->AddTool(snap);
        dialog = new TTopolLineDialog;
        mainTool->AddTool(dialog);
        dialog->SetCaption(QStringLiteral("Linie TopoLu"));
        dialog->SetSnapTool(snap);
        dialog->SetDynamicProps(QStringLiteral("VLASTNIK"));
        dialog->SetDruhyList(QStringLiteral("ALL"));
        line = new TTopolLineElement;
        auto *polyline = new TPolyLineElement;
        polyline->AddXY(0, 0);
        polyline->AddXY(30, 40);
        line->SetGeometry(polyline);
        // The starting values the tests compare with: kind 12, colour 3, symbol 101. A test that
        // changes the kind must see other numbers here, and the cancel test must find kind 12
        // again.
        line->SetDruh(12);
        line->SetBarva(3);
        line->SetZnacka(101);
        world->ObjectModel()->AddElement(line);
        dialog->SetInput(line);
        dialog->SetPropertyStringByName("FreeToDelete", "True");
        dialog->SetPropertyStringByName("FreeToChangeGeometry", "True");
    }

    // Looks a widget up by object name, at any depth in the window. The cast to a reference throws
    // std::bad_cast for a form other than the TopoL line window, so the tests of other windows
    // call findChild themselves. A wrong name is reported with the name itself; EXPECT is used
    // because ASSERT needs a function that returns void.
    template <class W> static W *child(TPLUVOForm &form, const char *name)
    {
        auto *window = dynamic_cast<TTopolLineDialog_Window &>(form).Window();
        W *widget = window->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TTopolDruhy *catalogue = nullptr;
    // Shared by the line dialog from SetUp and the parallel-line dialog, so a change that one of
    // them writes to the tool is seen by the other.
    TPointLineSnapTool *snap = nullptr;
    TTopolLineDialog *dialog = nullptr;
    // The edited element: input of the TopoL line dialog, and of the parallel-line dialog in its
    // own test.
    TTopolLineElement *line = nullptr;
};

TEST_F(DialogWindowsTest, WidgetsReachTheDialog)
{
    // Stops the test at once if the dialog got a plain model as its form; the casts in the
    // answerer below would throw in that case.
    ASSERT_NE(dynamic_cast<TTopolLineDialog_Window *>(dialog->TLForm()), nullptr);
    // Both flags start with the value the test does not expect. If the answerer were never called,
    // the checks after DoIt would fail instead of passing by accident.
    bool copyHidden = false, snapDetailsOff = false;
    // One answerer serves each form that runs while it is installed. The click on ColorPanel below
    // opens the colour picker inside the line window's own run, so this function is entered a
    // second time and has to tell the two forms apart first.
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        if (auto *picker = dynamic_cast<TSimpleColordialog_Window *>(&form)) {
            // The panels are named from 1 and the colours count from 0: Panel13 gives colour 12,
            // which the colour button then shows as its text.
            picker->Window()->findChild<QPushButton *>(QStringLiteral("Panel13"))->click();
            // The click has already ended the picker's run. Returning 0 leaves the result set by
            // the widget in force, here and in the other answerers.
            return 0;
        }
        EXPECT_TRUE(dynamic_cast<TTopolLineDialog_Window &>(form).Window()->isVisible());
        copyHidden = child<QPushButton>(form, "b_CreateCopy")->isHidden();
        // Choosing a kind brings that kind's own colour and symbol into the widgets at once: the
        // line came with 3 and 101, and the two checks below find 1 and 140.
        child<QComboBox>(form, "ComboDruh")->setCurrentIndex(2); // Potok
        EXPECT_EQ(child<QPushButton>(form, "ColorPanel")->text(), "1");
        EXPECT_EQ(child<QSpinBox>(form, "ed_Znacka")->value(), 140);
        // The click returns only after the nested picker has been answered, so the new colour can
        // be checked on the very next line.
        child<QPushButton>(form, "ColorPanel")->click();
        EXPECT_EQ(child<QPushButton>(form, "ColorPanel")->text(), "12");
        child<QSpinBox>(form, "ed_AtrPuv")->setValue(4);
        child<QCheckBox>(form, "cb_SnapToLine")->click();
        // The detail box follows its main box immediately, while the window is still open: with
        // snapping to the line off it can't be ticked.
        snapDetailsOff = !child<QCheckBox>(form, "cb_SnapToLinePoint")->isEnabled();
        // The picture has to be taken before the closing click below, while the window is still
        // shown with the changed values.
        if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty()) {
            QDialog *window = dynamic_cast<TTopolLineDialog_Window &>(form).Window();
            window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/topol-line-dialog.png"));
        }
        // This button ends the run with its own result, ldDeletePoint. The edits made before it
        // still reach the line, as the checks of kind 14, colour 12, symbol 140 and precision 4
        // show; storing them isn't tied to an OK button.
        child<QPushButton>(form, "b_DeletePoint")->click();
        return 0;
    });
    dialog->DoIt();
    EXPECT_TRUE(copyHidden);
    EXPECT_TRUE(snapDetailsOff);
    EXPECT_EQ(dialog->Result(), ldDeletePoint);
    EXPECT_EQ(line->Druh(), 14);
    EXPECT_EQ(line->Barva(), 12);
    EXPECT_EQ(line->Znacka(), 140);
    // The value typed into ed_AtrPuv arrives in the element as Presnost.
    EXPECT_EQ(line->Presnost(), 4);
    EXPECT_FALSE(snap->SnapToLine()) << "the unchecked box is written back";
    EXPECT_FALSE(dialog->TLForm()->Visible());
}

TEST_F(DialogWindowsTest, ClosingTheWindowCancelsAndNobodyToAnswerConfirms)
{
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &form) {
        // Closing gives the modal result 2, the same as a cancel button, which the dialog reports
        // as ldCancel.
        dynamic_cast<TTopolLineDialog_Window &>(form).Window()->close();
        return 0;
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->Result(), ldCancel);
    EXPECT_EQ(line->Druh(), 12);

    TPLUVOForm::SetModalAnswerer(nullptr);
    // With no answerer the offscreen platform doesn't show the window and answers 1, which the
    // dialog reports as ldStore. On a platform with a real screen the run would wait for a person,
    // so this half is skipped there.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        dialog->DoIt();
        EXPECT_EQ(dialog->Result(), ldStore);
    }
}

TEST_F(DialogWindowsTest, PointWindowPreviewsAndStornoGivesTheKindBack)
{
    auto *pointDialog = new TTopolPointDialog;
    mainTool->AddTool(pointDialog);
    pointDialog->SetDruhyList(QStringLiteral("ALL"));
    auto *point = new TTopolPointElement;
    auto *geometry = new TPointElement;
    // The point is given as a rectangle of no size: with the four values equal to 1, both corners
    // fall on (1, 1).
    geometry->SetByDoubleRect({1, 1, 1, 1});
    point->SetGeometry(geometry);
    point->SetDruh(30);
    point->SetBarva(9);
    point->SetZnacka(2001);
    world->ObjectModel()->AddElement(point);
    pointDialog->SetInput(point);
    ASSERT_NE(dynamic_cast<TTopolPointDialog_Window *>(pointDialog->TPForm()), nullptr);
    int previewed = 0;
    bool angleEnabled = true;
    QString caption;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        QDialog *window = dynamic_cast<TTopolPointDialog_Window &>(form).Window();
        caption = window->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        angleEnabled = window->findChild<QPushButton *>(QStringLiteral("b_Angle"))->isEnabled();
        window->findChild<QComboBox *>(QStringLiteral("ComboDruh"))->setCurrentIndex(1);
        // Read inside the run on purpose: the chosen kind is written to the element as a preview
        // while the window is still open. Here it goes from 30 to 31, the second kind in the list.
        previewed = point->Druh();
        window->findChild<QPushButton *>(QStringLiteral("b_Storno"))->click();
        return 0;
    });
    pointDialog->DoIt();
    EXPECT_EQ(caption, "Naléhavost:");
    EXPECT_FALSE(angleEnabled);
    EXPECT_EQ(previewed, 31);
    EXPECT_EQ(pointDialog->Result(), pdCancel);
    // Storno undoes the preview. Colour and symbol are checked as well, because choosing a kind
    // can change them along with it, and the element must end with 30, 9 and 2001 as it began.
    EXPECT_EQ(point->Druh(), 30);
    EXPECT_EQ(point->Barva(), 9);
    EXPECT_EQ(point->Znacka(), 2001);
}

// The text dialog's window: the wording typed and a style chosen reach
// the dialog; a new text's window has only "&OK" and "&Storno" enabled.
TEST_F(DialogWindowsTest, TextWindowWritesWordingAndStyle)
{
    TTextStyles *styles = AddTwoTextStyles(world->ObjectModel());
    auto *text = new TSimpleTextDialog;
    mainTool->AddTool(text);
    ASSERT_NE(dynamic_cast<TSimpleTextDialog_Window *>(text->TextForm()), nullptr);
    text->SetCaption(QStringLiteral("Text TopoLu"));
    text->SetStyly(styles);
    // This is the number of the style, not its place in the list: style 3 is shown as "3 Popis",
    // and the entry at index 1 picked below is style 7.
    text->SetStyl(3);
    text->SetNew(true);
    text->SetText(QStringLiteral("Nový text"));
    bool onlyOkAndStorno = false;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        QDialog *window = dynamic_cast<TSimpleTextDialog_Window &>(form).Window();
        auto *edit = window->findChild<QLineEdit *>(QStringLiteral("Edit"));
        auto *styl = window->findChild<QComboBox *>(QStringLiteral("ed_Styl"));
        EXPECT_EQ(edit->text(), QStringLiteral("Nový text"));
        EXPECT_EQ(styl->currentText(), QStringLiteral("3 Popis"));
        // Starts true and is and-ed with each button's state, so a single enabled button among the
        // four turns it false for good.
        onlyOkAndStorno = true;
        for (const char *name : {"b_Anchor", "b_JoinNext", "b_Remove", "b_Copy"})
            onlyOkAndStorno = onlyOkAndStorno && !window->findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled();
        edit->setText(QStringLiteral("Hájovna"));
        styl->setCurrentIndex(1);
        // QComboBox emits activated only when a person picks an entry, not on setCurrentIndex, so
        // the test sends the signal itself to act like a real choice.
        emit styl->activated(1);
        if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty())
            window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/topol-text-dialog.png"));
        window->findChild<QPushButton *>(QStringLiteral("b_OK"))->click();
        return 0;
    });
    text->DoIt();
    EXPECT_TRUE(onlyOkAndStorno);
    EXPECT_EQ(text->Result(), tdOK);
    EXPECT_EQ(text->Text(), QStringLiteral("Hájovna"));
    EXPECT_EQ(text->Styl(), 7);
}

// The variable-texts window: the grid shows names and wordings under the
// header "Název" / "Text"; a wording typed into a cell reaches the text on
// "Potvrzení"; the text-block window's memo gives the block its lines.
TEST_F(DialogWindowsTest, VariableTextsAndTextBlockWindowsWriteWhatIsTyped)
{
    auto *sheet = new TQuickEntity;
    world->ObjectModel()->AddElement(sheet);
    // The order of adding is the order of the grid's rows: "Nazev" becomes row 0 and "Meritko" row
    // 1, and GetTextString counts in the same way.
    for (const char *name : {"Nazev", "Meritko"}) {
        auto *text = new TText;
        text->SetName(QString::fromLatin1(name));
        text->SetText(QStringLiteral("?"));
        sheet->AddElement(text);
    }
    TVarTextDialog dialog;
    dialog.SetInput(sheet);
    QStringList headers;
    int rows = 0;
    QString caption;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        QDialog *window = dynamic_cast<Tf_AskForText_Window &>(form).Window();
        caption = window->windowTitle();
        auto *grid = window->findChild<QTableWidget *>(QStringLiteral("Grid"));
        rows = grid->rowCount();
        for (int c = 0; c < 2; ++c)
            headers << grid->horizontalHeaderItem(c)->text();
        // Column 0 holds the names and column 1 the wordings, so the two edits below write to
        // column 1.
        EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("Meritko"));
        grid->item(0, 1)->setText(QStringLiteral("Lesní úsek Březina"));
        grid->item(1, 1)->setText(QStringLiteral("1 : 10 000"));
        grid->horizontalHeader()->resizeSection(0, 120);
        if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty())
            window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/var-text-dialog.png"));
        window->findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
        return 0;
    });
    dialog.DoIt();
    EXPECT_EQ(caption, QStringLiteral("Nastavení proměnných textů"));
    // The grid has nine rows although the sheet holds two texts; the other seven belong to no text
    // of the sheet.
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(headers, QStringList({"Název", "Text"}));
    EXPECT_EQ(dialog.GetTextString(0), QStringLiteral("Lesní úsek Březina"));
    EXPECT_EQ(dialog.GetTextString(1), QStringLiteral("1 : 10 000"));

    // Closing the window is Storno.
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &form) {
        QDialog *window = dynamic_cast<Tf_AskForText_Window &>(form).Window();
        // The cell is changed first and the window closed afterwards, so that there is an edit to
        // throw away. The wording from the first run must still be there after this one.
        window->findChild<QTableWidget *>(QStringLiteral("Grid"))->item(0, 1)->setText(QStringLiteral("x"));
        window->close();
        return 0;
    });
    dialog.DoIt();
    EXPECT_EQ(dialog.GetTextString(0), QStringLiteral("Lesní úsek Březina"));

    auto *block = new TTextBlock;
    block->SetName(QStringLiteral("Vysvětlivky"));
    world->ObjectModel()->AddElement(block);
    // The lines are deliberately out of alphabetical order: the memo must show "b" before "a", so
    // sorting on the way would be noticed.
    block->SetLines(TStringListElement::CreateFromStringList({QStringLiteral("b"), QStringLiteral("a")}));
    TD_TxtBlkTool tool;
    tool.SetInput(block);
    QString memo, blockCaption;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        QDialog *window = dynamic_cast<TD_txtblkForm_Window &>(form).Window();
        blockCaption = window->windowTitle();
        auto *edit = window->findChild<QPlainTextEdit *>(QStringLiteral("ListBox"));
        memo = edit->toPlainText();
        // The wording ends with a line break, which must not add an empty fourth line: the block
        // ends up with exactly Smrk, Buk and Jedle.
        edit->setPlainText(QStringLiteral("Smrk\nBuk\nJedle\n"));
        if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty())
            window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/text-block-dialog.png"));
        window->findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
        return 0;
    });
    tool.DoIt();
    EXPECT_EQ(blockCaption, QStringLiteral("Vysvětlivky"));
    EXPECT_EQ(memo, QStringLiteral("b\na"));
    EXPECT_EQ(block->LineTexts(), QStringList({"Smrk", "Buk", "Jedle"}));
}

// The editors' pop-up menu: a menu of the application at the point with
// the items' captions; a click on an item with an action runs it, the menu
// goes when it closes.
TEST_F(DialogWindowsTest, AnnotationWindowShowsTheSwitchesAndEndsWithTheButtonsResult)
{
    auto *annotationDialog = new TTextAnnotationDialog;
    mainTool->AddTool(annotationDialog);
    ASSERT_NE(dynamic_cast<TTextAnnotationDialog_Window *>(annotationDialog->AnnotationForm()), nullptr);
    // The switches are set by property name with their values as text. They decide what the window
    // shows: CanBeDeleted "False" disables b_Delete, CanBeLinked "True" enables b_Link, and
    // IsVisible and Fous become the state of their check boxes.
    annotationDialog->SetPropertyStringByName("IsVisible", "True");
    annotationDialog->SetPropertyStringByName("Fous", "False");
    annotationDialog->SetPropertyStringByName("NoGeometry", "False");
    annotationDialog->SetPropertyStringByName("CanBeDeleted", "False");
    annotationDialog->SetPropertyStringByName("CanBeLinked", "True");
    annotationDialog->SetPropertyStringByName("Link", "False");
    annotationDialog->SetPropertyStringByName("ZeroAngle", "False");
    QStringList captions;
    // Each flag starts opposite to the value expected below, so an answerer that was never called
    // can't pass unnoticed.
    bool deleteEnabled = true, linkEnabled = false, visibleShown = false, fousShown = true;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        QDialog *window = dynamic_cast<TTextAnnotationDialog_Window &>(form).Window();
        EXPECT_TRUE(window->isVisible());
        // Three check boxes and then nine buttons are read into one list, so the order of the
        // names in these two loops must match the order of the twelve captions expected after the
        // run.
        for (const char *name : {"cb_Visible", "cb_Fous", "cb_Angle"})
            captions << window->findChild<QCheckBox *>(QString::fromLatin1(name))->text();
        for (const char *name :
             {"b_Anchor", "b_JoinNext", "b_Remove", "b_Copy", "b_Delete", "b_Link", "b_Angle", "b_OK", "b_Storno"})
            captions << window->findChild<QPushButton *>(QString::fromLatin1(name))->text();
        deleteEnabled = window->findChild<QPushButton *>(QStringLiteral("b_Delete"))->isEnabled();
        linkEnabled = window->findChild<QPushButton *>(QStringLiteral("b_Link"))->isEnabled();
        visibleShown = window->findChild<QCheckBox *>(QStringLiteral("cb_Visible"))->isChecked();
        fousShown = window->findChild<QCheckBox *>(QStringLiteral("cb_Fous"))->isChecked();
        window->findChild<QCheckBox *>(QStringLiteral("cb_Fous"))->click();
        window->findChild<QCheckBox *>(QStringLiteral("cb_Angle"))->click();
        if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty())
            window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/text-annotation-dialog.png"));
        // A disabled button does nothing; an enabled one ends the run.
        window->findChild<QPushButton *>(QStringLiteral("b_Delete"))->click();
        window->findChild<QPushButton *>(QStringLiteral("b_Copy"))->click();
        return 0;
    });
    annotationDialog->DoIt();
    EXPECT_EQ(captions, QStringList({"Viditelný", "Fous", "0", "Posun fousu", "Připojit (geom)", "Odpojit (geom)",
                                     "Vytvořit kopii", "Z&rušit text", "Odpojit (text)", "Úhel", "&OK", "&Storno"}));
    EXPECT_FALSE(deleteEnabled);
    EXPECT_TRUE(linkEnabled);
    EXPECT_TRUE(visibleShown);
    EXPECT_FALSE(fousShown);
    // The result is that of b_Copy, although b_Delete was clicked first. The two boxes ticked
    // before are read back just the same, so the editor gets the switches with this button too,
    // not only with OK.
    EXPECT_EQ(annotationDialog->Result(), tadCopy);
    EXPECT_TRUE(annotationDialog->Fous()) << "the ticked box is read by the editor";
    EXPECT_TRUE(annotationDialog->ZeroAngle());

    // Without geometry the anchor, attach and link buttons are off; Storno gives 2.
    annotationDialog->SetPropertyStringByName("NoGeometry", "True");
    bool anchorEnabled = true;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        QDialog *window = dynamic_cast<TTextAnnotationDialog_Window &>(form).Window();
        anchorEnabled = window->findChild<QPushButton *>(QStringLiteral("b_Anchor"))->isEnabled();
        window->findChild<QPushButton *>(QStringLiteral("b_Storno"))->click();
        return 0;
    });
    annotationDialog->DoIt();
    EXPECT_FALSE(anchorEnabled);
    EXPECT_EQ(annotationDialog->Result(), tadStorno);
}

TEST_F(DialogWindowsTest, ParallelLineWindowPairsTheListsAndWritesTheValuesBack)
{
    auto *parallel = new TMultiParalelLineDialog;
    mainTool->AddTool(parallel);
    parallel->SetSnapTool(snap);
    // The two lists are paired by position: index 0 joins axis kind 12 with side kind 14, and
    // index 1 joins 14 with 12.
    parallel->SetDruhyList(QStringLiteral("12,14"));
    parallel->SetDruhy1List(QStringLiteral("14,12"));
    parallel->SetInput(line);
    // The type of the list is written out because the compiler can't deduce one from nested braces
    // in a range-based for. Numbers and the switch UseArcStep are passed as text too, "1" meaning
    // on.
    for (const auto &[name, value] : std::initializer_list<std::pair<const char *, const char *>>{
             {"CentralLineGroup", "12"}, {"SatelitLineGroup", "14"}, {"AtrPuv", "1"}, {"Distance", "5"},
             {"ArcStep", "10"}, {"UseArcStep", "1"}})
        parallel->SetPropertyStringByName(QString::fromLatin1(name), QString::fromLatin1(value));
    ASSERT_NE(dynamic_cast<TMultiParalelLineDialog_Window *>(parallel->MPLForm()), nullptr);
    QStringList axisKinds;
    int pairedIndex = -1;
    bool arcEditOff = false, continueShown = false;
    QString distanceShown;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        QDialog *window = dynamic_cast<TMultiParalelLineDialog_Window &>(form).Window();
        auto *axis = window->findChild<QComboBox *>(QStringLiteral("ComboDruh"));
        auto *sides = window->findChild<QComboBox *>(QStringLiteral("ComboDruh1"));
        for (int i = 0; i < axis->count(); ++i)
            axisKinds << axis->itemText(i);
        distanceShown = window->findChild<QLineEdit *>(QStringLiteral("ed_Distance"))->text();
        continueShown = !window->findChild<QPushButton *>(QStringLiteral("b_Continue"))->isHidden();
        axis->setCurrentIndex(1);
        // Only the axis list was moved, from index 0 to 1; the side list must have followed by
        // itself. That is why the result has 14 for the centre and 12 for the sides, the reverse
        // of the starting values.
        pairedIndex = sides->currentIndex();
        window->findChild<QLineEdit *>(QStringLiteral("ed_Distance"))->setText(QStringLiteral("7.5"));
        window->findChild<QSpinBox *>(QStringLiteral("ed_AtrPuv"))->setValue(3);
        // The box starts ticked because UseArcStep was set to "1". The click clears it, and the
        // edit field for the step is disabled with it.
        window->findChild<QCheckBox *>(QStringLiteral("cb_ArcStep"))->click();
        arcEditOff = !window->findChild<QLineEdit *>(QStringLiteral("ed_ArcStep"))->isEnabled();
        if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty())
            window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/parallel-line-dialog.png"));
        window->findChild<QPushButton *>(QStringLiteral("b_OK"))->click();
        return 0;
    });
    parallel->DoIt();
    EXPECT_EQ(axisKinds, QStringList({"Cesta[12]", "Potok[14]"}));
    EXPECT_EQ(distanceShown, QStringLiteral("5"));
    EXPECT_TRUE(continueShown);
    EXPECT_EQ(pairedIndex, 1) << "the side list follows the axis list";
    EXPECT_TRUE(arcEditOff);
    EXPECT_EQ(parallel->Result(), ldStore);
    EXPECT_EQ(parallel->CentralLineGroup(), 14);
    EXPECT_EQ(parallel->SatelitLineGroup(), 12);
    EXPECT_DOUBLE_EQ(parallel->Distance(), 7.5);
    EXPECT_EQ(parallel->AtrPuv(), 3);
    EXPECT_FALSE(parallel->UseArcStep());
}

TEST_F(DialogWindowsTest, PopUpMenuShowsTheItemsAndRunsTheClickedOne)
{
    int runs = 0;
    // The call returns while the menu is still open, so the test can go on working with it. The
    // two coordinate items carry an empty action and only the third one counts its runs.
    ASSERT_TRUE(ShowPopUpMenu(QPoint(40, 30), {{QStringLiteral("X=12,5"), {}},
                                               {QStringLiteral("Y=7"), {}},
                                               {QStringLiteral("Potvrzení"), [&runs] { ++runs; }}}));
    QMenu *menu = nullptr;
    // The call gives back no pointer to the menu, so it is looked up among the application's
    // top-level windows. Hidden menus are passed over.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            menu = m;
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({QStringLiteral("X=12,5"), QStringLiteral("Y=7"), QStringLiteral("Potvrzení")}));
    // QPointer turns null when the object is destroyed, while the plain pointer would go on
    // pointing at freed memory. Use only this one once the menu has been closed.
    const QPointer<QMenu> alive(menu);
    // trigger runs the item without closing the menu, so the third item can still be reached
    // through the same pointer afterwards.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(runs, 0) << "the coordinates have no action";
    menu->actions().at(2)->trigger();
    EXPECT_EQ(runs, 1);
    menu->close();
    // The menu isn't deleted inside close: its deletion is posted as an event. No event loop runs
    // here, so the pending deletions are carried out by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the menu goes when it closes";
}

} // namespace
} // namespace pluvo::test

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the windows' texts load it. Under X11 the platform's D-Bus
// connection keeps a buffer the same way.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer calls this function by its plain C name and reads one pattern per line. A leak
    // is left out of the report when a frame of its allocation stack matches, here by library
    // name; leaks that don't pass through these two libraries are still reported.
    return "leak:libfontconfig.so\nleak:libdbus-1.so";
}
