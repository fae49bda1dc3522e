/*
 * Writes the map layers and area pictures of the exchange document. The layer method is the
 * centre: it finds the element and its picture in the schema, walks through the objects, keeps
 * those of the right group and shape, and has each written between its tags. Enterprise blocks get
 * their layers from import scripts, cartographic blocks look theirs up by name, and both end in
 * that method. The message loop runs in between and may free entities, so they are held by weak
 * references and tested again afterwards. The schema's declarations carry the attribute values and
 * are filled anew for each object.
 */
#include "xml/export/ExportKarto.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "xml/core/e_DTDModel.h"
#include "xml/core/t_XMLSaver.h"

namespace pluvo::xml {

namespace {

// Layers can hold many thousands of objects: the progress text is renewed
// and the message loop run only once per this many.
constexpr int kObjectsPerProgressStep = 50;

const char *emptyLayerPrefix(MapLayerKind kind)
{
    switch (kind) {
    case MapLayerKind::Points: return "P Layer ";
    case MapLayerKind::Lines: return "L Layer ";
    case MapLayerKind::Areas: return "A Layer ";
    case MapLayerKind::Texts: break;
    }
    return "T Layer ";
}

// The picture element the objects of a kind are drawn in when the element
// has no picture of its own name.
const char *commonPictureName(MapLayerKind kind)
{
    switch (kind) {
    case MapLayerKind::Points: return "BOD_OBRAZ";
    case MapLayerKind::Lines: return "LIN_OBRAZ";
    case MapLayerKind::Areas: return "PLO_OBRAZ";
    case MapLayerKind::Texts: break;
    }
    return "TXT_OBRAZ";
}

// The caller has to rule out a null geometry first. The answer is also what the unchecked casts in
// writeObject rest on, so a kind accepted here must match the cast made there.
bool geometryFits(MapLayerKind kind, const TGeometry *geometry)
{
    switch (kind) {
    case MapLayerKind::Points: return geometry->Is<TPointElement>();
    case MapLayerKind::Lines: return geometry->Is<TPolyLineElement>();
    case MapLayerKind::Areas: return geometry->Is<TAreaElement>();
    case MapLayerKind::Texts: break;
    }
    return geometry->Is<TTextElement>();
}

// Removes one "@" only: "@KLO" gives "KLO", "@@KLO" gives "@KLO".
QString withoutLeadingAt(const QString &name)
{
    return name.startsWith(QLatin1Char('@')) ? name.mid(1) : name;
}

// One layer of a state-enterprise block: the child of the work entity of
// that name (none: the work entity itself), the element it is written as,
// the writer, the group, and the stage the layer needs beyond the block's.
struct EnterpriseLayer {
    const char *layer;
    const char *element;
    MapLayerKind kind;
    // SaveLayer filters from 1 upwards, so 0 takes the objects of all groups.
    int group;
    // Tested after the script has run, in addition to the block's own stage. At stage 2 the block
    // LS runs, but writes only "P_LS", because "B_LS" needs stage 4.
    int minStage;
};

struct EnterpriseBlockInfo {
    EnterpriseBlock block;
    const char *script;
    const char *progress;
    // Below this stage the script is not run at all.
    int minStage;
    EnterpriseLayer layers[2];
    // The number of filled entries in the array. The rest is zeroed and has no element name, so
    // the count must agree with the entries given in the table.
    int layerCount;
};

// Waters shows the full form: one script delivers one entity, whose child "PTK" is written as
// lines of group 3100 and whose child "RN" as areas of group 3200. Roads lists only "CES", since
// "PRU" comes from a second script that SaveEnterpriseBlock runs itself.
const EnterpriseBlockInfo kEnterpriseBlocks[] = {
    {EnterpriseBlock::Roads, "ImportKOMScript", "Import KOM ...", 4, {{nullptr, "CES", MapLayerKind::Lines, 2100, 0}}, 1},
    {EnterpriseBlock::Waters,
     "ImportVODScript",
     "Import VOD ...",
     4,
     {{"PTK", "PTK", MapLayerKind::Lines, 3100, 0}, {"RN", "RN", MapLayerKind::Areas, 3200, 0}},
     2},
    {EnterpriseBlock::LS,
     "ImportLSScript",
     "Import LS ...",
     0,
     {{"B_LS", "B_LS", MapLayerKind::Points, 7500, 4}, {"P_LS", "P_LS", MapLayerKind::Areas, 7500, 0}},
     2},
    {EnterpriseBlock::REV, "ImportREVScript", "Import REV ...", 4, {{nullptr, "REV", MapLayerKind::Areas, 7600, 0}}, 1},
    {EnterpriseBlock::PAR,
     "ImportPARScript",
     "Import PAR ...",
     0,
     {{"L_PAR", "L_PAR", MapLayerKind::Lines, 8210, 0}, {"P_PAR", "P_PAR", MapLayerKind::Areas, 8210, 0}},
     2},
    {EnterpriseBlock::SKP,
     "ImportSKPScript",
     "Import SKP ...",
     2,
     {{"L_SKP", "L_SKP", MapLayerKind::Lines, 8320, 0}, {"P_SKP", "P_SKP", MapLayerKind::Areas, 8320, 0}},
     2},
    {EnterpriseBlock::ZRO, "ImportZROScript", "Import ZRO ...", 2, {{nullptr, "ZRO", MapLayerKind::Lines, 0, 0}}, 1},
    {EnterpriseBlock::LVS, "ImportLVSScript", "Import LVS ...", 5, {{nullptr, "LVS", MapLayerKind::Areas, 0, 0}}, 1},
    {EnterpriseBlock::PLT, "ImportPLTScript", "Import PLT ...", 5, {{nullptr, "PLT", MapLayerKind::Areas, 0, 0}}, 1},
};

// A block without a row gets the first one, Roads, so a new block needs its row before it is used.
const EnterpriseBlockInfo &enterpriseBlockInfo(EnterpriseBlock block)
{
    for (const EnterpriseBlockInfo &info : kEnterpriseBlocks)
        if (info.block == block)
            return info;
    return kEnterpriseBlocks[0];
}

} // namespace

// Reads the same threshold that SaveEnterpriseBlock tests: Waters is false at stage 3 and true at
// 4. A single layer of the block may still need a higher stage.
bool EnterpriseBlockRuns(EnterpriseBlock block, int stage)
{
    return stage >= enterpriseBlockInfo(block).minStage;
}

// Parts that are no whole number are dropped without a message: "12, x,,7" gives 12 and 7. Order
// and duplicates are kept.
QList<int> ParseGroupList(const QString &text)
{
    QList<int> out;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (ok)
            out.append(value);
    }
    return out;
}

