/*
 * Reads the vector layers of a GeoPackage through GDAL/OGR and turns each usable feature into map
 * objects with coordinates in EPSG:5514 and the row's attributes attached. A run opens the dataset
 * from a path or from bytes held in memory, reads each wanted layer into a buffer of objects and
 * protocol lines, and hands the buffers to the output only after each layer has succeeded.
 * Geometry conversion, TopoL codes and value conversion are separate helpers called once per
 * feature. What is left out or altered on the way is counted and reported in the protocol, while a
 * failure that stops the run goes through one refusal routine.
 */
#include "platform/exchange/geopackage/t_GPKGImport.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/geopackage/GeoPackageFile.h"
#include "platform/exchange/geopackage/e_GPKGProperties.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TGPKGImport, TTool, "t_GPKGImport")

void TGPKGImport::declareProperties(PropertyTable<TGPKGImport> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("LayerName", &Self::LayerName, &Self::SetLayerName);
    t.add("AsTopol", &Self::AsTopol, &Self::SetAsTopol);
    t.add("Druh", &Self::Druh, &Self::SetDruh);
    // Reading this property is not a plain field access: it opens the file, which clears ErrorText
    // and may show a failure message.
    t.readOnly("LayerNames", &Self::LayerNames);
    t.readOnly("FeatureCount", &Self::FeatureCount);
    t.readOnly("ErrorText", &Self::ErrorText);
}

TGPKGImport::TGPKGImport() = default;

// The in-memory file points into m_content, so it is unlinked here, before the members are
// destroyed and the bytes go with them.
TGPKGImport::~TGPKGImport()
{
    if (!m_memoryPath.isEmpty())
        VSIUnlink(m_memoryPath.toUtf8().constData());
}

// Makes the bytes readable by GDAL as a file under /vsimem. From then on open() prefers that path,
// and `name` serves only for messages and protocol lines.
void TGPKGImport::LoadData(const QString &name, const QByteArray &content)
{
    gpkg::EnsureGdal();
    // The /vsimem tree is shared by the whole process, so each importer takes its own number. Two
    // importers alive at once get paths ending in _1.gpkg and _2.gpkg and cannot overwrite each
    // other. A later load into the same importer reuses its path.
    static std::atomic<int> serial{0};
    if (m_memoryPath.isEmpty())
        m_memoryPath = QStringLiteral("/vsimem/vorem_gpkg_%1.gpkg").arg(++serial);
    else
        VSIUnlink(m_memoryPath.toUtf8().constData());
    // The old memory file must already be unlinked at this point, because this assignment may free
    // the bytes it points to. Afterwards m_content has to stay unchanged for as long as the path
    // exists.
    m_content = content;
    // GDAL reads the bytes in place; they stay ours.
    VSILFILE *file = VSIFileFromMemBuffer(m_memoryPath.toUtf8().constData(),
                                          reinterpret_cast<GByte *>(m_content.data()), vsi_l_offset(m_content.size()),
                                          FALSE);
    // Closing the handle does not remove the file: it stays in /vsimem under its path until it is
    // unlinked.
    if (file)
        VSIFCloseL(file);
    m_fileName = name;
}

// The single exit for failures: it keeps the text for ErrorText and shows it at once. Callers then
// only return their failure value and must not show a message of their own.
void TGPKGImport::refuse(const QString &why)
{
    m_errorText = QStringLiteral("Import GeoPackage: ") + why;
    port::showError(m_errorText);
}

namespace {

// GDAL's messages kept off standard error for the scope.
struct GpkgQuietErrors {
    GpkgQuietErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~GpkgQuietErrors() { CPLPopErrorHandler(); }
    // Handlers form a stack, so each push needs exactly one pop. A copy would pop twice and take
    // away a handler installed by an outer scope.
    GpkgQuietErrors(const GpkgQuietErrors &) = delete;
    GpkgQuietErrors &operator=(const GpkgQuietErrors &) = delete;
};

// Lets a unique_ptr hold GDAL's untyped dataset handle, so that every early return closes the
// file.
struct GpkgDatasetCloser {
    void operator()(void *dataset) const
    {
        if (dataset)
            GDALClose(dataset);
    }
};
using GpkgDataset = std::unique_ptr<void, GpkgDatasetCloser>;

} // namespace

// Returns an open read-only dataset that the caller must close, or null after refuse() has told
// the user why. It clears the previous error first, so ErrorText describes the latest attempt.
void *TGPKGImport::open()
{
    gpkg::EnsureGdal();
    m_errorText.clear();
    const QString path = m_memoryPath.isEmpty() ? m_fileName : m_memoryPath;
    if (path.isEmpty()) {
        refuse(QStringLiteral("chybí jméno souboru."));
        return nullptr;
    }
    // Only a real path is checked on disk; a /vsimem path is unknown to QFileInfo and would be
    // refused.
    if (m_memoryPath.isEmpty() && !QFileInfo(path).isFile()) {
        refuse(QStringLiteral("soubor %1 neexistuje.").arg(m_fileName));
        return nullptr;
    }
    // The list restricts GDAL to the GeoPackage driver. Without it, a file of another vector
    // format would open as well and be imported.
    const char *const drivers[] = {"GPKG", nullptr};
    CPLErrorReset();
    void *dataset = GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!dataset)
        refuse(QStringLiteral("soubor %1 není GeoPackage nebo je poškozený.").arg(m_fileName));
    return dataset;
}

