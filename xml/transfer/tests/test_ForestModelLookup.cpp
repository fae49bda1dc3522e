// The plan rows' look-ups in the forest map of the world's object model and
// the overlay tallies: a small map with compartments in two districts, and
// overlays of forest types and parcels over one stand group.

#include "gis/models/forest/lookup/ForestModelLookup.h"

#include "TransferTestMaps.h"

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

// The corner stays at the origin because the tests here depend on size and not on position. Sides
// are in metres, so 100 by 200 gives 20,000 square metres, which the tallies count as 2 ha.
TAreaElement *rect(double width, double height)
{
    return test::makeArea({{0, 0}, {width, 0}, {width, height}, {0, height}});
}

// Returns void because ASSERT_NE needs that. A failed assertion ends only this helper, and the
// calling test runs on with the values unset.
void setValues(TElement *element, std::initializer_list<std::pair<const char *, QString>> values)
{
    auto *owner = ElementAs<TPropertyGeometryElement>(element);
    ASSERT_NE(owner, nullptr);
    auto *list = ElementAs<TDynamicProperties>(owner->Properties());
    // A property list is attached only when the element has none of the dynamic kind. An existing
    // list is reused, so a later call adds to the values set before instead of dropping them.
    if (!list) {
        list = new TDynamicProperties;
        owner->SetProperties(list);
    }
    for (const auto &[name, value] : values)
        list->SetPropertyStringByName(QLatin1String(name), value);
}

