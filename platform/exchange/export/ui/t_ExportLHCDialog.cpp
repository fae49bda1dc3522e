/*
 * Asks for the block to export into and the folder of control files, and keeps the answers for the
 * caller. While the widget form exists, the control folder and the backup settings live in its
 * fields; without it they live in the dialog's own members, so the same properties work with no
 * desktop. DoIt puts the directory before the block name, shows the form and takes the edited name
 * back. After anything but OK the block name is empty.
 */
#include "platform/exchange/export/ui/t_ExportLHCDialog.h"

#include "platform/core/elements/e_PluvoClasses.h"

#include <QGridLayout>

namespace vorem::shell {

using pluvo::PropertyTable;

PLUVO_DEFINE_CLASS_NOPROPS(TExportLHCDialog_Form, TPluvoDialog_Form, "t_ExportLHCDialog")
PLUVO_DEFINE_CLASS(TExportLHCDialog, TPluvoDialog, "t_ExportLHCDialog")

TExportLHCDialog_Form::TExportLHCDialog_Form()
{
    SetCaption(QStringLiteral("ExportLHCDialog_Form"));
    QWidget *client = ClientArea();
    auto *grid = new QGridLayout(client);
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };

    grid->addWidget(new QLabel(QStringLiteral("Blok :"), client), 0, 0);
    ed_BlockName = new QLineEdit(client);
    named(ed_BlockName, "ed_BlockName");
    ed_BlockName->setMinimumWidth(320);
    grid->addWidget(ed_BlockName, 0, 1);
    b_TEZ = new QPushButton(QStringLiteral("..."), client);
    named(b_TEZ, "b_TEZ");
    b_TEZ->setFixedWidth(32);
    grid->addWidget(b_TEZ, 0, 2);

    // The suffix and the switch are shown but left to the script.
    l_Backup = new QLabel(QStringLiteral("Koncovka:"), client);
    l_Backup->setEnabled(false);
    grid->addWidget(l_Backup, 1, 0);
    ed_Backup = new QLineEdit(client);
    named(ed_Backup, "ed_Backup");
    ed_Backup->setEnabled(false);
    grid->addWidget(ed_Backup, 1, 1);
    c_Backup = new QCheckBox(QStringLiteral("Zálohovat původní bloky"), client);
    named(c_Backup, "c_Backup");
    c_Backup->setEnabled(false);
    grid->addWidget(c_Backup, 2, 1);

    const QString controlLabel = QStringLiteral("Složka řídících souborů :");
    grid->addWidget(new QLabel(controlLabel, client), 3, 0);
    ed_ControlDirectory = new QLineEdit(client);
    named(ed_ControlDirectory, "ed_ControlDirectory");
    grid->addWidget(ed_ControlDirectory, 3, 1);
    c_ControlDirectory = new QPushButton(QStringLiteral("..."), client);
    named(c_ControlDirectory, "c_ControlDirectory");
    c_ControlDirectory->setFixedWidth(32);
    grid->addWidget(c_ControlDirectory, 3, 2);
    grid->setColumnStretch(1, 1);

    // The handlers hold guarded pointers, which turn null if a field is deleted, even while a
    // folder is being chosen. The field is also the context of its connection, so the connection
    // ends with it.
    QPointer<QLineEdit> block(ed_BlockName), control(ed_ControlDirectory);
    QObject::connect(b_TEZ, &QPushButton::clicked, ed_BlockName,
                     [block] { ChooseFolderInto(block, QStringLiteral("Blok")); });
    QObject::connect(c_ControlDirectory, &QPushButton::clicked, ed_ControlDirectory,
                     [control, controlLabel] { ChooseFolderInto(control, controlLabel); });
}

void TExportLHCDialog::declareProperties(PropertyTable<TExportLHCDialog> &t)
{
    // Scripts reach the dialog by these names, so renaming one breaks the scripts that use it.
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("BlockName", &Self::BlockName, &Self::SetBlockName);
    t.add("ControlDirectory", &Self::ControlDirectory, &Self::SetControlDirectory);
    t.add("Backup", &Self::Backup, &Self::SetBackup);
    t.add("BackupName", &Self::BackupName, &Self::SetBackupName);
}

TExportLHCDialog_Form *TExportLHCDialog::Form()
{
    // Null when there is no form yet or when it is the plain one made without a desktop; callers
    // have to test for it.
    return dynamic_cast<TExportLHCDialog_Form *>(GetForm());
}

void TExportLHCDialog::CreateForm()
{
    // The plain form makes Form() return null, which sends the accessors to the members.
    if (!DesktopWidgetsAvailable()) {
        SetForm(new pluvo::TPLUVOForm);
        return;
    }
    auto *form = new TExportLHCDialog_Form;
    form->SetIsPossibleToClose(false);
    SetForm(form);
}

QString TExportLHCDialog::ControlDirectory() const
{
    // The cast is needed only because Form() is not const; nothing is changed here.
    TExportLHCDialog_Form *form = const_cast<TExportLHCDialog *>(this)->Form();
    return form ? form->ed_ControlDirectory->text() : m_controlDirectory;
}

void TExportLHCDialog::SetControlDirectory(const QString &v)
{
    // Writes to the same place the getter reads at this moment, the field or the member.
    if (TExportLHCDialog_Form *form = Form())
        form->ed_ControlDirectory->setText(v);
    else
        m_controlDirectory = v;
}

bool TExportLHCDialog::Backup() const
{
    TExportLHCDialog_Form *form = const_cast<TExportLHCDialog *>(this)->Form();
    return form ? form->c_Backup->isChecked() : m_backup;
}

void TExportLHCDialog::SetBackup(bool on)
{
    // The check box is disabled for the user, but setting it from code still works.
    if (TExportLHCDialog_Form *form = Form())
        form->c_Backup->setChecked(on);
    else
        m_backup = on;
}

QString TExportLHCDialog::BackupName() const
{
    TExportLHCDialog_Form *form = const_cast<TExportLHCDialog *>(this)->Form();
    return form ? form->ed_Backup->text() : m_backupName;
}

void TExportLHCDialog::SetBackupName(const QString &v)
{
    if (TExportLHCDialog_Form *form = Form())
        form->ed_Backup->setText(v);
    else
        m_backupName = v;
}

void TExportLHCDialog::DoIt()
{
    // Directory "C:\EXPORT" and block "LES" give "C:\EXPORT\LES", and so does "C:\EXPORT\". With
    // no directory the block name is taken as it stands.
    if (!m_directory.isEmpty()) {
        // Path texts keep their "\" separators; a folder already ending in
        // either separator gets none more.
        const bool separated =
            m_directory.endsWith(QLatin1Char('\\')) || m_directory.endsWith(QLatin1Char('/'));
        m_blockName = m_directory + (separated ? QString() : QStringLiteral("\\")) + m_blockName;
    }
    TExportLHCDialog_Form *form = Form();
    if (form)
        form->ed_BlockName->setText(m_blockName);
    // The dialog may be deleted while it is being shown. The weak reference tells this afterwards,
    // and then no member may be touched.
    pluvo::WeakRef<TExportLHCDialog> self(this);
    TPluvoDialog::DoIt();
    if (!self.get())
        return;
    // An empty block name is how the caller sees that the dialog was not confirmed.
    if (Result() != mrOk) {
        m_blockName.clear();
        return;
    }
    // The form is fetched again, as the pointer from before the run may no longer be valid.
    // Without a widget form the joined name stays as the answer.
    form = Form();
    if (form)
        m_blockName = form->ed_BlockName->text();
}

} // namespace vorem::shell
