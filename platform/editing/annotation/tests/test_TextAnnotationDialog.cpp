// The annotation editor's dialog: its form, the switches the editor sets
// by name in its order, and the result of every button.

#include "platform/core/testing/WorldFixture.h"
#include "platform/editing/annotation/t_TextAnnotationDialog.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

// Checks what the dialog's form holds and what a modal run hands back once the switches have been
// set by property name. A fresh dialog goes into the world's object model before each test. A test
// then either looks at the form directly or installs a modal answerer, runs DoIt, and reads Result
// and the properties. The answerer is set statically on TPLUVOForm, not on one dialog, so it has
// to be cleared before the world is taken down.
class TextAnnotationDialogTest : public WorldTest {
protected:
    // The base set-up comes first because the dialog is added to its world. The fixture keeps only
    // a raw pointer and does not delete the dialog itself.
    void SetUp() override
    {
        WorldTest::SetUp();
        dialog = new TTextAnnotationDialog;
        world->ObjectModel()->AddElement(dialog);
    }
    void TearDown() override
    {
        // One answerer captures a test's locals by reference; left installed, it could be called
        // after they are gone.
        TPLUVOForm::SetModalAnswerer(nullptr);
        WorldTest::TearDown();
    }
    // The switches as the editor sets them, by name and in its order.
    void setAsEditor(bool visible, bool fous, bool noGeometry, bool canBeDeleted, bool canBeLinked, bool link,
                     bool zeroAngle)
    {
        dialog->SetPropertyBooleanByName("IsVisible", visible);
        dialog->SetPropertyBooleanByName("Fous", fous);
        dialog->SetPropertyBooleanByName("NoGeometry", noGeometry);
        dialog->SetPropertyBooleanByName("CanBeDeleted", canBeDeleted);
        dialog->SetPropertyBooleanByName("CanBeLinked", canBeLinked);
        dialog->SetPropertyBooleanByName("Link", link);
        dialog->SetPropertyBooleanByName("ZeroAngle", zeroAngle);
    }

    TTextAnnotationDialog *dialog = nullptr;
};

TEST_F(TextAnnotationDialogTest, TheFormsButtonsTopToBottomAndItsCheckBoxes)
{
    TTextAnnotationDialog_Form *form = dialog->AnnotationForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Width(), 104);
    EXPECT_EQ(form->Height(), 311);
    EXPECT_FALSE(form->IsPossibleToClose());
    // The results do not follow the buttons' order: b_Remove stands above b_Copy but gives 6
    // against its 5. A row therefore ties position, name, caption and result together.
    struct Row {
        const char *name;
        QString caption;
        int result;
    } rows[] = {
        {"b_Anchor", "Posun fousu", 3},   {"b_JoinNext", "Připojit (geom)", 4}, {"b_Remove", "Odpojit (geom)", 6},
        {"b_Copy", "Vytvořit kopii", 5},  {"b_Delete", "Z&rušit text", 7},    {"b_Link", "Připojit (text)", 8},
        {"b_Angle", "Úhel", 9},           {"b_OK", "&OK", 1},                   {"b_Storno", "&Storno", 2},
    };
    // Must stop the test on a mismatch, since the loop uses the form's index to read rows and an
    // extra button would read past the table.
    ASSERT_EQ(form->Buttons().size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < form->Buttons().size(); ++i) {
        const auto &button = form->Buttons()[i];
        EXPECT_EQ(button.name, QString::fromLatin1(rows[i].name)) << i;
        EXPECT_EQ(button.caption, rows[i].caption) << rows[i].name;
        EXPECT_EQ(button.result, rows[i].result) << rows[i].name;
    }
    QStringList boxes;
    // Name and caption are joined so that one list comparison covers order, names and captions; in
    // "cb_Angle=0" the 0 is the caption, not a state.
    for (const auto &box : form->CheckBoxes())
        boxes << box.name + '=' + box.caption;
    EXPECT_EQ(boxes, QStringList({"cb_Visible=Viditelný", "cb_Fous=Fous", "cb_Angle=0"}));
}

