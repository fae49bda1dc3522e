#pragma once

// Technologies: tools made of tools. A technology keeps its tools in a tool
// list (an envelope whose messages go to the technology), builds them from
// its tool model, and runs them in a sequence (TSeqTechnology) or one by
// selection (TSelectTechnology).

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

// The tool list of a technology. Its one owner is the technology, and every
// message it receives is handed to the technology.
class TTools : public TEnvelopeEntity {
    PLUVO_CLASS(TTools, TEnvelopeEntity)
};

class TTechnology : public TTool {
    PLUVO_CLASS(TTechnology, TTool)
public:
    // The tool list, created on first use as a child.
    TTools *GetTools();
    TTools *ToolsIfAny() const { return m_tools.get(); }
    // Frees (or detaches) the current list and holds the new one, which
    // becomes a child, so that it hands its messages to this technology and
    // goes with it.
    void SetTools(TTools *tools);
    bool NoTools() const { return !m_tools || m_tools->GetCount() == 0; }
    int ToolCount() const { return m_tools ? m_tools->GetCount() : 0; }

    TTool *GetTool(int index);
    void PutTool(int index, TTool *tool);
    TTool *GetToolByName(const QString &name) const;

    virtual TTool *GetActiveTool();
    virtual int GetActiveToolIndex() const { return m_activeToolIndex; }
    virtual void SetActiveTool(TTool *tool);
    virtual void SetActiveToolIndex(int index);
    int ActiveToolIndex() const { return m_activeToolIndex; }
    virtual void SetToolToAdd(TTool *tool) { AddTool(tool); }
    virtual TTool *AddTool(TTool *tool);
    // Builds a tool from a tool model; none (with a protocol line) when the
    // model's class is unknown or is no tool.
    virtual TTool *CreateToolByModel(TToolModel *model);
    virtual TTool *CreateTool(const QString &className, const QString &name);
    virtual TTool *InsertTool(int index, TTool *tool);
    virtual void RemoveTool(TTool *tool);
    virtual void FreeTool(TTool *tool);

    // A field of the technology that holds one of its tools gets a new
    // tool: a held tool is freed and the new one added to the tool list;
    // into an empty field a tool already listed is taken as it is.
    template <typename T> void ExchangeFieldTool(ChildField<T> &field, T *tool)
    {
        field.exchange(*GetTools(), tool);
    }

    bool IsPossibleToQuit() override;
    bool ReadyForZeroActivity() override;
    void EndZeroActivity() override;
    void CreateSelfByModel() override;
    void CreateDynamicPart() override;
    void DestroyDynamicPart() override;
    void UpdateModel() override;
    void on_tm_EndTask(TPluvoMessage *&message, bool &handled) override;

    // Published write-only actions.
    void SetNewToolByModel(TToolModel *model) { CreateToolByModel(model); }
    void SetToolToFree(TTool *tool) { FreeTool(tool); }
    void SetToolToRemove(TTool *tool) { RemoveTool(tool); }
    TTool *ActiveToolProp() const { return const_cast<TTechnology *>(this)->GetActiveTool(); }
    void SetActiveToolProp(TTool *tool) { SetActiveTool(tool); }

protected:
    ChildField<TTools> m_tools;
    int m_activeToolIndex = 0;
};

// Runs its tools in order; each tool's output becomes the next tool's input.
class TSeqTechnology : public TTechnology {
    PLUVO_CLASS(TSeqTechnology, TTechnology)
public:
    void DoIt() override;
};

// Runs the tool at SelIndex, else ElseTool.
class TSelectTechnology : public TTechnology {
    PLUVO_CLASS(TSelectTechnology, TTechnology)
public:
    void DoIt() override;
    int SelIndex() const { return m_selIndex; }
    void SetSelIndex(int i) { m_selIndex = i; }
    TTool *ElseTool() const { return m_elseTool; }
    // Holds the tool and adds it as a child (unless it is one already); a
    // tool held before stays a child.
    void SetElseTool(TTool *tool) { m_elseTool.select(*this, tool); }

private:
    int m_selIndex = 0;
    ChildField<TTool> m_elseTool;
};

} // namespace pluvo
