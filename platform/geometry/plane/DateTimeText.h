#pragma once

// The texts of identities and date-time values the geometry classes
// publish.

#include <QString>

namespace pluvo {

// A new identity in the braced upper-case form, 38 characters.
QString NewUUIDText();

// A date-time (days since 30 December 1899, the time of day as the
// fraction) in the user's default short date-time format.
QString DateTimeText(double dateTime);

} // namespace pluvo
