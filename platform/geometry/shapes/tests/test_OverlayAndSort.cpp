// Overlay pieces of two area layers, and the sort tool.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/shapes/t_SortElements.h"

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

TPropertyGeometryElement *stand(const QString &name, TAreaElement *area)
{
    auto *object = new TPropertyGeometryElement;
    object->SetName(name);
    object->SetGeometry(area);
    object->SetProperties(new TDynamicProperties);
    return object;
}

// Sorts by name, as the sort tools of the map models do by a property.
class TSortByName : public TSortElements {
public:
    int CompareElements(TElement *first, TElement *second) override
    {
        ++comparisons;
        return QString::compare(first->GetName(), second->GetName());
    }
    int comparisons = 0;
};

// A comparison that frees an element of the list it sorts.
class TSortThatFrees : public TSortElements {
public:
    int CompareElements(TElement *first, TElement *) override
    {
        if (auto *list = dynamic_cast<TEntity *>(Input()); list && list->GetCount() == 3)
            list->FreeElement(list->Get(2));
        return QString::compare(first->GetName(), QStringLiteral("2"));
    }
};

} // namespace

class Overlay : public GeometryTest {};

TEST_F(Overlay, PieceKnowsItsCoveringElementsAndTheirProperties)
{
    TAreaCollection stands, parcels;
    TPropertyGeometryElement *a1 =
        stand(QStringLiteral("1A"), makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    a1->SetPropertyStringByName(QStringLiteral("DRUH"), QStringLiteral("SM"));
    a1->Geometry()->SetUID(QStringLiteral("g-1A"));
    TPropertyGeometryElement *a2 =
        stand(QStringLiteral("parcela 12"), makeArea({{5, 0}, {5, 10}, {15, 10}, {15, 0}}));
    a2->SetPropertyStringByName(QStringLiteral("N_KOD"), QStringLiteral("12"));
    stands.AddElement(a1);
    parcels.AddElement(a2);

    TOverlayGeometryElement overlay;
    EXPECT_TRUE(overlay.IsEmpty());
    EXPECT_EQ(overlay.Area(), 0);
    TAreaElement *piece = makeArea({{5, 0}, {5, 10}, {10, 10}, {10, 0}});
    piece->SetFixedArea(49.5);
    piece->SetFixedAreaIndex(2);
    overlay.SetGeometry(piece);
    overlay.SetA1(a1);
    EXPECT_EQ(overlay.IsA1(), 1);
    EXPECT_EQ(overlay.IsA2(), 0);
    EXPECT_FALSE(overlay.IsFull());
    overlay.SetA2(a2);
    EXPECT_TRUE(overlay.IsFull());
    EXPECT_FALSE(overlay.IsEmpty());
    EXPECT_EQ(overlay.Area(), 50);
    EXPECT_EQ(overlay.FixedArea(), 49.5);
    EXPECT_EQ(overlay.FixedAreaIndex(), 2);
    // The covering elements stay in their layers; the overlay holds them too.
    EXPECT_EQ(a1->GetOwnersCount(), 2);
    EXPECT_EQ(overlay.Geometry(), piece);

    EXPECT_EQ(overlay.GetPropertyStringByName(QStringLiteral("A1_DRUH")), QStringLiteral("SM"));
    EXPECT_EQ(overlay.GetPropertyStringByName(QStringLiteral("a2_N_KOD")), QStringLiteral("12"));
    EXPECT_EQ(overlay.GetPropertyStringByName(QStringLiteral("A2_Name")), QStringLiteral("parcela 12"));
    EXPECT_EQ(overlay.GetPropertyStringByName(QStringLiteral("G1_UID")), QStringLiteral("g-1A"));
    EXPECT_TRUE(overlay.HasPropertyByName(QStringLiteral("A1_DRUH")));
    EXPECT_FALSE(overlay.HasPropertyByName(QStringLiteral("A1_NIC")));
    EXPECT_EQ(overlay.GetPropertyStringByName(QStringLiteral("IsFull")), QStringLiteral("True"));

    // Replacing a covering element lets go of the old one, which lives on in
    // its layer.
    overlay.SetA2(nullptr);
    EXPECT_EQ(overlay.A2(), nullptr);
    EXPECT_EQ(a2->GetOwnersCount(), 1);
    EXPECT_EQ(overlay.GetPropertyStringByName(QStringLiteral("A2_N_KOD")), QString());
    EXPECT_FALSE(overlay.HasPropertyByName(QStringLiteral("A2_N_KOD")));
    // Freed from the overlay by other means, it no longer covers it.
    overlay.RemoveElement(a1);
    EXPECT_EQ(overlay.A1(), nullptr);
    EXPECT_TRUE(overlay.IsEmpty());
}

TEST_F(Overlay, SortWritesTheElementsBackInOrderOrReversed)
{
    TOwnerEntity list;
    for (const char *name : {"3", "1", "2", "1"}) {
        auto *e = new TOwnerElement;
        e->SetName(QString::fromLatin1(name));
        list.AddElement(e);
    }
    TElement *firstOne = list.Get(1);
    TSortByName sort;
    sort.SetInput(&list);
    sort.DoIt();
    EXPECT_EQ(namesOf(list), (QStringList{"1", "1", "2", "3"}));
    EXPECT_EQ(list.Get(0), firstOne); // equal elements keep their order
    EXPECT_LE(sort.comparisons, 5);   // binary search: at most ceil(log2(k+1)) each
    sort.SetDown(true);
    sort.DoIt();
    EXPECT_EQ(namesOf(list), (QStringList{"3", "2", "1", "1"}));

    // The base compares every element as coming after: the order stays.
    TSortElements base;
    base.SetInput(&list);
    base.DoIt();
    EXPECT_EQ(namesOf(list), (QStringList{"3", "2", "1", "1"}));
    TOwnerElement notAnEntity;
    base.SetInput(&notAnEntity);
    base.DoIt();
}

TEST_F(Overlay, SortStopsWhenAComparisonChangesTheList)
{
    TOwnerEntity list;
    for (const char *name : {"3", "1", "2"}) {
        auto *e = new TOwnerElement;
        e->SetName(QString::fromLatin1(name));
        list.AddElement(e);
    }
    TSortThatFrees sort;
    sort.SetInput(&list);
    sort.DoIt(); // the freed element is never compared again (ASan checks)
    EXPECT_EQ(namesOf(list), (QStringList{"3", "1"}));
}
