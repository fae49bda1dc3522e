// The checks of the forest-parcel connection: stand groups of one and of
// several parts over parcel groups, the lists of units without a parcel
// group and on several, the links written, the closing message, Error,
// SilentMode, and the missing layer or model.

#include "ForestTestSupport.h"

#include "gis/models/forest/t_ForestParcelChecks.h"
#include "platform/geometry/shapes/e_AreaElement.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A part whose reference point is its centre.
TAreaElement *centredArea(double x0, double y0, double x1, double y1)
{
    TAreaElement *a = rectArea(x0, y0, x1, y1);
    // Halfway along both sides: the area from (2, 2) to (8, 8) gets its reference point at (5, 5).
    // The checks look for the parcel group under this point.
    a->SetRelRefCoords(0.5, 0.5);
    return a;
}

TMultiAreaElement *multiOf(std::initializer_list<TAreaElement *> parts)
{
    auto *multi = new TMultiAreaElement;
    for (TAreaElement *p : parts)
        multi->AddElement(p);
    // The parts are added one by one, so the box around them is computed once all are in.
    multi->RecalculateRect();
    return multi;
}

// Child 0 of the output holds the units without a parcel group, child 1 those on several. Without
// an output the result is empty. A unit appears as often as the check listed it.
QStringList listed(TTool &tool, int list)
{
    auto *output = dynamic_cast<TEntity *>(tool.Output());
    auto *entity = output ? dynamic_cast<TEntity *>(output->Children().at(size_t(list))) : nullptr;
    QStringList names;
    if (entity)
        for (TElement *e : entity->Children())
            names << e->GetPropertyStringByName(QStringLiteral("Porost")) + QLatin1Char('/') + e->GetName();
    return names;
}

} // namespace

class ForestParcelChecks : public GeometryWorldTest {
protected:
    void SetUp() override
    {
        registerGisClasses();
        GeometryWorldTest::SetUp();
        // Parcel groups 4 (x 0-20) and 7 (x 20-40), y 0-20.
        Tgis_Katastr *area = parcels.CreateKatastrCislo(1);
        area->CreateSkupinaParcelCislo(4)->SetGeometry(rectArea(0, 0, 20, 20));
        area->CreateSkupinaParcelCislo(7)->SetGeometry(rectArea(20, 0, 40, 20));
        p4 = area->GetSkupinaParcelCislo(4);
        p7 = area->GetSkupinaParcelCislo(7);
    }
    // Starts from the top each time and puts every group into the same stand, A/1, so the groups
    // of a test share one stand link. The group is also added to the layer and is thus held by
    // both the forest and the layer.
    Tgis_PorostniSkupina *group(const char *name, TGeometry *geometry)
    {
        forest.SetActualLHC(nullptr);
        Tgis_PorostniSkupina *g =
            forest.CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QString::fromLatin1(name));
        g->SetGeometry(geometry);
        layer.AddElement(g);
        return g;
    }
    Tgis_ParcelModel parcels;
    Tgis_ForestModel forest;
    TAreaCollection layer;
    Tgis_SkupinaParcel *p4 = nullptr;
    Tgis_SkupinaParcel *p7 = nullptr;
};

TEST_F(ForestParcelChecks, GroupsListedByWhatLiesUnderTheirParts)
{
    // Its centre (5, 5) lies on parcel group 4. As the first group of the stand with a hit, it
    // gives the stand its link.
    Tgis_PorostniSkupina *inside = group("1", centredArea(2, 2, 8, 8));
    // The centres are (3, 3), (51, 3) and (7, 7). Parcel groups end at x = 40, so the second part
    // lies on none and the group is listed once.
    Tgis_PorostniSkupina *secondOut =
        group("2", multiOf({centredArea(2, 2, 4, 4), centredArea(50, 2, 52, 4), centredArea(6, 6, 8, 8)}));
    // Two parts, at x = 61 and x = 51, lie outside, so this group is listed twice; only the third
    // part finds parcel group 4.
    Tgis_PorostniSkupina *twoOut =
        group("3", multiOf({centredArea(60, 2, 62, 4), centredArea(50, 2, 52, 4), centredArea(6, 6, 8, 8)}));
    // The third centre, (31, 3), lies on parcel group 7 while the others lie on 4, which puts the
    // group on the second list.
    Tgis_PorostniSkupina *on447 =
        group("4", multiOf({centredArea(2, 2, 4, 4), centredArea(6, 6, 8, 8), centredArea(30, 2, 32, 4)}));
    layer.AddElement(new Tgis_PorostniSkupina); // without geometry: passed over

    TCheckForestParcelDetailConnection check;
    check.SetDetLayer(&layer);
    check.SetParcelModel(&parcels);
    check.DoIt();
    EXPECT_EQ(listed(check, 0), (QStringList{"1/2", "1/3", "1/3"}));
    EXPECT_EQ(listed(check, 1), (QStringList{"1/4"}));
    // Three parts without a parcel group and one group on several make 4.
    EXPECT_EQ(check.Error(), 4);
    EXPECT_EQ(check.Output()->GetName(), QStringLiteral("Chyby propojení DETailu na parcely"));
    // The first group's link went to its stand; later parts on another
    // parcel group are the group's own link.
    Tgis_Porost *stand = inside->Get_Porost();
    EXPECT_EQ(stand->SkupinaParcel(), p4);
    EXPECT_EQ(secondOut->SkupinaParcel(), p4);
    EXPECT_EQ(twoOut->SkupinaParcel(), p4);
    EXPECT_EQ(on447->SkupinaParcel(), p4);
    EXPECT_FALSE(stand->MultiKatastr());
    // The 5 areas are all elements of the layer, including the one without geometry; the 3 and the
    // 1 are the lengths of the two lists.
    EXPECT_EQ(host.messages(),
              (QStringList{QStringLiteral("Hotovo, 5 ploch aktualizováno, 3 skupin parcel nenalezeno, 1por.sk ve více SKP")}));
}

