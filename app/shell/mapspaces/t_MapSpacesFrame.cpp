/*
 * Puts a toggle button into a map window that opens a window for map sheet grids, draws those
 * grids over the finished map, names the sheet under the cursor and moves the view to a sheet that
 * is searched for. The tool keeps the settings as named properties, and the window's handlers
 * write them back except while openForm fills the controls. Sheet systems are read from disk at
 * first need, with one attempt each. A review arms the drawing, and the next end of drawing from
 * another renderer sets it off. Searches hand an element to the enclosing map window, which is
 * found by walking up the owners.
 */
#include "app/shell/mapspaces/t_MapSpacesFrame.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/layout/render/t_CadastralSheetInterpret.h"
#include "platform/layout/sheets/e_CadastralSheets.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/layout/sheets/e_MapSpacesOverlay.h"
#include "platform/port/ui/Host.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vorem::shell {

using namespace pluvo;

namespace {

// When set, it answers in place of the colour dialog for every panel; while it is empty the dialog
// is shown.
std::function<bool(QColor &)> g_mapSpacesColorChooser;

const QString kMapSpacesCaption = QStringLiteral("Klady mapových listů");

// A check box, a label or a combo box with its object name.
template <typename W> W *msNamed(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QComboBox *msCombo(const char *name, const QStringList &items, const QString &text)
{
    auto *box = msNamed(new QComboBox, name);
    box->addItems(items);
    // A text that is not among the items gives index -1, so the box starts with nothing chosen.
    // The choice is made before any handler is connected and therefore writes no property.
    box->setCurrentIndex(int(items.indexOf(text)));
    return box;
}

QStringList msNumbers(int from, int to)
{
    // Both ends are included: 0 to 9 gives ten entries. A start beyond the end gives an empty
    // list.
    QStringList items;
    for (int i = from; i <= to; ++i)
        items << QString::number(i);
    return items;
}

// The children of a grid's group with the given name (quadrant or column).
TEntity *msGroupNamed(TEntity *parent, const QString &name)
{
    // Null is accepted so that lookups can be nested: a quadrant that is not found leads to a
    // column that is not found.
    if (!parent)
        return nullptr;
    // The first match wins, and children that are not entities are passed over.
    for (TElement *child : parent->Children())
        if (auto *group = dynamic_cast<TEntity *>(child); group && group->GetName() == name)
            return group;
    return nullptr;
}

} // namespace

// ----------------------------------------------------------- colour panel

TMapSpacesColorPanel::TMapSpacesColorPanel(const QString &name)
{
    setObjectName(name);
    setFixedSize(40, 18);
    setCursor(Qt::PointingHandCursor);
}

// Does not call onChosen, so openForm can set the colour without it being written back to the
// tool.
void TMapSpacesColorPanel::SetColor(quint32 color)
{
    m_color = color;
    update();
}

// Offers the present colour as the starting point. A cancelled choice changes nothing and reports
// nothing; otherwise the panel takes the colour first and then passes it on.
void TMapSpacesColorPanel::Click()
{
    QColor color = RGBToQColor(m_color);
    if (!TMapSpacesFrame::ChooseColor(color))
        return;
    SetColor(QColorToRGB(color));
    if (onChosen)
        onChosen(m_color);
}

void TMapSpacesColorPanel::mousePressEvent(QMouseEvent *)
{
    Click();
}

void TMapSpacesColorPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), RGBToQColor(m_color));
    painter.setPen(Qt::black);
    // An outline is drawn one pixel beyond a rectangle's width and height, so it is pulled in by
    // one. On the 40 × 18 panel the last column is 39 and the last row 17.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ------------------------------------------------------------ the window

TMapSpaces_Form::TMapSpaces_Form(TMapSpacesFrame *tool) : QWidget(nullptr, Qt::Tool), m_tool(tool)
{
    // The window has no Qt parent that would delete it; the tool does so in closeForm or in its
    // destructor.
    setObjectName(QStringLiteral("MapSpaces_Form"));
    setWindowTitle(kMapSpacesCaption);
    auto *layout = new QVBoxLayout(this);
    // The order of the tabs matters: ShowNamesAt picks the sheet system by index, 0 for SMO, 1 for
    // Gusterberg and 2 for Stepan.
    PageControl = msNamed(new QTabWidget, "PageControl");
    layout->addWidget(PageControl);
    auto *smo = new QWidget;
    buildSmoTab(smo);
    PageControl->addTab(smo, QStringLiteral("SMO"));
    auto *gusterberg = new QWidget;
    buildCadastralTab(gusterberg, Gusterberg, true);
    PageControl->addTab(gusterberg, QStringLiteral("Gusterberg"));
    auto *stepan = new QWidget;
    buildCadastralTab(stepan, Stepan, false);
    PageControl->addTab(stepan, QStringLiteral("Sv.Štěpán"));
}

// The handlers test the result for null before they use it.
TMapSpacesFrame *TMapSpaces_Form::tool() const
{
    return m_tool.get();
}

