#pragma once

// The sample plan for the tests that work on a fresh copy of it: written
// once per test run into the run's cache (a process run alone writes it
// once for itself) and copied into a test's folders. Writing it saves every
// compartment through the store's writer, which under the sanitizers costs
// seconds, more than most tests' own work on the plan.

#include "app/sample/SamplePlan.h"
#include "platform/core/testing/RunCache.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace vorem::sample::test {

// A folder holding the sample plan as WriteSamplePlan writes it into the
// sample folder "vzor" below it, with this folder as the program's folder
// (its code lists in "CISELNIK").
inline QString SamplePlanWrittenOnce()
{
    static const QString folder = pluvo::test::FolderMadeOncePerRunOrProcess(
        QStringLiteral("sample-plan"), [](const QString &f) {
            QString reason;
            if (!WriteSamplePlan(QDir(f).filePath(QStringLiteral("vzor")), f, &reason))
                qFatal("the sample plan was not written: %s", qPrintable(reason));
        });
    return folder;
}

// Copies every file below `from` to the same place below `to`; false when
// one could not be copied.
inline bool CopySampleTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(path, target))
            return false;
    }
    return true;
}

// What WriteSamplePlan(sampleFolder, programFolder, reason) writes: the
// store below the sample folder, its script beside it and the store's code
// lists in the program folder, copied from the plan written once. Where the
// program folder has code lists of its own or the sample folder a plan
// already, the plan is written here as WriteSamplePlan writes it (it keeps
// the code lists and replaces the plan).
inline bool WriteSamplePlanCopy(const QString &sampleFolder, const QString &programFolder, QString *reason = nullptr)
{
    const QString codeLists = QDir(programFolder).filePath(QStringLiteral("CISELNIK"));
    if (QFileInfo::exists(codeLists) || QFileInfo::exists(QDir(sampleFolder).filePath(QStringLiteral("LHP"))))
        return WriteSamplePlan(sampleFolder, programFolder, reason);
    const QDir once(SamplePlanWrittenOnce());
    const QString sample = once.filePath(QStringLiteral("vzor"));
    const QString script = QFileInfo(SamplePlanScript(sample)).fileName();
    if (CopySampleTree(once.filePath(QStringLiteral("CISELNIK")), codeLists) &&
        CopySampleTree(QDir(sample).filePath(QStringLiteral("LHP")), QDir(sampleFolder).filePath(QStringLiteral("LHP"))) &&
        QFile::copy(QDir(sample).filePath(script), QDir(sampleFolder).filePath(script)))
        return true;
    if (reason)
        *reason = QStringLiteral("the sample plan written once could not be copied into ") + sampleFolder;
    return false;
}

} // namespace vorem::sample::test
