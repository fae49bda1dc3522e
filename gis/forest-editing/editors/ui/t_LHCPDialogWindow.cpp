/*
 * Shows the dialog's form model in a modal window made from a table of controls, and registers the
 * module's windows and preview frame. Line edits, list choices and spin boxes go through
 * changed(), which stores the text in the form, runs a handler if there is one and calls load() to
 * copy the whole form back. Check boxes and grid cells are only stored. The loading flag keeps
 * that copy from being taken for input. RunShown() loads the window, places the preview and starts
 * the modal run, which SetModalResult() ends.
 */
#include "gis/forest-editing/editors/ui/t_LHCPDialogWindow.h"
#include "gis/forest-editing/editors/ui/t_ForestDialogWindows.h"
#include "gis/forest-editing/editors/ui/t_LHCFinderWindow.h"

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/Colors.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/editing/dialogs/ui/DialogWindows.h"
#include "platform/forms/ui/t_GraphicFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TLHCPDialog_Window, TLHCPDIalog_Form, "t_LHCPDialogWindow")

namespace {

// The kind picks the widget and its connections in the constructor. A Swatch is a plain label
// whose look is set by showSwatch(), not by the label branch of load().
enum class LhcwKind { Label, Edit, Combo, Check, Spin, Button, Swatch };

// One control of the window: its kind, the caption beside it, the panel
// holding it.
struct LhcwControl {
    const char *name;
    LhcwKind kind;
    // UTF-8 text. Empty means no caption label, and the widget then spans both columns; a check
    // box carries its caption itself.
    const char *caption;
    // Must be one of lhcwPanels, since the constructor uses the panel's layout without testing
    // that it was found.
    const char *panel;
};

// The order of entries is the order of rows within their panel. The names are the form's control
// names, under which load() asks for visibility, text, colour and list items.
const LhcwControl lhcwControls[] = {
    {"l_AreaCount", LhcwKind::Label, "Počet geometrických ploch:", "Panel4"},
    {"l_Area", LhcwKind::Label, "Plocha:", "Panel4"},
    {"l_Kval", LhcwKind::Label, "Kval:", "Panel4"},
    {"ed_Vymera", LhcwKind::Edit, "Výměra:", "Panel4"},
    {"l_Svym", LhcwKind::Label, "", "Panel4"},
    {"combo_PK", LhcwKind::Combo, "", "Panel4"},
    {"p_Achtung", LhcwKind::Label, "", "Panel_Porost"},
    {"ed_KU", LhcwKind::Combo, "Katastr", "Panel_Porost"},
    {"ed_SkParc", LhcwKind::Combo, "Sk.parcel", "Panel_Porost"},
    {"ed_Kategorie", LhcwKind::Combo, "Katpar_kod", "Panel_Porost"},
    {"ed_Vlastnik", LhcwKind::Combo, "Vlastník", "Panel_Porost"},
    {"l_ku", LhcwKind::Label, "", "Panel_Porost"},
    {"l_SKP", LhcwKind::Label, "", "Panel_Porost"},
    {"l_katparkod", LhcwKind::Label, "", "Panel_Porost"},
    {"l_vlastnik", LhcwKind::Label, "", "Panel_Porost"},
    {"ed_LHC", LhcwKind::Combo, "LHC", "Panel_Porost"},
    {"ed_LS", LhcwKind::Combo, "LS", "Panel_Porost"},
    {"ed_Oddeleni", LhcwKind::Combo, "Oddělení", "Panel_Porost"},
    {"ed_Dilec", LhcwKind::Combo, "Dílec", "Panel_Porost"},
    {"ed_Porost", LhcwKind::Combo, "Porost", "Panel_Porost"},
    {"ed_KAT", LhcwKind::Combo, "Kategorie", "Panel_Porost"},
    {"ed_KATS", LhcwKind::Edit, "KATS", "Panel_Porost"},
    {"ed_NewKAT", LhcwKind::Combo, "Nová:", "Panel_Porost"},
    {"ed_ZVL_STATUT", LhcwKind::Edit, "ZVL_STATUT:", "Panel_Porost"},
    {"ed_KAT_Poznamka", LhcwKind::Edit, "kat pozn:", "Panel_Porost"},
    {"combo_Taxator", LhcwKind::Combo, "Taxátor:", "Panel_Porost"},
    {"Combo_TaxPro", LhcwKind::Combo, "", "Panel_Porost"},
    {"l_User", LhcwKind::Button, "", "Panel_Skupina"},
    {"ed_Skupina", LhcwKind::Combo, "Skupina", "Panel_Skupina"},
    {"ed_VS", LhcwKind::Spin, "Věk. stupeň", "Panel_Skupina"},
    {"ed_Srafa", LhcwKind::Edit, "Šrafa", "Panel_Skupina"},
    {"p_Color", LhcwKind::Swatch, "", "Panel_Skupina"},
    {"cb_Bezlesi", LhcwKind::Check, "Bezlesí", "Panel_Skupina"},
    {"ed_MezBezlesi", LhcwKind::Edit, "Mez bezlesí", "Panel_Skupina"},
    {"ed_LVS", LhcwKind::Spin, "LVS :", "Panel_Skupina"},
    {"cb_VSdleSK", LhcwKind::Check, "Věkový stupeň podle skupiny", "Panel_Skupina"},
    {"cb_Ifer", LhcwKind::Check, "Ifer ...", "Panel_Skupina"},
    {"cb_user", LhcwKind::Check, "User", "Panel_Skupina"},
    {"cb_AreaOnly", LhcwKind::Check, "Změny jen pro aktuální geometrickou plochu", "PanelAreaOnly"},
};

// Stacked in the window from top to bottom in this order. PanelDynamic and Panel1 have no entries
// in lhcwControls; the constructor gives them the grid and the buttons.
const char *const lhcwPanels[] = {"Panel4", "Panel_Porost", "Panel_Skupina", "PanelDynamic", "PanelAreaOnly",
                                  "Panel1"};

// Zero means no answer yet and leaves the window open, and a window that is not modal has no run
// to end.
void lhcwEndRun(QDialog *window, int result)
{
    if (window && result != 0 && window->isModal())
        window->done(result);
}

} // namespace

