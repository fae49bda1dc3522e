#pragma once

// The project dialogs: the intro dialog at start (a new project, a project
// to open, or the last project, and two switches the main tool keeps as
// options), the project dialog that asks for a new project's name, author,
// comment and folders or shows an existing project's, and the empty
// project manager. Cancelling changes no project: a new project is made
// only after OK, an existing one is written only after OK.

#include "app/shell/core/e_Project.h"
#include "platform/forms/ui/t_DialogTools.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace vorem::shell {

class TProjectIntroDialog_Form : public TPluvoDialog_Form {
    PLUVO_CLASS(TProjectIntroDialog_Form, TPluvoDialog_Form)
public:
    TProjectIntroDialog_Form();
    QRadioButton *NewProjectButton() const { return m_new; }
    QRadioButton *OpenProjectButton() const { return m_open; }
    QRadioButton *OpenLastProjectButton() const { return m_last; }
    QLabel *LastProjectLabel() const { return m_lastLabel; }
    QCheckBox *AutoLastProject() const { return m_auto; }
    QCheckBox *DontViewDialog() const { return m_dontView; }

private:
    QPointer<QRadioButton> m_new, m_open, m_last;
    QPointer<QLabel> m_lastLabel;
    QPointer<QCheckBox> m_auto, m_dontView;
};

class TProjectIntroDialog : public TPluvoDialog {
    PLUVO_CLASS(TProjectIntroDialog, TPluvoDialog)
public:
    enum : int { NewProject = 4, OpenProject = 5, OpenLastProject = 6 };

    void CreateForm() override;
    TProjectIntroDialog_Form *IntroForm();
    // A name enables the third choice and shows the name.
    void SetLastProjectName(const QString &name);
    bool DontViewDialog();
    bool OpenLastProjectChecked();
    void SetOpenLastProjectChecked(bool on);
    // After OK, Result is 4, 5 or 6 by the choice.
    void DoIt() override;

private:
    // Without a window (no desktop) the switches are kept here.
    bool m_dontView = false;
    bool m_openLast = false;
};

class TLHCProjectDialog_Form : public TPluvoDialog_Form {
    PLUVO_CLASS(TLHCProjectDialog_Form, TPluvoDialog_Form)
public:
    TLHCProjectDialog_Form();
    QLineEdit *Field(const QString &name) const;
    QPlainTextEdit *CommentField() const { return m_comment; }
    QPushButton *FolderButton(const QString &fieldName) const;
    bool ExportDataModified = false;
    bool ExportParcelModified = false;

private:
    QLineEdit *addField(const QString &name, const QString &label, bool withButton);
    // The export folder follows the import folder until it is edited to a
    // different text (letter case not counted).
    void couple(QLineEdit *import, QLineEdit *exportField, bool TLHCProjectDialog_Form::*modified);
    QPointer<QPlainTextEdit> m_comment;
};

class TLHCProjectDialog : public TPluvoDialog {
    PLUVO_CLASS(TLHCProjectDialog, TPluvoDialog)
public:
    void CreateForm() override;
    TLHCProjectDialog_Form *ProjectForm();
    bool NewProject() const { return m_newProject; }
    void SetNewProject(bool on) { m_newProject = on; }
    QString ProjectDirectory() const { return m_projectDirectory; }
    void SetProjectDirectory(const QString &folder) { m_projectDirectory = folder; }
    // The new project made after OK (the dialog owns it until the caller
    // takes it away), or the edited input project.
    TElement *Output() const override;
    // Hands the new project over: the dialog no longer owns it.
    pluvo::TVOZIRUVEProject *TakeNewProject();
    void DoIt() override;

    // "Nový projekt", or "Nový projekt" and the first number k for which
    // the folder holds no "Nový projekt<k>.ZPR".
    static QString ProposedName(const QString &folder);

private:
    bool m_newProject = false;
    QString m_projectDirectory;
    pluvo::ChildField<pluvo::TVOZIRUVEProject> m_project;
};

class TLHCProjectManager : public TPluvoDialog {
    PLUVO_CLASS(TLHCProjectManager, TPluvoDialog)
};

void RegisterProjectDialogClasses();

} // namespace vorem::shell
