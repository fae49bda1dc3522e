/*
 * Feeds arbitrary bytes to the GeoPackage import and traps when its results contradict each other.
 * The bytes are read from memory, first for the layer names and then for the objects; what came
 * out is exported to a real file and imported once more, and the counts must agree.
 */
#include "fuzz_GeoPackage.h"

#include "platform/core/startup/CoreRegistration.h"
#include "platform/exchange/geopackage/GeoPackageRegistration.h"
#include "platform/exchange/geopackage/t_ExportGPKGFile.h"
#include "platform/exchange/geopackage/t_GPKGImport.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// What was read is written again and reads back as many objects.
void gpkgFuzzExportAgain(pluvo::TGeometryElementCollection &layer)
{
    // One folder serves the whole run, and each export writes over the same name in it.
    static QTemporaryDir folder;
    if (layer.Children().empty() || !folder.isValid())
        return;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("znovu.gpkg"));
    pluvo::TExportGPKGFile exporter;
    exporter.SetLayer(&layer);
    exporter.SetFileName(path);
    exporter.DoIt();
    // A refused export is an accepted outcome; the count is compared after a successful one.
    if (!exporter.ErrorText().isEmpty())
        return;
    pluvo::TGPKGImport again;
    again.SetFileName(path);
    pluvo::TGeometryElementCollection back;
    again.SetOutput(&back);
    again.DoIt();
    if (back.GetCount() != exporter.FeatureCount())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The fuzzer calls this function many times in one process, so the classes are registered on
    // the first call.
    static const bool registered = [] {
        pluvo::RegisterCoreClasses();
        pluvo::InitGeometryModule();
        pluvo::InitGeoPackageModule();
        return true;
    }();
    (void)registered;
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    pluvo::TGPKGImport tool;
    tool.LoadData(QStringLiteral("fuzz.gpkg"), content);
    // Listing the layers reads the same catalogue the import reads.
    const QStringList layers = tool.ListLayers();
    // A list of layers together with an error text is a contradiction: a failure must give an
    // empty list.
    if (!layers.isEmpty() && !tool.ErrorText().isEmpty())
        __builtin_trap();
    pluvo::TGeometryElementCollection all;
    tool.SetOutput(&all);
    tool.DoIt();
    // Every object read is in the output, whatever the file held.
    if (all.GetCount() != tool.FeatureCount())
        __builtin_trap();
    gpkgFuzzExportAgain(all);
    return 0;
}
