#pragma once

// Values of the printed plan and of the query columns derived by a fixed
// rule from stored values: counts of rows, Czech number phrases, storey
// summaries, codes cut from designations, the stand-type letter of a forest
// site type, the protection forms for the other forestry data system and
// the protection columns of the printed stand descriptions.

#include "forest/mensuration/ModelDreviny.h"

#include <QString>

namespace pluvo {

class TDrevina;

// The end of one printed line inside a names text; the report breaks the
// line there.
inline const QString kKonecRadkuTisku = QStringLiteral("@$&");

// The stand-type letter of a forest site type: by its zone digit and its
// series letter (compared exactly); "*" for a pair without a letter and
// for a type shorter than two characters.
QString PorostZeSLT(const QString &slt);

// The number of parts, felling areas as Czech phrases ("3 části." ...).
QString PocetCastiSlovne(int parts);
QString PocetCastiSlovneDleDobrevana(int parts);
QString PocetCastiTezbySlovne(int areas);

// The model species of a species row's code (the volume and yield tables
// of that species serve the row).
forest::drevina drevTaxTab(const TDrevina &row);

} // namespace pluvo
