/*
 * Builds map models and renderer scripts for layer scripts. TModelScriptCreator collects layer
 * lines and expands their paths on disk; TModelByScriptCreator goes through the layers and turns
 * paths into elements, put into the model directly or inside a TInterpretLayer.
 * TModelScriptToDynamicModel divides a script by folder into the children of a TDynamicModel,
 * which while active builds the model of one child at a time. TUniversalTopolScriptCreator pairs
 * element classes with the renderers that draw them. The tools leave their product in Output when
 * DoIt runs, so their settings must be made before that call.
 */
#include "platform/display/scripts/t_ModelByScript.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/exchange/shapefile/t_ShapeFileImport.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/geometry/plane/e_Rectangle.h"

#include <QFileInfo>

#include <algorithm>

namespace pluvo {

namespace {

// Sets every property item on the element by its text, the name without a
// leading "@"; names the element does not publish are passed over.
void setItemsOn(TElement *element, TPropertyList *properties)
{
    if (!element || !properties)
        return;
    for (int i = 0; i < properties->GetCount(); ++i) {
        auto *item = ElementAs<TStringElement>(properties->Get(i));
        if (!item)
            continue;
        QString name = item->GetName();
        // "@COLOR" is set as "COLOR". A filter item keeps its "!" or "-" and so drops out at the
        // HasPropertyByName test unless the element publishes that very name.
        if (name.startsWith(QLatin1Char('@')))
            name.remove(0, 1);
        if (!name.isEmpty() && element->HasPropertyByName(name))
            element->SetPropertyStringByName(name, item->Value());
    }
}

// Only the "@" items: the published properties of a reader.
void setAtItemsOn(TElement *element, TPropertyList *properties)
{
    if (!element || !properties)
        return;
    for (int i = 0; i < properties->GetCount(); ++i) {
        auto *item = ElementAs<TStringElement>(properties->Get(i));
        // The size test leaves out a lone "@", whose name would be empty. Unlike in setItemsOn, an
        // item without the sign is not applied, so a plain name in the script cannot change the
        // reader.
        if (item && item->GetName().size() > 1 && item->GetName().startsWith(QLatin1Char('@')) &&
            element->HasPropertyByName(item->GetName().mid(1)))
            element->SetPropertyStringByName(item->GetName().mid(1), item->Value());
    }
}

bool overlaps(double aMinX, double aMinY, double aMaxX, double aMaxY, double bMinX, double bMinY, double bMaxX,
              double bMaxY)
{
    return aMinX <= bMaxX && bMinX <= aMaxX && aMinY <= bMaxY && bMinY <= aMaxY;
}

TElement *childNamed(TElement *parent, const QString &name)
{
    // A null parent, or one that can have no children, gives null, so projectLayer can chain these
    // look-ups without a test after each.
    auto *entity = dynamic_cast<TEntity *>(parent);
    if (!entity)
        return nullptr;
    if (TElement *found = entity->GetElement(name))
        return found;
    return entity->FindElementName(name);
}

// A new element of a registered class, without the registry's error box.
TElement *newOfRegisteredClass(const QString &name)
{
    const ClassInfo *c = GetRegisteredClass(name);
    return c && c->create ? c->create() : nullptr;
}

} // namespace

ProjectLayerRenderer RendererOfProjectLayer(const QString &layerName)
{
    auto starts = [&layerName](const char *prefix) { return layerName.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); };
    auto ends = [&layerName](const char *suffix) { return layerName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive); };
    auto rule = [](const char *interpret, const char *layerClass) {
        return ProjectLayerRenderer{QLatin1String(interpret), QLatin1String(layerClass)};
    };
    if (starts("LIN_"))
        return rule("TInterpretTopLinii", "TTopolLineElement");
    // The rules with a suffix must stand before the general "TXT_" one, or they would not be
    // reached. "TXT_POR" is taken here too, since the prefix and the suffix may share the
    // underscore.
    if (starts("TXT_") && (ends("_POR") || ends("_PSK")))
        return rule("TGeometryTextAnnotationInterpret", "TGeometryTextAnnotation");
    if (starts("TXT_"))
        return rule("TInterpretTopTextu", "TTopolTextElement");
    if (starts("PNT_"))
        return rule("TInterpretTopBodu", "TTopolPointElement");
    // An area name without a known suffix gets the general renderer: "ARE_LES_TYP" gives
    // Tgis_LTInterpret, "ARE_LES" gives TInterpretTopPloch.
    if (starts("ARE_")) {
        if (ends("_DET"))
            return rule("Tgis_PorostniSkupinaInterpret", "Tgis_PorostniSkupina");
        if (ends("_SRF"))
            return rule("TSRFPlochaInterpret", "TSRFPlocha");
        if (ends("_TYP") || ends("_PLT"))
            return rule("Tgis_LTInterpret", "Tgis_LT");
        if (ends("_TEZ"))
            return rule("TTEZPlochaInterpret", "TTEZPlocha");
        return rule("TInterpretTopPloch", "TTopolAreaElement");
    }
    if (starts("WMS_"))
        return rule("Tgis_WMSLayerInterpret", "Tgis_WMSLayer");
    if (starts("TILE_"))
        return rule("TGis_PluvoTilesLayerInterpret", "TGis_PluvoTilesLayer");
    return {};
}

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TModelByScriptCreator, TTool, "t_ModelByScript")

