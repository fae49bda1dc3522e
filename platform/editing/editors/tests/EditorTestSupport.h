#pragma once

// The map window of the editors' tests: a window on the offscreen platform
// showing a layer of lines in a 400 × 300 picture, an editor active in it,
// input through the window's own path (MapInputDriver), questions answered
// by a scripted host and dialogs by a small dialog tool that answers a
// Result.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/MapInputDriver.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QImage>

#include <functional>
#include <memory>

namespace pluvo {
class TGraphicEditor;
class TPolyLineElement;
class TRectEntity;
} // namespace pluvo

namespace pluvo::test {

// A dialog tool that answers its Result (and may change Modified or its
// Output) through `answer`, counting its runs.
class AnsweringDialog : public TTool {
    PLUVO_CLASS(AnsweringDialog, TTool)
public:
    void DoIt() override;
    int Result() const { return m_result; }
    void SetResult(int r) { m_result = r; }
    bool Modified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }
    bool DontShowForm() const { return m_dontShow; }
    void SetDontShowForm(bool on) { m_dontShow = on; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &c) { m_caption = c; }

    std::function<int(AnsweringDialog &)> answer;
    int runs = 0;
    int hiddenRuns = 0;

private:
    int m_result = 0;
    bool m_modified = false;
    bool m_dontShow = false;
    QString m_caption;
};

// A polyline of the points, its box computed.
TPolyLineElement *MakeLine(std::initializer_list<QPointF> points);

class EditorWindowTest : public ControlsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The window shows `layer` (fitted) with `editor` as its active tool.
    void activate(TGraphicEditor *editor);
    // The picture the window draws into.
    QImage picture() const;
    QPoint px(double x, double y) const { return input->pixelOf(x, y); }

    WeakRef<TGraphicForm> window;
    // A layer under DATA in the object model: "DATA.Linie" finds it.
    WeakRef<TRectEntity> layer;
    std::unique_ptr<MapInputDriver> input;
    port::ScriptedHost host;
};

} // namespace pluvo::test
