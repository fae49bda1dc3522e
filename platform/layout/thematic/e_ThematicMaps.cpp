/*
 * Builds thematic maps and ties them to project data on demand. Definitions hold only names, paths
 * and drawing settings; a reset evaluates the path to the data, and each layer then takes the data
 * element of its name as a child, while clearing takes those children out again. Elements can have
 * several owners, so data layers and another container's layers are shared by adding them, and
 * letting go means removal from one owner. Layer settings are kept in the layer and copied to its
 * renderer when either changes. Connecting two containers inserts connection elements beside
 * matching layers; disconnecting empties them but leaves them in place.
 */
#include "platform/layout/thematic/e_ThematicMaps.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/t_Interpret.h"
#include "platform/script/line/t_CommandLine.h"

#include <QSet>

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TThematicMapEntity, TRectEntity, "e_ThematicMaps")
PLUVO_DEFINE_CLASS(TThematicLayer, TInterpretLayer, "e_ThematicMaps")
PLUVO_DEFINE_CLASS(TThematicConnection, TThematicMapEntity, "e_ThematicMaps")
PLUVO_DEFINE_CLASS(TThematicMap, TThematicMapEntity, "e_ThematicMaps")
PLUVO_DEFINE_CLASS(TThematicMaps, TThematicMapEntity, "e_ThematicMaps")
PLUVO_DEFINE_CLASS(TMapProfile, TOwnerEntity, "e_ThematicMaps")

void TThematicMapEntity::declareProperties(PropertyTable<TThematicMapEntity> &t)
{
    t.add("LayersPath", &Self::LayersPath, &Self::SetLayersPath);
    // Not stored, because a reset finds the entity again from LayersPath.
    t.add("Layers", &Self::Layers, &Self::SetLayers).stored(false);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    // Commands in the form of properties: writing runs them and there is nothing to read back.
    // ClearIt acts on true alone, while what Reset does with false is up to each class's SetReset.
    t.writeOnly("Reset", &Self::SetReset);
    t.writeOnly("ClearIt", &Self::SetClearIt);
}

void TThematicLayer::declareProperties(PropertyTable<TThematicLayer> &t)
{
    t.add("LayerName", &Self::LayerName, &Self::SetLayerName);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("SimpleLines", &Self::SimpleLines, &Self::SetSimpleLines);
    t.add("LinePoints", &Self::LinePoints, &Self::SetLinePoints);
    t.add("TextSize", &Self::TextSize, &Self::SetTextSize);
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
    t.add("ItemsString", &Self::ItemsString, &Self::SetItemsString);
    t.add("FillBackGround", &Self::FillBackGround, &Self::SetFillBackGround);
    t.add("NoColor", &Self::NoColor, &Self::SetNoColor);
    t.add("SetupScript", &Self::SetupScript, &Self::SetSetupScript);
}

void TThematicConnection::declareProperties(PropertyTable<TThematicConnection> &t)
{
    t.add("ConnectionType", &Self::ConnectionType, &Self::SetConnectionType);
}

void TThematicMap::declareProperties(PropertyTable<TThematicMap> &t)
{
    // Writing a name appends a layer, which LastLayer then answers, so a script can go on to set
    // it up. NewMap and LastMap work together in the same way.
    t.writeOnly("NewLayer", &Self::SetNewLayer);
    t.add("UserMap", &Self::UserMap, &Self::SetUserMap);
    t.readOnly("LastLayer", &Self::LastLayer);
}

void TThematicMaps::declareProperties(PropertyTable<TThematicMaps> &t)
{
    t.add("Version", &Self::Version, &Self::SetVersion);
    t.writeOnly("NewMap", &Self::SetNewMap);
    t.add("UserMapsPath", &Self::UserMapsPath, &Self::SetUserMapsPath);
    t.add("MapName", &Self::MapName, &Self::SetMapName);
    t.readOnly("LastMap", &Self::LastMap);
    t.readOnly("ActualMap", &Self::ActualMap);
    t.writeOnly("ConnectMaps", &Self::SetConnectMaps);
    t.writeOnly("DisConnectMaps", &Self::SetDisConnectMaps);
}

