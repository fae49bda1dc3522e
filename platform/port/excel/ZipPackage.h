#pragma once

// The zip container of an Office Open XML package: every part read into
// memory in the order of the archive, written back through a temporary
// file beside the target that is renamed over it only when complete.

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace excel {

struct PackagePart {
    PackagePart(QString partName = {}, QByteArray partData = {}, bool isLarge = false)
        : name(std::move(partName)), data(std::move(partData)), large(isLarge)
    {
    }

    QString name; // "xl/worksheets/sheet1.xml", no leading "/"
    QByteArray data;
    bool large = false; // compressed fast rather than small
    // When set, the part is made while the archive is written instead of
    // held in `data`: each call gives the next piece, an empty piece ends
    // it. A large sheet so never lies in memory whole beside its cells.
    std::function<QByteArray()> produce;
};

// Reads the archive; `fileName` names the workbook in the Czech error
// thrown on a damaged or foreign file.
std::vector<PackagePart> ReadZipPackage(const QByteArray &archive, const QString &fileName);

// Writes the parts as a new archive at `path`: first into a temporary file
// in the same folder, then renamed over `path`. On any failure the file at
// `path` is left as it was and an ExcelError names it.
void WriteZipPackage(const std::vector<PackagePart> &parts, const QString &path);

} // namespace excel