// The widgets of the window, made once with the form.
class LHCPDialogWidgets : public QObject {
public:
    explicit LHCPDialogWidgets(TLHCPDialog_Window &form);
    void load();
    void showSwatch();
    // The dialog's preview frame laid over the colour swatch.
    void placePreview(TPluvoGraphicFrame *frame);
    bool eventFilter(QObject *watched, QEvent *event) override;

    TLHCPDialog_Window &form;
    QDialog *window = nullptr;
    QMap<QString, QWidget *> controls;
    QMap<QString, QWidget *> panels;
    // Keyed by the control a caption describes, so that load() can show or hide both together.
    // Controls without a separate caption have no entry.
    QMap<QString, QLabel *> captions;
    // Kept out of controls, so load() fills it separately and SetFocusedControl() has its own test
    // for the name SG.
    QTableWidget *grid = nullptr;
    bool loading = false;

private:
    // A change the person made: the model takes it, a handler runs, the
    // window shows the model again.
    void changed(const QString &name, const QString &text, const std::function<void()> &handler = {});
};

// Makes the panels first, because the table's controls need their layouts, then the grid and the
// buttons. The form's m_widgets is not set until this returns, so nothing here may call the form's
// overrides that go through it.
LHCPDialogWidgets::LHCPDialogWidgets(TLHCPDialog_Window &owner) : form(owner)
{
    window = new QDialog;
    window->setObjectName(QStringLiteral("LHCPDialog"));
    window->setFixedWidth(250 + 130);
    auto *column = new QVBoxLayout(window);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    QMap<QString, QGridLayout *> layouts;
    for (const char *panelName : lhcwPanels) {
        auto *panel = new QFrame;
        panel->setObjectName(QString::fromLatin1(panelName));
        panel->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QGridLayout(panel);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setVerticalSpacing(1);
        column->addWidget(panel);
        panels.insert(panel->objectName(), panel);
        layouts.insert(panel->objectName(), layout);
    }
    for (const LhcwControl &c : lhcwControls) {
        const QString name = QString::fromLatin1(c.name);
        QGridLayout *layout = layouts.value(QString::fromLatin1(c.panel));
        // Gives the next row below those in use, so the controls of a panel follow the table from
        // top to bottom.
        const int row = layout->rowCount();
        QWidget *widget = nullptr;
        switch (c.kind) {
        case LhcwKind::Label:
        case LhcwKind::Swatch: {
            auto *label = new QLabel;
            if (c.kind == LhcwKind::Swatch)
                label->setMinimumHeight(24);
            widget = label;
            break;
        }
        case LhcwKind::Edit: {
            auto *edit = new QLineEdit;
            // This signal fires for typing and not for setText(), so load() does not trigger it.
            QObject::connect(edit, &QLineEdit::textEdited, this, [this, name](const QString &text) {
                std::function<void()> handler;
                // The one line edit with follow-up work in the form; the others store their text
                // and reload the window.
                if (name == QLatin1String("ed_KATS"))
                    handler = [this] {
                        form.ed_KATSChange();
                        form.ed_KATDropDown();
                    };
                changed(name, text, handler);
            });
            widget = edit;
            break;
        }
        case LhcwKind::Combo: {
            auto *combo = new QComboBox;
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
            QObject::connect(combo, &QComboBox::editTextChanged, this, [this, name](const QString &text) {
                // A change of text in ed_Skupina runs its handler and reloads the window at once,
                // and changed() makes the loading test for it. The other combos only store typed
                // text; their handlers wait for a choice from the list.
                if (name == QLatin1String("ed_Skupina"))
                    changed(name, text, [this] { form.ed_SkupinaChange(); });
                else if (!loading)
                    form.SetText(name, text);
            });
            QObject::connect(combo, &QComboBox::textActivated, this, [this, name](const QString &text) {
                // Static, so it is built once and shared by all windows. The handlers therefore
                // take the form as an argument instead of capturing this.
                static const QMap<QString, std::function<void(TLHCPDIalog_Form &)>> chosen{
                    {QStringLiteral("ed_LHC"), [](TLHCPDIalog_Form &f) { f.ed_LHCClick(); }},
                    {QStringLiteral("ed_LS"), [](TLHCPDIalog_Form &f) { f.ed_LSClick(); }},
                    {QStringLiteral("ed_Oddeleni"), [](TLHCPDIalog_Form &f) { f.ed_OddeleniClick(); }},
                    {QStringLiteral("ed_Dilec"), [](TLHCPDIalog_Form &f) { f.ed_DilecClick(); }},
                    {QStringLiteral("ed_Porost"), [](TLHCPDIalog_Form &f) { f.ed_PorostClick(); }},
                    {QStringLiteral("ed_NewKAT"), [](TLHCPDIalog_Form &f) { f.ed_NewKATClick(); }},
                    {QStringLiteral("ed_KAT"), [](TLHCPDIalog_Form &f) { f.ed_KATClick(); }},
                    {QStringLiteral("combo_PK"), [](TLHCPDIalog_Form &f) { f.combo_PKChange(); }},
                };
                // A combo that is not in the map gets an empty function. That must not be wrapped,
                // because the wrapper would pass for a handler in changed() and throw when called.
                // A choice in ed_KU, for example, is only stored and the window reloaded.
                const auto handler = chosen.value(name);
                changed(name, text, handler ? std::function<void()>([this, handler] { handler(form); })
                                            : std::function<void()>());
            });
            widget = combo;
            break;
        }
        case LhcwKind::Check: {
            auto *check = new QCheckBox(QString::fromUtf8(c.caption));
            QObject::connect(check, &QCheckBox::toggled, this, [this, name](bool on) {
                if (!loading)
                    form.SetChecked(name, on);
            });
            widget = check;
            break;
        }
        case LhcwKind::Spin: {
            auto *spin = new QSpinBox;
            // The default range of 0 to 99 would clamp numbers from the form outside it.
            spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            // Both spin boxes run ed_VSChange(), after their number has gone into the form as
            // text.
            QObject::connect(spin, &QSpinBox::valueChanged, this, [this, name](int value) {
                changed(name, QString::number(value), [this] { form.ed_VSChange(); });
            });
            widget = spin;
            break;
        }
        case LhcwKind::Button: {
            auto *button = new QPushButton;
            button->setFlat(true);
            QObject::connect(button, &QPushButton::clicked, this, [this] { form.l_UserClick(); });
            widget = button;
            break;
        }
        }
        widget->setObjectName(name);
        controls.insert(name, widget);
        if (c.kind == LhcwKind::Check || !*c.caption) {
            layout->addWidget(widget, row, 0, 1, 2);
        } else {
            auto *caption = new QLabel(QString::fromUtf8(c.caption));
            captions.insert(name, caption);
            layout->addWidget(caption, row, 0);
            layout->addWidget(widget, row, 1);
        }
        // Lets eventFilter() see Enter in the controls that can take the focus; plain labels do
        // not need it.
        if (c.kind != LhcwKind::Label && c.kind != LhcwKind::Swatch)
            widget->installEventFilter(this);
    }
    // load() can disable a control but does not enable one, so these two stay disabled for the
    // life of the window.
    for (const char *disabled : {"cb_Bezlesi", "cb_VSdleSK"})
        controls.value(QString::fromLatin1(disabled))->setEnabled(false);
    // Tab passes over these four, while a click still reaches them.
    for (const char *noTab : {"ed_KU", "ed_SkParc", "ed_Kategorie", "ed_Vlastnik"})
        controls.value(QString::fromLatin1(noTab))->setFocusPolicy(Qt::ClickFocus);
    static_cast<QLabel *>(controls.value(QStringLiteral("p_Achtung")))
        ->setStyleSheet(QStringLiteral("background-color: red; color: white; font-weight: bold;"));

    grid = new QTableWidget(0, 2);
    grid->setObjectName(QStringLiteral("SG"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 64);
    grid->setColumnWidth(1, 183);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->installEventFilter(this);
    layouts.value(QStringLiteral("PanelDynamic"))->addWidget(grid, 0, 0);
    // Filling the cells in load() fires this too, hence the flag. The row is the index into
    // DynamicPropNames(), and the size test skips a row the form no longer has.
    QObject::connect(grid, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (loading || col != 1)
            return;
        const QStringList names = form.DynamicPropNames();
        if (row < names.size())
            form.SetDynamicProp(names.at(row), grid->item(row, 1)->text());
    });
    // Keeps the form's row in step with the cell the person moves to. It is not held back by
    // loading, so a move caused by load() cutting down the rows can reach the form as well.
    QObject::connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) { form.SetSGRow(row); });

    auto *buttons = layouts.value(QStringLiteral("Panel1"));
    // The results must not be zero, because lhcwEndRun() ignores zero and the button would not
    // close the window.
    const struct {
        const char *name, *caption;
        int result;
    } buttonList[] = {{"b_OK", "&OK", 1}, {"BitBtn1", "Z&rušit plochu", 3}, {"b_Storno", "&Storno", 2}};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(buttonList[i].caption));
        button->setObjectName(QString::fromLatin1(buttonList[i].name));
        const int result = buttonList[i].result;
        QObject::connect(button, &QPushButton::clicked, this, [this, result] { form.SetModalResult(result); });
        buttons->addWidget(button, 0, i);
        // Listed with the other controls so that load() applies the form's visibility and enabled
        // state to the buttons too; their captions stay as given here.
        controls.insert(button->objectName(), button);
    }
    static_cast<QPushButton *>(controls.value(QStringLiteral("b_OK")))->setDefault(false);
    static_cast<QPushButton *>(controls.value(QStringLiteral("b_OK")))->setAutoDefault(false);
    column->addStretch(1);
}

