#pragma once

// The desktop's answers to what the logic asks a person: Qt message boxes,
// questions, file and folder dialogs, the hourglass and the beep. The
// progress text goes to the main window's status bar.

#include "platform/port/ui/OverwriteQuestion.h"

#include <functional>

namespace vorem::shell {

class QtHost : public port::Host, public port::OverwriteAsking {
public:
    void showMessage(const QString &text, const QString &caption, port::MsgIcon icon) override;
    port::MsgButton ask(const QString &text, const QString &caption, int buttons, port::MsgIcon icon) override;
    // The same box with the button that keeps the data ("Ne", else
    // "Storno") as its default: Enter never overwrites.
    port::MsgButton askOverwrite(const QString &text, const QString &caption, int buttons,
                                 port::MsgIcon icon) override;
    void progressText(const QString &text) override;
    bool chooseFile(const QString &caption, const QString &folder, const QString &filter, bool forSaving,
                    QString &fileName) override;
    bool chooseFiles(const QString &caption, const QString &folder, const QString &filter,
                     QStringList &fileNames) override;
    bool chooseFolder(const QString &caption, QString &folder) override;
    // The source chooser window when the program has one (onChooseSource),
    // else the folder or file dialog.
    bool chooseSource(port::SourceChoice &choice) override;
    // The login form: alias, user name and a masked password, "OK" and
    // "Storno"; the values are changed only by "OK".
    bool askLogin(const QString &caption, port::LoginData &login) override;
    void setBusy(bool busy) override;
    bool hasPerson() const override { return true; }
    void beep() override;

    // Where progress texts go (the status bar); none: nowhere.
    std::function<void(const QString &)> onProgressText;
    // The source chooser window; none: the folder or file dialog.
    std::function<bool(port::SourceChoice &)> onChooseSource;
    // Where a chooser opens when the folder it is given is empty or not on
    // the disk (the open project's data folder); none: the home folder.
    std::function<QString()> onDefaultFolder;

    // The folder a chooser opens at for the folder (or file) it was given:
    // that folder as it is on the disk (either separator, any letter
    // case), the folder of a file, else the default folder.
    QString StartFolder(const QString &wanted) const;

private:
    int m_busy = 0;
};

// The filter texts of the old dialogs ("Skripty (*.QEX)|*.qex") as Qt
// writes them ("Skripty (*.QEX) (*.qex)").
QString QtFileFilter(const QString &filter);

} // namespace vorem::shell
