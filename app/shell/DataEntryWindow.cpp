/*
 * Opens a species entry grid for one stand and a read-only list of a stand's column values, both
 * over one forest unit in the object model. Opening finds or loads the unit, settles the stand,
 * moves the unit's chain of current elements onto it and then builds the window. That chain is
 * shared, so a single entry window may exist and the list puts the chain back after reading.
 * GridView passes keys and painting to a grid object whose row 0 is the title. Unsaved edits are
 * found by comparing the shown texts with a snapshot.
 */
#include "app/shell/DataEntryWindow.h"

#include "app/shell/QuitQuestion.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/unit/CelekZeSlozky.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/VypisPohledu.h"
#include "forest/views/e_LHCPrezCele.h"
#include "forest/views/e_PohybKurzoru.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorem::shell {

using namespace pluvo;

// The family is the system font whatever name is passed; only size and weight follow the
// arguments. Sizes below 1 are raised to 1, because QFont does not accept a point size of zero or
// less.
QFont DesktopFont(const QString &formFont, int pointSize, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // "Small Fonts" was the bitmap font of small captions: the same family
    // as the cells, only its size differs.
    Q_UNUSED(formFont);
    font.setPointSize(std::max(1, pointSize));
    font.setBold(bold);
    return font;
}

// Plain colours carry red in the lowest byte, then green, then blue: 0x0000FF becomes pure red and
// 0xFF0000 pure blue. The named system colours are matched before that, as their values are not
// such a triple.
QColor ColourOf(TColor colour)
{
    switch (colour) {
    case clInfoBk:
        return QColor(255, 255, 225);
    case cl3DLight:
        return QColor(227, 227, 227);
    case clBtnFace:
        return QColor(240, 240, 240);
    default:
        break;
    }
    // A set top byte marks a value that is no plain colour; those not named above all become one
    // light grey.
    if (quint32(colour) & 0xFF000000u)
        return QColor(200, 200, 200);
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

namespace {

// Gives the layout code text sizes measured with the same fonts that paintCell() draws with, so
// row heights and line breaks fit the screen.
class DesktopMeasure final : public MereniTextu {
public:
    int sirka(const QString &text, const QString &font, int pointSize) const override
    {
        // Text in the cell font is measured bold, other text in normal weight.
        return QFontMetrics(DesktopFont(font, pointSize, font == QLatin1String(kPismoBunek)))
            .horizontalAdvance(text);
    }
    int vyska(const QString &font, int pointSize) const override
    {
        return QFontMetrics(DesktopFont(font, pointSize, false)).height();
    }
};

} // namespace

// ------------------------------------------------------------ model

class GridModel final : public QAbstractTableModel {
public:
    // Holds only a reference: the rows stay in the grid, which has to outlive the model.
    explicit GridModel(TStringGridMuj &grid) : m_grid(grid) {}
    // The grid's rows below its title row.
    int rowCount(const QModelIndex &parent) const override
    {
        // Model row 0 is grid row 1. A grid of 5 rows gives 4 here, and an empty grid gives 0
        // instead of -1. A valid parent has no children, as Qt expects of a table.
        return parent.isValid() ? 0 : std::max(0, m_grid.RowCount() - 1);
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_grid.ColCount(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Serves only the plain text. Colours, fonts and error marks do not pass through the
        // model; the delegate asks the grid for them.
        if (role == Qt::DisplayRole)
            return m_grid.Cell(index.column(), index.row() + 1);
        return {};
    }
    void reset()
    {
        // Nothing is changed between the two calls, because the data lives in the grid. The pair
        // makes the view ask for the row and column counts again.
        beginResetModel();
        endResetModel();
    }

private:
    TStringGridMuj &m_grid;
};

// ------------------------------------------------------------ painting

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintCell(painter, option.rect, index.column(), index.row() + 1);
}

// Takes grid coordinates, so the delegate calls it with the row raised by one and the title row
// calls it with row 0. The grid decides on the look; this method only draws it.
void GridCellDelegate::paintCell(QPainter *painter, const QRect &r, int col, int row) const
{
    const VzhledBunky look = m_grid.DrawCell(col, row, r.width(), r.height(), active);
    painter->save();
    painter->fillRect(r, ColourOf(look.pozadi));
    const DesktopMeasure measure;
    // The layout may settle on another point size than the one asked for, so the font below is
    // made from layout.velikost and not from look.velikost.
    const RozvrzeniTextu layout =
        ZalomText(look.text, r.width(), r.height(), look.zarovnani, look.pismo, look.velikost, measure);
    const QFont font = DesktopFont(look.pismo, layout.velikost, look.tucne);
    painter->setFont(font);
    painter->setPen(ColourOf(look.barvaPisma));
    painter->setClipRect(r);
    // drawText() takes the baseline and not the top of a line. For a cell at y 20, a line at 0 and
    // an ascent of 11 the baseline is 20 + 1 + 0 + 11 = 32.
    const int ascent = QFontMetrics(font).ascent();
    for (const RadekTextu &line : layout.radky)
        painter->drawText(r.left() + line.x, r.top() + 1 + line.y + ascent, line.text);
    // The caret stands behind the last line: one that starts at 2 and is 30 wide puts it at 33
    // from the left edge. Without text it uses 2 as the start.
    if (look.editovana) {
        // The caret of the cell editor after the text.
        const int x = layout.radky.empty() ? 2 : layout.radky.back().x + QFontMetrics(font).horizontalAdvance(layout.radky.back().text);
        painter->drawLine(r.left() + x + 1, r.top() + 3, r.left() + x + 1, r.bottom() - 3);
    }
    // The error box goes over the text, so that its figure stays legible.
    if (look.chyba > 0) {
        // The shape is given relative to the cell, so each point is moved by the cell's corner
        // before it is drawn.
        QPolygon shape;
        for (const QPoint &p : look.chybovyTvar)
            shape << r.topLeft() + p;
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 0, 0));
        painter->drawPolygon(shape);
        painter->setPen(Qt::black);
        const QFont small = DesktopFont(QString::fromLatin1(kPismoNadpisu), 7, false);
        painter->setFont(small);
        painter->drawText(r.topLeft() + look.mistoChyby + QPoint(1, QFontMetrics(small).ascent()),
                          QString::number(look.chyba));
    }
    // Only the right and bottom edges are drawn, because the neighbours to the left and above
    // supply the other two; a full frame would double the lines.
    painter->setPen(QColor(160, 160, 160));
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