// The loading test also stops recursion: load() sets a spin box, its signal comes here, and
// without the test load() would start again inside itself. The handler runs after SetText() so
// that it sees the new value, and before load() so that its effects are shown.
void LHCPDialogWidgets::changed(const QString &name, const QString &text, const std::function<void()> &handler)
{
    if (loading)
        return;
    form.SetText(name, text);
    if (handler)
        handler();
    load();
}

// Sh_Ifer has no widget of its own: while the form calls it visible, its text is written on the
// swatch. The style is built anew each time, so nothing is left of the previous one.
void LHCPDialogWidgets::showSwatch()
{
    const QColor colour = RGBToQColor(quint32(form.SwatchRgb()));
    QString style = QStringLiteral("background-color: %1; border: 1px inset gray;").arg(colour.name());
    if (form.ControlVisible(QStringLiteral("Sh_Ifer")))
        style += QStringLiteral("color: black;");
    auto *swatch = static_cast<QLabel *>(controls.value(QStringLiteral("p_Color")));
    swatch->setStyleSheet(style);
    swatch->setText(form.ControlVisible(QStringLiteral("Sh_Ifer")) ? form.Text(QStringLiteral("Sh_Ifer"))
                                                                  : QString());
}

// May be called before every run: the first call moves the view into the swatch, and later ones
// find it there and only show and redraw it. A null frame, or one without a view, leaves the plain
// swatch.
void LHCPDialogWidgets::placePreview(TPluvoGraphicFrame *frame)
{
    QFrame *view = frame ? frame->Frame() : nullptr;
    QWidget *swatch = controls.value(QStringLiteral("p_Color"));
    if (!view || !swatch)
        return;
    if (view->parentWidget() != swatch) {
        // A widget can have only one layout, so one left from an earlier frame is used again.
        auto *layout = swatch->layout() ? swatch->layout() : new QVBoxLayout(swatch);
        layout->setContentsMargins(1, 1, 1, 1);
        view->setParent(swatch);
        layout->addWidget(view);
        swatch->setMinimumHeight(40);
    }
    view->show();
    frame->DoIt();
}

