/*
 * Turns shortcut texts such as "Ctrl+F5" into one number holding key and modifiers, and starts the
 * script bound to a pressed key. A binding keeps its text as typed beside the number parsed from
 * it; a key press is packed into the same form and compared with the numbers of the collection's
 * children. Zero stands for no shortcut throughout, so it must never match. The collection also
 * remembers one actual binding, through which properties edit whichever binding is chosen. The
 * task model and the message group at the end work independently of the shortcuts.
 */
#include "app/shell/tasks/t_ShortCutScripts.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/forms/e_InputEvents.h"

namespace pluvo {

namespace shortcut {

namespace {

// Named keys by their virtual key codes.
const struct {
    // The table serves both directions: names are matched without regard to case, and a code gives
    // back the spelling written here.
    const char *name;
    int key;
} kNamedKeys[] = {
    {"BkSp", 8},   {"Tab", 9},   {"Enter", 13}, {"Esc", 27},    {"Space", 32}, {"PgUp", 33},
    {"PgDn", 34},  {"End", 35},  {"Home", 36},  {"Left", 37},   {"Up", 38},    {"Right", 39},
    {"Down", 40},  {"Ins", 45},  {"Del", 46},
};

// Returns 0 for a name it does not know. A lone "F" is the letter, code 70, because single
// characters are settled before the function keys are tried.
int keyOfName(const QString &name)
{
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return c.unicode();
        return 0;
    }
    if (name.size() >= 2 && name.at(0).toUpper() == QLatin1Char('F')) {
        bool ok = false;
        // F1 to F24 map to 112 to 135, so "F5" gives 116. "F25" falls through to the named keys
        // and ends as 0.
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24)
            return 111 + n;
    }
    for (const auto &named : kNamedKeys)
        if (name.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.key;
    return 0;
}

QString nameOfKey(int key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return QString(QChar(key));
    if (key >= 112 && key <= 135)
        return QStringLiteral("F%1").arg(key - 111);
    for (const auto &named : kNamedKeys)
        if (named.key == key)
            return QString::fromLatin1(named.name);
    return QString();
}

} // namespace

// Every part before the last must be a modifier, in any order and case; one unknown part makes the
// whole text 0. "ctrl+f5" gives 116 with the kCtrl bit set, while "Ctrl+" has an empty key name
// and gives 0, so modifiers alone are no shortcut.
int FromText(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('+'));
    int modifiers = 0;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString part = parts.at(i).trimmed();
        if (part.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            modifiers |= kShift;
        else if (part.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0)
            modifiers |= kCtrl;
        else if (part.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
            modifiers |= kAlt;
        else
            return 0;
    }
    const int key = parts.isEmpty() ? 0 : keyOfName(parts.last().trimmed());
    return key ? key | modifiers : 0;
}

// Modifiers come out in a fixed order, so "alt+ctrl+del" parsed and written back reads
// "Ctrl+Alt+Del". A key without a name gives an empty text, even when modifiers are set.
QString ToText(int shortCut)
{
    const QString key = nameOfKey(shortCut & 0x1fff);
    if (key.isEmpty())
        return QString();
    QString text;
    if (shortCut & kShift)
        text += QStringLiteral("Shift+");
    if (shortCut & kCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortCut & kAlt)
        text += QStringLiteral("Alt+");
    return text + key;
}

int FromKey(int key, int shift)
{
    // The mask keeps the low 13 bits for the key, the same part ToText reads, before the modifier
    // bits are added.
    int shortCut = key & 0x1fff;
    if (shift & ssShift)
        shortCut |= kShift;
    if (shift & ssCtrl)
        shortCut |= kCtrl;
    if (shift & ssAlt)
        shortCut |= kAlt;
    return shortCut;
}

} // namespace shortcut

// -------------------------------------------------------------- binding

PLUVO_DEFINE_CLASS(TPluvoShortCutScript, TTool, "t_ShortCutScripts")

void TPluvoShortCutScript::declareProperties(PropertyTable<TPluvoShortCutScript> &t)
{
    t.add("ShortCut", &Self::ShortCut, &Self::SetShortCut);
    t.readOnly("RealShortCut", &Self::RealShortCut);
    t.add("Script", &Self::Script, &Self::SetScript);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

void TPluvoShortCutScript::SetShortCut(const QString &text)
{
    m_shortCut = text;
    // Text that cannot be parsed is still kept for display, but its number is 0 and FindByShortCut
    // will not find it.
    m_numeric = shortcut::FromText(text);
}

// Translates the stored modifier bits back to the flags key events carry, the reverse of what
// FromKey does.
int TPluvoShortCutScript::Shift() const
{
    int shift = 0;
    if (m_numeric & shortcut::kShift)
        shift |= ssShift;
    if (m_numeric & shortcut::kCtrl)
        shift |= ssCtrl;
    if (m_numeric & shortcut::kAlt)
        shift |= ssAlt;
    return shift;
}

QString TPluvoShortCutScript::GetName() const
{
    return m_shortCut + QLatin1Char(' ') + m_comment;
}

void TPluvoShortCutScript::SetName(const QString &text)
{
    // Only the first bar divides: "Ctrl+F5 | Redraw" sets the shortcut "Ctrl+F5" and the comment
    // "Redraw". Without a bar the text replaces the comment and the shortcut stays as it was.
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        m_comment = text;
        return;
    }
    SetShortCut(text.left(bar).trimmed());
    m_comment = text.mid(bar + 1).trimmed();
}

