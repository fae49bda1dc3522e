/*
 * Turns geometries and text values into GeoPackage rows and swaps the finished file into place.
 * The value helpers choose a field kind for a text and convert it, ToOgr and OutlineOf build OGR
 * geometries, and WriteWhole runs a caller's fill function against a Writer on a work file. The
 * Writer needs its calls in order: Create, then AddLayer, then AddFeature for that layer's rows,
 * and Close at the end. Failure texts quote GDAL's last error, which is shared state, so it is
 * reset before a step and read right after it fails.
 */
#include "platform/exchange/geopackage/GeoPackageFile.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/port/bde/paradox/FileSetJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace pluvo::gpkg {

void EnsureGdal()
{
    // The flag is static, so threads that arrive together wait for one registration, and later
    // calls return at once.
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

QString LastGdalError()
{
    // The message is whatever GDAL recorded last, so read it before another GDAL call replaces it.
    // With nothing recorded, a fixed text stands in, so the result is not empty.
    const QString text = QString::fromUtf8(CPLGetLastErrorMsg()).trimmed();
    return text.isEmpty() ? QStringLiteral("neznámá chyba knihovny GDAL") : text;
}

GeometryKind KindOf(const TGeometry *geometry)
{
    // A null geometry counts as None, which lets ToOgr and its callers pass on a missing shape
    // without a check of their own.
    if (!geometry)
        return GeometryKind::None;
    if (geometry->Is<TPolyLineElement>())
        return GeometryKind::Line;
    if (geometry->Is<TAreaElement>())
        return GeometryKind::Area;
    if (geometry->Is<TPointElement>())
        return GeometryKind::Point;
    return GeometryKind::None;
}

namespace {

// The vertices of a walk, gathered for one SetPoints call.
struct GpkgVertexRun {
    std::vector<double> x;
    std::vector<double> y;
    void clear()
    {
        // Clearing keeps the vectors' capacity, so one run passed from ring to ring soon stops
        // allocating.
        x.clear();
        y.clear();
    }
    void add(double vx, double vy)
    {
        x.push_back(vx);
        y.push_back(vy);
    }
    OGRGeometryH make(OGRwkbGeometryType type, bool close)
    {
        // The comparison is exact, with no tolerance. The corners (0,0), (4,0), (4,3) get a fourth
        // point (0,0), while a walk that already ends on its first vertex gets no duplicate.
        if (close && !x.empty() && (x.front() != x.back() || y.front() != y.back()))
            add(x.front(), y.front());
        OGRGeometryH g = OGR_G_CreateGeometry(type);
        // The coordinates lie in two separate arrays, hence a stride of one double for each. The
        // null z array keeps the geometry two-dimensional. OGR copies the values, so the run can
        // be refilled afterwards.
        OGR_G_SetPoints(g, int(x.size()), x.data(), sizeof(double), y.data(), sizeof(double), nullptr, 0);
        return g;
    }
};

OGRGeometryH gpkgRing(const TPolyElement &poly, GpkgVertexRun &run)
{
    run.clear();
    poly.WalkVertices([&](double x, double y) {
        run.add(x, y);
        // Returning true keeps the walk going to the last vertex.
        return true;
    });
    if (run.x.empty())
        return nullptr;
    return run.make(wkbLinearRing, true);
}

OGRGeometryH gpkgPolygon(const TAreaElement &area, GpkgVertexRun &run)
{
    // The outer ring must be finished before the holes are walked, because they reuse the same
    // run. An area without an outer vertex gives no polygon, and its holes are not looked at.
    OGRGeometryH outer = gpkgRing(area, run);
    if (!outer)
        return nullptr;
    OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
    // The "Directly" calls hand the ring over to the polygon, so it must not be freed here.
    OGR_G_AddGeometryDirectly(polygon, outer);
    area.ForEachHole([&](TAreaElement *hole) {
        // A hole without vertices is left out; the polygon is still made.
        if (OGRGeometryH ring = gpkgRing(*hole, run))
            OGR_G_AddGeometryDirectly(polygon, ring);
    });
    return polygon;
}

OGRGeometryH gpkgLineString(const TPolyElement &line, bool begin, GpkgVertexRun &run)
{
    run.clear();
    // The flag sets the end from which the walk starts, so the written direction follows the
    // part's orientation in its multi-line.
    line.WalkOrientedVertices(begin, [&](double x, double y) {
        run.add(x, y);
        return true;
    });
    if (run.x.empty())
        return nullptr;
    return run.make(wkbLineString, false);
}

} // namespace

OGRGeometryH ToOgr(const TGeometry *geometry, GeometryKind kind)
{
    // Besides refusing a wrong kind, this check is what makes the static casts below valid: past
    // it, the geometry's class is known to match the kind.
    if (!geometry || KindOf(geometry) != kind)
        return nullptr;
    // One buffer per thread, kept between calls, so exporting many shapes neither reallocates for
    // each nor shares vertices across threads.
    thread_local GpkgVertexRun run;
    OGRGeometryH result = nullptr;
    // The collection is created with its first usable part. If every part turns out empty, result
    // stays null and the caller gets no geometry instead of an empty one.
    auto addTo = [&](OGRwkbGeometryType type, OGRGeometryH part) {
        if (!part)
            return;
        if (!result)
            result = OGR_G_CreateGeometry(type);
        OGR_G_AddGeometryDirectly(result, part);
    };
    switch (kind) {
    case GeometryKind::Area:
        if (auto *multi = ElementAs<const TMultiAreaElement>(geometry)) {
            for (const TElement *part : multi->Children())
                if (auto *area = ElementAs<const TAreaElement>(part))
                    addTo(wkbMultiPolygon, gpkgPolygon(*area, run));
        } else {
            addTo(wkbMultiPolygon, gpkgPolygon(*static_cast<const TAreaElement *>(geometry), run));
        }
        break;
    case GeometryKind::Line:
        if (auto *multi = ElementAs<const TMultiPolyLineElement>(geometry)) {
            const auto &parts = multi->Children();
            for (size_t i = 0; i < parts.size(); ++i)
                if (auto *part = ElementAs<const TPolyElement>(parts[i]))
                    addTo(wkbMultiLineString, gpkgLineString(*part, multi->GetOrigin(int(i)), run));
        } else {
            addTo(wkbMultiLineString, gpkgLineString(*static_cast<const TPolyElement *>(geometry), true, run));
        }
        break;
    case GeometryKind::Point: {
        auto *point = static_cast<const TPointElement *>(geometry);
        result = OGR_G_CreateGeometry(wkbPoint);
        OGR_G_SetPoint_2D(result, 0, point->GetX(), point->GetY());
        break;
    }
    case GeometryKind::None:
        break;
    }
    return result;
}

// The kind two objects' values of one field share: whole numbers and reals
// make reals, anything else beside another kind texts.
FieldKind JoinKinds(FieldKind a, FieldKind b)
{
    if (a == b)
        return a;
    // Integer with Real gives Real, but Date with DateTime or Boolean with Integer falls through
    // to Text.
    const auto numeric = [](FieldKind k) {
        return k == FieldKind::Integer || k == FieldKind::Real;
    };
    if (numeric(a) && numeric(b))
        return FieldKind::Real;
    return FieldKind::Text;
}

// Tries the strictest reading first and accepts a number only if printing it gives the same text
// back. Thus "12" is Integer and "2.5" Real, while "007" stays Text because 7 prints as "7".
// "2.50" is Real with decimals set and Text without.
FieldKind KindOfText(const QString &text, bool decimals)
{
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok && QString::number(whole) == text)
        return FieldKind::Integer;
    // Only a number in its shortest form: a text such as "2.50" or "1e5"
    // would not read back as it was written.
    const double real = text.toDouble(&ok);
    // The finite test is needed because Qt also parses "inf" and "nan" as doubles, and those would
    // print back unchanged.
    if (ok && std::isfinite(real) && QString::number(real, 'g', QLocale::FloatingPointShortest) == text)
        return FieldKind::Real;
    // A plain decimal form: a sign, a whole part without a leading zero
    // (but "0"), a point and digits.
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)\\.[0-9]+$"));
    if (decimals && ok && std::isfinite(real) && plain.match(text).hasMatch())
        return FieldKind::Real;
    return FieldKind::Text;
}

