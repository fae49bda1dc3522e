/*
 * Puts the forms, controls and frames that scripts handle as tools onto Qt widgets. A form owns
 * its window and watches it through event filters that live with the window, so the form may be
 * freed from inside its own notices or modal run. Control and frame tools build their widget on
 * demand, and PlaceWidget moves it onto a form or another control, whose Qt parent then holds it.
 * Without a QApplication no widget is made. The control group adds a form with a menu and hands
 * messages on to the tools it holds.
 */
#include "platform/forms/ui/t_ControlTool.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/forms/WindowPlaces.h"
#include "platform/forms/ui/ControlMapping.h"
#include "platform/forms/ui/FormEvents.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace vorem::shell {

using pluvo::PropertyTable;

PLUVO_DEFINE_CLASS_NOPROPS(TQtForm, pluvo::TPLUVOForm, "t_ControlTool")
PLUVO_DEFINE_CLASS_NOPROPS(TControlGroupForm, TQtForm, "t_ControlTool")
PLUVO_DEFINE_CLASS(TControlTool, pluvo::TTechnology, "t_ControlTool")
PLUVO_DEFINE_CLASS(TPluvoFrame, pluvo::TInterfaceTool, "t_ControlTool")
PLUVO_DEFINE_CLASS_NOPROPS(TControlGroup, pluvo::TFormTool, "t_ControlTool")