void TModelByScriptCreator::declareProperties(PropertyTable<TModelByScriptCreator> &t)
{
    t.add("MinX", &Self::MinX, &Self::SetMinX);
    t.add("MinY", &Self::MinY, &Self::SetMinY);
    t.add("MaxX", &Self::MaxX, &Self::SetMaxX);
    t.add("MaxY", &Self::MaxY, &Self::SetMaxY);
    t.writeOnly("DeltaX", &Self::SetDeltaX);
    t.writeOnly("DeltaY", &Self::SetDeltaY);
    t.writeOnly("Width", &Self::SetWidth);
    t.writeOnly("Height", &Self::SetHeight);
    t.readOnly("CenterX", &Self::CenterX);
    t.readOnly("CenterY", &Self::CenterY);
    t.add("CutLayer", &Self::CutLayer, &Self::SetCutLayer);
    t.add("Compatibility30", &Self::Compatibility30, &Self::SetCompatibility30);
}

void TModelByScriptCreator::SetDeltaX(double v)
{
    m_minX += v;
    m_maxX += v;
}

void TModelByScriptCreator::SetDeltaY(double v)
{
    m_minY += v;
    m_maxY += v;
}

bool TModelByScriptCreator::RegionInEffect() const
{
    // Zero means not set, and all four edges must be set. A window with one edge at exactly 0
    // therefore counts as no region, and nothing is then left out or cut by place.
    return m_minX != 0 && m_minY != 0 && m_maxX != 0 && m_maxY != 0;
}

void TModelByScriptCreator::DoIt()
{
    auto *script = ElementAs<TModelScript>(Input());
    if (!script)
        return;
    // A TRectEntity already in Output is added to, not replaced, so running the tool again puts a
    // second set of layers into the same model. Anything else in Output gives way to a new model.
    TRectEntity *model = ElementAs<TRectEntity>(Output());
    if (!model)
        model = new TRectEntity;
    for (TLayerScript *layer : script->LayerScripts())
        buildLayer(*layer, *model);
    SetOutput(model);
}