void TMapProfile::declareProperties(PropertyTable<TMapProfile> &t)
{
    t.add("MapName", &Self::MapName, &Self::SetMapName);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("Time", &Self::Time, &Self::SetTime);
}

// ------------------------------------------------------------------ base

void TThematicMapEntity::SetReset(bool)
{
    ResetAndUpdate();
}

TEntity *TThematicMapEntity::FindEntity(const QString &commandLine)
{
    // A path of blanks counts as unset and never reaches the interpreter.
    if (commandLine.trimmed().isEmpty())
        return nullptr;
    return EvaluateLineToEntity(commandLine);
}

void TThematicMapEntity::releaseChildren(const TElement *keep)
{
    // A copy, since RemoveElement changes the child list during the walk.
    const std::vector<TElement *> children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (*it != keep)
            RemoveElement(*it);
}

// ----------------------------------------------------------------- layer

// A renderer among the children (the layer's own, or one a model file
// read back as a plain child) is never the data.
static bool isThematicRenderer(const TElement *child)
{
    return dynamic_cast<const TInterpret *>(child) != nullptr;
}

TElement *TThematicLayer::DataLayer() const
{
    // The first child that is no renderer counts, wherever the renderer stands in the list. Null
    // means the layer is unbound.
    for (TElement *child : Children())
        if (!isThematicRenderer(child))
            return child;
    return nullptr;
}

void TThematicLayer::Clear()
{
    // Renderers stay among the children, so that clearing takes away the data and not the way it
    // is drawn.
    const std::vector<TElement *> children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!isThematicRenderer(*it))
            RemoveElement(*it);
}

void TThematicLayer::Bind(TEntity *layers)
{
    // The old data layer goes first, so a repeated reset leaves one data child and not two. If the
    // name is not found, the layer stays unbound.
    Clear();
    if (layers)
        if (TElement *data = layers->FindElementName(m_layerName))
            AddElement(data);
    // Runs for an unbound layer too, or its box would still be that of the data just let go.
    ResetAndUpdate();
}

// Renderer classes differ in their properties, so one that is lacking is passed over, as is a
// layer with no renderer yet. The value is not lost: the layer keeps it in its own field, and
// SetInterpret passes it when a renderer is set.
void TThematicLayer::passBoolean(const char *name, bool value)
{
    TInterpret *r = Interpret();
    const QString property = QString::fromLatin1(name);
    if (r && r->HasPropertyByName(property))
        r->SetPropertyBooleanByName(property, value);
}

// Does nothing unless the layer is drawn as text and has a renderer, so the setters can call it at
// any time.
void TThematicLayer::passTextSettings()
{
    TInterpret *r = Interpret();
    if (!r || !AsText())
        return;
    auto text = [r](const char *name, const QString &value) {
        const QString property = QString::fromLatin1(name);
        if (r->HasPropertyByName(property))
            r->SetPropertyStringByName(property, value);
    };
    text("ProcessClassName", LayerClassName());
    text("PropText", m_propertyName);
    text("PropX", QStringLiteral("X"));
    text("PropY", QStringLiteral("Y"));
    // Fifteen significant digits give back the short decimal that was typed: 0.1 becomes "0.1",
    // not 0.10000000000000001. QString::number writes a decimal point in every locale.
    text("ValHeight", QString::number(m_textSize, 'g', 15));
    text("ValFont", QStringLiteral("Arial"));
    passBoolean("AbsSize", true);
    passBoolean("UseColor", true);
}

// The background fill is offered to any renderer, the two line switches only when the layer type
// is "LIN".
void TThematicLayer::passLineSettings()
{
    passBoolean("FillBackGround", m_fillBackGround);
    if (IsLinesLayer()) {
        passBoolean("LinePoints", m_linePoints);
        passBoolean("SimpleLines", m_simpleLines);
    }
}

void TThematicLayer::SetSimpleLines(bool on)
{
    // Kept even when the layer is not of lines, so the value is still there to be read and stored.
    m_simpleLines = on;
    if (IsLinesLayer())
        passBoolean("SimpleLines", on);
}

void TThematicLayer::SetLinePoints(bool on)
{
    m_linePoints = on;
    if (IsLinesLayer())
        passBoolean("LinePoints", on);
}

