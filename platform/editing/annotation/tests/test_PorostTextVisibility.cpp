// One visible text per stand: a stand of three areas with visible
// attached texts keeps only the first visible, a stand of one area is
// neither settled nor touched, a stand with an unattached or invisible
// text is touched and keeps its texts, a stand met again is skipped, and a
// missing or empty layer names the result entity.

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/editing/annotation/AnnotationRegistration.h"
#include "platform/editing/annotation/t_PorostTextVisibility.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

class PorostTextVisibility : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCoreClasses();
        InitGeometryModule();
        InitGisForestModule();
        InitDisplayAnnotationsModule();
        InitAnnotationModule();
    }
    // A stand of `areas` stand groups of one square area each; every area
    // gets a text of the layer, attached to a number text unless the
    // flag says otherwise.
    Tgis_Porost *stand(int areas, double x, std::vector<bool> attached = {}, std::vector<bool> visible = {})
    {
        auto *s = new Tgis_Porost;
        model.AddElement(s);
        for (int k = 0; k < areas; ++k) {
            auto *area = new TAreaElement;
            for (auto [px, py] : std::initializer_list<std::pair<double, double>>{
                     {x + k * 10, 0}, {x + k * 10, 10}, {x + k * 10 + 10, 10}, {x + k * 10 + 10, 0}, {x + k * 10, 0}})
                area->AddXY(px, py);
            area->RecalculateRect();
            auto *group = new Tgis_PorostniSkupina;
            group->SetNextGeometry(area);
            s->AddElement(group);
            auto *text = new TGeometryTextAnnotation;
            layer.AddElement(text);
            text->AddElement(area);
            text->SetVisible(k < int(visible.size()) ? visible[k] : true);
            if (k < int(attached.size()) ? attached[k] : true) {
                auto *number = new TGeometryTextAnnotation;
                numbers.AddElement(number);
                number->AddElement(text);
            }
            all.push_back(text);
        }
        return s;
    }
    std::vector<bool> visibility(size_t from, size_t count) const
    {
        std::vector<bool> v;
        for (size_t k = from; k < from + count; ++k)
            v.push_back(all[k]->Visible());
        return v;
    }

    TOwnerEntity model;
    TGeometryAnnotationCollection numbers;
    TGeometryAnnotationCollection layer;
    std::vector<TGeometryTextAnnotation *> all;
};

TEST_F(PorostTextVisibility, OneTextPerStandStaysVisible)
{
    Tgis_Porost *three = stand(3, 0);
    Tgis_Porost *one = stand(1, 100);
    Tgis_Porost *loose = stand(2, 200, {true, false});
    Tgis_Porost *hidden = stand(2, 300, {true, true}, {true, false});
    TSetPorostTextVisibility tool;
    tool.SetGACollection(&layer);
    tool.DoIt();
    ASSERT_TRUE(tool.Output());
    EXPECT_EQ(tool.Output()->GetName(), QStringLiteral("Set porost text visibility"));
    ASSERT_TRUE(tool.Solved());
    ASSERT_TRUE(tool.Touched());
    EXPECT_EQ(tool.Solved()->GetCount(), 1);
    EXPECT_GE(tool.Solved()->IndexOf(three), 0);
    EXPECT_EQ(visibility(0, 3), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(tool.Solved()->IndexOf(one), -1);
    EXPECT_EQ(tool.Touched()->IndexOf(one), -1);
    EXPECT_TRUE(all[3]->Visible());
    EXPECT_EQ(tool.Touched()->GetCount(), 2);
    EXPECT_GE(tool.Touched()->IndexOf(loose), 0);
    EXPECT_GE(tool.Touched()->IndexOf(hidden), 0);
    EXPECT_EQ(visibility(4, 4), (std::vector<bool>{true, true, true, false}));
    // Each stand handled once, though met through each of its texts.
    EXPECT_EQ(tool.EDone()->GetCount(), 4);
}

TEST_F(PorostTextVisibility, AMissingOrEmptyLayerNamesTheResult)
{
    TSetPorostTextVisibility missing;
    missing.DoIt();
    EXPECT_EQ(missing.Output()->GetName(), QStringLiteral("Chybí vrstva autotextů"));
    TSetPorostTextVisibility empty;
    empty.SetGACollection(&layer);
    empty.DoIt();
    EXPECT_EQ(empty.Output()->GetName(), QStringLiteral("Vrstva autotextů je prázdná"));
    EXPECT_FALSE(empty.Solved());
}

} // namespace