void TModelByScriptCreator::buildLayer(TLayerScript &layer, TRectEntity &model)
{
    TPropertyList *properties = layer.GetProperties();
    const QString kind = layer.GetName();
    // Null is passed over quietly because CreateLayerElement answers it for a missing source.
    // Elements with a rectangle go in by AddAndUpdateRect so that the model's own rectangle is
    // brought up to date with them.
    auto intoModel = [&model](TElement *element) {
        if (!element)
            return;
        if (element->Is<TRectEntity>())
            model.AddAndUpdateRect(element);
        else
            model.AddElement(element);
    };
    // An ELEMENT layer has no paths: its description is the class name, and one element goes
    // straight into the model without an interpret layer.
    if (kind == QLatin1String("ELEMENT")) {
        intoModel(createElement(layer.Description(), properties));
        return;
    }
    int transparency = 0, colour = 0;
    bool useColour = false;
    if (properties) {
        transparency = properties->GetIntegerByName(QStringLiteral("@TRANSPARENCY"));
        colour = properties->GetIntegerByName(QStringLiteral("@COLOR"));
        useColour = properties->GetBooleanByName(QStringLiteral("@USECOLOR"));
    }
    TInterpretLayer *interpretLayer = nullptr;
    // Without an interpret layer there is nothing to carry a transparency, so only a layer with
    // transparency 0 may go in directly. KYR needs the interpret layer for its renderer, and RAS
    // layers are wrapped as well, whatever Compatibility30 says.
    const bool direct = kind != QLatin1String("KYR") && kind != QLatin1String("RAS") && m_compatibility30 &&
                        transparency == 0;
    for (int i = 0; i < layer.GetCount(); ++i) {
        TElement *child = layer.Get(i);
        QString path;
        if (auto *pathElement = ElementAs<TPathElement>(child)) {
            path = pathElement->Value();
        } else if (auto *entry = ElementAs<TPathRectInfoElement>(child)) {
            // Only catalogue entries carry a rectangle to test here; for a plain path the region
            // is looked at in readBlock.
            if (RegionInEffect() &&
                !overlaps(entry->MinX(), entry->MinY(), entry->MaxX(), entry->MaxY(), m_minX, m_minY, m_maxX, m_maxY))
                continue;
            path = entry->Path().isEmpty() ? entry->GetName() : entry->Path();
        } else {
            continue;
        }
        TElement *element = CreateLayerElement(kind, path, properties);
        // Called before the element has an owner and also when it is null, so the listener learns
        // of sources that gave nothing.
        if (m_onLayerSource)
            m_onLayerSource(layer, path, element);
        if (direct) {
            intoModel(element);
            continue;
        }
        // Made at the first path that passes the region test, even if its element is null. A layer
        // whose entries all lie outside the region thus adds nothing to the model, while one whose
        // files are missing leaves an empty interpret layer.
        if (!interpretLayer)
            interpretLayer = new TInterpretLayer;
        if (element && element->Is<TRectEntity>())
            interpretLayer->AddAndUpdateRect(element);
        else if (element)
            interpretLayer->AddElement(element);
    }
    // With the raster switch off, a RAS layer without paths still gets an empty interpret layer,
    // so it stays in the model.
    if (!interpretLayer && kind == QLatin1String("RAS") && !RasterSwitch())
        interpretLayer = new TInterpretLayer;
    if (!interpretLayer)
        return;
    interpretLayer->SetName(PathNamePart(layer.Description()));
    if (kind == QLatin1String("KYR")) {
        const QString projectLayer = properties ? properties->GetStringByName(QStringLiteral("@VRSTVA")) : QString();
        interpretLayer->SetName(QStringLiteral("KYR ") + projectLayer);
        const ProjectLayerRenderer renderer = RendererOfProjectLayer(projectLayer);
        // The names are set only when the class is registered; in a program without it the layer
        // keeps the renderer it has.
        if (!renderer.interpretName.isEmpty() && GetRegisteredClass(renderer.interpretName))
            interpretLayer->SetInterpretName(renderer.interpretName);
        if (!renderer.layerClassName.isEmpty() && GetRegisteredClass(renderer.layerClassName))
            interpretLayer->SetLayerClassName(renderer.layerClassName);
    }
    interpretLayer->SetPath(layer.Description());
    interpretLayer->SetLayerType(kind);
    interpretLayer->SetTransparency(transparency);
    interpretLayer->SetColor(colour);
    interpretLayer->SetUseColor(useColour);
    intoModel(interpretLayer);
}

TElement *TModelByScriptCreator::createElement(const QString &className, TPropertyList *properties)
{
    TElement *element = CreateElementByClassName(className);
    setItemsOn(element, properties);
    return element;
}

TElement *TModelByScriptCreator::CreateLayerElement(const QString &kind, const QString &path,
                                                    TPropertyList *properties)
{
    const QString diskPath = DiskPath(path);
    const QFileInfo info(diskPath);
    if (kind == QLatin1String("RAS") && RasterSwitch()) {
        if (!info.isFile())
            return nullptr;
        TElement *raster = newOfRegisteredClass(QStringLiteral("TRaster"));
        if (!raster)
            return nullptr;
        raster->SetPropertyStringByName(QStringLiteral("FileName"), path);
        raster->SetPropertyStringByName(QStringLiteral("Active"), QStringLiteral("TRUE"));
        if (properties && properties->GetStringElementByName(QStringLiteral("@COLOR")))
            raster->SetPropertyStringByName(QStringLiteral("Color"),
                                            properties->GetStringByName(QStringLiteral("@COLOR")));
        return raster;
    }
    // There is no test of the disk here: the element is made even when the file does not exist,
    // and no item of the layer is applied to it.
    if (kind == QLatin1String("TAB") || kind == QLatin1String("FILE")) {
        TElement *element =
            newOfRegisteredClass(kind == QLatin1String("TAB") ? QStringLiteral("TDBTableElement") : QStringLiteral("TFileElement"));
        if (element)
            element->SetPropertyStringByName(QStringLiteral("FileName"), path);
        return element;
    }
    if (kind == QLatin1String("ELEMENT"))
        return createElement(path, properties);
    if (kind == QLatin1String("KYR"))
        return projectLayer(path, properties);
    // The kinds left read TopoL blocks and shapefiles. Extension and kind of entry must agree:
    // ".BLK" has to be a folder and ".SHP" a file; everything else gives null.
    const QString extension = PathExtension(path).toUpper();
    if (info.isDir() && extension == QLatin1String(".BLK"))
        return readBlock(kind, diskPath, properties);
    if (info.isFile() && extension == QLatin1String(".SHP"))
        return readShapefile(kind, diskPath, properties);
    return nullptr;
}

