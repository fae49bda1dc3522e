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
    auto *b = new QPushButton(caption, parent);
    b->setShortcut(key);
    b->setToolTip(caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ErrorListWindow *ErrorListWindow::Show(TMapCheckSession &session)
{
    auto *window = dynamic_cast<ErrorListWindow *>(session.ListWindow());
    if (!window) {
        window = new ErrorListWindow(session, mapWidgetOf(session));
        session.SetListWindow(window);
        const QPointer<ErrorListWindow> guarded(window);
        session.SetListChanged([guarded] {
            if (guarded)
                guarded->Refill();
        });
        // Over the map, at its right edge below its bars, once the map
        // window stands where the window manager put it.
        const QPointer<ErrorListWindow> placed(window);
        QTimer::singleShot(150, window, [placed] {
            QWidget *map = placed ? placed->parentWidget() : nullptr;
            if (!map)
                return;
            const QRect frame = map->frameGeometry();
            placed->move(std::max(frame.left(), frame.right() - placed->width() - 40), frame.top() + 120);
        });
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
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { selected(row); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { selected(m_list->row(item)); });
}

void ErrorListWindow::Refill()
{
    TMapCheckSession *session = m_session.get();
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
    const QString why = session->Repair(m_list->currentRow());
    if (!why.isEmpty())
        port::showMessage(why);
}

} // namespace vorem::shell