// The map is not built in SetUp, because some tests need an object model where DATA is still
// missing. A test that needs the map calls buildMap itself, once.
class ForestModelLookupTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        transfertest::RegisterMapClasses();
    }

    // DATA with the forest model "LHC": unit 1, district 1 with
    // compartments 1 and 7, district 2 with compartments 12 and 7. Both
    // compartments 7 hold A/1/3.
    Tgis_ForestModel *buildMap()
    {
        // DATA has to hang directly under the world's object model and hold the model named LHC,
        // since the look-ups without an explicit map go by these two names.
        auto *data = new TOwnerEntity;
        data->SetName(QStringLiteral("DATA"));
        world->ObjectModel()->AddElement(data);
        auto *model = new Tgis_ForestModel;
        model->SetName(QStringLiteral("LHC"));
        data->AddElement(model);
        // Must come before the CreateSkupina calls. They name a whole path of unit, district,
        // compartment, sub-compartment, stand and group, and the levels missing on that path are
        // made on the way.
        model->SetAutoCreate(true);
        // Kept in a member because the overlays are laid over this group. Its 2 ha are the divisor
        // of the dominant shares, so changing its geometry changes each expected share: 1.5 ha of
        // one type gives 0.75.
        group1a =
            model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1a"));
        group1a->SetGeometry(rect(100, 200)); // 2 ha
        model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2 b"));
        model->CreateSkupina(1, 1, 1, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("101"));
        model->CreateSkupina(1, 1, 7, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3"));
        // The same compartment number and group path as the line above, but in district 2. This
        // makes 7/A/1/3 ambiguous, which both the group look-up and the compartment list depend
        // on.
        model->CreateSkupina(1, 2, 7, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3"));
        model->CreateSkupina(1, 2, 12, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
        return model;
    }

    // An overlay piece of the given area in square metres in the
    // collection, over the group and the covering element.
    TOverlayGeometryElement *overlay(TEntity *collection, TElement *covered, TElement *covering,
                                     double squareMetres)
    {
        auto *piece = new TOverlayGeometryElement;
        // One side is fixed at 100 m, so the width alone sets the area: 12000 gives 120 by 100.
        // With 0 the piece has no width, but it is still an overlay with both sides set.
        piece->SetGeometry(rect(squareMetres / 100.0, 100));
        // A null argument leaves that side of the piece unset. The forest-type tally skips such a
        // piece, which is how a test makes an overlay that must not count.
        if (covered)
            piece->SetA1(covered);
        if (covering)
            piece->SetA2(covering);
        collection->AddElement(piece);
        return piece;
    }

    // The collection is placed beside DATA, not inside it. Its name decides which tally reads it:
    // OVERLAY for forest types, OverlayPAR for parcels, while pieces under JINY are left out.
    TEntity *collection(const QString &name)
    {
        auto *c = new TOwnerEntity;
        c->SetName(name);
        world->ObjectModel()->AddElement(c);
        return c;
    }

    // A forest-type area with its value.
    TElement *forestType(TEntity *layer, const QString &lt)
    {
        // The covering area gets no geometry of its own. The hectares tallied come from the
        // overlay piece, so only the LT value matters here.
        auto *area = new TPropertyGeometryElement;
        layer->AddElement(area);
        setValues(area, {{"LT", lt}});
        return area;
    }

    // Null until buildMap has run. It points into the map, so it must not be used after DATA is
    // freed.
    Tgis_PorostniSkupina *group1a = nullptr;
};

// ------------------------------------------------------------ look-ups

TEST_F(ForestModelLookupTest, ForestDataPresenceNamesWhatIsMissing)
{
    // The starting text shows that a failure replaces the message rather than adding to it, as the
    // result is compared whole.
    QString message = QStringLiteral("before");
    EXPECT_FALSE(CheckForestDataInObjectModel(message));
    EXPECT_EQ(message, QStringLiteral(" Element DATA v objectmodelu nenalezen"));

    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("DATA"));
    world->ObjectModel()->AddElement(data);
    EXPECT_FALSE(CheckForestDataInObjectModel(message));
    EXPECT_EQ(message, QStringLiteral(" Element LHC v objectmodelu nenalezen"));

    // A forest model whose unit has no districts: false, message kept.
    auto *model = new Tgis_ForestModel;
    model->SetName(QStringLiteral("LHC"));
    data->AddElement(model);
    model->CreateLHCCislo(1);
    // Set afresh so that the check below can tell an untouched message from a rewritten one. This
    // failure is silent, unlike the two before it.
    message = QStringLiteral("kept");
    EXPECT_FALSE(CheckForestDataInObjectModel(message));
    EXPECT_EQ(message, QStringLiteral("kept"));

    // With creation switched on, the path brings in the district that the unit lacked, and this
    // alone turns the answer to true.
    model->SetAutoCreate(true);
    model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_TRUE(CheckForestDataInObjectModel(message));
}

TEST_F(ForestModelLookupTest, StandGroupOfAPlanRow)
{
    buildMap();
    struct Case {
        const char *odd, *dil, *por, *psk;
        const char *found; // the map group's name, or none
        const char *message;
    };
    // Each failing row misses at one level only, so its message names that level. The row for
    // compartment 7 matches in both districts: the answer is then null with a message of its own,
    // not the first group found.
    const Case cases[] = {
        {"1", "A", "1", "1 a", "1a", ""}, // blanks of the plan text ignored
        {"1", "A", "1", "1a", "1a", ""},
        {"1", "a", "1", "1a", "1a", ""},                   // "dilce" finds "Dilce", "a" finds "A"
        {"1", "A", "1", "2b", "2 b", ""},                  // blanks of the map name ignored
        {"1", "A", "1", "1-a", nullptr, "  Skupina neni"}, // no other character
        {"99", "A", "1", "1a", nullptr, "  oddeleni neni"},
        {"1", "Z", "1", "1a", nullptr, "  dilec neni"},
        {"1", "A", "9", "1a", nullptr, "  porost neni"},
        {"7", "A", "1", "3", nullptr, "  Skupina se vyskytuje ve více les. správách."},
        {"12", "A", "1", "1", "1", ""},
    };
    // Made without a map, it works on the one in the world's object model, so buildMap has to run
    // first. One object serves all the cases, which shows that a failed look-up does not spoil the
    // next.
    const ForestModelLookup lookup;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.odd) + "/" + c.dil + "/" + c.por + "/" + c.psk);
        // A successful look-up has to clear this text, since the found rows expect an empty
        // message.
        QString message = QStringLiteral("stale");
        // The arguments run from compartment to message, group, stand and sub-compartment, not in
        // the order of the path. The four names are all QString, so a swapped pair still compiles.
        Tgis_PorostniSkupina *group =
            lookup.FindSkupina(QString::fromLatin1(c.odd), message, QString::fromLatin1(c.psk),
                               QString::fromLatin1(c.por), QString::fromLatin1(c.dil));
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        if (c.found) {
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->GetName(), QString::fromLatin1(c.found));
        } else {
            EXPECT_EQ(group, nullptr);
        }
        // The free function answers the same.
        QString again;
        // The same pointer is expected, not just a group with an equal name, so both ways must
        // reach the same object in the map.
        EXPECT_EQ(FindSkupinaInForestModel(QStringLiteral("1"), QStringLiteral("je na nic"),
                                           QString::fromLatin1(c.odd), again, QString::fromLatin1(c.psk),
                                           QString::fromLatin1(c.por), QString::fromLatin1(c.dil)),
                  group);
        EXPECT_EQ(again, message);
    }
}