void TMapSpaces_Form::buildSmoTab(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    SMOPages = msNamed(new QTabWidget, "SMOPages");
    layout->addWidget(SMOPages);

    // "Názvy": the names under the cursor and the search by abbreviation.
    auto *names = new QWidget;
    auto *grid = new QGridLayout(names);
    // Addresses of the members, so that one loop can create the labels and store each in its own
    // member. The three arrays must keep the same order.
    QLabel **labels[] = {&l_50, &l_25, &l_10, &l_5, &l_2};
    const char *heads[] = {"50 :", "25 :", "10 :", "5 :", "2 :"};
    const char *labelNames[] = {"l_50", "l_25", "l_10", "l_5", "l_2"};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QLatin1String(heads[i])), i, 0);
        *labels[i] = msNamed(new QLabel(QStringLiteral(" ")), labelNames[i]);
        grid->addWidget(*labels[i], i, 1, 1, 3);
    }
    // Stays empty until openForm fills it from the loaded sheets.
    cb_Abbrev = msNamed(new QComboBox, "cb_Abbrev");
    grid->addWidget(cb_Abbrev, 5, 0);
    // Column and row count the 1:5000 sheets inside a 1:50000 sheet, starting at its north-east
    // corner. Ten steps of 2500 m and ten of 2000 m reach 25 km west and 20 km south.
    cb_Col = msCombo("cb_Col", msNumbers(0, 9), QStringLiteral("0"));
    grid->addWidget(cb_Col, 5, 1);
    cb_Row = msCombo("cb_Row", msNumbers(0, 9), QStringLiteral("0"));
    grid->addWidget(cb_Row, 5, 2);
    b_FindSMO = msNamed(new QPushButton(QStringLiteral("Najít")), "b_FindSMO");
    grid->addWidget(b_FindSMO, 5, 3);
    SMOPages->addTab(names, QStringLiteral("Názvy"));

    // "Zobrazit klad SMO": the grid, its series and colour, the overlap.
    auto *show = new QWidget;
    auto *v = new QVBoxLayout(show);
    cb_ShowSMO = msNamed(new QCheckBox(QStringLiteral("Zobrazit klad SMO")), "cb_ShowSMO");
    v->addWidget(cb_ShowSMO);
    p_Scale = msNamed(new QWidget, "p_Scale");
    auto *scale = new QHBoxLayout(p_Scale);
    scale->setContentsMargins(0, 0, 0, 0);
    scale->addWidget(new QLabel(QStringLiteral("M 1 :")));
    cb_Scale = msCombo("cb_Scale", {QStringLiteral("50000"), QStringLiteral("25000"), QStringLiteral("10000"),
                                    QStringLiteral("5000")},
                       QStringLiteral("5000"));
    scale->addWidget(cb_Scale);
    scale->addWidget(new QLabel(QStringLiteral("Barva:")));
    p_SMOColor = new TMapSpacesColorPanel(QStringLiteral("p_SMOColor"));
    scale->addWidget(p_SMOColor);
    v->addWidget(p_Scale);
    cb_ShowOverlay = msNamed(new QCheckBox(QStringLiteral("Zobrazit překryv")), "cb_ShowOverlay");
    v->addWidget(cb_ShowOverlay);
    p_Overlay = msNamed(new QWidget, "p_Overlay");
    auto *overlay = new QGridLayout(p_Overlay);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->addWidget(new QLabel(QStringLiteral("dX:")), 0, 0);
    ed_dX = msNamed(new QLineEdit(QStringLiteral("0")), "ed_dX");
    overlay->addWidget(ed_dX, 0, 1);
    overlay->addWidget(new QLabel(QStringLiteral("(m)")), 0, 2);
    overlay->addWidget(new QLabel(QStringLiteral("dY:")), 1, 0);
    ed_dY = msNamed(new QLineEdit(QStringLiteral("0")), "ed_dY");
    overlay->addWidget(ed_dY, 1, 1);
    overlay->addWidget(new QLabel(QStringLiteral("(m)")), 1, 2);
    overlay->addWidget(new QLabel(QStringLiteral("Barva:")), 2, 0);
    p_OverlayColor = new TMapSpacesColorPanel(QStringLiteral("p_OverlayColor"));
    overlay->addWidget(p_OverlayColor, 2, 1);
    v->addWidget(p_Overlay);
    v->addStretch(1);
    SMOPages->addTab(show, QStringLiteral("Zobrazit klad SMO"));

    // The handlers write the tool's properties unless the tool is filling
    // the controls.
    auto write = [this](const char *property, const QString &text) {
        TMapSpacesFrame *t = tool();
        if (!t || Setting)
            return;
        // Either decimal separator; a text that is no number leaves the
        // property as it was (the property system would read it as 0).
        QString number = text.trimmed();
        // The conversion below knows just the point as decimal separator, so "12,5" is turned into
        // "12.5" first.
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        number.toDouble(&ok);
        // While a number is being typed the field may be empty or hold a lone minus sign. Such
        // states write nothing, and the property keeps its last valid value.
        if (ok)
            t->SetPropertyStringByName(QLatin1String(property), number);
    };
    // The enabling is refreshed even while openForm fills the controls; just the write to the tool
    // is held back.
    connect(cb_ShowSMO, &QCheckBox::toggled, this, [this](bool on) {
        if (TMapSpacesFrame *t = tool(); t && !Setting)
            t->SetShowSMO(on);
        UpdateEnabling();
    });
    connect(cb_ShowOverlay, &QCheckBox::toggled, this, [this](bool on) {
        if (TMapSpacesFrame *t = tool(); t && !Setting)
            t->SetShowSMOOverlay(on);
        UpdateEnabling();
    });
    // The helper is captured by value because it is local to this function, while the connections
    // live as long as the controls.
    connect(cb_Scale, &QComboBox::currentTextChanged, this,
            [write](const QString &text) { write("ShowSMOScale", text); });
    connect(ed_dX, &QLineEdit::textChanged, this, [write](const QString &text) { write("ShowSMOOverlayH", text); });
    connect(ed_dY, &QLineEdit::textChanged, this, [write](const QString &text) { write("ShowSMOOverlayV", text); });
    // Needs no test of Setting, since a panel reports colours chosen by the user and not those
    // given to SetColor.
    p_SMOColor->onChosen = [this](quint32 c) {
        if (TMapSpacesFrame *t = tool())
            t->SetShowSMOColor(int(c));
    };
    p_OverlayColor->onChosen = [this](quint32 c) {
        if (TMapSpacesFrame *t = tool())
            t->SetShowSMOOverlayColor(int(c));
    };
    // Passes just the abbreviation; SetFindSMOName reads the column and row from the window
    // itself.
    connect(b_FindSMO, &QPushButton::clicked, this, [this] {
        if (TMapSpacesFrame *t = tool())
            t->SetFindSMOName(cb_Abbrev->currentText());
    });
    // Brings the panels in line with the boxes, which start unchecked: the scale and overlap
    // panels are hidden until the grid is switched on.
    UpdateEnabling();
}

