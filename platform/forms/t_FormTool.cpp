#include "platform/forms/t_FormTool.h"

#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TPLUVOForm, TOwnerEntity, "t_FormTool")
PLUVO_DEFINE_CLASS_NOPROPS(TFormTool, TTool, "t_FormTool")
PLUVO_DEFINE_CLASS(TGraphicForm, TOwnerEntity, "t_FormTool")

void TFormTool::SetForm(TPLUVOForm *form)
{
    m_form.replace(*this, form);
    if (form)
        form->SetTool(this);
}

void TFormTool::AddTool(TTool *tool)
{
    if (tool && IndexOf(tool) < 0)
        AddElement(tool);
}

void TFormTool::SetVisible(bool on)
{
    if (!Form())
        CreateForm();
    if (TPLUVOForm *form = Form())
        form->SetVisible(on);
}

void TGraphicForm::declareProperties(PropertyTable<TGraphicForm> &t)
{
    t.writeOnly("ElementForProjection", &TGraphicForm::SetElementForProjection);
}

void TGraphicForm::SetElementForProjection(TElement *element)
{
    auto *entity = dynamic_cast<TRectEntity *>(element);
    if (!entity || !entity->IsValid())
        return;
    ProjectRectangle({entity->MinX(), entity->MinY(), entity->MaxX(), entity->MaxY()});
}

} // namespace pluvo
