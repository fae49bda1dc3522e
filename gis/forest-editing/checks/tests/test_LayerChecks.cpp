// The checks that walk whole layers: lines against areas, missing areas,
// line approach, node angles, area overlay and parcel duplication, each on
// a small layer made here with one fault.

#include "gis/forest-editing/checks/t_AreaExistsCheck.h"
#include "gis/forest-editing/checks/t_AreaOverlayCheck.h"
#include "gis/forest-editing/checks/t_LineApproachChecks.h"
#include "gis/forest-editing/checks/t_LineAreaChecks.h"
#include "gis/forest-editing/checks/t_ParcelDuplicationCheck.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "platform/geometry/areas/t_AreasFromLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace pluvo::test {
namespace {

// Runs each layer check on a tiny layer whose fault is known and compares the errors by geometry,
// name or position. A test builds a cell grid or a few lines, plants the fault, hands the layers
// to the check by pointer, calls DoIt and reads the errors. Where the fault is an existing
// geometry, the error element refers to that very object, so pointers are compared. The layers are
// declared before their check and thus outlive it. Several tests call DoIt again to make sure that
// a repeated run does not double the errors.
class LayerChecks : public CheckTest {};

TEST_F(LayerChecks, LinesAgainstAreasByInside)
{
    CellGrid grid = makeCellGrid(2, 1, 10);
    TGeometryElement *inner = addLine(*grid.lines, {{2, 2}, {4, 4}}, QStringLiteral("uvnitř"));
    TGeometryElement *far = addLine(*grid.lines, {{50, 50}, {60, 50}}, QStringLiteral("daleko"));
    // With Inside set, the line running within a cell is the error; without it, the line outside
    // all cells is. A new check for each value keeps the errors of one pass out of the next.
    for (bool inside : {false, true}) {
        TCheck_LIN_ARE check;
        check.SetCreateErrorElements(true);
        check.SetLines(grid.lines.get());
        check.SetAreas(grid.areas.get());
        check.SetInside(inside);
        check.DoIt();
        // Border lines pass either way.
        ASSERT_EQ(check.Errors()->GetCount(), 1) << inside;
        auto *error = ElementAs<TErrorGeometryElement>(check.Errors()->Get(0));
        EXPECT_EQ(error->Geometry(), (inside ? inner : far)->Geometry());
    }
    // Without areas the run ends in one message, headed by the check's name, and nothing is
    // examined.
    TCheck_LIN_ARE missing;
    missing.SetName(QStringLiteral("LA"));
    missing.SetLines(grid.lines.get());
    missing.DoIt();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("LA: Areas není definováno!")});
}

TEST_F(LayerChecks, LostBorderLineIsReportedOnceForBothAreas)
{
    CellGrid grid = makeCellGrid(2, 1, 10);
    // The shared middle line leaves the line layer (the areas keep it).
    TGeometryElement *middle = ElementAs<TGeometryElement>(grid.lines->FindElementName(QStringLiteral("v1/0")));
    ASSERT_NE(middle, nullptr);
    // The geometry is taken before its element is freed, as middle must not be used afterwards.
    // The borders of both cells still refer to this line.
    TGeometry *line = middle->Geometry();
    grid.lines->FreeElement(middle);
    TCheck_ARE_LIN_LostLines check;
    check.SetCreateErrorElements(true);
    check.SetLines(grid.lines.get());
    check.SetAreas(grid.areas.get());
    check.DoIt();
    // Both cells lack the same line, yet it gives one error and not one for each area.
    ASSERT_EQ(check.Errors()->GetCount(), 1);
    EXPECT_EQ(ElementAs<TErrorGeometryElement>(check.Errors()->Get(0))->Geometry(), line);
    EXPECT_EQ(check.ErrorMsg(), QString());
    // A second run recognises its element.
    check.DoIt();
    EXPECT_EQ(check.Errors()->GetCount(), 1);
}

