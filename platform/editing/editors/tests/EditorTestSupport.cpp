/*
 * Provides the fixture and helpers for editor tests: a world with a DATA entity and its line
 * layer, a map window and an input driver. SetUp builds these, activate then shows the window,
 * fixes its view and selects the editor, and selectAlso adds further tools to the group activate
 * made. Posted messages take effect when the driver pumps, so the steps end with a pump.
 */
#include "platform/editing/editors/tests/EditorTestSupport.h"

#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/map/MapRegistration.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/world/e_World.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/EditorsRegistration.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo::test {

PLUVO_DEFINE_CLASS_NOPROPS(AnsweringDialog, TPluvoDialog, "EditorTestSupport")

void AnsweringDialog::DoIt()
{
    // Hidden runs are counted apart and end with result 1 without asking the test's callback.
    if (DontShowForm()) {
        ++hiddenRuns;
        SetResult(1);
        return;
    }
    ++runs;
    // With no callback set the result is 2.
    SetResult(answer ? answer(*this) : 2);
}

TPolyLineElement *MakeLine(std::initializer_list<QPointF> points)
{
    auto *line = new TPolyLineElement;
    for (const QPointF &p : points)
        line->AddXY(p.x(), p.y());
    // Done once, after the last point. The caller receives a bare pointer and must pass it on or
    // delete it.
    line->RecalculateRect();
    return line;
}

void AddSplitSquare(TRectEntity *layer)
{
    // Bottom and top are broken at x = 300, so the dividing line meets edge ends there and both
    // halves, 200 by 400, are bounded by whole lines.
    const double l = 100, m = 300, r = 500, b = 100, t = 500;
    const std::vector<std::pair<QPointF, QPointF>> edges{{{l, b}, {m, b}}, {{m, b}, {r, b}}, {{r, b}, {r, t}},
                                                         {{r, t}, {m, t}}, {{m, t}, {l, t}}, {{l, t}, {l, b}},
                                                         {{m, b}, {m, t}}};
    for (const auto &[from, to] : edges)
        layer->AddAndUpdateRect(MakeLine({from, to}));
}

void EditorWindowTest::SetUp()
{
    ControlsTest::SetUp();
    InitGeometryModule();
    InitAreasModule();
    InitShellMapModule();
    InitEditorsModule();
    port::setHost(&host);
    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("DATA"));
    World()->AddElement(data);
    auto *lines = new TRectEntity;
    lines->SetName(QStringLiteral("Linie"));
    data->AddElement(lines);
    layer = lines;
    window = new TGraphicForm;
    input = std::make_unique<MapInputDriver>(window.get());
}

void EditorWindowTest::TearDown()
{
    // The driver was given the window's pointer, so it goes before the window.
    input.reset();
    delete window.get();
    port::setHost(nullptr);
    ControlsTest::TearDown();
}

void EditorWindowTest::activate(TInterfaceTool *editor)
{
    window->GetForm();
    window->SetVisible(true);
    input->pump();
    if (TGraphic_Form *form = window->GraphicForm(); form && form->Image())
        form->Image()->setFixedSize(400, 300);
    input->pump();
    // Matching the image's size keeps both axes at one scale: 1000 / 400 and 750 / 300 are both
    // 2.5.
    window->ImageDevice()->ResizeBitmap(400, 300);
    // The view covers 0..1000 × 0..750 m: 2.5 m a pixel.
    auto *frame = new TRectEntity;
    frame->SetByDoubleRect(TDoubleRect{0, 0, 1000, 750});
    layer->AddAndUpdateRect(frame);
    window->SetInput(layer.get());
    // The frame is needed just while the layer becomes the input; it leaves the layer before
    // deletion so no dangling pointer stays there.
    layer->RemoveElement(frame);
    delete frame;
    input->pump();
    // The editor is one of the window's tools; choosing it activates it.
    auto *group = new TExtendedToolGroup;
    group->SetName(QStringLiteral("Nastroje"));
    window->AddTool(group);
    group->AddTool(editor);
    tools = group;
    window->PostMsg(tm_ToolSelected, window.get(), editor, false);
    input->pump();
}

void EditorWindowTest::selectAlso(TInterfaceTool *tool)
{
    // Needs the group made by activate, which must have run before.
    tools->AddTool(tool);
    window->PostMsg(tm_ToolSelected, window.get(), tool, false);
    input->pump();
}

QImage EditorWindowTest::picture() const
{
    const QImage *bitmap = window->ImageDevice()->Bitmap();
    // A deep copy, so a picture taken earlier can be compared after more drawing; without a bitmap
    // it is a null image.
    return bitmap ? bitmap->copy() : QImage();
}

} // namespace pluvo::test