TEST_F(ForestParcelChecks, SingleAreaOutsideLosesItsOwnLinkAndMarksTheStand)
{
    Tgis_PorostniSkupina *first = group("1", centredArea(2, 2, 8, 8));
    // The centre (25, 5) lies on parcel group 7 while the stand already has 4, so the link is kept
    // on the group itself and the stand is marked.
    Tgis_PorostniSkupina *other = group("2", centredArea(22, 2, 28, 8));
    TCheckForestParcelDetailConnection check;
    check.SetDetLayer(&layer);
    check.SetParcelModel(&parcels);
    check.SetSilentMode(true);
    check.DoIt();
    EXPECT_EQ(other->OwnSkupinaParcel(), p7);
    EXPECT_TRUE(first->Get_Porost()->MultiKatastr());
    EXPECT_EQ(check.Error(), 0);
    EXPECT_EQ(host.messages(), QStringList());
    // Moved off every parcel group, the group drops its own link.
    other->SetGeometry(centredArea(60, 2, 68, 8));
    // The new centre (64, 5) lies on no parcel group, and the run has to undo the link the first
    // one wrote.
    check.DoIt();
    EXPECT_EQ(other->OwnSkupinaParcel(), nullptr);
    // Without its own link the group reads the stand's again, which still comes from the first
    // group.
    EXPECT_EQ(other->SkupinaParcel(), p4);
    // Counted afresh in each run: 0 before the move, 1 after it.
    EXPECT_EQ(check.Error(), 1);
    EXPECT_EQ(check.GetCount(), 2) << "every run leaves its own output";
}

TEST_F(ForestParcelChecks, StandCheckHonoursSilentModeAndSetsError)
{
    forest.SetActualLHC(nullptr);
    Tgis_Porost *in = forest.CreatePorost(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"));
    in->SetGeometry(centredArea(22, 2, 28, 8));
    Tgis_Porost *out = forest.CreatePorost(1, 1, 1, QStringLiteral("A"), QStringLiteral("2"));
    out->SetGeometry(centredArea(60, 2, 68, 8));
    TAreaCollection stands;
    stands.AddElement(in);
    stands.AddElement(out);
    TCHeckForestParcelZAKConnection check;
    check.SetZAKLayer(&stands);
    check.SetParcelModel(&parcels);
    check.SetSilentMode(true);
    // A value left from before; the run has to replace it with its own count, 1.
    check.SetError(9);
    check.DoIt();
    EXPECT_EQ(in->SkupinaParcel(), p7);
    // A stand publishes its own name as its stand, so stand 2 reads "2/2".
    EXPECT_EQ(listed(check, 0), (QStringList{"2/2"}));
    EXPECT_EQ(check.Output()->GetName(), QStringLiteral("Chyby propojení ZAKu na parcely"));
    EXPECT_EQ(check.Error(), 1);
    EXPECT_EQ(host.messages(), QStringList());
    // Only the message depends on this switch: the silent run above wrote its links, its list and
    // its error count all the same.
    check.SetSilentMode(false);
    check.DoIt();
    EXPECT_EQ(host.messages(),
              (QStringList{QStringLiteral("Hotovo, 2 ploch aktualizováno, 1 skupin parcel nenalezeno, 0por. ve více SKP")}));
}

TEST_F(ForestParcelChecks, MissingLayerOrModelIsSaidAndChangesNothing)
{
    TCheckForestParcelDetailConnection check;
    check.DoIt();
    TCHeckForestParcelZAKConnection stands;
    // This check reads the stand layer only, so a layer of groups does not serve and the missing
    // stand layer is still reported.
    stands.SetDetLayer(&layer);
    stands.DoIt();
    check.SetDetLayer(&layer);
    check.DoIt(); // no model under the project's data either
    // One message for each run. The first run lacks both layer and model and names only the layer,
    // so the layer is tested first.
    EXPECT_EQ(host.messages(), (QStringList{QStringLiteral("Není nastavena vrstva ploch DETailu"),
                                            QStringLiteral("Není nastavena vrstva ploch ZAKu"),
                                            QStringLiteral("Nelze najít Model parcel")}));
    // A run that stops early leaves no output behind, not even an empty one.
    EXPECT_EQ(check.Output(), nullptr);
    EXPECT_EQ(check.GetCount(), 0);
}
