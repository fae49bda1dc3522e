#pragma once

// The sample project written into a temporary folder by its own generator
// (project, blocks, map models, plan store) and its data file read back:
// the forest map model "LHC", its stand-group areas "SkupinyPlochy" and
// their border lines "SkupinyLinie", with the plan in "LHP/DATA".

#include "app/sample/SampleMapModels.h"
#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace pluvo::unittest {

struct SampleUnitMap {
    // Writes and reads the sample; the reason on failure.
    ::testing::AssertionResult load()
    {
        if (!World()) {
            TOldMainTool::NewWithWorld();
            world.reset(World());
        }
        dir = std::make_unique<QTemporaryDir>();
        folder = dir->filePath(QStringLiteral("vzor"));
        QString reason;
        if (!QDir().mkpath(folder) || !vorem::sample::WriteSampleProject(folder, &reason) ||
            !vorem::sample::WriteSampleBlocks(folder, dir->path(), &reason) ||
            !vorem::sample::WriteSampleMapModels(folder, &reason) ||
            !vorem::sample::WriteSamplePlan(folder, dir->path(), &reason))
            return ::testing::AssertionFailure() << "sample not written: " << reason.toStdString();
        SetProgramFolder(dir->path() + QLatin1Char('/'));
        data.reset(LoadModelFile(vorem::sample::DataFileName(folder)));
        auto *root = dynamic_cast<TEntity *>(data.get());
        if (!root)
            return ::testing::AssertionFailure() << "no data file";
        model = ElementAs<Tgis_ForestModel>(root->FindElementName(QStringLiteral("LHC")));
        groups = ElementAs<TEntity>(root->FindElementName(QStringLiteral("SkupinyPlochy")));
        lines = ElementAs<TEntity>(root->FindElementName(QStringLiteral("SkupinyLinie")));
        if (!model || !groups || !lines)
            return ::testing::AssertionFailure() << "the data file lacks the forest map";
        return ::testing::AssertionSuccess();
    }
    QString planFolder() const { return vorem::sample::SamplePlanFolder(folder); }

    std::unique_ptr<TWorld> world;
    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
    std::unique_ptr<TElement> data;
    Tgis_ForestModel *model = nullptr;
    TEntity *groups = nullptr;
    TEntity *lines = nullptr;
};

} // namespace pluvo::unittest
