#pragma once

// A world made by the shell's main tool, with a program folder and a user
// configuration folder of its own, a scripted host and a desktop that
// records what the main tool asks of it.

#include "app/shell/core/t_MainTool.h"
#include "platform/core/testing/ModelFileFixtures.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo::test {

class RecordingDesktop : public MainToolDesktop {
public:
    void CreateMainWindow(TMainTool &) override { ++windows; }
    QString MainWindowCaption() const override { return caption; }
    void SetMainWindowCaption(const QString &c) override { caption = c; }
    QString StatusText() const override { return status; }
    void SetStatusText(const QString &text) override
    {
        status = text;
        statusTexts << text;
    }
    void SetScriptFolder(const QString &folder) override { scriptFolder = folder; }
    void AddProtocolLine(const QString &line) override { protocol << line; }
    bool LoadCursor(int number, const QString &path) override
    {
        cursors << QStringLiteral("%1=%2").arg(number).arg(path);
        return true;
    }
    void QuitApplication() override { ++quits; }

    int windows = 0;
    int quits = 0;
    QString caption = QStringLiteral("VOREM verze 1.0");
    QString status;
    QStringList statusTexts;
    QString scriptFolder;
    QStringList protocol;
    QStringList cursors;
};

class ShellTest : public ObjectModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void pump();
    // Writes a file into the program folder (UTF-8).
    QString writeProgramFile(const QString &name, const QString &text);
    QString programFolder() const { return program.path() + QLatin1Char('/'); }
    QString configFolder() const { return config.path() + QLatin1Char('/'); }
    QString iniPath() const;

    QTemporaryDir program;
    QTemporaryDir config;
    port::ScriptedHost host;
    RecordingDesktop desktop;
    TMainTool *mainTool = nullptr;
};

} // namespace pluvo::test
