/*
 * Moves map layers between the open project and GeoPackage files by way of three tools, which
 * settle their source, have a file chosen when none was set, do the work and report the result in
 * one message. The project's side is the entity "DATA" of the object model, which the exports read
 * and the import adds to. A cancelled choice ends a run quietly, and a reader or writer that
 * leaves an ErrorText has already told the person why. Dialogs let messages run, so pointers into
 * the project taken before a dialog are looked up again after it.
 */
#include "app/shell/GeoPackageWork.h"

#include "app/shell/PlanRuns.h"
#include "app/shell/core/t_MainTool.h"
#include "forest/unit/CelekZeSlozky.h"
#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/ForestMapLayers.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "gis/models/reports/ReportWorkbooks.h"
#include "platform/core/world/ModelChanged.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/geopackage/GeoPackageFile.h"
#include "platform/exchange/geopackage/t_ExportGPKGFile.h"
#include "platform/exchange/geopackage/t_GPKGImport.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/port/ui/Host.h"
#include "xml/geopackage/t_ExportLesniMapaGPKG.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vorem::shell {

// Builds the box list from top to bottom; the ticks themselves are the only record of the choice,
// and Chosen reads them back after the dialog closes. OK accepts even with no box ticked, and
// ChooseLayers turns that into a refusal.
LayerChoiceDialog::LayerChoiceDialog(const QString &caption, const QStringList &layers, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("VolbaVrstevGPKG"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vrstvy:"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Vrstvy"));
    for (const QString &name : layers) {
        auto *item = new QListWidgetItem(name, m_list);
        // Without the checkable flag a person could not change the tick set on the next line.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Storno"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(360, 320);
}

// Returns the ticked names in the order of the list. The result is by text, so two layers of the
// same name give that name twice.
QStringList LayerChoiceDialog::Chosen() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            out << m_list->item(i)->text();
    return out;
}

bool ChooseLayers(const QString &caption, const QStringList &layers, QStringList &chosen)
{
    // With nobody at the desktop a modal dialog would wait for an answer that never comes, so the
    // full list is taken. An empty list still gives false, as an empty choice does below.
    if (!port::host().hasPerson()) {
        chosen = layers;
        return !chosen.isEmpty();
    }
    LayerChoiceDialog dialog(caption, layers);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.Chosen();
    return !chosen.isEmpty();
}

// Must run before the tools are made by class name: the main window's GeoPackage commands do
// nothing while these classes are not registered.
void InitGeoPackageWorkModule()
{
    pluvo::RegisterElementClasses<pluvo::TExportVrstevGPKG, pluvo::TImportVrstevGPKG, pluvo::TLesniMapaDoGPKG>();
}

} // namespace vorem::shell

