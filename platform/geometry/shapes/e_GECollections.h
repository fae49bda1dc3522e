#pragma once

// Layer collections of map objects. A point, line, text or area layer is a
// collection of that class (the importers name them "PNT", "LIN", "TXT"
// and "ARE"); its colour and symbol override the objects' own when set. A
// collection takes in the copy of an object whose geometry was cut
// (message 64). A complicated collection is a tree of named sub-layers.

#include "platform/core/elements/ChildField.h"
#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

class TDynamicProperties;
class TPluvoMessage;

// The colour and symbol a layer draws its objects with when told to use
// them; how belongs to the display. UseSymbol is a Boolean in layer
// collections and a number in the tree of sub-layers.
template <typename UseSymbolType> class LayerOverrides {
public:
    int Color() const { return m_color; }
    void SetColor(int v) { m_color = v; }
    bool UseColor() const { return m_useColor; }
    void SetUseColor(bool v) { m_useColor = v; }
    int Symbol() const { return m_symbol; }
    void SetSymbol(int v) { m_symbol = v; }
    UseSymbolType UseSymbol() const { return m_useSymbol; }
    void SetUseSymbol(UseSymbolType v) { m_useSymbol = v; }

protected:
    // Publishes Color, UseColor, Symbol and UseSymbol, all stored.
    template <typename C> static void declareOverrides(PropertyTable<C> &t)
    {
        t.add("Color", &C::Color, &C::SetColor);
        t.add("UseColor", &C::UseColor, &C::SetUseColor);
        t.add("Symbol", &C::Symbol, &C::SetSymbol);
        t.add("UseSymbol", &C::UseSymbol, &C::SetUseSymbol);
    }

private:
    int m_color = 0;
    bool m_useColor = false;
    int m_symbol = 0;
    UseSymbolType m_useSymbol = 0;
};

class TGeometryElementCollection : public TRectEntity, public LayerOverrides<bool> {
    PLUVO_CLASS(TGeometryElementCollection, TRectEntity)
public:
    // A new map object split off one of the layer's objects (the message's
    // data) becomes one of the layer's objects.
    virtual void on_tm_DivideGeometry(TPluvoMessage *&message, bool &handled);

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;

    // A layer read from a TopoL block knows its block folder and its layer
    // type (PNT, LIN, ARE, TXT ...), by which the block-layer tools sort and
    // pick layers; other layers leave both empty, and only a layer that has
    // them stores them in model files.
    QString BlockName() const { return m_blockName; }
    void SetBlockName(const QString &folder) { m_blockName = folder; }
    QString TYPE() const { return m_type; }
    void SetTYPE(const QString &type) { m_type = type; }
    bool HasBlockOrigin() const { return !m_blockName.isEmpty() || !m_type.isEmpty(); }

private:
    QString m_blockName;
    QString m_type;
};

class TPointCollection : public TGeometryElementCollection {
    PLUVO_CLASS(TPointCollection, TGeometryElementCollection)
};

class TPolyLineCollection : public TGeometryElementCollection {
    PLUVO_CLASS(TPolyLineCollection, TGeometryElementCollection)
};

class TTextCollection : public TGeometryElementCollection {
    PLUVO_CLASS(TTextCollection, TGeometryElementCollection)
};

class TAreaCollection : public TGeometryElementCollection {
    PLUVO_CLASS(TAreaCollection, TGeometryElementCollection)
};

// A tree of named sub-layers with a property list of its own.
class TComplicatedGECollection : public TRectEntity, public LayerOverrides<int> {
    PLUVO_CLASS(TComplicatedGECollection, TRectEntity)
public:
    // The first TDynamicProperties child, found on first use and
    // remembered.
    TDynamicProperties *Properties() const;
    void SetProperties(TDynamicProperties *properties);
    // Makes the property list when there is none.
    void CHeckProperties();

    // The sub-layer of that name, added when there is none (its ObjectType
    // the first letter of the name in upper case); a child of that name that
    // is no sub-layer is freed and replaced. A sub-layer needs a name: an
    // empty name answers none and adds nothing.
    TComplicatedGECollection *GetLayer(const QString &name);
    void CheckLayer(const QString &name) { GetLayer(name); }
    // The child at the index.
    TElement *GetLayers(int index) { return Get(index); }
    void SetLayer(const QString &, TComplicatedGECollection *) {}

    QString Text() const { return m_text; }
    void SetText(const QString &v) { m_text = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }
    QString ObjectType() const { return m_objectType; }
    void SetObjectType(const QString &v) { m_objectType = v; }

private:
    // One of the children; read only while it still is one, or the first of its class.
    ChildField<TDynamicProperties> m_properties;
    QString m_text;
    bool m_visible = false;
    bool m_enabled = false;
    QString m_objectType;
};

} // namespace pluvo
