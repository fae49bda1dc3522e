#pragma once

// Dotted element paths: a chain of steps from an element through its
// element-valued published properties and searches among an entity's
// children, ending in a property read as text, in an element, or in one
// property of every child of an entity.
//
//     ObjectModel.FINDELEMENTBYNAME(DATA).Count
//     FINDELEMENTBYCLASS(TWorkPlace).ELEMENT.Name
//
// Errors are raised as EPluvoError with the texts and 1-based character
// positions the scripts have always shown.

#include <QString>
#include <QStringList>

namespace pluvo {

class TElement;

// The value, as text, of the property that ends the path.
QString PathToText(TElement *start, const QString &path);
// The element the path leads to; none when its last property holds none.
TElement *PathToElement(TElement *start, const QString &path);
// One text for a path ending in a property; one text per child for a path
// ending in "ELEMENT." and a property name.
QStringList PathToList(TElement *start, const QString &path);
// Writes the property that ends the path from a text: the path before the
// last "." leads to the element (as PathToElement), the last word names the
// property. A path that leads to nothing, or a property the element does not
// publish or cannot be written, raises instead of doing nothing silently.
void AssignByPath(TElement *start, const QString &path, const QString &value);

} // namespace pluvo
