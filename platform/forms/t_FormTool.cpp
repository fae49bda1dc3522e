/*
 * Ties tool windows to the tools that own them, without needing a real window. A form tool makes
 * its form on first use, through the installed factory or as a plain form, binds the form's events
 * to its own virtual handlers and forwards its window properties to it. Window notices enter
 * through the form's Notify functions, reach the tool, and several end as tm_Run messages naming a
 * script file. The form factory, the modal answerer and the folder hook each sit in one slot
 * shared by the whole program. Frames, a version pair, a folder chooser and a map target use the
 * same property tables.
 */
#include "platform/forms/t_FormTool.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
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
    // Marked as not stored: the link is weak, and SetForm sets it whenever a tool takes the form.
    t.add("Tool", &Self::Tool, &Self::SetTool).stored(false);
    t.add("IsPossibleToClose", &Self::IsPossibleToClose, &Self::SetIsPossibleToClose);
    t.add("AcceptDropFiles", &Self::AcceptDropFiles, &Self::SetAcceptDropFiles);
    // Read-only, because the flag follows StartSizeMove and EndSizeMove alone.
    t.readOnly("SizeMove", &Self::SizeMove);
}

namespace {

// The slot is a function-local static, so it is built on the first call and can be filled during
// start-up, whatever the order in which files are initialised.
TPLUVOForm::ModalAnswerer &modalAnswererSlot()
{
    static TPLUVOForm::ModalAnswerer answerer;
    return answerer;
}

} // namespace

// Replaces the answerer for all forms at once. An empty function removes it, and ShowModal then
// answers 1.
void TPLUVOForm::SetModalAnswerer(ModalAnswerer answerer)
{
    modalAnswererSlot() = std::move(answerer);
}

const TPLUVOForm::ModalAnswerer &TPLUVOForm::modalAnswerer()
{
    return modalAnswererSlot();
}

int TPLUVOForm::ShowModal()
{
    m_modalResult = 0;
    const ModalAnswerer &answer = modalAnswerer();
    if (!answer)
        return m_modalResult = 1;
    // The answer may free the form (with its tool): it is asked again
    // before the result is kept.
    WeakRef<TPLUVOForm> self(this);
    // The returned number is the one that counts: it overwrites a result the answerer set on the
    // form through SetModalResult, and it is returned even when the form is gone.
    const int result = answer(*this);
    if (self.get())
        m_modalResult = result;
    return result;
}

// With no handler bound the answer is true. IsPossibleToClose plays no part here, so a caller has
// to ask it separately.
bool TPLUVOForm::NotifyCloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(canClose);
    return canClose;
}

// The sizes are passed by reference, so a handler may adjust them as well as refuse. With no
// handler they stay as they were and the resize is allowed.
bool TPLUVOForm::NotifyCanResize(int &newWidth, int &newHeight)
{
    bool resize = true;
    if (OnCanResize)
        OnCanResize(newWidth, newHeight, resize);
    return resize;
}

void TPLUVOForm::NotifyConstrainedResize(int &minWidth, int &minHeight, int &maxWidth, int &maxHeight)
{
    if (OnConstrainedResize)
        OnConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
}

void TPLUVOForm::NotifyResize()
{
    if (OnResize)
        OnResize();
}

void TPLUVOForm::NotifyShow()
{
    if (OnShow)
        OnShow();
}

void TPLUVOForm::StartSizeMove()
{
    // The flag changes before the handler is called, here and in EndSizeMove, so a handler that
    // reads SizeMove sees the new state.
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
    // Two dropped files give three messages: the two names, then the empty end mark. An empty list
    // still posts the end mark.
    for (const QString &name : fullNames)
        tool->PostTextMsg(tm_DropFile, name, tool);
    tool->PostTextMsg(tm_DropFile, QString(), tool);
}

void TPluvo_Frame::declareProperties(PropertyTable<TPluvo_Frame> &t)
{
    t.add("Tool", &Self::Tool, &Self::SetTool).stored(false);
    t.add("AcceptDropFiles", &Self::AcceptDropFiles, &Self::SetAcceptDropFiles);
}

// Differs from the form's version: no end mark follows the last file, and each name is shown even
// when the frame has no tool.
void TPluvo_Frame::DropFiles(const QStringList &fullNames)
{
    if (!m_acceptDropFiles)
        return;
    for (const QString &name : fullNames) {
        // The weak link is read again for each name, so a tool freed part-way through gets no
        // further messages.
        if (TTool *tool = Tool())
            tool->PostTextMsg(tm_DropFile, name, tool);
        port::showMessage(name);
    }
}