MapLayerWriter::MapLayerWriter(TXMLSaver &saver, ErrorSink error, bool wgs84)
    : MapGeometryWriter(saver, std::move(error), wgs84)
{
}

// Returns without a message when the schema lacks the element or a picture for it, so the schema
// decides which layers reach the file. A group below 1 takes all objects.
void MapLayerWriter::SaveLayer(MapLayerKind kind, TEntity *layerArgument, int group, const QString &elementName)
{
    TXMLSaver &saver = this->saver();
    TDTDModelElement *element = saver.DTD()->FindDTDElement(elementName);
    if (!element)
        return;
    TDTDModelElement *picture = nullptr;
    // Lines of "KLO" first look for "KLO_OBRAZ" and then for "LIN_OBRAZ". Texts go straight to the
    // common picture.
    if (kind != MapLayerKind::Texts)
        picture = element->FindDTDElement(elementName + QStringLiteral("_OBRAZ"));
    if (!picture)
        picture = element->FindDTDElement(QLatin1String(commonPictureName(kind)));
    if (!picture || !layerArgument)
        return;
    // The message loop runs between objects: a script may free the layer
    // meanwhile, so it is held by reference number, not by address.
    WeakRef<TEntity> layer(layerArgument);
    // Taken before the message loop runs for the first time, while the layer is sure to exist. The
    // objects below use this copy.
    const QString layerName = withoutLeadingAt(layerArgument->GetName());
    saver.SetProgressText(elementName + QLatin1Char(' '));
    ProcessPendingMessages();
    if (!layer)
        return;
    if (layer->GetCount() == 0)
        reportError(QLatin1String(emptyLayerPrefix(kind)) + layer->GetName() + QStringLiteral(" is Empty"));
    // The reference and the count are read again in every round, because the layer can shrink or
    // vanish while messages are processed.
    for (int i = 0; layer && i < layer->GetCount(); ++i) {
        // True at 0, 50, 100 and so on. After the message loop both the layer and the index have
        // to be tested again before the object is fetched.
        if (i % kObjectsPerProgressStep == 0) {
            saver.SetProgressText(elementName + QLatin1Char(' ') + QString::number(i) + QLatin1Char('/') +
                                  QString::number(layer->GetLastIndex()));
            ProcessPendingMessages();
            if (!layer || i >= layer->GetCount())
                break;
        }
        auto *object = ElementAs<TGeometryElement>(layer->Get(i));
        if (!object)
            continue;
        TGeometry *geometry = object->Geometry();
        // The null test has to come first, as geometryFits uses the pointer. An object of another
        // shape is skipped silently, so one layer may mix shapes.
        if (!geometry || (group >= 1 && object->Group() != group) || !geometryFits(kind, geometry))
            continue;
        // The values must stand in the declaration before writeObject hands it to the saver.
        FillGElementAttributes(element, object, layerName);
        // Lines of "KLO" in one of the listed groups get fixed values for three attributes. This
        // has to follow the filling, which would clear them again, and for the same reason they do
        // not carry over to the next object.
        if (kind == MapLayerKind::Lines && elementName.compare(QLatin1String("KLO"), Qt::CaseInsensitive) == 0 &&
            m_klo.groups.contains(object->Group()) && !element->NoAttributes()) {
            Txs_Attributes *attributes = element->Attributes();
            attributes->SetAttributeByName(QStringLiteral("LIN_DRUH"), m_klo.druh);
            attributes->SetAttributeByName(QStringLiteral("LIN_BARVA"), m_klo.barva);
            attributes->SetAttributeByName(QStringLiteral("LIN_ZNACKA"), m_klo.znacka);
        }
        writeObject(kind, object, element, picture);
    }
}

