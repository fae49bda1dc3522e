#pragma once

// The map window of the editors' tests: a window on the offscreen platform
// showing a layer of lines in a 400 × 300 picture, an editor active in it,
// input through the window's own path (MapInputDriver), questions answered
// by a scripted host and dialogs by a small dialog tool that answers a
// Result.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/MapInputDriver.h"
#include "platform/forms/t_PluvoDialog.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QImage>

#include <functional>
#include <memory>

namespace pluvo {
class TExtendedToolGroup;
class TGraphicEditor;
class TPolyLineElement;
class TRectEntity;
} // namespace pluvo

namespace pluvo::test {

// A dialog that answers its Result through `answer` instead of showing a
// window, counting its runs (hidden runs answer 1, as a dialog's checks).
class AnsweringDialog : public TPluvoDialog {
    PLUVO_CLASS(AnsweringDialog, TPluvoDialog)
public:
    void DoIt() override;
    std::function<int(AnsweringDialog &)> answer;
    int runs = 0;
    int hiddenRuns = 0;
};

// A polyline of the points, its box computed.
TPolyLineElement *MakeLine(std::initializer_list<QPointF> points);
// Seven lines into the layer: the square 100..500 split by the line
// x = 300 into two rings of 200 × 400, every line from node to node.
void AddSplitSquare(TRectEntity *layer);

class EditorWindowTest : public ControlsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The window shows `layer` (fitted) with `editor` as its active tool.
    void activate(TInterfaceTool *editor);
    // Adds another tool to the group of the editor activated last and
    // selects it in the window.
    void selectAlso(TInterfaceTool *tool);
    // The picture the window draws into.
    QImage picture() const;
    QPoint px(double x, double y) const { return input->pixelOf(x, y); }

    WeakRef<TGraphicForm> window;
    // A layer under DATA in the object model: "DATA.Linie" finds it.
    WeakRef<TRectEntity> layer;
    std::unique_ptr<MapInputDriver> input;
    WeakRef<TExtendedToolGroup> tools;
    port::ScriptedHost host;
};

} // namespace pluvo::test
