// Attribute values carried from the lines of one layer to the lines of
// another that pass through them.

#include "LayerToolsTestSupport.h"

#include "platform/geometry/layertools/t_TransferLineAttributes.h"

#include <memory>

namespace pluvo::test {
namespace {

// Carries attribute values from a source layer of lines to a target layer and checks which target
// lines receive them. A target line takes values from a source line that passes through its label
// point, exactly or nearer than the tolerance. The fixture builds both layers, makeTool prepares a
// tool that copies the name, and the tests compare the target names and the tool's count after
// DoIt. Rows of the transfer model say which properties are copied, so they must be in place
// before the run.
class TransferLineAttributes : public LayerToolsTest {
protected:
    void SetUp() override
    {
        LayerToolsTest::SetUp();
        source = makeLayer(QStringLiteral("ZDROJ"));
        target = makeLayer(QStringLiteral("CÍL"));
        // Source: a road along y = 0 from x 0 to 20, a stream along x = 50.
        source->AddElement(makeObject(QStringLiteral("cesta"), {{0, 0}, {20, 0}}));
        source->AddElement(makeObject(QStringLiteral("potok"), {{50, -10}, {50, 10}}));
        // Targets, each with its label point in the middle: (10, 0) lies on
        // the road; (10, 0.5) half a metre beside it; (50, 3) on the stream;
        // (80, 0) far from everything.
        onRoad = makeObject(QStringLiteral("1"), {{0, 0}, {20, 0}});
        besideRoad = makeObject(QStringLiteral("2"), {{0, 0.5}, {20, 0.5}});
        onStream = makeObject(QStringLiteral("3"), {{44, 3}, {56, 3}});
        far = makeObject(QStringLiteral("4"), {{70, 0}, {90, 0}});
        for (TGeometryElement *e : {onRoad, besideRoad, onStream, far})
            target->AddElement(e);
    }

    // Starts with a single row, Name to Name, and with messages silenced. Tests that need other
    // rows must empty the model first, since AddNameString adds to what is there.
    std::unique_ptr<TTransferLineAttributes> makeTool(double tolerance)
    {
        std::unique_ptr<TTransferLineAttributes> tool(new TTransferLineAttributes);
        tool->SetSourceLevel(source);
        tool->SetTargetLevel(target);
        tool->SetTolerance(tolerance);
        tool->SetSilentMode(true);
        tool->TransferModel()->AddNameString(QStringLiteral("Name"), QStringLiteral("Name"));
        return tool;
    }

    // Names come in layer order, so expected lists follow the order in which SetUp adds the
    // targets: 1, 2, 3, 4.
    QStringList targetNames() const { return namesOf(*target); }

