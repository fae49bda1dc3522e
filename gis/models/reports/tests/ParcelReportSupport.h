#pragma once

// The world of the parcel-inventory tests: the forest, parcel and form
// classes registered once; rectangles drawn as areas and as four lines.

#include "ReportTestSupport.h"

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/reports/t_SoupisParcel.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <array>

namespace pluvo::test {

inline TAreaElement *parcelReportRing(double x0, double y0, double x1, double y1)
{
    return makeArea({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
}

// The rectangle's four sides added to a line layer, its box grown.
inline void parcelReportBox(TEntity &layer, double x0, double y0, double x1, double y1)
{
    for (auto [ax, ay, bx, by] : {std::array{x0, y0, x1, y0}, std::array{x1, y0, x1, y1},
                                  std::array{x1, y1, x0, y1}, std::array{x0, y1, x0, y0}}) {
        auto *l = makeLine({{ax, ay}, {bx, by}});
        layer.AddElement(l);
        static_cast<TRectEntity &>(layer).UpdateRect(l);
    }
}

class ParcelReportTest : public ReportWorldTest {
protected:
    void SetUp() override
    {
        ReportWorldTest::SetUp();
        static bool done = [] {
            InitFormsModule();
            InitGisParcelsModule();
            InitGisForestModule();
            return true;
        }();
        (void)done;
    }
    // The tool given the layers' models and line and area layers, no
    // progress window.
    template <typename Layers> static void giveLayers(TSoupisParcel &tool, Layers &l)
    {
        tool.SetNoProgress(true);
        tool.SetParcelModel(&l.parcels);
        tool.SetForestModel(&l.forest);
        tool.SetPARLines(l.parLines.get());
        tool.SetDETLines(l.detLines.get());
        tool.SetDETAreas(l.detAreas.get());
    }
};

} // namespace pluvo::test
