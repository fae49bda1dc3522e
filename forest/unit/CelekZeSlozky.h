#pragma once

// A unit opened on a folder a user names for a plan: the source folder
// itself, or the DATA folder of a plan's folder (which keeps PHS beside it).

#include <QString>

namespace pluvo {

class TLesniCelek;

// Detects the kind of the folder's data (or of its DATA folder) into the
// unit; false with the Czech reason when neither holds plan data.
bool NajdiZdrojVeSlozce(TLesniCelek &unit, const QString &slozka, QString &chyba);

} // namespace pluvo
