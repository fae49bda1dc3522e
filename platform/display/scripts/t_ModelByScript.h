#pragma once

// Map projects from layer scripts. TModelByScriptCreator opens the sources
// of every layer (TopoL blocks, shapefiles, rasters, tables, element
// classes, layers of other projects) and gathers them in one model, each
// layer in an interpret layer naming its renderer. Around it: lines
// name=value into a model script (TModelScriptCreator) and back
// (TStringListFromModelScript), a model script split into one project per
// folder (TModelScriptToDynamicModel, TDynamicModel), and the default
// interpret script binding element classes to renderers
// (TUniversalTopolScriptCreator).

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/geometry/shapes/OwnedElement.h"

#include <functional>
#include <vector>

namespace pluvo {

class TInterpretLayer;
class TInterpretScript;
class TPropertyList;
class TRectEntity;
class TStringListElement;

class TModelByScriptCreator : public TTool {
    PLUVO_CLASS(TModelByScriptCreator, TTool)
public:
    double MinX() const { return m_minX; }
    void SetMinX(double v) { m_minX = v; }
    double MinY() const { return m_minY; }
    void SetMinY(double v) { m_minY = v; }
    double MaxX() const { return m_maxX; }
    void SetMaxX(double v) { m_maxX = v; }
    double MaxY() const { return m_maxY; }
    void SetMaxY(double v) { m_maxY = v; }
    void SetDeltaX(double v);
    void SetDeltaY(double v);
    void SetWidth(double v) { m_maxX = m_minX + v; }
    void SetHeight(double v) { m_maxY = m_minY + v; }
    double CenterX() const { return (m_maxX + m_minX) / 2; }
    double CenterY() const { return (m_maxY + m_minY) / 2; }
    bool CutLayer() const { return m_cutLayer; }
    void SetCutLayer(bool on) { m_cutLayer = on; }
    bool Compatibility30() const { return m_compatibility30; }
    void SetCompatibility30(bool on) { m_compatibility30 = on; }
    // Handed to the block reader: called for each object read.
    void SetOnNewObject(std::function<void(TElement *)> event) { m_onNewObject = std::move(event); }
    // Called with every source of a layer script read (its path) and the
    // element it gave (none when it gave nothing), before the element goes
    // into the model: whoever saves the map back into its sources learns
    // where each layer came from.
    using LayerSourceEvent = std::function<void(TLayerScript &layer, const QString &path, TElement *element)>;
    void SetOnLayerSource(LayerSourceEvent event) { m_onLayerSource = std::move(event); }

    // The region takes effect only with all four bounds non-zero.
    bool RegionInEffect() const;
    void DoIt() override;

    // The element one source gives for a layer of the kind; none when the
    // source does not exist or gives nothing.
    TElement *CreateLayerElement(const QString &kind, const QString &path, TPropertyList *properties);

private:
    TElement *readBlock(const QString &kind, const QString &path, TPropertyList *properties);
    TElement *readShapefile(const QString &kind, const QString &path, TPropertyList *properties);
    TElement *projectLayer(const QString &path, TPropertyList *properties);
    TElement *createElement(const QString &className, TPropertyList *properties);
    void buildLayer(TLayerScript &layer, TRectEntity &model);

    double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    bool m_cutLayer = false;
    bool m_compatibility30 = false;
    std::function<void(TElement *)> m_onNewObject;
    LayerSourceEvent m_onLayerSource;
};

// The renderer and the layer class an interpret layer of a KYR layer gets
// by the name of the layer in its project ("@VRSTVA"); both empty when no
// rule fits.
struct ProjectLayerRenderer {
    QString interpretName;
    QString layerClassName;
};
ProjectLayerRenderer RendererOfProjectLayer(const QString &layerName);

// A list of one-folder projects: its children are model scripts; while
// Active, Get builds the model of one of them at a time.
class TDynamicModel : public TOwnerEntity {
    PLUVO_CLASS(TDynamicModel, TOwnerEntity)
public:
    ~TDynamicModel() override;
    TElement *ActualModel() const { return m_actualModel.get(); }
    void SetActualModel(TElement *model);
    int ActualIndex() const { return m_actualIndex; }
    void SetActualIndex(int index);
    bool Active() const { return m_active; }
    void SetActive(bool on) { m_active = on; }
    TElement *Get(int index) override;

private:
    OwnedElement<TElement> m_actualModel;
    int m_actualIndex = -1;
    bool m_active = false;
};

class TModelScriptCreator : public TTool {
    PLUVO_CLASS(TModelScriptCreator, TTool)
public:
    QString DataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const QString &v) { m_dataDirectory = v; }
    void SetNextLayer(const QString &line);
    void SetNextLayerProperty(const QString &line);
    void SetLayers(TStringListElement *list);
    TModelScript *ModelScript() const { return m_script.get(); }
    void DoIt() override;

private:
    // Made on the first layer; handed over as the output.
    ChildField<TModelScript> m_script;
    WeakRef<TLayerScript> m_current;
    QString m_dataDirectory;
};

class TStringListFromModelScript : public TTool {
    PLUVO_CLASS(TStringListFromModelScript, TTool)
public:
    void DoIt() override;
};

class TModelScriptToDynamicModel : public TTool {
    PLUVO_CLASS(TModelScriptToDynamicModel, TTool)
public:
    void DoIt() override;
};

// The default interpret script: one row per binding of element classes to
// a renderer, in a fixed order. Classes and renderers are found in the
// class registry by name, so a row whose classes or renderer are not
// registered in this program is left out.
class TUniversalTopolScriptCreator : public TTool {
    PLUVO_CLASS(TUniversalTopolScriptCreator, TTool)
public:
    bool NoRect() const { return m_noRect; }
    void SetNoRect(bool on) { m_noRect = on; }
    void DoIt() override;

    struct Row {
        QStringList classNames;
        QString interpretName; // empty: walked into, not drawn
    };
    static const std::vector<Row> &DefaultRows();

    // Gives `script`, in its first pass, the renderer of the default row of
    // each class that no pass of it draws (a layer of another kind joined
    // to a map drawn by a script made for its first layers), a label
    // renderer (texts) in its last pass, over the fills; a map object
    // (a TGeometryElement) of a class no row covers gets the renderer of
    // its geometry (TGeometryObjectInterpret), and so does a shapefile's
    // area record (outlined over the map, not filled as in a layer
    // script's own map). Other classes no row covers stay as they are.
    // Answers how many it bound.
    static int BindUndrawnClasses(TInterpretScript &script, const std::vector<const ClassInfo *> &classes);

private:
    bool m_noRect = false;
};

} // namespace pluvo