// Copies the whole form into the widgets. Calls must not be nested, since the inner one would
// clear the loading flag while the outer one is still writing.
void LHCPDialogWidgets::load()
{
    loading = true;
    for (auto it = panels.begin(); it != panels.end(); ++it)
        it.value()->setVisible(form.ControlVisible(it.key()));
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        const QString &name = it.key();
        QWidget *widget = it.value();
        widget->setVisible(form.ControlVisible(name));
        if (QLabel *caption = captions.value(name))
            caption->setVisible(form.ControlVisible(name));
        const QString text = form.Text(name);
        // Red and blue become a style sheet. Any other value gives an empty one, which also
        // removes a colour set by an earlier load.
        const int colour = form.FontColor(name);
        const QString fontStyle = colour == fcRed    ? QStringLiteral("color: red;")
                                  : colour == fcBlue ? QStringLiteral("color: blue;")
                                                     : QString();
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // Clearing drops the text of the edit line and refilling selects the first entry, so
            // the form's text, fetched above, is written after both.
            combo->clear();
            combo->addItems(form.Items(name));
            combo->setEditText(text);
            combo->setToolTip(form.Hint(name));
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // setText() moves the cursor to the end. Skipping it for equal text keeps the cursor
            // in place while the person types, as each keystroke leads back here through
            // changed().
            if (edit->text() != text)
                edit->setText(text);
            edit->setStyleSheet(fontStyle);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            check->setChecked(form.Checked(name));
        } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
            // Text that is not a whole number, empty text included, shows as 0, while 12 with
            // spaces around it shows as 12.
            spin->setValue(text.trimmed().toInt());
        } else if (auto *button = qobject_cast<QPushButton *>(widget); button && name == QLatin1String("l_User")) {
            button->setText(text);
        } else if (auto *label = qobject_cast<QLabel *>(widget); label && name != QLatin1String("p_Color")) {
            // The unit is added for display only: the form's text 1250 shows as 1250 m².
            label->setText(name == QLatin1String("l_Area") ? text + QStringLiteral(" m²") : text);
            // p_Achtung keeps the white on red style it got in the constructor.
            if (name != QLatin1String("p_Achtung"))
                label->setStyleSheet(fontStyle);
        }
        if (!form.ControlEnabled(name))
            widget->setEnabled(false);
    }
    const QStringList names = form.DynamicPropNames();
    grid->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        auto *nameItem = new QTableWidgetItem(names.at(row));
        // Names are read-only; the person edits column 1, the only one the cellChanged handler
        // stores.
        nameItem->setFlags(nameItem->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, 0, nameItem);
        // The grid owns its items and deletes the one being replaced, so a reload can simply set
        // new ones.
        grid->setItem(row, 1, new QTableWidgetItem(form.GetDynamicProp(names.at(row))));
    }
    // Counts 21 pixels a row and 4 more, so three properties give 67 and none gives 4. The 20 must
    // match the default section size set in the constructor.
    grid->setFixedHeight(int(names.size()) * (20 + 1) + 4);
    showSwatch();
    loading = false;
}

