#include "platform/exchange/geopackage/t_GPKGImport.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/geopackage/GeoPackageFile.h"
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

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TGPKGImport, TTool, "t_GPKGImport")

void TGPKGImport::declareProperties(PropertyTable<TGPKGImport> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("LayerName", &Self::LayerName, &Self::SetLayerName);
    t.add("AsTopol", &Self::AsTopol, &Self::SetAsTopol);
    t.add("Druh", &Self::Druh, &Self::SetDruh);
    t.readOnly("LayerNames", &Self::LayerNames);
    t.readOnly("FeatureCount", &Self::FeatureCount);
    t.readOnly("ErrorText", &Self::ErrorText);
}

TGPKGImport::TGPKGImport() = default;

TGPKGImport::~TGPKGImport()
{
    if (!m_memoryPath.isEmpty())
        VSIUnlink(m_memoryPath.toUtf8().constData());
}

void TGPKGImport::LoadData(const QString &name, const QByteArray &content)
{
    gpkg::EnsureGdal();
    static std::atomic<int> serial{0};
    if (m_memoryPath.isEmpty())
        m_memoryPath = QStringLiteral("/vsimem/vorem_gpkg_%1.gpkg").arg(++serial);
    else
        VSIUnlink(m_memoryPath.toUtf8().constData());
    m_content = content;
    // GDAL reads the bytes in place; they stay ours.
    VSILFILE *file = VSIFileFromMemBuffer(m_memoryPath.toUtf8().constData(),
                                          reinterpret_cast<GByte *>(m_content.data()), vsi_l_offset(m_content.size()),
                                          FALSE);
    if (file)
        VSIFCloseL(file);
    m_fileName = name;
}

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
    GpkgQuietErrors(const GpkgQuietErrors &) = delete;
    GpkgQuietErrors &operator=(const GpkgQuietErrors &) = delete;
};

struct GpkgDatasetCloser {
    void operator()(void *dataset) const
    {
        if (dataset)
            GDALClose(dataset);
    }
};
using GpkgDataset = std::unique_ptr<void, GpkgDatasetCloser>;

} // namespace

void *TGPKGImport::open()
{
    gpkg::EnsureGdal();
    m_errorText.clear();
    const QString path = m_memoryPath.isEmpty() ? m_fileName : m_memoryPath;
    if (path.isEmpty()) {
        refuse(QStringLiteral("chybí jméno souboru."));
        return nullptr;
    }
    if (m_memoryPath.isEmpty() && !QFileInfo(path).isFile()) {
        refuse(QStringLiteral("soubor %1 neexistuje.").arg(m_fileName));
        return nullptr;
    }
    const char *const drivers[] = {"GPKG", nullptr};
    CPLErrorReset();
    void *dataset = GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!dataset)
        refuse(QStringLiteral("soubor %1 není GeoPackage nebo je poškozený.").arg(m_fileName));
    return dataset;
}

QStringList TGPKGImport::ListLayers()
{
    const GpkgQuietErrors quiet;
    GpkgDataset dataset(open());
    QStringList names;
    if (!dataset)
        return names;
    const int count = GDALDatasetGetLayerCount(dataset.get());
    for (int i = 0; i < count; ++i) {
        OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), i);
        if (layer && OGR_L_GetGeomType(layer) != wkbNone)
            names << QString::fromUtf8(OGR_L_GetName(layer));
    }
    return names;
}

QString TGPKGImport::LayerNames()
{
    return ListLayers().join(u',');
}

TGeometryElementCollection *TGPKGImport::ReadLayer(const QString &layer)
{
    const GpkgQuietErrors quiet;
    GpkgDataset dataset(open());
    if (!dataset)
        return nullptr;
    auto collection = std::make_unique<TGeometryElementCollection>();
    collection->SetName(layer);
    if (!readInto(dataset.get(), layer, collection.get()))
        return nullptr;
    collection->Update();
    return collection.release();
}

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
    TElement *out = Output();
    if (!out) {
        out = new TGeometryElementCollection;
        SetOutput(out);
    }
    auto *entity = ElementAs<TEntity>(out);
    if (!entity)
        return;
    QStringList layers;
    if (!m_layerName.isEmpty()) {
        layers << m_layerName;
    } else {
        const int count = GDALDatasetGetLayerCount(dataset.get());
        for (int i = 0; i < count; ++i) {
            OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), i);
            if (layer && OGR_L_GetGeomType(layer) != wkbNone)
                layers << QString::fromUtf8(OGR_L_GetName(layer));
        }
    }
    for (const QString &layer : layers)
        if (!readInto(dataset.get(), layer, entity)) {
            SetError(1);
            break;
        }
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
        case wkbMultiPoint:
        case wkbGeometryCollection:
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
                make(OGR_G_GetGeometryRef(g, i), out);
            break;
        default:
            break;
        }
    }

    // Parts and points left out for coordinates that are no numbers.
    int invalid = 0;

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

