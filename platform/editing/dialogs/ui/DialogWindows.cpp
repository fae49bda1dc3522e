/*
 * Puts Qt windows behind the form models of the editing dialogs. A widgets class builds the
 * controls once, copies the model into them in load() and passes the user's edits back through the
 * model's setters, with a loading flag that stops the filling from being taken for an edit.
 * DialogWindowOf joins a model with its widgets: ShowModal() loads and runs the window through
 * RunModalWindow(), and SetModalResult(), called by a button or a modal answerer, ends that run.
 * The colour picker follows the same course without a widgets class. InitEditingDialogsUiModule()
 * installs the factories and choosers, so it has to run before a dialog asks for a window.
 */
#include "platform/editing/dialogs/ui/DialogWindows.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/Colors.h"
#include "platform/forms/PopUpMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <tuple>
#include <utility>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TLineDialog_Window, TLineDialog_Form, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolLineDialog_Window, TTopolLineDialog_Form, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TSimpleColordialog_Window, TSimpleColordialog, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TSimplePointDialog_Window, TSimplePointDialog_Form, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolPointDialog_Window, TTopolPointDialog_Form, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TSimpleTextDialog_Window, TSimpleTextDialog_Form, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TMultiParalelLineDialog_Window, TMultiParalelLineDialog_Form, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TTextAnnotationDialog_Window, TTextAnnotationDialog_Form, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(Tf_AskForText_Window, Tf_AskForText, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TD_txtblkForm_Window, TD_txtblkForm, "DialogWindows")

