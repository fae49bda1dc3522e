/*
 * Shows the finder's form model in a tool window with one tab for forest units and one for
 * parcels, both built from tables of combo boxes. Widget signals write the person's text into the
 * form; picking a list entry also runs that combo's handler and then load(), which copies the
 * form's state back into the widgets. Widgets and form share control names, so one name finds
 * both. While load() runs, the loading flag makes the combo and check box signals do nothing, so
 * the copy is not taken for input.
 */
#include "gis/forest-editing/editors/ui/t_LHCFinderWindow.h"

#include "platform/core/elements/e_PluvoClasses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TLHCFinder_Window, TLHCFinder_Form, "t_LHCFinderWindow")

namespace {

using FinderHandler = void (*)(TLHCFinder_Form &);

// One combo box of a page: its caption and the handler of a choice.
struct FinderCombo {
    // Serves as the widget's object name and as the key of the control in the form, so the two
    // must agree.
    const char *name;
    const char *caption;
    // Null when a choice needs no more than storing the text; the window is still reloaded
    // afterwards.
    FinderHandler chosen;
};

const FinderCombo finderForestCombos[] = {
    {"ed_LHC", "LHC", [](TLHCFinder_Form &f) { f.ed_LHCClick(); }},
    {"ed_LS", "LS", [](TLHCFinder_Form &f) { f.ed_LSClick(); }},
    {"ed_Oddeleni", "Oddělení", [](TLHCFinder_Form &f) { f.ed_OddeleniClick(); }},
    {"ed_Dilec", "Dílec", [](TLHCFinder_Form &f) { f.ed_DilecClick(); }},
    {"ed_Porost", "Porost", [](TLHCFinder_Form &f) { f.ed_PorostClick(); }},
    {"ed_Skupina", "Skupina", nullptr},
};
// Matched to finderForestCombos by position: entry i stands in the third column of row i. Its text
// comes from the form under the label's own name.
const char *const finderWindowForestLabels[] = {"l_LHC",   "l_LS",     "l_Oddeleni",
                                                "l_Dilec", "l_Porost", "l_Skupina"};

const FinderCombo finderParcelCombos[] = {
    {"ed_KU", "Katastr:", [](TLHCFinder_Form &f) { f.ed_KUClick(); }},
    {"ed_KUNazev", "", [](TLHCFinder_Form &f) { f.ed_KUNazevClick(); }},
    {"ed_SkParc", "Skupina parcel:", [](TLHCFinder_Form &f) { f.ed_SkParcClick(); }},
    {"ed_Parcela", "Parcela:", nullptr},
    {"ed_ParcelaSK", "Parcela v rámci skupiny:", [](TLHCFinder_Form &f) { f.ed_ParcelaSKClick(); }},
};
const char *const finderWindowParcelLabels[] = {"l_KU", "l_SKP", "l_PAR"};

} // namespace

// The widgets of the finder window, made once with the form.
class LHCFinderWidgets : public QObject {
public:
    explicit LHCFinderWidgets(TLHCFinder_Window &form);
    void load();
    bool eventFilter(QObject *watched, QEvent *event) override;

    TLHCFinder_Window &form;
    QDialog *window = nullptr;
    // Keyed by control name, which load() uses to ask the form for the state. The widgets belong
    // to the window through Qt's parent chain, not to this map.
    QMap<QString, QWidget *> controls;
    bool loading = false;

private:
    QWidget *page(const FinderCombo *combos, int comboCount, const char *const *labels, int labelCount,
                  const char *find, const char *highlight, const std::function<void()> &findClick,
                  const std::function<void()> &highlightClick);
    void addButton(QGridLayout *layout, int row, int column, const char *name,
                   const std::function<void()> &click);
};

