// The check framework: error elements sharing the tested geometry, their
// recognition on a second run, known errors, the condition and value-list
// checks and the technology that runs checks over a layer.

#include "gis/forest-editing/checks/t_CheckTool.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "platform/core/condition/ConditionCache.h"
#include "platform/core/values/e_ListElements.h"

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {
namespace {

// An empty subclass that gives these tests their own suite name while keeping the registration and
// world set-up of CheckTest.
class CheckFramework : public CheckTest {};

// A value-list check over GIndex of the map objects' geometries.
std::unique_ptr<TCheckPropsByFilter> gIndexCheck(const QString &values)
{
    // A geometry passes when its GIndex is in the given list; otherwise Error() becomes 1100. The
    // code 77 marks the error elements, and the known-error test depends on it.
    auto check = std::make_unique<TCheckPropsByFilter>();
    check->SetName(QStringLiteral("GI"));
    check->SetErrorCode(77);
    check->SetPropertyName(QStringLiteral("GIndex"));
    check->SetValuesString(values);
    check->SetCreateErrorElements(true);
    return check;
}

TEST_F(CheckFramework, ErrorElementSharesTheGeometryAndASecondRunAddsNone)
{
    TGeometryElementCollection layer;
    TGeometryElement *line = addLine(layer, {{0, 0}, {10, 0}}, QStringLiteral("L"));
    // 5 is not in the list "1,2", so the check fails, and the failing value becomes the name of
    // the error element.
    line->SetGIndex(5);
    auto check = gIndexCheck(QStringLiteral("1,2"));
    check->SetInput(line);
    check->DoIt();
    EXPECT_EQ(check->Error(), 1100);
    ASSERT_EQ(check->Errors()->GetCount(), 1);
    EXPECT_EQ(check->Errors()->GetName(), QStringLiteral("GI"));
    EXPECT_EQ(check->Output(), check->Errors());
    auto *error = ElementAs<TErrorGeometryElement>(check->Errors()->Get(0));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Geometry(), line->Geometry());
    EXPECT_EQ(error->ErrorCode(), 77);
    EXPECT_EQ(error->GetName(), QStringLiteral("5"));
    // The error element is found from the geometry itself, because it holds that very geometry and
    // not a copy.
    EXPECT_EQ(ErrorElementsOn(line->Geometry()).size(), 1u);

    // The same check meets its own error element on the geometry again and must reuse it, so the
    // count stays at one.
    check->DoIt();
    EXPECT_EQ(check->Errors()->GetCount(), 1);

    // The geometry lives on while the error element holds it.
    layer.FreeElement(line);
    // Freeing the map object removes one owner. The error element is then the only one left, and
    // the shared geometry must still be reachable through it.
    EXPECT_EQ(error->Geometry()->GetOwnersCount(), 1);
}

// Known errors are matched by code and geometry together. Both elements lie on the same line, but
// only the one with code 77 can stand for this check's failure.
TEST_F(CheckFramework, KnownErrorIsSkippedAndOtherCodesAreIgnored)
{
    TGeometryElementCollection layer;
    TGeometryElement *line = addLine(layer, {{0, 0}, {10, 0}});
    line->SetGIndex(5);
    TErrorElementCollection known;
    // An accepted failure of this check's code and one of another code.
    auto *accepted = new TErrorGeometryElement;
    accepted->SetErrorCode(77);
    accepted->SetGeometry(line->Geometry());
    known.AddAndUpdateRect(accepted);
    TErrorElementCollection foreign;
    auto *other = new TErrorGeometryElement;
    other->SetErrorCode(78);
    other->SetGeometry(line->Geometry());
    foreign.AddAndUpdateRect(other);

    auto check = gIndexCheck(QStringLiteral("1"));
    check->SetKnownErrors(&known);
    check->SetInput(line);
    check->DoIt();
    // The failure is still reported through Error(); a known error only moves from the errors to
    // the skipped ones, where the accepted element itself appears.
    EXPECT_EQ(check->Error(), 1100);
    EXPECT_FALSE(check->HasErrors());
    ASSERT_TRUE(check->HasSkippedErrors());
    EXPECT_EQ(check->SkippedErrors()->GetName(), QStringLiteral("SKIP-GI"));
    EXPECT_EQ(check->SkippedErrors()->Get(0), accepted);

    // An error element of the same code that belongs to nobody known is
    // not this check's: a new one is made beside it.
    auto second = gIndexCheck(QStringLiteral("1"));
    // This check gets no known errors, so the accepted element with code 77 does not hold it back.
    second->SetInput(line);
    second->DoIt();
    EXPECT_EQ(second->Errors()->GetCount(), 1);
    // Three elements now lie on the line: the accepted one, the foreign one and the one made by
    // the second check. The first check added none.
    EXPECT_EQ(ErrorElementsOn(line->Geometry()).size(), 3u);
}

TEST_F(CheckFramework, WithoutErrorElementsOnlyErrorReportsTheFailure)
{
    TGeometryElementCollection layer;
    TGeometryElement *line = addLine(layer, {{0, 0}, {10, 0}});
    // The line keeps its initial GIndex, which is not 1, so the check fails without any set-up of
    // the value.
    auto check = gIndexCheck(QStringLiteral("1"));
    check->SetCreateErrorElements(false);
    check->SetInput(line);
    check->DoIt();
    EXPECT_EQ(check->Error(), 1100);
    EXPECT_FALSE(check->HasErrors());
    // ErrorsIfAny answers null here, which lets a caller ask for errors without getting an empty
    // collection.
    EXPECT_EQ(check->ErrorsIfAny(), nullptr);
}

TEST_F(CheckFramework, FilterValuesAppendIntegerPartsAndAnEmptyListAnswersExclude)
{
    TIntegerPropertyFilter filter;
    TGeometryElementCollection layer;
    TGeometryElement *line = addLine(layer, {{0, 0}, {1, 0}});
    filter.SetPropertyName(QStringLiteral("GIndex"));
    filter.SetInput(line);
    // With no values listed, nothing can match: the including filter answers false and the
    // excluding one true, whatever GIndex is.
    for (bool exclude : {false, true}) {
        filter.SetExclude(exclude);
        filter.DoIt();
        EXPECT_EQ(filter.Result(), exclude);
    }
    // Setting the text twice adds to the list instead of replacing it. The part "x" is no integer
    // and is dropped, and the space before 2 does no harm.
    filter.SetValuesString(QStringLiteral("1, 2,x,3"));
    filter.SetValuesString(QStringLiteral("4"));
    EXPECT_EQ(filter.ValuesString(), QStringLiteral("1,2,3,4"));
    line->SetGIndex(3);
    filter.SetExclude(false);
    filter.DoIt();
    EXPECT_TRUE(filter.Result());
    EXPECT_EQ(filter.LastValue(), 3);
}

TEST_F(CheckFramework, ValueListGathersDistinctFailingValuesAscending)
{
    TGeometryElementCollection layer;
    auto check = gIndexCheck(QStringLiteral("1"));
    // 1 is allowed, so 7, 3 and 7 fail. The message lists each distinct value once in ascending
    // order, "3,7", while every failing line gets its own error element, three in all.
    for (int value : {7, 3, 7, 1}) {
        TGeometryElement *line = addLine(layer, {{0, 0}, {double(value), 1}});
        line->SetGIndex(value);
        check->SetInput(line);
        check->DoIt();
    }
    EXPECT_EQ(check->ResultMsg(), QStringLiteral("3,7"));
    EXPECT_EQ(check->Errors()->GetCount(), 3);
}

TEST_F(CheckFramework, ConditionCheckNamesItsFailureWithTheListedProperties)
{
    TGeometryElementCollection layer;
    // The points span 3 by 4, so the length is exactly 5 and prints without decimals in the
    // message.
    TGeometryElement *line = addLine(layer, {{0, 0}, {3, 4}}, QStringLiteral("hranice"));
    line->SetGIndex(4);
    TCheckPropsTool check;
    check.SetTestCondition(QStringLiteral("GIndex < 3"));
    check.SetMsgProp(QStringLiteral("Name, Length"));
    check.SetCreateErrorElements(true);
    // Before a run there are no property values yet, and only the separator is left of the
    // message.
    EXPECT_EQ(check.ErrorMsg(), QStringLiteral(": "));
    check.SetInput(line);
    check.DoIt();
    EXPECT_EQ(check.Error(), 1000);
    // Length is not the map object's: it comes from its geometry.
    EXPECT_EQ(check.ErrorMsg(), QStringLiteral(": hranice * 5"));
    ASSERT_TRUE(check.HasErrors());
    EXPECT_EQ(check.Errors()->Get(0)->GetName(), QStringLiteral(": hranice * 5"));
    // 2 satisfies "GIndex < 3", so running the same tool again must clear the earlier 1000 back to
    // 0.
    line->SetGIndex(2);
    check.DoIt();
    EXPECT_EQ(check.Error(), 0);
}

// A condition that cannot be compiled must fail each object, not let it through, yet cost one
// compilation and one message for the whole layer.
TEST_F(CheckFramework, FaultyConditionIsCompiledOnceToldOnceAndPassesNothing)
{
    TGeometryElementCollection layer;
    for (int i = 0; i < 5; ++i)
        addLine(layer, {{0, 0}, {double(i + 1), 0}});
    const QString text = QStringLiteral("GIndex < < 3");
    TCheckPropsTool check;
    check.SetTestCondition(text);
    // The counter keeps running across tests, so only its difference is compared. At most one is
    // allowed, which also holds if the text is already in the cache.
    const long long before = ConditionCacheCompilations();
    int failed = 0;
    for (TElement *e : layer.Children()) {
        check.SetInput(e);
        check.DoIt();
        failed += check.Error() != 0;
    }
    EXPECT_EQ(failed, 5);
    EXPECT_LE(ConditionCacheCompilations() - before, 1);
    // Five objects failed, but the host was told once, with the faulty text in the message.
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].contains(text));

    // A sound condition is compiled once for the whole layer too.
    TCheckPropsTool good;
    good.SetTestCondition(QStringLiteral("GIndex = 0"));
    const long long start = ConditionCacheCompilations();
    for (TElement *e : layer.Children()) {
        good.SetInput(e);
        good.DoIt();
        EXPECT_EQ(good.Error(), 0);
    }
    EXPECT_LE(ConditionCacheCompilations() - start, 1);
}

