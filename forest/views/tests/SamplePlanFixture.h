#pragma once

// The sample plan VOREM ships, written anew into a temporary folder for
// each test, with the classes its unit needs registered once.

#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"

#include "forest/model/ForestModelModule.h"
#include "forest/views/ForestViewsModule.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo::test {

// The classes the sample's unit and its views need, registered once.
inline void registerSamplePlanClasses()
{
    vorem::sample::RegisterSampleClasses();
    InitForestModelModule();
    InitForestViewsModule();
}

class SamplePlanTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerSamplePlanClasses(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sample = dir.filePath(QStringLiteral("vzor"));
        QString reason;
        ASSERT_TRUE(vorem::sample::WriteSamplePlan(sample, dir.path(), &reason)) << reason.toStdString();
        plan = vorem::sample::SamplePlanFolder(sample);
    }

    port::ScriptedHost host;
    QTemporaryDir dir;
    QString sample;
    QString plan;
};

} // namespace pluvo::test
