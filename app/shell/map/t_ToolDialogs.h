#pragma once

// Batch tools run from a map window's tool bar through one dialog made
// from the tools' own published properties. A TToolWithDialog is an
// ordinary tool of a tool group: its first tool is the batch tool, made
// from its model. Clicking the button opens TToolParametersDialog with
// one row per property model of the batch tool that carries a caption
// (the property model's Alias): a layer-valued property is picked from
// the layers of the map window's data, a Boolean is a check box, a folder
// a button opening the folder dialog, any other value an edit line. OK writes the rows into the tool, runs it
// (the tool shows its own progress), puts the layers it made among the
// window's layers and draws the map window again. A layer the tool fills
// may also be a new one, made empty in the window's data before the run.
//
// A property model's Value gives the row's first choice: a layer role
// ("@LinieSkupin"), resolved for the project, or a path from the world
// ("ObjectModel.DATA.SkupinyLinie"); the tool's own value, once set by a
// run, wins over both.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/forms/ui/t_DialogTools.h"

#include <QFormLayout>
#include <QLabel>
#include <QPointer>

#include <vector>

namespace pluvo {

class TGraphicForm;

// One row of the dialog: the tool's property, its caption, and for a
// layer the layers offered (the first choice marked).
struct ToolParameterRow {
    QString property;
    QString caption;
    // Layer rows only: the candidates, in the data's order.
    bool layer = false;
    std::vector<TElement *> layers;
    TElement *chosen = nullptr;
    // The list offers a new empty layer too (chosen: newLayer set).
    bool offersNewLayer = false;
    bool newLayer = false;
    // A folder: chosen in the folder dialog, not typed.
    bool folder = false;
};

// The parameter form: a hint line over a form of captioned rows, each
// editor named "p_" + the property's name.
class TToolParametersDialog_Form : public vorem::shell::TPluvoDialog_Form {
    PLUVO_CLASS(TToolParametersDialog_Form, vorem::shell::TPluvoDialog_Form)
public:
    TToolParametersDialog_Form();
    QFormLayout *Rows() const { return m_rows; }
    QLabel *Hint() const { return m_hint; }
    // The editor of a property's row; none when the form shows no such row.
    QWidget *Editor(const QString &property) const;

private:
    QPointer<QLabel> m_hint;
    QPointer<QFormLayout> m_rows;
};

class TToolParametersDialog : public TPluvoDialog {
    PLUVO_CLASS(TToolParametersDialog, TPluvoDialog)
public:
    void CreateForm() override;
    TToolParametersDialog_Form *ParametersForm();

    // Fills the form for the tool: a row per parameter, valued from the
    // tool (layers from the rows' choices).
    void Prepare(TTool *tool, const QString &caption, const QString &hint, const std::vector<ToolParameterRow> &rows);
    // Writes the edited rows into the tool's properties; a new layer
    // chosen is made (named after its row) and put among the data's
    // layers first.
    void Apply(TEntity *data);
    const std::vector<ToolParameterRow> &Rows() const { return m_rows; }

private:
    WeakRef<TTool> m_tool;
    std::vector<ToolParameterRow> m_rows;
};

class TToolWithDialog : public TTechnology {
    PLUVO_CLASS(TToolWithDialog, TTechnology)
public:
    // The batch tool: the first tool of the list.
    TTool *BatchTool() const;
    // The dialog of the last run (kept for a second run and for tests).
    TToolParametersDialog *Dialog() const { return m_dialog.get(); }
    // The dialog's rows for the batch tool on the window's data.
    std::vector<ToolParameterRow> ParameterRows(TGraphicForm *window);

    // Published: the dialog's caption; without one, the model's.
    QString Caption() const;
    void SetCaption(const QString &caption) { m_caption = caption; }
    // Published: the batch tool's properties (comma-separated) whose
    // layers a run makes: a layer the window's data does not hold yet is
    // put among its layers after the run, so that the map shows it.
    QString ResultLayers() const { return m_resultLayers; }
    void SetResultLayers(const QString &names) { m_resultLayers = names; }
    // Published: the batch tool's properties (comma-separated) whose list
    // offers a new empty layer besides the project's.
    QString NewLayers() const { return m_newLayers; }
    void SetNewLayers(const QString &names) { m_newLayers = names; }
    // Published: the layers (comma-separated properties) the tool cannot
    // run without; OK with one of them unchosen runs nothing.
    QString Required() const { return m_required; }
    void SetRequired(const QString &names) { m_required = names; }
    // Published: the batch tool's text properties (comma-separated) that
    // name folders: their rows show the folder and choose it in the folder
    // dialog (opened at the folder, else at the project's folder).
    QString Folders() const { return m_folders; }
    void SetFolders(const QString &names) { m_folders = names; }

    // Opens the dialog; on OK runs the batch tool on the window's device
    // and draws the window again.
    void DoIt() override;

protected:
    // Just before the batch tool runs, its parameters written.
    virtual void BeforeRun(TTool *) {}
    // After a run of the batch tool, its layers shown: what a kind of
    // entry does with the tool's findings (the window may be none).
    virtual void AfterRun(TTool *, TGraphicForm *) {}

private:
    // The layers named by ResultLayers into the window's data.
    void showResultLayers(TTool *tool, TGraphicForm *window);

    QString m_caption;
    QString m_resultLayers;
    QString m_newLayers;
    QString m_required;
    QString m_folders;
    ChildField<TToolParametersDialog> m_dialog;
};

// Registers the classes above.
void RegisterToolDialogClasses();

} // namespace pluvo
