/*
 * Builds the windows and the logic of two project dialogs: the choice of what to open at start and
 * the sheet with one project's data. Each tool makes its form in CreateForm, lets
 * TPluvoDialog::DoIt show it modally and acts on the widgets only when the result is mrOk. Without
 * a desktop CreateForm puts in a plain form, so the casts in IntroForm and ProjectForm give null
 * and the tools fall back on their own members. The project form finds its fields by object name,
 * so form and tool must agree on those names.
 */
#include "app/shell/tools/t_ProjectDialogs.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using pluvo::PropertyTable;

namespace vorem::shell {

// The classes with a declareProperties below use the plain macro, the others the NOPROPS one; a
// class that gains properties has to change its macro too.
PLUVO_DEFINE_CLASS_NOPROPS(TProjectIntroDialog_Form, TPluvoDialog_Form, "t_ProjectDialogs")
PLUVO_DEFINE_CLASS(TProjectIntroDialog, TPluvoDialog, "t_ProjectDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TLHCProjectDialog_Form, TPluvoDialog_Form, "t_ProjectDialogs")
PLUVO_DEFINE_CLASS(TLHCProjectDialog, TPluvoDialog, "t_ProjectDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TLHCProjectManager, TPluvoDialog, "t_ProjectDialogs")

// ------------------------------------------------------------ intro

TProjectIntroDialog_Form::TProjectIntroDialog_Form()
{
    SetCaption(QStringLiteral("Úvodní dialog projektů"));
    SetStayOnTop(true);
    QWidget *client = ClientArea();
    auto *layout = new QVBoxLayout(client);
    // The three buttons share the client area as parent, and Qt makes radio buttons of one parent
    // exclusive. DoIt relies on this: it tests two of them and takes the third as the remaining
    // case.
    auto radio = [client, layout](const char *name, const QString &text) {
        auto *b = new QRadioButton(text, client);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        return b;
    };
    m_new = radio("r_NewProject", QStringLiteral("Vytvořit nový projekt"));
    m_open = radio("r_OpenProject", QStringLiteral("Otevřít existující projekt"));
    m_last = radio("r_OpenLastProject", QStringLiteral("Otevřít poslední projekt:"));
    m_new->setChecked(true);
    // The third choice stays disabled until SetLastProjectName brings a name, so it can't be
    // picked with no project behind it.
    m_last->setEnabled(false);
    m_lastLabel = new QLabel(client);
    m_lastLabel->setObjectName(QStringLiteral("l_LastProject"));
    m_lastLabel->setWordWrap(true);
    m_lastLabel->setEnabled(false);
    layout->addWidget(m_lastLabel);
    m_auto = new QCheckBox(QStringLiteral("Automaticky otevírat poslední projekt"), client);
    m_auto->setObjectName(QStringLiteral("c_AutoLastProject"));
    m_dontView = new QCheckBox(QStringLiteral("Tento dialog si napříště strčit za klobouk"), client);
    m_dontView->setObjectName(QStringLiteral("c_DontViewDialog"));
    layout->addWidget(m_auto);
    layout->addWidget(m_dontView);
    // Opening the last project by itself means not showing this dialog;
    // showing it again means not opening by itself.
    QObject::connect(m_auto, &QCheckBox::toggled, m_dontView, [this](bool on) {
        // The two handlers can't chase each other: ticking m_auto ticks m_dontView, whose handler
        // acts only on unticking, and a check box set to the state it already has emits nothing.
        if (on && m_dontView)
            m_dontView->setChecked(true);
    });
    QObject::connect(m_dontView, &QCheckBox::toggled, m_auto, [this](bool on) {
        if (!on && m_auto)
            m_auto->setChecked(false);
    });
}

void TProjectIntroDialog::declareProperties(PropertyTable<TProjectIntroDialog> &t)
{
    t.writeOnly("LastProjectName", &Self::SetLastProjectName);
    t.readOnly("DontViewDialog", &Self::DontViewDialog);
    t.add("OpenLastProject", &Self::OpenLastProjectChecked, &Self::SetOpenLastProjectChecked);
}

void TProjectIntroDialog::CreateForm()
{
    if (!DesktopWidgetsAvailable()) {
        SetForm(new pluvo::TPLUVOForm);
        return;
    }
    SetForm(new TProjectIntroDialog_Form);
}

TProjectIntroDialog_Form *TProjectIntroDialog::IntroForm()
{
    return dynamic_cast<TProjectIntroDialog_Form *>(GetForm());
}

// An empty name changes nothing, so it doesn't disable a choice that an earlier name enabled. The
// choice is only made available; the checked button stays the same.
void TProjectIntroDialog::SetLastProjectName(const QString &name)
{
    TProjectIntroDialog_Form *form = IntroForm();
    if (name.isEmpty() || !form)
        return;
    form->OpenLastProjectButton()->setEnabled(true);
    form->LastProjectLabel()->setEnabled(true);
    form->LastProjectLabel()->setText(name);
}

bool TProjectIntroDialog::DontViewDialog()
{
    // While the intro form exists its check box decides; the member answers only when there is no
    // such form.
    TProjectIntroDialog_Form *form = IntroForm();
    return form ? form->DontViewDialog()->isChecked() : m_dontView;
}

bool TProjectIntroDialog::OpenLastProjectChecked()
{
    TProjectIntroDialog_Form *form = IntroForm();
    return form ? form->AutoLastProject()->isChecked() : m_openLast;
}

void TProjectIntroDialog::SetOpenLastProjectChecked(bool on)
{
    // Ticking the box here also ticks m_dontView through the form's toggled handler. The member is
    // left alone in that case, so the switch is kept in one place at a time.
    if (TProjectIntroDialog_Form *form = IntroForm())
        form->AutoLastProject()->setChecked(on);
    else
        m_openLast = on;
}

// Turns the plain OK of the base into the choice: 1 becomes 4, 5 or 6, while any other result,
// such as 2 for cancel, is passed on unchanged.
void TProjectIntroDialog::DoIt()
{
    // The base runs a modal loop and a script, during which this dialog can be destroyed; members
    // may be touched afterwards only if the weak reference still holds.
    pluvo::WeakRef<TProjectIntroDialog> self(this);
    TPluvoDialog::DoIt();
    if (!self.get() || Result() != mrOk)
        return;
    TProjectIntroDialog_Form *form = IntroForm();
    // Without the intro form there was nobody to choose, and a new project is the answer.
    if (!form || form->NewProjectButton()->isChecked())
        SetResult(NewProject);
    else if (form->OpenProjectButton()->isChecked())
        SetResult(OpenProject);
    else
        SetResult(OpenLastProject);
}

// ------------------------------------------------------------ project

namespace {

// One row of the project form: the object name, the label in UTF-8 and whether a folder button
// follows the field.
struct FieldDef {
    const char *name;
    const char *label;
    bool button;
};

// The order here is the order of the rows. A new entry gets its widgets from the constructor, but
// DoIt must also fill it and read it back by the same name.
const FieldDef kFields[] = {
    {"ed_Name", "Název projektu:", false},
    {"ed_Author", "Autor:", false},
    {"m_Comment", "komentář:", false},
    {"ed_ExternalData", "Datová složka pro import/export:", true},
    {"ed_ParcelData", "Složka pro Import/export Parcel:", true},
    {"ed_ExportData", "Složka pro export (je-li odlišná):", true},
    {"ed_ExportParcel", "Složka pro export Parcel:", true},
    {"ed_Data", "Složka projektu:", true},
};

} // namespace

TLHCProjectDialog_Form::TLHCProjectDialog_Form()
{
    SetStayOnTop(true);
    auto *layout = new QFormLayout(ClientArea());
    for (const FieldDef &f : kFields) {
        const QString label = QString::fromUtf8(f.label);
        // The comment is the one field of several lines, so it gets a different widget type and is
        // reached through CommentField, not Field.
        if (QLatin1String(f.name) == QLatin1String("m_Comment")) {
            m_comment = new QPlainTextEdit(ClientArea());
            m_comment->setObjectName(QStringLiteral("m_Comment"));
            layout->addRow(label, m_comment);
            continue;
        }
        QLineEdit *edit = new QLineEdit(ClientArea());
        edit->setObjectName(QLatin1String(f.name));
        if (!f.button) {
            layout->addRow(label, edit);
            continue;
        }
        auto *row = new QWidget(ClientArea());
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        edit->setParent(row);
        rowLayout->addWidget(edit, 1);
        auto *button = new QPushButton(QStringLiteral("..."), row);
        // FolderButton rebuilds this name from the field's name, for example "ed_Data_Button", so
        // the suffix must be the same in both places.
        button->setObjectName(QLatin1String(f.name) + QStringLiteral("_Button"));
        rowLayout->addWidget(button);
        QPointer<QLineEdit> target(edit);
        QObject::connect(button, &QPushButton::clicked, edit, [target, label] { ChooseFolderInto(target, label); });
        layout->addRow(label, row);
    }
    // The coupling comes after the loop because Field finds only widgets that already exist. Both
    // names have to be in the table above, as couple uses the pointers without a test.
    couple(Field(QStringLiteral("ed_ExternalData")), Field(QStringLiteral("ed_ExportData")),
           &TLHCProjectDialog_Form::ExportDataModified);
    couple(Field(QStringLiteral("ed_ParcelData")), Field(QStringLiteral("ed_ExportParcel")),
           &TLHCProjectDialog_Form::ExportParcelModified);
}

// Searches for line edits only, so "m_Comment" gives null here even though a widget of that name
// exists.
QLineEdit *TLHCProjectDialog_Form::Field(const QString &name) const
{
    return Window()->findChild<QLineEdit *>(name);
}

QPushButton *TLHCProjectDialog_Form::FolderButton(const QString &fieldName) const
{
    return Window()->findChild<QPushButton *>(fieldName + QStringLiteral("_Button"));
}

// Two handlers and one flag do the work. With the flag false, typing "D:/a" into the import field
// copies it to the export field, whose handler finds equal texts and keeps the flag false. Typing
// "D:/b" into the export field sets it, and the import field no longer copies. Typing "d:/A" there
// clears it again.
void TLHCProjectDialog_Form::couple(QLineEdit *import, QLineEdit *exportField,
                                    bool TLHCProjectDialog_Form::*modified)
{
    pluvo::WeakRef<TLHCProjectDialog_Form> self(this);
    QPointer<QLineEdit> exported(exportField), imported(import);
    QObject::connect(import, &QLineEdit::textChanged, exportField, [self, exported, modified](const QString &text) {
        TLHCProjectDialog_Form *form = self.get();
        if (form && exported && !(form->*modified))
            exported->setText(text);
    });
    QObject::connect(exportField, &QLineEdit::textChanged, import, [self, imported, modified](const QString &text) {
        if (TLHCProjectDialog_Form *form = self.get(); form && imported)
            form->*modified = text.compare(imported->text(), Qt::CaseInsensitive) != 0;
    });
}

void TLHCProjectDialog::declareProperties(PropertyTable<TLHCProjectDialog> &t)
{
    t.add("NewProject", &Self::NewProject, &Self::SetNewProject);
    t.add("ProjectDirectory", &Self::ProjectDirectory, &Self::SetProjectDirectory);
}

void TLHCProjectDialog::CreateForm()
{
    if (!DesktopWidgetsAvailable()) {
        SetForm(new pluvo::TPLUVOForm);
        return;
    }
    SetForm(new TLHCProjectDialog_Form);
}

TLHCProjectDialog_Form *TLHCProjectDialog::ProjectForm()
{
    return dynamic_cast<TLHCProjectDialog_Form *>(GetForm());
}

// A project made by this dialog comes before the output stored by the base, which is the edited
// input.
pluvo::TElement *TLHCProjectDialog::Output() const
{
    if (m_project.get())
        return m_project.get();
    return TPluvoDialog::Output();
}

pluvo::TVOZIRUVEProject *TLHCProjectDialog::TakeNewProject()
{
    pluvo::TVOZIRUVEProject *project = m_project.get();
    // Once removed, the project belongs to the caller, who gets null when no project was made.
    if (project)
        RemoveElement(project);
    return project;
}

// With "Nový projekt.ZPR" and "Nový projekt1.ZPR" in the folder the result is "Nový projekt2".
// Only the disk is asked and nothing is created, so the name is not reserved.
QString TLHCProjectDialog::ProposedName(const QString &folder)
{
    const QString base = QStringLiteral("Nový projekt");
    // The name is appended straight to the folder, so a separator is added unless one is there. An
    // empty folder stays empty, since a lone slash would point to the root.
    const QString dir = pluvo::NativePath(folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ||
                                                  folder.endsWith(QLatin1Char('\\'))
                                              ? folder
                                              : folder + QLatin1Char('/'));
    auto exists = [&dir](const QString &name) {
        return QFileInfo(pluvo::DiskPath(dir + name + QStringLiteral(".ZPR"))).exists();
    };
    if (!exists(base))
        return base;
    for (int k = 1;; ++k)
        if (!exists(base + QString::number(k)))
            return base + QString::number(k);
}

// Fills the form, shows it and writes back after OK. With both an input and NewProject set, the
// input's data serve as a template: a new project gets the edited values, under a proposed name
// and in m_projectDirectory.
void TLHCProjectDialog::DoIt()
{
    auto *input = dynamic_cast<pluvo::TVOZIRUVEProject *>(Input());
    TLHCProjectDialog_Form *form = ProjectForm();
    // The helpers accept a missing form: put then does nothing and get returns an empty text.
    auto field = [form](const char *name) -> QLineEdit * {
        return form ? form->Field(QLatin1String(name)) : nullptr;
    };
    auto put = [&field](const char *name, const QString &text) {
        if (QLineEdit *e = field(name))
            e->setText(text);
    };
    auto get = [&field](const char *name) {
        QLineEdit *e = field(name);
        return e ? e->text() : QString();
    };
    QString name;
    if (input) {
        // Empty export folders take the import folders, on the project
        // itself (they stay even when the dialog is cancelled).
        if (input->ExportDataDirectory.isEmpty())
            input->ExportDataDirectory = input->ExternalDataDirectory;
        if (input->ExportParcelDirectory.isEmpty())
            input->ExportParcelDirectory = input->ExternalParcelDirectory;
        name = input->GetName();
        SetCaption(QStringLiteral("Vlastnosti projektu: ") + name);
        put("ed_Author", input->Author);
        if (form)
            form->CommentField()->setPlainText(input->Comment);
        // The import folders must go in before the export folders. If the export text came first,
        // it would differ from the still empty import field and set the modified flag, and equal
        // folders would no longer follow each other.
        put("ed_ExternalData", input->ExternalDataDirectory);
        put("ed_ParcelData", input->ExternalParcelDirectory);
        put("ed_ExportData", input->ExportDataDirectory);
        put("ed_ExportParcel", input->ExportParcelDirectory);
        put("ed_Data", input->DataDirectory);
    } else {
        // With no input there is nothing to edit, so the dialog switches itself to a new project,
        // and NewProject reads true from then on.
        m_newProject = true;
    }
    if (m_newProject) {
        put("ed_Data", m_projectDirectory);
        SetCaption(QStringLiteral("Nový projekt"));
        name = ProposedName(m_projectDirectory);
    }
    put("ed_Name", name);
    // The name and the project folder can be edited only for a new project; for an existing one
    // they are just shown.
    if (QLineEdit *e = field("ed_Name"))
        e->setEnabled(m_newProject);
    if (QLineEdit *e = field("ed_Data")) {
        e->setEnabled(m_newProject);
        if (form && form->FolderButton(QStringLiteral("ed_Data")))
            form->FolderButton(QStringLiteral("ed_Data"))->setEnabled(m_newProject);
    }

    pluvo::WeakRef<TLHCProjectDialog> self(this);
    TPluvoDialog::DoIt();
    if (!self.get() || Result() != mrOk)
        return;
    pluvo::TVOZIRUVEProject *project = input;
    if (m_newProject) {
        project = new pluvo::TVOZIRUVEProject;
        // The dialog takes ownership at once, and the project stays its child until
        // TakeNewProject.
        m_project.replace(*this, project);
    }
    if (!project)
        return;
    // Without a form get would return empty texts, so the name comes from the local variable and
    // the other data are not written, which keeps an existing project's values.
    project->SetName(form ? get("ed_Name") : name);
    if (form) {
        project->Author = get("ed_Author");
        project->Comment = form->CommentField()->toPlainText();
        project->ExternalDataDirectory = get("ed_ExternalData");
        project->ExternalParcelDirectory = get("ed_ParcelData");
        project->ExportDataDirectory = get("ed_ExportData");
        project->ExportParcelDirectory = get("ed_ExportParcel");
        project->DataDirectory = get("ed_Data");
        m_projectDirectory = get("ed_Data");
    }
    SetOutput(project);
}

void RegisterProjectDialogClasses()
{
    pluvo::RegisterElementClasses<TProjectIntroDialog, TLHCProjectDialog, TLHCProjectManager>();
    // Forms are made by their tools.
    pluvo::LeaveUnregistered<TProjectIntroDialog_Form, TLHCProjectDialog_Form>();
}

} // namespace vorem::shell