namespace {

// Hands the window's show, resize and close notices to its form; a close
// while the form is shown modally ends the modal run with cancel.
class FormWindowEvents : public QObject {
public:
    // The window is the QObject parent, so this watcher outlives a form freed during a notice and
    // goes with the window.
    FormWindowEvents(QWidget *window, TQtForm *form) : QObject(window), m_form(form)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        TQtForm *form = m_form;
        if (!form || watched != parent())
            return QObject::eventFilter(watched, event);
        // A handler may free the form (a script it runs may): the form is
        // asked again after each notice, never kept.
        switch (event->type()) {
        case QEvent::Show:
            // The enter and leave calls bracket each notice, so that a form freed by its handler
            // finds itself busy and puts off deleting the window.
            form->EnterWindowEvent();
            form->NotifyShow();
            leave();
            break;
        case QEvent::Resize: {
            // The limits start from the window's current ones, so a handler that leaves them alone
            // changes nothing.
            int minWidth = form->Window()->minimumWidth(), minHeight = form->Window()->minimumHeight();
            int maxWidth = form->Window()->maximumWidth(), maxHeight = form->Window()->maximumHeight();
            form->EnterWindowEvent();
            form->NotifyConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
            // The constraint handler may have freed the form, so both the form and its window are
            // asked for again before the limits are written back.
            if (TQtForm *f = m_form; f && f->Window()) {
                f->Window()->setMinimumSize(minWidth, minHeight);
                f->Window()->setMaximumSize(maxWidth, maxHeight);
                f->NotifyResize();
            }
            leave();
            break;
        }
        case QEvent::Close: {
            auto *dialog = qobject_cast<QDialog *>(form->Window());
            // A modal run is ended with 2, the cancel result, and the event stops here;
            // NotifyCloseQuery is not asked in this branch.
            if (dialog && dialog->isModal() && dialog->isVisible()) {
                dialog->done(2);
                return true;
            }
            form->EnterWindowEvent();
            // The answer is kept in a local because the form may be gone by the time it is tested.
            const bool canClose = form->NotifyCloseQuery();
            leave();
            if (!canClose) {
                // Ignoring the event keeps the window open, and returning true keeps it from the
                // window's own close handling.
                event->ignore();
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Closes the bracket on the form as it is now; if the handler freed it, there is nothing left
    // to mark.
    void leave()
    {
        if (TQtForm *form = m_form)
            form->LeaveWindowEvent();
    }

    pluvo::WeakRef<TQtForm> m_form;
};

// Qt's offscreen platform shows no windows to a user, so a modal run there would wait for an
// answer without end.
bool nobodyToAnswer()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace

// ---------------------------------------------------------------- form

TQtForm::TQtForm() : TQtForm(new QDialog) {}

TQtForm::TQtForm(QWidget *window)
{
    adoptWindow(window);
}

// Ties a window to the form. A null window is accepted and leaves a form without one, which is why
// the other methods test m_window.
void TQtForm::adoptWindow(QWidget *window)
{
    m_window = window;
    if (!window)
        return;
    // Closing must not delete the window, because the destructor does that and the form may be
    // shown again.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // The base form's notices (drops, moving and resizing, refused
    // closing) first, the form's own events over them.
    m_formEvents = new FormEvents(window, this);
    // Qt calls the filter installed last first, so this one can stop a close before filters
    // installed earlier see it.
    m_windowEvents = new FormWindowEvents(window, this);
}

TQtForm::~TQtForm()
{
    QWidget *window = m_window;
    if (!window)
        return;
    // The window's notices end with the form (a notice being handled
    // finishes: its watcher lives with the window).
    window->removeEventFilter(m_formEvents);
    window->removeEventFilter(m_windowEvents);
    // While the window's own event or exec() is still on the stack, deleting the window would pull
    // it from under the running code.
    if (m_busy > 0) {
        // Freed from inside the window's own event or modal run: the
        // window ends its run, hides and goes once the loop has left it.
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->done(2);
        window->hide();
        // The deletion waits for the event loop; until then the window is hidden and its notices
        // no longer reach the form.
        window->deleteLater();
        return;
    }
    // Deleting the window takes its child widgets along, among them the controls and frames that
    // tools placed on it.
    delete window;
}

QWidget *TQtForm::ClientArea() const
{
    return m_window;
}

bool TQtForm::Visible() const
{
    return m_window && m_window->isVisible();
}

void TQtForm::PlaceClearOf(const QRect &shown, const QPoint &near)
{
    // The desktop's screen keeper places the window when it shows, its
    // size then known.
    if (m_window) {
        // These are notes on the window for whoever places it, so they must be set before it is
        // shown.
        m_window->setProperty(pluvo::kPlaceClearOfProperty, shown);
        m_window->setProperty(pluvo::kPlaceNearProperty, near);
    }
}

void TQtForm::SetVisible(bool on)
{
    // The base records the state first; showing the window then sends the Show event that
    // FormWindowEvents turns into NotifyShow.
    TPLUVOForm::SetVisible(on);
    if (m_window)
        m_window->setVisible(on);
}

QString TQtForm::Caption() const
{
    return m_window ? m_window->windowTitle() : QString();
}

void TQtForm::SetCaption(const QString &caption)
{
    if (m_window)
        m_window->setWindowTitle(caption);
}

int TQtForm::Left() const
{
    return WidgetGeometry(m_window, wpLeft);
}

void TQtForm::SetLeft(int v)
{
    SetWidgetGeometry(m_window, wpLeft, v);
}

int TQtForm::Top() const
{
    return WidgetGeometry(m_window, wpTop);
}

void TQtForm::SetTop(int v)
{
    SetWidgetGeometry(m_window, wpTop, v);
}

int TQtForm::Width() const
{
    return WidgetGeometry(m_window, wpWidth);
}

void TQtForm::SetWidth(int v)
{
    SetWidgetGeometry(m_window, wpWidth, v);
}

int TQtForm::Height() const
{
    return WidgetGeometry(m_window, wpHeight);
}

void TQtForm::SetHeight(int v)
{
    SetWidgetGeometry(m_window, wpHeight, v);
}

bool TQtForm::StayOnTop() const
{
    return m_window && m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TQtForm::SetStayOnTop(bool on)
{
    if (!m_window)
        return;
    // Changing a window flag makes Qt hide the window, so its visibility is read beforehand and a
    // shown window is shown again.
    const bool shown = m_window->isVisible();
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        m_window->show();
}

int TQtForm::Color() const
{
    return WidgetColor(m_window);
}

void TQtForm::SetColor(int rgb)
{
    SetWidgetColor(m_window, rgb);
}

void TQtForm::SetAlphaBlend(bool on)
{
    // The base stores the value first, because applyOpacity reads it back through the getters.
    TPLUVOForm::SetAlphaBlend(on);
    applyOpacity();
}

void TQtForm::SetAlphaBlendValue(int v)
{
    TPLUVOForm::SetAlphaBlendValue(v);
    applyOpacity();
}

void TQtForm::applyOpacity()
{
    // A value of 128 gives 128 / 255, about 0.5, and 300 is held to 255 and gives 1.0. With
    // blending off the window is opaque whatever the value.
    if (m_window)
        m_window->setWindowOpacity(AlphaBlend() ? qBound(0, AlphaBlendValue(), 255) / 255.0 : 1.0);
}

void TQtForm::SetModalResult(int result)
{
    // Stores the result and, for a modal dialog, ends its run with it. Zero means no result yet:
    // it is stored but leaves the dialog open.
    TPLUVOForm::SetModalResult(result);
    if (auto *dialog = qobject_cast<QDialog *>(m_window.data()); dialog && result != 0 && dialog->isModal())
        dialog->done(result);
}

// Runs the window modally and returns its result, which is also stored in the form unless the form
// was freed during the run.
int TQtForm::ShowModal()
{
    auto *dialog = qobject_cast<QDialog *>(m_window.data());
    const ModalAnswerer &answer = modalAnswerer();
    // This path also takes a form whose window is not a QDialog. An installed answerer lifts the
    // offscreen case, since it can answer without a user.
    if (!dialog || (!answer && nobodyToAnswer())) {
        // Nobody could answer the window: it is not shown, the console is
        // told, and the first button's answer is taken.
        std::fprintf(stderr, "VOREM: okno \"%s\" nezobrazeno, odpověď 1\n", qUtf8Printable(Caption()));
        TPLUVOForm::SetModalResult(1);
        return 1;
    }
    // A result left from an earlier run must not pass for the answer to this one.
    TPLUVOForm::SetModalResult(0);
    if (answer) {
        // The answerer acts on the shown window from inside the modal run:
        // it clicks a button or answers a result itself.
        pluvo::WeakRef<TQtForm> self(this);
        // The zero-delay call waits until exec() runs its event loop. It holds its own copy of the
        // answerer, and it is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog, [self, answer] {
            if (TQtForm *form = self.get()) {
                const int result = answer(*form);
                // Zero says that the answerer ended the run itself, for instance by a click, or
                // left the dialog open.
                if (result != 0)
                    form->SetModalResult(result);
            }
        });
    }
    // Messages are delivered during the modal run: one of them may free
    // the form, which is asked again afterwards.
    pluvo::WeakRef<TQtForm> self(this);
    QPointer<QDialog> window(dialog);
    // SetModalResult and the close notice test isModal() to decide whether done() has a run to
    // end, so it is set before exec().
    dialog->setModal(true);
    EnterWindowEvent();
    // exec() returns the code passed to done(): SetModalResult(1) gives 1, while a plain reject()
    // gives 0, which becomes 2 below.
    const int result = dialog->exec();
    // A window closed without a result counts as cancelled.
    const int modal = result == 0 ? 2 : result;
    // Once the form is freed no member may be touched, so just the local result goes back.
    if (!self.get())
        return modal;
    LeaveWindowEvent();
    // Left modal, a window shown later without a modal run would have its close answered by
    // done(2) and not by the close query.
    if (window)
        window->setModal(false);
    // The base setter is called directly, since the run is over and done() must not be called
    // again.
    TPLUVOForm::SetModalResult(modal);
    return modal;
}

// Puts the widget of a control or frame tool on the form's client area. Tools of other kinds have
// no widget here and are left alone.
void TQtForm::PlaceTool(pluvo::TTool *tool)
{
    QWidget *area = ClientArea();
    if (!area)
        return;
    if (auto *control = dynamic_cast<TControlTool *>(tool)) {
        // In the base classes both calls end in PlaceWidget; the second returns at once because
        // the widget already sits on the area.
        control->SetOwner(area);
        control->SetParent(area);
    } else if (auto *frame = dynamic_cast<TPluvoFrame *>(tool)) {
        frame->SetOwner(area);
        frame->SetParent(area);
    }
}

// Widgets need a full QApplication. A QCoreApplication or QGuiApplication, or no application at
// all, answers false, and the tools then go without widgets.
bool DesktopWidgetsAvailable()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

void InstallDesktopForms()
{
    // The test runs when a form is requested and not here, so the factory may be installed before
    // the application object exists.
    pluvo::TFormTool::SetDefaultFormFactory([](pluvo::TFormTool &) -> pluvo::TPLUVOForm * {
        return DesktopWidgetsAvailable() ? new TQtForm : nullptr;
    });
}

// Moves a widget onto a parent, keeping its place, visibility, anchors and alignment. Nothing
// happens for a null argument or when the widget is already there.
void PlaceWidget(QWidget *widget, QWidget *parent)
{
    if (!widget || !parent || widget->parentWidget() == parent)
        return;
    // A new widget also counts as hidden before its first show, so only both attributes together
    // tell that somebody hid it.
    const bool hiddenOnPurpose =
        widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden);
    // setParent moves the widget to (0, 0) and hides it, so the geometry is saved here and put
    // back, and the widget shown again unless it was hidden on purpose.
    const QRect place = widget->geometry();
    widget->setParent(parent);
    widget->setGeometry(place);
    if (!hiddenOnPurpose)
        widget->show();
    // Anchors and alignment follow the new parent.
    if (ControlAnchors(widget) != (akLeft | akTop))
        SetControlAnchors(widget, ControlAnchors(widget));
    // Setting the same value again makes it take effect against the new parent.
    if (ControlAlignment(widget) != alNone)
        SetControlAlignment(widget, ControlAlignment(widget));
}

// -------------------------------------------------------- control tool

void TControlTool::declareProperties(PropertyTable<TControlTool> &t)
{
    t.add("Visible", &Self::Visible, &Self::SetVisible);
    t.add("Enabled", &Self::Enabled, &Self::SetEnabled);
    t.add("Align", &Self::Align, &Self::SetAlignProp);
    t.add("Left", &Self::LeftProp, &Self::SetLeft);
    t.add("Top", &Self::TopProp, &Self::SetTop);
    t.add("Width", &Self::Width, &Self::SetWidth);
    t.add("Height", &Self::Height, &Self::SetHeight);
    t.add("Caption", &Self::CaptionProp, &Self::SetCaptionProp);
    t.add("AutoSize", &Self::AutoSizeProp, &Self::SetAutoSizeProp);
    t.add("Color", &Self::ColorProp, &Self::SetColorProp);
    // The Font_ names are parts of one ControlFont: a write reads the whole record, changes one
    // part and writes it all back through editFont.
    t.add("Font_Name", &Self::Font_Name, &Self::SetFont_Name);
    t.add("Font_Size", &Self::Font_Size, &Self::SetFont_Size);
    t.add("Font_Height", &Self::Font_Height, &Self::SetFont_Height);
    t.add("Font_Style", &Self::Font_Style, &Self::SetFont_Style);
    t.add("Font_Color", &Self::Font_Color, &Self::SetFont_Color);
    t.add("Font_Charset", &Self::Font_Charset, &Self::SetFont_Charset);
    t.add("AnchorLeft", &Self::AnchorLeft, &Self::SetAnchorLeft);
    t.add("AnchorTop", &Self::AnchorTop, &Self::SetAnchorTop);
    t.add("AnchorRight", &Self::AnchorRight, &Self::SetAnchorRight);
    t.add("AnchorBottom", &Self::AnchorBottom, &Self::SetAnchorBottom);
    t.add("DestroyControl", &Self::DestroyControl, &Self::SetDestroyControl);
}

// A control that has a parent is left to that parent, unless m_destroyControl asks for it to go
// with the tool.
TControlTool::~TControlTool()
{
    // A control nobody else holds would be lost: the tool frees it.
    if (QWidget *control = m_control.data(); control && (m_destroyControl || !control->parent()))
        delete control;
}

QWidget *TControlTool::Control()
{
    // Without a desktop (a script run with no widgets) no control is made:
    // the tool keeps its settings and its control reads as none.
    if (!m_controlCreated && DesktopWidgetsAvailable()) {
        // Set before CreateControl, so that a Control() call made during the building does not
        // start a second one. It stays unset without a desktop, so a later call can still build
        // the control.
        m_controlCreated = true;
        CreateControl();
    }
    return m_control;
}

// Makes the given widget the tool's control. An earlier one that already has a parent is not
// deleted and stays with that parent.
void TControlTool::SetControl(QWidget *control, const QString &controlClass)
{
    // From here on Control() builds no control of its own, even if the one given is null.
    m_controlCreated = true;
    // A control replaced before anything took it would be lost.
    if (QWidget *old = m_control.data(); old && old != control && !old->parent())
        delete old;
    m_control = control;
    if (control && !controlClass.isEmpty())
        SetControlClassOf(control, controlClass);
}

QObject *TControlTool::Owner() const
{
    // Reads the member and not Control(), so asking for the owner does not create the control.
    QWidget *control = m_control;
    return control ? control->parentWidget() : nullptr;
}

// Owner and parent are one thing here, the parent widget; an owner that is not a widget is
// ignored.
void TControlTool::SetOwner(QObject *owner)
{
    if (auto *widget = qobject_cast<QWidget *>(owner))
        PlaceWidget(Control(), widget);
}

QWidget *TControlTool::Parent() const
{
    QWidget *control = m_control;
    return control ? control->parentWidget() : nullptr;
}

void TControlTool::SetParent(QWidget *parent)
{
    if (parent)
        PlaceWidget(Control(), parent);
}

// Adds the tool through the base and then puts its widget on this tool's control, so nested tools
// become nested widgets.
pluvo::TTool *TControlTool::AddTool(pluvo::TTool *tool)
{
    pluvo::TTool *added = TTechnology::AddTool(tool);
    QWidget *control = Control();
    // Without a desktop the tool is still added, but there is nothing to place it on.
    if (!added || !control)
        return added;
    if (auto *inner = dynamic_cast<TControlTool *>(added)) {
        inner->SetOwner(control);
        inner->SetParent(control);
    } else if (auto *frame = dynamic_cast<TPluvoFrame *>(added)) {
        frame->SetOwner(control);
        frame->SetParent(control);
    }
    return added;
}

// A name starting with @ addresses the control's own property: "@Text" asks the control for
// "Text". Other names go to the tool's declared properties.
bool TControlTool::HasPropertyByName(const QString &name) const
{
    if (name.startsWith(QLatin1Char('@')))
        return HasControlProperty(controlForReading(), name.mid(1));
    return TTechnology::HasPropertyByName(name);
}

QString TControlTool::GetPropertyStringByName(const QString &name) const
{
    if (name.startsWith(QLatin1Char('@')))
        return ControlPropertyText(controlForReading(), name.mid(1));
    return TTechnology::GetPropertyStringByName(name);
}

void TControlTool::SetPropertyStringByName(const QString &name, const QString &value)
{
    if (!name.startsWith(QLatin1Char('@'))) {
        TTechnology::SetPropertyStringByName(name, value);
        return;
    }
    // Writing creates the control if need be. Without a desktop the value is dropped silently,
    // with no error raised.
    QWidget *control = Control();
    if (!control)
        return;
    const QString property = name.mid(1);
    // The class name for the messages is the one given to SetControl, or Qt's own class name when
    // none was set.
    const QString controlClass = ControlClassOf(control).isEmpty()
                                     ? QString::fromLatin1(control->metaObject()->className())
                                     : ControlClassOf(control);
    // Checked before the write, so that an unknown property and a value that does not fit get
    // different messages.
    if (!HasControlProperty(control, property))
        throw pluvo::EPluvoError(QStringLiteral("Ovládací prvek ") + controlClass +
                                 QStringLiteral(" nemá vlastnost ") + property);
    if (!SetControlPropertyText(control, property, value))
        throw pluvo::EPluvoError(QStringLiteral("Hodnotu '") + value +
                                 QStringLiteral("' nelze zapsat do vlastnosti ") + property +
                                 QStringLiteral(" ovládacího prvku ") + controlClass);
}

// Answering false means there is no font: the Font_ readers then give an empty name or 0, and
// editFont changes nothing.
bool TControlTool::GetFont(ControlFont &) const
{
    return false;
}

bool TControlTool::ControlFontOf(ControlFont &font) const
{
    QWidget *control = controlForReading();
    if (!control)
        return false;
    font.font = control->font();
    const QColor c = control->palette().color(control->foregroundRole());
    // Red takes the lowest byte, then green, then blue: (255, 128, 0) becomes 255 + 128 * 256 =
    // 33023.
    font.color = c.red() | (c.green() << 8) | (c.blue() << 16);
    // The charset has no counterpart in the widget's font, so the tool keeps it in a field of its
    // own.
    font.charset = m_fontCharset;
    return true;
}

void TControlTool::SetControlFontOf(const ControlFont &font)
{
    QWidget *control = Control();
    if (!control)
        return;
    control->setFont(font.font);
    QPalette palette = control->palette();
    // Unpacks the bytes in the same order as ControlFontOf packs them, into the palette role the
    // control draws its text with.
    palette.setColor(control->foregroundRole(),
                     QColor(font.color & 0xFF, (font.color >> 8) & 0xFF, (font.color >> 16) & 0xFF));
    control->setPalette(palette);
    m_fontCharset = font.charset;
}

int TControlTool::GetLeft() const
{
    return WidgetGeometry(controlForReading(), wpLeft);
}

int TControlTool::GetTop() const
{
    return WidgetGeometry(controlForReading(), wpTop);
}

void TControlTool::SetAlign(int align)
{
    SetControlAlignment(Control(), align);
}

int TControlTool::Align() const
{
    return ControlAlignment(controlForReading());
}

bool TControlTool::Visible() const
{
    QWidget *control = controlForReading();
    // isHidden() looks at the control itself, so one placed on a window not yet shown reads as
    // visible, where isVisible() would say no.
    return control && !control->isHidden();
}

void TControlTool::SetVisible(bool on)
{
    if (QWidget *control = Control())
        control->setVisible(on);
}

bool TControlTool::Enabled() const
{
    QWidget *control = controlForReading();
    // Unlike the visibility above, this follows the parents too: a control on a disabled parent
    // reads as disabled.
    return control && control->isEnabled();
}

void TControlTool::SetEnabled(bool on)
{
    if (QWidget *control = Control())
        control->setEnabled(on);
}

void TControlTool::SetLeft(int v)
{
    SetWidgetGeometry(Control(), wpLeft, v);
}

void TControlTool::SetTop(int v)
{
    SetWidgetGeometry(Control(), wpTop, v);
}

int TControlTool::Width() const
{
    return WidgetGeometry(controlForReading(), wpWidth);
}

void TControlTool::SetWidth(int v)
{
    SetWidgetGeometry(Control(), wpWidth, v);
}

int TControlTool::Height() const
{
    return WidgetGeometry(controlForReading(), wpHeight);
}

void TControlTool::SetHeight(int v)
{
    SetWidgetGeometry(Control(), wpHeight, v);
}

bool TControlTool::anchor(int bit) const
{
    QWidget *control = controlForReading();
    return control && (ControlAnchors(control) & bit) != 0;
}

void TControlTool::setAnchor(int bit, bool on)
{
    // Changes one bit of the anchor set and keeps the others.
    if (QWidget *control = Control())
        SetControlAnchors(control, on ? (ControlAnchors(control) | bit) : (ControlAnchors(control) & ~bit));
}

// Reads the font, applies one change and writes the font back whole, so the parts not touched
// survive.
template <typename F> void TControlTool::editFont(F change)
{
    ControlFont font;
    if (!GetFont(font))
        return;
    change(font);
    SetFont(font);
}

namespace {

// The font's height in pixels, negative as the old controls give a
// character height (96 pixels an inch).
int fontHeight(const QFont &font)
{
    // Qt gives a pixel size of -1 for a font set in points. A 10 point font gives 10 * 96 / 72 =
    // 13.3, so -13; one of 16 pixels gives -16.
    return font.pixelSize() > 0 ? -font.pixelSize() : -qRound(font.pointSizeF() * 96.0 / 72.0);
}

int fontPoints(const QFont &font)
{
    // The reverse case: a font set to 16 pixels has no point size and reads as 16 * 72 / 96 = 12
    // points.
    return font.pointSize() > 0 ? font.pointSize() : qRound(font.pixelSize() * 72.0 / 96.0);
}

} // namespace

QString TControlTool::Font_Name() const
{
    ControlFont font;
    return GetFont(font) ? font.font.family() : QString();
}

void TControlTool::SetFont_Name(const QString &name)
{
    editFont([&](ControlFont &f) { f.font.setFamily(name); });
}

int TControlTool::Font_Size() const
{
    ControlFont font;
    return GetFont(font) ? fontPoints(font.font) : 0;
}

void TControlTool::SetFont_Size(int points)
{
    // Qt needs a point size above zero, so other values are ignored and the font stays as it is.
    if (points > 0)
        editFont([&](ControlFont &f) { f.font.setPointSize(points); });
}

int TControlTool::Font_Height() const
{
    ControlFont font;
    return GetFont(font) ? fontHeight(font.font) : 0;
}

void TControlTool::SetFont_Height(int pixels)
{
    // The sign is dropped, so 13 and -13 both set 13 pixels, which Font_Height reads back as -13.
    // Zero is ignored.
    if (pixels != 0)
        editFont([&](ControlFont &f) { f.font.setPixelSize(qAbs(pixels)); });
}

int TControlTool::Font_Style() const
{
    ControlFont font;
    if (!GetFont(font))
        return 0;
    return (font.font.bold() ? fsBold : 0) | (font.font.italic() ? fsItalic : 0) |
           (font.font.underline() ? fsUnderline : 0) | (font.font.strikeOut() ? fsStrikeOut : 0);
}

void TControlTool::SetFont_Style(int style)
{
    editFont([&](ControlFont &f) {
        // Each of the four flags is set or cleared, so a style of 0 takes them all off.
        f.font.setBold(style & fsBold);
        f.font.setItalic(style & fsItalic);
        f.font.setUnderline(style & fsUnderline);
        f.font.setStrikeOut(style & fsStrikeOut);
    });
}

int TControlTool::Font_Color() const
{
    ControlFont font;
    return GetFont(font) ? font.color : 0;
}

void TControlTool::SetFont_Color(int rgb)
{
    editFont([&](ControlFont &f) { f.color = rgb; });
}

int TControlTool::Font_Charset() const
{
    ControlFont font;
    return GetFont(font) ? font.charset : 0;
}

void TControlTool::SetFont_Charset(int charset)
{
    editFont([&](ControlFont &f) { f.charset = charset; });
}

// ---------------------------------------------------------- frame tool

void TPluvoFrame::declareProperties(PropertyTable<TPluvoFrame> &t)
{
    t.add("Align", &Self::Align, &Self::SetAlign);
    t.add("Left", &Self::Left, &Self::SetLeft);
    t.add("Top", &Self::Top, &Self::SetTop);
    t.add("Width", &Self::Width, &Self::SetWidth);
    t.add("Height", &Self::Height, &Self::SetHeight);
    t.add("Visible", &Self::Visible, &Self::SetVisible);
}

TPluvoFrame::~TPluvoFrame()
{
    // The frame belongs to the widget it was placed on; one never placed
    // would be lost.
    if (QFrame *frame = m_frame.data(); frame && !frame->parent())
        delete frame;
}

// Builds the frame on the first call, with the flag set before CreateFrame so that the build is
// not started twice.
QFrame *TPluvoFrame::Frame()
{
    // As with controls: no frame without a desktop.
    if (!m_frameCreated && DesktopWidgetsAvailable()) {
        m_frameCreated = true;
        CreateFrame();
    }
    return m_frame;
}

void TPluvoFrame::CreateFrame()
{
    SetFrame(new QFrame);
}

void TPluvoFrame::SetFrame(QFrame *frame)
{
    // Marks the frame as made, so Frame() does not build another over it. A replaced frame is
    // deleted below if it has no parent.
    m_frameCreated = true;
    if (QFrame *old = m_frame.data(); old && old != frame && !old->parent())
        delete old;
    m_frame = frame;
}

QObject *TPluvoFrame::Owner() const
{
    QFrame *frame = m_frame;
    return frame ? frame->parentWidget() : nullptr;
}

void TPluvoFrame::SetOwner(QObject *owner)
{
    // The frame is created here if it was not yet; an owner that is not a widget is ignored.
    if (auto *widget = qobject_cast<QWidget *>(owner))
        PlaceWidget(Frame(), widget);
}

QWidget *TPluvoFrame::Parent() const
{
    return qobject_cast<QWidget *>(Owner());
}

void TPluvoFrame::SetParent(QWidget *parent)
{
    if (parent)
        PlaceWidget(Frame(), parent);
}

int TPluvoFrame::Align() const
{
    return ControlAlignment(frameForReading());
}

void TPluvoFrame::SetAlign(int align)
{
    SetControlAlignment(Frame(), align);
}

int TPluvoFrame::Left() const
{
    return WidgetGeometry(frameForReading(), wpLeft);
}

void TPluvoFrame::SetLeft(int v)
{
    SetWidgetGeometry(Frame(), wpLeft, v);
}

int TPluvoFrame::Top() const
{
    return WidgetGeometry(frameForReading(), wpTop);
}

void TPluvoFrame::SetTop(int v)
{
    SetWidgetGeometry(Frame(), wpTop, v);
}

int TPluvoFrame::Width() const
{
    return WidgetGeometry(frameForReading(), wpWidth);
}

void TPluvoFrame::SetWidth(int v)
{
    SetWidgetGeometry(Frame(), wpWidth, v);
}

int TPluvoFrame::Height() const
{
    return WidgetGeometry(frameForReading(), wpHeight);
}

void TPluvoFrame::SetHeight(int v)
{
    SetWidgetGeometry(Frame(), wpHeight, v);
}

bool TPluvoFrame::Visible() const
{
    QFrame *frame = frameForReading();
    return frame && !frame->isHidden();
}

void TPluvoFrame::SetVisible(bool on)
{
    if (QFrame *frame = Frame())
        frame->setVisible(on);
}

// ------------------------------------------------------- control group

TControlGroupForm::TControlGroupForm()
{
    // The default TQtForm constructor has made a QDialog by now, so the window is not null.
    QWidget *window = Window();
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_menu = new QMenuBar(window);
    // The layout keeps the menu bar above its contents, outside the cells it shares out.
    layout->setMenuBar(m_menu);
    m_menu->addMenu(QStringLiteral("Okna"));
    m_quit = new QAction(QStringLiteral("Konec"), window);
    m_quit->setToolTip(QStringLiteral("Ukončení "));
    m_quit->setStatusTip(QStringLiteral("Ukončení "));
    m_menu->addAction(m_quit);
    // Quitting goes as a message to the form's tool, where TControlGroup::HandleMessage passes it
    // to on_tm_QuitTask; a form without a tool does nothing.
    QObject::connect(m_quit, &QAction::triggered, window, [this] {
        if (pluvo::TTool *tool = Tool())
            tool->PostMsg(pluvo::tm_QuitTask, tool, nullptr, false);
    });
    auto *bar = new QFrame(window);
    bar->setObjectName(QStringLiteral("ControlBar"));
    bar->setFrameShape(QFrame::StyledPanel);
    // With the stretch of 1 the bar takes the room left under the menu.
    layout->addWidget(bar, 1);
    m_bar = bar;
}

void TControlGroup::CreateForm()
{
    if (!DesktopWidgetsAvailable()) {
        TFormTool::CreateForm();
        return;
    }
    // Made directly, because the installed default factory gives a plain TQtForm without the menu
    // and the bar.
    auto *form = new TControlGroupForm;
    SetForm(form);
    BindFormEvents(form);
}

TControlGroupForm *TControlGroup::Form() const
{
    // Reads as null when the form is of another class, as it may be when the base made it without
    // widgets.
    return dynamic_cast<TControlGroupForm *>(TFormTool::Form());
}

// Takes the quit message itself and offers others to the tools in order, until one reports it
// handled.
void TControlGroup::HandleMessage(pluvo::TPluvoMessage *&message, bool &handled)
{
    handled = false;
    if (!message)
        return;
    if (message->Message() == pluvo::tm_QuitTask) {
        on_tm_QuitTask(message, handled);
        return;
    }
    pluvo::TElement *sender = message->Sender();
    // The count and the message are tested on every turn, since a handler may change the tools or
    // clear the message through the reference.
    for (int i = 0; i < ToolCount() && message && !handled; ++i) {
        pluvo::TTool *tool = GetTool(i);
        // The sender is skipped, so a tool does not get its own message back.
        if (tool && tool != sender)
            tool->HandleMessage(message, handled);
    }
}

// Shows or hides the group by posting tm_Show or tm_Hide to each of its tools; the group's own
// form is not touched here.
void TControlGroup::SetVisible(bool on)
{
    for (int i = 0; i < ToolCount(); ++i)
        if (pluvo::TTool *tool = GetTool(i))
            PostMsg(on ? pluvo::tm_Show : pluvo::tm_Hide, tool, nullptr, false);
}

} // namespace vorem::shell