QString gpkgSrsName(OGRSpatialReferenceH srs)
{
    const char *authority = OSRGetAuthorityName(srs, nullptr);
    const char *code = OSRGetAuthorityCode(srs, nullptr);
    if (authority && code)
        return QStringLiteral("%1:%2").arg(QString::fromUtf8(authority), QString::fromUtf8(code));
    const char *name = OSRGetName(srs);
    return name ? QString::fromUtf8(name) : QStringLiteral("neznámého");
}

TTypeElement *gpkgFieldValue(OGRFeatureH feature, int i, OGRFieldDefnH field, const QString &name)
{
    switch (OGR_Fld_GetType(field)) {
    case OFTInteger:
        if (OGR_Fld_GetSubType(field) == OFSTBoolean)
            return TBooleanElement::CreateAll(name, OGR_F_GetFieldAsInteger(feature, i) != 0);
        return TIntegerElement::CreateAll(name, OGR_F_GetFieldAsInteger(feature, i));
    case OFTInteger64: {
        const GIntBig v = OGR_F_GetFieldAsInteger64(feature, i);
        // A whole number beyond 32 bits keeps its value as a real.
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            return TIntegerElement::CreateAll(name, qint32(v));
        return TFloatElement::CreateAll(name, double(v));
    }
    case OFTReal:
        return TFloatElement::CreateAll(name, OGR_F_GetFieldAsDouble(feature, i));
    default:
        return TStringElement::CreateAll(name, QString::fromUtf8(OGR_F_GetFieldAsString(feature, i)));
    }
}

// The feature's field of the name when it holds a whole number within the
// bounds of the code it gives.
template <typename Code>
std::optional<Code> gpkgWholeField(OGRFeatureH feature, const std::vector<QString> &names, const char *name)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].compare(QLatin1String(name), Qt::CaseInsensitive) != 0 ||
            !OGR_F_IsFieldSetAndNotNull(feature, int(i)))
            continue;
        const OGRFieldType type = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, int(i)));
        if (type != OFTInteger && type != OFTInteger64)
            return std::nullopt;
        const GIntBig v = OGR_F_GetFieldAsInteger64(feature, int(i));
        if (v < std::numeric_limits<Code>::min() || v > std::numeric_limits<Code>::max())
            return std::nullopt;
        return Code(v);
    }
    return std::nullopt;
}

// The TopoL object of the geometry's kind; its codes from the feature's
// fields, the kind `druh` and the number `number` when it has none.
TPropertyGeometryElement *gpkgTopolObject(const TGeometry *geometry, OGRFeatureH feature,
                                          const std::vector<QString> &names, int druh, int number)
{
    TTopoLElement *object = nullptr;
    if (geometry && (geometry->Is<TAreaElement>() || geometry->Is<TMultiAreaElement>()))
        object = new TTopolAreaElement;
    else if (geometry && geometry->Is<TPointElement>())
        object = new TTopolPointElement;
    else
        object = new TTopolLineElement;
    object->SetCislo(gpkgWholeField<qint32>(feature, names, "Cislo").value_or(number));
    object->SetDruh(gpkgWholeField<qint16>(feature, names, "Druh").value_or(qint16(druh)));
    object->SetBarva(gpkgWholeField<qint16>(feature, names, "Barva").value_or(0));
    object->SetZnacka(gpkgWholeField<qint16>(feature, names, "Znacka").value_or(0));
    return object;
}

} // namespace

