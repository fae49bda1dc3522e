/*
 * Lets editors fill, position and run a dialog through property names, without needing its
 * concrete class. Property access goes through one presence check, so a null dialog or an
 * unpublished name makes a write do nothing and a read give a fallback. Placement only stores Left
 * and Top, so it belongs before the run. Placing beside an element needs a projection, a valid
 * rectangle and a screen, and otherwise falls back to the cursor.
 */
#include "platform/editing/editors/EditorDialog.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/display/renderers/t_DeviceTool.h"
#include "platform/forms/WindowPlaces.h"
#include "platform/forms/t_PluvoDialog.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace pluvo::editordialog {

namespace {

// The null test comes first, so callers may dereference the dialog once this returns true.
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

// A null dialog gives 0, which matches none of the dr results, since they start at 1.
int Result(const TPluvoDialog *dialog)
{
    return dialog ? dialog->Result() : 0;
}

namespace {

QScreen *desktopScreen()
{
    // primaryScreen() needs a QGuiApplication; under a plain QCoreApplication, or with no
    // application at all, the cast gives null and callers must do without a screen.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

int dialogSize(const TTool *dialog, const QString &name)
{
    return editorDialogHas(dialog, name) ? dialog->GetPropertyIntByName(name) : 0;
}

} // namespace

void PlaceBesideShown(TTool *dialog, TTool *editor, const TRectEntity *shown, double clickX, double clickY)
{
    auto *deviceTool = dynamic_cast<TDeviceTool *>(editor);
    TDevice *device = deviceTool ? deviceTool->Device() : nullptr;
    const TPageProjection *projection = device ? device->Projection() : nullptr;
    QScreen *screen = desktopScreen();
    // If Left or Top is what is missing, PlaceAtCursor returns at once too and the dialog stays
    // where it was.
    if (!projection || !shown || !shown->IsValid() || !screen || !editorDialogHas(dialog, QStringLiteral("Left")) ||
        !editorDialogHas(dialog, QStringLiteral("Top"))) {
        PlaceAtCursor(dialog);
        return;
    }
    // The map's page lies on the screen where the click put the cursor.
    const QPoint cursor = QCursor::pos();
    // With the cursor at (900, 500) and the click at page point (300, 200), the offset is (600,
    // 300), so page point (350, 250) lies at (950, 550) on the screen.
    const QPoint offset = cursor - projection->GetPagePoint(clickX, clickY);
    const QRect onScreen =
        QRect(projection->GetPagePoint(shown->MinX(), shown->MaxY()), projection->GetPagePoint(shown->MaxX(), shown->MinY()))
            .normalized()
            .translated(offset);
    // The title bar and borders the window manager adds.
    constexpr int kBorders = 8, kTitleBar = 32;
    // A Width of 400 and a Height of 300 give a frame of 408 x 332; a size the dialog does not
    // publish counts as 0.
    const QSize frame(dialogSize(dialog, QStringLiteral("Width")) + kBorders,
                      dialogSize(dialog, QStringLiteral("Height")) + kTitleBar);
    const QPoint at = PlaceClearOf(onScreen, frame, screen->availableGeometry(), cursor);
    dialog->SetPropertyIntByName(QStringLiteral("Left"), at.x());
    dialog->SetPropertyIntByName(QStringLiteral("Top"), at.y());
    // The window's own size is known when it shows: it is placed again
    // then, clear of the same rectangle.
    if (auto *pluvoDialog = dynamic_cast<TPluvoDialog *>(dialog))
        if (TPLUVOForm *form = pluvoDialog->GetForm())
            form->PlaceClearOf(onScreen, cursor);
}

void PlaceAtCursor(TTool *dialog)
{
    if (!editorDialogHas(dialog, QStringLiteral("Left")) || !editorDialogHas(dialog, QStringLiteral("Top")))
        return;
    QPoint at = QCursor::pos();
    if (QScreen *screen = desktopScreen()) {
        const QRect desktop = screen->availableGeometry();
        const int width = dialogSize(dialog, QStringLiteral("Width"));
        const int height = dialogSize(dialog, QStringLiteral("Height"));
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
    // DoIt may destroy the dialog, so the weak reference decides whether the flag can still be
    // reset; testing the raw pointer would not reveal that.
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
