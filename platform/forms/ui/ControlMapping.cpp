/*
 * Makes Qt widgets for control class names and reads and writes their properties as text, driven
 * by two static tables. CreateControlWidget keeps the class name on the widget as a dynamic
 * property; the property functions read it back, look for a row in the property table and fall
 * back to the widget's Qt properties. Anchors and alignment are kept as dynamic properties too,
 * and setting either puts an event filter on the parent, which places the children again when the
 * parent is resized. A widget therefore needs its parent before its anchors or alignment are set.
 */
#include "platform/forms/ui/ControlMapping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace vorem::shell {
namespace {

const char *const kClassProperty = "vorem_control_class";
const char *const kAnchorsProperty = "vorem_anchors";
const char *const kAlignProperty = "vorem_align";
const char *const kCaptionProperty = "vorem_caption";

// The control classes: which widget stands for each.
struct ControlClassRow {
    const char *controlClass;
    std::function<QWidget *(QWidget *parent)> create;
};

template <typename W> QWidget *make(QWidget *parent)
{
    return new W(parent);
}

const std::vector<ControlClassRow> &controlClasses()
{
    static const std::vector<ControlClassRow> rows = {
        {"TButton", make<QPushButton>},
        {"TBitBtn", make<QPushButton>},
        {"TSpeedButton",
         [](QWidget *parent) -> QWidget * {
             auto *b = new QToolButton(parent);
             // Qt ignores setChecked on a button that is not checkable, so without this writing
             // Down would have no effect.
             b->setCheckable(true);
             b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
             return b;
         }},
        {"TLabel", make<QLabel>},
        {"TStaticText", make<QLabel>},
        {"TImage", make<QLabel>},
        {"TEdit", make<QLineEdit>},
        {"TMaskEdit", make<QLineEdit>},
        {"TMemo", make<QPlainTextEdit>},
        {"TCheckBox", make<QCheckBox>},
        {"TRadioButton", make<QRadioButton>},
        {"TComboBox", make<QComboBox>},
        {"TListBox", make<QListWidget>},
        {"TPanel",
         [](QWidget *parent) -> QWidget * {
             auto *f = new QFrame(parent);
             f->setFrameShape(QFrame::Panel);
             f->setFrameShadow(QFrame::Raised);
             return f;
         }},
        {"TBevel",
         [](QWidget *parent) -> QWidget * {
             auto *f = new QFrame(parent);
             f->setFrameShape(QFrame::Box);
             f->setFrameShadow(QFrame::Sunken);
             return f;
         }},
        {"TFrame", make<QFrame>},
        {"TGroupBox", make<QGroupBox>},
        {"TRadioGroup", make<QGroupBox>},
        {"TScrollBox", make<QScrollArea>},
        {"TPageControl", make<QTabWidget>},
        {"TTabSheet", make<QWidget>},
        {"TTrackBar", [](QWidget *parent) -> QWidget * { return new QSlider(Qt::Horizontal, parent); }},
        {"TProgressBar", make<QProgressBar>},
        {"TSpinEdit", make<QSpinBox>},
        {"TTreeView", make<QTreeWidget>},
        {"TListView", make<QTreeWidget>},
        {"TStringGrid", make<QTableWidget>},
    };
    return rows;
}

// A property of a control read and written by code where Qt has no
// property of its own (place and size are one geometry in Qt).
struct Accessor {
    // The type of the value returned by get matters: SetControlPropertyText uses it to parse the
    // text as a number or a Boolean, and refuses text that does not fit before set is called.
    std::function<QVariant(const QWidget *)> get;
    std::function<void(QWidget *, const QVariant &)> set;
};

// The property rows: control class ("*" for every class), property name,
// and either the Qt property or an accessor. The first row that fits the
// class wins, so class rows stand before the "*" rows.
struct PropertyRow {
    const char *controlClass;
    const char *property;
    const char *qtProperty;
    Accessor accessor;
};

Accessor geometryPart(WidgetPart part)
{
    return {[part](const QWidget *w) -> QVariant { return WidgetGeometry(w, part); },
            [part](QWidget *w, const QVariant &v) { SetWidgetGeometry(w, part, v.toInt()); }};
}

Accessor dynamicText(const char *name)
{
    // Only the pointer to the name is captured, so it must be a literal or another string that
    // outlives the table. A value never set reads as empty text; a written one is stored as text.
    return {[name](const QWidget *w) -> QVariant { return w->property(name); },
            [name](QWidget *w, const QVariant &v) { w->setProperty(name, v.toString()); }};
}

const std::vector<PropertyRow> &propertyRows()
{
    // These rows win over the widget's own Qt properties, which matters for the "*" rows too.
    // QWidget has a read-only width property, so without the Width row a write would be refused.
    // Its visible property is false while the window is not shown, where the Visible row still
    // gives True for a control that is not hidden itself.
    static const std::vector<PropertyRow> rows = {
        {"TButton", "Caption", "text", {}},
        {"TBitBtn", "Caption", "text", {}},
        {"TSpeedButton", "Caption", "text", {}},
        {"TSpeedButton", "Down", "checked", {}},
        {"TSpeedButton", "AllowAllUp", "checkable", {}},
        {"TCheckBox", "Caption", "text", {}},
        {"TCheckBox", "Checked", "checked", {}},
        {"TRadioButton", "Caption", "text", {}},
        {"TRadioButton", "Checked", "checked", {}},
        {"TLabel", "Caption", "text", {}},
        {"TLabel", "WordWrap", "wordWrap", {}},
        {"TStaticText", "Caption", "text", {}},
        {"TImage", "Stretch", "scaledContents", {}},
        {"TEdit", "Text", "text", {}},
        {"TEdit", "ReadOnly", "readOnly", {}},
        {"TEdit", "MaxLength", "maxLength", {}},
        {"TMaskEdit", "Text", "text", {}},
        {"TMaskEdit", "EditMask", "inputMask", {}},
        {"TMemo", "Text", "plainText", {}},
        {"TMemo", "Lines", "plainText", {}},
        {"TMemo", "ReadOnly", "readOnly", {}},
        {"TComboBox", "Text", "currentText", {}},
        {"TComboBox", "ItemIndex", "currentIndex", {}},
        {"TListBox", "ItemIndex", "currentRow", {}},
        {"TGroupBox", "Caption", "title", {}},
        {"TRadioGroup", "Caption", "title", {}},
        {"TPanel", "Caption", nullptr, dynamicText(kCaptionProperty)},
        {"TPageControl", "ActivePageIndex", "currentIndex", {}},
        {"TTrackBar", "Position", "value", {}},
        {"TTrackBar", "Min", "minimum", {}},
        {"TTrackBar", "Max", "maximum", {}},
        {"TProgressBar", "Position", "value", {}},
        {"TProgressBar", "Min", "minimum", {}},
        {"TProgressBar", "Max", "maximum", {}},
        {"TSpinEdit", "Value", "value", {}},
        {"TSpinEdit", "MinValue", "minimum", {}},
        {"TSpinEdit", "MaxValue", "maximum", {}},
        {"*", "Hint", "toolTip", {}},
        {"*", "Enabled", "enabled", {}},
        {"*", "Name", "objectName", {}},
        {"*", "Left", nullptr, geometryPart(wpLeft)},
        {"*", "Top", nullptr, geometryPart(wpTop)},
        {"*", "Width", nullptr, geometryPart(wpWidth)},
        {"*", "Height", nullptr, geometryPart(wpHeight)},
        {"*",
         "Visible",
         nullptr,
         {[](const QWidget *w) -> QVariant { return !w->isHidden(); },
          [](QWidget *w, const QVariant &v) { w->setVisible(v.toBool()); }}},
        {"*",
         "TabStop",
         nullptr,
         {[](const QWidget *w) -> QVariant { return (w->focusPolicy() & Qt::TabFocus) != 0; },
          [](QWidget *w, const QVariant &v) {
              w->setFocusPolicy(v.toBool() ? Qt::StrongFocus : Qt::NoFocus);
          }}},
        {"*", "Tag", nullptr, dynamicText("vorem_tag")},
        {"*", "HelpContext", nullptr, dynamicText("vorem_help_context")},
    };
    return rows;
}

const PropertyRow *findRow(const QString &controlClass, const QString &property)
{
    // The pointer handed back stays valid, as the table is static and constant. A widget without a
    // control class comes here with an empty class name and can match only "*" rows.
    for (const PropertyRow &row : propertyRows()) {
        const QLatin1String rowClass(row.controlClass);
        if ((rowClass == QLatin1String("*") || controlClass.compare(rowClass, Qt::CaseInsensitive) == 0) &&
            property.compare(QLatin1String(row.property), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

// The widget's own Qt property of the name, letter case aside.
QMetaProperty qtPropertyOf(const QWidget *widget, const QString &name)
{
    // Dynamic properties are not part of the meta object, so the values kept under the vorem_
    // names are not found this way.
    const QMetaObject *meta = widget->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (name.compare(QLatin1String(p.name()), Qt::CaseInsensitive) == 0)
            return p;
    }
    return {};
}

QString variantText(const QVariant &v)
{
    // QVariant's own text for a Boolean is lower case, so the words are spelled out here.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// A text for a property of the type; false when it does not fit.
bool textToVariant(const QString &text, QMetaType type, QVariant &out)
{
    switch (type.id()) {
    case QMetaType::Bool: {
        // Empty text counts as False, while other words and numbers, such as "yes" or "2", are
        // refused.
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            out = true;
        else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0") ||
                 t.isEmpty())
            out = false;
        else
            return false;
        return true;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: {
        bool ok = false;
        // Spaces around the number are allowed, but the rest must be a whole number: " 12 " gives
        // 12, while "12.5" and empty text are refused. The value is then given the property's own
        // type.
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        out = n;
        out.convert(type);
        return true;
    }
    case QMetaType::Double: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        out = d;
        return true;
    }
    default:
        out = text;
        return out.convert(type) || type.id() == QMetaType::QString;
    }
}

// Follows a parent's resizes: anchored children keep their distances to
// the anchored sides, aligned children are laid out again.
class ParentLayoutFilter : public QObject {
public:
    explicit ParentLayoutFilter(QObject *parent) : QObject(parent) {}

    static void install(QWidget *parent)
    {
        static const char *const kInstalled = "vorem_layout_filter";
        // The mark on the parent prevents a second filter, which would apply each resize to the
        // anchored children twice. The filter is a child of the parent and is deleted with it.
        if (!parent || parent->property(kInstalled).toBool())
            return;
        parent->setProperty(kInstalled, true);
        parent->installEventFilter(new ParentLayoutFilter(parent));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto *parent = qobject_cast<QWidget *>(watched)) {
                const auto *resize = static_cast<QResizeEvent *>(event);
                // A first resize can carry the invalid old size of -1 × -1. For a parent of 300 ×
                // 200 the difference would be 301 × 201, and anchored children would jump by it.
                if (resize->oldSize().isValid())
                    followAnchors(parent, resize->size() - resize->oldSize());
                // The parent already has its new size when this event arrives, so its contents
                // rectangle can be used for the layout.
                AlignChildren(parent);
            }
        return QObject::eventFilter(watched, event);
    }

private:
    static void followAnchors(QWidget *parent, QSize delta)
    {
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            // Children that are not widgets, such as the filter itself, and separate windows are
            // passed over. An alCustom child is skipped here and has no place in AlignChildren's
            // order either, so it stays where it is.
            if (!w || w->isWindow() || ControlAlignment(w) != alNone)
                continue;
            const int a = ControlAnchors(w);
            QRect g = w->geometry();
            // When the parent goes from 400 to 460 wide, a child at 300 and 80 wide moves to 360
            // if anchored right only, and grows to 140 in place if anchored left and right. Height
            // works the same way below.
            if (a & akRight) {
                if (a & akLeft)
                    g.setWidth(g.width() + delta.width());
                else
                    g.moveLeft(g.left() + delta.width());
            }
            if (a & akBottom) {
                if (a & akTop)
                    g.setHeight(g.height() + delta.height());
                else
                    g.moveTop(g.top() + delta.height());
            }
            if (g != w->geometry())
                w->setGeometry(g);
        }
    }
};

} // namespace

QWidget *CreateControlWidget(const QString &controlClass, QWidget *parent)
{
    for (const ControlClassRow &row : controlClasses())
        if (controlClass.compare(QLatin1String(row.controlClass), Qt::CaseInsensitive) == 0) {
            QWidget *w = row.create(parent);
            // The table's spelling is kept, not the caller's: "tbutton" is stored as "TButton".
            SetControlClassOf(w, QLatin1String(row.controlClass));
            return w;
        }
    return nullptr;
}

QString ControlClassOf(const QWidget *widget)
{
    return widget ? widget->property(kClassProperty).toString() : QString();
}

void SetControlClassOf(QWidget *widget, const QString &controlClass)
{
    // The class has to suit the kind of widget, since its rows name Qt properties: with an
    // unsuitable class HasControlProperty answers true for properties that can be neither read nor
    // set.
    if (widget)
        widget->setProperty(kClassProperty, controlClass);
}

bool HasControlProperty(const QWidget *widget, const QString &property)
{
    if (!widget || property.isEmpty())
        return false;
    // True does not mean writable: a read-only Qt property counts as well, and
    // SetControlPropertyText returns false for it.
    return findRow(ControlClassOf(widget), property) || qtPropertyOf(widget, property).isValid();
}

QString ControlPropertyText(const QWidget *widget, const QString &property)
{
    if (!widget)
        return QString();
    if (const PropertyRow *row = findRow(ControlClassOf(widget), property)) {
        if (row->qtProperty)
            return variantText(widget->property(row->qtProperty));
        return variantText(row->accessor.get(widget));
    }
    const QMetaProperty p = qtPropertyOf(widget, property);
    return p.isValid() ? variantText(p.read(widget)) : QString();
}

bool SetControlPropertyText(QWidget *widget, const QString &property, const QString &value)
{
    if (!widget)
        return false;
    QMetaProperty p;
    if (const PropertyRow *row = findRow(ControlClassOf(widget), property)) {
        if (!row->qtProperty) {
            // Accessors take the text as it comes, numbers where they need.
            if (row->accessor.get(widget).typeId() == QMetaType::Int) {
                bool ok = false;
                const int n = value.trimmed().toInt(&ok);
                if (!ok)
                    return false;
                row->accessor.set(widget, n);
                return true;
            }
            if (row->accessor.get(widget).typeId() == QMetaType::Bool) {
                QVariant b;
                if (!textToVariant(value, QMetaType(QMetaType::Bool), b))
                    return false;
                row->accessor.set(widget, b);
                return true;
            }
            row->accessor.set(widget, value);
            return true;
        }
        // Looked up in the meta object because QObject::setProperty would add a dynamic property
        // under a name the widget lacks. Here a missing name gives index -1 and so an invalid
        // property, which is refused below.
        p = widget->metaObject()->property(widget->metaObject()->indexOfProperty(row->qtProperty));
    } else {
        p = qtPropertyOf(widget, property);
    }
    if (!p.isValid() || !p.isWritable())
        return false;
    QVariant v;
    if (!textToVariant(value, p.metaType(), v))
        return false;
    return p.write(widget, v);
}

int ControlAnchors(const QWidget *widget)
{
    if (!widget)
        return 0;
    const QVariant v = widget->property(kAnchorsProperty);
    // An invalid value means never set and gives left and top (1 | 2 = 3); a stored 0, no anchors
    // at all, is kept apart from that.
    return v.isValid() ? v.toInt() : (akLeft | akTop);
}

void SetControlAnchors(QWidget *widget, int anchors)
{
    if (!widget)
        return;
    widget->setProperty(kAnchorsProperty, anchors);
    // Nothing moves now; the anchors count from the parent's next resize. After a change of parent
    // the call is needed again, as this watches only the present one.
    ParentLayoutFilter::install(widget->parentWidget());
}

int ControlAlignment(const QWidget *widget)
{
    return widget ? widget->property(kAlignProperty).toInt() : alNone;
}

void SetControlAlignment(QWidget *widget, int align)
{
    if (!widget)
        return;
    widget->setProperty(kAlignProperty, align);
    // Laid out at once, since the aligned siblings depend on it: with alNone this widget stays
    // where it is and they share out the room it held.
    if (QWidget *parent = widget->parentWidget()) {
        ParentLayoutFilter::install(parent);
        AlignChildren(parent);
    }
}

void AlignChildren(QWidget *parent)
{
    if (!parent)
        return;
    QRect free = parent->contentsRect();
    // Top and bottom come first and span the whole width, left and right fit between them, and
    // client takes the rest. In 400 × 300 with a top of 30, a bottom of 20 and a left of 100, the
    // bottom starts at 280, the left is 100 × 250 at (0, 30) and the client 300 × 250 at (100,
    // 30).
    const int order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (int align : order)
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            // A hidden child takes no room. Children of one alignment go in child order: a second
            // alTop lies below the first, a second alBottom above it.
            if (!w || w->isWindow() || w->isHidden() || ControlAlignment(w) != align)
                continue;
            QRect g = w->geometry();
            switch (align) {
            case alTop:
                g = QRect(free.left(), free.top(), free.width(), g.height());
                // QRect's bottom and right are the last pixels inside it, hence the 1 here and in
                // the other cases.
                free.setTop(g.bottom() + 1);
                break;
            case alBottom:
                g = QRect(free.left(), free.bottom() - g.height() + 1, free.width(), g.height());
                free.setBottom(g.top() - 1);
                break;
            case alLeft:
                g = QRect(free.left(), free.top(), g.width(), free.height());
                free.setLeft(g.right() + 1);
                break;
            case alRight:
                g = QRect(free.right() - g.width() + 1, free.top(), g.width(), free.height());
                free.setRight(g.left() - 1);
                break;
            default:
                // The free area is not reduced, so several client children share one rectangle.
                g = free;
                break;
            }
            // A child that carries the filter itself lays out its own children in turn when this
            // resizes it.
            w->setGeometry(g);
        }
}