void TThematicLayer::SetFillBackGround(bool on)
{
    m_fillBackGround = on;
    passBoolean("FillBackGround", on);
}

void TThematicLayer::SetPropertyName(const QString &name)
{
    m_propertyName = name;
    passTextSettings();
}

void TThematicLayer::SetTextSize(double size)
{
    m_textSize = size;
    passTextSettings();
}

void TThematicLayer::SetInterpret(TInterpret *renderer)
{
    // The base goes first: the settings below are written to whatever renderer Interpret()
    // answers.
    TInterpretLayer::SetInterpret(renderer);
    if (AsText())
        passTextSettings();
    else
        passLineSettings();
}

void TThematicLayer::SetAsText(bool on)
{
    // The base goes first because passTextSettings asks AsText(). The renderer's name is likewise
    // set before the settings are passed, as they go to the renderer then in place.
    TInterpretLayer::SetAsText(on);
    if (!on)
        return;
    SetInterpretName(QStringLiteral("TGeneralTextInterpret"));
    passTextSettings();
}

// ------------------------------------------------------------ connection

void TThematicConnection::SetReset(bool)
{
    // A connection of type 1 holds single layers, which have nothing to pass a reset on to. Type 0
    // hands it to the container it holds, as true whatever was written.
    if (m_connectionType == 1 || GetCount() == 0)
        return;
    for (TElement *child : Children())
        if (auto *maps = dynamic_cast<TThematicMaps *>(child))
            maps->SetReset(true);
}

void TThematicConnection::Clear()
{
    releaseChildren();
}

// ------------------------------------------------------------------- map

namespace {

// A thematic layer of the data layer `name`, switched on.
TThematicLayer *layerNamed(const QString &name)
{
    auto *layer = new TThematicLayer;
    // The two names start equal but serve different ends: Bind looks up the data by the layer
    // name, while connections match layers by the element's name.
    layer->SetName(name);
    layer->SetLayerName(name);
    return layer;
}

} // namespace

void TThematicMap::SetNewLayer(const QString &name)
{
    AddElement(layerNamed(name));
}

TElement *TThematicMap::LastLayer() const
{
    // The last child of any kind, so it may be a connection and not a layer.
    return GetCount() > 0 ? Children().back() : nullptr;
}

void TThematicMap::SetReset(bool)
{
    TEntity *layers = FindEntity(LayersPath());
    // A null result is carried on: it is reported below, and Bind(nullptr) then unbinds every
    // layer, so none keeps data of an earlier path.
    SetLayers(layers);
    if (!layers)
        PostTextMsg(tm_AddToProtocol, QStringLiteral("ThematicMap ") + GetName() + QStringLiteral(": Layers entity ") +
                                          LayersPath() + QStringLiteral(" not found"));
    for (TElement *child : Children())
        if (auto *layer = dynamic_cast<TThematicLayer *>(child))
            layer->Bind(layers);
    // After the binding, since the map's box is made from the boxes the layers have just
    // recomputed.
    ResetAndUpdate();
}

void TThematicMap::Clear()
{
    const std::vector<TElement *> children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto *connection = dynamic_cast<TThematicConnection *>(*it)) {
            // Connections of type 1 stay as empty place holders in the drawing order; those of
            // type 0 are taken out altogether.
            if (connection->ConnectionType() > 0)
                connection->Clear();
            else
                RemoveElement(connection);
        } else if (auto *layer = dynamic_cast<TThematicLayer *>(*it)) {
            layer->Clear();
        }
    }
}

// ------------------------------------------------------------- container

void TThematicMaps::SetNewMap(const QString &name)
{
    auto *map = new TThematicMap;
    map->SetName(name);
    // The path is copied now, so a later change of the container's path does not reach this map.
    // Its layers are bound by the next reset.
    map->SetLayersPath(LayersPath());
    AddElement(map);
}

TThematicMap *TThematicMaps::LastMap() const
{
    // Null also when the last child is no map, as after SetConnectMaps has appended "_CONNECT".
    return GetCount() > 0 ? dynamic_cast<TThematicMap *>(Children().back()) : nullptr;
}

