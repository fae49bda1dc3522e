// The start the picture programs of the plan's windows share: the forest
// classes and the data-entry tools registered, a world made, and the sample
// plan with its cursor rules written into a temporary program folder.
#pragma once

#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"
#include "app/shell/DataEntryWindow.h"
#include "forest/model/ForestModelModule.h"
#include "forest/views/ForestViewsModule.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"

#include <QTemporaryDir>
#include <QTextStream>

namespace vorem::shell::testing {

// Returns the sample plan's folder inside dir, or an empty text when it
// could not be written (the reason then went to err).
inline QString PrepareSamplePlanForPicture(const QTemporaryDir &dir, QTextStream &err)
{
    vorem::sample::RegisterSampleClasses();
    pluvo::InitForestModelModule();
    pluvo::InitForestViewsModule();
    vorem::shell::InitDataEntryModule();
    pluvo::TOldMainTool::NewWithWorld();
    pluvo::SetProgramFolder(dir.path());
    const QString sample = dir.filePath(QStringLiteral("vzor"));
    QString reason;
    if (!vorem::sample::WriteSamplePlan(sample, dir.path(), &reason) ||
        !vorem::sample::WriteSampleCursorRules(sample, &reason)) {
        err << "Vzorový plán nelze zapsat: " << reason << "\n";
        return QString();
    }
    return sample;
}

} // namespace vorem::shell::testing
