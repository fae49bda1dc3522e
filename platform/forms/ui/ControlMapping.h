#pragma once

// The one mapping from the control classes and property names scripts and
// tool models use (TButton, TEdit, Caption, Hint, ...) to Qt widgets and
// their properties. Control tools make their widgets here, and a script's
// "@" property of a control tool (its wrapped control's own property) is
// read and written here.

#include <QString>

class QWidget;

namespace vorem::shell {

// A new widget for the control class (an unknown class: none). The class
// name is kept on the widget, so its properties are found later.
QWidget *CreateControlWidget(const QString &controlClass, QWidget *parent = nullptr);
// The control class a widget was made for (empty for other widgets).
QString ControlClassOf(const QWidget *widget);
// Marks a widget made elsewhere as a control of the class.
void SetControlClassOf(QWidget *widget, const QString &controlClass);

// Whether the widget's control has the property: a row of the table for
// its class or for every class, or a Qt property of the same name (letter
// case aside).
bool HasControlProperty(const QWidget *widget, const QString &property);
// The property as text (Booleans "True"/"False"); empty when unknown.
QString ControlPropertyText(const QWidget *widget, const QString &property);
// Sets the property from text; false when the control has no such
// property or the text does not fit it.
bool SetControlPropertyText(QWidget *widget, const QString &property, const QString &value);

// The control's anchor set and alignment: they are kept on the widget and
// followed whenever its parent is resized.
enum ControlAnchor : int { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
enum ControlAlign : int { alNone = 0, alTop, alBottom, alLeft, alRight, alClient, alCustom };
int ControlAnchors(const QWidget *widget);
void SetControlAnchors(QWidget *widget, int anchors);
int ControlAlignment(const QWidget *widget);
void SetControlAlignment(QWidget *widget, int align);
// Lays the aligned children of the widget out (top, bottom, left, right,
// then client), as the parent does by itself on every resize.
void AlignChildren(QWidget *parent);

// One part of a widget's place and size; 0 (reads) and nothing (writes)
// without a widget.
enum WidgetPart : int { wpLeft = 0, wpTop, wpWidth, wpHeight };
int WidgetGeometry(const QWidget *widget, WidgetPart part);
void SetWidgetGeometry(QWidget *widget, WidgetPart part, int value);

// Colours: an RGB value (red in the lowest byte) as the widget's
// background, and back.
int WidgetColor(const QWidget *widget);
void SetWidgetColor(QWidget *widget, int rgb);

} // namespace vorem::shell
