#pragma once

// A world for running programs: the least main tool, the script language
// registered, an output list WORLD\out (a program writes a line with
// Pis(text), PisI(number), PisB(truth)), a helper text element WORLD\h
// that turns numbers into texts, and an object model DATA with the
// children A, B, C (texts "va", "vb", "vc").

#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/script/program/t_ProgramCompiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pluvo::test {

// The place and text of a compile error.
struct CompileFailure {
    int number = 0;
    int line = -1;
    int pos = -1;
    QString text;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // PROGRAM T; the output routines and the routines given; BEGIN, the
    // variables, the body; END.
    static QString program(const QString &body, const QString &routines = QString(),
                           const QString &variables = QString());
    // Compiles and runs the text; answers the lines written to WORLD\out.
    // Run-time errors the program shows are collected in runTimeErrors.
    QStringList run(const QString &text);
    // The compile error of the text (number 0 when it compiles).
    static CompileFailure compileError(const QString &text);

    TOldMainTool *mainTool = nullptr;
    TWorld *world = nullptr;
    TStringListElement *out = nullptr;
    TOwnerEntity *data = nullptr;
    std::unique_ptr<TQexProgram> compiled;
    std::vector<int> runTimeErrors;
    int ends = 0; // how often OnEnd was called
};

// The texts (UTF-8) as a list.
QStringList lines(std::initializer_list<const char *> items);

} // namespace pluvo::test
