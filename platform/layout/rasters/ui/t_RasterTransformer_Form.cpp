/*
 * Builds the transformer's window and carries traffic both ways between it and its tool. Button
 * clicks and list ticks become writes of named tool properties, while mouse moves, releases and
 * wheel turns become view mouse messages; in the other direction the tool paints the picture and
 * the form's setters update buttons, list, gauge and cursor. The tool is looked up again at each
 * use, so the window also works with none attached. The widgets hang below one window that the
 * form deletes. A free function places such a window at the right of the screen and makes its
 * opener give way until it hides.
 */
#include "platform/layout/rasters/ui/t_RasterTransformer.h"

#include "platform/forms/WindowPlaces.h"
#include "platform/forms/e_InputEvents.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TRasterTransformer_Form, TPLUVOForm, "t_RasterTransformer")

void TRasterTransformer_Form::declareProperties(PropertyTable<TRasterTransformer_Form> &) {}

// The picture view: paints what the tool shows and hands it the mouse. A
// move with the left button down starts a drag of the view and the release
// that ends it is no click; a drag that moved nowhere is a click at its end.
class RasterTransformerView : public QWidget {
public:
    explicit RasterTransformerView(TRasterTransformer_Form &form) : m_form(form)
    {
        setObjectName(QStringLiteral("Image"));
        // Without tracking, Qt sends moves only while a button is held, and the tool would get no
        // tm_MouseMove from plain hovering.
        setMouseTracking(true);
        setMinimumSize(200, 150);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (TRasterTransformer *tool = m_form.transformer())
            tool->PaintView(painter, width(), height());
        else
            painter.fillRect(rect(), Qt::black);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // A press sends nothing to the tool yet; it only records where a drag would start. Whether
        // it becomes a drag or a click is settled by later moves or by the release.
        m_press = e->position().toPoint();
        m_pressed = e->button() == Qt::LeftButton;
        m_dragging = false;
        m_dragOvers = 0;
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        TRasterTransformer *tool = m_form.transformer();
        if (!tool)
            return;
        const QPoint at = e->position().toPoint();
        if (m_pressed && (e->buttons() & Qt::LeftButton)) {
            // One pixel of jitter still counts as a click. After a press at (10, 10), a move to
            // (11, 10) has length 1 and starts nothing, while (11, 11) has length 2 and starts the
            // drag.
            if (!m_dragging && (at - m_press).manhattanLength() > 1) {
                m_dragging = true;
                // The start and the first drag-over carry the press point, not the current one, so
                // the pixels moved before the threshold are not lost. The move that starts a drag
                // therefore sends three messages, the last of them below at the current point.
                tool->SendViewMouse(tm_StartDrag, mbLeft, m_press.x(), m_press.y());
                tool->SendViewMouse(tm_DragOver, mbLeft, m_press.x(), m_press.y());
                ++m_dragOvers;
            }
            if (m_dragging) {
                tool->SendViewMouse(tm_DragOver, mbLeft, at.x(), at.y());
                ++m_dragOvers;
                return;
            }
        }
        // Reached by hovering and by moves still under the drag threshold. mbLeft is passed here
        // whether or not a button is down.
        tool->SendViewMouse(tm_MouseMove, mbLeft, at.x(), at.y());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        TRasterTransformer *tool = m_form.transformer();
        if (!tool)
            return;
        const QPoint at = e->position().toPoint();
        const int button = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
        if (m_dragging) {
            // The drop goes out before the end of the drag, both at the release point. No
            // drag-over is sent for that point here.
            tool->SendViewMouse(tm_DragDrop, button, at.x(), at.y());
            tool->SendViewMouse(tm_DragEnd, button, at.x(), at.y());
            m_dragging = false;
            m_pressed = false;
            if (m_dragOvers == 0)
                tool->SendViewMouse(tm_MouseUp, button, at.x(), at.y());
            return;
        }
        m_pressed = false;
        tool->SendViewMouse(tm_MouseUp, button, at.x(), at.y());
    }
    void resizeEvent(QResizeEvent *) override
    {
        TRasterTransformer *tool = m_form.transformer();
        // While the tool waits for a file, a resize is not reported. Afterwards it gets the
        // message directly, within the resize event; the unique_ptr frees the message at the end
        // of the block and the handled flag is not looked at.
        if (tool && tool->TrStatus().Status != rtsWaitForFile) {
            bool handled = false;
            std::unique_ptr<TPluvoMessage> m(TPluvoMessage::CreateAll(50, tool, tool, nullptr, false));
            TPluvoMessage *message = m.get();
            tool->HandleMessage(message, handled);
        }
    }

private:
    TRasterTransformer_Form &m_form;
    QPoint m_press;
    bool m_pressed = false;
    bool m_dragging = false;
    int m_dragOvers = 0;
};

