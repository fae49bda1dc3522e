/*
 * Models the text annotation dialog without a window: lists of check boxes and buttons found by
 * name, and a dialog tool whose Boolean properties read and write them. A caller sets the
 * properties, runs the dialog and reads the modal result that ClickButton took from the pressed
 * button. The button switches are also stored in the tool, so CreateForm can apply them to a fresh
 * form, while the check boxes live on the form alone. A changed box, enabled state or caption
 * calls ModelChanged so that a window can follow.
 */
#include "platform/editing/annotation/t_TextAnnotationDialog.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TTextAnnotationDialog_Form, TPLUVOForm, "t_TextAnnotationDialog")
PLUVO_DEFINE_CLASS(TTextAnnotationDialog, TPluvoDialog, "t_TextAnnotationDialog")

TTextAnnotationDialog_Form::TTextAnnotationDialog_Form()
{
    SetWidth(104);
    SetHeight(311);
    m_boxes = {
        {QStringLiteral("cb_Visible"), QStringLiteral("Viditelný")},
        {QStringLiteral("cb_Fous"), QStringLiteral("Fous")},
        {QStringLiteral("cb_Angle"), QStringLiteral("0")},
    };
    // The names are the keys of findButton. A name misspelt by a caller is not reported: reads
    // give false or an empty caption and writes do nothing.
    m_buttons = {
        {QStringLiteral("b_Anchor"), QStringLiteral("Posun fousu"), tadAnchor},
        {QStringLiteral("b_JoinNext"), QStringLiteral("Připojit (geom)"), tadJoinNext},
        {QStringLiteral("b_Remove"), QStringLiteral("Odpojit (geom)"), tadRemove},
        {QStringLiteral("b_Copy"), QStringLiteral("Vytvořit kopii"), tadCopy},
        {QStringLiteral("b_Delete"), QStringLiteral("Z&rušit text"), tadDelete},
        {QStringLiteral("b_Link"), QStringLiteral("Připojit (text)"), tadLink},
        {QStringLiteral("b_Angle"), QStringLiteral("Úhel"), tadAngle},
        {QStringLiteral("b_OK"), QStringLiteral("&OK"), tadOk},
        {QStringLiteral("b_Storno"), QStringLiteral("&Storno"), tadStorno},
    };
}

TTextAnnotationDialog_Form::Button *TTextAnnotationDialog_Form::findButton(const QString &name)
{
    // The search is written once in the const overload. Casting its result back is allowed because
    // this object is not const here.
    return const_cast<Button *>(std::as_const(*this).findButton(name));
}

const TTextAnnotationDialog_Form::Button *TTextAnnotationDialog_Form::findButton(const QString &name) const
{
    for (const Button &b : m_buttons)
        if (b.name == name)
            return &b;
    return nullptr;
}

TTextAnnotationDialog_Form::CheckBox *TTextAnnotationDialog_Form::findBox(const QString &name)
{
    return const_cast<CheckBox *>(std::as_const(*this).findBox(name));
}

const TTextAnnotationDialog_Form::CheckBox *TTextAnnotationDialog_Form::findBox(const QString &name) const
{
    for (const CheckBox &b : m_boxes)
        if (b.name == name)
            return &b;
    return nullptr;
}

bool TTextAnnotationDialog_Form::Checked(const QString &box) const
{
    const CheckBox *b = findBox(box);
    return b && b->checked;
}

void TTextAnnotationDialog_Form::SetChecked(const QString &box, bool on)
{
    // Only a real change is announced, so a window that writes the same value back from
    // ModelChanged does not start an endless round.
    if (CheckBox *b = findBox(box); b && b->checked != on) {
        b->checked = on;
        ModelChanged();
    }
}

bool TTextAnnotationDialog_Form::ButtonEnabled(const QString &button) const
{
    const Button *b = findButton(button);
    return b && b->enabled;
}

void TTextAnnotationDialog_Form::SetButtonEnabled(const QString &button, bool on)
{
    if (Button *b = findButton(button); b && b->enabled != on) {
        b->enabled = on;
        ModelChanged();
    }
}

QString TTextAnnotationDialog_Form::ButtonCaption(const QString &button) const
{
    const Button *b = findButton(button);
    return b ? b->caption : QString();
}

void TTextAnnotationDialog_Form::SetButtonCaption(const QString &button, const QString &caption)
{
    if (Button *b = findButton(button); b && b->caption != caption) {
        b->caption = caption;
        ModelChanged();
    }
}

