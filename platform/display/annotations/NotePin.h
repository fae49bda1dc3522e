#pragma once

// The note pin: a red ball on a needle whose tip is the middle of the
// picture's bottom edge, drawn by our own code and written beside the
// program as "Bakule.png" when VOREM is built.

#include <QImage>
#include <QString>

namespace pluvo {

QImage MakeNotePinPicture();
// Writes the picture; false with the reason when it cannot be written.
bool WriteNotePinPicture(const QString &fileName, QString *reason);

} // namespace pluvo
