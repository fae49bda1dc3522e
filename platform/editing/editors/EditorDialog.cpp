#include "platform/editing/editors/EditorDialog.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/forms/t_PluvoDialog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace pluvo::editordialog {

namespace {

bool editorDialogHas(const TTool *dialog, const QString &name)
{
    return dialog && PropertyIndexByName(dialog, name) >= 0;
}

} // namespace

void SetCaption(TTool *dialog, const QString &caption)
{
    if (editorDialogHas(dialog, QStringLiteral("Caption")))
        SetPropertyTextByName(dialog, QStringLiteral("Caption"), caption);
}

void SetElement(TTool *dialog, const QString &name, TElement *value)
{
    if (editorDialogHas(dialog, name))
        SetObjectPropertyByName(dialog, name, value);
}

void SetBool(TTool *dialog, const QString &name, bool value)
{
    if (editorDialogHas(dialog, name))
        dialog->SetPropertyBooleanByName(name, value);
}

bool Bool(const TTool *dialog, const QString &name, bool otherwise)
{
    return editorDialogHas(dialog, name) ? dialog->GetPropertyBooleanByName(name) : otherwise;
}

int Result(const TPluvoDialog *dialog)
{
    return dialog ? dialog->Result() : 0;
}

void PlaceAtCursor(TTool *dialog)
{
    if (!editorDialogHas(dialog, QStringLiteral("Left")) || !editorDialogHas(dialog, QStringLiteral("Top")))
        return;
    QPoint at = QCursor::pos();
    QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    if (screen) {
        const QRect desktop = screen->availableGeometry();
        const int width = editorDialogHas(dialog, QStringLiteral("Width"))
                              ? dialog->GetPropertyIntByName(QStringLiteral("Width"))
                              : 0;
        const int height = editorDialogHas(dialog, QStringLiteral("Height"))
                               ? dialog->GetPropertyIntByName(QStringLiteral("Height"))
                               : 0;
        if (at.x() + width > desktop.width())
            at.setX(desktop.width() - width);
        if (at.y() + height > desktop.height())
            at.setY(desktop.height() - height);
    }
    dialog->SetPropertyIntByName(QStringLiteral("Left"), at.x());
    dialog->SetPropertyIntByName(QStringLiteral("Top"), at.y());
}

void Run(TPluvoDialog *dialog)
{
    if (dialog)
        dialog->DoIt();
}

void RunHidden(TPluvoDialog *dialog)
{
    if (!dialog)
        return;
    const WeakRef<TPluvoDialog> alive(dialog);
    dialog->SetDontShowForm(true);
    dialog->DoIt();
    if (alive)
        dialog->SetDontShowForm(false);
}

void SendStatus(TPluvoDialog *dialog)
{
    if (dialog)
        dialog->SendStatus();
}

} // namespace pluvo::editordialog