namespace {

// The form's window: the wheel anywhere on it zooms the picture.
class RasterTransformerWindow : public QWidget {
public:
    explicit RasterTransformerWindow(TRasterTransformer_Form &form) : m_form(form) {}

protected:
    void wheelEvent(QWheelEvent *e) override
    {
        auto *tool = dynamic_cast<TRasterTransformer *>(m_form.Tool());
        if (!tool)
            return;
        // The view does not handle the wheel, so Qt passes the event up to this window. The
        // coordinates are a fixed (0, 0), not the cursor's position, so the tool cannot zoom
        // around the cursor from them.
        tool->SendViewMouse(e->angleDelta().y() > 0 ? tm_MouseWheelUp : tm_MouseWheelDown, mbLeft, 0, 0);
    }

private:
    TRasterTransformer_Form &m_form;
};

// Adds a button to the bar and keeps the QAction that addWidget returns as a property of the
// button. It is stored as a QObject pointer, so a reader must ask for QObject and cast back, as
// the constructor does for b_Transform.
QToolButton *rtfButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setProperty("rtfAction", QVariant::fromValue(static_cast<QObject *>(bar->addWidget(b))));
    return b;
}

} // namespace

TRasterTransformer_Form::TRasterTransformer_Form()
{
    auto *window = new RasterTransformerWindow(*this);
    m_window = window;
    window->setWindowTitle(QStringLiteral("Transformer"));
    // Set before the window is first shown, because changing window flags hides a visible QWidget.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(window);
    layout->addWidget(bar);
    b_Open = rtfButton(bar, "b_Open", QStringLiteral("Otevřít"), QStringLiteral("Otevření nového souboru rastru"));
    b_ZoomIn = rtfButton(bar, "b_ZoomIn", QStringLiteral("+"),
                         QStringLiteral("Přiblížení pohledu ... lze použít i rolovátko myši  vpřed"));
    b_ZoomOut = rtfButton(bar, "b_ZoomOut", QStringLiteral("-"),
                          QStringLiteral("Oddálení pohledu ... lze použít i rolovátko myši vzad"));
    b_Zoom1 = rtfButton(bar, "b_Zoom1", QStringLiteral("1:1"), QStringLiteral("Zobrazení v pixelovém rozlišení 1:1"));
    b_ZoomAll = rtfButton(bar, "b_ZoomAll", QStringLiteral("Vše"), QStringLiteral("Zobrazí celý rastr"));
    b_Hand = rtfButton(bar, "b_Hand", QStringLiteral("Posun"),
                       QStringLiteral("Posun mapy ... děje se automaticky pokud nesnímáte bod"));
    b_Point = rtfButton(bar, "b_Point", QStringLiteral("Bod"), QStringLiteral("Sejmutí dvojice transformačních bodů"));
    b_Transform = rtfButton(bar, "b_Transform", QStringLiteral("Transformuj"), QString());
    b_Hand->setCheckable(true);
    b_Point->setCheckable(true);
    // Auto-exclusive works among sibling buttons that have it set, so these two form a pair and
    // the other buttons on the bar stay out of it. One of the pair is to be down at any time,
    // starting with b_Hand.
    b_Hand->setAutoExclusive(true);
    b_Point->setAutoExclusive(true);
    b_Hand->setChecked(true);
    m_transformAction = qobject_cast<QAction *>(b_Transform->property("rtfAction").value<QObject *>());
    m_transformAction->setVisible(false);

    auto *splitter = new QSplitter(Qt::Vertical, window);
    layout->addWidget(splitter, 1);
    Image = new RasterTransformerView(*this);
    splitter->addWidget(Image);
    auto *bottom = new QWidget(splitter);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    Gauge = new QProgressBar(bottom);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 1);
    Gauge->setValue(0);
    lb = new QListWidget(bottom);
    lb->setObjectName(QStringLiteral("lb"));
    StatusBar = new vorem::shell::ElidedLabel(bottom);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    bottomLayout->addWidget(Gauge);
    bottomLayout->addWidget(lb, 1);
    bottomLayout->addWidget(StatusBar);
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    window->resize(640, 560);

    // The window is the context object of these connections, so they end when it is deleted and no
    // lambda runs with a dead form.
    QObject::connect(b_Open, &QToolButton::clicked, window, [this] { writeTool("DoOpen", QStringLiteral("true")); });
    QObject::connect(b_ZoomIn, &QToolButton::clicked, window, [this] { writeTool("Zoom", QStringLiteral("IN")); });
    QObject::connect(b_ZoomOut, &QToolButton::clicked, window, [this] { writeTool("Zoom", QStringLiteral("OUT")); });
    QObject::connect(b_Zoom1, &QToolButton::clicked, window, [this] { writeTool("Zoom", QStringLiteral("1")); });
    QObject::connect(b_ZoomAll, &QToolButton::clicked, window, [this] { writeTool("Zoom", QStringLiteral("ALL")); });
    // This pair writes the same property with opposite values. It listens to clicked and not to
    // toggled, so SetHandDown can change the buttons from code without writing back to the tool.
    QObject::connect(b_Point, &QToolButton::clicked, window,
                     [this] { writeTool("WaitForCoords", QStringLiteral("true")); });
    QObject::connect(b_Hand, &QToolButton::clicked, window,
                     [this] { writeTool("WaitForCoords", QStringLiteral("false")); });
    QObject::connect(b_Transform, &QToolButton::clicked, window,
                     [this] { writeTool("DoTransform", QStringLiteral("true")); });
    // itemChanged also fires when code sets flags or check states, so SetPointLines raises
    // m_fillingList to keep its own filling from reaching the tool.
    QObject::connect(lb, &QListWidget::itemChanged, window, [this](QListWidgetItem *item) {
        if (m_fillingList)
            return;
        // The write below names no row, so the ticked item has to be the current one first;
        // ticking a box alone need not select its row.
        lb->setCurrentItem(item);
        writeTool("IDPointCheck", QStringLiteral("true"));
    });
}

