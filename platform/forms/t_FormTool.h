#pragma once

// The tool-window side of the shell without any window: a form tool owns a
// form, a form knows its tool, and a map window can be told to show an
// element. The shell's windows derive from these and draw what they hold.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/plane/e_Coordinate.h"

namespace pluvo {

class TPLUVOForm;

// The base form of every tool window: it knows the tool it serves and
// whether it is shown.
class TPLUVOForm : public TOwnerEntity {
    PLUVO_CLASS(TPLUVOForm, TOwnerEntity)
public:
    TTool *Tool() const { return m_tool; }
    void SetTool(TTool *tool) { m_tool = tool; }
    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool on) { m_visible = on; }

private:
    // The form serves the tool; the tool owns the form.
    WeakRef<TTool> m_tool;
    bool m_visible = false;
};

// An interface tool that owns a form.
class TFormTool : public TTool {
    PLUVO_CLASS(TFormTool, TTool)
public:
    // Creates the form and ties it to the tool; nothing in the base.
    virtual void CreateForm() {}
    TPLUVOForm *Form() const { return m_form.get(); }
    // Takes the form as the tool's child; the old one is freed.
    void SetForm(TPLUVOForm *form);
    // Makes the tool one of this tool's tools (a child it keeps).
    void AddTool(TTool *tool);
    // Shows or hides the form; the form is created first when needed.
    void SetVisible(bool on);

private:
    ChildField<TPLUVOForm> m_form;
};

// A map window, as the logic sees it: it can be told to show an element.
// The window draws; the logic only says what to fit into it.
class TGraphicForm : public TOwnerEntity {
    PLUVO_CLASS(TGraphicForm, TOwnerEntity)
public:
    // Fits the window's view to the element's box (grown by nothing here).
    void SetElementForProjection(TElement *element);
    // Fits the window's view to a box; the window redraws.
    virtual void ProjectRectangle(const TDoubleRect &box) { m_projected = box; }
    // The box last fitted.
    const TDoubleRect &ProjectedRectangle() const { return m_projected; }

private:
    TDoubleRect m_projected;
};

} // namespace pluvo