void TTextAnnotationDialog_Form::ClickButton(const QString &button)
{
    // An unknown or disabled button leaves the modal result as it was, so the dialog goes on
    // running.
    if (const Button *b = findButton(button); b && b->enabled)
        SetModalResult(b->result);
}

// ------------------------------------------------------------ dialog

namespace {

QString annotationDialogLinkCaption(bool attach)
{
    return attach ? QStringLiteral("Připojit (text)") : QStringLiteral("Odpojit (text)");
}

} // namespace

void TTextAnnotationDialog::declareProperties(PropertyTable<TTextAnnotationDialog> &t)
{
    t.add("IsVisible", &Self::IsVisible, &Self::SetIsVisible);
    t.add("Fous", &Self::Fous, &Self::SetFous);
    t.add("ZeroAngle", &Self::ZeroAngle, &Self::SetZeroAngle);
    t.add("NoGeometry", &Self::NoGeometry, &Self::SetNoGeometry);
    t.add("CanBeDeleted", &Self::CanBeDeleted, &Self::SetCanBeDeleted);
    t.add("CanBeLinked", &Self::CanBeLinked, &Self::SetCanBeLinked);
    t.add("Link", &Self::Link, &Self::SetLink);
}

void TTextAnnotationDialog::CreateForm()
{
    auto *form = AdoptFormModel<TTextAnnotationDialog_Form>(TTextAnnotationDialog::staticClass());
    form->SetIsPossibleToClose(false);
    // The stored switches as the form shows them.
    for (const char *name : {"b_Anchor", "b_JoinNext"})
        form->SetButtonEnabled(QString::fromLatin1(name), !m_noGeometry);
    // Both switches start false, so a form made before the setters are called has these two
    // buttons disabled, while b_Anchor and b_JoinNext start enabled. The link button follows
    // m_canBeLinked here, not m_noGeometry.
    form->SetButtonEnabled(QStringLiteral("b_Delete"), m_canBeDeleted);
    form->SetButtonEnabled(QStringLiteral("b_Link"), m_canBeLinked);
    form->SetButtonCaption(QStringLiteral("b_Link"), annotationDialogLinkCaption(m_link));
}

TTextAnnotationDialog_Form *TTextAnnotationDialog::AnnotationForm()
{
    // Null when there is no form or it is of another class; the helpers below then read false and
    // drop their writes.
    return dynamic_cast<TTextAnnotationDialog_Form *>(GetForm());
}

bool TTextAnnotationDialog::checked(const QString &box) const
{
    TTextAnnotationDialog_Form *form = const_cast<TTextAnnotationDialog *>(this)->AnnotationForm();
    return form && form->Checked(box);
}

void TTextAnnotationDialog::setChecked(const QString &box, bool on)
{
    // The tool keeps no copy of a check box, so a value set while there is no form is lost.
    if (TTextAnnotationDialog_Form *form = AnnotationForm())
        form->SetChecked(box, on);
}

void TTextAnnotationDialog::enable(const QString &button, bool on)
{
    if (TTextAnnotationDialog_Form *form = AnnotationForm())
        form->SetButtonEnabled(button, on);
}

void TTextAnnotationDialog::SetNoGeometry(bool on)
{
    // Stored even without a form, so that CreateForm can apply it later.
    m_noGeometry = on;
    // This also switches b_Link, which SetCanBeLinked sets too, so the later of the two calls
    // decides its state.
    for (const char *name : {"b_Anchor", "b_JoinNext", "b_Link"})
        enable(QString::fromLatin1(name), !on);
}

void TTextAnnotationDialog::SetCanBeDeleted(bool on)
{
    m_canBeDeleted = on;
    enable(QStringLiteral("b_Delete"), on);
}

void TTextAnnotationDialog::SetCanBeLinked(bool on)
{
    m_canBeLinked = on;
    enable(QStringLiteral("b_Link"), on);
}

void TTextAnnotationDialog::SetLink(bool on)
{
    // The flag names what a click would do next: true shows the attach caption, false the detach
    // caption.
    m_link = on;
    if (TTextAnnotationDialog_Form *form = AnnotationForm())
        form->SetButtonCaption(QStringLiteral("b_Link"), annotationDialogLinkCaption(on));
}

} // namespace pluvo