TEST_F(ForestModelLookupTest, CompartmentListsEveryDistrictAndLeavesTheMapWhole)
{
    Tgis_ForestModel *model = buildMap();
    QString message = QStringLiteral("stale");
    {
        // The list comes back in a unique_ptr but must only refer to the compartments. The inner
        // scope frees it before the next check, which would find fewer than two if the list had
        // taken them along.
        std::unique_ptr<TOwnerEntity> list = FindOddeleniInForestModel(
            QStringLiteral("x"), QStringLiteral("je na nic"), QStringLiteral("7"), message);
        EXPECT_EQ(message, QString());
        ASSERT_EQ(list->GetCount(), 2);
        // The list keeps the order of the districts: the compartment of district 1 comes before
        // that of district 2.
        EXPECT_EQ(ElementAs<Tgis_Oddeleni>(list->Get(0))->LSNumber(), 1);
        EXPECT_EQ(ElementAs<Tgis_Oddeleni>(list->Get(1))->LSNumber(), 2);
    }
    // Freeing the list left the compartments in the map.
    EXPECT_EQ(ForestModelLookup().Oddeleni(QStringLiteral("7")).size(), 2u);

    // A lookup kept for a run: a compartment freed since reads as gone.
    const ForestModelLookup lookup(model);
    std::vector<TElement *> sevens = lookup.Oddeleni(QStringLiteral("7"));
    ASSERT_EQ(sevens.size(), 2u);
    // The vector still holds the freed pointer after this, so the test asks the lookup again and
    // does not read its first entry any more.
    delete sevens.front();
    EXPECT_EQ(lookup.Oddeleni(QStringLiteral("7")).size(), 1u);
    QString why;
    // With one compartment 7 gone the path is no longer ambiguous, so the look-up that gave null
    // with two matches now finds the group in district 2.
    EXPECT_NE(lookup.FindSkupina(QStringLiteral("7"), why, QStringLiteral("3"), QStringLiteral("1"),
                                 QStringLiteral("A")),
              nullptr);

    // Without the map the message names it and nothing is found.
    world->ObjectModel()->FreeElement(world->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    std::unique_ptr<TOwnerEntity> none =
        FindOddeleniInForestModel(QString(), QString(), QStringLiteral("7"), message);
    // Nothing found gives an empty list, not a null pointer, so a caller can ask for the count
    // without testing first.
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_EQ(message, QStringLiteral(" Element DATA v objectmodelu nenalezen"));
    EXPECT_EQ(FindSkupinaInForestModel(QString(), QString(), QStringLiteral("7"), message,
                                       QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("A")),
              nullptr);
    // The message came in already holding the DATA text, yet that text appears once. The call
    // therefore starts afresh and then joins the two reasons, the missing map and the missing
    // compartment.
    EXPECT_EQ(message, QStringLiteral(" Element DATA v objectmodelu nenalezen  oddeleni neni"));
}

TEST_F(ForestModelLookupTest, PartsAndFellingAreasOfAGroup)
{
    buildMap();
    auto *multi = new TMultiAreaElement;
    for (int i = 0; i < 3; ++i)
        multi->AddElement(rect(10 + i, 10));
    struct Case {
        TElement *geometry;
        int parts;
    };
    // The count follows the kind of geometry and not its size: a multi-area counts its members, a
    // single area is one part even when it has no points, and no geometry gives 0.
    const Case cases[] = {{multi, 3}, {new TPolyLineAreaElement, 1}, {rect(5, 5), 1}, {nullptr, 0}};
    for (const Case &c : cases) {
        Tgis_PorostniSkupina group;
        // The cast is unchecked. The table holds TElement pointers so that different kinds fit in
        // one column, and each entry other than null must be a TGeometry.
        if (c.geometry)
            group.SetGeometry(static_cast<TGeometry *>(c.geometry));
        EXPECT_EQ(CountAreaParts(&group), c.parts)
            << (c.geometry ? c.geometry->ClassName().toStdString() : "none");
    }

    // Checked before CheckTezby is called, so a group to which no felling was added gives 0.
    EXPECT_EQ(CountTezAreas(group1a), 0);
    Tgis_TezbaCollection *felling = group1a->CheckTezby();
    felling->AddElement(new TTEZPlocha);
    felling->AddElement(new TSRFPlocha); // not a felling area
    felling->AddElement(new TTEZPlocha);
    EXPECT_EQ(CountTezAreas(group1a), 2);
}

// ------------------------------------------------------------ tallies

TEST_F(ForestModelLookupTest, ForestTypeTallySumsHectaresPerValue)
{
    buildMap();
    TEntity *overlays = collection(QStringLiteral("OVERLAY"));
    TEntity *other = collection(QStringLiteral("JINY"));
    TEntity *types = collection(QStringLiteral("DET_TYP"));
    // Entries stand in the order in which their values first turn up. The second 2B piece adds to
    // the first entry, (12000 + 3000) / 10000 = 1.5 ha, and makes no new one.
    overlay(overlays, group1a, forestType(types, QStringLiteral("2B")), 12000);
    overlay(overlays, group1a, forestType(types, QStringLiteral("3K")), 5000);
    overlay(overlays, group1a, forestType(types, QStringLiteral("2B")), 3000);
    overlay(overlays, group1a, forestType(types, QString()), 100); // an empty key is a key
    overlay(overlays, group1a, nullptr, 9000);                     // not full
    overlay(other, group1a, forestType(types, QStringLiteral("9X")), 7000);

    TPoleOvrl tally;
    // This entry has to vanish: the tally is filled anew, so three entries are expected and not
    // four.
    tally.A.push_back({QStringLiteral("old"), 5});
    TallyOverlaysByA2Property(group1a, QStringLiteral("LT"), tally, nullptr);
    ASSERT_EQ(tally.PocetOvrl(), 3);
    EXPECT_EQ(tally.A[0].NAZEV, QStringLiteral("2B"));
    EXPECT_DOUBLE_EQ(tally.A[0].Plocha, 1.5);
    EXPECT_EQ(tally.A[1].NAZEV, QStringLiteral("3K"));
    EXPECT_DOUBLE_EQ(tally.A[1].Plocha, 0.5);
    EXPECT_EQ(tally.A[2].NAZEV, QString());
    EXPECT_DOUBLE_EQ(tally.A[2].Plocha, 0.01);

    // The overlay answers "A2_LT" itself; accumulating adds to what is there.
    AccumulateOverlaysByProperty(group1a, QStringLiteral("A2_LT"), tally, nullptr);
    // The three keys are found again, so the count stays at 3 and the areas double: 1.5 + 1.5 =
    // 3.0 ha for 2B.
    ASSERT_EQ(tally.PocetOvrl(), 3);
    EXPECT_DOUBLE_EQ(tally.A[0].Plocha, 3.0);

    QStringList memo;
    QString value = QStringLiteral("stale");
    double share = 9;
    DominantA2PropertyValue(group1a, QStringLiteral("LT"), value, &memo, share);
    EXPECT_EQ(value, QStringLiteral("2B"));
    // The share is taken of the group's own area, 1.5 / 2 = 0.75. Divided by the tallied sum of
    // 2.01 ha it would be about 0.746.
    EXPECT_DOUBLE_EQ(share, 0.75);
    // One memo line for each value, in tally order: the value, two blanks and the hectares with
    // two decimals. The empty value leaves just the blanks before its number.
    EXPECT_EQ(memo, (QStringList{QStringLiteral("2B  ") + FormatFloatWidth(0, 2, 1.5),
                                 QStringLiteral("3K  ") + FormatFloatWidth(0, 2, 0.5),
                                 QStringLiteral("  ") + FormatFloatWidth(0, 2, 0.01)}));

    SortedTallyByA2Property(group1a, QStringLiteral("LT"), tally, nullptr);
    EXPECT_EQ(tally.A[0].NAZEV, QStringLiteral("2B"));
    EXPECT_EQ(tally.A[2].NAZEV, QString());
}

TEST_F(ForestModelLookupTest, TallyGrowsPastAHundredValues)
{
    buildMap();
    TEntity *overlays = collection(QStringLiteral("OVERLAY"));
    TEntity *types = collection(QStringLiteral("DET_TYP"));
    // Each value is different and each area is one square metre larger than the one before, from
    // 100 to 249. The last entry is therefore the largest, and the dominant value is right only if
    // the whole list is searched.
    for (int i = 0; i < 150; ++i)
        overlay(overlays, group1a, forestType(types, QString::number(i)), 100 + i);
    TPoleOvrl tally;
    TallyOverlaysByA2Property(group1a, QStringLiteral("LT"), tally, nullptr);
    ASSERT_EQ(tally.PocetOvrl(), 150);
    EXPECT_EQ(tally.A[149].NAZEV, QStringLiteral("149"));
    EXPECT_DOUBLE_EQ(tally.A[149].Plocha, 0.0249);
    QString value;
    double share = 0;
    DominantA2PropertyValue(group1a, QStringLiteral("LT"), value, nullptr, share);
    EXPECT_EQ(value, QStringLiteral("149"));
}

TEST_F(ForestModelLookupTest, DominantValueOfEmptyAndZeroTallies)
{
    Tgis_ForestModel *model = buildMap();
    // Made without geometry, so its area is 0 and the share cannot be a plain division. The
    // expected answer is 0.
    Tgis_PorostniSkupina *bare =
        model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("9"));
    struct Case {
        Tgis_PorostniSkupina *group;
        bool zeroOverlay;
        const char *value;
        double share;
    };
    TEntity *overlays = collection(QStringLiteral("OVERLAY"));
    TEntity *types = collection(QStringLiteral("DET_TYP"));
    // No overlay over a 2 ha group: no value and a negative share.
    // No overlay over a group without area: share 0.
    const Case cases[] = {{group1a, false, "", -0.5}, {bare, false, "", 0.0}, {group1a, true, "1A", 0.0}};
    for (const Case &c : cases) {
        if (c.zeroOverlay)
            overlay(overlays, c.group, forestType(types, QStringLiteral("1A")), 0);
        QString value = QStringLiteral("stale");
        double share = 9;
        DominantA2PropertyValue(c.group, QStringLiteral("LT"), value, nullptr, share);
        EXPECT_EQ(value, QString::fromLatin1(c.value));
        EXPECT_DOUBLE_EQ(share, c.share);
    }
}

