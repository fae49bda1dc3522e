/*
 * Runs a dialog's form modally, keeps the answer and then starts a script. The form comes from a
 * table of factories shared by all dialogs and searched from the dialog's own class upwards, with
 * a plain form as the fallback. Settings made before the form exists are either held in the dialog
 * and applied on adoption, or passed straight to the form's buttons. Weak references guard the
 * points where the form and the dialog may not live equally long.
 */
#include "platform/forms/t_PluvoDialog.h"

#include <QHash>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPluvoDialog, TFormTool, "t_PluvoDialog")

namespace {

QHash<const ClassInfo *, TPluvoDialog::DialogFormFactory> &pluvoDialogFactories()
{
    // Built on first use, so factories can be installed during static initialisation in any order.
    // The keys are addresses, so each ClassInfo must outlive its entry.
    static QHash<const ClassInfo *, TPluvoDialog::DialogFormFactory> factories;
    return factories;
}

} // namespace

void TPluvoDialog::declareProperties(PropertyTable<TPluvoDialog> &t)
{
    // The texts are the names by which scripts reach the properties, so they must stay even if the
    // methods are renamed.
    t.add("Result", &Self::Result, &Self::SetResult);
    t.add("DontShowForm", &Self::DontShowForm, &Self::SetDontShowForm);
    t.add("NewObject", &Self::NewObject, &Self::SetNewObject);
    t.add("Modified", &Self::Modified, &Self::SetModified);
    t.add("OKText", &Self::OKText, &Self::SetOKText);
    t.add("StornoText", &Self::StornoText, &Self::SetStornoText);
    t.add("StatusScript", &Self::StatusScript, &Self::SetStatusScript);
    t.add("HideStandardButtons", &Self::HideStandardButtons, &Self::SetHideStandardButtons);
    t.add("AfterDoItScript", &Self::AfterDoItScript, &Self::SetAfterDoItScript);
}

void TPluvoDialog::SetDialogFormFactory(const ClassInfo &dialogClass, DialogFormFactory factory)
{
    // An empty function removes the entry; a second factory for the same class replaces the first.
    if (factory)
        pluvoDialogFactories().insert(&dialogClass, std::move(factory));
    else
        pluvoDialogFactories().remove(&dialogClass);
}

TPLUVOForm *TPluvoDialog::FormFromFactory(const ClassInfo *upTo)
{
    const auto &factories = pluvoDialogFactories();
    for (const ClassInfo *info = &classInfo(); info; info = info->parent) {
        if (auto found = factories.constFind(info); found != factories.cend()) {
            // A copy: the factory may install factories itself.
            const DialogFormFactory factory = *found;
            // The first factory found decides: if it makes no form, the search does not go on to
            // the ancestors, and CreateForm falls back to the plain form.
            return factory(*this);
        }
        // Tested after the lookup, so the factory of `upTo` itself still counts.
        if (info == upTo)
            break;
    }
    return nullptr;
}

void TPluvoDialog::AdoptDialogForm(TPLUVOForm *form)
{
    SetForm(form);
    // The form must not be null; CreateForm checks that before calling.
    form->SetIsPossibleToClose(false);
    // Only the show event is bound; closing and resizing stay the form's.
    WeakRef<TPluvoDialog> self(this);
    form->OnShow = [self] {
        if (TPluvoDialog *dialog = self.get())
            dialog->OnFormShow();
    };
    // Applies a value set before there was a form; when it is false, the form's own panel setting
    // stands.
    if (m_hideStandardButtons)
        SetHideStandardButtons(true);
}

void TPluvoDialog::CreateForm()
{
    if (TPLUVOForm *form = FormFromFactory())
        AdoptDialogForm(form);
    else
        SetForm(new TPLUVOForm);
}

TDialogFormButtons *TPluvoDialog::FormButtons()
{
    // Uses GetForm rather than Form, so merely asking for a caption can create the form; hence the
    // const_cast in the getters. The cast succeeds only for a window that also implements
    // TDialogFormButtons.
    return dynamic_cast<TDialogFormButtons *>(GetForm());
}

void TPluvoDialog::DoIt()
{
    // Cleared first, so a script reading Result during the modal run does not see the previous
    // answer.
    m_result = 0;
    if (m_dontShowForm) {
        m_result = mrOk;
    } else if (TPLUVOForm *form = GetForm()) {
        // The modal run delivers messages; one may free the dialog.
        WeakRef<TPluvoDialog> self(this);
        // Held in a local until the dialog is known to be alive; if it is gone, the script below
        // is skipped too.
        const int result = form->ShowModal();
        if (!self.get())
            return;
        m_result = result;
    } else {
        m_result = mrOk;
    }
    // Posted for every result, mrCancel included, so the script has to read Result to tell them
    // apart.
    PostScriptRun(this, m_afterDoItScript, true);
}

void TPluvoDialog::SendStatus()
{
    PostScriptRun(this, m_statusScript, false);
}

QString TPluvoDialog::OKText() const
{
    TDialogFormButtons *buttons = const_cast<TPluvoDialog *>(this)->FormButtons();
    return buttons ? buttons->OKText() : QString();
}

void TPluvoDialog::SetOKText(const QString &text)
{
    if (TDialogFormButtons *buttons = FormButtons())
        buttons->SetOKText(text);
}

QString TPluvoDialog::StornoText() const
{
    TDialogFormButtons *buttons = const_cast<TPluvoDialog *>(this)->FormButtons();
    return buttons ? buttons->StornoText() : QString();
}

void TPluvoDialog::SetStornoText(const QString &text)
{
    if (TDialogFormButtons *buttons = FormButtons())
        buttons->SetStornoText(text);
}

void TPluvoDialog::SetHideStandardButtons(bool on)
{
    // Stored even without a form, for AdoptDialogForm to apply.
    m_hideStandardButtons = on;
    // Asked of an existing form only: the form made later takes the value.
    if (auto *buttons = dynamic_cast<TDialogFormButtons *>(Form()))
        buttons->SetButtonPanelVisible(!on);
}

} // namespace pluvo
