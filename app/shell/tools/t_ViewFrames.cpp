/*
 * Implements the small monitor and control frames placed around a drawing window, along with a
 * floating X/Y bar. The frames reach the drawing through Device() and its projection: some read
 * positions and scales from it on messages, others change it and then post tm_BreakAndReview to
 * their owners. The projections frame steps through a history of views and manages named views,
 * both held in a TProjectionInfoModel that is set from outside. Without a desktop no widgets are
 * made, so code that looks up a widget has to accept null.
 */
#include "app/shell/tools/t_ViewFrames.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/MeasureText.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/port/ui/Host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

using pluvo::PropertyTable;

namespace vorem::shell {

// The scale frame is the one class here without a declareProperties, hence its NOPROPS macro.
PLUVO_DEFINE_CLASS(TProjectionsFrame, TPluvoFrame, "t_ViewFrames")
PLUVO_DEFINE_CLASS(TCoordMonitorFrame, TPluvoFrame, "t_ViewFrames")
PLUVO_DEFINE_CLASS(TMeasureMonitorFrame, TPluvoFrame, "t_ViewFrames")
PLUVO_DEFINE_CLASS_NOPROPS(TScaleMonitorFrame, TPluvoFrame, "t_ViewFrames")
PLUVO_DEFINE_CLASS(TTestControlTool, TControlTool, "t_ViewFrames")

namespace {

// Calls the function when the watched widget is clicked or closed.
class EventHook : public QObject {
public:
    // The hook is made a child of the watched object, so it is deleted together with it and nobody
    // has to keep the pointer that new returns.
    EventHook(QObject *watched, QEvent::Type type, std::function<bool()> call)
        : QObject(watched), m_type(type), m_call(std::move(call))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A true from the function stops the event before the widget sees it; false lets it
        // through. Other event types always pass.
        return event->type() == m_type ? m_call() : false;
    }

private:
    QEvent::Type m_type;
    std::function<bool()> m_call;
};

// The parent must already have its layout, because the button is added to it here. The object name
// is what the frame later uses to find the button again.
QToolButton *speedButton(QWidget *parent, const char *name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    parent->layout()->addWidget(b);
    return b;
}

// Gives null for a missing frame as well as for an unknown name or a widget of another type, so
// callers need a single test.
template <typename T> T *child(QFrame *frame, const char *name)
{
    return frame ? frame->findChild<T *>(QLatin1String(name)) : nullptr;
}

} // namespace

// ------------------------------------------------------------ projections

void TProjectionsFrame::declareProperties(PropertyTable<TProjectionsFrame> &t)
{
    // The write-only properties below work as commands. Next and Previous ignore the text they are
    // given, while the three named ones take the name of a view.
    t.add("Projections", &Self::Projections, &Self::SetProjections).stored(false);
    t.writeOnly("Next", &Self::SetNext);
    t.writeOnly("Previous", &Self::SetPrevious);
    t.writeOnly("SetUserProjections", &Self::SetUserProjections);
    t.writeOnly("NewNamedProjection", &Self::SetNewNamedProjection);
    t.writeOnly("DeleteNamedProjection", &Self::SetDeleteNamedProjection);
    t.writeOnly("ShowNamedProjection", &Self::SetShowNamedProjection);
}

TProjectionsFrame::~TProjectionsFrame()
{
    // The window with the named views has no Qt parent, so nothing else deletes it with the frame.
    delete m_form.data();
}

