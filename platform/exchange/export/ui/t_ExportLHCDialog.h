#pragma once

// The dialog a unit-export script opens before it writes TopoL blocks: the
// target block folder and the folder of the control files, each with a
// folder chooser, and the backup switch and suffix of blocks about to be
// overwritten (shown, but set only by the script). After "&OK" BlockName
// holds the block edit's text; after "&Storno" it is empty.

#include "platform/forms/ui/t_DialogTools.h"

#include <QCheckBox>
#include <QLineEdit>

namespace vorem::shell {

class TExportLHCDialog_Form : public TPluvoDialog_Form {
    PLUVO_CLASS(TExportLHCDialog_Form, TPluvoDialog_Form)
public:
    TExportLHCDialog_Form();

    QLineEdit *ed_BlockName = nullptr;
    QPushButton *b_TEZ = nullptr;
    QLabel *l_Backup = nullptr;
    QLineEdit *ed_Backup = nullptr;
    QCheckBox *c_Backup = nullptr;
    QLineEdit *ed_ControlDirectory = nullptr;
    QPushButton *c_ControlDirectory = nullptr;
};

class TExportLHCDialog : public TPluvoDialog {
    PLUVO_CLASS(TExportLHCDialog, TPluvoDialog)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &v) { m_directory = v; }
    QString BlockName() const { return m_blockName; }
    void SetBlockName(const QString &v) { m_blockName = v; }
    // These three live in the form's controls; without a window (no
    // desktop) the dialog keeps them itself.
    QString ControlDirectory() const;
    void SetControlDirectory(const QString &v);
    bool Backup() const;
    void SetBackup(bool on);
    QString BackupName() const;
    void SetBackupName(const QString &v);

    TExportLHCDialog_Form *Form();
    void CreateForm() override;
    // Directory (given) and BlockName joined into the block edit, the
    // modal run, then BlockName from the block edit after "&OK", else
    // empty.
    void DoIt() override;

private:
    QString m_directory, m_blockName;
    QString m_controlDirectory, m_backupName;
    bool m_backup = false;
};

} // namespace vorem::shell
