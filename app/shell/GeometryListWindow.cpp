/*
 * Shows a list form as a window that stays on top, and passes row selections and button clicks
 * back to it. FormChanged rebuilds the contents from the form's state, and FormGone closes the
 * window when the form ends. The form is held by a weak reference, so it is checked before use.
 */
#include "app/shell/GeometryListWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vorem::shell {

using pluvo::TGeometryList_Form;

void GeometryListWindow::Install(bool on)
{
    if (!on) {
        TGeometryList_Form::SetWindowFactory({});
        return;
    }
    TGeometryList_Form::SetWindowFactory(
        [](TGeometryList_Form &form) -> pluvo::GeometryListView * { return new GeometryListWindow(form); });
}

GeometryListWindow::GeometryListWindow(TGeometryList_Form &form)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), m_form(&form)
{
    // Nothing else here keeps or frees the window, so it must be made with new, as the factory
    // does.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("GeometryList_Form"));
    setWindowTitle(form.Caption());
    resize(TGeometryList_Form::kWidth, TGeometryList_Form::kHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setViewMode(QListView::ListMode);
    layout->addWidget(m_list, 1);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel"));
    auto *buttons = new QHBoxLayout(m_panel);
    m_b1 = new QPushButton(m_panel);
    m_b1->setObjectName(QStringLiteral("b_1"));
    m_b2 = new QPushButton(m_panel);
    m_b2->setObjectName(QStringLiteral("b_2"));
    buttons->addWidget(m_b1);
    buttons->addWidget(m_b2);
    layout->addWidget(m_panel);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list and restoring its row also change the current row; neither may reach
        // the form as a person's choice.
        if (m_filling || row < 0)
            return;
        if (TGeometryList_Form *f = m_form.get())
            f->ListSelectItem(row);
    });
    auto click = [this](int number) {
        if (TGeometryList_Form *f = m_form.get())
            f->ButtonClick(number);
    };
    connect(m_b1, &QPushButton::clicked, this, [click] { click(1); });
    connect(m_b2, &QPushButton::clicked, this, [click] { click(2); });
    // Comes last, as it uses the list, panel and buttons made above.
    FormChanged();
}

GeometryListWindow::~GeometryListWindow()
{
    if (TGeometryList_Form *f = m_form.get())
        f->DetachView(this);
}

void GeometryListWindow::FormChanged()
{
    TGeometryList_Form *f = m_form.get();
    if (!f)
        return;
    m_filling = true;
    const int current = m_list->currentRow();
    m_list->clear();
    for (const pluvo::GeometryListItem &item : f->Items())
        m_list->addItem(item.caption);
    // The selection is kept by row number: row 4 survives a refill with 5 lines but is dropped
    // with 4.
    if (current >= 0 && current < m_list->count())
        m_list->setCurrentRow(current);
    m_filling = false;
    m_b1->setText(f->B1Caption());
    m_b2->setText(f->B2Caption());
    m_b1->setVisible(f->B1Visible());
    m_b2->setVisible(f->B2Visible());
    m_panel->setVisible(f->PanelVisible());
    setVisible(f->Visible());
}

void GeometryListWindow::FormGone()
{
    // Cleared before closing, so that closeEvent neither asks the departing form, which could
    // refuse, nor detaches from it.
    m_form = nullptr;
    close();
}

void GeometryListWindow::closeEvent(QCloseEvent *event)
{
    TGeometryList_Form *f = m_form.get();
    if (f && !f->FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (f)
        f->DetachView(this);
    // Keeps the destructor from detaching a second time.
    m_form = nullptr;
    event->accept();
}

} // namespace vorem::shell
