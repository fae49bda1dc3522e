// Fuzz entries of the cadastral imports. Whatever the file holds, the
// import ends without a message (the file exists and the layers are
// given), every parcel part it puts into the area layer belongs to a
// parcel, and every line it draws has at least two vertices. An exchange
// file fails exactly when it lacks its end mark "&K", and then leaves the
// layers, the person list and the definition points empty.

#include "fuzz_CadastreFiles.h"

#include "gis/models/cadastre/CadastreRegistration.h"
#include "gis/models/cadastre/t_CreateParcelModelFromISKN.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/exchange/cad/CadRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QTemporaryDir>

using pluvo::test::FuzzCheck;

namespace {

void fuzzCadastreRegister()
{
    static const bool done = [] {
        pluvo::InitGeometryModule();
        pluvo::InitGisParcelsModule();
        pluvo::InitCadModule();
        pluvo::InitCadastreModule();
        return true;
    }();
    (void)done;
}

void fuzzCadastreCheck(pluvo::TEntity &arePar, pluvo::TEntity &linPar)
{
    for (pluvo::TElement *e : arePar.Children()) {
        auto *part = pluvo::ElementAs<pluvo::Tgis_ParcelaCast>(e);
        FuzzCheck(part && part->Parcela(), "a part in the area layer without its parcel");
    }
    for (pluvo::TElement *e : linPar.Children()) {
        auto *line = pluvo::ElementAs<pluvo::TGeometryElement>(e);
        auto *poly = line ? pluvo::ElementAs<pluvo::TPolyLineElement>(line->Geometry()) : nullptr;
        FuzzCheck(poly && poly->CoordsCount() > 1, "a line of fewer than two vertices");
    }
}

// The exchange file holds a line whose first field is the end mark.
bool fuzzHasEndMark(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype end = line.indexOf(';');
        if ((end < 0 ? line : line.left(end)).trimmed() == "&K")
            return true;
    }
    return false;
}

template <typename Tool>
void fuzzCadastreRun(Tool &tool, const QString &name, const std::uint8_t *data, std::size_t size, int error = 0)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!pluvo::test::WriteFuzzInput(path, data, size))
        return;
    pluvo::Tgis_ParcelModel model;
    pluvo::TAreaCollection arePar;
    pluvo::TPolyLineCollection linPar, linParSlu;
    tool.SetNoProgress(true);
    tool.SetParcelModel(&model);
    tool.SetARE_PAR(&arePar);
    tool.SetLIN_PAR(&linPar);
    tool.SetLIN_PARSLU(&linParSlu);
    tool.SetFileName(path);
    tool.DoIt();
    FuzzCheck(tool.Error() == error, error ? "a file without its end mark was taken"
                                           : "an import of an existing file failed");
    if (error)
        FuzzCheck(arePar.NoElements() && linPar.NoElements() && linParSlu.NoElements(),
                  "a file without its end mark left something drawn");
    fuzzCadastreCheck(arePar, linPar);
    fuzzCadastreCheck(arePar, linParSlu);
    model.FreeAll();
}

} // namespace

int FuzzExchangeFile(const std::uint8_t *data, std::size_t size)
{
    fuzzCadastreRegister();
    pluvo::Tgis_Majitele owners;
    pluvo::Tgis_People people;
    pluvo::TPointCollection points;
    pluvo::TCreateParcelModelFromISKN tool;
    tool.SetMajitele(&owners);
    tool.SetLide(&people);
    tool.SetPNT(&points);
    const bool whole = fuzzHasEndMark(data, size);
    fuzzCadastreRun(tool, QStringLiteral("data.vfk"), data, size, whole ? 0 : 1);
    FuzzCheck(whole || (people.NoElements() && points.NoElements()),
              "a file without its end mark left persons or points");
    return 0;
}

int FuzzMapText(const std::uint8_t *data, std::size_t size)
{
    fuzzCadastreRegister();
    pluvo::TCreateParcelModelFromDKM tool;
    tool.SetVGI(size > 0 && (data[0] & 1));
    fuzzCadastreRun(tool, QStringLiteral("mapa.txt"), data, size);
    return 0;
}
