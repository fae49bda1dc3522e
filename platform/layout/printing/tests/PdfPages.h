#pragma once

// What the printing tests read back from a PDF: its pages as pictures made
// by pdftoppm, and where a red mark lies across a page's middle row.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QProcess>

namespace pluvo::test {

// Pictures made at this resolution.
inline constexpr int kPdfPagesDpi = 100;

// The pages of a PDF as pictures, written into the folder under the prefix
// (an empty list when the file is missing).
inline QList<QImage> PdfPages(const QString &pdf, const QString &folder, const QString &prefix)
{
    QList<QImage> out;
    if (!QFileInfo::exists(pdf))
        return out;
    const QString stem = QDir(folder).filePath(prefix);
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(kPdfPagesDpi), QStringLiteral("-png"), pdf, stem});
    if (!pdftoppm.waitForFinished(60000))
        return out;
    const QStringList files =
        QDir(folder).entryList({prefix + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        out << QImage(QDir(folder).filePath(f)).convertToFormat(QImage::Format_RGB32);
    return out;
}

// The columns of a page, in millimetres from its left edge, where the
// middle row shows red (a layout's black frame is not counted).
inline QList<double> RedColumnsMm(const QImage &page)
{
    QList<double> out;
    const int y = page.height() / 2;
    for (int x = 0; x < page.width(); ++x) {
        const QRgb p = page.pixel(x, y);
        if (qRed(p) > 150 && qGreen(p) < 120 && qBlue(p) < 120)
            out << x * 25.4 / kPdfPagesDpi;
    }
    return out;
}

} // namespace pluvo::test