TElement *TModelByScriptCreator::readBlock(const QString &kind, const QString &path, TPropertyList *properties)
{
    TTopoLBlokReader reader;
    if (RegionInEffect()) {
        // The extent alone is read first, so a block wholly outside the region costs no reading of
        // its objects. The element lives on the stack and serves only to receive the numbers.
        TPathRectInfoElement extent;
        extent.SetPath(path);
        reader.ReadLinesExtInfo(&extent);
        // Both X edges at 0 mean that the extent is not known, and the block is then read rather
        // than dropped.
        const bool noExtent = extent.MinX() == 0 && extent.MaxX() == 0;
        if (extent.L() && !noExtent &&
            !overlaps(extent.MinX(), extent.MinY(), extent.MaxX(), extent.MaxY(), m_minX, m_minY, m_maxX, m_maxY))
            return nullptr;
    }
    reader.CreateBlock(path);
    reader.SetFiltrDruhu(TFiltrDruhuObjektu::CreateFiltrFromProps(kind, properties));
    // Reader and collection both get the script's items: here only the "@" ones before reading,
    // where they can steer it, and at the end every item the finished collection publishes.
    setAtItemsOn(&reader, properties);
    if (m_onNewObject)
        reader.SetOnNewObject(m_onNewObject);
    // Without CutLayer the region only decides whether the block is read at all; with it the
    // reader also gets the window as its limits.
    if (RegionInEffect() && m_cutLayer) {
        auto *limits = new TRectEntity;
        limits->SetRect(new TRectangle(TDoubleRect{m_minX, m_minY, m_maxX, m_maxY}));
        reader.SetRectLimits(limits);
    }
    TElement *collection = nullptr;
    if (kind == QLatin1String("LIN"))
        collection = reader.ReadLines();
    else if (kind == QLatin1String("PNT"))
        collection = reader.ReadPoints();
    else if (kind == QLatin1String("ARE"))
        collection = reader.ReadAreas();
    else if (kind == QLatin1String("TXT"))
        collection = reader.ReadTexts();
    else if (kind == QLatin1String("LINSYM"))
        collection = reader.ReadLineSymbols();
    setItemsOn(collection, properties);
    return collection;
}

namespace {

// What the records of a shapefile's type are, for the protocol.
QString shapeKindText(char kind, int shapeType)
{
    switch (kind) {
    case 'A':
        return QStringLiteral("plochy");
    case 'L':
        return QStringLiteral("linie");
    case 'P':
        return QStringLiteral("body");
    default:
        return QStringLiteral("tvary typu %1, které se nečtou").arg(shapeType);
    }
}

} // namespace

TElement *TModelByScriptCreator::readShapefile(const QString &kind, const QString &path, TPropertyList *properties)
{
    const auto notDrawn = [&](const QString &why) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Vrstva %1=%2 se nekreslí: %3").arg(kind, path, why));
    };
    TShapeFileImport import;
    // An exception from opening the file ends only this source; the rest of the model is still
    // built.
    try {
        import.SetFileName(path);
    } catch (const std::exception &e) {
        notDrawn(ExceptionText(e));
        return nullptr;
    }
    TElement *collection = nullptr;
    char wanted = 'N';
    if (kind == QLatin1String("ARE")) {
        collection = import.ReadAreas();
        wanted = 'A';
    } else if (kind == QLatin1String("LIN")) {
        collection = import.ReadLines();
        wanted = 'L';
    } else if (kind == QLatin1String("PNT")) {
        collection = import.ReadPoints();
        wanted = 'P';
    }
    // A layer that reads nothing says why once, rather than stay blank.
    auto *read = ElementAs<TEntity>(collection);
    if (read && read->GetCount() == 0) {
        // The file's type tells the two reasons apart: an ARE layer on a file of lines reports
        // "linie, ne plochy", while a file of the right type is reported as having none. The 0
        // given for wanted is not shown, because wanted is A, L or P whenever something was read.
        const char has = shp::KindOfShapeType(import.iType());
        if (has != wanted)
            notDrawn(QStringLiteral("soubor obsahuje %1, ne %2").arg(shapeKindText(has, import.iType()),
                                                                       shapeKindText(wanted, 0)));
        else
            notDrawn(QStringLiteral("soubor neobsahuje žádné %1").arg(shapeKindText(wanted, 0)));
    }
    setItemsOn(collection, properties);
    return collection;
}

