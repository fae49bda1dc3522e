/*
 * Keeps a list of tools inside a tool, builds them from models and passes life-cycle calls on to
 * them. The list is made lazily: some methods go through GetTools, which creates it, while others
 * test m_tools or loop up to ToolCount, which is 0 without a list. Child tools are built from the
 * models held in the technology's own tool model, and their values are written back before they
 * are freed. The running classes hand their Input to a tool, run it and take over its Output.
 */
#include "platform/core/tools/t_Technology.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_Models.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TTools, TEnvelopeEntity, "t_Tool")

// -------------------------------------------------------------- TTechnology

PLUVO_DEFINE_CLASS(TTechnology, TTool, "t_Tool")

void TTechnology::declareProperties(PropertyTable<TTechnology> &t)
{
    t.add("ActiveTool", &Self::ActiveToolProp, &Self::SetActiveToolProp).stored(false);
    t.writeOnly("ToolToAdd", &Self::SetToolToAdd);
    t.writeOnly("NewToolByModel", &Self::SetNewToolByModel);
    t.writeOnly("ToolToFree", &Self::SetToolToFree);
    t.writeOnly("ToolToRemove", &Self::SetToolToRemove);
}

TTools *TTechnology::GetTools()
{
    return m_tools.getOrCreate(*this);
}

void TTechnology::SetTools(TTools *tools)
{
    m_tools.replace(*this, tools);
}

TTool *TTechnology::GetTool(int index)
{
    return dynamic_cast<TTool *>(GetTools()->Get(index));
}

void TTechnology::PutTool(int index, TTool *tool)
{
    GetTools()->Put(index, tool);
}

TTool *TTechnology::GetToolByName(const QString &name) const
{
    // Does not create the list, so a lookup by name leaves a technology without tools unchanged.
    return m_tools ? dynamic_cast<TTool *>(m_tools->FindElementName(name)) : nullptr;
}

TTool *TTechnology::GetActiveTool()
{
    // The index comes from a virtual method, and the list may have shrunk since it was set, so the
    // range is checked again here.
    const int i = GetActiveToolIndex();
    if (!m_tools || i < 0 || i >= m_tools->GetCount())
        return nullptr;
    try {
        return dynamic_cast<TTool *>(m_tools->Get(i));
    } catch (...) {
        return nullptr;
    }
}

void TTechnology::SetActiveTool(TTool *tool)
{
    // A tool that is not in the list gives a negative index, for which GetActiveTool answers null.
    m_activeToolIndex = m_tools ? m_tools->IndexOf(tool) : -1;
}

void TTechnology::SetActiveToolIndex(int index)
{
    // With three tools, 0 to 2 are kept, while 3 or -5 become -1, meaning no active tool.
    m_activeToolIndex = (index < 0 || index >= ToolCount()) ? -1 : index;
}

TTool *TTechnology::AddTool(TTool *tool)
{
    GetTools()->AddElement(tool);
    return tool;
}

TTool *TTechnology::InsertTool(int index, TTool *tool)
{
    GetTools()->InsertElement(index, tool);
    return tool;
}

TTool *TTechnology::CreateTool(const QString &className, const QString &name)
{
    // The new element is already in the list when it comes back, so one of a wrong class has to be
    // freed through the list.
    TElement *e = GetTools()->CreateElement(className, name);
    if (auto *tool = dynamic_cast<TTool *>(e))
        return tool;
    // Not a tool: it does not belong in the tool list.
    if (e)
        m_tools->FreeElement(e);
    return nullptr;
}

void TTechnology::RemoveTool(TTool *tool)
{
    if (m_tools)
        m_tools->RemoveElement(tool);
}

void TTechnology::FreeTool(TTool *tool)
{
    if (m_tools && tool)
        m_tools->FreeElement(tool);
}

TTool *TTechnology::CreateToolByModel(TToolModel *model)
{
    if (!model)
        return nullptr;
    const QString className = model->ElementClassName();
    if (className.isEmpty())
        return nullptr;
    const ClassInfo *c = GetRegisteredClass(className);
    if (!c) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Unknown class: ") + className);
        return nullptr;
    }
    // The inheritance test is what allows the static_cast below; a class without a create function
    // cannot be instantiated.
    if (!c->inheritsFrom(TTool::staticClass()) || !c->create) {
        PostTextMsg(tm_AddToProtocol,
                    QStringLiteral("Class: ") + className + QStringLiteral(" is not a Tool"));
        return nullptr;
    }
    auto *tool = static_cast<TTool *>(c->create());
    tool->SetName(model->GetName());
    AddTool(tool);
    const QString attachTo = model->AttachToPropertyName();
    // The property belongs to this technology, not to the new tool, and receives the tool as an
    // integer handle.
    if (!attachTo.isEmpty())
        SetPropertyIntByName(attachTo, ElementHandles::refOf(tool));
    // The model has to be attached first: CreateSelfByModel finds it through SelfModel and without
    // it would merely write a protocol line. For a nested technology this call goes on to build
    // its tools in turn.
    tool->SetSelfModel(model);
    tool->CreateSelfByModel();
    return tool;
}

