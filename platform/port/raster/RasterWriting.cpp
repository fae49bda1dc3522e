/*
 * Turns a placement and a stream of pixel rows into a georeferenced TIFF with its text companions,
 * and reads placements back from GeoTIFF tags. RasterPlacement is the common form and refers to
 * the outer corner of the raster. World and companion files refer to pixel centres, so each
 * conversion shifts by half a pixel. A writer is used in the order Create, WriteRow once per row,
 * Finish; the destructor discards what was not finished. CopyRasterPlaced runs the whole path,
 * from the decoded source through the writer to the companion files.
 */
#include "platform/port/raster/RasterWriting.h"

#include "platform/port/raster/RasterSource.h"
#include "platform/port/raster/TiffWriting.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace pluvo::raster {

namespace {

// The GeoTIFF tags and keys used here.
constexpr ttag_t kTagPixelScale = 33550;
constexpr ttag_t kTagTiepoint = 33922;
constexpr ttag_t kTagTransformation = 34264;
constexpr ttag_t kTagGeoKeys = 34735;
constexpr ttag_t kTagGeoDoubles = 34736;
constexpr ttag_t kTagGeoAscii = 34737;
constexpr quint16 kKeyModelType = 1024;
constexpr quint16 kKeyRasterType = 1025;
constexpr quint16 kKeyProjectedCs = 3072;
constexpr quint16 kKeyLinearUnits = 3076;
constexpr quint16 kModelProjected = 1;
constexpr quint16 kRasterPixelIsArea = 1;
// With this raster type the tie point names the centre of a pixel, so the reader shifts the
// placement by half a pixel.
constexpr quint16 kRasterPixelIsPoint = 2;
constexpr quint16 kUnitMetre = 9001;
// Marks a system described by other keys instead of a code; the reader treats it like a directory
// that names no EPSG code.
constexpr quint16 kUserDefined = 32767;
// A raster larger than this either way is not made.
constexpr int kLargestWrittenSide = 1'000'000;

// The names are mutable arrays because libtiff's TIFFFieldInfo holds a plain char pointer.
char rwPixelScaleName[] = "ModelPixelScaleTag";
char rwTiepointName[] = "ModelTiepointTag";
char rwTransformationName[] = "ModelTransformationTag";
char rwGeoKeysName[] = "GeoKeyDirectoryTag";
char rwGeoDoublesName[] = "GeoDoubleParamsTag";
char rwGeoAsciiName[] = "GeoAsciiParamsTag";

// The two -1 values make the length variable, and the 1 before the name makes libtiff pass a count
// along with the pointer. TIFFSetField and TIFFGetField calls for these tags must therefore give a
// 16-bit count first. The ASCII tag has 0 there and goes as a plain terminated string.
const TIFFFieldInfo rwGeoTiffFields[] = {
    {kTagPixelScale, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, rwPixelScaleName},
    {kTagTiepoint, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, rwTiepointName},
    {kTagTransformation, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, rwTransformationName},
    {kTagGeoKeys, -1, -1, TIFF_SHORT, FIELD_CUSTOM, 1, 1, rwGeoKeysName},
    {kTagGeoDoubles, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, rwGeoDoublesName},
    {kTagGeoAscii, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, rwGeoAsciiName},
};

// libtiff has a single slot for an extender, so the one installed earlier is kept here and called
// in turn.
TIFFExtendProc rwParentExtender = nullptr;

// libtiff calls this when it sets up a directory, which makes the tags known before any of them is
// read or set.
void rwExtendWithGeoTiff(TIFF *tif)
{
    TIFFMergeFieldInfo(tif, rwGeoTiffFields, sizeof rwGeoTiffFields / sizeof rwGeoTiffFields[0]);
    if (rwParentExtender)
        rwParentExtender(tif);
}

// The value of a key held in the directory itself (location 0); -1 when
// the key is not there.
int rwKeyValue(const quint16 *keys, size_t count, quint16 key)
{
    // Reads the header unchecked, so the caller must have made sure that there are at least four
    // values.
    const size_t entries = keys[3];
    for (size_t i = 0; i < entries; ++i) {
        // The header and each entry take four values: the third entry (i = 2) starts at 12.
        const size_t at = 4 + 4 * i;
        if (at + 3 >= count)
            break;
        // A key whose value lies in another tag, or that has more than one value, also gives -1.
        // The first match ends the search.
        if (keys[at] == key)
            return keys[at + 1] == 0 && keys[at + 2] == 1 ? int(keys[at + 3]) : -1;
    }
    return -1;
}

bool rwFinitePositive(double v)
{
    // Infinity would pass the comparison alone, so it needs the finite test; NaN fails both.
    return std::isfinite(v) && v > 0;
}

} // namespace

