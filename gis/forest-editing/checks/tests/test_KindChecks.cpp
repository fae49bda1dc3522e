// The kind, colour and symbol of TopoL objects against the catalogue of
// kinds, and the repair of the kind from the colour and symbol.

#include "gis/forest-editing/checks/t_KindChecks.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"
#include "platform/exchange/e_TopoLElement.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

// Compares TopoL lines with a small hand-made catalogue of kinds and then repairs a wrong kind
// from its colour and symbol. addKind and addTopolLine fill the fixture's catalogue and layer, and
// both the check and the repair receive these by pointer. The repair works on the error elements
// the check has collected, so the check has to run first.
class KindChecks : public CheckTest {
protected:
    TTopolDruh *addKind(int kod, int barva, int znacka)
    {
        auto *kind = new TTopolDruh;
        kind->SetKOD(kod);
        kind->SetBarva(barva);
        kind->SetZnacka(znacka);
        kinds.AddElement(kind);
        return kind;
    }
    // The height y only keeps the lines of one test apart.
    TTopolLineElement *addTopolLine(int druh, int barva, int znacka, double y)
    {
        auto *object = new TTopolLineElement;
        object->SetGeometry(makeLine({{0, y}, {10, y}}));
        object->SetDruh(qint16(druh));
        object->SetBarva(qint16(barva));
        object->SetZnacka(qint16(znacka));
        layer.AddAndUpdateRect(object);
        return object;
    }

    TTopolDruhCollection kinds;
    TPolyLineCollection layer;
};

TEST_F(KindChecks, ColourOrSymbolDifferingFromTheKindAndUnknownKinds)
{
    addKind(5, 12, 0);
    addKind(7, 3, 4);
    addTopolLine(5, 13, 0, 0);
    addTopolLine(5, 12, 0, 1); // as the catalogue says
    addTopolLine(9, 0, 0, 2);  // no such kind
    layer.AddElement(new TPolyLineCollection); // a sub-collection: skipped
    TCheck_Druhy check;
    check.SetCreateErrorElements(true);
    check.SetLayer(&layer);
    check.SetDruhy(&kinds);
    check.DoIt();
    // Behind each value of the object stands the catalogue's in brackets: colour 13 against 12,
    // symbol 0 against 0. Kind 9 has no entry to compare with, so only its own values are named.
    EXPECT_EQ(errorNames(check.Errors()),
              (QStringList{QStringLiteral("D:5,B:13(12),Z:0(0)"), QStringLiteral("Druh?-D:9,B:0,Z:0")}));
    EXPECT_EQ(check.DruhPropertyName(), QStringLiteral("Druh"));
    // A second run must not add the same errors again.
    check.DoIt();
    EXPECT_EQ(check.Errors()->GetCount(), 2);
}

TEST_F(KindChecks, MissingLayerOrCatalogueIsOneMessage)
{
    TCheck_Druhy check;
    check.SetDruhy(&kinds);
    check.DoIt();
    addTopolLine(1, 1, 1, 0);
    check.SetLayer(&layer);
    // A layer of lines is no catalogue of kinds and counts as a missing one, which gives the
    // second message.
    check.SetDruhy(&layer);
    check.DoIt();
    EXPECT_EQ(host.messages(), (QStringList{QStringLiteral("Check Druhy - Vrstva neexistuje, nebo je prázdná !!!!"),
                                            QStringLiteral("Check Druhy - Nejsou definovány druhy pro kontrolu !!!!")}));
}

TEST_F(KindChecks, KindRepairedFromColourAndSymbolWhereExactlyOneKindHasThem)
{
    addKind(5, 12, 0);
    addKind(6, 20, 1);
    addKind(8, 20, 1); // the same colour and symbol as kind 6
    // Kind 99 is not in the catalogue, but colour 12 with symbol 0 belongs to kind 5 alone. The
    // next line's 20 and 1 fit kinds 6 and 8 alike, so its kind cannot be decided and stays 98.
    TTopolLineElement *single = addTopolLine(99, 12, 0, 0);
    TTopolLineElement *ambiguous = addTopolLine(98, 20, 1, 1);
    TCheck_Druhy check;
    check.SetCreateErrorElements(true);
    check.SetLayer(&layer);
    check.SetDruhy(&kinds);
    check.DoIt();
    ASSERT_EQ(check.Errors()->GetCount(), 2);
    TSolveDruhBarvaZnacka solve;
    solve.SetDruhy(&kinds);
    solve.SetLayer(&layer);
    // The repair gets the check's own collection and not a copy, so the element it removes is also
    // gone from check.Errors() below.
    solve.SetInput(check.Errors());
    solve.DoIt();
    EXPECT_EQ(single->Druh(), 5);
    EXPECT_EQ(ambiguous->Druh(), 98);
    // The fixed object's error element is gone, the other stays.
    ASSERT_EQ(check.Errors()->GetCount(), 1);
    EXPECT_EQ(ElementAs<TErrorGeometryElement>(check.Errors()->Get(0))->Geometry(), ambiguous->Geometry());
}

} // namespace
} // namespace pluvo::test