bool ParseIsoDateTime(const QString &text, FieldKind kind, DateTimeParts &parts)
{
    static const QRegularExpression date(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression dateTime(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2}(?:\\.\\d+)?)(Z|[+-]\\d{2}:\\d{2})?$"));
    if (kind != FieldKind::Date && kind != FieldKind::DateTime)
        return false;
    const QRegularExpressionMatch m = (kind == FieldKind::Date ? date : dateTime).match(text);
    if (!m.hasMatch())
        return false;
    // Starts from fresh parts, so hours or a zone from an earlier text cannot linger. After this
    // point a false return leaves the parts partly filled, so callers must not use them then.
    parts = DateTimeParts{};
    parts.year = m.captured(1).toInt();
    parts.month = m.captured(2).toInt();
    parts.day = m.captured(3).toInt();
    if (parts.month < 1 || parts.month > 12 || parts.day < 1 || parts.day > 31)
        return false;
    if (kind == FieldKind::Date)
        return true;
    parts.hour = m.captured(4).toInt();
    parts.minute = m.captured(5).toInt();
    parts.second = m.captured(6).toFloat();
    // Seconds may run up to just under 61, which lets a leap second such as 23:59:60 through.
    if (parts.hour > 23 || parts.minute > 59 || parts.second >= 61)
        return false;
    const QString zone = m.captured(7);
    if (zone == u'Z') {
        parts.zone = 100;
    } else if (!zone.isEmpty()) {
        // OGR counts zones in quarter hours, so an offset that is no multiple of 15 minutes is
        // refused. "+02:00" is 120 minutes and gives 100 + 8 = 108; "-03:30" is 210 minutes and
        // gives 100 - 14 = 86. The 14 hour limit keeps the result between 44 and 156, clear of the
        // special values 0 and 1.
        const int minutes = zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt();
        if (minutes % 15 != 0 || minutes > 14 * 60)
            return false;
        parts.zone = 100 + (zone[0] == u'-' ? -1 : 1) * minutes / 15;
    }
    return true;
}