void TProjectionsFrame::CreateFrame()
{
    if (!DesktopWidgetsAvailable())
        return;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Projections_Frame"));
    frame->resize(104, 23);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *previous = speedButton(frame, "b_Previous", QStringLiteral("Předchozí výřez"));
    previous->setArrowType(Qt::LeftArrow);
    // Both arrows start disabled because there is no model yet; SetButtons enables them by the
    // state of the history.
    previous->setEnabled(false);
    QToolButton *next = speedButton(frame, "b_Next", QStringLiteral("Následující výřez"));
    next->setArrowType(Qt::RightArrow);
    next->setEnabled(false);
    QToolButton *user = speedButton(frame, "b_UserProjections", QStringLiteral("Uložené pohledy"));
    user->setText(QStringLiteral("Aa"));
    user->setCheckable(true);
    // The handlers hold a weak reference, as a button may still exist when the frame element is
    // gone; a click then does nothing.
    pluvo::WeakRef<TProjectionsFrame> self(this);
    QObject::connect(previous, &QToolButton::clicked, previous, [self] {
        // The step goes through the property, and "T" is just some text to set, since SetPrevious
        // doesn't read it.
        if (TProjectionsFrame *f = self.get())
            f->SetPropertyStringByName(QStringLiteral("Previous"), QStringLiteral("T"));
    });
    QObject::connect(next, &QToolButton::clicked, next, [self] {
        if (TProjectionsFrame *f = self.get())
            f->SetPropertyStringByName(QStringLiteral("Next"), QStringLiteral("T"));
    });
    // This listens to clicked, not toggled: SetUserProjections calls setChecked on this very
    // button, which emits toggled but not clicked, so it doesn't call itself again.
    QObject::connect(user, &QToolButton::clicked, user, [self](bool on) {
        if (TProjectionsFrame *f = self.get())
            f->SetUserProjections(on);
    });
    SetFrame(frame);
}

QToolButton *TProjectionsFrame::PreviousButton()
{
    return child<QToolButton>(Frame(), "b_Previous");
}

QToolButton *TProjectionsFrame::NextButton()
{
    return child<QToolButton>(Frame(), "b_Next");
}

QToolButton *TProjectionsFrame::UserProjectionsButton()
{
    return child<QToolButton>(Frame(), "b_UserProjections");
}

pluvo::TPageProjection *TProjectionsFrame::projection() const
{
    pluvo::TDevice *device = Device();
    return device ? device->Projection() : nullptr;
}

// Setting a model also moves the drawing to the model's actual view, but only when neither X nor Y
// is 0. A null model just drops the old one and leaves the drawing as it is.
void TProjectionsFrame::SetProjections(pluvo::TProjectionInfoModel *model)
{
    m_projections = model;
    if (!model)
        return;
    pluvo::TProjectionInfoEntity *history = model->History();
    pluvo::TProjectionInfo *actual = history ? history->ActualProjectionInfo() : nullptr;
    if (actual && actual->X != 0 && actual->Y != 0) {
        CHangeProjection();
        SetButtons();
    }
}

// The history moves first, then the drawing takes its actual view and the arrows are set; in
// another order they would show the state before the step.
void TProjectionsFrame::SetPrevious(const QString &)
{
    if (pluvo::TProjectionInfoModel *model = m_projections.get()) {
        model->History()->Previous();
        CHangeProjection();
        SetButtons();
    }
}

void TProjectionsFrame::SetNext(const QString &)
{
    if (pluvo::TProjectionInfoModel *model = m_projections.get()) {
        model->History()->Next();
        CHangeProjection();
        SetButtons();
    }
}

// Shared by the history steps and the named views, so showing a named view posts no
// tm_ProjectionChanged either. The redraw request goes out even when there is no projection to
// set.
void TProjectionsFrame::applyView(const pluvo::TProjectionInfo &view)
{
    if (pluvo::TPageProjection *p = projection()) {
        p->SetCenter_X(view.X);
        p->SetCenter_Y(view.Y);
        p->SetScale(view.Scale);
        p->SetVirtualScale(view.VirtualScale);
    }
    // No tm_ProjectionChanged: stepping through the history records nothing.
    PostMsgToOwners(pluvo::tm_BreakAndReview, nullptr, false);
}

void TProjectionsFrame::CHangeProjection()
{
    pluvo::TProjectionInfoModel *model = m_projections.get();
    pluvo::TProjectionInfo *actual = model ? model->History()->ActualProjectionInfo() : nullptr;
    if (actual)
        applyView(*actual);
}

