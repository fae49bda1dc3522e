#include "platform/editing/dialogs/ui/DialogWindows.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/Colors.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TLineDialog_Window, TLineDialog_Form, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolLineDialog_Window, TTopolLineDialog_Form, "DialogWindows")
PLUVO_DEFINE_CLASS_NOPROPS(TSimpleColordialog_Window, TSimpleColordialog, "DialogWindows")

namespace {

bool dialogWindowsShown()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// The panel's background is the colour; its caption stays readable on it.
QString colorPanelStyle(quint32 rgb)
{
    const QColor background = RGBToQColor(rgb);
    const QString text = background.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black");
    return QStringLiteral("background-color: %1; color: %2; border: 1px inset gray;").arg(background.name(), text);
}

} // namespace

int RunModalWindow(TPLUVOForm &form, QDialog *window)
{
    const TPLUVOForm::ModalAnswerer &answer = TPLUVOForm::modalAnswerer();
    if (!window || (!answer && QGuiApplication::platformName() == QLatin1String("offscreen"))) {
        std::fprintf(stderr, "VOREM: okno \"%s\" nezobrazeno, odpověď 1\n", qUtf8Printable(form.Caption()));
        form.TPLUVOForm::SetModalResult(1);
        return 1;
    }
    form.TPLUVOForm::SetModalResult(0);
    WeakRef<TPLUVOForm> self(&form);
    if (answer) {
        QTimer::singleShot(0, window, [self, answer] {
            if (TPLUVOForm *f = self.get()) {
                const int result = answer(*f);
                if (result != 0)
                    f->SetModalResult(result);
            }
        });
    }
    QPointer<QDialog> alive(window);
    window->setModal(true);
    const int result = window->exec();
    const int modal = result == 0 ? 2 : result;
    if (alive)
        alive->setModal(false);
    if (TPLUVOForm *f = self.get())
        f->TPLUVOForm::SetModalResult(modal);
    return modal;
}

// ------------------------------------------------------- line dialog window

// The widgets of the line form (with the TopoL group when `topol` is
// given), filled from the model and writing into it.
class LineDialogWidgets {
public:
    LineDialogWidgets(TLineDialog_Form &model, TopolAttributeFields *topol) : m_model(model), m_topol(topol)
    {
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
        if (m_topol)
            buildTopolGroup(layout);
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
        for (QWidget *detail : {static_cast<QWidget *>(cb_SnapToLinePoint), static_cast<QWidget *>(cb_SnapToLineBody),
                                static_cast<QWidget *>(ed_SnapDistance)})
            detail->setEnabled(m_model.SnapDetailsEnabled());
        for (const LineDialogButton &b : TLineDialog_Form::Buttons())
            buttons[b.result - 1]->setVisible(m_model.ButtonVisible(b.result));
        if (m_topol) {
            ComboDruh->clear();
            for (const auto &entry : m_topol->Kinds())
                ComboDruh->addItem(entry.text);
            ComboDruh->setCurrentIndex(m_topol->SelectedKind());
            loadColor();
            ed_Znacka->setValue(m_topol->Znacka());
            ed_AtrPuv->setValue(m_topol->AtrPuv());
            const QStringList names = m_topol->DynamicNames();
            PanelDynamic->setVisible(m_topol->DynamicPanelVisible());
            SG->setRowCount(int(names.size()));
            for (int row = 0; row < names.size(); ++row) {
                auto *name = new QTableWidgetItem(names[row]);
                name->setFlags(name->flags() & ~Qt::ItemIsEditable);
                SG->setItem(row, 0, name);
                SG->setItem(row, 1, new QTableWidgetItem(m_topol->GridValue(names[row])));
            }
        }
        m_loading = false;
    }

    QDialog *window = nullptr;
    QLabel *l_length = nullptr;
    QLabel *l_Count = nullptr;
    QComboBox *ComboDruh = nullptr;
    QPushButton *ColorPanel = nullptr;
    QSpinBox *ed_Znacka = nullptr;
    QSpinBox *ed_AtrPuv = nullptr;
    QWidget *PanelDynamic = nullptr;
    QTableWidget *SG = nullptr;
    QCheckBox *cb_SnapToLine = nullptr;
    QCheckBox *cb_SnapToLinePoint = nullptr;
    QCheckBox *cb_SnapToLineBody = nullptr;
    QLineEdit *ed_SnapDistance = nullptr;
    QPushButton *buttons[9] = {};

private:
    void loadColor()
    {
        ColorPanel->setText(m_topol->ColorText());
        ColorPanel->setStyleSheet(colorPanelStyle(m_topol->ColorRgb()));
    }