// Expects an object that has passed the tests in SaveLayer: a geometry element whose geometry is
// not null and fits the kind. The casts check none of this.
void MapLayerWriter::writeObject(MapLayerKind kind, TElement *object, TDTDModelElement *element,
                                 TDTDModelElement *picture)
{
    TXMLSaver &saver = this->saver();
    TGeometry *geometry = static_cast<TGeometryElement *>(object)->Geometry();
    saver.SaveDTDElementSTART(element);
    saver.SaveDTDElementSTART(picture);
    // The schema decides on the wrapping: a point gets its "MB" and an area its "MP" only when the
    // picture declares that child.
    switch (kind) {
    case MapLayerKind::Points:
        WritePoint(geometry->GetX(), geometry->GetY(), picture->DTDElementExists(QStringLiteral("MB")));
        break;
    case MapLayerKind::Lines:
        WriteLine(*static_cast<TPolyElement *>(geometry));
        break;
    case MapLayerKind::Areas:
        // The result is not needed here: a failure has already set the saver's error code, and the
        // end tags below are written in any case, so the document stays balanced.
        SaveMP(geometry, picture->DTDElementExists(QStringLiteral("MP")));
        break;
    case MapLayerKind::Texts:
        // A text is drawn at its anchor, written as a point.
        WritePoint(geometry->GetX(), geometry->GetY(), picture->DTDElementExists(QStringLiteral("MB")));
        break;
    }
    saver.SaveDTDElementEND(picture);
    saver.SaveDTDElementEND(element);
}

// A geometry that is null or no area sets the error code through SaveMP and leaves the picture
// element without content.
void MapLayerWriter::SaveUnitPicture(TDTDModelElement *picture, TGeometry *geometry)
{
    if (!picture)
        return;
    TXMLSaver &saver = this->saver();
    saver.SaveDTDElementSTART(picture);
    SaveMP(geometry, picture->DTDElementExists(QStringLiteral("MP")));
    saver.SaveDTDElementEND(picture);
}

// A missing geometry does not set the error code here, unlike in SaveUnitPicture: it is reported
// with the designation, and the picture holds a mark in place of the area.
void MapLayerWriter::SaveGroupPicture(TDTDModelElement *picture, const TGeometryElement *mapElement,
                                      const QString &designation)
{
    if (!picture)
        return;
    TXMLSaver &saver = this->saver();
    saver.SaveDTDElementSTART(picture);
    // One test covers both a missing map element and a map element without geometry.
    if (TGeometry *geometry = mapElement ? mapElement->Geometry() : nullptr) {
        SaveMP(geometry, picture->DTDElementExists(QStringLiteral("MP")));
    } else {
        reportError(QStringLiteral(" PSK: ") + designation + QStringLiteral(" No geometry"));
        // No line end of its own: the end tag's indentation follows it.
        saver.WriteToXML(QStringLiteral("GERROR"));
    }
    saver.SaveDTDElementEND(picture);
}

