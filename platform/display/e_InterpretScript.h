#pragma once

// The interpret script binds element classes and single elements to
// renderers, pass by pass: each pass is a class tree ordered by
// inheritance, with every element binding under the most specific class
// node that covers it. Scripts edit it through published commands acting
// on a cursor (ActualItem), each leaving a result code in Error.
//
// Interpret layers are the other binding: a layer holds the elements of
// one class and its own renderer with colour, symbol, scale range,
// reference scale and transparency.

#include "platform/display/t_Interpret.h"

#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

class TISInstances;

// A binding of one element to a renderer.
class TISInstance : public TOwnerEntity {
    PLUVO_CLASS(TISInstance, TOwnerEntity)
public:
    TElement *Element() const { return m_element; }
    void SetElement(TElement *element);

    virtual TInterpret *GetInterpret() const { return m_interpret.get(); }
    // Frees the previous renderer; the new one becomes the node's child.
    virtual void SetInterpret(TInterpret *renderer);
    virtual bool ItsMyElement(TElement *element);
    virtual bool ItsMyClass(const ClassInfo *c);
    virtual TInterpret *InterpretForElement(TElement *element);
    virtual void Reset(TDevice *device);
    virtual void Close();
    virtual void SetCombineName();

protected:
    QString interpretNamePart() const;
    WeakRef<TElement> m_element;
    ChildField<TInterpret> m_interpret;
};

// An ordered list of binding nodes: a pass, or the nodes below a class.
class TISInstances : public TOwnerEntity {
    PLUVO_CLASS(TISInstances, TOwnerEntity)
};

// A binding of an element class, with more specific bindings below it.
class TISClass : public TISInstance {
    PLUVO_CLASS(TISClass, TISInstance)
public:
    const ClassInfo *ElementClass() const { return m_class; }
    void SetElementClass(const ClassInfo *c);
    QString ElementClassName() const { return m_class ? m_class->name : QString(); }
    void SetElementClassName(const QString &name);
    bool NoInstance() const;

    // The nodes below, made on first use.
    virtual TISInstances *GetInstances();
    TISInstances *InstancesIfAny() const;
    // Inserts an instance node under the most specific class node for its
    // element.
    virtual void SetNextInstance(TISInstance *node);
    virtual void InsertClass(TISClass *node);
    virtual void SetNextClass(TISClass *node) { InsertClass(node); }

    bool ItsMyElement(TElement *element) override;
    bool ItsMyClass(const ClassInfo *c) override;
    TInterpret *InterpretForElement(TElement *element) override;
    // The renderer InterpretForElement gives every element of the class
    // (which must be of this node's class) that no instance node names;
    // `byElement` is set when an instance node bound to an element of
    // exactly that class lies on the way, so that the answer may differ
    // from element to element.
    TInterpret *InterpretForClass(const ClassInfo &c, bool &byElement);
    void Reset(TDevice *device) override;
    void Close() override;
    void SetCombineName() override;

    void AddInstance(TISInstance *node);
    TISInstance *CreateAndAddInstance(TElement *element, TInterpret *renderer);
    TISClass *CreateAndAddClass(const ClassInfo *c, TInterpret *renderer);
    // Only sounds the beep.
    void Smaz();

    // The most specific class node for the class, from this node.
    TISClass *FindClassNode(const ClassInfo *c);
    // The instance node of the element, from this node; nil when none.
    TISInstance *FindElementNode(TElement *element);
    // The first node below, depth first, whose renderer has the name (case
    // ignored).
    TISInstance *FindInterpretNode(const QString &name);

    void SetNextInstanceProp(TISInstance *node) { SetNextInstance(node); }
    void SetNextClassProp(TISClass *node) { SetNextClass(node); }

private:
    const ClassInfo *m_class = nullptr;
    ChildField<TISInstances> m_instances;
};

// The root of the script: its class is TElement and its children are the
// passes.
class TInterpretScript : public TISClass {
    PLUVO_CLASS(TInterpretScript, TISClass)
public:
    TInterpretScript();

    // Result codes of the commands.
    enum : int {
        kDone = 0,
        kNotFound = 1,
        kNoClass = 2,
        kWrongItem = 3,
        kNoElement = 4,
        kNoInterpret = 5,
        kBadPass = 8,
    };

    TISInstances *GetInstances() override;
    void SetCombineName() override;

    int PassesCount() const;
    void SetPassesCount(int n);
    int Pass() const { return m_pass; }
    void SetPass(int n);
    TISInstances *PassList(int index) const;