// Without a model the arrows keep their last state.
void TProjectionsFrame::SetButtons()
{
    pluvo::TProjectionInfoModel *model = m_projections.get();
    if (!model)
        return;
    pluvo::TProjectionInfoEntity *history = model->History();
    if (QToolButton *b = PreviousButton())
        b->setEnabled(!history->NoPrevious());
    if (QToolButton *b = NextButton())
        b->setEnabled(!history->NoNext());
}

void TProjectionsFrame::HandleMessage(pluvo::TPluvoMessage *&message, bool &handled)
{
    // The base goes first and may finish the message; as the pointer is passed by reference, it is
    // tested again before use.
    TPluvoFrame::HandleMessage(message, handled);
    if (handled || !message)
        return;
    if (message->Message() == pluvo::tm_Hide)
        on_tm_Hide(message, handled);
    else if (message->Message() == pluvo::tm_ProjectionChanged)
        On_tm_ProjectionCHanged(message, handled);
}

// F8 steps back and Shift+F8 steps forward. The handled flag is left as it came.
void TProjectionsFrame::On_tm_Keydown(pluvo::TPluvoKeyEvent *event, bool &handled)
{
    if (!event || event->Key() != 119) // F8
        return;
    // Shift is the first member of the shift state.
    if (event->Shift() & 1)
        SetNext(QString());
    else
        SetPrevious(QString());
}

void TProjectionsFrame::on_tm_Hide(pluvo::TPluvoMessage *&message, bool &handled)
{
    // The window's close handler posts tm_Hide with this frame as sender; a tm_Hide from another
    // sender must not close the named views.
    if (message->Sender() != this)
        return;
    SetUserProjections(false);
    handled = true;
}

void TProjectionsFrame::On_tm_ProjectionCHanged(pluvo::TPluvoMessage *&message, bool &)
{
    pluvo::TProjectionInfoModel *model = m_projections.get();
    // The view is read from the projection carried as the message's data, not from Device(). The
    // scale frame's confirm posts this message with its page projection as data.
    auto *p = dynamic_cast<pluvo::TProjection *>(message->Data());
    if (!model || !p)
        return;
    model->History()->RecordView(p->Center_X(), p->Center_Y(), p->Scale(), p->VirtualScaleValue());
    // Recording changes what lies before and after the actual view, so the arrows have to be set
    // again.
    SetButtons();
}

void TProjectionsFrame::SetNewNamedProjection(const QString &name)
{
    pluvo::TProjectionInfoModel *model = m_projections.get();
    // The list gets the name only after the model has accepted it, which keeps the two alike. When
    // the window isn't open just the model changes, and the list is filled from it at the next
    // opening.
    if (model && model->AddNamedView(name) && m_list)
        m_list->addItem(name);
}

void TProjectionsFrame::SetDeleteNamedProjection(const QString &name)
{
    pluvo::TProjectionInfoModel *model = m_projections.get();
    if (!model || !model->DeleteNamedView(name) || !m_list)
        return;
    const auto items = m_list->findItems(name, Qt::MatchExactly);
    // Deleting a QListWidgetItem also takes it out of its list. The loop is not disturbed, as it
    // runs over a separate list of the found items.
    for (QListWidgetItem *item : items)
        delete item;
}

void TProjectionsFrame::SetShowNamedProjection(const QString &name)
{
    pluvo::TProjectionInfoModel *model = m_projections.get();
    if (pluvo::TProjectionInfo *view = model ? model->NamedView(name) : nullptr)
        applyView(*view);
}