    void buildTopolGroup(QVBoxLayout *layout)
    {
        auto *group = new QFrame;
        group->setObjectName(QStringLiteral("GroupPanel"));
        group->setFrameShape(QFrame::StyledPanel);
        auto *grid = new QGridLayout(group);
        ComboDruh = new QComboBox;
        ComboDruh->setObjectName(QStringLiteral("ComboDruh"));
        ComboDruh->setToolTip(QStringLiteral("Druh linie"));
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

        QObject::connect(ComboDruh, &QComboBox::currentIndexChanged, window, [this](int index) {
            if (m_loading)
                return;
            m_topol->PickKind(index);
            reloadTopolValues();
        });
        QObject::connect(ColorPanel, &QPushButton::clicked, window, [this] {
            m_topol->ClickColorPanel();
            reloadTopolValues();
        });
        QObject::connect(ed_Znacka, &QSpinBox::valueChanged, window, [this](int v) {
            if (!m_loading)
                m_topol->SetZnacka(v);
        });
        QObject::connect(ed_AtrPuv, &QSpinBox::valueChanged, window, [this](int v) {
            if (!m_loading)
                m_topol->SetAtrPuv(v);
        });
        QObject::connect(SG, &QTableWidget::cellChanged, window, [this](int row, int column) {
            if (m_loading || column != 1 || !SG->item(row, 0) || !SG->item(row, 1))
                return;
            m_topol->SetGridValue(SG->item(row, 0)->text(), SG->item(row, 1)->text());
        });
    }

    // The kind change and the picker change the colour and the symbol.
    void reloadTopolValues()
    {
        m_loading = true;
        loadColor();
        ed_Znacka->setValue(m_topol->Znacka());
        m_loading = false;
    }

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
        QObject::connect(cb_SnapToLine, &QCheckBox::clicked, window, [this](bool checked) {
            m_model.ClickSnapToLine(checked);
            load();
        });
        QObject::connect(cb_SnapToLinePoint, &QCheckBox::toggled, window, [this](bool on) {
            if (!m_loading)
                m_model.SetSnapToLinePoint(on);
        });
        QObject::connect(cb_SnapToLineBody, &QCheckBox::toggled, window, [this](bool on) {
            if (!m_loading)
                m_model.SetSnapToLineBody(on);
        });
        QObject::connect(ed_SnapDistance, &QLineEdit::textEdited, window,
                         [this](const QString &text) { m_model.SetSnapDistanceText(text); });
    }

    void buildButtons(QVBoxLayout *layout)
    {
        auto *panel = new QFrame;
        panel->setObjectName(QStringLiteral("Panel1"));
        auto *grid = new QGridLayout(panel);
        grid->setContentsMargins(0, 0, 0, 0);
        for (const LineDialogButton &b : TLineDialog_Form::Buttons()) {
            auto *button = new QPushButton(QString::fromUtf8(b.caption));
            button->setObjectName(QString::fromLatin1(b.name));
            button->setAutoDefault(false);
            buttons[b.result - 1] = button;
            WeakRef<TLineDialog_Form> model(&m_model);
            const int result = b.result;
            QObject::connect(button, &QPushButton::clicked, window, [model, result] {
                if (TLineDialog_Form *form = model.get())
                    form->SetModalResult(result);
            });
        }
        auto at = [&](int result, int row, int column, int columns = 2, int rows = 1) {
            grid->addWidget(buttons[result - 1], row, column, rows, columns);
        };
        at(ldStore, 0, 0);
        at(ldCancel, 1, 0);
        at(ldDeleteLine, 2, 0);
        at(ldDeletePoint, 3, 0);
        at(ldClose, 4, 0, 1);
        at(ldSwap, 4, 1, 1);
        at(ldCreateCopy, 3, 0, 2, 2);
        at(ldContinue, 5, 0);
        at(ldNext, 6, 0);
        QPushButton *copy = buttons[ldCreateCopy - 1];
        QPalette red = copy->palette();
        red.setColor(QPalette::ButtonText, Qt::red);
        copy->setPalette(red);
        copy->setMinimumHeight(58);
        buttons[ldStore - 1]->setDefault(true);
        layout->addWidget(panel);
    }

    TLineDialog_Form &m_model;
    TopolAttributeFields *m_topol;
    bool m_loading = false;
};

namespace {

// What both line windows do with their widgets.
int showLineWindow(TLineDialog_Form &form, LineDialogWidgets &widgets)
{
    widgets.load();
    QTimer::singleShot(0, widgets.window, [button = QPointer<QPushButton>(widgets.buttons[ldStore - 1])] {
        // On show the form focuses b_OK.
        if (button)
            button->setFocus();
    });
    return RunModalWindow(form, widgets.window);
}

void endLineWindowRun(QDialog *window, int result)
{
    if (window && result != 0 && window->isModal())
        window->done(result);
}

} // namespace

TLineDialog_Window::TLineDialog_Window() : m_widgets(std::make_unique<LineDialogWidgets>(*this, nullptr)) {}

