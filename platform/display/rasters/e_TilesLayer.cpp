/*
 * Turns a MapTiles.xml description into matrix elements and draws their tiles. Writing
 * ReadDefinition empties the layer, parses the file in MapDir and adds one matrix per entry, so
 * MapDir has to be set before it. On a redraw the renderer picks one matrix by the page size of
 * its tiles, works out the first column and row from the view, fetches pictures through a cache
 * shared by all tile layers and stretches them onto the page. A layer whose Error is not 0 is
 * skipped.
 */
#include "platform/display/rasters/e_TilesLayer.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/Colors.h"
#include "platform/geometry/plane/e_Rectangle.h"

#include <QCache>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QXmlStreamReader>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TGis_PluvoTilesMatrix, TRectEntity, "e_TilesLayer")
PLUVO_DEFINE_CLASS(TGis_PluvoTilesLayer, TRectEntity, "e_TilesLayer")
PLUVO_DEFINE_CLASS(TGis_PluvoTilesLayerInterpret, TRectInterpret, "e_TilesLayer")

void TGis_PluvoTilesMatrix::declareProperties(PropertyTable<TGis_PluvoTilesMatrix> &t)
{
    t.add("Matrix_ID", &Self::Matrix_ID, &Self::SetMatrix_ID);
    t.add("TileWidth", &Self::TileWidth, &Self::SetTileWidth);
    t.add("TileHeight", &Self::TileHeight, &Self::SetTileHeight);
    t.add("OverX", &Self::OverX, &Self::SetOverX);
    t.add("OverY", &Self::OverY, &Self::SetOverY);
    t.add("MatrixWidth", &Self::MatrixWidth, &Self::SetMatrixWidth);
    t.add("MatrixHeight", &Self::MatrixHeight, &Self::SetMatrixHeight);
    t.add("Scale", &Self::Scale, &Self::SetScale);
}

void TGis_PluvoTilesLayer::declareProperties(PropertyTable<TGis_PluvoTilesLayer> &t)
{
    t.add("MapDir", &Self::MapDir, &Self::SetMapDir);
    // Works as a command: writing it starts the reading, and the value written is ignored.
    t.writeOnly("ReadDefinition", &Self::SetReadDefinition);
    t.add("MapName", &Self::MapName, &Self::SetMapName);
    t.add("Ext", &Self::Ext, &Self::SetExt);
    t.add("Error", &Self::Error, &Self::SetError);
    t.add("Registered", &Self::Registered, &Self::SetRegistered);
    t.add("MapID", &Self::MapID, &Self::SetMapID);
    t.add("Project", &Self::Project, &Self::SetProject);
    t.add("Subject", &Self::Subject, &Self::SetSubject);
    t.add("user", &Self::user, &Self::Setuser);
    t.add("Plocha", &Self::Plocha, &Self::SetPlocha);
}

void TGis_PluvoTilesLayerInterpret::declareProperties(PropertyTable<TGis_PluvoTilesLayerInterpret> &t)
{
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("UseColor", &Self::UseColor, &Self::SetUseColor);
}

// ------------------------------------------------------------ MapTiles.xml

namespace {

// A number of the description: either decimal separator; 0 when the text
// is not a finite number.
double tilesNumber(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // The text "inf" or "nan" converts without an error, hence the finite test; values of 1e12 and
    // above also become 0. A tile size that ends up 0 is refused later by ParseMapTiles.
    return ok && std::isfinite(v) && std::fabs(v) < 1e12 ? v : 0;
}

int tilesCount(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Zero, negative, overflowing and non-numeric counts all become 0, and a matrix with a count
    // of 0 draws no tiles.
    return ok && v > 0 ? v : 0;
}

// Reads one matrix element's children.
void readTileMatrix(QXmlStreamReader &xml, TileMatrixDefinition &m)
{
    while (xml.readNextStartElement()) {
        const QStringView tag = xml.name();
        // Reading the text moves the reader to the child's end tag, which the loop needs to find
        // the next sibling. Nested elements are skipped instead of raising an XML error.
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (tag == QLatin1String("ID"))
            m.id = text.trimmed();
        else if (tag == QLatin1String("MinX"))
            m.minX = tilesNumber(text);
        else if (tag == QLatin1String("MinY"))
            m.minY = tilesNumber(text);
        else if (tag == QLatin1String("TileWidth"))
            m.tileWidth = tilesNumber(text);
        else if (tag == QLatin1String("TileHeight"))
            m.tileHeight = tilesNumber(text);
        else if (tag == QLatin1String("OverX"))
            m.overX = tilesNumber(text);
        else if (tag == QLatin1String("OverY"))
            m.overY = tilesNumber(text);
        else if (tag == QLatin1String("MatrixWidth"))
            m.matrixWidth = tilesCount(text);
        else if (tag == QLatin1String("MatrixHeight"))
            m.matrixHeight = tilesCount(text);
    }
}

} // namespace