// Runs while the form's m_widgets is being initialised, so that pointer is still empty. Nothing
// here may lead to ControlsChanged(), SetVisible() or the position methods, as they go through it.
LHCFinderWidgets::LHCFinderWidgets(TLHCFinder_Window &owner) : form(owner)
{
    window = new QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("LHCFinder_Form"));
    window->setWindowTitle(form.Caption());
    window->resize(form.Width(), form.Height());
    window->installEventFilter(this);
    auto *column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->setTabPosition(QTabWidget::South);
    column->addWidget(pages);
    QWidget *forest = page(
        finderForestCombos, int(std::size(finderForestCombos)), finderWindowForestLabels,
        int(std::size(finderWindowForestLabels)), "BitBtn1", "BitBtn3", [this] { form.BitBtn1Click(); },
        [this] { form.BitBtn3Click(); });
    auto *zak = new QCheckBox(form.Text(QStringLiteral("cb_ZAK")));
    zak->setObjectName(QStringLiteral("cb_ZAK"));
    // The signal also fires when load() sets the box, hence the test. The form gets the new state
    // before its click handler runs, so the handler can read it.
    QObject::connect(zak, &QCheckBox::toggled, this, [this](bool on) {
        if (loading)
            return;
        form.SetChecked(QStringLiteral("cb_ZAK"), on);
        form.cb_ZAKClick();
    });
    controls.insert(zak->objectName(), zak);
    // Six combos take rows 0 to 5 and page() puts the buttons in row 6, so the check box lands in
    // row 7 across all three columns.
    static_cast<QGridLayout *>(forest->layout())
        ->addWidget(zak, int(std::size(finderForestCombos)) + 1, 0, 1, 3);
    pages->addTab(forest, QStringLiteral("LHC"));
    pages->addTab(page(
                      finderParcelCombos, int(std::size(finderParcelCombos)), finderWindowParcelLabels,
                      int(std::size(finderWindowParcelLabels)), "BitBtn2", "BitBtn4",
                      [this] { form.BitBtn2Click(); }, [this] { form.BitBtn4Click(); }),
                  QStringLiteral("Parcely"));
    // Connected only after both pages are added, because QTabWidget emits currentChanged when its
    // first tab arrives and that would call the form while it is still being built. Index 1 is the
    // parcel page.
    QObject::connect(pages, &QTabWidget::currentChanged, this,
                     [this](int index) { form.PageControl1Change(index == 1); });
}

// Lays out a page as a grid with the caption in column 0, the combo in column 1 and the form's
// label in column 2. The panel is returned without a parent; the caller must add it to the tab
// widget, which takes ownership.
QWidget *LHCFinderWidgets::page(const FinderCombo *combos, int comboCount, const char *const *labels,
                                int labelCount, const char *find, const char *highlight,
                                const std::function<void()> &findClick,
                                const std::function<void()> &highlightClick)
{
    auto *panel = new QWidget;
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setVerticalSpacing(1);
    for (int row = 0; row < comboCount; ++row) {
        const FinderCombo &c = combos[row];
        const QString name = QString::fromLatin1(c.name);
        layout->addWidget(new QLabel(QString::fromUtf8(c.caption)), row, 0);
        auto *combo = new QComboBox;
        combo->setObjectName(name);
        combo->setEditable(true);
        // The list comes from the form, so text typed and confirmed with Enter must not be added
        // to it.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Without this an editable combo completes typed text by itself, and the completed text
        // would reach the form instead of the typed one.
        combo->setCompleter(nullptr);
        QObject::connect(combo, &QComboBox::editTextChanged, this, [this, name](const QString &text) {
            if (!loading)
                form.SetText(name, text);
        });
        const FinderHandler chosen = c.chosen;
        // This signal comes only from a choice by the person. The text is stored first so that the
        // handler works with the new choice, and load() then shows whatever the handler changed in
        // other controls.
        QObject::connect(combo, &QComboBox::textActivated, this, [this, name, chosen](const QString &text) {
            if (loading)
                return;
            form.SetText(name, text);
            if (chosen)
                chosen(form);
            load();
        });
        layout->addWidget(combo, row, 1);
        controls.insert(name, combo);
        // A page may have fewer labels than combos: the parcel page has three for five, so its
        // rows 3 and 4 get none.
        if (row < labelCount) {
            auto *label = new QLabel;
            label->setObjectName(QString::fromLatin1(labels[row]));
            label->setMinimumWidth(40);
            layout->addWidget(label, row, 2);
            controls.insert(label->objectName(), label);
        }
    }
    auto *buttons = new QGridLayout;
    layout->addLayout(buttons, comboCount, 0, 1, 3);
    addButton(buttons, 0, 0, find, findClick);
    addButton(buttons, 0, 1, highlight, highlightClick);
    // The row after the one left for the check box takes the spare height, which keeps the
    // controls together at the top.
    layout->setRowStretch(comboCount + 2, 1);
    return panel;
}