TLineDialog_Window::~TLineDialog_Window()
{
    delete m_widgets->window;
}

QDialog *TLineDialog_Window::Window() const
{
    return m_widgets->window;
}

int TLineDialog_Window::ShowModal()
{
    return showLineWindow(*this, *m_widgets);
}

void TLineDialog_Window::SetModalResult(int result)
{
    TLineDialog_Form::SetModalResult(result);
    endLineWindowRun(m_widgets->window, result);
}

void TLineDialog_Window::ModelChanged()
{
    m_widgets->load();
}

QString TLineDialog_Window::Caption() const
{
    return m_widgets->window->windowTitle();
}

void TLineDialog_Window::SetCaption(const QString &caption)
{
    m_widgets->window->setWindowTitle(caption);
}

TTopolLineDialog_Window::TTopolLineDialog_Window() : m_widgets(std::make_unique<LineDialogWidgets>(*this, &Topol)) {}

TTopolLineDialog_Window::~TTopolLineDialog_Window()
{
    delete m_widgets->window;
}

QDialog *TTopolLineDialog_Window::Window() const
{
    return m_widgets->window;
}

int TTopolLineDialog_Window::ShowModal()
{
    return showLineWindow(*this, *m_widgets);
}

void TTopolLineDialog_Window::SetModalResult(int result)
{
    TTopolLineDialog_Form::SetModalResult(result);
    endLineWindowRun(m_widgets->window, result);
}

void TTopolLineDialog_Window::ModelChanged()
{
    m_widgets->load();
}

QString TTopolLineDialog_Window::Caption() const
{
    return m_widgets->window->windowTitle();
}

void TTopolLineDialog_Window::SetCaption(const QString &caption)
{
    m_widgets->window->setWindowTitle(caption);
}

// ---------------------------------------------------------- colour picker

TSimpleColordialog_Window::TSimpleColordialog_Window()
{
    m_window = new QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    m_window->setObjectName(QStringLiteral("SimpleColordialog"));
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int panel = 1; panel <= kPanels; ++panel) {
        auto *button = new QPushButton(PanelCaption(panel));
        button->setObjectName(QStringLiteral("Panel%1").arg(panel));
        button->setFixedSize(75, 18);
        button->setFlat(true);
        button->setAutoFillBackground(true);
        layout->addWidget(button);
        WeakRef<TSimpleColordialog> self(this);
        QObject::connect(button, &QPushButton::clicked, m_window, [self, panel] {
            if (TSimpleColordialog *picker = self.get())
                picker->ClickPanel(panel);
        });
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TSimpleColordialog_Window::~TSimpleColordialog_Window()
{
    delete m_window;
}

int TSimpleColordialog_Window::ShowModal()
{
    PreparePanels();
    m_window->setWindowTitle(Caption());
    m_window->move(Left(), Top());
    for (int panel = 1; panel <= kPanels; ++panel)
        if (auto *button = m_window->findChild<QPushButton *>(QStringLiteral("Panel%1").arg(panel)))
            button->setStyleSheet(colorPanelStyle(PanelColor(panel)));
    if (FocusedPanel() > 0)
        if (auto *button = m_window->findChild<QPushButton *>(QStringLiteral("Panel%1").arg(FocusedPanel())))
            button->setFocus();
    return RunModalWindow(*this, m_window);
}

void TSimpleColordialog_Window::SetModalResult(int result)
{
    TSimpleColordialog::SetModalResult(result);
    endLineWindowRun(m_window, result);
}

// ------------------------------------------------------------ installing

void InitEditingDialogsUiModule()
{
    // Forms are made by their dialogs.
    LeaveUnregistered<TLineDialog_Window, TTopolLineDialog_Window, TSimpleColordialog_Window>();
    TPluvoDialog::SetDialogFormFactory<TLineDialog>([](TPluvoDialog &) -> TPLUVOForm * {
        return dialogWindowsShown() ? new TLineDialog_Window : nullptr;
    });
    TPluvoDialog::SetDialogFormFactory<TTopolLineDialog>([](TPluvoDialog &) -> TPLUVOForm * {
        return dialogWindowsShown() ? new TTopolLineDialog_Window : nullptr;
    });
    TSimpleColordialog::SetFactory([]() -> TSimpleColordialog * {
        return dialogWindowsShown() ? new TSimpleColordialog_Window : nullptr;
    });
    TPluvo_ColorDialog::SetChooser([](int &rgb) {
        // Nobody to choose without a desktop or on the offscreen platform.
        if (!dialogWindowsShown() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            return false;
        const QColor chosen = QColorDialog::getColor(RGBToQColor(quint32(rgb)));
        if (!chosen.isValid())
            return false;
        rgb = int(QColorToRGB(chosen));
        return true;
    });
}

} // namespace pluvo
