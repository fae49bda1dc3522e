// The project dialogs: the intro dialog's choices and switches (stored in
// the options also when cancelled), the name proposed for a new project,
// an edited project's export folders, the export folders following the
// import folders, and a new project made through the dialog, or nothing
// made when it is cancelled.

#include "ToolsTestSupport.h"

#include "app/shell/tools/t_ProjectDialogs.h"
#include "platform/core/world/e_World.h"
#include <QDir>
#include <QFile>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

// Each test gets a fresh shell world from ToolWindowsTest plus a temporary folder of its own,
// which goes with its files when the fixture is destroyed. Modal dialogs are answered by a
// callback set before the call that opens them. Values read inside the callback are kept in locals
// of the test and checked after the modal run.
class ProjectDialogs : public ToolWindowsTest {
protected:
    void SetUp() override
    {
        ToolWindowsTest::SetUp();
        // The folder has to exist first, because opening a QFile for writing creates the file but
        // no folders. The path below is joined without a separator, so programFolder() must end
        // with one.
        QDir(programFolder()).mkpath(QStringLiteral("KYR"));
        QFile species(programFolder() + QStringLiteral("KYR/Zn.zuk"));
        species.open(QIODevice::WriteOnly); // unreadable: read as nothing, no question
    }
    // Leaves an empty file behind: the open creates it and the temporary QFile closes it at the
    // end of the statement. An existing file would be truncated.
    static void touch(const QString &path) { QFile(path).open(QIODevice::WriteOnly); }
    QTemporaryDir folder;
};

TEST_F(ProjectDialogs, IntroChoicesGiveTheirResults)
{
    // A null radio stands for pressing Storno, which must give mrCancel whichever choice is
    // checked.
    struct Case {
        const char *radio;
        int result;
    } cases[] = {{"r_NewProject", 4}, {"r_OpenProject", 5}, {"r_OpenLastProject", 6}, {nullptr, mrCancel}};
    for (const Case &c : cases) {
        auto *dialog = keep(new TProjectIntroDialog);
        dialog->SetLastProjectName(QStringLiteral("/data/Lesy.ZPR"));
        // The callback returns 0 in each case, yet 4, 5, 6 or mrCancel is expected, so the result
        // has to come from the clicked button and not from the returned number. A form of another
        // class would end the test with std::bad_cast.
        answerWith([&](TPLUVOForm &f) {
            auto &form = dynamic_cast<TProjectIntroDialog_Form &>(f);
            if (!c.radio)
                return form.StornoButton()->click(), 0;
            form.Window()->findChild<QRadioButton *>(QLatin1String(c.radio))->setChecked(true);
            return form.OKButton()->click(), 0;
        });
        dialog->DoIt();
        EXPECT_EQ(dialog->Result(), c.result) << (c.radio ? c.radio : "cancel");
        // Each case starts with a new dialog, so a choice checked in one round cannot carry over
        // into the next.
        mainTool->FreeTool(dialog);
    }
}

TEST_F(ProjectDialogs, IntroSwitchesAndTheLastProject)
{
    auto *dialog = keep(new TProjectIntroDialog);
    // The form is reached without DoIt, so the switches are worked directly and no modal answer is
    // needed.
    TProjectIntroDialog_Form *form = dialog->IntroForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->NewProjectButton()->isChecked());
    // With no last project the third choice stays disabled.
    dialog->SetLastProjectName(QString());
    EXPECT_FALSE(form->OpenLastProjectButton()->isEnabled());
    dialog->SetLastProjectName(QStringLiteral("/data/Lesy.ZPR"));
    EXPECT_TRUE(form->OpenLastProjectButton()->isEnabled());
    EXPECT_EQ(form->LastProjectLabel()->text(), QStringLiteral("/data/Lesy.ZPR"));
    // Opening by itself implies not showing the dialog; showing it again
    // clears opening by itself.
    form->AutoLastProject()->setChecked(true);
    EXPECT_TRUE(dialog->DontViewDialog());
    form->DontViewDialog()->setChecked(false);
    EXPECT_FALSE(dialog->OpenLastProjectChecked());
    EXPECT_FALSE(dialog->DontViewDialog());
}

TEST_F(ProjectDialogs, CancellingTheIntroStillStoresItsSwitches)
{
    answerWith([](TPLUVOForm &f) {
        auto &form = dynamic_cast<TProjectIntroDialog_Form &>(f);
        form.AutoLastProject()->setChecked(true);
        return form.StornoButton()->click(), 0;
    });
    mainTool->ViewProjectIntroDialog();
    // The callback ticked just AutoLastProject. That this option is stored too shows that the
    // implied switch is saved along with the one the user set.
    EXPECT_TRUE(mainTool->OptionBooleanProp(QStringLiteral("DontViewProjectIntroDialog")));
    EXPECT_TRUE(mainTool->OptionBooleanProp(QStringLiteral("AutoOpenLastProject")));
    // An empty queue shows that cancelling posted no message that could still open or create a
    // project later.
    EXPECT_EQ(World()->Queue().PendingCount(), 0);
    EXPECT_EQ(mainTool->Project(), nullptr);
}

TEST_F(ProjectDialogs, TheNameProposedForANewProject)
{
    // The number is appended only when the plain name is taken: an empty folder gives "Nový
    // projekt", one file gives "Nový projekt1", and both files give "Nový projekt2". The last call
    // also shows that a trailing slash on the folder makes no difference.
    EXPECT_EQ(TLHCProjectDialog::ProposedName(folder.path()), QStringLiteral("Nový projekt"));
    touch(folder.filePath(QStringLiteral("Nový projekt.ZPR")));
    EXPECT_EQ(TLHCProjectDialog::ProposedName(folder.path()), QStringLiteral("Nový projekt1"));
    touch(folder.filePath(QStringLiteral("Nový projekt1.ZPR")));
    EXPECT_EQ(TLHCProjectDialog::ProposedName(folder.path() + QLatin1Char('/')), QStringLiteral("Nový projekt2"));
}