// Builds either cadastral tab from the same code. The flag selects the tool's accessors, and the
// tab passed in must be a member of this window, because the handlers keep its address.
void TMapSpaces_Form::buildCadastralTab(QWidget *page, TMapSpacesCadastralTab &tab, bool gusterberg)
{
    auto *grid = new QGridLayout(page);
    tab.l_Name = new QLabel(QStringLiteral("Mimo klad"));
    tab.l_Name->setObjectName(QStringLiteral("l_Name"));
    QFont big = tab.l_Name->font();
    big.setBold(true);
    tab.l_Name->setFont(big);
    grid->addWidget(tab.l_Name, 0, 0, 1, 4);
    tab.cb_Show = msNamed(new QCheckBox(QStringLiteral("Zobrazit klad")), "cb_Show");
    grid->addWidget(tab.cb_Show, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Barva:")), 1, 2);
    tab.p_Color = new TMapSpacesColorPanel(QStringLiteral("p_Color"));
    grid->addWidget(tab.p_Color, 1, 3);
    tab.cb_Sections = msNamed(new QCheckBox(QStringLiteral("Zobrazit Sekce")), "cb_Sections");
    grid->addWidget(tab.cb_Sections, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Barva:")), 2, 2);
    tab.p_SectionsColor = new TMapSpacesColorPanel(QStringLiteral("p_SectionsColor"));
    grid->addWidget(tab.p_SectionsColor, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Hledání:")), 3, 0, 1, 4);
    tab.cb_Quadrant = msNamed(new QComboBox, "cb_Quadrant");
    tab.cb_Column = msNamed(new QComboBox, "cb_Column");
    tab.cb_Sheet = msNamed(new QComboBox, "cb_Sheet");
    grid->addWidget(tab.cb_Quadrant, 4, 0);
    grid->addWidget(tab.cb_Column, 4, 1);
    grid->addWidget(tab.cb_Sheet, 4, 2, 1, 2);
    tab.l_Section = msNamed(new QLabel(QStringLiteral("Sekce:")), "l_Section");
    grid->addWidget(tab.l_Section, 5, 0);
    // Offers 1 to 20, the range that findCadastral accepts for a section.
    tab.cb_Section = msCombo("cb_Section", msNumbers(1, 20), QStringLiteral("1"));
    grid->addWidget(tab.cb_Section, 5, 1);
    tab.b_Find = msNamed(new QPushButton(QStringLiteral("Najít")), "b_Find");
    grid->addWidget(tab.b_Find, 5, 3);
    grid->setRowStretch(6, 1);

    TMapSpacesCadastralTab *t = &tab;
    // The grid is asked for when a list is used, not here, so building the window reads no file.
    auto gridOf = [this, gusterberg]() -> TMaps_SK * {
        TMapSpacesFrame *f = tool();
        return f ? (gusterberg ? f->Gusterberg() : f->Stepan()) : nullptr;
    };
    connect(tab.cb_Show, &QCheckBox::toggled, this, [this, gusterberg](bool on) {
        TMapSpacesFrame *f = tool();
        if (!f || Setting)
            return;
        gusterberg ? f->SetShowGusterberg(on) : f->SetShowStepan(on);
    });
    connect(tab.cb_Sections, &QCheckBox::toggled, this, [this, gusterberg, t](bool on) {
        TMapSpacesFrame *f = tool();
        if (!f)
            return;
        // Done even while the controls are being filled, because the visible section controls must
        // match the box whoever changed it.
        ShowSectionControls(*t);
        if (!Setting)
            gusterberg ? f->SetShowGusterbergSections(on) : f->SetShowStepanSections(on);
    });
    tab.p_Color->onChosen = [this, gusterberg](quint32 c) {
        if (TMapSpacesFrame *f = tool())
            gusterberg ? f->SetShowGusterbergColor(int(c)) : f->SetShowStepanColor(int(c));
    };
    tab.p_SectionsColor->onChosen = [this, gusterberg](quint32 c) {
        if (TMapSpacesFrame *f = tool())
            gusterberg ? f->SetShowGusterbergSectionsColor(int(c)) : f->SetShowStepanSectionsColor(int(c));
    };
    // This signal comes from a choice by the user and not from clear, addItem or setCurrentIndex.
    // The lists can therefore be refilled in code without running these handlers.
    connect(tab.cb_Quadrant, &QComboBox::activated, this, [this, t, gridOf](int) {
        if (tool())
            QuadrantClick(*t, gridOf());
    });
    connect(tab.cb_Column, &QComboBox::activated, this, [this, t, gridOf](int) {
        if (tool())
            ColumnClick(*t, gridOf());
    });
    connect(tab.b_Find, &QPushButton::clicked, this, [this, t, gusterberg] {
        TMapSpacesFrame *f = tool();
        if (!f)
            return;
        // The sheet's name is enough here: a section chosen in the tab is read later by
        // findCadastral.
        const QString name = t->cb_Sheet->currentText();
        gusterberg ? f->SetFindGusterbergName(name) : f->SetFindStepanName(name);
    });
}

void TMapSpaces_Form::UpdateEnabling()
{
    // The overlap controls show just when both boxes are checked. Switching the grid off disables
    // the overlap box but keeps its check, so the choice returns with the grid.
    const bool grid = cb_ShowSMO->isChecked();
    p_Scale->setVisible(grid);
    cb_ShowOverlay->setEnabled(grid);
    p_Overlay->setVisible(grid && cb_ShowOverlay->isChecked());
}

// First step of the chain from quadrant to column to sheet. It refills the columns, selects the
// first and lets ColumnClick refill the sheets, so the three lists stay consistent. Without a grid
// the columns and sheets end up empty.
void TMapSpaces_Form::QuadrantClick(TMapSpacesCadastralTab &tab, TMaps_SK *grid)
{
    tab.cb_Column->clear();
    if (TEntity *quadrant = msGroupNamed(grid, tab.cb_Quadrant->currentText()))
        for (TElement *column : quadrant->Children())
            tab.cb_Column->addItem(column->GetName());
    tab.cb_Column->setCurrentIndex(tab.cb_Column->count() > 0 ? 0 : -1);
    ColumnClick(tab, grid);
}

void TMapSpaces_Form::ColumnClick(TMapSpacesCadastralTab &tab, TMaps_SK *grid)
{
    tab.cb_Sheet->clear();
    // Looks the column up from the grid each time instead of keeping pointers to its groups. If
    // either name is not found the sheet list stays empty.
    TEntity *column = msGroupNamed(msGroupNamed(grid, tab.cb_Quadrant->currentText()), tab.cb_Column->currentText());
    if (column)
        for (TElement *sheet : column->Children())
            tab.cb_Sheet->addItem(sheet->GetName());
    tab.cb_Sheet->setCurrentIndex(tab.cb_Sheet->count() > 0 ? 0 : -1);
}

void TMapSpaces_Form::ShowSectionControls(TMapSpacesCadastralTab &tab)
{
    const bool on = tab.cb_Sections->isChecked();
    tab.l_Section->setVisible(on);
    tab.cb_Section->setVisible(on);
}

// Closing is posted as a message because closeForm deletes this window, which must not happen
// inside its own event. The tool names itself as the sender, and on_tm_Hide accepts no other.
void TMapSpaces_Form::closeEvent(QCloseEvent *event)
{
    if (TMapSpacesFrame *t = tool())
        t->PostMsg(tm_Hide, t, nullptr, false);
    event->accept();
}

// ------------------------------------------------------------------ tool

PLUVO_DEFINE_CLASS(TMapSpacesFrame, TPluvoFrame, "t_MapSpacesFrame")

void TMapSpacesFrame::declareProperties(PropertyTable<TMapSpacesFrame> &t)
{
    // These names are also used as text elsewhere: the handlers for the scale and the two overlap
    // distances write by name, and openForm reads the distances by name.
    t.add("FormLeft", &Self::FormLeft, &Self::SetFormLeft);
    t.add("FormTop", &Self::FormTop, &Self::SetFormTop);
    t.add("ShowSMO", &Self::ShowSMO, &Self::SetShowSMO);
    t.add("ShowSMOScale", &Self::ShowSMOScale, &Self::SetShowSMOScale);
    t.add("ShowSMOColor", &Self::ShowSMOColor, &Self::SetShowSMOColor);
    t.add("ShowSMOOverlay", &Self::ShowSMOOverlay, &Self::SetShowSMOOverlay);
    t.add("ShowSMOOverlayColor", &Self::ShowSMOOverlayColor, &Self::SetShowSMOOverlayColor);
    t.add("ShowSMOOverlayH", &Self::ShowSMOOverlayH, &Self::SetShowSMOOverlayH);
    t.add("ShowSMOOverlayV", &Self::ShowSMOOverlayV, &Self::SetShowSMOOverlayV);
    t.add("ShowGusterberg", &Self::ShowGusterberg, &Self::SetShowGusterberg);
    t.add("ShowGusterbergSections", &Self::ShowGusterbergSections, &Self::SetShowGusterbergSections);
    t.add("ShowGusterbergColor", &Self::ShowGusterbergColor, &Self::SetShowGusterbergColor);
    t.add("ShowGusterbergSectionsColor", &Self::ShowGusterbergSectionsColor, &Self::SetShowGusterbergSectionsColor);
    t.add("ShowStepan", &Self::ShowStepan, &Self::SetShowStepan);
    t.add("ShowStepanSections", &Self::ShowStepanSections, &Self::SetShowStepanSections);
    t.add("ShowStepanColor", &Self::ShowStepanColor, &Self::SetShowStepanColor);
    t.add("ShowStepanSectionsColor", &Self::ShowStepanSectionsColor, &Self::SetShowStepanSectionsColor);
    // Assigning one of these performs the search at once. Nothing is stored, so there is nothing
    // to read back.
    t.writeOnly("FindSMOName", &Self::SetFindSMOName);
    t.writeOnly("FindGusterbergName", &Self::SetFindGusterbergName);
    t.writeOnly("FindStepanName", &Self::SetFindStepanName);
}

TMapSpacesFrame::TMapSpacesFrame() = default;

TMapSpacesFrame::~TMapSpacesFrame()
{
    // Covers a window that is still open when the tool goes; with none open the pointer is null
    // and nothing happens.
    delete m_form.data();
}

// Returns false when the choice is cancelled. The dialog signals that with an invalid colour, and
// the caller's colour is then left as it was.
bool TMapSpacesFrame::ChooseColor(QColor &color)
{
    if (g_mapSpacesColorChooser)
        return g_mapSpacesColorChooser(color);
    const QColor chosen = QColorDialog::getColor(color, nullptr, kMapSpacesCaption);
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

// An empty function brings the dialog back.
void TMapSpacesFrame::SetColorChooser(std::function<bool(QColor &)> chooser)
{
    g_mapSpacesColorChooser = std::move(chooser);
}

// ----------------------------------------------------------- the systems

namespace {

// Marks the tool as reading a sheet system for the time of one read,
// whatever way the read ends.
class MapSpacesLoading {
public:
    // A plain flag and not a counter: a second guard inside the first would clear it when it ends,
    // so reads must not be nested.
    explicit MapSpacesLoading(bool &flag) : m_flag(flag) { m_flag = true; }
    ~MapSpacesLoading() { m_flag = false; }
    // A copy would clear the flag at its own end, while the read is still going on.
    MapSpacesLoading(const MapSpacesLoading &) = delete;
    MapSpacesLoading &operator=(const MapSpacesLoading &) = delete;

private:
    bool &m_flag;
};

} // namespace

TSMO *TMapSpacesFrame::SMO()
{
    if (!m_smo.get() && !m_smoTried) {
        // Set before the read, so that neither a failure nor a call arriving during the read
        // starts another one. The error is therefore shown once and not at every mouse move.
        m_smoTried = true;
        MapSpacesLoading loading(m_loading);
        // The child is attached before the file is read, so later calls get it even if the file
        // has a bad line. While the read runs it is only partly filled, which is why mouse moves
        // check m_loading.
        TSMO *smo = m_smo.getOrCreate(*this, QStringLiteral("SMO"));
        QString error;
        // The sheets of the lines before a bad one stay.
        if (!smo->Create_SMO_50_ByScript(DiskPath(ExpandProgramPath(QStringLiteral("MAPLSMO.TXT"))), &error))
            port::showError(error);
    }
    return m_smo.get();
}

// Reads a grid at its first use and returns the attached child afterwards. Unlike SMO(), it
// attaches nothing until the whole load has succeeded, so a failed load gives null now and on
// later calls.
TMaps_SK *TMapSpacesFrame::cadastralGrid(ChildField<TMaps_SK> &field, bool &tried, const QString &file,
                                         const QString &name)
{
    if (!field.get() && !tried) {
        tried = true;
        MapSpacesLoading loading(m_loading);
        QString message;
        std::unique_ptr<TMaps_SK> grid = LoadCadastralGrid(DiskPath(ExpandProgramPath(file)), &message);
        if (grid) {
            grid->SetName(name);
            // Ownership passes from the local pointer to the child field; the name is set before
            // that.
            field.replace(*this, grid.release());
        } else {
            port::showError(message);
        }
    }
    return field.get();
}

TMaps_SK *TMapSpacesFrame::Gusterberg()
{
    return cadastralGrid(m_gusterberg, m_gusterbergTried, QStringLiteral("KYR\\Klady\\Gusterberg.zuk"),
                         QStringLiteral("Gusterberg"));
}

TMaps_SK *TMapSpacesFrame::Stepan()
{
    return cadastralGrid(m_stepan, m_stepanTried, QStringLiteral("KYR\\Klady\\Stepan.zuk"),
                         QStringLiteral("Stepan"));
}

// One renderer serves both cadastral grids, and DrawGrids sets its colours and input anew for
// each. It is also compared by address in on_tm_Done, to tell its messages from those of the map's
// own renderers.
TInterpretMap_SK *TMapSpacesFrame::SKInterpret()
{
    if (!m_skInterpret.get()) {
        TInterpretMap_SK *renderer = m_skInterpret.getOrCreate(*this, QStringLiteral("SKInterpret"));
        renderer->NoSelect = true;
    }
    return m_skInterpret.get();
}

void TMapSpacesFrame::SetShowGusterbergSections(bool on)
{
    // The tool's value is kept even if the grid cannot be loaded. Setting the property, even to
    // false, asks for the grid and so may read its file; the grid needs the value too, because the
    // search looks at the grid's own setting.
    m_showGusterbergSections = on;
    if (TMaps_SK *grid = Gusterberg())
        grid->SetSections(on);
}

void TMapSpacesFrame::SetShowStepanSections(bool on)
{
    m_showStepanSections = on;
    if (TMaps_SK *grid = Stepan())
        grid->SetSections(on);
}

// ------------------------------------------------------------- the frame

QToolButton *TMapSpacesFrame::But() const
{
    return m_button;
}

void TMapSpacesFrame::CreateFrame()
{
    // Without desktop widgets there is no button, so m_button stays as it was and must be tested
    // before use.
    if (!DesktopWidgetsAvailable())
        return;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("MapSpaces_Frame"));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QToolButton(frame);
    button->setObjectName(QStringLiteral("But"));
    button->setToolTip(kMapSpacesCaption);
    button->setText(QStringLiteral("KL"));
    button->setCheckable(true);
    button->setAutoRaise(true);
    layout->addWidget(button);
    // The handler holds a weak reference, so a click after the tool has gone does nothing.
    WeakRef<TMapSpacesFrame> self(this);
    // clicked is sent for the user's action and not for setChecked. openForm and closeForm can
    // thus set the button without calling themselves again.
    QObject::connect(button, &QToolButton::clicked, button, [self](bool down) {
        if (TMapSpacesFrame *f = self.get())
            f->SetActiveProperty(down);
    });
    m_button = button;
    SetFrame(frame);
}

// ------------------------------------------------------------ the window

void TMapSpacesFrame::SetActiveProperty(bool on)
{
    if (on)
        openForm();
    else
        closeForm();
}

void TMapSpacesFrame::openForm()
{
    if (!DesktopWidgetsAvailable())
        return;
    // If the window is already open it is reused and just refilled. The stored position applies to
    // a newly made window, so an open one is not moved back.
    if (!m_form) {
        m_form = new TMapSpaces_Form(this);
        m_form->move(m_formLeft, m_formTop);
    }
    TMapSpaces_Form *form = m_form;
    // From here until the flag is cleared the change signals write nothing to the tool. Otherwise
    // filling one control could overwrite settings that have not been shown yet.
    form->Setting = true;

    // The abbreviations of every 1:50000 sheet, sorted, duplicates kept.
    QStringList abbrevs;
    // Walks the matrix by columns and then sheets. The cast relies on each child of the matrix
    // being an entity, while sheets of another class are skipped.
    if (TSMO *smo = SMO())
        if (TSpaceMatrix *matrix = smo->ExistingMatrix())
            for (TElement *column : matrix->Children())
                for (TElement *sheet : static_cast<TEntity *>(column)->Children())
                    if (auto *s50 = dynamic_cast<TSMO_50 *>(sheet))
                        abbrevs << s50->Zkratka();
    std::sort(abbrevs.begin(), abbrevs.end());
    form->cb_Abbrev->clear();
    form->cb_Abbrev->addItems(abbrevs);
    form->cb_Abbrev->setCurrentIndex(abbrevs.isEmpty() ? -1 : 0);

    form->cb_ShowSMO->setChecked(m_showSMO);
    // A scale that is not among the four offered gives index -1 and shows as an empty box; the
    // property itself keeps its value.
    form->cb_Scale->setCurrentIndex(form->cb_Scale->findText(QString::number(m_showSMOScale)));
    form->p_SMOColor->SetColor(quint32(m_showSMOColor));
    form->cb_ShowOverlay->setChecked(m_showSMOOverlay);
    // Taken through the property system, so the field shows the same text form that its handler
    // writes back.
    form->ed_dX->setText(GetPropertyStringByName(QStringLiteral("ShowSMOOverlayH")));
    form->ed_dY->setText(GetPropertyStringByName(QStringLiteral("ShowSMOOverlayV")));
    form->p_OverlayColor->SetColor(quint32(m_showSMOOverlayColor));
    form->UpdateEnabling();
    struct Side {
        // A reference, so that the loops below fill the tabs of the window and not copies of them.
        TMapSpacesCadastralTab &tab;
        bool show, sections;
        int color, sectionsColor;
        TMaps_SK *grid;
    };
    // Asking for both grids here reads their files at the first opening, whether or not they are
    // set to be shown.
    const Side sides[] = {
        {form->Gusterberg, m_showGusterberg, m_showGusterbergSections, m_showGusterbergColor,
         m_showGusterbergSectionsColor, Gusterberg()},
        {form->Stepan, m_showStepan, m_showStepanSections, m_showStepanColor, m_showStepanSectionsColor, Stepan()},
    };
    for (const Side &side : sides) {
        side.tab.cb_Show->setChecked(side.show);
        side.tab.cb_Sections->setChecked(side.sections);
        side.tab.p_Color->SetColor(quint32(side.color));
        side.tab.p_SectionsColor->SetColor(quint32(side.sectionsColor));
        // Called directly as well, because a box that already has the wanted state sends no
        // toggled signal.
        form->ShowSectionControls(side.tab);
    }
    for (const Side &side : sides) {
        side.tab.cb_Quadrant->clear();
        if (side.grid)
            for (TElement *quadrant : side.grid->Children())
                side.tab.cb_Quadrant->addItem(quadrant->GetName());
        side.tab.cb_Quadrant->setCurrentIndex(side.tab.cb_Quadrant->count() > 0 ? 0 : -1);
        // Fills the columns and sheets for the quadrant just selected; setting the index in code
        // does not trigger that.
        form->QuadrantClick(side.tab, side.grid);
    }
    // Must be cleared before the user can reach the controls, or their changes would be ignored.
    form->Setting = false;
    form->show();
    if (m_button)
        m_button->setChecked(true);
}

// The position is saved before the window is deleted, so the next opening returns to it. The
// button is released even if no window was open.
void TMapSpacesFrame::closeForm()
{
    if (m_form) {
        m_formLeft = m_form->x();
        m_formTop = m_form->y();
        // The other methods test m_form, so it has to read as null once the window is gone.
        delete m_form.data();
    }
    if (m_button)
        m_button->setChecked(false);
}

// ------------------------------------------------------------- messages

void TMapSpacesFrame::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    // The base class comes first and may handle or change the message, hence the tests of both
    // before tm_Hide is looked at.
    TPluvoFrame::HandleMessage(message, handled);
    if (!handled && message && message->Message() == tm_Hide)
        on_tm_Hide(message, handled);
}

void TMapSpacesFrame::on_tm_Hide(TPluvoMessage *&message, bool &handled)
{
    // A request to hide from any other sender is left unhandled.
    if (message->Sender() != this)
        return;
    closeForm();
    handled = true;
}

void TMapSpacesFrame::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    TPluvoFrame::On_tm_Review(message, handled);
    // Arms the drawing of the grids; on_tm_Done waits for the map to be finished so that the lines
    // lie on top of it.
    m_waitForDone = true;
}

void TMapSpacesFrame::on_tm_Done(TPluvoMessage *&message, bool &handled)
{
    TPluvoFrame::on_tm_Done(message, handled);
    // Only the end of the window's drawing, not of the tool's own renderer.
    auto *renderer = message ? dynamic_cast<TInterpret *>(message->Sender()) : nullptr;
    // Passes over ends that no review asked for, senders that are not renderers, and the tool's
    // own renderer, which DrawGrids runs itself.
    if (!m_waitForDone || !renderer || renderer == m_skInterpret.get())
        return;
    // Cleared before drawing, so an end reported while the grids are drawn cannot start them
    // again. One review leads to at most one drawing.
    m_waitForDone = false;
    if (TDevice *device = Device()) {
        DrawGrids(device);
        // The lines are now in the device, and the owners are asked to bring the changed picture
        // to the screen.
        PostMsgToOwners(tm_RePaint, nullptr, false);
    }
}

void TMapSpacesFrame::DrawGrids(TDevice *device)
{
    if (!device)
        return;
    struct Cadastral {
        bool show;
        // A pointer to the accessor and not the grid itself, so that the file of a grid that is
        // switched off is not read for drawing.
        TMaps_SK *(TMapSpacesFrame::*grid)();
        bool sections;
        int color, sectionsColor;
    };
    const Cadastral grids[] = {
        {m_showGusterberg, &TMapSpacesFrame::Gusterberg, m_showGusterbergSections, m_showGusterbergColor,
         m_showGusterbergSectionsColor},
        {m_showStepan, &TMapSpacesFrame::Stepan, m_showStepanSections, m_showStepanColor, m_showStepanSectionsColor},
    };
    for (const Cadastral &c : grids) {
        if (!c.show)
            continue;
        TMaps_SK *grid = (this->*c.grid)();
        if (!grid)
            continue;
        // The shared renderer gets its settings for this grid before the run. Afterwards its input
        // is taken away and it is closed, so it does not hold on to the grid or carry it into the
        // next round.
        TInterpretMap_SK *renderer = SKInterpret();
        renderer->ShowSections = c.sections;
        renderer->Color = c.color;
        renderer->SectionsColor = c.sectionsColor;
        renderer->Reset(device);
        renderer->SetInput(grid);
        renderer->DoIt();
        renderer->SetInput(nullptr);
        renderer->Close();
    }
    // The SMO lines come last and so lie over the cadastral grids. They are computed from the view
    // and the settings alone, without reading the SMO sheet file.
    if (!m_showSMO)
        return;
    TPageProjection *projection = device->Projection();
    if (!projection)
        return;
    // Lines are asked for just within the clipped part of the model in view, which bounds the work
    // by what is seen.
    const TDoubleRect view = projection->GetCLipModelView();
    const auto lines = SmoGridLines(view.MinX, view.MinY, view.MaxX, view.MaxY, m_showSMOScale, m_showSMOOverlay,
                                    m_showSMOOverlayH, m_showSMOOverlayV);
    device->SetXorMode(false);
    for (const TSmoGridLine &line : lines) {
        // The pen is set for each line, since grid and overlap lines may follow one another in the
        // list.
        const int color = line.Overlap ? m_showSMOOverlayColor : m_showSMOColor;
        device->SetPen(QPen(RGBToQColor(quint32(color)), 1, Qt::SolidLine));
        device->MoveTo(line.X1, line.Y1);
        device->LineTo(line.X2, line.Y2);
    }
}

void TMapSpacesFrame::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    TPluvoFrame::On_tm_MouseMove(event, handled);
    TDevice *device = Device();
    // Names are looked up just while the window is open. During a read the sheet system may be
    // half filled, so moves arriving then are dropped.
    if (!m_form || m_loading || !device || !event)
        return;
    TPageProjection *projection = device->Projection();
    if (!projection)
        return;
    const TDoubleCoord at = projection->GetModelPoint(event->X(), event->Y());
    ShowNamesAt(at.X, at.Y);
}