TEST(OverlayTallySort, LargestFirstZeroAndNegativeLastInOrder)
{
    struct Case {
        std::vector<double> areas;
        std::vector<int> order; // earlier positions, from 0
    };
    // Equal areas keep their earlier order: 0.2, 0.5, 0.5 becomes positions 1, 2, 0. An empty
    // tally is left empty.
    const Case cases[] = {
        {{0.2, 0.5, 0.5}, {1, 2, 0}},
        {{0, 0.3, -1, 0.3, 0.1}, {1, 3, 4, 0, 2}},
        {{}, {}},
        {{0, 0}, {0, 1}},
    };
    for (const Case &c : cases) {
        TPoleOvrl tally;
        // The name holds the position before sorting, so the new order can be read back from the
        // names.
        for (size_t i = 0; i < c.areas.size(); ++i)
            tally.A.push_back({QString::number(i), c.areas[i]});
        SortOverlayTallyByArea(tally);
        std::vector<int> order;
        for (const TPoleOvrlPolozka &e : tally.A)
            order.push_back(e.NAZEV.toInt());
        EXPECT_EQ(order, c.order);
    }
}

// ------------------------------------------------------------ parcels

class ParcelTallyTest : public ForestModelLookupTest {
protected:
    // The parts refer to records made through this object. It is a member so that it outlives
    // SetUp and is still there when the test body tallies.
    TGis_OLHs managers;