bool LHCPDialogWidgets::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const QString name = watched->objectName();
    // Focus and row are both remembered, because a step within the grid can change the row while
    // the focused control stays SG. If neither changes, the widget gets the key as usual.
    const QString before = form.FocusedControl();
    const int row = form.SGRow();
    // The main and the keypad Enter are both passed on as 13, the carriage return character.
    form.Control_KeyPress(name, 13);
    // Enter moved the focus by the scheme: the key is used up.
    return form.FocusedControl() != before || form.SGRow() != row;
}

// ----------------------------------------------------------------- window

TLHCPDialog_Window::TLHCPDialog_Window() : m_widgets(std::make_unique<LHCPDialogWidgets>(*this)) {}

TLHCPDialog_Window::~TLHCPDialog_Window()
{
    // Nothing else owns this parentless window. It is deleted while the holder still exists, and
    // its panels and controls go with it as children.
    delete m_widgets->window;
}

QDialog *TLHCPDialog_Window::Window() const
{
    return m_widgets->window;
}

int TLHCPDialog_Window::RunShown()
{
    // The form may have changed since the window was last filled, so it is loaded before the run.
    m_widgets->load();
    // A form without a dialog runs without a preview. A GFrame of another type casts to null,
    // which placePreview() accepts.
    if (TLHCPDialog *dialog = Dialog())
        m_widgets->placePreview(dynamic_cast<TPluvoGraphicFrame *>(dialog->GFrame()));
    return RunModalWindow(*this, m_widgets->window);
}