TEST_F(LayerChecks, SameAreaOnBothSidesAndTooManyAreas)
{
    CellGrid grid = makeCellGrid(2, 1, 10);
    // A third area over the middle line: three areas around it.
    TGeometryElement *middle = ElementAs<TGeometryElement>(grid.lines->FindElementName(QStringLiteral("v1/0")));
    auto *back = new TPolyLineElement;
    back->AddPolyLine(ElementAs<TPolyElement>(middle->Geometry()), false);
    // The border of this area is the middle line alone. It encloses nothing, but it counts as a
    // third area beside the left and the right cell.
    auto *third = new TPolyLineAreaElement;
    third->AddPolyLine(ElementAs<TPolyLineElement>(middle->Geometry()), true);
    addObject(*grid.areas, third, QStringLiteral("třetí"));
    TCheck_ARE_LIN_TooManyAres many;
    many.SetCreateErrorElements(true);
    many.SetLines(grid.lines.get());
    many.SetAreas(grid.areas.get());
    many.DoIt();
    ASSERT_EQ(many.Errors()->GetCount(), 1);
    EXPECT_EQ(ElementAs<TErrorGeometryElement>(many.Errors()->Get(0))->Geometry(), middle->Geometry());
    delete back;

    // An area with a hole whose ring is a line it also borders with.
    TGeometryElementCollection lines;
    // Declared after the lines, so that the areas, whose borders refer to the line geometries, are
    // destroyed first.
    TAreaCollection areas;
    TGeometryElement *ring = addLine(lines, {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
    TGeometryElement *inner = addLine(lines, {{5, 5}, {10, 5}, {10, 10}, {5, 5}});
    auto *outer = makeBorder({{ElementAs<TPolyLineElement>(ring->Geometry()), true}});
    auto *hole = makeBorder({{ElementAs<TPolyLineElement>(inner->Geometry()), true}});
    outer->AddHole(hole);
    addObject(areas, outer);
    // The same line borders the area itself once more (a slit into it).
    outer->AddPolyLine(ElementAs<TPolyLineElement>(inner->Geometry()), false);
    // The inner line now borders one area twice, as the ring of its hole and as the slit. The
    // outer ring borders it once and is not reported.
    TCheck_ARE_LIN_SameAre same;
    same.SetCreateErrorElements(true);
    same.SetLines(&lines);
    same.SetAreas(&areas);
    same.DoIt();
    ASSERT_EQ(same.Errors()->GetCount(), 1);
    EXPECT_EQ(ElementAs<TErrorGeometryElement>(same.Errors()->Get(0))->Geometry(), inner->Geometry());
}

TEST_F(LayerChecks, OpenBorderGapsAreReportedEachAtItsPlace)
{
    TGeometryElementCollection lines;
    TAreaCollection areas;
    // The border is open in two places: from (10, 0) to (10, 0.5) between a and b, and from (0,
    // 10) to (0, 9) between c and d. The other two joints meet exactly.
    auto *a = makeLine({{0, 0}, {10, 0}});
    auto *b = makeLine({{10, 0.5}, {10, 10}});
    auto *c = makeLine({{10, 10}, {0, 10}});
    auto *d = makeLine({{0, 9}, {0, 0}});
    for (auto *l : {a, b, c, d})
        addObject(lines, l);
    addObject(areas, makeBorder({{a, true}, {b, true}, {c, true}, {d, true}}), QStringLiteral("otevřená"));
    // A closed cell set 100 to the side must add no error.
    CellGrid closed = makeCellGrid(1, 1, 10, {100, 0});
    areas.AddAndUpdateRect(closed.areas->Get(0));
    // This check needs no line layer, since it finds the gaps from the areas' own borders.
    TCheck_ARE_LIN_OpenShape check;
    check.SetCreateErrorElements(true);
    check.SetAreas(&areas);
    check.DoIt();
    // A gap is reported where the line before it ends: at the end of a and at the end of c.
    EXPECT_EQ(errorPositions(check.Errors()), (QStringList{QStringLiteral("10;0"), QStringLiteral("0;10")}));
    check.DoIt();
    EXPECT_EQ(check.Errors()->GetCount(), 2);
}

TEST_F(LayerChecks, MissingAreaOfTheLineNetwork)
{
    CellGrid grid = makeCellGrid(3, 2, 10);
    TCHeckAreaExists check;
    check.SetCreateErrorElements(true);
    check.SetLines(grid.lines.get());
    check.SetAreas(grid.areas.get());
    // The intact network comes first, to show that nothing is reported without a gap.
    check.DoIt();
    EXPECT_FALSE(check.HasErrors());
    // A gap: one area removed, its ring of lines left.
    grid.areas->FreeElement(grid.cell(1, 1));
    check.DoIt();
    ASSERT_EQ(check.Errors()->GetCount(), 1);
    auto *error = ElementAs<TErrorGeometryElement>(check.Errors()->Get(0));
    ASSERT_NE(error->Geometry(), nullptr);
    // The removed cell spans 10 to 20 both ways, so 15 with a tolerance of 5 accepts a label point
    // anywhere in it.
    EXPECT_NEAR(error->Geometry()->GetX(), 15, 5);
    EXPECT_NEAR(error->Geometry()->GetY(), 15, 5);
    // The absolute value makes the direction of the ring irrelevant; the cell is 10 by 10.
    EXPECT_NEAR(std::abs(ElementAs<TAreaElement>(error->Geometry())->GetArea()), 100, 1e-9);
    EXPECT_TRUE(error->GetName().startsWith(QStringLiteral(" Are: ")));

    // Small areas only: 100 square metres are above 50.
    TCHeckAreaExists small;
    small.SetCreateErrorElements(true);
    small.SetLines(grid.lines.get());
    small.SetAreas(grid.areas.get());
    small.SetMaxArea(50);
    small.DoIt();
    EXPECT_FALSE(small.HasErrors());
}

// An area of the layer at a closed area's label point is that area's own
// only when it is of its size: where the lines close areas that the layer's
// areas do not match, those closed areas are missing.
TEST_F(LayerChecks, MissingAreaWhereTheAreaAtTheLabelPointIsAnotherOne)
{
    const struct Case {
        const char *what;
        // Changes the freshly built grid of its case before the check sees it.
        std::function<void(CellGrid &)> change;
        QStringList errors;
    } cases[] = {
        {"lines and areas as built", [](CellGrid &) {}, {}},
        // The borders between the cells, each end taken off the node it
        // shared with the top border (as a drag of a vertex appended past
        // it leaves it): the lines close the three cells as one, whose
        // label point lies in the middle cell, which is not that area.
        {"borders' ends off their nodes",
         [](CellGrid &grid) {
             for (const char *name : {"v1/0", "v2/0"}) {
                 auto *line = ElementAs<TPolyLineElement>(
                     ElementAs<TGeometryElement>(grid.lines->FindElementName(QString::fromLatin1(name)))->Geometry());
                 // The border between two cells ran up to the top border. With a third vertex it
                 // ends 4 to the right at height 9, away from the node, so it no longer divides
                 // the cells. The three cells then close as one area of 30 by 10, which is the 300
                 // expected below.
                 line->AddXY(line->GetX(1) + 4, 9);
                 // The appended vertex lies outside the old extent, so the stored rectangle has to
                 // be brought up to date.
                 line->RecalculateRect();
             }
         },
         {QStringLiteral(" Are: 300")}},
        // A line across a cell from corner to corner closes two halves,
        // neither of which the cell is.
        {"a line across a cell",
         [](CellGrid &grid) { addLine(*grid.lines, {{0, 0}, {10, 10}}, QStringLiteral("napříč")); },
         {QStringLiteral(" Are: 50"), QStringLiteral(" Are: 50")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CellGrid grid = makeCellGrid(3, 1, 10);
        c.change(grid);
        TCHeckAreaExists check;
        check.SetCreateErrorElements(true);
        // Unlike the other tests of missing areas, this one turns the full check on. The middle
        // cell of 100 cannot then stand for the closed 300, nor a cell of 100 for its halves of
        // 50.
        check.SetFullCheck(true);
        check.SetLines(grid.lines.get());
        check.SetAreas(grid.areas.get());
        check.DoIt();
        // The undisturbed case has no errors, so the list of names must come out empty there.
        EXPECT_EQ(errorNames(check.ErrorsIfAny()), c.errors);
    }
}

TEST_F(LayerChecks, MissingAreaOnlyWhereTheReferenceHasOne)
{
    CellGrid grid = makeCellGrid(2, 1, 10);
    CellGrid reference = makeCellGrid(2, 1, 10);
    // The reference lacks the left cell and the layer lacks both. The left one is thus missing in
    // both and passes, while the right one, spanning 10 to 20, is the error.
    reference.areas->FreeElement(reference.cell(0, 0));
    grid.areas->FreeElement(grid.cell(0, 0));
    grid.areas->FreeElement(grid.cell(1, 0));
    TCHeckAreaExists check;
    check.SetCreateErrorElements(true);
    check.SetLines(grid.lines.get());
    check.SetAreas(grid.areas.get());
    check.SetRefAreas(reference.areas.get());
    check.DoIt();
    // Only the cell the reference has is reported.
    ASSERT_EQ(check.Errors()->GetCount(), 1);
    EXPECT_NEAR(ElementAs<TErrorGeometryElement>(check.Errors()->Get(0))->Geometry()->GetX(), 15, 5);
}

TEST_F(LayerChecks, ComparisonModeNamesTheOtherLayer)
{
    CellGrid mine = makeCellGrid(2, 1, 10);
    CellGrid theirs = makeCellGrid(2, 1, 10);
    mine.areas->SetName(QStringLiteral("NAŠE"));
    theirs.areas->SetName(QStringLiteral("JEJICH"));
    mine.areas->FreeElement(mine.cell(0, 0));
    theirs.areas->FreeElement(theirs.cell(1, 0));
    TCHeckAreaExists check;
    check.SetCreateErrorElements(true);
    // In this mode the two area layers are compared directly and no lines are set. Each layer
    // lacks a cell the other has, which gives one error in either direction.
    check.SetRefCompareOnly(true);
    check.SetAreas(mine.areas.get());
    check.SetRefAreas(theirs.areas.get());
    check.DoIt();
    const QStringList names = errorNames(check.Errors());
    // Asserted, because the names are indexed below.
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].startsWith(QStringLiteral("JEJICH Are: "))) << names[0].toStdString();
    EXPECT_TRUE(names[1].startsWith(QStringLiteral("NAŠE Are: "))) << names[1].toStdString();
}

TEST_F(LayerChecks, ApproachKindsAndTheirPositions)
{
    struct Case {
        const char *what;
        std::vector<TDoubleCoord> first, second;
        bool ends, neighborhood, skipSame;
        // One entry for each error, in the same order in both lists. In a name, B stands for an
        // end and L for the body of a line, first for the reported line and then for the other,
        // followed by the distance. An end 0.3 from a body thus gives LB on the line with the body
        // and BL on the line with the end.
        QStringList names, positions;
    } cases[] = {
        {"joined ends", {{0, 0}, {10, 0}}, {{10, 0}, {20, 5}}, false, false, false, {}, {}},
        {"joined ends reported", {{0, 0}, {10, 0}}, {{10, 0}, {20, 5}}, true, true, false,
         {"BB 0", "BB 0"}, {"10;0", "10;0"}},
        {"end near a body", {{0, 0}, {10, 0}}, {{5, 0.3}, {5, 8}}, false, false, false,
         {"LB 0.3", "BL 0.3"}, {"5;0", "5;0.3"}},
        {"crossing", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, false, false, false, {"LL", "LL"}, {"5;5", "5;5"}},
        {"shared inner vertex skipped", {{0, 0}, {5, 5}, {10, 0}}, {{0, 10}, {5, 5}, {10, 10}}, false, false,
         true, {}, {}},
    };
    // Joined ends pass unless both end options are set. The last case meets at (5, 5), a vertex of
    // both lines, and passes with SkipSamePoints; the crossing before it meets at the same place,
    // where neither line has a vertex, and is reported on both.
    for (const Case &c : cases) {
        TGeometryElementCollection lines;
        auto *l1 = new TPolyLineElement;
        for (const TDoubleCoord &p : c.first)
            l1->AddXY(p.X, p.Y);
        // The extent is recalculated once all vertices are in and before the line joins the layer.
        l1->RecalculateRect();
        auto *l2 = new TPolyLineElement;
        for (const TDoubleCoord &p : c.second)
            l2->AddXY(p.X, p.Y);
        l2->RecalculateRect();
        addObject(lines, l1);
        addObject(lines, l2);
        TCheck_LIN_Approaching check;
        check.SetCreateErrorElements(true);
        check.SetTolerance(0.5);
        check.SetLines(&lines);
        check.SetEnds(c.ends);
        check.SetENdsNeighborhood(c.neighborhood);
        check.SetSkipSamePoints(c.skipSame);
        check.DoIt();
        EXPECT_EQ(errorNames(check.ErrorsIfAny()), c.names) << c.what;
        EXPECT_EQ(errorPositions(check.ErrorsIfAny()), c.positions) << c.what;
    }
}

TEST_F(LayerChecks, OlderApproachTestSnapsEveryVertex)
{
    TGeometryElementCollection lines;
    addLine(lines, {{0, 0}, {10, 0}});
    TGeometryElement *near = addLine(lines, {{5, 0.3}, {5, 8}});
    addLine(lines, {{10, 0}, {20, 0}}); // joined at an end: no failure
    TCheck_LIN_Approaching check;
    check.SetCreateErrorElements(true);
    check.SetOld(true);
    check.SetTolerance(0.5);
    check.SetLines(&lines);
    check.DoIt();
    // Only the line whose own vertex lies near another line is reported, here the vertex at 0.3
    // above the first line. The first line has no vertex within 0.5 of the second, so it gets no
    // error, whereas the newer test reports both.
    ASSERT_EQ(check.Errors()->GetCount(), 1);
    EXPECT_EQ(ElementAs<TErrorGeometryElement>(check.Errors()->Get(0))->Geometry(), near->Geometry());
    EXPECT_EQ(errorPositions(check.Errors()), QStringList{QStringLiteral("5;0.3")});
}

TEST_F(LayerChecks, NodeAngleOfThreeDegreesFailsTenPasses)
{
    for (double degrees : {3.0, 10.0}) {
        // Angles are in radians: 3 degrees are about 0.052 and 10 degrees about 0.175, on either
        // side of the default limit of 0.1, which is about 5.7 degrees.
        const double a = degrees * std::numbers::pi / 180;
        TGeometryElementCollection lines;
        addLine(lines, {{0, 0}, {10, 0}});
        addLine(lines, {{0, 0}, {10 * std::cos(a), 10 * std::sin(a)}});
        TCheck_LIN_NodeAngles check;
        check.SetCreateErrorElements(true);
        check.SetLines(&lines);
        check.DoIt();
        EXPECT_EQ(check.MinValue(), 0.1);
        if (degrees < 5) {
            ASSERT_TRUE(check.HasErrors());
            // The error lies on the node the two lines share.
            EXPECT_EQ(errorPositions(check.Errors())[0], QStringLiteral("0;0"));
            EXPECT_NEAR(check.Value(), a, 1e-9);
        } else {
            EXPECT_FALSE(check.HasErrors());
        }
    }
}

TEST_F(LayerChecks, OverlayOfIdenticalAreasIsReportedOnceOnTheLaterOne)
{
    for (bool down : {false, true}) {
        TAreaCollection areas;
        TGeometryElement *first = addArea(areas, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, QStringLiteral("A"));
        TGeometryElement *second = addArea(areas, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, QStringLiteral("B"));
        // The neighbour shares only the edge at x = 10 with the others, which is no overlap.
        addArea(areas, {{10, 0}, {10, 10}, {20, 10}, {20, 0}}, QStringLiteral("soused"));
        TCheck_ARE_Overlay check;
        check.SetCreateErrorElements(true);
        check.SetAreas(&areas);
        check.SetDown(down);
        check.DoIt();
        ASSERT_EQ(check.Errors()->GetCount(), 1) << down;
        auto *error = ElementAs<TErrorGeometryElement>(check.Errors()->Get(0));
        // Down turns the order of the layer round, so A is then the later of the two.
        TGeometryElement *later = down ? first : second;
        EXPECT_EQ(error->Geometry(), later->Geometry());
        EXPECT_EQ(error->GetName(), later->GetName() + QStringLiteral("  úplný externí překryv!"));
    }
}

TEST_F(LayerChecks, OverlayInternalPartsAndALineLayer)
{
    TAreaCollection areas;
    auto *multi = new TMultiAreaElement;
    TAreaElement *big = makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // Each part gets its label point before it joins the multi-area. The small square lies wholly
    // within the big one, so its label point does too.
    PlaceAreaLabelPoint(big);
    TAreaElement *small = makeArea({{2, 2}, {2, 4}, {4, 4}, {4, 2}});
    PlaceAreaLabelPoint(small);
    multi->AddElement(big);
    multi->AddElement(small);
    multi->ResetAndUpdate();
    addObject(areas, multi, QStringLiteral("M"));
    TCheck_ARE_Overlay check;
    check.SetCreateErrorElements(true);
    check.SetAreas(&areas);
    check.DoIt();
    ASSERT_EQ(check.Errors()->GetCount(), 1);
    // Within one element the error refers to the part concerned and not to the multi-area; here it
    // is the enclosing part.
    EXPECT_EQ(ElementAs<TErrorGeometryElement>(check.Errors()->Get(0))->Geometry(), big);
    EXPECT_EQ(check.Errors()->Get(0)->GetName(), QStringLiteral("M interní překryv!"));

    TGeometryElementCollection lines;
    addLine(lines, {{0, 0}, {1, 1}});
    TCheck_ARE_Overlay onLines;
    onLines.SetName(QStringLiteral("OV"));
    onLines.SetAreas(&lines);
    onLines.DoIt();
    pump();
    // A layer of lines holds no areas to compare, so not even an error collection is made.
    EXPECT_EQ(onLines.ErrorsIfAny(), nullptr);
}

TEST_F(LayerChecks, ParcelWithPartsInTwoGroupsMarksEveryPart)
{
    Tgis_ParcelModel model;
    model.CreateKatastrCislo(600001);
    Tgis_SkupinaParcel *three = model.CreateSkupinaParcelCislo(3);
    Tgis_SkupinaParcel *four = model.CreateSkupinaParcelCislo(4);
    // The current group decides where the next parcel's parts go. It is set to 3 again before each
    // further parcel, so that each starts in group 3.
    model.SetActualSkupinaParcel(three);
    TAreaCollection layer;
    // Adds a square part to the parcel created last, so every call has to follow the creation of
    // its parcel. The offset x keeps the squares from overlapping.
    auto addPart = [&](double x) {
        Tgis_ParcelaCast *part = model.CreateParCast();
        part->SetGeometry(makeArea({{x, 0}, {x, 10}, {x + 10, 10}, {x + 10, 0}}));
        layer.AddAndUpdateRect(part);
        return part;
    };
    model.CreateParcelaCislo(12, 3, -1);
    Tgis_ParcelaCast *a = addPart(0);
    Tgis_ParcelaCast *b = addPart(10);
    // This is the fault: the part moves to group 4 but still belongs to parcel 12/3, whose other
    // part stays in group 3.
    four->SetNextParCast(b);
    model.SetActualSkupinaParcel(three);
    // Both parts of this parcel stay in one group, so it must not be reported.
    model.CreateParcelaCislo(13, 0, -1);
    addPart(30);
    addPart(40);
    // A building parcel st. 45/2 of two parts, the second in group 4.
    model.SetActualSkupinaParcel(three);
    // The minus sign marks a building parcel: -45 with 2 is written as st. 45/2.
    model.CreateParcelaCislo(-45, 2, -1);
    addPart(60);
    four->SetNextParCast(addPart(70));
    ASSERT_EQ(layer.GetCount(), 6);

    TCHeckPARDuplication check;
    check.SetCreateErrorElements(true);
    check.SetErrorCode(9);
    check.SetARE_PAR(&layer);
    check.DoIt();
    // Named as the cadastre writes the parcel, with the part's number.
    EXPECT_EQ(errorNames(check.Errors()), (QStringList{a->GetName() + QStringLiteral(" (3,600001)"),
                                                       b->GetName() + QStringLiteral(" (4,600001)"),
                                                       QStringLiteral("st. 45/2.1 (3,600001)"),
                                                       QStringLiteral("st. 45/2.2 (4,600001)")}));
    check.DoIt();
    EXPECT_EQ(check.Errors()->GetCount(), 4);

    // A part already carrying another check's error is passed over; its
    // parcel is examined through its other part.
    check.Errors()->FreeAll();
    TErrorElementCollection other;
    auto *foreign = new TErrorGeometryElement;
    foreign->SetGeometry(a->Geometry());
    other.AddAndUpdateRect(foreign);
    TCHeckPARDuplication fresh;
    fresh.SetCreateErrorElements(true);
    fresh.SetARE_PAR(&layer);
    fresh.DoIt();
    // Still four: part b leads to parcel 12/3, and then all its parts are marked, a included.
    EXPECT_EQ(fresh.Errors()->GetCount(), 4);
}

} // namespace
} // namespace pluvo::test
