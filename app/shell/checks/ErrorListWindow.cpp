/*
 * Keeps a floating list in step with a map window's check session and passes the user's steps,
 * skips and repairs on to it. Show makes the window when the session has none and registers Refill
 * as the session's callback, so a change there rebuilds the lines. Row numbers are the session's
 * item indexes, which is why the rows must stay in the session's order. The session is held weakly
 * and asked for anew in each action, because it may go with its map window while the list still
 * stands.
 */
#include "app/shell/checks/ErrorListWindow.h"

#include "app/shell/MenuBar.h"
#include "app/shell/checks/MapChecks.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/map/t_GraphicForm.h"
#include "platform/port/ui/Host.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorem::shell {

using namespace pluvo;

namespace {

QWidget *mapWidgetOf(TMapCheckSession &session)
{
    TGraphicForm *window = session.Window();
    TGraphic_Form *form = window ? window->GraphicForm() : nullptr;
    return form ? form->ExtendedWindow() : nullptr;
}

QPushButton *button(const QString &caption, const QKeySequence &key, QWidget *parent)
{
    // The caption comes before the key: setting a button's text replaces its shortcut with the
    // caption's mnemonic, or clears it.
    auto *b = new QPushButton(caption, parent);
    b->setShortcut(key);
    b->setToolTip(caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    b->setAutoDefault(false);
    return b;
}

} // namespace

QPoint ErrorListPlace(const QRect &map, const QRect &free, const QSize &frame)
{
    constexpr int kGap = 8;
    // The error fitted into the map lies in its middle, with room around.
    constexpr int kAround = 60;
    const QRect middle(map.center() - QPoint(kAround, kAround), QSize(2 * kAround + 1, 2 * kAround + 1));
    const auto onScreen = [&](int x, int y) {
        // The inner max keeps the upper bound from falling below the lower one when the frame is
        // larger than the free area, as std::clamp requires; the frame then starts at the area's
        // left or top edge.
        return QPoint(std::clamp(x, free.left(), std::max(free.left(), free.right() - frame.width() + 1)),
                      std::clamp(y, free.top(), std::max(free.top(), free.bottom() - frame.height() + 1)));
    };
    // QRect::right() is the last column inside, hence the + 1. With a map of 1920 columns from 0
    // and a frame 456 wide, right is 1919 - 8 - 456 + 1 = 1456: the frame ends at column 1911 and
    // 8 columns stay free.
    const int right = map.right() - kGap - frame.width() + 1, left = map.left() + kGap;
    const int bottom = map.bottom() - kGap - frame.height() + 1, top = map.top() + kGap;
    // Beside the map, then in its corners, the lower right one first.
    const QPoint places[] = {{map.right() + kGap, bottom},
                             {map.left() - kGap - frame.width(), bottom},
                             {right, bottom},
                             {right, top},
                             {left, bottom},
                             {left, top}};
    for (const QPoint &place : places) {
        const QRect at(place, frame);
        if (free.contains(at) && !at.intersects(middle))
            return place;
    }
    return onScreen(right, bottom);
}

ErrorListWindow *ErrorListWindow::Show(TMapCheckSession &session)
{
    auto *window = dynamic_cast<ErrorListWindow *>(session.ListWindow());
    if (!window) {
        window = new ErrorListWindow(session, mapWidgetOf(session));
        session.SetListWindow(window);
        // The session keeps this callback after the list has closed and deleted itself, so it must
        // not hold a plain pointer.
        const QPointer<ErrorListWindow> guarded(window);
        session.SetListChanged([guarded] {
            if (guarded)
                guarded->Refill();
        });
        // Clear of the error it shows, once the map window stands where the
        // window manager put it.
        const QPointer<ErrorListWindow> placed(window);
        const auto place = [placed] {
            QWidget *map = placed ? placed->parentWidget() : nullptr;
            QScreen *screen = map ? map->screen() : nullptr;
            if (!screen)
                return;
            const QSize border = placed->frameGeometry().size() - placed->size();
            placed->move(ErrorListPlace(map->frameGeometry(), screen->availableGeometry(), placed->size() + border));
        };
        // Placed at once, then again after 150 ms, when the frame's border and the map's place are
        // known. The window is the timer's context: closed before that, it takes the call with it.
        place();
        QTimer::singleShot(150, window, place);
    }
    window->Refill();
    window->show();
    window->raise();
    return window;
}

ErrorListWindow::ErrorListWindow(TMapCheckSession &session, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_session(&session)
{
    setObjectName(QStringLiteral("SeznamChyb"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Chyby mapy"));
    resize(440, 380);
    auto *layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    auto *row = new QHBoxLayout;
    m_previous = button(QStringLiteral("Předchozí"), QKeySequence(Qt::Key_PageUp), this);
    m_next = button(QStringLiteral("Další"), QKeySequence(Qt::Key_PageDown), this);
    m_skip = button(QStringLiteral("Přeskočit (SKIP-)"), QKeySequence(Qt::CTRL | Qt::Key_K), this);
    m_repair = button(QStringLiteral("Opravit"), QKeySequence(Qt::CTRL | Qt::Key_R), this);
    auto *close = button(QStringLiteral("Zavřít"), QKeySequence(Qt::Key_Escape), this);
    for (QPushButton *b : {m_previous, m_next, m_skip, m_repair, close})
        row->addWidget(b);
    layout->addLayout(row);
    connect(m_previous, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { Step(1); });
    connect(m_skip, &QPushButton::clicked, this, [this] { SkipCurrent(); });
    connect(m_repair, &QPushButton::clicked, this, [this] { RepairCurrent(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Arrow keys and clicks change the current row. Activating the line that is already current
    // changes nothing, so itemActivated is needed to fit its error into the map again.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { selected(row); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { selected(m_list->row(item)); });
}

void ErrorListWindow::Refill()
{
    TMapCheckSession *session = m_session.get();
    // Clearing the list and setting its current row both emit currentRowChanged. Without this flag
    // a refill would call Select on the session and move the map by itself.
    m_filling = true;
    m_list->clear();
    if (session) {
        for (const MapErrorItem &item : session->Items()) {
            auto *line = new QListWidgetItem(item.Text(), m_list);
            if (item.skipped)
                line->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
        m_summary->setText(QStringLiteral("Chyb: %1, známých (SKIP-): %2")
                               .arg(session->ErrorCount())
                               .arg(session->SkippedCount()));
        if (session->Current() >= 0)
            m_list->setCurrentRow(session->Current());
    } else {
        m_summary->setText(QStringLiteral("Kontrola skončila s mapovým oknem."));
    }
    m_filling = false;
    const bool any = m_list->count() > 0;
    for (QPushButton *b : {m_previous, m_next, m_skip, m_repair})
        b->setEnabled(any && session);
}

void ErrorListWindow::selected(int row)
{
    if (m_filling || row < 0)
        return;
    if (TMapCheckSession *session = m_session.get())
        session->Select(row);
}

void ErrorListWindow::Step(int offset)
{
    const int count = m_list->count();
    if (count == 0)
        return;
    // With no current row (-1) a step either way lands on row 0. At an end the row stays the same
    // and the list emits nothing, so selected is called directly.
    const int row = std::clamp(m_list->currentRow() + offset, 0, count - 1);
    if (row == m_list->currentRow())
        selected(row);
    else
        m_list->setCurrentRow(row);
}

void ErrorListWindow::SkipCurrent()
{
    if (TMapCheckSession *session = m_session.get())
        session->Skip(m_list->currentRow());
}

void ErrorListWindow::RepairCurrent()
{
    TMapCheckSession *session = m_session.get();
    if (!session || m_list->currentRow() < 0)
        return;
    // Only the returned text is used from here on: the repair lets messages run, and the session
    // may be gone.
    const QString why = session->Repair(m_list->currentRow());
    if (!why.isEmpty())
        port::showMessage(why);
}

} // namespace vorem::shell
