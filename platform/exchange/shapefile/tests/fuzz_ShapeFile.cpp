/*
 * Feeds arbitrary bytes to the shapefile import and traps when its results disagree with each
 * other. One input is read whole, then once for each of areas, lines and points, and the counts
 * are compared. The elements of the whole read are then exported to a temporary file and imported
 * again, which must give the count the exporter wrote.
 */
#include "fuzz_ShapeFile.h"

#include "platform/core/startup/CoreRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/exchange/shapefile/t_ExportSHPFile.h"
#include "platform/exchange/shapefile/t_ShapeFileImport.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

// The folder is static, so one serves the whole process and each input writes over the same file
// name. An empty layer is left out, and so is a run after which the exporter has no shape type.
void shapeFuzzExportAgain(pluvo::TGeometryElementCollection &layer)
{
    static QTemporaryDir folder;
    if (layer.Children().empty() || !folder.isValid())
        return;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("znovu.shp"));
    pluvo::TExportSHPFile exporter;
    exporter.SetLayer(&layer);
    exporter.SetFileName(path);
    exporter.DoIt();
    if (exporter.ShapeType() == 0)
        return;
    // Every exported record reads back.
    pluvo::TShapeFileImport again;
    again.SetFileName(path);
    pluvo::TGeometryElementCollection back;
    again.SetOutput(&back);
    again.DoIt();
    // The count is compared with the export layer, not with `layer`, because the export may leave
    // elements out or split one into several records.
    if (back.GetCount() != exporter.ExportLayer()->GetCount())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The static initialiser runs once, at the first input; later inputs use the classes already
    // registered.
    static const bool registered = [] {
        pluvo::RegisterCoreClasses();
        pluvo::InitGeometryModule();
        pluvo::InitJoiningModule();
        pluvo::InitExchangeModule();
        pluvo::InitTopolModule();
        pluvo::InitShapefileModule();
        return true;
    }();
    (void)registered;
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    pluvo::TShapeFileImport tool;
    if (!tool.LoadData(QStringLiteral("fuzz.shp"), content))
        return 0;
    pluvo::TGeometryElementCollection all;
    tool.SetOutput(&all);
    tool.DoIt();
    // The length in the header may claim more than was handed over; the tool must bound it by the
    // real size.
    if (tool.FileLength() > content.size())
        __builtin_trap();
    // Reading by kind passes over the other kinds' records undecoded, so it
    // may go further than the whole read, never less far.
    int byKinds = 0;
    for (int kind = 0; kind < 3; ++kind) {
        // Content is loaded again so that each kind is read from the first record, not from where
        // the last read ended.
        tool.LoadData(QStringLiteral("fuzz.shp"), content);
        std::unique_ptr<pluvo::TGeometryElementCollection> one(
            kind == 0 ? static_cast<pluvo::TGeometryElementCollection *>(tool.ReadAreas())
            : kind == 1 ? static_cast<pluvo::TGeometryElementCollection *>(tool.ReadLines())
                        : static_cast<pluvo::TGeometryElementCollection *>(tool.ReadPoints()));
        // The same content has loaded before, so a missing collection is a failure here, even when
        // no record is of that kind.
        if (!one)
            __builtin_trap();
        byKinds += one->GetCount();
    }
    if (byKinds < all.GetCount())
        __builtin_trap();
    shapeFuzzExportAgain(all);
    return 0;
}