// ------------------------------------------------------------ view

GridTitleRow::GridTitleRow(TStringGridMuj &grid, const GridCellDelegate &cells, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_grid(grid), m_cells(cells)
{
    // The title row is a picture of grid row 0, so the header's own clicking, resizing and
    // highlighting are switched off and the grid's column widths stay in force.
    setSectionsClickable(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setHighlightSections(false);
}

QSize GridTitleRow::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // The height comes from the grid, whose title may wrap over several lines; a grid without rows
    // gets a title row of height 0.
    size.setHeight(m_grid.RowCount() > 0 ? m_grid.RowHeight(0) : 0);
    return size;
}

void GridTitleRow::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (m_grid.RowCount() > 0)
        m_cells.paintCell(painter, rect, logicalIndex, 0);
}

GridView::GridView(TStringGridMuj &grid, QWidget *parent)
    : QTableView(parent), m_grid(grid), m_delegate(new GridCellDelegate(grid, this)), m_model(new GridModel(grid)),
      m_titleRow(new GridTitleRow(grid, *m_delegate, this))
{
    // GridModel is created without a parent, so the view takes ownership of it here.
    m_model->setParent(this);
    setHorizontalHeader(m_titleRow);
    setModel(m_model);
    setItemDelegate(m_delegate);
    verticalHeader()->hide();
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    // Copies the column widths and row heights from the grid, which needs the model and the header
    // to be in place.
    refresh();
}

void GridView::refresh()
{
    // The order matters: the reset gives the view the new row count, the grid then works out its
    // heights with the screen fonts, and only after that can the sizes be copied. Grid row r sets
    // view row r - 1, because the title row has its own widget.
    m_model->reset();
    m_grid.PrizpusobVyskyRadku(DesktopMeasure());
    for (int c = 0; c < m_grid.ColCount(); ++c)
        setColumnWidth(c, m_grid.ColWidth(c));
    for (int r = 1; r < m_grid.RowCount(); ++r)
        setRowHeight(r - 1, m_grid.RowHeight(r));
    // The title row's height may have changed with the column titles.
    m_titleRow->updateGeometry();
    // Recomputes the scroll ranges from the new sizes before followGrid() scrolls to the current
    // cell.
    updateGeometries();
    followGrid();
    viewport()->update();
}

