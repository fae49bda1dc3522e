#pragma once

// A world with the least main tool and the script language registered, an
// object model "DATA" with three named children, and an interpreter whose
// error reports are collected instead of shown.

#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/ScriptedHost.h"
#include "platform/script/line/t_CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace pluvo::test {

struct ReportedError {
    int code;
    QString text;
    int line;     // 1-based line of the reporting interpreter (SourceLine)
    QString file; // its SourceFile
    bool operator==(const ReportedError &) const = default;
};

void registerScriptTestClasses();
// Adds the object model DATA with the children A, B, C (TStringEntity with
// the values "va", "vb", "vc") to the entity.
TOwnerEntity *addTestData(TEntity &parent);

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the lines (one script) in the fixture's interpreter and answers
    // its result lines afterwards.
    QStringList run(const QString &script);
    // Runs one line alone (no flow pass) and answers its result lines.
    QStringList line(const QString &text);
    // The one result line of a single line.
    QString value(const QString &text);
    // Delivers every waiting platform message.
    void pump();
    // The codes of the errors reported so far.
    std::vector<int> errorCodes() const;

    port::ScriptedHost host;
    TOldMainTool *mainTool = nullptr;
    TWorld *world = nullptr;
    TOwnerEntity *data = nullptr; // DATA: children A, B, C (TStringEntity)
    TCommandLine *cmd = nullptr;
    std::vector<ReportedError> errors;
};

} // namespace pluvo::test
