#include "platform/display/annotations/NotePin.h"

#include <QPainter>
#include <QSaveFile>

namespace pluvo {

QImage MakeNotePinPicture()
{
    // 15 × 25 pixels: the ball in the top 13 rows, the needle below it
    // down to the tip in the middle of the bottom row.
    QImage picture(15, 25, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.drawLine(7, 12, 7, 24);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(128, 0, 0), 1));
    painter.setBrush(QColor(220, 0, 0));
    painter.drawEllipse(QRectF(1.5, 0.5, 12, 12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 170, 170));
    painter.drawEllipse(QRectF(4.5, 3, 3, 3));
    painter.end();
    return picture;
}

bool WriteNotePinPicture(const QString &fileName, QString *reason)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !MakeNotePinPicture().save(&file, "PNG") || !file.commit()) {
        if (reason)
            *reason = QStringLiteral("Soubor %1 nelze zapsat: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

} // namespace pluvo