// Checks the name before it reaches the model: an empty one, or one already in the list, brings a
// message and returns the cursor to the edit field, so the person can correct it.
void TProjectionsFrame::AddCurrentView()
{
    if (!m_edit)
        return;
    const QString name = m_edit->text();
    if (name.isEmpty()) {
        port::showMessage(QStringLiteral("Zadejte Název !"));
        m_edit->setFocus();
        return;
    }
    if (m_list && !m_list->findItems(name, Qt::MatchExactly).isEmpty()) {
        port::showMessage(QStringLiteral("Název ") + name + QStringLiteral(" již existuje!"));
        m_edit->setFocus();
        return;
    }
    SetNewNamedProjection(name);
}

// Opens or closes the window with the named views and keeps the checkable button in step, whether
// the call came from that button, a property or the window's own closing.
void TProjectionsFrame::SetUserProjections(bool on)
{
    if (!on) {
        // The window is deleted, not hidden, so the next opening builds it anew with the default
        // text "Pohled". Deleting null does nothing, which makes a second call harmless.
        delete m_form.data();
        if (QToolButton *b = UserProjectionsButton())
            b->setChecked(false);
        return;
    }
    if (!DesktopWidgetsAvailable())
        return;
    if (!m_form) {
        auto *form = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        form->setObjectName(QStringLiteral("NamedProjections_Form"));
        form->setWindowTitle(QStringLiteral("Uložené pohledy"));
        form->resize(152, 261);
        auto *layout = new QVBoxLayout(form);
        m_edit = new QLineEdit(QStringLiteral("Pohled"), form);
        m_edit->setObjectName(QStringLiteral("Edit"));
        layout->addWidget(m_edit);
        auto *add = new QPushButton(QStringLiteral("Přidat aktuální výřez"), form);
        add->setObjectName(QStringLiteral("b_Add"));
        layout->addWidget(add);
        auto *remove = new QPushButton(QStringLiteral("Odstranit vybraný"), form);
        remove->setObjectName(QStringLiteral("b_Delete"));
        layout->addWidget(remove);
        m_list = new QListWidget(form);
        m_list->setObjectName(QStringLiteral("ListBox"));
        layout->addWidget(m_list, 1);
        pluvo::WeakRef<TProjectionsFrame> self(this);
        // The window is the context of these connections, so they end when it is deleted.
        QObject::connect(add, &QPushButton::clicked, form, [self] {
            if (TProjectionsFrame *f = self.get())
                f->AddCurrentView();
        });
        // With no current item there is nothing to delete and the click is ignored.
        QObject::connect(remove, &QPushButton::clicked, form, [self] {
            TProjectionsFrame *f = self.get();
            if (f && f->m_list && f->m_list->currentItem())
                f->SetDeleteNamedProjection(f->m_list->currentItem()->text());
        });
        QObject::connect(m_list, &QListWidget::itemClicked, form, [self](QListWidgetItem *item) {
            if (TProjectionsFrame *f = self.get(); f && item)
                f->SetShowNamedProjection(item->text());
        });
        // Closing the window asks the frame, by a message to itself, to
        // forget it; the window closes.
        new EventHook(form, QEvent::Close, [self] {
            // Deleting the window right here would destroy it in the middle of its own close
            // event, together with this hook; the message leaves that to on_tm_Hide.
            if (TProjectionsFrame *f = self.get())
                f->PostMsg(pluvo::tm_Hide, f, nullptr, false);
            return false;
        });
        m_form = form;
    }
    m_form->show();
    if (QToolButton *b = UserProjectionsButton())
        b->setChecked(true);
    // A window that is already open is reused, so the list is emptied first; otherwise each
    // further call would add all the names once more.
    m_list->clear();
    if (pluvo::TProjectionInfoModel *model = m_projections.get())
        m_list->addItems(model->NamedViewNames());
}

// ------------------------------------------------------------ coordinates

void TCoordMonitorFrame::declareProperties(PropertyTable<TCoordMonitorFrame> &t)
{
    t.field("iX", &Self::iX);
    t.field("iY", &Self::iY);
    t.field("rX", &Self::rX);
    t.field("rY", &Self::rY);
}

