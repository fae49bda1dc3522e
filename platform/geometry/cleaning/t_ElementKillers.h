#pragma once

// Tools that free elements of a layer wholesale: every element of a class
// under a path, and the map objects that lost their geometry.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {


// Frees every element of the chosen class (or of a class descending from
// it) held by the entity a path leads to, after the person confirmed it.
class TAllElementKiller : public TTool {
    PLUVO_CLASS(TAllElementKiller, TTool)
public:
    void DoIt() override;

    QString GlobalPath() const { return m_globalPath; }
    // Prepares the interpreter that evaluates the path.
    void SetGlobalPath(const QString &path);
    // The chosen class's name; empty while none is chosen.
    QString ElementClassName() const;
    // Looks the class up in the registry; an unknown name is written to
    // the protocol and leaves no class chosen.
    void SetElementClassName(const QString &name);
    QString ConfirmText() const { return m_confirmText; }
    void SetConfirmText(const QString &text) { m_confirmText = text; }

    const ClassInfo *ElementClass() const { return m_class; }
    // The line-mode interpreter that evaluates the path; none while the
    // script language is not registered.
    TTool *Interpreter() const { return m_interpreter.get(); }

private:
    QString m_globalPath;
    QString m_confirmText;
    const ClassInfo *m_class = nullptr;
    // Holds the path line between runs. The script language sits above the
    // geometry: the interpreter is made by its registered class name and
    // spoken to through its published properties.
    ChildField<TTool> m_interpreter;
};

// Frees every map object of the Input entity that has no geometry.
class TFreeNoGeometryElements : public TTool {
    PLUVO_CLASS(TFreeNoGeometryElements, TTool)
public:
    void DoIt() override;
};

// Takes every map object without geometry out of the Input entity; the
// objects stay with their other owners.
class TRemoveNoGeometryElements : public TTool {
    PLUVO_CLASS(TRemoveNoGeometryElements, TTool)
public:
    void DoIt() override;
};

// Keeps the layer a check is set up for; the check itself belongs to the
// tools that derive from it.
class TGeometryCheckTool : public TTool {
    PLUVO_CLASS(TGeometryCheckTool, TTool)
public:
    TElement *Layer() const { return m_layer; }
    void SetLayer(TElement *layer) { m_layer = layer; }

private:
    WeakRef<TElement> m_layer;
};

} // namespace pluvo
