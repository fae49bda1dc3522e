#include "app/shell/controls/t_ToolActions.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/t_Tool.h"

#include <QAction>
#include <QKeySequence>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPluvoAction, TOwnerElement, "t_ToolActions")
PLUVO_DEFINE_CLASS(TScriptAction, TPluvoAction, "t_ToolActions")
PLUVO_DEFINE_CLASS(TToolAction, TPluvoAction, "t_ToolActions")

// ------------------------------------------------------------- TPluvoAction

void TPluvoAction::declareProperties(PropertyTable<TPluvoAction> &t)
{
    t.add("CLient", &Self::CLient, &Self::SetCLient);
}

TPluvoAction::TPluvoAction() : m_action(std::make_unique<QAction>())
{
    // The action reaches its element by reference number: a handler that
    // freed the element meanwhile leaves nothing to run.
    const qint32 ref = ElementHandles::refOf(this);
    QObject::connect(m_action.get(), &QAction::triggered, [ref](bool) {
        auto *self = dynamic_cast<TPluvoAction *>(ElementHandles::elementOf(ref));
        if (!self)
            return;
        ++self->m_executing;
        self->Execute();
        if ((self = dynamic_cast<TPluvoAction *>(ElementHandles::elementOf(ref))))
            --self->m_executing;
    });
}

TPluvoAction::~TPluvoAction()
{
    // An action freed by its own execution (a script that empties the
    // group) is in the middle of its Qt signal: the Qt action goes once the
    // signal has returned.
    if (m_executing > 0)
        m_action.release()->deleteLater();
}

void TPluvoAction::Execute()
{
    if (OnExecute)
        OnExecute(*this);
}

void TPluvoAction::SetName(const QString &name)
{
    TOwnerElement::SetName(name);
    m_action->setObjectName(name);
}

QString TPluvoAction::Caption() const
{
    return m_action->text();
}

void TPluvoAction::SetCaption(const QString &caption)
{
    m_action->setText(caption);
}

QString TPluvoAction::Hint() const
{
    // The tool tip reads the caption while none is set; the status tip
    // holds exactly the hint.
    return m_action->statusTip();
}

void TPluvoAction::SetHint(const QString &hint)
{
    m_action->setToolTip(hint);
    m_action->setStatusTip(hint);
}

bool TPluvoAction::Checked() const
{
    return m_action->isChecked();
}

void TPluvoAction::SetChecked(bool on)
{
    m_action->setChecked(on);
}

bool TPluvoAction::ActionVisible() const
{
    return m_action->isVisible();
}

void TPluvoAction::SetActionVisible(bool on)
{
    m_action->setVisible(on);
}

QString TPluvoAction::ShortCutText() const
{
    return m_action->shortcut().toString(QKeySequence::PortableText);
}

void TPluvoAction::SetShortCutText(const QString &text)
{
    m_action->setShortcut(QKeySequence::fromString(text, QKeySequence::PortableText));
}

void TPluvoAction::SetImageIndex(int index)
{
    m_imageIndex = index;
    if (OnImageIndexChanged)
        OnImageIndexChanged(*this);
}

// ------------------------------------------------------------ TScriptAction

void TScriptAction::declareProperties(PropertyTable<TScriptAction> &t)
{
    t.add("Script", &Self::Script, &Self::SetScript);
}

void TScriptAction::Execute()
{
    const qint32 ref = ElementHandles::refOf(this);
    TPluvoAction::Execute();
    auto *self = dynamic_cast<TScriptAction *>(ElementHandles::elementOf(ref));
    if (!self || self->m_script.isEmpty())
        return;
    // The line-mode interpreter belongs to the script language; it is made
    // by its class name.
    const ClassInfo *c = GetRegisteredClass(QStringLiteral("TCommandLine"));
    if (!c || !c->create || !c->inheritsFrom(TTool::staticClass()))
        return;
    auto *interpreter = static_cast<TTool *>(c->create());
    const qint32 interpreterRef = ElementHandles::refOf(interpreter);
    interpreter->SetPropertyStringByName(QStringLiteral("FileName"), ExpandProgramPath(self->m_script));
    interpreter->DoIt();
    // The script may have freed its interpreter.
    delete ElementHandles::elementOf(interpreterRef);
}

// -------------------------------------------------------------- TToolAction

void TToolAction::declareProperties(PropertyTable<TToolAction> &t)
{
    t.add("DirectExecute", &Self::DirectExecute, &Self::SetDirectExecute);
    t.add("PluvoMonitor", &Self::PluvoMonitor, &Self::SetPluvoMonitor);
}

void TToolAction::SetTool(TTool *tool)
{
    m_tool = tool;
    if (tool && StoredName() == ClassName())
        SetName(QStringLiteral("Action_") + tool->GetName());
}

void TToolAction::SetCLient(bool on)
{
    TPluvoAction::SetCLient(on);
    if (TTool *tool = Tool())
        tool->SetClient(on);
}

void TToolAction::Execute()
{
    const qint32 ref = ElementHandles::refOf(this);
    TPluvoAction::Execute();
    auto *self = dynamic_cast<TToolAction *>(ElementHandles::elementOf(ref));
    if (!self || !self->m_directExecute)
        return;
    if (TTool *tool = self->Tool())
        tool->DoIt();
}

} // namespace pluvo
