#pragma once

// Thematic maps: named ways of drawing a project's data. A container
// (TThematicMaps, the object model's "MAPS") holds maps; a map holds
// thematic layers in drawing order, each bound by name to one data layer of
// the project and carrying its own renderer settings, and connections to
// layers of another map container drawn with them. Before the container is
// saved it is cleared, so that only the definitions go into the maps file;
// a reset binds the layers to the data again.

#include "platform/core/elements/WeakRef.h"
#include "platform/display/e_InterpretScript.h"

namespace pluvo {

class TThematicMap;

// The common base: the path to the data layers, the entity found through
// it, a comment, and the reset and clear commands.
class TThematicMapEntity : public TRectEntity {
    PLUVO_CLASS(TThematicMapEntity, TRectEntity)
public:
    QString LayersPath() const { return m_layersPath; }
    void SetLayersPath(const QString &path) { m_layersPath = path; }
    TEntity *Layers() const { return m_layers.get(); }
    void SetLayers(TEntity *layers) { m_layers = layers; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &comment) { m_comment = comment; }

    // Rebuilds the element; the base recomputes the box from the children.
    virtual void SetReset(bool on);
    void SetClearIt(bool on)
    {
        if (on)
            Clear();
    }
    // Lets go of what a reset bound, so that only definitions are saved.
    virtual void Clear() {}

    // The entity a command line of the line-mode interpreter answers (its
    // result read as an element's reference number); none for an empty
    // text, an answer that is no number or an element that is no entity.
    static TEntity *FindEntity(const QString &commandLine);

protected:
    // Takes every child but `keep` out of this element without freeing it.
    void releaseChildren(const TElement *keep = nullptr);

private:
    QString m_layersPath;
    WeakRef<TEntity> m_layers;
    QString m_comment;
};

// One layer of a thematic map: an interpret layer whose child, after a
// reset, is the data layer it draws.
class TThematicLayer : public TInterpretLayer {
    PLUVO_CLASS(TThematicLayer, TInterpretLayer)
public:
    QString LayerName() const { return m_layerName; }
    void SetLayerName(const QString &name) { m_layerName = name; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &comment) { m_comment = comment; }
    QString ItemsString() const { return m_itemsString; }
    void SetItemsString(const QString &items) { m_itemsString = items; }
    bool SimpleLines() const { return m_simpleLines; }
    void SetSimpleLines(bool on);
    bool LinePoints() const { return m_linePoints; }
    void SetLinePoints(bool on);
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &name);
    double TextSize() const { return m_textSize; }
    void SetTextSize(double size);
    bool FillBackGround() const { return m_fillBackGround; }
    void SetFillBackGround(bool on);
    bool NoColor() const { return m_noColor; }
    void SetNoColor(bool on) { m_noColor = on; }
    QString SetupScript() const { return m_setupScript; }
    void SetSetupScript(const QString &script) { m_setupScript = script; }

    void SetInterpret(TInterpret *renderer) override;
    void SetAsText(bool on) override;

    // The layer type is exactly "LIN".
    bool IsLinesLayer() const { return LayerType() == QLatin1String("LIN"); }
    // The data layer drawn (the first child that is no renderer).
    TElement *DataLayer() const;
    // Lets go of the data layer.
    void Clear();
    // Binds the layer to the data layer of its name in `layers` (none:
    // unbound) and recomputes its box.
    void Bind(TEntity *layers);

private:
    void passBoolean(const char *name, bool value);
    void passTextSettings();
    void passLineSettings();

    QString m_layerName;
    QString m_comment;
    bool m_simpleLines = false;
    bool m_linePoints = false;
    double m_textSize = 0;
    QString m_propertyName;
    QString m_itemsString;
    bool m_fillBackGround = false;
    bool m_noColor = false;
    QString m_setupScript;
};

// Layers of another map container drawn with a map (type 1, one per
// layer), or the other container itself (type 0, the container's
// "_CONNECT").
class TThematicConnection : public TThematicMapEntity {
    PLUVO_CLASS(TThematicConnection, TThematicMapEntity)
public:
    int ConnectionType() const { return m_connectionType; }
    void SetConnectionType(int type) { m_connectionType = type; }
    void SetReset(bool on) override;
    void Clear() override;

private:
    int m_connectionType = 0;
};

class TThematicMap : public TThematicMapEntity {
    PLUVO_CLASS(TThematicMap, TThematicMapEntity)
public:
    void SetNewLayer(const QString &name);
    bool UserMap() const { return m_userMap; }
    void SetUserMap(bool on) { m_userMap = on; }
    TElement *LastLayer() const;

    // Binds every thematic layer to its data layer (whatever is written).
    void SetReset(bool on) override;
    void Clear() override;

private:
    bool m_userMap = false;
};

class TThematicMaps : public TThematicMapEntity {
    PLUVO_CLASS(TThematicMaps, TThematicMapEntity)
public:
    QString Version() const { return m_version; }
    void SetVersion(const QString &version) { m_version = version; }
    void SetNewMap(const QString &name);
    QString UserMapsPath() const { return m_userMapsPath; }
    void SetUserMapsPath(const QString &path) { m_userMapsPath = path; }
    QString MapName() const { return m_mapName; }
    void SetMapName(const QString &name) { m_mapName = name; }
    TThematicMap *LastMap() const;
    TThematicMap *ActualMap() const;
    // The maps in child order.
    std::vector<TThematicMap *> Maps() const;
    // A layer of the data that no map lists (a layer imported into the
    // project's data, a renamed layer of a copied project) gets a thematic
    // layer of its name, switched on, in every map drawn from the data: a
    // layer of areas the maps fill first (drawn under the others, where a
    // renamed stand layer lay), any other last (drawn over them), areas
    // drawn as outlines too (OutlinedWhenJoined: under the stands' fills
    // they would not be seen). The maps are bound again by the next reset.
    // Answers how many layers were new.
    int ListNewLayers(TEntity *data);

    void SetConnectMaps(TElement *other);
    void SetDisConnectMaps(TElement *other);

    // Only true resets: every map, then the user's maps, each once.
    void SetReset(bool on) override;
    void Clear() override;

private:
    QString m_userMapsPath;
    QString m_mapName;
    QString m_version;
};

// A stored record of a map profile.
class TMapProfile : public TOwnerEntity {
    PLUVO_CLASS(TMapProfile, TOwnerEntity)
public:
    QString MapName() const { return m_mapName; }
    void SetMapName(const QString &v) { m_mapName = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    QString Time() const { return m_time; }
    void SetTime(const QString &v) { m_time = v; }

private:
    QString m_mapName;
    QString m_comment;
    QString m_time;
};

void RegisterLayoutThematicClasses();

} // namespace pluvo