// Deleting the window takes its child widgets and the connections with it; a null pointer here is
// harmless.
TRasterTransformer_Form::~TRasterTransformer_Form() { delete m_window.data(); }

// Gives null both when no tool is attached and when the tool is of another class, so callers must
// test the result.
TRasterTransformer *TRasterTransformer_Form::transformer() const
{
    return dynamic_cast<TRasterTransformer *>(Tool());
}

void TRasterTransformer_Form::writeTool(const char *property, const QString &value)
{
    if (TRasterTransformer *tool = transformer())
        tool->SetPropertyStringByName(QString::fromLatin1(property), value);
}

namespace {

// Gives the opener its place back when the tool window that moved or
// narrowed it goes, unless the person has moved or resized it since.
class GiveBackPlace : public QObject {
public:
    // Must be created after the opener got its new place: m_given is read from the opener here,
    // while the old place comes in as before. The window is the parent, so this object cannot
    // outlive it.
    GiveBackPlace(QWidget *window, QWidget *opener, QRect before)
        : QObject(window), m_opener(opener), m_before(before), m_given(opener->geometry())
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Works once, at the first hide. The opener may be gone by then, which the QPointer shows
        // as null. deleteLater is used because the object is still running its own event filter.
        if (event->type() == QEvent::Hide) {
            if (m_opener && m_opener->geometry() == m_given)
                m_opener->setGeometry(m_before);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_opener;
    QRect m_before;
    QRect m_given;
};

} // namespace

void PlaceRightBelowToolBars(QWidget *window, QWidget *opener)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        return;
    // Kept free from the screen's edges and from the tool bars.
    constexpr int kGap = 8;
    const QRect free = screen->availableGeometry();
    // The frame is known once the window manager framed the shown window;
    // before, a title bar and thin borders.
    QSize frame = window->frameGeometry().size() - window->size();
    // Without a usable frame size it is estimated from the style. A border of 4 and a title bar of
    // 24 give 8 by 32.
    if (!window->isVisible() || frame.isEmpty()) {
        const int border = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, window);
        frame = QSize(2 * border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 2 * border);
    }
    int top = free.top();
    if (opener && opener->isVisible()) {
        top = std::max(top, opener->frameGeometry().top());
        // The search is recursive, so the window test leaves out floating bars and those of child
        // windows. The lowest bottom edge among the remaining bars wins.
        for (const QToolBar *bar : opener->findChildren<QToolBar *>())
            if (bar->isVisible() && bar->window() == opener)
                top = std::max(top, bar->mapToGlobal(QPoint(0, bar->height())).y() + kGap);
    }
    // Limits the inner size so that the framed window keeps kGap at the edges. QRect::bottom() is
    // the last row inside, hence the + 1: with bottom 1039 and top 100, 1039 - 8 - 100 + 1 leaves
    // 932 rows, frame included.
    const QSize size = window->size().boundedTo(
        QSize(free.width() - 2 * kGap, free.bottom() - kGap - top + 1) - frame);
    window->resize(size.expandedTo(window->minimumSizeHint()));
    // Read back after the resize, since the window's own minimum size may have overruled the
    // request.
    const QSize whole = window->size() + frame;
    // The window must not cover the map it works on: where the opener
    // reaches into the strip the window takes at the right, the opener
    // gives that strip up while the window is open, moved to the left as
    // far as the screen lets it and then narrowed (it keeps at least half
    // the screen; a maximised one stays as it is).
    if (opener && opener->isVisible() && !opener->isMaximized() && !opener->isFullScreen()) {
        const QRect openerFrame = opener->frameGeometry();
        // With free spanning 0 to 1919 and a framed width of 648, the strip starts at 1264. An
        // opener frame from 200 to 1499 gives over = 1499 + 8 - 1264 + 1 = 244; it moves left by
        // 200 and is narrowed by the other 44, ending at 1255, eight pixels short of the strip.
        const int stripLeft = free.right() - kGap - whole.width() + 1;
        int over = openerFrame.right() + kGap - stripLeft + 1;
        // The inner max keeps the upper bound from dropping below 0, as std::clamp requires. An
        // opener already past the left edge gets a shift of 0.
        const int shift = std::clamp(openerFrame.left() - free.left(), 0, std::max(over, 0));
        if (over > 0 && opener->width() - (over - shift) >= free.width() / 2) {
            const QRect before = opener->geometry();
            over -= shift;
            opener->setGeometry(before.left() - shift, before.top(), before.width() - std::max(over, 0),
                                before.height());
            new GiveBackPlace(window, opener, before);
        }
    }
    // For a top-level widget, move() sets the corner of the frame, which is why the rectangle uses
    // the framed size.
    window->move(FittedOnScreen(QRect(QPoint(free.right() - kGap - whole.width() + 1, top), whole), free).topLeft());
}

