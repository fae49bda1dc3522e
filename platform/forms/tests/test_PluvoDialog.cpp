// The dialog tool without a window: its modal run, its result, and the
// form its class's factory makes.

#include "platform/core/testing/WorldFixture.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/forms/t_PluvoDialog.h"

namespace pluvo::test {

// A dialog class of its own, to see factories found along the classes.
class TDialogTestSubclass : public TPluvoDialog {
    PLUVO_CLASS(TDialogTestSubclass, TPluvoDialog)
};
PLUVO_DEFINE_CLASS_NOPROPS(TDialogTestSubclass, TPluvoDialog, "test_PluvoDialog")

namespace {

// A form with standard buttons, kept as plain values.
class ButtonsTestForm : public TPLUVOForm, public TDialogFormButtons {
public:
    // The maker's name tells the test which factory built the form.
    explicit ButtonsTestForm(QString maker) : maker(std::move(maker)) {}
    QString OKText() const override { return ok; }
    void SetOKText(const QString &text) override { ok = text; }
    QString StornoText() const override { return storno; }
    void SetStornoText(const QString &text) override { storno = text; }
    void SetButtonPanelVisible(bool on) override { panelVisible = on; }
    QString maker;
    QString ok = QStringLiteral("&OK");
    QString storno = QStringLiteral("&Storno");
    // Starts as true, so a false value later proves that the dialog passed on its wish to hide the
    // buttons.
    bool panelVisible = true;
};

// Fixture for the dialog tests. The answerer and the form factories are static and shared by all
// dialogs, so TearDown clears them even when a test has failed halfway.
class PluvoDialogTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        InitFormsModule();
    }
    void TearDown() override
    {
        TPLUVOForm::SetModalAnswerer(nullptr);
        // Factories are kept per class, so the base and the subclass are cleared separately.
        TPluvoDialog::SetDialogFormFactory<TPluvoDialog>(nullptr);
        TPluvoDialog::SetDialogFormFactory<TDialogTestSubclass>(nullptr);
        WorldTest::TearDown();
    }
};

TEST_F(PluvoDialogTest, ResultIsTheModalAnswerOrOneWithoutShowing)
{
    auto dialog = std::make_unique<TPluvoDialog>();
    EXPECT_EQ(dialog->Result(), mrNone);
    int asked = 0;
    TPLUVOForm *askedForm = nullptr;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        ++asked;
        askedForm = &form;
        // An arbitrary number, to show that the answer becomes the result unchanged.
        return 7;
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->Result(), 7);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(askedForm, nullptr);
    EXPECT_EQ(askedForm->Tool(), dialog.get()) << "the form serves its dialog";
    EXPECT_EQ(dialog->OKText(), "") << "a plain form has no buttons";

    // The answerer is still set and would give 7, so mrOk together with an unchanged count proves
    // that it was not asked.
    dialog->SetDontShowForm(true);
    dialog->DoIt();
    EXPECT_EQ(dialog->Result(), mrOk);
    EXPECT_EQ(asked, 1) << "DontShowForm does not show the form";

    dialog->SetDontShowForm(false);
    TPLUVOForm::SetModalAnswerer(nullptr);
    dialog->DoIt();
    EXPECT_EQ(dialog->Result(), mrOk) << "nobody to answer: confirmed";
    EXPECT_EQ(dialog->GetPropertyStringByName("Result"), "1");
}

// The answerer deletes the dialog while its DoIt is still running, so DoIt has to notice this
// after the modal run and leave without touching its members.
TEST_F(PluvoDialogTest, DialogFreedDuringItsModalRunReturnsAtOnce)
{
    // The weak reference owns nothing; the delete in the answerer is what frees the dialog.
    WeakRef<TPluvoDialog> dialog(new TPluvoDialog);
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &) {
        delete dialog.get();
        return 1;
    });
    // A script for after the run is set too, so a DoIt that carried on would still have work to do
    // on a freed object.
    dialog->SetAfterDoItScript("po.qex");
    dialog->DoIt();
    EXPECT_EQ(dialog.get(), nullptr);
}

TEST_F(PluvoDialogTest, FormComesFromTheNearestClassWithAFactory)
{
    // This factory stays in place for all four cases; the loop changes the subclass's factory
    // alone.
    TPluvoDialog::SetDialogFormFactory<TPluvoDialog>(
        [](TPluvoDialog &) -> TPLUVOForm * { return new ButtonsTestForm("base"); });
    struct Case {
        const char *what;
        bool subclassFactory;
        bool subclassDialog;
        const char *maker;
    } cases[] = {
        {"the base dialog", false, false, "base"},
        {"a subclass without a factory", false, true, "base"},
        {"a subclass with its own", true, true, "subclass"},
        {"the base beside a subclass factory", true, false, "base"},
    };
    for (const Case &c : cases) {
        // Set or cleared in each round, so a case does not depend on what the one before it left.
        TPluvoDialog::SetDialogFormFactory<TDialogTestSubclass>(
            c.subclassFactory ? TPluvoDialog::DialogFormFactory([](TPluvoDialog &) -> TPLUVOForm * {
                return new ButtonsTestForm("subclass");
            })
                              : nullptr);
        std::unique_ptr<TPluvoDialog> dialog(c.subclassDialog ? new TDialogTestSubclass : new TPluvoDialog);
        // Set before the form exists: the form takes it when made.
        dialog->SetHideStandardButtons(true);
        // The first GetForm makes the form. The cast gives null for a plain form, which would mean
        // that no factory was used.
        auto *form = dynamic_cast<ButtonsTestForm *>(dialog->GetForm());
        ASSERT_NE(form, nullptr) << c.what;
        EXPECT_EQ(form->maker, c.maker) << c.what;
        EXPECT_FALSE(form->IsPossibleToClose()) << c.what;
        EXPECT_FALSE(form->panelVisible) << c.what;
        dialog->SetOKText("&Uložit");
        EXPECT_EQ(dialog->GetPropertyStringByName("OKText"), "&Uložit") << c.what;
        // The text was never set on the dialog: it comes from the form's own default.
        EXPECT_EQ(dialog->StornoText(), "&Storno") << c.what;
    }

    // A factory that makes no window leaves the plain form.
    TPluvoDialog::SetDialogFormFactory<TPluvoDialog>([](TPluvoDialog &) -> TPLUVOForm * { return nullptr; });
    TPluvoDialog plain;
    // The plain form does not implement the button interface, so there are no buttons to return.
    EXPECT_EQ(plain.FormButtons(), nullptr);
    EXPECT_TRUE(plain.GetForm()->IsPossibleToClose());
}

} // namespace
} // namespace pluvo::test
