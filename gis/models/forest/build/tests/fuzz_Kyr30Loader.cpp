// The fuzz entry of version-3.0 model files: any bytes, written to a file
// and read by the loader both ways (with and without TopoL elements), end
// in a tree or in no output, never in a crash; the tree is freed whole.

#include "fuzz_Kyr30Loader.h"

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/forest/build/t_Kyr30Loader.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/core/startup/CoreRegistration.h"

#include <QTemporaryDir>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace pluvo;
    static const bool registered = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitExchangeModule();
        InitGisParcelsModule();
        InitGisForestModule();
        InitForestBuildModule();
        return true;
    }();
    (void)registered;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.zuk"));
    if (!test::WriteFuzzInput(path, data, size))
        return 0;
    for (const bool adopt : {false, true}) {
        TKyr30Loader loader;
        TOwnerEntity target;
        loader.SetFileName(path);
        if (adopt)
            loader.SetTopolElements(&target);
        try {
            loader.DoIt();
        } catch (...) {
            continue; // a damaged file is refused
        }
        std::unique_ptr<TElement> root(loader.Output());
    }
    return 0;
}