TElement *TModelByScriptCreator::projectLayer(const QString &path, TPropertyList *properties)
{
    const QString file = DiskPath(path + QStringLiteral(".zuk"));
    if (!QFileInfo(file).isFile() || !World())
        return nullptr;
    TEntity *objectModel = static_cast<TEntity *>(World()->ObjectModel());
    if (!objectModel)
        return nullptr;
    // Loaded projects are kept under "PROJECTS" in the world's object model, so several layers of
    // one project read its file once. The list is made at the first need.
    auto *projects = dynamic_cast<TEntity *>(objectModel->FindElementName(QStringLiteral("PROJECTS")));
    if (!projects) {
        projects = new TSortedEntity;
        projects->SetName(QStringLiteral("PROJECTS"));
        objectModel->AddElement(projects);
    }
    const QString key = path.toUpper();
    auto *entry = dynamic_cast<TEntity *>(projects->FindElementName(key));
    if (!entry) {
        entry = new TOwnerEntity;
        entry->SetName(key);
        // The entry is put in the list before the file is loaded. If loading fails, the empty
        // entry remains, and later calls find it and answer null without trying the file again.
        projects->AddElement(entry);
        try {
            if (TElement *loaded = LoadModelFile(file))
                entry->AddElement(loaded);
        } catch (const std::exception &) {
            return nullptr;
        }
    }
    // DATA may stand directly in the entry or one level lower, inside the loaded element, which is
    // the entry's first child.
    TElement *data = childNamed(entry, QStringLiteral("DATA"));
    if (!data && entry->GetCount() > 0)
        data = childNamed(entry->Get(0), QStringLiteral("DATA"));
    TElement *layers = childNamed(data, QStringLiteral("Layers"));
    const QString name = properties ? properties->GetStringByName(QStringLiteral("@VRSTVA")) : QString();
    // The answer is the project's own element, not a copy, so the interpret layer and the project
    // share it.
    return name.isEmpty() ? nullptr : childNamed(layers, name);
}

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TDynamicModel, TOwnerEntity, "t_ModelByScript")

void TDynamicModel::declareProperties(PropertyTable<TDynamicModel> &t)
{
    t.add("ActualModel", &Self::ActualModel, &Self::SetActualModel).stored(false);
    t.add("ActualIndex", &Self::ActualIndex, &Self::SetActualIndex).stored(false);
    t.add("Active", &Self::Active, &Self::SetActive);
}

TDynamicModel::~TDynamicModel()
{
    m_actualModel.release(*this);
}

void TDynamicModel::SetActualModel(TElement *model)
{
    // The "TRegister" element of the object model goes together with the old model. When no model
    // was held, it is left alone.
    if (m_actualModel.get()) {
        m_actualModel.release(*this);
        if (World() && World()->ObjectModel()) {
            auto *objectModel = static_cast<TEntity *>(World()->ObjectModel());
            if (TElement *reg = objectModel->FindElementName(QStringLiteral("TRegister")))
                objectModel->FreeElement(reg);
        }
    }
    if (model)
        m_actualModel.hold(*this, model);
}

void TDynamicModel::SetActualIndex(int index)
{
    // The same index keeps the model that is already built, so changes to its script do not show
    // until another index has been asked for.
    if (index == m_actualIndex)
        return;
    SetActualModel(nullptr);
    TModelByScriptCreator creator;
    // The inherited Get answers the stored script. While active, the class's own Get would call
    // SetActualIndex again with the index not yet noted, and never end.
    creator.SetInput(inherited::Get(index));
    creator.DoIt();
    SetActualModel(creator.Output());
    m_actualIndex = index;
}

TElement *TDynamicModel::Get(int index)
{
    if (!m_active)
        return inherited::Get(index);
    // Each change of index releases the model answered before, so a caller must not keep that
    // pointer across calls. Going back and forth between two indexes builds a model every time.
    SetActualIndex(index);
    return ActualModel();
}

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TModelScriptCreator, TTool, "t_ModelByScript")

void TModelScriptCreator::declareProperties(PropertyTable<TModelScriptCreator> &t)
{
    t.add("DataDirectory", &Self::DataDirectory, &Self::SetDataDirectory);
    t.writeOnly("NextLayer", &Self::SetNextLayer);
    t.writeOnly("NextLayerProperty", &Self::SetNextLayerProperty);
    t.writeOnly("Layers", &Self::SetLayers);
}

namespace {
bool splitLayerLine(const QString &line, QString &name, QString &value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    name = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return !name.isEmpty();
}
} // namespace

void TModelScriptCreator::SetNextLayer(const QString &line)
{
    QString name, value;
    if (!splitLayerLine(line, name, value))
        return;
    // This list differs from IsLayerScriptKeyword: it has FILE and TAB but no KYR. A line that is
    // neither a keyword nor a property is dropped without a protocol line.
    static const QStringList keywords{QStringLiteral("LIN"), QStringLiteral("ARE"),     QStringLiteral("PNT"),
                                      QStringLiteral("TXT"), QStringLiteral("LINSYM"),  QStringLiteral("ELEMENT"),
                                      QStringLiteral("RAS"), QStringLiteral("FILE"),    QStringLiteral("TAB")};
    if (keywords.contains(name, Qt::CaseInsensitive)) {
        // The script is made with its first layer, so a run without layer lines ends with a null
        // Output.
        m_script.getOrCreate(*this);
        m_current = m_script->AddLayerScript(name, value);
    } else if (IsLayerPropertyName(name)) {
        SetNextLayerProperty(line);
    }
}