RasterPlacement RasterPlacement::FromWorld(const WorldFile &world)
{
    // The world file gives the centre of the upper-left pixel. With pixel sizes 2 and -2 and the
    // centre at (101, 199), left becomes 100 and top 200. The sign of the height is dropped
    // because a placement keeps it positive.
    RasterPlacement p;
    p.pixelWidth = world.pixelWidth;
    p.pixelHeight = std::fabs(world.pixelHeight);
    p.left = world.centreX - world.pixelWidth / 2;
    p.top = world.centreY + p.pixelHeight / 2;
    return p;
}

WorldFile RasterPlacement::ToWorld() const
{
    // The inverse of FromWorld: the height turns negative again, since rows run south while model
    // Y grows north. The rotation terms keep their defaults, as a placement has no rotation.
    WorldFile world;
    world.pixelWidth = pixelWidth;
    world.pixelHeight = -pixelHeight;
    world.centreX = left + pixelWidth / 2;
    world.centreY = top - pixelHeight / 2;
    return world;
}

void RegisterGeoTiffTags()
{
    // Must run before a TIFF is opened, or its directory is set up without these tags. It must
    // also run only once: a second registration would return our own extender as the parent, and
    // the extender would then call itself without end.
    static std::once_flag once;
    std::call_once(once, [] { rwParentExtender = TIFFSetTagExtender(&rwExtendWithGeoTiff); });
}

int ProjectedEpsgOfGeoKeys(const quint16 *keys, size_t count)
{
    if (!keys || count < 4 || keys[0] != 1)
        return -1;
    // The count in the directory's header must fit the values present: four entries need 4 * 4 + 4
    // = 20.
    if (size_t(keys[3]) * 4 + 4 > count)
        return -1;
    // A missing model type (-1) and a user-defined one are let through; another value, such as
    // geographic, is refused.
    const int model = rwKeyValue(keys, count, kKeyModelType);
    if (model >= 0 && model != kModelProjected && model != kUserDefined)
        return -2;
    const int epsg = rwKeyValue(keys, count, kKeyProjectedCs);
    return epsg < 0 || epsg == kUserDefined ? 0 : epsg;
}

