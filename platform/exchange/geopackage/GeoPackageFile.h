#pragma once

// GeoPackage files through GDAL/OGR's C API: a writer that makes a new file
// layer by layer, each layer in one transaction, in the national grid
// (EPSG:5514), and
// the conversions between the system's geometries and OGR's. Everything
// that goes wrong ends in one Czech text (Error), never in an exception.

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

#include <ogr_api.h>

namespace pluvo {

class TGeometry;

namespace gpkg {

// GDAL with its drivers registered, once per process.
void EnsureGdal();

// A whole number is written as a 64-bit one; a date and a date with its
// time are taken and given as ISO texts ("2024-05-01",
// "2024-05-01T08:00:00", seconds with decimals, "Z" or "+02:00").
enum class FieldKind { Text, Integer, Real, Boolean, Date, DateTime };

struct Field {
    QString name;
    FieldKind kind = FieldKind::Text;
};

// A date or a date with its time as OGR gives and takes them.
struct DateTimeParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    float second = 0;
    // OGR's zone: 0 unknown, 1 local time, 100 UTC, 100 + quarter hours
    // east of UTC.
    int zone = 0;
};
// The parts of the ISO text of the kind (Date or DateTime); false when the
// text is no such date.
bool ParseIsoDateTime(const QString &text, FieldKind kind, DateTimeParts &parts);
// The ISO text of the parts: a date, or a date with its time (seconds with
// decimals only when they have some, the zone when known).
QString IsoDateTimeText(const DateTimeParts &parts, FieldKind kind);

// The kind two values of one field share: whole numbers and reals make
// reals, any other two kinds texts.
FieldKind JoinKinds(FieldKind a, FieldKind b);
// The kind a text asks for: a whole number written as such, a real number
// in its shortest form (so that it reads back as written) or, with
// `decimals`, in any plain decimal form ("0.9400", as a number of fixed
// decimals is written), else a text.
FieldKind KindOfText(const QString &text, bool decimals = false);
// The value of the text in a field of the kind; an empty text is NULL.
QVariant TextValue(const QString &text, FieldKind kind);

// What a layer holds: areas (multipolygons), lines (multilinestrings),
// points, or rows without geometry (a table).
enum class GeometryKind { None, Area, Line, Point };

// The kind of a geometry of the system; None for a text or an unknown one.
GeometryKind KindOf(const TGeometry *geometry);

// The OGR geometry of the kind from the system's geometry: an area with its
// holes (a multi-area one polygon per part) as a multipolygon, a line (a
// multi-line one part per line part, each walked in its orientation) as a
// multilinestring, a point. Rings are closed and keep their vertices and
// their direction. None when the geometry is not of the kind or has no
// vertex. The caller owns it.
OGRGeometryH ToOgr(const TGeometry *geometry, GeometryKind kind);

// Frees an OGR geometry never handed to a writer.
void DestroyGeometry(OGRGeometryH geometry);

// The outline of the areas: their union as a multipolygon (the caller
// owns it); none without an area. When the union cannot be made (areas
// that are no valid polygons) the parts themselves, and `unioned` false.
OGRGeometryH OutlineOf(const std::vector<const TGeometry *> &areas, bool &unioned);

class Writer {
public:
    Writer();
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // A new GeoPackage at the path (a file there is replaced); false with
    // Error.
    bool Create(const QString &path);
    // A new layer (table) of the kind and fields, in EPSG:5514; the
    // features that follow go into it.
    bool AddLayer(const QString &name, GeometryKind kind, const std::vector<Field> &fields);
    // A feature of the current layer: the geometry (owned by the writer
    // from now on; none leaves it empty) and one value per field, an
    // invalid or null value written as NULL.
    bool AddFeature(OGRGeometryH geometry, const std::vector<QVariant> &values);
    // Commits and closes the file; false with Error.
    bool Close();
    QString Error() const { return m_error; }

private:
    bool fail(const QString &what);

    void *m_dataset = nullptr;
    void *m_layer = nullptr;
    void *m_srs = nullptr;
    std::vector<Field> m_fields;
    QString m_path;
    QString m_error;
    bool m_inTransaction = false;
};

// Writes a new GeoPackage at the target (".gpkg" added when it has another
// ending): `fill` writes the layers into a work file beside the target,
// which replaces the target only when whole; a failed or killed write
// leaves the old file. The path written, or empty with the cause in
// `error` (a failure of `fill` gives the writer's error unless `fill` set
// one).
QString WriteWhole(const QString &target, const std::function<bool(Writer &, QString &error)> &fill, QString &error);

// Why the GeoPackage at the path cannot be replaced now: another program
// has it open ("-wal" or "-shm" beside it, or its lock held by another
// process); empty when nothing holds it.
QString OpenElsewhere(const QString &path);

// GDAL's last error message, for the Czech texts that name the cause.
QString LastGdalError();

} // namespace gpkg
} // namespace pluvo
