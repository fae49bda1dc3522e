#pragma once

#include <QString>
#include <QStringList>

namespace port {

// Icon of a modal message box.
enum class MsgIcon { None, Information, Warning, Error, Question };

// Buttons a question may offer; answers are the button chosen.
enum class MsgButton {
    Ok = 1,
    Cancel = 2,
    Yes = 4,
    No = 8,
    Abort = 16,
    Retry = 32,
    Ignore = 64,
    YesToAll = 128, // "Ano všem"
    NoToAll = 256,  // "Ne všem"
};
inline constexpr int kLastMsgButton = 256;

// What a login form asks for.
struct LoginData {
    QString userName;
    QString password;
    QString alias;
};

// What the source chooser asks for and what it answers: a folder (or a
// file of the mask) of plan data, with the list of the sources chosen
// recently when asked, and the buttons for a new folder and for ALIAS.
struct SourceChoice {
    QString caption;
    QString folder;          // where it starts; the choice on return
    QString mask = QStringLiteral("*.db");
    bool chooseFile = false; // a file of the mask instead of a folder
    bool showRemembered = false;
    bool newFolderButton = false;
    bool aliasButton = false;
    // Answers: ALIAS was pressed; a new folder was made in this showing.
    bool alias = false;
    bool newFolderMade = false;
};

// What the logic needs of a person. The core never includes a window
// library: it calls the current host, which the desktop sets to its Qt
// implementation and tests to a scripted fake. The host is used on the main
// thread only.
class Host {
public:
    virtual ~Host() = default;

    // A modal message box with one OK button.
    virtual void showMessage(const QString &text, const QString &caption = QString(),
                             MsgIcon icon = MsgIcon::None) = 0;
    // A modal question; `buttons` is an or-ed set of MsgButton values.
    virtual MsgButton ask(const QString &text, const QString &caption, int buttons,
                          MsgIcon icon = MsgIcon::Question) = 0;
    // A question whose "Ano" deletes, empties or puts aside data. A person
    // answers it as any question; a host without a person takes the button
    // that keeps the data ("Ne", else "Storno") instead of the first one.
    virtual MsgButton askDestructive(const QString &text, const QString &caption, int buttons,
                                     MsgIcon icon = MsgIcon::Question)
    {
        return ask(text, caption, buttons, icon);
    }
    // The one-line progress text of a long operation (empty clears it).
    virtual void progressText(const QString &text) = 0;
    // A finished step of a long operation that stays (its name and time):
    // a desktop shows it as the progress text, a host without a person
    // writes it as a line of its own.
    virtual void progressLine(const QString &text) { progressText(text); }
    // A file chooser; answers false when the person cancelled.
    virtual bool chooseFile(const QString &caption, const QString &folder, const QString &filter,
                            bool forSaving, QString &fileName) = 0;
    // A chooser of several files to open; answers false when the person
    // cancelled. A host without one offers its single-file chooser.
    virtual bool chooseFiles(const QString &caption, const QString &folder, const QString &filter,
                             QStringList &fileNames)
    {
        QString fileName = fileNames.value(0);
        if (!chooseFile(caption, folder, filter, false, fileName))
            return false;
        fileNames = QStringList{fileName};
        return true;
    }
    // A folder chooser; answers false when the person cancelled.
    virtual bool chooseFolder(const QString &caption, QString &folder) = 0;
    // The source chooser; answers false when the person left it. A host
    // without one offers its folder or file chooser.
    virtual bool chooseSource(SourceChoice &choice)
    {
        if (!choice.chooseFile)
            return chooseFolder(choice.caption, choice.folder);
        QString file;
        if (!chooseFile(choice.caption, choice.folder, choice.mask, false, file))
            return false;
        choice.folder = file;
        return true;
    }
    // True when a person answers the choosers (the desktop); a host
    // without one (a script run, a test) cancels them.
    virtual bool hasPerson() const { return false; }
    // The hourglass cursor on (busy) or off.
    virtual void setBusy(bool busy) = 0;
    virtual void beep() = 0;
    // A login form filled with the given values; answers false when the
    // person cancelled (the values are then left as they were). A host
    // without forms cancels.
    virtual bool askLogin(const QString &caption, LoginData &login)
    {
        (void)caption;
        (void)login;
        return false;
    }
};

// The current host. Before any host is installed the console host answers
// (ConsoleHost.h): messages and questions are written to standard error and
// a question gets its first offered button ("Ne" when it would destroy
// data), so headless runs never block and lose nothing.
Host &host();
// Installs a host (not owned); nullptr restores the silent one.
void setHost(Host *h);

// Shorthands for the common calls.
inline void showMessage(const QString &text, MsgIcon icon = MsgIcon::None)
{
    host().showMessage(text, QString(), icon);
}
inline void showError(const QString &text)
{
    host().showMessage(text, QString(), MsgIcon::Error);
}

} // namespace port