void TMapSpacesFrame::ShowNamesAt(double x, double y)
{
    TMapSpaces_Form *form = m_form;
    if (!form)
        return;
    // Looks up just the system whose tab is in front, so a move of the mouse costs one search and
    // not three.
    switch (form->PageControl->currentIndex()) {
    case 0:
        if (TSMO *smo = SMO()) {
            QString n50, n25, n10, n5, n2;
            smo->GetSMONamesByCoord(x, y, n50, n25, n10, n5, n2);
            form->l_50->setText(n50);
            form->l_25->setText(n25);
            form->l_10->setText(n10);
            form->l_5->setText(n5);
            form->l_2->setText(n2);
        }
        break;
    case 1: form->Gusterberg.l_Name->setText(CadastralNameAt(Gusterberg(), x, y)); break;
    case 2: form->Stepan.l_Name->setText(CadastralNameAt(Stepan(), x, y)); break;
    default: break;
    }
}

// -------------------------------------------------------------- finding

TElement *TMapSpacesFrame::mapWindow() const
{
    // Up through the first owners: the tool list (an envelope standing for
    // its technology), the monitor group, the window's tools, the window.
    const TElement *e = this;
    // The limit of eight steps ends the walk even if owners should form a ring. Each round moves
    // up first and tests afterwards, so the tool itself is never taken for the window.
    for (int depth = 0; depth < 8 && e; ++depth) {
        if (auto *envelope = dynamic_cast<const TEnvelopeEntity *>(e))
            e = envelope->Owner();
        else
            e = e->GetOwnersCount() > 0 ? e->GetOwnerEntity(0) : nullptr;
        // The window is recognised by having the property that a search needs, not by its class,
        // so any owner that offers it will do.
        if (e && e->classInfo().property(QStringLiteral("ElementForProjection")))
            return const_cast<TElement *>(e);
    }
    return nullptr;
}