// Gives the names of the layers that have geometry, in the file's order. An empty list means
// either a failed open, with ErrorText set, or a file without such layers.
QStringList TGPKGImport::ListLayers()
{
    // Declared before the dataset so that it is destroyed after it, which keeps messages from
    // closing the file quiet too.
    const GpkgQuietErrors quiet;
    GpkgDataset dataset(open());
    QStringList names;
    if (!dataset)
        return names;
    const int count = GDALDatasetGetLayerCount(dataset.get());
    for (int i = 0; i < count; ++i) {
        OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), i);
        // Tables of type wkbNone hold attributes alone and could give no map objects.
        if (layer && OGR_L_GetGeomType(layer) != wkbNone)
            names << QString::fromUtf8(OGR_L_GetName(layer));
    }
    return names;
}

// A layer name may itself contain a comma, so code that needs the exact names should use
// ListLayers instead of splitting this text.
QString TGPKGImport::LayerNames()
{
    return ListLayers().join(u',');
}

// The objects one layer gave and the protocol lines about them.
struct TGPKGImport::LayerRead {
    std::vector<std::unique_ptr<TPropertyGeometryElement>> objects;
    QStringList protocol;

    // Hands the objects to the output and posts the lines.
    void handTo(TGPKGImport &tool, TEntity *output)
    {
        // An output that keeps a bounding rectangle has it extended with each object; another kind
        // of entity just takes the element. In both branches release() gives up ownership to the
        // output.
        auto *rectOutput = ElementAs<TRectEntity>(output);
        for (std::unique_ptr<TPropertyGeometryElement> &object : objects) {
            if (rectOutput)
                rectOutput->AddAndUpdateRect(object.release());
            else
                output->AddElement(object.release());
        }
        objects.clear();
        for (const QString &line : protocol)
            tool.PostTextMsg(tm_AddToProtocol, line);
    }
};

// Reads one named layer into a new collection that the caller owns, without touching Output(). It
// returns null after a failure, which ErrorText then explains. A layer with no usable features
// gives an empty collection, not null.
TGeometryElementCollection *TGPKGImport::ReadLayer(const QString &layer)
{
    const GpkgQuietErrors quiet;
    GpkgDataset dataset(open());
    if (!dataset)
        return nullptr;
    m_featureCount = 0;
    LayerRead read;
    if (!readLayer(dataset.get(), layer, read)) {
        // readLayer() counts while it reads, so a failure part way leaves a partial number that
        // has to be cleared.
        m_featureCount = 0;
        return nullptr;
    }
    auto collection = std::make_unique<TGeometryElementCollection>();
    collection->SetName(layer);
    read.handTo(*this, collection.get());
    collection->Update();
    return collection.release();
}

// Imports the named layer, or every layer with geometry when no name is set. m_featureCount is
// cleared once here and runs on through all layers, so it ends as the total and also numbers TopoL
// objects without a Cislo. If the first layer gives 3 objects, the second starts at number 4.
void TGPKGImport::DoIt()
{
    SetError(0);
    m_featureCount = 0;
    const GpkgQuietErrors quiet;
    GpkgDataset dataset(open());
    if (!dataset) {
        SetError(1);
        return;
    }
    QStringList layers;
    if (!m_layerName.isEmpty()) {
        // A name given explicitly is not checked for its geometry type here; an attribute table is
        // read too, and its rows end up reported as lacking geometry.
        layers << m_layerName;
    } else {
        const int count = GDALDatasetGetLayerCount(dataset.get());
        for (int i = 0; i < count; ++i) {
            OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), i);
            if (layer && OGR_L_GetGeomType(layer) != wkbNone)
                layers << QString::fromUtf8(OGR_L_GetName(layer));
        }
    }
    // Every layer is read whole before anything reaches the output: a file
    // that fails part way imports nothing.
    std::vector<LayerRead> reads(size_t(layers.size()));
    for (qsizetype i = 0; i < layers.size(); ++i)
        if (!readLayer(dataset.get(), layers[i], reads[size_t(i)])) {
            // The objects of layers already read are freed with `reads`, so the count must not go
            // on claiming them.
            m_featureCount = 0;
            SetError(1);
            return;
        }
    // The output is looked up only after all reading has succeeded, so a failed import creates no
    // empty collection either.
    TElement *out = Output();
    if (!out) {
        out = new TGeometryElementCollection;
        SetOutput(out);
    }
    // The output must be an entity to accept elements. Otherwise nothing is handed over, the
    // objects are freed with `reads` and the count returns to zero.
    auto *entity = ElementAs<TEntity>(out);
    if (!entity) {
        m_featureCount = 0;
        return;
    }
    for (LayerRead &read : reads)
        read.handTo(*this, entity);
    // Updated once after all layers, not after each one.
    if (auto *rect = ElementAs<TRectEntity>(entity))
        rect->Update();
}