bool ReadGeoTiffPlacement(TIFF *tif, RasterPlacement &out, QString &error)
{
    // Both results are reset first, so an early return leaves an invalid placement and an empty
    // error.
    out = RasterPlacement();
    error.clear();
    quint16 keyCount = 0;
    quint16 *keys = nullptr;
    int rasterType = kRasterPixelIsArea;
    // The key directory is optional: without it the tags below are still used and taken to be in
    // model coordinates.
    if (TIFFGetField(tif, kTagGeoKeys, &keyCount, &keys) && keys) {
        const int epsg = ProjectedEpsgOfGeoKeys(keys, keyCount);
        if (epsg == -1) {
            error = QStringLiteral("klíče GeoTIFF jsou poškozeny");
            return false;
        }
        if (epsg == -2) {
            error = QStringLiteral("rastr GeoTIFF není v rovinných souřadnicích");
            return false;
        }
        // 0 means that the keys name no system, which is accepted as the national grid.
        if (epsg != 0 && epsg != kModelEpsg) {
            error = QStringLiteral("rastr GeoTIFF je v souřadnicovém systému EPSG:%1, ne v S-JTSK (EPSG:%2)")
                        .arg(epsg)
                        .arg(kModelEpsg);
            return false;
        }
        const int type = rwKeyValue(keys, keyCount, kKeyRasterType);
        if (type == kRasterPixelIsPoint)
            rasterType = kRasterPixelIsPoint;
    }
    quint16 count = 0;
    double *values = nullptr;
    // The tag holds a 4 × 4 matrix by rows: x = v0 * column + v1 * row + v3 and y = v4 * column +
    // v5 * row + v7. Terms 1 and 4 are thus the rotation, and term 5 is negative for rows running
    // south. The matrix takes precedence over a pixel scale.
    if (TIFFGetField(tif, kTagTransformation, &count, &values) && values && count >= 16) {
        if (values[1] != 0 || values[4] != 0) {
            error = QStringLiteral("pootočený rastr GeoTIFF nelze umístit");
            return false;
        }
        out.pixelWidth = values[0];
        out.pixelHeight = -values[5];
        out.left = values[3];
        out.top = values[7];
    } else {
        double *scale = nullptr;
        quint16 scaleCount = 0;
        // The error stays empty here: that is how a caller tells a file without placement from one
        // whose tags cannot be used.
        if (!TIFFGetField(tif, kTagPixelScale, &scaleCount, &scale) || !scale || scaleCount < 2)
            return false;
        if (!TIFFGetField(tif, kTagTiepoint, &count, &values) || !values || count < 6) {
            error = QStringLiteral("rastr GeoTIFF nemá vlícovací bod");
            return false;
        }
        out.pixelWidth = scale[0];
        out.pixelHeight = scale[1];
        // The tie point holds column, row, a third value, then model x and y, and need not be the
        // corner. Pixel (10, 20) tied to (1000, 2000) at scale 2 gives left 1000 - 20 = 980 and
        // top 2000 + 40 = 2040.
        out.left = values[3] - values[0] * scale[0];
        out.top = values[4] + values[1] * scale[1];
    }
    // Moves from the centre of the corner pixel to its outer corner, as RasterPlacement requires:
    // half a pixel west and half a pixel north.
    if (rasterType == kRasterPixelIsPoint) {
        out.left -= out.pixelWidth / 2;
        out.top += out.pixelHeight / 2;
    }
    // Tested last, so that it covers both ways of reading and the shift. A refused placement is
    // cleared, so no half-usable numbers reach the caller.
    if (!rwFinitePositive(out.pixelWidth) || !rwFinitePositive(out.pixelHeight) || !std::isfinite(out.left) ||
        !std::isfinite(out.top)) {
        out = RasterPlacement();
        error = QStringLiteral("rastr GeoTIFF má nepřípustnou velikost pixelu");
        return false;
    }
    return true;
}

bool ReadGeoTiffPlacement(const QString &path, RasterPlacement &out, QString &error)
{
    RegisterGeoTiffTags();
    TiffMessages messages;
    TIFF *tif = OpenTiff(path, "r", messages);
    if (!tif) {
        // The other overload, which normally resets the result, is not reached on this path.
        out = RasterPlacement();
        error = QStringLiteral("soubor TIFF nelze otevřít (%1)").arg(messages.last);
        return false;
    }
    const bool found = ReadGeoTiffPlacement(tif, out, error);
    TIFFClose(tif);
    return found;
}

// ------------------------------------------------------------- the writer

RasterWriter::~RasterWriter()
{
    // The handle is still set only if Finish never ran. Just the work file is removed, as nothing
    // has touched the target yet.
    if (m_tif) {
        TIFFClose(m_tif);
        QFile::remove(m_work);
    }
}

namespace {
// libtiff's code of the compression for rasters of the bits per pixel; 0
// where libtiff writes none such (the CCITT codes are for two-colour
// rasters only).
int tiffCompressionOf(int bits, int compression)
{
    // 0 can stand for "not possible" because libtiff's own codes start at 1 for no compression.
    // rcOther falls to the default and is refused too.
    if (bits != 1 && bits != 24)
        return 0;
    switch (compression) {
    case rcNone: return COMPRESSION_NONE;
    case rcPackBits: return COMPRESSION_PACKBITS;
    case rcLzw: return COMPRESSION_LZW;
    case rcCcittG3: return bits == 1 ? COMPRESSION_CCITTFAX3 : 0;
    case rcCcittG4: return bits == 1 ? COMPRESSION_CCITTFAX4 : 0;
    case rcCcittRle: return bits == 1 ? COMPRESSION_CCITTRLE : 0;
    default: return 0;
    }
}

QString compressionName(int compression)
{
    switch (compression) {
    case rcNone: return QStringLiteral("bez komprese");
    case rcPackBits: return QStringLiteral("PackBits");
    case rcCcittG3: return QStringLiteral("CCITT skupiny 3");
    case rcCcittG4: return QStringLiteral("CCITT skupiny 4");
    case rcLzw: return QStringLiteral("LZW");
    case rcCcittRle: return QStringLiteral("modifikovaná CCITT skupiny 3");
    default: return QStringLiteral("kód %1").arg(compression);
    }
}
} // namespace