void GridView::followGrid()
{
    // With the grid on its title row this asks for row -1, the index is invalid and no scrolling
    // takes place; the repaint still does.
    const QModelIndex current = m_model->index(m_grid.Row() - 1, m_grid.Col());
    if (current.isValid())
        scrollTo(current);
    viewport()->update();
    m_titleRow->viewport()->update();
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // The grid hears of each key before it is interpreted. Arrows only work out a wanted cell,
    // which goes to PresunNaBunku() at the end without a range check here: Left in column 0 asks
    // for column -1.
    m_grid.KeyDown();
    int col = m_grid.Col();
    int row = m_grid.Row();
    switch (event->key()) {
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter goes to the grid as a carriage return. The full refresh() after it renews the row
        // count and heights as well, where a mere repaint would keep the old ones.
        QChar key(u'\r');
        m_grid.KeyPress(key);
        refresh();
        return;
    }
    case Qt::Key_Backspace: {
        QChar key(8);
        m_grid.KeyPress(key);
        viewport()->update();
        return;
    }
    default:
        // One event can carry several characters, and the grid takes them one at a time. Only the
        // first is tested for being printable, which leaves control keys to the base class.
        if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
            for (QChar key : event->text())
                m_grid.KeyPress(key);
            if (event->text() == QLatin1String("$"))
                refresh();
            viewport()->update();
            return;
        }
        QTableView::keyPressEvent(event);
        return;
    }
    m_grid.PresunNaBunku(col, row);
    followGrid();
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    // The grid counts from its own top, the title row included.
    m_grid.MouseDown(event->position().toPoint() + QPoint(0, m_titleRow->height()));
    // The event counts from the viewport, which starts below the title row, so indexAt() takes the
    // position unchanged and the row is raised by one for the grid.
    const QModelIndex at = indexAt(event->position().toPoint());
    const bool moved = at.isValid() && m_grid.PresunNaBunku(at.column(), at.row() + 1);
    setFocus();
    followGrid();
    // Comes last, when the new cell is current and visible, and only when the click really moved
    // the cursor.
    if (moved && m_grid.OnClick)
        m_grid.OnClick();
}

void GridView::focusInEvent(QFocusEvent *event)
{
    // DrawCell() receives this flag with each cell, so the grid can draw itself differently while
    // it has the keyboard.
    m_delegate->active = true;
    QTableView::focusInEvent(event);
}

void GridView::focusOutEvent(QFocusEvent *event)
{
    // The flag is cleared first, so what DoExit() causes to be painted already shows the grid as
    // inactive.
    m_delegate->active = false;
    m_grid.DoExit();
    QTableView::focusOutEvent(event);
}

// ------------------------------------------------------------ window