int WidgetGeometry(const QWidget *widget, WidgetPart part)
{
    if (!widget)
        return 0;
    const QRect g = widget->geometry();
    switch (part) {
    case wpLeft:
        return g.x();
    case wpTop:
        return g.y();
    case wpWidth:
        return g.width();
    default:
        return g.height();
    }
}

void SetWidgetGeometry(QWidget *widget, WidgetPart part, int value)
{
    if (!widget)
        return;
    // move and resize take two values at once, so the other one is passed as it stands. Qt keeps
    // sizes within the widget's minimum and maximum, so a width read back can differ from the one
    // written.
    switch (part) {
    case wpLeft:
        widget->move(value, widget->y());
        break;
    case wpTop:
        widget->move(widget->x(), value);
        break;
    case wpWidth:
        widget->resize(value, widget->height());
        break;
    default:
        widget->resize(widget->width(), value);
        break;
    }
}

int WidgetColor(const QWidget *widget)
{
    if (!widget)
        return 0;
    const QColor c = widget->palette().color(widget->backgroundRole());
    // Red 255, green 128 and blue 0 give 255 + 128 × 256 = 33023; alpha is dropped.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void SetWidgetColor(QWidget *widget, int rgb)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    widget->setPalette(palette);
    // A child widget does not fill its background by default, so the palette change alone might
    // not show.
    widget->setAutoFillBackground(true);
}

} // namespace vorem::shell