void TMapSpacesFrame::fitWindowTo(TElement *element)
{
    TElement *window = mapWindow();
    if (!window || !element)
        return;
    SetObjectPropertyByName(window, QStringLiteral("ElementForProjection"), element);
    // The queued work is carried out before returning, while the element still exists. Callers
    // pass temporary elements that they delete right after this call.
    ProcessPendingMessages();
}

void TMapSpacesFrame::SetFindSMOName(const QString &abbrev)
{
    TSMO *smo = SMO();
    TSMO_50 *sheet = smo ? smo->Get_SMO_50_ByAbbrev(abbrev) : nullptr;
    if (!sheet || !mapWindow())
        return;
    // Without an open window column and row are 0, which selects the sheet in the north-east
    // corner.
    const int c = m_form ? m_form->cb_Col->currentText().toInt() : 0;
    const int r = m_form ? m_form->cb_Row->currentText().toInt() : 0;
    // The 1:5000 sheet at the column and row, counted from the 1:50000
    // sheet's east and north edges.
    auto rect = std::make_unique<TRectEntity>();
    // Columns count towards the west and rows towards the south. For column 2 and row 3 the box
    // runs from 7500 to 5000 m west of the east edge and from 8000 to 6000 m south of the north
    // edge.
    const double maxX = sheet->MaxX() - 2500.0 * c, maxY = sheet->MaxY() - 2000.0 * r;
    TRectangle *box = rect->GetRect();
    box->SetMinX(maxX - 2500.0);
    box->SetMinY(maxY - 2000.0);
    box->SetMaxX(maxX);
    box->SetMaxY(maxY);
    fitWindowTo(rect.get());
}