namespace {

bool dialogWindowsShown()
{
    // Widgets need a full QApplication. With no application object, or with only a
    // QCoreApplication or QGuiApplication, the cast gives null and no window may be built.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// The panel's background is the colour; its caption stays readable on it.
QString colorPanelStyle(quint32 rgb)
{
    const QColor background = RGBToQColor(rgb);
    // Lightness runs from 0 to 255 and 128 splits it: a grey of 100 gets a white caption, a grey
    // of 200 a black one.
    const QString text = background.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black");
    return QStringLiteral("background-color: %1; color: %2; border: 1px inset gray;").arg(background.name(), text);
}

} // namespace

// Runs the window until it has a result and returns that result, which is never 0. The form and
// the window may both be destroyed while the event loop runs, so neither is touched afterwards
// without a check.
int RunModalWindow(TPLUVOForm &form, QDialog *window)
{
    const TPLUVOForm::ModalAnswerer &answer = TPLUVOForm::modalAnswerer();
    // On the offscreen platform nobody can press a button, so exec() would wait forever. The run
    // is answered with 1 at once, unless an answerer is installed to play the user; a null window
    // is answered the same way.
    if (!window || (!answer && QGuiApplication::platformName() == QLatin1String("offscreen"))) {
        std::fprintf(stderr, "VOREM: okno \"%s\" nezobrazeno, odpověď 1\n", qUtf8Printable(form.Caption()));
        // The qualified call stores the result in the base form only. A virtual call would reach
        // the window's override, which also tries to end a run, and none has begun here.
        form.TPLUVOForm::SetModalResult(1);
        return 1;
    }
    // Clears the result of an earlier run before the new one starts.
    form.TPLUVOForm::SetModalResult(0);
    WeakRef<TPLUVOForm> self(&form);
    if (answer) {
        // The zero timer fires once exec() below has its event loop going, so the answerer meets a
        // window that is already running. The answerer is captured by copy, which lets it install
        // another one while it works. The window is the timer's context, so the call is dropped if
        // the window is gone.
        QTimer::singleShot(0, window, [self, answer] {
            if (TPLUVOForm *f = self.get()) {
                const int result = answer(*f);
                // A result of 0 leaves the window open. Any other goes through the virtual
                // SetModalResult(), which makes exec() return.
                if (result != 0)
                    f->SetModalResult(result);
            }
        });
    }
    QPointer<QDialog> alive(window);
    // endDialogWindowRun() takes this flag as the sign that a run is going on, so it is set before
    // exec() and cleared after it.
    window->setModal(true);
    const int result = window->exec();
    // Escape and the title bar's close button end exec() with 0, which callers must see as a
    // cancel: 0 becomes 2, while a button's 4 stays 4.
    const int modal = result == 0 ? 2 : result;
    if (alive)
        alive->setModal(false);
    // Stored through the base again: the run is over and the override has nothing left to end.
    if (TPLUVOForm *f = self.get())
        f->TPLUVOForm::SetModalResult(modal);
    return modal;
}

// ------------------------------------------------------------- TopoL group

// The kind list, colour field, symbol, precision and property grid of the
// TopoL line and point forms, filled from their fields and writing into
// them.
class TopolGroupWidgets {
public:
    // The connections below capture this object and use the window as their context, so they last
    // as long as the window. The object therefore has to outlive the window, and the fields have
    // to outlive both.
    TopolGroupWidgets(QDialog *window, QVBoxLayout *layout, TopolAttributeFields &fields, const QString &kindHint)
        : m_fields(fields)
    {
        auto *group = new QFrame;
        group->setObjectName(QStringLiteral("GroupPanel"));
        group->setFrameShape(QFrame::StyledPanel);
        auto *grid = new QGridLayout(group);
        ComboDruh = new QComboBox;
        ComboDruh->setObjectName(QStringLiteral("ComboDruh"));
        ComboDruh->setToolTip(kindHint);
        grid->addWidget(ComboDruh, 0, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Barva:")), 1, 0);
        ColorPanel = new QPushButton;
        ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
        ColorPanel->setFlat(true);
        ColorPanel->setAutoFillBackground(true);
        grid->addWidget(ColorPanel, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Značka:")), 2, 0);
        ed_Znacka = new QSpinBox;
        ed_Znacka->setObjectName(QStringLiteral("ed_Znacka"));
        ed_Znacka->setRange(0, TopolAttributeFields::kMaxZnacka);
        grid->addWidget(ed_Znacka, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("Atr.původu:")), 3, 0);
        ed_AtrPuv = new QSpinBox;
        ed_AtrPuv->setObjectName(QStringLiteral("ed_AtrPuv"));
        ed_AtrPuv->setRange(0, TopolAttributeFields::kMaxAtrPuv);
        ed_AtrPuv->setToolTip(QStringLiteral("Atribut původu (přesnost) linie"));
        grid->addWidget(ed_AtrPuv, 3, 1);
        layout->addWidget(group);

        PanelDynamic = new QWidget;
        PanelDynamic->setObjectName(QStringLiteral("PanelDynamic"));
        auto *dynamicLayout = new QVBoxLayout(PanelDynamic);
        dynamicLayout->setContentsMargins(0, 0, 0, 0);
        SG = new QTableWidget(0, 2);
        SG->setObjectName(QStringLiteral("SG"));
        SG->horizontalHeader()->hide();
        SG->verticalHeader()->hide();
        SG->setColumnWidth(0, 64);
        SG->setColumnWidth(1, 183);
        SG->setMaximumHeight(90);
        dynamicLayout->addWidget(SG);
        layout->addWidget(PanelDynamic);

        // The signal also comes from clear(), addItem() and setCurrentIndex(), so the loading flag
        // is what tells a user's pick from load() refilling the list.
        QObject::connect(ComboDruh, &QComboBox::currentIndexChanged, window, [this](int index) {
            if (m_loading)
                return;
            m_fields.PickKind(index);
            reloadValues();
        });
        // The click is left to the model. Colour and symbol are read back afterwards whether or
        // not the click changed them.
        QObject::connect(ColorPanel, &QPushButton::clicked, window, [this] {
            m_fields.ClickColorPanel();
            reloadValues();
        });
        QObject::connect(ed_Znacka, &QSpinBox::valueChanged, window, [this](int v) {
            if (!m_loading)
                m_fields.SetZnacka(v);
        });
        QObject::connect(ed_AtrPuv, &QSpinBox::valueChanged, window, [this](int v) {
            if (!m_loading)
                m_fields.SetAtrPuv(v);
        });
        QObject::connect(SG, &QTableWidget::cellChanged, window, [this](int row, int column) {
            // Only an edited value counts, and it is stored under the name beside it. The item
            // checks cover a row that is still being filled, where setItem() reports the first
            // cell before the second one exists.
            if (m_loading || column != 1 || !SG->item(row, 0) || !SG->item(row, 1))
                return;
            m_fields.SetGridValue(SG->item(row, 0)->text(), SG->item(row, 1)->text());
        });
    }

    void load()
    {
        // Without the flag the first addItem() would make entry 0 current and send it to
        // PickKind(), overwriting the kind that SelectedKind() is about to give.
        m_loading = true;
        ComboDruh->clear();
        for (const auto &entry : m_fields.Kinds())
            ComboDruh->addItem(entry.text);
        ComboDruh->setCurrentIndex(m_fields.SelectedKind());
        loadColor();
        ed_Znacka->setValue(m_fields.Znacka());
        ed_AtrPuv->setValue(m_fields.AtrPuv());
        const QStringList names = m_fields.DynamicNames();
        PanelDynamic->setVisible(m_fields.DynamicPanelVisible());
        SG->setRowCount(int(names.size()));
        for (int row = 0; row < names.size(); ++row) {
            auto *name = new QTableWidgetItem(names[row]);
            // The name is the key for GridValue() and SetGridValue(), so the user may not edit it.
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            SG->setItem(row, 0, name);
            // The table owns its items and deletes the one it replaces, so repeated loads do not
            // pile them up.
            SG->setItem(row, 1, new QTableWidgetItem(m_fields.GridValue(names[row])));
        }
        m_loading = false;
    }

    QComboBox *ComboDruh = nullptr;
    QPushButton *ColorPanel = nullptr;
    QSpinBox *ed_Znacka = nullptr;
    QSpinBox *ed_AtrPuv = nullptr;
    QWidget *PanelDynamic = nullptr;
    QTableWidget *SG = nullptr;

private:
    void loadColor()
    {
        ColorPanel->setText(m_fields.ColorText());
        ColorPanel->setStyleSheet(colorPanelStyle(m_fields.ColorRgb()));
    }

    // The kind change and the picker change the colour and the symbol.
    void reloadValues()
    {
        // Leaves the kind list and the grid alone, so it can be called from the list's own signal
        // without rebuilding that list. The flag keeps setValue() from going back to the model as
        // a typed symbol.
        m_loading = true;
        loadColor();
        ed_Znacka->setValue(m_fields.Znacka());
        m_loading = false;
    }

    // Belongs to the form model and is only borrowed here.
    TopolAttributeFields &m_fields;
    bool m_loading = false;
};

namespace {

// A button that ends the modal run of the form with the result.
QPushButton *dialogResultButton(TPLUVOForm &form, QDialog *window, const char *name, const char *caption, int result)
{
    // Captions are read as UTF-8 because they hold Czech letters; object names are plain Latin-1.
    // The button has no parent yet and gets one when the caller puts it into a layout.
    auto *button = new QPushButton(QString::fromUtf8(caption));
    button->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and the focused one would then
    // take Enter. Switched off, Enter goes to the button the window marks as default.
    button->setAutoDefault(false);
    // The form is held weakly, so a click that arrives after the form has gone does nothing. The
    // call is virtual: it stores the result and closes the running window.
    WeakRef<TPLUVOForm> model(&form);
    QObject::connect(button, &QPushButton::clicked, window, [model, result] {
        if (TPLUVOForm *f = model.get())
            f->SetModalResult(result);
    });
    return button;
}

} // namespace

// ------------------------------------------------------- line dialog window

// The widgets of the line form (with the TopoL group when `topol` is
// given), filled from the model and writing into it.
class LineDialogWidgets {
public:
    // `middle` adds the widgets of a derived form between the TopoL group
    // and the snap panel.
    LineDialogWidgets(TLineDialog_Form &model, TopolAttributeFields *topol,
                      const std::function<void(QDialog *, QVBoxLayout *)> &middle = {})
        : m_model(model)
    {
        // The window has no parent to delete it. DialogWindowOf does that in its destructor, and
        // the controls go with it as its children.
        window = new QDialog(nullptr, Qt::Tool);
        window->setObjectName(QStringLiteral("LineDialog_Form"));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(4, 4, 4, 4);
        auto *figures = new QGridLayout;
        figures->addWidget(new QLabel(QStringLiteral("Délka:")), 0, 0);
        l_length = new QLabel;
        l_length->setObjectName(QStringLiteral("l_length"));
        l_length->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures->addWidget(l_length, 0, 1);
        figures->addWidget(new QLabel(QStringLiteral("Počet bodů:")), 1, 0);
        l_Count = new QLabel;
        l_Count->setObjectName(QStringLiteral("l_Count"));
        l_Count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures->addWidget(l_Count, 1, 1);
        layout->addLayout(figures);
        if (topol)
            m_topol = std::make_unique<TopolGroupWidgets>(window, layout, *topol, QStringLiteral("Druh linie"));
        // Called in the middle of construction, before the snap panel and the buttons exist, so
        // the callback may use only the window and the layout it is given.
        if (middle)
            middle(window, layout);
        buildSnapPanel(layout);
        buildButtons(layout);
    }

    void load()
    {
        m_loading = true;
        l_length->setText(m_model.LengthText());
        l_Count->setText(m_model.CountText());
        cb_SnapToLine->setChecked(m_model.SnapToLine());
        cb_SnapToLinePoint->setChecked(m_model.SnapToLinePoint());
        cb_SnapToLineBody->setChecked(m_model.SnapToLineBody());
        ed_SnapDistance->setText(m_model.SnapDistanceText());
        // The three details follow the main snap switch, as the model reports it.
        for (QWidget *detail : {static_cast<QWidget *>(cb_SnapToLinePoint), static_cast<QWidget *>(cb_SnapToLineBody),
                                static_cast<QWidget *>(ed_SnapDistance)})
            detail->setEnabled(m_model.SnapDetailsEnabled());
        // The buttons are created once and then only shown or hidden, so one window serves each
        // state of the model.
        for (const LineDialogButton &b : TLineDialog_Form::Buttons())
            buttons[b.result - 1]->setVisible(m_model.ButtonVisible(b.result));
        // The TopoL group has a loading flag of its own, so loading it from here is guarded
        // separately.
        if (m_topol)
            m_topol->load();
        m_loading = false;
    }
    QPushButton *okButton() const { return buttons[ldStore - 1]; }