bool TGPKGImport::readInto(void *dataset, const QString &layerName, TEntity *output)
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
    OSRSetAxisMappingStrategy(target.get(), OAMS_TRADITIONAL_GIS_ORDER);
    if (OGRSpatialReferenceH layerSrs = OGR_L_GetSpatialRef(layer)) {
        if (!OSRIsSame(layerSrs, target.get())) {
            source.reset(OSRClone(layerSrs));
            OSRSetAxisMappingStrategy(source.get(), OAMS_TRADITIONAL_GIS_ORDER);
            transform.reset(OCTNewCoordinateTransformation(source.get(), target.get()));
            if (!transform) {
                refuse(QStringLiteral("souřadnice vrstvy %1 (%2) nelze převést do EPSG:5514: %3")
                           .arg(layerName, gpkgSrsName(source.get()), gpkg::LastGdalError()));
                return false;
            }
            PostTextMsg(tm_AddToProtocol, what + QStringLiteral("souřadnice převedeny z %1 do EPSG:5514.")
                                                     .arg(gpkgSrsName(source.get())));
        }
    }
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    const int fieldCount = OGR_FD_GetFieldCount(definition);
    std::vector<QString> names;
    for (int i = 0; i < fieldCount; ++i)
        names.push_back(QString::fromUtf8(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i))));
    const GIntBig total = OGR_L_GetFeatureCount(layer, TRUE);
    StartProgress(what, 0, int(std::min<GIntBig>(total, std::numeric_limits<int>::max())));
    bool droppedZ = false, linearised = false, transformFailed = false;
    int failedCount = 0;
    GpkgGeometryMaker maker;
    std::vector<TGeometry *> geometries;
    auto *rectOutput = ElementAs<TRectEntity>(output);
    OGR_L_ResetReading(layer);
    int read = 0;
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        if (read++ % 256 == 0) {
            SetProgress(read);
            ProcessPendingMessages();
        }
        OGRGeometryH g = OGR_F_StealGeometry(feature);
        if (g && OGR_G_HasCurveGeometry(g, FALSE)) {
            OGRGeometryH linear = OGR_G_GetLinearGeometry(g, 0, nullptr);
            OGR_G_DestroyGeometry(g);
            g = linear;
            linearised = true;
        }
        if (g && (OGR_G_Is3D(g) || OGR_G_IsMeasured(g))) {
            droppedZ = droppedZ || OGR_G_Is3D(g);
            OGR_G_Set3D(g, FALSE);
            OGR_G_SetMeasured(g, FALSE);
        }
        if (g && transform && OGR_G_Transform(g, static_cast<OGRCoordinateTransformationH>(transform.get())) !=
                                  OGRERR_NONE) {
            transformFailed = true;
            ++failedCount;
            OGR_G_DestroyGeometry(g);
            g = nullptr;
        }
        geometries.clear();
        maker.make(g, geometries);
        if (g)
            OGR_G_DestroyGeometry(g);
        for (TGeometry *geometry : geometries) {
            TPropertyGeometryElement *object =
                m_asTopol ? gpkgTopolObject(geometry, feature, names, m_druh, m_featureCount + 1)
                          : new TPropertyGeometryElement;
            object->SetGeometry(geometry);
            auto *list = new TDynamicProperties;
            for (int i = 0; i < fieldCount; ++i)
                if (OGR_F_IsFieldSetAndNotNull(feature, i))
                    list->AddElement(gpkgFieldValue(feature, i, OGR_FD_GetFieldDefn(definition, i), names[size_t(i)]));
            object->SetProperties(list);
            if (rectOutput)
                rectOutput->AddAndUpdateRect(object);
            else
                output->AddElement(object);
            ++m_featureCount;
        }
        OGR_F_Destroy(feature);
    }
    EndProgress();
    if (droppedZ)
        PostTextMsg(tm_AddToProtocol, what + QStringLiteral("souřadnice Z vynechány."));
    if (linearised)
        PostTextMsg(tm_AddToProtocol, what + QStringLiteral("oblouky nahrazeny lomenými čarami."));
    if (maker.invalid > 0)
        PostTextMsg(tm_AddToProtocol,
                    what + QStringLiteral("%1 částí prvků se souřadnicemi, které nejsou čísla, vynecháno.").arg(maker.invalid));
    if (transformFailed)
        PostTextMsg(tm_AddToProtocol,
                    what + QStringLiteral("%1 prvků nelze převést do EPSG:5514, vynechány.").arg(failedCount));
    return true;
}

} // namespace pluvo