void TLHCPDialog_Window::SetModalResult(int result)
{
    // The form takes the result first, so it is already there when done() ends the modal run. The
    // window's own buttons come this way too.
    TLHCPDIalog_Form::SetModalResult(result);
    lhcwEndRun(m_widgets->window, result);
}

void TLHCPDialog_Window::ModelChanged()
{
    m_widgets->load();
}

void TLHCPDialog_Window::PreviewChanged()
{
    // A new preview concerns only the swatch, so the other controls are not refilled.
    m_widgets->showSwatch();
}

void TLHCPDialog_Window::SetFocusedControl(const QString &control)
{
    TLHCPDIalog_Form::SetFocusedControl(control);
    // A name without a widget is recorded in the form and moves no focus.
    if (QWidget *widget = control == QLatin1String("SG") ? m_widgets->grid : m_widgets->controls.value(control)) {
        widget->setFocus();
        // Column 1 holds the value to edit. A negative row leaves the grid's current cell as it
        // is.
        if (widget == m_widgets->grid && SGRow() >= 0)
            m_widgets->grid->setCurrentCell(SGRow(), 1);
    }
}

QString TLHCPDialog_Window::Caption() const
{
    // The window title is the only place this class keeps the caption: SetCaption() writes it
    // without calling the base, so the two methods must change together.
    return m_widgets->window->windowTitle();
}

void TLHCPDialog_Window::SetCaption(const QString &caption)
{
    m_widgets->window->setWindowTitle(caption);
}

// Sets the factories through which the dialogs get their windows. The ones written out here test
// for a QApplication at each call, because widgets cannot be made without it; with a plain
// QCoreApplication, or no application object, they return null.
void InitForestEditorsUiModule()
{
    // The window is made by its dialog.
    LeaveUnregistered<TLHCPDialog_Window>();
    TPluvoDialog::SetDialogFormFactory<TLHCPDialog>([](TPluvoDialog &) -> TPLUVOForm * {
        return qobject_cast<QApplication *>(QCoreApplication::instance()) ? new TLHCPDialog_Window : nullptr;
    });
    LeaveUnregistered<TLHCFinder_Window>();
    TLHCFinderFrame::SetFormFactory([]() -> TLHCFinder_Form * {
        return qobject_cast<QApplication *>(QCoreApplication::instance()) ? new TLHCFinder_Window : nullptr;
    });
    InstallForestDialogWindows();
    TLHCPDialog::SetPreviewFrameFactory([](TLHCPDialog &dialog) -> TTool * {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr;
        // A red page at 1:5000 drawn by the default TopoL renderers; the
        // preview area as its input, then 1:2000.
        auto *frame = new TPluvoGraphicFrame;
        frame->SetName(QStringLiteral("GFrame"));
        frame->SetPageColor(255);
        frame->SetScale(5000);
        TUniversalTopolScriptCreator creator;
        creator.DoIt();
        frame->SetInterpretScript(ElementAs<TInterpretScript>(creator.Output()));
        frame->SetInput(dialog.ARE());
        frame->SetScale(2000);
        return frame;
    });
}

} // namespace pluvo
