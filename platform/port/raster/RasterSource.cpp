/*
 * Reads a window of a raster file into an image of any requested size, taking one source pixel for
 * each output pixel without blending. RasterSource::Open chooses a decoder by file type, and its
 * open fills m_info, on which the later steps rely. Read turns the window into lists of source
 * columns and rows and gives them to decode, which libtiff serves for TIFF and QImageReader for
 * the rest. Output pixels that fall outside the source keep the background that Read painted.
 * One-bit rasters come out as 8-bit grey with the values 0 and 255, all others as ARGB32.
 */
#include "platform/port/raster/RasterSource.h"

#include "platform/port/raster/TiffWriting.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace pluvo::raster {

namespace {

// A raster this large in either direction is a damaged header, not a map.
constexpr quint32 kLargestRasterSide = 1'000'000;
// Output pixel i of n over [from, from + length) samples the source pixel
// under its centre; -1 when that lies outside [0, limit).
std::vector<int> sampleAxis(double from, double length, int n, int limit, int &first, int &last)
{
    std::vector<int> out(size_t(std::max(n, 0)), -1);
    first = -1;
    last = -1;
    // Written as !(length > 0) so that a NaN length is refused too. The caller then gets only -1
    // entries and first = last = -1.
    if (n <= 0 || !(length > 0) || !std::isfinite(from) || !std::isfinite(length))
        return out;
    const double step = length / n;
    for (int i = 0; i < n; ++i) {
        // For from = -2, length = 4, n = 4 the step is 1 and the centres are -1.5, -0.5, 0.5 and
        // 1.5, which gives -1, -1, 0, 1 with first 0 and last 1. A plain cast would round -0.5 up
        // to 0 and show pixel 0 outside the raster.
        const double at = std::floor(from + (i + 0.5) * step);
        // Compared while still a double, because converting a value beyond the range of int is
        // undefined.
        if (at < 0 || at >= limit)
            continue;
        const int s = int(at);
        out[size_t(i)] = s;
        if (first < 0 || s < first)
            first = s;
        if (s > last)
            last = s;
    }
    return out;
}

// The code is only reported in m_info; a scheme that is not listed does not stop the file from
// being opened.
int compressionCode(quint16 compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return rcNone;
    case COMPRESSION_PACKBITS:
        return rcPackBits;
    case COMPRESSION_CCITTFAX3:
        return rcCcittG3;
    case COMPRESSION_CCITTFAX4:
        return rcCcittG4;
    case COMPRESSION_LZW:
        return rcLzw;
    case COMPRESSION_CCITTRLE:
        return rcCcittRle;
    default:
        return rcOther;
    }
}

// ------------------------------------------------------------------ TIFF

class TiffSource final : public RasterSource {
public:
    // Also closes the file when open gives up half way. The members are destroyed only after this
    // body, so m_messages still exists while TIFFClose runs.
    ~TiffSource() override
    {
        if (m_tif)
            TIFFClose(m_tif);
    }

