#pragma once

// Small pieces every cleaning tool uses: the layer a tool works on, the
// agreement of two elements on a list of property values, freeing an
// element everywhere, and the reference point of a rect entity.

#include "platform/geometry/plane/e_Coordinate.h"

#include <QString>
#include <QStringList>

namespace pluvo {

class TElement;
class TEntity;
class TRectEntity;
class TTool;

// The tool's Input when it is an entity; none otherwise.
TEntity *InputEntity(const TTool &tool);

// The comma-separated property names of a Params text, trimmed, empty
// names left out.
QStringList SplitPropertyNames(const QString &params);

// Whether the two elements answer the same text for every listed property
// (GetPropertyStringByName); an empty list always agrees.
bool PropertiesAgree(const TElement *a, const TElement *b, const QStringList &names);

// Frees the element: it leaves every container that lists it, then goes.
void FreeEverywhere(TElement *element);

// The entity's reference point in map coordinates.
TDoubleCoord ReferencePoint(const TRectEntity &entity);

// A message box, unless the tool runs without prompts.
void ShowUnlessQuiet(bool withoutPrompt, const QString &text);

} // namespace pluvo
