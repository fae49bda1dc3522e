#pragma once

// The Qt window of a small form model whose controls are held by name
// (FormControls): one widget per control of a table, top to bottom, shown
// from the model and writing what the person changes back into it at once.
// Buttons with a modal result end the run with it; check boxes and the
// other buttons call the window's click handler, after which the window
// shows the model again.

#include "gis/forest-editing/editors/FormControls.h"
#include "platform/forms/t_FormTool.h"

#include <QMap>
#include <QObject>

#include <functional>
#include <span>

class QDialog;
class QLabel;
class QWidget;

namespace pluvo {

enum class FcwKind { Label, Edit, Combo, PictureCombo, Check, Button };

struct FcwControl {
    const char *name;
    FcwKind kind;
    // Shown beside the control; a check box or button shows the model's
    // text of its own name instead.
    const char *caption;
    // A button's modal result, 0 for a button that calls the click handler.
    int result = 0;
    // A button of the button row at the bottom.
    bool inPanel = false;
};

class FormControlsWidgets : public QObject {
public:
    FormControlsWidgets(TPLUVOForm &form, FormControls &controls, const QString &objectName,
                        std::span<const FcwControl> table);
    ~FormControlsWidgets() override;

    // Shows the model: texts, items, check marks, visibility and whether a
    // control takes input.
    void load();
    // Shows the window modally until a modal result is set.
    int run();
    // Ends a modal run with the result.
    void end(int result);

    QDialog *window = nullptr;
    QMap<QString, QWidget *> widgets;
    // A check box toggled or a button without a result pressed.
    std::function<void(const QString &name)> onClick;
    // The picture of a picture combo's item (none: no picture).
    std::function<QImage(const QString &name, int item)> pictureOf;
    // Enter in a control moves the focus to another one.
    QMap<QString, QString> enterTo;
    // Shown after a label's text (a unit).
    QMap<QString, QString> suffix;
    // On show the focus goes to the first of these that is visible.
    QStringList focusOnShow;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TPLUVOForm &m_form;
    FormControls &m_controls;
    QMap<QString, QLabel *> m_captions;
    bool m_loading = false;
};

} // namespace pluvo
