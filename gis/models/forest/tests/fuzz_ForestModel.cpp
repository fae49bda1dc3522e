/*
 * Feeds arbitrary bytes to the model file reader and exercises whatever elements come out.
 * FuzzForestModelFile writes the input to a file, loads it, takes the elements out of their
 * container, reads their values by name and walks each forest and parcel model found. The walks
 * change the models, so the function notes beforehand who holds what and frees the elements at the
 * end by that record.
 */
#include "fuzz_ForestModel.h"

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/t_ForestModelSelector.h"
#include "gis/models/forest/t_ForestParcelChecks.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/e_ParcelaCastProps.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/port/ui/Host.h"

#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using namespace pluvo;

// Every published value read by name; writable derived ones written back.
void readEveryValue(TElement *e)
{
    const auto &properties = e->classInfo().properties();
    for (const PropInfo *p : properties) {
        // Class-typed values and those without a getter are left out; the rest are read as text.
        if (p->kind == tkClass || !p->hasGetter())
            continue;
        // Caught per value, so one getter that throws does not keep the others from being read.
        try {
            (void)e->GetPropertyStringByName(p->name);
        } catch (...) {
        }
    }
}

void walkForestModel(Tgis_ForestModel &model)
{
    (void)model.GetOddCount();
    // The temporary owner frees the returned list at the end of this statement.
    std::unique_ptr<TOwnerEntity>(model.FindOdds());
    model.SetUpdateAll(true);
    try {
        model.SetSort(true);
    } catch (...) {
        // A name that is no number ends the sort of that level.
    }
    model.SetActualLHC(nullptr);
    // Gives the selector a stand group to look for even when the file held none.
    model.CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
    TForestModelSelector selector;
    selector.SetForestModel(&model);
    selector.SetFrameClassName(QStringLiteral("Tgis_PorostniSkupina"));
    selector.SetReferenceFrameClassName(QStringLiteral("Tgis_Oddeleni"));
    const double x = model.CenterX(), y = model.CenterY();
    // The first point needs a full search, as the selector has no frame yet; the shifted ones may
    // take the short way if a frame was found and still holds them.
    for (const auto &[dx, dy] : {std::pair{0.0, 0.0}, {1.0, 1.0}, {-5.0, 3.0}}) {
        selector.SetX(x + dx);
        selector.SetY(y + dy);
        selector.DoIt();
    }
}

void walkParcelModel(Tgis_ParcelModel &model, const std::vector<TElement *> &all)
{
    model.SetUpdateAll(true);
    model.SetSort(true);
    for (const char *designation : {"1/0", "57/3\\0", "x\\1", "/"}) {
        // Each designation starts from the first child as current cadastre; an empty model, or a
        // first child of another class, gives null.
        model.SetActualKatastr(ElementAs<Tgis_Katastr>(model.GetCount() > 0 ? model.Get(0) : nullptr));
        model.SetParcela_CisloPodlomeni(QLatin1String(designation));
        model.SetParCastPK_CisloPodlomeni(QStringLiteral("12/0"));
    }
    for (TElement *e : all)
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e)) {
            (void)part->GetSameMajitel();
            if (Tgis_Parcela *parcel = part->Parcela())
                (void)parcel->GetSameOLH();
        }
    TParcelModelSelector selector;
    selector.SetParcelModel(&model);
    // Runs the same point through both ways of selecting.
    for (bool byParcels : {false, true}) {
        selector.SetSelectByParcely(byParcels);
        selector.SetX(model.CenterX());
        selector.SetY(model.CenterY());
        selector.DoIt();
    }
    TAreaCollection groups;
    for (TElement *e : all)
        if (ElementAs<Tgis_PorostniSkupina>(e))
            groups.AddElement(e);
    TCheckForestParcelDetailConnection check;
    check.SetDetLayer(&groups);
    check.SetParcelModel(&model);
    // With the layer and the model both set, the closing message is the only one left to hold
    // back.
    check.SetSilentMode(true);
    check.DoIt();
    // Lets go of the stand groups before the collection is destroyed; they are still needed by the
    // caller, which frees them.
    groups.Clear();
}

} // namespace

int FuzzForestModelFile(const std::uint8_t *data, std::size_t size)
{
    // The initialiser of a static runs once per process, so later inputs skip the registration.
    static bool registered = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitFormsModule();
        InitGisParcelsModule();
        InitGisForestModule();
        return true;
    }();
    (void)registered;
    // One directory serves all inputs, each overwriting the same file.
    static QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("fuzz.zuk"));
    if (!pluvo::test::WriteFuzzInput(in, data, size))
        return 0;
    std::vector<TElement *> all;
    {
        TQuickEntity loaded;
        TLoad loader(in);
        loader.SetContainerEntity(&loaded);
        try {
            loader.DoIt();
        } catch (...) {
            return 0; // the reader has freed what it read
        }
        all = loaded.Children();
        // Emptied after the copy, so the elements outlive the container, which ends with this
        // block.
        loaded.Clear();
    }
    // Taken before the walks: an element that is another's child is freed by its holder and must
    // not be deleted a second time.
    QSet<const TElement *> held;
    for (TElement *e : all)
        if (auto *entity = dynamic_cast<TEntity *>(e))
            for (TElement *child : entity->Children())
                held.insert(child);
    // Weak references made while all elements still live; one freed by a walk or along with its
    // holder reads null in the last loop.
    std::vector<WeakRef<TElement>> refs(all.begin(), all.end());
    for (TElement *e : all)
        if (ElementAs<Tgis_ForestUnit>(e) || ElementAs<Tgis_KatastralElement>(e) || ElementAs<Tgis_Majitel>(e) ||
            ElementAs<Tgis_Person>(e) || ElementAs<TGis_OLH>(e) || ElementAs<Tgis_ParcelaCast_Props>(e))
            readEveryValue(e);
    for (TElement *e : all) {
        if (auto *forest = ElementAs<Tgis_ForestModel>(e))
            walkForestModel(*forest);
        if (auto *parcels = ElementAs<Tgis_ParcelModel>(e))
            walkParcelModel(*parcels, all);
    }
    // Only elements nobody holds are freed; each frees what it holds.
    for (size_t i = 0; i < all.size(); ++i)
        if (TElement *e = refs[i].get(); e && !held.contains(all[i]))
            delete e;
    return 0;
}
