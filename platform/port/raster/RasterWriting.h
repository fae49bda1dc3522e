#pragma once

// Writing raster files and placing them: georeferenced TIFFs (GeoTIFF keys
// through libtiff's tag extension, model coordinates in EPSG:5514, whose
// east and north are the program's model X and Y), 24-bit RGB or 1-bit
// with the compressions libtiff writes for them, written row by row from
// the top; their world file (".tfw") and companion file (".tfe"), and the
// GeoTIFF placement read back.

#include "platform/port/raster/RasterSource.h"
#include "platform/port/raster/TiffWriting.h"
#include "platform/port/raster/WorldFile.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace pluvo::raster {

// The EPSG code of the national grid in the program's model coordinates.
inline constexpr int kModelEpsg = 5514;

// Where a raster lies: the model point of its upper-left corner (not of
// the pixel centre) and the model size of a pixel. A raster without a
// placement has pixelWidth 0.
struct RasterPlacement {
    double left = 0;
    double top = 0;
    double pixelWidth = 0;
    double pixelHeight = 0; // positive: rows run south
    bool valid() const { return pixelWidth > 0 && pixelHeight > 0; }
    static RasterPlacement FromWorld(const WorldFile &world);
    WorldFile ToWorld() const;
};

// A new raster file filled row by row. 24-bit rows hold red, green, blue
// bytes; 1-bit rows one bit a pixel, the first pixel in the high bit, 1
// white and 0 black.
class RasterWriter {
public:
    ~RasterWriter();
    RasterWriter(const RasterWriter &) = delete;
    RasterWriter &operator=(const RasterWriter &) = delete;

    // Whether a raster of the bits per pixel and compression can be
    // written at the path: TIFF only; rcNone, rcPackBits and rcLzw for 24
    // and 1 bit, the CCITT codes (rcCcittG3, rcCcittG4, rcCcittRle) for
    // 1 bit only. False with a Czech reason, so that a caller can refuse
    // before it draws anything.
    static bool CanWrite(const QString &path, int bits, int compression, QString &error);
    // Makes the file (TIFF only) with the size, bits per pixel (24 or 1)
    // and compression (as CanWrite takes them);
    // with a valid placement it carries the GeoTIFF keys. Nil with a
    // Czech reason when the values do not fit or the file cannot be made.
    static std::unique_ptr<RasterWriter> Create(const QString &path, int width, int height, int bits,
                                                int compression, const RasterPlacement &placement,
                                                QString &error);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Bits() const { return m_bits; }
    // The bytes of one row.
    int RowBytes() const { return m_bits == 1 ? (m_width + 7) / 8 : m_width * 3; }
    // Writes the next row (rows run top down, each once); false with a
    // Czech reason when it cannot be written.
    bool WriteRow(const quint8 *row, QString &error);
    // Completes the file; false with a Czech reason when the rows were not
    // all written or the file cannot be completed, leaving whatever file
    // was there before. A writer dropped unfinished leaves it too.
    bool Finish(QString &error);

private:
    RasterWriter() = default;
    TIFF *m_tif = nullptr;
    TiffMessages m_messages;
    QString m_path;
    QString m_work;
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    int m_nextRow = 0;
    std::vector<quint8> m_buffer;
};

// Registers the GeoTIFF tags with libtiff (once; every writer and reader of
// the keys calls it).
void RegisterGeoTiffTags();

// The placement carried by the GeoTIFF tags of an open TIFF: a pixel scale
// with a tie point, or a transformation without rotation. False when the
// file carries none; false with a Czech reason when the tags cannot be
// used (turned, zero or non-finite sizes, a key directory that is
// damaged, coordinates of another system than EPSG:5514).
bool ReadGeoTiffPlacement(TIFF *tif, RasterPlacement &out, QString &error);
// The same for a file.
bool ReadGeoTiffPlacement(const QString &path, RasterPlacement &out, QString &error);

// The GeoKey directory (version, revision, minor, count, then count
// entries of key, location, count, value): the projected system's EPSG
// code, 0 when the directory names none, -1 when it is damaged, -2 when it
// says the raster is not projected.
int ProjectedEpsgOfGeoKeys(const quint16 *keys, size_t count);

// The companion file beside a georeferenced raster (same stem, ".tfe"): the
// placement in national coordinates as the raster component gives it (X1,
// Y1: the corner with the smallest national values, dX, dY: the extents
// along national X and Y), the pixel sizes and the raster's RCS value.
struct CompanionFile {
    double X1 = 0, Y1 = 0, dX = 0, dY = 0;
    double horizontalPixel = 0, verticalPixel = 0;
    int rcs = 0;
    static CompanionFile FromPlacement(const RasterPlacement &placement, int width, int height, int rcs);
};
QByteArray FormatCompanionFile(const CompanionFile &companion);
// False with a Czech reason when the text is not such a file.
bool ParseCompanionFile(const QByteArray &text, CompanionFile &out, QString &error);

// The world file and the companion file beside a raster: ".tfw" and ".tfe"
// with the raster's stem; false with a Czech reason when one cannot be
// written (neither is left then).
bool WriteRasterCompanions(const QString &rasterPath, const RasterPlacement &placement, int width, int height,
                           int rcs, QString &error);

// Copies the whole raster into a new TIFF under another placement: a
// binary raster stays 1 bit (Group 4), any other becomes 24-bit LZW; the
// world and companion files are written beside it. False with a Czech
// reason, leaving the target as it was, when the source cannot be read or the copy
// written.
bool CopyRasterPlaced(const QString &sourcePath, const QString &targetPath, const RasterPlacement &placement,
                      QString &error);

} // namespace pluvo::raster
