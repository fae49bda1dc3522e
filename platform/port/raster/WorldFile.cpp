/*
 * Finds the world file beside a raster and turns its text into a checked WorldFile. FindWorldFile
 * yields a path, ReadWorldFile loads it and hands the bytes to ParseWorldFile, which does the
 * checking. On failure the caller's WorldFile stays as it was and the Czech reason is in `error`,
 * with the path put in front when the file was read from disk.
 */
#include "platform/port/raster/WorldFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace pluvo::raster {

namespace {

// Coordinates beyond this are no place on any map.
constexpr double kLargestWorldValue = 1e10;

} // namespace

bool ParseWorldFile(const QByteArray &text, WorldFile &out, QString &error)
{
    double values[6] = {};
    int count = 0;
    for (const QByteArray &rawLine : text.split('\n')) {
        // Trimming also drops the "\r" that a CRLF file leaves after the split.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        if (count == 6) {
            error = QStringLiteral("world file má víc než šest řádků");
            return false;
        }
        QByteArray number = line;
        // "0,5" becomes 0.5, while "1,100,000" becomes "1.100.000" and is refused as no number.
        number.replace(',', '.');
        bool ok = false;
        const double v = number.toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::fabs(v) > kLargestWorldValue) {
            error = QStringLiteral("řádek %1 world filu není číslo: %2")
                        .arg(count + 1)
                        .arg(QString::fromLatin1(line.left(40)));
            return false;
        }
        values[count++] = v;
    }
    if (count < 6) {
        error = QStringLiteral("world file má jen %1 ze šesti řádků").arg(count);
        return false;
    }
    WorldFile w{values[0], values[1], values[2], values[3], values[4], values[5]};
    // Tested before the sizes, so a raster turned by 90 degrees, with zero pixel sizes, is
    // reported as turned.
    if (w.rotationX != 0 || w.rotationY != 0) {
        error = QStringLiteral("otočený rastr (world file s nenulovým otočením) není podporován");
        return false;
    }
    if (!(w.pixelWidth > 0) || w.pixelHeight == 0) {
        error = QStringLiteral("world file udává nulovou nebo zápornou velikost pixelu");
        return false;
    }
    out = w;
    return true;
}

QString FindWorldFile(const QString &rasterPath)
{
    const QFileInfo info(rasterPath);
    const QString suffix = info.suffix().toLower();
    QStringList wanted;
    // First and last letter plus "w": "tif" gives "tfw", "jpeg" gives "jgw".
    if (suffix.size() >= 2)
        wanted << suffix.left(1) + suffix.right(1) + QLatin1Char('w');
    wanted << suffix + QLatin1Char('w') << QStringLiteral("wld");
    const QString stem = info.completeBaseName();
    const QDir dir = info.absoluteDir();
    const QStringList entries = dir.entryList({stem + QStringLiteral(".*")}, QDir::Files);
    // The extensions run in the outer loop, so a ".tfw" wins over a ".wld" whatever the directory
    // order. The pattern "map.*" also lets "map.old.tfw" through, which the comparison of base
    // names drops.
    for (const QString &extension : wanted)
        for (const QString &entry : entries)
            if (QFileInfo(entry).completeBaseName().compare(stem, Qt::CaseInsensitive) == 0 &&
                QFileInfo(entry).suffix().compare(extension, Qt::CaseInsensitive) == 0)
                return dir.filePath(entry);
    return QString();
}

bool ReadWorldFile(const QString &path, WorldFile &out, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("world file %1 nelze číst (%2)").arg(path, file.errorString());
        return false;
    }
    // Checked before readAll, so a large file is not loaded just to be refused.
    if (file.size() > 4096) {
        error = QStringLiteral("world file %1 je příliš velký").arg(path);
        return false;
    }
    if (!ParseWorldFile(file.readAll(), out, error)) {
        error = QStringLiteral("%1: %2").arg(path, error);
        return false;
    }
    return true;
}

} // namespace pluvo::raster
