/*
 * Supplies the map data that the builders' tests run on, in two ways: small TopoL objects made in
 * memory, and the sample project written to disk and read back through the builders. On the first
 * way a test makes objects with the topol functions, gives them texts with setAttributes and wraps
 * their collection with layerOf. On the second it calls writeSample and passes the folder it
 * returns to the BuildSample functions. pathOf and standGroupsOf then turn the built tree into
 * texts and a flat list that a test can compare.
 */
#include "gis/models/forest/build/tests/BuildTestSupport.h"

#include "app/sample/SampleProject.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/build/t_CreateForestModel.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/ParcelsRegistration.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <QDir>

#include <functional>

namespace pluvo::buildtest {

// GoogleTest runs this once per suite, before its first test. Several suites in one program may
// derive from the fixture, so the registrations below can run more than once in a process.
void BuildTest::SetUpTestSuite()
{
    vorem::sample::RegisterSampleClasses();
    InitDisplayScriptsModule();
    InitGisParcelsModule();
    InitGisForestModule();
    InitForestBuildModule();
}

QString pathOf(const Tgis_ForestUnit *unit)
{
    if (!unit)
        return QStringLiteral("(none)");
    // A missing level becomes "?", so the path keeps its number of parts and a failed comparison
    // shows which level is absent.
    auto number = [](const Tgis_CisloForestUnit *u) { return u ? QString::number(u->Cislo()) : QStringLiteral("?"); };
    auto name = [](const TElement *u) { return u ? u->GetName() : QStringLiteral("?"); };
    QString path = number(unit->Get_LHC()) + QLatin1Char('/') + number(unit->Get_LS()) + QLatin1Char('/') +
                   number(unit->Get_Oddeleni()) + QLatin1Char('/') + name(unit->Get_Dilec()) + QLatin1Char('/') +
                   name(unit->Is<Tgis_Porost>() ? unit : unit->Get_Porost());
    // Only a stand group gets a sixth part: a group reads "5/2/12/b/3/1", a stand "5/1/0/A/1".
    if (unit->Is<Tgis_PorostniSkupina>())
        path += QLatin1Char('/') + unit->GetName();
    return path;
}

std::vector<Tgis_PorostniSkupina *> standGroupsOf(Tgis_ForestModel &model)
{
    std::vector<Tgis_PorostniSkupina *> out;
    // Depth first, children in their stored order, which fixes the order of the result. The walk
    // stops at a stand group and does not enter geometries. It is a std::function because the
    // lambda has to call itself.
    std::function<void(TElement *)> walk = [&](TElement *e) {
        if (auto *g = ElementAs<Tgis_PorostniSkupina>(e)) {
            out.push_back(g);
            return;
        }
        if (auto *entity = ElementAs<TEntity>(e))
            for (TElement *child : entity->Children())
                if (child && !child->Is<TGeometry>())
                    walk(child);
    };
    walk(&model);
    return out;
}

QString BuildTest::writeSample()
{
    // A second call in one test replaces the folder of the first, which QTemporaryDir deletes with
    // its content.
    dir = std::make_unique<QTemporaryDir>();
    const QString folder = dir->filePath(QStringLiteral("vzor"));
    if (!QDir().mkpath(folder) || !vorem::sample::WriteSampleProject(folder) ||
        !vorem::sample::WriteSampleBlocks(folder, dir->path()))
        return QString();
    // The program folder becomes the temporary root, where the blocks were written, not the
    // project folder "vzor" inside it. It stays untouched when a write failed.
    SetProgramFolder(dir->path() + QLatin1Char('/'));
    return folder;
}

TDoubleRect BuildTest::sampleCorner()
{
    std::unique_ptr<TOwnerEntity> data(vorem::sample::BuildSampleData());
    // The layer "Porosty" has to exist, as the result is used without a check. Its box is updated
    // before the minimum is read, and the corner is returned by value because the data is freed
    // here.
    auto *stands = static_cast<TRectEntity *>(data->FindElementName(QStringLiteral("Porosty")));
    stands->ResetAndUpdate();
    return {stands->MinX(), stands->MinY(), stands->MinX() + 300, stands->MinY() + 300};
}

// The ring is given open and must not be empty. The label point is the average of the given
// vertices: for (0,0), (10,0), (10,10), (0,10) x adds up as 0 + 2.5 + 2.5 + 0, which gives (5, 5).
TTopolAreaElement *topolArea(int group, std::initializer_list<TDoubleCoord> ring)
{
    auto *area = new TAreaElement;
    double x = 0, y = 0;
    for (const TDoubleCoord &p : ring) {
        area->AddXY(p.X, p.Y);
        x += p.X / double(ring.size());
        y += p.Y / double(ring.size());
    }
    // Closes the ring with its first vertex, after the averaging, so that this vertex does not
    // count twice.
    area->AddXY(ring.begin()->X, ring.begin()->Y);
    area->RecalculateRect();
    auto *object = new TTopolAreaElement;
    object->SetGeometry(area);
    object->SetDruh(qint16(group));
    object->SetAbsRefX(x);
    object->SetAbsRefY(y);
    return object;
}

TTopolLineElement *topolLine(int group, std::initializer_list<TDoubleCoord> points)
{
    auto *object = new TTopolLineElement;
    object->SetGeometry(test::makeLine(points));
    object->SetDruh(qint16(group));
    return object;
}

TTopolPointElement *topolPoint(int group, TDoubleCoord at)
{
    auto *point = new TPointElement;
    point->SetByDoubleRect({at.X, at.Y, at.X, at.Y});
    auto *object = new TTopolPointElement;
    object->SetGeometry(point);
    object->SetDruh(qint16(group));
    object->SetAbsRefX(at.X);
    object->SetAbsRefY(at.Y);
    return object;
}

TOwnerEntity *layerOf(const char *kind, TEntity *collection)
{
    auto *layer = new TOwnerEntity;
    layer->SetName(QLatin1String(kind));
    layer->AddElement(collection);
    return layer;
}

void setAttributes(TElement *object, std::initializer_list<std::pair<const char *, QString>> values)
{
    auto *owner = ElementAs<TPropertyGeometryElement>(object);
    if (!owner)
        return;
    auto *list = ElementAs<TDynamicProperties>(owner->Properties());
    // An attached list is kept, so several calls on one object add up. An object of a class
    // without properties was passed over above without a message.
    if (!list) {
        list = new TDynamicProperties;
        owner->SetProperties(list);
    }
    for (const auto &[name, value] : values)
        list->SetPropertyStringByName(QLatin1String(name), value);
}

bool BuildSampleForest(const QString &folder, Tgis_ForestModel &forest, TRectEntity &standGroups,
                       TRectEntity &borders)
{
    TCreateForestModel tool;
    TStringListElement layers;
    layers.AddNameIsValue(QStringLiteral("ARE=MAPA\\POROSTY.BLK"));
    layers.AddNameIsValue(QStringLiteral("LIN=MAPA\\POROSTY.BLK"));
    tool.SetDataModel(&layers);
    tool.SetDirectory(folder);
    tool.SetForestModel(&forest);
    tool.SetAreasLayer(&standGroups);
    tool.SetLinesLayer(&borders);
    tool.SetSkupinaGroup(vorem::sample::kStandAreaKind);
    tool.SetPorostGroup(vorem::sample::kNonForestAreaKind);
    tool.SetLHCPropertyName(QStringLiteral("LHC"));
    tool.SetOddeleniPropertyName(QStringLiteral("ODD"));
    tool.SetDilecPropertyName(QStringLiteral("DIL"));
    tool.SetPorostPropertyName(QStringLiteral("POR"));
    tool.SetSkupinaPropertyName(QStringLiteral("PSK"));
    // The entry does more than copy the area: in the areas mode the builder puts units into the
    // areas layer only when there are transfer entries, so without it `standGroups` would stay
    // empty.
    tool.TransferModel()->AddNameIsValue(QStringLiteral("PLOCHA=FIXEDAREA"));
    tool.DoIt();
    return tool.Error() == 0;
}

bool BuildSampleParcelGroups(const QString &folder, Tgis_ParcelModel &parcels)
{
    TCreateModelFromLayer reader;
    TStringListElement layers;
    layers.AddNameIsValue(QStringLiteral("ARE=MAPA\\SKUPINY.BLK"));
    reader.SetDataModel(&layers);
    reader.SetDirectory(folder);
    TRectEntity areas;
    reader.SetAreasLayer(&areas);
    reader.DoIt();
    for (TElement *e : areas.Children()) {
        auto *area = ElementAs<TGeometryElement>(e);
        if (!area)
            return false;
        parcels.CreateKatastrCislo(area->GetPropertyStringByName(QStringLiteral("KU_KOD")).trimmed().toInt());
        Tgis_SkupinaParcel *group =
            parcels.CreateSkupinaParcelCislo(area->GetPropertyStringByName(QStringLiteral("SKP")).trimmed().toInt());
        // The geometry must outlive `areas`, which ends with this function, so the group shares it
        // with the area read.
        group->AddGeometry(area->Geometry());
    }
    // On false, the groups made so far stay in `parcels`.
    return areas.GetCount() == 2;
}

} // namespace pluvo::buildtest
