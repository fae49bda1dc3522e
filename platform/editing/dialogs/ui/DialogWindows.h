#pragma once

// The desktop's windows of the editing dialogs: each window is a subclass
// of its dialog's form model that shows the model in Qt widgets and writes
// what the person changes back into it at once, so the dialog reads the
// model whether a window showed it or a test answered it.
//
// InitEditingDialogsUiModule installs them (when the application shows
// widgets) as the forms of the line, parallel-line, point, text and
// annotation dialogs, as the colour picker and as the chooser of the
// screen colour dialog, and as the forms of the variable-texts dialog and
// the text-block tool with the grid's font dialog.

#include "platform/editing/annotation/t_TextAnnotationDialog.h"
#include "platform/editing/dialogs/t_ColorDialogs.h"
#include "platform/editing/dialogs/t_MultiParalelLineDialog.h"
#include "platform/editing/dialogs/t_PointDialogs.h"
#include "platform/editing/dialogs/t_TextDialogs.h"
#include "platform/editing/dialogs/t_TopolLineDialog.h"
#include "platform/editing/dialogs/t_VarTextDialogs.h"

#include <QPointer>

#include <memory>

class QDialog;

namespace pluvo {

class LineDialogWidgets;
class MultiParalelLineDialogWidgets;
class TextAnnotationDialogWidgets;
class PointDialogWidgets;
class TextDialogWidgets;
class VarTextWidgets;
class TextBlockWidgets;

// Shows a dialog window modally until a modal result is set; closing the
// window gives 2. A modal answerer acts on the shown window from inside
// the run. Without a person to answer (the offscreen platform and no
// answerer) the window is not shown, the console is told and 1 answers.
int RunModalWindow(TPLUVOForm &form, QDialog *window);

// The window of a form model: its widgets (Widgets) show the model and
// write into it; the TopoL forms get the TopoL group.
template <class Model, class Widgets> class DialogWindowOf : public Model {
public:
    ~DialogWindowOf() override;
    QDialog *Window() const;
    int ShowModal() override;
    void SetModalResult(int result) override;
    void ModelChanged() override;
    QString Caption() const override;
    void SetCaption(const QString &caption) override;

protected:
    DialogWindowOf();

private:
    std::unique_ptr<Widgets> m_widgets;
};

class TLineDialog_Window : public DialogWindowOf<TLineDialog_Form, LineDialogWidgets> {
    PLUVO_CLASS(TLineDialog_Window, TLineDialog_Form)
};

class TTopolLineDialog_Window : public DialogWindowOf<TTopolLineDialog_Form, LineDialogWidgets> {
    PLUVO_CLASS(TTopolLineDialog_Window, TTopolLineDialog_Form)
};

class TSimplePointDialog_Window : public DialogWindowOf<TSimplePointDialog_Form, PointDialogWidgets> {
    PLUVO_CLASS(TSimplePointDialog_Window, TSimplePointDialog_Form)
};

class TTopolPointDialog_Window : public DialogWindowOf<TTopolPointDialog_Form, PointDialogWidgets> {
    PLUVO_CLASS(TTopolPointDialog_Window, TTopolPointDialog_Form)
};

class TSimpleTextDialog_Window : public DialogWindowOf<TSimpleTextDialog_Form, TextDialogWidgets> {
    PLUVO_CLASS(TSimpleTextDialog_Window, TSimpleTextDialog_Form)
};

class Tf_AskForText_Window : public DialogWindowOf<Tf_AskForText, VarTextWidgets> {
    PLUVO_CLASS(Tf_AskForText_Window, Tf_AskForText)
};

class TD_txtblkForm_Window : public DialogWindowOf<TD_txtblkForm, TextBlockWidgets> {
    PLUVO_CLASS(TD_txtblkForm_Window, TD_txtblkForm)
};

class TMultiParalelLineDialog_Window
    : public DialogWindowOf<TMultiParalelLineDialog_Form, MultiParalelLineDialogWidgets> {
    PLUVO_CLASS(TMultiParalelLineDialog_Window, TMultiParalelLineDialog_Form)
};

class TTextAnnotationDialog_Window : public DialogWindowOf<TTextAnnotationDialog_Form, TextAnnotationDialogWidgets> {
    PLUVO_CLASS(TTextAnnotationDialog_Window, TTextAnnotationDialog_Form)
};

// The sixteen colour panels in a borderless tool window.
class TSimpleColordialog_Window : public TSimpleColordialog {
    PLUVO_CLASS(TSimpleColordialog_Window, TSimpleColordialog)
public:
    TSimpleColordialog_Window();
    ~TSimpleColordialog_Window() override;
    QDialog *Window() const { return m_window; }
    int ShowModal() override;
    void SetModalResult(int result) override;

private:
    QPointer<QDialog> m_window;
};

void InitEditingDialogsUiModule();

} // namespace pluvo