void TVersionInfoElement::declareProperties(PropertyTable<TVersionInfoElement> &t)
{
    t.add("MajorVersion", &Self::MajorVersion, &Self::SetMajorVersion);
    t.add("MinorVersion", &Self::MinorVersion, &Self::SetMinorVersion);
    // Computed from the two numbers on each read, so it has no setter: 3 and 12 give "3.12".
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
    // An installed hook replaces everything below, including the folder check and the default
    // caption. It gets m_directory by reference, so it may change the folder even when it answers
    // false.
    if (selectDirectoryHook()) {
        m_result = selectDirectoryHook()(m_caption, QString(), m_directory);
        return;
    }
    m_result = false;
    // A folder that is not there is not offered as the start.
    QString folder = m_directory;
    // DiskPath serves the test only; the chooser is given the folder as it was set. An empty
    // folder skips the test.
    if (!folder.isEmpty() && !QFileInfo(DiskPath(folder)).isDir())
        folder.clear();
    // The fallback applies to this call only; m_caption itself stays empty.
    const QString caption = m_caption.isEmpty() ? QStringLiteral("Výběr složky") : m_caption;
    // m_directory is written on both branches, so m_result alone tells whether a folder was
    // chosen.
    if (port::host().chooseFolder(caption, folder)) {
        m_directory = folder;
        m_result = true;
    } else {
        m_directory = folder;
    }
}
PLUVO_DEFINE_CLASS(TFormTool, TInterfaceTool, "t_FormTool")
PLUVO_DEFINE_CLASS(TMapViewTarget, TOwnerEntity, "t_FormTool")

void PostScriptRun(TElement *sender, const QString &scriptFile, bool pump)
{
    // Event handlers call this without checking their script property, so an unset script ends
    // here, with nothing posted and no pumping.
    if (scriptFile.isEmpty())
        return;
    TPluvoTextMessage::CreateText(tm_Run, sender, nullptr, scriptFile)->Post();
    // Pumping is not limited to the script just posted: other waiting messages are handled too, so
    // callers must expect their own state to change before this returns.
    if (pump)
        ProcessPendingMessages();
}

namespace {

TFormTool::FormFactory &formFactory()
{
    static TFormTool::FormFactory factory;
    return factory;
}

} // namespace

void TFormTool::SetDefaultFormFactory(FormFactory factory)
{
    formFactory() = std::move(factory);
}

const TFormTool::FormFactory &TFormTool::defaultFormFactory()
{
    return formFactory();
}

void TFormTool::declareProperties(PropertyTable<TFormTool> &t)
{
    t.add("ManualSetting", &Self::ManualSetting, &Self::SetManualSetting);
    t.add("Caption", &Self::Caption, &Self::SetCaption);
    t.add("Left", &Self::Left, &Self::SetLeft);
    t.add("Top", &Self::Top, &Self::SetTop);
    t.add("Width", &Self::Width, &Self::SetWidth);
    t.add("Height", &Self::Height, &Self::SetHeight);
    t.add("Autosize", &Self::Autosize, &Self::SetAutosize);
    // Reading this does not make the form (no form reads as false), but writing it does, through
    // SetVisible.
    t.add("Visible", &Self::VisibleProp, &Self::SetVisibleProp).stored(false);
    t.add("AcceptDropFiles", &Self::AcceptDropFiles, &Self::SetAcceptDropFiles);
    t.add("StayOnTop", &Self::StayOnTop, &Self::SetStayOnTop);
    t.add("OnCreateScript", &Self::OnCreateScript, &Self::SetOnCreateScript);
    t.add("OnCloseScript", &Self::OnCloseScript, &Self::SetOnCloseScript);
    t.add("OnShowScript", &Self::OnShowScript, &Self::SetOnShowScript);
    t.add("OnResizeScript", &Self::OnResizeScript, &Self::SetOnResizeScript);
    t.add("OnConstrainedResizeScript", &Self::OnConstrainedResizeScript, &Self::SetOnConstrainedResizeScript);
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("AlphaBlend", &Self::AlphaBlend, &Self::SetAlphaBlend);
    t.add("AlphaBlendValue", &Self::AlphaBlendValue, &Self::SetAlphaBlendValue);
    t.add("TransparentColor", &Self::TransparentColor, &Self::SetTransparentColor);
    t.add("TransparentColorValue", &Self::TransparentColorValue, &Self::SetTransparentColorValue);
    // Write-only: the value goes straight to the form and the tool keeps no copy.
    t.writeOnly("ModalResult", &Self::SetModalResult);
}

// This body runs before the member m_form is destroyed, so the form is still whole while its
// events and tool link are cleared, and it is freed only afterwards.
TFormTool::~TFormTool()
{
    // The form's window goes with the tool; its bound events must not
    // reach the tool while it is taken down.
    if (TPLUVOForm *form = m_form.get()) {
        form->OnCloseQuery = nullptr;
        form->OnCanResize = nullptr;
        form->OnConstrainedResize = nullptr;
        form->OnResize = nullptr;
        form->OnShow = nullptr;
        form->SetTool(nullptr);
    }
}