    QDialog *window = nullptr;
    QLabel *l_length = nullptr;
    QLabel *l_Count = nullptr;
    QCheckBox *cb_SnapToLine = nullptr;
    QCheckBox *cb_SnapToLinePoint = nullptr;
    QCheckBox *cb_SnapToLineBody = nullptr;
    QLineEdit *ed_SnapDistance = nullptr;
    // Indexed by modal result minus one: result 1 is at index 0 and result 9 at index 8. A button
    // with a result outside 1 to 9 would need a larger array.
    QPushButton *buttons[9] = {};

private:
    void buildSnapPanel(QVBoxLayout *layout)
    {
        auto *panel = new QFrame;
        panel->setObjectName(QStringLiteral("SnapPanel"));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setToolTip(QStringLiteral("Parametry chytání"));
        auto *grid = new QGridLayout(panel);
        cb_SnapToLine = new QCheckBox(QStringLiteral("Chytání"));
        cb_SnapToLine->setObjectName(QStringLiteral("cb_SnapToLine"));
        grid->addWidget(cb_SnapToLine, 0, 0, 1, 2);
        cb_SnapToLinePoint = new QCheckBox(QStringLiteral("Bodu linie"));
        cb_SnapToLinePoint->setObjectName(QStringLiteral("cb_SnapToLinePoint"));
        grid->addWidget(cb_SnapToLinePoint, 1, 1);
        cb_SnapToLineBody = new QCheckBox(QStringLiteral("Těla linie"));
        cb_SnapToLineBody->setObjectName(QStringLiteral("cb_SnapToLineBody"));
        grid->addWidget(cb_SnapToLineBody, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("vzdálenost(m):")), 3, 0, 1, 2);
        ed_SnapDistance = new QLineEdit;
        ed_SnapDistance->setObjectName(QStringLiteral("ed_SnapDistance"));
        grid->addWidget(ed_SnapDistance, 4, 1);
        grid->setColumnMinimumWidth(0, 12);
        layout->addWidget(panel);
        // The clicked signal comes from the user and not from setChecked(), so no loading check is
        // needed. The whole window is loaded again because the switch also enables or disables the
        // details.
        QObject::connect(cb_SnapToLine, &QCheckBox::clicked, window, [this](bool checked) {
            m_model.ClickSnapToLine(checked);
            load();
        });
        // Unlike clicked, toggled also fires when load() sets the box, hence the check.
        QObject::connect(cb_SnapToLinePoint, &QCheckBox::toggled, window, [this](bool on) {
            if (!m_loading)
                m_model.SetSnapToLinePoint(on);
        });
        QObject::connect(cb_SnapToLineBody, &QCheckBox::toggled, window, [this](bool on) {
            if (!m_loading)
                m_model.SetSnapToLineBody(on);
        });
        // The textEdited signal is sent for typing but not for setText(), so load() cannot trigger
        // it.
        QObject::connect(ed_SnapDistance, &QLineEdit::textEdited, window,
                         [this](const QString &text) { m_model.SetSnapDistanceText(text); });
    }

    void buildButtons(QVBoxLayout *layout)
    {
        auto *panel = new QFrame;
        panel->setObjectName(QStringLiteral("Panel1"));
        auto *grid = new QGridLayout(panel);
        grid->setContentsMargins(0, 0, 0, 0);
        // The buttons are made from the model's table first and placed afterwards, so the table
        // must list each result placed below; a missing one would hand a null button to the grid.
        for (const LineDialogButton &b : TLineDialog_Form::Buttons())
            buttons[b.result - 1] = dialogResultButton(m_model, window, b.name, b.caption, b.result);
        auto at = [&](int result, int row, int column, int columns = 2, int rows = 1) {
            grid->addWidget(buttons[result - 1], row, column, rows, columns);
        };
        at(ldStore, 0, 0);
        at(ldCancel, 1, 0);
        at(ldDeleteLine, 2, 0);
        at(ldDeletePoint, 3, 0);
        at(ldClose, 4, 0, 1);
        at(ldSwap, 4, 1, 1);
        // The copy button spans two rows and two columns from row 3, the same cells as the
        // delete-point, close and swap buttons. The model's ButtonVisible() has to keep them
        // apart, as shown together they would lie on top of each other.
        at(ldCreateCopy, 3, 0, 2, 2);
        at(ldContinue, 5, 0);
        at(ldNext, 6, 0);
        QPushButton *copy = buttons[ldCreateCopy - 1];
        // A widget's palette cannot be changed in place, so a copy is altered and set back.
        QPalette red = copy->palette();
        red.setColor(QPalette::ButtonText, Qt::red);
        copy->setPalette(red);
        copy->setMinimumHeight(58);
        okButton()->setDefault(true);
        layout->addWidget(panel);
    }

    TLineDialog_Form &m_model;
    std::unique_ptr<TopolGroupWidgets> m_topol;
    bool m_loading = false;
};

// ------------------------------------------------------ point dialog window

// The widgets of the point form (with the TopoL group when `topol` is
// given): the caption over the value, and the four buttons.
class PointDialogWidgets {
public:
    // With no TopoL fields the group is left out and the window begins with the caption. The order
    // of the addWidget() calls is the order from top to bottom.
    PointDialogWidgets(TSimplePointDialog_Form &model, TopolAttributeFields *topol) : m_model(model)
    {
        window = new QDialog(nullptr, Qt::Tool);
        window->setObjectName(QStringLiteral("PointDialog_Form"));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(4, 4, 4, 4);
        if (topol)
            m_topol = std::make_unique<TopolGroupWidgets>(window, layout, *topol, QStringLiteral("Druh bodu"));
        Label1 = new QLabel;
        Label1->setObjectName(QStringLiteral("Label1"));
        QFont bold = Label1->font();
        bold.setBold(true);
        Label1->setFont(bold);
        layout->addWidget(Label1);
        ed_Value = new QSpinBox;
        ed_Value->setObjectName(QStringLiteral("ed_Value"));
        layout->addWidget(ed_Value);
        // The signal also fires when load() sets the range or the value, and the flag keeps those
        // from the model.
        QObject::connect(ed_Value, &QSpinBox::valueChanged, window, [this](int v) {
            if (!m_loading)
                m_model.SetValue(v);
        });
        b_OK = dialogResultButton(m_model, window, "b_OK", "&OK", pdStore);
        b_Delete = dialogResultButton(m_model, window, "b_Delete", "Zrušit bod", pdDelete);
        b_Angle = dialogResultButton(m_model, window, "b_Angle", "Úhel", pdAngle);
        b_Storno = dialogResultButton(m_model, window, "b_Storno", "&Storno", pdCancel);
        for (QPushButton *button : {b_OK, b_Delete, b_Angle, b_Storno})
            layout->addWidget(button);
        b_OK->setDefault(true);
    }

