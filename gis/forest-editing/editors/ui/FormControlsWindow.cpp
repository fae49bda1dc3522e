/*
 * Turns a table of named controls into a dialog and keeps its widgets in step with the model. The
 * constructor makes and wires the widgets, load copies the model into them, and the signal
 * handlers write changes back. Both directions meet in m_loading: load sets it while it fills the
 * widgets, and the handlers that write to the model then do nothing. run loads and shows the
 * window; a button with a result passes it to the form, and end closes the window.
 */
#include "gis/forest-editing/editors/ui/FormControlsWindow.h"

#include "platform/editing/dialogs/ui/DialogWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace pluvo {

// The form and the controls are kept by reference and must outlive this object. Names have to be
// unique in the table, since widgets finds each one by name.
FormControlsWidgets::FormControlsWidgets(TPLUVOForm &form, FormControls &controls, const QString &objectName,
                                         std::span<const FcwControl> table)
    : m_form(form), m_controls(controls)
{
    // Made without a parent, so this object owns it; the layouts make the controls its children.
    window = new QDialog;
    window->setObjectName(objectName);
    auto *grid = new QGridLayout(window);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(3);
    auto *buttons = new QHBoxLayout;
    for (const FcwControl &c : table) {
        const QString name = QString::fromLatin1(c.name);
        QWidget *widget = nullptr;
        switch (c.kind) {
        case FcwKind::Label:
            widget = new QLabel;
            break;
        case FcwKind::Edit: {
            auto *edit = new QLineEdit;
            connect(edit, &QLineEdit::textEdited, this, [this, name](const QString &text) {
                if (!m_loading)
                    m_controls.SetText(name, text);
            });
            edit->installEventFilter(this);
            widget = edit;
            break;
        }
        case FcwKind::Combo:
        case FcwKind::PictureCombo: {
            auto *combo = new QComboBox;
            combo->setEditable(true);
            if (c.kind == FcwKind::PictureCombo)
                combo->setIconSize(QSize(30, 20));
            // Fires for a chosen item and for typed text, but also when load refills the list,
            // hence the check of m_loading.
            connect(combo, &QComboBox::currentTextChanged, this, [this, name](const QString &text) {
                if (!m_loading)
                    m_controls.SetText(name, text);
            });
            widget = combo;
            break;
        }
        case FcwKind::Check: {
            auto *check = new QCheckBox;
            connect(check, &QCheckBox::toggled, this, [this, name](bool on) {
                if (m_loading)
                    return;
                // The model gets the mark before onClick, so the handler already sees the new
                // state; load then shows whatever the handler changed.
                m_controls.SetChecked(name, on);
                if (onClick)
                    onClick(name);
                load();
            });
            widget = check;
            break;
        }
        case FcwKind::Button: {
            auto *button = new QPushButton;
            // Push buttons in a QDialog are auto-default, so Enter in an entry would press one
            // instead of moving the focus as enterTo says.
            button->setAutoDefault(false);
            const int result = c.result;
            connect(button, &QPushButton::clicked, this, [this, name, result] {
                if (result != 0) {
                    // Goes through the form, so that the result is recorded in the model as well
                    // as closing the window.
                    m_form.SetModalResult(result);
                    return;
                }
                if (onClick)
                    onClick(name);
                load();
            });
            widget = button;
            break;
        }
        }
        widget->setObjectName(name);
        widgets.insert(name, widget);
        if (c.kind == FcwKind::Button && c.inPanel) {
            buttons->addWidget(widget);
            continue;
        }
        const int row = grid->rowCount();
        // An empty caption lets the control span both columns. The pointer is read without a
        // check, so a table row needs "" and not null.
        if (*c.caption) {
            auto *caption = new QLabel(QString::fromUtf8(c.caption));
            m_captions.insert(name, caption);
            grid->addWidget(caption, row, 0);
            grid->addWidget(widget, row, 1);
        } else {
            grid->addWidget(widget, row, 0, 1, 2);
        }
    }
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 2);
}

FormControlsWidgets::~FormControlsWidgets()
{
    // Takes the widgets, captions and layouts with it, as they are all its children.
    delete window;
}

void FormControlsWidgets::load()
{
    m_loading = true;
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        const QString &name = it.key();
        QWidget *widget = it.value();
        const bool visible = m_controls.ControlVisible(name);
        widget->setVisible(visible);
        if (QLabel *caption = m_captions.value(name))
            caption->setVisible(visible);
        widget->setEnabled(m_controls.ControlEnabled(name));
        const QString text = m_controls.Text(name);
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            combo->clear();
            // clear and the first addItem change the combo's text and emit currentTextChanged;
            // without m_loading the first item would overwrite the text in the model.
            const QStringList items = m_controls.Items(name);
            for (int i = 0; i < items.size(); ++i) {
                const QImage picture = pictureOf ? pictureOf(name, i) : QImage();
                combo->addItem(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)), items.at(i));
            }
            // A text that is no item is kept as typed text: with the items 1, 1001, 1042 and 2000,
            // the text 777 gives index -1 and goes into the edit field.
            const int index = combo->findText(text);
            if (index >= 0)
                combo->setCurrentIndex(index);
            else if (combo->isEditable())
                combo->setEditText(text);
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // setText moves the cursor to the end and drops the undo history, so an entry that
            // already agrees is left alone.
            if (edit->text() != text)
                edit->setText(text);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            check->setText(text);
            check->setChecked(m_controls.Checked(name));
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            button->setText(text);
            button->setToolTip(m_controls.Hint(name));
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            // The suffix is added on screen only: the model keeps 1234.569 while the label reads
            // 1234.569 m².
            label->setText(text + suffix.value(name));
        }
    }
    window->setWindowTitle(m_form.Caption());
    m_loading = false;
}

int FormControlsWidgets::run()
{
    load();
    // Delayed until the event loop runs, when the window is up. Visibility is asked of the model,
    // and the first visible name wins.
    QTimer::singleShot(0, window, [this] {
        for (const QString &name : focusOnShow)
            if (QWidget *widget = widgets.value(name); widget && m_controls.ControlVisible(name)) {
                widget->setFocus();
                break;
            }
    });
    return RunModalWindow(m_form, window);
}

void FormControlsWidgets::end(int result)
{
    // A result of 0 means that none is set. A window that isn't modal has no run to end, so the
    // result then stays in the model alone.
    if (window && result != 0 && window->isModal())
        window->done(result);
}

bool FormControlsWidgets::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // A control without an entry in enterTo finds no target and handles Enter itself. Otherwise
    // the key is swallowed, so neither the entry nor the dialog acts on it too.
    QWidget *target = widgets.value(enterTo.value(watched->objectName()));
    if (!target)
        return false;
    target->setFocus();
    return true;
}

} // namespace pluvo