bool TTechnology::IsPossibleToQuit()
{
    // Stops at the first tool that refuses, since asking for permission to quit needs no answer
    // from the others.
    for (int i = 0; i < ToolCount(); ++i)
        if (TTool *tool = dynamic_cast<TTool *>(m_tools->Get(i)))
            if (!tool->IsPossibleToQuit())
                return false;
    return true;
}

bool TTechnology::ReadyForZeroActivity()
{
    // Every tool is asked, also after a refusal: each one marks itself.
    bool ready = TTool::ReadyForZeroActivity();
    for (int i = 0; i < ToolCount(); ++i)
        if (TTool *tool = dynamic_cast<TTool *>(m_tools->Get(i)))
            ready = tool->ReadyForZeroActivity() && ready;
    return ready;
}

void TTechnology::EndZeroActivity()
{
    TTool::EndZeroActivity();
    for (int i = 0; i < ToolCount(); ++i)
        if (TTool *tool = dynamic_cast<TTool *>(m_tools->Get(i)))
            tool->EndZeroActivity();
}

void TTechnology::CreateSelfByModel()
{
    // The base call takes the dynamic flag from the model, so it must come before the test. A
    // dynamic technology gets no tools here; they wait for a separate call of CreateDynamicPart.
    TTool::CreateSelfByModel();
    if (SelfModel() && !DynamicTool())
        CreateDynamicPart();
}

void TTechnology::CreateDynamicPart()
{
    TToolModel *model = SelfModel();
    if (!model || model->NoModelTools())
        return;
    // Loops over a copy of the children, because building a tool sets properties and runs links,
    // and a change to the model's list must not upset the iteration.
    for (TElement *m : std::vector<TElement *>(model->ModelTools()->Children()))
        if (auto *toolModel = dynamic_cast<TToolModel *>(m))
            CreateToolByModel(toolModel);
}

void TTechnology::DestroyDynamicPart()
{
    // Has to come before FreeAll, as it reads the current property values from the tools that are
    // about to go.
    UpdateModel();
    if (m_tools)
        m_tools->FreeAll();
}

void TTechnology::UpdateModel()
{
    TTool::UpdateModel();
    for (int i = 0; i < ToolCount(); ++i)
        if (TTool *tool = dynamic_cast<TTool *>(m_tools->Get(i)))
            tool->UpdateModel();
}

void TTechnology::on_tm_EndTask(TPluvoMessage *&message, bool &handled)
{
    // A missing message or a sender that is no tool becomes null, which FreeTool ignores. The
    // message counts as handled in either case.
    FreeTool(dynamic_cast<TTool *>(message ? message->Sender() : nullptr));
    handled = true;
}

// ----------------------------------------------------------- TSeqTechnology

PLUVO_DEFINE_CLASS_NOPROPS(TSeqTechnology, TTechnology, "t_Tool")

void TSeqTechnology::DoIt()
{
    TTool::DoIt();
    if (NoElements())
        return;
    for (int i = 0; i < ToolCount(); ++i) {
        auto *tool = dynamic_cast<TTool *>(m_tools->Get(i));
        if (!tool)
            continue;
        m_activeToolIndex = i;
        // The technology's parameter list is shared: the tool becomes one
        // more owner of it.
        tool->SetParameters(GetParameters());
        // The technology's own Input carries the value along the chain. With input x and a first
        // tool that outputs y, the second tool gets y; a null output is passed on just the same.
        // After the run Input holds the last tool's output, so another run needs its input set
        // again.
        tool->SetInput(Input());
        tool->DoIt();
        SetOutput(tool->Output());
        SetInput(tool->Output());
    }
}

// -------------------------------------------------------- TSelectTechnology

PLUVO_DEFINE_CLASS(TSelectTechnology, TTechnology, "t_Tool")

void TSelectTechnology::declareProperties(PropertyTable<TSelectTechnology> &t)
{
    t.add("SelIndex", &Self::SelIndex, &Self::SetSelIndex);
    t.add("ElseTool", &Self::ElseTool, &Self::SetElseTool);
}

void TSelectTechnology::DoIt()
{
    TTool *chosen = nullptr;
    // With three tools, SelIndex 0 to 2 picks from the list; another index, or an entry that is no
    // tool, falls to ElseTool. If that is missing too, the method returns and Output stays as it
    // was.
    if (m_selIndex >= 0 && m_selIndex < ToolCount())
        chosen = dynamic_cast<TTool *>(m_tools->Get(m_selIndex));
    if (!chosen)
        chosen = ElseTool();
    if (!chosen)
        return;
    chosen->SetInput(Input());
    chosen->DoIt();
    SetOutput(chosen->Output());
}

} // namespace pluvo