void LHCFinderWidgets::addButton(QGridLayout *layout, int row, int column, const char *name,
                                 const std::function<void()> &click)
{
    auto *button = new QPushButton(form.Text(QString::fromLatin1(name)));
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog start out as auto-default, so Enter in a combo could otherwise
    // press one.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, this, click);
    layout->addWidget(button, row, column);
    controls.insert(button->objectName(), button);
}

// Casts each widget to learn which state to fetch for it. Push buttons match no branch and keep
// the caption they got when made.
void LHCFinderWidgets::load()
{
    loading = true;
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        const QString text = form.Text(it.key());
        if (auto *combo = qobject_cast<QComboBox *>(it.value())) {
            // Refills the list only when it differs from the form's in entries or order: 1, 2
            // against 1, 2, 3 is refilled, while equal lists are left alone.
            if (QStringList items = form.Items(it.key()); [&] {
                    QStringList shown;
                    for (int i = 0; i < combo->count(); ++i)
                        shown << combo->itemText(i);
                    return shown != items;
                }()) {
                combo->clear();
                combo->addItems(items);
            }
            // Must follow the refill: clear() empties the edit line and adding items to an empty
            // combo selects the first one, so the form's text is put back last.
            combo->setEditText(text);
        } else if (auto *check = qobject_cast<QCheckBox *>(it.value())) {
            check->setChecked(form.Checked(it.key()));
        } else if (auto *label = qobject_cast<QLabel *>(it.value())) {
            label->setText(text);
        }
    }
    loading = false;
}

bool LHCFinderWidgets::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && event->type() == QEvent::Close && !form.FormCloseQuery())
        event->ignore();
    return false;
}

// ----------------------------------------------------------------- window

TLHCFinder_Window::TLHCFinder_Window() : m_widgets(std::make_unique<LHCFinderWidgets>(*this)) {}

TLHCFinder_Window::~TLHCFinder_Window()
{
    // The window has no parent, so it is deleted by hand, and its child widgets go with it. The
    // destructor body runs before m_widgets is destroyed, so the pointer is still valid here.
    delete m_widgets->window;
}

QDialog *TLHCFinder_Window::Window() const
{
    return m_widgets->window;
}

void TLHCFinder_Window::ControlsChanged()
{
    m_widgets->load();
}

void TLHCFinder_Window::SetVisible(bool on)
{
    TLHCFinder_Form::SetVisible(on);
    // Filled before it appears, so the window does not open with stale values.
    m_widgets->load();
    m_widgets->window->setVisible(on);
}

int TLHCFinder_Window::Left() const
{
    // Asks the real window, since the person can drag it away from the position last given to
    // SetLeft().
    return m_widgets->window->x();
}

void TLHCFinder_Window::SetLeft(int v)
{
    TLHCFinder_Form::SetLeft(v);
    m_widgets->window->move(v, m_widgets->window->y());
}

int TLHCFinder_Window::Top() const
{
    return m_widgets->window->y();
}

void TLHCFinder_Window::SetTop(int v)
{
    TLHCFinder_Form::SetTop(v);
    m_widgets->window->move(m_widgets->window->x(), v);
}

} // namespace pluvo