// NoGeometry comes before CanBeLinked: the linked text button is finally
// as CanBeLinked says; the anchor and attach buttons follow NoGeometry.
TEST_F(TextAnnotationDialogTest, TheSwitchesInTheEditorsOrderEnableTheButtons)
{
    // The first four fields go in and the rest are expected. The caption names the action on
    // offer: Link true gives "Připojit (text)", false gives "Odpojit (text)".
    struct Case {
        bool noGeometry, canBeDeleted, canBeLinked, link;
        bool anchor, joinNext, deleteOn, linkOn;
        QString linkCaption;
    } cases[] = {
        {false, false, false, true, true, true, false, false, "Připojit (text)"},
        {true, true, true, false, false, false, true, true, "Odpojit (text)"},
        {true, false, false, true, false, false, false, false, "Připojit (text)"},
        {false, true, true, true, true, true, true, true, "Připojit (text)"},
    };
    // One dialog passes through all the cases, so they also check that a switch can be turned
    // back: b_Anchor goes off in the second case and on again in the fourth.
    for (const Case &c : cases) {
        setAsEditor(true, true, c.noGeometry, c.canBeDeleted, c.canBeLinked, c.link, false);
        TTextAnnotationDialog_Form *form = dialog->AnnotationForm();
        const QString where = QStringLiteral("noGeometry %1 canBeLinked %2").arg(c.noGeometry).arg(c.canBeLinked);
        EXPECT_EQ(form->ButtonEnabled("b_Anchor"), c.anchor) << qPrintable(where);
        EXPECT_EQ(form->ButtonEnabled("b_JoinNext"), c.joinNext) << qPrintable(where);
        EXPECT_EQ(form->ButtonEnabled("b_Delete"), c.deleteOn) << qPrintable(where);
        EXPECT_EQ(form->ButtonEnabled("b_Link"), c.linkOn) << qPrintable(where);
        // These two depend on none of the switches varied here; they stay enabled even with
        // NoGeometry set.
        EXPECT_TRUE(form->ButtonEnabled("b_Remove"));
        EXPECT_TRUE(form->ButtonEnabled("b_Copy"));
        EXPECT_EQ(form->ButtonCaption("b_Link"), c.linkCaption) << qPrintable(where);
        EXPECT_EQ(dialog->GetPropertyBooleanByName("CanBeLinked"), c.canBeLinked);
    }
}

// Every button ends the run with its result; the check boxes the person
// changed are read back by name. A disabled button ends nothing.
TEST_F(TextAnnotationDialogTest, EachButtonGivesItsResultAndTheBoxesAreReadBack)
{
    // The boxes start opposite to what the answerer will set, so each read-back proves a change.
    // NoGeometry is off and deleting and linking are allowed, so that no button is disabled.
    setAsEditor(true, false, false, true, true, true, false);
    for (const auto &button : dialog->AnnotationForm()->Buttons()) {
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &shown) {
            auto &form = dynamic_cast<TTextAnnotationDialog_Form &>(shown);
            form.SetChecked("cb_Visible", false);
            form.SetChecked("cb_Fous", true);
            form.SetChecked("cb_Angle", true);
            // Cleared first so that a non-zero result can come only from the click below.
            form.SetModalResult(0);
            form.ClickButton(button.name);
            return form.ModalResult();
        });
        dialog->DoIt();
        // The loop includes b_Storno, so the boxes are expected to be read back after result 2 as
        // well.
        EXPECT_EQ(dialog->Result(), button.result) << qPrintable(button.name);
        EXPECT_FALSE(dialog->GetPropertyBooleanByName("IsVisible"));
        EXPECT_TRUE(dialog->GetPropertyBooleanByName("Fous"));
        EXPECT_TRUE(dialog->GetPropertyBooleanByName("ZeroAngle"));
        // Puts the boxes back, or the next button would start with the values it is meant to
        // produce.
        setAsEditor(true, false, false, true, true, true, false);
    }

    // Neither deleting nor linking is allowed now, so both clicks below hit disabled buttons. The
    // result stays at 0, a value no button gives.
    setAsEditor(true, true, false, false, false, true, false);
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &shown) {
        auto &form = dynamic_cast<TTextAnnotationDialog_Form &>(shown);
        form.SetModalResult(0);
        form.ClickButton("b_Delete");
        form.ClickButton("b_Link");
        return form.ModalResult();
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->Result(), 0) << "the only text of its area cannot be deleted";
}

} // namespace
} // namespace pluvo::test