bool RasterWriter::CanWrite(const QString &path, int bits, int compression, QString &error)
{
    if (bits != 1 && bits != 24) {
        error = QStringLiteral("rastr s %1 bity na pixel nelze zapsat").arg(bits);
        return false;
    }
    if (!tiffCompressionOf(bits, compression)) {
        // The codes from rcCcittG3 to rcCcittRle are 2 to 5 with rcLzw, 4, among them, hence the
        // exclusion. Since one-bit rasters take all the CCITT codes, the first message arises only
        // for 24 bits; code 6 gets the second.
        error = compression >= rcCcittG3 && compression <= rcCcittRle && compression != rcLzw
                    ? QStringLiteral("barevný rastr nelze zapsat s kompresí %1: ta je jen pro dvoubarevné rastry")
                          .arg(compressionName(compression))
                    : QStringLiteral("rastr nelze zapsat s kompresí %1").arg(compressionName(compression));
        return false;
    }
    // Upper-casing lets "tif" and "Tiff" pass alike; only the name is looked at, not the disk.
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix != QLatin1String("TIF") && suffix != QLatin1String("TIFF")) {
        error = QStringLiteral("rastr lze zapsat jen jako soubor TIFF, ne „%1“").arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

std::unique_ptr<RasterWriter> RasterWriter::Create(const QString &path, int width, int height, int bits,
                                                   int compression, const RasterPlacement &placement,
                                                   QString &error)
{
    // The upper limit also keeps RowBytes within int: 1,000,000 pixels of three bytes make
    // 3,000,000.
    if (width <= 0 || height <= 0 || width > kLargestWrittenSide || height > kLargestWrittenSide) {
        error = QStringLiteral("nepřípustná velikost rastru %1 × %2").arg(width).arg(height);
        return nullptr;
    }
    // Checked before a file is opened, so a refusal leaves nothing on the disk. It also guarantees
    // a nonzero libtiff code below.
    if (!CanWrite(path, bits, compression, error))
        return nullptr;
    const int tiffCompression = tiffCompressionOf(bits, compression);
    RegisterGeoTiffTags();
    // The rows go to a work file beside the target, which takes its place
    // only when complete: a failed write leaves an older file as it was.
    std::unique_ptr<RasterWriter> writer(new RasterWriter);
    writer->m_path = path;
    writer->m_work = path + QStringLiteral(".part");
    TIFF *tif = OpenTiff(writer->m_work, "w", writer->m_messages);
    if (!tif) {
        error = QStringLiteral("soubor „%1“ nelze vytvořit (%2)").arg(path, writer->m_messages.last);
        return nullptr;
    }
    // From here on the destructor closes the handle and removes the work file, whichever way the
    // writer is dropped.
    writer->m_tif = tif;
    writer->m_width = width;
    writer->m_height = height;
    writer->m_bits = bits;
    // The size, sample and compression tags come before the strip size, because
    // TIFFDefaultStripSize works from the bytes of a row and the chosen codec.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(height));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, tiffCompression);
    if (bits == 24) {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(3));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    } else {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(1));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(1));
        // Together with the fill order this matches the row format promised to callers: 1 is
        // white, and the first pixel sits in the high bit.
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    }
    // Group 4 codes a scan as one strip best; the others in strips of
    // about 64 kB.
    const quint32 rowsPerStrip =
        tiffCompression == COMPRESSION_CCITTFAX4 ? quint32(height) : TIFFDefaultStripSize(tif, 0);
    // This tag belongs to the Group 3 codec, so libtiff knows it only after the compression has
    // been set.
    if (tiffCompression == COMPRESSION_CCITTFAX3)
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, quint32(0)); // one-dimensional coding
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    // Without a valid placement the file is a plain TIFF with no georeference.
    if (placement.valid()) {
        const double scale[3] = {placement.pixelWidth, placement.pixelHeight, 0};
        // Ties pixel corner (0, 0) to the upper-left model corner, which agrees with the
        // pixel-is-area key below.
        const double tiepoint[6] = {0, 0, 0, placement.left, placement.top, 0};
        // The header (version 1, revision 1.0, four entries) is followed by key, location, count
        // and value for each entry. GeoTIFF wants the keys in ascending order. A new entry must
        // also raise the 4 in the header, or readers will pass over it.
        const quint16 keys[] = {1,
                                1,
                                0,
                                4,
                                kKeyModelType,
                                0,
                                1,
                                kModelProjected,
                                kKeyRasterType,
                                0,
                                1,
                                kRasterPixelIsArea,
                                kKeyProjectedCs,
                                0,
                                1,
                                quint16(kModelEpsg),
                                kKeyLinearUnits,
                                0,
                                1,
                                kUnitMetre};
        TIFFSetField(tif, kTagPixelScale, quint16(3), scale);
        TIFFSetField(tif, kTagTiepoint, quint16(6), tiepoint);
        TIFFSetField(tif, kTagGeoKeys, quint16(sizeof keys / sizeof keys[0]), keys);
    }
    // RowBytes needs the width and bits set above. A one-bit row is rounded up to whole bytes: 10
    // pixels take 2.
    writer->m_buffer.resize(size_t(writer->RowBytes()));
    return writer;
}