void TMapSpacesFrame::findCadastral(TMaps_SK *grid, const QString &name, const TMapSpacesCadastralTab *tab)
{
    TMap_SK *sheet = grid ? grid->GetMapByName(name) : nullptr;
    if (!sheet || !mapWindow())
        return;
    // Without a tab there is no section to read, so the search falls back to the whole sheet even
    // when sections are on.
    if (grid->Sections() && tab) {
        // A section that is not a whole number from 1 to 20 leaves the view.
        const std::optional<int> section = SectionOfText(tab->cb_Section->currentText());
        if (!section)
            return;
        // The section is made just for this search and is deleted on return, after fitWindowTo has
        // processed the messages.
        std::unique_ptr<TMap_SK> part(sheet->CreateSection(*section));
        fitWindowTo(part.get());
        return;
    }
    fitWindowTo(sheet);
}

void TMapSpacesFrame::SetFindGusterbergName(const QString &name)
{
    // With the window closed the tab is null and the search works from the name alone, so the
    // property can also be set without opening the window.
    findCadastral(Gusterberg(), name, m_form ? &m_form->Gusterberg : nullptr);
}

void TMapSpacesFrame::SetFindStepanName(const QString &name)
{
    findCadastral(Stepan(), name, m_form ? &m_form->Stepan : nullptr);
}

void RegisterMapSpacesFrameClasses()
{
    RegisterElementClasses<TMapSpacesFrame>();
}

} // namespace vorem::shell