    void SetUp() override
    {
        // The base prepares the world that buildMap writes to. The map is built here for each
        // parcel test, so the test bodies must not call buildMap again, which would add a second
        // DATA.
        ForestModelLookupTest::SetUp();
        buildMap();
        TEntity *parcels = collection(QStringLiteral("PARCELY"));
        TEntity *overlays = collection(QStringLiteral("OverlayPAR"));
        struct Parcel {
            int cis, pod, kultura;
            const char *kind, *pkCis, *pkPod, *olh, *title;
            std::vector<double> pieces;
        };
        // The pieces come to 0.3, 0.2 and 0.15 ha. The last parcel has two pieces, 1000 and 500,
        // to show that they are summed into one row. The kind is the expected result; only "7" is
        // used as input, for the flag.
        const Parcel table[] = {
            {12, 0, 10, "2", "", "", "O1", "T1", {3000}},
            {12, 3, 2, "5", "44", "0", "", "", {2000}},
            {15, 0, 10, "7", "8", "2", "", "", {1000, 500}},
        };
        for (const Parcel &p : table) {
            auto *parcel = new Tgis_Parcela;
            parcel->SetPARCIS(p.cis);
            parcel->SetPARPOD(p.pod);
            parcel->SetLV(100);
            parcels->AddElement(parcel);
            parcel->SetKultura(p.kultura);
            // The overlays cover this part and not the parcel itself, so the tallies have to get
            // from the part to the parcel's number and Kultura.
            Tgis_ParcelaCast *part = parcel->CreateParCast();
            // The kind of number follows from the part's PK number and
            // graphic-allotment flag; the forest manager is a record.
            part->SetPKCIS(QString::fromLatin1(p.pkCis).toInt());
            // An empty text converts to 0. The first parcel thus has PK number 0 and its row shows
            // both PK fields empty, while the second, with 44 and 0, shows "44" and "0".
            part->SetPKPOD(QString::fromLatin1(p.pkPod).toInt());
            part->SetGP(QLatin1String(p.kind) == QLatin1String("7"));
            // Only the first parcel gets a manager. The other two stay without one and are tallied
            // together under the empty key.
            if (*p.olh) {
                TGis_OLH *manager = managers.CreateOLH_ID(QString::fromLatin1(p.olh));
                manager->SetOLH_PR_TIT(QString::fromLatin1(p.title));
                part->SetOLH(manager);
            }
            for (double area : p.pieces)
                overlay(overlays, group1a, part, area);
        }
    }
};

