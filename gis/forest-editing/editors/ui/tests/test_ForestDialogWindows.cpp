// The windows of the felling-area, loop and note dialogs: what the person
// does in the widgets reaches the form model and the dialog. With
// VOREM_SCREENSHOT_DIR set (a run under xvfb-run) the felling window, with
// its hatch pictures, and the note window are saved there while shown.

#include "gis/forest-editing/editors/ui/t_ForestDialogWindows.h"
#include "gis/forest-editing/editors/ui/tests/ForestEditorsUiTestSupport.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/testing/GeometryTestSupport.h"
#include "platform/display/symbology/StrokeFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace pluvo::test {
namespace {

// Looks a widget up by its Qt object name and its type W. A wrong name or type records a failure
// that carries the name, and the null pointer is then handed back. Most callers chain straight
// onto the result, so a renamed widget must be renamed here too.
template <class W> W *fdwChild(QDialog *window, const char *name)
{
    auto *widget = window->findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for real typing.
// Emitting textEdited by hand, after the text is in place, makes a handler of that signal run as
// it would for a person.
void fdwType(QDialog *window, const char *name, const QString &text)
{
    auto *edit = fdwChild<QLineEdit>(window, name);
    edit->setText(text);
    emit edit->textEdited(text);
}

class ForestDialogWindowsTest : public ForestEditorsWindowTest {
protected:
    // The answerer is a static setting that outlives a test, while the lambdas given to it capture
    // locals of the test body by reference. It is therefore emptied here, and the service
    // directory is reset because the temporary folder it named is gone when the body ends.
    void TearDown() override
    {
        TPLUVOForm::SetModalAnswerer({});
        SetServiceDirectory(QString());
        ForestEditorsWindowTest::TearDown();
    }
};

// Runs one whole felling dialog: the answerer is called while DoIt has the window open, acts as
// the person and returns the modal result. What the widgets should have caused is then read from
// the dialog, from the new element and from the input area.
TEST_F(ForestDialogWindowsTest, ThePersonMakesAFellingAreaThroughTheWidgets)
{
    // A hatch library of two hatches for the picture list.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Srafy.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const auto &[code, angle] : {std::pair{"1001", "0"}, {"1042", "45"}})
        file.write(QByteArray("[PLOSNAZNACKA]\nKOD = ") + code + "\nPODKLAD = -1\n[VRSTVASRAF]\nUHEL = " + angle +
                   "\n[SRAFA]\nSIRKA = 1\nVZDALENOST = 3\nBARVA = -1\n[END]\n[END]\n[END]\n");
    // Closing flushes the buffered text to the disk, so the whole library is there before the
    // dialog looks for it.
    file.close();
    SetServiceDirectory(dir.path());

    auto *group = model->CreateSkupina(7, 2, 12, QStringLiteral("B"), QStringLiteral("3"), QStringLiteral("1"));
    auto *dialog = new TTezPDialog;
    world->ObjectModel()->AddElement(dialog);
    dialog->SetBigFrame(group);
    dialog->SetSRFPictures(true);
    dialog->SetBordToSluAllow(true);
    // The rectangle is 100 by 50, so the window shows 5000 m² while ed_Area, in hectares, gets
    // 5000 / 10000 = 0.5.
    TAreaElement *area = makeArea({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    dialog->SetInput(area);
    bool shown = false;
    int pictures = 0;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        auto &felling = dynamic_cast<TTezPDialog_Window &>(form);
        QDialog *window = felling.Window();
        shown = window->isVisible();
        EXPECT_EQ(fdwChild<QLabel>(window, "l_Area")->text(), QString::fromUtf8("5000 m²"));
        EXPECT_EQ(fdwChild<QLabel>(window, "l_Skupina")->text(), QStringLiteral("7 12 B 3 1"));
        EXPECT_TRUE(fdwChild<QPushButton>(window, "b_SLU")->isVisible());
        EXPECT_EQ(fdwChild<QPushButton>(window, "b_SLU")->text(), QStringLiteral("Hranici do SLU"));
        // No output element was given to the dialog before DoIt, so there is nothing to delete
        // yet.
        EXPECT_FALSE(fdwChild<QPushButton>(window, "b_Delete")->isEnabled()) << "a new area";
        EXPECT_FALSE(fdwChild<QCheckBox>(window, "cb_ReturnLines")->isEnabled());
        EXPECT_FALSE(fdwChild<QLineEdit>(window, "ed_Srafa")->isVisible());
        auto *combo = fdwChild<QComboBox>(window, "ComboSRF");
        EXPECT_TRUE(combo->isVisible());
        // Two hatches come from the file and one further item stands beside them. Index 2, chosen
        // below, is the hatch 1042.
        EXPECT_EQ(combo->count(), 3);
        for (int i = 0; i < combo->count(); ++i)
            pictures += combo->itemIcon(i).isNull() ? 0 : 1;
        // The official area typed over, then read anew by the small button.
        fdwType(window, "ed_Area", QStringLiteral("9"));
        // The typed 9 must reach the form model at once, before any button is pressed. The button
        // then replaces it with the measured 0.5, which is also what ends up stored.
        EXPECT_EQ(felling.Text(QStringLiteral("ed_Area")), QStringLiteral("9"));
        fdwChild<QPushButton>(window, "b_SetArea")->click();
        EXPECT_EQ(fdwChild<QLineEdit>(window, "ed_Area")->text(), QStringLiteral("0.5"));
        fdwType(window, "ed_Zpusob", QStringLiteral("2"));
        fdwType(window, "ed_Nalehavost", QStringLiteral("1"));
        // A programmatic setCurrentIndex emits currentIndexChanged but not activated, so the
        // choice has to arrive without the latter.
        combo->setCurrentIndex(2);
        if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty())
            window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/vorem_tez_dialog_xvfb.png"));
        fdwChild<QPushButton>(window, "b_OK")->click();
        return felling.ModalResult();
    });
    dialog->DoIt();
    // Still false if the answerer never ran, so this also proves that the window was opened.
    EXPECT_TRUE(shown);
    EXPECT_EQ(pictures, 3) << "every item shows its picture";
    EXPECT_EQ(dialog->Result(), tezStore);
    auto *made = dynamic_cast<TTEZPlocha *>(dialog->Output());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Zpusob(), 2);
    EXPECT_EQ(made->Nalehavost(), 1);
    EXPECT_EQ(made->Znacka(), 1042);
    // The official area is written to the input area itself, not only to the new felling element.
    EXPECT_DOUBLE_EQ(area->FixedArea(), 0.5);
}

