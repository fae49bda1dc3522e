#pragma once

// What the sample's tests need before their first case: the application
// object the drawing needs and the sample's classes.

#include "app/sample/SampleProject.h"

#include "platform/core/text/ProgramPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>

namespace vorem::sample::test {

inline void StartSampleTests()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_sample";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    RegisterSampleClasses();
}

// The sample project and its map as TopoL blocks written into `folder`,
// with `programFolder` as the program's folder (where the blocks' control
// files lie).
inline ::testing::AssertionResult WriteSampleWithBlocks(const QString &folder, const QString &programFolder)
{
    if (!QDir().mkpath(folder) || !WriteSampleProject(folder))
        return ::testing::AssertionFailure() << "the sample project was not written";
    QString reason;
    if (!WriteSampleBlocks(folder, programFolder, &reason))
        return ::testing::AssertionFailure() << reason.toStdString();
    pluvo::SetProgramFolder(programFolder + QLatin1Char('/'));
    return ::testing::AssertionSuccess();
}

} // namespace vorem::sample::test
