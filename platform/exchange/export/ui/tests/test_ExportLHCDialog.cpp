// The unit export's dialog on Qt's offscreen platform, driven from inside
// its modal run: the block edit showing the folder and block joined, "&OK"
// taking the edited text and "&Storno" emptying BlockName, the values a
// script gives through the published names shown in the controls (the
// suffix and backup switch not changeable by the person), and the two
// folder buttons. With VOREM_DIALOG_PICTURE set, the shown window is saved
// as that PNG file.

#include "app/shell/tools/tests/ToolsTestSupport.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/export/ui/ExportUiRegistration.h"
#include "platform/exchange/export/ui/t_ExportLHCDialog.h"

#include <QDir>
#include <QPixmap>

using namespace pluvo;
using namespace pluvo::test;
using namespace vorem::shell;

namespace {

// Runs during static initialisation, before the first test starts. GoogleTest takes ownership of
// the environment, so nothing here deletes the pointer; the variable exists only for the side
// effect of its initialiser.
[[maybe_unused]] ::testing::Environment *const exportDialogApplication =
    ::testing::AddGlobalTestEnvironment(new DialogApplication);

// Each test follows one order: dialog() makes the object, its values are set, answerWith()
// installs the handler that acts as the person, and DoIt() runs it. The handler must be installed
// before DoIt(), and it fills locals captured by reference that are checked once DoIt() has
// returned.
class ExportLHCDialog : public ToolWindowsTest {
protected:
    void SetUp() override
    {
        ToolWindowsTest::SetUp();
        // Has to precede dialog(), which finds the class by its name. SetUp runs for each test, so
        // the registration is repeated within one process.
        RegisterExportUiClasses();
    }

    // Made by name, as the export scripts make it.
    TExportLHCDialog *dialog()
    {
        // The cast gives null both for a name that yields no element and for an element of another
        // class, so keep() only ever receives a real dialog.
        auto *d = dynamic_cast<TExportLHCDialog *>(CreateElementByClassName(QStringLiteral("TExportLHCDialog")));
        return d ? keep(d) : nullptr;
    }

    // A cast to a reference throws std::bad_cast on a form of another class, so a wrong form
    // cannot pass as a null pointer.
    static TExportLHCDialog_Form &form(TPLUVOForm &f) { return dynamic_cast<TExportLHCDialog_Form &>(f); }

    static void picture(TPLUVOForm &f)
    {
        // Without the variable, or with a form that is not a TQtForm, nothing is saved and the
        // test goes on unchanged.
        const QString file = qEnvironmentVariable("VOREM_DIALOG_PICTURE");
        if (auto *qt = dynamic_cast<TQtForm *>(&f); qt && !file.isEmpty())
            qt->Window()->grab().save(file);
    }
};

} // namespace

TEST_F(ExportLHCDialog, BlockEditJoinsFolderAndBlockAndOkTakesItsText)
{
    struct Case {
        const char *directory, *block, *shown;
    };
    // A backslash is added unless the folder is empty or already ends in "\\" or "/". It is a
    // backslash even after a path written with slashes, so "/home/les/export" and "B1" give
    // "/home/les/export\\B1". An empty block still leaves the separator at the end.
    const Case cases[] = {
        {"D:\\EXP", "LES", "D:\\EXP\\LES"},
        {"D:\\EXP\\", "LES", "D:\\EXP\\LES"},
        {"/home/les/export/", "B1", "/home/les/export/B1"},
        {"/home/les/export", "B1", "/home/les/export\\B1"},
        {"", "C:\\B1", "C:\\B1"},
        {"D:\\EXP", "", "D:\\EXP\\"},
    };
    for (const Case &c : cases) {
        // After "&OK" BlockName holds the joined path instead of the bare name, so every case
        // starts with a new dialog.
        TExportLHCDialog *d = dialog();
        ASSERT_NE(d, nullptr);
        d->SetDirectory(QString::fromUtf8(c.directory));
        d->SetBlockName(QString::fromUtf8(c.block));
        QString shown;
        answerWith([&](TPLUVOForm &f) {
            // Read before the click, while the modal run still shows the joined text.
            shown = form(f).ed_BlockName->text();
            form(f).OKButton()->click();
            return 0;
        });
        d->DoIt();
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.directory << " + " << c.block;
        EXPECT_EQ(d->Result(), mrOk);
        EXPECT_EQ(d->BlockName(), QString::fromUtf8(c.shown));
    }

    // With no Directory set, the typed path must come back whole, neither joined to anything nor
    // mixed with the earlier "LES".
    TExportLHCDialog *d = dialog();
    d->SetBlockName(QStringLiteral("LES"));
    answerWith([&](TPLUVOForm &f) {
        form(f).ed_BlockName->setText(QStringLiteral("E:\\BLOKY\\LES2"));
        form(f).OKButton()->click();
        return 0;
    });
    d->DoIt();
    EXPECT_EQ(d->BlockName(), QStringLiteral("E:\\BLOKY\\LES2")) << "OK takes the text the person typed";
}

