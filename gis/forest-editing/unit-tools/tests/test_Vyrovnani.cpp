// The stands' official areas shared out among their groups' parts.

#include "gis/forest-editing/unit-tools/t_Vyrovnani.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "gis/models/forest/e_ForestModel.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

// The helpers place stands and groups under the same fixed units (1, 1, 1, "A"), so a group meets
// its stand through the stand's name alone. Coordinates are in metres and official areas in
// hectares: a 100 by 100 rectangle is 10,000 m², or 1 ha.
class Vyrovnani : public UnitToolsTest {
protected:
    // A rectangle with its label point in the middle.
    TAreaElement *rect(double x0, double y0, double x1, double y1)
    {
        // The first corner is repeated at the end to close the ring.
        TAreaElement *area = test::makeArea({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
        area->SetAbsRefX((x0 + x1) / 2);
        area->SetAbsRefY((y0 + y1) / 2);
        return area;
    }
    // A stand of the model with its own geometry (none when official < 0).
    Tgis_Porost *stand(const QString &name, double x0, double y0, double x1, double y1, double official,
                       quint8 index = 3)
    {
        // An official area of 0 still gives the stand a geometry; only a negative one leaves it
        // out. The default index 3 is what the first test expects to find on the groups' parts.
        Tgis_Porost *s = model.CreatePorost(1, 1, 1, QStringLiteral("A"), name);
        if (official >= 0) {
            TAreaElement *area = rect(x0, y0, x1, y1);
            area->SetFixedArea(official);
            area->SetFixedAreaIndex(index);
            s->SetGeometry(area);
        }
        return s;
    }
    TAreaElement *group(const QString &standName, const QString &name, TAreaElement *area)
    {
        // Returns the area and not the group, because the tool writes the shared-out area and the
        // index to the area, where the tests read them.
        Tgis_PorostniSkupina *g = model.CreateSkupina(1, 1, 1, QStringLiteral("A"), standName, name);
        g->AddGeometry(area);
        return area;
    }
    void run(TVyrovnani_ZAK_DET &tool)
    {
        // The tool runs inside this helper, so options such as SetByGeometry have to be set before
        // the call.
        tool.SetNoProgress(true);
        tool.SetInput(&model);
        tool.DoIt();
    }
    Tgis_ForestModel model;
};

double fixedSum(const std::vector<TAreaElement *> &parts)
{
    double sum = 0;
    for (TAreaElement *p : parts)
        sum += p->FixedArea();
    return sum;
}

TEST_F(Vyrovnani, ThreeEqualPartsTheLargestTakesTheRemainder)
{
    // Each part is a third of 1 ha, 0.3333, rounded to 0.33. The three add up to 0.99, and the
    // missing 0.01 goes to one part; as all are equally large, the first gets it and ends at 0.34.
    stand(QStringLiteral("1"), 0, 0, 90, 100, 1.0);
    std::vector<TAreaElement *> parts{group(QStringLiteral("1"), QStringLiteral("1"), rect(0, 0, 30, 100)),
                                      group(QStringLiteral("1"), QStringLiteral("2"), rect(30, 0, 60, 100)),
                                      group(QStringLiteral("1"), QStringLiteral("3"), rect(60, 0, 90, 100))};
    TVyrovnani_ZAK_DET tool;
    run(tool);
    EXPECT_NEAR(parts[0]->FixedArea(), 0.34, 1e-9);
    EXPECT_NEAR(parts[1]->FixedArea(), 0.33, 1e-9);
    EXPECT_NEAR(parts[2]->FixedArea(), 0.33, 1e-9);
    for (TAreaElement *p : parts)
        EXPECT_EQ(p->FixedAreaIndex(), 3) << "the index of the stand part it lies in";
    // 9,000 m² drawn for 1 ha: out of tolerance, listed.
    EXPECT_EQ(tool.OE()->GetCount(), 1);
    EXPECT_EQ(tool.Output(), tool.OE());
}

TEST_F(Vyrovnani, OnlyTheSixLargestShareTheRemainder)
{
    // Six parts of 1,500 m² and two of 500 m² cover the 10,000 m². Their shares of 1.02 ha are
    // 0.153 and 0.051, rounded to 0.15 and 0.05, which add up to 1.00. The 0.02 left over is
    // expected on the first part, and the two small ones get none of it.
    stand(QStringLiteral("1"), 0, 0, 100, 100, 1.02);
    std::vector<TAreaElement *> parts;
    for (int i = 0; i < 6; ++i)
        parts.push_back(group(QStringLiteral("1"), QString::number(i + 1), rect(i * 15, 0, (i + 1) * 15, 100)));
    parts.push_back(group(QStringLiteral("1"), QStringLiteral("7"), rect(90, 0, 100, 50)));
    parts.push_back(group(QStringLiteral("1"), QStringLiteral("8"), rect(90, 50, 100, 100)));
    TVyrovnani_ZAK_DET tool;
    run(tool);
    EXPECT_NEAR(parts[0]->FixedArea(), 0.17, 1e-9);
    for (int i = 1; i < 6; ++i)
        EXPECT_NEAR(parts[size_t(i)]->FixedArea(), 0.15, 1e-9);
    EXPECT_NEAR(parts[6]->FixedArea(), 0.05, 1e-9);
    EXPECT_NEAR(parts[7]->FixedArea(), 0.05, 1e-9);
    EXPECT_NEAR(fixedSum(parts), 1.02, 1e-9);
    // 10,000 m² drawn against 10,200 m² official is close enough for the stand not to be listed.
    EXPECT_EQ(tool.OE()->GetCount(), 0);
}

TEST_F(Vyrovnani, DigitsAndFillingByDrawnArea)
{
    // The digit is the power of ten to round to. With -1 each third of 1 ha becomes 0.3, and the
    // remaining 0.1 lifts the first part to 0.4. In the filled row each part takes its own 3,333
    // m² as 0.33; there is no official total to reach, so no part gets a remainder.
    struct Case {
        const char *what;
        double official;
        int digit;
        bool fill;
        double first, second;
    } cases[] = {
        {"tenths", 1.0, -1, false, 0.4, 0.3},
        {"no official area, filled by drawn area", 0.0, 0, true, 0.33, 0.33},
        {"no official area, not filled", 0.0, 0, false, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The tool writes its results into the areas, so each case needs a model of its own;
        // values from the case before would otherwise be its starting point.
        Tgis_ForestModel fresh;
        Tgis_Porost *s = fresh.CreatePorost(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"));
        TAreaElement *area = rect(0, 0, 100, 100);
        area->SetFixedArea(c.official);
        s->SetGeometry(area);
        std::vector<TAreaElement *> parts;
        for (int i = 0; i < 3; ++i) {
            Tgis_PorostniSkupina *g =
                fresh.CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QString::number(i + 1));
            // The factor 100.0 keeps the division in floating point. In whole numbers the strips
            // would be 33, 33 and 34 wide and no longer equal.
            parts.push_back(rect(i * 100.0 / 3, 0, (i + 1) * 100.0 / 3, 100));
            g->SetGeometry(parts.back());
        }
        TVyrovnani_ZAK_DET tool;
        tool.SetNoProgress(true);
        tool.SetaDigit(c.digit);
        tool.SetFillVymeraByPlocha(c.fill);
        tool.SetInput(&fresh);
        tool.DoIt();
        EXPECT_NEAR(parts[0]->FixedArea(), c.first, 1e-9);
        EXPECT_NEAR(parts[1]->FixedArea(), c.second, 1e-9);
        // The sum is only bound to the official area when there is one; the filled case adds up to
        // 0.99.
        if (c.official > 0) {
            EXPECT_NEAR(fixedSum(parts), c.official, 1e-9);
        }
    }
}

TEST_F(Vyrovnani, ToleranceOfDrawnAgainstOfficialArea)
{
    // The official area is given in hectares and the drawn one in m², so 2.0 stands for 20,000.
    // The cases place the limit for this size between 453 and 454 m² above, and check 400 and 500
    // m² below.
    struct Case {
        double drawn;
        bool out;
    } cases[] = {{20400, false}, {19600, false}, {20453, false}, {20454, true}, {20500, true}, {19500, true}};
    for (const Case &c : cases)
        EXPECT_EQ(TVyrovnani_ZAK_DET::OutOfTolerance(2.0, c.drawn), c.out) << c.drawn;
}

TEST_F(Vyrovnani, ByGeometryEachStandPartSharesItsOwnArea)
{
    // One stand in two separate parts, each with its own official area and index, so a share taken
    // from the wrong part or from the stand's total would show.
    Tgis_Porost *s = model.CreatePorost(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"));
    TAreaElement *west = rect(0, 0, 100, 100), *east = rect(200, 0, 300, 100);
    west->SetFixedArea(1.0);
    west->SetFixedAreaIndex(2);
    east->SetFixedArea(0.5);
    east->SetFixedAreaIndex(4);
    s->AddGeometry(west);
    s->AddGeometry(east);
    TAreaElement *w1 = group(QStringLiteral("1"), QStringLiteral("1"), rect(0, 0, 50, 100));
    TAreaElement *w2 = group(QStringLiteral("1"), QStringLiteral("2"), rect(50, 0, 100, 100));
    TAreaElement *e1 = group(QStringLiteral("1"), QStringLiteral("3"), rect(200, 0, 300, 100));
    TAreaElement *outside = group(QStringLiteral("1"), QStringLiteral("4"), rect(500, 0, 510, 10));
    // Values that no stand part could give, so a group that lies in neither part can be seen to
    // keep its own area and index.
    outside->SetFixedArea(7.0);
    outside->SetFixedAreaIndex(9);
    TVyrovnani_ZAK_DET tool;
    tool.SetByGeometry(true);
    run(tool);
    // The west part's 1.0 ha is split between two equal halves, while the east part's 0.5 ha goes
    // whole to the one group inside it.
    EXPECT_NEAR(w1->FixedArea(), 0.5, 1e-9);
    EXPECT_NEAR(w2->FixedArea(), 0.5, 1e-9);
    EXPECT_EQ(w1->FixedAreaIndex(), 2);
    EXPECT_NEAR(e1->FixedArea(), 0.5, 1e-9);
    EXPECT_EQ(e1->FixedAreaIndex(), 4);
    EXPECT_NEAR(outside->FixedArea(), 7.0, 1e-9);
    EXPECT_EQ(outside->FixedAreaIndex(), 9);
    // The eastern part: 10,000 m² drawn for 0.5 ha.
    ASSERT_EQ(tool.OE()->GetCount(), 1);
    // In this mode the list holds the stand part's area, not the stand as in the ordinary run. The
    // west part is drawn at exactly its 1 ha and is not listed.
    EXPECT_EQ(tool.OE()->Get(0), east);
}

TEST_F(Vyrovnani, StandsWithoutGeometryOrGroupsAndOtherChildren)
{
    // A stand without geometry: its drawn area is its groups' (m²), its
    // official area 0; listed, and its groups keep the first pass.
    Tgis_Porost *bare = stand(QStringLiteral("1"), 0, 0, 0, 0, -1);
    TAreaElement *g = group(QStringLiteral("1"), QStringLiteral("1"), rect(0, 0, 100, 100));
    // A leftover value that the run has to replace with the drawn area.
    g->SetFixedArea(3.0);
    // A stand without groups.
    Tgis_Porost *empty = stand(QStringLiteral("2"), 0, 0, 100, 100, 1.0);
    // Something that is no stand among the stands, before a stand that is
    // still reconciled.
    Tgis_Dilec *dilec = bare->Get_Dilec();
    auto *stranger = new TOwnerElement;
    stranger->SetName(QStringLiteral("cizí"));
    // Index 0 puts it ahead of the stands, so a loop that stopped at a foreign element would never
    // reach stand 3.
    dilec->Items()->InsertElement(0, stranger);
    stand(QStringLiteral("3"), 0, 0, 100, 100, 1.0);
    TAreaElement *last = group(QStringLiteral("3"), QStringLiteral("1"), rect(0, 0, 100, 100));

    TVyrovnani_ZAK_DET tool;
    // With no official area to share out, filling is what gives the group of stand 1 its 10,000 m²
    // as 1.0 ha.
    tool.SetFillVymeraByPlocha(true);
    run(tool);
    EXPECT_NEAR(g->FixedArea(), 1.0, 1e-9);
    // There is no stand part to take an index from here, and 1 is expected instead.
    EXPECT_EQ(g->FixedAreaIndex(), 1);
    EXPECT_NEAR(last->FixedArea(), 1.0, 1e-9);
    // Listed in the order of the stands. Stand 3 is drawn at its official size and stays off the
    // list, and so does the foreign element.
    ASSERT_EQ(tool.OE()->GetCount(), 2);
    EXPECT_EQ(tool.OE()->Get(0), bare);
    EXPECT_EQ(tool.OE()->Get(1), empty);
}

} // namespace