TEST_F(ParcelTallyTest, ParcelRowsWithLandRegisterNumbers)
{
    TPoleOvrlParCisParPodl rows;
    SumOverlayParcelAreas(group1a, rows);
    ASSERT_EQ(rows.PocetOvrl(), 3);
    struct Row {
        const char *cis, *pod;
        int kind;
        const char *pkCis, *pkPod;
        int kultura;
        double ha;
    };
    // One row for each parcel, ordered by number and then sub-number. The last joins its two
    // pieces: (1000 + 500) / 10000 = 0.15 ha.
    const Row expected[] = {{"12", "0", 2, "", "", 10, 0.3},
                            {"12", "3", 5, "44", "0", 2, 0.2},
                            {"15", "0", 7, "8", "2", 10, 0.15}};
    for (int i = 0; i < 3; ++i) {
        const Row &e = expected[i];
        const TPoleOvrlParCisParPodlPolozka &r = rows.A[size_t(i)];
        EXPECT_EQ(r.ParCis, QString::fromLatin1(e.cis));
        EXPECT_EQ(r.ParPodl, QString::fromLatin1(e.pod));
        EXPECT_EQ(r.LV, QStringLiteral("100"));
        EXPECT_EQ(r.Par_SKU_KN, e.kind);
        EXPECT_EQ(r.PkParCis, QString::fromLatin1(e.pkCis));
        EXPECT_EQ(r.PkParPodl, QString::fromLatin1(e.pkPod));
        EXPECT_EQ(r.Kultura, e.kultura);
        // Compared with a tolerance because the hectares are sums of floating-point values.
        EXPECT_NEAR(r.Plocha, e.ha, 1e-12);
    }

    QStringList memo;
    QString note = QStringLiteral("Pozn.");
    AppendParcelListToNote(group1a, &memo, note);
    // A sub-number of 0 is left out, so 12/0 reads "12" and PK 44/0 reads "PK:44". Each PK entry
    // follows its parcel in the note, while the memo gets the parcels alone.
    EXPECT_EQ(note, QStringLiteral("Pozn. Parcely:12,12/3,PK:44,15,PK:8/2,"));
    EXPECT_EQ(memo, (QStringList{QStringLiteral("12,"), QStringLiteral("12/3,"), QStringLiteral("15,")}));
    // A second run adds nothing the note already holds.
    AppendParcelListToNote(group1a, nullptr, note);
    EXPECT_EQ(note, QStringLiteral("Pozn. Parcely:12,12/3,PK:44,15,PK:8/2,"));
    // A group without parcels leaves the note alone.
    QString other = QStringLiteral("x");
    // A null group and a null memo are both accepted here, and the heading is not added when there
    // is nothing to list.
    AppendParcelListToNote(nullptr, nullptr, other);
    EXPECT_EQ(other, QStringLiteral("x"));
}