    void load()
    {
        m_loading = true;
        Label1->setText(m_model.ValueCaption());
        // The range must come before the value. A new spin box allows 0 to 99, so a value of 250
        // set first would be cut to 99. Changing the range can itself move the old value and send
        // a signal, which the loading flag absorbs.
        ed_Value->setRange(m_model.MinValue(), m_model.MaxValue());
        ed_Value->setValue(m_model.Value());
        b_Angle->setEnabled(m_model.AngleEnabled());
        if (m_topol)
            m_topol->load();
        m_loading = false;
    }
    QPushButton *okButton() const { return b_OK; }

    QDialog *window = nullptr;
    QLabel *Label1 = nullptr;
    QSpinBox *ed_Value = nullptr;
    QPushButton *b_OK = nullptr;
    QPushButton *b_Delete = nullptr;
    QPushButton *b_Angle = nullptr;
    QPushButton *b_Storno = nullptr;

private:
    TSimplePointDialog_Form &m_model;
    std::unique_ptr<TopolGroupWidgets> m_topol;
    bool m_loading = false;
};

// ------------------------------------------------------- text dialog window

// The widgets of the text form: the wording, the style list (chosen or
// typed) and the six buttons.
class TextDialogWidgets {
public:
    // The second argument is not used. It is there because DialogWindowOf builds its widgets
    // classes with the same two arguments.
    TextDialogWidgets(TSimpleTextDialog_Form &model, TopolAttributeFields *) : m_model(model)
    {
        window = new QDialog(nullptr, Qt::Tool);
        window->setObjectName(QStringLiteral("SimpleTextDialog_Form"));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(4, 4, 4, 4);
        Edit = new QLineEdit;
        Edit->setObjectName(QStringLiteral("Edit"));
        Edit->setMinimumWidth(260);
        layout->addWidget(Edit);
        // The textChanged signal is also sent for setText(), so the check is needed here.
        QObject::connect(Edit, &QLineEdit::textChanged, window, [this](const QString &text) {
            if (!m_loading)
                m_model.SetEditText(text);
        });
        ed_Styl = new QComboBox;
        ed_Styl->setObjectName(QStringLiteral("ed_Styl"));
        ed_Styl->setEditable(true);
        // By default Enter in an editable list adds the typed text as a new entry. The entries
        // must stay those of StyleEntries(), because ChooseStyle() is given a position in that
        // list.
        ed_Styl->setInsertPolicy(QComboBox::NoInsert);
        layout->addWidget(ed_Styl);
        // The activated signal is sent when the user picks an entry, even the current one, while
        // text typed by hand goes to TypeStyleText() below. The model thus learns whether a style
        // was chosen or typed.
        QObject::connect(ed_Styl, &QComboBox::activated, window, [this](int index) {
            if (!m_loading)
                m_model.ChooseStyle(index);
        });
        QObject::connect(ed_Styl->lineEdit(), &QLineEdit::textEdited, window, [this](const QString &text) {
            if (!m_loading)
                m_model.TypeStyleText(text);
        });
        auto *panel = new QWidget;
        auto *grid = new QGridLayout(panel);
        grid->setContentsMargins(0, 0, 0, 0);
        b_OK = dialogResultButton(m_model, window, "b_OK", "&OK", tdOK);
        b_Anchor = dialogResultButton(m_model, window, "b_Anchor", "Otočit", tdAnchor);
        b_JoinNext = dialogResultButton(m_model, window, "b_JoinNext", "-", tdJoinNext);
        b_Remove = dialogResultButton(m_model, window, "b_Remove", "Zrušit text", tdRemove);
        b_Copy = dialogResultButton(m_model, window, "b_Copy", "Vytvořit kopii", tdCopy);
        b_Storno = dialogResultButton(m_model, window, "b_Storno", "&Storno", tdStorno);
        QPushButton *const order[] = {b_OK, b_Anchor, b_JoinNext, b_Remove, b_Copy, b_Storno};
        // Two rows of three: index 2 lands in row 0, column 2, and index 4, the copy button, in
        // row 1, column 1.
        for (int i = 0; i < 6; ++i)
            grid->addWidget(order[i], i / 3, i % 3);
        layout->addWidget(panel);
        b_OK->setDefault(true);
    }

    void load()
    {
        m_loading = true;
        Edit->setText(m_model.EditText());
        ed_Styl->clear();
        for (const TSimpleTextDialog_Form::StyleEntry &entry : m_model.StyleEntries())
            ed_Styl->addItem(entry.caption);
        ed_Styl->setCurrentIndex(m_model.StyleIndex());
        // Has to follow setCurrentIndex(), which replaces the text with the caption of the entry
        // or clears it for -1. In the other order a typed style would be lost.
        ed_Styl->setEditText(m_model.StyleText());
        b_Anchor->setEnabled(m_model.AnchorEnabled());
        b_JoinNext->setEnabled(m_model.JoinNextEnabled());
        b_Remove->setEnabled(m_model.RemoveEnabled());
        b_Copy->setEnabled(m_model.CopyEnabled());
        m_loading = false;
    }
    QPushButton *okButton() const { return b_OK; }

    QDialog *window = nullptr;
    QLineEdit *Edit = nullptr;
    QComboBox *ed_Styl = nullptr;
    QPushButton *b_OK = nullptr;
    QPushButton *b_Anchor = nullptr;
    QPushButton *b_JoinNext = nullptr;
    QPushButton *b_Remove = nullptr;
    QPushButton *b_Copy = nullptr;
    QPushButton *b_Storno = nullptr;

private:
    TSimpleTextDialog_Form &m_model;
    bool m_loading = false;
};


// ----------------------------------------------- parallel-line dialog window

// The line form with the two kind lists kept on one position, the
// precision, the offset distance and the arc step between its figures and
// its snap panel.
class MultiParalelLineDialogWidgets {
public:
    // The line widgets get a null TopoL pointer, since this window has kind lists of its own.
    // Their callback runs build() during construction, so the controls of this class are already
    // there when the constructor body starts.
    MultiParalelLineDialogWidgets(TMultiParalelLineDialog_Form &model, TopolAttributeFields *)
        : m_model(model), m_line(model, nullptr, [this](QDialog *built, QVBoxLayout *layout) { build(built, layout); })
    {
        // The window is built by the line widgets and only shared here; its object name replaces
        // the one they gave it.
        window = m_line.window;
        window->setObjectName(QStringLiteral("MultiParalelLineDialog_Form"));
    }

    void load()
    {
        // The flag covers the controls of this class, while m_line guards its own. Both are
        // needed, because m_line.load() clears only its own flag at the end.
        m_loading = true;
        m_line.load();
        fillKinds(ComboDruh, m_model.Axis);
        fillKinds(ComboDruh1, m_model.Sides);
        ed_AtrPuv->setValue(m_model.AtrPuv());
        ed_Distance->setText(m_model.DistanceText());
        ed_ArcStep->setText(m_model.ArcStepText());
        cb_ArcStep->setChecked(m_model.ArcStepChecked());
        for (QWidget *w : {static_cast<QWidget *>(ed_ArcStep), static_cast<QWidget *>(l_ArcStep),
                           static_cast<QWidget *>(l_ArcStepUnit)})
            w->setEnabled(m_model.ArcStepEnabled());
        m_loading = false;
    }
    QPushButton *okButton() const { return m_line.okButton(); }