void TRasterTransformer_Form::PlaceBelowToolBarsOf(QWidget *opener) { PlaceRightBelowToolBars(m_window, opener); }

bool TRasterTransformer_Form::Visible() const { return m_window && m_window->isVisible(); }
void TRasterTransformer_Form::SetVisible(bool on)
{
    TPLUVOForm::SetVisible(on);
    if (m_window)
        m_window->setVisible(on);
}
QString TRasterTransformer_Form::Caption() const { return m_window ? m_window->windowTitle() : QString(); }
void TRasterTransformer_Form::SetCaption(const QString &caption)
{
    if (m_window)
        m_window->setWindowTitle(caption);
}
void TRasterTransformer_Form::SetStatusText(const QString &text) { StatusBar->SetWholeText(text); }
QString TRasterTransformer_Form::StatusText() const { return StatusBar->text(); }
// A tool bar shows its buttons through their actions.
void TRasterTransformer_Form::SetTransformVisible(bool on) { m_transformAction->setVisible(on); }
bool TRasterTransformer_Form::TransformVisible() const { return m_transformAction->isVisible(); }
void TRasterTransformer_Form::SetHandDown(bool on)
{
    // Both calls are needed. Qt refuses to uncheck the checked button of an exclusive set, so for
    // false the first call does nothing and checking b_Point is what releases b_Hand.
    b_Hand->setChecked(on);
    b_Point->setChecked(!on);
}
bool TRasterTransformer_Form::HandDown() const { return b_Hand->isChecked(); }

void TRasterTransformer_Form::SetPointLines(const QStringList &lines, const QList<bool> &checked, int current)
{
    m_fillingList = true;
    // A negative current keeps the row selected so far. It must be read before clear(), which
    // resets the current row.
    const int keep = current >= 0 ? current : lb->currentRow();
    lb->clear();
    for (int i = 0; i < lines.size(); ++i) {
        auto *item = new QListWidgetItem(lines[i], lb);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Lines without an entry in checked count as ticked: three lines with a list of one false
        // give one unticked and two ticked.
        item->setCheckState(checked.value(i, true) ? Qt::Checked : Qt::Unchecked);
    }
    // If the list became shorter than the kept row, no row is selected here.
    if (keep >= 0 && keep < lb->count())
        lb->setCurrentRow(keep);
    m_fillingList = false;
}

void TRasterTransformer_Form::SetGauge(int value, int maximum)
{
    // The maximum is at least 1 because Qt shows a busy indicator for the range 0 to 0.
    Gauge->setRange(0, std::max(1, maximum));
    Gauge->setValue(value);
}

void TRasterTransformer_Form::SetViewCursor(int index)
{
    m_viewCursor = index;
    static const Qt::CursorShape shapes[] = {Qt::ForbiddenCursor, Qt::CrossCursor, Qt::OpenHandCursor,
                                             Qt::ClosedHandCursor};
    // Indexes 0 to 3 pick from the table and any other gives the arrow, while m_viewCursor keeps
    // the index as passed in.
    Image->setCursor(index >= 0 && index < 4 ? shapes[index] : Qt::ArrowCursor);
}

int TRasterTransformer_Form::ViewWidth() const { return Image->width(); }
int TRasterTransformer_Form::ViewHeight() const { return Image->height(); }
// update() only schedules a repaint, so several calls before the event loop runs are merged into
// one.
void TRasterTransformer_Form::RedrawView() { Image->update(); }

} // namespace pluvo