TThematicMap *TThematicMaps::ActualMap() const
{
    // The name must match in case too, and the first of equal names wins.
    for (TThematicMap *map : Maps())
        if (map->GetName() == m_mapName)
            return map;
    return nullptr;
}

std::vector<TThematicMap *> TThematicMaps::Maps() const
{
    // A new list for each call, so callers may add or remove children while walking it.
    std::vector<TThematicMap *> maps;
    for (TElement *child : Children())
        if (auto *map = dynamic_cast<TThematicMap *>(child))
            maps.push_back(map);
    return maps;
}

int TThematicMaps::ListNewLayers(TEntity *data)
{
    if (!data)
        return 0;
    std::vector<TThematicMap *> fromData;
    QSet<QString> listed;
    for (TThematicMap *map : Maps()) {
        // The path is evaluated afresh and must lead to this very entity; the result of the last
        // reset is not relied on.
        if (map->UserMap() || FindEntity(map->LayersPath()) != data)
            continue;
        fromData.push_back(map);
        // Names from all these maps go into one set: a layer listed in one map and missing from
        // another is not new, and is added to neither.
        for (TElement *child : map->Children())
            if (auto *layer = dynamic_cast<TThematicLayer *>(child))
                listed.insert(layer->LayerName().toUpper());
    }
    if (fromData.empty())
        return 0;
    int added = 0;
    for (TElement *child : data->Children()) {
        const QString name = child->GetName();
        auto *layer = dynamic_cast<TEntity *>(child);
        if (name.isEmpty() || !layer || listed.contains(name.toUpper()))
            continue;
        // Entered at once, so a second data layer whose name differs only in case is not added
        // again.
        listed.insert(name.toUpper());
        // An empty area collection goes under as well, since none_of is true for no elements.
        const bool under = child->ClassName() == QLatin1String("TAreaCollection") &&
                           std::none_of(layer->Children().begin(), layer->Children().end(),
                                        [](const TElement *area) { return OutlinedWhenJoined(area->classInfo()); });
        for (TThematicMap *map : fromData) {
            // Each goes to the very front, so new area layers end up in reverse: A then B in the
            // data gives B, A in the map.
            if (under)
                map->InsertElement(0, layerNamed(name));
            else
                map->AddElement(layerNamed(name));
        }
        // Counts data layers, not the thematic layers made: one new layer listed in three maps
        // adds 1.
        ++added;
    }
    return added;
}

void TThematicMaps::SetReset(bool on)
{
    if (!on)
        return;
    // User maps held since an earlier reset are among these, which is why the loop below can skip
    // them.
    for (TThematicMap *map : Maps())
        map->SetReset(true);
    ResetAndUpdate();
    TEntity *userMaps = FindEntity(m_userMapsPath);
    if (!userMaps)
        return;
    for (TElement *child : std::vector<TElement *>(userMaps->Children())) {
        auto *map = dynamic_cast<TThematicMap *>(child);
        // A map the container holds already is not added a second time.
        if (!map || IndexOf(map) >= 0)
            continue;
        // The mark makes Clear take the map out again and keeps ListNewLayers from adding layers
        // to it.
        map->SetUserMap(true);
        map->SetReset(true);
        AddAndUpdateRect(map);
    }
}

void TThematicMaps::Clear()
{
    const std::vector<TElement *> children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto *map = dynamic_cast<TThematicMap *>(*it)) {
            // Cleared before it is removed, so a user's map does not go on holding project data in
            // its own place.
            map->Clear();
            // The user's maps live in the user's place: the container only
            // shows them, and its file does not keep copies of them.
            if (map->UserMap())
                RemoveElement(map);
        } else if (auto *connection = dynamic_cast<TThematicConnection *>(*it)) {
            connection->Clear();
        }
    }
}

