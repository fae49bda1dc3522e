#include "gis/models/cadastre/t_KatastrImport.h"

#include "gis/models/cadastre/t_CreateParcelModelFromISKN.h"
#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/e_Persons.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/core/world/ModelChanged.h"
#include "platform/display/Colors.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TKatastrImport, TTool, "t_KatastrImport")

void TKatastrImport::declareProperties(PropertyTable<TKatastrImport> &t)
{
    t.add("Format", &Self::Format, &Self::SetFormat);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

namespace {

struct KatastrFormat {
    const char *name;
    const char *caption; // of the file dialog
    const char *filter;
};

const KatastrFormat kKatastrFormats[] = {
    {"VFK", "Import výměnného formátu katastru", "Výměnný formát katastru (*.vfk)|*.vfk"},
    {"DKM", "Import digitální katastrální mapy", "Digitální katastrální mapa (*.vkm;*.txt)|*.vkm;*.txt"},
    {"VGI", "Import katastrální mapy VGI", "Katastrální mapa VGI (*.vgi)|*.vgi"},
    {"DGN", "Import parcel z výkresu DGN", "Výkres DGN (*.dgn)|*.dgn"},
};

// The colour of the imported parcel and cadastral-area borders (red in the
// low byte), the brown of the parcel numbers on the project's map.
constexpr quint32 kKatastrLineColour = 0x30508A;

// What the import made under the data; a refused import takes it away
// again, so that the project is as it was.
using KatastrMade = std::vector<WeakRef<TElement>>;

// The layer of the data named so, made (of the class) when there is none.
template <typename Layer> TEntity *katastrLayer(TEntity &data, const QString &name, KatastrMade &made)
{
    if (auto *found = ElementAs<TEntity>(data.FindElementName(name)))
        return found;
    auto *layer = new Layer;
    layer->SetName(name);
    data.AddElement(layer);
    made.emplace_back(layer);
    return layer;
}

// The model element of the class under the data, made when there is none.
template <typename Model> Model *katastrModel(TEntity &data, const QString &name, KatastrMade &made)
{
    if (auto *found = ElementAs<Model>(data.FindElementClass(Model::staticClass())))
        return found;
    auto *model = new Model;
    model->SetName(name);
    data.AddElement(model);
    made.emplace_back(model);
    return model;
}

} // namespace

TEntity *TKatastrImport::PartsLayerOf(Tgis_ParcelModel *model, TEntity *data)
{
    if (!model || !data)
        return nullptr;
    for (TElement *a : model->Children()) {
        auto *area = ElementAs<Tgis_Katastr>(a);
        Tgis_KParcely *parcels = area ? area->Parcely() : nullptr;
        if (!parcels)
            continue;
        for (TElement *p : parcels->Children()) {
            auto *parcel = ElementAs<Tgis_Parcela>(p);
            if (!parcel)
                continue;
            for (TElement *e : parcel->Children()) {
                auto *part = ElementAs<Tgis_ParcelaCast>(e);
                if (!part)
                    continue;
                for (int i = 0; i < part->GetOwnersCount(); ++i)
                    if (auto *layer = ElementAs<TEntity>(part->GetOwnerEntity(i)); layer && data->IndexOf(layer) >= 0)
                        return layer;
            }
        }
    }
    return nullptr;
}

void TKatastrImport::DoIt()
{
    SetError(0);
    const QString format = m_format.trimmed().toUpper();
    const KatastrFormat *kind = nullptr;
    for (const KatastrFormat &f : kKatastrFormats)
        if (format == QLatin1String(f.name))
            kind = &f;
    if (!kind) {
        port::showError(QStringLiteral("Neznámý formát katastru \"%1\": zadejte VFK, DKM, VGI nebo DGN.").arg(m_format));
        SetError(1);
        return;
    }
    TWorld *world = World();
    TEntity *objects = world ? world->ObjectModel() : nullptr;
    auto *data = objects ? ElementAs<TEntity>(objects->FindElementName(QStringLiteral("Data"))) : nullptr;
    if (!data) {
        port::showError(QStringLiteral("Není otevřen žádný projekt: katastr není kam načíst."));
        SetError(1);
        return;
    }
    QString file = m_fileName;
    if (file.isEmpty()) {
        // An empty folder opens the dialog at the project's data folder.
        if (!port::host().chooseFile(QString::fromUtf8(kind->caption), QString(), QString::fromUtf8(kind->filter),
                                     false, file) ||
            file.isEmpty()) {
            SetError(1);
            return;
        }
    }
    if (!QFileInfo(file).isFile()) {
        port::showError(QStringLiteral("Soubor %1 neexistuje.").arg(file));
        SetError(1);
        return;
    }

    KatastrMade made;
    auto *model = katastrModel<Tgis_ParcelModel>(*data, QStringLiteral("ModelParcel"), made);
    // The parts go where the model's parts are, else into the layer the
    // project chose for the parcel parts; the lines into the layer chosen
    // for their borders, else the one named after the parts' layer.
    TEntity *parts = PartsLayerOf(model, data);
    if (!parts)
        parts = ProjectLayerOfRole(QStringLiteral("CastiParcel"));
    if (!parts)
        parts = katastrLayer<TAreaCollection>(*data, QStringLiteral("ARE_PAR"), made);
    TEntity *lines = ProjectLayerOfRole(QStringLiteral("CastiParcelLinie"));
    if (!lines)
        lines = katastrLayer<TPolyLineCollection>(*data, parts->GetName() == QLatin1String("ARE_PAR")
                                                             ? QStringLiteral("LIN_PAR")
                                                             : parts->GetName() + QStringLiteral("Linie"),
                                                    made);

    std::unique_ptr<TCreateParcelModelFromDGN> importer;
    if (format == QLatin1String("VFK")) {
        auto *exchange = new TCreateParcelModelFromISKN;
        importer.reset(exchange);
        exchange->SetMajitele(katastrModel<Tgis_Majitele>(*data, QStringLiteral("Majitele"), made));
        exchange->SetLide(katastrModel<Tgis_People>(*data, QStringLiteral("Lide"), made));
        exchange->SetPNT(katastrLayer<TPointCollection>(*data, QStringLiteral("PNT"), made));
        exchange->SetLIN_PARSLU(katastrLayer<TPolyLineCollection>(*data, QStringLiteral("LIN_PARSLU"), made));
    } else if (format == QLatin1String("DGN")) {
        importer = std::make_unique<TCreateParcelModelFromDGN>();
    } else {
        auto *text = new TCreateParcelModelFromDKM;
        importer.reset(text);
        text->SetVGI(format == QLatin1String("VGI"));
    }
    // The parcels' borders and the cadastral areas' are drawn over the map
    // as lines of the colour of the parcels' numbers (a line of colour 0 is
    // not drawn at all).
    importer->SetLin_ParcelaColor(RGBToColor15(kKatastrLineColour));
    importer->SetLin_KatastrColor(RGBToColor15(kKatastrLineColour));
    importer->SetNoProgress(NoProgress());
    importer->SetFileName(file);
    importer->SetWithOutDialog(true);
    importer->SetParcelModel(model);
    importer->SetARE_PAR(parts);
    importer->SetLIN_PAR(lines);
    importer->DoIt();
    SetError(importer->Error());
    if (Error() >= 1) {
        // A refused import: the model and layers made for it go again.
        importer.reset();
        for (auto at = made.rbegin(); at != made.rend(); ++at)
            if (TElement *e = at->get(); e && data->IndexOf(e) >= 0)
                data->FreeElement(e);
    } else {
        SetOutput(model);
    }

    // The project is marked changed, and the map windows among the main
    // tool's tools are told the data changed, to show them and draw them
    // again.
    PostModelChanged(data);
}

} // namespace pluvo
