// The view history and the named views: the empty first record filled by
// the first view change, back and forward, a new view after going back
// dropping the forward history, and named views added once per name.

#include "app/shell/core/e_ProjectionInfo.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace pluvo;

namespace {

// The centres of the history's records, newest first.
std::vector<double> centres(TProjectionInfoEntity &h)
{
    std::vector<double> xs;
    for (TElement *e : h.Children())
        xs.push_back(static_cast<TProjectionInfo *>(e)->X);
    return xs;
}

TEST(ViewHistory, TheFirstViewChangeFillsTheEmptyRecord)
{
    TProjectionInfoEntity h;
    TProjectionInfo *empty = h.ActualProjectionInfo();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->VirtualScale, 5000);
    h.RecordView(10, 20, 1000, 5000);
    EXPECT_EQ(h.GetCount(), 1);
    EXPECT_EQ(h.ActualProjectionInfo(), empty);
    EXPECT_EQ(empty->X, 10);
    EXPECT_TRUE(h.NoNext());
    EXPECT_TRUE(h.NoPrevious());
}

TEST(ViewHistory, BackAndForwardAndANewViewDropsTheForwardHistory)
{
    TProjectionInfoEntity h;
    for (double x : {1, 2, 3})
        h.RecordView(x, 5, 1000, 5000);
    EXPECT_EQ(centres(h), (std::vector<double>{3, 2, 1}));
    EXPECT_FALSE(h.NoPrevious());
    EXPECT_TRUE(h.NoNext());
    h.Previous();
    h.Previous();
    EXPECT_EQ(h.ActualProjectionInfo()->X, 1);
    EXPECT_TRUE(h.NoPrevious());
    h.Previous(); // at the oldest: stays
    EXPECT_EQ(h.ActualProjectionInfo()->X, 1);
    h.Next();
    EXPECT_EQ(h.ActualProjectionInfo()->X, 2);
    h.Previous();
    h.RecordView(4, 5, 2000, 5000);
    EXPECT_EQ(centres(h), (std::vector<double>{4, 1}));
    EXPECT_EQ(h.ActualInfoIndex(), 0);
    EXPECT_TRUE(h.NoNext());
    h.Next(); // at the newest: stays
    EXPECT_EQ(h.ActualProjectionInfo()->X, 4);
}

TEST(ViewHistory, AViewWithAZeroCoordinateIsOverwrittenByTheNextChange)
{
    // X = 0 or Y = 0 reads as empty, whichever is zero.
    for (auto [x, y] : {std::pair{0.0, 7.0}, std::pair{7.0, 0.0}}) {
        TProjectionInfoEntity h;
        h.RecordView(x, y, 1000, 5000);
        h.RecordView(8, 9, 1000, 5000);
        EXPECT_EQ(h.GetCount(), 1);
        EXPECT_EQ(h.ActualProjectionInfo()->X, 8);
    }
}

TEST(ViewHistory, AnIndexOutsideTheHistoryHasNoActualRecord)
{
    TProjectionInfoEntity h;
    h.RecordView(1, 1, 1, 1);
    h.SetActualInfoIndex(5);
    EXPECT_EQ(h.ActualProjectionInfo(), nullptr);
    // A new view still lands at index 0 and becomes current.
    h.NewProjection(2, 2, 1, 1);
    EXPECT_EQ(h.ActualProjectionInfo()->X, 2);
}

TEST(NamedViews, AddedOncePerNameShownAndDeletedByName)
{
    TProjectionInfoModel model;
    model.History()->RecordView(-745000, -1045000, 2500, 10000);
    EXPECT_TRUE(model.AddNamedView(QStringLiteral("Pohled")));
    EXPECT_FALSE(model.AddNamedView(QStringLiteral("Pohled")));
    EXPECT_FALSE(model.AddNamedView(QString()));
    EXPECT_EQ(model.NamedViewNames(), QStringList{QStringLiteral("Pohled")});
    TProjectionInfo *v = model.NamedView(QStringLiteral("Pohled"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->X, -745000);
    EXPECT_EQ(v->Scale, 2500);
    EXPECT_EQ(v->VirtualScale, 10000);
    EXPECT_FALSE(model.DeleteNamedView(QStringLiteral("Jiný")));
    EXPECT_TRUE(model.DeleteNamedView(QStringLiteral("Pohled")));
    EXPECT_TRUE(model.NamedViewNames().isEmpty());
    EXPECT_EQ(model.NamedView(QStringLiteral("Pohled")), nullptr);
}

} // namespace
