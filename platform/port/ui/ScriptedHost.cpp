/*
 * Stands in for the person at the screen: calls are written to a log and answered from queues
 * filled beforehand. An object puts itself in as the current host when constructed, so code that
 * goes through host() reaches it unchanged, and its destructor hands the place back. The choosers
 * log the call before they look at their queue, so a cancelled one is on record too.
 */
#include "platform/port/ui/ScriptedHost.h"

namespace port {

// The current host is read before setHost replaces it; the other way round, previous would point
// to this object.
ScriptedHost::ScriptedHost() : previous(&host())
{
    setHost(this);
}

ScriptedHost::~ScriptedHost()
{
    // A host set later and still current is left in place. If previous is this very object,
    // nullptr is set, so that no pointer to a destroyed host remains.
    if (&host() == this)
        setHost(previous == this ? nullptr : previous);
}

void ScriptedHost::showMessage(const QString &text, const QString &caption, MsgIcon icon)
{
    calls.push_back({QStringLiteral("message"), text, caption, icon});
}

MsgButton ScriptedHost::ask(const QString &text, const QString &caption, int buttons, MsgIcon icon)
{
    calls.push_back({QStringLiteral("ask"), text, caption, icon});
    if (!answers.empty()) {
        // A queued answer is returned as it is, even if `buttons` does not offer it.
        MsgButton b = answers.front();
        answers.pop_front();
        return b;
    }
    // The lowest bit set wins, whatever order the caller joined the buttons in; 0 offers nothing
    // and gives Cancel.
    for (int b = 1; b <= kLastMsgButton; b <<= 1)
        if (buttons & b)
            return static_cast<MsgButton>(b);
    return MsgButton::Cancel;
}

void ScriptedHost::progressText(const QString &text)
{
    calls.push_back({QStringLiteral("progress"), text, QString(), MsgIcon::None});
}

bool ScriptedHost::chooseFile(const QString &caption, const QString &, const QString &, bool,
                              QString &fileName)
{
    // Logs the name as passed in, before an answer overwrites it.
    calls.push_back({QStringLiteral("file"), fileName, caption, MsgIcon::None});
    if (chosenFiles.empty())
        return false;
    fileName = chosenFiles.front();
    chosenFiles.pop_front();
    return true;
}

bool ScriptedHost::chooseFiles(const QString &caption, const QString &, const QString &,
                               QStringList &fileNames)
{
    calls.push_back({QStringLiteral("files"), fileNames.join(QLatin1Char('\n')), caption, MsgIcon::None});
    if (chosenFileLists.empty())
        return false;
    fileNames = chosenFileLists.front();
    chosenFileLists.pop_front();
    return true;
}

bool ScriptedHost::chooseFolder(const QString &caption, QString &folder)
{
    calls.push_back({QStringLiteral("folder"), folder, caption, MsgIcon::None});
    // Takes from the same queue as chooseFile, so a test queues files and folders in the order
    // they will be asked for.
    if (chosenFiles.empty())
        return false;
    folder = chosenFiles.front();
    chosenFiles.pop_front();
    return true;
}

bool ScriptedHost::chooseSource(SourceChoice &choice)
{
    sourcesAsked.push_back(choice);
    // The qualified call runs the base version; an unqualified one would come back here without
    // end.
    return onChooseSource ? onChooseSource(choice) : Host::chooseSource(choice);
}

void ScriptedHost::setBusy(bool busy)
{
    calls.push_back(
        {QStringLiteral("busy"), busy ? QStringLiteral("1") : QStringLiteral("0"), QString(), MsgIcon::None});
}

bool ScriptedHost::askLogin(const QString &caption, LoginData &login)
{
    calls.push_back({QStringLiteral("login"), login.userName, caption, MsgIcon::None});
    loginsShown.push_back(login);
    if (logins.empty())
        return false;
    const std::optional<LoginData> answer = logins.front();
    logins.pop_front();
    // An empty optional is used up like an answer but cancels, leaving `login` as it was.
    if (!answer)
        return false;
    login = *answer;
    return true;
}

void ScriptedHost::beep()
{
    calls.push_back({QStringLiteral("beep"), {}, {}, MsgIcon::None});
}

QStringList ScriptedHost::messages() const
{
    QStringList out;
    for (const Call &c : calls)
        if (c.kind == QLatin1String("message"))
            out << c.text;
    return out;
}

} // namespace port
