#pragma once

// How the editors talk to their property dialogs. A dialog is made by
// class name from the tool model; the editors set its Input and Output,
// its caption, place and the properties of its class by name (those the
// dialog does not publish are skipped), run it modally, and read the
// pressed button back as its Result.

#include <QString>

namespace pluvo {

class TElement;
class TRectEntity;
class TTool;
class TPluvoDialog;

namespace editordialog {

// Line dialog results.
enum : int {
    drStore = 1,
    drCancel = 2,
    drDeleteLine = 3,
    drDeletePoint = 4,
    drClose = 5,
    drContinue = 6,
    drContinueWithCopy = 7,
    drNextLine = 8,
    drSwap = 9,
};

void SetCaption(TTool *dialog, const QString &caption);
void SetElement(TTool *dialog, const QString &name, TElement *value);
void SetBool(TTool *dialog, const QString &name, bool value);
bool Bool(const TTool *dialog, const QString &name, bool otherwise = false);
int Result(const TPluvoDialog *dialog);
// Places the dialog at the mouse cursor, kept on the desktop.
void PlaceAtCursor(TTool *dialog);
// Places the dialog near the mouse cursor beside what it shows (the
// element, on the map the editor's device draws; the click at the model
// point), kept on the desktop, and asks its window to be placed so again
// when it shows with its real size; at the cursor when the device cannot
// tell where the element is on the screen.
void PlaceBesideShown(TTool *dialog, TTool *editor, const TRectEntity *shown, double clickX, double clickY);
// Runs the dialog modally.
void Run(TPluvoDialog *dialog);
// Runs it with DontShowForm on (its checks only), off again afterwards.
void RunHidden(TPluvoDialog *dialog);
// Posts the dialog's status script.
void SendStatus(TPluvoDialog *dialog);

} // namespace editordialog
} // namespace pluvo