bool RasterWriter::WriteRow(const quint8 *row, QString &error)
{
    // Refuses rows after Finish as well as rows beyond the height. The caller's row must hold
    // RowBytes() bytes, since that many are copied.
    if (!m_tif || m_nextRow >= m_height) {
        error = QStringLiteral("řádek %1 leží mimo rastr").arg(m_nextRow);
        return false;
    }
    // libtiff may code in place: the caller's row stays untouched.
    std::copy(row, row + m_buffer.size(), m_buffer.begin());
    if (TIFFWriteScanline(m_tif, m_buffer.data(), quint32(m_nextRow), 0) < 0) {
        error = QStringLiteral("řádek %1 rastru „%2“ nelze zapsat (%3)").arg(m_nextRow).arg(m_path, m_messages.last);
        return false;
    }
    // Advances only on success, so after a failed row Finish finds rows missing and will not put
    // the file in place.
    ++m_nextRow;
    return true;
}

bool RasterWriter::Finish(QString &error)
{
    if (!m_tif) {
        error = QStringLiteral("rastr „%1“ už byl uzavřen").arg(m_path);
        return false;
    }
    // A short raster is never renamed to the target; the work file goes and an older target stays.
    if (m_nextRow != m_height) {
        error = QStringLiteral("rastru „%1“ chybí řádky od %2").arg(m_path).arg(m_nextRow);
        TIFFClose(m_tif);
        m_tif = nullptr;
        QFile::remove(m_work);
        return false;
    }
    // TIFFClose returns no result, so flushing first is what lets a failed write of the last data
    // or the directory be noticed.
    const bool flushed = TIFFFlush(m_tif) == 1;
    TIFFClose(m_tif);
    // Cleared so that the destructor does not close the handle a second time, and so that later
    // WriteRow and Finish calls are refused.
    m_tif = nullptr;
    // The rename is tried only after a good flush. The work file lies in the target's directory,
    // so the rename stays within one file system.
    if (!flushed || std::rename(QFile::encodeName(m_work).constData(), QFile::encodeName(m_path).constData()) != 0) {
        error = QStringLiteral("rastr „%1“ nelze dokončit (%2)").arg(m_path, m_messages.last);
        QFile::remove(m_work);
        return false;
    }
    return true;
}

// ------------------------------------------------------- companion files