namespace pluvo {

namespace {

// Finds the entity holding the project's layers by walking from the world to its object model to
// "DATA". Gives null when any of these is absent, or when the element of that name is not a
// TEntity, so callers must check it.
TEntity *gpkgProjectData()
{
    TWorld *world = World();
    TEntity *objects = world ? world->ObjectModel() : nullptr;
    return objects ? dynamic_cast<TEntity *>(objects->FindElementName(QStringLiteral("DATA"))) : nullptr;
}

// The kind of the layer's first map object (or plain geometry) with a
// geometry; None when it has none.
gpkg::GeometryKind gpkgLayerKind(const TEntity &layer)
{
    // A child is either an object that carries a geometry or a geometry itself. The first child
    // with a known kind decides for the whole layer: a layer whose first object is a point counts
    // as a point layer even if lines follow.
    for (TElement *child : layer.Children()) {
        auto *object = ElementAs<TGeometryElement>(child);
        const TGeometry *g = object ? object->Geometry() : ElementAs<TGeometry>(child);
        if (const gpkg::GeometryKind kind = gpkg::KindOf(g); kind != gpkg::GeometryKind::None)
            return kind;
    }
    return gpkg::GeometryKind::None;
}

// The project's layers holding map objects, by name.
std::vector<std::pair<QString, TEntity *>> gpkgProjectLayers()
{
    // The entity pointers belong to the project and hold only while it stays unchanged; a caller
    // that opens a dialog must call this again afterwards.
    std::vector<std::pair<QString, TEntity *>> out;
    if (TEntity *data = gpkgProjectData())
        for (TElement *child : data->Children())
            if (auto *layer = ElementAs<TEntity>(child); layer && gpkgLayerKind(*layer) != gpkg::GeometryKind::None)
                out.emplace_back(layer->GetName(), layer);
    return out;
}

// Without a project data folder the bare name is proposed, and the file dialog decides the place.
QString gpkgProposedFile(const QString &name)
{
    const QString folder = ProjectDataFolder();
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

const QString kGpkgFilter = QStringLiteral("GeoPackage (*.gpkg)|*.gpkg");

// The file to write, asked for in the file dialog with the name proposed
// in the project's data folder; false when none was chosen.
bool gpkgChooseNew(const QString &caption, const QString &proposedName, QString &file)
{
    // The proposal is put into the caller's variable before the dialog opens, so it may hold a
    // name even when the result is false. Go by the result, not by the text.
    file = gpkgProposedFile(proposedName);
    return port::host().chooseFile(caption, ProjectDataFolder(), kGpkgFilter, true, file) && !file.isEmpty();
}

// Runs the export; false when it failed (it said why). The file written
// is a protocol line.
template <typename Export> bool gpkgRun(Export &e, const QString &caption, const QString &file)
{
    // The export object keeps its file name, counts and ErrorText after DoIt, which is why callers
    // can build their closing message from it once this returns true.
    e.SetFileName(file);
    e.DoIt();
    if (!e.ErrorText().isEmpty())
        return false;
    e.PostTextMsg(tm_AddToProtocol, caption + QStringLiteral(": ") + QDir::toNativeSeparators(e.FileName()));
    return true;
}

} // namespace

PLUVO_DEFINE_CLASS(TExportVrstevGPKG, TTool, "GeoPackageWork")

void TExportVrstevGPKG::declareProperties(PropertyTable<TExportVrstevGPKG> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

// Chooses layers first and the file second, then hands the layers to one TExportGPKGFile, which
// writes them in a single run.
void TExportVrstevGPKG::DoIt()
{
    const QString caption = QStringLiteral("Export vrstev do GeoPackage");
    const std::vector<std::pair<QString, TEntity *>> layers = gpkgProjectLayers();
    if (layers.empty()) {
        port::showError(caption + QStringLiteral(": projekt nemá žádné mapové vrstvy."));
        return;
    }
    QStringList names;
    for (const auto &[name, layer] : layers)
        names << name;
    QStringList chosen;
    if (!vorem::shell::ChooseLayers(caption, names, chosen))
        return;
    // The name is worked out in a local copy, so a file picked in the dialog is not stored in the
    // tool and the next run asks again.
    QString file = m_fileName;
    if (file.isEmpty() && !gpkgChooseNew(caption, QStringLiteral("vrstvy.gpkg"), file))
        return;
    // The layers are looked up again: the choosers let the messages run.
    TExportGPKGFile e;
    e.SetComment(caption);
    // Layers are matched by name, as the dialog returns nothing else. A layer removed in the
    // meantime is simply not found, and layers sharing a chosen name are all exported.
    for (const auto &[name, layer] : gpkgProjectLayers())
        if (chosen.contains(name))
            e.SetNextLayer(layer);
    if (!gpkgRun(e, caption, file))
        return;
    // The path is filled in last, so that a "%1" inside a file name is not taken for a place still
    // to be filled.
    port::host().showMessage(QStringLiteral("%1: zapsáno vrstev %2 (prvků %3) do souboru %4.")
                                 .arg(caption)
                                 .arg(e.LayerCount())
                                 .arg(e.FeatureCount())
                                 .arg(QDir::toNativeSeparators(e.FileName())),
                             caption, port::MsgIcon::Information);
}

PLUVO_DEFINE_CLASS(TImportVrstevGPKG, TTool, "GeoPackageWork")

void TImportVrstevGPKG::declareProperties(PropertyTable<TImportVrstevGPKG> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.readOnly("Vrstvy", &Self::Vrstvy);
}

// Reads the chosen layers completely before it touches the project, then gives them free names and
// adds them to "DATA", or to a new collection passed to the main tool when the project has none.
void TImportVrstevGPKG::DoIt()
{
    const QString caption = QStringLiteral("Import z GeoPackage");
    // Cleared at the start, so after a cancelled or failed run Vrstvy does not show the names of
    // the run before.
    m_vrstvy.clear();
    QString file = m_fileName;
    if (file.isEmpty() &&
        (!port::host().chooseFile(caption, ProjectDataFolder(), kGpkgFilter, false, file) || file.isEmpty()))
        return;
    TGPKGImport reader;
    reader.SetFileName(file);
    const QStringList names = reader.ListLayers();
    if (!reader.ErrorText().isEmpty())
        return;
    if (names.isEmpty()) {
        port::showError(caption + QStringLiteral(": soubor %1 nemá žádnou mapovou vrstvu.").arg(file));
        return;
    }
    QStringList chosen;
    if (!vorem::shell::ChooseLayers(caption, names, chosen))
        return;
    // Holds the layers until the last one is read. If one fails, the return frees those already
    // read and the project is left as it was.
    std::vector<std::unique_ptr<TGeometryElementCollection>> read;
    int objects = 0;
    for (const QString &name : chosen) {
        std::unique_ptr<TGeometryElementCollection> layer(reader.ReadLayer(name));
        if (!layer)
            return;
        objects += layer->GetCount();
        read.push_back(std::move(layer));
    }
    auto *main = dynamic_cast<TMainTool *>(World() ? World()->MainToolIfAny() : nullptr);
    TEntity *data = gpkgProjectData();
    std::unique_ptr<TGeometryElementCollection> fresh;
    // With no "DATA" in the object model the layers are gathered in a new collection. From here
    // data points either into the project or to fresh, and the naming loop works the same for
    // both.
    if (!data) {
        fresh = std::make_unique<TGeometryElementCollection>();
        data = fresh.get();
    }
    // A layer of the project keeps its name: the one read gets another.
    QStringList given;
    for (std::unique_ptr<TGeometryElementCollection> &layer : read) {
        QString name = layer->GetName();
        // Counts up from 2 until the name is free: with "cesty" and "cesty_2" present, a read
        // "cesty" becomes "cesty_3". Each layer is added before the next is named, so equal names
        // within the file are told apart too.
        for (int n = 2; data->FindElementName(name); ++n)
            name = layer->GetName() + QStringLiteral("_%1").arg(n);
        layer->SetName(name);
        given << name;
        data->AddElement(layer.release());
    }
    m_vrstvy = given.join(u'\n');
    // A new collection is handed over whole and ownership goes with it; release() keeps fresh from
    // freeing it at the end of the method.
    if (fresh && main) {
        main->ImportDataElement(fresh.release());
    } else if (main) {
        // The project changed; the map windows show the new layers.
        PostModelChanged(data);
    }
    port::host().showMessage(QStringLiteral("%1: načteno vrstev %2 (prvků %3) ze souboru %4.")
                                 .arg(caption)
                                 .arg(given.size())
                                 .arg(objects)
                                 .arg(QDir::toNativeSeparators(file)),
                             caption, port::MsgIcon::Information);
}

PLUVO_DEFINE_CLASS(TLesniMapaDoGPKG, TTool, "GeoPackageWork")

void TLesniMapaDoGPKG::declareProperties(PropertyTable<TLesniMapaDoGPKG> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

// Opens the plan's data for itself, pairs it with the project's forest model and writes both
// through TExportLesniMapaGPKG. The model is checked before the folder and file are asked for, so
// a project without a forest map is refused at once.
void TLesniMapaDoGPKG::DoIt()
{
    const QString caption = QStringLiteral("Lesní mapa do GeoPackage");
    auto *model = ElementAs<Tgis_ForestModel>(FindModelInProjectData(Tgis_ForestModel::staticClass()));
    if (!model) {
        port::showError(caption + QStringLiteral(": projekt nemá lesní mapu."));
        return;
    }
    const QString folder = vorem::shell::PlanFolderForRuns(m_directory);
    if (folder.isEmpty())
        return;
    TLesniCelek unit;
    unit.SetName(QStringLiteral("TLesniCelek"));
    unit.SetJenCteni(true);
    QString error;
    // The unit is read only if a source was found. When no reason was given in error, the message
    // falls back to the unreadable header.
    if (!NajdiZdrojVeSlozce(unit, folder, error) || !unit.nactiSE()) {
        port::showError(QStringLiteral("%1: data LHP ve složce %2 nelze otevřít: %3")
                            .arg(caption, QDir::toNativeSeparators(folder),
                                 error.isEmpty() ? QStringLiteral("hlavička LHC se nedá přečíst.") : error));
        return;
    }
    QString file = m_fileName;
    if (file.isEmpty() && !gpkgChooseNew(caption, QStringLiteral("LesniMapa.gpkg"), file))
        return;
    model = ElementAs<Tgis_ForestModel>(FindModelInProjectData(Tgis_ForestModel::staticClass()));
    if (!model)
        return;
    // The export keeps a pointer to unit, so unit must be declared before it: locals are destroyed
    // in reverse order, and the unit then outlives the export.
    TExportLesniMapaGPKG e;
    e.SetLesniCelek(&unit);
    e.SetForestModel(model);
    // Beside the forest tables the unit's line layers, the ones "Ulož mapu
    // LHC" stores with it, and the map's points.
    if (TEntity *data = gpkgProjectData()) {
        const std::vector<TEntity *> lines = ForestMapLineLayers(*data);
        // A layer goes in when it is among the line layers or when its first geometry is a point;
        // other layers of the project, such as plain polygon layers, stay out.
        for (TElement *child : data->Children())
            if (auto *layer = ElementAs<TEntity>(child);
                layer && (std::find(lines.begin(), lines.end(), layer) != lines.end() ||
                          gpkgLayerKind(*layer) == gpkg::GeometryKind::Point))
                e.SetNextLayer(layer);
    }
    if (!gpkgRun(e, caption, file))
        return;
    // The disagreement note appears only when there are any, in the matching Czech form: 1 gives
    // "u 1 skupiny", 5 gives "u 5 skupin". The outer texts are filled in one call, so percent
    // signs in the path are left alone.
    port::host().showMessage(QStringLiteral("%1: zapsán soubor %2%3.")
                                 .arg(caption, QDir::toNativeSeparators(e.FileName()),
                                      e.Disagreements() > 0
                                          ? QStringLiteral(" (mapa a plán se liší u %1 %2, viz protokol)")
                                                .arg(e.Disagreements())
                                                .arg(e.Disagreements() == 1 ? QStringLiteral("skupiny")
                                                                            : QStringLiteral("skupin"))
                                          : QString()),
                             caption, port::MsgIcon::Information);
}

} // namespace pluvo