void TCoordMonitorFrame::CreateFrame()
{
    if (!DesktopWidgetsAvailable())
        return;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("CoordMonitor_Frame"));
    frame->resize(181, 18);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(2, 0, 2, 0);
    pluvo::WeakRef<TCoordMonitorFrame> self(this);
    // The outer lambda captures by reference because it runs only inside CreateFrame. The click
    // handler lives as long as the label, so it copies what it needs.
    auto label = [&](const char *name, const char *text, bool number) {
        auto *l = new QLabel(QString::fromLatin1(text), frame);
        l->setObjectName(QLatin1String(name));
        if (number) {
            // Wide enough for a whole S-JTSK coordinate with its sign and
            // two decimals, in the label's own font: the read-out never
            // loses a digit or the minus sign.
            l->setFixedWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("-0000000.00")) + 4);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        layout->addWidget(l);
        new EventHook(l, QEvent::MouseButtonRelease, [self, number] {
            if (TCoordMonitorFrame *f = self.get())
                number ? f->ToggleMod2() : f->ToggleWGS84();
            return false;
        });
    };
    label("Label1", "X:", false);
    label("l_X", "0", true);
    label("Label2", "Y:", false);
    label("l_Y", "0", true);
    SetFrame(frame);
}

QString TCoordMonitorFrame::Text(const char *labelName)
{
    QLabel *l = child<QLabel>(Frame(), labelName);
    return l ? l->text() : QString();
}

// Only the captions change here. The numbers follow with the next mouse position, when update
// calculates them under the new switches.
void TCoordMonitorFrame::setLabels()
{
    const monitors::CoordinateTexts names = monitors::CoordinateLabels(WGS84, Mod2);
    if (QLabel *l = child<QLabel>(Frame(), "Label1"))
        l->setText(names.label1);
    if (QLabel *l = child<QLabel>(Frame(), "Label2"))
        l->setText(names.label2);
}

void TCoordMonitorFrame::ToggleWGS84()
{
    WGS84 = !WGS84;
    setLabels();
}

void TCoordMonitorFrame::ToggleMod2()
{
    Mod2 = !Mod2;
    setLabels();
}

// Takes the window position from the event, converts it to model coordinates through the device's
// projection and shows both. With no device or no event the last values stay.
void TCoordMonitorFrame::update(pluvo::TPluvoMouseEvent *event)
{
    pluvo::TDevice *device = Device();
    if (!device || !event)
        return;
    iX = event->X();
    iY = event->Y();
    pluvo::TPageProjection *p = device->Projection();
    rX = p->GetModelX(iX);
    rY = p->GetModelY(iY);
    // The texts are made from the model values, before the signs are turned below; turning them
    // first would pass changed numbers to the formatter.
    const monitors::CoordinateTexts texts = monitors::CoordinateMonitorTexts(rX, rY, WGS84, Mod2);
    if (!WGS84 && Mod2) {
        // The national values are kept as shown.
        rX = -rX;
        rY = -rY;
    }
    if (QLabel *l = child<QLabel>(Frame(), "l_X"))
        l->setText(texts.x);
    if (QLabel *l = child<QLabel>(Frame(), "l_Y"))
        l->setText(texts.y);
}

void TCoordMonitorFrame::On_tm_MouseMove(pluvo::TPluvoMouseEvent *event, bool &)
{
    update(event);
}

// Positions that arrive during a drag take the same path, so the read-out goes on following the
// pointer.
void TCoordMonitorFrame::On_tm_DragOver(pluvo::TPluvoMouseEvent *event, bool &)
{
    update(event);
}

// ------------------------------------------------------------ scale

