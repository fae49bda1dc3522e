/*
 * Gives three dialogs their Qt windows. Each window is a form model joined by FormControlsWindowOf
 * to widgets built from a table here; ShowModal runs the widgets, and SetModalResult stores the
 * result and ends that run. The window constructors add what a table can't say, such as the path
 * of Enter, the first focus and the click handlers. InstallForestDialogWindows registers factories
 * that make these windows only when the application can show widgets.
 */
#include "gis/forest-editing/editors/ui/t_ForestDialogWindows.h"

#include "gis/forest-editing/editors/ui/FormControlsWindow.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TTezPDialog_Window, TTezPDialog_Form, "t_ForestDialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TSluckovaniDialog_Window, TSluckovaniDialog_Form, "t_ForestDialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TGis_NoteDialog_Window, TGis_NoteDialog_Form, "t_ForestDialogWindows")

namespace {

// The order is the order on screen, and the names must be those the form model uses. ed_Srafa and
// ComboSRF share a caption because they are two ways to enter the same hatch, and a caption hides
// with its control. b_SetArea has no result and so reaches onClick, while b_SLU ends the run
// although it stands outside the bottom row.
const FcwControl fdwFellingControls[] = {
    {"l_Area", FcwKind::Label, "Plocha:"},
    {"l_Skupina", FcwKind::Label, "Skupina:"},
    {"ed_Area", FcwKind::Edit, "Výměra"},
    {"b_SetArea", FcwKind::Button, ""},
    {"ed_Zpusob", FcwKind::Edit, "Způsob"},
    {"ed_Nalehavost", FcwKind::Edit, "Naléhavost"},
    {"b_SLU", FcwKind::Button, "", tezBorderToSlu},
    {"ed_Srafa", FcwKind::Edit, "Šrafa"},
    {"ComboSRF", FcwKind::PictureCombo, "Šrafa"},
    {"cb_SRFPictures", FcwKind::Check, ""},
    {"cb_ReturnLines", FcwKind::Check, ""},
    {"b_OK", FcwKind::Button, "", tezStore, true},
    {"b_Storno", FcwKind::Button, "", tezCancel, true},
    {"b_Delete", FcwKind::Button, "", tezDeleteArea, true},
};

// Angle and position end the run with results of their own, just as OK does; only the check box is
// handled while the window stays open.
const FcwControl fdwLoopControls[] = {
    {"cb_Slucka", FcwKind::Check, ""},
    {"b_Angle", FcwKind::Button, "", sluAngle},
    {"b_Position", FcwKind::Button, "", sluPosition},
    {"b_OK", FcwKind::Button, "", sluStore, true},
    {"b_Storno", FcwKind::Button, "", sluCancel, true},
};

// Has neither a check box nor a button without a result, which is why the note window sets no
// onClick.
const FcwControl fdwNoteControls[] = {
    {"l_Nazev", FcwKind::Label, "Název:"},
    {"ed_Text", FcwKind::Edit, "Text"},
    {"ed_Obrazky", FcwKind::Edit, "Obrázky"},
    {"ed_Zvuky", FcwKind::Edit, "Zvuky"},
    {"b_OK", FcwKind::Button, "", noteStore, true},
    {"b_Storno", FcwKind::Button, "", noteCancel, true},
};

// A console or plain GUI application object fails the cast, and so does a missing one; creating a
// QWidget in those cases would abort the program.
bool fdwShowsWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// ------------------------------------------------------------- windows

template <class Model>
FormControlsWindowOf<Model>::FormControlsWindowOf(const QString &objectName, std::span<const FcwControl> table)
    : m_widgets(std::make_unique<FormControlsWidgets>(*this, *this, objectName, table))
{
    // A lower bound only: the layout may still make the window wider for long texts.
    m_widgets->window->setMinimumWidth(Model::Width());
}

// Defined here, where FormControlsWidgets is a complete type, as the unique_ptr needs to delete
// it.
template <class Model> FormControlsWindowOf<Model>::~FormControlsWindowOf() = default;

template <class Model> QDialog *FormControlsWindowOf<Model>::Window() const
{
    return m_widgets->window;
}

template <class Model> int FormControlsWindowOf<Model>::ShowModal()
{
    return m_widgets->run();
}

template <class Model> void FormControlsWindowOf<Model>::SetModalResult(int result)
{
    // The model is set first, so the result is already there when end lets the modal loop return.
    // The qualified call keeps this from calling itself.
    Model::SetModalResult(result);
    m_widgets->end(result);
}

// The members are defined in this file only, so a window for another model needs its own line here
// to link.
template class FormControlsWindowOf<TTezPDialog_Form>;
template class FormControlsWindowOf<TSluckovaniDialog_Form>;
template class FormControlsWindowOf<TGis_NoteDialog_Form>;

TTezPDialog_Window::TTezPDialog_Window()
    : FormControlsWindowOf(QStringLiteral("TezPDialog"), std::span<const FcwControl>(fdwFellingControls))
{
    m_widgets->suffix.insert(QStringLiteral("l_Area"), QStringLiteral(" m²"));
    // The cast relies on the l_Skupina row being a Label; a change of its name or kind in the
    // table must be followed here.
    static_cast<QLabel *>(m_widgets->widgets.value(QStringLiteral("l_Skupina")))->setAlignment(Qt::AlignCenter);
    // Enter walks from Zpusob through Nalehavost and Srafa to OK, while the official area leads
    // straight to OK.
    m_widgets->enterTo = {{QStringLiteral("ed_Zpusob"), QStringLiteral("ed_Nalehavost")},
                          {QStringLiteral("ed_Nalehavost"), QStringLiteral("ed_Srafa")},
                          {QStringLiteral("ed_Srafa"), QStringLiteral("b_OK")},
                          {QStringLiteral("ed_Area"), QStringLiteral("b_OK")}};
    // The hatched variant hides ed_Area, so the focus falls to the hatch: to the entry, or to the
    // combo when pictures are shown.
    m_widgets->focusOnShow = {QStringLiteral("ed_Area"), QStringLiteral("ed_Srafa"), QStringLiteral("ComboSRF")};
    // The check boxes arrive here too but need nothing more, as their marks are already in the
    // model.
    m_widgets->onClick = [this](const QString &name) {
        if (name == QLatin1String("b_SetArea"))
            SetAreaClick();
    };
    // The hatch pictures the dialog drew: one per item of the combo.
    m_widgets->pictureOf = [this](const QString &, int item) {
        // A null picture leaves the item with its text alone. That covers a tool of another class
        // and an item beyond the drawn pictures, such as item 3 of three.
        auto *dialog = dynamic_cast<TTezPDialog *>(Tool());
        if (!dialog || item < 0 || size_t(item) >= dialog->SrfPictureImages().size())
            return QImage();
        return dialog->SrfPictureImages()[size_t(item)];
    };
}

TSluckovaniDialog_Window::TSluckovaniDialog_Window()
    : FormControlsWindowOf(QStringLiteral("SluckovaniDialog"), std::span<const FcwControl>(fdwLoopControls))
{
    m_widgets->onClick = [this](const QString &name) {
        if (name == QLatin1String("cb_Slucka"))
            cb_SluckaClick();
    };
}

// The widgets don't watch the model, so a change made outside a click shows only after a load.
// Typing isn't lost by it, since each edit is already in the model.
void TSluckovaniDialog_Window::ModelChanged()
{
    m_widgets->load();
}

TGis_NoteDialog_Window::TGis_NoteDialog_Window()
    : FormControlsWindowOf(QStringLiteral("NoteDialog"), std::span<const FcwControl>(fdwNoteControls))
{
    m_widgets->enterTo = {{QStringLiteral("ed_Text"), QStringLiteral("b_OK")}};
    m_widgets->focusOnShow = {QStringLiteral("ed_Text")};
}

// Refreshes the note's name and entries in the same way.
void TGis_NoteDialog_Window::ModelChanged()
{
    m_widgets->load();
}

// The test for widgets sits inside the factories, so it is made each time a form is wanted and not
// once at installation.
void InstallForestDialogWindows()
{
    // The windows are made by their dialogs.
    LeaveUnregistered<TTezPDialog_Window, TSluckovaniDialog_Window, TGis_NoteDialog_Window>();
    // A null return means that this factory has no window to offer.
    TPluvoDialog::SetDialogFormFactory<TGis_NoteDialog>(
        [](TPluvoDialog &) -> TPLUVOForm * { return fdwShowsWidgets() ? new TGis_NoteDialog_Window : nullptr; });
    TPluvoDialog::SetDialogFormFactory<TTezPDialog>(
        [](TPluvoDialog &) -> TPLUVOForm * { return fdwShowsWidgets() ? new TTezPDialog_Window : nullptr; });
    TPluvoDialog::SetDialogFormFactory<TSluckovaniDialog>(
        [](TPluvoDialog &) -> TPLUVOForm * { return fdwShowsWidgets() ? new TSluckovaniDialog_Window : nullptr; });
}

} // namespace pluvo