// Runs the script of the block and writes the layers it delivers. Stage and runner are tested
// first, so a block that is not due shows no progress text and starts no script.
void MapLayerWriter::SaveEnterpriseBlock(EnterpriseBlock block, int stage, const EnterpriseScriptRunner &runScript)
{
    const EnterpriseBlockInfo &info = enterpriseBlockInfo(block);
    if (stage < info.minStage || !runScript)
        return;
    saver().SetProgressText(QLatin1String(info.progress));
    ProcessPendingMessages();
    // What the script leaves may go away with the next script or message:
    // held by reference number.
    WeakRef<TEntity> work(runScript(QLatin1String(info.script)));
    // For Roads this also means that the second script is not run.
    if (!work)
        return;
    for (int i = 0; i < info.layerCount; ++i) {
        const EnterpriseLayer &l = info.layers[i];
        // The entity is tested in every round, because SaveLayer runs the message loop and the
        // entity may be gone after the first layer.
        if (stage < l.minStage || !work)
            continue;
        // A child the script did not deliver is skipped without a message, and the next layer is
        // still tried.
        TEntity *layer = l.layer ? ElementAs<TEntity>(work->FindElementName(QLatin1String(l.layer))) : work.get();
        if (layer)
            SaveLayer(l.kind, layer, l.group, QLatin1String(l.element));
    }
    // The second road script runs only when the first delivered.
    if (block == EnterpriseBlock::Roads) {
        saver().SetProgressText(QStringLiteral("Import PRU ..."));
        ProcessPendingMessages();
        // A separate entity from a separate script: the first gave the lines of group 2100 for
        // "CES", this one gives those of group 2200 for "PRU".
        WeakRef<TEntity> roads(runScript(QStringLiteral("ImportPRUScript")));
        if (roads)
            SaveLayer(MapLayerKind::Lines, roads.get(), 2200, QStringLiteral("PRU"));
    }
}

// Roads and Waters are not among the blocks here, since their elements stand directly under "LHC"
// and not in "LCR". The caller has to ask for them through SaveEnterpriseBlock.
void MapLayerWriter::SaveEnterpriseLayers(int stage, const EnterpriseScriptRunner &runScript)
{
    TDTDModelElement *lhc = saver().DTD()->FindDTDElement(QStringLiteral("LHC"));
    TDTDModelElement *lcr = lhc ? lhc->FindDTDElement(QStringLiteral("LCR")) : nullptr;
    if (!lcr)
        return;
    // Start and end are written even when no block is due at this stage, which leaves an empty
    // "LCR".
    saver().SaveDTDElementSTART(lcr);
    // The order follows the content model of "LCR" in the exchange schema, where the children form
    // a sequence. Moving a block would make the document invalid against it.
    for (EnterpriseBlock block : {EnterpriseBlock::LS, EnterpriseBlock::REV, EnterpriseBlock::PAR, EnterpriseBlock::SKP,
                                  EnterpriseBlock::ZRO, EnterpriseBlock::LVS, EnterpriseBlock::PLT})
        SaveEnterpriseBlock(block, stage, runScript);
    saver().SaveDTDElementEND(lcr);
}

// The names are separated by commas; blanks around them and empty parts are dropped, so "A, ,B"
// asks for the layers "A" and "B".
void MapLayerWriter::SaveCartographicBlock(TEntity *layersArgument, const QString &names, const QString &elementName,
                                           MapLayerKind kind)
{
    if (!layersArgument)
        return;
    TXMLSaver &saver = this->saver();
    WeakRef<TEntity> layers(layersArgument);
    QStringList layerNames;
    for (const QString &part : names.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            layerNames << part.trimmed();
    // The range ends at the last index. Without names that is -1, and the loop below does not run.
    saver.StartProgress(elementName, 0, int(layerNames.size()) - 1);
    for (int i = 0; i < layerNames.size(); ++i) {
        saver.SetProgress(i);
        ProcessPendingMessages();
        if (!layers)
            return;
        auto *layer = ElementAs<TEntity>(layers->FindElementName(layerNames[i]));
        // One missing layer is reported and the others are still written, whereas the loss of the
        // parent entity above ends the whole block.
        if (!layer) {
            reportError(elementName + QLatin1Char(' ') + layerNames[i] + QStringLiteral(" not exists"));
            continue;
        }
        // Set before the layer is written, so both members already describe it during SaveLayer. A
        // name that is not found leaves the previous layer in them.
        m_lastEntity = layer;
        m_lastEntityName = withoutLeadingAt(layer->GetName());
        // Group 0 switches the group filter off, so the name alone selects what is written.
        SaveLayer(kind, layer, 0, elementName);
    }
}

} // namespace pluvo::xml