void TModelScriptCreator::SetNextLayerProperty(const QString &line)
{
    QString name, value;
    if (!splitLayerLine(line, name, value) || !m_current.get())
        return;
    m_current->AddProperty(TStringElement::CreateAll(name, value));
}

void TModelScriptCreator::SetLayers(TStringListElement *list)
{
    if (!list)
        return;
    for (int i = 0; i < list->GetCount(); ++i)
        SetNextLayer(list->GetNameAtIndex(i) + QLatin1Char('=') + list->GetString(i));
}

void TModelScriptCreator::DoIt()
{
    // The list in Input adds to the layers already set through the properties; it does not replace
    // them.
    if (auto *list = ElementAs<TStringListElement>(Input()))
        SetLayers(list);
    if (TModelScript *script = m_script.get()) {
        if (!m_dataDirectory.isEmpty() && !m_dataDirectory.endsWith(QLatin1Char('\\')) &&
            !m_dataDirectory.endsWith(QLatin1Char('/')))
            m_dataDirectory += QLatin1Char('\\');
        try {
            script->FillWildNames(m_dataDirectory, nullptr);
        } catch (const std::exception &) {
            // The script goes out with what the expansion found.
        }
    }
    // The caller takes the script.
    SetOutput(m_script.take());
}

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TStringListFromModelScript, TTool, "t_ModelByScript")

void TStringListFromModelScript::declareProperties(PropertyTable<TStringListFromModelScript> &) {}

namespace {
void listScriptLines(TElement *element, TStringListElement &out)
{
    // The classes are compared exactly, not by inheritance, so the expanded paths (TPathElement)
    // are left out and the layer is written by its description alone.
    if (&element->classInfo() == &TLayerScript::staticClass()) {
        out.AddString(element->GetName() + QLatin1Char('=') + static_cast<TLayerScript *>(element)->Description());
    } else if (&element->classInfo() == &TStringElement::staticClass()) {
        out.AddString(element->GetName() + QLatin1Char('=') + static_cast<TStringElement *>(element)->Value());
    }
    // The line of a layer comes before those of its children, the order SetLayers needs to put
    // each property on the right layer. For example "LIN=KM\*.LIN" is followed by "@COLOR=255".
    if (auto *entity = dynamic_cast<TEntity *>(element))
        for (int i = 0; i < entity->GetCount(); ++i)
            listScriptLines(entity->Get(i), out);
}
} // namespace

void TStringListFromModelScript::DoIt()
{
    auto *script = ElementAs<TModelScript>(Input());
    if (!script)
        return;
    auto *list = new TStringListElement;
    for (int i = 0; i < script->GetCount(); ++i)
        listScriptLines(script->Get(i), *list);
    SetOutput(list);
}

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TModelScriptToDynamicModel, TTool, "t_ModelByScript")

void TModelScriptToDynamicModel::declareProperties(PropertyTable<TModelScriptToDynamicModel> &) {}

void TModelScriptToDynamicModel::DoIt()
{
    if (!Output())
        SetOutput(new TDynamicModel);
    auto *dynamic = ElementAs<TDynamicModel>(Output());
    auto *script = ElementAs<TModelScript>(Input());
    if (!dynamic || !script)
        return;
    // An active dynamic model answers built models instead of its scripts, so it is switched off
    // while scripts are looked up and added. It is left off; the caller switches it on.
    dynamic->SetActive(false);
    for (TLayerScript *layer : script->LayerScripts()) {
        for (int i = 0; i < layer->GetCount(); ++i) {
            TElement *child = layer->Get(i);
            QString path;
            if (auto *p = ElementAs<TPathElement>(child))
                path = p->Value();
            else if (auto *entry = ElementAs<TPathRectInfoElement>(child))
                path = entry->Path().isEmpty() ? entry->GetName() : entry->Path();
            else
                continue;
            // The key is the folder that holds the source: "C:\KM\A.LIN" goes to the project
            // "C:\KM\". Different layers of the script with paths in one folder meet in one
            // project.
            const QString folder = PathFolderPart(path) + QLatin1Char('\\');
            auto *project = ElementAs<TModelScript>(dynamic->FindElementName(folder));
            if (!project) {
                project = new TModelScript;
                project->SetName(folder);
                dynamic->AddElement(project);
            }
            // Each path gets a layer script of its own, even when two paths of one layer lie in
            // the same folder. The path element and the property list are shared with the source
            // script, not copied, so a change on one side shows on the other.
            TLayerScript *part = project->AddLayerScript(layer->GetName(), layer->Description());
            part->AddElement(child);
            if (TPropertyList *properties = layer->GetProperties())
                part->AddElement(properties);
        }
    }
}

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TUniversalTopolScriptCreator, TTool, "t_ModelByScript")

