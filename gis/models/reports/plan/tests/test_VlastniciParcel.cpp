// The owners' lists of parcels: each parcel once however it was written
// before, the parcels as the cadastre lists and writes them.

#include "gis/models/reports/plan/VlastniciParcel.h"

#include <gtest/gtest.h>

namespace pluvo {
namespace {

TEST(VlastniciParcel, AParcelListHoldsEachParcelOnceAsTheCadastreListsIt)
{
    const struct {
        const char *list, *parcel, *wanted;
    } cases[] = {
        {"", "st. 45", "st. 45"},
        // Found in the walk's order, listed in the cadastre's.
        {"st. 45, st. 13/2, 7", "st. 13/1", "st. 13/1, st. 13/2, st. 45, 7"},
        {"st. 13/1, st. 13/2, st. 45, 100/3", "st. 12", "st. 12, st. 13/1, st. 13/2, st. 45, 100/3"},
        {"st. 12, 7", "st. 2", "st. 2, st. 12, 7"},
        {"st. 2, st. 12, 7", "st. 1", "st. 1, st. 2, st. 12, 7"},
        // Land parcel 12 is not building parcel 12.
        {"st. 12", "12", "st. 12, 12"},
        // Held already, also as an earlier run wrote it ("-45").
        {"st. 1, 7", "7", "st. 1, 7"},
        {"-45, 7", "st. 45", "st. 45, 7"},
        // What names no parcel follows the parcels in its order.
        {"nevím, 7", "st. 3", "st. 3, 7, nevím"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(PripojParceluKSeznamu(QString::fromUtf8(c.list), QString::fromUtf8(c.parcel)).toStdString(),
                  c.wanted);
    }
}

} // namespace
} // namespace pluvo