    QDialog *window = nullptr;
    QComboBox *ComboDruh = nullptr;
    QComboBox *ComboDruh1 = nullptr;
    QSpinBox *ed_AtrPuv = nullptr;
    QLineEdit *ed_Distance = nullptr;
    QCheckBox *cb_ArcStep = nullptr;
    QLabel *l_ArcStep = nullptr;
    QLabel *l_ArcStepUnit = nullptr;
    QLineEdit *ed_ArcStep = nullptr;

private:
    static void fillKinds(QComboBox *box, const TopolAttributeFields &fields)
    {
        // Emptying and refilling the box changes its current index and sends signals. A static
        // function cannot see the loading flag, so the caller must have set it.
        box->clear();
        for (const auto &entry : fields.Kinds())
            box->addItem(entry.text);
        box->setCurrentIndex(fields.SelectedKind());
    }

    static QComboBox *kindList(const char *name)
    {
        // Created without a parent; the layout it is added to hands it over to the panel.
        auto *box = new QComboBox;
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(QStringLiteral("Druh linie"));
        return box;
    }

    void build(QDialog *built, QVBoxLayout *layout)
    {
        // Runs while m_line is still being constructed, so neither m_line nor the window member
        // may be used here. The window comes in as an argument for that reason.
        auto *axis = new QFrame;
        axis->setObjectName(QStringLiteral("AxisPanel"));
        axis->setFrameShape(QFrame::StyledPanel);
        auto *axisLayout = new QVBoxLayout(axis);
        axisLayout->addWidget(new QLabel(QStringLiteral("Osová linie:")));
        ComboDruh = kindList("ComboDruh");
        axisLayout->addWidget(ComboDruh);
        layout->addWidget(axis);

        auto *sides = new QFrame;
        sides->setObjectName(QStringLiteral("SidesPanel"));
        sides->setFrameShape(QFrame::StyledPanel);
        auto *sidesLayout = new QGridLayout(sides);
        sidesLayout->addWidget(new QLabel(QStringLiteral("Satelitní linie:")), 0, 0, 1, 2);
        ComboDruh1 = kindList("ComboDruh1");
        sidesLayout->addWidget(ComboDruh1, 1, 0, 1, 2);
        sidesLayout->addWidget(new QLabel(QStringLiteral("Atr.původu:")), 2, 0);
        ed_AtrPuv = new QSpinBox;
        ed_AtrPuv->setObjectName(QStringLiteral("ed_AtrPuv"));
        ed_AtrPuv->setRange(0, TopolAttributeFields::kMaxAtrPuv);
        ed_AtrPuv->setToolTip(QStringLiteral("Atribut původu (přesnost) linie"));
        sidesLayout->addWidget(ed_AtrPuv, 2, 1);
        layout->addWidget(sides);

        auto *distances = new QFrame;
        distances->setObjectName(QStringLiteral("DistancePanel"));
        distances->setFrameShape(QFrame::StyledPanel);
        auto *grid = new QGridLayout(distances);
        grid->addWidget(new QLabel(QStringLiteral("Vzdálenost")), 0, 0);
        grid->addWidget(new QLabel(QStringLiteral("paralelky(m)")), 1, 0);
        ed_Distance = new QLineEdit;
        ed_Distance->setObjectName(QStringLiteral("ed_Distance"));
        // The field spans both rows because its label is split over two lines, and the arc step
        // below is laid out the same way.
        grid->addWidget(ed_Distance, 0, 1, 2, 1);
        cb_ArcStep = new QCheckBox;
        cb_ArcStep->setObjectName(QStringLiteral("cb_ArcStep"));
        grid->addWidget(cb_ArcStep, 2, 2, 2, 1);
        l_ArcStep = new QLabel(QStringLiteral("Krok oblouku"));
        l_ArcStepUnit = new QLabel(QStringLiteral("v % vzd. linií"));
        grid->addWidget(l_ArcStep, 2, 0);
        grid->addWidget(l_ArcStepUnit, 3, 0);
        ed_ArcStep = new QLineEdit;
        ed_ArcStep->setObjectName(QStringLiteral("ed_ArcStep"));
        grid->addWidget(ed_ArcStep, 2, 1, 2, 1);
        layout->addWidget(distances);

        QObject::connect(ComboDruh, &QComboBox::currentIndexChanged, built, [this](int index) {
            // An index of -1 means an empty list and not a choice, so it must not reach the model.
            if (m_loading || index < 0)
                return;
            m_model.PickAxisKind(index);
            // Loading again brings the other kind list to the position the model now has. It also
            // refills the list that sent this signal, which does not loop because the flag is set
            // meanwhile.
            load();
        });
        QObject::connect(ComboDruh1, &QComboBox::currentIndexChanged, built, [this](int index) {
            if (m_loading || index < 0)
                return;
            m_model.PickSideKind(index);
            load();
        });
        QObject::connect(ed_AtrPuv, &QSpinBox::valueChanged, built, [this](int v) {
            if (!m_loading)
                m_model.SetAtrPuv(v);
        });
        // This signal is sent for setText() too, so the loading check is needed, unlike for the
        // snap distance in the line window.
        QObject::connect(ed_Distance, &QLineEdit::textChanged, built, [this](const QString &text) {
            if (!m_loading)
                m_model.SetDistanceText(text);
        });
        QObject::connect(ed_ArcStep, &QLineEdit::textChanged, built, [this](const QString &text) {
            if (!m_loading)
                m_model.SetArcStepText(text);
        });
        // Sent only by the user's click. The reload is needed because the arc step field and its
        // two labels are enabled or greyed with the switch.
        QObject::connect(cb_ArcStep, &QCheckBox::clicked, built, [this](bool checked) {
            m_model.ClickArcStep(checked);
            load();
        });
    }
    TMultiParalelLineDialog_Form &m_model;
    // Must stay declared before m_line: members are set up in the order of declaration, and a
    // later initializer would overwrite what build() had stored.
    bool m_loading = false;
    // Built last: it calls build() with the members above in place.
    LineDialogWidgets m_line;
};

// ---------------------------------------------- text annotation dialog window

// The two switches on top, the operation buttons below them, "0" beside
// "Úhel", then OK and Storno; every button closes the window with its
// result when it is enabled.
class TextAnnotationDialogWidgets {
public:
    TextAnnotationDialogWidgets(TTextAnnotationDialog_Form &model, TopolAttributeFields *) : m_model(model)
    {
        window = new QDialog(nullptr, Qt::Tool);
        window->setObjectName(QStringLiteral("TextAnnotationDialog_Form"));
        window->resize(model.Width(), model.Height());
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(4, 4, 4, 4);
        // The boxes are collected in the model's order and used by position: 0 and 1 go on top and
        // 2 beside the angle button. The model therefore has to list at least three.
        for (const TTextAnnotationDialog_Form::CheckBox &b : model.CheckBoxes()) {
            auto *box = new QCheckBox(b.caption);
            box->setObjectName(b.name);
            m_boxes.push_back(box);
            // The name is copied into the lambda, so the switch is found by name later and does
            // not depend on the list element being visited here.
            QObject::connect(box, &QCheckBox::toggled, window, [this, name = b.name](bool on) {
                if (!m_loading)
                    m_model.SetChecked(name, on);
            });
        }
        layout->addWidget(m_boxes[0]);
        layout->addWidget(m_boxes[1]);
        auto *panel = new QFrame;
        panel->setObjectName(QStringLiteral("Panel1"));
        panel->setFrameShape(QFrame::StyledPanel);
        auto *buttons = new QVBoxLayout(panel);
        buttons->setContentsMargins(2, 2, 2, 2);
        for (const TTextAnnotationDialog_Form::Button &b : model.Buttons()) {
            auto *button = new QPushButton(b.caption);
            button->setObjectName(b.name);
            button->setAutoDefault(false);
            m_buttons.push_back(button);
            // The model gets the button's name and decides what the click means, so no result is
            // fixed here as it is in dialogResultButton().
            QObject::connect(button, &QPushButton::clicked, window, [this, name = b.name] { m_model.ClickButton(name); });
            // Sorts the buttons by name: the angle button shares a row with the third switch, OK
            // and Storno go into the window's own column and the rest into the framed panel.
            if (b.name == QLatin1String("b_Angle")) {
                auto *row = new QHBoxLayout;
                row->addWidget(button, 1);
                row->addWidget(m_boxes[2]);
                buttons->addLayout(row);
            } else if (b.name == QLatin1String("b_OK") || b.name == QLatin1String("b_Storno")) {
                layout->addWidget(button);
            } else {
                buttons->addWidget(button);
            }
            if (b.name == QLatin1String("b_OK"))
                m_ok = button;
        }
        // The column already holds two switches followed by the buttons added in the loop.
        // Position 2 puts the panel right after the switches and pushes OK and Storno below it.
        layout->insertWidget(2, panel);
        if (m_ok)
            m_ok->setDefault(true);
    }