// The result is cleared at the start and filled while reading, so after a false return it may hold
// part of a description and must not be used.
bool ParseMapTiles(const QByteArray &bytes, const QString &fileName, MapTilesDefinition &out, QString &error)
{
    out = MapTilesDefinition();
    QXmlStreamReader xml(bytes);
    // The root element's name is not checked; only its children matter.
    if (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            const QStringView tag = xml.name();
            if (tag == QLatin1String("name")) {
                out.name = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (tag == QLatin1String("ext")) {
                out.ext = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (tag == QLatin1String("TileMatrixSet")) {
                while (xml.readNextStartElement()) {
                    TileMatrixDefinition m;
                    readTileMatrix(xml, m);
                    out.matrices.push_back(m);
                }
            } else {
                // Without the skip, the loop would step into the unknown element and take its
                // children for those of the root.
                xml.skipCurrentElement();
            }
        }
    }
    // The loops above end in the same way on damaged XML as on a proper end, so the error can only
    // be told apart here.
    if (xml.hasError()) {
        error = QStringLiteral("Popis dlaždic %1 je poškozen (řádek %2: %3)")
                    .arg(fileName)
                    .arg(xml.lineNumber())
                    .arg(xml.errorString());
        return false;
    }
    for (const TileMatrixDefinition &m : out.matrices) {
        // The renderer divides by the step and advances by it: TileWidth 100 with OverX 100 gives
        // a step of 0, and the columns would never move on. One bad matrix refuses the whole
        // description.
        if (!(m.tileWidth > 0) || !(m.tileHeight > 0) || !(m.tileWidth - m.overX > 0) ||
            !(m.tileHeight - m.overY > 0)) {
            error = QStringLiteral("Popis dlaždic %1: matice %2 má nekladnou velikost nebo krok dlaždic "
                                   "(TileWidth %3, OverX %4, TileHeight %5, OverY %6)")
                        .arg(fileName, m.id)
                        .arg(m.tileWidth)
                        .arg(m.overX)
                        .arg(m.tileHeight)
                        .arg(m.overY);
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------ the elements

void TGis_PluvoTilesMatrix::Define(const TileMatrixDefinition &definition)
{
    m_def = definition;
    // Matrix_ID() returns the element's name, which also starts the file name of each tile.
    SetName(definition.id);
    TDoubleRect box;
    box.MinX = definition.minX;
    box.MinY = definition.minY;
    // Neighbouring tiles share their overlap, so n tiles lose it n - 1 times: 3 tiles of 100 with
    // an overlap of 10 cover 300 - 20 = 280. The size setters do not recompute this rectangle.
    box.MaxX = definition.minX + definition.matrixWidth * definition.tileWidth -
               (definition.matrixWidth - 1) * definition.overX;
    box.MaxY = definition.minY + definition.matrixHeight * definition.tileHeight -
               (definition.matrixHeight - 1) * definition.overY;
    SetRect(new TRectangle(box));
}

void TGis_PluvoTilesLayer::SetMapDir(const QString &dir)
{
    m_mapDir = dir;
    // The file name is appended straight to this text when the description is read, so "maps"
    // would otherwise give "mapsMapTiles.xml". A closing slash of either kind is kept, and an
    // empty folder stays empty.
    if (!m_mapDir.isEmpty() && !m_mapDir.endsWith(QLatin1Char('\\')) && !m_mapDir.endsWith(QLatin1Char('/')))
        m_mapDir += QLatin1Char('\\');
}

void TGis_PluvoTilesLayer::SetReadDefinition(bool)
{
    // The old matrices go before the new file is looked at. After a failed reading the layer has
    // no children and is not registered, but still carries its former name, extension and
    // rectangle.
    FreeAll();
    m_registered = false;
    const QString fileName = DiskPath(m_mapDir + QStringLiteral("MapTiles.xml"));
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_error = 1;
        return;
    }
    MapTilesDefinition definition;
    QString error;
    if (!ParseMapTiles(file.readAll(), fileName, definition, error)) {
        m_error = 2;
        PostTextMsg(tm_AddToProtocol, error);
        return;
    }
    m_mapName = definition.name;
    m_ext = definition.ext;
    // Starts inside out, so the first matrix replaces all four sides: for one from 0 to 280,
    // min(1e27, 0) gives 0 and max(-1e27, 280) gives 280.
    TDoubleRect all{1e27, 1e27, -1e27, -1e27};
    for (const TileMatrixDefinition &m : definition.matrices) {
        auto *matrix = new TGis_PluvoTilesMatrix;
        matrix->Define(m);
        AddElement(matrix);
        all.MinX = std::min(all.MinX, matrix->MinX());
        all.MinY = std::min(all.MinY, matrix->MinY());
        all.MaxX = std::max(all.MaxX, matrix->MaxX());
        all.MaxY = std::max(all.MaxY, matrix->MaxY());
    }
    SetRect(new TRectangle(all));
    m_error = 0;
    m_registered = true;
}

// ------------------------------------------------------- decoded tiles

namespace {

// The file's time and size are kept beside the picture to notice when the file has changed.
struct DecodedTile {
    QImage picture;
    QDateTime modified;
    qint64 size = 0;
};

QCache<QString, DecodedTile> &decodedTiles()
{
    // The limit is compared with the sum of the costs given at insertion, here bytes; when it is
    // exceeded, the least recently used tiles go first.
    static QCache<QString, DecodedTile> cache(kTileCacheBytes);
    return cache;
}

// The tile's picture, ready to draw (ORed with the colour when it is not
// black); a null picture when the file cannot be read.
QImage tilePicture(const QFileInfo &file, bool png, quint32 colour)
{
    // The colour is part of the key because the kept picture is already tinted; one file drawn in
    // two colours takes two entries.
    const QString key = file.filePath() + QLatin1Char('|') + QString::number(colour);
    QCache<QString, DecodedTile> &cache = decodedTiles();
    // An entry whose time or size no longer matches the file is not used, and the insertion below
    // replaces it under the same key.
    if (DecodedTile *kept = cache.object(key);
        kept && kept->modified == file.lastModified() && kept->size == file.size())
        return kept->picture;
    QImageReader reader(file.filePath());
    QImage picture = reader.read();
    if (picture.isNull())
        return picture;
    // Drawn as decoded: a conversion would cost a second picture a tile
    // for a gain only a warm redraw sees.
    if (png && (colour & 0xFFFFFF) != 0) {
        // The colour ORed into every pixel; transparent pixels stay so.
        if (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_RGB32)
            picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // Pixels are 32 bits wide by now, as the QRgb access needs. The mask leaves alpha alone:
        // ORing 0x0000FF turns opaque black into blue, while white stays white.
        const QRgb add = RGBToQColor(colour).rgb() & 0xFFFFFF;
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(line[x]) != 0)
                    line[x] |= add;
        }
    }
    // The cost is the decoded size, not the file size: a tile of 256 by 256 pixels at 4 bytes
    // costs 262144, so 384 of them fill the cache.
    const qint64 bytes = picture.sizeInBytes();
    // A picture larger than the whole cache is deleted by insert() at once, so the local copy is
    // returned and not the cached one.
    cache.insert(key, new DecodedTile{picture, file.lastModified(), file.size()}, qsizetype(std::max<qint64>(bytes, 1)));
    return picture;
}

} // namespace

void ClearDecodedTiles()
{
    decodedTiles().clear();
}

// ------------------------------------------------------------ the renderer

bool TGis_PluvoTilesLayerInterpret::IsItsClass(TElement *element)
{
    return ElementAs<TGis_PluvoTilesLayer>(element) != nullptr;
}

bool TGis_PluvoTilesLayerInterpret::QProcessBefore(TElement *element)
{
    return ElementAs<TGis_PluvoTilesLayer>(element) != nullptr;
}

void TGis_PluvoTilesLayerInterpret::DoIt()
{
    // A tile layer given as the input itself is drawn directly; any other input takes the
    // inherited route.
    if (IsItsClass(Input())) {
        Process(Input());
        return;
    }
    TRectInterpret::DoIt();
}

// Depends on the children being ordered coarse first. At 0.2 pixels a unit, tiles of 4000, 2000
// and 1000 units measure 800, 400 and 200 pixels, so the second is taken. With the finest first,
// that one would already pass and far more files would be read. A layer without children gives
// nil.
TGis_PluvoTilesMatrix *TGis_PluvoTilesLayerInterpret::ChooseMatrix(TGis_PluvoTilesLayer *layer, TDevice *device)
{
    TGis_PluvoTilesMatrix *chosen = nullptr;
    for (int i = 0; i < layer->GetCount(); ++i) {
        auto *matrix = ElementAs<TGis_PluvoTilesMatrix>(layer->Get(i));
        if (!matrix)
            return nullptr;
        chosen = matrix;
        if (device->Projection()->GetPageLength(matrix->TileWidth()) <= 500)
            break;
    }
    return chosen;
}

void TGis_PluvoTilesLayerInterpret::Process(TElement *element)
{
    auto *layer = ElementAs<TGis_PluvoTilesLayer>(element);
    TDevice *device = Device();
    if (!layer || layer->Error() != 0 || !device)
        return;
    ProcessPendingMessages();
    // 0 stands for no tint, so black and a switched-off colour draw alike.
    const quint32 colour = m_useColor ? quint32(m_color) : 0;
    const bool png = layer->Ext().toUpper() == QLatin1String("PNG");
    TGis_PluvoTilesMatrix *matrix = ChooseMatrix(layer, device);
    if (!matrix)
        return;
    const double tileW = matrix->TileWidth(), tileH = matrix->TileHeight();
    const double stepX = tileW - matrix->OverX(), stepY = tileH - matrix->OverY();
    // A matrix made by a script may hold what a description would refuse.
    if (!(stepX > 0) || !(stepY > 0))
        return;
    const TDoubleRect view = Rect();
    TPageProjection *projection = device->Projection();
    const QString folder = DiskPath(layer->MapDir());
    // Matrix "2", column 5, row 3 and extension "png" give "2_5-3.png", the pattern
    // WriteTilePyramid saves under.
    const QString prefix = QDir(folder).filePath(matrix->Matrix_ID() + QLatin1Char('_'));
    const QString suffix = QLatin1Char('.') + layer->Ext();

    int firstCol = 0;
    double x0 = matrix->MinX();
    if (view.MinX > matrix->MinX()) {
        // Jumps straight to the first column in view: with MinX 0, a step of 90 and a view from
        // 200, trunc(2.22) gives column 2, starting at 180. The cap keeps the value within int
        // when the view lies very far to the right.
        firstCol = int(std::min(std::trunc((view.MinX - matrix->MinX()) / stepX), 2e9));
        x0 = matrix->MinX() + firstCol * stepX;
    }
    for (int col = firstCol; col < matrix->MatrixWidth(); ++col) {
        const double x1 = x0 + tileW;
        int firstRow = 0;
        // The row position starts anew for each column, from the matrix's lower edge or the first
        // row in view.
        double y0 = matrix->MinY();
        if (view.MinY > matrix->MinY()) {
            firstRow = int(std::min(std::trunc((view.MinY - matrix->MinY()) / stepY), 2e9));
            y0 = matrix->MinY() + firstRow * stepY;
        }
        for (int row = firstRow; row < matrix->MatrixHeight(); ++row) {
            const double y1 = y0 + tileH;
            // The comparisons are strict, so a tile that merely touches the view's edge is not
            // loaded.
            if (view.MaxX > x0 && view.MaxY > y0 && view.MinX < x1 && view.MinY < y1) {
                const QFileInfo file(prefix + QString::number(col) + QLatin1Char('-') + QString::number(row) + suffix);
                // A missing file is passed over without an error, so a pyramid may have gaps.
                if (file.isFile()) {
                    const QImage picture = tilePicture(file, png, colour);
                    if (!picture.isNull()) {
                        // The upper model edge y1 gives the top on the page. Width and height are
                        // differences of converted edges, not converted lengths, so tiles without
                        // overlap get the same page coordinate on their common edge.
                        const int left = projection->GetPageX(x0), top = projection->GetPageY(y1);
                        device->StretchDrawDevice(left, top, picture, QRect(), projection->GetPageX(x1) - left,
                                                  projection->GetPageY(y0) - top);
                    }
                    ProcessPendingMessages();
                    // Asked after each tile file found, so a long redraw can stop between two
                    // tiles; those already drawn stay on the page.
                    if (BreakWork())
                        return;
                }
            }
            // The next row starts one overlap below this tile's upper edge: after a tile from 0 to
            // 100 with an overlap of 10 it starts at 90. Once that lies above the view, no later
            // row can be visible.
            y0 = y1 - matrix->OverY();
            if (view.MaxY < y0)
                break;
        }
        x0 = x1 - matrix->OverX();
        // Columns run to the right, so the first one starting beyond the view ends the drawing.
        if (view.MaxX < x0)
            break;
    }
}

} // namespace pluvo