void TUniversalTopolScriptCreator::declareProperties(PropertyTable<TUniversalTopolScriptCreator> &t)
{
    t.add("NoRect", &Self::NoRect, &Self::SetNoRect);
}

const std::vector<TUniversalTopolScriptCreator::Row> &TUniversalTopolScriptCreator::DefaultRows()
{
    // The order counts: BindUndrawnClasses takes the first row whose class is an ancestor when
    // none names the class. The row of TRectEntity has no renderer; DoIt binds the class with
    // null, and the search for a renderer passes the row over.
    static const std::vector<Row> rows{
        {{QStringLiteral("TRectEntity")}, QString()},
        {{QStringLiteral("TCross")}, QStringLiteral("TInterpretKrizku")},
        {{QStringLiteral("TLines")}, QStringLiteral("TLinesInterpret")},
        {{QStringLiteral("TRaster")}, QStringLiteral("TRasterInterpret")},
        {{QStringLiteral("TTopolTextElement"), QStringLiteral("TTextCollection")}, QStringLiteral("TInterpretTopTextu")},
        {{QStringLiteral("TTopolPointElement"), QStringLiteral("TPointCollection")}, QStringLiteral("TInterpretTopBodu")},
        {{QStringLiteral("TTopolAreaElement"), QStringLiteral("TAreaCollection"), QStringLiteral("TSHPAreaElement")},
         QStringLiteral("TInterpretTopPloch")},
        {{QStringLiteral("TTopolLineElement"), QStringLiteral("TPolyLineCollection")}, QStringLiteral("TInterpretTopLinii")},
        {{QStringLiteral("TGeometryTextAnnotation")}, QStringLiteral("TGeometryTextAnnotationInterpret")},
        {{QStringLiteral("Tgis_Note")}, QStringLiteral("TGis_NoteInterpret")},
        {{QStringLiteral("Tgis_Parcela")}, QStringLiteral("Tgis_ParcelaInterpret")},
        {{QStringLiteral("Tgis_ParcelaCast")}, QStringLiteral("Tgis_ParcelaCastInterpret")},
        {{QStringLiteral("Tgis_SkupinaParcel")}, QStringLiteral("Tgis_SkupinaParcelInterpret")},
        {{QStringLiteral("Tgis_LS")}, QStringLiteral("Tgis_LSInterpret")},
        {{QStringLiteral("Tgis_Oddeleni")}, QStringLiteral("Tgis_OddeleniInterpret")},
        {{QStringLiteral("Tgis_Porost")}, QStringLiteral("Tgis_PorostInterpret")},
        {{QStringLiteral("Tgis_PorostniSkupina")}, QStringLiteral("Tgis_PorostniSkupinaInterpret")},
        {{QStringLiteral("TSRFPlocha")}, QStringLiteral("TSRFPlochaInterpret")},
        {{QStringLiteral("TTEZPlocha")}, QStringLiteral("TTezPlochaInterpret")},
        {{QStringLiteral("Tgis_LT")}, QStringLiteral("Tgis_LTInterpret")},
        {{QStringLiteral("TPolyLineElement")}, QStringLiteral("TPolyLineElementInterpret")},
        {{QStringLiteral("TDesktop")}, QStringLiteral("TDesktopInterpret")},
        {{QStringLiteral("TSMO_5")}, QStringLiteral("TSMO_Interpret")},
        {{QStringLiteral("TGis_PluvoTilesLayer")}, QStringLiteral("TGis_PluvoTilesLayerInterpret")},
        {{QStringLiteral("Tgis_WMSLayer")}, QStringLiteral("Tgis_WMSLayerInterpret")},
    };
    return rows;
}

