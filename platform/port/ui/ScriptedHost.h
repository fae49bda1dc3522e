#pragma once

#include "platform/port/ui/Host.h"

#include <deque>
#include <functional>
#include <optional>

namespace port {

// A host for tests: records every call and answers questions and choosers
// from queues the test fills. Installs itself for its lifetime.
class ScriptedHost final : public Host {
public:
    struct Call {
        QString kind; // "message", "ask", "progress", "file", "files", "folder", "busy", "beep", "login"
        QString text;
        QString caption;
        MsgIcon icon = MsgIcon::None;
    };

    ScriptedHost();
    ~ScriptedHost() override;
    ScriptedHost(const ScriptedHost &) = delete;
    ScriptedHost &operator=(const ScriptedHost &) = delete;

    void showMessage(const QString &text, const QString &caption, MsgIcon icon) override;
    MsgButton ask(const QString &text, const QString &caption, int buttons, MsgIcon icon) override;
    void progressText(const QString &text) override;
    bool chooseFile(const QString &caption, const QString &folder, const QString &filter, bool forSaving,
                    QString &fileName) override;
    bool chooseFiles(const QString &caption, const QString &folder, const QString &filter,
                     QStringList &fileNames) override;
    bool chooseFolder(const QString &caption, QString &folder) override;
    // Records what the source chooser was asked for; answered by
    // `onChooseSource` when set, else as a host without one (the folder or
    // file chooser above).
    bool chooseSource(SourceChoice &choice) override;
    void setBusy(bool busy) override;
    bool hasPerson() const override { return person; }
    void beep() override;
    bool askLogin(const QString &caption, LoginData &login) override;

    // Answers used in order; an empty queue answers the first offered button
    // (questions) or cancels (choosers).
    std::deque<MsgButton> answers;
    std::deque<QString> chosenFiles;
    // Answers of the several-files chooser; an empty queue cancels.
    std::deque<QStringList> chosenFileLists;
    // Answers of login forms in order; none (or an empty queue) cancels.
    std::deque<std::optional<LoginData>> logins;
    // The values each login form was shown with.
    std::vector<LoginData> loginsShown;

    std::function<bool(SourceChoice &)> onChooseSource;
    std::vector<SourceChoice> sourcesAsked;

    // Whether the fake stands for a person at the desktop (hasPerson).
    bool person = false;

    std::vector<Call> calls;
    // The texts of the message boxes shown so far.
    QStringList messages() const;
    void clear() { calls.clear(); }
    Host *previous = nullptr;
};

} // namespace port
