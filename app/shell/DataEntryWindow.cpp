#include "app/shell/DataEntryWindow.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/unit/CelekZeSlozky.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/VypisPohledu.h"
#include "forest/views/e_PohybKurzoru.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/core/world/e_World.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QVBoxLayout>

namespace vorem::shell {

using namespace pluvo;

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
    if (quint32(colour) & 0xFF000000u)
        return QColor(200, 200, 200);
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

namespace {

class DesktopMeasure final : public MereniTextu {
public:
    int sirka(const QString &text, const QString &font, int pointSize) const override
    {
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
    explicit GridModel(TStringGridMuj &grid) : m_grid(grid) {}
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_grid.RowCount(); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_grid.ColCount(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return m_grid.Cell(index.column(), index.row());
        return {};
    }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TStringGridMuj &m_grid;
};

// ------------------------------------------------------------ painting

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const VzhledBunky look = m_grid.DrawCell(index.column(), index.row(), r.width(), r.height(), active);
    painter->save();
    painter->fillRect(r, ColourOf(look.pozadi));
    const DesktopMeasure measure;
    const RozvrzeniTextu layout =
        ZalomText(look.text, r.width(), r.height(), look.zarovnani, look.pismo, look.velikost, measure);
    const QFont font = DesktopFont(look.pismo, layout.velikost, look.tucne);
    painter->setFont(font);
    painter->setPen(ColourOf(look.barvaPisma));
    painter->setClipRect(r);
    const int ascent = QFontMetrics(font).ascent();
    for (const RadekTextu &line : layout.radky)
        painter->drawText(r.left() + line.x, r.top() + 1 + line.y + ascent, line.text);
    if (look.editovana) {
        // The caret of the cell editor after the text.
        const int x = layout.radky.empty() ? 2 : layout.radky.back().x + QFontMetrics(font).horizontalAdvance(layout.radky.back().text);
        painter->drawLine(r.left() + x + 1, r.top() + 3, r.left() + x + 1, r.bottom() - 3);
    }
    // The error box goes over the text, so that its figure stays legible.
    if (look.chyba > 0) {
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
    painter->setPen(QColor(160, 160, 160));
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

// ------------------------------------------------------------ view

GridView::GridView(TStringGridMuj &grid, QWidget *parent)
    : QTableView(parent), m_grid(grid), m_delegate(new GridCellDelegate(grid, this)), m_model(new GridModel(grid))
{
    m_model->setParent(this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    refresh();
}

void GridView::refresh()
{
    m_model->reset();
    m_grid.PrizpusobVyskyRadku(DesktopMeasure());
    for (int c = 0; c < m_grid.ColCount(); ++c)
        setColumnWidth(c, m_grid.ColWidth(c));
    for (int r = 0; r < m_grid.RowCount(); ++r)
        setRowHeight(r, m_grid.RowHeight(r));
    followGrid();
    viewport()->update();
}

void GridView::followGrid()
{
    const QModelIndex current = m_model->index(m_grid.Row(), m_grid.Col());
    if (current.isValid())
        scrollTo(current);
    viewport()->update();
}

void GridView::keyPressEvent(QKeyEvent *event)
{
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
    m_grid.MouseDown(event->position().toPoint());
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid())
        m_grid.PresunNaBunku(at.column(), at.row());
    setFocus();
    followGrid();
}

void GridView::focusInEvent(QFocusEvent *event)
{
    m_delegate->active = true;
    QTableView::focusInEvent(event);
}

void GridView::focusOutEvent(QFocusEvent *event)
{
    m_delegate->active = false;
    m_grid.DoExit();
    QTableView::focusOutEvent(event);
}

// ------------------------------------------------------------ window

// The window as the cursor rules see it: its one grid.
class DataEntryWindow::Form final : public SeznamOvladacu {
public:
    explicit Form(DataEntryWindow &window) : m_window(window) {}
    void Aktivuj(int index) override
    {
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
    : QWidget(parent), m_grid(new TStringGridMuj), m_form(std::make_unique<Form>(*this)), m_view(nullptr)
{
    if (TWorld *world = World())
        world->ObjectModel()->AddElement(m_grid);
    TEtaz *storey = unit.LHC()->EtazkdyzJe();
    NastavGridDrevin(*m_grid, storey ? static_cast<TLesniMnozina *>(storey->DrevinaMN()) : nullptr);
    m_form->pridej({QString::fromLatin1(kGridDrevin), true, m_grid, false});
    m_grid->SetFormular(m_form.get());

    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    TLHC *lhc = unit.LHC();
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
    m_grid->PriZmene = [this] {
        if (m_status)
            m_status->setText(m_grid->StavovyText());
    };
    setWindowTitle(QStringLiteral("Zadání dřevin"));
    int width = 30;
    for (int c = 0; c < m_grid->ColCount(); ++c)
        width += m_grid->ColWidth(c);
    resize(std::max(width, 420), 320);
    refresh();
}

DataEntryWindow::~DataEntryWindow()
{
    m_grid->PriZmene = nullptr;
    m_grid->SetFormular(nullptr);
    if (TWorld *world = World(); world && world->ObjectModel()->IndexOf(m_grid) >= 0)
        world->ObjectModel()->FreeElement(m_grid);
}

QString DataEntryWindow::statusText() const
{
    return m_status->text();
}

void DataEntryWindow::refresh()
{
    if (m_view)
        m_view->refresh();
    m_status->setText(m_grid->StavovyText());
}

DataEntryWindow *OpenSpeciesEntryWindow(const QString &folder, const QString &stand, const QString &rulesFile)
{
    TWorld *world = World();
    if (!world)
        throw EPluvoError(QStringLiteral("Okno zadání dřevin nelze otevřít bez objektového modelu."));
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw EPluvoError(QStringLiteral("Okno zadání dřevin potřebuje plochu (okenní aplikaci)."));
    TObjectModel *model = world->ObjectModel();
    auto *unit = dynamic_cast<TLesniCelek *>(model->FindElementName(QStringLiteral("TLesniCelek")));
    QString error;
    if (!unit) {
        unit = new TLesniCelek;
        unit->SetName(QStringLiteral("TLesniCelek"));
        model->AddElement(unit);
        if (!NajdiZdrojVeSlozce(*unit, folder, error)) {
            model->FreeElement(unit);
            throw EPluvoError(error);
        }
    }
    if (!NastavRetezecNaPorost(*unit, stand, error))
        throw EPluvoError(error);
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
    auto *window = new DataEntryWindow(*unit);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->view()->setFocus();
    return window;
}

void InitDataEntryModule()
{
    RegisterElementClasses<TOknoZadaniDrevin>();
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
    return script::parameterAt(number, {"Directory", "Porost", "Pravidla"});
}

void TOknoZadaniDrevin::DoIt()
{
    vorem::shell::OpenSpeciesEntryWindow(m_directory, m_porost, m_pravidla);
}

} // namespace pluvo