void TFormTool::CreateForm()
{
    TPLUVOForm *form = nullptr;
    // A factory may answer null for a tool it has no form for; the plain form below then takes
    // over.
    if (const FormFactory &factory = defaultFormFactory())
        form = factory(*this);
    if (!form)
        form = new TPLUVOForm;
    // The bound handlers find this tool through the form's Tool(), so SetForm must have run before
    // the first event arrives.
    SetForm(form);
    BindFormEvents(form);
}

// The flag stops recursion while the form is being made. If a factory calls SetWidth(400) on the
// tool, the nested GetForm answers null as long as no form has been set, so the write is dropped
// instead of starting a second form.
TPLUVOForm *TFormTool::GetForm()
{
    if (!m_form.get() && !m_creatingForm) {
        m_creatingForm = true;
        try {
            CreateForm();
        } catch (...) {
            // Without this reset, one failed attempt would leave the tool unable to make a form
            // ever after.
            m_creatingForm = false;
            throw;
        }
        m_creatingForm = false;
    }
    return m_form.get();
}

// Null is accepted: it leaves the tool without a form until the next GetForm makes another.
void TFormTool::SetForm(TPLUVOForm *form)
{
    m_form.replace(*this, form);
    if (form)
        form->SetTool(this);
}

void TFormTool::BindFormEvents(TPLUVOForm *form)
{
    if (!form)
        return;
    // The handlers are reached through the form's tool, so a form that
    // outlives its tool calls nothing.
    auto toolOf = [form] { return dynamic_cast<TFormTool *>(form->Tool()); };
    // The lambdas hold a plain form pointer, which stays good because the form itself stores them;
    // they must not be copied to something that outlives it. If the tool is gone or is no form
    // tool, nothing is called and the Notify defaults stand.
    form->OnCloseQuery = [toolOf](bool &canClose) {
        if (TFormTool *tool = toolOf())
            tool->OnFormCloseQuery(canClose);
    };
    form->OnCanResize = [toolOf](int &w, int &h, bool &resize) {
        if (TFormTool *tool = toolOf())
            tool->OnFormCanResize(w, h, resize);
    };
    form->OnConstrainedResize = [toolOf](int &minW, int &minH, int &maxW, int &maxH) {
        if (TFormTool *tool = toolOf())
            tool->OnFormConstrainedResize(minW, minH, maxW, maxH);
    };
    form->OnResize = [toolOf] {
        if (TFormTool *tool = toolOf())
            tool->OnFormResize();
    };
    form->OnShow = [toolOf] {
        if (TFormTool *tool = toolOf())
            tool->OnFormShow();
    };
}

// What gets placed is the tool the base class answers, not the argument. A successful add also
// makes the form if there is none yet.
TTool *TFormTool::AddTool(TTool *tool)
{
    TTool *added = TInterfaceTool::AddTool(tool);
    if (added)
        if (TPLUVOForm *form = GetForm())
            form->PlaceTool(added);
    return added;
}

// Hiding goes through GetForm as well, so even SetVisible(false) makes a missing form.
void TFormTool::SetVisible(bool on)
{
    if (TPLUVOForm *form = GetForm())
        form->SetVisible(on);
}

void TFormTool::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    // The base class goes first and takes the pointer by reference, so it may handle the message
    // or clear it; both are checked before the code is read.
    TInterfaceTool::HandleMessage(message, handled);
    if (handled || !message)
        return;
    switch (message->Message()) {
    case tm_Show:
        on_tm_Show(message, handled);
        break;
    case tm_Hide:
        on_tm_Hide(message, handled);
        break;
    case tm_DropFile:
        // The cast gives null when the message is not a text message, so an override of
        // on_tm_DropFile must accept null.
        on_tm_DropFile(dynamic_cast<TPluvoTextMessage *>(message));
        break;
    default:
        break;
    }
}

void TFormTool::on_tm_Show(TPluvoMessage *&, bool &)
{
    SetVisible(true);
}

void TFormTool::on_tm_Hide(TPluvoMessage *&, bool &)
{
    SetVisible(false);
}

// Allows every size and leaves both numbers alone; a subclass overrides this to limit them.
void TFormTool::OnFormCanResize(int &, int &, bool &resize)
{
    resize = true;
}

void TFormTool::OnFormConstrainedResize(int &, int &, int &, int &)
{
    // The script is pumped, so it runs before the window gets its limits back, but the limits are
    // not passed to it and stay unchanged.
    PostScriptRun(this, m_onConstrainedResizeScript, true);
}