namespace {

// The geometries of the system made from a flat OGR geometry.
class GpkgGeometryMaker {
public:
    // Appends the geometries the OGR geometry gives (a multipoint or a
    // collection several).
    void make(OGRGeometryH g, std::vector<TGeometry *> &out)
    {
        if (!g || OGR_G_IsEmpty(g))
            return;
        // wkbFlatten strips the Z and M flags from the type, so that one case covers all the
        // variants of a kind.
        switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
        case wkbPoint: {
            const double x = OGR_G_GetX(g, 0), y = OGR_G_GetY(g, 0);
            if (!std::isfinite(x) || !std::isfinite(y)) {
                ++invalid;
                break;
            }
            auto *point = new TPointElement;
            point->SetMinX(x);
            point->SetMinY(y);
            out.push_back(point);
            break;
        }
        case wkbLineString:
            if (TPolyLineElement *l = line(g))
                out.push_back(l);
            break;
        case wkbMultiLineString: {
            std::vector<TPolyLineElement *> parts;
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) {
                if (TPolyLineElement *part = line(OGR_G_GetGeometryRef(g, i)))
                    parts.push_back(part);
            }
            // A multi-geometry left with a single part becomes the plain element. For example,
            // three parts of which two are dropped for bad coordinates give one polyline, while
            // two surviving parts give a multi-polyline.
            if (parts.size() == 1) {
                out.push_back(parts.front());
            } else if (parts.size() > 1) {
                auto *multi = new TMultiPolyLineElement;
                for (TPolyLineElement *part : parts)
                    multi->AddPolyLine(part, true);
                multi->RecalculateRect();
                out.push_back(multi);
            }
            break;
        }
        case wkbPolygon:
            if (TAreaElement *a = area(g))
                out.push_back(a);
            break;
        case wkbMultiPolygon: {
            std::vector<TAreaElement *> parts;
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
                if (TAreaElement *a = area(OGR_G_GetGeometryRef(g, i)))
                    parts.push_back(a);
            // The same rule as for lines: one surviving area is stored as a simple area, and only
            // two or more make a multi-area.
            if (parts.size() == 1) {
                out.push_back(parts.front());
            } else if (parts.size() > 1) {
                auto *multi = new TMultiAreaElement;
                for (TAreaElement *part : parts)
                    multi->AddAndUpdateRect(part);
                multi->SetAbsRefX(parts.back()->AbsRefX());
                multi->SetAbsRefY(parts.back()->AbsRefY());
                out.push_back(multi);
            }
            break;
        }
        // Each member becomes a separate geometry, and later a separate map object. A multipoint
        // of three points therefore gives three objects with the same attributes.
        case wkbMultiPoint:
        case wkbGeometryCollection:
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
                make(OGR_G_GetGeometryRef(g, i), out);
            break;
        // Curved types are replaced by linear ones before make() is called, so they are not
        // expected to reach this branch.
        default:
            ++unsupported;
            break;
        }
    }

    // Parts and points left out for coordinates that are no numbers.
    int invalid = 0;
    // Geometries of kinds that make no map object (surfaces of triangles).
    int unsupported = 0;

private:
    // None for a part without vertices or with one that is no number.
    template <typename Poly> Poly *poly(OGRGeometryH g)
    {
        const int n = g ? OGR_G_GetPointCount(g) : 0;
        if (n <= 0)
            return nullptr;
        m_x.resize(size_t(n));
        m_y.resize(size_t(n));
        OGR_G_GetPoints(g, m_x.data(), sizeof(double), m_y.data(), sizeof(double), nullptr, 0);
        // OGR delivers x and y into two arrays and AddXYs takes pairs, so the values are
        // interleaved: points (1, 2) and (3, 4) become 1, 2, 3, 4.
        m_xy.resize(2 * size_t(n));
        for (int i = 0; i < n; ++i) {
            if (!std::isfinite(m_x[size_t(i)]) || !std::isfinite(m_y[size_t(i)])) {
                ++invalid;
                return nullptr;
            }
            m_xy[2 * size_t(i)] = m_x[size_t(i)];
            m_xy[2 * size_t(i) + 1] = m_y[size_t(i)];
        }
        auto *result = new Poly;
        result->ReserveVertices(n);
        result->AddXYs(m_xy.data(), n);
        result->RecalculateRect();
        return result;
    }
    TPolyLineElement *line(OGRGeometryH g) { return poly<TPolyLineElement>(g); }
    // Ring 0 is the outer boundary and the others are holes. Without a usable outer ring the whole
    // area is dropped; an unusable hole is left out and the area is kept.
    TAreaElement *area(OGRGeometryH g)
    {
        const int rings = g ? OGR_G_GetGeometryCount(g) : 0;
        TAreaElement *result = rings > 0 ? poly<TAreaElement>(OGR_G_GetGeometryRef(g, 0)) : nullptr;
        if (!result)
            return nullptr;
        for (int i = 1; i < rings; ++i)
            if (TAreaElement *hole = poly<TAreaElement>(OGR_G_GetGeometryRef(g, i)))
                result->AddHole(hole);
        return result;
    }

    std::vector<double> m_x, m_y, m_xy;
};