    void load()
    {
        m_loading = true;
        const auto &boxes = m_model.CheckBoxes();
        // Boxes and buttons are matched to the model by position, so the model must keep the order
        // it had at construction. The double limit stops the loop at the shorter list if the
        // counts differ.
        for (size_t i = 0; i < m_boxes.size() && i < size_t(boxes.size()); ++i)
            m_boxes[i]->setChecked(boxes[qsizetype(i)].checked);
        const auto &buttons = m_model.Buttons();
        for (size_t i = 0; i < m_buttons.size() && i < size_t(buttons.size()); ++i) {
            // Captions are read again along with the enabled state, so a caption the model has
            // changed since construction shows up.
            m_buttons[i]->setText(buttons[qsizetype(i)].caption);
            m_buttons[i]->setEnabled(buttons[qsizetype(i)].enabled);
        }
        m_loading = false;
    }
    QPushButton *okButton() const { return m_ok; }

    QDialog *window = nullptr;

private:
    TTextAnnotationDialog_Form &m_model;
    std::vector<QCheckBox *> m_boxes;
    std::vector<QPushButton *> m_buttons;
    QPushButton *m_ok = nullptr;
    bool m_loading = false;
};

// -------------------------------------------------- variable-texts window

namespace {

// A plain dialog window of the name with its column layout.
QVBoxLayout *newColumnWindow(QDialog *&window, const char *name)
{
    // The window is handed back through the reference and the layout as the return value. The
    // caller's owner has to delete the window, as it has no parent.
    window = new QDialog(nullptr, Qt::Dialog);
    window->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

// "OKBtn" (1, the default) and "CancelBtn" (2) at the right under the
// column.
std::pair<QPushButton *, QPushButton *> addOkCancelRow(TPLUVOForm &form, QDialog *window, QVBoxLayout *layout,
                                                       const char *ok, const char *cancel)
{
    auto *buttons = new QHBoxLayout;
    // The stretch takes the free width and so pushes both buttons to the right.
    buttons->addStretch();
    QPushButton *okButton = dialogResultButton(form, window, "OKBtn", ok, 1);
    QPushButton *cancelButton = dialogResultButton(form, window, "CancelBtn", cancel, 2);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    okButton->setDefault(true);
    return {okButton, cancelButton};
}

} // namespace

// The grid of names and wordings under its header, "Potvrzení" and
// "Storno", and the pop-up menu with "Nastavení písma".
class VarTextWidgets {
public:
    VarTextWidgets(Tf_AskForText &model, TopolAttributeFields *) : m_model(model)
    {
        QVBoxLayout *layout = newColumnWindow(window, "f_AskForText");
        // The qualified call is needed. The window's own Caption() reads the title through
        // m_widgets, which is still null while this constructor runs.
        window->setWindowTitle(model.TPLUVOForm::Caption());
        Grid = new QTableWidget(0, 2);
        Grid->setObjectName(QStringLiteral("Grid"));
        Grid->setHorizontalHeaderLabels({QStringLiteral("Název"), QStringLiteral("Text")});
        Grid->horizontalHeader()->setObjectName(QStringLiteral("Header"));
        // The wording column fills whatever width the name column leaves, also when the window is
        // resized.
        Grid->horizontalHeader()->setStretchLastSection(true);
        Grid->verticalHeader()->hide();
        Grid->setTabKeyNavigation(true);
        Grid->setContextMenuPolicy(Qt::CustomContextMenu);
        Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 8);
        // Room for both columns as the form opens and for its first nine
        // rows.
        Grid->setMinimumSize(Tf_AskForText::kNameWidth + Tf_AskForText::kTextWidth + 120,
                             Grid->horizontalHeader()->sizeHint().height() +
                                 Tf_AskForText::kFirstRows * Grid->verticalHeader()->defaultSectionSize() + 4);
        layout->addWidget(Grid);
        QObject::connect(Grid, &QTableWidget::cellChanged, window, [this](int row, int column) {
            // Cells filled by load() are not edits. The model receives both columns here and
            // decides which of them it reads back.
            if (!m_loading)
                if (QTableWidgetItem *item = Grid->item(row, column))
                    m_model.SetCell(row, column, item->text());
        });
        QObject::connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, window,
                         [this](int section, int, int width) {
                             // The header also reports widths set by load(), and those came from
                             // the model in the first place.
                             if (!m_loading)
                                 m_model.SectionResized(section, width);
                         });
        // The menu runs an event loop of its own, in which the form may be destroyed, so the model
        // is reached through a weak reference once a choice is made.
        WeakRef<Tf_AskForText> model_(&model);
        QObject::connect(Grid, &QWidget::customContextMenuRequested, window, [this, model_](const QPoint &at) {
            QMenu menu;
            QAction *font = menu.addAction(QStringLiteral("Nastavení písma"));
            // Closing the menu without a choice gives null, which is not the font action, so
            // nothing happens.
            if (menu.exec(Grid->viewport()->mapToGlobal(at)) == font)
                if (Tf_AskForText *f = model_.get())
                    f->ChooseGridFont();
        });
        std::tie(OKBtn, CancelBtn) = addOkCancelRow(m_model, window, layout, "Potvrzení", "Storno");
    }