// Opens the same dialog once for each of its four buttons and checks that the button pressed
// decides Result(). Before pressing it, every round switches the check box off and on again.
TEST_F(ForestDialogWindowsTest, TheLoopWindowsBoxEnablesItsButtonsAndItsButtonsAnswer)
{
    auto *dialog = new TSluckovaniDialog;
    world->ObjectModel()->AddElement(dialog);
    struct Case {
        const char *button;
        int result;
    };
    // The check box is on when a round begins, and its two clicks leave it on, so the rounds can
    // share one dialog without depending on their order.
    for (const Case c : {Case{"b_Angle", sluAngle}, Case{"b_Position", sluPosition}, Case{"b_Storno", sluCancel},
                         Case{"b_OK", sluStore}}) {
        SCOPED_TRACE(c.button);
        bool angleOff = false, angleOn = false;
        // Set anew in each round because the lambda refers to that round's c, angleOff and
        // angleOn.
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
            QDialog *window = dynamic_cast<TSluckovaniDialog_Window &>(form).Window();
            EXPECT_TRUE(window->isVisible());
            auto *box = fdwChild<QCheckBox>(window, "cb_Slucka");
            EXPECT_EQ(box->text(), QString::fromUtf8("Zobrazit slučku"));
            EXPECT_EQ(fdwChild<QPushButton>(window, "b_Angle")->text(), QString::fromUtf8("Úhel slučky"));
            box->click();
            // Joined with "or", so a single button left enabled while the box is off is enough to
            // fail the test.
            angleOff = fdwChild<QPushButton>(window, "b_Angle")->isEnabled() ||
                       fdwChild<QPushButton>(window, "b_Position")->isEnabled();
            EXPECT_FALSE(dialog->Slucka());
            box->click();
            angleOn = fdwChild<QPushButton>(window, "b_Angle")->isEnabled();
            EXPECT_TRUE(dialog->Slucka());
            fdwChild<QPushButton>(window, c.button)->click();
            return form.ModalResult();
        });
        dialog->DoIt();
        EXPECT_FALSE(angleOff);
        // Since angleOn starts as false, this fails too when the answerer was never called, a case
        // the check of angleOff alone would let through.
        EXPECT_TRUE(angleOn);
        EXPECT_EQ(dialog->Result(), c.result);
    }
}

// The note window shows the note and writes what is typed into it on OK;
// Storno leaves the note as it was.
TEST_F(ForestDialogWindowsTest, ThePersonWritesANoteInTheNoteWindow)
{
    auto *dialog = new TGis_NoteDialog;
    world->ObjectModel()->AddElement(dialog);
    // The note lives on the stack, while the dialog stays in the object model after the test body.
    // The dialog's input must therefore be cleared before the note goes out of scope.
    Tgis_Note note;
    note.SetName(QStringLiteral("12Aa 3"));
    note.SetText(QStringLiteral("Kůrovec"));
    dialog->SetInput(&note);
    // Storno comes first on purpose: the second round expects the old text "Kůrovec" again, which
    // proves that the first round's typing was dropped. With the order reversed the stored text
    // would differ.
    for (const char *button : {"b_Storno", "b_OK"}) {
        SCOPED_TRACE(button);
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
            QDialog *window = dynamic_cast<TGis_NoteDialog_Window &>(form).Window();
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Poznámka"));
            EXPECT_EQ(fdwChild<QLabel>(window, "l_Nazev")->text(), "12Aa 3");
            EXPECT_EQ(fdwChild<QLineEdit>(window, "ed_Text")->text(), QString::fromUtf8("Kůrovec"));
            fdwType(window, "ed_Text", QString::fromUtf8("Kůrovec, vývraty"));
            // One line holds several picture names parted by semicolons. The blank after the
            // semicolon is not kept: "jih.jpg; sever.jpg" becomes two strings, the second being
            // exactly "sever.jpg".
            fdwType(window, "ed_Obrazky", QStringLiteral("jih.jpg; sever.jpg"));
            if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty())
                window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/vorem_note_dialog_xvfb.png"));
            fdwChild<QPushButton>(window, button)->click();
            return form.ModalResult();
        });
        dialog->DoIt();
    }
    // Read after the loop, so these are the results of the b_OK round.
    EXPECT_EQ(dialog->Result(), noteStore);
    EXPECT_TRUE(dialog->Modified());
    EXPECT_EQ(note.Text(), QString::fromUtf8("Kůrovec, vývraty"));
    ASSERT_TRUE(note.Images());
    ASSERT_EQ(note.Images()->GetCount(), 2);
    EXPECT_EQ(note.Images()->GetString(1), "sever.jpg");
    // Lets go of the stack note before it is destroyed.
    dialog->SetInput(nullptr);
}

} // namespace
} // namespace pluvo::test
