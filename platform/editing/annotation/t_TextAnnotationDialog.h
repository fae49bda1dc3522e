#pragma once

// The dialog of the text annotation editor: a right click on a selected
// annotation opens it. Two check boxes show the text's visibility and its
// leader lines, a third asks for a zero angle; each button closes the
// dialog with the result of an operation the editor then carries out.
//
// The editor talks to it only through the published Boolean properties,
// so any dialog tool with the same properties serves it.

#include "platform/forms/t_PluvoDialog.h"

#include <QList>
#include <QString>

namespace pluvo {

// The modal results of the dialog's buttons.
enum : int {
    tadOk = 1,
    tadStorno = 2,
    tadAnchor = 3,
    tadJoinNext = 4,
    tadCopy = 5,
    tadRemove = 6,
    tadDelete = 7,
    tadLink = 8,
    tadAngle = 9,
};

// The form without its window: the check boxes, the buttons with their
// captions, results and enabled states. A click on an enabled button sets
// its result as the modal result; a disabled one does nothing.
class TTextAnnotationDialog_Form : public TPLUVOForm {
    PLUVO_CLASS(TTextAnnotationDialog_Form, TPLUVOForm)
public:
    struct Button {
        QString name;
        QString caption;
        int result = 0;
        bool enabled = true;
    };
    struct CheckBox {
        QString name;
        QString caption;
        bool checked = false;
    };

    TTextAnnotationDialog_Form();

    // Top to bottom, the inherited "&OK" and "&Storno" last.
    const QList<Button> &Buttons() const { return m_buttons; }
    const QList<CheckBox> &CheckBoxes() const { return m_boxes; }
    // False for a name the form has not.
    bool Checked(const QString &box) const;
    void SetChecked(const QString &box, bool on);
    bool ButtonEnabled(const QString &button) const;
    void SetButtonEnabled(const QString &button, bool on);
    QString ButtonCaption(const QString &button) const;
    void SetButtonCaption(const QString &button, const QString &caption);
    // The button's result becomes the modal result when it is enabled.
    void ClickButton(const QString &button);
    // The window showing the model reads it again (a window overrides).
    virtual void ModelChanged() {}

private:
    Button *findButton(const QString &name);
    const Button *findButton(const QString &name) const;
    CheckBox *findBox(const QString &name);
    const CheckBox *findBox(const QString &name) const;

    QList<Button> m_buttons;
    QList<CheckBox> m_boxes;
};

class TTextAnnotationDialog : public TPluvoDialog {
    PLUVO_CLASS(TTextAnnotationDialog, TPluvoDialog)
public:
    // The form with the application as owner; a close request of the
    // window system does not close it (the buttons end the run).
    void CreateForm() override;
    TTextAnnotationDialog_Form *AnnotationForm();

    // The check boxes, read and written on the form.
    bool IsVisible() const { return checked(QStringLiteral("cb_Visible")); }
    void SetIsVisible(bool on) { setChecked(QStringLiteral("cb_Visible"), on); }
    bool Fous() const { return checked(QStringLiteral("cb_Fous")); }
    void SetFous(bool on) { setChecked(QStringLiteral("cb_Fous"), on); }
    bool ZeroAngle() const { return checked(QStringLiteral("cb_Angle")); }
    void SetZeroAngle(bool on) { setChecked(QStringLiteral("cb_Angle"), on); }
    // Disables the leader-line anchor, the attach-by-area and the linked
    // text buttons when true, enables them when false.
    bool NoGeometry() const { return m_noGeometry; }
    void SetNoGeometry(bool on);
    // Enables the delete button.
    bool CanBeDeleted() const { return m_canBeDeleted; }
    void SetCanBeDeleted(bool on);
    // Enables the linked text button.
    bool CanBeLinked() const { return m_canBeLinked; }
    void SetCanBeLinked(bool on);
    // The linked text button attaches when true, detaches when false.
    bool Link() const { return m_link; }
    void SetLink(bool on);

private:
    bool checked(const QString &box) const;
    void setChecked(const QString &box, bool on);
    void enable(const QString &button, bool on);

    bool m_noGeometry = false;
    bool m_canBeDeleted = false;
    bool m_canBeLinked = false;
    bool m_link = true;
};

} // namespace pluvo