// Names a coordinate system for messages, preferring the authority's code, such as "EPSG:4326",
// then the system's own name. The last resort is a Czech word in the genitive, to fit the sentence
// it is put into.
QString gpkgSrsName(OGRSpatialReferenceH srs)
{
    const char *authority = OSRGetAuthorityName(srs, nullptr);
    const char *code = OSRGetAuthorityCode(srs, nullptr);
    if (authority && code)
        return QStringLiteral("%1:%2").arg(QString::fromUtf8(authority), QString::fromUtf8(code));
    const char *name = OSRGetName(srs);
    return name ? QString::fromUtf8(name) : QStringLiteral("neznámého");
}

// The kind of value a column of the type holds.
gpkg::FieldKind gpkgColumnKind(OGRFieldDefnH field)
{
    switch (OGR_Fld_GetType(field)) {
    case OFTInteger:
        return OGR_Fld_GetSubType(field) == OFSTBoolean ? gpkg::FieldKind::Boolean : gpkg::FieldKind::Integer;
    case OFTInteger64:
        return gpkg::FieldKind::Integer;
    case OFTReal:
        return gpkg::FieldKind::Real;
    case OFTDate:
        return gpkg::FieldKind::Date;
    case OFTDateTime:
        return gpkg::FieldKind::DateTime;
    default:
        return gpkg::FieldKind::Text;
    }
}

// The ISO text of a date, time or date-and-time field.
QString gpkgDateText(OGRFeatureH feature, int i, OGRFieldType type)
{
    gpkg::DateTimeParts parts;
    if (!OGR_F_GetFieldAsDateTimeEx(feature, i, &parts.year, &parts.month, &parts.day, &parts.hour, &parts.minute,
                                    &parts.second, &parts.zone))
        return QString::fromUtf8(OGR_F_GetFieldAsString(feature, i));
    if (type == OFTDate)
        return gpkg::IsoDateTimeText(parts, gpkg::FieldKind::Date);
    const QString text = gpkg::IsoDateTimeText(parts, gpkg::FieldKind::DateTime);
    // A time of day alone: the part after the date.
    return type == OFTTime ? text.mid(text.indexOf(u'T') + 1) : text;
}

// Makes the property element for one field. The field must be set and not null, which the caller
// checks, because OGR's getters would otherwise yield a default such as 0 or an empty text.
TTypeElement *gpkgFieldValue(OGRFeatureH feature, int i, OGRFieldDefnH field, const QString &name)
{
    const OGRFieldType type = OGR_Fld_GetType(field);
    switch (type) {
    case OFTInteger:
        if (OGR_Fld_GetSubType(field) == OFSTBoolean)
            return TBooleanElement::CreateAll(name, OGR_F_GetFieldAsInteger(feature, i) != 0);
        return TIntegerElement::CreateAll(name, OGR_F_GetFieldAsInteger(feature, i));
    case OFTInteger64: {
        const GIntBig v = OGR_F_GetFieldAsInteger64(feature, i);
        // A whole number beyond 32 bits keeps every digit as a text; the
        // column's kind says it is a whole number.
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            return TIntegerElement::CreateAll(name, qint32(v));
        return TStringElement::CreateAll(name, QString::number(qint64(v)));
    }
    case OFTReal:
        return TFloatElement::CreateAll(name, OGR_F_GetFieldAsDouble(feature, i));
    case OFTDate:
    case OFTDateTime:
    case OFTTime:
        return TStringElement::CreateAll(name, gpkgDateText(feature, i, type));
    default:
        return TStringElement::CreateAll(name, QString::fromUtf8(OGR_F_GetFieldAsString(feature, i)));
    }
}

// The feature's values as "name=value" texts, for a protocol line about a
// feature that is left out.
QString gpkgValuesText(OGRFeatureH feature, const std::vector<QString> &names)
{
    QStringList values;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!OGR_F_IsFieldSetAndNotNull(feature, int(i)))
            continue;
        const OGRFieldType type = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, int(i)));
        QString value;
        if (type == OFTDate || type == OFTDateTime || type == OFTTime)
            value = gpkgDateText(feature, int(i), type);
        else if (type == OFTReal)
            value = QString::number(OGR_F_GetFieldAsDouble(feature, int(i)), 'g', 17);
        else
            value = QString::fromUtf8(OGR_F_GetFieldAsString(feature, int(i)));
        values << names[i] + u'=' + value;
    }
    return values.join(QStringLiteral("; "));
}

