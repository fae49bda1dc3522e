#include "platform/forms/t_FormTool.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPLUVOForm, TOwnerEntity, "t_FormTool")
PLUVO_DEFINE_CLASS(TPluvo_Frame, TOwnerEntity, "t_FormTool")
PLUVO_DEFINE_CLASS(TVersionInfoElement, TOwnerElement, "t_FormTool")
PLUVO_DEFINE_CLASS(TSelectDirDialog, TTool, "t_FormTool")

void TPLUVOForm::declareProperties(PropertyTable<TPLUVOForm> &t)
{
    t.add("Tool", &Self::Tool, &Self::SetTool).stored(false);
    t.add("IsPossibleToClose", &Self::IsPossibleToClose, &Self::SetIsPossibleToClose);
    t.add("AcceptDropFiles", &Self::AcceptDropFiles, &Self::SetAcceptDropFiles);
    t.readOnly("SizeMove", &Self::SizeMove);
}

void TPLUVOForm::StartSizeMove()
{
    m_sizeMove = true;
    if (OnStartSizeMove)
        OnStartSizeMove();
}

void TPLUVOForm::EndSizeMove()
{
    m_sizeMove = false;
    if (OnEndSizeMove)
        OnEndSizeMove();
}

void TPLUVOForm::DropFiles(const QStringList &fullNames)
{
    TTool *tool = Tool();
    if (!tool || !m_acceptDropFiles)
        return;
    for (const QString &name : fullNames)
        tool->PostTextMsg(tm_DropFile, name, tool);
    tool->PostTextMsg(tm_DropFile, QString(), tool);
}

void TPluvo_Frame::declareProperties(PropertyTable<TPluvo_Frame> &t)
{
    t.add("Tool", &Self::Tool, &Self::SetTool).stored(false);
    t.add("AcceptDropFiles", &Self::AcceptDropFiles, &Self::SetAcceptDropFiles);
}

void TPluvo_Frame::DropFiles(const QStringList &fullNames)
{
    if (!m_acceptDropFiles)
        return;
    for (const QString &name : fullNames) {
        if (TTool *tool = Tool())
            tool->PostTextMsg(tm_DropFile, name, tool);
        port::showMessage(name);
    }
}

void TVersionInfoElement::declareProperties(PropertyTable<TVersionInfoElement> &t)
{
    t.add("MajorVersion", &Self::MajorVersion, &Self::SetMajorVersion);
    t.add("MinorVersion", &Self::MinorVersion, &Self::SetMinorVersion);
    t.readOnly("VersionString", &Self::VersionString);
}

namespace {

TSelectDirDialog::SelectDirectoryHook &selectDirectoryHook()
{
    static TSelectDirDialog::SelectDirectoryHook hook;
    return hook;
}

} // namespace

void TSelectDirDialog::SetSelectDirectoryHook(SelectDirectoryHook hook)
{
    selectDirectoryHook() = std::move(hook);
}

void TSelectDirDialog::declareProperties(PropertyTable<TSelectDirDialog> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("Caption", &Self::Caption, &Self::SetCaption);
    t.add("Left", &Self::Left, &Self::SetLeft);
    t.add("Top", &Self::Top, &Self::SetTop);
    t.add("result", &Self::Result, &Self::SetResult);
}

void TSelectDirDialog::DoIt()
{
    if (selectDirectoryHook()) {
        m_result = selectDirectoryHook()(m_caption, QString(), m_directory);
        return;
    }
    m_result = false;
    // A folder that is not there is not offered as the start.
    QString folder = m_directory;
    if (!folder.isEmpty() && !QFileInfo(DiskPath(folder)).isDir())
        folder.clear();
    const QString caption = m_caption.isEmpty() ? QStringLiteral("Výběr složky") : m_caption;
    if (port::host().chooseFolder(caption, folder)) {
        m_directory = folder;
        m_result = true;
    } else {
        m_directory = folder;
    }
}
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
