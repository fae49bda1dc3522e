#pragma once

// The world of the parcel-inventory tests: the forest, parcel and form
// classes registered once; rectangles drawn as areas and as four lines.

#include "ReportTestSupport.h"

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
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
};

} // namespace pluvo::test