void TScaleMonitorFrame::CreateFrame()
{
    if (!DesktopWidgetsAvailable())
        return;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("ScaleMonitor_Frame"));
    frame->resize(230, 21);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    pluvo::WeakRef<TScaleMonitorFrame> self(this);
    auto box = [&](const char *name, const QString &hint, bool grey) {
        auto *b = new QComboBox(frame);
        b->setObjectName(QLatin1String(name));
        b->setEditable(true);
        b->setToolTip(hint);
        b->addItems(monitors::ScaleChoices());
        // Adding items to an empty combo box selects the first one; -1 clears that, so no scale is
        // shown before the first review.
        b->setCurrentIndex(-1);
        if (grey)
            b->setStyleSheet(QStringLiteral("color: grey"));
        layout->addWidget(b, 1);
    };
    // The member pointer lets one lambda build both buttons, each confirming its own box. The
    // click handler copies it, because the parameter is gone by the time of the click.
    auto button = [&](const char *name, const QString &hint, void (TScaleMonitorFrame::*confirm)()) {
        auto *b = new QPushButton(QStringLiteral("✓"), frame);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setFixedSize(22, 21);
        b->setStyleSheet(QStringLiteral("color: red"));
        QObject::connect(b, &QPushButton::clicked, b, [self, confirm] {
            if (TScaleMonitorFrame *f = self.get())
                (f->*confirm)();
        });
        layout->addWidget(b);
    };
    box("ed_Scale", QStringLiteral("Měřítko"), false);
    button("BitBtn1", QStringLiteral("Potvrzení změny měřítka"), &TScaleMonitorFrame::ConfirmScale);
    box("ed_VirtualScale", QStringLiteral("Virtuální (vztažné) měřítko"), true);
    button("BitBtn2", QStringLiteral("Potvrzení změny virtuálního měřítka"), &TScaleMonitorFrame::ConfirmVirtualScale);
    SetFrame(frame);
}

QComboBox *TScaleMonitorFrame::ScaleBox()
{
    return child<QComboBox>(Frame(), "ed_Scale");
}

QComboBox *TScaleMonitorFrame::VirtualScaleBox()
{
    return child<QComboBox>(Frame(), "ed_VirtualScale");
}

// Writes the projection's scales into both boxes at each review, so they follow changes made
// elsewhere. A text that was typed but not confirmed is overwritten.
void TScaleMonitorFrame::On_tm_Review(pluvo::TPluvoMessage *&message, bool &handled)
{
    TPluvoFrame::On_tm_Review(message, handled);
    pluvo::TDevice *device = Device();
    if (!device)
        return;
    pluvo::TPageProjection *p = device->Projection();
    if (QComboBox *b = ScaleBox())
        b->setEditText(monitors::ScaleText(p->Scale()));
    if (QComboBox *b = VirtualScaleBox())
        b->setEditText(monitors::VirtualScaleText(p->VirtualScaleValue()));
}

// Reads the box and sets the named property of the projection, then tells the owners. It is shared
// by both scales, so the property's name must be one that the projection knows.
void TScaleMonitorFrame::confirm(const char *property, QComboBox *box)
{
    pluvo::TDevice *device = Device();
    if (!device || !box)
        return;
    pluvo::TPageProjection *p = device->Projection();
    // A text that is not a positive number leaves the projection as it
    // was (a scale of 0 would leave the window nothing to draw); the
    // window is still asked to redraw.
    const QString text = box->currentText().trimmed();
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok && value > 0)
        p->SetPropertyStringByName(QLatin1String(property), QString::number(value, 'g', 15));
    PostMsgToOwners(pluvo::tm_BreakAndReview, nullptr, false);
    // The projection travels as the data because On_tm_ProjectionCHanged in the projections frame
    // reads the view to record from there.
    PostMsgToOwners(pluvo::tm_ProjectionChanged, p, false);
}

void TScaleMonitorFrame::ConfirmScale()
{
    confirm("Scale", ScaleBox());
}

void TScaleMonitorFrame::ConfirmVirtualScale()
{
    confirm("VirtualScale", VirtualScaleBox());
}

// ------------------------------------------------------------ X/Y bar

void TTestControlTool::declareProperties(PropertyTable<TTestControlTool> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
}

