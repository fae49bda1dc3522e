#pragma once

// The raster renderer: draws the visible part of each raster element from
// its raster source onto the device, in horizontal strips whose pictures
// fit the memory limit of the register ("RASTER": "MEMORY_BW" for one-bit
// rasters, "MEMORY_C" for the others, 8,000,000 bytes when unset). One-bit
// rasters are traced: the runs of set pixels of each row are drawn in the
// raster's colour and everything else stays as it was, so a scan lies over
// the map like a drawing.

#include "platform/display/t_Interpret.h"

#include <QImage>

namespace pluvo {

class TRaster;

inline constexpr qint64 kDefaultRasterBudget = 8'000'000;

// The strips a visible part of `height` page rows is drawn in, each
// `bytesPerRow` bytes a row: the count doubles and the rows halve (rounded
// up) while a strip exceeds the limit, then the count falls to the least
// that still covers the height.
struct RasterStripPlan {
    int count = 1;
    int rows = 0;
};
RasterStripPlan PlanRasterStrips(qint64 bytesPerRow, int height, qint64 limit);

// The limit for a one-bit (`mono`) or a colour raster: the register's
// value, at most the available memory. When less than 2,000,000 bytes are
// left the sender posts "... Zoufale kritický stav paměti ..." and the
// limit stays 2,000,000: a raster is then drawn in many small strips
// rather than in one the memory cannot hold.
qint64 RasterMemoryLimit(bool mono, TElement *sender);

// The trace of a one-bit strip (grey picture: 0 black, 255 white) over
// its first `width` columns: the pixels that differ from the background
// (white, or black with `invert`) in the colour, the others transparent.
QImage TraceOneBitStrip(const QImage &strip, int width, bool invert, QRgb colour);

class TRasterInterpret : public TRectInterpret {
    PLUVO_CLASS(TRasterInterpret, TRectInterpret)
public:
    // Writing posts the text as a protocol line.
    void SetProtocol(const QString &text);

    bool IsItsClass(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool QGoInside(TElement *) override { return false; }
    void Process(TElement *element) override;
    void DoIt() override;

private:
    void drawRaster(TRaster *raster, const QString &name);
};

} // namespace pluvo