    bool open(const QString &path, QString &error)
    {
        m_tif = OpenTiff(path, "r", m_messages);
        if (!m_tif) {
            error = QStringLiteral("soubor TIFF nelze otevřít (%1)").arg(m_messages.last);
            return false;
        }
        quint32 width = 0, height = 0;
        quint16 compression = COMPRESSION_NONE;
        // The results are not looked at: a missing tag leaves the 0 set above, which the size
        // check below refuses.
        TIFFGetField(m_tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(m_tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(m_tif, TIFFTAG_BITSPERSAMPLE, &m_bits);
        TIFFGetFieldDefaulted(m_tif, TIFFTAG_SAMPLESPERPIXEL, &m_samples);
        TIFFGetFieldDefaulted(m_tif, TIFFTAG_PLANARCONFIG, &m_planar);
        TIFFGetFieldDefaulted(m_tif, TIFFTAG_COMPRESSION, &compression);
        // Photometric has no default in libtiff, so a file without it is taken as RGB from three
        // samples up, otherwise as white-is-zero.
        if (!TIFFGetField(m_tif, TIFFTAG_PHOTOMETRIC, &m_photometric))
            m_photometric = m_samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
        // The limit also makes the conversions to int below lossless.
        if (width == 0 || height == 0 || width > kLargestRasterSide || height > kLargestRasterSide) {
            error = QStringLiteral("soubor TIFF udává nepřípustnou velikost %1 × %2").arg(width).arg(height);
            return false;
        }
        m_info.width = int(width);
        m_info.height = int(height);
        m_info.compression = compressionCode(compression);
        m_info.tiled = TIFFIsTiled(m_tif) != 0;
        // Only layouts that convertRow can unpack pass this chain; a 16-bit grey file, for
        // example, ends in the last branch with an error.
        if (m_bits == 1 && m_samples == 1 &&
            (m_photometric == PHOTOMETRIC_MINISWHITE || m_photometric == PHOTOMETRIC_MINISBLACK)) {
            m_info.type = rtBinary;
        } else if (m_bits == 8 && m_samples == 1 &&
                   (m_photometric == PHOTOMETRIC_MINISWHITE || m_photometric == PHOTOMETRIC_MINISBLACK)) {
            m_info.type = rtGrey8;
        } else if (m_bits == 8 && m_samples == 1 && m_photometric == PHOTOMETRIC_PALETTE) {
            quint16 *r = nullptr, *g = nullptr, *b = nullptr;
            if (!TIFFGetField(m_tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) {
                error = QStringLiteral("soubor TIFF s paletou nemá paletu");
                return false;
            }
            // The colour map belongs to libtiff and has 16 bits per channel; the copy keeps the
            // upper 8, so 65535 becomes 255. With 256 entries every possible pixel byte is a valid
            // index.
            m_palette.resize(256);
            for (int i = 0; i < 256; ++i)
                m_palette[size_t(i)] = qRgb(r[i] >> 8, g[i] >> 8, b[i] >> 8);
            // RGB below must have its samples side by side, as convertRow reads the three channels
            // from neighbouring bytes.
            m_info.type = rtColour8;
        } else if (m_bits == 8 && (m_samples == 3 || m_samples == 4) && m_photometric == PHOTOMETRIC_RGB &&
                   m_planar == PLANARCONFIG_CONTIG) {
            m_info.type = rtRgb24;
        } else {
            error = QStringLiteral("druh souboru TIFF není podporován (%1 bitů na vzorek, %2 vzorků na pixel, "
                                   "fotometrie %3)")
                        .arg(m_bits)
                        .arg(m_samples)
                        .arg(m_photometric);
            return false;
        }
        if (m_info.tiled) {
            TIFFGetField(m_tif, TIFFTAG_TILEWIDTH, &m_tileWidth);
            TIFFGetField(m_tif, TIFFTAG_TILELENGTH, &m_tileHeight);
            if (m_tileWidth == 0 || m_tileHeight == 0 || m_tileWidth > kLargestRasterSide ||
                m_tileHeight > kLargestRasterSide) {
                error = QStringLiteral("soubor TIFF udává nepřípustnou velikost dlaždice");
                return false;
            }
            m_blockSize = TIFFTileSize(m_tif);
            m_rowBytes = TIFFTileRowSize(m_tif);
        } else {
            TIFFGetFieldDefaulted(m_tif, TIFFTAG_ROWSPERSTRIP, &m_rowsPerStrip);
            // The default for a missing tag is the largest 32-bit number, meaning one strip for
            // the whole image. The clamp brings it down to the height and lifts a 0 to 1, since
            // decodeStrips divides by it.
            m_rowsPerStrip = std::clamp<quint32>(m_rowsPerStrip, 1, height);
            m_blockSize = TIFFStripSize(m_tif);
            m_rowBytes = TIFFScanlineSize(m_tif);
        }
        // libtiff gives 0 when a size cannot be computed, for example on overflow. Later code
        // allocates and steps by these two values, so it needs them positive.
        if (m_blockSize <= 0 || m_rowBytes <= 0) {
            error = QStringLiteral("soubor TIFF je poškozen (%1)").arg(m_messages.last);
            return false;
        }
        return true;
    }

protected:
    bool decode(const Sampling &s, QImage &target, QString &error) override
    {
        return m_info.tiled ? decodeTiles(s, target, error) : decodeStrips(s, target, error);
    }

private:
    // One source row (bytes as decoded) into the output row, at the
    // sampled columns; `columnBase` is the first source column the bytes
    // hold.
    void convertRow(const uchar *row, int columnBase, int columnEnd, const std::vector<int> &columns, uchar *out)
    {
        // The photometric tag decides whether 0 is white or black; both kinds are brought to 0 =
        // black, 255 = white.
        const bool whiteIsZero = m_photometric == PHOTOMETRIC_MINISWHITE;
        // Only the types with an ARGB32 target write through this pointer; rtBinary writes single
        // bytes through out.
        auto *argb = reinterpret_cast<QRgb *>(out);
        for (size_t i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            // Drops the -1 entries as well, because columnBase is never negative. Pixels of other
            // tiles are left for the call that brings those tiles.
            if (c < columnBase || c >= columnEnd)
                continue;
            const int k = c - columnBase;
            switch (m_info.type) {
            case rtBinary: {
                // Eight pixels to a byte, the leftmost in the highest bit: k = 10 is byte 1,
                // shifted right by 5.
                const bool bit = (row[k >> 3] >> (7 - (k & 7))) & 1;
                // A set bit is white unless the file counts white as zero, in which case it is
                // black.
                out[i] = (bit != whiteIsZero) ? 255 : 0;
                break;
            }
            case rtGrey8: {
                const int v = whiteIsZero ? 255 - row[k] : row[k];
                argb[i] = qRgb(v, v, v);
                break;
            }
            case rtColour8:
                argb[i] = m_palette[row[k]];
                break;
            default: {
                // Steps by the real sample count, so with four samples the fourth is passed over
                // and the pixel comes out opaque.
                const uchar *p = row + size_t(k) * m_samples;
                argb[i] = qRgb(p[0], p[1], p[2]);
                break;
            }
            }
        }
    }

    bool readFailed(QString &error)
    {
        error = QStringLiteral("chyba při dekódování souboru TIFF (%1)").arg(m_messages.last);
        return false;
    }

    bool decodeStrips(const Sampling &s, QImage &target, QString &error)
    {
        // One buffer is enough: sampled rows never go backwards, so a strip once left is not
        // needed again within this call.
        std::vector<uchar> strip(static_cast<size_t>(m_blockSize));
        long loaded = -1;
        for (size_t j = 0; j < s.rows.size(); ++j) {
            const int r = s.rows[j];
            if (r < 0)
                continue;
            // With 64 rows per strip, row 130 lies in strip 2, and its bytes start 130 - 128 = 2
            // rows into the buffer.
            const long index = long(quint32(r) / m_rowsPerStrip);
            if (index != loaded) {
                if (TIFFReadEncodedStrip(m_tif, quint32(index), strip.data(), m_blockSize) < 0)
                    return readFailed(error);
                loaded = index;
            }
            const size_t offset = size_t(quint32(r) - quint32(index) * m_rowsPerStrip) * size_t(m_rowBytes);
            // The sizes come from the file's header, so the row is checked against the buffer
            // before it is read.
            if (offset + size_t(m_rowBytes) > strip.size())
                return readFailed(error);
            convertRow(strip.data() + offset, 0, m_info.width, s.columns, target.scanLine(int(j)));
        }
        return true;
    }

    bool decodeTiles(const Sampling &s, QImage &target, QString &error)
    {
        // The tiles of one tile row, decoded when a sampled pixel needs them.
        const int across = int((quint32(m_info.width) + m_tileWidth - 1) / m_tileWidth);
        // An empty vector means "not decoded yet". A width of 1000 with tiles of 256 gives 4
        // entries.
        std::vector<std::vector<uchar>> tiles(static_cast<size_t>(across));
        long tileRow = -1;
        for (size_t j = 0; j < s.rows.size(); ++j) {
            const int r = s.rows[j];
            if (r < 0)
                continue;
            // Entering another tile row empties all entries, otherwise pixels of the row above
            // would be reused.
            if (long(quint32(r) / m_tileHeight) != tileRow) {
                tileRow = long(quint32(r) / m_tileHeight);
                for (auto &t : tiles)
                    t.clear();
            }
            const size_t offset = size_t(quint32(r) % m_tileHeight) * size_t(m_rowBytes);
            for (int t = 0; t < across; ++t) {
                const int base = t * int(m_tileWidth);
                // The last tile usually reaches past the image: in the example above it covers 768
                // to 1023 but counts only up to 1000, so its padding is never shown.
                const int end = std::min(m_info.width, base + int(m_tileWidth));
                // Tiles wholly left or right of the sampled columns are not decoded.
                if (s.lastColumn < base || s.firstColumn >= end)
                    continue;
                std::vector<uchar> &tile = tiles[size_t(t)];
                if (tile.empty()) {
                    tile.resize(size_t(m_blockSize));
                    // libtiff takes the pixel position of the tile, not its number. One failed
                    // tile fails the whole read.
                    if (TIFFReadTile(m_tif, tile.data(), quint32(base), quint32(tileRow) * m_tileHeight, 0, 0) < 0)
                        return readFailed(error);
                }
                if (offset + size_t(m_rowBytes) > tile.size())
                    return readFailed(error);
                convertRow(tile.data() + offset, base, end, s.columns, target.scanLine(int(j)));
            }
        }
        return true;
    }

    TIFF *m_tif = nullptr;
    TiffMessages m_messages;
    // Start values only; open overwrites them from the file. The strip and tile sizes are each
    // used for their own layout alone.
    quint16 m_bits = 1, m_samples = 1, m_planar = PLANARCONFIG_CONTIG, m_photometric = PHOTOMETRIC_MINISWHITE;
    quint32 m_rowsPerStrip = 1, m_tileWidth = 0, m_tileHeight = 0;
    // Bytes of one decoded strip or tile, and of one pixel row within it.
    tmsize_t m_blockSize = 0, m_rowBytes = 0;
    // Filled only for rtColour8.
    std::vector<QRgb> m_palette;
};

// ------------------------------------------------------ Qt's image readers

class QtImageSource final : public RasterSource {
public:
    bool open(const QString &path, QString &error)
    {
        // Kept because each decode makes a new QImageReader, which reads one image and is then
        // spent.
        m_path = path;
        QImageReader reader(path);
        // Asked of the reader without decoding the pixels. A file whose reader cannot tell its
        // size in advance is refused below.
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid() || size.isEmpty() || size.width() > int(kLargestRasterSide) ||
            size.height() > int(kLargestRasterSide)) {
            error = QStringLiteral("obrázek nelze přečíst (%1)").arg(reader.errorString());
            return false;
        }
        m_info.width = size.width();
        m_info.height = size.height();
        const QImage::Format format = reader.imageFormat();
        // Every format not named here counts as rtRgb24; decode converts the pixels to ARGB32 in
        // any case.
        m_info.type = format == QImage::Format_Mono || format == QImage::Format_MonoLSB ? rtBinary
                      : format == QImage::Format_Indexed8                                 ? rtColour8
                      : format == QImage::Format_Grayscale8                               ? rtGrey8
                                                                                          : rtRgb24;
        return true;
    }

protected:
    bool decode(const Sampling &s, QImage &target, QString &error) override
    {
        if (s.firstColumn < 0 || s.firstRow < 0)
            return true;
        // Only the part under the sampled pixels, and at no more pixels
        // than the output shows of it (JPEG decodes at that scale).
        const QRect clip(s.firstColumn, s.firstRow, s.lastColumn - s.firstColumn + 1, s.lastRow - s.firstRow + 1);
        const int shownColumns = int(std::count_if(s.columns.begin(), s.columns.end(), [](int c) { return c >= 0; }));
        const int shownRows = int(std::count_if(s.rows.begin(), s.rows.end(), [](int r) { return r >= 0; }));
        // Never larger than the clip. A clip 4000 wide shown in 500 columns asks for 500, while a
        // clip of 10 shown in 100 columns stays at 10 and its pixels are repeated below.
        const QSize scaled(std::min(clip.width(), shownColumns), std::min(clip.height(), shownRows));
        QImageReader reader(m_path);
        reader.setClipRect(clip);
        // Only JPEG is asked to scale: it decodes at the reduced scale; the
        // others would decode everything and then blend neighbouring pixels.
        if (scaled != clip.size() && reader.format() == "jpeg")
            reader.setScaledSize(scaled);
        QImage part = reader.read();
        if (part.isNull()) {
            error = QStringLiteral("obrázek nelze dekódovat (%1)").arg(reader.errorString());
            return false;
        }
        // Gives one known layout, so that the scan lines can be read as QRgb below.
        part = part.convertToFormat(QImage::Format_ARGB32);
        // Leads from clip pixels to pixels of the decoded part: 1 without scaling, 500 / 4000 =
        // 0.125 in the example above, where clip column 1000 is read from column 125.
        const double fx = double(part.width()) / clip.width();
        const double fy = double(part.height()) / clip.height();
        const bool grey = target.format() == QImage::Format_Grayscale8;
        for (size_t j = 0; j < s.rows.size(); ++j) {
            if (s.rows[j] < 0)
                continue;
            // The min keeps the index inside the part whatever the scaling rounds to.
            const int py = std::min(part.height() - 1, int((s.rows[j] - clip.y()) * fy));
            const auto *in = reinterpret_cast<const QRgb *>(part.constScanLine(py));
            uchar *out = target.scanLine(int(j));
            for (size_t i = 0; i < s.columns.size(); ++i) {
                if (s.columns[i] < 0)
                    continue;
                const QRgb p = in[std::min(part.width() - 1, int((s.columns[i] - clip.x()) * fx))];
                // A one-bit image can have any two colours in its table, so brightness decides:
                // 128 and above is white.
                if (grey)
                    out[i] = uchar(qGray(p) >= 128 ? 255 : 0);
                else
                    reinterpret_cast<QRgb *>(out)[i] = p;
            }
        }
        return true;
    }

private:
    QString m_path;
};

} // namespace

RasterFormat DetectRasterFormat(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return RasterFormat::Missing;
    // These three are told by their extension, before the file is opened. All others go by their
    // first bytes, so a TIFF named .jpg is still read as TIFF.
    const QString extension = info.suffix().toUpper();
    if (extension == QLatin1String("RAS") || extension == QLatin1String("RAK") || extension == QLatin1String("CIT"))
        return RasterFormat::NoPublicDescription;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return RasterFormat::Unknown;
    // A shorter file gives fewer bytes and simply matches none of the longer signatures.
    const QByteArray head = file.read(8);
    // II is little-endian and MM big-endian, with 42 ("*") for classic TIFF and 43 ("+") for
    // BigTIFF. The MM forms have a zero byte in the middle and need their length given, or the
    // comparison would end after "MM".
    if (head.startsWith("II*\0") || head.startsWith(QByteArray("MM\0*", 4)) || head.startsWith("II+\0") ||
        head.startsWith(QByteArray("MM\0+", 4)))
        return RasterFormat::Tiff;
    if (head.startsWith("\xFF\xD8\xFF"))
        return RasterFormat::Jpeg;
    if (head.startsWith("\x89PNG"))
        return RasterFormat::Png;
    if (head.startsWith("BM"))
        return RasterFormat::Bmp;
    return RasterFormat::Unknown;
}

// A null result always comes with a message in error; on success error is empty.
std::unique_ptr<RasterSource> RasterSource::Open(const QString &path, QString &error)
{
    error.clear();
    const RasterFormat format = DetectRasterFormat(path);
    switch (format) {
    case RasterFormat::Missing:
        error = QStringLiteral("soubor %1 neexistuje").arg(path);
        return nullptr;
    case RasterFormat::NoPublicDescription:
        error = QStringLiteral("formát rastru %1 není podporován (nemá veřejný popis)")
                    .arg(QFileInfo(path).suffix().toUpper());
        return nullptr;
    case RasterFormat::Unknown:
        error = QStringLiteral("soubor %1 není rastr v podporovaném formátu (TIFF, JPEG, PNG, BMP)").arg(path);
        return nullptr;
    case RasterFormat::Tiff: {
        auto source = std::make_unique<TiffSource>();
        if (!source->open(path, error))
            return nullptr;
        source->m_info.fileSize = QFileInfo(path).size();
        return source;
    }
    // What is left is JPEG, PNG and BMP.
    default: {
        auto source = std::make_unique<QtImageSource>();
        if (!source->open(path, error))
            return nullptr;
        source->m_info.fileSize = QFileInfo(path).size();
        return source;
    }
    }
}

QImage RasterSource::Read(const QRectF &window, QSize size, QString &error)
{
    error.clear();
    // At most 64 million output pixels, so 8000 × 8000 just passes. The product is taken in 64
    // bits because two ints could overflow.
    if (size.isEmpty() || qint64(size.width()) * size.height() > qint64(kLargestRasterSide) * 64) {
        error = QStringLiteral("požadovaný výřez rastru má nepřípustnou velikost");
        return QImage();
    }
    const bool mono = m_info.oneBit();
    QImage target(size, mono ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
    if (target.isNull()) {
        error = QStringLiteral("na výřez rastru není dost paměti");
        return QImage();
    }
    // White for one-bit rasters, fully transparent for the others. This must come before decode,
    // which skips the pixels outside the source.
    target.fill(mono ? 255 : 0);
    Sampling s;
    s.columns = sampleAxis(window.x(), window.width(), size.width(), m_info.width, s.firstColumn, s.lastColumn);
    s.rows = sampleAxis(window.y(), window.height(), size.height(), m_info.height, s.firstRow, s.lastRow);
    // A window wholly beside the raster is no failure: the caller gets the plain background and an
    // empty error, while a null image means failure.
    if (s.firstColumn < 0 || s.firstRow < 0)
        return target;
    // After an error the partly filled image is thrown away.
    if (!decode(s, target, error))
        return QImage();
    return target;
}

} // namespace pluvo::raster
