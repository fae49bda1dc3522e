#pragma once

// Shared pieces of the area tests: symbol files written into a temporary
// service directory, bitmap devices whose millimetre is a whole number of
// pixels, areas given in page pixels, and pictures read back.

#include "../../tests/DisplayTestSupport.h"

#include "platform/display/symbology/AreaSymbols.h"

#include <QTemporaryDir>

namespace pluvo::test {

// A service directory of its own holding Srafy.txt with the text; the
// previous service directory comes back when it goes.
class ServiceFolder {
public:
    explicit ServiceFolder(const QString &srafy = QString());
    ~ServiceFolder();
    QString path() const { return m_dir.path(); }
    QString srafy() const;
    void write(const QString &text);

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// A white picture device of the size whose pixel is one model metre, the
// model origin at the picture's lower left corner, with a reference scale
// giving `pixelsPerMm` pixels to a millimetre of the symbols.
std::unique_ptr<TBitmapDevice> makeAreaDevice(int width, int height, double pixelsPerMm);
// Sets the reference scale so that a symbol millimetre is that many pixels.
void setPixelsPerMm(TDevice &device, double pixelsPerMm);

// An area of the corners given in page pixels of the device (closed ring,
// any direction), with holes likewise.
TAreaElement *pixelArea(TDevice &device, std::initializer_list<QPoint> ring,
                        std::initializer_list<std::initializer_list<QPoint>> holes = {});

QImage pictureOf(TBitmapDevice &device);
bool isWhite(const QImage &picture, int x, int y);
// Non-white pixels inside the rectangle, both corners included.
int inkIn(const QImage &picture, QRect r);

} // namespace pluvo::test