    TPolyLineCollection *source = nullptr;
    TPolyLineCollection *target = nullptr;
    TGeometryElement *onRoad = nullptr, *besideRoad = nullptr, *onStream = nullptr, *far = nullptr;
};

TEST_F(TransferLineAttributes, LinesPassingThroughTheLabelPointWithinToleranceGiveTheirValues)
{
    // The tolerance cases rest on this label point: from (10, 0.5) to the road at y = 0 is exactly
    // 0.5.
    ASSERT_EQ((TDoubleCoord{besideRoad->AbsRefX(), besideRoad->AbsRefY()}), (TDoubleCoord{10, 0.5}));
    struct Case {
        double tolerance;
        int count;
        QStringList names;
    };
    const Case cases[] = {
        // Exactly on the line only: the road and the stream.
        {0.0, 2, {"cesta", "2", "potok", "4"}},
        // Only what lies strictly nearer than the tolerance is caught: half
        // a metre does not reach the line beside the road, 0.6 m does.
        {0.5, 2, {"cesta", "2", "potok", "4"}},
        {0.6, 3, {"cesta", "cesta", "potok", "4"}},
    };
    for (const Case &c : cases) {
        // The previous run has overwritten these names. Without the reset a line could read
        // "cesta" from an earlier case and hide a transfer that failed; the far line is never
        // reached and keeps its name.
        onRoad->SetName(QStringLiteral("1"));
        besideRoad->SetName(QStringLiteral("2"));
        onStream->SetName(QStringLiteral("3"));
        auto tool = makeTool(c.tolerance);
        tool->DoIt();
        EXPECT_EQ(tool->Error(), 0);
        EXPECT_EQ(tool->LCount(), c.count) << c.tolerance;
        EXPECT_EQ(targetNames(), c.names) << c.tolerance;
        ASSERT_NE(tool->SourceQT(), nullptr);
        EXPECT_EQ(tool->SourceQT()->GetName(), QStringLiteral("Source QT"));
    }
    EXPECT_EQ(host.messages(), QStringList()) << "silent mode";
}

TEST_F(TransferLineAttributes, ModelRowsMapSourcePropertiesToOtherTargetProperties)
{
    auto tool = makeTool(0.0);
    // Drops the Name row added by makeTool, so that the model holds just the two rows below.
    tool->TransferModel()->FreeAll();
    // Two rows: the road's Index and its name reach the line on it.
    source->Get(0)->SetPropertyStringByName(QStringLiteral("Index"), QStringLiteral("7"));
    tool->TransferModel()->AddNameString(QStringLiteral("Index"), QStringLiteral("Index"));
    tool->TransferModel()->AddNameString(QStringLiteral("Name"), QStringLiteral("Name"));
    tool->SetSilentMode(false);
    tool->DoIt();
    // Counts target lines, not copied values: two rows on two matched lines still give 2.
    EXPECT_EQ(tool->LCount(), 2);
    EXPECT_EQ(onRoad->Index(), 7);
    EXPECT_EQ(onRoad->GetName(), QStringLiteral("cesta"));
    EXPECT_EQ(far->GetName(), QStringLiteral("4"));
    // With silent mode off, a successful run reports its end with this one message.
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Asi hotovo (teda jako přenos Atributů)")});
}

TEST_F(TransferLineAttributes, MissingLayersLinesOrModelSetErrorAndStop)
{
    TPolyLineCollection *empty = makeLayer(QStringLiteral("PRÁZDNÁ"));
    struct Case {
        TEntity *source, *target;
        bool model;
        const char *message;
    };
    // One thing is wrong in each row; a missing layer, a layer without lines and an empty model
    // have their own messages.
    const Case cases[] = {
        {nullptr, target, true, "Nebyla nastavena zdrojová nebo cílová vrstva - The end"},
        {source, nullptr, true, "Nebyla nastavena zdrojová nebo cílová vrstva - The end"},
        {empty, target, true, "Zdrojová nebo cílová vrstva neobsahuje žádné linie - The end"},
        {source, empty, true, "Zdrojová nebo cílová vrstva neobsahuje žádné linie - The end"},
        {source, target, false, "Nejsou definovány atributy pro přenos - The end"},
    };
    for (const Case &c : cases) {
        // The message list is compared as a whole, so texts from the previous case must go. The
        // tool stays in silent mode here, yet the error is still reported.
        host.clear();
        auto tool = makeTool(1.0);
        tool->SetSourceLevel(c.source);
        tool->SetTargetLevel(c.target);
        if (!c.model)
            tool->TransferModel()->FreeAll();
        EXPECT_EQ(tool->NoTransferModel(), !c.model);
        tool->DoIt();
        EXPECT_EQ(tool->Error(), 1);
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)});
        // A tolerance of 1.0 would have renamed three lines, so the unchanged names show that the
        // run stopped before any transfer.
        EXPECT_EQ(targetNames(), (QStringList{"1", "2", "3", "4"}));
    }
}

TEST_F(TransferLineAttributes, BuiltFromAToolModel)
{
    // The tolerance is written with a decimal comma; it must be read as 0.6 for the line half a
    // metre beside the road to be caught, which makes the count 3.
    TTool *tool = buildByModel(QStringLiteral("TTransferLineAttributes"),
                               {{QStringLiteral("SourceLevel"), ref(source)},
                                {QStringLiteral("TargetLevel"), ref(target)},
                                {QStringLiteral("Tolerance"), QStringLiteral("0,6")},
                                {QStringLiteral("SilentMode"), QStringLiteral("True")}});
    auto *transfer = dynamic_cast<TTransferLineAttributes *>(tool);
    ASSERT_NE(transfer, nullptr);
    // The four properties bring no transfer rows with them. The row has to be added before DoIt,
    // which would otherwise stop with an error.
    EXPECT_TRUE(transfer->NoTransferModel());
    transfer->TransferModel()->AddNameString(QStringLiteral("Name"), QStringLiteral("Name"));
    transfer->DoIt();
    EXPECT_EQ(transfer->LCount(), 3);
    EXPECT_EQ(targetNames(), (QStringList{"cesta", "cesta", "potok", "4"}));
}

} // namespace
} // namespace pluvo::test