CompanionFile CompanionFile::FromPlacement(const RasterPlacement &placement, int width, int height, int rcs)
{
    // National X runs south (model Y negated), national Y west (model X
    // negated); the corners are those of the corner pixels' centres.
    CompanionFile c;
    // National Y is smallest at the eastern edge, so Y1 comes from the right-hand pixels. With
    // left -700000, width 100 and pixel 1, right is -699900 and Y1 is 699900.5.
    const double right = placement.left + width * placement.pixelWidth;
    c.Y1 = -(right - placement.pixelWidth / 2);
    c.X1 = -(placement.top - placement.pixelHeight / 2);
    // The extents join pixel centres, hence one pixel less than the size: 100 columns of 1 give
    // 99. Width goes to dY and height to dX because national Y runs along the rows. A single
    // column or row gives 0.
    c.dY = (width - 1) * placement.pixelWidth;
    c.dX = (height - 1) * placement.pixelHeight;
    c.horizontalPixel = placement.pixelWidth;
    c.verticalPixel = placement.pixelHeight;
    c.rcs = rcs;
    return c;
}

QByteArray FormatCompanionFile(const CompanionFile &c)
{
    QByteArray text;
    // QByteArray::number writes a decimal point whatever the locale, here with four decimals.
    auto line = [&text](const char *key, double v) {
        text += key;
        text += '=';
        text += QByteArray::number(v, 'f', 4);
        text += "\r\n";
    };
    line("X1", c.X1);
    line("Y1", c.Y1);
    line("dX", c.dX);
    line("dY", c.dY);
    line("HorizontalPixel", c.horizontalPixel);
    line("VerticalPixel", c.verticalPixel);
    text += "RCS=" + QByteArray::number(c.rcs) + "\r\n";
    return text;
}

bool ParseCompanionFile(const QByteArray &text, CompanionFile &out, QString &error)
{
    out = CompanionFile();
    if (text.size() > 4096) {
        error = QStringLiteral("soubor .tfe je příliš dlouhý");
        return false;
    }
    // One bit for each key found: 1 to 32 for the six placement values and 64 for RCS.
    int seen = 0;
    for (const QByteArray &raw : text.split('\n')) {
        // Trimming also removes the carriage return left by splitting at line feeds.
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        // Catches both a line without "=" (-1) and one with an empty key (0).
        if (eq <= 0) {
            error = QStringLiteral("řádek „%1“ souboru .tfe nemá tvar klíč=hodnota").arg(QString::fromLatin1(line));
            return false;
        }
        const QByteArray key = line.left(eq).trimmed();
        QByteArray value = line.mid(eq + 1).trimmed();
        value.replace(',', '.');
        bool ok = false;
        if (key == "RCS") {
            out.rcs = value.toInt(&ok);
            seen |= 64;
        } else {
            const double v = value.toDouble(&ok);
            ok = ok && std::isfinite(v);
            // The targets point into the result, so values are stored as they are read. After a
            // false return the result may be partly filled and must not be used.
            struct Field {
                const char *name;
                double *target;
                int bit;
            } fields[] = {{"X1", &out.X1, 1},
                          {"Y1", &out.Y1, 2},
                          {"dX", &out.dX, 4},
                          {"dY", &out.dY, 8},
                          {"HorizontalPixel", &out.horizontalPixel, 16},
                          {"VerticalPixel", &out.verticalPixel, 32}};
            bool known = false;
            for (const Field &f : fields)
                if (key == f.name) {
                    *f.target = v;
                    // A repeated key is not an error: the last value wins.
                    seen |= f.bit;
                    known = true;
                }
            // Skips the number check below too, so an unknown key may hold any text.
            if (!known)
                continue; // keys of later versions are passed over
        }
        if (!ok) {
            error = QStringLiteral("hodnota „%1“ souboru .tfe není číslo").arg(QString::fromLatin1(value));
            return false;
        }
    }
    // 63 is 1 + 2 + 4 + 8 + 16 + 32, the six placement keys. RCS lies outside the mask and stays 0
    // when absent.
    if ((seen & 63) != 63) {
        error = QStringLiteral("souboru .tfe chybí umístění rastru");
        return false;
    }
    // Extents of 0 are allowed, as a raster one pixel wide or high has them.
    if (!rwFinitePositive(out.horizontalPixel) || !rwFinitePositive(out.verticalPixel) || out.dX < 0 ||
        out.dY < 0) {
        error = QStringLiteral("soubor .tfe udává nepřípustnou velikost pixelu");
        return false;
    }
    return true;
}