void TFormTool::OnFormResize()
{
    PostScriptRun(this, m_onResizeScript, true);
}

void TFormTool::OnFormCloseQuery(bool &canClose)
{
    // The script is posted without pumping, so it runs after this answer has been given and cannot
    // veto the close. Only an override can refuse.
    canClose = true;
    PostScriptRun(this, m_onCloseScript, false);
}

void TFormTool::OnFormShow()
{
    PostScriptRun(this, m_onShowScript, true);
}

void TFormTool::SetOnCreateScript(const QString &file)
{
    // Setting the same name again does not run the script again; setting it empty first and then
    // to the name does.
    if (file == m_onCreateScript)
        return;
    // Stored before the script runs, so a script that sets this property to its own name stops at
    // the test above instead of starting itself over.
    m_onCreateScript = file;
    PostScriptRun(this, file, true);
}

// The window properties go to the form (made on first use).
#define VOREM_FORM_PROPERTY(Type, Getter, Setter, FormGetter, FormSetter)                                    \
    Type TFormTool::Getter() const                                                                           \
    {                                                                                                        \
        TPLUVOForm *form = const_cast<TFormTool *>(this)->GetForm();                                         \
        return form ? form->FormGetter() : Type();                                                           \
    }                                                                                                        \
    void TFormTool::Setter(Type value)                                                                       \
    {                                                                                                        \
        if (TPLUVOForm *form = GetForm())                                                                    \
            form->FormSetter(value);                                                                         \
    }

// Even the const getters can make the form, hence the cast in the macro. Reading AlphaBlendValue
// on a fresh tool therefore gives a plain form's default of 255; the fallback of 0 appears only
// when GetForm answers null, as during creation.
VOREM_FORM_PROPERTY(int, Left, SetLeft, Left, SetLeft)
VOREM_FORM_PROPERTY(int, Top, SetTop, Top, SetTop)
VOREM_FORM_PROPERTY(int, Width, SetWidth, Width, SetWidth)
VOREM_FORM_PROPERTY(int, Height, SetHeight, Height, SetHeight)
VOREM_FORM_PROPERTY(bool, Autosize, SetAutosize, AutoSize, SetAutoSize)
VOREM_FORM_PROPERTY(bool, AcceptDropFiles, SetAcceptDropFiles, AcceptDropFiles, SetAcceptDropFiles)
VOREM_FORM_PROPERTY(bool, StayOnTop, SetStayOnTop, StayOnTop, SetStayOnTop)
VOREM_FORM_PROPERTY(int, Color, SetColor, Color, SetColor)
VOREM_FORM_PROPERTY(bool, AlphaBlend, SetAlphaBlend, AlphaBlend, SetAlphaBlend)
VOREM_FORM_PROPERTY(int, AlphaBlendValue, SetAlphaBlendValue, AlphaBlendValue, SetAlphaBlendValue)
VOREM_FORM_PROPERTY(bool, TransparentColor, SetTransparentColor, TransparentColor, SetTransparentColor)
VOREM_FORM_PROPERTY(int, TransparentColorValue, SetTransparentColorValue, TransparentColorValue,
                    SetTransparentColorValue)
#undef VOREM_FORM_PROPERTY

QString TFormTool::Caption() const
{
    // Written out by hand because the macro's setters take their value by copy, while the caption
    // is passed by const reference.
    TPLUVOForm *form = const_cast<TFormTool *>(this)->GetForm();
    return form ? form->Caption() : QString();
}

void TFormTool::SetCaption(const QString &caption)
{
    if (TPLUVOForm *form = GetForm())
        form->SetCaption(caption);
}

void TFormTool::SetModalResult(int result)
{
    if (TPLUVOForm *form = GetForm())
        form->SetModalResult(result);
}

void TMapViewTarget::declareProperties(PropertyTable<TMapViewTarget> &t)
{
    // Write-only, since assigning it acts as a command to fit the view; the tool keeps the
    // resulting box, not the element.
    t.writeOnly("ElementForProjection", &TMapViewTarget::SetElementForProjection);
}

void TMapViewTarget::SetElementForProjection(TElement *element)
{
    auto *entity = dynamic_cast<TRectEntity *>(element);
    // Null, an element that is not a rectangle entity, and an invalid one all end here, leaving
    // the last fitted box in place.
    if (!entity || !entity->IsValid())
        return;
    // The order is both minimums, then both maximums: a box from (10, 20) to (30, 50) goes in as
    // 10, 20, 30, 50, with no margin added. The call is virtual, so a window's override does the
    // fitting, while the base class only remembers the box.
    ProjectRectangle({entity->MinX(), entity->MinY(), entity->MaxX(), entity->MaxY()});
}

} // namespace pluvo