void TThematicMaps::SetConnectMaps(TElement *other)
{
    auto *maps = dynamic_cast<TThematicMaps *>(other);
    if (!maps || maps == this || maps->GetCount() == 0)
        return;
    for (TThematicMap *otherMap : maps->Maps()) {
        auto *map = dynamic_cast<TThematicMap *>(FindElementName(otherMap->GetName()));
        if (!map) {
            SetNewMap(otherMap->GetName());
            map = LastMap();
        }
        // Where a connection without a matching own layer goes. With own layers a, b and the other
        // map's a, x, b: a's connection is inserted at 0 and position becomes 2; x's goes in at 2,
        // between a and b; b is then found at 3 and its connection inserted there. The result is
        // a_CONNECT, a, x_CONNECT, b_CONNECT, b.
        int position = 0;
        for (TElement *child : std::vector<TElement *>(otherMap->Children())) {
            auto *layer = dynamic_cast<TThematicLayer *>(child);
            if (!layer)
                continue;
            // The "_txt" ending keeps a layer drawn as text apart from one of the same name drawn
            // as shapes: roads_CONNECT and roads_CONNECT_txt.
            const QString name =
                layer->GetName() + QStringLiteral("_CONNECT") + (layer->AsText() ? QStringLiteral("_txt") : QString());
            auto *connection = dynamic_cast<TThematicConnection *>(map->FindElementName(name));
            if (!connection) {
                connection = new TThematicConnection;
                connection->SetName(name);
                connection->SetConnectionType(1);
                int same = -1;
                for (int i = 0; i < map->GetCount(); ++i) {
                    auto *own = dynamic_cast<TThematicLayer *>(map->Get(i));
                    if (own && own->GetName().compare(layer->GetName(), Qt::CaseInsensitive) == 0 &&
                        own->AsText() == layer->AsText()) {
                        same = i;
                        break;
                    }
                }
                if (same >= 0) {
                    // The connection takes the own layer's place and pushes it up by one, so same
                    // + 2 is the first place after the pair.
                    map->InsertElement(same, connection);
                    position = same + 2;
                } else {
                    if (position > map->GetLastIndex())
                        map->AddElement(connection);
                    else
                        map->InsertElement(position, connection);
                    ++position;
                }
            }
            // Connecting a second time finds the connection by name, and this test keeps the layer
            // from being added twice. The layer also stays in its own map.
            if (!layer->IsMyOwner(connection))
                connection->AddElement(layer);
        }
    }
    auto *top = dynamic_cast<TThematicConnection *>(FindElementName(QStringLiteral("_CONNECT")));
    if (!top) {
        // Left at type 0, so that it passes resets to the container it holds.
        top = new TThematicConnection;
        top->SetName(QStringLiteral("_CONNECT"));
        AddElement(top);
    }
    if (!maps->IsMyOwner(top))
        top->AddElement(maps);
}

void TThematicMaps::SetDisConnectMaps(TElement *other)
{
    auto *maps = dynamic_cast<TThematicMaps *>(other);
    if (!maps || maps->GetCount() == 0)
        return;
    for (TThematicMap *otherMap : maps->Maps()) {
        auto *map = dynamic_cast<TThematicMap *>(FindElementName(otherMap->GetName()));
        if (!map)
            continue;
        for (TElement *child : otherMap->Children()) {
            auto *layer = dynamic_cast<TThematicLayer *>(child);
            if (!layer)
                continue;
            // Backwards, because RemoveElement shortens the owners' list being walked.
            for (int i = layer->GetOwnersCount() - 1; i >= 0; --i) {
                auto *connection = dynamic_cast<TThematicConnection *>(layer->GetOwnerEntity(i));
                // Only connections inside this container's map are emptied; the layer's own map
                // and connections made elsewhere keep it.
                if (connection && connection->IsMyOwner(map))
                    connection->RemoveElement(layer);
            }
        }
    }
    for (TElement *child : Children())
        if (auto *connection = dynamic_cast<TThematicConnection *>(child)) {
            // The connection itself stays, and SetConnectMaps finds it again by name.
            if (connection->IndexOf(maps) >= 0)
                connection->RemoveElement(maps);
            break;
        }
}

void RegisterLayoutThematicClasses()
{
    RegisterElementClasses<TThematicLayer, TThematicConnection, TThematicMap, TThematicMaps, TMapProfile>();
    // The shared base is named here as deliberately left out; only the five classes above are
    // registered.
    LeaveUnregistered<TThematicMapEntity>();
}

} // namespace pluvo