namespace {

// The one data-entry window open: its rows are elements of the compartment
// the unit holds, so no other compartment may be read while it is open.
QPointer<DataEntryWindow> &openEntryWindow()
{
    // A QPointer turns null by itself when the window is deleted, so no caller sees a dead one.
    static QPointer<DataEntryWindow> window;
    return window;
}

std::function<bool(QString &)> &standQuestion()
{
    // Empty until SetStandQuestion() fills it; AskStand() then calls it in place of the dialog.
    static std::function<bool(QString &)> question;
    return question;
}

// The chain's first stand group, storey, species and afforestation rows
// current, as the flat view and the grid expect them after a stand was
// chosen.
void firstCurrentInEntrySet(TLesniMnozina *set)
{
    if (set && set->GetCount() > 0)
        set->SetAktualniPrvek(set->Get(0));
}

// Puts the unit's chain on the stand. A compartment the unit holds already
// is not read again, so that values typed into it and not stored yet stay;
// another one is read from the store, after the data-entry window (whose
// rows belong to the held compartment) was closed with its question.
bool putUnitOnStand(TLesniCelek &unit, const QString &stand, QString &error)
{
    // Splits the designation into a number, one character and the rest, with blanks allowed
    // between them: "12B3a" and " 12 B 3a " both give 12, B and 3a.
    static const QRegularExpression parts(QStringLiteral("^\\s*(\\d+)\\s*(\\S)\\s*(\\S+)\\s*$"));
    const QRegularExpressionMatch m = parts.match(stand);
    TOddeleni *held = unit.LHC() ? unit.LHC()->OddeleniKdyzJe() : nullptr;
    // A text that does not match takes this path too, so the error for it comes from
    // NastavRetezecNaPorost().
    if (!m.hasMatch() || !held || held->ODD() != m.captured(1).toInt()) {
        if (DataEntryWindow *window = openEntryWindow()) {
            window->close();
            // A window that agrees to close clears this pointer in its closeEvent(), even though
            // its deletion comes later. If the pointer is still set, the person cancelled or the
            // store failed, and the chain stays where it is.
            if (openEntryWindow()) {
                error = QStringLiteral("Okno zadání dřevin porostu ") + window->stand() +
                        QStringLiteral(" je otevřené; zavřete je, než otevřete jiné oddělení.");
                return false;
            }
        }
        return NastavRetezecNaPorost(unit, stand, error);
    }
    // Both elements are looked up before anything is made current, so a stand that does not exist
    // leaves the chain unchanged.
    TElement *dil = held->DilecMN()->PrvekPodleHodnotyProperty(QStringLiteral("DIL"), m.captured(2));
    auto *por = dil ? dynamic_cast<TPorost *>(dynamic_cast<TDilec *>(dil)->PorostMN()->PrvekPodleHodnotyProperty(
                          QStringLiteral("POR"), m.captured(3)))
                    : nullptr;
    if (!por) {
        error = QStringLiteral("Porost ") + stand.trimmed() + QStringLiteral(" v oddělení ") + m.captured(1) +
                QStringLiteral(" není.");
        return false;
    }
    // From here on the chain is set from the top down, since each level is reached through the
    // current element of the one above. A stand without groups or storeys ends the walk early and
    // still counts as success.
    held->DilecMN()->SetAktualniPrvek(dil);
    dynamic_cast<TDilec *>(dil)->PorostMN()->SetAktualniPrvek(por);
    TPorostniSkupinaMN *groups = por->ExistujiciPorostniSkupinaMN();
    firstCurrentInEntrySet(groups);
    auto *group = groups ? dynamic_cast<TPorostniSkupina *>(groups->AktualniPrvek()) : nullptr;
    TEtazMN *storeys = group ? group->ExistujiciEtazMN() : nullptr;
    firstCurrentInEntrySet(storeys);
    if (auto *storey = storeys ? dynamic_cast<TEtaz *>(storeys->AktualniPrvek()) : nullptr) {
        firstCurrentInEntrySet(storey->ExistujiciDrevinaMN());
        firstCurrentInEntrySet(storey->ExistujiciZalesneniMN());
    }
    return true;
}

// The designation of the stand the unit's chain is on ("1A1"); empty
// without one.
QString currentStandOf(TLesniCelek &unit)
{
    // Each level has to be present; a chain that stops at the middle part gives an empty text and
    // not half a designation.
    TLHC *lhc = unit.LHC();
    if (!lhc || !lhc->OddeleniKdyzJe() || !lhc->DileckdyzJe() || !lhc->PorostkdyzJe())
        return QString();
    return lhc->OddeleniKdyzJe()->GetPropertyStringByName(QStringLiteral("ODD")).trimmed() +
           lhc->DileckdyzJe()->GetPropertyStringByName(QStringLiteral("DIL")).trimmed() +
           lhc->PorostkdyzJe()->GetPropertyStringByName(QStringLiteral("POR")).trimmed();
}

// The unit the windows show: the one open in the object model, else the
// plan of the folder opened into it — without a folder the sample plan
// beside the program, else a folder the person chooses. None when the
// person cancelled; raises EPluvoError when the folder holds no plan.
TLesniCelek *unitForWindows(const QString &folder)
{
    TWorld *world = World();
    if (!world)
        throw EPluvoError(QStringLiteral("Okno plánu nelze otevřít bez objektového modelu."));
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw EPluvoError(QStringLiteral("Okno plánu potřebuje plochu (okenní aplikaci)."));
    TObjectModel *model = world->ObjectModel();
    // A unit that is open already wins, and the folder passed in is then not looked at.
    if (auto *unit = dynamic_cast<TLesniCelek *>(model->FindElementName(QStringLiteral("TLesniCelek"))))
        return unit;
    QString source = folder;
    if (source.isEmpty()) {
        const QString sample = QDir(ProgramFolder()).filePath(QStringLiteral("vzor/LHP"));
        if (QFileInfo(sample).isDir())
            source = sample;
        else if (!port::host().chooseFolder(QStringLiteral("Složka dat LHP"), source) || source.isEmpty())
            return nullptr;
    }
    auto *unit = new TLesniCelek;
    unit->SetName(QStringLiteral("TLesniCelek"));
    // The unit joins the object model before its data is found. When that fails it is freed again,
    // because the next call would otherwise find this empty unit by its name and return it.
    model->AddElement(unit);
    QString error;
    if (!NajdiZdrojVeSlozce(*unit, source, error)) {
        model->FreeElement(unit);
        throw EPluvoError(error);
    }
    return unit;
}

// The stand given, else the one the person names (the unit's current one,
// else "1A1", proposed); empty when the person cancelled.
QString standFor(TLesniCelek &unit, const QString &given)
{
    if (!given.trimmed().isEmpty())
        return given.trimmed();
    // Proposes the current stand. An answer of blanks alone trims to an empty text, which the
    // callers treat like a cancel.
    QString stand = currentStandOf(unit);
    if (stand.isEmpty())
        stand = QStringLiteral("1A1");
    if (!AskStand(stand))
        return QString();
    return stand.trimmed();
}

} // namespace

bool AskStand(QString &stand)
{
    // An installed question replaces the dialog entirely, and its result is returned as it is.
    if (standQuestion())
        return standQuestion()(stand);
    bool ok = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), QStringLiteral("Porost"),
                                                 QStringLiteral("Označení porostu (oddělení, dílec, porost):"),
                                                 QLineEdit::Normal, stand, &ok);
    // On a cancel the caller's text keeps its old value.
    if (!ok)
        return false;
    stand = answer;
    return true;
}

void SetStandQuestion(std::function<bool(QString &stand)> question)
{
    standQuestion() = std::move(question);
}

// The window as the cursor rules see it: its one grid.
class DataEntryWindow::Form final : public SeznamOvladacu {
public:
    explicit Form(DataEntryWindow &window) : m_window(window) {}
    void Aktivuj(int index) override
    {
        // The base class records the change first. The view is tested because the form is made
        // before it and the destructor sets the pointer to null.
        SeznamOvladacu::Aktivuj(index);
        if (m_window.m_view)
            m_window.m_view->setFocus();
    }
    void Obnov() override
    {
        SeznamOvladacu::Obnov();
        m_window.refresh();
    }

private:
    DataEntryWindow &m_window;
};