TEST_F(ProjectDialogs, EditingFillsEmptyExportFoldersEvenWhenCancelled)
{
    TVOZIRUVEProject project;
    project.SetName(QStringLiteral("Lesy"));
    // Only the import folders are set. The export folders stay empty, which is the condition for
    // filling them from the import side.
    project.ExternalDataDirectory = QStringLiteral("/data/import");
    project.ExternalParcelDirectory = QStringLiteral("/data/parcely");
    auto *dialog = keep(new TLHCProjectDialog);
    dialog->SetInput(&project);
    QString caption, shownExport;
    bool nameEnabled = true;
    answerWith([&](TPLUVOForm &f) {
        auto &form = dynamic_cast<TLHCProjectDialog_Form &>(f);
        caption = form.Caption();
        shownExport = form.Field(QStringLiteral("ed_ExportData"))->text();
        nameEnabled = form.Field(QStringLiteral("ed_Name"))->isEnabled();
        // An ordinary edit made just before cancelling. It must be dropped, while the filled
        // export folders checked below stay in the project.
        form.Field(QStringLiteral("ed_Author"))->setText(QStringLiteral("jiný"));
        return form.StornoButton()->click(), 0;
    });
    dialog->DoIt();
    EXPECT_EQ(caption, QStringLiteral("Vlastnosti projektu: Lesy"));
    EXPECT_EQ(shownExport, QStringLiteral("/data/import"));
    EXPECT_FALSE(nameEnabled);
    EXPECT_EQ(project.ExportDataDirectory, QStringLiteral("/data/import"));
    EXPECT_EQ(project.ExportParcelDirectory, QStringLiteral("/data/parcely"));
    EXPECT_TRUE(project.Author.isEmpty()) << "cancelling changed the project";
    // The project lives on the stack, but the dialog stays in the world until TearDown. The input
    // is detached here so that the dialog does not outlive what it points to.
    dialog->SetInput(nullptr);
}

TEST_F(ProjectDialogs, ExportFoldersFollowTheImportFoldersUntilEditedApart)
{
    auto *dialog = keep(new TLHCProjectDialog);
    TLHCProjectDialog_Form *form = dialog->ProjectForm();
    ASSERT_TRUE(form);
    // The pointer to member lets one loop check both folder pairs, each against its own modified
    // flag.
    struct Pair {
        const char *import, *exported;
        bool TLHCProjectDialog_Form::*modified;
    } pairs[] = {{"ed_ExternalData", "ed_ExportData", &TLHCProjectDialog_Form::ExportDataModified},
                 {"ed_ParcelData", "ed_ExportParcel", &TLHCProjectDialog_Form::ExportParcelModified}};
    for (const Pair &p : pairs) {
        QLineEdit *import = form->Field(QLatin1String(p.import));
        QLineEdit *exported = form->Field(QLatin1String(p.exported));
        import->setText(QStringLiteral("/a"));
        EXPECT_EQ(exported->text(), QStringLiteral("/a"));
        exported->setText(QStringLiteral("/jinam"));
        // "/jinam" differs from the import folder "/a", so the pair counts as edited apart, and
        // changing the import to "/b" must leave the export alone.
        EXPECT_TRUE(form->*p.modified);
        import->setText(QStringLiteral("/b"));
        EXPECT_EQ(exported->text(), QStringLiteral("/jinam"));
        exported->setText(QStringLiteral("/B")); // the same text in other letter case
        // The import folder is "/b" at this point, so "/B" counts as equal to it. The flag clears
        // and the export follows again when the import becomes "/c".
        EXPECT_FALSE(form->*p.modified);
        import->setText(QStringLiteral("/c"));
        EXPECT_EQ(exported->text(), QStringLiteral("/c"));
    }
}

TEST_F(ProjectDialogs, ANewProjectThroughTheDialogOrNothingWhenCancelled)
{
    // Points new projects at the temporary folder, so the name is proposed against its contents
    // and the project file is created there.
    mainTool->Options()->SetPropertyStringByName(QStringLiteral("ProjectDirectory"), folder.path());
    answerWith([](TPLUVOForm &f) { return dynamic_cast<TPluvoDialog_Form &>(f).StornoButton()->click(), 0; });
    mainTool->NewProjectByDialog();
    EXPECT_EQ(mainTool->Project(), nullptr);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    QString proposed;
    answerWith([&](TPLUVOForm &f) {
        auto &form = dynamic_cast<TLHCProjectDialog_Form &>(f);
        proposed = form.Field(QStringLiteral("ed_Name"))->text();
        form.Field(QStringLiteral("ed_Author"))->setText(QStringLiteral("Lesník"));
        return form.OKButton()->click(), 0;
    });
    // Questions put to the host are answered from this list, separately from the modal form
    // callback above, so one asked during the call gets No.
    host.answers = {port::MsgButton::No};
    mainTool->NewProjectByDialog();
    EXPECT_EQ(proposed, QStringLiteral("Nový projekt"));
    ASSERT_TRUE(mainTool->Project());
    EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Nový projekt"));
    EXPECT_EQ(mainTool->Project()->Author, QStringLiteral("Lesník"));
    // The name field was left as proposed, so the file must carry that name in the folder set
    // through the ProjectDirectory option.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Nový projekt.ZPR"))));
}

} // namespace
} // namespace pluvo::test