int TUniversalTopolScriptCreator::BindUndrawnClasses(TInterpretScript &script,
                                                     const std::vector<const ClassInfo *> &classes)
{
    // The search below switches the script's pass, so the pass in use is kept here and set again
    // at the end.
    const int pass = script.Pass();
    // A renderer bound to a base class that draws that class alone (the
    // geometry's renderer of a map object) does not draw the class.
    const auto drawn = [&script](const ClassInfo &c) {
        const QString only = QStringLiteral("ElementClassName");
        for (int p = 0; p < script.PassesCount(); ++p) {
            script.SetPass(p);
            bool byElement = false;
            TInterpret *renderer = script.InterpretForClass(c, byElement);
            // A renderer counts as drawing the class if it has no ElementClassName or if that name
            // is the class itself. One set to a base class does not count, so the search goes on
            // in the next pass.
            if (byElement || (renderer && !(renderer->HasPropertyByName(only) &&
                                            renderer->GetPropertyStringByName(only) != c.name)))
                return true;
        }
        return false;
    };
    // The row that names the class, else the first whose class it
    // inherits from.
    const auto rowOf = [](const ClassInfo &c) -> std::pair<const Row *, const ClassInfo *> {
        // The first ancestor is only remembered and the loop goes on, because a later row that
        // names the class itself wins over it.
        std::pair<const Row *, const ClassInfo *> inherited{nullptr, nullptr};
        for (const Row &row : DefaultRows()) {
            if (row.interpretName.isEmpty())
                continue;
            for (const QString &name : row.classNames) {
                if (name == c.name)
                    return {&row, &c};
                const ClassInfo *r = GetRegisteredClass(name);
                if (r && !inherited.first && c.inheritsFrom(r))
                    inherited = {&row, r};
            }
        }
        return inherited;
    };
    // A map object of a class no row names is drawn by its geometry, and
    // so is one outlined when joined (OutlinedWhenJoined): the area
    // renderer fills a shapefile's areas in a layer script's own map.
    const ClassInfo *mapObject = GetRegisteredClass(QStringLiteral("TGeometryElement"));
    int bound = 0;
    for (const ClassInfo *c : classes) {
        if (!c || drawn(*c))
            continue;
        // For a class outlined when joined the row is left empty, which sends a map object to the
        // geometry branch below.
        auto [row, rowClass] = OutlinedWhenJoined(*c) ? std::pair<const Row *, const ClassInfo *>{} : rowOf(*c);
        QString rendererName = row ? row->interpretName : QString();
        if (!row && mapObject && c->inheritsFrom(mapObject)) {
            rendererName = QStringLiteral("TGeometryObjectInterpret");
            rowClass = c;
        }
        auto *renderer =
            rendererName.isEmpty() ? nullptr : dynamic_cast<TInterpret *>(newOfRegisteredClass(rendererName));
        if (!renderer)
            continue;
        // The geometry's renderer draws this class only: the classes derived
        // from it have renderers of their own, in this pass or in others.
        if (!row && renderer->HasPropertyByName(QStringLiteral("ElementClassName")))
            renderer->SetPropertyStringByName(QStringLiteral("ElementClassName"), c->name);
        renderer->SetNoRect(script.ScriptNoRect());
        // A label renderer writes in the last pass, over every fill, line
        // and symbol; the others draw in the first, under the script's own.
        const bool label = renderer->DrawnLayering() == TInterpret::Layering::Label;
        // With three passes a label goes to pass 2 and the rest to pass 0; max keeps the index at
        // 0 if the script has no passes.
        script.SetPass(label ? std::max(0, script.PassesCount() - 1) : 0);
        // The binding is made for rowClass, which can be an ancestor of the class asked for. A
        // later class in the list that inherits from the same ancestor is then found drawn and
        // gets no second renderer.
        script.SetNewClassAndInterpret(rowClass, renderer);
        ++bound;
    }
    script.SetPass(pass);
    return bound;
}

void TUniversalTopolScriptCreator::DoIt()
{
    auto *script = new TInterpretScript;
    script->SetScriptNoRect(m_noRect);
    for (const Row &row : DefaultRows()) {
        // With the raster switch off, TRaster stays without a renderer, in step with
        // CreateLayerElement, which then makes no rasters.
        if (row.interpretName == QLatin1String("TRasterInterpret") && !RasterSwitch())
            continue;
        std::vector<const ClassInfo *> classes;
        for (const QString &name : row.classNames)
            if (const ClassInfo *c = GetRegisteredClass(name))
                classes.push_back(c);
        if (classes.empty())
            continue;
        TInterpret *renderer = nullptr;
        if (!row.interpretName.isEmpty()) {
            renderer = dynamic_cast<TInterpret *>(newOfRegisteredClass(row.interpretName));
            if (!renderer) {
                // A missing raster renderer turns the shared raster switch off, so RAS layers
                // built afterwards get no TRaster. The other rows are just skipped.
                if (row.interpretName == QLatin1String("TRasterInterpret"))
                    SetRasterSwitch(false);
                continue;
            }
            renderer->SetNoRect(m_noRect);
        }
        // The classes of one row share its renderer.
        for (const ClassInfo *c : classes)
            script->SetNewClassAndInterpret(c, renderer);
    }
    SetOutput(script);
}

} // namespace pluvo
