/*
 * Keeps a numbered list of a layer's elements for a window that is built elsewhere through a
 * factory. TGeometryListForm holds the layer, item text, map and button tools, and passes them to
 * the TGeometryList_Form it creates, which rebuilds its items from the layer and tells the
 * attached view through changed(). Choices come back the other way: a selected item moves the map,
 * a pressed button runs its tool and refills the list. Captions are built during the fill, so the
 * item text has to reach the form before the layer does.
 */
#include "platform/forms/t_GeometryList.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

// --------------------------------------------------------- TGeometryList_Form

PLUVO_DEFINE_CLASS_NOPROPS(TGeometryList_Form, TPLUVOForm, "t_GeometryList")

namespace {
// A function-local static is built on first use, so the factory can be set during the static
// initialisation of another unit. It is empty until then, which SetVisible tests for.
TGeometryList_Form::WindowFactory &windowFactory()
{
    static TGeometryList_Form::WindowFactory factory;
    return factory;
}
} // namespace

void TGeometryList_Form::SetWindowFactory(WindowFactory factory)
{
    windowFactory() = std::move(factory);
}

void TGeometryList_Form::DetachView(GeometryListView *view)
{
    // A call from a view that is no longer the current one must not detach the current one.
    if (m_view == view)
        m_view = nullptr;
}

void TGeometryList_Form::SetVisible(bool on)
{
    TPLUVOForm::SetVisible(on);
    if (on && !m_view && windowFactory())
        m_view = windowFactory()(*this);
    changed();
}

void TGeometryList_Form::changed()
{
    if (m_view)
        m_view->FormChanged();
}

void TGeometryList_Form::beforeFree()
{
    // The pointer is cleared before the call, so a DetachView or changed() that comes back from
    // the view finds nothing to act on.
    if (GeometryListView *view = std::exchange(m_view, nullptr))
        view->FormGone();
    TPLUVOForm::beforeFree();
}

void TGeometryList_Form::SetLayer(TElement *layer)
{
    m_layer = layer;
    Fill();
}

void TGeometryList_Form::SetB1Tool(TTool *tool)
{
    m_b1Tool = tool;
    changed();
}

void TGeometryList_Form::SetB2Tool(TTool *tool)
{
    m_b2Tool = tool;
    changed();
}

QString TGeometryList_Form::B1Caption() const
{
    TTool *tool = m_b1Tool;
    return tool ? tool->GetName() : QString();
}

QString TGeometryList_Form::B2Caption() const
{
    TTool *tool = m_b2Tool;
    return tool ? tool->GetName() : QString();
}

void TGeometryList_Form::Fill()
{
    // Emptied before the layer is checked, so a null layer or one that is not a TEntity leaves an
    // empty list, which the view is still told about.
    m_items.clear();
    auto *layer = dynamic_cast<TEntity *>(m_layer.get());
    if (!layer) {
        changed();
        return;
    }
    m_items.reserve(size_t(layer->GetCount()));
    int number = 0;
    for (TElement *element : layer->Children())
        m_items.push_back(
            {QString::number(++number) + QLatin1Char('.') + m_itemText, WeakRef<TElement>(element)});
    changed();
}

void TGeometryList_Form::ListSelectItem(int index)
{
    TMapViewTarget *map = m_graphicForm;
    if (!map || index < 0 || size_t(index) >= m_items.size())
        return;
    auto *entity = dynamic_cast<TRectEntity *>(m_items[size_t(index)].element.get());
    if (!entity || !entity->IsValid())
        return;
    // A box from (100, 200) to (150, 260) is passed on as (90, 190) to (160, 270). A single point
    // still gets an area of 20 by 20 instead of an empty one.
    constexpr double margin = 10.0;
    map->ProjectRectangle(
        {entity->MinX() - margin, entity->MinY() - margin, entity->MaxX() + margin, entity->MaxY() + margin});
    ProcessPendingMessages();
}

void TGeometryList_Form::ButtonClick(int button)
{
    TTool *tool = button == 1 ? m_b1Tool.get() : button == 2 ? m_b2Tool.get() : nullptr;
    if (!tool)
        return;
    tool->DoIt();
    Fill();
}

bool TGeometryList_Form::FormCloseQuery()
{
    if (TTool *tool = Tool())
        PostMsg(tm_QuitTask, tool, nullptr, false);
    return true;
}

// ---------------------------------------------------------- TGeometryListForm

PLUVO_DEFINE_CLASS(TGeometryListForm, TFormTool, "t_GeometryList")

void TGeometryListForm::declareProperties(PropertyTable<TGeometryListForm> &t)
{
    t.add("GraphicForm", &Self::GraphicForm, &Self::SetGraphicForm);
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("B1Tool", &Self::B1Tool, &Self::SetB1Tool);
    t.add("B2Tool", &Self::B2Tool, &Self::SetB2Tool);
}

TGeometryList_Form *TGeometryListForm::ListForm() const
{
    return dynamic_cast<TGeometryList_Form *>(Form());
}

void TGeometryListForm::CreateForm()
{
    auto *form = new TGeometryList_Form;
    SetForm(form);
    form->SetItemText(m_text);
    form->SetGraphicForm(m_graphicForm);
    // The layer goes last because SetLayer fills the list at once, using the item text set above.
    form->SetLayer(Input());
}

void TGeometryListForm::DoIt()
{
    SetVisible(true);
    if (TGeometryList_Form *form = ListForm()) {
        form->SetB1Tool(m_b1Tool);
        form->SetB2Tool(m_b2Tool);
    }
}

void TGeometryListForm::SetInput(TElement *input)
{
    TElement *old = Input();
    if (old == input)
        return;
    // The tool holds the layer as one of its owners while it shows it.
    if (old)
        old->RemoveOwner(this);
    TFormTool::SetInput(input);
    if (input)
        input->AddOwner(this);
    if (TGeometryList_Form *form = ListForm())
        form->SetLayer(input);
}

void TGeometryListForm::beforeFree()
{
    // A layer that nothing else holds any more goes with the list.
    if (TElement *input = Input()) {
        // This tool is itself an owner, so it has to withdraw before NoOwners can be true.
        input->RemoveOwner(this);
        if (input->NoOwners())
            delete input;
    }
    TFormTool::beforeFree();
}

void TGeometryListForm::SetGraphicForm(TMapViewTarget *form)
{
    m_graphicForm = form;
    if (TGeometryList_Form *list = ListForm())
        list->SetGraphicForm(form);
}

void TGeometryListForm::SetText(const QString &text)
{
    m_text = text;
    if (TGeometryList_Form *list = ListForm())
        list->SetItemText(text);
}

void TGeometryListForm::SetB1Tool(TTool *tool)
{
    m_b1Tool = tool;
    AddTool(tool);
}

void TGeometryListForm::SetB2Tool(TTool *tool)
{
    m_b2Tool = tool;
    AddTool(tool);
}

} // namespace pluvo