void TTestControlTool::CreateControl()
{
    if (!DesktopWidgetsAvailable())
        return;
    // The bar is a window of its own without a parent or a title bar, and it has no layout; the
    // positions below are fixed pixels.
    auto *bar = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    bar->setObjectName(QStringLiteral("TB"));
    bar->resize(245, 22);
    auto place = [bar](QWidget *w, const char *name, int left, int width, int height) {
        // Each widget is centred in the bar's height of 22 by whole-number division: a height of 8
        // starts at 7 and a height of 15 at 3.
        w->setObjectName(QLatin1String(name));
        w->setGeometry(left, (22 - height) / 2, width, height);
    };
    place(new QLineEdit(bar), "Ey", 140, 100, 8);
    auto *ly = new QLabel(QStringLiteral(" Y: "), bar);
    // The labels take the size their text needs, while the edits start 20 pixels to the right of
    // each label's left edge.
    place(ly, "Ly", 120, ly->sizeHint().width(), ly->sizeHint().height());
    place(new QLineEdit(bar), "Ex", 20, 100, 15);
    auto *lx = new QLabel(QStringLiteral(" X: "), bar);
    place(lx, "Lx", 0, lx->sizeHint().width(), lx->sizeHint().height());
    SetControl(bar);
}

// ----------------------------------------------------- measure monitor

void TMeasureMonitorFrame::declareProperties(PropertyTable<TMeasureMonitorFrame> &t)
{
    t.add("AreaText", &Self::AreaText, &Self::SetAreaText);
    t.add("LengthFormat", &Self::LengthFormat, &Self::SetLengthFormat);
    t.add("LengthText", &Self::LengthText, &Self::SetLengthText);
    t.add("AreaFormat", &Self::AreaFormat, &Self::SetAreaFormat);
    t.add("AreaInHA", &Self::AreaInHA, &Self::SetAreaInHA);
}

void TMeasureMonitorFrame::CreateFrame()
{
    if (!DesktopWidgetsAvailable())
        return;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("MeasureMonitor_FRAME"));
    frame->resize(104, 18);
    auto *label = new QLabel(frame);
    label->setObjectName(QStringLiteral("l_Text"));
    // The label stands at a fixed place without a layout, so show has to fit its size to each new
    // text itself.
    label->move(3, 3);
    SetFrame(frame);
}

void TMeasureMonitorFrame::HandleMessage(pluvo::TPluvoMessage *&message, bool &handled)
{
    TPluvoFrame::HandleMessage(message, handled);
    if (handled || !message)
        return;
    // Lengths and areas share one label, so the message that came last decides what is shown.
    if (message->Message() == pluvo::tm_LengthChanged)
        show(message, false);
    else if (message->Message() == pluvo::tm_AreaChanged)
        show(message, true);
}

void TMeasureMonitorFrame::show(pluvo::TPluvoMessage *message, bool area)
{
    // The measured value comes as the message's text; a message of another type is ignored and the
    // old caption stays.
    auto *text = dynamic_cast<pluvo::TPluvoTextMessage *>(message);
    if (!text)
        return;
    // Each kind has its own text and format, and the switch for hectares applies to areas only, so
    // lengths pass false.
    m_caption = area ? pluvo::MeasureCaption(text->Text(), true, m_areaText, m_areaFormat, m_areaInHA)
                     : pluvo::MeasureCaption(text->Text(), false, m_lengthText, m_lengthFormat, false);
    // The caption is stored before the frame is looked for, so it is kept up to date even when
    // there is no label to show it.
    if (QFrame *frame = FrameIfAny())
        if (auto *label = frame->findChild<QLabel *>(QStringLiteral("l_Text"))) {
            label->setText(m_caption);
            label->adjustSize();
        }
}

// A new class in this file needs an entry here as well as its definition line at the top.
void RegisterViewFrameClasses()
{
    pluvo::RegisterElementClasses<TProjectionsFrame, TCoordMonitorFrame, TScaleMonitorFrame, TMeasureMonitorFrame,
                                  TTestControlTool>();
}

} // namespace vorem::shell