// The parcel rows come as the cadastre lists and writes the parcels,
// whatever order the overlays came in: building parcels first, ascending,
// "st. 45" rather than "-45"; so do the note's and the memo's lists.
TEST_F(ParcelTallyTest, ParcelRowsListBuildingParcelsAsTheCadastreDoes)
{
    TEntity *parcels = collection(QStringLiteral("STAVEBNI"));
    // SetUp has already added a collection of this name, and this call makes a second one. The ten
    // rows expected below need the pieces of both.
    TEntity *overlays = collection(QStringLiteral("OverlayPAR"));
    // A negative number stands for a building parcel. The input is shuffled so that neither
    // arrival order nor plain signed order passes: the latter would put -45 first, where "st. 1"
    // is expected.
    for (const auto &[cis, pod] : {std::pair{-45, 0}, {-13, 2}, {-13, 1}, {7, 0}, {-12, 0}, {-2, 0}, {-1, 0}}) {
        auto *parcel = new Tgis_Parcela;
        parcel->SetPARCIS(cis);
        parcel->SetPARPOD(pod);
        parcel->SetLV(100);
        parcels->AddElement(parcel);
        overlay(overlays, group1a, parcel->CreateParCast(), 1000);
    }
    TPoleOvrlParCisParPodl rows;
    SumOverlayParcelAreas(group1a, rows);
    QStringList listed;
    for (const TPoleOvrlParCisParPodlPolozka &r : rows.A)
        listed << r.ParCis + QLatin1Char(' ') + r.ParPodl;
    // Joined into one text, so a single comparison covers the order, the writing and the number of
    // rows: seven added here and three from SetUp.
    EXPECT_EQ(listed.join(QStringLiteral(", ")).toStdString(),
              "st. 1 0, st. 2 0, st. 12 0, st. 13 1, st. 13 2, st. 45 0, 7 0, 12 0, 12 3, 15 0");
    QStringList memo;
    QString note;
    AppendParcelListToNote(group1a, &memo, note);
    EXPECT_EQ(note.toStdString(), " Parcely:st. 1,st. 2,st. 12,st. 13/1,st. 13/2,st. 45,7,12,12/3,PK:44,15,PK:8/2,");
    EXPECT_EQ(memo.size(), 10);
    // Listed whole: 12 beside 112 and st. 12.
    QString earlier = QStringLiteral("Pozn. Parcely:112,st. 12,15,");
    // Each entry is checked by itself. Parcel 15 is already in the note and is not repeated, but
    // its PK:8/2 is missing there and is still added at the end.
    AppendParcelListToNote(group1a, nullptr, earlier);
    EXPECT_EQ(earlier.toStdString(),
              "Pozn. Parcely:112,st. 12,15,st. 1,st. 2,st. 13/1,st. 13/2,st. 45,7,12,12/3,PK:44,PK:8/2,");
}