// A code of TopoL objects read from the field of its name, and the
// features whose field holds a number that does not fit the code.
struct GpkgCode {
    // The limits are inclusive and match the integer type that the setter takes, so a value
    // returned by read() survives the narrowing cast.
    GpkgCode(const char *n, qint64 least, qint64 most) : name(n), min(least), max(most) {}

    const char *name;
    qint64 min, max;
    int misfits = 0;
    QStringList examples;

    // The field's whole number (or whole real) when it fits; a number that
    // does not is noted (a text field is an attribute of that name, not a
    // code).
    std::optional<qint64> read(OGRFeatureH feature, const std::vector<QString> &names)
    {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i].compare(QLatin1String(name), Qt::CaseInsensitive) != 0 ||
                !OGR_F_IsFieldSetAndNotNull(feature, int(i)))
                continue;
            const OGRFieldType type = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, int(i)));
            if (type != OFTInteger && type != OFTInteger64 && type != OFTReal)
                return std::nullopt;
            if (type != OFTReal) {
                const GIntBig v = OGR_F_GetFieldAsInteger64(feature, int(i));
                if (v >= min && v <= max)
                    return qint64(v);
            } else {
                // A real that is a whole number within the code's range.
                const double v = OGR_F_GetFieldAsDouble(feature, int(i));
                // A NaN fails the comparison with its own truncated value and an infinity fails
                // the range test, so neither is ever cast to an integer.
                if (v == std::trunc(v) && v >= double(min) && v <= double(max))
                    return qint64(v);
            }
            ++misfits;
            // The count goes on, but only ten examples are kept, which bounds the protocol line.
            if (examples.size() < 10)
                examples << QStringLiteral("fid %1: %2")
                                .arg(OGR_F_GetFID(feature))
                                .arg(type == OFTReal ? QString::number(OGR_F_GetFieldAsDouble(feature, int(i)), 'g', 17)
                                                     : QString::number(OGR_F_GetFieldAsInteger64(feature, int(i))));
            return std::nullopt;
        }
        return std::nullopt;
    }
};