    void load()
    {
        m_loading = true;
        Grid->setFont(m_model.GridFont());
        // Row height follows the chosen font with 8 pixels to spare: a font 16 pixels high gives
        // rows of 24. It is set before the row count, so the rows created next get it.
        Grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_model.GridFont()).height() + 8);
        Grid->setRowCount(m_model.RowCount());
        for (int row = 0; row < m_model.RowCount(); ++row)
            for (int column = 0; column < 2; ++column)
                Grid->setItem(row, column, new QTableWidgetItem(m_model.Cell(row, column)));
        // The widths are set while the flag is still on, otherwise the header would report them
        // back to SectionResized().
        Grid->setColumnWidth(0, m_model.ColumnWidth(0));
        Grid->setColumnWidth(1, m_model.ColumnWidth(1));
        m_loading = false;
    }
    QPushButton *okButton() const { return OKBtn; }

    QDialog *window = nullptr;
    QTableWidget *Grid = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    Tf_AskForText &m_model;
    bool m_loading = false;
};

// The memo of a text block's lines and the two picture buttons.
class TextBlockWidgets {
public:
    // The model is given the complete list of lines after each change, so it is up to date
    // whichever way the window is closed.
    TextBlockWidgets(TD_txtblkForm &model, TopolAttributeFields *) : m_model(model)
    {
        QVBoxLayout *layout = newColumnWindow(window, "D_txtblkForm");
        ListBox = new QPlainTextEdit;
        ListBox->setObjectName(QStringLiteral("ListBox"));
        ListBox->setLineWrapMode(QPlainTextEdit::NoWrap);
        ListBox->setMinimumSize(320, 200);
        layout->addWidget(ListBox);
        QObject::connect(ListBox, &QPlainTextEdit::textChanged, window, [this] {
            if (m_loading)
                return;
            // Splitting "a\nb\n" gives "a", "b" and an empty piece, and that last piece is
            // dropped. Only one is dropped, so a blank line before the end stays: "a\n\n" gives
            // "a" and an empty line. An emptied memo gives no lines.
            QStringList lines = ListBox->toPlainText().split(QLatin1Char('\n'));
            // A final line break ends the last line; it adds none.
            if (!lines.isEmpty() && lines.back().isEmpty())
                lines.removeLast();
            m_model.SetMemoLines(lines);
        });
        // Pictures only.
        std::tie(OKBtn, CancelBtn) = addOkCancelRow(m_model, window, layout, "", "");
        // The icons come from the style in use, so they match the rest of the desktop.
        OKBtn->setIcon(window->style()->standardIcon(QStyle::SP_DialogOkButton));
        CancelBtn->setIcon(window->style()->standardIcon(QStyle::SP_DialogCancelButton));
    }

    void load()
    {
        // Setting the text sends textChanged, and without the flag the lines would be split and
        // written straight back to the model.
        m_loading = true;
        ListBox->setPlainText(m_model.MemoLines().join(QLatin1Char('\n')));
        m_loading = false;
    }
    QPushButton *okButton() const { return OKBtn; }

    QDialog *window = nullptr;
    QPlainTextEdit *ListBox = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    TD_txtblkForm &m_model;
    bool m_loading = false;
};

namespace {

void endDialogWindowRun(QDialog *window, int result)
{
    // A result of 0 means none yet, and a window that is not modal is not being run, so a result
    // set outside a run is only stored. Otherwise done() makes exec() return this number:
    // SetModalResult(4) ends RunModalWindow() with 4.
    if (window && result != 0 && window->isModal())
        window->done(result);
}

template <class Model> TopolAttributeFields *topolFieldsOf(Model &model)
{
    // Decided at compile time: a model with an accessible Topol member gives its address and
    // another gives null, so one constructor serves both kinds.
    if constexpr (requires { model.Topol; })
        return &model.Topol;
    else
        return nullptr;
}

} // namespace

// The model part is complete by now and may be read, but m_widgets stays null until the widgets
// constructor returns. That constructor must not call the functions overridden in this template,
// as they go through m_widgets.
template <class Model, class Widgets> DialogWindowOf<Model, Widgets>::DialogWindowOf()
    : m_widgets(std::make_unique<Widgets>(*this, topolFieldsOf(*this)))
{
}

template <class Model, class Widgets> DialogWindowOf<Model, Widgets>::~DialogWindowOf()
{
    // The window goes first, while the widgets object still exists, because the signal handlers of
    // its controls point into that object. The widgets classes do not delete the window
    // themselves.
    delete m_widgets->window;
}

template <class Model, class Widgets> QDialog *DialogWindowOf<Model, Widgets>::Window() const
{
    return m_widgets->window;
}

template <class Model, class Widgets> int DialogWindowOf<Model, Widgets>::ShowModal()
{
    // The controls are filled anew on each showing, so changes made to the model between two runs
    // appear.
    m_widgets->load();
    // Posted before the run, so it takes effect when the event loop starts. The button is held
    // weakly in case it is destroyed first.
    QTimer::singleShot(0, m_widgets->window, [button = QPointer<QPushButton>(m_widgets->okButton())] {
        // On show the form focuses its OK button.
        if (button)
            button->setFocus();
    });
    return RunModalWindow(*this, m_widgets->window);
}

template <class Model, class Widgets> void DialogWindowOf<Model, Widgets>::SetModalResult(int result)
{
    // The model stores the result before the window is told to close, so code that runs as exec()
    // returns already finds it there.
    Model::SetModalResult(result);
    endDialogWindowRun(m_widgets->window, result);
}

template <class Model, class Widgets> void DialogWindowOf<Model, Widgets>::ModelChanged()
{
    // Copies the whole model again and not just the part that changed; the loading flags keep this
    // from coming back as edits.
    m_widgets->load();
}

template <class Model, class Widgets> QString DialogWindowOf<Model, Widgets>::Caption() const
{
    // The window title is where the caption is kept, so the title bar and the form cannot
    // disagree.
    return m_widgets->window->windowTitle();
}

template <class Model, class Widgets> void DialogWindowOf<Model, Widgets>::SetCaption(const QString &caption)
{
    m_widgets->window->setWindowTitle(caption);
}

// The template's bodies are in this source only, so each pair of model and widgets needs its
// instantiation here. A new dialog window without one would fail to link.
template class DialogWindowOf<TLineDialog_Form, LineDialogWidgets>;
template class DialogWindowOf<TTopolLineDialog_Form, LineDialogWidgets>;
template class DialogWindowOf<TSimplePointDialog_Form, PointDialogWidgets>;
template class DialogWindowOf<TTopolPointDialog_Form, PointDialogWidgets>;
template class DialogWindowOf<TSimpleTextDialog_Form, TextDialogWidgets>;
template class DialogWindowOf<TMultiParalelLineDialog_Form, MultiParalelLineDialogWidgets>;
template class DialogWindowOf<TTextAnnotationDialog_Form, TextAnnotationDialogWidgets>;
template class DialogWindowOf<Tf_AskForText, VarTextWidgets>;
template class DialogWindowOf<TD_txtblkForm, TextBlockWidgets>;