bool WriteRasterCompanions(const QString &rasterPath, const RasterPlacement &placement, int width, int height,
                           int rcs, QString &error)
{
    const QFileInfo info(rasterPath);
    // Only the last suffix is cut: "map.v2.tif" gives "map.v2.tfw" and "map.v2.tfe".
    const QString stem = info.dir().filePath(info.completeBaseName());
    const WorldFile w = placement.ToWorld();
    QByteArray world;
    // A world file has no keys, so the order of its six lines carries the meaning and must not
    // change.
    for (double v : {w.pixelWidth, w.rotationY, w.rotationX, w.pixelHeight, w.centreX, w.centreY})
        world += QByteArray::number(v, 'f', 10) + "\r\n";
    const QByteArray companion = FormatCompanionFile(CompanionFile::FromPlacement(placement, width, height, rcs));
    const QString worldPath = stem + QStringLiteral(".tfw"), companionPath = stem + QStringLiteral(".tfe");
    auto save = [&error](const QString &path, const QByteArray &data) {
        // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
        // save does not leave a truncated file.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
            return true;
        error = QStringLiteral("soubor „%1“ nelze zapsat").arg(path);
        return false;
    };
    if (!save(worldPath, world))
        return false;
    if (!save(companionPath, companion)) {
        QFile::remove(worldPath);
        return false;
    }
    return true;
}

bool CopyRasterPlaced(const QString &sourcePath, const QString &targetPath, const RasterPlacement &placement,
                      QString &error)
{
    auto source = RasterSource::Open(sourcePath, error);
    if (!source)
        return false;
    const RasterInfo info = source->Info();
    const bool oneBit = info.oneBit();
    auto writer = RasterWriter::Create(targetPath, info.width, info.height, oneBit ? 1 : 24, oneBit ? rcCcittG4 : rcLzw,
                                       placement, error);
    if (!writer)
        return false;
    std::vector<quint8> row(size_t(writer->RowBytes()));
    // Bands of rows keep the decoded picture small.
    constexpr int band = 256;
    // The last band is shorter where needed: 600 rows are read as 256, 256 and 88.
    for (int top = 0; top < info.height; top += band) {
        const int rows = std::min(band, info.height - top);
        // Window and picture have the same size, so each picture pixel shows exactly one source
        // pixel and nothing is scaled.
        QImage picture = source->Read(QRectF(0, top, info.width, rows), QSize(info.width, rows), error);
        // Returning drops the writer, whose destructor removes the unfinished work file.
        if (picture.isNull())
            return false;
        // Fixes the layout that the loop below relies on: one byte a pixel for grey, one QRgb a
        // pixel for colour.
        picture = picture.convertToFormat(oneBit ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
        for (int r = 0; r < rows; ++r) {
            // One-bit rows start all white and only black pixels clear their bit, so the unused
            // bits at the end of a row stay white.
            std::fill(row.begin(), row.end(), quint8(oneBit ? 0xff : 0));
            const uchar *line = picture.constScanLine(r);
            for (int x = 0; x < info.width; ++x) {
                if (oneBit) {
                    // Pixel 10 lies in byte 1 under the mask 0x80 >> 2 = 0x20, so that byte is
                    // combined with 0xDF.
                    if (line[x] < 128)
                        row[size_t(x / 8)] &= quint8(~(0x80 >> (x % 8)));
                } else {
                    // Alpha is dropped without blending, as the target holds only red, green and
                    // blue.
                    const QRgb c = reinterpret_cast<const QRgb *>(line)[x];
                    row[size_t(x) * 3] = quint8(qRed(c));
                    row[size_t(x) * 3 + 1] = quint8(qGreen(c));
                    row[size_t(x) * 3 + 2] = quint8(qBlue(c));
                }
            }
            if (!writer->WriteRow(row.data(), error))
                return false;
        }
    }
    // The companion files are written only once the raster is in place, and with RCS 0.
    return writer->Finish(error) && WriteRasterCompanions(targetPath, placement, info.width, info.height, 0, error);
}

} // namespace pluvo::raster