// The codes of TopoL objects, their ranges and what stands in for a field
// that does not fit.
struct GpkgCodes {
    GpkgCode cislo{"Cislo", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    GpkgCode druh{"Druh", std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    GpkgCode barva{"Barva", std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    GpkgCode znacka{"Znacka", std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};

    // The TopoL object of the geometry's kind; its codes from the
    // feature's fields, the kind `druh` and the number `number` when it
    // has none.
    TPropertyGeometryElement *object(const TGeometry *geometry, OGRFeatureH feature, const std::vector<QString> &names,
                                     int druhGiven, int number)
    {
        // The class follows the geometry made from the feature, not the type declared for the
        // layer. Whatever is neither an area nor a point becomes a line object, multi-polylines
        // included.
        TTopoLElement *object = nullptr;
        if (geometry && (geometry->Is<TAreaElement>() || geometry->Is<TMultiAreaElement>()))
            object = new TTopolAreaElement;
        else if (geometry && geometry->Is<TPointElement>())
            object = new TTopolPointElement;
        else
            object = new TTopolLineElement;
        // The fields read here are not removed from the attributes: readLayer() also stores them
        // in the object's property list.
        object->SetCislo(int(cislo.read(feature, names).value_or(number)));
        object->SetDruh(qint16(druh.read(feature, names).value_or(druhGiven)));
        object->SetBarva(qint16(barva.read(feature, names).value_or(0)));
        object->SetZnacka(qint16(znacka.read(feature, names).value_or(0)));
        return object;
    }

    // Adds one line for each code that had misfits, naming the substitute used. With 12 misfits
    // the line lists ten examples and ends them with an ellipsis.
    void report(QStringList &protocol, const QString &what, int druhGiven) const
    {
        // The texts describe the substitutes passed to value_or() in object(), so the two places
        // must be changed together.
        const std::pair<const GpkgCode *, QString> instead[] = {
            {&cislo, QStringLiteral("objekty očíslovány pořadím")},
            {&druh, QStringLiteral("použit druh %1").arg(druhGiven)},
            {&barva, QStringLiteral("použita barva 0")},
            {&znacka, QStringLiteral("použita značka 0")},
        };
        for (const auto &[code, text] : instead)
            if (code->misfits > 0)
                protocol << what + QStringLiteral("%1 hodnot pole %2 se nevejde do kódu objektu (%3%4), %5.")
                                       .arg(code->misfits)
                                       .arg(QLatin1String(code->name), code->examples.join(QStringLiteral(", ")),
                                            code->misfits > code->examples.size() ? QStringLiteral(", …") : QString(),
                                            text);
    }
};

// Quotes a table or column name for SQL, doubling inner quotes: a"b becomes "a""b". Names come
// from the file and may hold spaces, quotes or reserved words.
QString gpkgQuoted(const QString &identifier)
{
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Runs the query and hands each row to `row`.
template <typename Row> void gpkgQuery(void *dataset, const QString &sql, Row row)
{
    OGRLayerH result = GDALDatasetExecuteSQL(dataset, sql.toUtf8().constData(), nullptr, nullptr);
    if (!result)
        return;
    while (OGRFeatureH feature = OGR_L_GetNextFeature(result)) {
        row(feature);
        OGR_F_Destroy(feature);
    }
    GDALDatasetReleaseResultSet(dataset, result);
}

// Whether the table's coordinate system is the GeoPackage's undefined one
// (srs_id 0 or -1, or one whose definition is "undefined").
bool gpkgUndefinedSrs(void *dataset, const QString &table)
{
    bool undefined = false;
    gpkgQuery(dataset,
              QStringLiteral("SELECT g.srs_id, s.definition FROM gpkg_geometry_columns g LEFT JOIN "
                             "gpkg_spatial_ref_sys s ON s.srs_id = g.srs_id WHERE lower(g.table_name) = lower('%1')")
                  .arg(QString(table).replace(u'\'', QStringLiteral("''"))),
              [&](OGRFeatureH row) {
                  const GIntBig id = OGR_F_GetFieldAsInteger64(row, 0);
                  const QString definition = QString::fromUtf8(OGR_F_GetFieldAsString(row, 1)).trimmed();
                  undefined = id == 0 || id == -1 || definition.compare(QLatin1String("undefined"), Qt::CaseInsensitive) == 0;
              });
    return undefined;
}

// Of the features OGR gave without geometry, those whose row holds a
// geometry blob all the same: a blob that cannot be read.
std::set<GIntBig> gpkgUnreadableBlobs(void *dataset, OGRLayerH layer, const std::vector<GIntBig> &fids)
{
    std::set<GIntBig> unreadable;
    const QString fid = QString::fromUtf8(OGR_L_GetFIDColumn(layer));
    const QString geometry = QString::fromUtf8(OGR_L_GetGeometryColumn(layer));
    if (fid.isEmpty() || geometry.isEmpty())
        return unreadable;
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NOT NULL AND %1 IN (")
                               .arg(gpkgQuoted(fid), gpkgQuoted(QString::fromUtf8(OGR_L_GetName(layer))),
                                    gpkgQuoted(geometry));
    // The ids are sent in batches to bound the length of the SQL text: 1201 ids make three
    // queries, of 500, 500 and 201.
    for (size_t at = 0; at < fids.size(); at += 500) {
        QStringList some;
        for (size_t i = at; i < std::min(fids.size(), at + 500); ++i)
            some << QString::number(fids[i]);
        gpkgQuery(dataset, select + some.join(u',') + u')',
                  [&](OGRFeatureH row) { unreadable.insert(OGR_F_GetFieldAsInteger64(row, 0)); });
    }
    return unreadable;
}

// The fids as a list for a protocol line: the first hundred.
QString gpkgFidList(const std::vector<GIntBig> &fids)
{
    QStringList shown;
    for (size_t i = 0; i < std::min<size_t>(fids.size(), 100); ++i)
        shown << QString::number(fids[i]);
    return shown.join(QStringLiteral(", ")) + (fids.size() > 100 ? QStringLiteral(", …") : QString());
}

} // namespace

// Reads one layer into `read`, and returns false after refuse() if the layer is absent, cannot be
// transformed or breaks off. It adds to m_featureCount without resetting it; callers clear it
// before the first layer and after a failure. Single features that cannot be used do not fail the
// layer, they are only reported.
bool TGPKGImport::readLayer(void *dataset, const QString &layerName, LayerRead &read)
{
    OGRLayerH layer = GDALDatasetGetLayerByName(dataset, layerName.toUtf8().constData());
    if (!layer) {
        refuse(QStringLiteral("soubor %1 nemá vrstvu %2.").arg(m_fileName, layerName));
        return false;
    }
    const QString what = QStringLiteral("Import GeoPackage %1, vrstva %2: ").arg(QFileInfo(m_fileName).fileName(),
                                                                                  layerName);
    // Coordinates of another system are transformed into the national grid.
    struct SrsRelease {
        void operator()(void *srs) const
        {
            if (srs)
                OSRRelease(static_cast<OGRSpatialReferenceH>(srs));
        }
    };
    struct TransformRelease {
        void operator()(void *ct) const
        {
            if (ct)
                OCTDestroyCoordinateTransformation(static_cast<OGRCoordinateTransformationH>(ct));
        }
    };
    std::unique_ptr<void, SrsRelease> target(OSRNewSpatialReference(nullptr));
    std::unique_ptr<void, SrsRelease> source;
    std::unique_ptr<void, TransformRelease> transform;
    OSRImportFromEPSG(target.get(), 5514);
    // Forces x before y on both systems, whatever axis order their definitions give. Without it, a
    // source such as EPSG:4326, defined with latitude first, would be transformed with swapped
    // coordinates.
    OSRSetAxisMappingStrategy(target.get(), OAMS_TRADITIONAL_GIS_ORDER);
    OGRSpatialReferenceH layerSrs = OGR_L_GetSpatialRef(layer);
    if (!layerSrs || gpkgUndefinedSrs(dataset, layerName)) {
        // Nothing to transform from: the numbers are taken as the national
        // grid's.
        if (OGR_L_GetGeomType(layer) != wkbNone)
            read.protocol << what + QStringLiteral("souřadnicový systém vrstvy není určen, souřadnice převzaty, jak "
                                                   "jsou (S-JTSK, EPSG:5514).");
    } else if (!OSRIsSame(layerSrs, target.get())) {
        // The layer owns its reference system, so the axis order is changed on a clone.
        source.reset(OSRClone(layerSrs));
        OSRSetAxisMappingStrategy(source.get(), OAMS_TRADITIONAL_GIS_ORDER);
        transform.reset(OCTNewCoordinateTransformation(source.get(), target.get()));
        if (!transform) {
            refuse(QStringLiteral("souřadnice vrstvy %1 (%2) nelze převést do EPSG:5514.")
                       .arg(layerName, gpkgSrsName(source.get())));
            return false;
        }
        read.protocol << what + QStringLiteral("souřadnice převedeny z %1 do EPSG:5514.").arg(gpkgSrsName(source.get()));
    }
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    const int fieldCount = OGR_FD_GetFieldCount(definition);
    std::vector<QString> names;
    std::vector<gpkg::Field> columns;
    for (int i = 0; i < fieldCount; ++i) {
        OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
        names.push_back(QString::fromUtf8(OGR_Fld_GetNameRef(field)));
        columns.push_back({names.back(), gpkgColumnKind(field)});
    }
    // One text shared by every feature's list.
    const QString columnsText = TGPKGProperties::ColumnsText(columns);
    CPLErrorReset();
    const GIntBig total = OGR_L_GetFeatureCount(layer, TRUE);
    // The count is 64-bit and may be negative when unknown, so it is clamped to what the progress
    // range can take.
    StartProgress(what, 0, int(std::clamp<GIntBig>(total, 0, std::numeric_limits<int>::max())));
    bool droppedZ = false, linearised = false;
    int failedCount = 0;
    GpkgGeometryMaker maker;
    GpkgCodes codes;
    std::vector<TGeometry *> geometries;
    // Features OGR gave without geometry (with their values), with an
    // empty one, and those whose geometry makes no map object.
    std::vector<GIntBig> withoutGeometry, emptyGeometry, unsupported;
    std::vector<QString> withoutGeometryValues;
    OGR_L_ResetReading(layer);
    int count = 0;
    for (;;) {
        // The end of the table and a read failure both give a null feature, and only the last
        // error tells them apart. An error left by the previous feature, such as a failed
        // transformation, would make a normal end look like a damaged file.
        CPLErrorReset();
        OGRFeatureH feature = OGR_L_GetNextFeature(layer);
        if (!feature) {
            // The end of the table, or a page that cannot be read: then
            // nothing of the file is taken.
            if (CPLGetLastErrorType() >= CE_Failure) {
                EndProgress();
                refuse(QStringLiteral("soubor %1 je poškozený, vrstvu %2 nelze dočíst (přečteno prvků: %3); nic "
                                      "nenačteno.")
                           .arg(m_fileName, layerName)
                           .arg(count));
                return false;
            }
            break;
        }
        // Runs for the first feature and then for every 256th after it, so that the window stays
        // responsive without slowing each feature.
        if (count++ % 256 == 0) {
            SetProgress(count);
            ProcessPendingMessages();
        }
        // Takes the geometry out of the feature, which makes this loop responsible for destroying
        // it, but also free to replace it below.
        OGRGeometryH g = OGR_F_StealGeometry(feature);
        if (!g) {
            // The id and the values are pushed together and share an index, on which the report
            // after the loop relies. The values are collected now because the feature is about to
            // be destroyed.
            withoutGeometry.push_back(OGR_F_GetFID(feature));
            withoutGeometryValues.push_back(gpkgValuesText(feature, names));
            OGR_F_Destroy(feature);
            continue;
        }
        // Comes first because the maker knows only straight segments. The linear geometry is a new
        // one, so the original is destroyed here.
        if (OGR_G_HasCurveGeometry(g, FALSE)) {
            OGRGeometryH linear = OGR_G_GetLinearGeometry(g, 0, nullptr);
            OGR_G_DestroyGeometry(g);
            g = linear;
            linearised = true;
        }
        // Heights are dropped before the transformation, so they cannot take part in it.
        if (g && (OGR_G_Is3D(g) || OGR_G_IsMeasured(g))) {
            droppedZ = droppedZ || OGR_G_Is3D(g);
            OGR_G_Set3D(g, FALSE);
            OGR_G_SetMeasured(g, FALSE);
        }
        if (g && transform && OGR_G_Transform(g, static_cast<OGRCoordinateTransformationH>(transform.get())) !=
                                  OGRERR_NONE) {
            ++failedCount;
            OGR_G_DestroyGeometry(g);
            // A null geometry passes through the steps below without effect, so the feature is
            // counted as failed and lands in no other list.
            g = nullptr;
        }
        geometries.clear();
        const int unsupportedBefore = maker.unsupported;
        maker.make(g, geometries);
        // The counter is compared with its value before the call because a collection may hold
        // several unsupported members, yet the feature's id should be listed once.
        if (maker.unsupported != unsupportedBefore)
            unsupported.push_back(OGR_F_GetFID(feature));
        else if (g && geometries.empty() && OGR_G_IsEmpty(g))
            emptyGeometry.push_back(OGR_F_GetFID(feature));
        if (g)
            OGR_G_DestroyGeometry(g);
        for (TGeometry *geometry : geometries) {
            std::unique_ptr<TPropertyGeometryElement> object(
                m_asTopol ? codes.object(geometry, feature, names, m_druh, m_featureCount + 1)
                          : new TPropertyGeometryElement);
            object->SetGeometry(geometry);
            // Each object gets a list of its own, even when several come from one feature.
            auto *list = new TGPKGProperties;
            list->SetSloupce(columnsText);
            for (int i = 0; i < fieldCount; ++i)
                if (OGR_F_IsFieldSetAndNotNull(feature, i))
                    list->AddElement(gpkgFieldValue(feature, i, OGR_FD_GetFieldDefn(definition, i), names[size_t(i)]));
            object->SetProperties(list);
            read.objects.push_back(std::move(object));
            // Counts map objects, not table rows: a multipoint of three points adds 3.
            ++m_featureCount;
        }
        OGR_F_Destroy(feature);
    }
    EndProgress();
    if (droppedZ)
        read.protocol << what + QStringLiteral("souřadnice Z vynechány.");
    if (linearised)
        read.protocol << what + QStringLiteral("oblouky nahrazeny lomenými čarami.");
    if (maker.invalid > 0)
        read.protocol << what + QStringLiteral("%1 částí prvků se souřadnicemi, které nejsou čísla, vynecháno.")
                                    .arg(maker.invalid);
    if (failedCount > 0)
        read.protocol << what + QStringLiteral("%1 prvků nelze převést do EPSG:5514, vynechány.").arg(failedCount);
    if (!unsupported.empty())
        read.protocol << what + QStringLiteral("%1 prvků s geometrií, která není plocha, linie ani bod, vynecháno "
                                               "(fid %2).")
                                    .arg(unsupported.size())
                                    .arg(gpkgFidList(unsupported));
    // A row that holds a geometry OGR could not read is said with its
    // values; the others are rows without geometry.
    const std::set<GIntBig> unreadable =
        withoutGeometry.empty() ? std::set<GIntBig>{} : gpkgUnreadableBlobs(dataset, layer, withoutGeometry);
    // Gathers both kinds of rows without geometry, those with an empty one and those with none,
    // for one common line.
    std::vector<GIntBig> empty = emptyGeometry, moreUnreadable;
    int said = 0;
    for (size_t i = 0; i < withoutGeometry.size(); ++i) {
        if (!unreadable.count(withoutGeometry[i])) {
            empty.push_back(withoutGeometry[i]);
            continue;
        }
        // A line each for the first hundred, the rest in one line.
        if (said == 100) {
            moreUnreadable.push_back(withoutGeometry[i]);
            continue;
        }
        ++said;
        read.protocol << what + QStringLiteral("prvek fid %1: geometrii nelze přečíst, prvek vynechán%2.")
                                    .arg(withoutGeometry[i])
                                    .arg(withoutGeometryValues[i].isEmpty()
                                             ? QString()
                                             : QStringLiteral(" (%1)").arg(withoutGeometryValues[i]));
    }
    if (!moreUnreadable.empty())
        read.protocol << what + QStringLiteral("geometrii dalších %1 prvků nelze přečíst, prvky vynechány (fid %2).")
                                    .arg(moreUnreadable.size())
                                    .arg(gpkgFidList(moreUnreadable));
    // The two sources were appended one after the other, so sorting restores the order of ids for
    // the list.
    std::sort(empty.begin(), empty.end());
    if (!empty.empty())
        read.protocol << what + QStringLiteral("%1 řádků bez geometrie vynecháno (fid %2).")
                                    .arg(empty.size())
                                    .arg(gpkgFidList(empty));
    // Without TopoL objects the codes are never read, so there would be nothing to report.
    if (m_asTopol)
        codes.report(read.protocol, what, m_druh);
    return true;
}

} // namespace pluvo