// ---------------------------------------------------------- colour picker

TSimpleColordialog_Window::TSimpleColordialog_Window()
{
    // Without a frame there is no title bar to close it by; a click on a colour panel or Escape
    // ends the run.
    m_window = new QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    m_window->setObjectName(QStringLiteral("SimpleColordialog"));
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int panel = 1; panel <= kPanels; ++panel) {
        auto *button = new QPushButton(PanelCaption(panel));
        // The number in the object name counts from 1 and is the key by which ShowModal() finds
        // the button again.
        button->setObjectName(QStringLiteral("Panel%1").arg(panel));
        button->setFixedSize(75, 18);
        button->setFlat(true);
        button->setAutoFillBackground(true);
        layout->addWidget(button);
        WeakRef<TSimpleColordialog> self(this);
        // The panel number is copied into each handler, so each button reports its own, and a
        // picker that has gone is skipped.
        QObject::connect(button, &QPushButton::clicked, m_window, [self, panel] {
            if (TSimpleColordialog *picker = self.get())
                picker->ClickPanel(panel);
        });
    }
    // The window takes exactly the size of its buttons. Margins and spacing are 0, so that is 75
    // wide and 18 high for each panel.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TSimpleColordialog_Window::~TSimpleColordialog_Window()
{
    delete m_window;
}

int TSimpleColordialog_Window::ShowModal()
{
    // Comes first, so that the colours and the focused panel read below are the prepared ones.
    PreparePanels();
    m_window->setWindowTitle(Caption());
    m_window->move(Left(), Top());
    // Colours are set on each showing and not in the constructor, because the model may give a
    // panel another colour for each run.
    for (int panel = 1; panel <= kPanels; ++panel)
        if (auto *button = m_window->findChild<QPushButton *>(QStringLiteral("Panel%1").arg(panel)))
            button->setStyleSheet(colorPanelStyle(PanelColor(panel)));
    // Panels are numbered from 1, so 0 or less means that none is to be focused.
    if (FocusedPanel() > 0)
        if (auto *button = m_window->findChild<QPushButton *>(QStringLiteral("Panel%1").arg(FocusedPanel())))
            button->setFocus();
    return RunModalWindow(*this, m_window);
}

void TSimpleColordialog_Window::SetModalResult(int result)
{
    // Stored first and then closed, as in DialogWindowOf; the picker needs its own override
    // because it is not built from that template.
    TSimpleColordialog::SetModalResult(result);
    endDialogWindowRun(m_window, result);
}

// ------------------------------------------------------------ installing

void InitEditingDialogsUiModule()
{
    // Forms are made by their dialogs.
    LeaveUnregistered<TLineDialog_Window, TTopolLineDialog_Window, TSimpleColordialog_Window, TSimplePointDialog_Window,
                      TTopolPointDialog_Window, TSimpleTextDialog_Window, Tf_AskForText_Window,
                      TD_txtblkForm_Window, TMultiParalelLineDialog_Window, TTextAnnotationDialog_Window>();
    // The check is made when a dialog asks for its form and not when the factory is installed, so
    // this set-up may run before the application object exists. Without a QApplication the factory
    // gives null and no window is built.
    TPluvoDialog::SetDialogFormFactory<TLineDialog>([](TPluvoDialog &) -> TPLUVOForm * {
        return dialogWindowsShown() ? new TLineDialog_Window : nullptr;
    });
    TPluvoDialog::SetDialogFormFactory<TTopolLineDialog>([](TPluvoDialog &) -> TPLUVOForm * {
        return dialogWindowsShown() ? new TTopolLineDialog_Window : nullptr;
    });
    TPluvoDialog::SetDialogFormFactory<TSimplePointDialog>([](TPluvoDialog &) -> TPLUVOForm * {
        return dialogWindowsShown() ? new TSimplePointDialog_Window : nullptr;
    });
    TPluvoDialog::SetDialogFormFactory<TTopolPointDialog>([](TPluvoDialog &) -> TPLUVOForm * {
        return dialogWindowsShown() ? new TTopolPointDialog_Window : nullptr;
    });
    TPluvoDialog::SetDialogFormFactory<TSimpleTextDialog>([](TPluvoDialog &) -> TPLUVOForm * {
        return dialogWindowsShown() ? new TSimpleTextDialog_Window : nullptr;
    });
    TPluvoDialog::SetDialogFormFactory<TMultiParalelLineDialog>([](TPluvoDialog &) -> TPLUVOForm * {
        return dialogWindowsShown() ? new TMultiParalelLineDialog_Window : nullptr;
    });
    TPluvoDialog::SetDialogFormFactory<TTextAnnotationDialog>([](TPluvoDialog &) -> TPLUVOForm * {
        return dialogWindowsShown() ? new TTextAnnotationDialog_Window : nullptr;
    });
    // The editors' pop-up menus: a menu of the application at the point,
    // gone when it closes.
    SetPopUpMenuShower([](QPoint screen, const std::vector<PopUpMenuItem> &items) {
        if (!dialogWindowsShown())
            return;
        // popup() returns at once while the menu is still open, so the menu cannot live on the
        // stack. It deletes itself when it closes.
        auto *menu = new QMenu;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const PopUpMenuItem &item : items) {
            QAction *action = menu->addAction(item.caption);
            // An item without a handler is still listed but does nothing. The connection keeps its
            // own copy of the handler, so the list of items need not outlive this call.
            if (item.onClick)
                QObject::connect(action, &QAction::triggered, menu, item.onClick);
        }
        menu->popup(screen);
    });
    TVarTextDialog::SetFormFactory([]() -> Tf_AskForText * {
        return dialogWindowsShown() ? new Tf_AskForText_Window : nullptr;
    });
    TD_TxtBlkTool::SetFormFactory([]() -> TD_txtblkForm * {
        return dialogWindowsShown() ? new TD_txtblkForm_Window : nullptr;
    });
    Tf_AskForText::SetFontChooser([](QFont &font) {
        // The font dialog runs modally, and on the offscreen platform nobody could close it, so
        // the choice counts as cancelled.
        if (!dialogWindowsShown() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            return false;
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font);
        // The font is replaced only after OK, so a cancel returns false with the caller's font as
        // it was.
        if (ok)
            font = chosen;
        return ok;
    });
    TSimpleColordialog::SetFactory([]() -> TSimpleColordialog * {
        return dialogWindowsShown() ? new TSimpleColordialog_Window : nullptr;
    });
    TPluvo_ColorDialog::SetChooser([](int &rgb) {
        // Nobody to choose without a desktop or on the offscreen platform.
        if (!dialogWindowsShown() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            return false;
        const QColor chosen = QColorDialog::getColor(RGBToQColor(quint32(rgb)));
        // A cancelled colour dialog returns an invalid colour; the caller's number is then left
        // alone and false is returned.
        if (!chosen.isValid())
            return false;
        // The number is both input and output: it sets the colour the dialog opens with and is
        // converted back to the same form here.
        rgb = int(QColorToRGB(chosen));
        return true;
    });
}

} // namespace pluvo