    TISInstance *ActualItem() const;
    void SetNewElement(TElement *element);
    void SetNewClassName(const QString &name);
    void SetNewClass(const ClassInfo *c);
    void SetNewClassAndInterpret(const ClassInfo *c, TInterpret *renderer);
    void SetFindElement(TElement *element);
    void SetFindClassName(const QString &name);
    void SetFindInterpretName(const QString &name);
    TElement *ActualElement();
    void SetActualElement(TElement *element);
    QString ActualClassName();
    void SetActualClassName(const QString &name);
    TInterpret *ActualInterpret();
    void SetActualInterpret(TInterpret *renderer);
    QString ActualInterpretName();
    void SetActualInterpretName(const QString &name);
    void SetDeleteActualItem(bool);
    bool IsError() const { return m_error > 0; }
    int Error() const { return m_error; }
    void SetError(int e) { m_error = e; }
    bool ScriptNoRect() const { return m_noRect; }
    void SetScriptNoRect(bool on) { m_noRect = on; }

private:
    void setCursor(TISInstance *node) { m_cursor = node; }
    bool cursorIsScript() const;
    void bindToCursor(TInterpret *renderer);

    int m_pass = 0;
    int m_error = 0;
    bool m_noRect = false;
    WeakRef<TISInstance> m_cursor;
};

// A layer of a thematic map: its children are its elements.
class TInterpretLayer : public TRectEntity {
    PLUVO_CLASS(TInterpretLayer, TRectEntity)
public:
    QString LayerClassName() const { return m_layerClass ? m_layerClass->name : QString(); }
    void SetLayerClassName(const QString &name);
    const ClassInfo *LayerClass() const { return m_layerClass; }
    QString LayerType() const { return m_layerType; }
    void SetLayerType(const QString &t) { m_layerType = t; }
    QString Path() const { return m_path; }
    void SetPath(const QString &p) { m_path = p; }
    int Color() const { return m_color; }
    void SetColor(int c);
    bool UseColor() const { return m_useColor; }
    void SetUseColor(bool on);
    int Symbol() const { return m_symbol; }
    void SetSymbol(int s);
    bool UseSymbol() const { return m_useSymbol; }
    void SetUseSymbol(bool on);
    bool SwitchedOff() const { return m_switchedOff; }
    void SetSwitchedOff(bool on) { m_switchedOff = on; }
    TInterpret *Interpret() const { return m_interpret.get(); }
    virtual void SetInterpret(TInterpret *renderer);
    QString InterpretName() const;
    void SetInterpretName(const QString &name);
    double MinScaleNumber() const { return m_minScale; }
    void SetMinScaleNumber(double v) { m_minScale = v; }
    double MaxScaleNumber() const { return m_maxScale; }
    void SetMaxScaleNumber(double v) { m_maxScale = v; }
    double VirtualScale() const { return m_virtualScale; }
    void SetVirtualScale(double v) { m_virtualScale = v; }
    double BackVirtualScale() const { return m_backVirtualScale; }
    void SetBackVirtualScale(double v) { m_backVirtualScale = v; }
    bool AsText() const { return m_asText; }
    virtual void SetAsText(bool on) { m_asText = on; }
    int Transparency() const { return m_transparency; }
    void SetTransparency(int t) { m_transparency = std::clamp(t, 0, 100); }

    // Whether the layer shows at the scale: not switched off, not wholly
    // transparent, the scale between the limits.
    bool IsVisibleAtScale(double scale) const;
    // Draws the layer's elements with its renderer on the device in one
    // pass; the device's reference scale and transparency are put back
    // however the pass ends. False when the layer was not drawn.
    bool Draw(TDevice *device);

private:
    void passOn(const char *name, qint64 value);

    const ClassInfo *m_layerClass = nullptr;
    QString m_layerType;
    QString m_path;
    int m_color = 0;
    bool m_useColor = false;
    int m_symbol = 0;
    bool m_useSymbol = false;
    bool m_switchedOff = false;
    ChildField<TInterpret> m_interpret;
    double m_minScale = 0;
    double m_maxScale = 0;
    double m_virtualScale = 0;
    double m_backVirtualScale = 0;
    bool m_asText = false;
    int m_transparency = 0;
};

// A container of layers whose box grows with each rect element added.
class TInterpretContainer : public TRectEntity {
    PLUVO_CLASS(TInterpretContainer, TRectEntity)
public:
    void AddElement(TElement *element) override;
};

// A renderer of the registered class of that name; nil when the name is
// not registered or names no renderer.
TInterpret *CreateInterpretByName(const QString &className);

} // namespace pluvo
