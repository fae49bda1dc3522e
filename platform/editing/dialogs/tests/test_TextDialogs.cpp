// The text dialog's form model: the style list filled from the font's
// styles, a style chosen by its code or put into the list's edit field, a
// typed text changing nothing, and the buttons of a new text.

#include "platform/display/symbology/StrokeFont.h"
#include "platform/editing/dialogs/t_TextDialogs.h"
#include "platform/editing/dialogs/tests/DialogsTestSupport.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

class TextDialogTest : public DialogsWorldTest {
protected:
    void SetUp() override
    {
        DialogsWorldTest::SetUp();
        styles = AddTwoTextStyles(world->ObjectModel());
        dialog = new TSimpleTextDialog;
        world->ObjectModel()->AddElement(dialog);
    }
    TTextStyles *styles = nullptr;
    TSimpleTextDialog *dialog = nullptr;
};

TEST_F(TextDialogTest, StylesAreListedAndChosenByCode)
{
    dialog->SetStyl(7);
    dialog->SetStyly(styles);
    TSimpleTextDialog_Form *form = dialog->TextForm();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->StyleEntries().size(), 2u);
    EXPECT_EQ(form->StyleEntries()[0].caption, QStringLiteral("3 Popis"));
    EXPECT_EQ(form->StyleIndex(), 1) << "Styl above 0 chosen again";
    dialog->SetStyl(9);
    EXPECT_EQ(form->StyleIndex(), -1);
    EXPECT_EQ(form->StyleText(), QStringLiteral("9")) << "an unknown code goes into the edit field";
    EXPECT_EQ(dialog->Styl(), 9);

    // The user's choice of an entry sets Styl; a typed text does not.
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &f) {
        auto &model = dynamic_cast<TSimpleTextDialog_Form &>(f);
        model.ChooseStyle(0);
        model.SetEditText(QStringLiteral("Hájovna"));
        return int(tdOK);
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->Result(), tdOK);
    EXPECT_EQ(dialog->Styl(), 3);
    EXPECT_EQ(dialog->Text(), QStringLiteral("Hájovna"));
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &f) {
        dynamic_cast<TSimpleTextDialog_Form &>(f).TypeStyleText(QStringLiteral("12"));
        return int(tdOK);
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->Styl(), 3);
    TPLUVOForm::SetModalAnswerer(nullptr);
}

TEST_F(TextDialogTest, ANewTextCannotBeTurnedRemovedOrCopied)
{
    for (bool isNew : {true, false}) {
        dialog->SetNew(isNew);
        TSimpleTextDialog_Form *form = dialog->TextForm();
        EXPECT_EQ(form->AnchorEnabled(), !isNew);
        EXPECT_EQ(form->RemoveEnabled(), !isNew);
        EXPECT_EQ(form->CopyEnabled(), !isNew);
        EXPECT_FALSE(form->JoinNextEnabled());
    }
}

} // namespace
} // namespace pluvo::test
