// The selectors in the map window: a frame line selector as the select
// tool of the line editor (the editor takes what it picks), and a layer
// selector's selection layer by clicks and dragged rectangles.

#include "platform/core/world/e_World.h"
#include "platform/editing/editors/t_AreaEditors.h"
#include "platform/editing/editors/t_GraphicSelectors.h"
#include "platform/editing/editors/t_PolyElementEditor.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

// A frame selector whose frame is always the one layer.
class LayerFrameSelector : public TFrameSelector {
public:
    void DoIt() override { SetOutput(frame); }
    TEntity *frame = nullptr;
};

class SelectorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            TPolyLineElement *line = MakeLine({{100.0 + 200 * i, 300}, {200.0 + 200 * i, 400}});
            layer->AddAndUpdateRect(line);
            lines.emplace_back(line);
        }
    }
    std::vector<WeakRef<TPolyLineElement>> lines;
};

TEST_F(SelectorTest, TheFrameLineSelectorHandsThePickedLineToTheEditor)
{
    auto *editor = new TPolyLineEditor;
    auto *selector = new TPolyLineSelector;
    selector->SetPixelTolerance(3);
    editor->SetSelectTool(selector);
    LayerFrameSelector frames;
    frames.frame = layer.get();
    activate(editor);
    // The window gave the editor its own frame selector (none here).
    editor->SetFrameSelector(&frames);
    selector->SetFrameSelector(&frames);
    EXPECT_EQ(editor->GetActiveTool(), selector);
    input->key(vkDelete, ssCtrl); // reaches the selector, not the editor
    input->click(px(150, 350));
    EXPECT_EQ(editor->PolyElement(), lines[0].get());
    EXPECT_LT(layer->IndexOf(lines[0].get()), 0);
    EXPECT_EQ(editor->GetActiveTool(), nullptr) << "the editor takes the input over";
    // Without a store tool the chosen line goes back to its layer.
    input->key(vkReturn, ssCtrl);
    EXPECT_GE(layer->IndexOf(lines[0].get()), 0);
    EXPECT_EQ(editor->GetActiveTool(), selector);
    editor->SetFrameSelector(nullptr);
    selector->SetFrameSelector(nullptr);
}

TEST_F(SelectorTest, ALayerSelectorKeepsItsSelectionByClicksAndRectangles)
{
    auto *selection = new TRectEntity;
    selection->SetName(QStringLiteral("Vyber"));
    static_cast<TEntity *>(World()->FindElementName(QStringLiteral("DATA")))->AddElement(selection);
    auto *selector = new TPolyLineSelectorNoFrame;
    selector->SetPixelTolerance(3);
    selector->SetMultiSelect(true);
    selector->SetLevelName(QStringLiteral("DATA.Linie"));
    selector->SetSelectLevelName(QStringLiteral("DATA.Vyber"));
    activate(selector);
    ASSERT_EQ(selector->Error(), 0);
    input->click(px(150, 350));
    EXPECT_EQ(selection->GetCount(), 1);
    input->click(px(350, 350), mbLeft, ssShift);
    EXPECT_EQ(selection->GetCount(), 2);
    input->click(px(150, 350), mbLeft, ssShift);
    EXPECT_EQ(selection->GetCount(), 1) << "Shift+click on a chosen line takes it out";
    input->click(px(550, 350));
    ASSERT_EQ(selection->GetCount(), 1) << "a plain click replaces the selection";
    EXPECT_EQ(selection->Get(0), lines[2].get());
    // A rectangle over all three from the lower right to the upper left.
    input->drag(px(700, 250), px(50, 450));
    EXPECT_EQ(selection->GetCount(), 3);
    input->drag(px(50, 450), px(450, 250), 4, ssCtrl);
    ASSERT_EQ(selection->GetCount(), 1) << "Ctrl takes the lines inside out and adds nothing";
    EXPECT_EQ(selection->Get(0), lines[2].get());
    for (const auto &line : lines)
        EXPECT_GE(layer->IndexOf(line.get()), 0);
}

} // namespace
} // namespace pluvo::test

namespace pluvo::test {
namespace {

// The frame area editor: the frame holds the layer "Hranice" of working
// lines, a square split in two; a click inside one half forms it.
class FrameAreaEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        borders = new TRectEntity;
        borders->SetName(QStringLiteral("Hranice"));
        layer->AddElement(borders);
        AddSplitSquare(borders.get());
        editor = new TPolyLineAreaEditor;
        editor->SetName(QStringLiteral("Plochovani"));
        editor->SetWorkingLinesLevels(QStringLiteral("Hranice"));
        dialog = new AnsweringDialog;
        dialog->answer = [this](AnsweringDialog &) { return answer; };
        editor->SetDialog(dialog);
        activate(editor);
        frames.frame = layer.get();
        editor->SetFrameSelector(&frames);
    }
    void TearDown() override
    {
        if (editor)
            editor->SetFrameSelector(nullptr);
        EditorWindowTest::TearDown();
    }
    LayerFrameSelector frames;
    WeakRef<TRectEntity> borders;
    WeakRef<TPolyLineAreaEditor> editor;
    WeakRef<AnsweringDialog> dialog;
    int answer = 2;
};

// A store tool that keeps the new area, as the model would.
class AreaKeeper : public TTool {
public:
    void DoIt() override
    {
        if (TElement *area = Input())
            kept.AddElement(area);
    }
    TOwnerEntity kept;
};

// The new area's four border lines leave their layer only when a store
// tool takes the area; otherwise every line stays where it was, alive.
TEST_F(FrameAreaEditorTest, OnlyAStoredNewAreaTakesItsBorderOutOfTheLayer)
{
    const struct {
        const char *what;
        int answer;
        bool storeTool;
        int linesLeft;
        bool notStoredLine;
    } cases[] = {
        {"cancelled", 2, false, 7, false},
        {"confirmed without a store tool", 1, false, 7, true},
        {"confirmed and stored", 1, true, 3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<WeakRef<TElement>> before;
        for (TElement *e : borders->Children())
            before.emplace_back(e);
        AreaKeeper *keeper = c.storeTool ? new AreaKeeper : nullptr;
        editor->SetStoreTool(keeper);
        desktop.protocol.clear();
        answer = c.answer;
        const int runs = dialog->runs;
        input->click(px(200, 300));
        EXPECT_EQ(dialog->runs, runs + 1);
        EXPECT_EQ(dialog->Caption(), QStringLiteral("Nová plocha"));
        EXPECT_EQ(borders->GetCount(), c.linesLeft);
        for (const WeakRef<TElement> &line : before)
            EXPECT_TRUE(line) << "no line is freed";
        EXPECT_EQ(desktop.protocol.contains(
                      QStringLiteral("Plochovani: Plocha nebyla uložena, editor nemá nástroj pro uložení")),
                  c.notStoredLine)
            << desktop.protocol.join(QLatin1Char('|')).toStdString();
        if (keeper) {
            ASSERT_EQ(keeper->kept.GetCount(), 1);
            EXPECT_TRUE(keeper->kept.Get(0)->Is<TAreaElement>());
            keeper->kept.FreeAll();
        }
        editor->SetStoreTool(nullptr);
    }
}

TEST_F(FrameAreaEditorTest, AFrameWithoutLinesSaysSoInTheProtocol)
{
    editor->SetWorkingLinesLevels(QStringLiteral("Nic"));
    input->click(px(200, 300));
    EXPECT_EQ(dialog->runs, 0);
    EXPECT_TRUE(desktop.protocol.contains(QStringLiteral("Plochovani: No lines for Area Found! ")))
        << desktop.protocol.join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace pluvo::test
