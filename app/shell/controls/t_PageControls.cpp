/*
 * Builds tabbed pages for frames and forms whose contents are tools. A page tool owns a tab sheet
 * as its control, and its tool name doubles as the tab title. Both hosts keep one tab widget
 * filling their area, and their AddTool first lets the base class take the tool, then hands page
 * tools to PlacePage. Renaming a page later updates the title through the sheet's widget parents.
 */
#include "app/shell/controls/t_PageControls.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/forms/ui/ControlMapping.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TPluvoFormPage, vorem::shell::TControlTool, "t_PageControls")
PLUVO_DEFINE_CLASS(TPluvoPageFrame, vorem::shell::TPluvoFrame, "t_PageControls")
PLUVO_DEFINE_CLASS_NOPROPS(TPLUVOPage_Form, vorem::shell::TQtForm, "t_PageControls")
PLUVO_DEFINE_CLASS(TPluvoPageForm, TFormTool, "t_PageControls")

namespace {

QTabWidget *newPageControl(QWidget *parent)
{
    // The cast is unchecked, so the mapping for TPageControl must yield a QTabWidget.
    auto *pages =
        static_cast<QTabWidget *>(vorem::shell::CreateControlWidget(QStringLiteral("TPageControl"), parent));
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);
    return pages;
}

} // namespace

void TPluvoFormPage::CreateControl()
{
    SetControl(vorem::shell::CreateControlWidget(QStringLiteral("TTabSheet")), QStringLiteral("TTabSheet"));
}

void TPluvoFormPage::SetName(const QString &name)
{
    vorem::shell::TControlTool::SetName(name);
    QWidget *sheet = Control();
    if (!sheet)
        return;
    // QTabWidget keeps its sheets in an inner stacked widget, so the sheet's direct parent is not
    // the tab widget and the search must climb. Before the page is placed the loop finds nothing,
    // and PlacePage reads the stored name instead.
    for (QWidget *w = sheet->parentWidget(); w; w = w->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(w)) {
            const int index = pages->indexOf(sheet);
            if (index >= 0)
                pages->setTabText(index, name);
            return;
        }
}

void AddNamedPage(TTechnology &holder, const QString &name)
{
    auto *page = new TPluvoFormPage;
    // Named before it is added, because a page host's AddTool takes the tab title from the name at
    // that moment.
    page->SetName(name);
    holder.AddTool(page);
}

void PlacePage(QTabWidget *pages, TPluvoFormPage *page)
{
    QWidget *sheet = page ? page->Control() : nullptr;
    if (!pages || !sheet)
        return;
    // The count is read before addTab, so numbering starts at zero: the first sheet becomes Tab0,
    // the third Tab2.
    sheet->setObjectName(QStringLiteral("Tab") + QString::number(pages->count()));
    pages->addTab(sheet, page->GetName());
}

// -------------------------------------------------------------- page frame

TPluvoPage_Frame::TPluvoPage_Frame() : m_pages(newPageControl(this)) {}

void TPluvoPageFrame::declareProperties(PropertyTable<TPluvoPageFrame> &t)
{
    t.writeOnly("NewPageName", &Self::SetNewPageName);
}

TPluvoPage_Frame *TPluvoPageFrame::PageFrame()
{
    return dynamic_cast<TPluvoPage_Frame *>(Frame());
}

void TPluvoPageFrame::CreateFrame()
{
    auto *frame = new TPluvoPage_Frame;
    // The frame knows its tool by reference number.
    frame->setProperty("vorem_tool", ElementHandles::refOf(this));
    SetFrame(frame);
}

TTool *TPluvoPageFrame::AddTool(TTool *tool)
{
    TTool *added = vorem::shell::TPluvoFrame::AddTool(tool);
    // Tests the tool the base class returned, not the argument. Other tools get no tab, and
    // without a frame the page is added but not shown.
    if (auto *page = dynamic_cast<TPluvoFormPage *>(added))
        if (TPluvoPage_Frame *frame = PageFrame())
            PlacePage(frame->PageControl(), page);
    return added;
}

// --------------------------------------------------------------- page form

TPLUVOPage_Form::TPLUVOPage_Form() : m_pages(newPageControl(ClientArea())) {}

void TPluvoPageForm::declareProperties(PropertyTable<TPluvoPageForm> &t)
{
    t.writeOnly("NewPageName", &Self::SetNewPageName);
    t.add("ActivePageIndex", &Self::ActivePageIndex, &Self::SetActivePageIndex).stored(false);
}

TPLUVOPage_Form *TPluvoPageForm::PageForm()
{
    return dynamic_cast<TPLUVOPage_Form *>(GetForm());
}

void TPluvoPageForm::CreateForm()
{
    // Without a desktop the tool has no form, as other form tools.
    if (!vorem::shell::DesktopWidgetsAvailable())
        return;
    auto *form = new TPLUVOPage_Form;
    SetForm(form);
    form->SetIsPossibleToClose(false);
    BindFormEvents(form);
}

int TPluvoPageForm::ActivePageIndex()
{
    TPLUVOPage_Form *form = PageForm();
    // Gives -1 without a form, and also when the tab widget has no pages.
    return form && form->PageControl() ? form->PageControl()->currentIndex() : -1;
}

void TPluvoPageForm::SetActivePageIndex(int index)
{
    // Qt ignores an index outside the existing tabs, leaving the current page as it was.
    if (TPLUVOPage_Form *form = PageForm(); form && form->PageControl())
        form->PageControl()->setCurrentIndex(index);
}

TTool *TPluvoPageForm::AddTool(TTool *tool)
{
    TTool *added = TFormTool::AddTool(tool);
    if (auto *page = dynamic_cast<TPluvoFormPage *>(added))
        if (TPLUVOPage_Form *form = PageForm())
            PlacePage(form->PageControl(), page);
    return added;
}

} // namespace pluvo