TEST_F(ParcelTallyTest, ParcelTalliesAndTheirDominantValues)
{
    struct Case {
        // Each row pairs a tally with the function that picks its largest value. The dominant
        // functions take the share before the memo, the reverse of DominantA2PropertyValue.
        void (*tally)(const TElement *, TPoleOvrl &);
        void (*dominant)(const TElement *, QString &, double &, QStringList *);
        std::vector<std::pair<const char *, double>> entries;
        const char *value;
    };
    // Entries are in order of arrival, not of size: O1 with 0.3 ha stands before the empty key
    // with 0.2 + 0.15 = 0.35. The empty key can win, so an empty dominant value here means that
    // most of the tallied area has no manager. The third tally joins manager and title into one
    // key, "O1T1".
    const Case cases[] = {
        {TallyParcelOverlaysByKultura, DominantParcelKultura, {{"10", 0.45}, {"2", 0.2}}, "10"},
        {TallyParcelOverlaysByOlh, DominantOlh, {{"O1", 0.3}, {"", 0.35}}, ""},
        {TallyParcelOverlaysByOlhAndTitle, DominantOlhAndTitle, {{"O1T1", 0.3}, {"", 0.35}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        TPoleOvrl tally;
        c.tally(group1a, tally);
        ASSERT_EQ(tally.PocetOvrl(), int(c.entries.size()));
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(tally.A[i].NAZEV, QString::fromLatin1(c.entries[i].first));
            EXPECT_NEAR(tally.A[i].Plocha, c.entries[i].second, 1e-12);
        }
        // Two of the cases expect an empty result, so the text starts filled to prove that it is
        // overwritten.
        QString value = QStringLiteral("stale");
        double share = 0;
        QStringList memo;
        c.dominant(group1a, value, share, &memo);
        EXPECT_EQ(value, QString::fromLatin1(c.value));
        EXPECT_EQ(memo.size(), int(c.entries.size()));
        double largest = 0;
        for (const auto &e : c.entries)
            largest = std::max(largest, e.second);
        // The divisor is the 2 ha of group1a, not the 0.65 ha under parcels: 0.45 / 2 = 0.225 for
        // Kultura and 0.35 / 2 = 0.175 for the managers.
        EXPECT_NEAR(share, largest / 2.0, 1e-12);
    }
}

} // namespace

namespace pluvo::transfertest {

void RegisterMapClasses()
{
    // The initialiser of a local static runs once in the process, so each fixture and map helper
    // can call this function freely without registering the classes twice.
    static const bool registered = [] {
        test::registerGeometryClasses();
        InitFormsModule();
        InitGisParcelsModule();
        InitGisForestModule();
        InitForestBuildModule();
        return true;
    }();
    (void)registered;
}

// Needs no world: the model is neither named nor placed in an object model, and the caller owns
// it. A test that wants it found by name has to do both.
std::unique_ptr<TEntity> MapWithOneCompartment()
{
    RegisterMapClasses();
    auto model = std::make_unique<Tgis_ForestModel>();
    model->SetAutoCreate(true);
    model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1a"));
    model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2 b"));
    // The completion test expects its one non-stocked row from this number, under B/2, and no row
    // from the two groups of A/1.
    model->CreateSkupina(1, 1, 1, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("101"));
    return model;
}

} // namespace pluvo::transfertest