DataEntryWindow::DataEntryWindow(TLesniCelek &unit, QWidget *parent)
    : QWidget(parent), m_grid(std::make_unique<TStringGridMuj>()), m_unit(&unit), m_form(std::make_unique<Form>(*this)),
      m_view(nullptr)
{
    // The unit has to have its LHC already, which the opening function ensures by putting it on a
    // stand. A missing storey is allowed: the grid then gets a null set.
    TEtaz *storey = unit.LHC()->EtazkdyzJe();
    NastavGridDrevin(*m_grid, storey ? static_cast<TLesniMnozina *>(storey->DrevinaMN()) : nullptr);
    m_form->pridej({QString::fromLatin1(kGridDrevin), true, m_grid.get(), false});
    m_grid->SetFormular(m_form.get());

    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    TLHC *lhc = unit.LHC();
    // Kept as the window's identity: save() compares it with the compartment the unit holds at
    // that time, and dropUnsavedEdits() reads it again by this number.
    m_compartment = lhc->OddeleniKdyzJe() ? lhc->OddeleniKdyzJe()->ODD() : 0;
    m_stand = currentStandOf(unit);
    m_title->setText(QStringLiteral("Dřeviny porostu %1%2%3, skupina %4, etáž %5")
                         .arg(lhc->OddeleniKdyzJe() ? lhc->OddeleniKdyzJe()->GetPropertyStringByName(QStringLiteral("ODD")) : QString(),
                              lhc->DileckdyzJe() ? lhc->DileckdyzJe()->GetPropertyStringByName(QStringLiteral("DIL")) : QString(),
                              lhc->PorostkdyzJe() ? lhc->PorostkdyzJe()->GetPropertyStringByName(QStringLiteral("POR")) : QString(),
                              lhc->PorostniSkupinakdyzJe() ? lhc->PorostniSkupinakdyzJe()->GetPropertyStringByName(QStringLiteral("PSK")) : QString(),
                              storey ? storey->GetPropertyStringByName(QStringLiteral("ETAZ")).trimmed() : QString()));
    layout->addWidget(m_title);
    m_view = new GridView(*m_grid, this);
    layout->addWidget(m_view, 1);
    m_status = new QLabel(this);
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setMinimumHeight(22);
    layout->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    m_saveButton = new QPushButton(QStringLiteral("&Uložit"), this);
    m_saveButton->setObjectName(QStringLiteral("b_Ulozit"));
    m_saveButton->setToolTip(QStringLiteral("Uložit zadané hodnoty do dat LHP (Ctrl+S)"));
    // A button that took the focus would send the grid a focusOutEvent() and with it DoExit()
    // before the click is handled. Neither button can, so the cell editor is still open when
    // save() or closeEvent() looks at it.
    m_saveButton->setFocusPolicy(Qt::NoFocus);
    auto *closeButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    closeButton->setObjectName(QStringLiteral("b_Zavrit"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    buttons->addStretch(1);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto *saveKey = new QAction(this);
    saveKey->setShortcut(QKeySequence::Save);
    saveKey->setShortcutContext(Qt::WindowShortcut);
    connect(saveKey, &QAction::triggered, this, [this] { save(); });
    addAction(saveKey);
    m_grid->PriZmene = [this] {
        if (m_status)
            showGridStatus();
    };
    setWindowTitle(QStringLiteral("Zadání dřevin – porost ") + m_stand);
    // Closed, and so asked about values not stored, before the program ends.
    setProperty(kAsksBeforeQuit, true);
    // The width is 30 plus all column widths, but at least 420: columns of 300 in total give 330
    // and so 420, columns of 600 give 630.
    int width = 30;
    for (int c = 0; c < m_grid->ColCount(); ++c)
        width += m_grid->ColWidth(c);
    resize(std::max(width, 420), 340);
    // A store open for reading only (said, with the whole path, when it
    // opened) takes no edit: the grid is read-only, as over a set another
    // computer holds for writing, so that nothing typed waits for a save
    // that cannot be; the button and the status line say why, the status
    // line by the file's name, so that the window keeps its width.
    if (const QString file = unit.SouborJenProCteni(); !file.isEmpty()) {
        m_grid->SetPouzeCteni(true);
        m_saveButton->setEnabled(false);
        m_saveButton->setToolTip(QStringLiteral("Data LHP jsou otevřena jen pro čtení: ") + JenProCteniText(file));
        m_readOnlyNote = QStringLiteral("Data LHP jsou otevřena jen pro čtení: ") +
                         JenProCteniText(QFileInfo(file).fileName()) + QLatin1Char('.');
    }
    // The snapshot is taken after the first refresh, so a window just opened counts as unchanged.
    // The window registers itself as the open one only when it is complete.
    refresh();
    m_stored = shownValues();
    openEntryWindow() = this;
}

DataEntryWindow::~DataEntryWindow()
{
    // The test keeps a window that closed earlier from clearing the entry of a newer one, since
    // deletion may follow the closing with a delay.
    if (openEntryWindow() == this)
        openEntryWindow() = nullptr;
    // Both links back into the window are cut while the grid still exists, so nothing the grid
    // does during the teardown reaches a window that is half destroyed.
    m_grid->PriZmene = nullptr;
    m_grid->SetFormular(nullptr);
    // The view goes before the grid it paints.
    delete m_view;
    m_view = nullptr;
}

QString DataEntryWindow::statusText() const
{
    return m_status->text();
}

void DataEntryWindow::refresh()
{
    if (m_view)
        m_view->refresh();
    showGridStatus();
}

void DataEntryWindow::showGridStatus()
{
    // What the grid says of the last key; else, over a plan open for
    // reading only, why nothing can be typed.
    const QString said = m_grid->StavovyText();
    m_status->setText(said.isEmpty() ? m_readOnlyNote : said);
}

// The snapshot starts with the row count, followed by the cells below the title row by row: 3 rows
// and 4 columns give 1 + 2 * 4 = 9 texts.
QStringList DataEntryWindow::shownValues() const
{
    QStringList values;
    values << QString::number(m_grid->RowCount());
    for (int r = 1; r < m_grid->RowCount(); ++r)
        for (int c = 0; c < m_grid->ColCount(); ++c)
            values << m_grid->Cell(c, r);
    return values;
}

bool DataEntryWindow::hasUnsavedEdits() const
{
    // Compares what is shown and not what was typed, so a value changed and then put back is no
    // edit.
    return shownValues() != m_stored;
}

bool DataEntryWindow::save()
{
    // UlozOddeleni() is called without naming a compartment, so the unit is first checked to be
    // still on this window's one; otherwise the values of another would be stored under this
    // window's message.
    TLesniCelek *unit = m_unit;
    if (!unit || !unit->LHC() || !unit->LHC()->OddeleniKdyzJe() ||
        unit->LHC()->OddeleniKdyzJe()->ODD() != m_compartment) {
        m_status->setText(QStringLiteral("Oddělení %1 už není otevřené, hodnoty nelze uložit.").arg(m_compartment));
        return false;
    }
    if (const QString file = unit->SouborJenProCteni(); !file.isEmpty()) {
        m_status->setText(QStringLiteral("Oddělení %1 nelze uložit: %2.")
                              .arg(m_compartment)
                              .arg(JenProCteniText(QFileInfo(file).fileName())));
        return false;
    }
    // A value still in the cell editor goes into its row first.
    if (m_grid->EditaceZapnuta() && !m_grid->CellDoPropert()) {
        m_status->setText(m_grid->StavovyText());
        return false;
    }
    bool stored = false;
    QString reason;
    try {
        // A false result and an exception are handled alike, only the latter adds a reason. The
        // snapshot stays as it was, so the edits still count as unsaved.
        stored = unit->UlozOddeleni();
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    if (!stored) {
        m_status->setText(QStringLiteral("Oddělení %1 se nepodařilo uložit; data LHP zůstala, jak byla.%2")
                              .arg(m_compartment)
                              .arg(reason.isEmpty() ? QString() : QStringLiteral(" ") + reason));
        return false;
    }
    // The order counts: the snapshot is taken from the refreshed grid, and the message comes after
    // refresh(), which would replace it with the grid's status text.
    refresh();
    m_stored = shownValues();
    m_status->setText(QStringLiteral("Oddělení %1 uloženo.").arg(m_compartment));
    return true;
}

void DataEntryWindow::dropUnsavedEdits()
{
    // The rows go, and the compartment is read again as the store has it.
    m_grid->MnozinuZGridu();
    if (TLesniCelek *unit = m_unit)
        unit->OddeleniDleCisla(QString::number(m_compartment));
    // After this hasUnsavedEdits() is false, so closing the window does not ask about the dropped
    // values.
    m_stored = shownValues();
}

void DataEntryWindow::closeEvent(QCloseEvent *event)
{
    // A value still in the cell editor is put into its row first, so that the comparison below
    // takes it into account.
    if (m_grid->EditaceZapnuta())
        m_grid->CellDoPropert();
    if (hasUnsavedEdits() && !m_readOnlyNote.isEmpty()) {
        // Over a plan open for reading only nothing is typed; what the
        // cursor rules' actions changed cannot be stored and goes without
        // a question, the compartment read again as the store has it.
        dropUnsavedEdits();
    } else if (hasUnsavedEdits() && !m_unit) {
        // Another project replaced the data meanwhile: there is nothing
        // left to store the values into.
        port::showMessage(QStringLiteral("Data LHP byla mezitím zavřena; hodnoty zadané do oddělení %1 "
                                         "nelze uložit.")
                              .arg(m_compartment),
                          port::MsgIcon::Warning);
    } else if (hasUnsavedEdits()) {
        const port::MsgButton answer =
            port::host().ask(QStringLiteral("Uložit změny?"), windowTitle(),
                             int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::Cancel));
        // Cancel and a failed store both keep the window open with its values. A Yes that stores
        // and a No, which drops the edits, go on to close it.
        if (answer == port::MsgButton::Cancel || (answer == port::MsgButton::Yes && !save())) {
            event->ignore();
            return;
        }
        if (answer == port::MsgButton::No)
            dropUnsavedEdits();
    }
    // Cleared here and not left to the destructor: a window that deletes itself on close is still
    // alive when close() returns, and the callers test this pointer right after that.
    if (openEntryWindow() == this)
        openEntryWindow() = nullptr;
    event->accept();
}

// ------------------------------------------------------------ flat view

namespace {

// The kind of a column as the person reads it.
QString flatViewKindText(const QString &kind)
{
    static const QHash<QString, QString> texts = {
        {QStringLiteral("Integer"), QStringLiteral("celé číslo")}, {QStringLiteral("Int64"), QStringLiteral("celé číslo")},
        {QStringLiteral("Float"), QStringLiteral("číslo")},        {QStringLiteral("Enumeration"), QStringLiteral("ano/ne")},
        {QStringLiteral("String"), QStringLiteral("text")},        {QStringLiteral("UString"), QStringLiteral("text")},
        {QStringLiteral("LString"), QStringLiteral("text")},       {QStringLiteral("WString"), QStringLiteral("text")},
    };
    // A kind that is not in the table is shown under its own name.
    return texts.value(kind, kind);
}

} // namespace

FlatViewWindow::FlatViewWindow(TLesniCelek &unit, const QString &stand, QWidget *parent)
    : QWidget(parent), m_unit(&unit), m_stand(stand)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Hledat sloupec:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("ed_Hledat"));
    label->setBuddy(m_filter);
    auto *again = new QPushButton(QStringLiteral("&Obnovit"), this);
    again->setObjectName(QStringLiteral("b_Obnovit"));
    again->setToolTip(QStringLiteral("Načíst hodnoty znovu (F5)"));
    again->setShortcut(QKeySequence(Qt::Key_F5));
    auto *closeButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    top->addWidget(label);
    top->addWidget(m_filter, 1);
    top->addWidget(again);
    top->addWidget(closeButton);
    layout->addLayout(top);
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("PlochyPohled"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Sloupec"), QStringLiteral("Druh"), QStringLiteral("Hodnota")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);
    connect(m_filter, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(again, &QPushButton::clicked, this, [this] { refresh(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    setWindowTitle(QStringLiteral("Plochý pohled – porost ") + stand);
    resize(560, 640);
    // Loads the values once the table and the filter exist, as refresh() ends by applying the
    // filter.
    refresh();
}

void FlatViewWindow::refresh()
{
    TLesniCelek *unit = m_unit;
    QString error;
    QStringList lines;
    if (!unit)
        error = QStringLiteral("Data LHP už nejsou otevřená.");
    else if (putUnitOnStand(*unit, m_stand, error)) {
        TLHCPrezCele view;
        view.LHCpc = unit->LHC();
        lines = VypisSloupcu(view);
    }
    // The cursor rules of an open data-entry window act on the chain: it
    // goes back to that window's stand.
    if (DataEntryWindow *entry = openEntryWindow(); unit && entry && entry->stand() != m_stand) {
        // Reached only when both stands lie in the held compartment, so this changes the current
        // elements without reading the store and keeps the edits; its error text is not used.
        QString ignored;
        putUnitOnStand(*unit, entry->stand(), ignored);
    }
    // On an error the table is left as it is, so the values read before remain visible behind the
    // message.
    if (!error.isEmpty()) {
        port::host().showMessage(error, windowTitle(), port::MsgIcon::Warning);
        return;
    }
    m_table->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        // A line holds name, kind and value separated by tabs. value(c) gives an empty text for a
        // missing part, so a short line still fills all three cells.
        const QStringList cells = lines.at(row).split(QLatin1Char('\t'));
        for (int c = 0; c < 3; ++c)
            m_table->setItem(row, c, new QTableWidgetItem(c == 1 ? flatViewKindText(cells.value(c)) : cells.value(c)));
    }
    m_table->resizeColumnToContents(0);
    m_table->resizeColumnToContents(1);
    // The rows have new contents now, so which of them are hidden is decided afresh from the
    // filter text.
    applyFilter();
}

void FlatViewWindow::applyFilter()
{
    const QString text = m_filter->text().trimmed();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *name = m_table->item(row, 0);
        // An empty filter shows each row; otherwise a row stays when its column name contains the
        // text in either case, so "por" finds "POR".
        m_table->setRowHidden(row, !text.isEmpty() && !(name && name->text().contains(text, Qt::CaseInsensitive)));
    }
}

QString FlatViewWindow::value(const QString &column) const
{
    // Looks for the exact name, case included, and also in rows the filter hides. The first match
    // counts; an unknown column gives an empty text, the same as an empty value.
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (const QTableWidgetItem *name = m_table->item(row, 0); name && name->text() == column)
            return m_table->item(row, 2) ? m_table->item(row, 2)->text() : QString();
    return QString();
}

// ------------------------------------------------------------ opening

DataEntryWindow *OpenSpeciesEntryWindow(const QString &folder, const QString &stand, const QString &rulesFile)
{
    TLesniCelek *unit = unitForWindows(folder);
    if (!unit)
        return nullptr;
    const QString chosen = standFor(*unit, stand);
    if (chosen.isEmpty())
        return nullptr;
    if (DataEntryWindow *open = openEntryWindow()) {
        // One window at a time: its rows are the held compartment's.
        if (open->stand().compare(chosen, Qt::CaseInsensitive) == 0) {
            open->raise();
            open->activateWindow();
            return open;
        }
        // Another stand of the same compartment needs this close as well, because putUnitOnStand()
        // closes the window only for another compartment. If the person keeps the window, it is
        // returned instead of the one asked for.
        open->close();
        if (openEntryWindow()) {
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    QString error;
    if (!putUnitOnStand(*unit, chosen, error))
        throw EPluvoError(error);
    TObjectModel *model = World()->ObjectModel();
    // The cursor rules are read once and stay in the object model. The given file comes first,
    // then the two beside the program, and the first that exists is used; with none of them the
    // window opens without rules.
    if (!model->FindElementName(QStringLiteral("PohybKurzoru"))) {
        QStringList candidates;
        if (!rulesFile.isEmpty())
            candidates << rulesFile;
        candidates << QDir(ProgramFolder()).filePath(QStringLiteral("PohybKurzoru.zuk"))
                   << QDir(ProgramFolder()).filePath(QStringLiteral("vzor/PohybKurzoru.zuk"));
        for (const QString &file : candidates)
            if (QFileInfo::exists(file)) {
                QStringList warnings;
                if (!NactiPohybKurzoru(file, error, &warnings))
                    throw EPluvoError(error);
                break;
            }
    }
    // Built only after the chain and the rules are in place, as the constructor takes its rows
    // from the current storey.
    auto *window = new DataEntryWindow(*unit);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->view()->setFocus();
    return window;
}

FlatViewWindow *OpenFlatViewWindow(const QString &folder, const QString &stand)
{
    TLesniCelek *unit = unitForWindows(folder);
    if (!unit)
        return nullptr;
    const QString chosen = standFor(*unit, stand);
    if (chosen.isEmpty())
        return nullptr;
    QString error;
    // Checked before the window is made, so a wrong stand raises an error and leaves no empty
    // window. The window's own refresh() then sets the stand again and gives the chain back to an
    // open entry window.
    if (!putUnitOnStand(*unit, chosen, error))
        throw EPluvoError(error);
    auto *window = new FlatViewWindow(*unit, chosen);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void InitDataEntryModule()
{
    RegisterElementClasses<TOknoZadaniDrevin, TOknoPlochehoPohledu>();
}

} // namespace vorem::shell

namespace pluvo {

PLUVO_DEFINE_CLASS(TOknoZadaniDrevin, TTool, "t_OknoZadaniDrevin")

void TOknoZadaniDrevin::declareProperties(PropertyTable<TOknoZadaniDrevin> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("Porost", &Self::Porost, &Self::SetPorost);
    t.add("Pravidla", &Self::Pravidla, &Self::SetPravidla);
}

QString TOknoZadaniDrevin::NumberToPropertyName(int number)
{
    // The order of the names is the order in which a script may give the parameters without naming
    // them, so moving one changes the meaning of existing calls.
    return script::parameterAt(number, {"Directory", "Porost", "Pravidla"});
}

void TOknoZadaniDrevin::DoIt()
{
    // Failures leave as EPluvoError for whoever runs the tool; a cancelled question just ends it
    // without a window.
    vorem::shell::OpenSpeciesEntryWindow(m_directory, m_porost, m_pravidla);
}

PLUVO_DEFINE_CLASS(TOknoPlochehoPohledu, TTool, "t_OknoZadaniDrevin")

void TOknoPlochehoPohledu::declareProperties(PropertyTable<TOknoPlochehoPohledu> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("Porost", &Self::Porost, &Self::SetPorost);
}

QString TOknoPlochehoPohledu::NumberToPropertyName(int number)
{
    // Only two positions here: this window has no cursor rules and so takes no file for them.
    return script::parameterAt(number, {"Directory", "Porost"});
}

void TOknoPlochehoPohledu::DoIt()
{
    vorem::shell::OpenFlatViewWindow(m_directory, m_porost);
}

} // namespace pluvo