TEST_F(CheckFramework, TechnologyRunsItsChecksOverTheLayerAndGathersTheirErrors)
{
    TGeometryElementCollection layer;
    for (int i = 0; i < 4; ++i)
        addLine(layer, {{0, double(i)}, {10, double(i)}})->SetGIndex(i);
    layer.AddElement(new TElement); // not a map object: skipped
    TCheckAndCreateErrorElements run;
    run.SetComment(QStringLiteral("Kontrola"));
    auto *check = new TCheckPropsByFilter;
    check->SetName(QStringLiteral("GI"));
    check->SetPropertyName(QStringLiteral("GIndex"));
    // The lines carry 0 to 3 and the list allows 0 and 2, so the objects with 1 and 3 fail, in
    // layer order.
    check->SetValuesString(QStringLiteral("0,2"));
    run.AddTool(check);
    run.SetInput(&layer);
    run.DoIt();
    auto *out = ElementAs<TGeometryElementCollection>(run.Output());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetName(), QStringLiteral("Kontrola"));
    ASSERT_EQ(out->GetCount(), 1);
    // The output holds the check's own error collection, not a copy, under the technology's
    // comment as its name.
    EXPECT_EQ(out->Get(0), check->Errors());
    EXPECT_EQ(errorNames(check->Errors()), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_TRUE(check->FullCheck());
}

} // namespace
} // namespace pluvo::test