TEST_F(ExportLHCDialog, StornoOrAClosedWindowLeavesNoBlock)
{
    for (const bool storno : {true, false}) {
        TExportLHCDialog *d = dialog();
        d->SetDirectory(QStringLiteral("D:\\EXP"));
        d->SetBlockName(QStringLiteral("LES"));
        answerWith([&](TPLUVOForm &f) {
            if (storno)
                form(f).StornoButton()->click();
            else
                form(f).SetModalResult(mrCancel);
            return 0;
        });
        d->DoIt();
        EXPECT_NE(d->Result(), mrOk);
        // Neither the "LES" given before nor the joined "D:\\EXP\\LES" may remain, since an empty
        // BlockName is how a caller sees that no block was chosen.
        EXPECT_TRUE(d->BlockName().isEmpty()) << (storno ? "Storno" : "closed");
    }
}

TEST_F(ExportLHCDialog, ScriptValuesLiveInTheControls)
{
    TExportLHCDialog *d = dialog();
    d->SetPropertyStringByName(QStringLiteral("ControlDirectory"), QStringLiteral("C:\\LHPRIZ\\"));
    // The published names take text, so the switch is given as the word "True" and must arrive as
    // a checked box.
    d->SetPropertyStringByName(QStringLiteral("Backup"), QStringLiteral("True"));
    d->SetPropertyStringByName(QStringLiteral("BackupName"), QStringLiteral("_OLD"));
    d->SetPropertyStringByName(QStringLiteral("Directory"), QStringLiteral("D:\\EXP"));
    d->SetPropertyStringByName(QStringLiteral("BlockName"), QStringLiteral("LES"));
    // These start as false so that the checks after DoIt() fail if the handler never ran.
    bool suffixLocked = false, switchLocked = false, labelLocked = false;
    QString caption, control, suffix;
    bool backup = false;
    answerWith([&](TPLUVOForm &f) {
        TExportLHCDialog_Form &e = form(f);
        caption = f.Caption();
        control = e.ed_ControlDirectory->text();
        suffix = e.ed_Backup->text();
        backup = e.c_Backup->isChecked();
        suffixLocked = !e.ed_Backup->isEnabled();
        switchLocked = !e.c_Backup->isEnabled();
        labelLocked = !e.l_Backup->isEnabled();
        EXPECT_TRUE(e.ed_ControlDirectory->isEnabled());
        EXPECT_TRUE(e.ed_BlockName->isEnabled());
        // Changed after the script's value was read into control, so that the property read after
        // DoIt() shows whether the edit's text reaches the script.
        e.ed_ControlDirectory->setText(QStringLiteral("C:\\JINE\\"));
        picture(f);
        e.OKButton()->click();
        return 0;
    });
    d->DoIt();
    EXPECT_EQ(caption, QStringLiteral("ExportLHCDialog_Form"));
    EXPECT_EQ(control, QStringLiteral("C:\\LHPRIZ\\"));
    EXPECT_EQ(suffix, QStringLiteral("_OLD"));
    EXPECT_TRUE(backup);
    EXPECT_TRUE(suffixLocked && switchLocked && labelLocked) << "only a script sets the backup";
    EXPECT_EQ(d->GetPropertyStringByName(QStringLiteral("BlockName")), QStringLiteral("D:\\EXP\\LES"));
    EXPECT_EQ(d->GetPropertyStringByName(QStringLiteral("ControlDirectory")), QStringLiteral("C:\\JINE\\"));
    EXPECT_EQ(d->BackupName(), QStringLiteral("_OLD"));
    EXPECT_TRUE(d->Backup());
}

TEST_F(ExportLHCDialog, FolderButtonsChooseIntoTheirEdits)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString existing = root.path();
    // Neither this folder nor the missing one is created; both are only paths inside the temporary
    // folder, which is removed with root.
    const QString chosen = QDir(root.path()).filePath(QStringLiteral("B1"));
    const QString missing = QDir(root.path()).filePath(QStringLiteral("neni"));

    TExportLHCDialog *d = dialog();
    d->SetBlockName(existing);
    d->SetControlDirectory(missing);
    QString blockAfterChoice, blockAfterCancel, controlAfterChoice;
    answerWith([&](TPLUVOForm &f) {
        TExportLHCDialog_Form &e = form(f);
        // One queued answer serves one click, so the queue has to be filled just before the button
        // that should take it.
        host.chosenFiles.push_back(chosen);
        e.b_TEZ->click();
        blockAfterChoice = e.ed_BlockName->text();
        e.b_TEZ->click(); // the queue is empty: the chooser is cancelled
        blockAfterCancel = e.ed_BlockName->text();
        host.chosenFiles.push_back(existing);
        e.c_ControlDirectory->click();
        controlAfterChoice = e.ed_ControlDirectory->text();
        e.OKButton()->click();
        return 0;
    });
    d->DoIt();
    // The cancelled click counts too, so three clicks give three entries. A start folder that does
    // not exist is recorded as an empty string.
    QStringList offered;
    for (const auto &call : host.calls)
        if (call.kind == QStringLiteral("folder"))
            offered << call.text;
    // The block edit's folder exists and is offered; the second choice
    // starts from the folder chosen first, which does not exist yet; the
    // control folder does not exist either.
    EXPECT_EQ(offered, QStringList({existing, QString(), QString()}));
    EXPECT_EQ(blockAfterChoice, chosen);
    EXPECT_EQ(blockAfterCancel, chosen) << "a cancelled choice changes nothing";
    EXPECT_EQ(controlAfterChoice, existing);
    // Directory was never set, so the chosen path is returned without a prefix.
    EXPECT_EQ(d->BlockName(), chosen);
    EXPECT_EQ(d->ControlDirectory(), existing);
}