void TPluvoShortCutScript::DoIt()
{
    // The script text travels as the content of a tm_Run message; nothing is executed here.
    PostTextMsg(tm_Run, m_script);
}

// ------------------------------------------------------------- bindings

PLUVO_DEFINE_CLASS(TPluvoShortCutScripts, TInterfaceTool, "t_ShortCutScripts")

void TPluvoShortCutScripts::declareProperties(PropertyTable<TPluvoShortCutScripts> &t)
{
    t.writeOnly("NewShortCutScriptName", &Self::SetNewShortCutScriptName);
    // These four are views of the chosen binding, which holds the values itself, so they are
    // marked as not stored.
    t.add("ActualShortCutScript", &Self::ActualShortCutScript, &Self::SetActualShortCutScript).stored(false);
    t.add("ActualShortCut", &Self::ActualShortCut, &Self::SetActualShortCut).stored(false);
    t.add("ActualScript", &Self::ActualScript, &Self::SetActualScript).stored(false);
    t.add("ActualComment", &Self::ActualComment, &Self::SetActualComment).stored(false);
}

void TPluvoShortCutScripts::SetNewShortCutScriptName(const QString &text)
{
    auto *binding = new TPluvoShortCutScript;
    binding->SetName(text);
    AddElement(binding);
    // The new binding becomes the actual one, so the script and comment set next go to it.
    m_actual = binding;
}

QString TPluvoShortCutScripts::ActualShortCut() const
{
    return m_actual ? m_actual->ShortCut() : QString();
}

void TPluvoShortCutScripts::SetActualShortCut(const QString &text)
{
    // With no actual binding the new value is dropped; the matching getters then return an empty
    // text.
    if (TPluvoShortCutScript *binding = m_actual.get())
        binding->SetShortCut(text);
}

QString TPluvoShortCutScripts::ActualScript() const
{
    return m_actual ? m_actual->Script() : QString();
}

void TPluvoShortCutScripts::SetActualScript(const QString &file)
{
    if (TPluvoShortCutScript *binding = m_actual.get())
        binding->SetScript(file);
}

QString TPluvoShortCutScripts::ActualComment() const
{
    return m_actual ? m_actual->Comment() : QString();
}

void TPluvoShortCutScripts::SetActualComment(const QString &comment)
{
    if (TPluvoShortCutScript *binding = m_actual.get())
        binding->SetComment(comment);
}

TPluvoShortCutScript *TPluvoShortCutScripts::FindByShortCut(int shortCut) const
{
    // Unparsed shortcuts all carry 0, so a search for 0 would hit one of them.
    if (shortCut == 0)
        return nullptr;
    // When two bindings share a shortcut, the first child wins.
    for (TElement *child : Children())
        if (auto *binding = dynamic_cast<TPluvoShortCutScript *>(child))
            if (binding->ShortCut_() == shortCut)
                return binding;
    return nullptr;
}

// The flag passed in is left as it was, even when a binding has been started.
void TPluvoShortCutScripts::On_tm_Keydown(TPluvoKeyEvent *event, bool &)
{
    if (!event)
        return;
    if (TPluvoShortCutScript *binding = FindByShortCut(shortcut::FromKey(event->Key(), event->Shift())))
        binding->DoIt();
}

// ---------------------------------------------------------- task models

PLUVO_DEFINE_CLASS(TTaskModel, TInheritanceModel, "t_ShortCutScripts")

void TTaskModel::declareProperties(PropertyTable<TTaskModel> &t)
{
    t.readOnly("Tasks", &Self::Tasks);
}

// Reading can change the model: the first request adds an empty list named "TASKS", and the name
// is what later calls find it by.
TStringListElement *TTaskModel::Tasks()
{
    if (auto *tasks = dynamic_cast<TStringListElement *>(FindElementName(QStringLiteral("TASKS"))))
        return tasks;
    auto *tasks = new TStringListElement;
    tasks->SetName(QStringLiteral("TASKS"));
    AddElement(tasks);
    return tasks;
}

PLUVO_DEFINE_CLASS(TTaskModelEntity, TInheritanceModelEntity, "t_ShortCutScripts")

void TTaskModelEntity::declareProperties(PropertyTable<TTaskModelEntity> &t)
{
    t.readOnly("ActualTaskModel", &Self::ActualTaskModel);
}

PLUVO_DEFINE_CLASS_NOPROPS(TGroup, TOwnerEntity, "t_ShortCutScripts")

void TGroup::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    if (!message)
        return;
    // Looping over a copy keeps the iteration valid if a member's handler adds or removes
    // children.
    const std::vector<TElement *> members = Children();
    for (TElement *member : members) {
        // The sender is passed over so that its own message does not come back to it.
        if (member == message->Sender())
            continue;
        member->HandleMessage(message, handled);
        // The message pointer is passed by reference and a member may clear it, so it is tested
        // again before the next member gets it.
        if (handled || !message)
            return;
    }
}

} // namespace pluvo