QString IsoDateTimeText(const DateTimeParts &parts, FieldKind kind)
{
    const QString day = QStringLiteral("%1-%2-%3")
                            .arg(parts.year, 4, 10, QLatin1Char('0'))
                            .arg(parts.month, 2, 10, QLatin1Char('0'))
                            .arg(parts.day, 2, 10, QLatin1Char('0'));
    if (kind != FieldKind::DateTime)
        return day;
    QString text = day + QStringLiteral("T%1:%2:")
                             .arg(parts.hour, 2, 10, QLatin1Char('0'))
                             .arg(parts.minute, 2, 10, QLatin1Char('0'));
    // The seconds are split into a whole part and milliseconds: 30.25 is written as "30.250", and
    // 30 as "30" with no decimals.
    const int whole = int(parts.second);
    text += QStringLiteral("%1").arg(whole, 2, 10, QLatin1Char('0'));
    // Milliseconds, as the GeoPackage stores them.
    const int millis = std::min(999, int(std::lround((double(parts.second) - whole) * 1000)));
    if (millis > 0)
        text += QStringLiteral(".%1").arg(millis, 3, 10, QLatin1Char('0'));
    // The reverse of the parser's arithmetic: 108 gives 8 quarters, "+02:00", and 86 gives 14
    // quarters, "-03:30". Zones 0 and 1 name no offset, so nothing is added for them.
    if (parts.zone == 100) {
        text += u'Z';
    } else if (parts.zone > 1) {
        const int minutes = std::abs(parts.zone - 100) * 15;
        text += QChar(parts.zone < 100 ? u'-' : u'+') + QStringLiteral("%1:%2")
                                                      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                                      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QVariant TextValue(const QString &text, FieldKind kind)
{
    // The invalid variant is what AddFeature writes as NULL, so an empty text in a number field
    // does not become 0.
    if (text.isEmpty())
        return QVariant();
    switch (kind) {
    case FieldKind::Integer:
        return QVariant(text.toLongLong());
    case FieldKind::Real:
        return QVariant(text.toDouble());
    // Dates, date-times and booleans stay texts here; AddFeature parses or converts them when it
    // writes the row.
    default:
        return QVariant(text);
    }
}

void DestroyGeometry(OGRGeometryH geometry)
{
    if (geometry)
        OGR_G_DestroyGeometry(geometry);
}

OGRGeometryH OutlineOf(const std::vector<const TGeometry *> &areas, bool &unioned)
{
    // Stays true also when there is nothing to outline; false means only that the union failed.
    unioned = true;
    OGRGeometryH all = nullptr;
    for (const TGeometry *area : areas) {
        OGRGeometryH multi = ToOgr(area, GeometryKind::Area);
        if (!multi)
            continue;
        if (!all)
            all = OGR_G_CreateGeometry(wkbMultiPolygon);
        // Each polygon is copied into the common collection, so the temporary multipolygon can be
        // freed right after the loop.
        for (int i = 0; i < OGR_G_GetGeometryCount(multi); ++i)
            OGR_G_AddGeometry(all, OGR_G_GetGeometryRef(multi, i));
        OGR_G_DestroyGeometry(multi);
    }
    if (!all)
        return nullptr;
    // A failed union is an expected outcome with a fallback, so GDAL's message about it is
    // silenced for this one call.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    OGRGeometryH outline = OGR_G_UnionCascaded(all);
    CPLPopErrorHandler();
    if (!outline) {
        unioned = false;
        // The collected parts go to the caller, who now owns them, so they are not freed on this
        // path.
        return all;
    }
    OGR_G_DestroyGeometry(all);
    // Areas that merge into one piece come back as a plain polygon; this wraps it so that the
    // result suits a multipolygon layer. The call takes over its argument.
    return OGR_G_ForceToMultiPolygon(outline);
}

// ---------------------------------------------------------------- writer

Writer::Writer()
{
    EnsureGdal();
    // GDAL's messages go into Error, not onto standard error.
    CPLPushErrorHandler(CPLQuietErrorHandler);
}

Writer::~Writer()
{
    // Reached with an open dataset when Close was not called: the current layer's unfinished rows
    // are rolled back before closing, while layers committed earlier stay in the file.
    if (m_dataset) {
        if (m_inTransaction)
            GDALDatasetRollbackTransaction(m_dataset);
        GDALClose(m_dataset);
    }
    if (m_srs)
        OSRRelease(static_cast<OGRSpatialReferenceH>(m_srs));
    // Pairs with the push in the constructor and comes last, so closing is silenced too. GDAL
    // keeps the handler stack per thread, so a writer must be destroyed on the thread that made
    // it.
    CPLPopErrorHandler();
}

bool Writer::fail(const QString &what)
{
    // The first failure is kept, since later ones are often its consequences. False is returned so
    // that callers can report and leave in one statement.
    if (m_error.isEmpty())
        m_error = what + QStringLiteral(": ") + LastGdalError();
    return false;
}

bool Writer::Create(const QString &path)
{
    m_path = path;
    GDALDriverH driver = GDALGetDriverByName("GPKG");
    if (!driver)
        return fail(QStringLiteral("knihovna GDAL neumí GeoPackage"));
    CPLErrorReset();
    // Zero width, height and bands ask for a dataset without a raster, ready for vector layers.
    m_dataset = GDALCreate(driver, path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!m_dataset)
        return fail(QStringLiteral("soubor %1 nelze vytvořit").arg(path));
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    // Stored before the import is tried, so the destructor releases it even if the import fails.
    m_srs = srs;
    if (OSRImportFromEPSG(srs, 5514) != OGRERR_NONE)
        return fail(QStringLiteral("souřadnicový systém EPSG:5514 není znám"));
    // Fixes the order as x, then y, matching how the geometries are filled, whatever axis order
    // the EPSG definition prescribes.
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    return true;
}

bool Writer::AddLayer(const QString &name, GeometryKind kind, const std::vector<Field> &fields)
{
    if (!m_dataset)
        return false;
    // Starting a layer ends the previous one. The flag is cleared before the commit, so after a
    // failed commit neither Close nor the destructor tries to end the same transaction again.
    if (m_inTransaction) {
        m_inTransaction = false;
        if (GDALDatasetCommitTransaction(m_dataset) != OGRERR_NONE)
            return fail(QStringLiteral("vrstvu nelze zapsat"));
    }
    const OGRwkbGeometryType type = kind == GeometryKind::Area    ? wkbMultiPolygon
                                    : kind == GeometryKind::Line  ? wkbMultiLineString
                                    : kind == GeometryKind::Point ? wkbPoint
                                                                  : wkbNone;
    CPLErrorReset();
    m_layer = GDALDatasetCreateLayer(m_dataset, name.toUtf8().constData(),
                                     type == wkbNone ? nullptr : static_cast<OGRSpatialReferenceH>(m_srs), type,
                                     nullptr);
    if (!m_layer)
        return fail(QStringLiteral("vrstvu %1 nelze vytvořit").arg(name));
    for (const Field &field : fields) {
        const OGRFieldType fieldType = field.kind == FieldKind::Real       ? OFTReal
                                       : field.kind == FieldKind::Text     ? OFTString
                                       : field.kind == FieldKind::Date     ? OFTDate
                                       : field.kind == FieldKind::DateTime ? OFTDateTime
                                                                           : OFTInteger64;
        OGRFieldDefnH definition = OGR_Fld_Create(field.name.toUtf8().constData(), fieldType);
        // OGR has no boolean type of its own: it is an integer with a boolean subtype, which
        // replaces the 64-bit type chosen above.
        if (field.kind == FieldKind::Boolean) {
            OGR_Fld_SetType(definition, OFTInteger);
            OGR_Fld_SetSubType(definition, OFSTBoolean);
        }
        // FALSE forbids an approximate type, so a field that cannot be made as asked is an error.
        // OGR copies the definition, which is why it is freed on both outcomes.
        const OGRErr created = OGR_L_CreateField(m_layer, definition, FALSE);
        OGR_Fld_Destroy(definition);
        if (created != OGRERR_NONE)
            return fail(QStringLiteral("pole %1 vrstvy %2 nelze vytvořit").arg(field.name, name));
    }
    // AddFeature matches values to columns by position in this list, which is the order in which
    // the columns were created.
    m_fields = fields;
    if (GDALDatasetStartTransaction(m_dataset, FALSE) != OGRERR_NONE)
        return fail(QStringLiteral("zápis do souboru %1 nelze začít").arg(m_path));
    m_inTransaction = true;
    return true;
}

bool Writer::AddFeature(OGRGeometryH geometry, const std::vector<QVariant> &values)
{
    // The geometry belongs to this method even when it fails, so it is freed here too; the caller
    // must not touch it after the call.
    if (!m_layer) {
        if (geometry)
            OGR_G_DestroyGeometry(geometry);
        return false;
    }
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(m_layer));
    if (geometry)
        OGR_F_SetGeometryDirectly(feature, geometry);
    // Values beyond the fields are ignored, and fields beyond the values are set to NULL after the
    // loop. With 3 values for 5 fields, columns 3 and 4 become NULL.
    const int count = int(std::min(values.size(), m_fields.size()));
    for (int i = 0; i < count; ++i) {
        const QVariant &value = values[size_t(i)];
        if (!value.isValid() || value.isNull()) {
            OGR_F_SetFieldNull(feature, i);
            continue;
        }
        switch (m_fields[size_t(i)].kind) {
        case FieldKind::Text:
            OGR_F_SetFieldString(feature, i, value.toString().toUtf8().constData());
            break;
        case FieldKind::Integer:
            OGR_F_SetFieldInteger64(feature, i, value.toLongLong());
            break;
        case FieldKind::Real:
            OGR_F_SetFieldDouble(feature, i, value.toDouble());
            break;
        case FieldKind::Boolean:
            OGR_F_SetFieldInteger(feature, i, value.toBool() ? 1 : 0);
            break;
        case FieldKind::Date:
        case FieldKind::DateTime: {
            DateTimeParts parts;
            // A text that is no date of this kind costs only its own value, which becomes NULL;
            // the row is still written.
            if (ParseIsoDateTime(value.toString(), m_fields[size_t(i)].kind, parts))
                OGR_F_SetFieldDateTimeEx(feature, i, parts.year, parts.month, parts.day, parts.hour, parts.minute,
                                         parts.second, parts.zone);
            else
                OGR_F_SetFieldNull(feature, i);
            break;
        }
        }
    }
    for (int i = count; i < int(m_fields.size()); ++i)
        OGR_F_SetFieldNull(feature, i);
    CPLErrorReset();
    const OGRErr created = OGR_L_CreateFeature(m_layer, feature);
    // Frees the feature together with the geometry it took over, whether or not the row was
    // written.
    OGR_F_Destroy(feature);
    if (created != OGRERR_NONE)
        return fail(QStringLiteral("prvek nelze zapsat"));
    return true;
}

bool Writer::Close()
{
    // A second Close, or one after a failed Create, reports false without adding an error text.
    if (!m_dataset)
        return false;
    bool ok = true;
    if (m_inTransaction) {
        m_inTransaction = false;
        CPLErrorReset();
        if (GDALDatasetCommitTransaction(m_dataset) != OGRERR_NONE)
            ok = fail(QStringLiteral("soubor %1 nelze zapsat").arg(m_path));
    }
    // Closing returns no result that is checked here, so a failure while the file is finished is
    // detected through the error state, reset just before. Warnings rank below CE_Failure and do
    // not count.
    CPLErrorReset();
    GDALClose(m_dataset);
    m_dataset = nullptr;
    m_layer = nullptr;
    if (ok && CPLGetLastErrorType() >= CE_Failure)
        ok = fail(QStringLiteral("soubor %1 nelze dokončit").arg(m_path));
    return ok;
}

namespace {

// The byte range SQLite locks in a database file (its pending, reserved
// and shared lock bytes): a program that reads or writes the file holds a
// lock there, and one that keeps it open in WAL mode holds its shared lock
// as long as it has the file open.
constexpr off_t kSqliteLockStart = 0x40000000;
// One pending byte, one reserved byte and 510 shared bytes make 512.
constexpr off_t kSqliteLockLength = 512;

// Whether another process holds a lock on the database file's lock bytes.
bool sqliteLockHeldElsewhere(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // F_GETLK takes no lock; it asks whether a write lock could be placed. A write lock conflicts
    // with readers as well as writers, so either is found. The kernel sets l_type to F_UNLCK when
    // the range is free, and locks of this process itself are not reported.
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kSqliteLockStart;
    probe.l_len = kSqliteLockLength;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace

QString OpenElsewhere(const QString &path)
{
    // A program that keeps the file open in WAL mode has its changes in the
    // "-wal" file beside it, not yet in the file: a new file put in its
    // place would be read with that log applied to it, and be damaged.
    const bool walBeside = QFileInfo::exists(path + QStringLiteral("-wal")) ||
                           QFileInfo::exists(path + QStringLiteral("-shm"));
    // A "-wal" or "-shm" file counts by its mere presence, even if the database itself is missing.
    // The lock is probed only when the file exists.
    if (walBeside || (QFileInfo::exists(path) && sqliteLockHeldElsewhere(path)))
        return QStringLiteral("Soubor %1 je otevřen v jiném programu.").arg(QDir::toNativeSeparators(path));
    return QString();
}

namespace {

// Puts the written work file in the target's place, unless another program
// has the target open: then the old file stays and `error` says why.
bool replaceTarget(bde::FileSetJournal &save, const QString &path, QString &error)
{
    // Checked again here because filling may take long, and another program may have opened the
    // target meanwhile.
    const QString held = OpenElsewhere(path);
    if (!held.isEmpty()) {
        error = held;
        save.Abandon();
        return false;
    }
    if (!save.Commit()) {
        error = QStringLiteral("soubor %1 nelze nahradit: %2").arg(path, save.Error());
        return false;
    }
    return true;
}

} // namespace

QString WriteWhole(const QString &target, const std::function<bool(Writer &, QString &error)> &fill, QString &error)
{
    // The ending is compared without regard to case: "mapa.GPKG" stays as it is, while "mapa.v2"
    // becomes "mapa.v2.gpkg".
    QString path = target;
    if (QFileInfo(path).suffix().compare(QStringLiteral("gpkg"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".gpkg");
    const QFileInfo info(path);
    const QString folder = info.path();
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        error = QStringLiteral("nelze vytvořit složku %1.").arg(folder);
        return QString();
    }
    if (info.isDir()) {
        error = QStringLiteral("soubor %1 nelze nahradit, je to složka.").arg(path);
        return QString();
    }
    // A file another program has open is not written over: said before
    // the export starts, and again before the new file takes its place.
    if (const QString held = OpenElsewhere(path); !held.isEmpty()) {
        error = held;
        return QString();
    }
    // Written under a work name beside the target and put in its place
    // when whole; a run a killed program left half done is undone first.
    bde::FileSetJournal save(folder);
    const QString work = save.Staged(path);
    // Clears away a leftover under the work name, so the writer starts on a fresh file.
    QFile::remove(work);
    bool written = false;
    {
        // The inner block ends the writer's life, and with it its hold on the work file, before
        // that file is removed or moved into place.
        Writer writer;
        // Each step runs only if the one before succeeded. When fill returns false, Close is
        // skipped and the writer's destructor rolls back the open layer.
        written = writer.Create(work) && fill(writer, error) && writer.Close();
        // A text set by fill takes precedence over the writer's. The error must therefore come in
        // empty, or an old text would hide the real cause.
        if (!written && error.isEmpty())
            error = QStringLiteral("export selhal: ") + writer.Error();
    }
    if (!written) {
        QFile::remove(work);
        return QString();
    }
    if (!replaceTarget(save, path, error))
        return QString();
    return path;
}

} // namespace pluvo::gpkg
